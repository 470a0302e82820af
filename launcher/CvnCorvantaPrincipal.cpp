/*
 * Builds the launcher window from a table of five programs, giving each a picture, a button and a
 * menu action. The constructor only makes and connects the widgets, while the program names are
 * still empty; showEvent then runs FormShow, which fills in the names, reads the configuration for
 * the caption and enables the programs found on disk. Picture clicks, button clicks and menu
 * actions end in LanzaPrograma, which checks the files again before starting anything. The
 * window's panels and the tray icon share PopupMenu1.
 */
#include "launcher/CvnCorvantaPrincipal.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QStyle>
#include <QVBoxLayout>

#include "core/dialogs/CvnColorButton.h"
#include "core/dialogs/CvnTrayIcon.h"
#include "core/startup/CvnConfiguracion.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnUtilsFormas.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/ui/Dialogs.h"

// DirectorioProgramas ends in a slash, so FormShow and LanzaPrograma append the bare program name
// to it.
TfrmCorvantaPrincipal::TfrmCorvantaPrincipal(QWidget* parent)
    : QMainWindow(parent), DirectorioProgramas(QCoreApplication::applicationDirPath() + QLatin1Char('/'))
{
    setObjectName(QStringLiteral("frmCorvantaPrincipal"));
    setWindowTitle(QStringLiteral("Corvanta"));
    const QStringList argumentos = QCoreApplication::arguments();
    // Argument 0 is the launcher itself, hence the test for more than one. Started with "otra.ini
    // extra", it passes on only "otra.ini".
    if (argumentos.size() > 1)
        ArgumentosProgramas << argumentos.at(1);

    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* principal = new QVBoxLayout(central);

    // This call has to come first: it sets pnlEncabezado, which the two buttons below take as
    // their parent, and returns the layout they are added to.
    auto* encabezado = EncabezadoCorvanta(central, pnlEncabezado, imgLogoCorvanta);
    btnMinimizar = new QPushButton(QStringLiteral("&Minimizar"), pnlEncabezado);
    btnMinimizar->setObjectName(QStringLiteral("btnMinimizar"));
    btnTerminar = new QPushButton(QStringLiteral("&Terminar"), pnlEncabezado);
    btnTerminar->setObjectName(QStringLiteral("btnTerminar"));
    encabezado->addStretch();
    encabezado->addWidget(btnMinimizar);
    encabezado->addWidget(btnTerminar);
    principal->addWidget(pnlEncabezado);

    PanelImagenes = new QFrame(central);
    PanelImagenes->setObjectName(QStringLiteral("PanelImagenes"));
    auto* rejilla = new QGridLayout(PanelImagenes);
    principal->addWidget(PanelImagenes);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));

    // One row of the table: the texts for a program's three widgets, then the addresses of the
    // members that receive them. The double pointers let the loop assign members such as
    // btnVentas, which hold nothing usable until then.
    struct Definicion {
        const char* imagen;
        const char* sugerencia;
        const char* boton;
        const char* titulo;
        const char* menu;
        const char* textoMenu;
        QKeySequence atajo;
        QLabel** imagenW;
        TColorButton** botonW;
        QAction** menuW;
        QString* archivo;
    };
    const Definicion definiciones[] = {
        {"ImagenVentas", "Ventas", "btnVentas", "&Ventas", "mnuVentas", "&Ventas", QKeySequence(Qt::CTRL | Qt::Key_V),
         &ImagenVentas, &btnVentas, &mnuVentas, &ArchivoVentas},
        {"ImagenCatalogos", "Catálogos y Pedidos", "btnCatalogos", "&Catalogos/Pedidos", "mnuCatalogos", "&Catalogos",
         QKeySequence(Qt::CTRL | Qt::Key_C), &ImagenCatalogos, &btnCatalogos, &mnuCatalogos, &ArchivoCatalogos},
        {"ImagenReportes", "Reportes", "btnReportes", "&Reportes", "mnuReportes", "&Reportes",
         QKeySequence(Qt::CTRL | Qt::Key_R), &ImagenReportes, &btnReportes, &mnuReportes, &ArchivoReportes},
        {"ImagenExporta", "Importación Exportación de datos", "btnExporta", "&Importa/Exporta", "mnuImportaExporta",
         "&Importa/Exporta", QKeySequence(Qt::CTRL | Qt::Key_I), &ImagenExporta, &btnExporta, &mnuImportaExporta,
         &ArchivoExporta},
        {"ImagenConcentrador", "Concentrador de Información", "btnConcentrador", "Co&ncentrador", "mnuConcentrador",
         "Co&ncentrador", QKeySequence(Qt::CTRL | Qt::Key_N), &ImagenConcentrador, &btnConcentrador,
         &mnuConcentrador, &ArchivoConcentrador},
    };
    const QIcon icono = style()->standardIcon(QStyle::SP_ComputerIcon);
    int columna = 0;
    // Each row takes one grid column, picture above button: the third, Reportes, goes to column 2,
    // with its picture in row 0 and its button in row 1.
    for (const Definicion& d : definiciones) {
        auto* imagen = new QLabel(PanelImagenes);
        imagen->setObjectName(QLatin1String(d.imagen));
        imagen->setPixmap(icono.pixmap(64, 64));
        imagen->setAlignment(Qt::AlignCenter);
        // The visible texts carry accents and are read as UTF-8; the object names are plain ASCII,
        // so Latin-1 is enough for them.
        imagen->setToolTip(QString::fromUtf8(d.sugerencia));
        // A QLabel has no clicked signal, so its mouse events are watched in eventFilter.
        imagen->installEventFilter(this);
        auto* boton = new TColorButton(PanelImagenes);
        boton->setObjectName(QLatin1String(d.boton));
        boton->setText(QString::fromUtf8(d.titulo));
        boton->setToolTip(QString::fromUtf8(d.sugerencia));
        QFont negrita = boton->font();
        negrita.setBold(true);
        boton->setFont(negrita);
        boton->setForeColor(Qt::black);
        boton->setHoverColor(Qt::yellow);
        boton->setBackColor(palette().color(QPalette::Button));
        auto* accion = PopupMenu1->addAction(QString::fromUtf8(d.textoMenu));
        accion->setObjectName(QLatin1String(d.menu));
        accion->setShortcut(d.atajo);
        addAction(accion);   // the shortcut works in the window too
        rejilla->addWidget(imagen, 0, columna);
        rejilla->addWidget(boton, 1, columna);
        ++columna;
        *d.imagenW = imagen;
        *d.botonW = boton;
        *d.menuW = accion;
        // The entry keeps the address of the name, not its text, because the name is empty until
        // FormShow sets it.
        programas_.append({imagen, boton, accion, d.archivo});
        // The pointer is copied out of the row because the table ends with the constructor, while
        // the lambdas live on. It points to a member of the window, so each click reads the name
        // as it is at that moment.
        QString* archivo = d.archivo;
        connect(accion, &QAction::triggered, this, [this, archivo] { LanzaPrograma(*archivo); });
        connect(boton, &QPushButton::clicked, this, [this, archivo] { LanzaPrograma(*archivo); });
    }
    // These two items stay out of programas_, so FormShow does not disable them when programs are
    // missing.
    mnuRestablecer = PopupMenu1->addAction(QStringLiteral("&Pantalla Principal"));
    mnuRestablecer->setObjectName(QStringLiteral("mnuRestablecer"));
    mnuTerminar = PopupMenu1->addAction(QStringLiteral("&Terminar"));
    mnuTerminar->setObjectName(QStringLiteral("mnuTerminar"));
    // Both panels open the same menu on a right click. The signal gives a point relative to the
    // panel, and popup needs it in screen coordinates.
    for (QWidget* panel : {static_cast<QWidget*>(pnlEncabezado), static_cast<QWidget*>(PanelImagenes)}) {
        panel->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(panel, &QWidget::customContextMenuRequested, this,
                [this, panel](const QPoint& p) { PopupMenu1->popup(panel->mapToGlobal(p)); });
    }

    TrayIcon1 = new TTrayIcon(this);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    TrayIcon1->setIcon(icono);
    TrayIcon1->setToolTip(QStringLiteral("Corvanta"));
    TrayIcon1->setPopupMenu(PopupMenu1);

    connect(btnMinimizar, &QPushButton::clicked, this, [this] { btnMinimizarClick(); });
    // The button and the menu's Terminar both go through close(), so closeEvent takes the tray
    // icon away in either case.
    connect(btnTerminar, &QPushButton::clicked, this, [this] { close(); });
    connect(mnuTerminar, &QAction::triggered, this, [this] { close(); });
    connect(mnuRestablecer, &QAction::triggered, this, [this] { mnuRestablecerClick(); });
    connect(TrayIcon1, &TTrayIcon::OnClick, this, [this] { TrayIcon1Click(); });
}

// Runs each time the window is shown, not just the first. Coming back from the notification area
// therefore reads the configuration again and notices programs added or removed meanwhile.
void TfrmCorvantaPrincipal::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

void TfrmCorvantaPrincipal::FormShow()
{
    // The names are set before the loop below, which reads them through the pointers in
    // programas_.
    ArchivoVentas = QStringLiteral("VentasCorvanta");
    ArchivoCatalogos = QStringLiteral("CatalogosCorvanta");
    ArchivoReportes = QStringLiteral("ReportesCorvanta");
    ArchivoExporta = QStringLiteral("ExportaCorvanta");
    ArchivoConcentrador = QStringLiteral("ConcentradorCorvanta");
    // a missing file leaves the name empty rather than an earlier one
    gSQLBaseDatos.clear();
    LeeConfiguracion(false);
    setWindowTitle(QStringLiteral("Corvanta ") + NumeroATextoSQL(gVersionPrograma) + QStringLiteral("  bd: ") +
                   gSQLBaseDatos);
    TrayIcon1->setToolTip(QStringLiteral("Corvanta ") + gSQLBaseDatos);
    for (const Programa& p : programas_) {
        // isFile is false for a folder of the same name as well as for a missing file.
        const bool existe = QFileInfo(DirectorioProgramas + *p.archivo).isFile();
        // Disabling the action also turns off its shortcut, so a missing program cannot be reached
        // with the keyboard either.
        p.menu->setEnabled(existe);
        p.imagen->setEnabled(existe);
        p.boton->setEnabled(existe);
    }
}

// Checks the configuration file first and the program second, so when both are missing only the
// configuration message appears.
bool TfrmCorvantaPrincipal::LanzaPrograma(const QString& archivo)
{
    // Lets pending events run first, such as the repaint left by a menu that has just closed.
    QCoreApplication::processEvents();
    const QString configuracion = NombreArchivoConfiguracion();
    // A relative configuration name is looked for in the current folder, an absolute one is taken
    // as it is. The program, in contrast, is looked for in the launcher's folder.
    if (!QFileInfo(QDir(QStringLiteral(".")).filePath(configuracion)).isFile()) {
        ui::Message(QStringLiteral("No se localizó el archivo ") + configuracion +
                    QStringLiteral("\r\nEjecute el programa \"InstalaCorvanta\" para crearlo"));
        return false;
    }
    const QString programa = DirectorioProgramas + archivo;
    // FormShow tested this when the window was shown, but the file may have gone since.
    if (!QFileInfo(programa).isFile()) {
        ui::Message(QStringLiteral("No se localizó el programa ") + archivo + QStringLiteral(" para su ejecución"));
        return false;
    }
    // no shell: the program and its one argument as they are
    QProcess::startDetached(programa, ArgumentosProgramas);
    return true;
}

void TfrmCorvantaPrincipal::btnMinimizarClick()
{
    // without a notification area the window only minimises
    if (!TTrayIcon::Available()) {
        showMinimized();
        return;
    }
    // The icon is turned on before the window hides, so that there is something to click to bring
    // it back.
    TrayIcon1->setActive(true);
    hide();
}

// Undoes btnMinimizarClick. Showing the hidden window passes through showEvent, so the caption and
// the enabled programs are refreshed too.
void TfrmCorvantaPrincipal::TrayIcon1Click()
{
    TrayIcon1->setActive(false);
    showNormal();
    raise();
    activateWindow();
}

void TfrmCorvantaPrincipal::mnuRestablecerClick()
{
    showNormal();
    activateWindow();
}

void TfrmCorvantaPrincipal::closeEvent(QCloseEvent* event)
{
    // The icon is switched off before the base class handles the close, so it does not outlast the
    // window.
    TrayIcon1->setActive(false);
    QMainWindow::closeEvent(event);
}

// Turns a left-button release on a program's picture into a launch. Other events go on to the base
// class.
bool TfrmCorvantaPrincipal::eventFilter(QObject* objeto, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (const Programa& p : programas_) {
            // The filter sees the event before the label does, so a disabled picture has to be
            // ruled out here.
            if (objeto == p.imagen && p.imagen->isEnabled()) {
                LanzaPrograma(*p.archivo);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(objeto, event);
}
