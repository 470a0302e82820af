#pragma once
// The cashier's declaration of a cut (end of shift or count): what he hands
// over per tender against what the cut took, saved with GuardaCorte and
// printed with ImprimeCorte. DeclaraCorte works on the cut positioned in
// DMComun->DataCorteResumen.
#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QVariant>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QModelIndex;
class QPushButton;
class QTableView;
namespace data {
class DataSet;
class DataSetModel;
} // namespace data

// Mode of the declaration under way: 0 end of shift, 1 count.
extern int gModoDeclaracion;

// The positioned cut may be declared: a sale ('VP') or a declaration ('CP')
// in process needs Yes and function 44. Then it is marked A/CP.
bool MarcaCorteEnProceso();

// Tenders whose amount is suggested ('U') start with what the cut took in
// them (fund movements aside).
void SugiereEntregadoDocumentos(const QString& cajero, int folio, const QDateTime& fechaHoraCorte);

// The whole declaration of the positioned cut.
void DeclaraCorte(int modo);

class TFrmCortesCaja : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCortesCaja(QWidget* owner = nullptr);
    ~TFrmCortesCaja() override;

    QLabel* lblTitulo = nullptr;   // the title, when the screen cannot show it whole
    QLabel* lblFondoInicio = nullptr;
    QTableView* GridPagos = nullptr;
    data::DataSetModel* Modelo = nullptr;
    QLabel* DBTotalPesos = nullptr;
    QLabel* DBTotalDolares = nullptr;
    QPushButton* BtnSalir = nullptr;      // "Esc Salir"
    QPushButton* BtnDesglosa = nullptr;   // "F6 Desglosa"
    QPushButton* BtnTotal = nullptr;      // "F3 Total"
    QMenu* PopupMenu = nullptr;
    QAction* MnuFinaliza = nullptr;       // "Finaliza Corte"
    QAction* MnuDesglosa = nullptr;       // "Desglosa Captura"
    QAction* MnuCalculadora = nullptr;    // "Calculadora"

    void CalculaTotales();
    // While a row is being edited: the tender's rules put back what it may
    // not hold.
    bool ValidaRenglon();   // false: the cell refused what was typed
    // The same of a row whose amount was left by a click on another one,
    // wherever the cursor is now; `antes`: what the cell held before.
    bool ValidaRenglonDejado(const QModelIndex& celda, const QVariant& antes);
    void MnuDesglosaClick();
    void MnuFinalizaCortesClick();
    void MnuSalirClick();

    static constexpr int kColPesos = 2;

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void reject() override;
    void done(int resultado) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The cut back to A with no process (selling on it again).
    void LiberaCorte();
    void Cierra(int resultado);
    data::DataSet& FP() const;
    // The rules on the row being edited, each field's previous value given.
    bool RevisaRenglon(const std::function<QVariant(const char*)>& previo);

    QString sucursal_, cajero_, nombre_;
    int folio_ = 0;
    int caja_ = 0;
    QDateTime inicio_;
    bool puedeCerrar_ = false;
    bool liberar_ = false;   // a count released when the window goes
    bool mostrado_ = false;
};
