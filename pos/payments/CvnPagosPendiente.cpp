// F9 "Venta Pendiente": the whole sale document is kept in eight dataset
// files of the work directory plus one ventas_pendientes row, for the sale
// window to resume later.
#include <QFile>

#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposVenta.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Sql.h"
#include "pos/payments/CvnImprimeTicket.h"
#include "pos/payments/CvnPagos.h"
#include "pos/payments/CvnPagosInterno.h"
#include "core/dialogs/CvnResultadoModal.h"
#include "platform/data/DataSetModel.h"
#include <QPushButton>
#include <QTableView>

using namespace pagos;

namespace {

// One file to write: the middle part of its name, ending in the dot that the register number
// follows, and the dataset to save. The pointer owns nothing, and one entry points to a local
// copy, so a list of these must not outlive the function that builds it.
struct ArchivoPendiente {
    const char* nombre;
    data::DataSet* conjunto;
};

// Opens the set if needed, creates the file, saves into it and sets its mode again. On failure it
// returns false with mensaje filled and may leave a partial file behind, which the caller removes.
bool EscribePrivado(data::DataSet& conjunto, const QString& archivo, QString& mensaje)
{
    constexpr auto kSoloDueno = QFile::ReadOwner | QFile::WriteOwner;
    // a set never used in this sale (kits, serial numbers) is kept empty
    if (!conjunto.Active() && !conjunto.Open()) {
        mensaje = conjunto.LastError();
        return false;
    }
    {
        // the file exists owner-only before anything is written into it
        QFile f(archivo);
        // The block around f closes this handle before SaveToFile works on the same path.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || !f.setPermissions(kSoloDueno)) {
            mensaje = f.errorString() + QStringLiteral(" ") + archivo;
            return false;
        }
    }
    if (!conjunto.SaveToFile(archivo)) {
        mensaje = conjunto.LastError();
        if (mensaje.isEmpty())
            mensaje = QStringLiteral("No se pudo escribir el archivo ") + archivo;
        return false;
    }
    // Applied again after the save, so the final mode does not depend on whether SaveToFile filled
    // the existing file or replaced it.
    if (!QFile::setPermissions(archivo, kSoloDueno)) {
        mensaje = QStringLiteral("No se pudo proteger el archivo ") + archivo;
        return false;
    }
    return true;
}

} // namespace

// Works in three steps so that a failure leaves no half-kept sale: temporary files, then the row,
// then the renames. Each failing step removes what the earlier ones made and returns false with
// the reason in mensaje.
bool TFrmPagos::EscribeVentaPendiente(QString& mensaje)
{
    QDateTime ahora;
    DMComun->FechaHoraServidor(ahora);
    // Milliseconds are cut so that the time given to the receipt equals the one in the file names
    // and in the row, both of which stop at seconds.
    ahora.setTime(QTime(ahora.time().hour(), ahora.time().minute(), ahora.time().second()));
    const QString cajero = T(V(), "Cajero");
    // With cashier C1, register 2 and a server time of 2024-03-05 14:07:09, the first file is
    // 20240305140709C1DMVenta.2. No separator is added after the directory.
    const QString base = gDirectorioTrabajo + ahora.toString(QStringLiteral("yyyyMMddhhmmss")) + cajero;
    const QString caja = QString::number(gCaja);

    // the tenders are kept without what a card reader read
    data::DataSet pagos;
    // The card tracks are blanked in a copy, so the live rows keep them if the save fails and the
    // sale goes on in the dialog.
    if (!pagos.CopyFrom(FP())) {
        mensaje = pagos.LastError();
        return false;
    }
    for (pagos.First(); !pagos.Eof(); pagos.Next()) {
        pagos.Edit();
        Fija(pagos, "TrackDos", QString());
        Fija(pagos, "CvvTrack", QString());
        pagos.Post();
    }
    // Step 3 pairs this list with temporales by index, so both must keep the same order.
    const QList<ArchivoPendiente> archivos{
        {"DMVenta.", DMVenta->DataVenta.get()},
        {"DMGridVenta.", DMVenta->DataGridVenta.get()},
        {"DMFormasPago.", &pagos},
        {"DMGridComponentes.", DMComun->DataGridComponentes.get()},
        {"DMTaxVenta.", DMVenta->DataTaxVenta.get()},
        {"DMTerminaOrden.", DMVenta->DataTerminaOrden.get()},
        {"DMSeriesAsignadas.", DMComun->DataGridSeriesAsignadas.get()},
        {"DMSeriesDisponibles.", DMComun->DataGridSeriesDisponibles.get()}};

    QStringList temporales, finales;
    // Captures the lists by reference and so removes whatever they hold when it is called. Names
    // already renamed away simply fail to be removed.
    auto deshaz = [&] {
        for (const QString& f : temporales + finales)
            QFile::remove(f);
    };
    // 1. every file under a temporary name
    for (const ArchivoPendiente& a : archivos) {
        const QString final = base + QLatin1String(a.nombre) + caja;
        const QString temporal = final + QStringLiteral(".tmp");
        // Listed before the write, so that a file left half written is removed as well.
        temporales << temporal;
        if (!EscribePrivado(*a.conjunto, temporal, mensaje)) {
            deshaz();
            return false;
        }
    }
    // 2. the row
    const QString sql =
        data::dialect::DatePrefix(TipoBase()) +
        "insert INTO ventas_pendientes (id_caja, cajero, fecha_hora, CodigoOperacion, "
        "ContadorIdComponentes, ContadorArticuloRegistrado, IdMovimientoRecuperado, "
        "FolioVentaRecuperado, FolioMostradorRecuperado, FolioOrdenServicioRecuperado, "
        "FolioApartadoRecuperado, FolioCotizacionRecuperado, FormaSumarComponentesEnOrdenes, "
        "TotalVenta, ImprimirTicketFactura) Values (" +
        data::QuoteAsText(int(gCaja)) + "," + data::QuoteTrimmed(cajero) + "," +
        data::Quote(ahora.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"))) + "," +
        data::QuoteTrimmed(TipoMov("codigo_movimiento")) + "," + data::QuoteAsText(gContadorIdComponentes) + "," +
        data::QuoteAsText(gContadorArticuloRegistrado) + "," + data::QuoteAsText(gIdMovimientoRecuperado) +
        "," + data::QuoteAsText(gFolioVentaRecuperado) + "," + data::QuoteAsText(gFolioMostradorRecuperado) +
        "," + data::QuoteAsText(gFolioOrdenServicioRecuperado) + "," +
        data::QuoteAsText(gFolioApartadoRecuperado) + "," + data::QuoteAsText(gFolioCotizacionRecuperado) +
        "," + data::QuoteTrimmed(gFormaSumarComponentesEnOrdenes) + "," + data::Quote(NumeroATextoSQL(N(V(), "Total"))) +
        "," + data::QuoteTrimmed(gImprimirTicketFactura) + ")";
    data::Connection& c = *DMComun->Conexion0();
    // The files still have their temporary names here, so a refused insert leaves nothing but
    // those to remove.
    if (!c.Execute(sql)) {
        mensaje = c.LastError();
        deshaz();
        return false;
    }
    // 3. the files under their names
    for (int i = 0; i < archivos.size(); ++i) {
        const QString final = base + QLatin1String(archivos[i].nombre) + caja;
        // QFile::rename does not overwrite, so a file already under that name has to go first.
        if (QFile::exists(final))
            QFile::remove(final);
        if (!QFile::rename(temporales[i], final)) {
            mensaje = QStringLiteral("No se pudo escribir el archivo ") + final;
            // Takes back the row of step 2 by the same register, cashier and second it was
            // inserted with. mensaje keeps the rename error.
            c.Execute("delete from ventas_pendientes where id_caja=" + data::QuoteAsText(int(gCaja)) +
                      " and cajero=" + data::QuoteTrimmed(cajero) + " and fecha_hora=" +
                      data::Quote(ahora.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"))));
            deshaz();
            return false;
        }
        finales << final;
    }
    // The sale is already kept at this point, so a receipt that fails does not turn the result
    // into a failure.
    if (gCopiasReciboVentaPendiente > 0) {
        QString aviso;
        ImprimeReciboVentaPendiente(aviso, ahora);
    }
    return true;
}

// Passes the guards in turn, each ending the action quietly or with its own warning, and closes
// the dialog only once the sale has been written. If the writing fails the dialog stays open with
// the sale intact.
void TFrmPagos::MnuVentaPendienteClick()
{
    AceptaPago();
    // also asked by the status window of a failed invoice while the posting
    // holds this dialog disabled: the button's own state decides
    if (!BtnVentaPendiente->isEnabledTo(this))
        return;
    // the suspended sale keeps the discount typed, left or not
    if (!RevisaPendientesVentana(this))
        return;
    // A row holding a bank authorisation stops the suspension, because the charge would stay with
    // the bank while the sale is put aside.
    if (TieneAutorizacionBancaria(QStringLiteral("dejar pendiente la venta.")))
        return;
    if (!TieneDerecho(T(V(), "Cajero"), 50))
        return;
    QString mensaje;
    if (!EscribeVentaPendiente(mensaje)) {
        MuestraAviso(false, false, mensaje);
        return;
    }
    // Both members are set before done() ends the dialog; 'P' marks this close as a suspended
    // sale.
    puedeCerrar = true;
    modoCierre = QLatin1Char('P');
    done(kResultadoModalOk);
}
