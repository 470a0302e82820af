#include "core/dialogs/CvnAvisoSinPausa.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/ui/Dialogs.h"

// estado: proceso: the window while it is open; whoever makes it sets it
TFrmAvisoSinPausa* FrmAvisoSinPausa = nullptr;

TFrmAvisoSinPausa::TFrmAvisoSinPausa(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmAvisoSinPausa"));
    setWindowTitle(QStringLiteral("Aviso"));
    // A title but no buttons in it: the caller closes it when its work ends.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(this);
    lblMensaje = new QLabel(this);
    lblMensaje->setObjectName(QStringLiteral("lblMensaje"));
    lblMensaje->setAlignment(Qt::AlignCenter);
    lblMensaje->setWordWrap(true);
    layout->addWidget(lblMensaje);
    setFixedSize(400, 120);
}

void TFrmAvisoSinPausa::closeEvent(QCloseEvent* event)
{
    setResult(1);
    event->accept();
}

TFrmAvisoSinPausa* MuestraAvisoSinPausa(const QString& mensaje)
{
    CierraAvisoSinPausa();
    FrmAvisoSinPausa = new TFrmAvisoSinPausa(ui::Parent());
    FrmAvisoSinPausa->lblMensaje->setText(mensaje);
    FrmAvisoSinPausa->show();
    FrmAvisoSinPausa->repaint();
    return FrmAvisoSinPausa;
}

void CierraAvisoSinPausa()
{
    if (!FrmAvisoSinPausa)
        return;
    TFrmAvisoSinPausa* forma = FrmAvisoSinPausa;
    FrmAvisoSinPausa = nullptr;
    forma->close();
    delete forma;
}
