#pragma once
// What the cash pickup and the document-for-cash exchange share: a grid of
// the tenders in DMVenta->DataFormasPago with the amount to move, the total
// box, "F3 &Total", "Esc &Salir" and the pop-up menu; the window closes only
// when it was allowed to (left or posted).
#include <QChar>
#include <QDialog>
#include <functional>

#include "core/dialogs/CvnResultadoModal.h"

class QAction;
class QLabel;
class QGroupBox;
class QMenu;
class QPushButton;
class QTableView;
namespace data {
class DataSet;
class DataSetModel;
class Query;
} // namespace data

class TFrmMovimientoCaja : public QDialog {
    Q_OBJECT
public:
    // campoTotal: the field of DataVenta that holds the total.
    TFrmMovimientoCaja(QWidget* owner, const QString& campoTotal);
    ~TFrmMovimientoCaja() override;

    QTableView* Grid = nullptr;
    data::DataSetModel* Modelo = nullptr;
    QGroupBox* grbTotal = nullptr;
    QLabel* DBTotal = nullptr;
    QPushButton* BtnTotal = nullptr;   // "F3 &Total"
    QPushButton* BtnSalir = nullptr;   // "Esc &Salir"
    QMenu* PopupMenu = nullptr;
    QAction* MnuTermina = nullptr;     // "Totaliza  Venta"
    QAction* MnuSalir = nullptr;       // "&Salir"
    QAction* MnuCalculadora = nullptr; // "Calculadora"

    bool PuedeCerrar = false;
    QChar TipoCierre = QLatin1Char('S');

    // Shows the window modally; kResultadoModalOk when it posted.
    int MuestraModal();

    // Sum of the amounts; a foreign tender counts amount x rate rounded to
    // a multiple of 0.05. Written to DataVenta and shown; the row stays.
    double CalculaTotal();
    // Takes a cell still being typed, then (while the row is being edited)
    // posts it and runs the dialog's own rule for the row; recomputes the total.
    bool ValidaRenglon();

    void MnuSalirClick();
    void MnuCalculadoraClick();
    virtual void MnuTerminaClick() = 0;

    static double ImporteEnPesos(double cantidad, double tipoCambio);

protected:
    // Rows from DMComun->DataPagos as the opener loaded it.
    void PreparaFormasPago(bool conNumero);
    void ColumnaImporte();
    int ColumnaActual() const;
    void TrataDeCerrar();
    data::DataSet& FP() const;

    virtual void AlMostrar() {}
    virtual void DespuesDeValidar(data::DataSet&) {}
    // Enter with an amount on the row: the column to select.
    virtual int ColumnaTrasEnter(data::DataSet&) { return kColImporte; }
    // Enter moves on to the next tender.
    virtual bool EnterAvanza() const { return false; }
    // Leaving without posting: false keeps the window as it is.
    virtual bool DejaSinRegistrar() { return true; }

    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void reject() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

    static constexpr int kColImporte = 2;

private:
    QString campoTotal_;
    bool mostrado_ = false;
    int resultado_ = kResultadoModalCancelado;
    std::function<void(data::DataSet&)> antesDePostPrevio_;
};
