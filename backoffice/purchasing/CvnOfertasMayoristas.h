#pragma once
// "Registro de ofertas de Mayoristas Farmacéuticos": the wholesalers' offers
// of one day (of one supplier and category), the quantity to order typed per
// offer, the listing, and F10 that adds every offer with a quantity as a
// line of the order on screen. A window that stays open beside the order.
#include <QDate>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "platform/report/Report.h"

class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QTableView;

namespace data {
class DataSetModel;
class Query;
} // namespace data

class TfrmOfertasMayoristas : public QWidget {
    Q_OBJECT
public:
    explicit TfrmOfertasMayoristas(QWidget* owner = nullptr);
    ~TfrmOfertasMayoristas() override;

    QComboBox* cmbFechaOferta = nullptr;
    QComboBox* cmbProvedor = nullptr;
    QComboBox* cmbCategorias = nullptr;
    QTableView* GridOfertas = nullptr;
    QPushButton* tBtnLocaliza = nullptr;
    QPushButton* tBtnListado = nullptr;
    QPushButton* tBtnPedir = nullptr;
    QPushButton* tBtnSalir = nullptr;
    // The grid's pop-up menu: "Localiza", "Imprime", "Pedir", "Termina".
    QMenu* PopupMenu = nullptr;
    QAction *mnuLocaliza = nullptr, *mnuImprime = nullptr, *mnuPedir = nullptr, *mnuTerminaOperacion = nullptr;
    std::unique_ptr<data::Query> QryOfertas;

    QDate FechaOferta;
    bool CantidadesPendientes = false;
    bool CalculaCampos = true;
    QString Orden = QStringLiteral(" ASC");
    // The last listing (what the preview showed).
    std::shared_ptr<report::Document> UltimoReporte;

    void FormShow();
    void CargaFechasOferta();
    void LlenaProvedoresOferta();
    void LlenaCategoriasOferta();
    void CargaOfertas();
    void HabilitaPedir();
    void mnuLocalizaClick();
    void ImprimeOfertas();
    void mnuPedirClick();
    // A click on a column title: sorts the loaded rows (not every column).
    void TituloClick(int columna);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PreparaCampos();
    void AntesDeGrabar(data::DataSet& d);
    void DespuesDeGrabar(data::DataSet& d);
    data::DataSetModel* modelo_ = nullptr;
};
