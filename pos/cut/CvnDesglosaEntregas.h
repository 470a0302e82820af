#pragma once
// The denomination breakdown of one tender ("Desglose de Entregas"): coins
// and notes for cash ("EFE"), one row per document for any other tender, in
// DMVenta->DataEntregas; the rows of a tender stay while the caller keeps
// them, so opening it again shows the earlier entries.
#include <QDialog>
#include <QString>
#include <QVariant>

class QLabel;
class QMenu;
class QAction;
class QPushButton;
class QTableView;
namespace data {
class DataSet;
class DataSetModel;
} // namespace data

class TfrmDesglosaEntregas : public QDialog {
    Q_OBJECT
public:
    TfrmDesglosaEntregas(const QString& sigla, const QString& descripcion,
                         QWidget* owner = nullptr);

    QTableView* GridEntrega = nullptr;
    data::DataSetModel* Modelo = nullptr;
    QLabel* DBTotal = nullptr;
    QPushButton* BtnSalir = nullptr;   // "Esc &Salir"
    QMenu* PopupMenu = nullptr;
    QAction* MnuSalir = nullptr;
    QAction* MnuCalculadora = nullptr;

    int Documentos = 0;

    bool EsEfectivo() const;
    // Sum of quantity x factor of the tender's rows into
    // DataVenta.TotalDesgloseMoneda; for documents also their count.
    double SumaDesglose();
    // While a row is being edited: a quantity below 0, or a broken coin,
    // puts the previous one back. False then.
    bool ValidaRenglon();
    // The same of a row left by a click, wherever the cursor is now: its
    // quantity goes back to `viejo`, what it held when typing began.
    bool ValidaRenglonDejado(int fila, const QVariant& viejo);
    void MnuSalirClick();

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void reject() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void PreparaDesglose();
    data::DataSet& E() const;
    QString sigla_;
    QString descripcion_;
    bool puedeCerrar_ = false;
};

// Opens the breakdown of the tender; documentos: rows of a document tender
// with an amount above 0 (0 for cash); total: the breakdown total, also when
// the result is false. True: closed with OK.
bool DesglosaEntregas(const QString& sigla, const QString& descripcion, int& documentos,
                      double& total);
