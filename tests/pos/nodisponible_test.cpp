// The till's services not built yet: each one says so in the same words and
// answers false, until a body is put into its table; putting the globals
// back empties the tables again.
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
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposInicializa.h"
#include "core/util/CvnTiposPerfil.h"
#include "exchange/CvnImportacionAutomatica.h"
#include "platform/files/Encoding.h"
#include "platform/ui/DialogScript.h"
#include "core/util/CvnNoDisponible.h"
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
#include "pos/cut/CvnBuscaCortes.h"
#include "pos/cut/CvnCambioDocumentos.h"
#include "pos/cut/CvnCorte.h"
#include "pos/cut/CvnFacturaGlobal.h"
#include "pos/cut/CvnLimitesGrupoCliente.h"
#include "pos/cut/CvnRecoleccion.h"
#include "pos/invoices/CvnDatosFactura.h"
#include "pos/invoices/CvnImprimeDocumento.h"
#include "pos/invoices/CvnValidaCFD.h"
#include "pos/payments/CvnAbonosClientes.h"
#include "pos/payments/CvnBuscaPromocionesPagos.h"
#include "pos/payments/CvnImprimeTicket.h"
#include "pos/payments/CvnPagos.h"
#include "pos/payments/CvnPideDatosMonederoElectronico.h"
#include "pos/sale/CvnBuscaVentas.h"
#include "pos/sale/CvnBuscaVentasPendientes.h"
#include "pos/sale/CvnEditaComponentes.h"
#include "pos/sale/CvnPideVentasRecuperar.h"

namespace {

// The reset runs on both sides of each test. Some bodies put into the tables capture the test's
// locals by reference, so one left behind would reach into variables that are gone when a later
// test calls it.
class NoDisponibleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first, so that it cannot undo the two switches set after it.
        InicializaVariablesGlobales();
        gUsaMonedero = true;      // with the features off these two do nothing
        gUsaMesaRegalos = true;
    }
    void TearDown() override { InicializaVariablesGlobales(); }
};

// A service called with its body empty: false, and the text shown or left
// in its message argument.
struct Servicio {
    // Has to match the name the service itself puts in its notice, since the expected text ends
    // with it.
    const char* rutina;
    // Holds the call with fixed arguments. Services that return nothing are wrapped to answer
    // false, so for them only the shown text proves anything.
    std::function<bool(QString& mensaje)> llama;
    bool porMensaje;   // reports through its caller instead of showing
};

int n = 0, id = 0;
QString tarjeta;
double importe = 0, carga = 0;
bool banda = false;
// BuscaVentas gets this one; the loop's own texto, the expected sentence, hides the name only
// inside the test body.
QString texto;

const Servicio kServicios[] = {
    {"PideDatosFactura", [](QString&) { return PideDatosFactura(true); }, false},
    {"BuscaApartado", [](QString&) { return BuscaApartado(n); }, false},
    {"BuscaCotizacion", [](QString&) { return BuscaCotizacion(n); }, false},
    {"BuscaVentaMostrador", [](QString&) { return BuscaVentaMostrador(n); }, false},
    {"BuscaOrdenServicio", [](QString&) { return BuscaOrdenServicio(n); }, false},
    {"EditaListaRegalos", [](QString&) { EditaListaRegalos(true); return false; }, false},
    {"PideCliente", [](QString&) { return PideCliente(true, false, false); }, false},
    {"PideDatosCliente", [](QString&) { return PideDatosCliente(true, true, true, 0, "", 0); }, false},
    {"PideTerminaOrdenes", [](QString&) { return PideTerminaOrdenes(false); }, false},
    // suspended sales, the invoice check, past sales, kits
    {"RecuperaVentas", [](QString&) { return RecuperaVentas(); }, false},
    {"BuscaVentas", [](QString&) { return BuscaVentas(n, id, texto); }, false},
    {"EditaComponentes", [](QString&) { EditaComponentes(); return false; }, false},
    {"MuestraComponentesArticulo",
     [](QString&) { MuestraComponentesArticulo(3, "1001", "KIT"); return false; }, false},
    {"EjecutaImportacionAutomatica",
     [](QString&) { EjecutaImportacionAutomatica(true, "00", nullptr); return false; }, false},
};

} // namespace

TEST_F(NoDisponibleTest, EveryServiceSaysSoInTheSameWordsAndAnswersFalse)
{
    for (const Servicio& s : kServicios) {
        const QString texto = QStringLiteral("Función no disponible todavía: ") + s.rutina;
        // A fresh Script per row keeps the records apart, so comparing Texts() with a one-item
        // list fails on a second box as well as on none.
        ui::testing::Script script;
        QString mensaje;
        EXPECT_FALSE(s.llama(mensaje)) << s.rutina;
        if (s.porMensaje) {
            EXPECT_EQ(mensaje, texto);
            EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
        } else {
            EXPECT_EQ(script.Texts(), QStringList({texto}));
        }
    }
}

TEST_F(NoDisponibleTest, APutBodyAnswersUntilTheGlobalsGoBack)
{
    // Counts the runs of the PideCliente body: 1 after the first call, and still 1 at the end
    // shows that the call after the reset did not reach it.
    int llamadas = 0;
    ServiciosPideCliente.PideCliente = [&](bool, bool, bool) { return ++llamadas > 0; };
    // Writes into the caller's string, so the check on mensaje shows that the text comes back
    // through the service.
    ServiciosCorte.AsignaCajero = [&](QString& mensaje) {
        mensaje = "asignado";
        return true;
    };
    QString mensaje;
    {
        ui::testing::Script script;
        EXPECT_TRUE(PideCliente(true, false, false));
        EXPECT_TRUE(AsignaCajero(mensaje));
        EXPECT_EQ(mensaje, "asignado");
        EXPECT_TRUE(script.Records().isEmpty());
    }
    EXPECT_EQ(llamadas, 1);

    // the new units' bodies are called with what the caller passed
    ServiciosUtilsVenta.RegistraOrdenServicio = [&](int folio, bool prorratea, int& numero,
                                                    QString&, const QDateTime&, double anticipo) {
        // Folio, prorratea and anticipo each leave their mark on the number: 40 + 1 + 2 gives 43.
        // Losing prorratea would give 42, losing anticipo 41.
        numero = folio + (prorratea ? 1 : 0) + static_cast<int>(anticipo);
        return true;
    };
    ServiciosBuscaVentasPendientes.BuscaVentaPendiente = [](QString& codigo, QString& llave) {
        codigo = "010";
        llave = "clave";
        return true;
    };
    ServiciosPagos.TransaccionTerminal = [](TFrmPagos&, QChar tipo, bool& aprobado, QString&,
                                            double importe) {
        // Approves just for kind 'R' and an amount of 10, so a true answer also proves that both
        // values arrived unchanged. The form itself comes as the first parameter.
        aprobado = tipo == 'R' && importe == 10;
        return aprobado;
    };
    {
        ui::testing::Script script;
        int numero = 0;
        EXPECT_TRUE(RegistraOrdenServicio(40, true, numero, mensaje, {}, 2));
        EXPECT_EQ(numero, 43);
        // Both start with other values, so "010clave" shows that the body overwrote the two.
        QString codigo = "viejo", llave = "vieja";
        EXPECT_TRUE(BuscaVentaPendiente(codigo, llave));
        EXPECT_EQ(codigo + llave, "010clave");
        TFrmPagos pagos;
        bool aprobado = false;
        EXPECT_TRUE(pagos.TransaccionTerminal('R', aprobado, mensaje, 10));
        EXPECT_TRUE(aprobado);
        EXPECT_TRUE(script.Records().isEmpty());
    }

    InicializaVariablesGlobales();
    // An empty slot converts to false, so these five checks look at the tables themselves before
    // the next call tries one of them from outside.
    EXPECT_FALSE(ServiciosPideCliente.PideCliente);
    EXPECT_FALSE(ServiciosCorte.AsignaCajero);
    EXPECT_FALSE(ServiciosUtilsVenta.RegistraOrdenServicio);
    EXPECT_FALSE(ServiciosBuscaVentasPendientes.BuscaVentaPendiente);
    EXPECT_FALSE(ServiciosPagos.TransaccionTerminal);
    ui::testing::Script script;
    EXPECT_FALSE(PideCliente(true, false, false));
    EXPECT_EQ(script.Texts(), QStringList({"Función no disponible todavía: PideCliente"}));
    EXPECT_EQ(llamadas, 1);
}

TEST_F(NoDisponibleTest, AWindowWithABodyAnswersWithoutBeingShown)
{
    // with a body the window answers what it says, without being shown
    ServiciosPagos.ShowModal = [](TFrmPagos& f) { return f.windowTitle() == "Pago" ? 1 : 0; };
    ServiciosRecoleccion.ShowModal = [](TFrmRecoleccion&) { return kResultadoModalOk; };
    ui::testing::Script script;
    TFrmPagos pagos;
    TFrmRecoleccion recoleccion;
    // The body for this form answers 1 only when the title is "Pago", else 0, so the match also
    // shows that it received the window with its title set.
    EXPECT_EQ(pagos.ShowModal(), kResultadoModalOk);
    EXPECT_EQ(recoleccion.ShowModal(), kResultadoModalOk);
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
}

TEST_F(NoDisponibleTest, TheSilentImportWritesOneLogLineAndNeverABox)
{
    QTemporaryDir dir;
    // Set before the calls, so that the log lines go to a temporary folder; path() comes without a
    // closing slash, hence the added one.
    gDirectorioTrabajo = dir.path() + "/";
    QStatusBar barra;
    ui::testing::Script script;
    // The first argument decides where the notice goes: true in the table above brings a box,
    // false here leaves a log line.
    EjecutaImportacionAutomatica(false, "03", &barra);
    EXPECT_FALSE(HayImportacionesAutomaticas());
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();

    QString bitacora;
    // Read once after both calls; each sentence is then counted by its routine name, so the two
    // lines cannot stand in for each other.
    files::ReadText(ArchivoBitacora(QDateTime::currentDateTime()), bitacora);
    EXPECT_EQ(bitacora.count("Función no disponible todavía: EjecutaImportacionAutomatica"), 1)
        << bitacora.toStdString();
    EXPECT_EQ(bitacora.count("Función no disponible todavía: HayImportacionesAutomaticas"), 1);

    // a double runs in its place, the status bar passed on
    QStatusBar* recibida = nullptr;
    // recibida stays null unless false and "03" arrive as passed, so comparing the pointer checks
    // all three arguments.
    ServiciosImportacionAutomatica.EjecutaImportacionAutomatica =
        [&](bool reporte, const QString& usuario, QStatusBar* b) {
            if (!reporte && usuario == "03")
                recibida = b;
        };
    EjecutaImportacionAutomatica(false, "03", &barra);
    EXPECT_EQ(recibida, &barra);
}

TEST_F(NoDisponibleTest, KitComponentsOfNoKitShowNothing)
{
    ui::testing::Script script;
    // With 0 or -1 as first argument the call ends without a notice, while the 3 in the table
    // above brings one.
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
    // '%' multiplies and the other kinds divide: 0.5 * 9 is 4.5 and gives 4, while 55 / 10 is 5.5
    // and gives 6. A zero factor gives 0 instead of a division, and a negative amount gives 0, not
    // -20.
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
        // 99 is no expected result, so a case that should give 0 fails if the function leaves its
        // argument alone.
        int puntos = 99;
        CalculaPuntos(c.tipo, puntos, c.factor, c.importe);
        EXPECT_EQ(puntos, c.puntos) << c.tipo.toLatin1() << " " << c.factor << " " << c.importe;
    }
}
