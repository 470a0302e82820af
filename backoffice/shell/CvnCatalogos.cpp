#include "backoffice/shell/CvnCatalogos.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QKeySequence>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposInicializa.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/TPString.h"
#include "platform/data/Dialect.h"
#include "platform/ui/Mdi.h"

QString gTipoDocumentoFormato;   // estado: proceso: the menu sets it before opening the format editor

// estado: proceso: the window while it is open; whoever makes it sets it
TfrmMenuCatalogos* frmMenuCatalogos = nullptr;

namespace {

void InicializaGlobalesCatalogos()
{
    gTipoDocumentoFormato.clear();
}
[[maybe_unused]] const bool kGlobalesCatalogos =
    RegistraInicializaGlobales(InicializaGlobalesCatalogos);

bool FormaEnEdicion(QWidget* forma)
{
    auto* f = dynamic_cast<IFormaMenuCatalogos*>(forma);
    return f && f->EnEdicion();
}

QMenu* MenuDeForma(QWidget* forma)
{
    auto* f = dynamic_cast<IFormaMenuCatalogos*>(forma);
    return f ? f->MenuForma() : nullptr;
}

} // namespace

TfrmMenuCatalogos::TfrmMenuCatalogos(QWidget* parent)
    : QMainWindow(parent)
{
    frmMenuCatalogos = this;
    FijaVentanaCatalogos(this);
    RegistraFormasCatalogos();
    setObjectName("frmMenuCatalogos");
    // unmaximised it still fits a 1024x768 screen with its frame
    resize(1000, 700);
    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName("mdiArea");
    // a window that closes hands the keys to the one used before it (the
    // browser that opened it), not to the next one in the order they opened
    mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    mdiArea->viewport()->installEventFilter(this);
    setCentralWidget(mdiArea);
    connect(mdiArea, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow* sub) { SubVentanaActivada(sub); });

    QFont fuente("Arial");
    fuente.setPixelSize(13);
    fuente.setBold(true);
    statusBar()->setObjectName("StatusBar1");
    statusBar()->setFont(fuente);
    statusBar()->installEventFilter(this);
    PanelUsuario = new QLabel;
    PanelUsuario->setObjectName("PanelUsuario");
    PanelUsuario->setFixedWidth(450);
    PanelVacio = new QLabel;
    PanelVacio->setObjectName("PanelVacio");
    PanelVacio->setFixedWidth(200);
    PanelAviso = new QLabel;
    PanelAviso->setObjectName("PanelAviso");
    PanelAviso->setMinimumWidth(50);
    statusBar()->addWidget(PanelUsuario);
    statusBar()->addWidget(PanelVacio);
    statusBar()->addWidget(PanelAviso, 1);
    for (QLabel* panel : {PanelUsuario, PanelVacio, PanelAviso})
        panel->installEventFilter(this);

    auto creaTimer = [this](const char* nombre, void (TfrmMenuCatalogos::*tick)()) {
        auto* t = new QTimer(this);
        t->setObjectName(nombre);
        connect(t, &QTimer::timeout, this, [this, tick] { (this->*tick)(); });
        return t;
    };
    TimerCambiosPrecios = creaTimer("TimerCambiosPrecios", &TfrmMenuCatalogos::TimerCambiosPreciosTimer);
    TimerCambiosPrecios->setInterval(5000);
    TimerDesasignaUsuario =
        creaTimer("TimerDesasignaUsuario", &TfrmMenuCatalogos::TimerDesasignaUsuarioTimer);
    TimerImportacion = creaTimer("TimerImportacion", &TfrmMenuCatalogos::TimerImportacionTimer);

    BuildMenu();
}

TfrmMenuCatalogos::~TfrmMenuCatalogos()
{
    // The children go after this body: the menu bar may be gone by the time
    // the work area reports its last activation.
    disconnect(mdiArea, nullptr, this, nullptr);
    if (frmMenuCatalogos == this)
        frmMenuCatalogos = nullptr;
    if (VentanaCatalogos() == this)
        FijaVentanaCatalogos(nullptr);
}

QAction* TfrmMenuCatalogos::Accion(const QString& nombre) const
{
    // An open form may name an action of its own alike ("mnuSalir") and be
    // met first: what lives in the work area is never the program's.
    for (QAction* a : findChildren<QAction*>(nombre)) {
        const QObject* p = a->parent();
        while (p && p != mdiArea)
            p = p->parent();
        if (!p)
            return a;
    }
    return nullptr;
}

QMdiSubWindow* TfrmMenuCatalogos::Abierta(const QString& nombre) const
{
    // A closed child lingers until its deferred delete: it no longer counts.
    QMdiSubWindow* sub = abiertas_.value(nombre);
    if (!sub || !sub->widget() || !mdiArea->subWindowList().contains(sub))
        return nullptr;
    return sub;
}

QWidget* TfrmMenuCatalogos::Forma(const QString& nombre) const
{
    QMdiSubWindow* sub = Abierta(nombre);
    return sub ? sub->widget() : nullptr;
}

QWidget* TfrmMenuCatalogos::AbreFormaCatalogo(const QString& nombre)
{
    if (QMdiSubWindow* sub = Abierta(nombre)) {
        if (sub->isMinimized())
            sub->showNormal();
        sub->show();
        mdiArea->setActiveSubWindow(sub);
        return sub->widget();
    }
    abiertas_.remove(nombre);
    const CreaFormaCatalogo crea = FormaCatalogoRegistrada(nombre);
    QWidget* forma = crea ? crea(this) : nullptr;
    if (!forma)
        return nullptr;
    forma->setObjectName(nombre);
    forma->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = mdiArea->addSubWindow(forma);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    abiertas_.insert(nombre, sub);
    ui::MuestraSubventana(mdiArea, sub);
    mdiArea->setActiveSubWindow(sub);
    return forma;
}

namespace {

// A form with a button of its own on Alt+S ("&Salir", "Esc &Salir").
bool TieneAltS(const QWidget* forma)
{
    if (!forma)
        return false;
    const QKeySequence altS(Qt::ALT | Qt::Key_S);
    for (const QAbstractButton* b : forma->findChildren<QAbstractButton*>())
        if (QKeySequence::mnemonic(b->text()) == altS)
            return true;
    return false;
}

} // namespace

void TfrmMenuCatalogos::SubVentanaActivada(QMdiSubWindow* sub)
{
    // A modal dialog deactivates the area: the current child keeps its menu.
    if (!sub)
        sub = mdiArea->currentSubWindow();
    // Alt+S is the active form's own "&Salir" while it has one: the program's
    // exit gives up its letter meanwhile, so the key never closes every window
    if (QAction* salir = Accion("mnuSalir"))
        salir->setText(TieneAltS(sub ? sub->widget() : nullptr) ? QStringLiteral("Salir") : QStringLiteral("&Salir"));
    ActualizaMenuVentanas();
    QMenu* menu = sub ? MenuDeForma(sub->widget()) : nullptr;
    if (menu == menuForma_)
        return;
    if (menuForma_)
        menuBar()->removeAction(menuForma_->menuAction());
    menuForma_ = menu;
    if (menu)
        menuBar()->insertMenu(menuVentanas_->menuAction(), menu);
}

bool TfrmMenuCatalogos::AlgunaFormaEnEdicion() const
{
    for (QMdiSubWindow* sub : mdiArea->subWindowList())
        if (FormaEnEdicion(sub->widget()))
            return true;
    return false;
}

// --- user -------------------------------------------------------------------

namespace {
QString TextoUsuario()
{
    return "Usuario: " + gUsuario + " " + QuitaEspacios(gNombreUsuario);
}
} // namespace

void TfrmMenuCatalogos::MuestraUsuario()
{
    // written again with the panel: a branch renamed in its catalogue shows
    // its new name at once
    setWindowTitle(QString::fromUtf8("Catálogos Corvanta ") + data::dialect::Pick(TipoBase(), QString(), "MySQL") +
                   " " + TituloVentana(true));
    PanelUsuario->setText(TextoUsuario());
    statusBar()->repaint();
}

void TfrmMenuCatalogos::mnuDesasignarUsuarioClick()
{
    gUsuario.clear();
    gNombreUsuario.clear();
    MuestraUsuario();
}

void TfrmMenuCatalogos::DetieneDesasignaUsuario()
{
    TimerDesasignaUsuario->stop();
}

void TfrmMenuCatalogos::ReanudaDesasignaUsuario()
{
    if (segundosDesasigna_ > 0)
        TimerDesasignaUsuario->start(segundosDesasigna_ * 1000);
}

// --- status bar ---------------------------------------------------------------

void TfrmMenuCatalogos::EscribePanelAviso(const QString& texto)
{
    PanelAviso->setText(texto);
    PanelAviso->repaint();
}

bool TfrmMenuCatalogos::eventFilter(QObject* watched, QEvent* event)
{
    // The work area repaints whenever a window over it moves or closes: the
    // panel follows a user identified meanwhile. Only the label is updated,
    // so no further paint of the area is asked for.
    if (event->type() == QEvent::Paint && watched == mdiArea->viewport() && mostrada_) {
        const QString texto = TextoUsuario();
        if (PanelUsuario->text() != texto)
            PanelUsuario->setText(texto);
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* boton = static_cast<QMouseEvent*>(event);
        if (boton->button() == Qt::LeftButton &&
            (watched == statusBar() || watched == PanelUsuario || watched == PanelVacio ||
             watched == PanelAviso)) {
            StatusBar1Click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- windows ------------------------------------------------------------------

bool TfrmMenuCatalogos::CerrarTodo()
{
    bool todas = true;
    const auto hijas = mdiArea->subWindowList();
    for (auto it = hijas.rbegin(); it != hijas.rend(); ++it)
        if (!(*it)->close())
            todas = false;
    return todas;
}

void TfrmMenuCatalogos::closeEvent(QCloseEvent* event)
{
    if (!CerrarTodo()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TfrmMenuCatalogos::MinimizarTodo()
{
    const auto hijas = mdiArea->subWindowList();
    for (auto it = hijas.rbegin(); it != hijas.rend(); ++it)
        (*it)->showMinimized();
}

void TfrmMenuCatalogos::NormalizarTodo()
{
    for (QMdiSubWindow* sub : mdiArea->subWindowList())
        sub->showNormal();
}
