/*
 * Builds and drives the installer's main window: a licence and options tab, a database tab and a
 * folders tab above a shared footer. The real work is handed to Instalacion; TomaParametros copies
 * the edit boxes into Instalacion.Parametros before that work starts, and LlenaCampos copies them
 * back after the configuration is read or saved. Instalacion answers through the Panel and Avance
 * callbacks set in the constructor, which write to the text panel and move the progress bar. The
 * first show runs FormShow, which locks the options and hides the other two tabs until the licence
 * box is ticked. While Instalacion.EnInstalacion is set, help does nothing, some errors go to the
 * panel instead of a dialog, and closing the window becomes a request to cancel.
 */
#include "installer/CvnInstala.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStandardPaths>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

#include "core/dialogs/CvnDialogoConexion.h"
#include "core/dialogs/CvnMuestraPDF.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposConfiguracion.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnUtilsFormas.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/TPString.h"
#include "installer/CvnConfiguracionInstalador.h"
#include "platform/ui/Dialogs.h"

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// Negro leaves the switch instead of returning, so it shares the final black with a value outside
// the enumeration.
QColor Color(TColorMensaje color)
{
    switch (color) {
    case TColorMensaje::Rojo: return Qt::red;
    case TColorMensaje::Azul: return QColor(0, 0, 128);   // navy
    case TColorMensaje::Negro: break;
    }
    return Qt::black;
}

// The edit belongs to padre through Qt's parent tree, so nothing here deletes it. The object name
// is what findChild and style sheets use to reach it.
QLineEdit* Campo(QWidget* padre, const char* nombre)
{
    auto* e = new QLineEdit(padre);
    e->setObjectName(QLatin1String(nombre));
    return e;
}

QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QLatin1String(nombre));
    // Inside a dialog Qt makes push buttons auto-default, and Enter would then press one; this
    // switches that off wherever the button ends up.
    b->setAutoDefault(false);
    return b;
}

QCheckBox* Opcion(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* c = new QCheckBox(texto, padre);
    c->setObjectName(QLatin1String(nombre));
    return c;
}

// Which palette role paints the label of a check box depends on the style in use, so the colour
// goes into both.
void ColorTexto(QCheckBox* opcion, const QColor& color)
{
    QPalette p = opcion->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::ButtonText, color);
    opcion->setPalette(p);
}

// "host:port" (MySQL) or "host,port" (SQL Server) split for the dialog; a
// socket path has no port.
void SeparaPuerto(const QString& servidor, bool mysql, QString& host, int& puerto)
{
    // The whole text with port 0 is the answer for each case that does not split: a socket path,
    // no separator, or a port that is not a number from 1 to 65535.
    host = servidor;
    puerto = 0;
    if (servidor.startsWith(QLatin1Char('/')))
        return;
    // The last separator counts. With MySQL "db:3307" gives i = 2, host "db" and port 3307;
    // "db:70000" is out of range and stays whole with port 0. The test on i below turns away both
    // a missing separator (-1) and one in first place (0), which would leave an empty host.
    const qsizetype i = servidor.lastIndexOf(mysql ? QLatin1Char(':') : QLatin1Char(','));
    if (i <= 0)
        return;
    bool ok = false;
    const int p = servidor.mid(i + 1).trimmed().toInt(&ok);
    if (ok && p > 0 && p <= 65535) {
        host = servidor.left(i).trimmed();
        puerto = p;
    }
}

// The platform's folder or file dialog, through the dialog seam; empty
// when cancelled.
QString EligeRuta(QWidget* padre, const QString& titulo, const QString& inicial, bool carpeta)
{
    // The dialog lives on the stack and RunModal returns once it is closed, so its selection can
    // still be read below. inicial is where browsing starts.
    QFileDialog dialogo(padre, titulo, inicial);
    dialogo.setObjectName(QStringLiteral("dlgRuta"));
    if (carpeta) {
        dialogo.setFileMode(QFileDialog::Directory);
        dialogo.setOption(QFileDialog::ShowDirsOnly);
    } else {
        // ExistingFile refuses a typed name that is not on disk, so an accepted dialog gives a
        // file that was there at that moment.
        dialogo.setFileMode(QFileDialog::ExistingFile);
        dialogo.setNameFilter(QStringLiteral("Todos los archivos (*)"));
    }
    if (ui::RunModal(dialogo) != QDialog::Accepted)
        return {};
    // value(0) gives an empty string for an empty list, where an index would be out of range;
    // callers read empty as nothing chosen.
    return dialogo.selectedFiles().value(0);
}

} // namespace

// Creates the widgets first and connects them afterwards, because the lambdas and the lists of
// widgets below use the member pointers. No configuration is read here: the fields stay empty
// until FormShow runs.
TfrmInstala::TfrmInstala(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmInstala"));
    setWindowTitle(QStringLiteral("Instalación"));
    resize(820, 640);
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* principal = new QVBoxLayout(central);

    EncabezadoCorvanta(central, pnlEncabezado, imgLogoCorvanta);
    principal->addWidget(pnlEncabezado);

    PageControl1 = new QTabWidget(central);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    principal->addWidget(PageControl1);

    // --- "Instalación Inicial" ---
    TabInstala = new QWidget;
    // The page is created without a parent. addTab takes it over further down, and from then on
    // the tab widget deletes it.
    TabInstala->setObjectName(QStringLiteral("TabInstala"));
    auto* li = new QVBoxLayout(TabInstala);
    grbTextoInstala = new QGroupBox(QStringLiteral("Opciones de Instalacion"), TabInstala);
    grbTextoInstala->setObjectName(QStringLiteral("grbTextoInstala"));
    auto* lt = new QVBoxLayout(grbTextoInstala);
    RichEdit = new QTextEdit(grbTextoInstala);
    RichEdit->setObjectName(QStringLiteral("RichEdit"));
    RichEdit->setReadOnly(true);
    RichEdit->setLineWrapMode(QTextEdit::WidgetWidth);
    // Works on a copy of the palette and changes just Base, the role a text edit paints its
    // background with; the colours of the text come from AgregaLinea.
    QPalette tip = RichEdit->palette();
    tip.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1));
    RichEdit->setPalette(tip);
    lt->addWidget(RichEdit);
    // The stretch of 1 gives the spare height of the tab to the text panel; the options and the
    // button row keep their own height.
    li->addWidget(grbTextoInstala, 1);

    rdgOpcionesInstala = new QGroupBox(QStringLiteral("Seleccione las opciones a instalar"), TabInstala);
    rdgOpcionesInstala->setObjectName(QStringLiteral("rdgOpcionesInstala"));
    auto* lo = new QFormLayout(rdgOpcionesInstala);
    btnAyudaDotNet = Boton(rdgOpcionesInstala, "btnAyudaDotNet", QStringLiteral("?"));
    chbDotNet = Opcion(rdgOpcionesInstala, "chbDotNet", QStringLiteral("Controlador de base de datos"));
    btnAyudaSQlExpress = Boton(rdgOpcionesInstala, "btnAyudaSQlExpress", QStringLiteral("?"));
    chbSQLExpress = Opcion(rdgOpcionesInstala, "chbSQLExpress", QStringLiteral("Cliente y servidor de base de datos"));
    btnAyudaCrearBaseDatos = Boton(rdgOpcionesInstala, "btnAyudaCrearBaseDatos", QStringLiteral("?"));
    chbCrearBaseDatos = Opcion(rdgOpcionesInstala, "chbCrearBaseDatos", QStringLiteral("Crear base de datos "));
    btnAyudaAccesoDirecto = Boton(rdgOpcionesInstala, "btnAyudaAccesoDirecto", QStringLiteral("?"));
    chbAccesoDirecto = Opcion(rdgOpcionesInstala, "chbAccesoDirecto",
                              QStringLiteral("Crear acceso directo en el escritorio"));
    lo->addRow(btnAyudaDotNet, chbDotNet);
    lo->addRow(btnAyudaSQlExpress, chbSQLExpress);
    lo->addRow(btnAyudaCrearBaseDatos, chbCrearBaseDatos);
    lo->addRow(btnAyudaAccesoDirecto, chbAccesoDirecto);
    for (QPushButton* b : {btnAyudaDotNet, btnAyudaSQlExpress, btnAyudaCrearBaseDatos, btnAyudaAccesoDirecto})
        b->setFixedWidth(b->sizeHint().height());
    // the two checks are shown, not chosen: nothing is installed here
    for (QCheckBox* c : {chbDotNet, chbSQLExpress}) {
        // Mouse and keyboard focus are both taken away, instead of disabling the boxes, because
        // chbAceptoClick sets the enabled state of the four options together. The ? button beside
        // each one stays usable.
        c->setAttribute(Qt::WA_TransparentForMouseEvents);
        c->setFocusPolicy(Qt::NoFocus);
    }
    li->addWidget(rdgOpcionesInstala);

    auto* pnlBtnEjecuta = new QHBoxLayout;
    chbAcepto = Opcion(TabInstala, "chbAcepto", QStringLiteral("Acepto los términos de la Licencia de Uso"));
    // Plain underlined text to begin with. FormShow replaces it with a real link when an address
    // is configured, and linkActivated is not emitted before that.
    lblPoliticaPrivacidad = new QLabel(QStringLiteral("<u>Politica de Privacidad</u>"), TabInstala);
    lblPoliticaPrivacidad->setObjectName(QStringLiteral("lblPoliticaPrivacidad"));
    btnAyuda = Boton(TabInstala, "btnAyuda", QStringLiteral("Ayuda"));
    btnEjecutar = Boton(TabInstala, "btnEjecutar", QStringLiteral("Instalar"));
    pnlBtnEjecuta->addWidget(chbAcepto);
    pnlBtnEjecuta->addWidget(lblPoliticaPrivacidad);
    pnlBtnEjecuta->addStretch();
    pnlBtnEjecuta->addWidget(btnAyuda);
    pnlBtnEjecuta->addWidget(btnEjecutar);
    li->addLayout(pnlBtnEjecuta);
    PageControl1->addTab(TabInstala, QStringLiteral("Instalación Inicial"));

    // --- "Base de Datos" ---
    TabBaseDatos = new QWidget;
    TabBaseDatos->setObjectName(QStringLiteral("TabBaseDatos"));
    auto* lb = new QVBoxLayout(TabBaseDatos);
    grbConexion = new QGroupBox(QStringLiteral("Parámetros de conexión a la Base de Datos"), TabBaseDatos);
    grbConexion->setObjectName(QStringLiteral("grbConexion"));
    auto* lc = new QFormLayout(grbConexion);
    EdtSQLServidor = Campo(grbConexion, "EdtSQLServidor");
    edtSQLProvider = Campo(grbConexion, "edtSQLProvider");
    EdtSQLBaseDatos = Campo(grbConexion, "EdtSQLBaseDatos");
    EdtSQLUsuario = Campo(grbConexion, "EdtSQLUsuario");
    EdtSQLPassword = Campo(grbConexion, "EdtSQLPassword");
    // Masks the display only. text() still returns what was typed, and that is what TomaParametros
    // and the connection dialog receive.
    EdtSQLPassword->setEchoMode(QLineEdit::Password);
    edtDirectorioBaseDatos = Campo(grbConexion, "edtDirectorioBaseDatos");
    btnDirBase = Boton(grbConexion, "btnDirBase", QStringLiteral("..."));
    lc->addRow(QStringLiteral("Servidor"), EdtSQLServidor);
    lc->addRow(QStringLiteral("Proveedor"), edtSQLProvider);
    lc->addRow(QStringLiteral("Nombre Base de Datos"), EdtSQLBaseDatos);
    lc->addRow(QStringLiteral("Usuario Base Datos"), EdtSQLUsuario);
    lc->addRow(QStringLiteral("Clave Base Datos"), EdtSQLPassword);
    auto* filaDir = new QHBoxLayout;
    filaDir->addWidget(edtDirectorioBaseDatos);
    filaDir->addWidget(btnDirBase);
    lc->addRow(QStringLiteral("Directorio Base Datos"), filaDir);
    auto* botonesBase = new QHBoxLayout;
    btnGeneraConexion = Boton(grbConexion, "btnGeneraConexion", QStringLiteral("Genera Conexión"));
    btnProbarConexion = Boton(grbConexion, "btnProbarConexion", QStringLiteral("Probar Conexión"));
    btnCreaBaseDatos = Boton(grbConexion, "btnCreaBaseDatos", QStringLiteral("Crear Base Datos"));
    btnGuardar = Boton(grbConexion, "btnGuardar", QStringLiteral("&Guardar"));
    for (QPushButton* b : {btnGeneraConexion, btnProbarConexion, btnCreaBaseDatos, btnGuardar})
        botonesBase->addWidget(b);
    lc->addRow(botonesBase);
    lb->addWidget(grbConexion);

    grbRespaldo = new QGroupBox(QStringLiteral("Recupera Base de Datos"), TabBaseDatos);
    grbRespaldo->setObjectName(QStringLiteral("grbRespaldo"));
    auto* lr = new QFormLayout(grbRespaldo);
    edtArchRestaura = Campo(grbRespaldo, "edtArchRestaura");
    btnSelecciona = Boton(grbRespaldo, "btnSelecciona", QStringLiteral("..."));
    auto* filaArch = new QHBoxLayout;
    filaArch->addWidget(edtArchRestaura);
    filaArch->addWidget(btnSelecciona);
    lr->addRow(QStringLiteral("Archivo de respaldo a recuperar"), filaArch);
    btnRespaldaBase = Boton(grbRespaldo, "btnRespaldaBase", QStringLiteral("Respalda Base Datos"));
    btnRestaura = Boton(grbRespaldo, "btnRestaura", QStringLiteral("Recupera Base Datos"));
    // The textChanged connection further down enables this button, but that signal does not come
    // until a file name is entered, so the initial state has to be set by hand.
    btnRestaura->setEnabled(false);
    auto* botonesRespaldo = new QHBoxLayout;
    botonesRespaldo->addWidget(btnRespaldaBase);
    botonesRespaldo->addWidget(btnRestaura);
    lr->addRow(botonesRespaldo);
    lb->addWidget(grbRespaldo);
    lb->addStretch();
    PageControl1->addTab(TabBaseDatos, QStringLiteral("Base de Datos"));

    // --- "Directorios" ---
    TabDirectorios = new QWidget;
    TabDirectorios->setObjectName(QStringLiteral("TabDirectorios"));
    auto* ld = new QVBoxLayout(TabDirectorios);
    GrbDirectorios = new QGroupBox(QStringLiteral("Directorios de operación"), TabDirectorios);
    GrbDirectorios->setObjectName(QStringLiteral("GrbDirectorios"));
    auto* lg = new QFormLayout(GrbDirectorios);
    // Takes the member pointers by reference, so one call creates the edit and its button, stores
    // both in the window and adds the row. The reference captures are good only while the
    // constructor runs; the lambda must not be kept.
    const auto fila = [&](const QString& etiqueta, QLineEdit*& campo, const char* nc, QPushButton*& boton,
                          const char* nb) {
        campo = Campo(GrbDirectorios, nc);
        boton = Boton(GrbDirectorios, nb, QStringLiteral("..."));
        auto* h = new QHBoxLayout;
        h->addWidget(campo);
        h->addWidget(boton);
        lg->addRow(etiqueta, h);
    };
    fila(QStringLiteral("Directorio Trabajo"), EdtPathDirTrabajo, "EdtPathDirTrabajo", Button1, "Button1");
    fila(QStringLiteral("Directorio de Respaldo"), EdtPathDirRespaldo, "EdtPathDirRespaldo", BtnDirRespaldo,
         "BtnDirRespaldo");
    fila(QStringLiteral("Directorio de Imágenes"), EdtPathDirImagenes, "EdtPathDirImagenes", BtnDirImagenes,
         "BtnDirImagenes");
    fila(QStringLiteral("Directorio de Exportación"), edtPathDirExporta, "edtPathDirExporta", BtnDirExporta,
         "BtnDirExporta");
    fila(QStringLiteral("Directorio de Scripts"), EdtPathDirScripts, "EdtPathDirScripts", BtnDriScripts,
         "BtnDriScripts");
    // Never added to the form layout, and hidden below. LlenaCampos and TomaParametros still carry
    // its text, so saving the configuration passes on the logo that was read.
    edtLogoEmpresa = Campo(GrbDirectorios, "edtLogoEmpresa");
    lblLogoEmpresa = new QLabel(QStringLiteral("Logo Empresa"), GrbDirectorios);
    lblLogoEmpresa->setObjectName(QStringLiteral("lblLogoEmpresa"));
    btnLogoEmpresa = Boton(GrbDirectorios, "btnLogoEmpresa", QStringLiteral("..."));
    // the logo only travels to the configuration file
    for (QWidget* w : {static_cast<QWidget*>(edtLogoEmpresa), static_cast<QWidget*>(lblLogoEmpresa),
                       static_cast<QWidget*>(btnLogoEmpresa)})
        w->hide();
    ld->addWidget(GrbDirectorios);
    ld->addStretch();
    PageControl1->addTab(TabDirectorios, QStringLiteral("Directorios"));

    // Below the tabs, so that every tab closes the window and shows the
    // progress of a database being created, from a run or from its button.
    auto* pie = new QHBoxLayout;
    ProgressBar1 = new QProgressBar(central);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // 600 is a provisional maximum; the Avance callback sets the range again whenever a script
    // starts.
    ProgressBar1->setRange(0, 600);
    ProgressBar1->hide();
    btnTerminar = Boton(central, "btnTerminar", QStringLiteral("&Terminar"));
    // A hidden widget takes no room in a layout, so the stretch that follows keeps Terminar at the
    // right edge while no bar is shown.
    pie->addWidget(ProgressBar1, 1);
    pie->addStretch();
    pie->addWidget(btnTerminar);
    principal->addLayout(pie);

    Instalacion.Panel = [this](const QString& t, TColorMensaje c) {
        AgregaLinea(t, c);
        // the work runs here: the line is seen while it goes on
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // The number carries three meanings: negative hides the bar, 0 starts a new script and sets
    // the range, and a positive value moves the bar. A caller has to send 0 first, or the bar
    // keeps the range of the previous script.
    Instalacion.Avance = [this](int n) {
        if (n < 0) {
            ProgressBar1->hide();
            return;
        }
        if (n == 0) {
            // the bar ends full when the script is done
            const int pasos = Instalacion.PasosCreacion();
            // With 240 steps the range becomes 0 to 240. A count of zero falls back to 600,
            // because Qt shows a bar with range 0 to 0 as a busy indicator that never fills.
            ProgressBar1->setRange(0, pasos > 0 ? pasos : 600);
        }
        ProgressBar1->show();
        // QProgressBar ignores a value above its maximum. Clamping makes step 250 of a 240 step
        // range show a full bar instead of leaving it where it stood.
        ProgressBar1->setValue(qMin(n, ProgressBar1->maximum()));
        ProgressBar1->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // The index is -1 when the tab widget has no current page. Going back to TabInstala emits this
    // signal again; that nested call finds a visible page and goes no further.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int pagina) {
        // Ctrl+Tab goes to hidden pages too: before the agreement they stay out of reach
        if (pagina >= 0 && !PageControl1->isTabVisible(pagina)) {
            PageControl1->setCurrentWidget(TabInstala);
            return;
        }
        if (PageControl1->currentWidget() == TabBaseDatos)
            btnProbarConexion->setFocus();
    });

    // clicked comes from the user, not from setChecked, so code that ticks a box, such as
    // MarcaOpcion, does not run these handlers. With toggled in its place, each refresh of the
    // options would rewrite the panel.
    connect(chbAcepto, &QCheckBox::clicked, this, [this] { chbAceptoClick(); });
    connect(btnEjecutar, &QPushButton::clicked, this, [this] { btnEjecutarClick(); });
    connect(btnTerminar, &QPushButton::clicked, this, [this] { close(); });
    connect(btnGuardar, &QPushButton::clicked, this, [this] { btnGuardarClick(); });
    connect(btnProbarConexion, &QPushButton::clicked, this, [this] { btnProbarConexionClick(); });
    connect(btnGeneraConexion, &QPushButton::clicked, this, [this] { btnGeneraConexionClick(); });
    connect(btnCreaBaseDatos, &QPushButton::clicked, this, [this] { btnCreaBaseDatosClick(); });
    connect(btnRespaldaBase, &QPushButton::clicked, this, [this] { btnRespaldaBaseClick(); });
    connect(btnRestaura, &QPushButton::clicked, this, [this] { btnRestauraClick(); });
    connect(btnAyuda, &QPushButton::clicked, this, [this] {
        if (!Instalacion.EnInstalacion)
            MuestraPDF(Instalacion.DirectorioProgramas);
    });
    // failures to open it are ignored
    connect(lblPoliticaPrivacidad, &QLabel::linkActivated, this,
            [](const QString& enlace) { QDesktopServices::openUrl(QUrl(enlace)); });
    // Ties each option and its ? button to the same help method. The member pointer is captured by
    // value because the loop variables are gone by the time a click arrives.
    for (auto [opcion, ayuda, accion] :
         {std::tuple{chbDotNet, btnAyudaDotNet, &TfrmInstala::AyudaControlador},
          std::tuple{chbSQLExpress, btnAyudaSQlExpress, &TfrmInstala::AyudaClienteServidor},
          std::tuple{chbCrearBaseDatos, btnAyudaCrearBaseDatos, &TfrmInstala::AyudaCrearBaseDatos},
          std::tuple{chbAccesoDirecto, btnAyudaAccesoDirecto, &TfrmInstala::AyudaAccesoDirecto}}) {
        connect(opcion, &QCheckBox::clicked, this, [this, accion] { (this->*accion)(); });
        connect(ayuda, &QPushButton::clicked, this, [this, accion] { (this->*accion)(); });
    }
    // textChanged also follows setText, so filling the fields from the configuration updates these
    // buttons too. A backup needs a database name and a backup folder, hence the second condition.
    connect(EdtSQLBaseDatos, &QLineEdit::textChanged, this, [this](const QString& texto) {
        btnCreaBaseDatos->setEnabled(!texto.isEmpty());
        btnRespaldaBase->setEnabled(!texto.isEmpty() && !EdtPathDirRespaldo->text().isEmpty());
    });
    // editingFinished comes when the box loses the focus or Enter is pressed, not from setText.
    // Code that changes the name itself has to call EdtSQLBaseDatosExit, as btnGeneraConexionClick
    // does.
    connect(EdtSQLBaseDatos, &QLineEdit::editingFinished, this, [this] { EdtSQLBaseDatosExit(); });
    connect(edtArchRestaura, &QLineEdit::textChanged, this,
            [this](const QString& texto) { btnRestaura->setEnabled(!texto.isEmpty()); });
    // textChanged does not tell typing from setText, so LlenaCampos marks the parameters as
    // modified as well. Code that fills the fields from saved values must clear
    // ParametrosModificados afterwards, never before.
    for (QLineEdit* e : {EdtSQLServidor, edtSQLProvider, EdtSQLBaseDatos, EdtSQLUsuario, EdtSQLPassword,
                         EdtPathDirTrabajo, EdtPathDirRespaldo, EdtPathDirImagenes, edtPathDirExporta,
                         EdtPathDirScripts})
        connect(e, &QLineEdit::textChanged, this, [this] { Modificado(); });
    // leaving a folder creates it; all but the work folder take a separator
    for (QLineEdit* e : {EdtPathDirTrabajo, EdtPathDirRespaldo, EdtPathDirImagenes, edtPathDirExporta,
                         EdtPathDirScripts}) {
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            // the box the focus is handed back from is left by that, not by
            // its user: checked there, two boxes that cannot be made would
            // hand the focus to each other for ever
            if (devuelveFoco_)
                return;
            if (!TInstalacion::VerificaDirectorio(e->text())) {
                // The flag stays set to the end of this branch and returns to its old value by
                // itself. That covers the message box, which takes the focus while it is open, as
                // well as the setFocus that hands it back.
                const QScopedValueRollback<bool> devuelve(devuelveFoco_, true);
                const QString texto = QStringLiteral("No se puede crear directorio") + kCRLF + e->text();
                if (Instalacion.EnInstalacion)
                    AgregaLinea(QStringLiteral("No se puede crear directorio ") + e->text(), TColorMensaje::Rojo);
                else
                    ui::Message(texto);
                e->setFocus();
            } else if (e != EdtPathDirTrabajo && !e->text().trimmed().isEmpty()) {
                e->setText(AgregaDiagonal(e->text().trimmed()));
            }
        });
    }
    // This folder gets its closing separator but is neither checked nor created here, unlike the
    // folders above. An empty box stays empty.
    connect(edtDirectorioBaseDatos, &QLineEdit::editingFinished, this, [this] {
        if (!edtDirectorioBaseDatos->text().isEmpty())
            edtDirectorioBaseDatos->setText(AgregaDiagonal(edtDirectorioBaseDatos->text()));
    });
    // Connects a browse button to its edit. The text arrives through setText, which emits
    // textChanged but not editingFinished, so the check made on leaving a folder box does not run
    // here. diagonal says whether the separator is added at once, and a cancelled dialog leaves
    // the box alone.
    const auto examina = [this](QPushButton* boton, QLineEdit* campo, const QString& titulo, bool diagonal) {
        connect(boton, &QPushButton::clicked, this, [this, campo, titulo, diagonal] {
            const QString d = EligeRuta(this, titulo, campo->text(), true);
            if (!d.isEmpty())
                campo->setText(diagonal ? AgregaDiagonal(d) : d);
        });
    };
    examina(Button1, EdtPathDirTrabajo, QStringLiteral("Seleccione el Diretorio de Trabajo:"), false);
    examina(BtnDirRespaldo, EdtPathDirRespaldo, QStringLiteral("Seleccione el Diretorio de Respaldo:"), true);
    examina(BtnDirImagenes, EdtPathDirImagenes, QStringLiteral("Seleccione el directorio de Imagenes:"), false);
    examina(BtnDirExporta, edtPathDirExporta, QStringLiteral("Seleccione el directorio de Exportacion:"), false);
    examina(BtnDriScripts, EdtPathDirScripts, QStringLiteral("Seleccione el directorio de Scripts:"), false);
    examina(btnDirBase, edtDirectorioBaseDatos,
            QStringLiteral("Seleccione el Diretorio de creación de la base de datos:"), true);
    // Browsing starts in the backup folder. Setting the text is enough to enable btnRestaura
    // through its textChanged connection.
    connect(btnSelecciona, &QPushButton::clicked, this, [this] {
        const QString f = EligeRuta(this, QString(), EdtPathDirRespaldo->text(), false);
        if (!f.isEmpty())
            edtArchRestaura->setText(f);
    });
}

// Qt sends a show event each time the window becomes visible again, for instance after being
// minimised. mostrado_ lets FormShow run once, since a second run would read the configuration
// again over unsaved edits and withdraw access to the tabs.
void TfrmInstala::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!mostrado_) {
        mostrado_ = true;
        FormShow();
    }
}

// Puts the window in its starting state: options locked, configuration read into the fields, the
// other tabs hidden and the licence terms on the panel. The order matters, as the steps below
// depend on one another.
void TfrmInstala::FormShow()
{
    setWindowTitle(QStringLiteral("Instalación Corvanta Inicio ") + NumeroATextoSQL(gVersionPrograma));
    const QString aviso = gDireccionAvisoPrivacidad + QStringLiteral("AvisoDePrivacidadVestaro.html");
    lblPoliticaPrivacidad->setToolTip(aviso);
    // a link only where there is an address to go to
    if (!gDireccionAvisoPrivacidad.isEmpty())
        lblPoliticaPrivacidad->setText(QStringLiteral("<a href=\"") + aviso.toHtmlEscaped() +
                                       QStringLiteral("\">Politica de Privacidad</a>"));
    Instalacion.EnInstalacion = false;
    Instalacion.CancelaInstalacion = false;
    // The group is locked as well as the widgets in it. Enabling them again takes both, which is
    // why chbAceptoClick sets the group, the options and their help buttons.
    for (QWidget* w : {static_cast<QWidget*>(chbDotNet), static_cast<QWidget*>(chbSQLExpress),
                       static_cast<QWidget*>(chbCrearBaseDatos), static_cast<QWidget*>(chbAccesoDirecto),
                       static_cast<QWidget*>(btnAyudaDotNet), static_cast<QWidget*>(btnAyudaSQlExpress),
                       static_cast<QWidget*>(btnAyudaCrearBaseDatos), static_cast<QWidget*>(btnAyudaAccesoDirecto),
                       static_cast<QWidget*>(rdgOpcionesInstala), static_cast<QWidget*>(btnEjecutar)})
        w->setEnabled(false);
    chbAcepto->setEnabled(true);

    // Has to come before LlenaCampos, which shows whatever Instalacion.Parametros holds at that
    // moment.
    Instalacion.LeeConfiguracion();
    LlenaCampos();
    // Worked out again here because LlenaCampos sets the database name before the backup folder:
    // when textChanged fired for the name, the folder box had not been filled yet.
    btnRespaldaBase->setEnabled(!EdtSQLBaseDatos->text().isEmpty() && !EdtPathDirRespaldo->text().isEmpty());
    chbCrearBaseDatos->setText(QStringLiteral("Crear base de datos ") + Mayusculas(EdtSQLBaseDatos->text()));

    // The first page is made current before the other two are hidden, so the page on display is
    // never one that is being taken away.
    PageControl1->setCurrentWidget(TabInstala);
    MuestraPestanas(false);
    chbAcepto->setFocus();
    MuestraTerminosUso();
    // Last, because LlenaCampos has just set this flag through textChanged. Without the reset,
    // closing an untouched window would ask whether to save changes.
    ParametrosModificados = false;
}

// The mirror of TomaParametros. A new parameter needs a line in both, otherwise it is either not
// shown or not saved. Each setText that changes a box may set ParametrosModificados, so callers
// clear the flag once this returns.
void TfrmInstala::LlenaCampos()
{
    const TParametrosInstalacion& p = Instalacion.Parametros;
    edtSQLProvider->setText(p.proveedor);
    EdtSQLBaseDatos->setText(p.baseDatos);
    EdtSQLUsuario->setText(p.usuario);
    EdtSQLPassword->setText(p.clave);
    EdtSQLServidor->setText(p.servidor);
    edtDirectorioBaseDatos->setText(p.directorioBaseDatos);
    EdtPathDirTrabajo->setText(p.directorioTrabajo);
    EdtPathDirRespaldo->setText(p.directorioRespaldo);
    EdtPathDirImagenes->setText(p.directorioImagenes);
    edtPathDirExporta->setText(p.directorioExporta);
    EdtPathDirScripts->setText(p.directorioScripts);
    edtLogoEmpresa->setText(p.logoEmpresa);
}

// Copies the boxes exactly as typed, without trimming or checking. Call it before using
// Instalacion.Parametros, or the work runs on the values of the last read or save instead of what
// is on screen.
void TfrmInstala::TomaParametros()
{
    TParametrosInstalacion& p = Instalacion.Parametros;
    p.proveedor = edtSQLProvider->text();
    p.servidor = EdtSQLServidor->text();
    p.baseDatos = EdtSQLBaseDatos->text();
    p.usuario = EdtSQLUsuario->text();
    p.clave = EdtSQLPassword->text();
    p.directorioBaseDatos = edtDirectorioBaseDatos->text();
    p.directorioTrabajo = EdtPathDirTrabajo->text();
    p.directorioRespaldo = EdtPathDirRespaldo->text();
    p.directorioImagenes = EdtPathDirImagenes->text();
    p.directorioExporta = edtPathDirExporta->text();
    p.directorioScripts = EdtPathDirScripts->text();
    p.logoEmpresa = edtLogoEmpresa->text();
}

void TfrmInstala::Modificado()
{
    ParametrosModificados = true;
}

// --- message panel ----------------------------------------------------------

void TfrmInstala::AgregaLinea(const QString& texto, TColorMensaje color)
{
    // Writes through a cursor of its own, so the user's selection in the panel is left alone;
    // read-only stops typing, not this. The first line goes into the empty block that each
    // document starts with, and later ones open a new block, so "a" then "b" gives two lines with
    // no blank on top.
    QTextCharFormat formato;
    formato.setForeground(Color(color));
    QTextCursor cursor(RichEdit->document());
    cursor.movePosition(QTextCursor::End);
    if (!RichEdit->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(texto, formato);
}

// Gives one string per line of the panel, without colours. A text document has at least one block
// even when empty, so a cleared panel gives a list with one empty string, not an empty list.
QStringList TfrmInstala::LineasPanel() const
{
    QStringList lineas;
    for (QTextBlock b = RichEdit->document()->begin(); b.isValid(); b = b.next())
        lineas << b.text();
    return lineas;
}

// Sets the title of the group around the panel and drops the text. Passing the current title, as
// chbAceptoClick does, clears the text alone.
void TfrmInstala::LimpiaPanel(const QString& titulo)
{
    grbTextoInstala->setTitle(titulo);
    RichEdit->clear();
}

void TfrmInstala::MuestraTerminosUso()
{
    LimpiaPanel(QStringLiteral("Terminos de la licencia para utilizar el Corvanta"));
    // Writes one section: the title in blue, the body in black and a blank line that sets it apart
    // from the next.
    const auto seccion = [this](const QString& titulo, const QStringList& cuerpo) {
        AgregaLinea(titulo, TColorMensaje::Azul);
        for (const QString& l : cuerpo)
            AgregaLinea(l, TColorMensaje::Negro);
        AgregaLinea(QString(), TColorMensaje::Negro);
    };
    seccion(QStringLiteral("1. INFORMACION AL USUARIO"),
            {QStringLiteral("Lea atentamente el siguiente acuerdo de Licencia de Uso."),
             QStringLiteral("La instalación o uso del software proporcionado con este acuerdo supone que Usted "
                            "acepta los términos del mismo.")});
    seccion(QStringLiteral("2. CONTENIDO DE LA LICENCIA"),
            {QStringLiteral("Se le concede un derecho de uso no exclusivo e intransferible del programa.")});
    seccion(QStringLiteral("3. CONCESIÓN DE LA LICENCIA"),
            {QStringLiteral("Puede usar el programa para fines personales o internos de su negocio y hacer copias "
                            "que conserven estos avisos; la licencia no incluye soporte.")});
    seccion(QStringLiteral("4. PROPIEDAD INTELECTUAL"),
            {QStringLiteral("El programa es propiedad de sus autores. Las marcas de terceros que se mencionan "
                            "pertenecen a sus respectivos dueños.")});
    seccion(QStringLiteral("5. GARANTÍA LIMITADA"),
            {QStringLiteral("El programa se proporciona tal como está, sin garantías de ningún tipo.")});
    seccion(QStringLiteral("6. LIMITACIÓN DE RESPONSABILIDAD"),
            {QStringLiteral("Los autores no son responsables de daños derivados del uso del programa.")});
    seccion(QStringLiteral("7. AVISO DE PRIVACIDAD"),
            {QStringLiteral("Los datos personales que se registren se tratan conforme a la Ley Federal de "
                            "Protección de Datos Personales en Posesión de los Particulares. Consulte el aviso en ") +
             gDireccionAvisoPrivacidad});
}

// The first page shown once the licence is accepted. Clearing the panel also removes the waiting
// notice that chbAceptoClick put there while the requirements were checked.
void TfrmInstala::MuestraInformacion()
{
    LimpiaPanel(QStringLiteral("Información importante"));
    AgregaLinea(QStringLiteral("Corvanta requiere el controlador de base de datos de Qt y el cliente y servidor "
                               "de la base de datos para operar."),
                TColorMensaje::Negro);
    AgregaLinea(QString(), TColorMensaje::Negro);
    AgregaLinea(QStringLiteral("Corvanta verifica si estos componentes ya están instalados y marca en color rojo, "
                               "con el paquete que los proporciona, los que no se detecten. Corvanta no instala "
                               "paquetes: instálelos con el administrador de paquetes del sistema."),
                TColorMensaje::Negro);
    AgregaLinea(QString(), TColorMensaje::Negro);
    Instalacion.MuestraUsuariosClaves();
    AgregaLinea(QStringLiteral("Carpeta de instalación y ejecución:"), TColorMensaje::Azul);
    AgregaLinea(Instalacion.DirectorioProgramas, TColorMensaje::Negro);
    AgregaLinea(QStringLiteral("Programa de ejecución: Corvanta"), TColorMensaje::Negro);
    AgregaLinea(QStringLiteral("Configuración: ") + Instalacion.RutaConfiguracion, TColorMensaje::Negro);
}

// --- options ------------------------------------------------------------------

void TfrmInstala::MarcaOpcion(QCheckBox* opcion, bool pendiente)
{
    // Ticked and red means still to be done; unticked and green means already in place.
    // btnEjecutarClick reads the tick, so marking an option as pending also selects it for the
    // next run.
    opcion->setChecked(pendiente);
    ColorTexto(opcion, pendiente ? Qt::red : QColor(0, 128, 0));
}

void TfrmInstala::MuestraPestanas(bool visibles)
{
    // The index is looked up from the page, so the order of the tabs can change without touching
    // this. A hidden page stays in the tab widget and its boxes keep their values, which
    // TomaParametros goes on reading.
    for (QWidget* pagina : {TabBaseDatos, TabDirectorios})
        PageControl1->setTabVisible(PageControl1->indexOf(pagina), visibles);
}

// Checks again what creating a database can change: the server requirement and whether the
// database exists. The driver result in controlador_ is kept from the moment the licence was
// accepted. Nothing is refreshed before that acceptance or during a run.
void TfrmInstala::ActualizaRequisitos()
{
    if (!chbAcepto->isChecked() || Instalacion.EnInstalacion)
        return;
    TomaParametros();
    clienteServidor_ = Instalacion.RequisitoClienteServidor();
    MuestraRequisito(chbSQLExpress, clienteServidor_);
    MarcaOpcion(chbCrearBaseDatos, !Instalacion.ExisteBaseDatos());
}

// Unlike MarcaOpcion this never ticks the box, since a requirement is reported and not carried
// out. The colour alone tells whether it is met.
void TfrmInstala::MuestraRequisito(QCheckBox* opcion, const TRequisito& requisito)
{
    opcion->setText(requisito.Texto());
    opcion->setChecked(false);
    ColorTexto(opcion, requisito.cumplido ? QColor(0, 128, 0) : Qt::red);
}

// Runs for both ticking and unticking. Accepting unlocks the options, shows the tabs and checks
// the system; withdrawing locks them again and goes back to the licence terms.
void TfrmInstala::chbAceptoClick()
{
    LimpiaPanel(grbTextoInstala->title());
    AgregaLinea(QStringLiteral("Espere un momento"), TColorMensaje::Negro);
    const bool acepto = chbAcepto->isChecked();
    rdgOpcionesInstala->setEnabled(acepto);
    btnEjecutar->setEnabled(acepto);
    // a new shop gives its server and folders there before anything else
    MuestraPestanas(acepto);
    const std::pair<QCheckBox*, QPushButton*> opciones[] = {{chbDotNet, btnAyudaDotNet},
                                                            {chbSQLExpress, btnAyudaSQlExpress},
                                                            {chbCrearBaseDatos, btnAyudaCrearBaseDatos},
                                                            {chbAccesoDirecto, btnAyudaAccesoDirecto}};
    for (const auto& [opcion, ayuda] : opciones) {
        // Unticked in both cases, so withdrawing the acceptance leaves no option selected. When
        // accepted, the calls further down decide again what is pending.
        opcion->setChecked(false);
        opcion->setEnabled(acepto);
        ayuda->setEnabled(acepto);
    }
    if (acepto) {
        // The checks that follow have to see the server and database now in the boxes, so the
        // parameters are taken first. The two results are stored because the help pages show them
        // later without checking again.
        TomaParametros();
        controlador_ = Instalacion.RequisitoControlador();
        clienteServidor_ = Instalacion.RequisitoClienteServidor();
        MuestraRequisito(chbDotNet, controlador_);
        MuestraRequisito(chbSQLExpress, clienteServidor_);
        MarcaOpcion(chbCrearBaseDatos, !Instalacion.ExisteBaseDatos());
        // The shortcut is pending when either the configuration file or the desktop entry is
        // missing. With the configuration present and no Corvanta.desktop on the desktop it comes
        // out ticked and red; it turns green when both exist.
        MarcaOpcion(chbAccesoDirecto, !QFileInfo(Instalacion.RutaConfiguracion).isFile() ||
                                          !QFileInfo::exists(QStandardPaths::writableLocation(
                                                                 QStandardPaths::DesktopLocation) +
                                                             QStringLiteral("/Corvanta.desktop")));
        MuestraInformacion();
    } else {
        MuestraTerminosUso();
    }
}

// Shows the result stored when the licence was accepted and does not look at the system again.
void TfrmInstala::AyudaControlador()
{
    if (Instalacion.EnInstalacion)
        return;
    LimpiaPanel(QStringLiteral("Controlador de base de datos"));
    AgregaLinea(QStringLiteral("Los programas se conectan a la base de datos por medio del controlador Qt SQL del "
                               "tipo de base de datos configurado."),
                TColorMensaje::Negro);
    AgregaLinea(QString(), TColorMensaje::Negro);
    AgregaLinea(controlador_.Texto(), controlador_.cumplido ? TColorMensaje::Azul : TColorMensaje::Rojo);
}

void TfrmInstala::AyudaClienteServidor()
{
    if (Instalacion.EnInstalacion)
        return;
    LimpiaPanel(QStringLiteral("Cliente y servidor de base de datos"));
    AgregaLinea(QStringLiteral("El respaldo y la recuperación de la base de datos usan los programas mariadb y "
                               "mariadb-dump; la base de datos se crea en el servidor configurado."),
                TColorMensaje::Negro);
    AgregaLinea(QString(), TColorMensaje::Negro);
    AgregaLinea(clienteServidor_.Texto(), clienteServidor_.cumplido ? TColorMensaje::Azul : TColorMensaje::Rojo);
    // motivo is an extra explanation; when it is empty, no blank red line is added.
    if (!clienteServidor_.motivo.isEmpty())
        AgregaLinea(clienteServidor_.motivo, TColorMensaje::Rojo);
}

// Reached from the option, from its ? button and from EdtSQLBaseDatosExit. It looks up the
// database again with the name now in the box, so the warning about losing data matches what a run
// would replace.
void TfrmInstala::AyudaCrearBaseDatos()
{
    if (Instalacion.EnInstalacion)
        return;
    const QString NAME = Mayusculas(EdtSQLBaseDatos->text());
    LimpiaPanel(QStringLiteral("Instalación de la Base de Datos"));
    AgregaLinea(QStringLiteral("Esta opción instalará una base de datos de nombre ") + NAME, TColorMensaje::Negro);
    AgregaLinea(QString(), TColorMensaje::Negro);
    TomaParametros();
    if (Instalacion.ExisteBaseDatos()) {
        AgregaLinea(QStringLiteral("**PRECAUCION**"), TColorMensaje::Rojo);
        AgregaLinea(QStringLiteral("La base de datos ") + NAME + QStringLiteral(" ya existe."), TColorMensaje::Rojo);
        AgregaLinea(QStringLiteral("Si la crea de nuevo se PERDERA TODA la información que esta contenga."),
                    TColorMensaje::Rojo);
        AgregaLinea(QString(), TColorMensaje::Negro);
    }
    AgregaLinea(QStringLiteral("La instalación inicial crea un usuario \"Supervisor\" (00)."), TColorMensaje::Negro);
    AgregaLinea(QStringLiteral("Al crear la base de datos se pide su contraseña inicial (o se genera una y se "
                               "muestra una sola vez); al entrar por primera vez se pide cambiarla."),
                TColorMensaje::Rojo);
    AgregaLinea(QString(), TColorMensaje::Negro);
    AgregaLinea(QStringLiteral("La creación de la base de datos tarda solo unos segundos en completarse."),
                TColorMensaje::Negro);
    // clicked arrives after the box has changed, so this reads the new state. It only enables the
    // run button; unticking does not disable it here.
    if (chbCrearBaseDatos->isChecked())
        btnEjecutar->setEnabled(true);
}

void TfrmInstala::AyudaAccesoDirecto()
{
    if (Instalacion.EnInstalacion)
        return;
    LimpiaPanel(QStringLiteral("Creación de acceso directo en el escritorio"));
    AgregaLinea(QStringLiteral("Esta opción crea un acceso directo del Corvanta en el escritorio para facilitar su "
                               "ejecución."),
                TColorMensaje::Negro);
    AgregaLinea(QString(), TColorMensaje::Negro);
    AgregaLinea(QStringLiteral("No es indispensable que se cree un acceso directo, pero esto facilitará la ejecución "
                               "de los módulos del Corvanta desde el escritorio."),
                TColorMensaje::Azul);
    AgregaLinea(QString(), TColorMensaje::Negro);
    AgregaLinea(QStringLiteral("Puede ejecutar esta opción en cada computadora que vaya a utilizar el Corvanta."),
                TColorMensaje::Negro);
    // As with the database option, ticking this one makes a run possible again after
    // btnEjecutarClick had disabled the button for lack of pending options.
    if (chbAccesoDirecto->isChecked())
        btnEjecutar->setEnabled(true);
}

// Keeps the create option in step with the database name. Without a name there is nothing to
// create, so the option and its help disappear. Enabling them here has no visible effect before
// the licence is accepted, because the group around them is still disabled.
void TfrmInstala::EdtSQLBaseDatosExit()
{
    const QString nombre = EdtSQLBaseDatos->text();
    chbCrearBaseDatos->setText(QStringLiteral("Crear base de datos ") + Mayusculas(nombre));
    const bool hay = !nombre.isEmpty();
    chbCrearBaseDatos->setVisible(hay);
    chbCrearBaseDatos->setEnabled(hay);
    btnAyudaCrearBaseDatos->setVisible(hay);
    btnAyudaCrearBaseDatos->setEnabled(hay);
    // The option is ticked without first asking whether the database exists; the help page called
    // next asks, and warns that its data would be lost. An option already ticked is left alone, so
    // leaving the box again does not rewrite the panel.
    if (hay && !chbCrearBaseDatos->isChecked()) {
        MarcaOpcion(chbCrearBaseDatos, true);
        AyudaCrearBaseDatos();
    }
}

// --- the run --------------------------------------------------------------------

void TfrmInstala::btnEjecutarClick()
{
    RichEdit->clear();
    // isEnabled also takes the parents into account and is false as soon as the group is disabled.
    // Both flags must therefore be read before the block below disables rdgOpcionesInstala, or no
    // option would ever be run.
    bool creaBase = chbCrearBaseDatos->isEnabled() && chbCrearBaseDatos->isChecked();
    bool accesoDirecto = chbAccesoDirecto->isEnabled() && chbAccesoDirecto->isChecked();
    if (creaBase || accesoDirecto) {
        for (QWidget* w : {static_cast<QWidget*>(btnEjecutar), static_cast<QWidget*>(btnAyuda),
                           static_cast<QWidget*>(rdgOpcionesInstala), static_cast<QWidget*>(chbAcepto)})
            w->setEnabled(false);
        grbTextoInstala->setTitle(QStringLiteral("Proceso de Instalación"));
        // Terminar is blocked while a database is being created; a run that only makes the
        // shortcut leaves it available.
        btnTerminar->setEnabled(!creaBase);
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TomaParametros();
    // Remembers whether there was a configuration before the run, since the run may create one.
    // The comparison afterwards tells apart the two cases below.
    const bool sinConfiguracion = Instalacion.SinConfiguracion;
    Instalacion.Ejecuta(creaBase, accesoDirecto);
    QGuiApplication::restoreOverrideCursor();
    btnTerminar->setEnabled(true);
    // A flag that is false at this point unticks its option and paints it green. One that is still
    // true leaves the option ticked, so it can be run again.
    if (!creaBase)
        MarcaOpcion(chbCrearBaseDatos, false);
    if (!accesoDirecto)
        MarcaOpcion(chbAccesoDirecto, false);
    // no file and no database: the user completes the parameters
    if (sinConfiguracion && Instalacion.SinConfiguracion)
        MuestraPestanas(true);
    // There was no configuration before the run and there is one now, so the boxes are filled from
    // the parameters in use. Those values are not edits of the user, and the flag is cleared after
    // the boxes are set.
    if (sinConfiguracion && !Instalacion.SinConfiguracion) {
        LlenaCampos();
        ParametrosModificados = false;
    }
    // The run button stays active only while something is still ticked. The help pages enable it
    // again when the user ticks an option.
    btnEjecutar->setEnabled(chbCrearBaseDatos->isChecked() || chbAccesoDirecto->isChecked());
    btnAyuda->setEnabled(true);
    rdgOpcionesInstala->setEnabled(true);
    chbAcepto->setEnabled(true);
}

// --- database tab -----------------------------------------------------------------

bool TfrmInstala::GuardaParametros(bool mensajes)
{
    // Saves what the boxes hold and returns whether it was written. mensajes silences the success
    // message alone; a failure is reported in either case, on the panel during a run and in a
    // dialog otherwise.
    TomaParametros();
    QString error;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = Instalacion.GuardaConfiguracion(error);
    // The wait cursor goes before any message is shown, otherwise the dialog would appear with it.
    // Override cursors are stacked, so each one set needs exactly one restore.
    QGuiApplication::restoreOverrideCursor();
    if (!ok) {
        // nothing saved: the changes stay pending
        if (Instalacion.EnInstalacion)
            AgregaLinea(error, TColorMensaje::Rojo);
        else
            ui::Message(error, QString(), ui::Icon::Error);
        return false;
    }
    // the fields show what was written (folders with their separator)
    LlenaCampos();
    // After LlenaCampos, whose setText calls can set this flag again. On failure the method has
    // already returned, so the question on closing still comes up.
    ParametrosModificados = false;
    if (mensajes && !Instalacion.EnInstalacion)
        ui::Message(QStringLiteral("Configuracion guardada en ") + Instalacion.RutaConfiguracion);
    return true;
}

void TfrmInstala::btnGuardarClick()
{
    GuardaParametros(true);
}

void TfrmInstala::btnProbarConexionClick()
{
    // The test uses the values on screen, saved or not, so a connection can be tried before it is
    // stored.
    TomaParametros();
    TCreaBaseDatos crea;
    Instalacion.PreparaMotor(crea);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool servidor = crea.PruebaConexionServidor(error);
    // The database is tried only when the server answers, which keeps three outcomes apart: both
    // work, the server fails with its own error, or the server works and the database does not.
    const bool ok = servidor && crea.PruebaConexionBaseDatos();
    QGuiApplication::restoreOverrideCursor();
    if (ok)
        ui::Message(QStringLiteral("Conexión correcta"));
    else if (!servidor)
        ui::Message(error);
    else
        ui::Message(Instalacion.TextoSinBaseDatos(crea.ErrorConexionBaseDatos()));
}

void TfrmInstala::btnGeneraConexionClick()
{
    // Read once before the dialog opens, so the port is split off and put back with the same
    // separator.
    const bool mysql = TipoBase() == data::Kind::MySql;
    TDatosConexion datos;
    datos.proveedor = edtSQLProvider->text();
    SeparaPuerto(EdtSQLServidor->text(), mysql, datos.servidor, datos.puerto);
    datos.baseDatos = EdtSQLBaseDatos->text();
    datos.usuario = EdtSQLUsuario->text();
    datos.clave = EdtSQLPassword->text();
    // A false result leaves the boxes as they were.
    if (!PideDatosConexion(this, datos))
        return;
    edtSQLProvider->setText(datos.proveedor);
    QString servidor = datos.servidor;
    // Undoes what SeparaPuerto did: "db:3307" goes to the dialog as "db" and 3307 and comes back
    // as "db:3307". Port 0 means none was given and adds nothing, and a socket path, which starts
    // with a slash, never takes one.
    if (datos.puerto > 0 && !servidor.startsWith(QLatin1Char('/')))
        servidor += (mysql ? QStringLiteral(":") : QStringLiteral(",")) + QString::number(datos.puerto);
    EdtSQLServidor->setText(servidor);
    EdtSQLBaseDatos->setText(datos.baseDatos);
    EdtSQLUsuario->setText(datos.usuario);
    EdtSQLPassword->setText(datos.clave);
    // setText does not emit editingFinished, so the steps for leaving the name box are run by hand
    // to update the create option.
    EdtSQLBaseDatosExit();
}

void TfrmInstala::btnCreaBaseDatosClick()
{
    TomaParametros();
    TCreaBaseDatos crea;
    Instalacion.PreparaMotor(crea);
    // the engine shows its own outcome outside a run
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The initial password is saved only when the database was created; after a failed creation
    // the second call is not made and no message about the password appears.
    if (crea.CreaBaseDatos() && !Instalacion.GuardaClaveInicial())
        ui::Message(QStringLiteral("No se pudo guardar la contraseña inicial en ") + Instalacion.RutaConfiguracion);
    // Done whatever the outcome, so the options on the first tab show the state the server is
    // really in.
    ActualizaRequisitos();
    QGuiApplication::restoreOverrideCursor();
}

// Locks the connection fields and the other two tabs while a backup or a recovery runs, so the
// parameters cannot be edited under it. Each false needs its true on every path: an early return
// between the two calls would leave the window locked.
void TfrmInstala::HabilitaControles(bool habilitados)
{
    grbConexion->setEnabled(habilitados);
    TabInstala->setEnabled(habilitados);
    TabDirectorios->setEnabled(habilitados);
}

// Gathers what the backup functions need from Instalacion.Parametros, so TomaParametros must have
// run before. The engine is a temporary that serves to work out the database type and the server
// connection string; no database is created here.
TDatosRespaldo TfrmInstala::DatosRespaldo() const
{
    TCreaBaseDatos crea;
    Instalacion.PreparaMotor(crea);
    TDatosRespaldo d;
    d.tipo = crea.Tipo();
    d.cadenaServidor = crea.CadenaConexionServidor();
    d.servidor = Instalacion.Parametros.servidor;
    d.usuario = Instalacion.Parametros.usuario;
    d.clave = Instalacion.Parametros.clave;
    d.baseDatos = Instalacion.Parametros.baseDatos;
    d.directorioRespaldo = Instalacion.Parametros.directorioRespaldo;
    return d;
}

void TfrmInstala::btnRespaldaBaseClick()
{
    HabilitaControles(false);
    TomaParametros();
    QString error;
    QString motivo;
    // The checks go from the outside in: the server first, then the database, and the backup only
    // when both are there. The user thus reads which of the two failed, with the reason passed in
    // motivo.
    if (!Instalacion.PruebaServidor(error)) {
        ui::Message(error);
    } else if (!Instalacion.ExisteBaseDatos(&motivo)) {
        ui::Message(Instalacion.TextoSinBaseDatos(motivo));
    } else {
        QString mensaje;
        GeneraRespaldo(DatosRespaldo(), false, mensaje);
        ui::Message(mensaje);
    }
    HabilitaControles(true);
}

// A missing database is not an error here, as it is for a backup: the recovery goes ahead without
// asking. The question comes up only when there is existing data to be replaced.
void TfrmInstala::btnRestauraClick()
{
    HabilitaControles(false);
    TomaParametros();
    QString error;
    if (!Instalacion.PruebaServidor(error)) {
        ui::Message(error);
    } else {
        const QString NAME = Mayusculas(EdtSQLBaseDatos->text());
        // Starts as true so that a database that does not exist goes straight to the recovery;
        // only an answer to the question can turn it false.
        bool sigue = true;
        if (Instalacion.ExisteBaseDatos())
            sigue = Instalacion.Pregunta(QStringLiteral("Ya existe la base de datos ") + NAME + kCRLF +
                                         QStringLiteral("Se PERDERAN TODOS los datos que ahí existan si la recupera.") +
                                         kCRLF + QStringLiteral("Desea recuperar esta base de datos ?"),
                                         ui::Answer::No);
        if (sigue) {
            QString mensaje;
            RecuperaRespaldo(DatosRespaldo(), edtArchRestaura->text(), mensaje);
            ui::Message(mensaje);
        }
    }
    HabilitaControles(true);
}

void TfrmInstala::closeEvent(QCloseEvent* event)
{
    // During a run the window refuses to close and leaves a cancel request in the flag. Closing it
    // here would destroy the widgets the running job still writes to through its callbacks.
    if (Instalacion.EnInstalacion) {
        Instalacion.CancelaInstalacion = true;
        event->ignore();
        return;
    }
    // Evaluated left to right, so the question is asked only when there are changes and the save
    // is tried only after a yes. A no closes and drops the changes, a yes that saves closes
    // without a further message, and a yes that fails keeps the window open.
    if (ParametrosModificados &&
        Instalacion.Pregunta(QStringLiteral("Se modificaron parámetros. Desea guardar los cambios?"), ui::Answer::Yes) &&
        !GuardaParametros(false)) {
        // not written: the window stays so that nothing is lost unseen
        event->ignore();
        return;
    }
    event->accept();
}
