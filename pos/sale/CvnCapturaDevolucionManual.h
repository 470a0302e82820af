#pragma once
// Manual return capture ("Captura Devolución de Articulos"): some articles,
// or part of their quantities, of one past sale. For each article typed the
// dialog proposes what is still returnable of that sale, split by price,
// discounts and rebate; F10 turns the rows into recovered sale lines.
#include <QDialog>
#include <QHash>
#include <QString>
#include <functional>

#include "core/search/CvnTeclasRejilla.h"

class QAction;
class QLabel;
class QPushButton;
class QTableView;

namespace data {
class DataSet;
class DataSetModel;
} // namespace data

class TfrmCapturaDevolucionManual : public QDialog {
    Q_OBJECT
public:
    TfrmCapturaDevolucionManual(int idMovimiento, QWidget* owner = nullptr);
    ~TfrmCapturaDevolucionManual() override;

    QTableView* GridEntrega;
    QLabel* lblTotImporte;
    QLabel* lblTotCantidad;
    QPushButton* btnBuscar;     // "F2 Buscar"
    QPushButton* btnDevolver;   // "F10 Devolver"
    QAction* mnuGuardar = nullptr;   // pop-up "Guardar" (F10), enabled as btnDevolver
    QPushButton* btnSalir;      // "Esc Salir"

    // The current row checked (the article resolved and filled from the
    // sale, or its quantity taken). False when refused: the code typed
    // waits in its cell for the cashier to mend it, as on the sale's grid,
    // or, leaving the capture (suelta), its row goes.
    bool ValidaRenglon(bool suelta = false);
    // The same of a row whose cell was left by a click, wherever the cursor
    // is now.
    bool ValidaRenglonDejado(int fila);
    // The rows of one article from the sale; false (message) when refused.
    bool CargaArticuloDevolucion(const QString& llave, QString& mensaje);
    // The rows into recovered sale lines; how many rows went.
    int RegistraDevolucion();
    void CalculaTotales();
    // F2: an article from the search, then Enter.
    void BuscaArticuloRenglon();
    // A key of the grid, as the user presses it (the tests press them here).
    void TeclaRejilla(int tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier);
    // F10 (only while its button is enabled) / Esc. F10 returns nothing
    // when the quantity it took was refused and put back to the most that
    // may be returned: the cashier looks first, the next F10 returns it.
    void Devolver();
    void Salir();

    // The rows F10 turned into sale lines.
    int Devueltos = 0;

    void done(int resultado) override;
    // Esc from anywhere leaves as "Esc Salir" does.
    void reject() override { Salir(); }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    int idMovimiento_;
    QChar salida_ = QLatin1Char('S');
    bool valido_ = true;
    // The sold line (id_articulo) of each capture row, by its key, price,
    // discounts and rebate.
    QHash<QString, int> renglonVendido_;
    data::DataSetModel* modelo_ = nullptr;
    TTeclasRejilla teclas_;
    int columnaTecla_ = 0;   // the grid's column when the key came
    std::function<void(data::DataSet&)> antesDeGuardar_;   // the rows' own rule
    int corregidas_ = 0;             // quantities the rule put back
    bool corregidaSinVer_ = false;   // one put back since the last key or click
    QString codigoRechazado_;     // the code refused on its row, waiting to be mended
    int filaRechazada_ = -1;
};

// The capture over a movement of this branch; true when it closed with OK
// and gave the sale at least one line.
bool CapturaDevolucionManual(int idMovimiento);
