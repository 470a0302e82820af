// Resuming a suspended sale in the sale window: the eight files of the
// payment dialog's "Venta Pendiente" are loaded back and, once the sale is
// back, its row and files go. A sale that cannot be loaded is kept unless
// the cashier says to discard it.
#include <QFile>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "pos/sale/CvnBuscaVentasPendientes.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/till/CvnVentas.h"

namespace {

struct ArchivoPendiente {
    const char* nombre;
    data::DataSet* conjunto;
};

QList<ArchivoPendiente> ArchivosPendientes()
{
    return {{"DMVenta.", DMVenta->DataVenta.get()},
            {"DMGridVenta.", DMVenta->DataGridVenta.get()},
            {"DMFormasPago.", DMVenta->DataFormasPago.get()},
            {"DMGridComponentes.", DMComun->DataGridComponentes.get()},
            {"DMTaxVenta.", DMVenta->DataTaxVenta.get()},
            {"DMTerminaOrden.", DMVenta->DataTerminaOrden.get()},
            {"DMSeriesAsignadas.", DMComun->DataGridSeriesAsignadas.get()},
            {"DMSeriesDisponibles.", DMComun->DataGridSeriesDisponibles.get()}};
}

QString Archivo(const QString& llave, const char* nombre)
{
    return llave + QLatin1String(nombre) + QString::number(gCaja);
}

// The ventas_pendientes row of the chosen key (this till's rows).
bool LocalizaPendiente(const QString& llave, QString& mensaje)
{
    data::Query& q = *DMVenta->DataVentasPendientes;
    const auto esLaFila = [&] {
        return gDirectorioTrabajo +
                   q.FieldByName("fecha_hora").AsDateTime().toString("yyyyMMddhhmmss") +
                   q.FieldByName("cajero").AsString().trimmed() ==
               llave;
    };
    if (q.Active() && !q.IsEmpty() && esLaFila())
        return true;
    q.Close();
    q.SetConnection(DMComun->Conexion0());
    if (!DMComun->AbreConsulta(false, false, q,
                               data::dialect::DatePrefix(TipoBase()) +
                                   " select * from ventas_pendientes where id_caja=" +
                                   data::QuoteAsText(int(gCaja)) +
                                   " order by id_caja,cajero,fecha_hora",
                               mensaje))
        return false;
    for (q.First(); !q.Eof(); q.Next())
        if (esLaFila())
            return true;
    mensaje = "No existe la venta pendiente " + llave;
    return false;
}

void BorraPendiente(const QString& llave, const QDateTime& fechaHora, const QString& cajero,
                    QString& mensaje)
{
    QString error;
    if (!BorraVentaPendiente(gCaja, cajero, fechaHora, error) && mensaje.isEmpty())
        mensaje = error;
    for (const ArchivoPendiente& a : ArchivosPendientes())
        QFile::remove(Archivo(llave, a.nombre));
}

} // namespace

bool TfrmVentas::RecuperaVentaPendiente()
{
    const QString llave = gVentaPendienteElegida;
    QString mensaje;
    if (!LocalizaPendiente(llave, mensaje)) {
        gVentaPendienteElegida.clear();
        MuestraAviso(false, false, mensaje);
        return false;
    }
    const data::Query& fila = *DMVenta->DataVentasPendientes;
    const QDateTime fechaHora = fila.FieldByName("fecha_hora").AsDateTime();
    const QString cajero = fila.FieldByName("cajero").AsString();

    for (const ArchivoPendiente& a : ArchivosPendientes()) {
        const QString archivo = Archivo(llave, a.nombre);
        if (!QFile::exists(archivo)) {
            mensaje = "No se puede recuperar Venta Pendiente. Falto archivo " + archivo;
            break;
        }
    }
    bool cargada = false;
    if (mensaje.isEmpty()) {
        for (const ArchivoPendiente& a : ArchivosPendientes()) {
            if (!a.conjunto->LoadFromFile(Archivo(llave, a.nombre))) {
                mensaje = a.conjunto->LastError();
                if (mensaje.isEmpty())
                    mensaje = "No se pudo leer el archivo " + Archivo(llave, a.nombre);
                break;
            }
        }
        if (mensaje.isEmpty()) {
            gContadorIdComponentes = fila.FieldByName("ContadorIdComponentes").AsInteger();
            gContadorArticuloRegistrado = fila.FieldByName("ContadorArticuloRegistrado").AsInteger();
            gIdMovimientoRecuperado = fila.FieldByName("IdMovimientoRecuperado").AsInteger();
            gFolioVentaRecuperado = fila.FieldByName("FolioVentaRecuperado").AsInteger();
            gFolioMostradorRecuperado = fila.FieldByName("FolioMostradorRecuperado").AsInteger();
            gFolioOrdenServicioRecuperado =
                fila.FieldByName("FolioOrdenServicioRecuperado").AsInteger();
            gFolioApartadoRecuperado = fila.FieldByName("FolioApartadoRecuperado").AsInteger();
            gFolioCotizacionRecuperado = fila.FieldByName("FolioCotizacionRecuperado").AsInteger();
            gFormaSumarComponentesEnOrdenes =
                fila.FieldByName("FormaSumarComponentesEnOrdenes").AsString();
            gImprimirTicketFactura = fila.FieldByName("ImprimirTicketFactura").AsString();
            const data::DataSet& venta = *DMVenta->DataVenta;
            DMComun->LocalizaCliente(venta.FieldByName("NumeroCliente").AsInteger(),
                                     venta.FieldByName("SucursalCliente").AsString());
            cargada = true;
        } else {
            // half-loaded sets are not a sale
            NuevaOperacion();
        }
    }

    if (cargada) {
        // resumed once: its row and files go
        BorraPendiente(llave, fechaHora, cajero, mensaje);
        if (mensaje.isEmpty()) {
            gVentaPendienteRecuperada = true;
            return true;
        }
        gVentaPendienteElegida.clear();
        MuestraAviso(false, false, mensaje);
        return false;
    }

    gVentaPendienteElegida.clear();
    MuestraAviso(false, false, mensaje);
    if (PreguntaSN(0, QStringLiteral("Desea eliminar esta venta pendiente ?"), ui::Answer::No)) {
        QString error;
        BorraPendiente(llave, fechaHora, cajero, error);
        if (!error.isEmpty())
            MuestraAviso(false, true, error);
    }
    return false;
}
