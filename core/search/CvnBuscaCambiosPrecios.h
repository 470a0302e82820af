#pragma once
// Browser of the price changes that imports recorded, batch by batch: each
// batch's articles with old and new price; a batch can be marked reviewed,
// deleted and printed.
#include <QDateTime>
#include <QString>
#include <memory>

#include "core/search/CvnFrmBusqueda.h"
#include "platform/report/Report.h"

class QAction;
class QDateEdit;
class QMenu;
class QPushButton;
class QTableView;
class TModeloTitulos;

namespace data {
class DataSet;
class Query;
} // namespace data

// No search box: the dates above, the batches' grid (the dialog's grid)
// and the lines of the current batch.
class TFrmBuscaCambiosPrecios : public TFrmBusquedaBase {
    Q_OBJECT
public:
    explicit TFrmBuscaCambiosPrecios(QWidget* owner = nullptr);
    ~TFrmBuscaCambiosPrecios() override;

    QDateEdit* DTPDesde = nullptr;
    QDateEdit* DTPHasta = nullptr;
    QTableView* GridMaestro = nullptr;
    QTableView* GridArticulos = nullptr;
    QPushButton* btnRevisado = nullptr;     // "F3 Revisado"
    QPushButton* btnEliminar = nullptr;     // "F4 Eliminar"
    QPushButton* btnImprimir = nullptr;     // "F8 Imprimir"
    QPushButton* btnSalir = nullptr;        // "Esc Salir"
    QMenu* PopupMenu1 = nullptr;
    QAction* mnuRevisado = nullptr;
    QAction* mnuEliminar = nullptr;
    QAction* mnuImprimir = nullptr;
    // On the published connection.
    std::unique_ptr<data::Query> qryCambiosMaestro;
    std::unique_ptr<data::Query> qryCambiosDetalle;
    TModeloTitulos* DSCambiosMaestro = nullptr;
    TModeloTitulos* DSCambiosDetalle = nullptr;

    // Sort state of the batch grid (Direccion, " DESC" at first: the base's).
    int ColumnaOrden = 0;
    QString Orden = QStringLiteral(" order by fecha_cambio");

    // Dates of the latest batch, the batches of that day, focus on the grid.
    void FormShow();
    void CargaCambios();
    void CargaDetalle();
    void TituloClick(int columna) override;
    void RevisadoClick();
    void EliminarClick();
    void ImprimirClick();
    // The batches' statement for the date boxes (also for tests).
    QString SentenciaCambios() const;
    // The lines' statement of a batch.
    static QString SentenciaDetalle(const QDateTime& fecha, const QString& tipoCambio);
    // The printed list of the current batch: logo, company, heading and its
    // date, then its lines.
    report::Document Reporte();
    // The last one shown (tests read it).
    std::shared_ptr<report::Document> UltimoReporte;

    void done(int resultado) override;

protected:
    void showEvent(QShowEvent* event) override;
    // Batches: Esc to the first date, Delete deletes, Enter closes a modal
    // window; a double click marks reviewed.
    bool TeclaRejilla(QKeyEvent* k) override;
    void DobleClicRejilla() override;
    bool EventoControl(QObject* watched, QEvent* event) override;   // dates, lines

private:
    QDateTime FechaActual() const;
    void HabilitaAcciones();
    bool PuedeCerrar();
    void CamposMaestroCalc(data::DataSet& ds);
    void CamposDetalleCalc(data::DataSet& ds);
};

// The global instance: a window made into it is released when closed; one
// opened by name (AbreForma) only hides and is shown again next time.
extern TFrmBuscaCambiosPrecios* FrmBuscaCambiosPrecios;

// Shows the application's single browser "FrmBuscaCambiosPrecios" (made when
// none exists). Callers check right 261 first.
void AbreBuscaCambiosPrecios();

// Points the status window's F2 at this browser. Called by the programs at
// start; the unit's own start does it too when it is linked in.
void RegistraBuscaCambiosPrecios();
