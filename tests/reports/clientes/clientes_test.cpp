// The customer reports beyond their golden cases: the monthly SAT file
// byte for byte and how the invoices report writes it, the invoices' status
// texts, the ageing buckets against the server's today and its work table,
// the statements as SQL Server gets them, the checks of the parameter pages,
// the tender columns and the wallet report read from the head office's
// database.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTableView>
#include <QApplication>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsClaves.h"
#include "platform/data/Connection.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/Query.h"
#include "platform/files/Workbook.h"
#include "platform/report/Output.h"
#include "platform/ui/DialogScript.h"
#include "core/reporting/CvnFrmReporte.h"
#include "reports/CvnRegistroReportes.h"
#include "reports/CvnRepCteFactura.h"
#include "reports/CvnRepCtePagos.h"
#include "reports/CvnRepCteSaldo.h"
#include "support/CasosDorados.h"
#include "support/TestDatabase.h"
#include "support/TextosEncimados.h"
#include "support/corvanta/BaseCorvanta.h"
#include "tests/reports/ModuloReporte.h"

namespace {

using ui::testing::Script;

// --- the file, without a window ----------------------------------------------

TEST(ArchivoSAT, LinesAsTheAuthorityReadsThem)
{
    // One fixed date and time serves the rows below, so the expected texts can be written out by
    // hand: 14 March 2012 10:15 comes out as "14/03/2012 10:15:00".
    const QDateTime hora(QDate(2012, 3, 14), QTime(10, 15));
    // A row holds, in this order, RFC, series, number, date, total, tax and whether it is
    // cancelled. The second and third rows differ in sign and in that flag: a cancelled 116 and an
    // issued -116 must both print -116.00, and the flag alone decides between 0 and 1 in the
    // column that follows the amounts.
    const QList<TRenglonSAT> renglones{
        {"XAXX010101000", "A", 125, hora, 1160, 160, false},
        // a cancelled credit note keeps its amounts, written negative
        {"FCE010101AB1", "NC", 7, hora, 116, 16, true},
        // an issued one comes negative already
        {"FCE010101AB1", "NC", 8, hora, -116, -16, false},
        {"XAXX010101000", "", 126, hora, 0, 0, false},
        {"XAXX010101000", "A", 127, hora, 12345.5, 0, false},
    };
    // The second argument is the approval number, written as the fourth field, and the third is
    // how many decimals the amounts take. The first row thus gives series A, number 125, approval
    // 123, then 1160.00 and 160.00, status 1 and the letter I. A zero total also takes I, while
    // the negative ones take E.
    const QByteArray bytes = GeneraArchivoSAT(renglones, "123", 2);
    EXPECT_TRUE(bytes.startsWith("|XAXX010101000|A|125|123|14/03/2012 10:15:00|1160.00|160.00|1|I||||\r\n"));
    EXPECT_TRUE(bytes.contains("|-116.00|-16.00|0|E||||\r\n"));
    EXPECT_TRUE(bytes.contains("|-116.00|-16.00|1|E||||\r\n"));
    EXPECT_TRUE(bytes.contains("|0.00|0.00|1|I||||\r\n"));
    EXPECT_TRUE(bytes.contains("|12345.50|0.00|1|I"));
    // The pieces checked above say which rule broke; the golden file then compares the whole
    // output, with its row order and line ends.
    const test::CasoDorado caso("reports/clientes", "sat");
    EXPECT_TRUE(caso.Compara("1AAA010101AAA032012.txt", bytes));

    // four decimals; a decimal-comma locale changes nothing
    EXPECT_TRUE(GeneraArchivoSAT(renglones.mid(0, 1), "123", 4).contains("|1160.0000|160.0000|"));
    // A default-constructed QLocale is a copy of the current default, kept here to be put back.
    // The check in between is an EXPECT, which does not leave the test, so the restoring line is
    // reached even on a mismatch and later tests do not inherit the German format.
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_TRUE(GeneraArchivoSAT(renglones.mid(4, 1), "123", 2).contains("|12345.50|"));
    QLocale::setDefault(antes);
    // Windows-1252
    EXPECT_TRUE(GeneraArchivoSAT({{QString::fromUtf8("ÑAÑ010101AAA"), "A", 1, hora, 1, 0, false}}, "1", 2)
                    .startsWith("|\xD1" "A\xD1"));
}

// The name is built apart from the writing, so a name that cannot be used is known before any file
// is touched.
TEST(ArchivoSAT, NameAndWrite)
{
    // The pieces are a leading "1", the RFC, the month in two digits and the year in four: "1" +
    // "AAA010101AAA" + "03" + "2012". The day of the date plays no part in the name.
    EXPECT_EQ(NombreArchivoSAT("AAA010101AAA", QDate(2012, 3, 31)), "1AAA010101AAA032012.txt");
    // An RFC with a slash or a backslash would make the name a path into another folder, and an
    // empty one would name nobody. The answer to each is an empty name, which the caller has to
    // take as "do not write".
    for (const char* rfc : {"../AAA", "A/B", "A\\B", ""})
        EXPECT_EQ(NombreArchivoSAT(rfc, QDate(2012, 3, 31)), "") << rfc;

    QTemporaryDir dir;
    const QString archivo = dir.filePath("1AAA010101AAA032012.txt");
    QString error;
    ASSERT_TRUE(EscribeArchivoSAT(archivo, "uno\r\ndos\r\n", error));
    // The second text is shorter than the first on purpose: if the old content were overwritten
    // without being cut, "dos" would still show after "tres".
    ASSERT_TRUE(EscribeArchivoSAT(archivo, "tres\r\n", error));   // replaced, not appended
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "tres\r\n");
    // a folder that is a file: the error, and no file at all
    const QString malo = dir.filePath("1AAA010101AAA032012.txt/x.txt");
    // The path goes through the file written above as if it were a folder, so the open must fail
    // whatever rights the user running the tests has.
    EXPECT_FALSE(EscribeArchivoSAT(malo, "x", error));
    EXPECT_FALSE(error.isEmpty());
    // The folder listing shows that the failed write left nothing behind, neither a partial file
    // nor a second name, and that the earlier file is still there.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"1AAA010101AAA032012.txt"});
}

// --- the windows ----------------------------------------------------------------

void Exec(const QString& sql)
{
    // test::Exec gives back the error text, empty on success. The ASSERT leaves this helper and
    // not the test that called it, so a failed statement is reported with its SQL and the caller
    // goes on.
    const QString error = test::Exec(sql);
    ASSERT_EQ(error, "") << sql.toStdString();
}

// The seed the fixture is built on, passed to it as a template argument. The tests count on these
// exact rows, so a new row in March 2012 or March 2024 changes what several of them expect.
void Filas()
{
    // The till rows are chosen for TenderColumns: customer 1 has 100 in cash, 50 by card and 30 in
    // cash as a payment on account (ABON), and customer 2 has just 70 in vouchers. The tenders are
    // cleared before the three are inserted, so that their number and their places in the grid are
    // known.
    for (const char* sql : {
             "insert into sucursales (id_sucursal,nombre,cfd_version,cfd_num_aprobacion) values ('001','CENTRO','2.0','123')",
             "insert into clientes (numero_cliente,sucursal,nombre,rfc,dias_credito) values (1,'001','PUBLICO','XAXX010101000',0)",
             "insert into clientes (numero_cliente,sucursal,nombre,rfc,dias_credito) values (2,'001','FERRETERIA','FCE010101AB1',0)",
             "insert into clientes (numero_cliente,sucursal,nombre) values (3,'001','PAPELERIA')",
             // March 2012: an issued invoice, a cancelled credit note
             "insert into movimientos_maestro (id_movimiento,sucursal,num_cliente,sucursal_cliente,tipo_cambio,fecha_hora_factura) values (10,'001',1,'001',1,'2012-03-14 10:15:00')",
             "insert into movimientos_facturas (id_movimiento,sucursal,tipo_movimiento,serie_documento,num_documento,estatus,total_factura,iva_factura) values (10,'001','F','A',125,'N',1160,160)",
             "insert into movimientos_maestro (id_movimiento,sucursal,num_cliente,sucursal_cliente,tipo_cambio,fecha_hora_factura) values (11,'001',2,'001',1,'2012-03-20 09:00:00')",
             "insert into movimientos_facturas (id_movimiento,sucursal,tipo_movimiento,serie_documento,num_documento,estatus,total_factura,iva_factura) values (11,'001','N','NC',7,'C',116,16)",
             "delete from pagos",
             "insert into pagos (cod_pago,descripcion) values ('EFE','EFECTIVO'),('TAR','TARJETA'),('VAL','VALES')",
             "insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion) values ('V01','VENTA','V')",
             "insert into cortes_detalle (sucursal,fecha_hora_corte,cajero_corte,folio_corte,id_movimiento,fecha_hora_movim,sigla_pago,importe_pago_pesos,cod_movimiento,numero_cliente,sucursal_cliente) values "
             "('001','2024-03-05 21:00:00','C1',1,10,'2024-03-05 10:00:00','EFE',100,'V01',1,'001'),"
             "('001','2024-03-05 21:00:00','C1',1,11,'2024-03-05 11:00:00','TAR',50,'V01',1,'001'),"
             "('001','2024-03-05 21:00:00','C1',1,12,'2024-03-05 12:00:00','EFE',30,'ABON',1,'001'),"
             "('001','2024-03-05 21:00:00','C1',1,13,'2024-03-05 13:00:00','VAL',70,'V01',2,'001')",
         })
        Exec(sql);
}

// Opens one report window at a time against the seeded database. SetUp fixes the till, the clock
// and the general settings, Abre creates the window, Hijo reaches its controls, and after a run
// Texto reads the document the window keeps. Tests add rows of their own and delete them at the
// end, because other tests use the same tables, numbers and months.
class Clientes : public test::ModuloReporte<Filas> {
protected:
    void SetUp() override
    {
        // The seeded base is called by name, and the report settings follow further down through
        // PreparaReporte, once the globals and the clock are in place. Without a data module there
        // is nothing to prepare.
        ModuloSembrado::SetUp();
        if (!dm)
            return;
        gNombreSucursal = "CENTRO";
        // The till number becomes part of the name of the ageing's work table: till 1 works in
        // tmp_saldos_1, the name AgeingBucketsAgainstTheServersToday looks for.
        gCaja = 1;
        // The application's clock stands still at 2 April 2024. The database server keeps its own
        // date, so the tests that depend on ageing build their dates from CURDATE() and not from
        // this one.
        Reloj.Ahora = [] { return QDateTime(QDate(2024, 4, 2), QTime(9, 30, 15)); };
        dm->CargaGenerales();   // the default row, which the update changes
        // The RFC set here ends up in the name of the monthly file, 1AAA010101AAA032012.txt for
        // March 2012. The new day starts at midnight, so a period's end is a plain date with
        // 00:00:00.
        PreparaReporte("update generales set sucursal_matriz = '001', numero_sucursal = '001', "
                       "hora_inicio_nuevo_dia = '1900-01-01 00:00:00', rfc = 'AAA010101AAA', decimales = 2");
    }
    void TearDown() override
    {
        // The fault hook is global. It is cleared first, so that a test which left early through
        // an ASSERT does not make the statements of the cleanup or of the next test fail.
        data::SetStatementFault({});
        // The window is destroyed while the data module still exists, before the base class takes
        // the module down.
        forma.reset();
        // Several tests switch this global to "059" to get the ageing controls; it goes back to
        // "027" here so that the order of the tests does not matter.
        gCodigoPerfilCliente = "027";
        ModuloReporte::TearDown();
    }
    // Creates the report by its registered id and shows it. The new window is built before the
    // former one is destroyed, and from then on pointers that Hijo gave for the former window are
    // no longer valid, so controls have to be looked up again after each call.
    TfrmRepBase& Abre(const char* id)
    {
        forma.reset(reportes::CreaReporte(id));
        forma->show();
        return *forma;
    }
    // Looks a control up by type and object name at any depth of the open window. The names are
    // therefore a contract between the windows and these tests: a renamed control shows up here,
    // with the name that was asked for.
    template <class T>
    T* Hijo(const char* nombre) const
    {
        T* w = forma->findChild<T*>(nombre);
        EXPECT_TRUE(w) << nombre;
        return w;
    }
    // Reads the document of the last run, so it has to be called after accepting and again after
    // each further run; a text kept in a variable does not follow the window.
    QString Texto() const { return report::TextOf(forma->Documento); }
    // Asks the server's catalogue, limited to the current database, because a table of the same
    // name in another schema must not count.
    bool ExisteTabla(const QString& tabla)
    {
        data::Query q(dm->ADOConnectionCorvanta.get());
        q.SetSQL("select count(*) n from information_schema.tables where table_schema = database() and "
                 "table_name = '" + tabla + "'");
        EXPECT_TRUE(q.Open());
        return q.FieldByName("n").AsInteger() > 0;
    }

    // Owns the open window. The pointers the tests take from Hijo are borrowed from it.
    std::unique_ptr<TfrmRepBase> forma;
};

TEST_F(Clientes, MonthlyFileFromTheList)
{
    QTemporaryDir cfd;
    // The branch row says where the monthly files go. It points to a temporary folder, and the
    // report adds the year and the month below it: /2012/03/.
    Ejecuta("update sucursales set cfd_directorio_archivos = '" + cfd.path() + "' where id_sucursal = '001'");
    Abre("ctefactura");
    // A day in the middle of the month, so that the change to the 1st and the 31st can only come
    // from ticking the box.
    forma->dtpFechaIni->setDate(QDate(2012, 3, 10));
    // the box takes the whole month and the list
    Hijo<QCheckBox>("chbArchivoSAT")->setChecked(true);
    EXPECT_EQ(forma->dtpFechaIni->date(), QDate(2012, 3, 1));
    EXPECT_EQ(forma->dtpFechaFin->date(), QDate(2012, 3, 31));
    EXPECT_FALSE(Hijo<QCheckBox>("chbAgruparFechas")->isChecked());
    const QString archivo = cfd.path() + "/2012/03/1AAA010101AAA032012.txt";
    for (int vez = 0; vez < 2; ++vez) {   // the second run replaces the file
        // AceptaReporte presses the button and returns the messages shown meanwhile. The checks
        // pass false as its second argument where the page refuses to run.
        const QStringList mensajes = test::AceptaReporte(forma->btnAceptar);
        EXPECT_EQ(mensajes, QStringList{QString::fromUtf8("Se generó el archivo \r\n") + archivo});
    }
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The same rules as in the test without a window, now from the tables: invoice 125 gives 1 and
    // I, and credit note 7, stored as 116 with status C, gives -116.00, -16.00, 0 and E. The
    // comparison is for the whole file, so a run that appended would show four lines.
    EXPECT_EQ(f.readAll(), "|XAXX010101000|A|125|123|14/03/2012 10:15:00|1160.00|160.00|1|I||||\r\n"
                           "|FCE010101AB1|NC|7|123|20/03/2012 09:00:00|-116.00|-16.00|0|E||||\r\n");
    f.close();
    // The file is removed so that the checks below for its absence say something about the runs
    // that follow, not about this one.
    QFile::remove(archivo);

    // not a whole month: nothing runs
    forma->dtpFechaFin->setDate(QDate(2012, 3, 30));
    // The period now ends on the 30th and leaves out 31 March. The request is refused before a
    // file is written, because a partial month under a monthly name would look complete.
    EXPECT_EQ(test::AceptaReporte(forma->btnAceptar, false),
              QStringList{"El archivo mensual SAT requiere como periodo un mes completo"});
    // by days: no file
    Hijo<QCheckBox>("chbAgruparFechas")->setChecked(true);
    // Grouping by days and the file exclude each other in both directions: above, ticking the file
    // cleared the grouping, and here ticking the grouping clears the file.
    EXPECT_FALSE(Hijo<QCheckBox>("chbArchivoSAT")->isChecked());
    EXPECT_TRUE(test::AceptaReporte(forma->btnAceptar).isEmpty());
    EXPECT_FALSE(QFile::exists(archivo));
    // an RFC that would leave the folder: said, no file
    Ejecuta("update generales set rfc = '../AAA'");
    // The general settings are held in memory, so the changed RFC does not reach the report until
    // they are loaded again.
    dm->CargaGenerales();
    // Ticking the box widens the period to the whole month again, so the 30 March set above is
    // gone and the message that follows is about the RFC and not about the dates.
    Hijo<QCheckBox>("chbArchivoSAT")->setChecked(true);
    const QStringList mensajes = test::AceptaReporte(forma->btnAceptar);
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_TRUE(mensajes[0].contains("../AAA"));
    // The folder exists since the first runs, so an empty list means that nothing was written into
    // it.
    EXPECT_TRUE(QDir(cfd.path() + "/2012/03").entryList(QDir::Files).isEmpty());
}

// Customer numbers are counted per branch, and a sale keeps its customer's
// branch: an invoice issued at branch 001 to customer 1 of branch 002 names
// that customer and RFC in both layouts and in the monthly file, not
// customer 1 of branch 001.
TEST_F(Clientes, InvoiceToAnotherBranchsCustomer)
{
    QTemporaryDir cfd;
    Ejecuta("update sucursales set cfd_directorio_archivos = '" + cfd.path() + "' where id_sucursal = '001'");
    // The number 1 is taken on purpose: the seed has customer 1 at branch 001 (PUBLICO), so a join
    // by number alone would find the wrong customer or both.
    Ejecuta("insert into clientes (numero_cliente,sucursal,nombre,rfc) values (1,'002','OTRO CLIENTE','OCL020202AB2')");
    Ejecuta("insert into movimientos_maestro (id_movimiento,sucursal,num_cliente,sucursal_cliente,tipo_cambio,"
            "fecha_hora_factura) values (20,'001',1,'002',1,'2012-05-10 10:00:00')");
    Ejecuta("insert into movimientos_facturas (id_movimiento,sucursal,tipo_movimiento,serie_documento,num_documento,"
            "estatus,total_factura,iva_factura) values (20,'001','F','A',130,'N',232,32)");
    Abre("ctefactura");
    // May 2012 has no seeded invoices. Whatever customer the report names comes from invoice 130,
    // and finding PUBLICO can only mean that the branch was left out of the join.
    forma->dtpFechaIni->setDate(QDate(2012, 5, 1));
    forma->dtpFechaFin->setDate(QDate(2012, 5, 31));
    for (const bool agrupado : {true, false}) {
        SCOPED_TRACE(agrupado ? "by day" : "list");
        Hijo<QCheckBox>("chbAgruparFechas")->setChecked(agrupado);
        EXPECT_TRUE(test::AceptaReporte(forma->btnAceptar).isEmpty());
        EXPECT_TRUE(Texto().contains("OTRO CLIENTE")) << Texto().toStdString();
        EXPECT_TRUE(Texto().contains("OCL020202AB2"));
        EXPECT_FALSE(Texto().contains("PUBLICO"));
    }
    Hijo<QCheckBox>("chbArchivoSAT")->setChecked(true);
    const QString archivo = cfd.path() + "/2012/05/1AAA010101AAA052012.txt";
    EXPECT_EQ(test::AceptaReporte(forma->btnAceptar),
              QStringList{QString::fromUtf8("Se generó el archivo \r\n") + archivo});
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "|OCL020202AB2|A|130|123|10/05/2012 10:00:00|232.00|32.00|1|I||||\r\n");
    Ejecuta("delete from movimientos_facturas where id_movimiento = 20");
    Ejecuta("delete from movimientos_maestro where id_movimiento = 20");
    // BalancesGroupEachBranchsCustomer inserts customer 1 of branch 002 again, so this row must
    // not stay.
    Ejecuta("delete from clientes where sucursal = '002'");
}

// The status column of both layouts: a cancelled document names the
// movement that cancelled it, or that movement's number; a credit note the
// invoice it returns; " Credito" is appended to a document on credit.
TEST_F(Clientes, InvoiceStatusTexts)
{
    // One case per way of building the text. Document 2 is cancelled by movement 91, which has
    // invoice 501, so it reads "Canc.501 Credito"; document 1 is cancelled by movement 90, which
    // has no invoice, so its id is shown: "Canc.Id90". Credit note 4 points to movement 73 with
    // invoice 502 and reads "Fac.502"; document 7 is cancelled with no movement to name and falls
    // back to "Cancelada".
    const struct {
        int id;
        const char* tipo;
        int num;
        const char* estatus;
        int cancela;       // the movement that cancels it (0: none)
        int canceladaPor;  // the movement whose lines name it as cancelled (0: none)
        int folioDelOtro;  // the invoice number of that other movement (0: none)
        bool credito;
        const char* texto;
    } casos[] = {
        {70, "F", 1, "C", 0, 90, 0, false, "Canc.Id90"},
        {71, "F", 2, "C", 0, 91, 501, true, "Canc.501 Credito"},
        {72, "N", 4, "N", 73, 0, 502, true, "Fac.502 Credito"},
        {74, "N", 5, "N", 75, 0, 0, false, "Canc.Id75"},
        {76, "F", 6, "N", 0, 0, 0, true, "Credito"},
        {77, "F", 7, "C", 0, 0, 0, false, "Cancelada"},
    };
    // The ids start at 70, above those of the seed, so the deletes at the end can take the cases
    // and their related movements with one condition.
    for (const auto& c : casos) {
        const QString id = QString::number(c.id);
        Ejecuta("insert into movimientos_maestro (id_movimiento,sucursal,num_cliente,sucursal_cliente,tipo_cambio,fecha_hora_factura) "
                "values (" + id + ",'001',1,'001',1,'2013-05-10 10:00:00')");
        Ejecuta(QString("insert into movimientos_facturas (id_movimiento,sucursal,tipo_movimiento,serie_documento,"
                        "num_documento,estatus,total_factura,iva_factura) values (%1,'001','%2','S',%3,'%4',116,16)")
                    .arg(id, c.tipo, QString::number(c.num), c.estatus));
        // The other movement of the pair, whichever direction the link has; it is used below to
        // give that movement its invoice number.
        const int otro = c.cancela ? c.cancela : c.canceladaPor;
        // The link is stored in the lines of the movement that cancels. Here the document itself
        // is the one that cancels: the line of credit note 72 names movement 73.
        if (c.cancela)
            Ejecuta("insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad,"
                    "total_neto,id_movim_cancela) values (" + id + ",'001',1,'A1',1,116," + QString::number(c.cancela) + ")");
        // The opposite direction: the line belongs to the other movement and names this document,
        // as the line of movement 91 names document 71.
        if (c.canceladaPor)
            Ejecuta("insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad,"
                    "total_neto,id_movim_cancela) values (" + QString::number(c.canceladaPor) + ",'001',1,'A1',1,116," + id + ")");
        // The other movement gets an invoice row but no row in movimientos_maestro, so it has no
        // date that falls in the period. It lends its number to the status text without being
        // listed, which the count of rows below relies on.
        if (c.folioDelOtro)
            Ejecuta(QString("insert into movimientos_facturas (id_movimiento,sucursal,tipo_movimiento,serie_documento,"
                            "num_documento,estatus,total_factura,iva_factura) values (%1,'001','F','S',%2,'N',116,16)")
                        .arg(QString::number(otro), QString::number(c.folioDelOtro)));
        // What makes a document one on credit is its row in the customers' accounts receivable,
        // not a column of the invoice.
        if (c.credito)
            Ejecuta("insert into clientes_cobrar_maestro (sucursal,numero_cliente,sucursal_cliente,id_movim_opera,"
                    "estatus,importe_cargo) values ('001',1,'001'," + id + ",'P',116)");
    }
    Abre("ctefactura");
    forma->dtpFechaIni->setDate(QDate(2013, 5, 1));
    forma->dtpFechaFin->setDate(QDate(2013, 5, 31));
    for (const bool agrupado : {true, false}) {
        SCOPED_TRACE(agrupado ? "by day" : "list");
        Hijo<QCheckBox>("chbAgruparFechas")->setChecked(agrupado);
        EXPECT_TRUE(test::AceptaReporte(forma->btnAceptar).isEmpty());
        QStringList filas;
        // The series S belongs to the cases alone, so it tells their rows from titles and totals.
        // Runs of blanks between columns are reduced to one, which lets the texts be compared
        // without the column widths.
        for (const QString& l : Texto().split('\n'))
            if (l.startsWith("S "))
                filas << l.simplified();
        ASSERT_EQ(filas.size(), std::size(casos)) << Texto().toStdString();
        for (const auto& c : casos) {
            // The blank after the number keeps "S 1 " from matching a number that merely begins
            // with 1. By day, document 2 must read "S 2 Canc.501 Credito 71 ": number, status,
            // movement id.
            const QString numero = "S " + QString::number(c.num) + " ";
            const auto fila = std::find_if(filas.begin(), filas.end(),
                                           [&](const QString& f) { return f.startsWith(numero); });
            ASSERT_NE(fila, filas.end()) << numero.toStdString();
            // by day the status follows the number; in the list it closes the row
            if (agrupado)
                EXPECT_TRUE(fila->startsWith(numero + c.texto + " " + QString::number(c.id) + " "))
                    << fila->toStdString();
            else
                EXPECT_TRUE(fila->endsWith(" " + QString::fromUtf8(c.texto))) << fila->toStdString();
        }
    }
    Ejecuta("delete from movimientos_detalle where id_movimiento >= 70");
    Ejecuta("delete from movimientos_facturas where id_movimiento >= 70");
    Ejecuta("delete from movimientos_maestro where id_movimiento >= 70");
    Ejecuta("delete from clientes_cobrar_maestro where id_movim_opera >= 70");
}

TEST_F(Clientes, AgeingBucketsAgainstTheServersToday)
{
    // The profile is set before the window is opened; with this one the list of period widths is
    // shown, which the test asserts before using it.
    gCodigoPerfilCliente = "059";
    // documents of customer 3 (no credit days) due today and 15, 16 and 46
    // days ago; the one of 15 days has two charge rows
    const int dias[] = {0, 15, 16, 46};
    for (int i = 0; i < 4; ++i) {
        const QString id = QString::number(60 + i);
        Ejecuta("insert into clientes_cobrar_maestro (sucursal,numero_cliente,sucursal_cliente,id_movim_opera,estatus,"
                "importe_cargo,importe_abonado) values ('001',3,'001'," + id + ",'P',100,0)");
        Ejecuta("insert into clientes_cobrar_detalle (sucursal,numero_cliente,sucursal_cliente,id_movim_opera,fecha_opera,"
                "cod_movimiento,saldo_afecta,importe_opera) values ('001',3,'001'," + id +
                ",DATE_SUB(CURDATE(), INTERVAL " + QString::number(dias[i]) + " DAY),'V01','1',100)");
    }
    // The second charge of the 15-day document, an hour later and for 0. If the statement joined
    // the charge rows instead of picking one, this document would come out twice and the count of
    // four would fail.
    Ejecuta("insert into clientes_cobrar_detalle (sucursal,numero_cliente,sucursal_cliente,id_movim_opera,fecha_opera,"
            "cod_movimiento,saldo_afecta,importe_opera) values ('001',3,'001',61,"
            "DATE_ADD(DATE_SUB(CURDATE(), INTERVAL 15 DAY), INTERVAL 1 HOUR),'V01','1',0)");
    Abre("ctesaldo");
    auto* ancho = Hijo<QComboBox>("cmbPeriodoSaldos");
    ASSERT_FALSE(ancho->isHidden());
    ancho->setCurrentIndex(2);   // 15 DIAS
    EXPECT_TRUE(test::AceptaReporte(forma->btnAceptar).isEmpty());
    // the statement the run used: one row per document, each in its bucket
    data::Query q(dm->ADOConnectionCorvanta.get());
    // The statement is run again as the window kept it, so the amounts can be read by field name
    // and bucket instead of being picked out of printed text.
    q.SetSQL(forma->UltimaSentencia);
    ASSERT_TRUE(q.Open()) << q.LastError().toStdString();
    ASSERT_EQ(q.RecordCount(), 4);
    for (int i = 0; i < 4; ++i, q.Next()) {
        EXPECT_EQ(q.FieldByName("id_movim_opera").AsInteger(), 60 + i);
        // Each document has its 100 in one bucket and 0 in the other four. Documents 0, 1 and 2
        // fall in the buckets of the same number; document 3, with 46 days, skips bucket 3 and
        // falls in bucket 4.
        for (int cubeta = 0; cubeta < 5; ++cubeta)
            EXPECT_EQ(q.FieldByName("Vence" + QString::number(cubeta)).AsFloat(),
                      cubeta == (i == 3 ? 4 : i) ? 100.0 : 0.0)
                << "documento " << i << " cubeta " << cubeta;
    }
    for (const char* titulo : {"No Vencido", "1 a 15 días", "16 a 30 días", "+ 45 días"})
        EXPECT_TRUE(Texto().contains(QString::fromUtf8(titulo))) << titulo;

    // per customer: through this till's work table, gone after the run
    Hijo<QCheckBox>("cbxDesglosaMovimiento")->setChecked(false);
    EXPECT_TRUE(test::AceptaReporte(forma->btnAceptar).isEmpty());
    EXPECT_TRUE(Texto().contains("PAPELERIA"));
    EXPECT_FALSE(ExisteTabla("tmp_saldos_1"));
    // and after a failed insert
    data::SetStatementFault([](data::Connection&, const QString& sql) {
        // The hook sees the text of each statement: an empty answer lets it run and any other text
        // becomes its error. Only the insert into the work table is made to fail, so the run
        // breaks off when the table is already there to be removed.
        return sql.contains("INSERT INTO tmp_saldos_") ? QString("falla inyectada") : QString();
    });
    // This run ends in an error and not in a preview, so the button is pressed directly and the
    // script answers the boxes that come up.
    Script script;
    QTest::mouseClick(forma->btnAceptar, Qt::LeftButton);
    data::SetStatementFault({});
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // The run before this one succeeded. An empty document shows that the failure does not leave
    // those older figures in the window as if they were the new ones.
    EXPECT_TRUE(forma->Documento.IsEmpty());
    EXPECT_FALSE(ExisteTabla("tmp_saldos_1"));
    Ejecuta("delete from clientes_cobrar_detalle where numero_cliente = 3");
    Ejecuta("delete from clientes_cobrar_maestro where numero_cliente = 3");
}

// A customer of branch 001 bought on credit at branch 002: the ageing per
// document shows the ticket of that sale, read at the branch of the sale,
// not the ticket that bears the same movement number at the customer's branch.
TEST_F(Clientes, AgeingTicketOfTheSalesBranch)
{
    // As in the other ageing tests, the profile comes before the window.
    gCodigoPerfilCliente = "059";
    Ejecuta("insert into clientes_cobrar_maestro (sucursal,numero_cliente,sucursal_cliente,id_movim_opera,estatus,"
            "importe_cargo,importe_abonado) values ('002',3,'001',80,'P',50,0)");
    Ejecuta("insert into clientes_cobrar_detalle (sucursal,numero_cliente,sucursal_cliente,id_movim_opera,fecha_opera,"
            "cod_movimiento,saldo_afecta,importe_opera) values ('002',3,'001',80,'2024-03-05 10:00:00','V01','1',50)");
    // Two movements share the number 80: ticket 555 at branch 002, where the sale was made, and
    // ticket 444 at branch 001, where the customer belongs. Seeing 444 would mean the ticket was
    // looked up by sucursal_cliente instead of sucursal.
    Ejecuta("insert into movimientos_maestro (id_movimiento,sucursal,num_cliente,sucursal_cliente,num_documento) "
            "values (80,'002',3,'001',555),(80,'001',1,'001',444)");
    Abre("ctesaldo");
    Hijo<QComboBox>("cmbPeriodoSaldos")->setCurrentIndex(2);
    // The ticket is a column of the per-document layout. The box is expected to be ticked already,
    // so the test also holds the default.
    ASSERT_TRUE(Hijo<QCheckBox>("cbxDesglosaMovimiento")->isChecked());
    EXPECT_TRUE(test::AceptaReporte(forma->btnAceptar).isEmpty());
    EXPECT_TRUE(Texto().contains(" 555 ")) << Texto().toStdString();
    EXPECT_FALSE(Texto().contains("444")) << Texto().toStdString();
    Ejecuta("delete from movimientos_maestro where id_movimiento = 80");
    Ejecuta("delete from clientes_cobrar_detalle where numero_cliente = 3");
    Ejecuta("delete from clientes_cobrar_maestro where numero_cliente = 3");
}

// Customer 1 of branch 001 and customer 1 of branch 002 are two customers:
// the movements and the per-document ageing give each its own header and
// total.
TEST_F(Clientes, BalancesGroupEachBranchsCustomer)
{
    gCodigoPerfilCliente = "059";
    Ejecuta("insert into clientes (numero_cliente,sucursal,nombre) values (1,'002','OTRO CLIENTE')");
    const struct {
        const char* sucursal;
        int id;
        const char* importe;
    } documentos[] = {{"001", 82, "100"}, {"002", 83, "50"}};
    for (const auto& d : documentos) {
        // Each marker is replaced wherever it appears, so the branch goes both to the sale and to
        // the customer: the first case gives '001',1,'001',82.
        const QString valores = QString("'%1',1,'%1',%2").arg(d.sucursal).arg(d.id);
        Ejecuta("insert into clientes_cobrar_maestro (sucursal,numero_cliente,sucursal_cliente,id_movim_opera,estatus,"
                "importe_cargo,importe_abonado) values (" + valores + ",'P'," + d.importe + ",0)");
        Ejecuta("insert into clientes_cobrar_detalle (sucursal,numero_cliente,sucursal_cliente,id_movim_opera,fecha_opera,"
                "cod_movimiento,saldo_afecta,importe_opera) values (" + valores + ",'2024-03-05 10:00:00','V01','1'," +
                d.importe + ")");
    }
    Abre("ctesaldo");
    // The same window runs both layouts, since the grouping has to include the branch in each of
    // them.
    for (const int ancho : {0, 2}) {   // movements; ageing per document
        SCOPED_TRACE(ancho);
        Hijo<QComboBox>("cmbPeriodoSaldos")->setCurrentIndex(ancho);
        EXPECT_TRUE(test::AceptaReporte(forma->btnAceptar).isEmpty());
        const QString texto = Texto();
        EXPECT_TRUE(texto.contains("Suc: 001")) << texto.toStdString();
        EXPECT_TRUE(texto.contains("Suc: 002"));
        EXPECT_TRUE(texto.contains("OTRO CLIENTE"));
        // Grouping by number alone would join the 100 and the 50 under one header and print a
        // single total.
        EXPECT_EQ(texto.count("TOTAL CLIENTE"), 2);
    }
    Ejecuta("delete from clientes_cobrar_detalle where numero_cliente = 1");
    Ejecuta("delete from clientes_cobrar_maestro where numero_cliente = 1");
    Ejecuta("delete from clientes where sucursal = '002'");
}

// The per-customer ageing sums through its work table: a balance in the
// millions keeps its cents.
TEST_F(Clientes, AgeingPerCustomerKeepsTheCents)
{
    gCodigoPerfilCliente = "059";
    // The amount is chosen for its digits: a single-precision column in the work table would hold
    // 1234567.875, which prints as 1,234,567.88. Charged today, it stays in the bucket that is not
    // yet due.
    Ejecuta("insert into clientes_cobrar_maestro (sucursal,numero_cliente,sucursal_cliente,id_movim_opera,estatus,"
            "importe_cargo,importe_abonado) values ('001',3,'001',81,'P',1234567.89,0)");
    Ejecuta("insert into clientes_cobrar_detalle (sucursal,numero_cliente,sucursal_cliente,id_movim_opera,fecha_opera,"
            "cod_movimiento,saldo_afecta,importe_opera) values ('001',3,'001',81,CURDATE(),'V01','1',1234567.89)");
    Abre("ctesaldo");
    Hijo<QComboBox>("cmbPeriodoSaldos")->setCurrentIndex(2);
    Hijo<QCheckBox>("cbxDesglosaMovimiento")->setChecked(false);
    EXPECT_TRUE(test::AceptaReporte(forma->btnAceptar).isEmpty());
    EXPECT_TRUE(Texto().contains("PAPELERIA")) << Texto().toStdString();
    EXPECT_TRUE(Texto().contains("1,234,567.89")) << Texto().toStdString();
    Ejecuta("delete from clientes_cobrar_detalle where numero_cliente = 3");
    Ejecuta("delete from clientes_cobrar_maestro where numero_cliente = 3");
}

// The statements as SQL Server gets them: its own date styles, "top 1",
// DateDiff and "SUM (", decimal(18,2), the padded card numbers, the
// customer numbers checked whole and written as numbers. Each run fails on this server after building its
// statement, which the window keeps.
TEST_F(Clientes, SqlServerStatementTexts)
{
    gCodigoPerfilCliente = "059";
    // Both helpers look the control up when they are called, so they act on the window open at
    // that moment and not on one open here.
    auto opcion = [this](const char* nombre, int i) { Hijo<TGrupoRadio>(nombre)->FijaItemIndex(i); };
    auto clientes = [this](const char* ini, const char* fin) {
        // The box is unticked before the texts are written, because unticking may fill in a range
        // of its own, as the wallet report does; the other way round it would replace the one
        // given here.
        Hijo<QCheckBox>("cbxTodoCliente")->setChecked(false);
        Hijo<QLineEdit>("edtCteIni")->setText(ini);
        Hijo<QLineEdit>("edtCteFin")->setText(fin);
    };
    // A case has the report's id, the changes to make in its page, the pieces its statement must
    // contain and those that would give away MySQL syntax or an old form of a condition. An id may
    // appear more than once, once for each layout or filter.
    const struct {
        const char* id;
        std::function<void()> prepara;
        QStringList tiene;
        QStringList noTiene;
    } casos[] = {
        {"ctedet", [] {},
         {"set dateformat ymd SELECT descripcion_larga descripcion_larga,",
          "Convert(decimal(18,2),round(total_neto ,2)) as total_sin_descuento,",
          " AND  es_un_componente = 'N'"},
         {"decimal(10,2)", "DATE_FORMAT"}},
        {"ctedet", [&] { opcion("rgpDetallar", 1); },
         {"SUM (total_neto + valor_descuentos + ",
          "Convert(decimal(18,2),round(SUM(total_neto) ,2)) as total_sin_descuento,",
          " GROUP BY g.num_grupo, g.nombre,m.num_cliente"},
         {"decimal(10,2)"}},
        {"ctesaldo",
         [&] {
             // With the 15-day width the statement must carry the bucket limit "<= 15" and read
             // the dates through "top 1" subqueries; the range 1 to 3 must come out as bare
             // numbers without quotes.
             Hijo<QComboBox>("cmbPeriodoSaldos")->setCurrentIndex(2);
             clientes("1", "3");
         },
         {"set dateformat ymd SELECT cm.numero_cliente numerocliente,",
          "(select top 1 convert (char(11),fecha_opera,113) from clientes_cobrar_detalle where",
          "(select top 1 convert (char(11),fecha_opera+c.dias_credito,113) from",
          "(select top 1 DateDiff (day,fecha_opera+c.dias_credito,GetDate()) from",
          "<= 15) then importe_cargo+importe_abonado ELSE 0 END Vence1,", "EXISTS (SELECT 1 FROM",
          " AND cm.numero_cliente >= 1 AND cm.numero_cliente <= 3 "},
         {" limit ", "DATEDIFF(", "DATE_ADD(", "CURDATE"}},
        {"ctesaldo",
         [&] {
             // With the period in use, the end is written as "before the next day": 31 March
             // becomes < '2024/04/01 00:00:00'. A "<=" on the date would lose the movements made
             // during the 31st, so that form is listed as one that must not appear.
             Hijo<QCheckBox>("cbxPeriodoTodo")->setChecked(false);
             clientes("1", "3");
         },
         {" AND fecha_opera >= '2024/03/01' AND fecha_opera < '2024/04/01 00:00:00'",
          " AND cd.numero_cliente >= 1 AND cd.numero_cliente <= 3 ",
          " AND (cod_movimiento <> 'ABON')  AND (cod_movimiento <> 'ABDE') "},
         {"fecha_opera <= "}},
        {"ctefactura", [] {},
         {"convert (char (10),mm.fecha_hora_factura,103) fecha,",
          "convert (char (10),mm.fecha_hora_factura,111) dia,", " AND mm.fecha_hora_factura < '",
          " ORDER BY dia, tipo_movimiento, serie_documento, num_documento"},
         {"fecha_hora_factura <=", "DATE_FORMAT"}},
        {"ctefactura", [&] { Hijo<QCheckBox>("chbAgruparFechas")->setChecked(false); },
         {"set dateformat ymd  SELECT  mf.serie_documento,mf.num_documento,", "'123' aprobacion,",
          " ORDER BY mf.serie_documento,mf.num_documento,mm.fecha_hora_factura"},
         {"convert"}},
        {"ctepagos", [&] { clientes("1", "2"); },
         {"set dateformat ymd  SELECT  cortes_detalle.numero_cliente,",
          "SUM(CASE cortes_detalle.sigla_pago WHEN 'EFE'",
          " AND cortes_detalle.numero_cliente >= 1 AND cortes_detalle.numero_cliente <= 2 "},
         {}},
        {"operamonedero", [&] { clientes("0005", "0010"); },
         {"set dateformat ymd SELECT m.*, ", "CAST(cm.num_cliente AS varchar(10))",
          " AND RIGHT(REPLICATE('0', 20) + m.id_monedero, 20) >= RIGHT(REPLICATE('0', 20) + '0005', 20) AND "
          "RIGHT(REPLICATE('0', 20) + m.id_monedero, 20) <= RIGHT(REPLICATE('0', 20) + '0010', 20)"},
         {"LPAD", "CONCAT"}},
    };
    for (const auto& c : casos) {
        Abre(c.id);
        // The dates go in before the case's own changes, so that a case can still alter what
        // depends on the period.
        forma->dtpFechaIni->setDate(QDate(2024, 3, 1));
        forma->dtpFechaFin->setDate(QDate(2024, 3, 31));
        c.prepara();
        // The type of server is switched just around the click. The window was opened and filled
        // with MySQL statements, and the type must be back at 1 before the next case opens its
        // own, as the test server understands no other.
        gTipoBaseDatos = 0;
        {
            Script script;   // the server's error, answered
            QTest::mouseClick(forma->btnAceptar, Qt::LeftButton);
        }
        gTipoBaseDatos = 1;
        // The statement is kept although the server refused it, which is what makes these checks
        // possible without an SQL Server.
        const QString sql = forma->UltimaSentencia;
        for (const QString& t : c.tiene)
            EXPECT_TRUE(sql.contains(t)) << c.id << ": " << t.toStdString() << "\n" << sql.toStdString();
        for (const QString& t : c.noTiene)
            EXPECT_FALSE(sql.contains(t)) << c.id << ": " << t.toStdString() << "\n" << sql.toStdString();
    }
    // the ageing per customer reads its work table with SQL Server's "SUM ("
    Abre("ctesaldo");
    Hijo<QComboBox>("cmbPeriodoSaldos")->setCurrentIndex(2);
    Hijo<QCheckBox>("cbxDesglosaMovimiento")->setChecked(false);
    // The design is asked for its texts without running the report. Both dialects come in the same
    // structure, so the type of server does not have to be changed, and the pair shows that the
    // blank in "SUM (" is for SQL Server alone.
    const QString porCliente = TablaCteSaldo().diseno(*forma).sentencia.select.sqlServer;
    EXPECT_TRUE(porCliente.contains(" SUM (Vence0) Vence0, ")) << porCliente.toStdString();
    EXPECT_TRUE(TablaCteSaldo().diseno(*forma).sentencia.select.mySql.contains(" SUM(Vence0) Vence0, "));
}

TEST_F(Clientes, CustomerNumbersMustBeWhole)
{
    for (const char* id : {"ctesaldo", "ctepagos", "ctedet"}) {
        Abre(id);
        Hijo<QCheckBox>("cbxTodoCliente")->setChecked(false);
        // What counts is the text up to the first blank: "1 PUBLICO" is customer 1 with the name
        // behind it, while "2' or '1'='1" gives "2'", which is no number. The message quotes just
        // that part, and nothing of it gets into a statement.
        Hijo<QLineEdit>("edtCteIni")->setText("1 PUBLICO");
        Hijo<QLineEdit>("edtCteFin")->setText("2' or '1'='1");
        EXPECT_EQ(test::AceptaReporte(forma->btnAceptar, false),
                  QStringList{QString::fromUtf8("Número de cliente inválido: 2'")})
            << id;
    }
    // typed as a shop writes them: "1,250" is customer 1250 (it was
    // refused), "12,5" is no number
    for (const char* id : {"ctesaldo", "ctepagos", "ctefactura", "ctedet"}) {
        SCOPED_TRACE(id);
        Abre(id);
        Hijo<QCheckBox>("cbxTodoCliente")->setChecked(false);
        // The initial number is valid here, so the refusal can only be about the final one. A
        // comma is accepted where it separates thousands; in "12,5" one digit follows it, so it is
        // not dropped to make 125.
        Hijo<QLineEdit>("edtCteIni")->setText("1,250 PUBLICO");
        Hijo<QLineEdit>("edtCteFin")->setText("12,5");
        EXPECT_EQ(test::AceptaReporte(forma->btnAceptar, false),
                  QStringList{QString::fromUtf8("Número de cliente inválido: 12,5")});
        Hijo<QLineEdit>("edtCteFin")->setText("2,000");
        // The text of an earlier run must not be taken for this one's: if the page refused the
        // numbers again, the statement would stay empty and the check below would fail.
        forma->UltimaSentencia.clear();
        {
            Script script;   // no rows: no preview
            QTest::mouseClick(forma->btnAceptar, Qt::LeftButton);
            // Other messages are allowed, since there may be nothing to report; only one about an
            // invalid number is an error.
            for (const auto& r : script.Records(ui::testing::Kind::Message))
                EXPECT_FALSE(r.text.contains(QString::fromUtf8("inválido"))) << r.text.toStdString();
        }
        const QString sql = forma->UltimaSentencia;
        // Both limits reach the statement as plain digits. With the comma left in, "1,250" would
        // be read by the server as two values.
        EXPECT_TRUE(sql.contains("1250") && sql.contains("2000")) << sql.toStdString();
        EXPECT_FALSE(sql.contains("1,250")) << sql.toStdString();
    }
}

// Space on the period's "Todos" unticks it and the start date takes the
// typing.
TEST_F(Clientes, UntickingAllThePeriodFocusesTheStartDate)
{
    Abre("ctesaldo");
    forma->activateWindow();
    // Keyboard focus exists only in an active window, so the test waits for it before asking which
    // control has the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(forma.get()));
    auto* todo = Hijo<QCheckBox>("cbxPeriodoTodo");
    todo->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_FALSE(todo->isChecked());
    QWidget* foco = QApplication::focusWidget();
    // A date box can hand the focus to the editor inside it, so a child of the box counts as well
    // as the box itself.
    EXPECT_TRUE(foco == forma->dtpFechaIni || (foco && forma->dtpFechaIni->isAncestorOf(foco)))
        << (foco ? foco->objectName().toStdString() : "ninguno");
}

TEST_F(Clientes, TenderColumns)
{
    Abre("ctepagos");
    forma->dtpFechaIni->setDate(QDate(2024, 3, 1));
    forma->dtpFechaFin->setDate(QDate(2024, 3, 31));
    auto* grid = Hijo<QTableView>("dbgFormaPago");
    auto* todas = Hijo<QCheckBox>("cbxFormaPago");
    // Unticking "all" leaves the grid without a selection, which the page has to refuse: with no
    // tender there would be no columns to add up.
    todas->setChecked(false);
    EXPECT_EQ(test::AceptaReporte(forma->btnAceptar, false),
              QStringList{"Debe seleccionar al menos una forma de pago"});
    // cash and card: the voucher customer is absent
    grid->selectionModel()->select(grid->model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid->selectionModel()->select(grid->model()->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The cash column is 100 + 30 = 130 and the card column 50, both of customer 1. Customer 2
    // paid with vouchers alone and has no row with these two tenders.
    EXPECT_TRUE(test::AceptaReporte(forma->btnAceptar).isEmpty());
    EXPECT_TRUE(Texto().contains("PUBLICO")) << Texto().toStdString();
    EXPECT_TRUE(Texto().contains("130.00"));
    EXPECT_TRUE(Texto().contains("50.00"));
    EXPECT_FALSE(Texto().contains("FERRETERIA"));
    // payments on account left out
    Hijo<QCheckBox>("chbConsideraAbonos")->setChecked(false);
    // The payment on account of 30 is left out, so cash falls from 130 to 100.
    EXPECT_TRUE(test::AceptaReporte(forma->btnAceptar).isEmpty());
    EXPECT_TRUE(Texto().contains("100.00"));
    EXPECT_FALSE(Texto().contains("130.00"));

    // eleven tenders
    Ejecuta("insert into pagos (cod_pago,descripcion) values ('P1','1'),('P2','2'),('P3','3'),('P4','4'),"
            "('P5','5'),('P6','6'),('P7','7'),('P8','8')");
    // The window is opened again so that its grid reads the added tenders, with "all" still
    // ticked: the limit applies to that choice too.
    Abre("ctepagos");
    EXPECT_EQ(test::AceptaReporte(forma->btnAceptar, false),
              QStringList{QString::fromUtf8("Debe seleccionar como máximo 10 formas de pago")});
    // The pattern takes the eight codes added here; EFE, TAR and VAL do not begin with P.
    Ejecuta("delete from pagos where cod_pago like 'P%'");
}

TEST_F(Clientes, GroupAndAreaLayouts)
{
    Ejecuta("insert into clientes_grupos (num_grupo,nombre) values (1,'MAYOREO')");
    // The same customer gets a group and an area, so one sale serves both layouts, and the name
    // shown tells by which of the two the report grouped.
    Ejecuta("update clientes set grupo_pertenece = 1, area_pertenece = 'NORTE' where numero_cliente = 1");
    Ejecuta("insert into movimientos_maestro (id_movimiento,sucursal,fecha_hora_corte,cod_movimiento,num_cliente,"
            "sucursal_cliente) values (40,'001','2024-03-05 18:00:00','V01',1,'001')");
    // A sale takes goods out, so its quantity is stored negative, here and in the next test, where
    // -12345 is printed as 12,345.
    Ejecuta("insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad,total_neto,"
            "es_un_componente) values (40,'001',1,'A1',-1,116,'N')");
    Abre("ctedet");
    forma->dtpFechaIni->setDate(QDate(2024, 3, 1));
    forma->dtpFechaFin->setDate(QDate(2024, 3, 31));
    auto* detallar = Hijo<TGrupoRadio>("rgpDetallar");
    // Index 2 groups by customer group and index 3 by area. The second run must drop MAYOREO,
    // which shows that the document is made anew and not added to.
    detallar->FijaItemIndex(2);
    EXPECT_TRUE(test::AceptaReporte(forma->btnAceptar).isEmpty());
    EXPECT_TRUE(Texto().contains("Reporte de ventas detalladas por grupo"));
    EXPECT_TRUE(Texto().contains("MAYOREO"));
    detallar->FijaItemIndex(3);
    EXPECT_TRUE(test::AceptaReporte(forma->btnAceptar).isEmpty());
    EXPECT_TRUE(Texto().contains("Reporte de ventas detalladas por area"));
    EXPECT_FALSE(Texto().contains("MAYOREO"));
    EXPECT_TRUE(Texto().contains("NORTE"));
    Ejecuta("delete from movimientos_detalle where id_movimiento = 40");
    Ejecuta("delete from movimientos_maestro where id_movimiento = 40");
}

// The detail by article run by its keys: the column titles are whole words
// (never "Id.Movi" over "miento"), a long article name stays within its
// column, and so they are in the PDF and in the workbook's cells.
TEST_F(Clientes, DetailTitlesWholeAndLongNamesWithinTheirColumn)
{
    // Thirty-four characters, long enough to press against the quantity column. The quantity is
    // large for the same reason: the two have to stand side by side as "500ML 12,345" without
    // touching.
    const QString nombre = "ACEITE DE OLIVA EXTRA VIRGEN 500ML";
    Ejecuta("insert into clientes_grupos (num_grupo,nombre) values (5,'DETALLE')");
    // A customer and a group of their own keep this sale apart from those of the other tests.
    Ejecuta("insert into clientes (numero_cliente,sucursal,nombre,grupo_pertenece) values (9,'001','ABARROTES',5)");
    Ejecuta("insert into articulos_maestro (cod_articulo,descripcion_larga) values ('OLIVA','" + nombre + "')");
    Ejecuta("insert into movimientos_maestro (id_movimiento,sucursal,fecha_hora_corte,cod_movimiento,num_cliente,"
            "sucursal_cliente,num_factura) values (41,'001','2024-03-05 18:00:00','V01',9,'001',123456)");
    Ejecuta("insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad,total_neto,"
            "es_un_componente) values (41,'001',1,'OLIVA',-12345,116,'N')");
    Abre("ctedet");
    forma->dtpFechaIni->setDate(QDate(2024, 3, 1));
    forma->dtpFechaFin->setDate(QDate(2024, 3, 31));
    forma->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(forma.get()));
    {
        ui::testing::Script script;
        // The script has to be in place before the key is sent, and it stays alive until the wait
        // below is over, because the preview opens during that wait.
        script.Modal(0);   // the preview
        QWidget* foco = QApplication::focusWidget();
        // The shortcut goes to the control that has the focus, as a real key would; if the focus
        // is outside the window, the window itself receives it.
        QTest::keyClick(foco && forma->isAncestorOf(foco) ? foco : forma.get(), Qt::Key_A, Qt::AltModifier);
        // a button's letter clicks it a moment later
        EXPECT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 3000)) << script.Report().toStdString();
    }
    // The rows go before the checks, since an ASSERT that fails below would leave the test and
    // keep them. The document is already built and no longer needs them.
    Ejecuta("delete from movimientos_detalle where id_movimiento = 41");
    Ejecuta("delete from movimientos_maestro where id_movimiento = 41");
    Ejecuta("delete from articulos_maestro where cod_articulo = 'OLIVA'");
    Ejecuta("delete from clientes where numero_cliente = 9");
    Ejecuta("delete from clientes_grupos where num_grupo = 5");
    const report::Document& d = forma->Documento;
    ASSERT_FALSE(d.IsEmpty());
    const QStringList encimados = test::TextosEncimados(d);
    EXPECT_TRUE(encimados.isEmpty()) << encimados.join('\n').toStdString();

    // The words the titles are made of. A title may wrap between words, so the header is compared
    // word by word; a title cut inside a word leaves a piece such as "miento" that is not in this
    // list.
    const QStringList titulos = {"Fecha", "Tipo", "Movim.", "Id.Movimiento", "No.Factura", QString::fromUtf8("Artículo"),
                                 "Cantidad", "Mov.", "totales", "con", "impuestos", "brutos", "sin", "descuentos",
                                 "Descuentos", "netos", "Costo", "promedio"};
    QStringList cabecera;
    // Taken from the column header bands of the first page, as they were laid out for printing.
    for (const report::PrintedBand& b : d.pages[0].bands)
        if (b.kind == report::BandKind::ColumnHeader)
            for (const report::Element& e : b.elements)
                cabecera << e.text.split(' ', Qt::SkipEmptyParts);
    for (const QString& palabra : cabecera)
        EXPECT_TRUE(titulos.contains(palabra)) << "titulo partido: " << palabra.toStdString();
    // With no header band the loop above would pass without comparing anything, so three titles
    // are required by name.
    EXPECT_TRUE(cabecera.contains("Id.Movimiento") && cabecera.contains("No.Factura") && cabecera.contains("Cantidad"));

    const QString texto = Texto();
    EXPECT_TRUE(texto.contains(nombre + " 12,345")) << texto.toStdString();
    // The same pairs are looked for in the text of the PDF, where a title or a name broken in two
    // would no longer read as one run.
    const QString pdf = test::TextoPdf(d).simplified();
    for (const QString& linea : {QString("Id.Movimiento No.Factura"), nombre + " 12,345"})
        EXPECT_TRUE(pdf.contains(linea)) << linea.toStdString() << "\n" << pdf.toStdString();

    // The workbook is written and read back, so the check is on the cells a spreadsheet program
    // would find and not on what was meant to be written.
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(report::ExportXlsx(d, dir.filePath("ctedet.xlsx"), error)) << error.toStdString();
    files::Workbook libro;
    ASSERT_TRUE(files::ReadWorkbook(dir.filePath("ctedet.xlsx"), libro, error)) << error.toStdString();
    QStringList celdas;
    for (const auto& fila : libro.sheets.at(0).rows)
        for (const files::Cell& c : fila)
            if (c.kind == files::CellKind::Text)
                celdas << c.text;
    for (const char* celda : {"Id.Movimiento", "No.Factura", "Cantidad", "Movim.", "ACEITE DE OLIVA EXTRA VIRGEN 500ML"})
        EXPECT_TRUE(celdas.contains(QString::fromUtf8(celda))) << celda << "\n" << celdas.join('|').toStdString();
    // The halves are named one by one, because a cell with the whole title does not rule out
    // another that holds a piece of it.
    for (const QString& c : celdas)
        EXPECT_FALSE(c == "Id.Movi" || c == "miento" || c == "No.Fact" || c == "ura" || c == "Cantida") << c.toStdString();
}

// The card range offered on unticking "Todas" runs from the lowest to the
// highest card as the range compares them (zero-padded), so it lists them all.
TEST_F(Clientes, WalletCardRangeOfferedListsEveryCard)
{
    // Compared as plain text, '0010' comes before '009', and a range offered that way would be
    // reversed and list nothing. Padded with zeros to the same length, 9 comes before 10, so the
    // range runs from '009' to '0010'.
    Ejecuta("insert into movimientos_monedero (id_movimiento,sucursal,fecha,id_monedero,nombre_opera,importe,saldo) "
            "values (910,'001','2024-03-05 10:00:00','009','UNO',5,5),(911,'001','2024-03-05 11:00:00','0010','DOS',7,7)");
    Abre("operamonedero");
    forma->dtpFechaIni->setDate(QDate(2024, 3, 1));
    forma->dtpFechaFin->setDate(QDate(2024, 3, 31));
    // Unticking the box fills both ends of the range, and the run uses them as they were offered.
    Hijo<QCheckBox>("cbxTodoCliente")->setChecked(false);
    EXPECT_EQ(Hijo<QLineEdit>("edtCteIni")->text(), "009");
    EXPECT_EQ(Hijo<QLineEdit>("edtCteFin")->text(), "0010");
    EXPECT_TRUE(test::AceptaReporte(forma->btnAceptar).isEmpty());
    EXPECT_TRUE(Texto().contains("UNO")) << Texto().toStdString();
    EXPECT_TRUE(Texto().contains("DOS"));
    Ejecuta("delete from movimientos_monedero");
}

TEST_F(Clientes, WalletFromTheHeadOffice)
{
    // A second database on the same server plays the head office. Its tables are copied in
    // structure from the own database, and each side gets one row with a name the other lacks,
    // ACUMULA and PROPIA, so the text tells which database was read.
    const QString matriz = test::ExtraDatabase("matriz");
    const QString propia = test::DatabaseName();
    for (const char* t : {"movimientos_monedero", "clientes_monedero"})
        Exec("create table if not exists " + matriz + "." + t + " like " + propia + "." + t);
    Exec("insert into " + matriz + ".movimientos_monedero (id_movimiento,sucursal,fecha,id_monedero,nombre_opera,"
         "importe,saldo) values (900,'000','2024-03-05 10:00:00','0005','ACUMULA',40,40)");
    Exec("insert into movimientos_monedero (id_movimiento,sucursal,fecha,id_monedero,nombre_opera,importe,saldo) "
         "values (901,'002','2024-03-05 11:00:00','0006','PROPIA',7,7)");
    const test::ServerInfo s = test::Server();
    // The row of branch 000 holds what the report needs to connect: server, database, provider,
    // user and the password in the encoded form these settings use.
    Ejecuta("insert into sucursales (id_sucursal,nombre,servidor,base_datos,provider,usuario,clave) values "
            "('000','MATRIZ','" + s.socket + "','" + matriz + "','MSDASQL.1','" + s.user + "','" +
            CodificaClaveIni(s.password) + "')");
    // The box depends on the head office being another branch than this one: with 000 as the head
    // office and 002 as the own branch it is enabled.
    Ejecuta("update generales set sucursal_matriz = '000'");
    dm->CargaGenerales();
    gSucursal = "002";
    // Kept to be compared after the run. Reading the head office needs another connection for a
    // while, and the global string must come out of it unchanged.
    const QString cadena = gCadenaConexion;
    Abre("operamonedero");
    auto* desdeMatriz = Hijo<QCheckBox>("cbxDesdeMatriz");
    ASSERT_TRUE(desdeMatriz->isEnabled());
    desdeMatriz->setChecked(true);
    forma->dtpFechaIni->setDate(QDate(2024, 3, 1));
    forma->dtpFechaFin->setDate(QDate(2024, 3, 31));
    EXPECT_TRUE(test::AceptaReporte(forma->btnAceptar).isEmpty());
    EXPECT_TRUE(Texto().contains("Obtenido con movimientos de sucursal matriz 000"));
    EXPECT_TRUE(Texto().contains("ACUMULA"));
    EXPECT_FALSE(Texto().contains("PROPIA"));
    // the missing days of every branch, not of this one alone
    EXPECT_TRUE(Texto().contains("Sucursal 000:")) << Texto().toStdString();
    EXPECT_EQ(gCadenaConexion, cadena);
    // The connection to the other branch is closed when the run ends, so the reports that follow
    // do not stay on the head office's data.
    EXPECT_FALSE(dm->ADOConectOtraSucursal->IsOpen());
    // queries read the own database again
    desdeMatriz->setChecked(false);
    EXPECT_TRUE(test::AceptaReporte(forma->btnAceptar).isEmpty());
    EXPECT_TRUE(Texto().contains("PROPIA"));
    EXPECT_FALSE(Texto().contains("Sucursal 000:"));

    desdeMatriz->setChecked(true);
    // A branch row without a provider and a missing row are told apart by their messages, so the
    // provider is emptied first and the row deleted afterwards.
    Ejecuta("update sucursales set provider = '' where id_sucursal = '000'");
    EXPECT_EQ(test::AceptaReporte(forma->btnAceptar, false),
              QStringList{QString::fromUtf8("Sucursal matriz 000 sin parámetros de conexión definidos")});
    Ejecuta("delete from sucursales where id_sucursal = '000'");
    // The general settings still name 000 as the head office; it is the missing row that makes it
    // undefined.
    EXPECT_EQ(test::AceptaReporte(forma->btnAceptar, false),
              QStringList{QString::fromUtf8("Sucursal matriz indefinida en parámetros generales del sistema")});
    // at the head office the box is off
    Ejecuta("update generales set sucursal_matriz = '002'");
    dm->CargaGenerales();
    gSucursal = "002";
    Abre("operamonedero");
    EXPECT_FALSE(Hijo<QCheckBox>("cbxDesdeMatriz")->isEnabled());
    // The own branch and the head office go back to 001 for the tests that follow.
    gSucursal = "001";
    Ejecuta("update generales set sucursal_matriz = '001'");
    Ejecuta("delete from movimientos_monedero");
}

} // namespace

namespace {

// F2 in a customer-group list opens the search of the groups and selects
// the group chosen; leaving the final list pulls the initial one down to
// it, so a reversed range never runs.
TEST_F(Clientes, GroupListsSearchWithF2AndTheFinalPullsTheInitialDown)
{
    // "ignore" because group 1 may still be there from GroupAndAreaLayouts, which does not delete
    // it; a plain insert would then fail on the repeated key.
    Ejecuta("insert ignore into clientes_grupos (num_grupo,nombre) values (1,'MAYOREO'),(2,'MENUDEO'),(3,'OFICINAS')");
    Abre("ctedet");
    forma->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(forma.get()));
    auto* todos = Hijo<QCheckBox>("cbxTodoGrupo");
    auto* ini = Hijo<QComboBox>("cmbGrupoIni");
    auto* fin = Hijo<QComboBox>("cmbGrupoFin");
    todos->setChecked(false);
    // Unticking "all" must move the focus to the initial list, since the F2 below is sent to
    // whatever has the focus.
    ASSERT_EQ(QApplication::focusWidget(), ini);
    QString titulo;
    Script script;
    // The handler is set before the key is pressed: the search is modal, so keyClick does not
    // return until it is closed. A dialog of another kind is answered with 0, and the title kept
    // outside then shows which one it was.
    script.Modal([&titulo](QDialog& d) {
        titulo = d.windowTitle();
        auto* b = qobject_cast<TFrmBuscaCatalogo*>(&d);
        if (!b)
            return 0;
        // The first column of the grid holds the group's number. The row is searched by its text
        // and not by its place, so other groups in the table do not matter.
        QAbstractItemModel* m = b->GridDatos->model();
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->index(i, 0).data().toString().trimmed() == "2")
                b->GridDatos->setCurrentIndex(m->index(i, 0));
        // The search is accepted with its own button, so it returns the choice as it would to a
        // user, and the handler reports that the dialog set its own result.
        b->BtnAceptar->click();
        return ui::testing::DialogResult;
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(titulo, QString::fromUtf8("Búsqueda de Grupos de clientes"));
    EXPECT_EQ(TfrmRepBase::CodigoCombo(*ini), "2");
    // Whatever the choice did to the final list, the range must not be reversed after it.
    EXPECT_GE(fin->currentIndex(), ini->currentIndex());

    // the final list put before the initial one, then left by Tab
    forma->activateWindow();
    // The search took the activation away, and the window needs it back before the keys below can
    // reach the lists.
    ASSERT_TRUE(QTest::qWaitForWindowActive(forma.get()));
    fin->setFocus();
    // Home takes the final list to its first row while the initial one is still at group 2, which
    // makes a reversed range. It is leaving the list by Tab that corrects it, so the initial list
    // is checked after that key.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    ASSERT_EQ(fin->currentIndex(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(ini->currentIndex(), 0);
    // Group 1 is left in place, as the insert above allows for.
    Ejecuta("delete from clientes_grupos where num_grupo in (2,3)");
}

// Entering a customer box says "F2 Consulta"; leaving it clears the text.
TEST_F(Clientes, CustomerBoxesSayF2Consulta)
{
    for (const char* id : {"ctepagos", "ctedet"}) {
        SCOPED_TRACE(id);
        Abre(id);
        forma->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(forma.get()));
        // The customer boxes are put to use by unticking "all", before they are given the focus.
        Hijo<QCheckBox>("cbxTodoCliente")->setChecked(false);
        auto* panel = Hijo<QLabel>("StBarCatPanel2");
        for (const char* caja : {"edtCteIni", "edtCteFin"}) {
            Hijo<QLineEdit>(caja)->setFocus();
            EXPECT_EQ(panel->text(), "F2 Consulta") << caja;
            // The start date serves as a place to move the focus to, so that the box is really
            // left before the next one is entered and the empty text can be seen.
            forma->dtpFechaIni->setFocus();
            EXPECT_EQ(panel->text(), "") << caja;
        }
    }
}

} // namespace
