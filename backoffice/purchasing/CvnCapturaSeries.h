#pragma once
// Serial numbers of the units an order receives or supplies, with the
// customs data of imported goods: the work set DMPedidos->DataGridSeries
// (PreparaSeriesPedido, CvnAtributosPedido.h), its capture dialog, the
// generation of numbers and their save inside the order's transaction.
#include <QDialog>

class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace data {
class DataSetModel;
}

class TFrmCapturaSeries : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCapturaSeries(QWidget* owner = nullptr);
    ~TFrmCapturaSeries() override;

    QTableView* GridSeriesAsignadas = nullptr;
    QPushButton* btnBuscar = nullptr;     // "F2 Buscar"
    QPushButton* btnBorrar = nullptr;     // "F4 Borrar"
    QPushButton* btnTerminar = nullptr;   // "Esc Terminar"
    QGroupBox* gbxGenera = nullptr;       // "Asignación automática de series"
    QLineEdit* edtPrefijo = nullptr;
    QLineEdit* edtNumeroInicial = nullptr;
    QLineEdit* edtIncremento = nullptr;
    QSpinBox* udIncremento = nullptr;
    QLineEdit* edtNumPedimento = nullptr;
    QLineEdit* edtAduana = nullptr;
    QDateEdit* dtpFechaEntrada = nullptr;
    QPushButton* btnGenerar = nullptr;

    // Every row has a serial number (set when the dialog closes).
    bool Resultado = false;

    void FormShow();
    void BuscarClick();
    void BorrarClick();
    void GenerarClick();
    // The close check; true when the dialog may close.
    bool PuedeCerrar();

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SeleccionaNumeroSerie();
    data::DataSetModel* modelo_ = nullptr;
};

// The search of an article's available serial numbers; true when the user
// chose one (into `serie`).
bool BuscaSerieDisponible(const QString& articulo, const QString& descripcion, QString& serie);

// The save with the order's number, inside the save's transaction: the
// numbers F4 cleared are deleted first, then each number is updated or
// inserted. Stops at the first error, false and its text.
bool GrabaSeriesPedido(int idPedido, QString& error);
