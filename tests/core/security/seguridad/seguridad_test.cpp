/*
 * Runs the start-up seeding of functions, users, groups, rights and printers against a test
 * database and checks what it writes, restores and leaves alone. The fixture empties the five
 * tables before each test, so a first start finds a new database. Some tests then change rows with
 * plain SQL, start again and read the tables back through the small query helpers. A Script in
 * each test collects the messages shown meanwhile; a normal start must show none. The initial
 * password comes from a temporary configuration file, which must be written before the start that
 * adds the users.
 */
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/security/CvnClaves.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposImpresora.h"
#include "core/util/CvnUtilsClaves.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"

namespace {

// Cuentas returns its numbers in this order, and the expected list in the first test follows it:
// functions, users, groups, rights, printers.
const char* const kTablas[] = {"fun_funciones", "fun_usuarios", "fun_grupos", "fun_derechos",
                               "impresoras"};

int Entero(const QString& sql)
{
    return test::Valor(sql).toInt();
}

QString Texto(const QString& sql)
{
    return test::Valor(sql).toString();
}

QList<int> Cuentas()
{
    QList<int> r;
    for (const char* t : kTablas)
        r << Entero(QString("select count(*) from ") + t);
    return r;
}

int AnchoClaveSecreta()
{
    // The schema condition keeps a table of the same name in another database on the server out of
    // the result.
    return Entero("select CHARACTER_MAXIMUM_LENGTH from information_schema.COLUMNS where "
                  "TABLE_SCHEMA=DATABASE() and TABLE_NAME='fun_usuarios' and "
                  "COLUMN_NAME='clave_secreta'");
}

QString AnchaClaveSecreta(int ancho)
{
    // MODIFY replaces the whole column definition, so not null and the empty default are repeated
    // here; left out, they would be lost.
    return test::Exec(QString("alter table fun_usuarios modify clave_secreta varchar(%1) not null "
                              "default ''").arg(ancho));
}

// A common data module on this executable's database, with the security
// tables empty, as on a database that no program has started yet.
class SeguridadTest : public ::testing::Test {
protected:
    // Ends with an open module, empty tables and a configuration path to a file that does not
    // exist yet, so a test that writes none seeds the initial password POMARELU.
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        ASSERT_FALSE(test::CreaBaseCorvanta().isEmpty());
        // Until the schema holds the hash, the test database is widened here.
        if (AnchoClaveSecreta() < kAnchoClaveSecreta) {
            ASSERT_EQ(AnchaClaveSecreta(kAnchoClaveSecreta), "");
        }
        ASSERT_TRUE(trabajo.isValid());
        gArchivoConfiguracion = trabajo.filePath("CORVANTASQL.INI");
        gTipoBaseDatos = 1;
        dm = test::ConectaDMComun();
        ASSERT_TRUE(dm);
        for (const char* t : kTablas)
            ASSERT_EQ(test::Exec(QString("delete from ") + t), "");
    }

    void TearDown() override
    {
        // The global is cleared before the module is destroyed, so it cannot be left pointing at a
        // deleted object. This runs after a failed SetUp too, when dm may still be empty and reset
        // does nothing.
        DMComun = nullptr;
        dm.reset();
        // Dropped here and not in the test, so an assertion that ends the test early does not
        // leave a trigger that refuses right 7 in later tests.
        test::Exec("drop trigger if exists rechaza_derecho");
    }

    // The two seeding steps of the start-up.
    bool Arranca(ui::testing::Script& script)
    {
        // The printers are registered even when the first step returns false, and the caller gets
        // only the first result. The message check is an EXPECT because ASSERT needs a function
        // returning void.
        const bool ok = dm->VerificaFunciones();
        dm->RegistraImpresorasDefault();
        EXPECT_TRUE(script.Texts().isEmpty()) << script.Report().toStdString();
        return ok;
    }

    // Replaces the whole file with one encoded password. Users already in the table keep theirs;
    // the new one counts only for users added later.
    void ConfiguraClaveInicial(const QString& clave)
    {
        QFile f(gArchivoConfiguracion);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Parametros]\r\nClaveInicialUsuarios=" + CodificaClaveIni(clave).toLatin1() + "\r\n");
    }

    QTemporaryDir trabajo;
    std::unique_ptr<TDMComun> dm;
};

TEST_F(SeguridadTest, FirstStartSeedsFunctionsUsersGroupsRightsAndPrinters)
{
    ui::testing::Script script;
    ASSERT_TRUE(Arranca(script));

    EXPECT_EQ(Entero("select count(*) from fun_funciones"), 282);
    EXPECT_EQ(Entero("select count(*) from fun_funciones where con_clave='S'"), 231);
    EXPECT_EQ(Entero("select count(*) from fun_funciones where registra_auditoria='S'"), 192);
    // Audited functions are a subset of those with con_clave S: 192 of the 231, which leaves 39
    // with the first flag alone.
    EXPECT_EQ(Entero("select count(*) from fun_funciones where registra_auditoria='S' and "
                     "con_clave<>'S'"), 0);
    EXPECT_EQ(Entero("select count(*) from fun_funciones where posicion_llave<>'N'"), 0);
    struct Funcion { int id; const char* texto; const char* clave; const char* auditoria; };
    // The sample covers the flag pairs S/S, S/N and N/N. The texts of 48 and 51 stop at exactly 50
    // characters, in cobra, and are compared whole.
    const Funcion funciones[] = {
        {1, "Entrada a ventas", "S", "N"}, {2, "Finaliza ventas", "N", "N"},
        {4, "Abrir cajon del dinero", "S", "S"},
        {48, "Corte fin de dia con ventas de mostrador por cobra", "S", "S"},
        {51, "Corte fin de turno con ventas pendientes por cobra", "N", "N"},
        {56, "Autoriza facturar ventas dias pasados", "N", "N"},
        {200, "Consulta sucursales", "N", "N"}, {267, "Modifica datos doctores", "S", "S"},
        {269, "Edita Excepciones Importa Arts", "S", "S"},
        {270, "Entrada al modulo de depuración", "S", "S"},
        {274, "Recalcula puntos cliente frecu", "S", "S"},
        {327, "Rep. Observaciones artículos", "S", "N"}, {328, "Rep. Estado del Negocio", "S", "N"},
        {411, "Desbloquea edición pedido", "S", "S"}, {505, "Operacion a efectuar tipo F", "S", "S"},
        {551, "Finaliza Verificador de Precios", "N", "N"},
        {664, "Ejecuta Importaciones Automaticas", "N", "N"},
        {672, "Importa Clientes Monedero", "S", "S"}};
    for (const Funcion& f : funciones) {
        const QString donde = QString(" from fun_funciones where id_funcion=%1").arg(f.id);
        EXPECT_EQ(Texto("select descripcion" + donde), QString::fromUtf8(f.texto)) << f.id;
        EXPECT_EQ(Texto("select con_clave" + donde), f.clave) << f.id;
        EXPECT_EQ(Texto("select registra_auditoria" + donde), f.auditoria) << f.id;
    }
    EXPECT_EQ(Entero("select count(*) from fun_funciones where id_funcion=268"), 0);

    // Supervisor with every right.
    EXPECT_EQ(Texto("select nombre from fun_usuarios where clave_usuario='00'"), "SUPERVISOR");
    EXPECT_EQ(Texto("select estatus from fun_usuarios where clave_usuario='00'"), "A");
    EXPECT_EQ(Texto("select grupo from fun_usuarios where clave_usuario='00'"), "");
    const QDate expira = test::Valor("select fecha_expira from fun_usuarios where clave_usuario='00'")
                             .toDate();
    // One day of tolerance covers a run that passes midnight between the seeding and this check.
    EXPECT_LE(std::abs(expira.daysTo(QDate::currentDate().addDays(365))), 1);
    EXPECT_EQ(Entero("select count(*) from fun_derechos where grupo_usuario='U' and clave='00' and "
                     "permite='S' and otorga='S'"), 282);

    // Default groups, users and group rights.
    EXPECT_EQ(Texto("select group_concat(concat(clave_grupo,':',descripcion,':',estatus) order by "
                    "clave_grupo) from fun_grupos"),
              "CA:CAJEROS:1,CO:COMPRADORES:3,GE:GERENTES:8");
    EXPECT_EQ(Texto("select group_concat(concat(clave_usuario,':',nombre,':',grupo,':',estatus,':',"
                    "porcentaje_comision) order by clave_usuario) from fun_usuarios"),
              "00:SUPERVISOR::A:0,01:GERENTE:GE:A:1,02:COMPRADOR:CO:A:0,03:CAJERO:CA:A:0");
    EXPECT_EQ(Texto("select group_concat(funcion order by funcion) from fun_derechos where "
                    "grupo_usuario='G' and clave='CA' and permite='S' and otorga='N'"),
              "1,2,47,52");
    EXPECT_EQ(Entero("select count(*) from fun_derechos where grupo_usuario='G' and clave='CO' and "
                     "permite='S' and otorga='N'"), 8 + 26 + 19);
    // The ranges hold 8, 26 and 19 numbers, 53 together. With the count above and the total of
    // rights further down, this shows that CO has no right outside them.
    EXPECT_EQ(Entero("select count(*) from fun_derechos where grupo_usuario='G' and clave='CO' and "
                     "(funcion between 216 and 223 or funcion between 301 and 326 or "
                     "funcion between 400 and 418)"), 53);
    EXPECT_EQ(Entero("select count(*) from fun_derechos where grupo_usuario='G' and clave='GE' and "
                     "permite='S' and otorga='S'"), 282);

    // Every default user has the initial password, only as a salted hash.
    data::Query usuarios(dm->Conexion0());
    usuarios.SetSQL("select clave_usuario, clave_secreta from fun_usuarios");
    ASSERT_TRUE(usuarios.Open());
    QStringList vistas;
    for (usuarios.First(); !usuarios.Eof(); usuarios.Next()) {
        const QString guardada = usuarios.FieldByName("clave_secreta").AsString();
        EXPECT_TRUE(EsClaveCifrada(guardada)) << guardada.toStdString();
        EXPECT_TRUE(VerificaClave("POMARELU", guardada));
        EXPECT_FALSE(vistas.contains(guardada));
        vistas << guardada;
    }
    EXPECT_EQ(vistas.size(), 4);

    // Printer definitions, escape sequences as written.
    const QStringList impresoras = {
        "EPSONF|EPSON CARTA|13|10|12|10 10|10,10,10,10,10,10,10,10,10|27 15|27 50||27,67,60||||"
        "|||0|132|A|S||",
        "EPSONT|EPSON TICKET|13|10|12||10 10 10 10 10 10|27 15|27 50|||27 105|||"
        "|27 112 0 40 40|29 104 50 29 72 2 29 107 2|0|40|A|S||",
        "LASER|LASER / DESKJET|13|10|27 38 108 48 72|10 10||27 40 49 48 85|27 40 115 48 80|"
        "27 38 107 50 83|27 38 108 50 65|||||||0|132|A|S||",
        "STAR|STAR TICKET|13|10|10||27 97 7|27 77||||27,100,1|||27|7|27 98 51 52 51 73|0|40|A|S||"};
    data::Query q(dm->Conexion0());
    // The table's own column order decides the joined text, and the sort on the key makes the rows
    // meet the list above in its alphabetical order.
    q.SetSQL("select * from impresoras order by id_impresora");
    ASSERT_TRUE(q.Open());
    // Four rows are required first, since the loop takes one list entry per row and a fifth row
    // would run past the end.
    ASSERT_EQ(q.RecordCount(), 4);
    ASSERT_EQ(q.FieldCount(), 23);
    for (int i = 0; !q.Eof(); q.Next(), ++i) {
        QStringList fila;
        for (int c = 0; c < q.FieldCount(); ++c)
            fila << q.Fields(c).AsString();
        EXPECT_EQ(fila.join('|'), impresoras[i]);
    }

    // A second start changes nothing.
    const QList<int> antes = Cuentas();
    // Rights add up to 621: 282 for the supervisor, 4 for CA, 53 for CO and 282 for GE.
    EXPECT_EQ(antes, (QList<int>{282, 4, 3, 282 + 4 + 53 + 282, 4}));
    ASSERT_TRUE(Arranca(script));
    EXPECT_EQ(Cuentas(), antes);
    // Comparing the text and not the password matters: hashing POMARELU again would use another
    // salt and give a different text.
    EXPECT_EQ(Texto("select clave_secreta from fun_usuarios where clave_usuario='01'"),
              vistas[1]) << "a password is never rewritten by the seeding";
}

TEST_F(SeguridadTest, DefaultUsersTakeTheConfiguredPassword)
{
    ConfiguraClaveInicial("Sucursal7");
    ui::testing::Script script;
    ASSERT_TRUE(Arranca(script));
    for (const char* u : {"00", "01", "02", "03"}) {
        const QString guardada =
            Texto(QString("select clave_secreta from fun_usuarios where clave_usuario='%1'").arg(u));
        EXPECT_TRUE(VerificaClave("SUCURSAL7", guardada)) << u;
        EXPECT_FALSE(VerificaClave("POMARELU", guardada)) << u;
    }
}

TEST_F(SeguridadTest, WhatEachStartPutsBackAndWhatItKeeps)
{
    ui::testing::Script script;
    ASSERT_TRUE(Arranca(script));
    const QString claveGerente = Texto("select clave_secreta from fun_usuarios where clave_usuario='01'");

    ASSERT_EQ(test::Exec("update fun_funciones set con_clave='N', registra_auditoria='N', "
                         "descripcion='Otra cosa' where id_funcion=4"), "");
    ASSERT_EQ(test::Exec("insert into fun_funciones values (999,'Funcion propia','S','S','N')"), "");
    ASSERT_EQ(test::Exec("delete from fun_derechos where grupo_usuario='U' and clave='00' and "
                         "funcion=7"), "");
    // With 00 gone but three users left, the table is not empty, so the next start adds no default
    // user.
    ASSERT_EQ(test::Exec("delete from fun_usuarios where clave_usuario='00'"), "");
    ASSERT_EQ(test::Exec("update impresoras set abre_cajon='1 2 3', columnas=48 where "
                         "id_impresora='STAR'"), "");
    ASSERT_EQ(test::Exec("delete from impresoras where id_impresora='LASER'"), "");
    ConfiguraClaveInicial("NUEVA123");

    ASSERT_TRUE(Arranca(script));
    EXPECT_EQ(Texto("select concat(descripcion,'|',con_clave,'|',registra_auditoria) from "
                    "fun_funciones where id_funcion=4"),
              "Abrir cajon del dinero|N|N") << "the text comes back, the flags stay";
    EXPECT_EQ(Entero("select count(*) from fun_funciones where id_funcion=999"), 1);
    // The right comes back although user 00 does not: rights are restored by key, with no user row
    // needed.
    EXPECT_EQ(Entero("select count(*) from fun_derechos where grupo_usuario='U' and clave='00' and "
                     "funcion=7 and permite='S' and otorga='S'"), 1);
    EXPECT_EQ(Entero("select count(*) from fun_usuarios where clave_usuario='00'"), 0)
        << "a deleted supervisor never comes back with a password others may know";
    EXPECT_EQ(Entero("select count(*) from fun_usuarios"), 3);
    EXPECT_EQ(Texto("select clave_secreta from fun_usuarios where clave_usuario='01'"), claveGerente);
    EXPECT_EQ(Texto("select concat(abre_cajon,'|',columnas) from impresoras where id_impresora='STAR'"),
              "1 2 3|48");
    EXPECT_EQ(Texto("select salto_hoja from impresoras where id_impresora='LASER'"), "27 38 108 48 72");
}

TEST_F(SeguridadTest, DefaultUsersOnlyIntoADatabaseWithoutUsers)
{
    // Users deleted by the administrator, the supervisor too, never come
    // back with the initial password; only a table without any user gets
    // them.
    struct Caso { QStringList usuarios; int despues; };
    // Only the empty table gets the four default users. In the other cases the count stays as
    // inserted: 00 alone gives 1, and XX alone gives 1 because not even the supervisor is added.
    const Caso casos[] = {{{}, 4}, {{"00"}, 1}, {{"00", "XX"}, 2}, {{"XX"}, 1}, {{"XX", "YY"}, 2}};
    for (const Caso& c : casos) {
        ASSERT_EQ(test::Exec("delete from fun_usuarios"), "");
        ASSERT_EQ(test::Exec("delete from fun_derechos where grupo_usuario='U'"), "");
        for (const QString& u : c.usuarios)
            ASSERT_EQ(test::InsertaFila("fun_usuarios", {{"clave_usuario", u}, {"nombre", u}}), "");
        ui::testing::Script script;
        ASSERT_TRUE(dm->VerificaFunciones()) << script.Report().toStdString();
        EXPECT_EQ(Entero("select count(*) from fun_usuarios"), c.despues) << c.usuarios.join(',').toStdString();
    }
}

TEST_F(SeguridadTest, GroupRightsComeBackOnlyWhenNoGroupHasAny)
{
    ui::testing::Script script;
    ASSERT_TRUE(Arranca(script));
    // Each change below also takes one supervisor right, so that the start
    // rewrites the rights and looks at the default ones.
    ASSERT_EQ(test::Exec("delete from fun_derechos where grupo_usuario='G' and clave<>'GE'"), "");
    ASSERT_EQ(test::Exec("delete from fun_derechos where grupo_usuario='U' and funcion=2"), "");
    ASSERT_TRUE(Arranca(script));   // GE still has rights: nothing is added
    // Only the 282 rights of GE are left; the 4 of CA and 53 of CO stay away because one group
    // still has some.
    EXPECT_EQ(Entero("select count(*) from fun_derechos where grupo_usuario='G'"), 282);

    ASSERT_EQ(test::Exec("delete from fun_grupos where clave_grupo='GE'"), "");
    ASSERT_EQ(test::Exec("delete from fun_derechos where grupo_usuario='G'"), "");
    ASSERT_EQ(test::Exec("delete from fun_derechos where grupo_usuario='U' and funcion=1"), "");
    ASSERT_TRUE(Arranca(script));
    EXPECT_EQ(Entero("select count(*) from fun_derechos where grupo_usuario='G'"), 4 + 53 + 282);
    // Group rights and group rows are restored separately: GE gets its 282 rights back, but its
    // row stays deleted and two groups remain.
    EXPECT_EQ(Entero("select count(*) from fun_grupos"), 2);
}

TEST_F(SeguridadTest, FailedRewriteOfSupervisorRightsIsUndone)
{
    ui::testing::Script inicio;
    ASSERT_TRUE(Arranca(inicio));
    // The missing right makes the next check rewrite the supervisor's rights, and the trigger then
    // refuses that very insert, after others may already have been replaced.
    ASSERT_EQ(test::Exec("delete from fun_derechos where grupo_usuario='U' and funcion=7"), "");
    ASSERT_EQ(test::Exec("create trigger rechaza_derecho before insert on fun_derechos for each row "
                         "if new.grupo_usuario='U' and new.funcion=7 then signal sqlstate '45000' "
                         "set message_text='derecho rechazado'; end if"), "");

    ui::testing::Script script;
    // The call still returns true: a failed rewrite of the rights is reported through the
    // messages, not through the result.
    EXPECT_TRUE(dm->VerificaSupervisor());
    // The count is asserted first because the next lines index the list: the server's error, then
    // the notice to the user.
    ASSERT_EQ(script.Texts().size(), 2) << script.Report().toStdString();
    EXPECT_TRUE(script.Texts()[0].contains("derecho rechazado"));
    EXPECT_EQ(script.Texts()[1], QString::fromUtf8("No se pudieron registrar los derechos del "
                                                   "usuario SUPERVISOR; se conservan los que tenía."));
    EXPECT_FALSE(dm->Conexion0()->InTransaction());
    // This is 282 less the one deleted above; the rewrite neither added it nor lost the others.
    EXPECT_EQ(Entero("select count(*) from fun_derechos where grupo_usuario='U' and clave='00'"), 281)
        << "the supervisor keeps the rights he had";

    // A later posting on the same connection is committed at once.
    QString error;
    ASSERT_TRUE(dm->EjecutaSQL(false, false, "update fun_grupos set descripcion='CAJAS' where "
                                             "clave_grupo='CA'", error)) << error.toStdString();
    EXPECT_EQ(Texto("select descripcion from fun_grupos where clave_grupo='CA'"), "CAJAS");
}

TEST_F(SeguridadTest, NarrowPasswordColumnStopsInsteadOfCuttingTheHash)
{
    ASSERT_EQ(AnchaClaveSecreta(20), "");
    ui::testing::Script script;
    const bool ok = dm->VerificaFunciones();
    // Counted before the column is widened, and checked after, so the table is back to its width
    // whatever the checks say.
    const int usuarios = Entero("select count(*) from fun_usuarios");
    ASSERT_EQ(AnchaClaveSecreta(kAnchoClaveSecreta), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(usuarios, 0);
    // The hash takes 88 characters: 22 up to the separator after the iteration count and 66 for
    // salt, separator and key. Comparing the whole list also proves that this is the only message
    // shown.
    EXPECT_EQ(script.Texts(),
              QStringList{QString::fromUtf8("La columna clave_secreta de fun_usuarios admite 20 "
                                            "caracteres y la contraseña cifrada ocupa 88; amplíela "
                                            "a 128 caracteres.")});
}

} // namespace
