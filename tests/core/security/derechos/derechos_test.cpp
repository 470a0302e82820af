#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QTableView>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "core/search/CvnBuscaCatalogo.h"
#include "core/security/CvnClaves.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/security/CvnPideClaves.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/files/Encoding.h"
#include "platform/ui/DialogScript.h"
#include "support/TeclasFoco.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"

using ui::testing::Kind;
using ui::testing::Script;

namespace {

// The old stored form: every Windows-1252 byte rotated left by 5 bits.
QString Rotada(const QString& clave)
{
    QByteArray b = files::ToWindows1252(clave);
    for (char& c : b) {
        const quint8 v = quint8(c);
        c = char(quint8((v << 5) | (v >> 3)));
    }
    return files::FromWindows1252(b);
}

// Hashes are slow on purpose: made once for the whole run.
const QString& Hash(const QString& clave)
{
    static QHash<QString, QString> hechos;
    auto it = hechos.find(clave);
    if (it == hechos.end())
        it = hechos.insert(clave, CifraClaveUsuario(clave));
    return *it;
}

QString Texto(const QString& sql)
{
    return test::Valor(sql).toString();
}

int Entero(const QString& sql)
{
    return test::Valor(sql).toInt();
}

// Texts of the notices (MuestraAviso) the script answered, in order.
QStringList Avisos(const Script& script)
{
    QStringList r;
    for (const auto& rec : script.Records())
        if (rec.className == "TFrmAviso")
            r << rec.text;
    return r;
}

QString Bloqueado(const QString& nombre, int maximo)
{
    return "Usuario " + nombre + " bloqueado\npor exceder " + QString::number(maximo) +
           " intentos de uso de contraseña";
}

struct Intento {
    QString usuario;
    QString clave;
};

// Types each attempt into the login and presses Aceptar; then "Salir" when
// the dialog is still open.
ui::testing::ModalHandler Teclea(QList<Intento> intentos, QStringList* funcion = nullptr)
{
    return [intentos, funcion](QDialog& d) {
        auto& f = static_cast<TFrmIdentificacion&>(d);
        if (funcion)
            *funcion << f.LblFuncion->text() << f.windowTitle();
        for (const Intento& i : intentos) {
            if (!d.isVisible())
                break;
            if (f.CmbUsuarios->isEnabled())
                f.CmbUsuarios->setEditText(i.usuario);
            f.EdtContrasena->clear();
            QTest::keyClicks(f.EdtContrasena, i.clave);
            QTest::mouseClick(f.BitAceptar, Qt::LeftButton);
        }
        if (d.isVisible())
            QTest::mouseClick(f.btnSalir, Qt::LeftButton);
        return ui::testing::DialogResult;
    };
}

class DerechosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        ASSERT_FALSE(test::CreaBaseCorvanta().isEmpty());
        ASSERT_TRUE(trabajo.isValid());
        gDirectorioTrabajo = trabajo.path() + "/";
        gTipoBaseDatos = 1;
        gModulo = "VENTAS";
        gSucursal = "001";
        gCaja = 1;
        gHuellaHabilitada = false;
        gFormaIdentificacion = '0';
        gAutorizadorRequerido.clear();
        gNombreAutorizadorRequerido.clear();
        gDatosAuditoria.clear();
        gUsuario = "XX";
        gNombreUsuario = "ANTERIOR";
        gGrupoUsuario = "ZZ";
        gNivelUsuario = "7";
        dm = test::ConectaDMComun();
        ASSERT_TRUE(dm);

        for (const char* t : {"fun_usuarios", "fun_grupos", "fun_derechos", "fun_funciones",
                              "auditoria", "cajas"})
            ASSERT_EQ(test::Exec(QString("delete from ") + t), "");
        if (Entero("select count(*) from generales") == 0) {
            ASSERT_EQ(test::Exec("insert into generales (maximo_intentos_uso_clave) values (0)"), "");
        }
        FijaGenerales(0, 30);

        struct F { int id; const char* texto; const char* clave; const char* auditoria; };
        const F funciones[] = {{7, "Cancela operacion", "S", "S"}, {2, "Finaliza ventas", "N", "N"},
                               {34, "Recoleccion parcial", "S", "N"},
                               {501, "Operacion a efectuar tipo B", "S", "S"}};
        for (const F& f : funciones)
            ASSERT_EQ(test::InsertaFila("fun_funciones", {{"id_funcion", f.id},
                                                          {"descripcion", f.texto},
                                                          {"con_clave", f.clave},
                                                          {"registra_auditoria", f.auditoria},
                                                          {"posicion_llave", "N"}}),
                      "");
        for (auto g : {std::pair{"CA", "1"}, {"GE", "8"}, {"GX", "5"}})
            ASSERT_EQ(test::InsertaFila("fun_grupos", {{"clave_grupo", g.first},
                                                       {"descripcion", g.first},
                                                       {"estatus", g.second}}),
                      "");
        Usuario("10", "CAJERO UNO", "CA", Hash("SECRETO"));
        Usuario("20", "GERENTE DOS", "GE", Hash("JEFE1"));
        Usuario("00", "SUPERVISOR", "", Hash("SUPER"));
        Derecho("G", "GE", 7, "S");
        Derecho("G", "GE", 501, "S");
        Derecho("G", "CA", 7, "N");
    }

    void TearDown() override
    {
        gAutorizadorRequerido.clear();
        gHuellaHabilitada = false;
        gFormaIdentificacion = '0';
        test::DescartaDMComun(dm);
    }

    static void Usuario(const QString& clave, const QString& nombre, const QString& grupo,
                        const QString& secreta, const QString& estatus = "A",
                        const QString& expira = "2100-01-01 00:00:00")
    {
        ASSERT_EQ(test::InsertaFila("fun_usuarios", {{"clave_usuario", clave},
                                                     {"clave_secreta", secreta},
                                                     {"nombre", nombre},
                                                     {"grupo", grupo},
                                                     {"estatus", estatus},
                                                     {"fecha_expira", expira}}),
                  "");
    }

    static void Derecho(const QString& tipo, const QString& clave, int funcion,
                        const QString& permite)
    {
        ASSERT_EQ(test::InsertaFila("fun_derechos", {{"grupo_usuario", tipo},
                                                     {"clave", clave},
                                                     {"funcion", funcion},
                                                     {"permite", permite},
                                                     {"otorga", "N"}}),
                  "");
    }

    static void FijaGenerales(int maximo, int dias)
    {
        ASSERT_EQ(test::Exec(QString("update generales set maximo_intentos_uso_clave=%1, "
                                     "frecuencia_cambio_clave=%2")
                                 .arg(maximo)
                                 .arg(dias)),
                  "");
    }

    static int Intentos(const QString& usuario)
    {
        return Entero("select intentos_uso_clave from fun_usuarios where clave_usuario='" +
                      usuario + "'");
    }

    QTemporaryDir trabajo;
    std::unique_ptr<TDMComun> dm;
};

// A user's own row decides, 'N' included; his group's row only counts when
// he has none.
TEST_F(DerechosTest, OwnRightRowDecidesElseTheGroupRow)
{
    struct Caso { const char* propio; const char* grupo; bool permitido; };
    const Caso casos[] = {
        {"S", "N", true},  {"N", "S", false}, {nullptr, "S", true},
        {nullptr, "N", false}, {nullptr, nullptr, false}, {"S", nullptr, true},
    };
    Usuario("40", "PRUEBA", "GX", Hash("SECRETO"));
    int auditados = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.propio ? c.propio : "-") + "/" + (c.grupo ? c.grupo : "-"));
        ASSERT_EQ(test::Exec("delete from fun_derechos where clave in ('40','GX')"), "");
        if (c.propio)
            Derecho("U", "40", 7, c.propio);
        if (c.grupo)
            Derecho("G", "GX", 7, c.grupo);
        EXPECT_EQ(DerechoUsuario("40", "GX", 7), c.permitido);

        gUsuario = "XX";
        gNivelUsuario = "7";
        Script script;
        EXPECT_EQ(AsignaUsuarioActual("40", 7, true), c.permitido);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        if (c.permitido) {
            ++auditados;
            EXPECT_EQ(gUsuario, "40");
            EXPECT_EQ(gNombreUsuario, "PRUEBA");
            EXPECT_EQ(gGrupoUsuario, "GX");
            EXPECT_EQ(gNivelUsuario, "5");
        } else {
            EXPECT_EQ(gUsuario, "");
            EXPECT_EQ(gNivelUsuario, "");
        }
        EXPECT_EQ(Entero("select count(*) from auditoria where clave_usuario='40' and "
                         "id_funcion=7 and operacion='C'"),
                  auditados);
    }
    EXPECT_FALSE(DerechoGrupo("", 7));
    EXPECT_TRUE(DerechoGrupo("GE", 7));
    EXPECT_FALSE(DerechoGrupo("CA", 7));
}

TEST_F(DerechosTest, RefusalKeepsOrClearsTheCurrentUserAndSupervisorIsLevelNine)
{
    Derecho("U", "00", 7, "S");
    EXPECT_FALSE(AsignaUsuarioActual("10", 7, false));
    EXPECT_EQ(gUsuario, "XX");
    EXPECT_TRUE(AsignaUsuarioActual("00", 7, false));
    EXPECT_EQ(gUsuario, "00");
    EXPECT_EQ(gNivelUsuario, "9");
    EXPECT_FALSE(AsignaUsuarioActual("99", 7, true));
    EXPECT_EQ(gUsuario, "");
    EXPECT_EQ(gNombreUsuario, "");
    EXPECT_EQ(gGrupoUsuario, "");
}

TEST_F(DerechosTest, FunctionWithoutPasswordNeedsNoDialogAndUnknownFunctionIsRefused)
{
    Script script;
    EXPECT_TRUE(FuncionRequiereClave(7));
    EXPECT_FALSE(FuncionRequiereClave(2));
    EXPECT_FALSE(FuncionRequiereClave(999));
    gUsuario = "20";
    EXPECT_TRUE(PideAutorizacion(2));
    EXPECT_EQ(gUsuario, "20");
    // Without the right the free function is granted to the user who asked,
    // who stays the current user (an unknown one is nobody).
    EXPECT_TRUE(TieneDerecho("10", 2));
    EXPECT_EQ(gUsuario, "10");
    EXPECT_TRUE(TieneDerecho("NADIE", 2));
    EXPECT_EQ(gUsuario, "");
    EXPECT_TRUE(script.Texts().isEmpty()) << script.Report().toStdString();

    script.Modal(1);
    EXPECT_FALSE(PideAutorizacion(999));
    EXPECT_EQ(Avisos(script), QStringList{"No existe función de seguridad 999"});
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(Entero("select count(*) from auditoria"), 0);
}

TEST_F(DerechosTest, AuthorisingUserBecomesCurrentAndIsAudited)
{
    Script script;
    QStringList funcion;
    script.Modal(Teclea({{"20", "JEFE1"}}, &funcion));
    gDatosAuditoria = "Cancela la venta 15";
    EXPECT_TRUE(TieneDerecho("10", 7));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(funcion, (QStringList{"Cancela operacion (7)", "Autorización"}));
    EXPECT_EQ(gUsuario, "20");
    EXPECT_EQ(gNombreUsuario, "GERENTE DOS");
    EXPECT_EQ(gGrupoUsuario, "GE");
    EXPECT_EQ(gNivelUsuario, "8");
    EXPECT_EQ(Texto("select datos from auditoria where clave_usuario='20' and id_funcion=7"),
              "Cancela la venta 15");
    EXPECT_EQ(gDatosAuditoria, "");
}

// The detail a caller gives a rights check is that check's: however the
// check ends (granted and audited, granted without an audit row, refused,
// no such function, a price level that asks nothing), it is empty after,
// so the next audited check never writes it as its own.
TEST_F(DerechosTest, EveryRightsCheckTakesItsDetailWhateverItsAnswer)
{
    Derecho("U", "10", 34, "S");
    const struct {
        const char* caso;
        std::function<bool()> pregunta;
        bool permitido;
        int respuesta;   // of the identification, when one is shown
    } casos[] = {
        {"granted, audited", [] { return TieneDerecho("20", 7); }, true, -1},
        {"granted, not audited", [] { return TieneDerecho("10", 34); }, true, -1},
        {"needs no password", [] { return TieneDerecho("10", 2); }, true, -1},
        {"refused at the identification", [] { return TieneDerecho("10", 7); }, false, 0},
        {"authorisation cancelled", [] { return PideAutorizacion(34); }, false, 0},
        {"no such function", [] { return PideAutorizacion(999); }, false, 1},
        {"the user's own right, not audited", [] { return AsignaUsuarioActual("10", 34); }, true, -1},
        {"refused without asking", [] { return AsignaUsuarioActual("10", 7, false); }, false, -1},
        {"a price level that asks nothing", [] { return DerechoNivelPrecio(true, "10", "Z"); }, true, -1},
        {"a price level granted", [] { return DerechoNivelPrecio(false, "20", "B"); }, true, -1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Script script;
        if (c.respuesta >= 0)
            script.Modal(c.respuesta);
        gDatosAuditoria = QStringLiteral("Detalle de ") + c.caso;
        EXPECT_EQ(c.pregunta(), c.permitido);
        EXPECT_EQ(gDatosAuditoria, "");
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    // each audited use wrote its own detail, and only the audited ones wrote
    EXPECT_EQ(Texto("select group_concat(datos order by datos separator ' | ') from auditoria"),
              "Detalle de a price level granted | Detalle de granted, audited");
}

TEST_F(DerechosTest, LoginMessagesForUnknownUserMissingUserRightsAndStatus)
{
    Usuario("50", "BAJA", "GE", Hash("SECRETO"), "B");
    Usuario("51", "SUSPENDIDO", "GE", Hash("SECRETO"), "S");
    Script script;
    script.Modal(Teclea({{"", "X"}, {"77", "X"}, {"10", "SECRETO"}, {"50", "SECRETO"},
                         {"51", "SECRETO"}}));
    for (int i = 0; i < 5; ++i)
        script.Modal(1);
    EXPECT_FALSE(PideAutorizacion(7));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(Avisos(script), (QStringList{"Falta Indicar Usuario", "Usuario no existe",
                                           "Función 7 restringida para usuario CAJERO UNO",
                                           "Usuario BAJA dado de baja",
                                           "Usuario SUSPENDIDO suspendido"}));
    EXPECT_EQ(gUsuario, "XX");   // nobody identified: the current user stays
}

// After a refusal the keys go where the fault is, by keys as the user types
// them: a refused password is emptied and typed again in its own box (never
// after the user's name, where it would show in clear); a refused user is
// selected and typed over. The same in a right's authorisation and in the
// sign-in.
TEST_F(DerechosTest, AfterARefusalTheKeysGoWhereTheFaultIs)
{
    const struct {
        const char* donde;
        std::function<bool()> abre;
    } entradas[] = {
        {"autorización", [] { return PideAutorizacion(7); }},
        {"ingreso", [] {
             gUsuario.clear();
             return TieneDerecho(gUsuario, 7);
         }},
    };
    const struct {
        const char* primero[2];   // user, password refused
        const char* aviso;
        const char* foco;          // where the keys are after the notice
        const char* escrito;       // what stays in the box the keys are in
    } casos[] = {
        {{"20", "MALA"}, "Contraseña incorrecta", "EdtContrasena", ""},
        {{"77", "X"}, "Usuario no existe", "CmbUsuarios", "77"},
    };
    for (const auto& e : entradas)
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(e.donde) + " " + c.aviso);
            gUsuario = "XX";
            QString foco, escrito, seleccion, claveTras, usuarioFinal;
            Script script;
            script.Modal([&](QDialog& d) {
                auto& f = static_cast<TFrmIdentificacion&>(d);
                QApplication::setActiveWindow(&f);
                test::Teclea(c.primero[0]);
                test::Tecla(Qt::Key_Tab);
                test::Teclea(c.primero[1]);
                test::Tecla(Qt::Key_Return);   // the notice comes and goes
                QApplication::setActiveWindow(&f);   // as the window manager gives it back
                foco = test::Foco();
                escrito = foco == "EdtContrasena" ? f.EdtContrasena->text() : f.CmbUsuarios->currentText();
                seleccion = f.CmbUsuarios->lineEdit()->selectedText();
                claveTras = f.EdtContrasena->text();
                if (foco == "CmbUsuarios") {
                    test::Teclea("20");
                    test::Tecla(Qt::Key_Tab);
                }
                test::Teclea("JEFE1");
                usuarioFinal = f.CmbUsuarios->currentText();
                test::Tecla(Qt::Key_Return);
                if (d.isVisible())
                    QTest::mouseClick(f.btnSalir, Qt::LeftButton);
                return ui::testing::DialogResult;
            });
            script.Modal(1);
            EXPECT_TRUE(e.abre()) << script.Report().toStdString();
            EXPECT_TRUE(script.Done()) << script.Report().toStdString();
            EXPECT_EQ(Avisos(script), QStringList{c.aviso});
            EXPECT_EQ(foco, c.foco);
            EXPECT_EQ(escrito, c.escrito);
            EXPECT_EQ(claveTras, "");   // what was typed as the password never stays
            if (QString(c.foco) == "CmbUsuarios") {
                EXPECT_EQ(seleccion, "77");   // typed over, not added to
            }
            // the password never went into "Usuario" (the list completes the key)
            EXPECT_EQ(usuarioFinal, "20      GERENTE DOS");
            EXPECT_EQ(gUsuario, "20");
        }
}

TEST_F(DerechosTest, ThreeWrongPasswordsBlockTheUserUntilTheCountIsReset)
{
    FijaGenerales(3, 30);
    Derecho("U", "10", 7, "S");
    Script script;
    script.Modal(Teclea({{"10", "MALA"}, {"10", "OTRA"}, {"10", "TERCERA"}, {"10", "SECRETO"},
                         {"10", "MALA"}}));
    for (int i = 0; i < 6; ++i)
        script.Modal(1);
    EXPECT_FALSE(PideAutorizacion(7));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    const QString bloqueado = Bloqueado("CAJERO UNO", 3);
    EXPECT_EQ(Avisos(script), (QStringList{"Contraseña incorrecta", "Contraseña incorrecta",
                                           "Contraseña incorrecta", bloqueado, bloqueado,
                                           bloqueado}));
    EXPECT_EQ(Intentos("10"), 3);
    EXPECT_EQ(Entero("select count(*) from auditoria"), 0);

    // The back office resets the count: the right password works and clears it.
    ASSERT_EQ(test::Exec("update fun_usuarios set intentos_uso_clave=0"), "");
    Script otra;
    otra.Modal(Teclea({{"10", "MALA"}, {"10", "SECRETO"}})).Modal(1);
    EXPECT_TRUE(PideAutorizacion(7));
    EXPECT_TRUE(otra.Done()) << otra.Report().toStdString();
    EXPECT_EQ(Avisos(otra), QStringList{"Contraseña incorrecta"});
    EXPECT_EQ(Intentos("10"), 0);
    EXPECT_EQ(gUsuario, "10");
}

TEST_F(DerechosTest, WithoutLockoutAWrongPasswordOnlySaysSo)
{
    Script script;
    script.Modal(1).Modal(1).Modal(1);
    QString nombre;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(IdentificaUsuario("10", "MALA", 7, nombre));
    EXPECT_EQ(Avisos(script), QStringList(3, "Contraseña incorrecta"));
    EXPECT_EQ(Intentos("10"), 0);
    EXPECT_EQ(nombre, "CAJERO UNO");
}

TEST_F(DerechosTest, OldRotatedPasswordIsAcceptedAndReplacedByTheHash)
{
    Usuario("30", "ANTIGUO", "GE", Rotada("VIEJA"));
    Script script;
    QString nombre;
    EXPECT_TRUE(IdentificaUsuario("30", "VIEJA", 7, nombre));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    const QString guardada = Texto("select clave_secreta from fun_usuarios where clave_usuario='30'");
    EXPECT_TRUE(EsClaveCifrada(guardada)) << guardada.toStdString();
    EXPECT_TRUE(VerificaClave("VIEJA", guardada));
    EXPECT_FALSE(ClaveDebeRecifrarse(guardada));
    // a hash already current is left alone
    EXPECT_TRUE(IdentificaUsuario("30", "VIEJA", 7, nombre));
    EXPECT_EQ(Texto("select clave_secreta from fun_usuarios where clave_usuario='30'"), guardada);
}

TEST_F(DerechosTest, ExpiredPasswordMustBeChangedBeforeGoingOn)
{
    Usuario("60", "VENCIDO", "GE", Hash("SECRETO"), "A", "2001-01-01 00:00:00");
    FijaGenerales(0, 30);
    auto cambia = [](const QString& nueva, const QString& confirma) {
        return [nueva, confirma](QDialog& d) {
            auto& f = static_cast<TFrmCambiaPassword&>(d);
            EXPECT_EQ(f.windowTitle(), "Cambio de Clave Secreta");
            QTest::keyClicks(f.EdtContrasena1, nueva.toLower());
            QTest::keyClick(f.EdtContrasena1, Qt::Key_Return);   // only moves on
            EXPECT_TRUE(f.EdtContrasena2->hasFocus());
            QTest::keyClicks(f.EdtContrasena2, confirma);
            QTest::keyClick(f.EdtContrasena2, Qt::Key_Return);
            return ui::testing::DialogResult;
        };
    };
    QString nombre;
    {
        // Cancelling the change lets nobody in.
        Script script;
        script.Modal(0);
        EXPECT_FALSE(IdentificaUsuario("60", "SECRETO", 7, nombre));
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    Script script;
    script.Modal(cambia("SECRETO", "SECRETO")).Modal(1)   // same as before
        .Modal([](QDialog& d) {
            auto& f = static_cast<TFrmCambiaPassword&>(d);
            f.EdtContrasena2->setFocus();
            f.EdtContrasena1->setText("CUATRO");
            f.EdtContrasena2->setText("CINCO");
            f.BtnAceptar->click();                          // differ
            EXPECT_EQ(f.EdtContrasena1->text(), "");
            EXPECT_EQ(f.EdtContrasena2->text(), "");
            f.EdtContrasena2->setFocus();
            f.EdtContrasena1->setText("CUAT");
            f.EdtContrasena2->setText("CUAT");
            f.BtnAceptar->click();                          // too short
            EXPECT_TRUE(d.isVisible());
            f.EdtContrasena2->setFocus();
            f.EdtContrasena1->setText(" ");
            f.BtnAceptar->click();                          // empty
            EXPECT_TRUE(d.isVisible());
            f.EdtContrasena1->setText("NUEVA1");
            f.EdtContrasena2->setText("NUEVA1");
            f.EdtContrasena2->setFocus();
            f.BtnAceptar->click();
            return ui::testing::DialogResult;
        })
        .Modal(1).Modal(1).Modal(1);
    EXPECT_TRUE(IdentificaUsuario("60", "SECRETO", 7, nombre));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(Avisos(script),
              (QStringList{"Las nueva contraseña debe ser diferente a la anterior",
                           "Las contraseñas deben ser iguales",
                           "Las contraseñas deben ser de al menos 5 caracteres (letras o numeros)",
                           "Escriba una nueva contraseña"}));
    const QString guardada = Texto("select clave_secreta from fun_usuarios where clave_usuario='60'");
    EXPECT_TRUE(VerificaClave("NUEVA1", guardada));
    EXPECT_FALSE(VerificaClave("SECRETO", guardada));
    QDateTime servidor;
    dm->FechaHoraServidor(servidor);
    EXPECT_EQ(test::Valor("select fecha_expira from fun_usuarios where clave_usuario='60'").toDate(),
              servidor.date().addDays(30));
}

TEST_F(DerechosTest, TheInitialPasswordMustBeChangedAtTheFirstLogin)
{
    // Far from expiring: only the initial password asks for the change.
    Usuario("70", "NUEVO", "GE", Hash(ClaveInicialUsuarios()));
    auto cambia = [](const QString& nueva) {
        return [nueva](QDialog& d) {
            auto& f = static_cast<TFrmCambiaPassword&>(d);
            f.EdtContrasena1->setText(nueva);
            f.EdtContrasena2->setText(nueva);
            f.EdtContrasena2->setFocus();
            f.BtnAceptar->click();
            return ui::testing::DialogResult;
        };
    };
    QString nombre;
    {
        // Cancelling the change lets nobody in.
        Script script;
        script.Modal(0);
        EXPECT_FALSE(IdentificaUsuario("70", ClaveInicialUsuarios(), 7, nombre));
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_TRUE(VerificaClave(ClaveInicialUsuarios(), Texto("select clave_secreta from fun_usuarios "
                                                                 "where clave_usuario='70'")));
    }
    {
        Script script;
        script.Modal(cambia(ClaveInicialUsuarios())).Modal(1).Modal(cambia("PROPIA1"));
        EXPECT_TRUE(IdentificaUsuario("70", ClaveInicialUsuarios(), 7, nombre));
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(Avisos(script), QStringList{"Las nueva contraseña debe ser diferente a la anterior"});
    }
    EXPECT_TRUE(VerificaClave("PROPIA1", Texto("select clave_secreta from fun_usuarios where clave_usuario='70'")));
    {
        // The next login asks nothing.
        Script script;
        EXPECT_TRUE(IdentificaUsuario("70", "PROPIA1", 7, nombre));
        EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    }
}

TEST_F(DerechosTest, ChangeRefusesTheSamePasswordAndStoresTheHash)
{
    Script script;
    script.Modal(1).Modal(1);
    EXPECT_FALSE(CambiaClaveUsuario("10", "SECRETO"));
    // the initial password is everybody's: no one's own
    EXPECT_FALSE(CambiaClaveUsuario("10", ClaveInicialUsuarios().toLower()));
    EXPECT_EQ(Avisos(script), (QStringList{"Las nueva contraseña debe ser diferente a la anterior",
                                           "La nueva contraseña no puede ser la contraseña inicial"}));
    EXPECT_FALSE(CambiaClaveUsuario("99", "OTRA1"));
    EXPECT_TRUE(CambiaClaveUsuario("10", "OTRA1"));
    const QString guardada = Texto("select clave_secreta from fun_usuarios where clave_usuario='10'");
    EXPECT_TRUE(EsClaveCifrada(guardada));
    EXPECT_TRUE(VerificaClave("OTRA1", guardada));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

TEST_F(DerechosTest, PriceLevelRights)
{
    Script script;
    for (const char* nivel : {"", "  ", "G", "Z"})
        EXPECT_TRUE(DerechoNivelPrecio(true, "10", nivel)) << nivel;
    EXPECT_TRUE(DerechoNivelPrecio(false, "20", "B"));   // his group's right 501
    EXPECT_EQ(gUsuario, "20");
    EXPECT_TRUE(script.Texts().isEmpty()) << script.Report().toStdString();
    script.Modal(0);
    EXPECT_FALSE(DerechoNivelPrecio(false, "10", "B"));  // asks, cancelled
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

TEST_F(DerechosTest, CutAuthorisationOnlyByTheNamedUser)
{
    const QString antes = gUsuario;
    Script script;
    QStringList funcion;
    script.Modal([&funcion](QDialog& d) {
        auto& f = static_cast<TFrmIdentificacion&>(d);
        funcion << f.LblFuncion->text() << f.CmbUsuarios->currentText();
        EXPECT_FALSE(f.CmbUsuarios->isEnabled());
        EXPECT_TRUE(f.EdtContrasena->hasFocus());
        QTest::keyClicks(f.EdtContrasena, "SECRETO");
        QTest::keyClick(f.EdtContrasena, Qt::Key_Return);
        return ui::testing::DialogResult;
    });
    EXPECT_TRUE(AutorizaCorte("10"));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(funcion, (QStringList{"Autorizacion de CAJERO UNO para obtener su corte",
                                    "10      CAJERO UNO"}));
    EXPECT_EQ(gNombreAutorizadorRequerido, "CAJERO UNO");
    EXPECT_EQ(gUsuario, antes);

    // The next authorisation that shows the dialog forgets the named user.
    Script otra;
    otra.Modal(Teclea({{"20", "JEFE1"}}));
    EXPECT_TRUE(PideAutorizacion(7));
    EXPECT_EQ(gAutorizadorRequerido, "");
    EXPECT_EQ(gUsuario, "20");
}

TEST_F(DerechosTest, FingerprintModeSaysThereIsNoReaderAndUsesThePassword)
{
    gHuellaHabilitada = true;
    ASSERT_EQ(test::InsertaFila("cajas", {{"numero", 1}, {"nombre", "CAJA1"},
                                          {"forma_operar_usuarios", "2"}}),
              "");
    Script script;
    script.Modal(1).Modal(Teclea({{"20", "JEFE1"}}));
    EXPECT_TRUE(PideAutorizacion(7));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(Avisos(script), QStringList{"No hay lector de huella disponible en este "
                                          "sistema.\nIdentifíquese con su contraseña"});
    EXPECT_EQ(gFormaIdentificacion, '0');
    EXPECT_EQ(gUsuario, "20");
}

TEST_F(DerechosTest, F2SearchesTheUsers)
{
    Script script;
    QString elegido;
    script.Modal([&elegido](QDialog& d) {
        auto& f = static_cast<TFrmIdentificacion&>(d);
        EXPECT_EQ(f.CmbUsuarios->count(), 3);
        EXPECT_EQ(f.CmbUsuarios->itemText(1), "10      CAJERO UNO");
        QTest::keyClick(f.CmbUsuarios, Qt::Key_F2);
        elegido = f.CmbUsuarios->currentText();
        EXPECT_EQ(f.focusWidget(), f.EdtContrasena);   // focused again once active
        QTest::keyClicks(f.EdtContrasena, "JEFE1");
        QTest::mouseClick(f.BitAceptar, Qt::LeftButton);
        return ui::testing::DialogResult;
    });
    script.Modal([](QDialog& d) {
        auto& b = static_cast<TFrmBuscaCatalogo&>(d);
        EXPECT_EQ(b.windowTitle(), "Búsqueda de Usuarios");
        QTest::keyClick(b.edtBuscar, Qt::Key_F2);   // by name
        EXPECT_EQ(b.lblBuscar->text(), "Buscar Nombre");
        QTest::keyClicks(b.edtBuscar, "dos");
        QTest::keyClick(b.edtBuscar, Qt::Key_Return);
        QTest::keyClick(b.edtBuscar, Qt::Key_Down);
        QTest::keyClick(b.GridDatos, Qt::Key_Return);
        return ui::testing::DialogResult;
    });
    EXPECT_TRUE(PideAutorizacion(7));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(elegido, "20      GERENTE DOS");
    EXPECT_EQ(gUsuario, "20");
}

} // namespace
