// Store gift cards (numbering inside the posting, notes after it) and the
// receipts of cash operations and suspended sales.
#include <QDateTime>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaImpresora.h"
#include "core/datamodule/CvnDMOperaPagos.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnTiposImpresora.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnTiposVenta.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/TPString.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "pos/payments/CvnImprimeTicket.h"
#include "pos/payments/CvnImprimeTicketInterno.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnTarjetasRegaloVenta.h"

using namespace ticket;

bool GeneraTarjetaRegalo(data::Connection& conexion, const QString& sucursal, int idMovimiento,
                         const QDateTime& fechaHora, int& idTarjeta, QString& mensaje)
{
    idTarjeta = 0;
    const data::Kind tipo = conexion.DatabaseKind();
    // The branch's last card is read locked until the posting ends, so a
    // second till waits and takes the next number instead of the same one.
    const QString condicion = QStringLiteral(" where sucursal_genera=") + data::Quote(sucursal)
        + QStringLiteral(" order by id_tarjeta desc");
    const QString sql = data::dialect::LockedSelect(tipo, QStringLiteral("*"),
                                                    QStringLiteral("tarjetas_regalo"), condicion,
                                                    data::dialect::LockHint::RangeRow, 1);
    data::Query consulta(&conexion);
    consulta.SetSQL(sql);
    if (!consulta.Open()) {
        mensaje = QStringLiteral("No se pudo leer la ultima tarjeta de regalo: ") + consulta.LastError();
        return false;
    }
    idTarjeta = consulta.IsEmpty() ? 1
                                   : consulta.FieldByName(QStringLiteral("id_tarjeta")).AsInteger() + 1;
    consulta.Close();
    const QString insert =
        QStringLiteral("insert into tarjetas_regalo (sucursal_genera,id_tarjeta,id_movimiento_genera,"
                       "fecha_genera)")
        + QStringLiteral("values (") + data::Quote(sucursal) + QLatin1Char(',') + data::Quote(idTarjeta)
        + QLatin1Char(',') + data::Quote(idMovimiento) + QLatin1Char(',') + data::Quote(fechaHora)
        + QLatin1Char(')');
    if (!conexion.Execute(insert)) {
        mensaje = QStringLiteral("No se pudo registrar la tarjeta de regalo %1: %2")
                      .arg(NumeroTarjetaRegalo(sucursal, idTarjeta), conexion.LastError());
        idTarjeta = 0;
        return false;
    }
    return true;
}

namespace {

QString ControlLetra(const QString& definicion, const char* porDefecto)
{
    return definicion.isEmpty() ? QString::fromLatin1(porDefecto) : definicion;
}

void AgregaMensaje(QString& mensaje, const QString& texto)
{
    if (texto.isEmpty())
        return;
    if (!mensaje.isEmpty())
        mensaje += QLatin1Char('\n');
    mensaje += texto;
}

// One gift-card note for the current sale line.
void NotaRegalo(const QString& numero, int folio, int idMovimiento, const QDateTime& fechaHora,
                QString& mensaje)
{
    const data::DataSet& g = *DMVenta->DataGridVenta;
    TTrabajoTicket t;
    t.folio = folio;
    t.idMovimiento = idMovimiento;
    t.fechaHora = fechaHora;
    t.ancho = gImpresora.columnas > 0 ? gImpresora.columnas : 40;
    t.modo = gImpresora.tipo_impresora.trimmed().isEmpty() ? QStringLiteral("M")
                                                           : gImpresora.tipo_impresora.trimmed();
    t.nombreTrabajo = QStringLiteral("Regalo_Caja") + QString::number(gCaja);
    ImprimeLogo(t);
    if (!t.Crea(QStringLiteral("Regalo_Caja"))) {
        AgregaMensaje(mensaje, t.mensaje);
        return;
    }
    if (TipoMov("imprime_domicilio_fiscal") == QLatin1String("S"))
        DomicilioFiscal(t);
    if (TipoMov("imprime_domicilio_sucursal") == QLatin1String("S"))
        DomicilioSucursal(t);
    t.Centrada(TipoMov("descripcion"));
    LineaReimpresion(t);
    t.Vacia();
    LineaVendedor(t);
    LineaCajero(t, gOperacionReimpresion ? gNombreCajeroRecuperado
                                         : Texto(*DMVenta->DataVenta, "NombreCajero").trimmed());
    LineaCajaFecha(t);
    LineasFolio(t, false);
    t.Vacia();

    const QString inicio = ControlLetra(gImpresora.tipo_letra_inicio, "\x1b!0");
    const QString fin = ControlLetra(gImpresora.tipo_letra_fin, "\x1b!\x01");
    const QString reset = ControlLetra(gImpresora.reset_impresora, "\x1b@");
    // Double width: the description fits in half the columns.
    t.Linea(inicio + Centra(Texto(g, "Descripcion").trimmed(), t.ancho / 2) + fin);
    t.SinFinLinea(reset);
    if (!numero.isEmpty())
        t.Ajustada(QStringLiteral("No. ") + numero, true);
    t.Linea(inicio + Centra(Moneda(Numero(g, "Precio")), t.ancho) + fin);
    t.SinFinLinea(reset);
    t.Vacia(2);
    t.Ajustada(QStringLiteral("__________________"), true);
    t.Ajustada(QStringLiteral("FIRMA DEL CLIENTE"), true);
    t.Vacia(2);
    t.Ajustada(QStringLiteral("Desprenda este talon para Regalo"), true);
    if (!t.Cierra()) {
        AgregaMensaje(mensaje, t.mensaje);
        return;
    }
    ImprimeTrabajo(t, numero, TipoMov("imprime_logo_empresa") == QLatin1String("S"), 1);
    AgregaMensaje(mensaje, t.mensaje);
}

// The numbers of the current sale line (row `renglon`, 1-based): its
// assigned serials, or the cards the posting numbered for it.
QStringList NumerosRenglon(int renglon)
{
    QStringList numeros;
    const data::DataSet& g = *DMVenta->DataGridVenta;
    data::DataSet* s = DMComun->DataGridSeriesAsignadas.get();
    if (s && s->Active()) {
        const int id = g.FieldByName(QStringLiteral("IdRenglonVenta")).AsInteger();
        for (int fila = 0; fila < s->RecordCount(); ++fila) {
            if (s->RowValue(fila, s->FieldByName(QStringLiteral("IdSerie")).Index()).toInt() == id)
                numeros << QuitaEspacios(
                    s->RowValue(fila, s->FieldByName(QStringLiteral("NumeroSerie")).Index()).toString());
        }
        if (!numeros.isEmpty())
            return numeros;
    }
    for (const TTarjetaRegaloVendida& tarjeta : gTarjetasRegaloVenta)
        if (tarjeta.Renglon == renglon)
            numeros << NumeroTarjetaRegalo(tarjeta.Sucursal, tarjeta.IdTarjeta);
    return numeros;
}

} // namespace

bool ImprimeNotasRegaloPropio(int folio, int idMovimiento, QString& mensaje,
                              const QDateTime& fechaHora)
{
    mensaje.clear();
    if (!DMComun || !DMVenta)
        return true;
    CargaImpresora(Caja("id_impresora_ticket"));
    DMComun->LocalizaSucursal(gSucursal);
    data::DataSet& g = *DMVenta->DataGridVenta;
    const data::DataSet::Bookmark marca = g.GetBookmark();
    for (g.First(); !g.Eof(); g.Next()) {
        if (Numero(g, "Precio") <= 0 || Texto(g, "Tipo_articulo") != QLatin1String("I"))
            continue;
        for (const QString& numero : NumerosRenglon(g.RecNo()))
            NotaRegalo(numero, folio, idMovimiento, fechaHora, mensaje);
    }
    if (marca)
        g.GotoBookmark(marca);
    return true;
}

namespace {

// Printer, width, mode, logo and file of a receipt on the ticket printer.
bool IniciaRecibo(TTrabajoTicket& t, const QDateTime& fechaHora, bool conLogo)
{
    t.fechaHora = fechaHora;
    t.moneda = gMonedaFactura.isEmpty() ? QStringLiteral("PESOS") : QString();
    t.sufijoMoneda = gMonedaFactura.isEmpty() ? QStringLiteral("M.N.") : QString();
    if (!gMonedaFactura.isEmpty())
        DescripcionFormaPago(gMonedaFactura, t.moneda);
    t.CargaImpresoraTicket();
    t.nombreTrabajo = QStringLiteral("Ticket_Caja") + QString::number(gCaja);
    if (conLogo)
        ImprimeLogo(t);
    return t.Crea(QStringLiteral("Ticket_Caja"));
}

void DesgloseEfectivo(TTrabajoTicket& t)
{
    data::DataSet& e = *DMVenta->DataEntregas;
    if (!e.Active())
        return;
    bool alguno = false;
    for (e.First(); !e.Eof() && t.correcto; e.Next()) {
        if (Texto(e, "SiglaPago").trimmed() != QLatin1String("EFE"))
            continue;
        const double importe = Numero(e, "Cantidad") * Numero(e, "Factor");
        if (importe <= 0)
            continue;
        t.Linea(RellenaDerecha(Texto(e, "Nombre").trimmed(), t.ancho - 21)
                + RellenaIzquierda(Entero(Numero(e, "Cantidad")), 6)
                + RellenaIzquierda(Moneda(importe), 15));
        alguno = true;
    }
    if (alguno)
        t.Linea(QString(t.ancho - 14, u' ') + QString(14, u'-'));
}

} // namespace

bool ImprimeTicketMovimientoCajaPropio(int folio, const QString& codigo, const QString& titulo,
                                       double total, bool abreCajon, const QDateTime& fechaHora,
                                       int copias, QString& mensaje)
{
    mensaje.clear();
    if (!DMComun || !DMVenta) {
        mensaje = QStringLiteral("No hay una operacion que imprimir");
        return false;
    }
    TTrabajoTicket t;
    t.folio = folio;
    if (!IniciaRecibo(t, fechaHora, true)) {
        mensaje = t.mensaje;
        if (abreCajon)
            AbreCajonTicket();
        return false;
    }
    for (const char* campo : {"leyenda_arriba1", "leyenda_arriba2", "leyenda_arriba3"})
        t.Ajustada(Caja(campo), true);
    t.Vacia();
    t.Ajustada(Generales("nombre_empresa"), true);
    t.Ajustada(Generales("terminologia_sucursal") + QLatin1Char(' ') + gNombreSucursal, true);
    t.Vacia();
    t.Centrada(titulo);
    t.Centrada(QStringLiteral("Folio ") + Entero(folio));
    if (!gUsuario.isEmpty())
        t.Centrada(QStringLiteral("Autorizo: ") + gNombreUsuario);
    t.Vacia();
    const data::DataSet& v = *DMVenta->DataVenta;
    if (!Texto(v, "Cajero").trimmed().isEmpty())
        LineaCajero(t, Texto(v, "NombreCajero"));
    LineaCajaFecha(t);

    t.Vacia();
    const int n = t.ancho - 14;
    data::DataSet& fp = *DMVenta->DataFormasPago;
    for (fp.First(); !fp.Eof() && t.correcto; fp.Next()) {
        if (Numero(fp, "CantPagada") == 0)
            continue;
        if (codigo == QLatin1String("REC") && Texto(fp, "Sigla").trimmed() == QLatin1String("EFE"))
            DesgloseEfectivo(t);
        QString nombre;
        double importe = 0;
        NombreImportePago(fp, nombre, importe);
        t.Columnas(Primeros(nombre, n), n, Moneda(importe), 14);
        QString tarjeta;
        const QString numero = Texto(fp, "NumTarjeta");
        if (!numero.isEmpty())
            tarjeta = Texto(fp, "EsTarjetaCredito") == QLatin1String("S")
                ? QStringLiteral("# **") + Ultimos4(numero)
                : QStringLiteral("# ") + numero;
        if (!Texto(fp, "NumAutorizacion").isEmpty())
            tarjeta += QStringLiteral(" Aut ") + Texto(fp, "NumAutorizacion");
        t.Linea(tarjeta);
    }
    fp.First();
    t.Linea(QString(n, u' ') + QString(14, u'='));
    t.Columnas(QStringLiteral("Total"), n, Moneda(total), 14);

    const bool entero = t.Cierra();
    if (abreCajon)
        AbreCajonTicket();
    if (!entero) {
        mensaje = t.mensaje;
        return false;
    }
    const bool impreso = ImprimeTrabajo(t, QString(),
                                        TipoMov("imprime_logo_empresa") == QLatin1String("S"), copias);
    mensaje = t.mensaje;
    return impreso;
}

bool ImprimeReciboVentaPendientePropio(QString& mensaje, const QDateTime& fechaHora)
{
    mensaje.clear();
    if (!DMComun || !DMVenta) {
        mensaje = QStringLiteral("No hay una venta que imprimir");
        return false;
    }
    TTrabajoTicket t;
    if (!IniciaRecibo(t, fechaHora, false)) {
        mensaje = t.mensaje;
        return false;
    }
    const data::DataSet& v = *DMVenta->DataVenta;
    t.Ajustada(Generales("nombre_empresa"), true);
    t.Ajustada(Generales("terminologia_sucursal") + QLatin1Char(' ') + gNombreSucursal, true);
    t.Vacia();
    t.Centrada(QStringLiteral("Recibo Para Pagar Venta Pendiente"));
    LineaCajaFecha(t);
    if (!Texto(v, "Cajero").trimmed().isEmpty())
        LineaCajero(t, Texto(v, "NombreCajero"));
    LineaVendedor(t);
    if (FuncionRequiereClave(50) && !gUsuario.isEmpty())
        t.Centrada(QStringLiteral("Autorizo: ") + gNombreUsuario);
    t.Vacia();
    t.Linea(QString(t.ancho, u'='));
    const double total = Numero(v, "Total");
    t.Columnas(QStringLiteral("TOTAL A PAGAR"), t.ancho - 14, Moneda(total), 14);
    if (TipoMov("imprime_total_con_letras") == QLatin1String("S"))
        t.Ajustada(ImporteConLetra(total, t.moneda, t.sufijoMoneda), true);
    if (!t.Cierra()) {
        mensaje = t.mensaje;
        return false;
    }
    const bool impreso = ImprimeTrabajo(t, QString(), false, gCopiasReciboVentaPendiente);
    mensaje = t.mensaje;
    return impreso;
}
