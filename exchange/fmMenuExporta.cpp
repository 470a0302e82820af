/*
 * Builds the main window of the import and export program: a menu, an area of child screens and a
 * status bar with three panels. Menu choices go through AbreForma, which brings back a screen that
 * is already open or creates it. Two timers work beside it, one blinking the price change notice
 * in Panel2 and the other clearing the current user. That user lives in the globals gUsuario and
 * gNombreUsuario, which a rights check can change, so the user panel is refreshed after such
 * checks and when the area paints. Menu titles lend their Alt letters to the active screen through
 * CedeLetras.
 */
#include "exchange/fmMenuExporta.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>

#include "platform/ui/Mdi.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaImportacion.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnMuestraPDF.h"
#include "core/search/CvnBuscaCambiosPrecios.h"
#include "core/security/CvnPideUsuario.h"
#include "exchange/CvnImportaFarmacias.h"
#include "exchange/CvnImportacionAutomatica.h"
#include "exchange/fmImportaArchivos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsFormas.h"
#include "exchange/fmExportaCatalogos.h"
#include "exchange/fmExportaMovimientos.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"

// estado: proceso: the window while it is open; whoever makes it sets it
TfrmMenuExporta* frmMenuExporta = nullptr;

// Creates the widgets and connections only; the timers are started by FormShow at the first show.
// The global pointer is taken only when it is free, and the destructor clears it only when it
// points to this window, so a second instance does not disturb the first.
TfrmMenuExporta::TfrmMenuExporta(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMenuExporta"));
    if (!frmMenuExporta)
        frmMenuExporta = this;
    resize(827, 710);
    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(mdiArea);
    // The area is a scroll area and paints on its viewport, so the filter that refreshes the user
    // panel has to watch the viewport.
    mdiArea->viewport()->installEventFilter(this);

    auto accion = [this](QMenu* menu, const QString& texto, const char* nombre) {
        QAction* a = menu->addAction(texto);
        a->setObjectName(QLatin1String(nombre));
        return a;
    };
    QMenu* exporta = menuBar()->addMenu(QStringLiteral("&Exporta"));
    exporta->setObjectName(QStringLiteral("mnuExporta"));
    MnuCatalogos = accion(exporta, QStringLiteral("&Catálogos"), "MnuCatalogos");
    MnuMovimientos = accion(exporta, QStringLiteral("&Movimientos"), "MnuMovimientos");
    QMenu* importa = menuBar()->addMenu(QStringLiteral("&Importa"));
    importa->setObjectName(QStringLiteral("mnuImporta"));
    Catlogos1 = accion(importa, QStringLiteral("&Catálogos"), "Catlogos1");
    Movimientos1 = accion(importa, QStringLiteral("&Movimientos"), "Movimientos1");
    mnuFarmacias = accion(importa, QStringLiteral("Farmacias"), "mnuFarmacias");
    mnuRevisarCambiosdePreciosImportados = accion(importa, QStringLiteral("Revisar cambios de precios importados"),
                                                  "mnuRevisarCambiosdePreciosImportados");
    Configuraimportacionesautomaticas = accion(importa, QStringLiteral("Configura importaciones automáticas"),
                                               "Configuraimportacionesautomaticas");
    mnuImportacionesAutomaticas = accion(importa, QStringLiteral("Importaciones Automáticas"),
                                         "mnuImportacionesAutomaticas");
    QMenu* utilerias = menuBar()->addMenu(QStringLiteral("Utilerias"));
    utilerias->setObjectName(QStringLiteral("Utilerias1"));
    mnuDesasignarUsuario = accion(utilerias, QStringLiteral("Desasignar Usuario"), "mnuDesasignarUsuario");
    mnuDesasignarUsuario->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    mnuAyuda = menuBar()->addAction(QStringLiteral("Ayuda"));
    mnuAyuda->setObjectName(QStringLiteral("mnuAyuda"));
    mnuAyuda->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F1));
    addAction(mnuAyuda);
    mnuSalir = menuBar()->addAction(QStringLiteral("&Salir"));
    mnuSalir->setObjectName(QStringLiteral("mnuSalir"));
    // Keeps each title with its & in a property, from which CedeLetras later takes and restores
    // the letter. A title added after this loop has no such copy and would be left alone there.
    for (QAction* a : menuBar()->actions())
        a->setProperty("textoMenu", a->text());
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow*) { CedeLetras(); });

    // The inner lambdas capture nothing, which lets them convert to the plain function pointer
    // AbreForma takes. The screen is constructed only if AbreForma finds none open under that
    // name.
    connect(MnuCatalogos, &QAction::triggered, this, [this] {
        AbreForma(QStringLiteral("frmExportaCatalogos"), [] { return static_cast<QWidget*>(new TfrmExportaCatalogos); });
    });
    connect(MnuMovimientos, &QAction::triggered, this, [this] {
        AbreForma(QStringLiteral("frmExportaMovimientos"), [] { return static_cast<QWidget*>(new TfrmExportaMovimientos); });
    });
    connect(Catlogos1, &QAction::triggered, this, [this] {
        AbreForma(QStringLiteral("frmImportaCatalogos"), [] { return static_cast<QWidget*>(new TfrmImportaCatalogos); });
    });
    connect(Movimientos1, &QAction::triggered, this, [this] {
        AbreForma(QStringLiteral("frmImportaMovimientos"), [] { return static_cast<QWidget*>(new TfrmImportaMovimientos); });
    });
    // the run entry stays greyed here; the grid is reached through this one
    connect(Configuraimportacionesautomaticas, &QAction::triggered, this, [] { ConfiguraImportacionAutomatica(); });
    connect(mnuFarmacias, &QAction::triggered, this, &TfrmMenuExporta::mnuFarmaciasClick);
    connect(mnuRevisarCambiosdePreciosImportados, &QAction::triggered, this,
            &TfrmMenuExporta::mnuRevisarCambiosdePreciosImportadosClick);
    connect(mnuDesasignarUsuario, &QAction::triggered, this, &TfrmMenuExporta::mnuDesasignarUsuarioClick);
    connect(mnuAyuda, &QAction::triggered, this, [] { MuestraPDF(gDirectorioPrograma); });
    connect(mnuSalir, &QAction::triggered, this, &QWidget::close);

    Panel0 = new QLabel(this);
    Panel0->setObjectName(QStringLiteral("Panel0"));
    Panel0->setFixedWidth(400);
    Panel1 = new QLabel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(130);
    Panel2 = new QLabel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setMinimumWidth(50);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->addWidget(Panel0);
    statusBar()->addWidget(Panel1);
    statusBar()->addWidget(Panel2, 1);
    statusBar()->installEventFilter(this);
    Panel2->installEventFilter(this);

    TimerCambiosPrecios = new QTimer(this);
    TimerCambiosPrecios->setObjectName(QStringLiteral("TimerCambiosPrecios"));
    connect(TimerCambiosPrecios, &QTimer::timeout, this, &TfrmMenuExporta::TimerCambiosPreciosTimer);
    TimerDesasignaUsuario = new QTimer(this);
    TimerDesasignaUsuario->setObjectName(QStringLiteral("TimerDesasignaUsuario"));
    connect(TimerDesasignaUsuario, &QTimer::timeout, this, &TfrmMenuExporta::TimerDesasignaUsuarioTimer);
}

TfrmMenuExporta::~TfrmMenuExporta()
{
    // the area going away with its children activates none: no menu to mend
    disconnect(mdiArea, nullptr, this, nullptr);
    if (frmMenuExporta == this)
        frmMenuExporta = nullptr;
}

// Other show events follow when the window is restored; without the flag each would clear the user
// and restart the timers through FormShow.
void TfrmMenuExporta::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!mostrada_) {
        mostrada_ = true;
        FormShow();
    }
}

// Gives the notice for Panel2, or an empty text when there is no data module, no change is found
// or its date is not valid. The callers take empty as nothing to announce.
QString TfrmMenuExporta::AvisoCambios() const
{
    QDateTime fecha;
    if (!DMComun || !DMComun->UltimoCambioPreciosImportado(QStringLiteral("N"), fecha) || !fecha.isValid())
        return {};
    return QStringLiteral("Revise cambios de precio del ") + FormateaFechaHora(QStringLiteral("dd mmm yyyy hh:mm"), fecha);
}

// Prepares the window once: no current user, title, pharmacy entry, timers and panels. The notice
// is put up here directly, so it does not have to wait five seconds for the first tick.
void TfrmMenuExporta::FormShow()
{
    QString titulo;
    TituloVentana(true, titulo);
    setWindowTitle(QStringLiteral("Importación y Exportación Corvanta") + titulo);
    gUsuario.clear();
    mnuFarmacias->setVisible(gEsFarmacia);
    TimerCambiosPrecios->start(5000);
    Panel2->setText(AvisoCambios());
    // Without a data module or an open dataset this stays 0, and the user timer is then not
    // started. A setting of 300 gives an interval of 300000 milliseconds.
    int segundos = 0;
    if (DMComun && DMComun->DataGenerales && DMComun->DataGenerales->Active())
        segundos = DMComun->DataGenerales->FieldByName(QStringLiteral("segundos_desasigna_usuarios")).AsInteger();
    TimerDesasignaUsuario->stop();
    if (segundos > 0) {
        TimerDesasignaUsuario->setInterval(segundos * 1000);
        TimerDesasignaUsuario->start();
    }
    mnuImportacionesAutomaticas->setEnabled(false);
    MuestraUsuario();
}

// eventFilter builds the same text to compare it with the panel. Change both together, or the
// panel would switch between two forms.
void TfrmMenuExporta::MuestraUsuario()
{
    Panel0->setText(QStringLiteral("Usuario: ") + gUsuario + QLatin1Char(' ') + gNombreUsuario.trimmed());
}

// Looks for an open screen by object name and creates one with crea only if there is none, so a
// menu entry does not open the same screen twice. The returned widget belongs to its subwindow and
// is deleted when closed, so it should not be kept.
QWidget* TfrmMenuExporta::AbreForma(const QString& nombre, QWidget* (*crea)())
{
    for (QMdiSubWindow* sub : mdiArea->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == nombre) {
            // Brings a minimized screen back to normal size; activating it alone would leave it
            // minimized.
            sub->showNormal();
            mdiArea->setActiveSubWindow(sub);
            return sub->widget();
        }
    QWidget* forma = crea();
    // Set here as well, so that the next search finds the screen whatever name its constructor
    // gave it.
    forma->setObjectName(nombre);
    // Form and frame are both deleted on closing, so a closed screen leaves the area's list and
    // the next menu choice builds a new one.
    forma->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = mdiArea->addSubWindow(forma);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // a screen gone gives its letters back (the area need not activate another)
    connect(sub, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, [this] { CedeLetras(); }); });
    // the screen fills its lists when shown: the window fits them, inside the area
    ui::MuestraSubventana(mdiArea, sub);
    mdiArea->setActiveSubWindow(sub);
    return forma;
}

void TfrmMenuExporta::closeEvent(QCloseEvent* event)
{
    // Closing ends the program: with a screen open it is asked first (No
    // the default, so a stray Enter keeps the work), and a screen that
    // refuses to close (an import running) keeps the program open.
    const QList<QMdiSubWindow*> abiertas = mdiArea->subWindowList();
    if (!abiertas.isEmpty() &&
        !ui::Ask(QStringLiteral("Hay ventanas abiertas. Desea salir ?"), QString(), ui::Answer::No)) {
        event->ignore();
        return;
    }
    // Closes from the last opened to the first and stops at the first refusal; screens closed
    // before it stay closed. Closing only schedules the deletion, so the pointers in the list
    // still hold during the loop.
    for (auto it = abiertas.rbegin(); it != abiertas.rend(); ++it)
        if (!(*it)->close()) {
            event->ignore();
            return;
        }
    QMainWindow::closeEvent(event);
}

// Collects the Alt letters of the active screen's buttons and takes the & off each menu title that
// uses one of them. With an import screen active, "&Importar" claims Alt+I, so the title
// "&Importa" reads "Importa"; when another screen takes over or the last one goes, the title is
// restored from textoMenu.
void TfrmMenuExporta::CedeLetras()
{
    // A modal dialog deactivates the area: the current child keeps its
    // letters, unless it is the one going away.
    QMdiSubWindow* sub = mdiArea->activeSubWindow();
    if (!sub)
        sub = mdiArea->currentSubWindow();
    if (sub && !sub->isVisible())
        sub = nullptr;
    QList<QKeySequence> propias;
    if (sub && sub->widget())
        for (const QAbstractButton* b : sub->widget()->findChildren<QAbstractButton*>()) {
            const QKeySequence letra = QKeySequence::mnemonic(b->text());
            // Empty ones must stay out: a title without a letter, such as "Ayuda", also gives an
            // empty sequence and would count as a clash.
            if (!letra.isEmpty())
                propias << letra;
        }
    // Alt and the letter of a button of the active screen press that button:
    // the menu's title with the same letter gives it up meanwhile
    for (QAction* a : menuBar()->actions()) {
        const QString texto = a->property("textoMenu").toString();
        if (texto.isEmpty())
            continue;
        const bool cede = propias.contains(QKeySequence::mnemonic(texto));
        const QString nuevo = cede ? QString(texto).remove(QLatin1Char('&')) : texto;
        if (a->text() != nuevo)
            a->setText(nuevo);
    }
}

// The search comes first so that the screen is not opened when there is nothing defined for it to
// work with; the user gets a message instead.
void TfrmMenuExporta::mnuFarmaciasClick()
{
    if (!BuscaImportacionFarmacias(QString(), QString(), QStringLiteral("EXPORTA PEDIDOS"))) {
        MuestraAviso(false, false, QStringLiteral("No hay provedores de farmacias definidos"));
        return;
    }
    AbreForma(QStringLiteral("frmImportaFarmacias"), [] { return static_cast<QWidget*>(new TfrmImportaFarmacias); });
}

// Does the same as a click on the status bar, but tells the user when there is nothing to show.
// StatusBar1Click repeats the test silently, because it is also reached without passing here.
void TfrmMenuExporta::mnuRevisarCambiosdePreciosImportadosClick()
{
    QDateTime fecha;
    if (!DMComun || !DMComun->UltimoCambioPreciosImportado(QString(), fecha) || !fecha.isValid()) {
        MuestraAviso(false, false, QStringLiteral("No hay cambios de precios registrados"));
        return;
    }
    StatusBar1Click();
}

void TfrmMenuExporta::StatusBar1Click()
{
    QDateTime fecha;
    if (!DMComun || !DMComun->UltimoCambioPreciosImportado(QString(), fecha) || !fecha.isValid())
        return;
    // The answer is kept while the panel is refreshed, since the check can make another user
    // current even when the right is then refused.
    const bool permitido = TieneDerecho(gUsuario, 261);
    MuestraUsuario();
    if (permitido)
        AbreBuscaCambiosPrecios();
}

// Serves both the menu entry and the timer. Both globals are cleared before the panel is redrawn,
// as it shows the two together.
void TfrmMenuExporta::mnuDesasignarUsuarioClick()
{
    gUsuario.clear();
    gNombreUsuario.clear();
    MuestraUsuario();
}

void TfrmMenuExporta::TimerCambiosPreciosTimer()
{
    TimerCambiosPrecios->stop();
    Panel2->clear();
    const QString aviso = AvisoCambios();
    if (aviso.isEmpty()) {
        TimerCambiosPrecios->start(5000);
        return;
    }
    // the notice blinks: it comes back half a second later, without holding
    // the window meanwhile
    QTimer::singleShot(500, this, [this, aviso] {
        // The text was captured by value, because the local variable is gone when this runs.
        Panel2->setText(aviso);
        TimerCambiosPrecios->start(5000);
    });
}

// Clears the user, if there is one, and begins a new full period. The period runs from the last
// start of the timer, not from the moment the user was identified: with 60 seconds and a user who
// came in at second 50, the panel empties 10 seconds later.
void TfrmMenuExporta::TimerDesasignaUsuarioTimer()
{
    const int intervalo = TimerDesasignaUsuario->interval();
    TimerDesasignaUsuario->stop();
    if (!gUsuario.isEmpty())
        mnuDesasignarUsuarioClick();
    TimerDesasignaUsuario->start(intervalo);
}

bool TfrmMenuExporta::eventFilter(QObject* watched, QEvent* event)
{
    // the user a rights check made current shows at the next paint
    if (event->type() == QEvent::Paint && watched == mdiArea->viewport() && mostrada_) {
        // Compared first, so that the label is touched only when the user really changed and not
        // at each paint. The event then goes on, or the area would not draw itself.
        const QString texto = QStringLiteral("Usuario: ") + gUsuario + QLatin1Char(' ') + gNombreUsuario.trimmed();
        if (Panel0->text() != texto)
            Panel0->setText(texto);
    }
    // Panel2 lies inside the status bar and both are watched. Returning true ends the event here;
    // otherwise a release on the panel could pass on to the bar and run StatusBar1Click a second
    // time.
    if (event->type() == QEvent::MouseButtonRelease && (watched == statusBar() || watched == Panel2)) {
        StatusBar1Click();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
