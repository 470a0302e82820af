#pragma once
// The yearly purchase plan of a branch (or of every branch): its rows in an
// editable grid, their generation from the orders of a date range, and the
// plan's exchange files. A row's change, the order's renumbering and the
// supplier's new term are written together, after right 412.
#include <QDateTime>
#include <QString>
#include <QWidget>
#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class TModeloPlanCompras;

namespace data {
class Query;
} // namespace data

class TfrmPlanCompras : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPlanCompras(QWidget* owner = nullptr);
    ~TfrmPlanCompras() override;

    QLineEdit* edtAnoPlan;      // "Año Plan"
    QComboBox* cmbSucursal;     // "Sucursal"; last item "Todas"
    QTableView* GridPlanCompras;
    QPushButton *BtnGenerar, *BtnExportar, *BtnImportar, *BtnRefrescar, *BtnSalir;
    QMenu* PopMenuEntregas;
    QAction *mnuRefrescar, *mnuExportaPlan, *mnuImportaPlan, *mnuGeneraPlan, *mnuSalir;
    std::unique_ptr<data::Query> QryPlanCompras;

    QString SucursalPlan;   // the branch shown; "Todas" for every branch
    QString Orden = QStringLiteral(" ASC");
    int ColumnaOrden = 0;

    bool Todas() const;
    void FormShow();
    void LlenaSucursalesPlan();
    void CargaPlan();
    void SaleAnoPlan();
    void SaleSucursal();
    void GeneraPlan();
    void ExportaPlan();
    void ImportaPlan();
    // The current row's change posted (rules, right 412, one transaction).
    bool GrabaRenglon();

protected:
    void showEvent(QShowEvent* evento) override;
    // A cell typed and not yet stored is asked about: kept (the close goes
    // on once it is stored), dropped, or the window stays.
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void AntesDeEditar();
    void AntesDeGrabar();
    void ColoreaTitulos();
    bool TeclaRejilla(QKeyEvent* k);

    TModeloPlanCompras* modelo_ = nullptr;
    bool mostrada_ = false;
    // the row as it was read: its key and what changes elsewhere with it
    QString anoAntes_, sucursalAntes_;
    int folioAntes_ = 0, plazoAntes_ = 0;
    QDateTime recibidoAntes_;
};
