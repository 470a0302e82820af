#pragma once
// Suspended sales of this till: the picker ("Búsqueda de Ventas Pendientes")
// and the removal of a resumed one's row.
#include <QDateTime>
#include <QString>

#include "core/search/CvnFrmBusqueda.h"

class QTableView;
namespace data {
class DataSetModel;
}

// The picker of this till's suspended sales. The search column is the
// cashier, the only one.
class TFrmBuscaVentasPendientes : public TFrmBusquedaBase {
    Q_OBJECT
public:
    explicit TFrmBuscaVentasPendientes(QWidget* owner = nullptr);

    QTableView* GridPendientes;
    data::DataSetModel* DSVentasPendientes;

    // The rows of this till whose cashier holds the text; an error is
    // shown as a notice.
    void Busca(const QString& texto);
    // Column title clicked: toggles the direction and sorts by the cashier.
    void TituloClick(int columna) override;
    // Refusal messages of Selecciona, empty when the row may be resumed.
    QString RevisaSeleccion();

    void done(int resultado) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool TeclaBuscar(QKeyEvent* k) override;
    bool TeclaRejilla(QKeyEvent* k) override;
};

// Lists the suspended sales of this till; only the sale's own cashier may
// pick one. On OK the operation code and the key (work directory + the
// row's date-time "yyyyMMddhhmmss" + trimmed cashier) come back; both are
// cleared first. True on OK on a valid row.
bool BuscaVentaPendiente(QString& codigoOperacion, QString& llave);

// Deletes the ventas_pendientes row of till, cashier and date-time. True
// when deleted; the database's text comes back in mensaje.
bool BorraVentaPendiente(int caja, const QString& cajero, const QDateTime& fechaHora,
                         QString& mensaje);
