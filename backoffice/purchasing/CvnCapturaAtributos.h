#pragma once
// "Edición de atributos de artículos en formato matricial": the quantities
// of one order line per attribute pair, rows by attribute 1 and columns by
// attribute 2, typed in the capture matrix beside a comparison matrix (the
// ordered quantities while receiving, the stock while ordering). Both are
// in-memory sets of DMPedidos (DataCapturaAtributos, DataConsultaAtributos):
// field "Atributo1", one field per attribute-2 value (MatrizAtributos()
// gives the values in column order) and "Total". The save writes into the
// module's attribute rows (DataAtributosPedido), stored by the order's save.
#include <QDialog>
#include <QPersistentModelIndex>
#include <QStringList>

class QAction;
class QGroupBox;
class QMenu;
class QPushButton;
class QTableView;
class TDelegadoTeclas;

namespace data {
class DataSetModel;
}

struct TMatrizAtributos {
    QString articulo;                      // the code of the line's key
    QString subcategoria1, subcategoria2;  // the article's cod_subcate1 / 2
    QString etiqueta1, etiqueta2;          // their category descriptions (or the codes)
    QStringList columnas;                  // attribute-2 values, ordered by code
    int modo = 1;
};
// The matrix the last PreparaMatrizAtributos built.
const TMatrizAtributos& MatrizAtributos();

// A cell's attribute pair: the first 7 characters of the row's Atributo1,
// trimmed, and the column's value; an article with attribute 1 only gets
// the column's value as attribute 1.
void ParAtributosCelda(const QString& atributo1Renglon, const QString& columna, QString& a1, QString& a2);

class TDMPedidos;
// The module's attribute row of that line and pair takes the quantity in
// `campo` (a new row, both quantities 0 but this one, when it has none).
void FijaCantidadAtributo(TDMPedidos& p, int idAtributo, const QString& articulo, const QString& a1,
                          const QString& a2, const char* campo, int cantidad);

class TFrmCapturaAtributos : public QDialog {
    Q_OBJECT
public:
    TFrmCapturaAtributos(int modo, QWidget* owner = nullptr);
    ~TFrmCapturaAtributos() override;

    QGroupBox* gbxCaptura = nullptr;
    QGroupBox* gbxConsulta = nullptr;
    QTableView* GridCaptura = nullptr;
    QTableView* GridConsulta = nullptr;
    QPushButton* btnGuardar = nullptr;   // "F10 &Guardar"
    QMenu* PopupMenu = nullptr;          // the grid's: "Guardar" (F10)
    QAction* mnuGuardar = nullptr;
    QPushButton* btnSalir = nullptr;     // "Esc &Salir"

    bool Guardado = false;
    bool SoloLectura = false;
    double Piezas = 0;

    void FormShow();
    void GuardarClick();
    void SalirClick();
    // The matrix into the module's attribute rows; true when a row was written.
    bool GuardaAtributos(double& piezas);
    // The stock check of the current cell on an outgoing type; false when
    // the key is to be dropped.
    bool RevisaExistencia();
    // The same of one cell (a row and a column of the capture grid).
    bool RevisaExistencia(int fila, int columna);

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Cierra();
    // The cells typed and left, however, then the current one: a key or F10
    // acts on none above stock unchecked.
    bool RevisaSalida();
    TDelegadoTeclas* delegado_ = nullptr;
    QPersistentModelIndex revisada_;   // the last cell the check read
    int modo_;
    bool inventariable_ = false;
    data::DataSetModel* captura_ = nullptr;
    data::DataSetModel* consulta_ = nullptr;
};
