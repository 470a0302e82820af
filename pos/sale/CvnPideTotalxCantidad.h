#pragma once
// The quantity of an article that makes a wanted total at the line's price.
#include <QDialog>
#include <QString>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

class TFrmPideTotalxCantidad : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPideTotalxCantidad(QWidget* owner = nullptr);
    ~TFrmPideTotalxCantidad() override;

    QLabel* Label1;                 // "Código Artículo"
    QLineEdit* edtCodArticulo;      // at most 20 characters
    QPushButton* btnBuscaArticulo;  // "F2 &Busca"
    QAction* mnuBuscaArticulo;      // popup entry "Busca Articulo" (F2)
    QLabel* Label2;                 // "Importe Total Deseado"
    QLineEdit* EdtTotal;            // at most 12 characters
    QLabel* lblDescripcion;
    QLabel* lblPrecio;
    QLabel* lblCantidad;
    QPushButton* BtnAceptar;        // modal result 1
    QPushButton* BtnCancelar;       // "&Salir", modal result 2

    // --- while shown ---------------------------------------------------------
    QString ArticuloInicial;
    double CantidadInicial = 0;
    double TotalInicial = 0;
    double PrecioInicial = 0;
    QString Articulo;               // the key last accepted
    QString Descripcion;
    double Precio = 0;
    double Total = 0;
    double Cantidad = 0;            // the last one computed
    bool UsaBascula = false;        // of the article last accepted

    // Labels and total from the current values (quantity = total / price).
    void MuestraCalculo();
    // The article field: valid key, its description and line price.
    bool ValidaArticulo();
    // The total field: a number within the general quantity bounds.
    bool ValidaTotal();
    void BuscaArticuloClick();
    void done(int resultado) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CambioFoco(QWidget* anterior, QWidget* actual);
    bool validando_ = false;
};

extern TFrmPideTotalxCantidad* FrmPideTotalxCantidad;   // the prompt while it is shown

// descripcion is shown; articulo (key) and cantidad come back as the prompt
// left them in every case: the article field's text and the last quantity
// computed. precio is the line's unit price and total the wanted amount.
// True when accepted.
bool PideTotalxCantidad(const QString& descripcion, QString& articulo, double& cantidad,
                        double total, double precio);
