/*
 * Drives real sale postings against a test database, either inside a test or from a second process
 * acting as another till. Caja connects the data modules and swaps the ticket services for
 * doubles. In a test, SetUp empties the tables and connects, AbreCorte opens a cut, Renglon and
 * Paga fill the sale, Totales sums it and Registra posts it; NuevaVenta then empties it for
 * another. The child process takes its settings from environment variables, uses a cut that must
 * already exist and reports each result on standard output. Both share the program's globals for
 * branch, till and cut, which therefore have to be set before posting.
 */
#include "RegistroCorte.h"

#include <cstdio>
#include <cstdlib>

#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/datamodule/CvnDMOperaFolios.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/FaultInjection.h"
#include "support/TestDatabase.h"
#include "pos/sale/CvnTarjetasRegaloVenta.h"

namespace prueba {

// Connects the common module first, since the movement type and the sale state are prepared before
// the sale module is opened. It stops at the first failure and returns false, leaving what was
// already connected for Descarta to release.
bool Caja::Conecta(const QString& base)
{
    gSucursal = "001";
    gUsaMonedero = false;
    gUsaAtributos = false;
    gEsFarmacia = false;
    gRegistraMovimientosConcentrador = false;
    gEnlaceConcentrador = 0;
    dm = test::ConectaDMComun(base);
    if (!dm || !dm->CargaGenerales() || !BuscaTipoMovimiento("010"))
        return false;
    InicializaEstadoVenta();
    venta = test::ConectaDMVenta();
    if (!venta)
        return false;
    // Detached so that the lines are posted with exactly the values the tests write, without the
    // handler stepping in.
    venta->DataGridVenta->BeforePost = nullptr;
    gImprimirTicketFactura = "T";
    if (!CargaImpuestos() || !CargaFormasPago(data::Fragment()))
        return false;
    // the ticket double takes its arguments in either declared order
    ServiciosImprimeTicket.ImprimeTicketVenta = [this](int folio, int id, bool, auto&&, auto&&) {
        tickets << QString("%1/%2").arg(folio).arg(id);
        return true;
    };
    ServiciosImprimeTicket.ImprimeNotasRegalo = [](int, int, QString&, const QDateTime&) {
        return true;
    };
    ServiciosImprimeTicket.ImprimeTicketMovimientoCaja =
        [](int, const QString&, const QString&, double, bool, const QDateTime&, int, QString&) {
            return true;
        };
    return true;
}

// Undoes Conecta in the opposite order. The services go first because the ticket double holds this
// object, then the sale module, then the common one. The cut globals are reset so the next test
// does not post into this cut.
void Caja::Descarta()
{
    ServiciosImprimeTicket = {};
    test::DescartaDMVenta(venta);
    test::DescartaDMComun(dm);
    InicializaEstadoVenta();
    gFolioCorte = 0;
    gFechaHoraCorte = QDateTime();
}

namespace {

// Writes one field of the current record. The data set must already be in Edit or Append, and the
// caller does the Post.
void Fija(data::DataSet& d, const char* campo, const QVariant& valor)
{
    d.FieldByName(QLatin1String(campo)).SetAsVariant(valor);
}

} // namespace

// Runs one till and returns or exits with a code for the parent: 2 no connection, 3 cut not found,
// 4 payment form missing, 5 a sale refused in the repeating mode, 6 movement type 020 missing, 0
// finished.
int EjecutaHijo()
{
    const QByteArray modo = qgetenv("CORVANTA_CORTE_HIJO");
    const QString base = QString::fromLocal8Bit(qgetenv("CORVANTA_CORTE_BASE"));
    const int cajaHijo = qEnvironmentVariableIntValue("CORVANTA_CORTE_CAJA");
    const int ventas = qEnvironmentVariableIntValue("CORVANTA_CORTE_VENTAS");
    Caja caja;
    ui::testing::Script script;
    if (!caja.Conecta(base))
        return 2;
    gCaja = quint8(cajaHijo);
    // Cashier and cut both follow from the till number: till 3 posts as C3 into cut folio 3, so
    // the parent has to open the cut under those same values.
    const QString cajero = QString("C%1").arg(cajaHijo);
    // the cut the parent opened for this till
    data::Query q(DMComun->Conexion0());
    q.SetSQL("select fecha_hora_corte from cortes_resumen where sucursal='001' and cajero_corte=" +
             data::Quote(cajero) + " and folio_corte=" + QString::number(cajaHijo));
    if (!q.Open() || q.IsEmpty())
        return 3;
    // The moment is taken from the stored row, not from this process's clock, so that it matches
    // the cut the parent wrote.
    gFechaHoraCorte = q.FieldByName("fecha_hora_corte").AsDateTime();
    gFolioCorte = cajaHijo;
    std::printf("listo\n");
    // Output to a pipe is buffered, so without the flush the parent would not see "listo" while
    // the child is already posting.
    std::fflush(stdout);
    // "devolucion": one return of the unit of 1001 sold by CORVANTA_CORTE_VENTA
    const bool devolucion = modo == "devolucion";
    const bool unaVez = modo == "tarjeta" || devolucion;
    if (devolucion && !BuscaTipoMovimiento("020"))
        return 6;
    const double cantidad = 1;
    // The single modes post once. Otherwise a count of 20 gives 20 sales, and 0 or an unset
    // variable gives 1000000, in practice a till that sells until it is stopped.
    const int total = unaVez ? 1 : (ventas > 0 ? ventas : 1000000);
    for (int n = 0; n < total; ++n) {
        TDMVenta& v = *caja.venta;
        // The data sets are reused on every turn, so the previous line and payment are removed
        // before the new sale is written.
        v.DataGridVenta->EmptyDataSet();
        v.LimpiaFormasPago();
        data::DataSet& d = *v.DataVenta;
        d.Edit();
        Fija(d, "Cajero", cajero);
        Fija(d, "Total", 6.5 * cantidad);
        Fija(d, "NumeroArticulos", cantidad);
        Fija(d, "TotalRecibido", 6.5 * cantidad);
        Fija(d, "Cambio", 0);
        d.Post();
        data::DataSet& g = *v.DataGridVenta;
        g.Append();
        Fija(g, "Codigo", "1001");
        Fija(g, "Cantidad", cantidad);
        Fija(g, "Precio", 6.5);
        Fija(g, "Total", 6.5 * cantidad);
        Fija(g, "TotalNeto", 6.5 * cantidad);
        Fija(g, "cod_iva", "A");
        // Ties the return to the sale movement whose id the parent passed in the environment.
        if (devolucion)
            Fija(g, "Id_movim_recuperado", qEnvironmentVariableIntValue("CORVANTA_CORTE_VENTA"));
        g.Post();
        data::DataSet& fp = *v.DataFormasPago;
        const QString sigla = modo == "tarjeta" ? "TRL" : "EFE";
        if (!fp.Locate("Sigla", sigla))
            return 4;
        fp.Edit();
        Fija(fp, "CantPagada", 6.5 * cantidad);
        if (modo == "tarjeta")
            Fija(fp, "NumTarjeta", "0010000000042");
        fp.Post();
        int folio = 0, id = 0;
        const bool ok = RegistraOperacion(devolucion ? "020" : "010", cajero, folio,
                                          6.5 * cantidad, 0, id);
        // In the single modes a refusal is a valid outcome: it is printed as "rechazada" with its
        // notices and the process still ends with 0. In the repeating mode it ends the till with
        // code 5.
        if (unaVez) {
            std::printf("%s %d\n", ok ? "registrada" : "rechazada", id);
            for (const auto& r : script.Records())
                std::printf("aviso %s\n", qPrintable(r.text));
        } else if (!ok) {
            for (const auto& r : script.Records())
                std::printf("aviso %s\n", qPrintable(r.text));
            // _Exit does not flush the standard streams, so the notices would be lost without
            // this.
            std::fflush(stdout);
            std::_Exit(5);
        } else {
            std::printf("folio %d\n", folio);
        }
        std::fflush(stdout);
    }
    // no clean-up: the parent owns the database and the script's records
    std::_Exit(0);
}

} // namespace prueba

// The child's entry: runs only when a test started this executable as a till.
TEST(CorteHijo, Proceso)
{
    if (qEnvironmentVariableIsEmpty("CORVANTA_CORTE_HIJO"))
        GTEST_SKIP() << "solo como proceso hijo";
    // Leaves at once with the child's own code; returning to the test runner would replace it with
    // the runner's result.
    std::_Exit(prueba::EjecutaHijo());
}

void RegistroCorte::SetUp()
{
    CVN_REQUIRE_DATABASE();
    ASSERT_FALSE(test::CreaBaseCorvanta().isEmpty());
    ASSERT_TRUE(trabajo.isValid());
    gDirectorioTrabajo = trabajo.path() + "/";
    gCaja = 1;
    // Emptied before connecting, so folios, cuts and movements start from nothing in each test.
    for (const char* t : {"movimientos_maestro", "movimientos_detalle", "cortes_resumen",
                          "cortes_detalle", "tarjetas_regalo", "folios", "movimientos_facturas",
                          "movimientos_control_recetas"})
        Ejecuta(QString("delete from ") + t);
    // A fixed stock of 10 gives the tests a known starting point for what a sale or a return does
    // to it.
    Ejecuta("update articulos_existencias set existencia=10 where sucursal='001' and "
            "cod_articulo='1001' and cod_atributo1='' and cod_atributo2=''");
    ASSERT_TRUE(caja.Conecta());
    // A borrowed pointer: caja remains the owner, so it is valid only until Descarta.
    venta = caja.venta.get();
}

void RegistroCorte::TearDown()
{
    // The injected faults are removed first; otherwise one left by a test could hit the statements
    // of the clean-up or of the next test.
    data::SetStatementFault({});
    data::SetCommitFault({});
    caja.Descarta();
}

// Takes the next cut folio, writes the open cut and only then sets the globals, so they never
// point to a cut that was not stored. The cashier is also put in the sale header, where Registra
// reads it.
void RegistroCorte::AbreCorte(const QString& cajero, double fondo)
{
    QDateTime ahora = QDateTime::currentDateTime();
    // Drops the milliseconds, 14:05:09.750 becoming 14:05:09, so the moment kept in memory has no
    // fraction that the stored one could lose.
    ahora.setTime(QTime(ahora.time().hour(), ahora.time().minute(), ahora.time().second()));
    QString mensaje;
    const int folio = ObtieneFolio("FCC", 0, mensaje);
    ASSERT_GT(folio, 0) << mensaje.toStdString();
    ASSERT_TRUE(RegistraCorteResumen(folio, cajero, "CAJERO (" + cajero + ")", ahora, "VP", 'A',
                                     gCaja, 1, fondo, mensaje))
        << mensaje.toStdString();
    gFolioCorte = folio;
    gFechaHoraCorte = ahora;
    data::DataSet& v = *venta->DataVenta;
    v.Edit();
    v.FieldByName("Cajero").SetAsString(cajero);
    v.FieldByName("NombreCajero").SetAsString("CAJERO (" + cajero + ")");
    ASSERT_TRUE(v.Post());
}

// Adds a line without discount: total and net total are both quantity by price, so 3 at 6.5 gives
// 19.5 in each. The header is not touched, so Totales has to be called after the last line.
void RegistroCorte::Renglon(const QString& codigo, double cantidad, double precio,
                            const QString& tipoArticulo, int idMovimRecuperado)
{
    data::DataSet& g = *venta->DataGridVenta;
    ASSERT_TRUE(g.Append());
    g.FieldByName("Codigo").SetAsString(codigo);
    g.FieldByName("Cantidad").SetAsFloat(cantidad);
    g.FieldByName("Precio").SetAsFloat(precio);
    g.FieldByName("Total").SetAsFloat(cantidad * precio);
    g.FieldByName("TotalNeto").SetAsFloat(cantidad * precio);
    g.FieldByName("cod_iva").SetAsString("A");
    g.FieldByName("Tipo_articulo").SetAsString(tipoArticulo);
    g.FieldByName("Id_movim_recuperado").SetAsInteger(idMovimRecuperado);
    g.FieldByName("IdRenglonVenta").SetAsInteger(g.RecordCount() + 1);
    ASSERT_TRUE(g.Post()) << g.LastError().toStdString();
}

// Sums the lines into the header. The amounts received and returned are stored as given, without
// comparing them with the total, so a test can also post amounts that do not agree.
void RegistroCorte::Totales(double recibido, double cambio)
{
    data::DataSet& g = *venta->DataGridVenta;
    double total = 0, articulos = 0;
    for (g.First(); !g.Eof(); g.Next()) {
        total += g.FieldByName("Total").AsFloat();
        articulos += g.FieldByName("Cantidad").AsFloat();
    }
    data::DataSet& v = *venta->DataVenta;
    ASSERT_TRUE(v.Edit());
    v.FieldByName("Total").SetAsFloat(total);
    v.FieldByName("NumeroArticulos").SetAsFloat(articulos);
    v.FieldByName("TotalRecibido").SetAsFloat(recibido);
    v.FieldByName("Cambio").SetAsFloat(cambio);
    ASSERT_TRUE(v.Post());
}

// Sets the amount of one payment form. A second call with the same sigla replaces the first
// amount, while different siglas build a mixed payment.
void RegistroCorte::Paga(const QString& sigla, double importe, const QString& tarjeta)
{
    data::DataSet& fp = *venta->DataFormasPago;
    ASSERT_TRUE(fp.Locate("Sigla", sigla)) << sigla.toStdString();
    ASSERT_TRUE(fp.Edit());
    fp.FieldByName("CantPagada").SetAsFloat(importe);
    fp.FieldByName("NumTarjeta").SetAsString(tarjeta);
    ASSERT_TRUE(fp.Post());
}

// Posts what the header holds, so AbreCorte must have set the cashier, and Totales the total and
// the change, before this call.
bool RegistroCorte::Registra(const QString& codigo, int& folio, int& idMovimiento,
                             ui::testing::Script& script)
{
    Q_UNUSED(script);
    const data::DataSet& v = *venta->DataVenta;
    const bool ok = RegistraOperacion(codigo, v.FieldByName("Cajero").AsString(), folio,
                                      v.FieldByName("Total").AsFloat(),
                                      v.FieldByName("Cambio").AsFloat(), idMovimiento);
    return ok;
}

void RegistroCorte::NuevaVenta(const QString& tipo)
{
    EXPECT_TRUE(BuscaTipoMovimiento(tipo));
    venta->DataGridVenta->EmptyDataSet();
    venta->LimpiaFormasPago();
    DMComun->DataGridComponentes->EmptyDataSet();
    // Read before LimpiaVenta clears the header and written back afterwards, so the next sale
    // stays with the cashier of the open cut.
    const QString cajero = venta->DataVenta->FieldByName("Cajero").AsString();
    venta->LimpiaVenta();
    data::DataSet& v = *venta->DataVenta;
    v.Edit();
    v.FieldByName("Cajero").SetAsString(cajero);
    v.Post();
}

// Takes the snapshot over a connection of its own, so under MySQL's default isolation it shows
// committed rows and not the changes of a transaction still open in the till. If the connection
// fails, the error text comes back instead.
QString RegistroCorte::Foto()
{
    data::Connection c;
    if (!c.Open(data::Kind::MySql, test::ConnectionText(), test::DatabaseName()))
        return c.LastError();
    return test::TableSnapshot(c.Database(),
                               {"movimientos_maestro", "movimientos_detalle", "cortes_resumen",
                                "cortes_detalle", "articulos_existencias", "articulos_maestro",
                                "folios", "tarjetas_regalo", "promociones_otorgadas", "clientes"});
}

// Keeps the texts of the notice dialogs in the order they were shown. Questions and other dialogs
// are left out, so they have to be checked through the script's records.
QStringList RegistroCorte::Avisos(const ui::testing::Script& script)
{
    QStringList r;
    for (const auto& rec : script.Records(ui::testing::Kind::Modal))
        if (rec.className == QLatin1String("TFrmAviso"))
            r << rec.text;
    return r;
}
