// The demo: what scripts/demo builds before the first window, the chart of
// accounts it seeds so that the first accounting entry has lines, and the
// operations and print formats its windows need.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "core/printing/CvnArchivoFormato.h"
#include "core/util/CvnUtilsArchivos.h"
#include "support/corvanta/BaseCorvanta.h"

namespace {

QString Fuente()
{
    return qEnvironmentVariable("CORVANTA_SOURCE_DIR");
}

// A new database made as the demo makes it: the installer's creation code,
// then each extra seed scripts/demo applies, in its order. Empty on failure.
QString BaseDemo()
{
    QFile demo(Fuente() + "/scripts/demo");
    if (!demo.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "scripts/demo";
        return {};
    }
    QStringList semillas;
    const QRegularExpression semilla("<\\s*\"\\$root/(scripts/demo-[A-Za-z0-9_-]+\\.sql)\"");
    for (auto m = semilla.globalMatch(QString::fromUtf8(demo.readAll())); m.hasNext();)
        semillas << m.next().captured(1);
    if (semillas.isEmpty()) {
        ADD_FAILURE() << "scripts/demo applies no seed";
        return {};
    }
    const QString base = test::CreaBaseCorvantaExtra("demo");
    if (base.isEmpty())
        return {};
    const test::ServerInfo servidor = test::Server();
    for (const QString& s : semillas) {
        QProcess cliente;
        QStringList argumentos{"--no-defaults", "-u" + servidor.user, "--socket=" + servidor.socket, base};
        if (!servidor.password.isEmpty())
            argumentos << "-p" + servidor.password;
        cliente.setStandardInputFile(Fuente() + "/" + s);
        cliente.start("mariadb", argumentos);
        if (!cliente.waitForFinished(60000) || cliente.exitCode() != 0) {
            ADD_FAILURE() << s.toStdString() << ": " << cliente.readAllStandardError().toStdString();
            return {};
        }
    }
    return base;
}

// The six programs and the demo's database tool, and not one test.
TEST(Demo, BuildsOnlyTheProgramsAndItsTool)
{
    if (Fuente().isEmpty())
        GTEST_SKIP() << "source folder unknown";
    QProcess p;
    p.start("bash", {Fuente() + "/scripts/demo", "--objetivos"});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    QStringList objetivos = QString::fromUtf8(p.readAllStandardOutput()).split(QRegularExpression("\\s+"),
                                                                               Qt::SkipEmptyParts);
    objetivos.sort();
    EXPECT_EQ(objetivos, QStringList({"CatalogosCorvanta", "Corvanta", "CreaBaseDemo", "ExportaCorvanta",
                                      "InstalaCorvanta", "ReportesCorvanta", "VentasCorvanta"}));
    // each is a target of this build
    const QString programas = qEnvironmentVariable("CORVANTA_PROGRAMS_DIR");
    if (programas.isEmpty())
        return;
    for (const QString& o : objetivos)
        EXPECT_TRUE(QFileInfo(o == "CreaBaseDemo" ? programas + "/../tools/CreaBaseDemo" : programas + "/" + o)
                        .isExecutable())
            << o.toStdString();
}

// The purchasing journey reaches its payable: the configuration the demo
// writes turns accounts payable on (else Procesos has no Cuentas por Pagar).
TEST(Demo, ConfigurationTurnsAccountsPayableOn)
{
    if (Fuente().isEmpty())
        GTEST_SKIP() << "source folder unknown";
    QFile f(Fuente() + "/scripts/demo");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    const qsizetype parametros = texto.indexOf("[Parametros]\n");
    ASSERT_GE(parametros, 0);
    const qsizetype fin = texto.indexOf("\nINI\n", parametros);
    ASSERT_GT(fin, parametros);
    EXPECT_TRUE(texto.mid(parametros, fin + 1 - parametros).contains("\nUsaCuentasPorPagar=SI\n"));
}

// Every department and tender of a new database names an account of branch
// 001 of the side the income entry books it on (sales credited, tenders
// charged), and the taxed department passes its VAT on.
TEST(Demo, ChartOfAccountsCoversTheSeededDepartmentsAndTenders)
{
    CVN_REQUIRE_DATABASE();
    if (Fuente().isEmpty())
        GTEST_SKIP() << "source folder unknown";
    const QString base = BaseDemo();
    ASSERT_FALSE(base.isEmpty());
    const QString b = base + ".";
    // the joins of the income entry: department -> credited account,
    // tender -> charged account, both of the branch, in income entries
    const auto sinCuenta = [&](const QString& tabla, const QString& columna, const QString& filtro,
                               const QString& lado) {
        return test::Valor("select group_concat(t." + columna.section(',', 0, 0) + ") from " + b + tabla +
                           " t where " + filtro + " and not exists (select 1 from " + b +
                           "cuentas_contables cc where cc.cuenta_poliza = t." + columna.section(',', 1, 1) +
                           " and cc.sucursal = '001' and cc.tipo_cuenta = '" + lado +
                           "' and cc.tipo_poliza like '%I%')")
            .toString();
    };
    EXPECT_EQ(test::Valor("select count(*) from " + b + "categorias_maestro where cod_definicion='1'").toInt(), 2);
    EXPECT_EQ(sinCuenta("categorias_maestro", "cod_categoria,cuenta_ingresos", "cod_definicion='1'", "A"), "");
    EXPECT_EQ(sinCuenta("categorias_maestro", "cod_categoria,cuenta_poliza_ventas", "cod_definicion='1'", "A"), "");
    EXPECT_EQ(sinCuenta("pagos", "cod_pago,cuenta_poliza", "1=1", "C"), "");
    EXPECT_EQ(test::Valor("select concat(cuenta_transfiere1, ' ', ptje_transfiere1, ' ', tipo_transferencia) from " +
                          b + "cuentas_contables where cuenta_poliza = (select cuenta_ingresos from " + b +
                          "categorias_maestro where cod_definicion='1' and cod_categoria='01')")
                  .toString(),
              "2101 16 I");
    // the entry finds its cost and inventory accounts by their names
    EXPECT_EQ(test::Valor("select group_concat(cuenta_poliza order by cuenta_poliza) from " + b +
                          "cuentas_contables where descripcion like 'COSTO%' or descripcion like 'INVENTARIO%'")
                  .toString(),
              "1151,5101");
}

// The first purchase order and the reports by supplier need the supplier
// each seeded article names: none may be missing.
TEST(Demo, EverySupplierAnArticleNamesExists)
{
    CVN_REQUIRE_DATABASE();
    if (Fuente().isEmpty())
        GTEST_SKIP() << "source folder unknown";
    const QString base = BaseDemo();
    ASSERT_FALSE(base.isEmpty());
    const QString b = base + ".";
    ASSERT_GT(test::Valor("select count(*) from " + b + "articulos_maestro").toInt(), 0);
    EXPECT_EQ(test::Valor("select group_concat(distinct a.cod_provedor) from " + b +
                          "articulos_maestro a where not exists (select 1 from " + b +
                          "provedores_maestro p where p.cod_provedor = a.cod_provedor)")
                  .toString(),
              "");
    EXPECT_EQ(test::Valor("select nombre from " + b + "provedores_maestro where cod_provedor = '001'").toString(),
              "DISTRIBUIDORA DEMOSTRACION");
}

// The invoices, the customer payments and the purchase plan are reached in
// a new demo: every invoice operation's text format is a file the demo puts
// into its scripts folder (found as the till finds it, whatever the case),
// and the payment and supplier-order operations exist.
TEST(Demo, OperationsOfTheInvoicesPaymentsAndPurchasePlanAreSeeded)
{
    CVN_REQUIRE_DATABASE();
    if (Fuente().isEmpty())
        GTEST_SKIP() << "source folder unknown";
    const QString base = BaseDemo();
    ASSERT_FALSE(base.isEmpty());
    const QString b = base + ".";
    const auto tipo = [&](const char* codigo) {
        return test::Valor("select concat(tipo_de_operacion, tipo_movim, '/', pedir_cliente, pide_provedor) from " +
                           b + "movimientos_tipos where codigo_movimiento='" + codigo + "'")
            .toString();
    };
    EXPECT_EQ(tipo("ABON"), "BS/EN");   // a payment needs a customer
    EXPECT_EQ(tipo("080"), "ME/NS");    // an order of a supplier

    QFile demo(Fuente() + "/scripts/demo");
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(demo.readAll()).contains("in \"$root/scripts/demo-formatos/\"*.fdi; do"));
    const QString formatos = Fuente() + "/scripts/demo-formatos/";
    const QStringList facturas =
        test::Valor("select group_concat(concat(codigo_movimiento, ' ', formato_impresion) order by "
                    "codigo_movimiento) from " + b + "movimientos_tipos where ticket_o_factura='F'")
            .toString()
            .split(',');
    QStringList texto;
    for (const QString& f : facturas) {
        const QString nombre = f.section(' ', 1).toUpper();
        // the layouts of fixed name need no file
        if (nombre.contains("CFDI_") || nombre.contains("CFD_") || nombre.contains("CFCBB_") ||
            nombre.contains("COTIZACION_GRAFICA"))
            continue;
        texto << f.section(' ', 0, 0);
        const QString archivo = ArchivoSinMayusculas(formatos + nombre);
        ASSERT_TRUE(QFileInfo::exists(archivo)) << f.toStdString();
        TFormatoDocumento formato;
        QString error;
        EXPECT_TRUE(CargaArchivoFormato(archivo, formato, error)) << error.toStdString();
    }
    EXPECT_EQ(texto, QStringList({"012", "070", "071"}));
}

} // namespace
