// Several tills posting into one database at once, and tills killed in the
// middle of a posting: numbers never shared, nothing half written.
#include "RegistroCorte.h"

#include <QRandomGenerator>
#include <csignal>

#include "platform/data/FaultInjection.h"

using ui::testing::Script;

namespace {

// A till in a process of its own (this executable started as a child).
std::unique_ptr<QProcess> Hijo(const char* modo, int caja, int ventas = 0, int venta = 0)
{
    // The child inherits the whole environment and gets its orders through added variables. The
    // database name is among them so that it joins this test's data, and the filter makes the same
    // executable run nothing but the child's entry.
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CORVANTA_CORTE_VENTA", QString::number(venta));
    env.insert("CORVANTA_CORTE_HIJO", modo);
    env.insert("CORVANTA_CORTE_BASE", test::DatabaseName());
    env.insert("CORVANTA_CORTE_CAJA", QString::number(caja));
    env.insert("CORVANTA_CORTE_VENTAS", QString::number(ventas));
    p->setProcessEnvironment(env);
    // The channels are kept apart because the standard output is read as lines of results; error
    // text mixed in would spoil the counting.
    p->setProcessChannelMode(QProcess::SeparateChannels);
    // start() does not wait for the child, which is what lets several of them post at the same
    // time.
    p->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CorteHijo.Proceso"});
    return p;
}

// The child's own lines so far ("listo", then one per posting), waiting for
// at least `minimo`; the test runner's own lines before "listo" do not count.
QStringList Lineas(QProcess& p, int minimo, QByteArray& leido)
{
    // The output arrives in pieces, so `leido` keeps all of it between calls and is split anew
    // each time. The loop also ends when the child has stopped or stays silent for 30 seconds; the
    // caller may then get fewer lines than it asked for.
    for (;;) {
        leido += p.readAllStandardOutput();
        QStringList lineas = QString::fromUtf8(leido).split('\n', Qt::SkipEmptyParts);
        const qsizetype listo = lineas.indexOf(QStringLiteral("listo"));
        // "listo" itself counts as the first line, so a minimum of 1 waits for a child that is
        // ready and 3 for one that has also done two postings.
        lineas = listo < 0 ? QStringList() : lineas.mid(listo);
        if (lineas.size() >= minimo || p.state() == QProcess::NotRunning ||
            !p.waitForReadyRead(30000))
            return lineas;
    }
}

} // namespace

class ConcurrenciaRegistro : public RegistroCorte {
protected:
    // One cut per till 1..n for cashier C<till>, folio = till.
    void CortesHijos(int n)
    {
        // The parent opens the cuts because a child expects to find its own. Fund and cash start
        // at 0, so the totals of a cut come from the children's postings alone.
        Ejecuta("delete from cortes_resumen");
        for (int c = 1; c <= n; ++c)
            Ejecuta(QString("insert into cortes_resumen (sucursal, fecha_hora_corte, "
                            "cajero_corte, folio_corte, estatus_corte, estatus_proceso, caja_corte, "
                            "nombre_cajero, fondo_inicio, imp_efectivo_en_caja, numero_cajon) values "
                            "('001','2026-01-01 08:00:00','C%1',%1,'A','VP',%1,'C%1',0,0,1)")
                        .arg(c));
    }

    // Tills 1 and 2 post the same operation at once: one posts it, the other
    // is refused with that notice.
    void UnaRegistradaOtraRechazada(const char* modo, const QString& aviso, int venta = 0)
    {
        // Both children are started before either is waited for, so that they overlap.
        auto a = Hijo(modo, 1, 0, venta);
        auto b = Hijo(modo, 2, 0, venta);
        QStringList salida;
        for (QProcess* p : {a.get(), b.get()}) {
            ASSERT_TRUE(p->waitForFinished(120000));
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().right(2000).toStdString();
            salida += QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        }
        // Either till may win, so the lines of both are joined and counted: one success, one
        // refusal and one notice. The refused child must still end with exit code 0, as a refusal
        // is a normal outcome.
        EXPECT_EQ(salida.filter("registrada").size(), 1) << salida.join('\n').toStdString();
        EXPECT_EQ(salida.filter("rechazada 0").size(), 1) << salida.join('\n').toStdString();
        EXPECT_EQ(salida.filter("aviso " + aviso).size(), 1) << salida.join('\n').toStdString();
    }

    // Every header whole: its one detail and its one cut row; the stock and
    // the ticket series agree with the headers; each cut's sales with its
    // postings.
    void VerificaIntegridad(double existenciaInicial)
    {
        // The first two queries look for headers without exactly one detail or cut row. They
        // cannot see rows that have no header at all; the equal totals after them rule those out.
        const int encabezados = Entero("select count(*) from movimientos_maestro");
        EXPECT_EQ(Entero("select count(*) from movimientos_maestro m where (select count(*) from "
                         "movimientos_detalle d where d.id_movimiento=m.id_movimiento and "
                         "d.sucursal=m.sucursal)<>1"),
                  0);
        EXPECT_EQ(Entero("select count(*) from movimientos_maestro m where (select count(*) from "
                         "cortes_detalle c where c.id_movimiento=m.id_movimiento and "
                         "c.sucursal=m.sucursal)<>1"),
                  0);
        EXPECT_EQ(Entero("select count(*) from movimientos_detalle"), encabezados);
        EXPECT_EQ(Entero("select count(*) from cortes_detalle"), encabezados);
        // Sold quantities are stored as negatives, so the sum gives the units sold. With 400 units
        // sold from a stock of 10, the stock must stand at -390.
        EXPECT_EQ(Real("select existencia from articulos_existencias where sucursal='001' and "
                       "cod_articulo='1001' and cod_atributo1=''"),
                  existenciaInicial - Real("select coalesce(sum(-cantidad),0) from "
                                           "movimientos_detalle"));
        // The series may not run ahead of the headers: a posting that was undone must give back
        // the number it had taken.
        EXPECT_EQ(Entero("select coalesce(max(folio),0) from folios where id_folio='VEN'"),
                  Entero("select coalesce(max(num_documento),0) from movimientos_maestro"));
        // Totals are compared with a margin of 0.001 and any cut outside it is counted, so the
        // expected count is 0.
        EXPECT_EQ(Entero("select count(*) from cortes_resumen r where abs(total_venta - (select "
                         "coalesce(sum(total_movimiento),0) from movimientos_maestro m where "
                         "m.cajero_corte=r.cajero_corte and m.folio_corte=r.folio_corte))>0.001"),
                  0);
    }
};

TEST_F(ConcurrenciaRegistro, EightTillsNeverShareANumber)
{
    CortesHijos(8);
    std::vector<std::unique_ptr<QProcess>> hijos;
    // All eight are started in this loop and waited for in the next one; waiting here would make
    // them post one after another.
    for (int c = 1; c <= 8; ++c)
        hijos.push_back(Hijo("ventas", c, 50));
    for (auto& p : hijos) {
        ASSERT_TRUE(p->waitForFinished(300000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString()
                                    << p->readAllStandardError().right(2000).toStdString();
    }
    // Eight tills times 50 sales make 400 headers. As many distinct numbers, running from 1 to
    // 400, mean that none was shared and none skipped.
    EXPECT_EQ(Texto("select concat(count(*),'|',count(distinct num_documento),'|',"
                    "min(num_documento),'|',max(num_documento),'|',count(distinct id_movimiento)) "
                    "from movimientos_maestro"),
              "400|400|1|400|400");
    EXPECT_EQ(Entero("select count(distinct cajero_corte) from movimientos_maestro"), 8);
    VerificaIntegridad(10);
    // Each cut took 50 sales of 6.50, which is 325; the smallest total shows that no cut lost a
    // sale.
    EXPECT_EQ(Real("select min(total_venta) from cortes_resumen"), 325);
}

TEST_F(ConcurrenciaRegistro, ATillKilledMidPostingLeavesNothingHalfWritten)
{
    constexpr int kTillas = 4;
    CortesHijos(kTillas);
    int muertes = 0;
    auto* azar = QRandomGenerator::global();
    // Each round starts four children and kills all four, so 200 deaths take 50 rounds. The data
    // is not reset in between: later rounds post on top of what the killed ones left.
    while (muertes < 200) {
        std::vector<std::unique_ptr<QProcess>> hijos;
        // One buffer per child, since Lineas adds to what it has already read from that process.
        std::vector<QByteArray> leido(kTillas);
        for (int c = 1; c <= kTillas; ++c)
            hijos.push_back(Hijo("ventas", c));
        for (int c = 0; c < kTillas; ++c) {
            QProcess& p = *hijos[c];
            // "listo", then 0 to 2 postings done: the kill lands somewhere in the next one
            const int espera = 1 + int(azar->bounded(3));
            const QStringList lineas = Lineas(p, espera, leido[c]);
            // A child that had already ended would make the kill meaningless, so it must still be
            // running here. SIGKILL then gives it no chance to clean up: undoing its open work is
            // left to the database.
            ASSERT_EQ(p.state(), QProcess::Running)
                << lineas.join(' ').toStdString() << p.readAllStandardError().right(2000).toStdString();
            ::kill(pid_t(p.processId()), SIGKILL);
            ++muertes;
        }
        // The children are waited for before the next round starts, so two rounds never use the
        // same tills at once.
        for (auto& p : hijos)
            ASSERT_TRUE(p->waitForFinished(30000));
    }
    // Without at least one finished sale the integrity checks below would hold for empty tables
    // and prove nothing.
    EXPECT_GT(Entero("select count(*) from movimientos_maestro"), 0);
    VerificaIntegridad(10);
}

TEST_F(ConcurrenciaRegistro, TwoTillsRacingForOneLocalGiftCard)
{
    CortesHijos(2);
    Ejecuta("delete from pagos where cod_pago='TRL'");
    Ejecuta("insert into pagos (cod_pago, descripcion, orden_despliegue, puede_dar_cambio, "
            "tipo_pago, tipo_cambio, limite_pago) values ('TRL','TARJETA REGALO',3,'N','L',1,50000)");
    // The card number the child types is the branch 001 followed by the id padded to ten digits:
    // 001 and 0000000042.
    Ejecuta("insert into tarjetas_regalo (sucursal_genera, id_tarjeta, id_movimiento_genera) "
            "values ('001', 42, 7)");
    UnaRegistradaOtraRechazada("tarjeta", "Tarjeta de Regalo 0010000000042 ya utilizada");
    // One header and one cut row in all: the refused till left neither behind.
    EXPECT_EQ(Entero("select count(*) from movimientos_maestro"), 1);
    EXPECT_EQ(Entero("select count(*) from cortes_detalle"), 1);
    // The card must point to the sale that was kept, not to the movement of the till that lost.
    EXPECT_EQ(Entero("select id_movimiento_canjea from tarjetas_regalo where id_tarjeta=42"),
              Entero("select id_movimiento from movimientos_maestro"));
}

TEST_F(ConcurrenciaRegistro, TwoTillsReturningTheSameSaleReturnItOnce)
{
    // Tills 1 and 2 race for the return, and till 3 has a cut of its own for the sale they both
    // give back.
    CortesHijos(3);
    // the sale: one unit of 1001 on till 3's cut
    auto venta = Hijo("ventas", 3, 1);
    ASSERT_TRUE(venta->waitForFinished(120000));
    ASSERT_EQ(venta->exitCode(), 0) << venta->readAllStandardError().right(2000).toStdString();
    // The table holds that one sale so far, so its id can be read without a condition.
    const int id = Entero("select id_movimiento from movimientos_maestro");
    UnaRegistradaOtraRechazada("devolucion", QString::fromUtf8("La cantidad máxima a devolver es 0"),
                               id);
    // The sale and one return. Their quantities, -1 and 1, cancel out, and the stock is back at
    // the 10 it started with.
    EXPECT_EQ(Entero("select count(*) from movimientos_maestro"), 2);
    EXPECT_EQ(Real("select sum(cantidad) from movimientos_detalle"), 0);
    EXPECT_EQ(Real("select existencia from articulos_existencias where sucursal='001' and "
                   "cod_articulo='1001' and cod_atributo1=''"),
              10);
}
