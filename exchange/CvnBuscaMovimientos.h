#pragma once
// "Consulta de Movimientos": the stock movements of a date range by type and
// branch, searched by any column, with the lines and the cash-cut lines of
// the movement selected; their listing and their exports. The back office
// and the reports program open it.
#include <QDate>
#include <QWidget>
#include <memory>

#include "platform/data/Connection.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace data {
class DataSetModel;
class Query;
}
namespace report {
class Document;
}

// What the screen asks for: the range, the type and branch codes ("" for
// all) and the search text on one column of movimientos_maestro.
struct TFiltroMovimientos {
    QDate desde, hasta;
    QString tipo, sucursal;
    QString columna;        // a column of movimientos_maestro
    bool columnaFecha = false;
    QString buscar;
};
// " and <column expression> like '%text%'" ("" without a search text); the
// expression of a date column is its day (dd/mm/yyyy on SQL Server,
// yyyy-mm-dd on MySQL).
QString CondicionBuscaMovimientos(data::Kind tipo, const TFiltroMovimientos& f, const QString& alias = {});
// The movements of the screen, in the given order ("" for the id order).
QString SentenciaMovimientos(data::Kind tipo, const TFiltroMovimientos& f, const QString& orden = {});
// The listing's rows: the same movements with their lines of the same branch.
QString SentenciaReporteMovimientos(data::Kind tipo, const TFiltroMovimientos& f);
// A movement's own lines and the lines of its branch that cancel it.
QString SentenciaLineasMovimiento(int idMovimiento, const QString& sucursal);

class TFrmBuscaMovimientos : public QWidget {
    Q_OBJECT
public:
    explicit TFrmBuscaMovimientos(QWidget* owner = nullptr);
    ~TFrmBuscaMovimientos() override;

    QLabel* lblBuscar;
    QLineEdit* edtBuscar;
    QDateEdit *DTPDesde, *DTPHasta;
    QComboBox *cmbOperacion, *cmbSucursal;
    QPushButton *btnSalir, *btnImprimir;
    QTableView *GridMaestro, *GridArticulos, *GridPagos;
    QLabel* Panel0;
    QAction *mnuImprimir, *mnuExporta1, *mnuExporta2;

    void CargaMovimientos();
    void CambiaColumna(int paso);
    void Imprime();
    void Exporta(bool dosPestanas);
    TFiltroMovimientos Filtro() const;
    data::Query& Movimientos() { return *qryMovmaestro; }
    data::Query& Lineas() { return *qryMovDetalle; }
    // The last listing made (F8), as it went to the preview.
    std::shared_ptr<report::Document> UltimoListado;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void MuestraMovimiento();
    void MarcaColumna();
    std::unique_ptr<data::Query> qryMovmaestro, qryMovDetalle, qryCortes;
    data::DataSetModel *dsMaestro, *dsDetalle, *dsCortes;
    int columna_ = 0;
    QString orden_ = QStringLiteral(" order by mm.id_movimiento,mm.sucursal");
    QString direccion_ = QStringLiteral(" DESC");
};

// The reports program's entry: right 242, then the window (shown again when open).
void AbreConsultaMovimientos();
