// Scheduled prices applied by the till, and the notice of imported price
// changes waiting for review.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "core/articles/CvnAplicaCambioCostos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFechas.h"
#include "platform/data/Connection.h"
#include "platform/data/Sql.h"
#include "platform/ui/DialogScript.h"
#include "pos/sale/CvnPreciosProgramados.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"

namespace {

// What the sale window saw: its status panel 2 and its two timers.
struct Ventana {
    QStringList panel;
    QStringList timers;   // "precios on", "cambios off" ... in order

    TEntornoPrecios Entorno(bool habilitado = true, QDateTime hora = {})
    {
        TEntornoPrecios e;
        e.TimerPreciosHabilitado = habilitado;
        e.HabilitaTimerPrecios = [this](bool si) { timers << QString("precios ") + (si ? "on" : "off"); };
        e.HabilitaTimerCambios = [this](bool si) { timers << QString("cambios ") + (si ? "on" : "off"); };
        e.EscribePanel2 = [this](const QString& t) { panel << t; };
        if (hora.isValid())
            e.FechaHoraServidor = [hora] { return hora; };
        return e;
    }
};

QString Aplicando(const QDateTime& fecha)
{
    return "Aplicando precios programados del " + FormateaFechaHora("dd mmm yyyy hh:mm", fecha);
}

class PreciosProgramados : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        ASSERT_FALSE(test::CreaBaseCorvanta().isEmpty());
        ASSERT_TRUE(trabajo.isValid());
        gDirectorioTrabajo = trabajo.path() + "/";
        gEsFarmacia = false;
        gSucursal = "001";
        for (const char* sql :
             {"drop trigger if exists falla_precios_variables", "delete from cambios_costos_maestro",
              "delete from cambios_costos_detalle", "delete from cambios_costos_aplicados",
              "delete from importacion_cambios_precios_maestro",
              "delete from articulos_precios_variables where cod_articulo like 'PP%'",
              "delete from articulos_existencias where cod_articulo like 'PP%'"})
            Ejecuta(sql);
        // Three articles at both branches: cost 5, price 10, no promotion.
        for (const char* sucursal : {"001", "002"})
            for (const char* articulo : {"PP1", "PP2", "PP3"})
                Ejecuta(QString("insert into articulos_existencias (cod_articulo, sucursal, "
                                "costo_reposicion, precio_venta, fecha_ultimo_cambio_precio) "
                                "values ('%1', '%2', 5, 10, '2000-01-01')")
                            .arg(articulo, sucursal));
        Ejecuta("insert into articulos_precios_variables (cod_articulo, sucursal, num_grupo_clientes, "
                "cantidad_minima, cantidad_maxima, precio_venta) values ('PP1', '001', 1, 1, 10, 9)");
        dm = test::ConectaDMComun();
        ASSERT_TRUE(dm);
        // The first load writes the default general row of a new database.
        ASSERT_TRUE(dm->CargaGenerales());
        Ejecuta("update generales set aplica_nuevos_precios='A'");
        ASSERT_TRUE(dm->CargaGenerales());
    }

    void TearDown() override
    {
        test::Exec("drop trigger if exists falla_precios_variables");
        test::DescartaDMComun(dm);
        gSucursal.clear();
    }

    void Ejecuta(const QString& sql) { ASSERT_EQ(test::Exec(sql), "") << sql.toStdString(); }

    static QString Fecha(const QDateTime& f) { return f.toString("yyyy-MM-dd hh:mm:ss"); }

    void Documento(const QString& sucursal, const QDateTime& fecha, const QString& provedor,
                   const QString& estatus = "P")
    {
        Ejecuta(QString("insert into cambios_costos_maestro (sucursal, fecha_cambio, cod_provedor, "
                        "estatus_costos, estatus_precios) values ('%1', '%2', '%3', '%4', '%4')")
                    .arg(sucursal, Fecha(fecha), provedor, estatus));
    }

    // A line of the document (sucursal, fecha, provedor); group 0 is the
    // stock row's price, another group a variable price.
    void Linea(const QString& sucursal, const QDateTime& fecha, const QString& provedor,
               const QString& articulo, double costo, double precio, const QString& promocion,
               int grupo = 0)
    {
        Ejecuta(QString("insert into cambios_costos_detalle (sucursal, fecha_cambio, cod_provedor, "
                        "cod_articulo, num_grupo_clientes, cantidad_minima, cantidad_maxima, "
                        "nuevo_costo_actualizacion, nuevo_precio_venta, cod_promocion) values "
                        "('%1', '%2', '%3', '%4', %5, %6, %7, %8, %9, '%10')")
                    .arg(sucursal, Fecha(fecha), provedor, articulo)
                    .arg(grupo)
                    .arg(grupo ? 1 : 0)
                    .arg(grupo ? 10 : 0)
                    .arg(costo)
                    .arg(precio)
                    .arg(promocion));
    }

    // precio_venta of the article's stock row at the branch.
    static double Precio(const QString& articulo, const QString& sucursal = "001")
    {
        return test::Valor("select precio_venta from articulos_existencias where cod_articulo='" +
                           articulo + "' and sucursal='" + sucursal + "'")
            .toDouble();
    }

    // "costo precio promocion fecha" of the stock row.
    static QString Existencia(const QString& articulo, const QString& sucursal = "001")
    {
        return test::Valor("select concat_ws(' ', costo_reposicion, precio_venta, cod_promocion, "
                           "date(fecha_ultimo_cambio_precio)) from articulos_existencias where "
                           "cod_articulo='" + articulo + "' and sucursal='" + sucursal + "'")
            .toString();
    }

    static QString Estatus(const QString& sucursal, const QDateTime& fecha, const QString& provedor)
    {
        return test::Valor("select concat(estatus_costos, estatus_precios) from "
                           "cambios_costos_maestro where sucursal='" + sucursal +
                           "' and fecha_cambio='" + Fecha(fecha) + "' and cod_provedor='" +
                           provedor + "'")
            .toString();
    }

    static QDateTime Minuto(const QString& texto)
    {
        return QDateTime::fromString(texto, "yyyy-MM-dd hh:mm");
    }

    // "precio promocion" of PP1's variable price.
    static QString Variable()
    {
        return test::Valor("select concat_ws(' ', precio_venta, cod_promocion) from "
                           "articulos_precios_variables where cod_articulo='PP1'")
            .toString();
    }

    // The document applied as the back office's F3 applies it: costs and
    // promotions, prices only when the server's clock has reached its
    // minute, the header marked; an every-branch document at this branch.
    void AplicaComoF3(const QString& sucursal, const QDateTime& fecha, const QString& provedor)
    {
        QDateTime ahora;
        dm->FechaHoraServidor(ahora);
        const TAplicacionCambio cambio{.sucursal = sucursal,
                                       .fechaCambio = fecha,
                                       .provedor = provedor,
                                       .sucursalAplicacion = sucursal.isEmpty() ? gSucursal : sucursal,
                                       .precios = CambioVencido(fecha, ahora),
                                       .marcaTodas = true,
                                       .diaPrecio = ahora.date()};
        QString error;
        ASSERT_TRUE(AplicaCambioCostos(*dm, cambio, error)) << error.toStdString();
    }

    QTemporaryDir trabajo;
    std::unique_ptr<TDMComun> dm;
};

TEST_F(PreciosProgramados, ADueDocumentSetsItsLinesAtThisBranchAndIsMarkedApplied)
{
    const QDateTime fecha = Minuto("2024-03-07 14:05");
    Documento("001", fecha, "PRV1");
    Linea("001", fecha, "PRV1", "PP1", 7, 12.5, "PR1");
    Linea("001", fecha, "PRV1", "PP1", 7, 11, "PR2", 1);   // customer group 1
    Linea("001", fecha, "PRV1", "PP2", 3, 6, "");
    const QString hoy = test::Valor("select current_date").toDate().toString("yyyy-MM-dd");
    Ventana ventana;
    ui::testing::Script script;

    EXPECT_TRUE(AplicaPreciosProgramados(ventana.Entorno()));

    EXPECT_EQ(Existencia("PP1"), "7 12.5 PR1 " + hoy);   // the run's date, not the document's
    EXPECT_EQ(Existencia("PP2"), "3 6  " + hoy);
    EXPECT_EQ(Existencia("PP3"), "5 10  2000-01-01");
    EXPECT_EQ(Existencia("PP1", "002"), "5 10  2000-01-01");
    EXPECT_EQ(test::Valor("select concat_ws(' ', precio_venta, cod_promocion) from "
                          "articulos_precios_variables where cod_articulo='PP1'")
                  .toString(),
              "11 PR2");
    EXPECT_EQ(Estatus("001", fecha, "PRV1"), "AA");
    EXPECT_EQ(ventana.panel, QStringList({Aplicando(fecha), ""}));
    EXPECT_EQ(ventana.panel[0], "Aplicando precios programados del 07 Mar 2024 14:05");
    EXPECT_EQ(ventana.timers,
              QStringList({"precios off", "cambios off", "cambios on", "precios on"}));
    EXPECT_FALSE(dm->Conexion0()->InTransaction());
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
}

TEST_F(PreciosProgramados, TheTimerAndTheSettingDecideWhetherItRuns)
{
    const QDateTime fecha = Minuto("2024-03-07 14:05");
    Documento("001", fecha, "PRV1");
    Linea("001", fecha, "PRV1", "PP1", 7, 12.5, "");
    {
        // The call at the first show: the timer is still off.
        SCOPED_TRACE("timer apagado");
        Ventana ventana;
        EXPECT_FALSE(AplicaPreciosProgramados(ventana.Entorno(false)));
        EXPECT_TRUE(ventana.timers.isEmpty());
        EXPECT_TRUE(ventana.panel.isEmpty());
        EXPECT_EQ(Precio("PP1"), 10);
    }
    {
        // Armed before the setting changed: this run applies, but the
        // timer is not armed again.
        SCOPED_TRACE("aplica_nuevos_precios N");
        Ejecuta("update generales set aplica_nuevos_precios='N'");
        ASSERT_TRUE(dm->CargaGenerales());
        Ventana ventana;
        EXPECT_FALSE(AplicaPreciosProgramados(ventana.Entorno()));
        EXPECT_EQ(ventana.timers, QStringList({"precios off", "cambios off", "cambios on"}));
        EXPECT_EQ(Precio("PP1"), 12.5);
    }
}

TEST_F(PreciosProgramados, ADocumentOneMinuteAheadWaitsForItsMinute)
{
    const QDateTime ahora = QDateTime::fromString("2024-03-07 14:05:40", "yyyy-MM-dd hh:mm:ss");
    const QDateTime debido = Minuto("2024-03-07 14:05"), siguiente = Minuto("2024-03-07 14:06");
    Documento("001", debido, "PRV1");
    Linea("001", debido, "PRV1", "PP1", 7, 12, "");
    Documento("001", siguiente, "PRV1");
    Linea("001", siguiente, "PRV1", "PP2", 7, 13, "");
    Ventana ventana;

    AplicaPreciosProgramados(ventana.Entorno(true, ahora));
    EXPECT_EQ(Estatus("001", debido, "PRV1"), "AA");
    EXPECT_EQ(Estatus("001", siguiente, "PRV1"), "PP");
    EXPECT_EQ(Precio("PP2"), 10);
    EXPECT_EQ(ventana.panel, QStringList({Aplicando(debido), ""}));

    AplicaPreciosProgramados(ventana.Entorno(true, ahora.addSecs(60)));
    EXPECT_EQ(Estatus("001", siguiente, "PRV1"), "AA");
    EXPECT_EQ(Precio("PP2"), 13);
    EXPECT_EQ(Precio("PP1"), 12);
}

// Lines of the same minute are told apart by their document: another
// supplier's, or another branch's, stay out of the one being applied.
TEST_F(PreciosProgramados, OtherDocumentsOfTheSameMinuteKeepTheirLines)
{
    const QDateTime fecha = Minuto("2024-03-07 14:05");
    Documento("001", fecha, "PRV1");
    Linea("001", fecha, "PRV1", "PP1", 7, 12, "");
    // Another supplier's document, applied long ago; PP2 was set by hand since.
    Documento("001", fecha, "PRV2", "A");
    Linea("001", fecha, "PRV2", "PP1", 8, 99, "");
    Linea("001", fecha, "PRV2", "PP2", 8, 55, "");
    Ejecuta("update articulos_existencias set precio_venta=20 where cod_articulo='PP2'");
    // The same supplier's document of another branch.
    Documento("002", fecha, "PRV1");
    Linea("002", fecha, "PRV1", "PP3", 9, 66, "");
    Ventana ventana;

    AplicaPreciosProgramados(ventana.Entorno());

    EXPECT_EQ(Existencia("PP1").section(' ', 0, 1), "7 12");
    EXPECT_EQ(Precio("PP2"), 20);
    EXPECT_EQ(Precio("PP3"), 10);
    EXPECT_EQ(Estatus("002", fecha, "PRV1"), "PP");
    EXPECT_EQ(ventana.panel.size(), 2);

    // Both pending: each applies its own lines in its turn.
    Documento("001", fecha.addSecs(60), "PRV1");
    Linea("001", fecha.addSecs(60), "PRV1", "PP1", 7, 31, "");
    Documento("001", fecha.addSecs(60), "PRV2");
    Linea("001", fecha.addSecs(60), "PRV2", "PP2", 8, 32, "");
    AplicaPreciosProgramados(ventana.Entorno());
    EXPECT_EQ(Precio("PP1"), 31);
    EXPECT_EQ(Precio("PP2"), 32);
    EXPECT_EQ(Estatus("001", fecha.addSecs(60), "PRV1") + Estatus("001", fecha.addSecs(60), "PRV2"),
              "AAAA");
}

TEST_F(PreciosProgramados, ADocumentOfEveryBranchIsAppliedOncePerBranch)
{
    const QDateTime fecha = Minuto("2024-03-07 14:05");
    Documento("", fecha, "PRV1");
    Linea("", fecha, "PRV1", "PP1", 7, 15, "");
    Ventana ventana;

    AplicaPreciosProgramados(ventana.Entorno());
    EXPECT_EQ(Precio("PP1"), 15);
    EXPECT_EQ(Precio("PP1", "002"), 10);
    EXPECT_EQ(Estatus("", fecha, "PRV1"), "PP");   // the exchanged row as it came
    EXPECT_EQ(test::Valor("select concat_ws(' ', sucursal, fecha_cambio, cod_provedor) from "
                          "cambios_costos_aplicados")
                  .toString(),
              "001 2024-03-07 14:05:00 PRV1");

    // A price set by hand afterwards survives the next run.
    Ejecuta("update articulos_existencias set precio_venta=30 where cod_articulo='PP1' and sucursal='001'");
    ventana.panel.clear();
    AplicaPreciosProgramados(ventana.Entorno());
    EXPECT_EQ(Precio("PP1"), 30);
    EXPECT_TRUE(ventana.panel.isEmpty()) << ventana.panel.join('|').toStdString();

    // Another branch applies it for itself.
    gSucursal = "002";
    AplicaPreciosProgramados(ventana.Entorno());
    EXPECT_EQ(Precio("PP1", "002"), 15);
    EXPECT_EQ(Precio("PP1"), 30);
    EXPECT_EQ(test::Valor("select count(*) from cambios_costos_aplicados").toInt(), 2);
}

// Applied ahead in the back office, the document keeps its prices for the
// till's first run from its minute on; the price day is that run's.
TEST_F(PreciosProgramados, ADocumentAppliedAheadByTheBackOfficeGetsItsPricesFromTheTill)
{
    const QDateTime maniana(test::Valor("select now()").toDateTime().date().addDays(1), QTime(8, 0));
    Documento("001", maniana, "PRV1");
    Linea("001", maniana, "PRV1", "PP1", 7, 12.5, "PR1");
    Linea("001", maniana, "PRV1", "PP1", 7, 11, "PR2", 1);
    Linea("001", maniana, "PRV1", "PP2", 3, 6, "");
    AplicaComoF3("001", maniana, "PRV1");
    EXPECT_EQ(Existencia("PP1"), "7 10 PR1 2000-01-01");
    EXPECT_EQ(Existencia("PP2"), "3 10  2000-01-01");
    EXPECT_EQ(Variable(), "9 PR2");
    EXPECT_EQ(Estatus("001", maniana, "PRV1"), "AP");

    Ventana ventana;
    AplicaPreciosProgramados(ventana.Entorno(true, maniana.addSecs(-20)));
    EXPECT_EQ(Precio("PP1"), 10);
    EXPECT_EQ(Estatus("001", maniana, "PRV1"), "AP");
    EXPECT_TRUE(ventana.panel.isEmpty()) << ventana.panel.join('|').toStdString();

    // The till was off overnight: its first run is a day later.
    const QDateTime corrida = maniana.addDays(1).addSecs(3600);
    const QString dia = corrida.date().toString("yyyy-MM-dd");
    AplicaPreciosProgramados(ventana.Entorno(true, corrida));
    EXPECT_EQ(Existencia("PP1"), "7 12.5 PR1 " + dia);
    EXPECT_EQ(Existencia("PP2"), "3 6  " + dia);
    EXPECT_EQ(Variable(), "11 PR2");
    EXPECT_EQ(Existencia("PP1", "002"), "5 10  2000-01-01");
    EXPECT_EQ(Estatus("001", maniana, "PRV1"), "AA");
    EXPECT_EQ(ventana.panel, QStringList({Aplicando(maniana), ""}));
    EXPECT_EQ(test::Valor("select count(*) from cambios_costos_aplicados").toInt(), 0);
}

// The back office records where it applied an every-branch document with its
// prices: when the header comes back unmarked (the exchange sends it to every
// branch as it left head office) this branch's till leaves it, another
// branch's applies it.
TEST_F(PreciosProgramados, AnEveryBranchDocumentPricedByTheBackOfficeIsNotAppliedAgain)
{
    const QDateTime fecha = Minuto("2024-03-07 14:05");
    Documento("", fecha, "PRV1");
    Linea("", fecha, "PRV1", "PP1", 7, 15, "");
    AplicaComoF3("", fecha, "PRV1");
    EXPECT_EQ(Precio("PP1"), 15);
    EXPECT_EQ(Estatus("", fecha, "PRV1"), "AA");

    Ejecuta("update articulos_existencias set precio_venta=30 where cod_articulo='PP1' and sucursal='001'");
    Ejecuta("update cambios_costos_maestro set estatus_costos='P', estatus_precios='P'");
    Ventana ventana;
    AplicaPreciosProgramados(ventana.Entorno());
    EXPECT_EQ(Precio("PP1"), 30);
    EXPECT_TRUE(ventana.panel.isEmpty()) << ventana.panel.join('|').toStdString();

    gSucursal = "002";
    AplicaPreciosProgramados(ventana.Entorno());
    EXPECT_EQ(Precio("PP1", "002"), 15);
    EXPECT_EQ(Precio("PP1"), 30);
    EXPECT_EQ(Estatus("", fecha, "PRV1"), "PP");
}

// The database's text is shown, and logged in the daily log as well: a
// run that nobody watches leaves its trace.
TEST_F(PreciosProgramados, AFailingVariablePriceUpdateLeavesTheStockRowsShowsAndLogsTheError)
{
    const QDateTime fecha = Minuto("2024-03-07 14:05");
    Documento("001", fecha, "PRV1");
    Linea("001", fecha, "PRV1", "PP1", 7, 12, "PR1");
    Linea("001", fecha, "PRV1", "PP1", 7, 11, "", 1);
    Ejecuta("create trigger falla_precios_variables before update on articulos_precios_variables "
            "for each row signal sqlstate '45000' set message_text='precio variable bloqueado'");
    Ventana ventana;
    QFile::remove(ArchivoBitacora(AhoraReloj()));
    {
        ui::testing::Script script;
        script.Modal(1);
        EXPECT_TRUE(AplicaPreciosProgramados(ventana.Entorno()));
        ASSERT_EQ(script.Records().size(), 1);
        EXPECT_TRUE(script.Records()[0].text.contains("precio variable bloqueado"))
            << script.Report().toStdString();
    }
    QFile bitacora(ArchivoBitacora(AhoraReloj()));
    ASSERT_TRUE(bitacora.open(QIODevice::ReadOnly)) << bitacora.fileName().toStdString();
    EXPECT_EQ(QString::fromLatin1(bitacora.readAll()).count("precio variable bloqueado"), 1);
    EXPECT_EQ(Existencia("PP1"), "5 10  2000-01-01");
    EXPECT_EQ(Estatus("001", fecha, "PRV1"), "PP");
    EXPECT_FALSE(dm->Conexion0()->InTransaction());
    // The timers come back for the next try.
    EXPECT_EQ(ventana.timers.mid(2), QStringList({"cambios on", "precios on"}));

    Ejecuta("drop trigger falla_precios_variables");
    AplicaPreciosProgramados(ventana.Entorno());
    EXPECT_EQ(Existencia("PP1").section(' ', 0, 2), "7 12 PR1");
    EXPECT_EQ(Estatus("001", fecha, "PRV1"), "AA");
}

TEST_F(PreciosProgramados, AnOpenTransactionOnElementZeroMakesTheRunChangeNothing)
{
    const QDateTime fecha = Minuto("2024-03-07 14:05");
    Documento("001", fecha, "PRV1");
    Linea("001", fecha, "PRV1", "PP1", 7, 12, "");
    data::Connection& con = *dm->Conexion0();
    ASSERT_TRUE(con.BeginTrans());
    ASSERT_TRUE(con.Execute("update articulos_existencias set existencia=4 where cod_articulo='PP3' "
                            "and sucursal='001'"));
    Ventana ventana;

    // The timer stays as it was, to try again at the next tick.
    EXPECT_TRUE(AplicaPreciosProgramados(ventana.Entorno()));
    EXPECT_TRUE(ventana.timers.isEmpty());
    EXPECT_TRUE(ventana.panel.isEmpty());
    EXPECT_TRUE(con.InTransaction());
    ASSERT_TRUE(con.RollbackTrans());
    // The posting's own change went with its rollback: nothing committed it.
    EXPECT_EQ(test::Valor("select existencia from articulos_existencias where cod_articulo='PP3' "
                          "and sucursal='001'")
                  .toDouble(),
              0);
    EXPECT_EQ(Precio("PP1"), 10);
    EXPECT_EQ(Estatus("001", fecha, "PRV1"), "PP");

    AplicaPreciosProgramados(ventana.Entorno());
    EXPECT_EQ(Precio("PP1"), 12);
}

TEST_F(PreciosProgramados, TheNoticeNamesTheNewestUnreviewedImportedBatch)
{
    Ventana ventana;
    AvisoCambiosPrecios(ventana.Entorno());
    EXPECT_EQ(ventana.panel, QStringList({""}));
    EXPECT_EQ(ventana.timers, QStringList({"cambios off", "cambios on"}));

    Ejecuta("insert into importacion_cambios_precios_maestro (fecha_cambio, tipo_cambio, revisado) "
            "values ('2024-03-05 09:30', 'P', 'N'), ('2024-03-06 10:15', 'P', 'N'), "
            "('2024-03-08 11:00', 'P', 'S')");
    ventana = {};
    AvisoCambiosPrecios(ventana.Entorno());
    EXPECT_EQ(ventana.panel, QStringList({"", "Revise cambios de precio del 06 Mar 2024 10:15"}));
    EXPECT_EQ(ventana.timers, QStringList({"cambios off", "cambios on"}));

    // Reviewed: the notice goes at the next tick.
    Ejecuta("update importacion_cambios_precios_maestro set revisado='S'");
    EXPECT_EQ(TextoAvisoCambiosPrecios(), "");
}

// The table of applied documents comes with the start-up's schema upgrade
// when a database lacks it, as the creation script makes it.
TEST_F(PreciosProgramados, TheStartUpCreatesTheTableOfAppliedDocuments)
{
    const auto Definicion = [] {
        return test::Valor("select group_concat(concat_ws(' ', COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, "
                           "COLUMN_DEFAULT, COLUMN_KEY, COLLATION_NAME) order by ORDINAL_POSITION) "
                           "from information_schema.COLUMNS where TABLE_SCHEMA=DATABASE() and "
                           "TABLE_NAME='cambios_costos_aplicados'")
            .toString();
    };
    const QString delScript = Definicion();
    ASSERT_FALSE(delScript.isEmpty());
    Ejecuta("drop table cambios_costos_aplicados");
    gTipoBaseDatos = 1;
    ui::testing::Script script;
    ASSERT_TRUE(dm->ActualizaEsquema()) << script.Report().toStdString();
    EXPECT_EQ(Definicion(), delScript);
}

} // namespace
