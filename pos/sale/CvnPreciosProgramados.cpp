// Scheduled prices and the notice of imported price changes.
#include "pos/sale/CvnPreciosProgramados.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>

#include "core/articles/CvnAplicaCambioCostos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnEspera.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFechas.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

namespace {

const QString kFormatoFecha = QStringLiteral("dd mmm yyyy hh:mm");

// An entry left empty in the environment is skipped, because calling an empty std::function
// throws.
void Llama(const std::function<void(bool)>& f, bool valor)
{
    if (f)
        f(valor);
}

void Panel2(const TEntornoPrecios& entorno, const QString& texto)
{
    if (entorno.EscribePanel2)
        entorno.EscribePanel2(texto);
}

// One change document as the due-documents query gives it.
struct Documento {
    QString sucursal;   // empty: every branch
    QDateTime fecha;
    QString provedor;
};

} // namespace

bool PreciosProgramadosActivos()
{
    // The null and Active() tests come first, so the field is read only from an open dataset;
    // without one, scheduled prices count as off.
    return DMComun && DMComun->DataGenerales && DMComun->DataGenerales->Active() &&
           DMComun->DataGenerales->FieldByName("aplica_nuevos_precios").AsString().trimmed() ==
               QLatin1String("A");
}

// Collects the due documents in a list and applies them one after another through
// AplicaCambioCostos. The early exits touch no timer and return the state the price timer already
// has: false when it was off, true when the run is only put off.
bool AplicaPreciosProgramados(const TEntornoPrecios& entorno)
{
    if (!entorno.TimerPreciosHabilitado)
        return false;
    TDMComun* dm = DMComun;
    data::Connection* conexion = dm ? dm->Conexion0() : nullptr;
    // The timer fires inside modal dialogs too: a posting's transaction may
    // be open, and a commit or rollback here would end it.
    if (!dm || !conexion || !dm->ADOConnectionCorvanta || conexion->InTransaction() ||
        conexion->TransactionLost())
        return true;

    // Both timers stay off during the run, so neither another tick nor the price notice starts
    // while documents are being applied. No return stands between here and the lines that switch
    // them on again.
    Llama(entorno.HabilitaTimerPrecios, false);
    Llama(entorno.HabilitaTimerCambios, false);

    // One server time serves the whole run: it limits which documents are due and its date is the
    // price day for all of them, so a run that crosses midnight keeps a single day.
    QDateTime ahora;
    if (entorno.FechaHoraServidor)
        ahora = entorno.FechaHoraServidor();
    else
        dm->FechaHoraServidor(ahora);

    const data::Kind tipo = dm->ADOConnectionCorvanta->DatabaseKind();
    // The query takes a document that is for this branch or for every branch, still has costs or
    // prices in state 'P', and whose date has come. One for every branch is also left out once
    // cambios_costos_aplicados holds this branch with the same date and cod_provedor.
    const QString sucursal = data::Quote(gSucursal);
    data::Query QryAplicaPrecios(dm->ADOConnectionCorvanta.get());
    QString error;
    // Documents of every branch that this branch already applied are
    // recorded apart: their row never changes here.
    const QString sql =
        data::dialect::DatePrefix(tipo) + "select * from cambios_costos_maestro WHERE" +
        " (sucursal=" + data::Quote("") + " or sucursal=" + sucursal + ")" +
        " and (estatus_costos=" + data::Quote("P") + " or estatus_precios= " + data::Quote("P") +
        ")" + " and fecha_cambio<=" + data::QuoteMinute(ahora) + " and (sucursal=" + sucursal +
        " or not exists (select * from cambios_costos_aplicados ca where ca.sucursal=" + sucursal +
        " and ca.fecha_cambio=cambios_costos_maestro.fecha_cambio" +
        " and ca.cod_provedor=cambios_costos_maestro.cod_provedor))" + " order by fecha_cambio";
    // A query that fails is treated like one without rows: nothing is applied and the timers are
    // restored below.
    if (dm->AbreConsulta(false, true, QryAplicaPrecios, sql, error) && !QryAplicaPrecios.IsEmpty()) {
        // The rows are copied first, so the loop does not depend on the query's cursor while
        // documents run their own transactions on the same connection.
        std::vector<Documento> documentos;
        for (QryAplicaPrecios.First(); !QryAplicaPrecios.Eof(); QryAplicaPrecios.Next())
            documentos.push_back({QryAplicaPrecios.FieldByName("sucursal").AsString().trimmed(),
                                  QryAplicaPrecios.FieldByName("fecha_cambio").AsDateTime(),
                                  QryAplicaPrecios.FieldByName("cod_provedor").AsString()});
        TCursorEspera cursor;
        for (const Documento& doc : documentos) {
            Panel2(entorno, "Aplicando precios programados del " +
                                FormateaFechaHora(kFormatoFecha, doc.fecha));
            // Due by the query; the till always applies prices, and an
            // every-branch header stays as it came (this branch records it).
            TAplicacionCambio cambio{.sucursal = doc.sucursal,
                                     .fechaCambio = doc.fecha,
                                     .provedor = doc.provedor,
                                     .sucursalAplicacion = gSucursal,
                                     .precios = true,
                                     .marcaTodas = false,
                                     .diaPrecio = ahora.date(),
                                     .registraErrores = true};
            // Declared per document, so a message cannot carry over to the next one; after a
            // failure the loop goes on with the remaining documents.
            QString fallo;
            if (!AplicaCambioCostos(*dm, cambio, fallo))
                MuestraAviso(false, false, fallo);
        }
        Panel2(entorno, QString());
    }
    QryAplicaPrecios.Close();

    Llama(entorno.HabilitaTimerCambios, true);
    // The setting is read after the work, so the price timer stays off if it is no longer 'A'.
    const bool rearma = PreciosProgramadosActivos();
    if (rearma)
        Llama(entorno.HabilitaTimerPrecios, true);
    return rearma;
}

QString TextoAvisoCambiosPrecios()
{
    if (!DMComun)
        return {};
    QDateTime fecha;
    if (!DMComun->UltimoCambioPreciosImportado(QStringLiteral("N"), fecha) || !fecha.isValid())
        return {};
    return "Revise cambios de precio del " + FormateaFechaHora(kFormatoFecha, fecha);
}

void AvisoCambiosPrecios(const TEntornoPrecios& entorno)
{
    Llama(entorno.HabilitaTimerCambios, false);
    // The panel is cleared before the lookup, so an outdated notice disappears even when there is
    // no new text. The callback has to repaint at once, since the pause below blocks this thread.
    Panel2(entorno, QString());
    const QString aviso = TextoAvisoCambiosPrecios();
    if (!aviso.isEmpty()) {
        // The cleared panel shows a moment before the notice returns, so a
        // cashier sees that it is current.
        QThread::msleep(500);
        Panel2(entorno, aviso);
    }
    Llama(entorno.HabilitaTimerCambios, true);
}

bool PuedeRevisarCambiosPrecios()
{
    if (!DMComun)
        return false;
    QDateTime fecha;
    // The filter is empty here, unlike the 'N' of the notice, and the right is checked only when
    // there is a batch to browse.
    if (!DMComun->UltimoCambioPreciosImportado(QString(), fecha) || !fecha.isValid())
        return false;
    return TieneDerecho(gUsuario, 261);
}
