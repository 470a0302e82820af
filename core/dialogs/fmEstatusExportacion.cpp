#include "core/dialogs/fmEstatusExportacion.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/files/Encoding.h"
#include "platform/ui/Dialogs.h"

// estado: proceso: the window while it is open; whoever makes it sets it
TfrmEstatusExportacion* frmEstatusExportacion = nullptr;
// estado: proceso: a seam set at start (or by tests), the same for every operation
bool (*gHayCambioPreciosImportacion)() = nullptr;
// estado: proceso: a seam set at start (or by tests), the same for every operation
void (*gAbreBuscaCambiosPrecios)() = nullptr;

TfrmEstatusExportacion::TfrmEstatusExportacion(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frmEstatusExportacion"));
    setWindowTitle(QStringLiteral("Estatus del proceso"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    if (!frmEstatusExportacion)
        frmEstatusExportacion = this;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setContextMenuPolicy(Qt::ActionsContextMenu);
    Memo1->installEventFilter(this);
    // callers focus the window after showing it: the keys belong to the memo
    setFocusProxy(Memo1);
    layout->addWidget(Memo1, 1);

    mnuGuardar = new QAction(QStringLiteral("Guardar"), this);
    mnuGuardar->setObjectName(QStringLiteral("mnuGuardar"));
    mnuGuardar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    mnuGuardar->setShortcutContext(Qt::WindowShortcut);
    Memo1->addAction(mnuGuardar);
    addAction(mnuGuardar);
    connect(mnuGuardar, &QAction::triggered, this, [this] { GuardaEstatus(true); });

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    Panel0 = new QLabel(StatusBar1);
    Panel0->setObjectName(QStringLiteral("Panel0"));
    StatusBar1->addWidget(Panel0, 1);
    layout->addWidget(StatusBar1);

    // The wheel over this window moves the memo line by line.
    qApp->installEventFilter(this);
    resize(640, 420);
}

TfrmEstatusExportacion::~TfrmEstatusExportacion()
{
    qApp->removeEventFilter(this);
    if (frmEstatusExportacion == this)
        frmEstatusExportacion = nullptr;
}

void TfrmEstatusExportacion::FijaEstatus(const QString& texto)
{
    Panel0->setText(texto);
}

void TfrmEstatusExportacion::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    archivoEstatus_ = gDirectorioTrabajo +
                      AhoraReloj().toString(QStringLiteral("yyyyMMdd_hhmmss")) +
                      QStringLiteral("_EstatusProceso.txt");
    Memo1->appendPlainText("Estatus se guarda en: " + archivoEstatus_);
    Memo1->setFocus();
}

void TfrmEstatusExportacion::closeEvent(QCloseEvent* event)
{
    // The first request only asks the running process to stop.
    if (!gCancelaProceso) {
        gCancelaProceso = true;
        event->ignore();
        return;
    }
    GuardaEstatus(false);
    gCancelaProceso = true;
    event->accept();
}

void TfrmEstatusExportacion::GuardaEstatus(bool avisa)
{
    const QString texto = Memo1->toPlainText();
    if (texto.isEmpty() || archivoEstatus_.isEmpty())
        return;
    QFile archivo(archivoEstatus_);
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;   // a missing work folder loses the file
    QString lineas = texto;
    lineas.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    archivo.write(files::ToWindows1252(lineas + QStringLiteral("\r\n")));
    archivo.close();
    if (avisa)
        ui::Message("Estatus guardado en archivo \r\n" + archivoEstatus_);
}

bool TfrmEstatusExportacion::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel && watched->isWidgetType() &&
        (watched == this || isAncestorOf(static_cast<QWidget*>(watched)))) {
        auto* rueda = static_cast<QWheelEvent*>(event);
        const int tecla = rueda->angleDelta().y() < 0 ? Qt::Key_Down : Qt::Key_Up;
        QKeyEvent flecha(QEvent::KeyPress, tecla, Qt::NoModifier);
        QApplication::sendEvent(Memo1, &flecha);
        rueda->accept();
        return true;
    }
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if (tecla == Qt::Key_Escape) {
            close();
            return true;
        }
        if (tecla == Qt::Key_F2) {
            if (gHayCambioPreciosImportacion && gHayCambioPreciosImportacion() &&
                TieneDerecho(gUsuario, 261) && gAbreBuscaCambiosPrecios)
                gAbreBuscaCambiosPrecios();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
