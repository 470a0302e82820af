#pragma once
// "Localizar artículo": a code or a description to find a line.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

class TFrmLocalizaPedido : public QDialog {
    Q_OBJECT
public:
    explicit TFrmLocalizaPedido(QWidget* owner = nullptr);

    QLineEdit* edtCodigo;
    QLineEdit* edtNombre;
    QPushButton* BtnAceptar;    // modal result 1
    QPushButton* BtnCancelar;   // "&Salir", modal result 2

    void done(int resultado) override;
};

// True when accepted; both texts are the fields' trimmed texts in any case.
bool PideLocalizaArticulo(QString& codigo, QString& descripcion);
