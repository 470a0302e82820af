#pragma once
// The splash window shown while the programs start; the schema upgrade
// writes its progress into lblMensaje.
#include <QWidget>

class QLabel;

class TFrmInicial : public QWidget {
    Q_OBJECT
public:
    explicit TFrmInicial(QWidget* parent = nullptr);

    QLabel* ImgFondo;
    QLabel* lblMensaje;

    // Shows a progress text at once.
    void Mensaje(const QString& texto);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
};

extern TFrmInicial* FrmInicial;
