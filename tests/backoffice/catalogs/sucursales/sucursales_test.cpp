// The branches form: its refusals, the provider's invoice version, the six
// passwords that the form never shows nor audits, the folders with their
// final "/", the connection built from the shared dialog's fields and
// tested, dialling, and the mail test through a double of the mail routine.
#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "backoffice/catalogs/CvnCatSucursal.h"
#include "backoffice/shell/CvnCatalogos.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnDialogoConexion.h"
#include "core/util/CvnCorreoElectronico.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsClaves.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"
#include "platform/report/Output.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

using ui::testing::Script;

// Gives each branch its own part: generales names 001 and 003, so they cannot be deleted, while
// 002 stays free for the tests that edit. Both accounts carry branch 001 and differ in kind, N for
// 1101 and D for 2202, so a refusal of 2202 comes from its kind.
void SiembraSucursales()
{
    // The password test later reads the audit rows of function 201.
    for (int id : {200, 201, 202, 203}) {
        ASSERT_EQ(test::SiembraFuncion(id, "Funcion " + QString::number(id), true), "");
    }
    // Rows left under these keys would make the inserts below collide, so they go first.
    ASSERT_EQ(test::Exec("delete from sucursales where id_sucursal in ('001','002','003')"), "");
    ASSERT_EQ(test::InsertaFila("sucursales", {{"id_sucursal", "001"}, {"nombre", "CENTRO"}}), "");
    ASSERT_EQ(test::InsertaFila("sucursales", {{"id_sucursal", "002"}, {"nombre", "NORTE"}}), "");
    ASSERT_EQ(test::InsertaFila("sucursales", {{"id_sucursal", "003"}, {"nombre", "SUR"}}), "");
    ASSERT_EQ(test::Exec("update generales set numero_sucursal = '001', sucursal_matriz = '003'"), "");
    ASSERT_EQ(test::InsertaFila("cuentas_contables", {{"cuenta_poliza", "1101"}, {"sucursal", "001"},
                                                      {"tipo_poliza", "N"}, {"descripcion", "INTERCAMBIO"}}),
              "");
    ASSERT_EQ(test::InsertaFila("cuentas_contables", {{"cuenta_poliza", "2202"}, {"sucursal", "001"},
                                                      {"tipo_poliza", "D"}, {"descripcion", "DIARIO"}}),
              "");
}

// Looks for a fragment in any text the script gathered, case included. It suits notices with
// variable parts; where the whole list of messages matters, the tests compare test::Mensajes
// instead.
bool Dijo(const Script& script, const QString& texto)
{
    for (const QString& t : script.Texts())
        if (t.contains(texto))
            return true;
    return false;
}

// Each test starts from the rows of SiembraSucursales, with the form already open on them. The
// helpers split the work: Ubica and Pon act on the form's dataset, Columna reads what reached the
// database.
class Sucursales : public test::ArnesCatalogo<TfrmCatSucursal, SiembraSucursales> {
protected:
    QString EntradaMenu() const override { return "mnuSucursales"; }
    QString NombreForma() const override { return "frmCatSucursal"; }
    void SetUp() override
    {
        // Set ahead of the base SetUp so that both options are already on while it runs, and set
        // again for every test. gUsaAutorizacionBancaria is not set here, so a test that turns it
        // on must turn it off again.
        gUsaFacturaElectronica = true;
        gUsaMonedero = true;
        ArnesCatalogo::SetUp();
    }
    void TearDown() override
    {
        // The mail test installs a double that holds a reference to one of its local variables.
        // Clearing it here, even after a failed ASSERT, keeps a later test from calling into a
        // variable that is gone.
        ServiciosCorreo = {};
        ArnesCatalogo::TearDown();
    }
    // A failed ASSERT returns from this helper only; the calling test goes on.
    void Ubica(const QString& clave) { ASSERT_TRUE(forma->Datos()->Locate("id_sucursal", clave)); }
    // Asks the database and not the form, so a value still waiting in the boxes does not count as
    // saved. Both arguments go into the SQL as they stand: pass a plain column name and a key
    // without quotes.
    QString Columna(const QString& clave, const QString& columna)
    {
        return test::Valor("select " + columna + " from sucursales where id_sucursal = '" + clave + "'").toString();
    }
    // The order is a contract: the password test pairs each box with the value at the same
    // position in its own list.
    QList<QLineEdit*> Claves() const
    {
        return {forma->edtClaveBase, forma->edtClaveVpn, forma->edtClaveMonedero,
                forma->edtClavePac, forma->edtClaveCorreo, forma->edtClaveCertificado};
    }
    // Writes the field and then refreshes the bound controls, without typing or moving the focus,
    // so the checks made on leaving a box are not exercised. The tests call it only after F5 or
    // F7, with the record open for changes.
    void Pon(const QString& campo, const QVariant& valor)
    {
        forma->Datos()->FieldByName(campo).SetAsVariant(valor);
        forma->Ligas()->Refresh();
    }
};

// The boxes of the wallet, bank and invoice pages act as the key box:
// "F2 Consulta" and F2 opens the branch search; leaving any of them while
// the key reads "TOD" gives the notice and empties the key. The pages are
// reached as the user does, by the tab bar's arrows and Tab.
TEST_F(Sucursales, LasPaginasDeMonederoBancoYFacturaActuanComoLaClave)
{
    // The bank page is in reach of the tab bar's arrows only with this option on, so it is set
    // before the form enters ALTA.
    gUsaAutorizacionBancaria = true;
    // a closed dialog hands the activation back to the main window
    const auto foco = [this] {
        if (!menu->isActiveWindow()) {
            menu->activateWindow();
            // EXPECT and not ASSERT, because the lambda returns a value and a fatal assertion can
            // only leave a void function.
            EXPECT_TRUE(QTest::qWaitForWindowActive(menu.get()));
        }
        return QApplication::focusWidget();
    };
    Tecla("F5");
    ASSERT_EQ(forma->Estado, "ALTA");
    QTabWidget* paginas = forma->pgcDetalle;
    QTabBar* barra = paginas->tabBar();
    // Asks for the focus again at each key, so the key goes to whatever widget the previous one
    // led to. The pending events are processed before returning, so the next look at the focus or
    // the page sees the result.
    const auto pulsa = [&foco](Qt::Key tecla, Qt::KeyboardModifiers mod = Qt::NoModifier) {
        QTest::keyClick(foco(), tecla, mod);
        QApplication::processEvents();
    };
    // from the key, Tab reaches the page tabs
    for (int i = 0; i < 40 && foco() != barra; ++i)
        pulsa(Qt::Key_Tab);
    // The loops that press keys are bounded, so a focus that never arrives ends in a failure here
    // and not in an endless test.
    ASSERT_EQ(foco(), barra);
    // The pages must be listed in the order of their tabs: only Right is pressed to reach each
    // one, and the arrows do not wrap round at the end.
    for (QWidget* pagina : {forma->tabMonedero, forma->tabBanco, forma->tabFactura}) {
        SCOPED_TRACE(pagina->objectName().toStdString());
        for (int i = 0; i < 5 && paginas->currentWidget() != pagina; ++i)
            pulsa(Qt::Key_Right);
        ASSERT_EQ(paginas->currentWidget(), pagina);
        // past the bar's scroll arrows, when the tabs do not fit
        for (int i = 0; i < 4 && !pagina->isAncestorOf(foco()); ++i)
            pulsa(Qt::Key_Tab);
        ASSERT_TRUE(pagina->isAncestorOf(foco()));
        // every box of the page in Tab's order; buttons are passed by
        QStringList dejadas;
        for (int i = 0; i < 60 && pagina->isAncestorOf(foco()); ++i) {
            // Null for anything that is not a line edit, such as a button or a combo box, and
            // those are left with a plain Tab.
            auto* caja = qobject_cast<QLineEdit*>(foco());
            if (!caja) {
                pulsa(Qt::Key_Tab);
                continue;
            }
            // Only the first box of each page tries F2. The search is cancelled with 0, and the
            // focus must come back to the same box, or the Tab below would leave from elsewhere.
            if (dejadas.isEmpty()) {
                EXPECT_EQ(forma->Panel(2), "F2 Consulta");
                Script script;
                script.Modal(0);
                pulsa(Qt::Key_F2);
                EXPECT_TRUE(script.Done()) << script.Report().toStdString();
                ASSERT_EQ(script.Records().size(), 1);
                EXPECT_EQ(script.Records()[0].caption, "Búsqueda de Sucursales");
                EXPECT_EQ(foco(), caja);
            }
            // Needed before every box: the notice empties the key, so without this the second box
            // would be left with no TOD to refuse.
            Pon("id_sucursal", "TOD");
            Script script;
            script.Modal(1);
            pulsa(Qt::Key_Tab);
            EXPECT_TRUE(Dijo(script, "No puede registrar la clave de sucursal TOD."))
                << caja->objectName().toStdString() << script.Report().toStdString();
            EXPECT_EQ(forma->edtClave->text(), "") << caja->objectName().toStdString();
            EXPECT_EQ(forma->Datos()->FieldByName("id_sucursal").AsString(), "") << caja->objectName().toStdString();
            dejadas << caja->objectName();
            // the page's last box: the notice hands the focus back to it
            if (foco() == caja)
                break;
        }
        // The expected boxes are taken from the page itself, so a box added later without this
        // behaviour makes the test fail. Disabled boxes cannot take the focus, and the line edit
        // inside a combo box hands its focus to the combo, so neither is expected.
        QStringList cajas;
        for (QLineEdit* e : pagina->findChildren<QLineEdit*>())
            if (e->isEnabled() && !qobject_cast<QComboBox*>(e->parentWidget()))
                cajas << e->objectName();
        // Tab's order and the order of findChildren need not agree, so both lists are sorted
        // before they are compared.
        std::sort(cajas.begin(), cajas.end());
        std::sort(dejadas.begin(), dejadas.end());
        EXPECT_EQ(dejadas, cajas);
        // back to the tabs for the next page
        for (int i = 0; i < 60 && foco() != barra; ++i)
            pulsa(Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(foco(), barra);
    }
    {
        // with another key, leaving a box says nothing
        Pon("id_sucursal", "TOX");
        paginas->setCurrentWidget(forma->tabMonedero);
        // This Tab only moves off the bar. The script starts after it, so the records hold just
        // what the second Tab brings up. TOX shares its first two letters with TOD, which shows
        // that the whole key is compared.
        pulsa(Qt::Key_Tab);
        Script script;
        pulsa(Qt::Key_Tab);
        EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
        EXPECT_EQ(forma->edtClave->text(), "TOX");
    }
    Tecla("F4");
    gUsaAutorizacionBancaria = false;
}

// Covers refusals on leaving a box, on saving and on deleting, and checks after them that the
// form's state and the rows are as they should be.
TEST_F(Sucursales, RechazosDeLaCaptura)
{
    {
        // TOD is refused when the box is left and when saving
        Script script;
        // One answer for each refusal: the first when the name box takes the focus from a key
        // typed as "tod", the second when F3 finds TOD in the box again.
        script.Modal(1).Modal(1);
        Tecla("F5");
        Escribe("edtClave", "tod");
        Escribe("edtNombre", "TODAS");
        EXPECT_TRUE(forma->edtClave->text().isEmpty());
        Escribe("edtClave", "TOD");
        Tecla("F3");
        EXPECT_TRUE(Dijo(script, "No puede registrar la clave de sucursal TOD.")) << script.Report().toStdString();
        EXPECT_EQ(forma->Estado, "ALTA");
        Tecla("F4");
    }
    EXPECT_EQ(test::CuentaFilas("sucursales", "id_sucursal = 'TOD'"), 0);

    // the branches of generales stay
    ASSERT_EQ(test::Exec("update generales set numero_sucursal = '001', sucursal_matriz = '003'"), "");
    // One key for each column of generales: 001 is its numero_sucursal and 003 its
    // sucursal_matriz, so dropping either check would let one of them be deleted.
    for (const char* clave : {"001", "003"}) {
        Ubica(clave);
        Script script;
        Tecla("F6");
        EXPECT_EQ(test::Mensajes(script),
                  QStringList{QString::fromUtf8("No se puede borrar esta sucursal, la está usando el catálogo de generales")});
        EXPECT_EQ(forma->Estado, "");
    }
    EXPECT_EQ(test::CuentaFilas("sucursales", "id_sucursal in ('001','003')"), 2);

    // the exchange account must be one of kind N of this branch
    Ubica("002");
    {
        Script script;
        Tecla("F7");
        // 2202 exists but is of kind D, so finding the number is not enough. The refusal leaves
        // the form in MODIFICA, and the same edit is then corrected to 1101 and saved.
        Escribe("edtCuentaPoliza", "2202");
        Tecla("F3");
        EXPECT_EQ(test::Mensajes(script), QStringList{"La cuenta de intercambio no se encuentra registrada."});
        EXPECT_EQ(forma->Estado, "MODIFICA");
        Escribe("edtCuentaPoliza", "1101");
        Tecla("F3");
        EXPECT_EQ(forma->Estado, "");
    }
    EXPECT_EQ(Columna("002", "cuenta_poliza"), "1101");
}

// This branch renamed and saved: the back office's caption shows the new
// name at once, not at the next start.
TEST_F(Sucursales, ElTituloMuestraElNuevoNombreDeEstaSucursal)
{
    // These globals outlive the test, so they are kept and put back at the end. With gSucursal at
    // 001, the row being renamed is the program's own branch, which is the case that touches the
    // caption.
    const QString antes = gSucursal, nombre = gNombreSucursal;
    gSucursal = "001";
    gNombreSucursal = "CENTRO";
    Ubica("001");
    Script script;
    Tecla("F7");
    Pon("nombre", "CENTRO HISTORICO");
    Tecla("F3");
    EXPECT_EQ(Columna("001", "nombre"), "CENTRO HISTORICO");
    EXPECT_EQ(gNombreSucursal, "CENTRO HISTORICO");
    EXPECT_TRUE(menu->windowTitle().contains("001-CENTRO HISTORICO")) << menu->windowTitle().toStdString();
    gSucursal = antes;
    gNombreSucursal = nombre;
}

TEST_F(Sucursales, VersionDelProveedorYDirectorios)
{
    Ubica("002");
    // The row is the same in all three passes, so the version has to rise to 3.0 with EDICOM and
    // come back to 2.0 on the third; a version that was only ever raised would fail there.
    for (const auto& [pac, version] : {std::pair{"CFD2", "2.0"}, {"EDICOM", "3.0"}, {"", "2.0"}}) {
        SCOPED_TRACE(pac);
        Script script;
        Tecla("F7");
        Pon("cfd_pac", pac);
        // One folder is given without the final "/" and the other with it. Both must be stored
        // with exactly one: "/srv/banco" gains it, "/srv/cfd/" stays as it is.
        Pon("autbanco_directorio", "/srv/banco");
        Pon("cfd_directorio_archivos", "/srv/cfd/");
        Tecla("F3");
        EXPECT_EQ(forma->Estado, "");
        EXPECT_EQ(Columna("002", "cfd_version"), version);
    }
    EXPECT_EQ(Columna("002", "autbanco_directorio"), "/srv/banco/");
    EXPECT_EQ(Columna("002", "cfd_directorio_archivos"), "/srv/cfd/");

    // leaving the invoice folder makes it when missing
    QTemporaryDir carpeta;
    // Neither "cfd" nor "2026" exists yet, so the parent folder has to be made as well.
    const QString nueva = carpeta.filePath("cfd/2026");
    Script script;
    Tecla("F7");
    Escribe("edtDirectorioCfd", nueva);
    EXPECT_TRUE(forma->CreaDirectorioCfd());
    EXPECT_TRUE(QDir(nueva).exists());
    EXPECT_EQ(forma->edtDirectorioCfd->text(), nueva + "/");
    // A plain file stands where a folder would be needed, so "archivo/sub" cannot be created
    // whatever rights the user running the test has.
    QFile archivo(carpeta.filePath("archivo"));
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.close();
    Escribe("edtDirectorioCfd", carpeta.filePath("archivo/sub"));
    EXPECT_FALSE(forma->CreaDirectorioCfd());
    // The same script was listening during the successful creation, so a list of exactly one
    // message also shows that success says nothing. The path is quoted as typed, with no "/"
    // added.
    EXPECT_EQ(test::Mensajes(script), QStringList{"No se puede crear directorio\r\n" + carpeta.filePath("archivo/sub")});

    // the "..." of the bank folder: the chosen folder with its final "/"
    script.Clear();
    // Runs while the dialog is open. The cast is to a reference, so a dialog of another type
    // throws instead of passing unnoticed. The folder chosen is the "cfd" that CreaDirectorioCfd
    // made above.
    script.Modal([&carpeta](QDialog& d) {
        auto& f = dynamic_cast<QFileDialog&>(d);
        EXPECT_EQ(f.windowTitle(), "Seleccione el Diretorio de Interfase:");
        f.setDirectory(carpeta.filePath("cfd"));
        return 1;
    });
    QTest::mouseClick(Control<QPushButton>("btnDirectorioBanco"), Qt::LeftButton);
    EXPECT_TRUE(script.Failures().isEmpty()) << script.Report().toStdString();
    EXPECT_EQ(forma->edtDirectorioBanco->text(), carpeta.filePath("cfd") + "/");
    Tecla("F4");
}

TEST_F(Sucursales, BuscarUbicaLaSucursal)
{
    // Gives the row a known place, so the check after the cancelled search can tell whether the
    // form stayed on it.
    Ubica("003");
    Script script;
    // the branch search cancelled: the template's key is located at once
    script.Modal(0);
    Tecla("F8");
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(forma->Datos()->FieldByName("id_sucursal").AsString(), "003");
    EXPECT_TRUE(script.Failures().isEmpty()) << script.Report().toStdString();
}

// Types the six passwords, saves, reopens and saves again, then searches the audit rows and the
// log. The values are unusual strings, so finding one there could hardly be chance.
TEST_F(Sucursales, LasClavesNuncaSeMuestranNiSeAuditan)
{
    Ubica("002");
    const QStringList valores{"s3creto", "vpn;9", "m0nedero", "p4cx", "c0rreo", "c3rtif"};
    {
        Script script;
        Tecla("F7");
        for (int i = 0; i < 6; ++i) {
            // Typed key by key into each box, as a user would, rather than written to the field
            // with Pon. Position i in both lists must mean the same password.
            Claves()[i]->setFocus();
            QTest::keyClicks(Claves()[i], valores[i]);
        }
        // Ctrl+F2 shows only what was typed here
        forma->VerClaves->trigger();
        for (QLineEdit* e : Claves())
            EXPECT_EQ(e->echoMode(), QLineEdit::Normal);
        EXPECT_EQ(forma->VerClaves->text(), "C_F2 Ocultar Claves");
        forma->VerClaves->trigger();
        EXPECT_EQ(forma->edtClaveBase->echoMode(), QLineEdit::Password);
        Tecla("F3");
        EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    }
    // Two columns, clave and clave_conexion_vpn, hold the result of CodificaClaveIni; the other
    // four hold the text as typed. The expected values follow that split.
    EXPECT_EQ(Columna("002", "clave"), CodificaClaveIni("s3creto"));
    EXPECT_EQ(Columna("002", "clave").size(), 14);
    EXPECT_EQ(Columna("002", "clave_conexion_vpn"), CodificaClaveIni("vpn;9"));
    EXPECT_EQ(Columna("002", "monedero_password"), "m0nedero");
    EXPECT_EQ(Columna("002", "cfd_password_pac"), "p4cx");
    EXPECT_EQ(Columna("002", "cfd_password_correo"), "c0rreo");
    EXPECT_EQ(Columna("002", "cfd_password_cer"), "c3rtif");

    // reopened, the boxes are empty; F3 with them empty keeps every secret
    {
        Script script;
        Tecla("F7");
        for (QLineEdit* e : Claves())
            EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
        forma->VerClaves->trigger();
        for (QLineEdit* e : Claves())
            EXPECT_TRUE(e->text().isEmpty());
        // Changing the name gives this save something visible to do. Finding "NORTE DOS"
        // afterwards proves the row was written, so the passwords were kept by a real save and not
        // by one that never happened.
        Escribe("edtNombre", "NORTE DOS");
        Tecla("F3");
    }
    EXPECT_EQ(Columna("002", "clave"), CodificaClaveIni("s3creto"));
    EXPECT_EQ(Columna("002", "cfd_password_pac"), "p4cx");
    EXPECT_EQ(Columna("002", "nombre"), "NORTE DOS");

    // no audit row and no log line holds any of them
    QString auditoria;
    for (const test::FilaAuditoria& f : test::AuditoriaCambios(201))
        auditoria += f.datos + "\n";
    // These two checks must come before the negative ones: they prove that the audit rows were
    // found and that a changed password leaves its column name with "***". With no rows at all,
    // the searches below would pass for nothing.
    EXPECT_TRUE(auditoria.contains("clave: ***")) << auditoria.toStdString();
    EXPECT_TRUE(auditoria.contains("cfd_password_cer: ***")) << auditoria.toStdString();
    QFile bitacora(ArchivoBitacora(QDateTime::currentDateTime()));
    // If the log cannot be opened the text stays empty, and only the audit rows give the loop
    // something to search.
    const QString log = bitacora.open(QIODevice::ReadOnly) ? QString::fromLatin1(bitacora.readAll()) : QString();
    for (const QString& v : valores) {
        EXPECT_FALSE(auditoria.contains(v)) << v.toStdString();
        EXPECT_FALSE(log.contains(v)) << v.toStdString();
    }
    // The coded form must stay out of the audit too, not only the typed text.
    EXPECT_FALSE(auditoria.contains(CodificaClaveIni("s3creto")));
}

TEST_F(Sucursales, ConexionDesdeElDialogoCompartido)
{
    Ubica("002");
    Script script;
    Tecla("F7");
    // the values travel as fields: a ';' in one of them is only text
    script.Modal([](QDialog& d) {
        auto& c = dynamic_cast<TfrmDialogoConexion&>(d);
        // Server and port are given apart and end up joined in one column, "db.norte:3307". The
        // database name and the password each carry a ';' that must come through whole.
        c.Asigna({"MSDASQL.1", "db.norte", 3307, "norte;Option=1", "lector", "p;w"});
        return 1;
    });
    QTest::mouseClick(forma->btnGeneraConexion, Qt::LeftButton);
    Tecla("F3");
    EXPECT_TRUE(script.Failures().isEmpty()) << script.Report().toStdString();
    EXPECT_EQ(Columna("002", "servidor"), "db.norte:3307");
    EXPECT_EQ(Columna("002", "provider"), "MSDASQL.1");
    EXPECT_EQ(Columna("002", "base_datos"), "norte;Option=1");
    EXPECT_EQ(Columna("002", "usuario"), "lector");
    EXPECT_EQ(Columna("002", "clave"), CodificaClaveIni("p;w"));

    // the dialog opens on the row's values, without the stored password
    Tecla("F7");
    // Declared outside the callback because the dialog's values are checked after it has closed.
    // Answering 0 cancels it, so this visit only looks.
    TDatosConexion visto;
    script.Modal([&visto](QDialog& d) {
        visto = dynamic_cast<TfrmDialogoConexion&>(d).Datos();
        return 0;
    });
    QTest::mouseClick(forma->btnGeneraConexion, Qt::LeftButton);
    // The stored "db.norte:3307" must be split again into its server and its port 3307 for the
    // dialog.
    EXPECT_EQ(visto.servidor, "db.norte");
    EXPECT_EQ(visto.puerto, 3307);
    EXPECT_EQ(visto.baseDatos, "norte;Option=1");
    EXPECT_TRUE(visto.clave.isEmpty());
    Tecla("F4");
}

TEST_F(Sucursales, VerificarConexionYConectar)
{
    // A database apart from the one the tests run on, so the check has to use the row's own values
    // to reach it.
    const QString otra = test::CreaBaseCorvantaExtra("otra");
    ASSERT_FALSE(otra.isEmpty());
    Ubica("002");
    Script script;
    Tecla("F7");
    Pon("base_datos", otra);
    // typed and left: the button follows the server box
    Escribe("edtServidor", test::Server().socket);
    // Moving the focus away makes the form treat the server box as left, which is when the button
    // is enabled; the click further down needs that.
    forma->edtBaseDatos->setFocus();
    ASSERT_TRUE(forma->btnVerificaConexion->isEnabled());
    Pon("provider", "MSDASQL.1");
    Pon("usuario", test::Server().user);
    // the box left empty: the stored password serves
    Pon("clave", CodificaClaveIni(test::Server().password));
    script.Modal(1);
    QTest::mouseClick(forma->btnVerificaConexion, Qt::LeftButton);
    EXPECT_TRUE(Dijo(script, QString::fromUtf8("Conexión correcta"))) << script.Report().toStdString();

    // a ';' in a value stays inside it: no option of its own
    script.Clear();
    // If the values were pasted into one connection string, the second "User ID" would replace
    // "nadie" with the real user and the connection would succeed. Kept as a single value, it
    // names a user that does not exist, so success must not be reported.
    Pon("usuario", "nadie;User ID=" + test::Server().user);
    script.Modal(1);
    forma->VerificaConexion();
    EXPECT_FALSE(Dijo(script, QString::fromUtf8("Conexión correcta"))) << script.Report().toStdString();
    // The valid user goes back in, so the next refusal can only come from the empty server.
    Pon("usuario", test::Server().user);

    script.Clear();
    Pon("servidor", "");
    script.Modal(1);
    // Called directly and not through the button, since the button follows the server box, which
    // is now empty.
    forma->VerificaConexion();
    EXPECT_TRUE(Dijo(script, "Parametros indefinidos para conectarse a la base de datos"))
        << script.Report().toStdString();

    // no dialler here: said plainly, the caption stays
    script.Clear();
    Pon("nombre_conexion_vpn", "Matriz");
    forma->ConectaVpn();
    EXPECT_EQ(test::Mensajes(script).size(), 1) << script.Report().toStdString();
    EXPECT_EQ(forma->btnConectaVpn->text(), "Conectar");
    Tecla("F4");
}

TEST_F(Sucursales, PruebaDeCorreo)
{
    Ubica("002");
    Script script;
    Tecla("F7");
    Pon("cfd_servidor_correo", "smtp.ejemplo.mx");
    Pon("cfd_puerto_correo", 587);
    // Server and port are filled in and only the sender is missing, yet the notice names all
    // three: one missing value is enough to stop the test mail.
    Pon("cfd_remitente_correo", "");
    QTest::mouseClick(forma->btnPruebaCorreo, Qt::LeftButton);
    EXPECT_EQ(test::Mensajes(script), QStringList{"Faltan datos de Servidor,Puerto y Remitente"});

    script.Clear();
    Pon("cfd_remitente_correo", "tienda@ejemplo.mx");
    Pon("cfd_copia_correo", "copia@ejemplo.mx");
    TDatosCorreo enviado;
    // Takes the place of the real mail routine, so nothing is sent, and keeps a copy of the data
    // received for the checks below. Returning true leads the form to its success notice.
    ServiciosCorreo.EnviaCorreo = [&enviado](const TDatosCorreo& d, QString& resultado) {
        enviado = d;
        resultado = QString::fromUtf8("Correo Electrónico enviado");
        return true;
    };
    script.Modal([](QDialog& d) {
        auto* e = d.findChild<QLineEdit*>("edtEmail");
        e->setText("  x@y.mx ");
        return 1;
    });
    script.Modal(1);
    QTest::mouseClick(forma->btnPruebaCorreo, Qt::LeftButton);
    EXPECT_TRUE(Dijo(script, "Correo enviado a x@y.mx")) << script.Report().toStdString();
    EXPECT_EQ(enviado.destinatario, "x@y.mx");
    EXPECT_EQ(enviado.asunto, "Prueba envio");
    EXPECT_EQ(enviado.cuerpo, "Prueba envio correo");
    EXPECT_EQ(enviado.servidor, "smtp.ejemplo.mx");
    // The port was put in as the number 587 and reaches the mail routine as text.
    EXPECT_EQ(enviado.puerto, "587");
    EXPECT_EQ(enviado.remitente, "tienda@ejemplo.mx");
    EXPECT_EQ(enviado.copiaOculta, "copia@ejemplo.mx");

    Tecla("F4");
}

TEST_F(Sucursales, ReporteConRango)
{
    Script script;
    script.Modal(0);
    forma->rango.todos->setChecked(false);
    forma->rango.inicial->setCurrentIndex(forma->rango.inicial->findData("002"));
    forma->rango.final->setCurrentIndex(forma->rango.final->findData("003"));
    Tecla("F9");
    // Fatal on purpose: the next line dereferences the report.
    ASSERT_TRUE(forma->UltimoReporte);
    const QString texto = report::TextOf(*forma->UltimoReporte);
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Catálogo de sucursales"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Sucursal inicial: 002")) << texto.toStdString();
    // SUR is branch 003, the upper limit itself, so the range includes its end; CENTRO is 001 and
    // falls below 002.
    EXPECT_TRUE(texto.contains("SUR"));
    EXPECT_FALSE(texto.contains("CENTRO"));
}

// The inner tab bar's arrows walk the pages in sight only: with the wallet
// and the bank authorisation off, Right goes from the branch's data to the
// invoice page and Left back.
TEST_F(Sucursales, LasFlechasDeLasPaginasSaltanLasOcultas)
{
    // SetUp has already run with the wallet on, so the pages have to follow the options as they
    // stand when the record is opened, not only as they were at the start.
    gUsaMonedero = false;
    gUsaAutorizacionBancaria = false;
    Ubica("002");
    Script script;
    Tecla("F7");
    ASSERT_EQ(forma->Estado, "MODIFICA");
    QTabWidget* paginas = forma->pgcDetalle;
    paginas->setCurrentWidget(forma->tabDatos);
    paginas->tabBar()->setFocus();
    const auto actual = [paginas] { return paginas->currentWidget()->objectName(); };
    QStringList recorrido;
    // The second Right finds no page further on and must stay on tabFactura instead of wrapping
    // round. Left then has to jump both hidden pages in one press to land on tabDatos.
    for (const Qt::Key tecla : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left}) {
        QTest::keyClick(QApplication::focusWidget(), tecla);
        recorrido << actual();
    }
    EXPECT_EQ(recorrido, QStringList({"tabFactura", "tabFactura", "tabDatos"}));
    Tecla("F4");
    gUsaMonedero = true;
}

} // namespace
