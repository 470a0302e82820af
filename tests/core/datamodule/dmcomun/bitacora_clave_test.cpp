// The server's error text of a failed statement that carries a password is
// masked in the log like the statement itself: the message can echo values.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/dialogs/CvnAvisos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "platform/files/Encoding.h"
#include "support/TestDatabase.h"
#include "support/corvanta/ModuloComun.h"

namespace {

// Unusual enough that finding it in a message or log can only mean the password itself came
// through.
const QString kSecreto = "S3creta#1";

// Gives each test a log folder of its own and a table whose primary key is the password, so that
// the server repeats the value in its duplicate-key message.
class BitacoraConClave : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        ASSERT_TRUE(trabajo.isValid());
        gTipoBaseDatos = 1;
        // Set before the module connects, so that its log goes to the temporary folder.
        // QTemporaryDir gives a path without a final slash, so one is added.
        gDirectorioTrabajo = trabajo.path() + "/";
        ASSERT_EQ(test::Exec("CREATE TABLE IF NOT EXISTS claves_bitacora (clave varchar(20) NOT NULL, "
                             "PRIMARY KEY (clave))"), "");
        // A row left by an earlier run would make the first insert of the test fail as a
        // duplicate.
        test::Exec("DELETE FROM claves_bitacora");
        dm = test::ConectaDMComun();
        ASSERT_TRUE(dm);
    }

    void TearDown() override { test::DescartaDMComun(dm); }

    // Returns the whole log as text, decoded from Windows-1252. It is empty when there is no file,
    // so a test must check for that before it trusts that something is absent.
    QString Bitacora() const
    {
        QFile f(ArchivoBitacora(QDateTime::currentDateTime()));
        return f.open(QIODevice::ReadOnly) ? files::FromWindows1252(f.readAll()) : QString();
    }

    QTemporaryDir trabajo;
    std::unique_ptr<TDMComun> dm;
};

} // namespace

TEST_F(BitacoraConClave, ElMensajeDelServidorNoMuestraLaClave)
{
    const struct Caso {
        const char* nombre;
        QString sql;
    } casos[] = {
        // MariaDB quotes the rest of the statement after the error's place
        {"syntax error", "update claves_bitacora sett clave='" + kSecreto + "' where clave='x'"},
        // and the value of a duplicate key
        {"duplicate key", "insert into claves_bitacora (clave) values ('" + kSecreto + "')"},
    };
    QString error;
    // The first insert has to succeed: it stores the key that the second case then repeats.
    ASSERT_TRUE(dm->EjecutaSQL(false, true, casos[1].sql, error)) << error.toStdString();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Removing the log first leaves only the entry of this case to be read.
        QFile::remove(ArchivoBitacora(QDateTime::currentDateTime()));
        // With these flags the error is logged but not shown.
        EXPECT_FALSE(dm->EjecutaSQL(false, true, c.sql, error));
        // the caller still gets the server's own text
        EXPECT_TRUE(error.contains(kSecreto)) << error.toStdString();
        const QString bitacora = Bitacora();
        // Without this check an error that was never logged would pass the next line as well.
        EXPECT_FALSE(bitacora.isEmpty());
        EXPECT_FALSE(bitacora.contains(kSecreto)) << bitacora.toStdString();
        EXPECT_TRUE(bitacora.contains("'****'")) << bitacora.toStdString();
    }
}

TEST(TextoErrorParaBitacora, FormasDelMensaje)
{
    // 75 characters, longer than the 64 the message below keeps. The full value is therefore not
    // in the message, and only its beginning can be recognised.
    const QString largo = "Clave" + QString(70, 'x');
    // Whether to mask is decided by the statement, not the message. Once it carries a password,
    // quoted parts are masked even when harmless, such as the key name PRIMARY. In the case with
    // O'Hara1 the statement has the quote doubled and the message has it single, so the two texts
    // differ for the same value.
    const struct Caso {
        const char* nombre;
        QString error, sql, esperado;
    } casos[] = {
        {"SQL Server repeats a duplicate key in parentheses",
         "Violation of PRIMARY KEY constraint. The duplicate key value is (" + kSecreto + ").",
         "insert into fun_usuarios values ('AB', '" + kSecreto + "')",
         "Violation of PRIMARY KEY constraint. The duplicate key value is (****)."},
        {"a value the server cut short",
         "Duplicate entry '" + largo.left(64) + "' for key 'PRIMARY'",
         "update fun_usuarios set clave_secreta='" + largo + "'",
         "Duplicate entry '****' for key '****'"},
        {"a quote doubled in the statement", "Duplicate entry 'O'Hara1' for key 'PRIMARY'",
         "update sucursales set clave_conexion_vpn='O''Hara1'", "Duplicate entry '****' for key '****'"},
        {"no password in the statement: the message stays",
         "Duplicate entry '001' for key 'PRIMARY'", "insert into cajas values ('001')",
         "Duplicate entry '001' for key 'PRIMARY'"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TextoErrorParaBitacora(c.error, c.sql), c.esperado) << c.nombre;
}
