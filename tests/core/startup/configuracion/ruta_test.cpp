#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/startup/CvnConfiguracion.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposInicializa.h"
#include "platform/files/Encoding.h"

namespace {

// The file named by argument 1 is read where it points: an absolute name is
// not taken as relative to the current folder; a relative one is.
TEST(RutaConfiguracion, AbsoluteAndRelativeNamesAreReadWhereTheyPoint)
{
    QTemporaryDir dir, otro;
    ASSERT_TRUE(dir.isValid() && otro.isValid());
    QDir(dir.path()).mkpath("trabajo");
    QDir(dir.path()).mkpath("exporta");
    ASSERT_TRUE(files::WriteText(dir.filePath("c.ini"),
                                 "[Directorios]\r\nDirectorioTrabajo=" + dir.filePath("trabajo") +
                                     "\r\nDirectorioExporta=" + dir.filePath("exporta") +
                                     "\r\n[BaseDatos]\r\nSQLTipo=SQLServer\r\nSQLBaseDatos=lejos\r\n"));
    const QString anterior = QDir::currentPath();
    QDir::setCurrent(otro.path());
    InicializaVariablesGlobales();
    FijaNombreArchivoConfiguracion(dir.filePath("c.ini"));
    EXPECT_TRUE(LeeConfiguracion(false));
    EXPECT_EQ(gSQLBaseDatos, "lejos");

    QDir::setCurrent(dir.path());
    InicializaVariablesGlobales();
    FijaNombreArchivoConfiguracion("c.ini");
    EXPECT_TRUE(LeeConfiguracion(false));
    EXPECT_EQ(gSQLBaseDatos, "lejos");

    FijaNombreArchivoConfiguracion(QString());
    QDir::setCurrent(anterior);
    InicializaVariablesGlobales();
}

} // namespace
