#pragma once
// A window whose unit is not built yet: it shows "Función no disponible
// todavía: <window>" in itself, and every way of closing it (its one button,
// Esc, the close box) answers as a cancelled window, so its caller carries
// on as after a Cancel. Run it with ui::RunModal like any other window.
#include <QDialog>

class QLabel;
class QPushButton;

// Modal results the windows answer with.
constexpr int kResultadoModalOk = 1;
constexpr int kResultadoModalCancelado = 2;

class TVentanaNoDisponible : public QDialog {
    Q_OBJECT
public:
    // nombre: the window's class, as the text names it.
    TVentanaNoDisponible(const char* nombre, QWidget* owner);

    QLabel* lblNoDisponible;
    QPushButton* BtnSalir;   // "Esc &Salir"

    void reject() override;   // closes with kResultadoModalCancelado
};
