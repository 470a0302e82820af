// The exchange files against database A: golden files byte for byte (one
// case per export, parameters in entrada/parametros.txt), the workbooks as
// a spreadsheet reader sees them, and the failures: a block refused by the
// server, a stop request, a re-run of the payroll, the reset of modified
// marks.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposPerfil.h"
#include "exchange/CvnExporta.h"
#include "exchange/CvnExportaVentasNomina.h"
#include "platform/data/FaultInjection.h"
#include "platform/files/Workbook.h"
#include "support/CasosDorados.h"
#include "support/corvanta/BaseCorvanta.h"
#include "tests/exchange/ArnesExporta.h"

namespace {

// Runs the export a case names. The keys: rutina, and what it takes.
bool CorreCaso(const QMap<QString, QString>& p)
{
    const QString rutina = p.value("rutina");
    gEsFarmacia = p.value("farmacia") == "S";
    gUsaMonedero = p.value("monedero") == "S";
    if (p.contains("separador"))
        gSeparadorCampos = p.value("separador") == "TAB" ? QChar(9) : p.value("separador").at(0);
    const bool excel = p.value("excel") == "S";
    if (rutina == "articulos")
        return ExportaArticulos(p.value("clasificacion").toInt(), p.value("operacion"), p.value("desde"),
                                p.value("hasta"), p.value("origen"), p.value("destino"), false, excel,
                                p.value("modificados") == "S", p.value("pedido").toInt());
    if (rutina == "generales") {
        const QString autoinc = test::Valor("select autoinc from generales").toString();
        return ExportaGenerales("A", autoinc, autoinc, false, excel);
    }
    if (rutina == "movimientos")
        return ExportaMovimientos(p.value("desde"), p.value("hasta"), p.value("tipo"), p.value("sucursal"),
                                  false, excel);
    if (rutina == "plano")
        return ExportaMovimientosInventario(p.value("desde"), p.value("hasta"), p.value("tipo"),
                                            p.value("sucursal"), 0, excel);
    if (rutina == "nomina")
        return ExportaVentasNomina(p.value("fecha"), p.value("sucursal"), 0, false, excel);
    if (rutina == "conteos")
        return ExportaConteos(p.value("desde"), p.value("hasta"), p.value("sucursal"), 0, false, excel);
    ADD_FAILURE() << "rutina desconocida " << rutina.toStdString();
    return false;
}

class Dorados : public test::ExportaTest, public ::testing::WithParamInterface<test::CasoDorado> {};

TEST_P(Dorados, EscribeElArchivoEsperado)
{
    if (!dm)
        return;
    const test::CasoDorado& caso = GetParam();
    const auto p = caso.Parametros();
    if (p.value("rutina") == "mayorista")
        GTEST_SKIP() << "case of the wholesaler import (mayoristas_test)";
    ASSERT_TRUE(CorreCaso(p)) << salida.Texto().toStdString();
    EXPECT_TRUE(caso.ComparaCarpeta(carpeta.path() + (p.value("rutina") == "nomina" ? "/nomina" : "")));
    for (const QString& linea : p.value("memo").split('|', Qt::SkipEmptyParts))
        EXPECT_TRUE(salida.lineas.contains(linea)) << linea.toStdString() << "\n" << salida.Texto().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Casos, Dorados, test::CasosDorados("exchange"), test::NombreCasoDorado);

using Intercambio = test::ExportaTest;

TEST_F(Intercambio, LaBajaBorraSoloLaBitacoraQueEscribio)
{
    if (!dm)
        return;
    ASSERT_TRUE(ExportaArticulos(0, "B", "A", "B", "TODAS", "002", false, false, false, 0)) << salida.Texto().toStdString();
    const QString bajas = QString::fromLatin1(Archivo("Articulos.txt"));
    EXPECT_TRUE(bajas.contains("B\t\"AX\"\t\"\"")) << bajas.toStdString();
    EXPECT_EQ(test::Valor("select count(*) from concentrador_modificados_articulos where cod_articulo='AX'").toInt(), 0);
    EXPECT_EQ(test::Valor("select count(*) from concentrador_modificados_articulos where cod_articulo='C9'").toInt(), 1);
}

TEST_F(Intercambio, SoloModificadosDejaMarcadoLoQueNoEscribio)
{
    if (!dm)
        return;
    ASSERT_TRUE(ExportaArticulos(0, "A", "A", "B", "TODAS", "TODAS", false, false, true, 0)) << salida.Texto().toStdString();
    EXPECT_EQ(test::Valor("select modificado from articulos_maestro where cod_articulo='A1'").toString(), "N");
    EXPECT_EQ(test::Valor("select modificado from articulos_maestro where cod_articulo='C1'").toString(), "S");
    EXPECT_TRUE(Archivo("Articulos.txt").contains("\"A1\""));
}

TEST_F(Intercambio, UnBloqueRechazadoDejaElArchivoComoEstaba)
{
    if (!dm)
        return;
    QFile previo(QDir(carpeta.path()).filePath("MovMaestro-001.txt"));
    ASSERT_TRUE(previo.open(QIODevice::WriteOnly));
    previo.write("anterior\r\n");
    previo.close();
    // the detail block's SELECT is the second statement of the run
    int enviados = 0;
    data::SetStatementFault([&enviados](data::Connection&, const QString& sql) -> QString {
        if (sql.contains("movimientos_detalle a") && ++enviados == 1)
            return "servidor caido";
        return {};
    });
    const bool ok = ExportaMovimientos("15/03/2024", "15/03/2024", "TODOS", "001", false, false);
    data::SetStatementFault({});
    EXPECT_FALSE(ok);
    EXPECT_TRUE(salida.Texto().contains("servidor caido al exportar ")) << salida.Texto().toStdString();
    EXPECT_TRUE(salida.lineas.contains("Proceso de exportación abortado"));
    EXPECT_EQ(Archivo("MovMaestro-001.txt"), QByteArray("anterior\r\n"));
    EXPECT_EQ(Archivos(), QStringList{"MovMaestro-001.txt"});
}

TEST_F(Intercambio, CortesFallaCuandoFallaCualquierBloque)
{
    if (!dm)
        return;
    data::SetStatementFault([](data::Connection&, const QString& sql) -> QString {
        return sql.contains("from cortes_detalle") ? QStringLiteral("sin tabla") : QString();
    });
    const bool ok = ExportaCortes("15/03/2024", "15/03/2024", "TODOS", "001", false, false);
    data::SetStatementFault({});
    EXPECT_FALSE(ok);
    EXPECT_TRUE(salida.Texto().contains("0 registros exportados en Cortes_entregas")) << salida.Texto().toStdString();
    EXPECT_TRUE(Archivos().isEmpty());
}

TEST_F(Intercambio, UnaCorridaDetenidaNoEscribe)
{
    if (!dm)
        return;
    salida.detener = true;
    EXPECT_FALSE(ExportaMovimientos("15/03/2024", "15/03/2024", "TODOS", "001", false, false));
    EXPECT_TRUE(salida.lineas.contains("Proceso de exportación abortado"));
    EXPECT_TRUE(Archivos().isEmpty());
}

// A stop flag left over from an earlier run decides nothing: the new run
// writes its file.
TEST_F(Intercambio, UnaBanderaViejaNoVaciaLaExportacion)
{
    if (!dm)
        return;
    gCancelaProceso = true;
    ASSERT_TRUE(TCorridaExporta().Exporta("Uno.txt", "sucursales", "select * from sucursales order by id_sucursal", "A",
                                          true, true, false, false));
    EXPECT_TRUE(Archivo("Uno.txt").contains("\"002\""));
}

TEST_F(Intercambio, LaNominaDelDiaDejaUnSoloArchivo)
{
    if (!dm)
        return;
    ASSERT_TRUE(ExportaVentasNomina("15/03/2024", "001", 1, false, false));
    Reloj.Ahora = [] { return QDateTime(QDate(2024, 3, 15), QTime(23, 0, 0)); };
    ASSERT_TRUE(ExportaVentasNomina("15/03/2024", "001", 1, false, false));
    const QStringList archivos = QDir(carpeta.path() + "/nomina").entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(archivos, QStringList{"MXHRCORVANTA20240315230000.TXT"});
    EXPECT_TRUE(salida.lineas.isEmpty()) << salida.Texto().toStdString();
}

TEST_F(Intercambio, UnResultadoVacioEsUnBloqueCompleto)
{
    if (!dm)
        return;
    ASSERT_TRUE(ExportaConteos("01/01/2020", "01/01/2020", "001", 0, false, false));
    const QByteArray texto = Archivo("Conteos-001.txt");
    EXPECT_TRUE(texto.startsWith("conteos_maestro\r\nOperacion\t")) << texto.constData();
    EXPECT_TRUE(texto.endsWith("*FIN*\t0\r\n*FIN ARCHIVO*\t2\t0\r\n")) << texto.constData();
    EXPECT_EQ(texto.count("*FIN*\t0\r\n"), 2);
    EXPECT_TRUE(salida.lineas.contains("0 registros exportados en conteos_maestro"));
}

// Each block ends with its row count and the file with its blocks and rows;
// appending to a file of the earlier form counts what it already held.
TEST_F(Intercambio, ElArchivoTerminaConSusCuentas)
{
    if (!dm)
        return;
    QFile previo(QDir(carpeta.path()).filePath("Uno.txt"));
    ASSERT_TRUE(previo.open(QIODevice::WriteOnly));
    previo.write("impuestos\r\nOperacion\tcod_impuesto\r\nA\t\"I1\"\r\nA\t\"I2\"\r\n*FIN*\r\n\r\n");
    previo.close();
    {
        TCorridaExporta corrida;
        ASSERT_TRUE(corrida.Exporta("Uno.txt", "sucursales",
                                    "select id_sucursal from sucursales where id_sucursal in ('001','002') order by 1", "A",
                                    true, false, true, false));
        ASSERT_TRUE(corrida.Exporta("Uno.txt", "impuestos", "select cod_impuesto from impuestos where 1=0", "A", false, true,
                                    true, false));
    }
    EXPECT_EQ(Archivo("Uno.txt"), QByteArray("impuestos\r\nOperacion\tcod_impuesto\r\nA\t\"I1\"\r\nA\t\"I2\"\r\n*FIN*\t2\r\n\r\n"
                                             "sucursales\r\nOperacion\tid_sucursal\r\nA\t\"001\"\r\nA\t\"002\"\r\n*FIN*\t2\r\n"
                                             "impuestos\r\nOperacion\tcod_impuesto\r\n*FIN*\t0\r\n"
                                             "*FIN ARCHIVO*\t3\t4\r\n"));
    // again: the end line moves to the new end
    ASSERT_TRUE(TCorridaExporta().Exporta("Uno.txt", "sucursales",
                                          "select id_sucursal from sucursales where id_sucursal='001'", "A", true, true,
                                          true, false));
    EXPECT_TRUE(Archivo("Uno.txt").endsWith("*FIN*\t0\r\nsucursales\r\nOperacion\tid_sucursal\r\nA\t\"001\"\r\n*FIN*\t1\r\n"
                                            "*FIN ARCHIVO*\t4\t5\r\n")) << Archivo("Uno.txt").constData();
    EXPECT_EQ(Archivo("Uno.txt").count("*FIN ARCHIVO*"), 1);
    // a file cut inside a block is not appended to
    ASSERT_TRUE(previo.open(QIODevice::WriteOnly));
    previo.write("impuestos\r\nOperacion\tcod_impuesto\r\nA\t\"I1\"\r\n");
    previo.close();
    EXPECT_FALSE(TCorridaExporta().Exporta("Uno.txt", "sucursales", "select id_sucursal from sucursales", "A", true, true,
                                           true, false));
    EXPECT_EQ(Archivo("Uno.txt"), QByteArray("impuestos\r\nOperacion\tcod_impuesto\r\nA\t\"I1\"\r\n"));
}

// Exchange and export files hold customers, costs and settings: only their
// owner reads them.
TEST_F(Intercambio, LosArchivosSoloLosLeeSuDueno)
{
    if (!dm)
        return;
    ASSERT_TRUE(ExportaSucursales("A", "", "ZZZ", false, false)) << salida.Texto().toStdString();
    ASSERT_TRUE(test::ExportaTipo("Impuestos", "A", "", "ZZZ", false, true)) << salida.Texto().toStdString();
    ASSERT_TRUE(ExportaMovimientosInventario("20240315", "20240315", "TODOS", "001", 0, false)) << salida.Texto().toStdString();
    ASSERT_TRUE(ExportaVentasNomina("15/03/2024", "001", 0, false, false)) << salida.Texto().toStdString();
    // appending keeps it so
    ASSERT_TRUE(ExportaSucursales("A", "", "ZZZ", true, false)) << salida.Texto().toStdString();
    QStringList rutas;
    for (const QString& a : Archivos())
        rutas << QDir(carpeta.path()).filePath(a);
    for (const QString& a : QDir(carpeta.path() + "/nomina").entryList(QDir::Files))
        rutas << carpeta.path() + "/nomina/" + a;
    EXPECT_EQ(rutas.size(), 4) << rutas.join(' ').toStdString();
    for (const QString& r : rutas)
        EXPECT_EQ(QFileInfo(r).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            << r.toStdString();
}

// --- workbooks -----------------------------------------------------------------

// The sheets as openpyxl reads them: "name|cell|cell..." per row.
QString LeeConOpenpyxl(const QString& ruta)
{
    const QString programa = QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    QProcess p;
    p.start(programa, {"-c",
                       "import sys, openpyxl\n"
                       "wb = openpyxl.load_workbook(sys.argv[1])\n"
                       "for ws in wb.worksheets:\n"
                       "    for row in ws.iter_rows(values_only=True):\n"
                       "        print(ws.title + '|' + '|'.join('' if v is None else str(v) for v in row))\n",
                       ruta});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

TEST_F(Intercambio, ElLibroTieneLasMismasHojasYValores)
{
    if (!dm)
        return;
    ASSERT_TRUE(ExportaArticulos(0, "A", "A", "B", "001", "002", false, true, false, 0)) << salida.Texto().toStdString();
    const QString ruta = QDir(carpeta.path()).filePath("Articulos-001.xlsx");
    const QString leido = LeeConOpenpyxl(ruta);
    EXPECT_TRUE(leido.contains("Articulos_maestro|Operacion|cod_articulo|cod_alterno|")) << leido.toStdString();
    EXPECT_TRUE(leido.contains("Articulos_maestro|A|A1||a\"b|uno\tdos|P1|")) << leido.toStdString();
    EXPECT_TRUE(leido.contains("Articulos_Existencias|A|A1|ROJ|CH|002|7501|12.5|1|")) << leido.toStdString();
    EXPECT_TRUE(leido.contains("|2024-03-10 09:30:00|")) << leido.toStdString();
    files::Workbook libro;
    QString error;
    ASSERT_TRUE(files::ReadWorkbook(ruta, libro, error)) << error.toStdString();
    EXPECT_EQ(libro.Names(), (QStringList{"Articulos_maestro", "Articulos_Existencias", "Articulos_Componentes",
                                          "Articulos_Precios_Variables", "Articulos_Series"}));
    // appending: the same table adds rows, another one a sheet
    {
        TCorridaExporta corrida;
        ASSERT_TRUE(corrida.Exporta("Articulos-001.txt", "Articulos_maestro",
                                    "select * from articulos_maestro where cod_articulo='C1'", "A", true, false, true, true));
        ASSERT_TRUE(corrida.Exporta("Articulos-001.txt", "importacion_excepciones_rangos_promociones",
                                    "select * from importacion_excepciones_rangos_promociones", "A", false, true, true, true));
    }
    ASSERT_TRUE(files::ReadWorkbook(ruta, libro, error)) << error.toStdString();
    EXPECT_EQ(libro.Find("Articulos_maestro")->rows.size(), 4);
    EXPECT_EQ(libro.Names().last(), "importacion_excepciones_rangos_");
    EXPECT_EQ(libro.Names().last().size(), 31);
    EXPECT_TRUE(LeeConOpenpyxl(ruta).contains("importacion_excepciones_rangos_|Operacion|cod_provedor"));
}

TEST_F(Intercambio, LaNominaEnLibroSaleDeLosRenglonesAgrupados)
{
    if (!dm)
        return;
    ASSERT_TRUE(ExportaVentasNomina("15/03/2024", "001", 0, false, true)) << salida.Texto().toStdString();
    const QString leido = LeeConOpenpyxl(carpeta.path() + "/nomina/MXHRCORVANTA20240315221005.xlsx");
    EXPECT_EQ(leido, "ventas_clientes_brelto_1|Empleado|Concepto|Fecha|MontoCompra|Moneda\n"
                     "ventas_clientes_brelto_1|E123|4500|15/03/2024|120.75|MXN\n");
    EXPECT_EQ(test::Valor("select count(*) from information_schema.tables where table_name like 'ventas_clientes_brelto%'").toInt(), 0);
}

} // namespace
