#pragma once
// Editing the components of a kit article at the till ("Edición de
// componentes de artículos"): which articles, how many and at what price.
// Saving rewrites the kit's components and sets its sale price and costs at
// this branch, all in one transaction. A row of articulos_componentes_edicion
// keeps other tills from editing the same kit meanwhile.
#include <QDialog>
#include <QString>
#include <memory>

#include "core/search/CvnTeclasRejilla.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace data {
class DataSet;
class DataSetModel;
} // namespace data

class TfrmEditaComponentes : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditaComponentes(QWidget* owner = nullptr);
    ~TfrmEditaComponentes() override;

    QLineEdit* edtBuscar;         // "Código de artículo con componentes"
    QTableView* GridComponentes;
    QPushButton* btnBuscar;       // "F2 &Buscar"
    QPushButton* btnGuardar;      // "F10 &Guardar" (OK)
    QPushButton* btnSalir;        // "Esc &Salir"
    QLabel* lblTotalArticulo;
    std::unique_ptr<data::DataSet> DataGridComponentes;
    // The pop-up menu (right click, the menu key or Shift+F10): "F2 &Buscar",
    // "Guardar" (F10, saves and stays) and "Termina" (the close request).
    QMenu* PMenuOpciones = nullptr;
    QAction *mnuBuscar = nullptr, *mnuGuardar = nullptr, *mnuTermina = nullptr;

    // The kit on screen (empty when none) and its running total.
    QString Kit;
    double Total = 0;

    // The till editing kit `kit` (0 when none; a failing read counts as none).
    int CajaEditando(const QString& kit);
    // The lock of `kit` for this till; false with the message when another
    // till holds it.
    bool BloqueaEdicion(const QString& kit, QString& mensaje);
    // This till's lock of the kit on screen goes.
    void LiberaEdicion();
    // Enter in the article box: the kit of the typed code.
    void CargaComponentes();
    // The current row checked; duplicados: refused when another row holds
    // the same article.
    bool ValidaRenglon(bool duplicados);
    // The row `fila` checked (with the duplicate test) once its cell was
    // left, wherever the cursor went.
    bool ValidaRenglonDejado(int fila);
    void CalculaTotal();
    // F10: components, price and costs in one transaction. False (shown)
    // when nothing was saved.
    bool Guarda();
    // A key of the grid as the user presses it; false when it is left to
    // the grid itself (Tab after a checked row).
    bool TeclaRejilla(int tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier);

    void done(int resultado) override;

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void AntesDeGrabar(data::DataSet& c);
    bool ActualizaCostosKit(double promedio, double ultima, double reposicion, QString& error);
    void PreparaTeclas();
    // The focus coming into the grid from the dialog: the last row, or a new
    // one after a checked last row, on the code column. Leaving it with
    // unsaved changes asks to save them.
    void EntraRejilla();
    void SaleRejilla();
    void CreaMenu();
    void MuestraMenu(const QPoint& global);
    // F2: the kit from the article box, a component from the grid.
    void Busca();
    double ivaKit_ = 0, iepsKit_ = 0;
    bool calculando_ = true;
    QString direccion_ = QStringLiteral(" ASC");
    data::DataSetModel* modelo_ = nullptr;
    TTeclasRejilla teclas_;
    int columnaTecla_ = 0;   // the grid's column when the key came
};

// Shows the kit editor modally.
void EditaComponentes();
