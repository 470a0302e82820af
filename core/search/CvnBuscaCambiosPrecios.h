#pragma once
// Browser of the price changes that imports recorded, batch by batch: each
// batch's articles with old and new price; a batch can be marked reviewed,
// deleted and printed.
#include <QDateTime>
#include <QDialog>
#include <QString>
#include <memory>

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

class TFrmBuscaCambiosPrecios : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBuscaCambiosPrecios(QWidget* owner = nullptr);
    ~TFrmBuscaCambiosPrecios() override;

    QDateEdit* DTPDesde;
    QDateEdit* DTPHasta;
    QTableView* GridMaestro;
    QTableView* GridArticulos;
    QPushButton* btnRevisado;     // "F3 Revisado"
    QPushButton* btnEliminar;     // "F4 Eliminar"
    QPushButton* btnImprimir;     // "F8 Imprimir"
    QPushButton* btnSalir;        // "Esc Salir"
    QMenu* PopupMenu1;
    QAction* mnuRevisado;
    QAction* mnuEliminar;
    QAction* mnuImprimir;
    // On the published connection.
    std::unique_ptr<data::Query> qryCambiosMaestro;
    std::unique_ptr<data::Query> qryCambiosDetalle;
    TModeloTitulos* DSCambiosMaestro;
    TModeloTitulos* DSCambiosDetalle;

    // Sort state of the batch grid.
    int ColumnaOrden = 0;
    QString Orden = QStringLiteral(" order by fecha_cambio");
    QString Direccion = QStringLiteral(" DESC");

    // Dates of the latest batch, the batches of that day, focus on the grid.
    void FormShow();
    void CargaCambios();
    void CargaDetalle();
    void TituloClick(int columna);
    void RevisadoClick();
    void EliminarClick();
    void ImprimirClick();
    // The batches' statement for the date boxes (also for tests).
    QString SentenciaCambios() const;
    // The lines' statement of a batch.
    static QString SentenciaDetalle(const QDateTime& fecha, const QString& tipoCambio);
    // The printed list of the current batch, as the text file holds it.
    QStringList LineasReporte();
    // Name of the print file in the work folder.
    static QString ArchivoReporte();

    void done(int resultado) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDateTime FechaActual() const;
    void HabilitaAcciones();
    bool PuedeCerrar();
    void CamposMaestroCalc(data::DataSet& ds);
    void CamposDetalleCalc(data::DataSet& ds);
    QObject* filtroRueda_;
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
