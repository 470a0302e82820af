#pragma once
// Serial numbers of one sale line: the article's free numbers on one side,
// the line's assigned numbers on the other, moved one at a time.
#include <QDialog>
#include <QString>

class QPushButton;
class QStatusBar;
class QTableView;

namespace data {
class DataSet;
class DataSetModel;
} // namespace data

class TFrmPideSeries : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPideSeries(QWidget* owner = nullptr);

    QTableView* GridSeriesAsignadas;     // DMComun->DataGridSeriesAsignadas
    QPushButton* btnMover;               // "<" into the line, ">" back
    QTableView* GridSeriesDisponibles;   // DMComun->DataGridSeriesDisponibles
    QPushButton* BtnAceptar;             // modal result 1
    QPushButton* BtnCancelar;            // "&Salir", modal result 2
    QStatusBar* StatusBar1;
    data::DataSetModel* DSSeriesAsignadas = nullptr;
    data::DataSetModel* DSSeriesDisponibles = nullptr;

    // --- while shown -------------------------------------------------------
    int IdRenglon = 0;
    QString Articulo;
    int Requeridos = 0;     // the line quantity, whole
    int Iniciales = 0;      // assigned when the prompt opened

    // Binds the grids to the sale's two serial-number sets.
    void Enlaza(data::DataSet& asignadas, data::DataSet& disponibles);
    // Moves the current number the way btnMover shows.
    void btnMoverClick();
    void done(int resultado) override;   // the count check of OK and of Cancel

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    data::DataSet* asignadas_ = nullptr;
    data::DataSet* disponibles_ = nullptr;
};

extern TFrmPideSeries* FrmPideSeries;   // the prompt while it is shown

// Lets the cashier choose exactly the whole part of cantidad serial numbers
// of articulo for the sale line idRenglon (DMComun's sets
// DataGridSeriesDisponibles and DataGridSeriesAsignadas). True when accepted;
// a cancel is only allowed with the line's numbers as they were.
bool PideSeries(int idRenglon, const QString& articulo, const QString& descripcion,
                double cantidad);
