// Cashier assignment and the opening or continuation of his cut.
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaFolios.h"
#include "core/devices/CvnPuertoSerie.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFechas.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "pos/cut/CvnCorte.h"
#include "pos/cut/CvnCorteInterno.h"
#include "pos/cut/CvnImprimeCorte.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnPideMonto.h"

namespace corte {

namespace {

QString General(const char* campo)
{
    return DMComun->DataGenerales->FieldByName(QLatin1String(campo)).AsString().trimmed();
}

QString Cajero() { return DMVenta->DataVenta->FieldByName("Cajero").AsString().trimmed(); }

// Code and display name are written in one edit, so the sale never holds one without the other.
// Empty strings mean that nobody is assigned.
void FijaCajero(const QString& cajero, const QString& nombre)
{
    data::DataSet& v = *DMVenta->DataVenta;
    v.Edit();
    v.FieldByName("Cajero").SetAsString(cajero);
    v.FieldByName("NombreCajero").SetAsString(nombre);
    v.Post();
}

// Clears the cashier and both cut globals together; a folio left behind would point later
// operations at the cut of someone already released.
void LiberaCorte()
{
    FijaCajero(QString(), QString());
    gFechaHoraCorte = QDateTime();
    gFolioCorte = 0;
}

// Folio, cut row and fund row of a new cut, together or not at all.
bool RegistraCorteNuevo(double fondo, int cajon, QString& mensaje)
{
    mensaje.clear();
    const QString cajero = Cajero();
    const QString nombre = DMVenta->DataVenta->FieldByName("NombreCajero").AsString().trimmed();
    movimientos::Transaccion t(Conexion());
    // The && chain runs each step only if those before it succeeded. Date-time and folio go
    // straight into the globals, as the rows below are keyed by them; after a failure they stay
    // filled until AsignaCajeroAutorizado calls LiberaCorte.
    bool ok = t.Inicia(mensaje) && FechaHoraServidor(gFechaHoraCorte, mensaje);
    if (ok) {
        gFolioCorte = ObtieneFolio(Conexion(), QStringLiteral("FCC"), 0, mensaje);
        // A folio of 0 or less, or an error text beside a valid folio, stops the opening.
        ok = gFolioCorte > 0 && mensaje.isEmpty();
    }
    ok = ok && RegistraCorteResumen(gFolioCorte, cajero, nombre, gFechaHoraCorte,
                                    QStringLiteral("VP"), QLatin1Char('A'), gCaja, cajon, fondo,
                                    mensaje);
    // A fund of 500 becomes one "EFE" row with code "FOIA", 500 pesos, 0 dollars, exchange rate 1
    // and sale amount 0. Without a fund there is no detail row, only the cut itself.
    if (ok && fondo > 0) {
        int idPago = 1;
        ok = RegistraCorteDetalle(cajero, gFolioCorte, 0, gFechaHoraCorte, 0, 0, gFechaHoraCorte,
                                  QStringLiteral("EFE"), QStringLiteral("FOIA"), QString(),
                                  QString(), QString(), cajero, 0, fondo, 0, 1, 0, idPago,
                                  mensaje);
    }
    ok = ok && t.Confirma(mensaje);
    // The rollback comes before the notice, so the transaction is not held open while the message
    // is on screen.
    if (!ok) {
        t.Deshace();
        if (mensaje.isEmpty())
            mensaje = QStringLiteral("No se pudo completar esta operación.");
        MuestraAviso(false, true, mensaje);
    }
    return ok;
}

// Continues the cashier's open cut on this till or, when there is none, creates one.
// DataVenta.Cajero must already be set, because this method and RegistraCorteNuevo read the
// cashier from it. On false the caller undoes the assignment.
bool AbreCorte(QString& mensaje)
{
    mensaje.clear();
    const QString cajero = Cajero();
    if (AbreCorteResumen(cajero, QLatin1Char('A'), gFolioCorte, mensaje, gFechaHoraCorte)) {
        const data::Query& c = *DMComun->DataCorteResumen;
        // A cut whose process status is "CP" can be continued only with the authorisation of
        // function 44.
        if (c.FieldByName("estatus_proceso").AsString().trimmed() == QLatin1String("CP") &&
            !PideAutorizacion(44)) {
            mensaje = QStringLiteral("Corte en proceso");
            return false;
        }
        const QDateTime inicio = c.FieldByName("fecha_hora_corte").AsDateTime();
        const int folio = c.FieldByName("folio_corte").AsInteger();
        const QString cajeroCorte = c.FieldByName("cajero_corte").AsString();
        QDateTime ahora;
        if (!FechaHoraServidor(ahora, mensaje))
            return false;
        // Only the calendar dates count, by the server's clock: a cut opened at 23:50 asks at
        // 00:10 the next day, while one opened at 08:00 does not ask at 22:00. Declining returns
        // false with no message.
        if (inicio.date() < ahora.date() &&
            !PreguntaSN(0, "Desea seguir vendiendo con el corte del " +
                               FormateaFechaHora("dd mmm yyyy", inicio), ui::Answer::Yes))
            return false;
        gFechaHoraCorte = inicio;
        gFolioCorte = folio;
        // The empty value set leaves the stored amounts of the cut as they are; only its statuses
        // and till are written.
        return ActualizaCorteResumen(cajeroCorte, gFolioCorte, gFechaHoraCorte, QLatin1Char('A'),
                                     QStringLiteral("VP"), gCaja, {}, mensaje);
    }
    // False from AbreCorteResumen covers both an error and no matching row. Only the message tells
    // them apart, and an error must not lead to a second cut.
    if (!mensaje.isEmpty())
        return false;
    const int cajon = 1;
    double fondo = 0;
    if (General("pedir_fondo_inicio") == QLatin1String("S") &&
        !PideMonto(QStringLiteral("Fondo de Inicio"), QString(), fondo,
                   DMComun->DataGenerales->FieldByName("importe_maximo_fondo_inicio").AsFloat(),
                   0))
        return false;
    // Fund prompt and authorisation both come before RegistraCorteNuevo, so cancelling either
    // leaves no folio or row behind and no transaction waits on the user.
    if (!PideAutorizacion(3))
        return false;
    if (!RegistraCorteNuevo(fondo, cajon, mensaje))
        return false;
    // The cut is already committed here, so the drawer opens only for a fund that was really
    // recorded.
    if (fondo > 0 && frmPuertoSerie && DMComun->LocalizaCaja(gCaja, QString())) {
        const data::Query& caja = *DMComun->DataCajas;
        frmPuertoSerie->AbreCajon(caja.FieldByName("impresora_ticket").AsString(),
                                  caja.FieldByName("id_impresora_ticket").AsString());
    }
    // the zero cut of the till, when it asks for one; its printing does not
    // change the outcome
    if (DMComun->LocalizaCaja(gCaja, QString()) &&
        DMComun->DataCajas->FieldByName("imprime_corte_inicial").AsString().trimmed() ==
            QLatin1String("S")) {
        QString aviso;
        // Reloads the new cut by its key, since the earlier search by status found no row. Errors
        // go to aviso and not to mensaje, which keeps them out of the caller's result.
        if (AbreCorteResumen(cajero, QLatin1Char(' '), gFolioCorte, aviso, gFechaHoraCorte) &&
            CargaFormasPago(data::Fragment()) && !DMVenta->DataFormasPago->IsEmpty())
            ImprimeCorte(gSucursal, gSucursal, cajero, true, 0, gFolioCorte, gFechaHoraCorte,
                         gFechaHoraCorte);
    }
    return true;
}

bool AsignaCajeroAutorizado(QString& mensaje)
{
    // The cashier is whoever identifies himself in this authorisation, so a function 1 that asks
    // no key could not tell who is being assigned.
    if (!FuncionRequiereClave(1)) {
        MuestraAviso(false, false,
                     "La funcion " + QStringLiteral("1") +
                         " debe estar programada para pedir clave de usuario");
        return false;
    }
    if (!PideAutorizacion(1))
        return false;
    // Copied at once, because AbreCorte may ask for further authorisations. The code itself serves
    // as the name when the user is not found.
    const QString cajero = gUsuario.trimmed();
    QString nombre = cajero;
    if (DMComun->LocalizaUsuario(cajero))
        nombre = DMComun->DataUsuarios->FieldByName("nombre").AsString().trimmed();
    // Must precede AbreCorte, which reads the cashier from the sale. A user "ANA" named "Ana" is
    // shown as "Ana (ANA)".
    FijaCajero(cajero, nombre + " (" + cajero + ")");
    if (AbreCorte(mensaje))
        return true;
    LiberaCorte();
    return false;
}

} // namespace

} // namespace corte

using namespace corte;

bool AsignaCajero(QString& mensaje)
{
    // An existing cashier counts as success, so true can come with a filled mensaje.
    if (!Cajero().isEmpty()) {
        mensaje = "Ya hay " + General("nombre_cajero") + " asignado";
        return true;
    }
    return AsignaCajeroAutorizado(mensaje);
}

bool VerificaCajeroAsignado()
{
    QString mensaje;
    if (Cajero().isEmpty())
        AsignaCajero(mensaje);
    // The field is read again instead of using the result of AsignaCajero, so the answer rests on
    // what the sale really holds.
    if (!Cajero().isEmpty())
        return true;
    if (!mensaje.isEmpty())
        MuestraAviso(false, false, mensaje);
    MuestraAviso(false, false, "No hay " + General("nombre_cajero") + " asignado");
    return false;
}

void DesasignaCajero()
{
    const QString cajero = Cajero();
    if (cajero.isEmpty())
        return;
    QString mensaje;
    // The cut keeps status 'A', the one AbreCorte searches for, so the cashier can continue it
    // later. This must run before LiberaCorte, which clears the folio and date-time used as key;
    // on failure the cashier stays assigned.
    if (!ActualizaCorteResumen(cajero, gFolioCorte, gFechaHoraCorte, QLatin1Char('A'), QString(),
                               gCaja, {}, mensaje)) {
        MuestraAviso(false, true, mensaje);
        return;
    }
    LiberaCorte();
}
