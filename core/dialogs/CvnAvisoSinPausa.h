#pragma once
// Notice shown while a long task runs: not modal, nothing to click.
#include <QDialog>

class QLabel;

class TFrmAvisoSinPausa : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAvisoSinPausa(QWidget* owner = nullptr);

    QLabel* lblMensaje;

protected:
    void closeEvent(QCloseEvent* event) override;
};

extern TFrmAvisoSinPausa* FrmAvisoSinPausa;

// Creates FrmAvisoSinPausa with the text, shows it without waiting and paints it.
TFrmAvisoSinPausa* MuestraAvisoSinPausa(const QString& mensaje);
// Closes and frees FrmAvisoSinPausa (nothing when there is none).
void CierraAvisoSinPausa();
