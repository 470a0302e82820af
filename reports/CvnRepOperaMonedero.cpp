/*
 * Describes the wallet-operations report as one static table of query pieces, columns and
 * callbacks, which the shared report window runs. Showing the window proposes the card range and
 * this branch; accepting it runs the query on the home connection or, with the box ticked, lends
 * that query to the head office's connection for a single run. The callbacks and the helpers find
 * the extra controls by object name, so a renamed control must be renamed in each findChild too.
 * The connection string, the command wait and the query's connection are shared state that
 * AceptarMonedero puts back on every way out.
 */
#include "reports/CvnRepOperaMonedero.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaMatriz.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposConfiguracion.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsProcesos.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "core/reporting/CvnDMReporte.h"
#include "core/reporting/CvnFrmReporte.h"
#include "reports/CvnRepClientesRango.h"

namespace {

using namespace reportes;
using report::Align;

// The head office is reached over a VPN: this bounds the wait.
constexpr int kTiempoEsperaMatriz = 15;

// Gives an empty code when the general data is absent or closed; alMostrar then keeps the
// head-office box disabled.
QString Matriz()
{
    return DMComun && DMComun->DataGenerales->Active()
               ? DMComun->DataGenerales->FieldByName("sucursal_matriz").AsString().trimmed()
               : QString();
}

// A missing, disabled or unticked box all mean a run on this branch. Testing the enabled state too
// keeps a tick on a disabled box from sending the run away.
bool DesdeMatriz(const TfrmRepBase& f)
{
    const auto* caja = f.findChild<QCheckBox*>("cbxDesdeMatriz");
    return caja && caja->isEnabled() && caja->isChecked();
}

// The lowest and the highest card with operations, into the edits.
void LlenaRangoTarjetas(TfrmRepBase& f)
{
    auto* ini = f.findChild<QLineEdit*>("edtCteIni");
    auto* fin = f.findChild<QLineEdit*>("edtCteFin");
    if (!ini || !fin || !DMComun || !DMReporte)
        return;
    // Cleared before the queries, so a failed or empty one leaves a blank limit instead of the
    // previous card.
    ini->clear();
    fin->clear();
    const data::Kind k = TipoBase();
    data::Query& q = *DMReporte->qryTemp;
    QString error;
    // ordered as the range compares them: "009" comes before "0010"
    for (auto [edit, orden] : {std::pair{ini, ""}, std::pair{fin, " desc"}}) {
        // The first pass sorts upwards and takes the lowest card, the second adds " desc" and
        // takes the highest. The one-row cap is asked for both after SELECT and at the end, the
        // two places where dialects put it.
        const QString sql = "SELECT " + data::dialect::Top(k, 1) +
                            "id_monedero FROM movimientos_monedero ORDER BY " +
                            data::dialect::ZeroPadded(k, "id_monedero", 20) + orden +
                            data::dialect::Limit(k, 1);
        if (DMComun->AbreConsulta(true, true, q, sql, error) && !q.IsEmpty())
            edit->setText(q.FieldByName("id_monedero").AsString());
        // Both passes share the report module's qryTemp, so it is closed before the next text is
        // opened on it.
        q.Close();
    }
}

// The LEFT JOIN leaves id_tarjeta null for a card without a holder; the CASE turns that into an
// empty text. Holder ANA, number 12, branch 003 gives "ANA  (12 / 003)".
QString Titular(data::Kind k)
{
    const QString numero = data::dialect::Pick(k, "CAST(cm.num_cliente AS varchar(10))", "CAST(cm.num_cliente AS CHAR)");
    return "CASE WHEN cm.id_tarjeta IS NULL THEN '' ELSE " +
           data::dialect::Concat(k, {"cm.nombre", "'  ('", numero, "' / '", "cm.sucursal", "')'"}) +
           " END titular";
}

// The run from the head office's database: the report's query on the
// other-branch connection for the run only.
void AceptarMonedero(TfrmRepBase& f)
{
    // the missing-days list: every branch for a head-office run (an empty
    // code), this branch alone otherwise
    f.cmbSucursalIni->setItemText(0, DesdeMatriz(f) ? QString() : gSucursal);
    // A period that ends before it starts goes the local way too, so no connection to the head
    // office is opened for it.
    if (f.dtpFechaFin->date() < f.dtpFechaIni->date() || !DesdeMatriz(f) || !DMComun) {
        f.EjecutaReporte(true);
        return;
    }
    // Copied before AbreBaseMatriz is called, so the guard below puts back the values the rest of
    // the program was using.
    const QString cadena = gCadenaConexion;
    const int tiempo = gTiempoEsperaComando;
    struct Regresa {
        TfrmRepBase& f;
        QString cadena;
        int tiempo;
        // Runs on every exit from here on, the early return included. The order matters: the query
        // is closed, moved to the home connection, and then the other-branch connection it was
        // using is closed. The VPN is hung up last, and just when its flag is set.
        ~Regresa()
        {
            gCadenaConexion = cadena;
            gTiempoEsperaComando = tiempo;
            f.qryMOvimientos->Close();
            f.qryMOvimientos->SetConnection(DMComun->ADOConnectionCorvanta.get());
            DMComun->ADOConectOtraSucursal->Close();
            if (gDesconectaVPNActiva)
                DesconectaRAS(gConexionVPNActiva);
        }
    } regresa{f, cadena, tiempo};
    // Opened after the guard exists, so an opening that fails halfway is undone as well.
    const TConexionMatriz matriz = AbreBaseMatriz(*DMComun, kTiempoEsperaMatriz);
    // A VPN notice is logged and the run goes on; a text in mensaje is shown and ends it.
    if (!matriz.avisoVPN.isEmpty())
        EscribeBitacora(matriz.avisoVPN);
    if (!matriz.mensaje.isEmpty()) {
        ui::Message(matriz.mensaje);
        return;
    }
    // The query is closed before its connection is changed, as in the guard's way back.
    f.qryMOvimientos->Close();
    f.qryMOvimientos->SetConnection(DMComun->ADOConectOtraSucursal.get());
    f.EjecutaReporte(true);
}

} // namespace

// Built on the first call and shared by later ones, so it must hold nothing of a particular
// window: each callback receives its window as an argument.
const TTablaReporte& TablaOperaMonedero()
{
    static const TTablaReporte tabla{
        .ventana = "Reporte operaciones monedero",
        .titulo = "Reporte Operaciones Monedero",
        .sentencia = {.select = TPorBase("SELECT m.*, " + Titular(data::Kind::SqlServer),
                                         "SELECT m.*, " + Titular(data::Kind::MySql)),
                      .desde = " FROM movimientos_monedero m LEFT JOIN clientes_monedero cm ON "
                               "cm.id_tarjeta = m.id_monedero WHERE  m.fecha >= :desde AND m.fecha <= :hasta",
                      .condiciones = {{"tarjetas", ":rango_tarjetas"}},
                      .cola = " ORDER BY m.id_monedero,m.fecha"},
        .faltantes = {"m.fecha", "m.sucursal sucursal"},
        .encabezado = {{"QRLblPeriodo", "Del {desde:dd mmm yyyy hh:mm} al {hasta:dd mmm yyyy hh:mm}"},
                       {"QRLblSucursal", "{origen}"},
                       {"QRLblTarjetas", "{tarjetas}"}},
        .columnas =
            {
                {.campo = "fecha", .titulo = "Fecha Operacion", .left = 0, .ancho = 130,
                 .mascara = "dd mmm yyyy hh:mm:ss"},
                // the branch's name read on this branch's own database
                {.titulo = "Sucursal", .left = 135, .ancho = 150,
                 .reglas = {{"sucursal", "", "{codigo}", "{codigo} {nombre}", TCatalogo::Sucursal, true}}},
                {.titulo = "Id. Movimiento", .left = 290, .ancho = 80, .alinea = Align::Right,
                 .plantilla = "{id_movimiento:[cantidad]}"},
                {.campo = "nombre_opera", .titulo = "Tipo Operacion", .left = 380, .ancho = 120},
                {.campo = "importe", .titulo = "Importe", .left = 505, .ancho = 100, .mascara = "#,##0.00",
                 .alinea = Align::Right, .sumaGrupo = "#,##0.00", .sumaTotal = "#,##0.00"},
                {.campo = "saldo", .titulo = "Saldo", .left = 610, .ancho = 100, .mascara = "#,##0.00",
                 .alinea = Align::Right},
            },
        .grupos = {{.campo = "id_monedero", .pie = "Total Tarjeta {id_monedero}",
                    .texto = "{id_monedero}    {titular}"}},
        .resumen = {.texto = "Total general"},
        .alMostrar =
            [](TfrmRepBase& f) {
                auto* matriz = f.findChild<QCheckBox*>("cbxDesdeMatriz");
                if (matriz) {
                    // Each showing starts from the local run. The box can be ticked just when a
                    // head-office code is known and it is not this branch's own.
                    matriz->setChecked(false);
                    matriz->setEnabled(!Matriz().isEmpty() && gSucursal != Matriz());
                }
                LlenaRangoTarjetas(f);
                // the missing-days list runs over this branch alone
                f.cmbSucursalIni->clear();
                f.cmbSucursalFin->clear();
                // AceptarMonedero rewrites item 0 of the first combo, so that item has to exist
                // before the report is accepted.
                f.cmbSucursalIni->addItem(gSucursal);
                f.cmbSucursalFin->addItem(gSucursal);
            },
        .aceptar = AceptarMonedero,
        .controles =
            [](TfrmRepBase& f, QBoxLayout& capa) {
                AgregaRangoClientes(f, capa, "Tarjetas", "Todas", false);
                auto* todas = f.findChild<QCheckBox*>("cbxTodoCliente");
                // Turning the box on or off reads the limits again, which discards a range typed
                // by hand. The box is the context object, so the connection ends with it.
                QObject::connect(todas, &QCheckBox::toggled, todas, [&f] { LlenaRangoTarjetas(f); });
                AgregaCasilla(capa, "cbxDesdeMatriz", "Obtener movimientos desde la sucursal matriz", false);
            },
        .valor =
            [](const TfrmRepBase& f, const QString& nombre, QString& sql) {
                // Answering false leaves the name unresolved by this report; true means that sql
                // has been filled.
                if (nombre != QLatin1String("rango_tarjetas"))
                    return false;
                // card numbers compare as numbers of digits: 0005 to 0010 leaves 00070 out
                const data::Kind k = TipoBase();
                // The column and both limits get the same 20-place padding that LlenaRangoTarjetas
                // sorts by. Changing one of them alone would make the proposed limits disagree
                // with the filter.
                auto llena = [k](const QString& x) { return data::dialect::ZeroPadded(k, x, 20); };
                sql = " AND " + llena("m.id_monedero") + " >= " + llena(data::Quote(ClienteInicial(f))) + " AND " +
                      llena("m.id_monedero") + " <= " + llena(data::Quote(ClienteFinal(f)));
                return true;
            },
        .bandera =
            [](const TfrmRepBase& f, const QString& nombre, bool& si) {
                if (nombre != QLatin1String("tarjetas"))
                    return false;
                // This flag governs the condition holding :rango_tarjetas, so with all cards
                // chosen the query carries no range at all.
                si = !TodosClientes(f);
                return true;
            },
        .campoEncabezado =
            [](const TfrmRepBase& f, const QString& nombre, QString& texto) {
                // Uses the same test as the run itself, so the heading names the database the rows
                // come from. Equal card limits are printed once: 0005 to 0005 shows as "0005".
                if (nombre == QLatin1String("origen"))
                    texto = DesdeMatriz(f) ? "Obtenido con movimientos de sucursal matriz " + Matriz()
                                           : "Obtenido solo con movimientos de sucursal " + gSucursal;
                else if (nombre == QLatin1String("tarjetas"))
                    texto = ClienteInicial(f) == ClienteFinal(f) ? ClienteInicial(f)
                                                                 : ClienteInicial(f) + " a " + ClienteFinal(f);
                else
                    return false;
                return true;
            },
    };
    return tabla;
}
