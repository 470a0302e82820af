// Store gift cards numbered inside the posting and their notes after it,
// the receipts of cash operations and suspended sales, the card vouchers,
// and a printout whose file cannot be written whole.
#include <QBuffer>

#include "ImpresionCaja.h"
#include <QImage>

#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/files/Encoding.h"
#include "core/util/TPString.h"
#include "platform/ui/DialogScript.h"
#include "pos/sale/CvnTarjetasRegaloVenta.h"
#include "support/Pty.h"

namespace {

// Looks at branch 001 alone, so the tests can tell whether a call moved that branch's numbering
// without other branches' cards getting in the way.
int UltimaTarjeta()
{
    return test::Valor("select max(id_tarjeta) from tarjetas_regalo where sucursal_genera='001'").toInt();
}

// A file that takes nine lines and refuses the tenth.
class ArchivoQueFalla : public QBuffer {
public:
    // The argument is the ordinal of the first refused line, not the number accepted: with 10,
    // nine line endings get through. The buffer is opened here, so whoever receives it can write
    // at once.
    explicit ArchivoQueFalla(int lineas) : lineas_(lineas) { open(QIODevice::WriteOnly); }

protected:
    qint64 writeData(const char* datos, qint64 largo) override
    {
        // The order of the two conditions matters: a piece that doesn't end in CRLF is passed on
        // without being counted. The counter keeps growing after the limit, so later line endings
        // are refused as well.
        if (QByteArray(datos, int(largo)).endsWith("\r\n") && ++escritas_ >= lineas_) {
            // The caller can get this text through errorString(); the last test looks for it in
            // the message returned by the print functions.
            setErrorString("No queda espacio en el dispositivo");
            return -1;
        }
        return QBuffer::writeData(datos, largo);
    }

private:
    int lineas_;
    int escritas_ = 0;
};

} // namespace

// Starts each test with a sale of two rows, the second being three gift cards, and with card 41
// already stored for branch 001, so the next number is 42.
class TarjetasRegalo : public ImpresionCaja {
protected:
    void SetUp() override
    {
        ImpresionCaja::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(test::InsertaFila("tarjetas_regalo", {{"sucursal_genera", "001"}, {"id_tarjeta", 41}}),
                  "");
        AgregaRenglon("1001", 1);
        // IdRenglonVenta 2 ties this row to its cards: both the entries of gTarjetasRegaloVenta
        // and the assigned serials carry the same 2.
        AgregaRenglon("1010", 3, 100,
                      {{"Tipo_articulo", "I"}, {"Descripcion", "TARJETA DE REGALO"}, {"IdRenglonVenta", 2}});
    }

    // The posting's step: every unit of the gift-card line (row 2) numbered
    // on element 0 inside one transaction, committed or rolled back.
    void NumeraEnPosteo(int unidades, bool confirma)
    {
        data::Connection& c = *dm->Conexion0();
        ASSERT_TRUE(c.BeginTrans());
        // The list is global, so entries from an earlier posting would otherwise be mixed with the
        // cards numbered now.
        gTarjetasRegaloVenta.clear();
        for (int i = 0; i < unidades; ++i) {
            int id = 0;
            QString mensaje;
            ASSERT_TRUE(GeneraTarjetaRegalo(c, "001", 900, Momento(), id, mensaje)) << mensaje.toStdString();
            // The note printing gets its numbers from this list: sale row, article, branch, card
            // number and amount, one entry per unit.
            gTarjetasRegaloVenta.append({2, "1010", "001", id, 100});
        }
        if (confirma) {
            ASSERT_TRUE(c.CommitTrans());
        } else {
            ASSERT_TRUE(c.RollbackTrans());
            // The rollback undoes the table rows but not this list in memory, which would still
            // name cards that no longer exist.
            gTarjetasRegaloVenta.clear();
        }
    }
};

TEST_F(TarjetasRegalo, PostingNumbersTheCardsAndTheNotesPrintThoseNumbers)
{
    NumeraEnPosteo(3, true);
    // Checks the rows as well as the numbers: three units after card 41 must give 42, 43 and 44,
    // stamped with the movement and the fixed moment passed in.
    EXPECT_EQ(test::Valor("select count(*) from tarjetas_regalo where id_movimiento_genera=900 "
                          "and fecha_genera='2026-12-12 10:30:15' and id_tarjeta between 42 and 44")
                  .toInt(),
              3);

    // The message starts dirty so that the check below proves a successful call empties it.
    QString mensaje = "sin limpiar";
    EXPECT_TRUE(ImprimeNotasRegalo(30, 900, mensaje, Momento()));
    EXPECT_EQ(mensaje, "");
    const QStringList notas = Trabajos("Regalo_Caja1");
    ASSERT_EQ(notas.size(), 3) << Trabajos().join(",").toStdString();
    for (int i = 0; i < 3; ++i) {
        // The full number has 13 digits, three of branch and ten of card: 001 and 0000000042 for
        // the first note. The literal holds eight of the zeros, which fits because these cards
        // have two digits.
        const QByteArray numero = "00100000000" + QByteArray::number(42 + i);
        const QByteArray nota = Lee(notas[i]);
        EXPECT_TRUE(nota.contains("No. " + numero)) << nota.toStdString();
        EXPECT_TRUE(nota.contains("TARJETA DE"));
        EXPECT_TRUE(nota.contains("Desprenda este talon para Regalo"));
        // the number as the barcode after the text
        EXPECT_TRUE(nota.contains("\x1dk\x02" + numero + QByteArray(1, '\0')));
    }
    EXPECT_EQ(UltimaTarjeta(), 44) << "the notes number nothing";
}

TEST_F(TarjetasRegalo, FailedPostingLeavesNoCard)
{
    NumeraEnPosteo(3, false);
    // The rolled back cards 42 to 44 leave no gap, since the next number comes from the last
    // stored card.
    EXPECT_EQ(UltimaTarjeta(), 41);
    // the next posting takes the numbers the failed one did not keep
    NumeraEnPosteo(1, true);
    EXPECT_EQ(UltimaTarjeta(), 42);
}

TEST_F(TarjetasRegalo, SecondTillWaitsForTheFirstPostingAndTakesTheNextNumber)
{
    // A second connection is needed because row locks act between connections; a single one would
    // simply see its own uncommitted card.
    std::unique_ptr<TDMComun> otra = test::ConectaOtroDMComun();
    ASSERT_TRUE(otra);
    data::Connection& a = *dm->Conexion0();
    data::Connection& b = *otra->Conexion0();
    // Shortens the lock wait to one second, so the blocked read fails quickly instead of holding
    // up the test for the server's usual wait.
    ASSERT_TRUE(b.Execute("set innodb_lock_wait_timeout=1"));
    ASSERT_TRUE(a.BeginTrans());
    int idA = 0, idB = 0;
    QString mensaje;
    ASSERT_TRUE(GeneraTarjetaRegalo(a, "001", 910, Momento(), idA, mensaje)) << mensaje.toStdString();
    EXPECT_EQ(idA, 42);
    // While the first posting runs, the second till can't even read the
    // last card: it never takes 42 too.
    ASSERT_TRUE(b.BeginTrans());
    EXPECT_FALSE(GeneraTarjetaRegalo(b, "001", 911, Momento(), idB, mensaje));
    EXPECT_TRUE(mensaje.startsWith("No se pudo leer la ultima tarjeta de regalo")) << mensaje.toStdString();
    // A failed call leaves the number untouched at zero, so no card number can be taken from it by
    // mistake.
    EXPECT_EQ(idB, 0);
    // The failed attempt leaves its transaction open. It is ended here so that the second till can
    // begin a new one after the first commits and releases its locks.
    b.RollbackTrans();
    ASSERT_TRUE(a.CommitTrans());
    ASSERT_TRUE(b.BeginTrans());
    ASSERT_TRUE(GeneraTarjetaRegalo(b, "001", 911, Momento(), idB, mensaje)) << mensaje.toStdString();
    ASSERT_TRUE(b.CommitTrans());
    EXPECT_EQ(idB, 43);
    test::DescartaDMComun(otra);
}

TEST_F(TarjetasRegalo, FirstCardOfABranchIsOne)
{
    // Removes card 41 too, so the branch has no last card to read and numbering must start by
    // itself.
    Ejecuta("delete from tarjetas_regalo");
    int id = 0;
    QString mensaje;
    EXPECT_TRUE(GeneraTarjetaRegalo(*dm->Conexion0(), "002", 5, Momento(), id, mensaje));
    EXPECT_EQ(id, 1);
    // The branch is padded to three digits and the card to ten, so "2" and 1 give 002 and
    // 0000000001.
    EXPECT_EQ(NumeroTarjetaRegalo("2", id), "0020000000001");
}

TEST_F(TarjetasRegalo, AssignedSerialsAreTheNumbersAndNothingIsInserted)
{
    data::DataSet& s = *dm->DataGridSeriesAsignadas;
    ASSERT_TRUE(s.Active() || s.CreateDataSet());
    for (const char* serie : {"GC-A1", "GC-A2"}) {
        ASSERT_TRUE(s.Append());
        // Matches the gift card row of the sale, which is how a serial is found for that row.
        s.FieldByName("IdSerie").SetAsInteger(2);
        s.FieldByName("NumeroSerie").SetAsString(serie);
        ASSERT_TRUE(s.Post());
    }
    QString mensaje;
    EXPECT_TRUE(ImprimeNotasRegalo(31, 901, mensaje, Momento()));
    const QStringList notas = Trabajos("Regalo_Caja1");
    // One note per assigned serial: two come out although the row has three units.
    ASSERT_EQ(notas.size(), 2);
    EXPECT_TRUE(Lee(notas[0]).contains("No. GC-A1"));
    EXPECT_TRUE(Lee(notas[1]).contains("No. GC-A2"));
    EXPECT_EQ(UltimaTarjeta(), 41);
    // Counts every branch, which the previous check doesn't, so a card inserted under another
    // branch would show up here.
    EXPECT_EQ(test::Valor("select count(*) from tarjetas_regalo").toInt(), 1);
}

// --- cash receipts --------------------------------------------------------------------

class RecibosCaja : public ImpresionCaja {};

TEST_F(RecibosCaja, FundWithdrawalOpensTheDrawerAndPickupDoesNot)
{
    test::Pty pty;
    ASSERT_FALSE(pty.name.isEmpty());
    // Sends the port named com2 to the pseudo terminal, where the test can read the bytes meant
    // for the drawer.
    qputenv("CORVANTA_COM2", pty.name.toLocal8Bit());
    Ejecuta("update impresoras set abre_cajon='com2:9600,s,8,1' where id_impresora='EPSONT'");
    ui::testing::Script script;

    Paga("EFE", 500);
    QString mensaje = "sin limpiar";
    // The true asks for the drawer to be opened. The 0 before the message is the number of copies,
    // and it still gives one printed job, as checked below.
    EXPECT_TRUE(ImprimeTicketMovimientoCaja(7, "FOIR", "Retiro de Fondo de Inicio", 500, true,
                                            Momento(), 0, mensaje))
        << mensaje.toStdString();
    EXPECT_EQ(mensaje, "");
    EXPECT_EQ(pty.ReadAll(), QByteArray("\x1c\x1c"));
    QByteArray texto = Lee("Ticket_Caja1.txt");
    // Headings are centred in 40 columns, with the odd space on the right: 25 characters leave 15,
    // so 7 go before and 8 after.
    EXPECT_TRUE(texto.contains("\r\n       Retiro de Fondo de Inicio        \r\n")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("\r\n                Folio 7                 \r\n"));
    EXPECT_TRUE(texto.contains("\r\nEFECTIVO                        $ 500.00\r\n"));
    EXPECT_TRUE(texto.contains("\r\n                          ==============\r\n"));
    EXPECT_TRUE(texto.endsWith("\r\nTotal                           $ 500.00\r\n"));
    EXPECT_EQ(Trabajos("Ticket_Caja1").size(), 1);

    // A pickup: the cash breakdown only, and the drawer stays shut.
    data::DataSet& e = *venta->DataEntregas;
    ASSERT_TRUE(e.Active() || e.CreateDataSet());
    // Two of these rows must not be printed: the coin with quantity zero and the vouchers, which
    // aren't cash. The others add up to 2 x 200 + 3 x 50 = 550, the cash payment below.
    const struct { const char* sigla; const char* nombre; double cantidad, factor; } entregas[] = {
        {"EFE", "BILLETE DE 200", 2, 200}, {"EFE", "MONEDA DE 10", 0, 10},
        {"EFE", "BILLETE DE 50", 3, 50},   {"BAN", "VOUCHERS", 4, 25},
    };
    for (const auto& r : entregas) {
        ASSERT_TRUE(e.Append());
        e.FieldByName("SiglaPago").SetAsString(r.sigla);
        e.FieldByName("Nombre").SetAsString(r.nombre);
        e.FieldByName("Cantidad").SetAsFloat(r.cantidad);
        e.FieldByName("Factor").SetAsFloat(r.factor);
        ASSERT_TRUE(e.Post());
    }
    Paga("EFE", 550);
    Paga("BAN", 100, {{"NumTarjeta", "4111111111115678"}, {"EsTarjetaCredito", "S"}});
    EXPECT_TRUE(ImprimeTicketMovimientoCaja(8, "REC", "Recoleccion Parcial", 650, false, Momento(),
                                            2, mensaje))
        << mensaje.toStdString();
    EXPECT_TRUE(pty.ReadAll().isEmpty());
    texto = Lee("Ticket_Caja1.txt");
    // Drops the heading so that the rest can be compared byte for byte; an extra or misplaced line
    // then fails the test, which separate searches would miss.
    const QByteArray cuerpo = texto.mid(texto.indexOf("Caja: 1"));
    EXPECT_EQ(cuerpo,
              "Caja: 1 Suc: 001    12 Dic 2026 10:30:15\r\n"
              "\r\n"
              "BILLETE DE 200          2       $ 400.00\r\n"
              "BILLETE DE 50           3       $ 150.00\r\n"
              "                          --------------\r\n"
              "EFECTIVO                        $ 550.00\r\n"
              "TARJETA BANCARIA                $ 100.00\r\n"
              "# **5678\r\n"
              "                          ==============\r\n"
              "Total                           $ 650.00\r\n")
        << cuerpo.toStdString();
    // the pickup's two copies after the withdrawal
    const QStringList trabajos = Trabajos("Ticket_Caja1");
    ASSERT_EQ(trabajos.size(), 3);
    EXPECT_TRUE(Lee(trabajos[1]).contains("Recoleccion Parcial"));
    // Both copies must be identical, with no mark telling one from the other.
    EXPECT_EQ(Lee(trabajos[1]), Lee(trabajos[2]));
    // Neither receipt may show a dialog; the script would have recorded it.
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    // The variable belongs to the whole process and would otherwise point later tests to a
    // terminal that is gone.
    qunsetenv("CORVANTA_COM2");
}

TEST_F(RecibosCaja, SuspendedSaleReceiptNamesTheAuthoriserOnlyWhenFunction50AsksForIt)
{
    AgregaRenglon("1001", 2);
    Totaliza();
    gUsuario = "GER";
    gNombreUsuario = "GERARDO SOTO";
    for (const char* clave : {"N", "S"}) {
        // The row is replaced on each pass, so only con_clave differs between the two receipts.
        Ejecuta("delete from fun_funciones where id_funcion=50");
        ASSERT_EQ(test::InsertaFila("fun_funciones", {{"id_funcion", 50}, {"con_clave", clave}}), "");
        QString mensaje = "sin limpiar";
        EXPECT_TRUE(ImprimeReciboVentaPendiente(mensaje, Momento())) << mensaje.toStdString();
        const QByteArray texto = Lee("Ticket_Caja1.txt");
        EXPECT_TRUE(texto.contains("Recibo Para Pagar Venta Pendiente"));
        EXPECT_TRUE(texto.contains("\r\nTOTAL A PAGAR                    $ 13.00\r\n"))
            << texto.toStdString();
        // Checks both directions in one comparison: with N the name must be absent, and with S it
        // must be there.
        EXPECT_EQ(texto.contains("Autorizo: GERARDO SOTO"), QString(clave) == "S") << clave;
    }
}

// --- vouchers ----------------------------------------------------------------------------

class Vouchers : public ImpresionCaja {
protected:
    // The voucher text is looked up by payment code, so the name of the file decides which
    // payments have one.
    void EscribePagare(const QString& sigla, const QStringList& lineas)
    {
        QFile f(scripts + "PAGARE_" + sigla + ".txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lineas.join("\r\n").toLatin1() + "\r\n");
    }
    static QStringList Pagare(const QStringList& etiquetas)
    {
        // Fourteen fixed lines, the blank ones included, come before the labels. Their positions
        // matter, because what follows them is read as one label per voucher.
        QStringList lineas = {"PAGARE A LA ORDEN DE ABARROTES", "", "", "", "", "", "",
                              "ACEPTO LOS TERMINOS", "", "", "", "", "", ""};
        return lineas + etiquetas;
    }
};

TEST_F(Vouchers, BankCardGetsOneVoucherPerLabelAndTheCustomerCopyIsMasked)
{
    // Two labels, so two vouchers. The labels are written in lower case and come out in capitals.
    EscribePagare("BAN", Pagare({"copia comercio", "copia cliente"}));
    AgregaRenglon("1001", 2);
    Totaliza();
    Paga("BAN", 13, {{"NumTarjeta", "4111111111115678"}, {"NumAutorizacion", "123456"},
                     {"FechaVence", "1228"}, {"ImprimeVoucher", "S"}, {"EsTarjetaCredito", "S"}});
    QString mensaje;
    ASSERT_TRUE(ImprimeTicketVenta(40, 500, false, Momento(), mensaje)) << mensaje.toStdString();
    const QStringList pagares = Trabajos("Pagare_Caja1");
    ASSERT_EQ(pagares.size(), 2);
    const QByteArray comercio = Lee(pagares[0]), cliente = Lee(pagares[1]);
    EXPECT_TRUE(comercio.contains("COPIA COMERCIO"));
    EXPECT_TRUE(comercio.contains("4111 1111 1111 5678"));
    EXPECT_FALSE(comercio.contains("************"));
    EXPECT_TRUE(cliente.contains("COPIA CLIENTE"));
    EXPECT_TRUE(cliente.contains("************5678"));
    // No part of the first digits may appear on the customer's copy, in blocks or otherwise.
    EXPECT_FALSE(cliente.contains("4111"));
    for (const QByteArray& v : {comercio, cliente}) {
        // The expiry 1228 is split into pairs and printed in reverse order, 28 / 12.
        EXPECT_TRUE(v.contains("VENCE 28 / 12"));
        EXPECT_TRUE(v.contains("TOTAL M.N. $ 13.00"));
        EXPECT_TRUE(v.contains("T@1  APROBACION: 123456"));
        EXPECT_TRUE(v.contains("PAGARE A LA ORDEN DE ABARROTES"));
    }
}

TEST_F(Vouchers, PromissoryNoteGroupsTheCardNumberAndNoFileGivesNoVoucher)
{
    // With no labels after the fixed lines, a single voucher is still printed.
    EscribePagare("EFE", Pagare({}));
    AgregaRenglon("1001", 2);
    Totaliza();
    struct Caso {
        const char* numero;
        // The second number has letters in front and must give the same four blocks of four as the
        // first.
        const char* bloques;
    } casos[] = {{"1234567890123456", "1234 5678 9012 3456"}, {"ABC1234567890123456", "1234 5678 9012 3456"}};
    for (const Caso& c : casos) {
        // The capture folder is emptied on each pass, so the count of one below refers to this
        // case alone.
        QDir(captura).removeRecursively();
        QDir().mkpath(captura);
        Paga("EFE", 13, {{"NumTarjeta", c.numero}, {"ImprimeVoucher", "S"}});
        QString mensaje;
        ASSERT_TRUE(ImprimeTicketVenta(41, 501, false, Momento(), mensaje)) << mensaje.toStdString();
        const QStringList pagares = Trabajos("Pagare_Caja1");
        ASSERT_EQ(pagares.size(), 1) << c.numero;
        const QByteArray nota = Lee(pagares[0]);
        EXPECT_TRUE(nota.contains(Centra(c.bloques, 40).toLatin1())) << nota.toStdString();
        EXPECT_TRUE(nota.contains("1/ANA/41        12 Dic 2026 10:30")) << nota.toStdString();
    }
    // The sale and its payment stay as they were; without the text file the voucher is left out,
    // but the ticket is printed and the call succeeds.
    QFile::remove(scripts + "PAGARE_EFE.txt");
    QDir(captura).removeRecursively();
    QDir().mkpath(captura);
    QString mensaje;
    ASSERT_TRUE(ImprimeTicketVenta(42, 502, false, Momento(), mensaje));
    EXPECT_TRUE(Trabajos("Pagare_Caja1").isEmpty());
    EXPECT_EQ(Trabajos().size(), 1);
}

TEST_F(RecibosCaja, LogoIsLeftOutWithALogLineWhenThePrinterIsNoQueue)
{
    Ejecuta("update impresoras set tipo_impresora='L' where id_impresora='EPSONT'");
    TipoMov("imprime_logo_empresa", "S");
    // The printer and movement settings were changed directly in the database, so they are loaded
    // again before printing.
    Recarga();
    gImagenLogo = QImage(20, 10, QImage::Format_RGB32);
    gImagenLogo.fill(Qt::black);
    AgregaRenglon("1001", 1);
    Totaliza();
    QString mensaje;
    EXPECT_TRUE(ImprimeTicketVenta(43, 503, false, Momento(), mensaje)) << mensaje.toStdString();
    // The ticket is the only job: leaving out the logo neither stops the sale from printing nor
    // makes the call fail.
    EXPECT_EQ(Trabajos(), QStringList({"000001_Ticket_Caja1.prn"}));
    QString bitacora;
    // The log is found by the real clock, not by the fixed moment given to the ticket.
    files::ReadText(ArchivoBitacora(QDateTime::currentDateTime()), bitacora);
    EXPECT_TRUE(bitacora.contains("Logo no impreso en " + captura)) << bitacora.toStdString();
}

// --- a file not written whole ------------------------------------------------------------

TEST_F(RecibosCaja, TicketNotWrittenWholeIsNotPrintedAndSaysWhy)
{
    AgregaRenglon("1001", 2);
    Totaliza();
    Paga("EFE", 20);
    venta->CalculaPagosVenta();
    // Each print gets a new device with its own counter, so the second receipt below also fails at
    // its tenth line.
    gArchivoImpresionTicket = [](const QString&) { return std::make_unique<ArchivoQueFalla>(10); };
    QString mensaje;
    EXPECT_FALSE(ImprimeTicketVenta(15, 321, false, Momento(), mensaje));
    // The message must name the file as well as the cause given by the device.
    EXPECT_TRUE(mensaje.contains(captura + "Ticket_Caja1.txt")) << mensaje.toStdString();
    EXPECT_TRUE(mensaje.contains("No queda espacio en el dispositivo")) << mensaje.toStdString();
    EXPECT_TRUE(Trabajos().isEmpty());

    // A cash receipt follows the same rule as the sale ticket: an incomplete file is not sent to
    // the printer.
    Paga("EFE", 500);
    EXPECT_FALSE(ImprimeTicketMovimientoCaja(9, "FOIA", "Agrega Fondo de Inicio", 500, false,
                                             Momento(), 0, mensaje));
    EXPECT_TRUE(mensaje.contains("No queda espacio en el dispositivo")) << mensaje.toStdString();
    EXPECT_TRUE(Trabajos().isEmpty());
    // The hook is global; clearing it keeps the failing device out of the tests that run
    // afterwards.
    gArchivoImpresionTicket = nullptr;
}
