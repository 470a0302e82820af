/*
 * Builds a frameless splash window of fixed size, with a picture filling it and a progress line
 * over its lower edge. The picture is loaded on show, so gDirectorioImagenesPrograma must be set
 * by then.
 */
#include "core/startup/CvnInicio.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>

#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnUtilsFormas.h"

TFrmInicial* FrmInicial = nullptr;   // estado: proceso: the window while it is open; whoever makes it sets it

TFrmInicial::TFrmInicial(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName("FrmInicial");
    setWindowTitle("Corvanta");
    setFixedSize(691, 118);
    ImgFondo = new QLabel(this);
    ImgFondo->setObjectName("ImgFondo");
    ImgFondo->setGeometry(0, 0, 691, 118);
    ImgFondo->setScaledContents(true);
    lblMensaje = new QLabel(this);
    lblMensaje->setObjectName("lblMensaje");
    lblMensaje->setGeometry(8, 92, 675, 20);
    lblMensaje->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblMensaje->setStyleSheet("color: white; font-family: Arial;");
    setStyleSheet("TFrmInicial { background: #1f3b5a; }");
    // Centred in the area left free by task bars; without a screen the position is left alone.
    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        move(pantalla->availableGeometry().center() - rect().center());
}

void TFrmInicial::Mensaje(const QString& texto)
{
    lblMensaje->setText(texto);
    lblMensaje->repaint();
    // Start-up work keeps the main loop from running, so pending events are handled here; clicks
    // and keys wait in the queue.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmInicial::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TFrmInicial::FormShow()
{
    CargaImagen(ImgFondo, gDirectorioImagenesPrograma + "Fondo.JPG");
    ImgFondo->show(); // without a picture the form's own colour shows
}
