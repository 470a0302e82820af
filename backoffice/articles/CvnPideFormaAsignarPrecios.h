#pragma once
// "Asignar Precios": which of the article's price and promotion go to every
// stock row of the article, in every branch.
#include <QDialog>

class QCheckBox;
class QPushButton;

class TfrmAsignarPrecios : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAsignarPrecios(QWidget* parent = nullptr);
    QCheckBox *chbPrecios = nullptr, *chbPromocion = nullptr;
    QPushButton *btnAceptar = nullptr, *btnSalir = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

// True only when accepted with at least one box checked; the flags return
// the boxes.
bool PideFormaAsignarPrecios(const QString& articulo, const QString& descripcionLarga, const QString& promocion,
                             bool& asignaPromocion, bool& asignaPrecio, double precio);
