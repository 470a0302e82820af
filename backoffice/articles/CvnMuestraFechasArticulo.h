#pragma once
// "Información Articulo": the last movement dates and the price of the
// stock row the order line located.
#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;

class TfrmFechasArticulo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFechasArticulo(QWidget* owner = nullptr);

    QGroupBox* grbInformacion;
    QLabel *lblUltimaEntrada, *lblUltimaSalida, *lblUltimaCompra, *lblUltimaVenta, *lblUltimoCambioPrecio,
        *lblPrecioActual;
    QPushButton* btnSalir;   // "Esc &Salir"

protected:
    void keyPressEvent(QKeyEvent* evento) override;
};
