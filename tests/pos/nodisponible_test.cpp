// The till's services not built yet: each one says so in the same words and
// answers false, until a body is put into its table; putting the globals
// back empties the tables again.
#include <QDate>
#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>

#include "core/startup/CvnTipos.h"
#include "platform/ui/DialogScript.h"
#include "pos/CvnNoDisponible.h"
#include "pos/customers/CvnBuscaApartado.h"
#include "pos/customers/CvnBuscaCotizacion.h"
#include "pos/customers/CvnBuscaMostrador.h"
#include "pos/customers/CvnBuscaOrdenes.h"
#include "pos/customers/CvnEditaListaRegalos.h"
#include "pos/customers/CvnPideCliente.h"
#include "pos/customers/CvnPideDatosCliente.h"
#include "pos/customers/CvnTerminaOrdenes.h"
#include "pos/cut/CvnBuscaCortes.h"
#include "pos/cut/CvnCorte.h"
#include "pos/cut/CvnFacturaGlobal.h"
#include "pos/cut/CvnLimitesGrupoCliente.h"
#include "pos/invoices/CvnDatosFactura.h"
#include "pos/invoices/CvnImprimeDocumento.h"
#include "pos/payments/CvnAbonosClientes.h"
#include "pos/payments/CvnBuscaPromocionesPagos.h"
#include "pos/payments/CvnImprimeTicket.h"
#include "pos/payments/CvnPideDatosMonederoElectronico.h"

namespace {

class NoDisponibleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InicializaVariablesGlobales();
        gUsaMonedero = true;      // with the features off these two do nothing
        gUsaMesaRegalos = true;
    }
    void TearDown() override { InicializaVariablesGlobales(); }
};

// A service called with its body empty: false, and the text shown or left
// in its message argument.
struct Servicio {
    const char* rutina;
    std::function<bool(QString& mensaje)> llama;
    bool porMensaje;   // reports through its caller instead of showing
};

int n = 0, id = 0, hojas = 0;
QString tarjeta;
double importe = 0, carga = 0;
bool banda = false, notaTickets = false, notaMonedero = false;
QDate desde, hasta;

const Servicio kServicios[] = {
    {"PideAbonosCliente", [](QString&) { return PideAbonosCliente(); }, false},
    {"AplicaPromocionesPago", [](QString& s) { return AplicaPromocionesPago(s); }, true},
    {"ImprimeTicketVenta", [](QString& s) { return ImprimeTicketVenta(1, 2, false, s, {}); }, true},
    {"PideDatosMonederoElectronico",
     [](QString&) { return PideDatosMonederoElectronico('A', tarjeta, id, 0, importe, carga, banda); },
     false},
    {"ObtieneCorte", [](QString&) { return ObtieneCorte(false, 0, 0); }, false},
    {"PideFechas", [](QString&) { return PideFechas("Cortes", desde, hasta); }, false},
    {"CorteFinDia", [](QString&) { return CorteFinDia(false, "001", "001", {}, {}); }, false},
    {"AsignaCajero", [](QString& s) { return AsignaCajero(s); }, true},
    {"DesasignaCajero", [](QString&) { DesasignaCajero(); return false; }, false},
    {"VerificaCajeroAsignado", [](QString&) { return VerificaCajeroAsignado(); }, false},
    {"AbreCorteResumen", [](QString& s) { return AbreCorteResumen("C1", 'A', 1, s, {}); }, true},
    {"RegistraOperacion", [](QString&) { return RegistraOperacion("010", "C1", n, 1, 0, id); }, false},
    {"GeneraFacturaGlobal",
     [](QString&) { return GeneraFacturaGlobal("F", "N", notaTickets, notaMonedero, {}, {}); }, false},
    {"GeneraNotaCreditoGlobal", [](QString&) { return GeneraNotaCreditoGlobal("N", {}, {}); }, false},
    {"GeneraNotaCreditoMonedero", [](QString&) { return GeneraNotaCreditoMonedero("N", {}, {}); }, false},
    {"ValidaLimitesGrupoCliente", [](QString&) { return ValidaLimitesGrupoCliente(); }, false},
    {"PideDatosFactura", [](QString&) { return PideDatosFactura(true); }, false},
    {"ImprimeDocumento",
     [](QString& s) { return ImprimeDocumento("A", n, id, false, false, false, {}, hojas, s); }, true},
    {"BuscaApartado", [](QString&) { return BuscaApartado(n); }, false},
    {"BuscaCotizacion", [](QString&) { return BuscaCotizacion(n); }, false},
    {"BuscaVentaMostrador", [](QString&) { return BuscaVentaMostrador(n); }, false},
    {"BuscaOrdenServicio", [](QString&) { return BuscaOrdenServicio(n); }, false},
    {"EditaListaRegalos", [](QString&) { EditaListaRegalos(true); return false; }, false},
    {"PideCliente", [](QString&) { return PideCliente(true, false, false); }, false},
    {"PideDatosCliente", [](QString&) { return PideDatosCliente(true, true, true, 0, "", 0); }, false},
    {"PideTerminaOrdenes", [](QString&) { return PideTerminaOrdenes(false); }, false},
};

} // namespace

TEST_F(NoDisponibleTest, EveryServiceSaysSoInTheSameWordsAndAnswersFalse)
{
    for (const Servicio& s : kServicios) {
        const QString texto = QStringLiteral("Función no disponible todavía: ") + s.rutina;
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
    int llamadas = 0;
    ServiciosPideCliente.PideCliente = [&](bool, bool, bool) { return ++llamadas > 0; };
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

    InicializaVariablesGlobales();
    EXPECT_FALSE(ServiciosPideCliente.PideCliente);
    EXPECT_FALSE(ServiciosCorte.AsignaCajero);
    ui::testing::Script script;
    EXPECT_FALSE(PideCliente(true, false, false));
    EXPECT_FALSE(AsignaCajero(mensaje));
    EXPECT_EQ(mensaje, "Función no disponible todavía: AsignaCajero");
    EXPECT_EQ(script.Texts(), QStringList({"Función no disponible todavía: PideCliente"}));
    EXPECT_EQ(llamadas, 1);
}
