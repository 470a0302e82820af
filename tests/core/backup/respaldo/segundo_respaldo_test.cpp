// A second backup in the same minute keeps the first one.
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/backup/CvnRespalda.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"

namespace {

TEST(SegundoRespaldo, TakesTheNextFreeNameInsteadOfReplacingTheFirst)
{
    CVN_REQUIRE_DATABASE();
    auto dm = test::ConectaDMComun();
    ASSERT_TRUE(dm);
    QTemporaryDir respaldos;
    // These directories and the invoice switch are globals of the whole process, so their values
    // are kept here and put back at the end for the tests that run after this one.
    const QString directorio = gDirectorioRespaldo;
    const QString mysql = gDirectorioMySQL;
    const bool facturas = gUsaFacturaElectronica;
    gDirectorioRespaldo = respaldos.path() + "/";
    gDirectorioMySQL.clear();
    gUsaFacturaElectronica = false;

    QString primero, segundo;
    {
        ui::testing::Script script;
        ASSERT_TRUE(RespaldaBaseDatos(true, primero)) << primero.toStdString();
        ASSERT_TRUE(RespaldaBaseDatos(true, segundo)) << segundo.toStdString();
    }
    // Two files mean two names and no plain dump left beside the zips; a replaced zip would leave
    // one. The count also holds when the minute turns between the calls, as the names then differ
    // by themselves.
    const QStringList archivos = QDir(respaldos.path()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(archivos.size(), 2) << archivos.join(',').toStdString();
    EXPECT_NE(primero, segundo);
    gDirectorioRespaldo = directorio;
    gDirectorioMySQL = mysql;
    gUsaFacturaElectronica = facturas;
    test::DescartaDMComun(dm);
}

TEST(SegundoRespaldo, FreeNameLooksAtTheDumpAndItsArchive)
{
    QTemporaryDir d;
    const QString a = d.filePath("BASE2.68202601011010.sql");
    EXPECT_EQ(ArchivoRespaldoLibre(a), a);
    // Only the archive exists here, yet the .sql name counts as taken. The suffix starts at 2 and
    // goes before the extension.
    QFile(d.filePath("BASE2.68202601011010.ZIP")).open(QIODevice::WriteOnly);
    EXPECT_EQ(ArchivoRespaldoLibre(a), d.filePath("BASE2.68202601011010_2.sql"));
    // Now a dump without its archive blocks _2, so the search goes on to _3.
    QFile(d.filePath("BASE2.68202601011010_2.sql")).open(QIODevice::WriteOnly);
    EXPECT_EQ(ArchivoRespaldoLibre(a), d.filePath("BASE2.68202601011010_3.sql"));
}

} // namespace
