/*
 * Builds the main window of the reports program: an MDI area, a user panel and a menu laid out
 * from the entries of reportes::Registro(). A triggered entry passes its rights check and goes to
 * AbreReporte or AbreVentana, or runs its own function, and then refreshes the panel, because the
 * check can change gUsuario. Reporte() finds an open window by object name, which is how a second
 * trigger brings the first window forward. A newly opened report is then widened, or its
 * parameters refolded into columns, once it is on screen. The first show runs FormShow, which
 * reads the general data to hide entries and set the release timer.
 */
#include "reports/CvnReportes.h"

#include <QAction>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <functional>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnMuestraPDF.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Query.h"
#include "core/util/TPString.h"
#include "core/reporting/CvnFrmReporte.h"
#include "reports/CvnRegistroReportes.h"
#include "platform/ui/Mdi.h"

TfrmMenuReportes::TfrmMenuReportes(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName("frmMenuReportes");
    resize(1024, 700);
    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName("mdiArea");
    // The MDI area paints on its viewport, so the filter sits there; eventFilter turns those
    // paints into refreshes of the user panel.
    mdiArea->viewport()->installEventFilter(this);
    setCentralWidget(mdiArea);

    QFont fuente("Arial");
    fuente.setPixelSize(13);
    fuente.setBold(true);
    statusBar()->setObjectName("StatusBar1");
    statusBar()->setFont(fuente);
    PanelUsuario = new QLabel;
    PanelUsuario->setObjectName("PanelUsuario");
    PanelUsuario->setFixedWidth(450);
    PanelVacio = new QLabel;
    PanelVacio->setFixedWidth(50);
    statusBar()->addWidget(PanelUsuario);
    statusBar()->addWidget(PanelVacio);

    TimerDesasignaUsuario = new QTimer(this);
    TimerDesasignaUsuario->setObjectName("TimerDesasignaUsuario");
    connect(TimerDesasignaUsuario, &QTimer::timeout, this, [this] { TimerDesasignaUsuarioTimer(); });

    menuBar()->setObjectName("MainMenu1");
    QMenu* reportes = menuBar()->addMenu("&Reportes");
    QHash<QString, QMenu*> submenus;
    // each entry its own Alt letter within its menu
    QHash<QMenu*, QString> letras;
    // Returns the text with its shortcut letter marked, and remembers that letter for the menu. A
    // literal ampersand is doubled first so that Qt shows it. With "Ventas" and then "Ventas por
    // hora" in one menu, the first takes V and the second, finding v used, takes the p of "por".
    auto conLetra = [&letras](QMenu* menu, QString texto) {
        texto.replace(QLatin1Char('&'), QLatin1String("&&"));
        QString& usadas = letras[menu];
        auto libre = [&](qsizetype i) {
            const QChar c = texto[i].toLower();   // mayúsculas: letra de atajo de menú
            return c.isLetterOrNumber() && c != QLatin1Char('&') && !usadas.contains(c);
        };
        qsizetype elegida = -1;
        // the start of a word first, then any letter
        for (qsizetype i = 0; i < texto.size() && elegida < 0; ++i)
            if ((i == 0 || texto[i - 1] == QLatin1Char(' ')) && libre(i))
                elegida = i;
        for (qsizetype i = 0; i < texto.size() && elegida < 0; ++i)
            if (libre(i))
                elegida = i;
        // With every letter of the text already taken in this menu, the entry goes in without a
        // shortcut.
        if (elegida < 0)
            return texto;
        usadas += texto[elegida].toLower();   // mayúsculas: letra de atajo de menú
        return texto.insert(elegida, QLatin1Char('&'));
    };
    for (const reportes::TEntradaReporte& e : reportes::Registro()) {
        QMenu* menu = reportes;
        if (!e.menu.isEmpty()) {
            // value() gives nullptr for a name not seen yet, so a submenu is created at the first
            // entry that names it. Its title takes its letter from the Reportes menu, while its
            // entries share a set of their own.
            menu = submenus.value(e.menu);
            if (!menu) {
                menu = reportes->addMenu(conLetra(reportes, e.menu));
                if (!e.menuNombre.isEmpty())
                    menu->menuAction()->setObjectName(e.menuNombre);
                submenus.insert(e.menu, menu);
            }
        }
        QAction* a = menu->addAction(conLetra(menu, e.texto));
        a->setObjectName(e.accion);
        // The first of tabla, ventana and abre that is set decides how the entry opens. The slots
        // keep a reference to the entry, so the registry must outlive this window and must not
        // move its entries.
        if (e.tabla) {
            // right, then the window; the rights check may have identified a new user
            connect(a, &QAction::triggered, this, [this, &e] {
                // an entry without a security function opens at once
                if (e.derecho == 0 || TieneDerecho(gUsuario, e.derecho))
                    AbreReporte(e);
                MuestraUsuario();
            });
        } else if (e.ventana) {
            connect(a, &QAction::triggered, this, [this, &e] {
                if (e.derecho == 0 || TieneDerecho(gUsuario, e.derecho))
                    AbreVentana(e);
                MuestraUsuario();
            });
        } else if (e.abre) {
            // the cut search and the movement inquiry ask their own right,
            // which may identify another user
            connect(a, &QAction::triggered, this, [this, &e] {
                e.abre();
                MuestraUsuario();
            });
        }
    }

    QMenu* utilerias = menuBar()->addMenu("&Utilerias");
    QAction* desasigna = utilerias->addAction("Desasignar usuario");
    desasigna->setObjectName("mnuDesasignarUsuario");
    desasigna->setShortcut(QKeySequence("Ctrl+F"));
    connect(desasigna, &QAction::triggered, this, [this] { mnuDesasignarUsuarioClick(); });

    QAction* ayuda = menuBar()->addAction("A&yuda");
    ayuda->setObjectName("mnuAyuda");
    ayuda->setShortcut(QKeySequence("Alt+F1"));
    connect(ayuda, &QAction::triggered, this, [this] { mnuAyudaClick(); });
    // a report's parameters keep Alt+S for their own Salir (see TfrmRepBase)
    QAction* salir = menuBar()->addAction("&Salir");
    salir->setObjectName("Salir1");
    connect(salir, &QAction::triggered, this, [this] { close(); });
}

namespace {

// The parameters of a report in columns side by side, in their order: each
// column as tall as the window can show, a group never split.
void ParametrosEnColumnas(QVBoxLayout* parametros, int alto)
{
    // A layout whose single row is horizontal is left alone, which also makes a second call
    // harmless to columns made by the first.
    if (parametros->count() == 1 && qobject_cast<QHBoxLayout*>(parametros->itemAt(0)->layout()))
        return;   // already in columns
    // a report's own rows (a column of their own) are pieces each
    QList<QLayoutItem*> piezas;
    // Empties the layout into piezas in order, opening nested vertical layouts on the way; a
    // horizontal or grid row stays whole. takeAt hands the item over to the caller, hence the
    // deletes. A nested layout is emptied before it is deleted, or its rows would go with it.
    const std::function<void(QLayout*)> toma = [&](QLayout* capa) {
        while (QLayoutItem* pieza = capa->takeAt(0)) {
            if (pieza->spacerItem()) {   // the stretch under them
                delete pieza;
            } else if (auto* filas = qobject_cast<QVBoxLayout*>(pieza->layout())) {
                toma(filas);
                delete filas;
            } else {
                piezas << pieza;
            }
        }
    };
    toma(parametros);
    const int espacio = parametros->spacing();
    const QMargins margen = parametros->contentsMargins();
    alto -= margen.top() + margen.bottom();
    auto* columnas = new QHBoxLayout;
    QVBoxLayout* columna = nullptr;
    int usado = 0;
    for (QLayoutItem* pieza : piezas) {
        // A hidden piece counts as 0, so it does not push the next one into a new column. With 300
        // available and spacing 6, pieces of 120 and 100 use 126 and 232; one of 90 would reach
        // 328 and starts the second column.
        const int propio = pieza->isEmpty() ? 0 : pieza->sizeHint().height() + espacio;
        // The usado > 0 test lets a piece taller than the window stand alone in its column instead
        // of leaving an empty column before it.
        if (!columna || (usado > 0 && usado + propio > alto)) {
            if (columna)
                columna->addStretch();
            columna = new QVBoxLayout;
            columnas->addLayout(columna);
            usado = 0;
        }
        if (QLayout* capa = pieza->layout())
            columna->addLayout(capa);
        else if (QWidget* w = pieza->widget()) {
            columna->addWidget(w);
            // addWidget makes its own layout item, so the one taken from the old layout is freed
            // here.
            delete pieza;
        } else {
            columna->addItem(pieza);
        }
        usado += propio;
    }
    if (columna)
        columna->addStretch();
    parametros->addLayout(columnas);
}

} // namespace

// Returns the open report, the new one, or nullptr when the registry makes none for the id. The
// one-window rule rests on the form's object name being entrada.forma.
TfrmRepBase* TfrmMenuReportes::AbreReporte(const reportes::TEntradaReporte& entrada)
{
    if (auto* abierta = qobject_cast<TfrmRepBase*>(Reporte(entrada.forma))) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(abierta->parentWidget())) {
            mdiArea->setActiveSubWindow(sub);
            sub->show();
        }
        abierta->show();
        return abierta;
    }
    TfrmRepBase* forma = reportes::CreaReporte(entrada.id);
    if (!forma)
        return nullptr;
    QMdiSubWindow* sub = mdiArea->addSubWindow(forma);
    // Closing the frame deletes the report, so Reporte() stops finding it and the next trigger
    // builds a fresh one.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // a window that closes itself ("Salir") takes its frame along
    connect(forma, &QObject::destroyed, sub, &QMdiSubWindow::close);
    if (entrada.alTope)
        connect(mdiArea, &QMdiArea::subWindowActivated, sub, [sub](QMdiSubWindow* activa) {
            if (activa == sub && sub->y() != 0)
                sub->move(sub->x(), 0);
        });
    ui::MuestraSubventana(mdiArea, sub);
    // This comes after the window is shown because it works from real sizes; the growth may move
    // the window, so the top position is set again afterwards.
    MuestraParametrosCompletos(sub);
    if (entrada.alTope && sub->y() != 0)
        sub->move(sub->x(), 0);
    return forma;
}

void TfrmMenuReportes::MuestraParametrosCompletos(QMdiSubWindow* sub)
{
    // a scroll area asks for a few lines only: the window grows, as far as
    // the work area allows, until the parameters show unscrolled
    auto* area = sub->findChild<QScrollArea*>(QStringLiteral("PnlParametros"));
    const QSize zona = mdiArea->viewport()->size();
    if (!area || !area->widget() || sub->isMaximized() || sub->isMinimized() || !mdiArea->isVisible() ||
        zona.isEmpty())
        return;
    // what the window can give its parameters at most; more goes to further columns
    const int sitio = zona.height() - (sub->height() - area->viewport()->height());
    if (auto* capa = qobject_cast<QVBoxLayout*>(area->widget()->layout())) {
        // the groups the report hid on showing count no longer
        capa->invalidate();
        capa->activate();
        // If the work area is 700 high and a window of 500 shows 380 of parameters, the rest of
        // the window takes 120 and sitio is 580; only a taller list is folded.
        if (area->widget()->sizeHint().height() > sitio) {
            ParametrosEnColumnas(capa, sitio);
            capa->activate();
        }
    }
    // Only missing room counts, so the window does not shrink: contents of 420x600 in a viewport
    // of 400x380 ask for 20x220 more. The last expandedTo keeps a window that already exceeds the
    // work area at its size.
    const QSize falta = (area->widget()->sizeHint() - area->viewport()->size()).expandedTo(QSize(0, 0));
    const QSize tam = (sub->size() + falta).boundedTo(zona).expandedTo(sub->size());
    if (tam == sub->size())
        return;
    sub->resize(tam);
    // Moves the grown window back inside: in an area 700 high, a window now 600 high at y 150 goes
    // up to 100.
    sub->move(qBound(0, sub->x(), zona.width() - tam.width()), qBound(0, sub->y(), zona.height() - tam.height()));
}

// Works as AbreReporte does, but the entry's own function builds the window, which is neither
// grown nor held at the top.
QWidget* TfrmMenuReportes::AbreVentana(const reportes::TEntradaReporte& entrada)
{
    if (QWidget* abierta = Reporte(entrada.forma)) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(abierta->parentWidget())) {
            mdiArea->setActiveSubWindow(sub);
            sub->show();
        }
        abierta->show();
        return abierta;
    }
    QWidget* forma = entrada.ventana();
    QMdiSubWindow* sub = mdiArea->addSubWindow(forma);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    connect(forma, &QObject::destroyed, sub, &QMdiSubWindow::close);
    ui::MuestraSubventana(mdiArea, sub);
    return forma;
}

QAction* TfrmMenuReportes::Accion(const QString& nombre) const
{
    return findChild<QAction*>(nombre);
}

QWidget* TfrmMenuReportes::Reporte(const QString& nombre) const
{
    for (QMdiSubWindow* sub : mdiArea->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == nombre)
            return sub->widget();
    return nullptr;
}

void TfrmMenuReportes::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!FMostrada) {
        FMostrada = true;
        FormShow();
    }
}

bool TfrmMenuReportes::eventFilter(QObject* objeto, QEvent* evento)
{
    // One refresh per burst of repaints, after them: the refresh repaints the
    // status bar, and those repaints must not ask for another.
    if (evento->type() == QEvent::Paint && FMostrada && !FRefrescoPendiente) {
        FRefrescoPendiente = true;
        // The first zero timer refreshes the panel once the pending events are through; the second
        // clears the flag one turn later, so the paints caused by the refresh are still ignored.
        // The event itself is passed on.
        QTimer::singleShot(0, this, [this] {
            MuestraUsuario();
            QTimer::singleShot(0, this, [this] { FRefrescoPendiente = false; });
        });
    }
    return QMainWindow::eventFilter(objeto, evento);
}

void TfrmMenuReportes::FormShow()
{
    gTiempoEsperaComando = 1200;
    setWindowTitle("Reportes Corvanta" + TituloVentana(true));

    bool matriz = false;
    int segundos = 0;
    // Without open general data the entries are shown as for a branch and the release timer stays
    // off.
    if (DMComun && DMComun->DataGenerales && DMComun->DataGenerales->Active()) {
        matriz = TfrmRepBase::EsMatriz();
        segundos = DMComun->DataGenerales->FieldByName("segundos_desasigna_usuarios").AsInteger();
    }
    for (const reportes::TEntradaReporte& e : reportes::Registro())
        if (e.visible)
            if (QAction* a = Accion(e.accion))
                a->setVisible(e.visible(matriz));

    TimerDesasignaUsuario->setInterval(segundos * 1000);
    if (segundos > 0)
        TimerDesasignaUsuario->start();
    else
        TimerDesasignaUsuario->stop();
    MuestraUsuario();
}

void TfrmMenuReportes::MuestraUsuario()
{
    PanelUsuario->setText("Usuario: " + gUsuario + " " + QuitaEspacios(gNombreUsuario));
    statusBar()->repaint();
    if (DMComun)
        DMComun->LocalizaCaja(gCaja, QString());
}

void TfrmMenuReportes::mnuDesasignarUsuarioClick()
{
    gUsuario.clear();
    gNombreUsuario.clear();
    MuestraUsuario();
}

void TfrmMenuReportes::TimerDesasignaUsuarioTimer()
{
    // The interval counts from the last tick, not from the sign-in: at 300 seconds, a user
    // identified 290 seconds after a tick is released 10 seconds later.
    TimerDesasignaUsuario->stop();
    if (!gUsuario.isEmpty())
        mnuDesasignarUsuarioClick();
    TimerDesasignaUsuario->start();
}

void TfrmMenuReportes::mnuAyudaClick()
{
    MuestraPDF(gDirectorioPrograma);
}
