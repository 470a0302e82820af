// The bodies of the global invoice and the global credit notes.
#include <QDateTime>
#include <QSet>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaDia.h"
#include "core/datamodule/CvnDMOperaSucursales.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFechas.h"
#include "platform/data/DataSet.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "pos/cut/CvnCorteInterno.h"
#include "pos/cut/CvnFacturaGlobal.h"
#include "pos/invoices/CvnFormatoFactura.h"
#include "pos/invoices/CvnValidaCFD.h"
#include "pos/sale/CvnDMVentas.h"

namespace {

QString Texto(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsString().trimmed();
}

QString FechaTexto(const QDateTime& f, const char* formato)
{
    return FormateaFechaHora(QLatin1String(formato), f);
}

const QString kExclusiones = QStringLiteral(
    " and tipo_opera<>'M' and tipo_opera<>'J' and cod_movimiento<>'FAFD' and "
    "cod_movimiento<>'FAFM' and cod_movimiento<>'NCFD' and cod_movimiento<>'NCFM'");

const QString kColumnasDepto = QStringLiteral(
    " md.id_movimiento, md.sucursal, tipo_opera, fecha_hora_corte, cod_movimiento, num_factura, "
    "num_documento, codigo_articulo, cod_depto, codigo_iva, codigo_ieps");

// The runs of consecutive numbers: "101-105 108".
struct TListaNumeros {
    QList<int> numeros;
    int primero = 0, mayor = 0;
    void Agrega(int n)
    {
        if (numeros.isEmpty())
            primero = n;
        if (!numeros.contains(n))
            numeros << n;
        mayor = std::max(mayor, n);
    }
    QString Texto() const
    {
        QList<int> v = numeros;
        std::sort(v.begin(), v.end());
        QStringList partes;
        for (int i = 0; i < v.size();) {
            int j = i;
            while (j + 1 < v.size() && v[j + 1] == v[j] + 1)
                ++j;
            partes << (j > i ? QString::number(v[i]) + "-" + QString::number(v[j])
                             : QString::number(v[i]));
            i = j + 1;
        }
        return partes.join(QLatin1Char(' '));
    }
};

QString Cantidad(int n)
{
    QString t;
    DMComun->FormateaCantidad(t, n);
    return t.trimmed();
}

// One line per code: a further row of a code already on the document adds
// its amount (and, for an article, its quantity), the price being the total
// over the quantity.
void AgregaLinea(const QString& codigo, const QString& descripcion, double cantidad,
                 double importe, const QString& iva, const QString& ieps, bool departamento,
                 const QString& opera)
{
    data::DataSet& g = *DMVenta->DataGridVenta;
    if (g.Locate(QStringLiteral("Codigo"), codigo)) {
        // a department line stays one unit priced at its whole amount
        const double c = departamento ? 1 : g.FieldByName("Cantidad").AsFloat() + cantidad;
        const double t = g.FieldByName("Total").AsFloat() + importe;
        const double precio = c != 0 ? t / c : t;
        g.Edit();
        for (const char* f : {"Cantidad", "CantidadPrevia", "CantidadRecuperada"})
            g.FieldByName(QLatin1String(f)).SetAsFloat(c != 0 ? c : 1);
        g.FieldByName("Precio").SetAsFloat(precio);
        g.FieldByName("PrecioPrevio").SetAsFloat(precio);
        g.FieldByName("Total").SetAsFloat(t);
        g.Post();
        return;
    }
    double ptjeIva = 0, ptjeIeps = 0;
    DMVenta->ObtienePorcentajeImpuesto(iva, ptjeIva);
    DMVenta->ObtienePorcentajeImpuesto(ieps, ptjeIeps);
    g.Append();
    for (const char* f : {"Cantidad", "CantidadPrevia", "CantidadRecuperada"})
        g.FieldByName(QLatin1String(f)).SetAsFloat(cantidad);
    g.FieldByName("EsDepartamento").SetAsBoolean(departamento);
    g.FieldByName("Descripcion").SetAsString(descripcion.left(60));
    g.FieldByName("DescripcionLarga").SetAsString(descripcion.left(60));
    g.FieldByName("Codigo").SetAsString(codigo);
    g.FieldByName("CodigoPrevio").SetAsString(codigo);
    const double precio = cantidad != 0 ? importe / cantidad : importe;
    g.FieldByName("Precio").SetAsFloat(precio);
    g.FieldByName("PrecioPrevio").SetAsFloat(precio);
    g.FieldByName("Total").SetAsFloat(importe);
    g.FieldByName("cod_iva").SetAsString(iva);
    g.FieldByName("cod_ieps").SetAsString(ieps);
    g.FieldByName("PtjeIva").SetAsFloat(ptjeIva);
    g.FieldByName("PtjeIeps").SetAsFloat(ptjeIeps);
    for (const char* f : {"Descuento1", "DescuentoPrevio1", "Descuento2", "DescuentoPrevio2",
                          "Bonificacion", "BonificacionPrevia"})
        g.FieldByName(QLatin1String(f)).SetAsFloat(0);
    g.FieldByName("Tipo_recuperado").SetAsString(QStringLiteral("V"));
    g.FieldByName("Folio_recuperado").SetAsInteger(0);
    g.FieldByName("Opera_recuperada").SetAsString(opera);
    g.FieldByName("Id_artic_recuperado").SetAsInteger(1);
    g.FieldByName("Id_movim_recuperado").SetAsInteger(0);
    g.Post();
}

// The department of a row: false (with its notice) when unknown or kept
// out of the global documents.
bool Departamento(const QString& depto, const QString& aviso, QString& descripcion, QString& iva,
                  QString& ieps)
{
    QString mensaje;
    if (!DMComun->LocalizaCategoria(QStringLiteral("1"), depto, mensaje)) {
        MuestraAviso(false, false, aviso);
        return false;
    }
    const data::DataSet& c = *DMComun->DataCategorias;
    if (Texto(c, "considerar_factura_fin_dia") == QLatin1String("N"))
        return false;
    descripcion = Texto(c, "descripcion");
    iva = Texto(c, "cod_iva");
    ieps = Texto(c, "cod_ieps");
    return true;
}

void Encabezado(const QString& concepto, const QString& observaciones)
{
    DMVenta->CalculaTotalVenta();
    data::DataSet& v = *DMVenta->DataVenta;
    v.Edit();
    v.FieldByName("ConceptoFactura").SetAsString(concepto);
    v.FieldByName("ObservacionesFactura").SetAsString(observaciones);
    v.Post();
}

// The observations with the whole list of numbers when they fit the
// document's observations, else with its first and last number: never cut.
// When not even the range fits, the cashier is told and false: a document
// whose observations would lose their end is not made.
bool Incluye(const QString& antes, const QString& lista, const QString& rango, QString& observaciones)
{
    // the room of the format the document will print with
    QString mensaje;
    const QString formato = Texto(*DMComun->DataTipoMov, "formato_impresion");
    ValidaConfiguracionCFD(formato, mensaje);
    CalculaLongitudObservaciones();
    if (CabenObservaciones(antes + lista)) {
        observaciones = antes + lista;
        return true;
    }
    if (CabenObservaciones(antes + rango)) {
        observaciones = antes + rango;
        return true;
    }
    const int espacio = gAnchoObservaciones > 0 ? qMin(gLongitudObservaciones, kLargoObservacionesFactura)
                                                : kLargoObservacionesFactura;
    MuestraAviso(false, false,
                 "Las observaciones \"" + antes + rango + "\" no caben en las observaciones del formato " + formato +
                     " (" + QString::number(espacio) +
                     " caracteres). Amplíe las celdas de observaciones del formato para obtener este documento.");
    return false;
}

QString Periodo(const QDateTime& desde, const QDateTime& hasta)
{
    return " and fecha_hora_corte>=" + data::QuoteDateTime(desde) + " and fecha_hora_corte<=" + data::QuoteDateTime(hasta);
}

void Limites(QDateTime& desde, QDateTime& hasta)
{
    desde.setTime(QTime(0, 0));
    hasta.setTime(QTime(0, 0));
    AjustaInicioDia(desde);
    AjustaFinDia(hasta);
}

QString Mes(const QDateTime& f)
{
    return FechaTexto(f, "mmmm yyyy").toUpper();   // mayúsculas: mes mostrado
}

} // namespace

namespace corte {

bool AbreTicketsFacturadosPeriodo(bool soloUno, QString& error, const QDateTime& hasta,
                                  const QDateTime& desde)
{
    const auto tipo = TipoBase();
    const QString sql =
        data::dialect::DatePrefix(TipoBase()) + " select " + (soloUno ? data::dialect::Top(tipo, 1) : QString()) +
        kColumnasDepto + ", (total_neto) as total_neto, -cantidad total_cantidad" +
        " FROM movimientos_maestro mm, movimientos_detalle md" +
        " WHERE mm.id_movimiento=md.id_movimiento and mm.sucursal=md.sucursal" +
        " and mm.sucursal=" + data::QuoteTrimmed(gSucursal) + kExclusiones + " and total_neto<>0" +
        " and fecha_hora_factura>=" + data::QuoteDateTime(desde) + " and fecha_hora_factura<=" + data::QuoteDateTime(hasta) +
        // sold on an earlier day than invoiced
        data::dialect::Pick(tipo,
                            " and convert(char(10),fecha_hora_movim,120) < convert(char(10), "
                            "fecha_hora_factura,120)",
                            " and DATE(fecha_hora_movim) < DATE(fecha_hora_factura)") +
        " and num_factura<>0 order by mm.num_factura" +
        (soloUno ? data::dialect::Limit(tipo, 1) : QString());
    data::Query& q = *DMComun->qryCorte;
    if (!Abre(q, sql, error))
        return false;
    return !q.IsEmpty();
}

bool VerificaNotasCreditoGlobales(const QString& codigoNota, bool& nota, bool& monedero,
                                  QString& error, const QDateTime& hasta, const QDateTime& desde)
{
    nota = monedero = false;
    data::Query& t = *DMComun->qryTemp;
    if (!Abre(t,
              "select * from movimientos_tipos where codigo_movimiento=" + data::QuoteTrimmed(codigoNota) +
                  " and tipo_de_operacion='F'",
              error))
        return false;
    if (t.IsEmpty())
        return true;
    const QString formato = Texto(t, "formato_impresion");
    nota = AbreTicketsFacturadosPeriodo(true, error, hasta, desde);
    if (!error.isEmpty())
        return false;
    if (DMComun->EsPerfil002()) {
        double cargos = 0, promociones = 0;
        SumasMonedero(gSucursal, gSucursal, 2, desde, hasta, QString(), 0, error, cargos,
                      promociones);
        monedero = cargos != 0 || promociones != 0;
    }
    if ((nota || monedero) && formato.isEmpty()) {
        error = "Se requiere elaborar una Nota de Credito, pero el tipo de movimiento " +
                codigoNota + " no tiene definido un formato de impresion";
        return false;
    }
    return error.isEmpty();
}

bool GeneraFacturaGlobalPropia(const QString& codigo, const QString& codigoNota, bool& nota,
                               bool& monedero, const QDateTime& primera, const QDateTime& ultima)
{
    nota = monedero = false;
    QString mensaje;
    const bool dia = codigo == QLatin1String("FAFD");
    QDateTime desde = primera, hasta = ultima;
    {
        data::Query& q = *DMComun->qryTemp;
        if (!Abre(q,
                  data::dialect::DatePrefix(TipoBase()) +
                      "select * from movimientos_maestro  WHERE cod_movimiento=" + data::QuoteTrimmed(codigo) +
                      " and sucursal=" + data::QuoteTrimmed(gSucursal) + " and fecha_hora_factura>=" +
                      data::Quote(desde.date().toString("yyyy/MM/dd")) +
                      " and fecha_hora_factura<" +
                      data::Quote(hasta.date().addDays(1).toString("yyyy/MM/dd")) +
                      " order by fecha_hora_factura",
                  mensaje)) {
            MuestraAviso(false, true, mensaje);
            return false;
        }
        if (q.RecordCount() % 2 == 1) {
            q.Last();
            mensaje = (dia ? "La factura del fin del día " + FechaTexto(primera, "dd mmm yyyy")
                           : "La factura del fin del mes " + FechaTexto(primera, "mmm yyyy")) +
                      " ya fue obtenida." + "\r\n" +
                      "Para obtener una nueva, cancele antes el movimiento " +
                      QString::number(q.FieldByName("id_movimiento").AsInteger());
        }
    }
    Limites(desde, hasta);
    if (mensaje.isEmpty())
        VerificaNotasCreditoGlobales(codigoNota, nota, monedero, mensaje, hasta, desde);
    const QString monederoResta = monedero ? QString() : QStringLiteral("-importe_descuento_monedero");
    const bool porArticulo = Texto(*DMComun->DataTipoMov, "desglosar_departamentos_ffd") == "A";
    const bool facturadas =
        Texto(*DMComun->DataTipoMov, "considerar_ventas_facturadas_ffd") == QLatin1String("S");
    data::Query& q = *DMComun->qryCorte;
    if (mensaje.isEmpty()) {
        const QString condiciones =
            " WHERE mm.id_movimiento=md.id_movimiento and mm.sucursal=md.sucursal and "
            "mm.sucursal=" +
            data::QuoteTrimmed(gSucursal) + kExclusiones + " and total_neto<>0" + Periodo(desde, hasta) +
            (facturadas ? QString() : QStringLiteral(" and num_factura=0"));
        const QString sql =
            porArticulo
                ? " select  md.sucursal, num_documento, codigo_articulo,descripcion_larga,"
                  "cod_depto,codigo_iva, codigo_ieps, sum(total_neto" +
                      monederoResta +
                      ") total_neto, sum(-cantidad) total_cantidad FROM movimientos_maestro mm, "
                      "movimientos_detalle md, articulos_maestro am" +
                      condiciones +
                      " and md.codigo_articulo= am.cod_articulo group by md.sucursal,"
                      "num_documento,codigo_articulo,descripcion_larga,cod_depto,codigo_iva,"
                      "codigo_ieps order by md.sucursal,mm.num_documento"
                : " select " + kColumnasDepto + ", (total_neto" + monederoResta +
                      ") as total_neto, -cantidad total_cantidad FROM movimientos_maestro mm, "
                      "movimientos_detalle md" +
                      condiciones + " order by mm.sucursal,mm.num_documento";
        if (!Abre(q, data::dialect::DatePrefix(TipoBase()) + sql, mensaje)) {
        } else if (q.IsEmpty()) {
            mensaje = dia ? "No hay movimientos pendientes de facturar \r\n para el dia " +
                                FechaTexto(primera, "dd mmm yyyy")
                          : "No hay movimientos pendientes de facturar \r\n para el mes " +
                                FechaTexto(primera, "mmm yyyy");
        }
    }
    if (!mensaje.isEmpty()) {
        MuestraAviso(false, false, mensaje);
        return false;
    }
    TListaNumeros tickets;
    for (q.First(); !q.Eof(); q.Next()) {
        const double importe = q.FieldByName("total_neto").AsFloat();
        if (importe == 0)
            continue;
        tickets.Agrega(q.FieldByName("num_documento").AsInteger());
        const QString depto = Texto(q, "cod_depto");
        QString descripcion, iva, ieps;
        if (porArticulo) {
            const QString articulo = Texto(q, "codigo_articulo");
            if (!Departamento(depto, "Codigo de articulo " + articulo + " no existente",
                              descripcion, iva, ieps))
                continue;
            const double cantidad = q.FieldByName("total_cantidad").AsFloat();
            AgregaLinea(articulo, Texto(q, "descripcion_larga"), cantidad != 0 ? cantidad : 1,
                        importe, Texto(q, "codigo_iva"), Texto(q, "codigo_ieps"), false, codigo);
        } else {
            if (!Departamento(depto, "Codigo de departamento " + depto + " no existente",
                              descripcion, iva, ieps))
                continue;
            AgregaLinea(depto, descripcion, 1, importe, iva, ieps, true, codigo);
        }
    }
    QString observaciones;
    if (tickets.primero > 0 && tickets.mayor > 0 &&
        !Incluye(QString(), "Incluye Tickets: " + tickets.Texto(),
                 "Incluye Tickets del: " + Cantidad(tickets.primero) + " al " + Cantidad(tickets.mayor),
                 observaciones))
        return false;
    Encabezado(dia ? "FACTURA GLOBAL DEL DIA " + FechaTexto(primera, "dd mmm yyyy")
                   : "FACTURA GLOBAL DEL MES DE " + Mes(primera),
               observaciones);
    return true;
}

bool GeneraNotaCreditoGlobalPropia(const QString& codigo, const QDateTime& primera,
                                   const QDateTime& ultima)
{
    QDateTime desde = primera, hasta = ultima;
    Limites(desde, hasta);
    QString mensaje;
    if (!AbreTicketsFacturadosPeriodo(false, mensaje, hasta, desde)) {
        if (mensaje.isEmpty())
            mensaje = QStringLiteral("No hay facturas de tickets anteriores en el periodo");
        MuestraAviso(false, false, mensaje);
        return false;
    }
    data::Query& q = *DMComun->qryCorte;
    TListaNumeros facturas;
    for (q.First(); !q.Eof(); q.Next()) {
        const double importe = q.FieldByName("total_neto").AsFloat();
        if (importe == 0)
            continue;
        facturas.Agrega(q.FieldByName("num_factura").AsInteger());
        const QString depto = Texto(q, "cod_depto");
        QString descripcion, iva, ieps;
        if (Departamento(depto, "Codigo de departamento " + depto + " no existente", descripcion,
                         iva, ieps))
            AgregaLinea(depto, descripcion, 1, importe, iva, ieps, true, codigo);
    }
    const bool dia = codigo == QLatin1String("NCFD");
    QString observaciones = dia ? "Por Facturas de Tickets anteriores al " +
                                      FechaTexto(primera, "dd mmm yyyy") + ". "
                                : "Por Facturas de Tickets anteriores a " +
                                      FechaTexto(primera, "mmm yyyy") + ". ";
    if (facturas.primero > 0 && facturas.mayor > 0 &&
        !Incluye(observaciones, "Incluye Facturas: " + facturas.Texto(),
                 "Incluye Facturas: " + Cantidad(facturas.primero) + " a " + Cantidad(facturas.mayor),
                 observaciones))
        return false;
    Encabezado(dia ? "NOTA CREDITO GLOBAL DEL DIA " + FechaTexto(primera, "dd mmm yyyy")
                   : "NOTA CREDITO GLOBAL DEL MES " + Mes(primera),
               observaciones);
    return true;
}

bool GeneraNotaCreditoMonederoPropia(const QString& codigo, const QDateTime& primera,
                                     const QDateTime& ultima)
{
    QDateTime desde = primera, hasta = ultima;
    Limites(desde, hasta);
    const bool dia = codigo == QLatin1String("NCFD");
    QString mensaje;
    data::Query& q = *DMComun->qryCorte;
    const QString sql =
        "select md.sucursal, num_documento,cod_movimiento,tipo_opera,tipo_articulo,"
        "codigo_articulo,descripcion_larga,cod_depto,cm.descripcion, considerar_factura_fin_dia,"
        "codigo_iva,codigo_ieps, -cantidad total_cantidad, case when tipo_articulo='N' then "
        "importe_descuento_monedero else total_neto end importe FROM movimientos_maestro mm, "
        "movimientos_detalle md, movimientos_tipos mt, articulos_maestro am, categorias_maestro cm"
        " WHERE mm.id_movimiento=md.id_movimiento and mm.sucursal=md.sucursal and "
        "mm.cod_movimiento=mt.codigo_movimiento and md.codigo_articulo= am.cod_articulo and "
        "md.cod_depto=cm.cod_categoria and cm.cod_definicion='1' and mm.sucursal=" +
        data::QuoteTrimmed(gSucursal) +
        " and tipo_opera<>'M' and tipo_opera<>'J' and ((tipo_articulo = 'N' and "
        "importe_descuento_monedero <> 0) or (tipo_articulo='C')) and cod_movimiento<>'FAFD' and "
        "cod_movimiento<>'FAFM' and cod_movimiento<>'NCFD' and cod_movimiento<>'NCFM' and "
        "total_neto<>0" +
        Periodo(desde, hasta) + " order by mm.num_documento,mm.sucursal";
    if (!Abre(q, data::dialect::DatePrefix(TipoBase()) + sql, mensaje)) {
    } else if (q.IsEmpty()) {
        mensaje = dia ? "No hay movimientos de monedero para generar nota de credito \r\n de dia " +
                            FechaTexto(primera, "dd mmm yyyy")
                      : "No hay movimientos de monedero para generar nota de credito \r\n de " +
                            FechaTexto(primera, "mmm yyyy");
    }
    if (!mensaje.isEmpty()) {
        MuestraAviso(false, false, mensaje);
        return false;
    }
    const bool porArticulo = Texto(*DMComun->DataTipoMov, "desglosar_departamentos_ffd") == "A";
    TListaNumeros tickets;
    for (q.First(); !q.Eof(); q.Next()) {
        const double importe = q.FieldByName("importe").AsFloat();
        if (importe == 0)
            continue;
        tickets.Agrega(q.FieldByName("num_documento").AsInteger());
        if (Texto(q, "considerar_factura_fin_dia") == QLatin1String("N"))
            continue;
        if (porArticulo) {
            const double cantidad = q.FieldByName("total_cantidad").AsFloat();
            AgregaLinea(Texto(q, "codigo_articulo"), Texto(q, "descripcion_larga"),
                        cantidad != 0 ? cantidad : 1, importe, Texto(q, "codigo_iva"),
                        Texto(q, "codigo_ieps"), false, codigo);
        } else {
            AgregaLinea(Texto(q, "cod_depto"), Texto(q, "descripcion"), 1, importe,
                        Texto(q, "codigo_iva"), Texto(q, "codigo_ieps"), true, codigo);
        }
    }
    QString observaciones = dia ? "Por Operaciones de Monedero del " +
                                      FechaTexto(primera, "dd mmm yyyy") + ". "
                                : "Por Operaciones de Monedero de " + FechaTexto(primera, "mmm yyyy") +
                                      ". ";
    if (tickets.primero > 0 && tickets.mayor > 0 &&
        !Incluye(observaciones, "Incluye Tickets: " + tickets.Texto(),
                 "Incluye Tickets del: " + Cantidad(tickets.primero) + " a " + Cantidad(tickets.mayor),
                 observaciones))
        return false;
    Encabezado(dia ? "NOTA CREDITO GLOBAL DEL DIA " + FechaTexto(primera, "dd mmm yyyy")
                   : "NOTA CREDITO GLOBAL DEL MES " + Mes(primera),
               observaciones);
    return true;
}

} // namespace corte
