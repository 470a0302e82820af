#include "pos/invoices/CvnArchivoFacturaElectronica.h"

#include <QDir>
#include <QSaveFile>

#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/Query.h"
#include "core/util/CvnFormato.h"
#include "pos/sale/CvnDMVentas.h"

namespace {

QString Recorta(const QString& t)
{
    qsizetype i = 0, j = t.size();
    while (i < j && t[i].unicode() <= 32)
        ++i;
    while (j > i && t[j - 1].unicode() <= 32)
        --j;
    return t.mid(i, j - i);
}

QString Importe(double valor)
{
    return FormateaNumero(gFormatoImporte, valor);
}

// Cleaned text, escaped so that the file stays well-formed XML.
QString Texto(const QString& texto, bool esRfc = false)
{
    QString out;
    for (const QChar c : LimpiaTextoArchivoCFD(texto, esRfc)) {
        switch (c.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        default: out += c;
        }
    }
    return out;
}

struct TElemento {
    QString linea;
    void Pon(const QString& nombre, const QString& valor) { linea += nombre + "=\"" + valor + "\" "; }
    QString Cierra(const QString& fin)
    {
        linea.chop(1); // the last attribute's blank
        return linea + fin;
    }
};

} // namespace

QString LimpiaTextoArchivoCFD(const QString& texto, bool esRfc)
{
    QString t = Recorta(texto);
    if (esRfc)
        t.remove(u' ').remove(u'"');
    else
        t.replace(u'"', u' ');
    return Recorta(t);
}

QString NombreArchivoFacturaElectronica(const QString& carpeta, bool notaCredito, int numero)
{
    const QString nombre = (notaCredito ? QStringLiteral("NotaCredito_electronica_")
                                        : QStringLiteral("Factura_electronica_"))
                           + QString::number(numero) + ".txt";
    return QDir(QDir::fromNativeSeparators(carpeta)).filePath(nombre);
}

QByteArray EscribeArchivoComprobantes(const TArchivoFacturaElectronica& d)
{
    QStringList l = {QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")};
    TElemento c{QStringLiteral("<Comprobantes><Comprobante ")};
    c.Pon("version", "2.0");
    c.Pon("cantidadConLetra", ImporteConLetra(d.Total, d.MonedaLetra, d.SufijoMoneda));
    c.Pon("formaDePago", "PAGO EN UNA SOLA EXHIBICION");
    c.Pon("motivoDescuento", d.Descuento != 0 ? "PROMOCION" : "");
    c.Pon("metodoDePago", "");
    c.Pon("condicionesDePago", "");
    c.Pon("descuento", Importe(d.Descuento));
    c.Pon("fecha", d.Fecha.toString(QStringLiteral("yyyy-MM-dd")));
    c.Pon("subTotal", Importe(d.Subtotal));
    c.Pon("total", Importe(d.Total));
    c.Pon("folio", "");
    c.Pon("serie", "");
    c.Pon("tipoDeComprobante", d.NotaCredito ? "egreso" : "ingreso");
    l << c.Cierra(">");
    TElemento e{QStringLiteral("\t<Emisor ")};
    e.Pon("rfc", Texto(d.EmisorRfc, true));
    e.Pon("razonSocial", Texto(d.EmisorNombre));
    l << e.Cierra(">");
    TElemento de{QStringLiteral("\t\t<DomicilioE ")};
    de.Pon("calle", Texto(d.DireccionFiscal));
    de.Pon("noExterior", "");
    de.Pon("noInterior", "");
    de.Pon("colonia", Texto(d.ColoniaFiscal));
    de.Pon("delegacionOMunicipio", Texto(d.DelegacionFiscal));
    de.Pon("estado", Texto(d.CiudadFiscal));
    de.Pon("pais", "MEXICO");
    de.Pon("codigopostal", Texto(d.CodPostalFiscal));
    l << de.Cierra(" />") << QStringLiteral("\t</Emisor>");
    TElemento r{QStringLiteral("\t<Receptor ")};
    r.Pon("rfc", Texto(d.ClienteRfc, true));
    r.Pon("nombre", Texto(d.ClienteNombre));
    l << r.Cierra(">");
    TElemento dr{QStringLiteral("\t\t<DomicilioR ")};
    dr.Pon("municipio", Texto(d.Delegacion));
    dr.Pon("colonia", Texto(d.Colonia));
    dr.Pon("referencia", "");
    dr.Pon("calle", Texto(d.Direccion));
    dr.Pon("noExterior", "");
    dr.Pon("localidad", "");
    dr.Pon("codigoPostal", Texto(d.CodigoPostal));
    dr.Pon("noInterior", "");
    dr.Pon("pais", "MEXICO");
    dr.Pon("estado", Texto(d.Ciudad));
    l << dr.Cierra("/>") << QStringLiteral("\t</Receptor>") << QStringLiteral("\t<Conceptos>");
    double tasa = 0;
    for (const TLineaArchivoCFD& linea : d.Lineas) {
        const double unitario = linea.Precio / (linea.PtjeIva / 100 + 1);
        TElemento k{QStringLiteral("\t<Concepto ")};
        k.Pon("noIdentificacion", Texto(linea.Codigo));
        k.Pon("importe", Importe(linea.Cantidad * unitario));
        k.Pon("valorUnitario", Importe(unitario));
        k.Pon("cantidad", Importe(linea.Cantidad));
        k.Pon("descripcion", Texto(linea.Descripcion));
        k.Pon("unidad", "Pz");
        l << k.Cierra("/>");
        tasa = linea.PtjeIva;
    }
    l << QStringLiteral("\t</Conceptos>");
    TElemento i{QStringLiteral("\t<Impuestos ")};
    i.Pon("totalImpuestosRetenidos", "");
    i.Pon("totalImpuestosTrasladados", Importe(d.TotalIVA + d.TotalIEPS));
    i.Pon("tasa", Importe(tasa));
    i.Pon("impuesto", "IVA");
    l << i.Cierra(">") << QStringLiteral("\t</Impuestos>") << QStringLiteral("</Comprobante>")
      << QStringLiteral("</Comprobantes>");
    return (l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

bool GuardaArchivoFacturaElectronica(const QString& carpeta, const TArchivoFacturaElectronica& datos,
                                     QString& archivo, QString& error)
{
    archivo = NombreArchivoFacturaElectronica(carpeta, datos.NotaCredito, datos.Numero);
    QSaveFile f(archivo);
    if (carpeta.trimmed().isEmpty() || !f.open(QIODevice::WriteOnly)) {
        error = "No se pudo crear archivo \r\n" + archivo;
        return false;
    }
    f.write(EscribeArchivoComprobantes(datos));
    if (!f.commit()) {
        error = "No se pudo crear archivo \r\n" + archivo;
        return false;
    }
    return true;
}

bool GeneraArchivoFacturaElectronica(int numero, const QString& monedaLetra, const QString& sufijoMoneda,
                                     double subtotal, double descuento, double total, double totalIVA,
                                     double totalIEPS, const QDateTime& fecha, const QString& /*formaPago*/,
                                     const QString& /*credito*/, QString& error)
{
    error.clear();
    TArchivoFacturaElectronica d;
    d.Numero = numero;
    d.MonedaLetra = monedaLetra;
    d.SufijoMoneda = sufijoMoneda;
    d.Subtotal = subtotal;
    d.Descuento = descuento;
    d.Total = total;
    d.TotalIVA = totalIVA;
    d.TotalIEPS = totalIEPS;
    d.Fecha = fecha;
    auto texto = [](const data::DataSet& ds, const char* campo) {
        return ds.FieldByName(QLatin1String(campo)).AsString();
    };
    const data::DataSet& tm = *DMComun->DataTipoMov;
    d.NotaCredito = texto(tm, "tipo_movim") == QLatin1String("E");
    const data::DataSet& g = *DMComun->DataGenerales;
    d.EmisorRfc = texto(g, "rfc");
    d.EmisorNombre = texto(g, "nombre_empresa");
    d.DireccionFiscal = texto(g, "direccion_fiscal");
    d.ColoniaFiscal = texto(g, "colonia_fiscal");
    d.DelegacionFiscal = texto(g, "delegacion_fiscal");
    d.CiudadFiscal = texto(g, "ciudad_fiscal");
    d.CodPostalFiscal = texto(g, "cod_postal_fiscal");
    const data::DataSet& cl = *DMComun->DataClientes;
    d.ClienteRfc = texto(cl, "rfc");
    d.ClienteNombre = texto(cl, "nombre");
    d.Direccion = texto(cl, "direccion");
    d.Colonia = texto(cl, "colonia");
    d.Delegacion = texto(cl, "delegacion");
    d.Ciudad = texto(cl, "ciudad");
    d.CodigoPostal = texto(cl, "codigo_postal");
    data::DataSet& lineas = *DMVenta->DataImpresionFacturas;
    for (lineas.First(); !lineas.Eof(); lineas.Next())
        d.Lineas.append({texto(lineas, "Codigo"), lineas.FieldByName(QStringLiteral("Cantidad")).AsFloat(),
                         lineas.FieldByName(QStringLiteral("Precio")).AsFloat(),
                         lineas.FieldByName(QStringLiteral("PtjeIva")).AsFloat(), texto(lineas, "Descripcion")});
    if (!DMComun->LocalizaSucursal(gSucursal)) {
        error = "No existe sucursal " + gSucursal + " en catalogo sucursales";
        return false;
    }
    QString archivo;
    return GuardaArchivoFacturaElectronica(texto(*DMComun->DataSucursales, "cfd_directorio_archivos"), d, archivo,
                                           error);
}
