// The till's windows called with no database open say so in one text and
// answer false. A body put into a unit's table answers until the globals go
// back.
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "core/articles/CvnComponentes.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnServicios.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposInicializa.h"
#include "core/util/CvnTiposPerfil.h"
#include "exchange/CvnImportacionAutomatica.h"
#include "platform/files/Encoding.h"
#include "platform/ui/DialogScript.h"
#include "pos/customers/CvnBuscaApartado.h"
#include "pos/customers/CvnBuscaCotizacion.h"
#include "pos/customers/CvnBuscaMostrador.h"
#include "pos/customers/CvnBuscaOrdenes.h"
#include "pos/customers/CvnEditaListaRegalos.h"
#include "pos/customers/CvnPideCliente.h"
#include "pos/customers/CvnPideDatosCliente.h"
#include "pos/customers/CvnRecuperaDocumentos.h"
#include "pos/customers/CvnTerminaOrdenes.h"
#include "pos/customers/CvnUtilsVenta.h"
#include "pos/cut/CvnCambioDocumentos.h"
#include "pos/cut/CvnFacturaGlobal.h"
#include "pos/cut/CvnLimitesGrupoCliente.h"
#include "pos/invoices/CvnDatosFactura.h"
#include "pos/invoices/CvnImprimeDocumento.h"
#include "pos/invoices/CvnValidaCFD.h"
#include "pos/payments/CvnAbonosClientes.h"
#include "pos/payments/CvnBuscaPromocionesPagos.h"
#include "pos/payments/CvnImprimeTicket.h"
#include "pos/payments/CvnTerminalBancaria.h"
#include "pos/payments/CvnPideDatosMonederoElectronico.h"
#include "pos/sale/CvnBuscaVentas.h"
#include "pos/sale/CvnEditaComponentes.h"
#include "pos/till/CvnPideVentasRecuperar.h"

namespace {

// Each test starts and ends with the globals reset, so a body put into a service table by one test
// does not answer in the next.
class ServiciosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InicializaVariablesGlobales();
        // Set after the reset, so that the reset cannot overwrite them.
        gUsaMonedero = true;      // with the features off these two do nothing
        gUsaMesaRegalos = true;
    }
    // Runs even when a check fails. It matters most for bodies that capture a test's locals by
    // reference, which must not be called once that test is over.
    void TearDown() override { InicializaVariablesGlobales(); }
};

// A service or window called with no database: false, and one text shown.
struct Servicio {
    // Used only to name the failing row in the test output.
    const char* rutina;
    // Routines that return nothing are wrapped to answer false, so for those rows only the text
    // check can fail.
    std::function<bool()> llama;
};

// Arguments for the search windows, kept at namespace scope so the lambdas can use them without a
// capture. The rows share them and no test reads them back.
int n = 0, id = 0;
QString texto;

// Built windows: no data module loaded means no database open.
const Servicio kVentanas[] = {
    {"PideDatosFactura", [] { return PideDatosFactura(true); }},
    {"BuscaApartado", [] { return BuscaApartado(n); }},
    {"BuscaCotizacion", [] { return BuscaCotizacion(n); }},
    {"BuscaVentaMostrador", [] { return BuscaVentaMostrador(n); }},
    {"BuscaOrdenServicio", [] { return BuscaOrdenServicio(n); }},
    {"EditaListaRegalos", [] { EditaListaRegalos(true); return false; }},
    {"PideCliente", [] { return PideCliente(true, false, false); }},
    {"PideDatosCliente", [] { return PideDatosCliente(true, true, true, 0, "", 0); }},
    {"PideTerminaOrdenes", [] { return PideTerminaOrdenes(false); }},
    // suspended sales, past sales, kits
    {"RecuperaVentas", [] { return RecuperaVentas(); }},
    {"BuscaVentas", [] { return BuscaVentas(n, id, texto); }},
    {"EditaComponentes", [] { EditaComponentes(); return false; }},
    {"MuestraComponentesArticulo", [] { MuestraComponentesArticulo(3, "1001", "KIT"); return false; }},
    {"EjecutaImportacionAutomatica",
     [] { EjecutaImportacionAutomatica(true, "00", nullptr); return false; }},
};

} // namespace

TEST_F(ServiciosTest, WithNoDatabaseEveryWindowSaysSo)
{
    for (const Servicio& s : kVentanas) {
        // A new script for each row, so Texts() holds only what this window showed.
        ui::testing::Script script;
        EXPECT_FALSE(s.llama()) << s.rutina;
        // Comparing the whole list also catches a window that shows the text twice or adds another
        // one.
        EXPECT_EQ(script.Texts(), QStringList({"No hay una base de datos abierta."})) << s.rutina;
    }
}

TEST_F(ServiciosTest, APutBodyAnswersUntilTheGlobalsGoBack)
{
    // the peers' bodies are called with what the caller passed
    ServiciosImprimeTicket.ImprimeTicketVenta = [](int folio, int id, bool cajon,
                                                   const QDateTime&, QString& mensaje) {
        // Both numbers go into the text, so swapped arguments would show: folio 41 and id 900 must
        // give "ticket 41/900".
        mensaje = QString("ticket %1/%2").arg(folio).arg(id);
        return cajon;
    };
    ServiciosTerminalBancaria.TransaccionTerminal = [](QChar tipo, bool& aprobado, QString&,
                                                       double importe) {
        // Approves only the exact kind and amount the test sends, so a true answer proves both
        // arrived unchanged.
        aprobado = tipo == 'R' && importe == 10;
        return aprobado;
    };
    QString mensaje;
    {
        ui::testing::Script script;
        EXPECT_TRUE(ImprimeTicketVenta(41, 900, true, QDateTime::currentDateTime(), mensaje));
        EXPECT_EQ(mensaje, "ticket 41/900");
        // Starts false, so a true value afterwards can only have come through the reference handed
        // to the body.
        bool aprobado = false;
        EXPECT_TRUE(TransaccionTerminal('R', aprobado, mensaje, 10));
        EXPECT_TRUE(aprobado);
        EXPECT_TRUE(script.Records().isEmpty());
    }

    // Called here as well as in TearDown, because the checks below need the tables already
    // emptied.
    InicializaVariablesGlobales();
    EXPECT_FALSE(ServiciosImprimeTicket.ImprimeTicketVenta);
    EXPECT_FALSE(ServiciosTerminalBancaria.TransaccionTerminal);
}

TEST_F(ServiciosTest, TheSilentImportWithNoDatabaseWritesOneLogLineAndNeverABox)
{
    QTemporaryDir dir;
    gDirectorioTrabajo = dir.path() + "/";
    QStatusBar barra;
    ui::testing::Script script;
    EjecutaImportacionAutomatica(false, "03", &barra);
    // This query must stay silent too: it runs before the log is read, so a line of its own with
    // the same text would raise the count below to 2.
    EXPECT_FALSE(HayImportacionesAutomaticas());
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();

    QString bitacora;
    files::ReadText(ArchivoBitacora(QDateTime::currentDateTime()), bitacora);
    EXPECT_EQ(bitacora.count(TextoSinBaseDatos()), 1) << bitacora.toStdString();

    // a double runs in its place, the status bar passed on
    QStatusBar* recibida = nullptr;
    // Captures recibida by reference, so this body is valid only until the test ends.
    ServiciosImportacionAutomatica.EjecutaImportacionAutomatica =
        [&](bool reporte, const QString& usuario, QStatusBar* b) {
            // With any other arguments recibida stays null and the check below fails.
            if (!reporte && usuario == "03")
                recibida = b;
        };
    EjecutaImportacionAutomatica(false, "03", &barra);
    EXPECT_EQ(recibida, &barra);
}

// With the id 3 in kVentanas the same call shows the no-database text. Silence for 0 and -1 means
// such ids are dropped before that message is reached.
TEST_F(ServiciosTest, KitComponentsOfNoKitShowNothing)
{
    ui::testing::Script script;
    MuestraComponentesArticulo(0, "1001", "ARTICULO");
    MuestraComponentesArticulo(-1, "1001", "ARTICULO");
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
}

TEST(CalculaPuntos, ConvertsAnAmountRoundingHalvesToEven)
{
    struct Caso {
        QChar tipo;
        double factor, importe;
        int puntos;
    };
    // '%' multiplies the amount by the factor, other kinds divide by it. Rounding halves up would
    // turn 4.5 into 5 and 6.5 into 7, which these rows reject. A zero factor or an amount not
    // above zero gives 0 points, so '%' with 2 and -10 gives 0, not -20.
    const Caso casos[] = {
        {'X', 10, 55, 6},   // 5.5
        {'X', 10, 34, 3},   // 3.4
        {'X', 10, 45, 4},   // 4.5 to the even neighbour
        {'X', 10, 65, 6},   // 6.5 likewise
        {' ', 10, 75, 8},   // any kind but '%' divides
        {'%', 0.5, 9, 4},   // 4.5
        {'%', 2, 10, 20},
        {'X', 0, 100, 0},   // no factor
        {'X', 10, 0, 0},    // nothing paid
        {'%', 2, -10, 0},
    };
    for (const Caso& c : casos) {
        // No row expects 99, so a call that leaves puntos unwritten fails, even in the rows that
        // expect 0.
        int puntos = 99;
        CalculaPuntos(c.tipo, puntos, c.factor, c.importe);
        EXPECT_EQ(puntos, c.puntos) << c.tipo.toLatin1() << " " << c.factor << " " << c.importe;
    }
}
