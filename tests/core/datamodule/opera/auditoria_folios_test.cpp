/*
 * Checks audit rows, printer definitions and folio numbering against a real database. The fixtures
 * build on ModuloOpera: each puts its own tables in a known state, then the tests call the
 * functions under test and read the tables back, so what was stored is compared as well as what
 * was returned. Concurrent use is produced in three ways: two child processes of this same
 * executable for the audit, two threads with a connection each for the folios, and a statement
 * hook that slips another session's insert in at an exact moment.
 */
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "core/datamodule/CvnDMOperaAuditoria.h"
#include "core/datamodule/CvnDMOperaFolios.h"
#include "core/datamodule/CvnDMOperaImpresora.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnTiposImpresora.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/FaultInjection.h"
#include "platform/ui/DialogScript.h"
#include "support/SentenciasServidor.h"
#include "support/TestDatabase.h"
#include "support/corvanta/ModuloComun.h"
#include "tests/core/datamodule/opera/ModuloOpera.h"

namespace {

using test::InsertaFila;

class AuditoriaTest : public ModuloOpera {
protected:
    void SetUp() override
    {
        ModuloOpera::SetUp();
        // A skip or a fatal assertion inside the base SetUp returns only from that function, so it
        // has to be asked for here. Going on would prepare rows for a test that will not run.
        if (IsSkipped() || HasFatalFailure())
            return;
        Ejecuta("delete from auditoria");
        Ejecuta("delete from fun_funciones where id_funcion in (900,901)");
        // Both functions ask for a key; what separates them for these tests is registra_auditoria,
        // "S" for 900 and "N" for 901.
        ASSERT_EQ(InsertaFila("fun_funciones", {{"id_funcion", 900}, {"descripcion", "AUDITADA"},
                                                {"con_clave", "S"}, {"registra_auditoria", "S"}}),
                  "");
        ASSERT_EQ(InsertaFila("fun_funciones", {{"id_funcion", 901}, {"descripcion", "LIBRE"},
                                                {"con_clave", "S"}, {"registra_auditoria", "N"}}),
                  "");
    }

    void TearDown() override
    {
        // TearDown also runs after a skipped or failed SetUp, when dm may be null. The stopped
        // clock is a setting of the session, so it is given back here, before the base TearDown
        // destroys the module.
        if (dm) {
            QString e;
            dm->EjecutaSQL(false, false, "set timestamp=default", e);
        }
        gDatosAuditoria.clear();
        ModuloOpera::TearDown();
    }

    struct Fila {
        QString sucursal, usuario, operacion, datos;
        QDateTime fecha;
        int funcion, caja;
    };

    // Uses EXPECT rather than ASSERT because a fatal assertion needs a function returning void.
    // Rows come ordered by time only, so those sharing a time have no fixed order among
    // themselves.
    QList<Fila> Filas()
    {
        data::Query q(dm->Conexion0());
        q.SetSQL("select * from auditoria order by fecha_hora_mov");
        EXPECT_TRUE(q.Open()) << q.LastError().toStdString();
        QList<Fila> filas;
        for (q.First(); !q.Eof(); q.Next())
            filas << Fila{q.FieldByName("sucursal_operacion").AsString(),
                          q.FieldByName("clave_usuario").AsString(),
                          q.FieldByName("operacion").AsString(),
                          q.FieldByName("datos").AsString(),
                          q.FieldByName("fecha_hora_mov").AsDateTime(),
                          q.FieldByName("id_funcion").AsInteger(),
                          q.FieldByName("caja").AsInteger()};
        return filas;
    }

    // The server's clock of element 0 stands still at this moment.
    QDateTime DetieneReloj()
    {
        // In MySQL this session variable fixes what NOW() answers on this connection and leaves
        // other sessions on the running clock. The moment is read back through the module instead
        // of being worked out from the number, so comparisons do not depend on a time zone.
        QString e;
        EXPECT_TRUE(dm->EjecutaSQL(false, false, "set timestamp=1700000000", e)) << e.toStdString();
        QDateTime ahora;
        dm->FechaHoraServidor(ahora);
        return ahora;
    }
};

TEST_F(AuditoriaTest, AnAuditedFunctionWritesOneRowWithItsColumns)
{
    const QDateTime ahora = DetieneReloj();
    gDatosAuditoria = "  Recoleccion por $ 100.00  ";
    // The text goes in by reference and comes back empty once its row is written. The blanks
    // around the user, the operation and the detail must be gone from the stored columns.
    RegistraAuditoria(900, " U1 ", " M ", gDatosAuditoria);
    EXPECT_EQ(gDatosAuditoria, "");
    const QList<Fila> filas = Filas();
    ASSERT_EQ(filas.size(), 1);
    const Fila& f = filas[0];
    EXPECT_EQ(f.sucursal, "001");
    EXPECT_EQ(f.fecha, ahora);
    EXPECT_EQ(f.usuario, "U1");
    EXPECT_EQ(f.funcion, 900);
    EXPECT_EQ(f.caja, 3);
    EXPECT_EQ(f.operacion, "M");
    EXPECT_EQ(f.datos, "Recoleccion por $ 100.00");

    // a long detail is cut to 255
    gDatosAuditoria = QString(300, 'x');
    // The same write through the module's own method. The 300 characters must neither make the
    // insert fail nor keep the text from being emptied: the first 255 are stored.
    dm->RegistraAuditoria(900, "U2", "C", gDatosAuditoria);
    EXPECT_EQ(gDatosAuditoria, "");
    EXPECT_EQ(test::Valor("select datos from auditoria where clave_usuario='U2'").toString(),
              QString(255, 'x'));
}

TEST_F(AuditoriaTest, FunctionsNotAuditedWriteNothing)
{
    // 901 is defined with auditing off, and 999 is a number this fixture gives no definition. In
    // both cases the caller's text must come back untouched, since no row took it.
    for (int funcion : {901, 999}) {
        gDatosAuditoria = "detalle";
        RegistraAuditoria(funcion, "U1", "C", gDatosAuditoria);
        EXPECT_EQ(gDatosAuditoria, "detalle") << funcion;
    }
    EXPECT_TRUE(Filas().isEmpty());
}

// The key holds the time to the second: uses within one second must all be
// kept, in the order they happened, none at the same time.
TEST_F(AuditoriaTest, UsesInTheSameSecondAreAllKept)
{
    const QDateTime ahora = DetieneReloj();
    for (const char* detalle : {"uno", "dos", "tres"}) {
        gDatosAuditoria = detalle;
        RegistraAuditoria(900, "U1", "C", gDatosAuditoria);
        EXPECT_EQ(gDatosAuditoria, "") << detalle;
    }
    // another operation letter is another key: it keeps the same time
    QString otra = "cambio";
    RegistraAuditoria(900, "U1", "M", otra);

    const QList<Fila> filas = Filas();
    ASSERT_EQ(filas.size(), 4);
    QStringList datos;
    QList<QDateTime> momentos;
    // "uno" and "cambio" share the stopped second, so their order in the list is not fixed.
    // Separating the rows by operation leaves the three "C" uses, whose times must differ and
    // therefore do have an order.
    for (const Fila& f : filas) {
        if (f.operacion == "C") {
            datos << f.datos;
            momentos << f.fecha;
        } else {
            EXPECT_EQ(f.fecha, ahora);
        }
    }
    EXPECT_EQ(datos, QStringList({"uno", "dos", "tres"}));
    EXPECT_EQ(momentos[0], ahora);
    EXPECT_LT(momentos[0], momentos[1]);
    EXPECT_LT(momentos[1], momentos[2]);
    // moved no further than needed: the time stays the use's own
    EXPECT_LT(momentos[2], ahora.addSecs(1));
}

// A use in a second the key already holds finds the next free time in the
// read of the server's time: it costs no statement more than the first use.
// A time another session takes between that read and the insert is still
// found, and both rows kept.
TEST_F(AuditoriaTest, AUseInATakenSecondCostsNoStatementMore)
{
    const QDateTime ahora = DetieneReloj();
    // Runs one audited use and returns the count taken from just before it until just after it, so
    // that the uses can be compared by their cost.
    auto usa = [&](const char* detalle) {
        test::SentenciasServidor cuenta;
        gDatosAuditoria = detalle;
        RegistraAuditoria(900, "U1", "C", gDatosAuditoria);
        EXPECT_EQ(gDatosAuditoria, "") << detalle;
        return cuenta.Desde();
    };
    // the first use of all sets up what it keeps; another operation is another key
    QString otraOperacion = "antes";
    RegistraAuditoria(900, "U1", "M", otraOperacion);
    const qint64 primera = usa("uno");
    // "dos" and "tres" find the second already taken, by one row and then by two. An equal count
    // shows that the free time is not looked for by trying one insert after another.
    EXPECT_EQ(usa("dos"), primera);
    EXPECT_EQ(usa("tres"), primera);

    bool adelantado = false;
    data::SetStatementFault([&](data::Connection&, const QString& sql) {
        // The hook sees the module's insert before it is run and first stores a row at the time
        // that insert has chosen. The comparison is case sensitive, so the "insert into" below
        // does not match it, and adelantado limits the intrusion to one.
        if (!adelantado && sql.startsWith("insert INTO auditoria")) {
            adelantado = true;
            const QString otra = "insert into auditoria values ('001', '" +
                                 ahora.addMSecs(3).toString("yyyy-MM-dd hh:mm:ss.zzz") +
                                 "', 'U1', 900, 3, 'C', 'otra')";
            EXPECT_EQ(test::Exec(otra), "");
        }
        // An empty text injects no error: the module's statement goes on and meets the taken key
        // by itself.
        return QString();
    });
    // The count is not compared here, because recovering from the collision may cost further
    // statements.
    usa("cuatro");
    // The hook holds references to locals of this test, so it must be removed before they go out
    // of scope.
    data::SetStatementFault({});
    EXPECT_TRUE(adelantado);

    QStringList datos;
    for (const Fila& f : Filas()) {
        if (f.operacion != "C")
            continue;
        // The size of datos is the number of "C" rows already seen, so it gives the expected
        // offset in milliseconds: "uno" at 0, "dos" at 1, "tres" at 2, the intruder "otra" at 3
        // and "cuatro" moved on to 4.
        EXPECT_EQ(f.fecha, ahora.addMSecs(datos.size())) << f.datos.toStdString();
        datos << f.datos;
    }
    EXPECT_EQ(datos, QStringList({"uno", "dos", "tres", "otra", "cuatro"}));
}

// Two tills of one branch using the same audited function for the same user
// at once: each process audits 100 uses (run by the test below).
TEST(AuditoriaOtroProceso, DISABLED_AuditaCienUsos)
{
    // The database name comes from the parent process. Without it, as when someone runs all the
    // disabled tests, there is no table prepared for this body and it is skipped.
    const QString base = qEnvironmentVariable("CORVANTA_AUDITA_BASE");
    if (base.isEmpty())
        GTEST_SKIP() << "only as the other till of AuditoriaTest.TwoTillsAtOnceLoseNoUseAndKeepTheirTime";
    QTemporaryDir trabajo;
    gTipoBaseDatos = 1;
    gSucursal = "001";
    gCaja = 3;
    gDirectorioTrabajo = trabajo.path() + "/";
    std::unique_ptr<TDMComun> dm = test::ConectaDMComun(base);
    ASSERT_TRUE(dm);
    // both start on the same second of the clock
    const QDateTime ahora = QDateTime::currentDateTime();
    // Sleeps up to the next full second: at 250 ms past, it waits 750 ms. Starting on the edge of
    // a second makes both processes ask for the same times, which is the collision wanted.
    QThread::msleep(1000 - ahora.time().msec());
    for (int i = 0; i < 100; ++i) {
        QString datos = qEnvironmentVariable("CORVANTA_AUDITA_NOMBRE") + " " + QString::number(i);
        dm->RegistraAuditoria(900, "U1", "C", datos);
        EXPECT_EQ(datos, "") << i;
    }
    test::DescartaDMComun(dm);
}

TEST_F(AuditoriaTest, TwoTillsAtOnceLoseNoUseAndKeepTheirTime)
{
    // The limits are taken from the server's clock, as the rows are, so a difference with this
    // machine's clock cannot upset the comparison.
    QDateTime antes;
    dm->FechaHoraServidor(antes);
    ASSERT_TRUE(antes.isValid());
    std::vector<std::unique_ptr<QProcess>> cajas;
    for (const char* nombre : {"A", "B"}) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CORVANTA_AUDITA_BASE", test::DatabaseName());
        env.insert("CORVANTA_AUDITA_NOMBRE", nombre);
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        // start does not wait for the child, so both tills run at once; waiting inside this loop
        // would run them one after the other. The body is disabled in normal runs, hence the extra
        // flag beside the filter.
        p->start(QCoreApplication::applicationFilePath(),
                 {"--gtest_also_run_disabled_tests", "--gtest_filter=AuditoriaOtroProceso.*"});
        cajas.push_back(std::move(p));
    }
    for (auto& p : cajas) {
        ASSERT_TRUE(p->waitForFinished(120000));
        // A skipped test also ends with exit code 0, so this alone does not prove that the child
        // audited anything; the rows counted below do.
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    }
    QDateTime despues;
    dm->FechaHoraServidor(despues);

    QSet<QString> datos;
    for (const Fila& f : Filas()) {
        datos << f.datos;
        // written while the tills ran, within a second of the use
        EXPECT_GE(f.fecha, antes) << f.datos.toStdString();
        EXPECT_LE(f.fecha, despues.addSecs(1)) << f.datos.toStdString();
    }
    // A set drops repeated texts, so 200 means 100 different uses from each till. The loop after
    // it tells which one is missing.
    EXPECT_EQ(datos.size(), 200);
    for (const char* nombre : {"A", "B"})
        for (int i = 0; i < 100; ++i)
            EXPECT_TRUE(datos.contains(QString(nombre) + " " + QString::number(i))) << nombre << i;
}

TEST_F(AuditoriaTest, ARowThatCannotBeWrittenIsLogged)
{
    Ejecuta("rename table auditoria to auditoria_fuera");
    gDatosAuditoria = "se pierde";
    RegistraAuditoria(900, "U1", "C", gDatosAuditoria);
    // The table is put back before the first expectation, so a failed check cannot leave the
    // database without it for later tests.
    Ejecuta("rename table auditoria_fuera to auditoria");

    EXPECT_EQ(gDatosAuditoria, "se pierde");   // kept for the caller
    QFile bitacora(ArchivoBitacora(QDateTime::currentDateTime()));
    ASSERT_TRUE(bitacora.open(QIODevice::ReadOnly)) << bitacora.fileName().toStdString();
    const QByteArray texto = bitacora.readAll();
    // The log line has to identify the use that was lost: function, user, operation and detail. It
    // is matched as bytes from a plain letter on, so the encoding of the text before it does not
    // matter.
    EXPECT_TRUE(texto.contains("n 900 del usuario U1 (C) se pierde: ")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("auditoria")) << texto.toStdString();
}

// --- printers -------------------------------------------------------------------

class ImpresoraTest : public ModuloOpera {
protected:
    void SetUp() override
    {
        ModuloOpera::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Ejecuta("delete from impresoras where id_impresora in ('TST1','TST2')");
        // The two printers are opposites in the fields that accept two forms: TST1 has a port in
        // abre_cajon and codes in lectura_bascula, TST2 the reverse. TST1 also mixes blanks and
        // commas between codes, and has padded texts.
        ASSERT_EQ(InsertaFila("impresoras",
                              {{"id_impresora", "TST1"}, {"nombre", " TICKETS "},
                               {"tipo_impresora", "M "}, {"retorno_de_carro", "13"},
                               {"salto_linea", "10"}, {"salto_hoja", "12"},
                               {"reset_impresora", "27 64"}, {"corta_papel", "29,86,1"},
                               {"tipo_letra_inicio", "27,33,8"}, {"tipo_letra_fin", "27,33,0"},
                               {"abre_cajon", "com2:9600,n,8,1"}, {"lectura_bascula", "27,80"},
                               {"calor_impresora", 0}, {"columnas", 40}, {"vista_previa", "S"}}),
                  "");
        ASSERT_EQ(InsertaFila("impresoras",
                              {{"id_impresora", "TST2"}, {"nombre", "CORTES"},
                               {"abre_cajon", "27,112,0,50,250"},
                               {"lectura_bascula", "com1:9600,n,8,1"}, {"calor_impresora", 7},
                               {"columnas", 80}, {"vista_previa", "N"}}),
                  "");
    }

    // Appends code by code because some sequences contain 0, as in {27, 33, 0}, and a text built
    // from a C string literal would end there.
    static QString Bytes(std::initializer_list<int> codigos)
    {
        QString t;
        for (int c : codigos)
            t += QChar(c);
        return t;
    }
};

TEST_F(ImpresoraTest, LoadsTheDefinitionWithItsSequencesDecoded)
{
    ASSERT_TRUE(CargaImpresora("TST1"));
    // A reference, not a copy, so after the second load the same name shows TST2.
    const impresoras& i = gImpresora;
    EXPECT_EQ(i.id_impresora, "TST1");
    EXPECT_EQ(i.nombre, "TICKETS");
    EXPECT_EQ(i.tipo_impresora, "M");
    EXPECT_EQ(i.retorno_de_carro, "\r");
    EXPECT_EQ(i.salto_linea, "\n");
    EXPECT_EQ(i.salto_hoja, "\f");
    EXPECT_EQ(i.reset_impresora, Bytes({27, 64}));
    EXPECT_EQ(i.corta_papel, Bytes({29, 86, 1}));
    EXPECT_EQ(i.tipo_letra_inicio, Bytes({27, 33, 8}));
    EXPECT_EQ(i.tipo_letra_fin, Bytes({27, 33, 0}));
    // A port setting is not decoded into characters: it stays text and is put in capitals.
    EXPECT_EQ(i.abre_cajon, "COM2:9600,N,8,1");
    EXPECT_EQ(i.lectura_bascula, Bytes({27, 80}));
    // A stored 0 is loaded as 10, while the 7 of the second printer is kept as it is.
    EXPECT_EQ(i.calor_impresora, 10);
    EXPECT_EQ(i.columnas, 40);
    EXPECT_TRUE(i.vista_previa);

    ASSERT_TRUE(CargaImpresora("TST2"));
    EXPECT_EQ(i.abre_cajon, Bytes({27, 112, 0, 50, 250}));
    EXPECT_EQ(i.lectura_bascula, "COM1:9600,N,8,1");
    EXPECT_EQ(i.calor_impresora, 7);
    EXPECT_EQ(i.columnas, 80);
    EXPECT_FALSE(i.vista_previa);
    // TST2 defines no reset sequence, so an empty field shows that nothing of TST1 stayed behind
    // in the shared record.
    EXPECT_TRUE(i.reset_impresora.isEmpty());
}

TEST_F(ImpresoraTest, AMissingPrinterLeavesTheRecordCleared)
{
    ui::testing::Script script;
    for (const char* id : {"NOHAY", ""}) {
        // Loading a good printer first fills the record; otherwise the empty fields below would
        // prove nothing.
        ASSERT_TRUE(CargaImpresora("TST1"));
        EXPECT_FALSE(CargaImpresora(id)) << id;
        EXPECT_TRUE(gImpresora.nombre.isEmpty()) << id;
        // Here 0 is the cleared value: the 10 that replaces a stored 0 applies to a printer that
        // was found.
        EXPECT_EQ(gImpresora.calor_impresora, 0) << id;
        EXPECT_TRUE(gImpresora.abre_cajon.isEmpty()) << id;
    }
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
}

// --- folios -----------------------------------------------------------------------

class FoliosTest : public ModuloOpera {
protected:
    void SetUp() override
    {
        ModuloOpera::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Ejecuta("delete from folios");
    }

    // Reads one column over the test's own connection, so it sees only committed values. A series
    // without a row gives an invalid QVariant, which is how the tests check that no row was
    // created.
    static QVariant Folio(const QString& serie, int caja, const char* campo = "folio")
    {
        return test::Valor(QString("select %1 from folios where id_folio='%2' and id_caja=%3")
                               .arg(campo, serie)
                               .arg(caja));
    }
};

TEST_F(FoliosTest, ANewSeriesStartsAtOneThenCounts)
{
    QString error;
    // With folios emptied by SetUp, this first request also creates the row: number 1, limit 0 and
    // the description belonging to the series.
    EXPECT_EQ(ObtieneFolio("ZZ1", 2, error), 1);
    EXPECT_EQ(error, "");
    EXPECT_EQ(Folio("ZZ1", 2).toInt(), 1);
    EXPECT_EQ(Folio("ZZ1", 2, "folio_limite").toInt(), 0);
    EXPECT_EQ(Folio("ZZ1", 2, "descripcion").toString(), "ZZ1");
    EXPECT_EQ(ObtieneFolio("ZZ1", 2, error), 2);
    // each till has its own row; till 0 is the branch's
    EXPECT_EQ(ObtieneFolio("ZZ1", 0, error), 1);
    EXPECT_EQ(ObtieneFolio("ZZ1", 2, error), 3);
    EXPECT_EQ(Folio("ZZ1", 2).toInt(), 3);

    EXPECT_EQ(ObtieneFolio("VEN", 0, error), 1);
    EXPECT_EQ(Folio("VEN", 0, "descripcion").toString(), "Ventas");
    ASSERT_EQ(InsertaFila("folios", {{"id_folio", "FAC"}, {"id_caja", 0}, {"folio", 41},
                                     {"descripcion", "Facturas"}, {"folio_limite", 100}}),
              "");
    // An existing row is continued from its stored number, 41 to 42, and its limit is left alone.
    EXPECT_EQ(ObtieneFolio("FAC", 0, error), 42);
    EXPECT_EQ(Folio("FAC", 0, "folio_limite").toInt(), 100);
}

TEST_F(FoliosTest, DescriptionsAndInsertText)
{
    const QList<QPair<QString, QString>> casos = {
        {"VEN", "Ventas"}, {"FCA", "Cancelacion Apartados"}, {"PRF", "Pedidos Redo Zazezedevare"},
        {"PME", "Pedidos Durudidi Zuvaradad"}, {"SVS", "Transacciones Olvento"}, {"XYZ", "XYZ"},
        {"ven", "ven"}};
    // A code not in the list is its own description, and the match is case sensitive: "VEN" gives
    // "Ventas" but "ven" gives "ven".
    for (const auto& [serie, descripcion] : casos)
        EXPECT_EQ(DescripcionFolio(serie), descripcion) << serie.toStdString();
    QString sql;
    ArmaInsertFolio("O'K", 12, 7, sql);
    // The quote in the series is doubled both as key and as description. The statement names no
    // columns, so its values must follow the column order of the table.
    EXPECT_EQ(sql, "insert into folios values ('O''K' ,'12' ,'7' ,'O''K' ,'0')");
}

// Inside a posting the number belongs to the posting's transaction: it is
// neither committed nor kept when the posting rolls back.
TEST_F(FoliosTest, InsideTheCallersTransactionItNeitherCommitsNorKeeps)
{
    data::Connection& con = *dm->Conexion0();
    QString error;
    EXPECT_EQ(ObtieneFolio("FCC", 0, error), 1);
    EXPECT_FALSE(con.InTransaction());
    EXPECT_EQ(Folio("FCC", 0).toInt(), 1);   // committed: another connection sees it

    ASSERT_TRUE(con.BeginTrans());
    EXPECT_EQ(ObtieneFolio("FCC", 0, error), 2);
    int actual = 0, primero = 0, ultimo = 0;
    // COT has no row yet, so this reservation inserts one inside the transaction. The rollback
    // must remove the whole row, not just restore a number.
    ReservaFolios(con, "COT", 4, actual, primero, ultimo, error);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(con.InTransaction());
    ASSERT_TRUE(con.RollbackTrans());
    EXPECT_EQ(Folio("FCC", 0).toInt(), 1);
    EXPECT_FALSE(Folio("COT", 0).isValid());
    // The 2 given inside the undone posting is given again, so the series shows no gap.
    EXPECT_EQ(ObtieneFolio("FCC", 0, error), 2);
}

TEST_F(FoliosTest, ReserveBlocksOfTheSharedSeries)
{
    ASSERT_EQ(InsertaFila("folios", {{"id_folio", "COT"}, {"id_caja", 0}, {"folio", 10},
                                     {"descripcion", "Cotizaciones"}}),
              "");
    struct Caso {
        const char* serie;
        int cantidad, primero, ultimo;
    };
    // The cases build on each other. COT goes from 10 to 11..15 and then to 16..16; ZNV starts
    // without a row, takes 1..3 and then 4..5. The stored number is the last of the block.
    for (const Caso& c : {Caso{"COT", 5, 11, 15}, Caso{"COT", 1, 16, 16}, Caso{"ZNV", 3, 1, 3},
                          Caso{"ZNV", 2, 4, 5}}) {
        int actual = -1, primero = -1, ultimo = -1;
        QString error = "viejo";
        ReservaFolios(*dm->Conexion0(), c.serie, c.cantidad, actual, primero, ultimo, error);
        EXPECT_EQ(error, "") << c.serie;
        EXPECT_EQ(actual, c.primero) << c.serie;
        EXPECT_EQ(primero, c.primero) << c.serie;
        EXPECT_EQ(ultimo, c.ultimo) << c.serie;
        EXPECT_EQ(Folio(c.serie, 0).toInt(), c.ultimo) << c.serie;
    }
    EXPECT_EQ(Folio("ZNV", 0, "descripcion").toString(), "ZNV");
}

TEST_F(FoliosTest, ConsultAndSetTheCurrentNumber)
{
    ASSERT_EQ(InsertaFila("folios", {{"id_folio", "FAC"}, {"id_caja", 0}, {"folio", 7},
                                     {"descripcion", "Facturas"}, {"folio_limite", 50}}),
              "");
    ASSERT_EQ(InsertaFila("folios", {{"id_folio", "NVE"}, {"id_caja", 0}, {"folio", 2147483647},
                                     {"descripcion", "Notas de Venta"}, {"folio_limite", 9}}),
              "");
    struct Caso {
        const char* serie;
        int siguiente, limite;
    };
    // FAC answers 7 + 1 = 8. NVE holds the largest 32-bit integer, so its next number starts again
    // at 1 instead of overflowing. FOR has no row and answers 1 with limit 0.
    for (const Caso& c : {Caso{"FAC", 8, 50}, Caso{"NVE", 1, 9}, Caso{"FOR", 1, 0}}) {
        int limite = -1;
        QString error = "viejo";
        EXPECT_EQ(ConsultaFolio(c.serie, 0, limite, error), c.siguiente) << c.serie;
        EXPECT_EQ(limite, c.limite) << c.serie;
        EXPECT_EQ(error, "") << c.serie;
    }
    EXPECT_EQ(Folio("FAC", 0).toInt(), 7);   // nothing taken
    EXPECT_FALSE(Folio("FOR", 0).isValid());

    QString error = "viejo";
    EXPECT_TRUE(FijaFolio("FAC", 0, 99, error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(Folio("FAC", 0).toInt(), 99);
    EXPECT_EQ(Folio("FAC", 0, "folio_limite").toInt(), 50);
    // a series without its row gets one: the numbers used stay used
    EXPECT_TRUE(FijaFolio("FOR", 0, 4, error));
    int limite = 0;
    EXPECT_EQ(ConsultaFolio("FOR", 0, limite, error), 5);
    EXPECT_EQ(ObtieneFolio("FOR", 0, error), 5);
}

TEST_F(FoliosTest, ASeriesThatCannotBeReadGivesNoNumber)
{
    // Answering 1 would hand out numbers already used.
    ASSERT_EQ(InsertaFila("folios", {{"id_folio", "FAC"}, {"id_caja", 0}, {"folio", 7}}), "");
    data::Connection cerrada;
    for (const bool enTransaccion : {false, true}) {
        SCOPED_TRACE(enTransaccion ? "inside a posting" : "alone");
        // The two passes fail for different reasons: alone, the connection was never opened; in a
        // posting, it works but the table is missing.
        data::Connection& con = enTransaccion ? *dm->Conexion0() : cerrada;
        if (enTransaccion) {
            ASSERT_TRUE(con.BeginTrans());
            // the series' table is gone from under the posting
            ASSERT_EQ(test::Exec("rename table folios to folios_fuera"), "");
        }
        ui::testing::Script script;
        int limite = -1;
        QString error;
        // -1 cannot be taken for a folio, and the limit is set to 0 instead of keeping what the
        // caller had.
        EXPECT_EQ(ConsultaFolio(con, "FAC", 0, limite, error), -1);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(limite, 0);
        // inside a posting it is not shown while the series stays locked:
        // the posting shows it once undone
        ASSERT_EQ(script.Records().size(), enTransaccion ? 0 : 1);
        if (enTransaccion) {
            // The posting is ended before the table gets its name back, because in MySQL a rename
            // waits for transactions that have used the table.
            con.RollbackTrans();
            ASSERT_EQ(test::Exec("rename table folios_fuera to folios"), "");
        } else {
            EXPECT_EQ(script.Records().first().text, error);
        }
    }
    EXPECT_EQ(Folio("FAC", 0).toInt(), 7);
}

// Two tills at once, each on its own connection (Qt's connections belong to
// one thread each): every number given once, none skipped.
class CarreraFolios : public FoliosTest {
protected:
    using Vuelta = std::function<void(data::Connection&, QList<int>&, QString&)>;

    // Runs vuelta the given number of times on each of two threads and returns the numbers of
    // both, sorted. Each thread writes only its own element of the arrays, so they need no lock,
    // and the results are read after both have been joined.
    QList<int> Carrera(int vueltas, const Vuelta& vuelta)
    {
        const QString texto = test::ConnectionText();
        const QString base = test::DatabaseName();
        QList<int> numeros[2];
        QString errores[2];
        std::atomic<int> listos{0};
        auto corre = [&](int i) {
            data::Connection con;
            const bool abierta = con.Open(data::Kind::MySql, texto, base);
            if (!abierta)
                errores[i] = con.LastError();
            // Counted even when the connection did not open; otherwise the other thread would wait
            // in the loop below for ever.
            ++listos;
            while (listos.load() < 2)
                QThread::yieldCurrentThread();
            // The first error ends this thread's turns and stays in errores, to be reported after
            // the join.
            for (int n = 0; abierta && n < vueltas && errores[i].isEmpty(); ++n)
                vuelta(con, numeros[i], errores[i]);
        };
        std::thread a(corre, 0), b(corre, 1);
        a.join();
        b.join();
        EXPECT_EQ(errores[0], "");
        EXPECT_EQ(errores[1], "");
        // Which till gets which number varies from run to run. Once sorted, equality with 1..n
        // shows at once that none is repeated and none is missing.
        QList<int> todos = numeros[0] + numeros[1];
        std::sort(todos.begin(), todos.end());
        return todos;
    }

    static QList<int> DeUnoA(int n)
    {
        QList<int> r;
        for (int i = 1; i <= n; ++i)
            r << i;
        return r;
    }
};

TEST_F(CarreraFolios, TwoTillsTakingNumbersGetEachOnce)
{
    // The series has no row when the race starts, so the creation of the row is raced too. 500
    // turns on each of two tills make 1000 numbers.
    const QList<int> numeros = Carrera(500, [](data::Connection& con, QList<int>& n, QString& e) {
        const int folio = ObtieneFolio(con, "VEN", 0, e);
        if (folio > 0)
            n << folio;
    });
    EXPECT_EQ(numeros, DeUnoA(1000));
    EXPECT_EQ(Folio("VEN", 0).toInt(), 1000);
}

TEST_F(CarreraFolios, TwoTillsReservingBlocksNeverOverlap)
{
    const QList<int> numeros = Carrera(100, [](data::Connection& con, QList<int>& n, QString& e) {
        int actual = 0, primero = 0, ultimo = 0;
        ReservaFolios(con, "COT", 3, actual, primero, ultimo, e);
        // A block of 3 must end at its first number plus 2; one that does not is left out and
        // shows up as a gap. Two tills by 100 blocks by 3 give 600.
        if (e.isEmpty() && ultimo == primero + 2)
            n << primero << primero + 1 << ultimo;
    });
    EXPECT_EQ(numeros, DeUnoA(600));
}

// A posting reads the next number, uses it, and sets the series inside its
// transaction: the series stays locked in between.
TEST_F(CarreraFolios, ConsultAndSetInsideAPostingAreNotInterleaved)
{
    const QList<int> numeros = Carrera(100, [](data::Connection& con, QList<int>& n, QString& e) {
        if (!con.BeginTrans()) {
            e = con.LastError();
            return;
        }
        int limite = 0;
        const int folio = ConsultaFolio(con, "FOR", 0, limite, e);
        // The folio counts as used only after the commit. Any failure before it undoes the
        // posting, so the number can be taken again by the next one.
        if (folio > 0 && FijaFolio(con, "FOR", 0, folio, e) && con.CommitTrans())
            n << folio;
        else if (con.InTransaction())
            con.RollbackTrans();
    });
    EXPECT_EQ(numeros, DeUnoA(200));
}

} // namespace
