/*
 * Checks the rules that depend on the general data (loyalty cards, points factors, business day,
 * pending cuts, missing report days), the purse sums and the points brought from other branches.
 * GeneralesTest writes a column of generales and reloads it before each call, because the
 * functions work from the loaded data. The other fixtures insert small sets of rows in which some
 * must be left out, so a wrong filter changes a sum or a count. The last tests have another till
 * change the same rows while the points are being applied.
 */
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QThread>
#include <atomic>
#include <thread>

#include "core/datamodule/CvnDMOperaDia.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnReloj.h"
#include "core/datamodule/CvnDMOperaPuntos.h"
#include "core/datamodule/CvnDMOperaSucursales.h"
#include "core/util/CvnTiposPerfil.h"
#include "platform/data/Command.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/DialogScript.h"
#include "support/TestDatabase.h"
#include "tests/core/datamodule/opera/ModuloOpera.h"
#include "support/corvanta/OtraCaja.h"

namespace {

using test::InsertaFila;

// generales loaded into DataGenerales, with the columns each test sets.
class GeneralesTest : public ModuloOpera {
protected:
    void SetUp() override
    {
        ModuloOpera::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ui::testing::Script script;   // a first load may insert the default row
        ASSERT_TRUE(dm->CargaGenerales());
        // Starts each test without a required card prefix; the tests that need one set it
        // themselves.
        Fija("id_tarjeta_cf_valida", "");
    }

    // Writes one column of generales and loads the data again, without which the functions would
    // still see the former value. The script takes any dialog of that load. A fatal assertion here
    // ends only this helper, not the test that called it.
    void Fija(const QString& columna, const QVariant& valor)
    {
        Ejecuta("update generales set " + columna + "=" + data::QuoteValue(valor));
        ui::testing::Script script;
        ASSERT_TRUE(dm->CargaGenerales());
    }
};

TEST_F(GeneralesTest, LoyaltyCardsMustCarryTheBranchPrefix)
{
    struct Caso {
        const char* prefijo;
        const char* tarjeta;
        bool valida;
    };
    // The prefix must be followed by something: "60" alone is refused and "6012" accepted. Blanks
    // around the stored prefix do not count. With no prefix configured any card will do, as long
    // as it is not blank.
    const Caso casos[] = {
        {"60", "60", false},  {"60", "6012", true}, {"60", "7012", false}, {"60", "", false},
        {" 60 ", "601", true}, {"", "1", true},     {"", "   ", false},
    };
    for (const Caso& c : casos) {
        Fija("id_tarjeta_cf_valida", c.prefijo);
        EXPECT_EQ(ValidaTarjetaClienteFrecuente(false, c.tarjeta), c.valida)
            << c.prefijo << "/" << c.tarjeta;
    }

    Fija("id_tarjeta_cf_valida", "60");
    ui::testing::Script script;
    // One answer is prepared for the one dialog expected. The first argument of the function
    // decides whether a refusal is shown; the cases above pass false and need no script.
    script.Modal(1);
    EXPECT_FALSE(ValidaTarjetaClienteFrecuente(true, "7012"));
    ASSERT_EQ(script.Records().size(), 1);
    EXPECT_TRUE(script.Records()[0].text.contains("Tarjeta de cliente frecuente incorrecta"))
        << script.Report().toStdString();
    EXPECT_TRUE(ValidaTarjetaClienteFrecuente(true, "6012"));
    // Still one record: the accepted card showed nothing.
    EXPECT_EQ(script.Records().size(), 1);
}

// The factor is a number as typed into the general data: a comma only
// groups thousands, whatever the machine's regional settings ("12,5" was 125).
TEST(LeeFactorPuntos, KindAndValue)
{
    struct Caso {
        QString texto;
        bool leido;
        double valor;
        char tipo;
    };
    // The last character decides the kind: '%', 'X' in either case, or 'T' when there is neither.
    // An empty text is a valid 0, but "%" alone is not a number. "1,250X" groups thousands
    // properly and gives 1250, "12,5" does not and is refused. Only one sign is taken off, so
    // "2%%" fails on the one left.
    const Caso casos[] = {
        {"", true, 0, 'T'},        {"  ", true, 0, 'T'},      {"2%", true, 2, '%'},
        {" 0.5X ", true, 0.5, 'X'}, {"3x", true, 3, 'X'},      {"1.25", true, 1.25, 'T'},
        {"1,000", true, 1000, 'T'},  {"1,250X", true, 1250, 'X'}, {"abc", false, 0, 'T'},
        {"12,5", false, 0, 'T'},     {"1,2%", false, 0, '%'},     {"1e3", false, 0, 'T'},
        {"abcX", false, 0, 'X'},   {"%", false, 0, '%'},      {"2%%", false, 0, '%'},
    };
    for (const Caso& c : casos) {
        // Starts at -1 so that a refused text is seen to set 0. The kind is checked in those cases
        // as well: "1,2%" is refused but still reported as '%'.
        double valor = -1;
        QChar tipo;
        EXPECT_EQ(LeeFactorPuntos(c.texto, valor, tipo), c.leido) << c.texto.toStdString();
        EXPECT_DOUBLE_EQ(valor, c.valor) << c.texto.toStdString();
        EXPECT_EQ(tipo, QChar(c.tipo)) << c.texto.toStdString();
    }
}

// Money and points by the factors of generales; roundings go to the even
// integer on halves.
TEST_F(GeneralesTest, PointsConversions)
{
    enum Rutina { Pesos, Puntos, ParaPagar };
    struct Caso {
        const char* pesosXPuntos;
        const char* puntosXPesos;
        Rutina rutina;
        double argumento;
        double esperado;
    };
    // Puntos with "2%" rounds the result: 125 gives 2.5 and then 2, 175 gives 3.5 and then 4. With
    // the plain factor "3" the amount is rounded first: 10.5 becomes 10 and gives 30, 11.5 becomes
    // 12 and gives 36. ParaPagar goes the other way and divides: 7 / 2 = 3.5 gives 4, 5 / 2 = 2.5
    // gives 2. Empty, zero or unreadable factors give 0.
    const Caso casos[] = {
        {"0.5X", "", Pesos, 10, 5},         {"0.5X", "", ParaPagar, 5, 10},
        {"0.5X", "", Pesos, 0, 0},          {"abc", "abc", Pesos, 10, 0},
        {"abc", "abc", Puntos, 100, 0},     {"abc", "abc", ParaPagar, 100, 0},
        {"", "", Pesos, 10, 0},             {"0", "0%", Puntos, 100, 0},
        {"", "2%", Puntos, 150.50, 3},      {"", "2%", Puntos, 125, 2},
        {"", "2%", Puntos, 175, 4},         {"", "3", Puntos, 10.5, 30},
        {"", "3", Puntos, 11.5, 36},        {"10%", "", Pesos, 50, 5},
        {"10%", "", ParaPagar, 5, 50},      {"2", "", Pesos, 3, 6},
        {"2", "", ParaPagar, 7, 4},         {"2", "", ParaPagar, 5, 2},
        {"2", "", ParaPagar, 5.5, 3},       {"4%", "", ParaPagar, 1, 25},
    };
    for (const Caso& c : casos) {
        Fija("pesos_x_puntos", c.pesosXPuntos);
        Fija("puntos_x_pesos", c.puntosXPesos);
        // Not a possible result of any case, so a routine that was not called cannot pass.
        double r = -1;
        switch (c.rutina) {
        case Pesos: r = PesosPorPuntos(static_cast<int>(c.argumento)); break;
        case Puntos: r = PuntosPorPesos(c.argumento); break;
        case ParaPagar: r = PuntosParaPagar(c.argumento); break;
        }
        EXPECT_DOUBLE_EQ(r, c.esperado) << c.pesosXPuntos << "/" << c.puntosXPesos << " rutina "
                                        << c.rutina << " de " << c.argumento;
    }
}

// A stored factor in the old regional form ("1,5") gives no points, and the
// daily log says so, once a day however many sales read it.
TEST_F(GeneralesTest, AnUnreadableFactorIsLogged)
{
    // Today's log may already hold lines from other runs; the counts below need a file with only
    // this test's.
    QFile::remove(ArchivoBitacora(AhoraReloj()));
    Fija("puntos_x_pesos", "1,5");
    Fija("pesos_x_puntos", "2,5X");
    EXPECT_EQ(PuntosPorPesos(100), 0);
    // The second reading of the same factor must add no further line, which is what the count of 1
    // for "1,5" checks.
    EXPECT_EQ(PuntosPorPesos(200), 0);
    EXPECT_EQ(PesosPorPuntos(10), 0);
    QFile bitacora(ArchivoBitacora(AhoraReloj()));
    ASSERT_TRUE(bitacora.open(QIODevice::ReadOnly)) << bitacora.fileName().toStdString();
    const QString texto = QString::fromLatin1(bitacora.readAll());
    EXPECT_EQ(texto.count("El factor de puntos \"1,5\" no es un"), 1) << texto.toStdString();
    // Each unreadable text has its own notice: the one for "1,5" does not silence the one for
    // "2,5X".
    EXPECT_EQ(texto.count("El factor de puntos \"2,5X\" no es un"), 1) << texto.toStdString();
}

TEST_F(GeneralesTest, BusinessDayStartsAtTheConfiguredHour)
{
    const QDateTime medio(QDate(2024, 3, 15), QTime(10, 0));
    struct Caso {
        QTime inicio;
        QDateTime entrada, inicioDia, finDia;
    };
    // With a start at 6:00, 15 March runs from 06:00:01 of the 14th to 06:00:00 of the 15th,
    // whatever the hour passed in. With midnight the start is left as it came, at 10:00, and the
    // end becomes 23:59:59. The third case goes back from 1 March to 29 February, 2024 being a
    // leap year.
    const Caso casos[] = {
        {QTime(6, 0), medio, QDateTime(QDate(2024, 3, 14), QTime(6, 0, 1)),
         QDateTime(QDate(2024, 3, 15), QTime(6, 0))},
        {QTime(0, 0), medio, medio, QDateTime(QDate(2024, 3, 15), QTime(23, 59, 59))},
        {QTime(5, 30), QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
         QDateTime(QDate(2024, 2, 29), QTime(5, 30, 1)), QDateTime(QDate(2024, 3, 1), QTime(5, 30))},
    };
    for (const Caso& c : casos) {
        // Only the hour of the column matters here; the 1900 date just completes the value.
        Fija("hora_inicio_nuevo_dia", QDateTime(QDate(1900, 1, 1), c.inicio));
        QDateTime inicio = c.entrada, fin = c.entrada;
        AjustaInicioDia(inicio);
        AjustaFinDia(fin);
        EXPECT_EQ(inicio, c.inicioDia) << c.inicio.toString().toStdString();
        EXPECT_EQ(fin, c.finDia) << c.inicio.toString().toStdString();
    }
}

TEST_F(GeneralesTest, OpenCutsOfThePeriodAreReported)
{
    // A business day that starts at midnight makes the periods below plain calendar days.
    Fija("hora_inicio_nuevo_dia", QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    Ejecuta("delete from cortes_resumen");
    ASSERT_EQ(InsertaFila("cortes_resumen", {{"sucursal", "002"},
                                             {"fecha_hora_corte", QDateTime(QDate(2024, 3, 12), QTime(21, 0))},
                                             {"cajero_corte", "C1"}, {"folio_corte", 1},
                                             {"estatus_corte", "A"}}),
              "");
    // A closed cut of another branch, inside the first period: it must not be taken for a pending
    // one.
    ASSERT_EQ(InsertaFila("cortes_resumen", {{"sucursal", "001"},
                                             {"fecha_hora_corte", QDateTime(QDate(2024, 3, 14), QTime(20, 0))},
                                             {"cajero_corte", "C2"}, {"folio_corte", 2},
                                             {"estatus_corte", "C"}}),
              "");
    struct Caso {
        QDate desde, hasta;
        const char* primera, *ultima;
        bool hay;
        const char* aviso;
    };
    // The open cut is of the 12th at 21:00 in branch 002. The period from the 12th to the 12th
    // finds it although both ends are passed as 00:00, so the end has to reach the close of that
    // day. The last case covers the date but stops at branch 001. The wording also changes: a
    // longer period names the day of the cut, a single day names the period.
    const Caso casos[] = {
        {QDate(2024, 3, 10), QDate(2024, 3, 15), "001", "009", true,
         "Aún hay cortes pendientes de obtener el 12 Mar 2024 Sucursal 002"},
        {QDate(2024, 3, 12), QDate(2024, 3, 12), "001", "009", true,
         "Aún hay cortes pendientes de obtener \ndel 12 Mar 2024 al 12 Mar 2024 Sucursal 002"},
        {QDate(2024, 3, 13), QDate(2024, 3, 15), "001", "009", false, ""},   // closed cut only
        {QDate(2024, 3, 10), QDate(2024, 3, 15), "001", "001", false, ""},
    };
    for (const Caso& c : casos) {
        ui::testing::Script script;
        if (c.hay)
            script.Modal(1);
        EXPECT_EQ(HayCortesPendientes(c.primera, c.ultima, QDateTime(c.desde, QTime(0, 0)),
                                      QDateTime(c.hasta, QTime(0, 0))),
                  c.hay)
            << c.desde.toString().toStdString();
        // Without a pending cut nothing may be shown; with one, a single notice.
        ASSERT_EQ(script.Records().size(), c.hay ? 1 : 0) << script.Report().toStdString();
        if (c.hay) {
            QString texto = script.Records()[0].text;
            texto.remove('\r');
            EXPECT_TRUE(texto.contains(QString::fromUtf8(c.aviso))) << texto.toStdString();
        }
        // The cuts must be closed again on both ways out, found or not, so that the next caller
        // gets a free data set.
        EXPECT_FALSE(dm->DataCorteResumen->Active());
    }
}

TEST_F(GeneralesTest, MissingDaysOfAReportPerBranch)
{
    Ejecuta("delete from sucursales where id_sucursal in ('091','092')");
    ASSERT_EQ(InsertaFila("sucursales", {{"id_sucursal", "091"}, {"nombre", "UNO"}}), "");
    ASSERT_EQ(InsertaFila("sucursales", {{"id_sucursal", "092"}, {"nombre", "DOS"}}), "");
    // the days each branch holds, as the report's statement gives them
    auto Datos = [](std::initializer_list<std::pair<const char*, int>> dias) {
        QStringList partes;
        for (const auto& [sucursal, dia] : dias)
            partes << QString("select '2024/01/%1' fecha, '%2' sucursal")
                          .arg(dia, 2, 10, QChar('0'))
                          .arg(sucursal);
        return partes.join(" union all ") + " order by fecha,sucursal";
    };
    const QString titulo = "Sucursales y Fechas NO Consideradas en el reporte";
    struct Caso {
        const char* nombre;
        QString sql;
        QStringList lineas;
    };
    // Days missing in a row are joined with "al" and separate ones with a comma: with 2, 4 and 5
    // present the list says 1, 3; with 4 and 5 present, 1 al 3. A branch with all its days gets no
    // line, and without any line there is no title. A report with no rows at all, or a statement
    // that fails, gives an empty list rather than every day as missing.
    const Caso casos[] = {
        {"1 y 3 faltan", Datos({{"091", 2}, {"091", 4}, {"091", 5}, {"092", 1}, {"092", 2}, {"092", 3}, {"092", 4}, {"092", 5}}),
         {titulo, "Sucursal 091:   01Ene2024, 03Ene2024"}},
        {"1 al 3 faltan", Datos({{"091", 4}, {"091", 5}, {"092", 1}, {"092", 2}, {"092", 3}, {"092", 4}, {"092", 5}}),
         {titulo, "Sucursal 091:   01Ene2024 al 03Ene2024"}},
        {"las dos", Datos({{"091", 1}, {"091", 2}, {"091", 5}, {"092", 1}, {"092", 3}, {"092", 5}}),
         {titulo, "Sucursal 091:   03Ene2024 al 04Ene2024", "Sucursal 092:   02Ene2024, 04Ene2024"}},
        {"completas", Datos({{"091", 1}, {"091", 2}, {"091", 3}, {"091", 4}, {"091", 5}, {"092", 1}, {"092", 2}, {"092", 3}, {"092", 4}, {"092", 5}}),
         {}},
        {"sin datos", "select fecha, sucursal from (select '2024/01/01' fecha, '091' sucursal) t where 1=0", {}},
        {"falla", "select nada from no_existe", {}},
    };
    for (const Caso& c : casos) {
        // Old content, to show that the list is replaced, also when the result is empty or the
        // statement fails.
        QStringList lineas = {"anterior"};
        ListaFechasFaltantes(data::Fragment(c.sql), "091", "092", lineas, QDate(2024, 1, 1),
                             QDate(2024, 1, 5));
        EXPECT_EQ(lineas, c.lineas) << c.nombre << ": " << lineas.join("|").toStdString();
        // Both shared queries must be left closed, after the failing statement too.
        EXPECT_FALSE(dm->QryTemp1->Active());
        EXPECT_FALSE(dm->qryTemp->Active());
    }
}

// The list from a report's rows already read is the list its own statement
// of the days gives over the same rows (the day of the column as the
// database writes it): rows at either end of a day, on the days just
// outside the period, of both branches on one day in turns, and a null.
TEST_F(GeneralesTest, MissingDaysFromTheRowsAsFromTheirStatement)
{
    Ejecuta("delete from sucursales where id_sucursal in ('091','092')");
    ASSERT_EQ(InsertaFila("sucursales", {{"id_sucursal", "091"}, {"nombre", "UNO"}}), "");
    ASSERT_EQ(InsertaFila("sucursales", {{"id_sucursal", "092"}, {"nombre", "DOS"}}), "");
    const QString donde = " FROM auditoria WHERE sucursal_operacion in ('091','092')";
    const QString dias = "SELECT DISTINCT " + data::dialect::DayTextOfColumn(TipoBase(), "fecha_hora_mov") +
                         " fecha, sucursal_operacion sucursal" + donde + " ORDER BY fecha,sucursal";
    // The rows come newest first, the opposite of the statement above, and with the full time
    // instead of the day. The list may not depend on either.
    const QString filas = "SELECT fecha_hora_mov, sucursal_operacion, datos" + donde +
                          " ORDER BY fecha_hora_mov DESC";
    const auto a = [](int dia, QTime hora = QTime(12, 0)) { return QDateTime(QDate(2024, 1, dia), hora); };
    struct Caso {
        const char* nombre;
        QList<std::pair<const char*, QDateTime>> filas;
        int lineas;   // of the list, its title with them
    };
    // lineas counts the title plus one line for each branch with missing days, or 0 when nothing
    // is missing. 23:59:59.999 of the 3rd must count for the 3rd. In the second case branch 091
    // has rows only on the days next to the period, so it is reported as lacking all five days,
    // and 092 as lacking four: three lines.
    const Caso casos[] = {
        {"extremos del día", {{"091", a(1, QTime(0, 0))}, {"091", a(3, QTime(23, 59, 59, 999))},
                              {"092", a(5, QTime(0, 0))}}, 3},
        {"fuera del periodo", {{"091", QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 999))},
                               {"091", a(6, QTime(0, 0))},
                               {"092", a(2)}}, 3},
        {"las dos un mismo día", {{"091", a(2, QTime(10, 0))}, {"092", a(2, QTime(9, 0))},
                                   {"091", a(2, QTime(8, 0))}, {"092", a(4, QTime(7, 0))}}, 3},
        {"completas", {{"091", a(1)}, {"091", a(2)}, {"091", a(3)}, {"091", a(4)}, {"091", a(5)},
                       {"092", a(1)}, {"092", a(2)}, {"092", a(3)}, {"092", a(4)}, {"092", a(5)}}, 0},
        {"una sucursal completa", {{"091", a(1)}, {"091", a(2)}, {"091", a(3)}, {"091", a(4)},
                                   {"091", a(5)}, {"092", a(3)}}, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecuta("delete from auditoria where sucursal_operacion in ('091','092')");
        int n = 0;
        // The counter gives each row its own id_funcion, so rows of one case differ by more than
        // their time.
        for (const auto& [sucursal, cuando] : c.filas)
            ASSERT_EQ(InsertaFila("auditoria", {{"sucursal_operacion", sucursal}, {"fecha_hora_mov", cuando},
                                                {"clave_usuario", "U"}, {"id_funcion", n++},
                                                {"caja", 1}, {"operacion", "M"}, {"datos", "x"}}),
                      "");
        QStringList deSentencia;
        ListaFechasFaltantes(data::Fragment(dias), "091", "092", deSentencia, QDate(2024, 1, 1),
                             QDate(2024, 1, 5));
        data::Query leidas(dm->Conexion0());
        leidas.SetSQL(filas);
        ASSERT_TRUE(leidas.Open()) << leidas.LastError().toStdString();
        QStringList deFilas = {"anterior"};
        EXPECT_TRUE(ListaFechasFaltantes(leidas, "fecha_hora_mov", "sucursal_operacion", "091", "092", deFilas,
                                         QDate(2024, 1, 1), QDate(2024, 1, 5)));
        // The two lists are compared whole, so the title, the order of the branches and the
        // grouping of days must agree. The old line put into deFilas has to be gone as well.
        EXPECT_EQ(deFilas, deSentencia);
        // Without this, two lists that were wrong in the same way, such as both empty, would pass.
        EXPECT_EQ(deSentencia.size(), c.lineas) << deSentencia.join("|").toStdString();
        EXPECT_FALSE(dm->qryTemp->Active());
    }
    Ejecuta("delete from auditoria where sucursal_operacion in ('091','092')");

    // rows without the date or the branch give no list: the statement's is asked
    data::Query sinSucursal(dm->Conexion0());
    // Only the date is selected, so the column of the branch cannot be found in these rows.
    sinSucursal.SetSQL("SELECT fecha_hora_mov FROM auditoria");
    ASSERT_TRUE(sinSucursal.Open());
    QStringList lineas = {"anterior"};
    EXPECT_FALSE(ListaFechasFaltantes(sinSucursal, "fecha_hora_mov", "sucursal_operacion", "091", "092", lineas,
                                      QDate(2024, 1, 1), QDate(2024, 1, 5)));
    // A false result also empties the list, so the caller does not show old lines before asking
    // with the statement.
    EXPECT_TRUE(lineas.isEmpty());
}

class MonederoTest : public ModuloOpera {
protected:
    void SetUp() override
    {
        ModuloOpera::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Ejecuta("delete from movimientos_maestro");
        Ejecuta("delete from movimientos_monedero");
        const QDateTime corte1(QDate(2024, 5, 1), QTime(20, 0)), corte2(QDate(2024, 5, 2), QTime(20, 0));
        struct Mov {
            int id;
            const char* sucursal;
            QDateTime corte;
            const char* cajero;
            int folio;
            const char* opera;
            double importe;
        };
        // In branch 001, ACTIVACION, RECARGA and DEVOLUCION are charges, PROMOCION and CANCELACION
        // go to the promotions, and COMPRA to neither. Movement 7 repeats the date, cashier and
        // folio of a cut of 001 in branch 002, so only the branch tells them apart.
        const Mov movimientos[] = {
            {1, "001", corte1, "C1", 7, "ACTIVACION", 100},  {2, "001", corte1, "C1", 7, "RECARGA", 50},
            {3, "001", corte1, "C1", 7, "PROMOCION", 5},     {4, "001", corte1, "C2", 8, "DEVOLUCION", 20},
            {5, "001", corte2, "C1", 9, "CANCELACION", -3},  {6, "001", corte2, "C1", 9, "COMPRA", 999},
            {7, "002", corte1, "C1", 7, "RECARGA", 1000},
        };
        for (const Mov& m : movimientos) {
            // Each movement is stored in two halves: the cut it belongs to goes in the master row,
            // the operation and its amount in the purse row, joined by number and branch.
            ASSERT_EQ(InsertaFila("movimientos_maestro",
                                  {{"id_movimiento", m.id}, {"sucursal", m.sucursal},
                                   {"fecha_hora_corte", m.corte}, {"cajero_corte", m.cajero},
                                   {"folio_corte", m.folio}}),
                      "");
            ASSERT_EQ(InsertaFila("movimientos_monedero",
                                  {{"id_movimiento", m.id}, {"sucursal", m.sucursal},
                                   {"id_monedero", "M1"}, {"nombre_opera", m.opera},
                                   {"importe", m.importe}}),
                      "");
        }
    }
};

TEST_F(MonederoTest, SumsOfAPeriodOrOfOneCut)
{
    const QDateTime corte1(QDate(2024, 5, 1), QTime(20, 0));
    struct Caso {
        const char* nombre;
        bool monedero;
        quint8 modo;
        QDateTime desde, hasta;
        const char* cajero;
        int folio;
        double cargos, promociones;
    };
    // The period adds 100 + 50 + 20 = 170 in charges and 5 - 3 = 2 in promotions. The second day
    // alone has just the -3. Modo 1 takes the one cut given by its time, cashier and folio, 100 +
    // 50 = 150 and 5, and so leaves out the 20 of cashier C2 at the same time. The cashier is
    // passed with blanks around it.
    const Caso casos[] = {
        {"periodo", true, 2, QDateTime(QDate(2024, 5, 1), QTime(0, 0)), QDateTime(QDate(2024, 5, 2), QTime(23, 59, 59)), "", 0, 170, 2},
        {"un dia", true, 2, QDateTime(QDate(2024, 5, 2), QTime(0, 0)), QDateTime(QDate(2024, 5, 2), QTime(23, 59, 59)), "", 0, 0, -3},
        {"un corte", true, 1, corte1, {}, " C1 ", 7, 150, 5},
        {"sin monedero", false, 2, QDateTime(QDate(2024, 5, 1), QTime(0, 0)), QDateTime(QDate(2024, 5, 2), QTime(23, 59, 59)), "", 0, 0, 0},
    };
    for (const Caso& c : casos) {
        gUsaMonedero = c.monedero;
        QString error;
        // Both sums must be written in every case: with the purse off they come back as 0, not as
        // the caller left them.
        double cargos = -1, promociones = -1;
        SumasMonedero("001", "001", c.modo, c.desde, c.hasta, c.cajero, c.folio, error, cargos,
                      promociones);
        EXPECT_EQ(error, "") << c.nombre;
        EXPECT_DOUBLE_EQ(cargos, c.cargos) << c.nombre;
        EXPECT_DOUBLE_EQ(promociones, c.promociones) << c.nombre;
    }
}

class PuntosOtrasSucursalesTest : public ModuloOpera {
protected:
    void SetUp() override
    {
        ModuloOpera::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Ejecuta("delete from clientes where numero_cliente in (501,502,503)");
        Ejecuta("delete from clientes_puntos");
        ASSERT_EQ(InsertaFila("clientes", {{"numero_cliente", 501}, {"sucursal", "001"},
                                           {"nombre", "ANA"}, {"tarjeta_cf", "6001"},
                                           {"puntos_acumulados", 100}, {"puntos_utilizados", 10},
                                           {"modificado", "N"}}),
                  "");
        ASSERT_EQ(InsertaFila("clientes", {{"numero_cliente", 502}, {"sucursal", "001"},
                                           {"nombre", "BETO"}, {"tarjeta_cf", "6002"},
                                           {"puntos_acumulados", 0}, {"puntos_utilizados", 0},
                                           {"modificado", "N"}}),
                  "");
        const QDateTime fecha(QDate(2024, 6, 1), QTime(12, 30));
        struct Punto {
            const char* tarjeta;
            const char* sucursal;
            int movimiento, opera, puntos;
        };
        // The first three rows are to be applied, two to card 6001 and one to 6002. The 999 of the
        // next two is a value that would stand out at once in a customer's total.
        const Punto filas[] = {
            {"6001", "002", 10, 2, 30},  {"6001", "003", 11, 2, -25}, {"6002", "002", 12, 2, 5},
            {"6001", "002", 13, 1, 999},   // id_opera_cf 1: not applied
            {"6001", "001", 14, 2, 999},   // this branch's own
            {"9999", "002", 15, 2, 40},    // no such customer
        };
        for (const Punto& p : filas)
            ASSERT_EQ(InsertaFila("clientes_puntos",
                                  {{"tarjeta_cf", p.tarjeta}, {"sucursal_opera", p.sucursal},
                                   {"id_movimiento", p.movimiento}, {"id_opera_cf", p.opera},
                                   {"fecha_movimiento", fecha}, {"estatus", "N"},
                                   {"puntos", p.puntos}, {"saldo_anterior", 0}, {"modificado", "S"}}),
                      "");
    }

    // Puts the customer's earned points, used points, changed mark and date of earning into one
    // text, so a single comparison covers them all.
    static QString Cliente(int numero)
    {
        return test::Valor(QString("select concat(puntos_acumulados,'/',puntos_utilizados,'/',"
                                   "modificado,'/',coalesce(date_format(fecha_acumula,'%Y%m%d%H%i'),'-')) "
                                   "from clientes where numero_cliente=%1")
                               .arg(numero))
            .toString();
    }
    static int Aplicados()
    {
        return test::Valor("select count(*) from clientes_puntos where estatus='A'").toInt();
    }
};

TEST_F(PuntosOtrasSucursalesTest, AppliesOtherBranchesPointsOnce)
{
    QString error = "viejo";
    QStringList sinCliente;
    EXPECT_TRUE(AplicaPuntosOtrasSucursales(error, &sinCliente));
    EXPECT_EQ(error, "");
    // The sign decides the column: 30 is added to the earned points, 100 + 30 = 130, and -25 to
    // the used ones, 10 + 25 = 35. The customer is marked as changed and takes the date of the
    // movement.
    EXPECT_EQ(Cliente(501), "130/35/S/202406011230");
    EXPECT_EQ(Cliente(502), "5/0/S/202406011230");
    EXPECT_EQ(Aplicados(), 3);
    EXPECT_EQ(test::Valor("select estatus from clientes_puntos where id_movimiento=13").toString(), "N");
    EXPECT_EQ(test::Valor("select estatus from clientes_puntos where id_movimiento=14").toString(), "N");
    // the card with no customer here keeps its row pending
    EXPECT_EQ(test::Valor("select estatus from clientes_puntos where id_movimiento=15").toString(), "N");
    // The list is optional, as the next call shows. It names the card itself, so that the pending
    // points can be traced.
    EXPECT_EQ(sinCliente, QStringList{"9999"});
    // Called without an open transaction, the run ends its own.
    EXPECT_FALSE(dm->Conexion0()->InTransaction());

    // The next import's run finds nothing new to apply.
    EXPECT_TRUE(AplicaPuntosOtrasSucursales(error)) << error.toStdString();
    // The applied rows carry status 'A' now, so the same totals and the same count of 3 must
    // remain.
    EXPECT_EQ(Cliente(501), "130/35/S/202406011230");
    EXPECT_EQ(Cliente(502), "5/0/S/202406011230");
    EXPECT_EQ(Aplicados(), 3);

    // Once the card's customer arrives, a later run adds its points, once.
    ASSERT_EQ(InsertaFila("clientes", {{"numero_cliente", 503}, {"sucursal", "002"},
                                       {"nombre", "CARO"}, {"tarjeta_cf", "9999"},
                                       {"puntos_acumulados", 0}, {"puntos_utilizados", 0},
                                       {"modificado", "N"}}),
              "");
    // The first pass applies the pending row, 0 + 40, and the second finds it done. The card is no
    // longer listed in either, since its customer exists.
    for (int vez = 0; vez < 2; ++vez) {
        sinCliente.clear();
        EXPECT_TRUE(AplicaPuntosOtrasSucursales(error, &sinCliente)) << error.toStdString();
        EXPECT_TRUE(sinCliente.isEmpty());
        EXPECT_EQ(Cliente(503), "40/0/S/202406011230");
        EXPECT_EQ(Aplicados(), 4);
    }
}

TEST_F(PuntosOtrasSucursalesTest, InsideTheCallersTransactionTheCallerDecides)
{
    data::Connection& con = *dm->Conexion0();
    // With a transaction already open, the run works inside it and neither commits nor undoes it.
    ASSERT_TRUE(con.BeginTrans());
    QString error;
    EXPECT_TRUE(AplicaPuntosOtrasSucursales(error)) << error.toStdString();
    EXPECT_TRUE(con.InTransaction());
    ASSERT_TRUE(con.RollbackTrans());
    // After the rollback both halves are back: the customer's totals, mark and date as they were
    // inserted, and no row left as applied. If only one of them were undone, points would be lost
    // or added twice.
    EXPECT_EQ(Cliente(501), "100/10/N/190001010000");
    EXPECT_EQ(Aplicados(), 0);
}

using test::OtraCaja;

TEST_F(PuntosOtrasSucursalesTest, ASaleAtAnotherTillMeanwhileStaysCounted)
{
    // The other till adds 7 points to the customer while the run starts:
    // the run's own points go on top of them.
    OtraCaja otra({"update clientes set puntos_acumulados=puntos_acumulados+7 where numero_cliente=501"});
    QString error;
    EXPECT_TRUE(AplicaPuntosOtrasSucursales(error)) << error.toStdString();
    EXPECT_EQ(otra.Termina(), "");
    // 100 + 7 from the sale + 30 from branch 002 = 137. A run that wrote back a total read before
    // the sale would leave 130 and lose the 7.
    EXPECT_EQ(Cliente(501), "137/35/S/202406011230");
    EXPECT_EQ(Aplicados(), 3);
}

TEST_F(PuntosOtrasSucursalesTest, ARowAnotherTillAppliesMeanwhileCountsOnce)
{
    // The other till applies branch 002's 30 points at the same time.
    OtraCaja otra({"update clientes_puntos set estatus='A' where id_movimiento=10",
                   "update clientes set puntos_acumulados=puntos_acumulados+30, modificado='S' "
                   "where numero_cliente=501"});
    QString error;
    EXPECT_TRUE(AplicaPuntosOtrasSucursales(error)) << error.toStdString();
    EXPECT_EQ(otra.Termina(), "");
    // The 30 are in the total once, added by the other till: 160 would mean twice. The run still
    // applies row 11, which brings the used points to 35. The date stays as inserted, because a
    // row of used points alone does not set the date of earning.
    EXPECT_EQ(Cliente(501), "130/35/S/190001010000");
    EXPECT_EQ(Cliente(502), "5/0/S/202406011230");
    // Row 10 was marked by the other till, rows 11 and 12 by this run.
    EXPECT_EQ(Aplicados(), 3);
}

} // namespace
