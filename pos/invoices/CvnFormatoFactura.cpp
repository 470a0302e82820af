#include "pos/invoices/CvnFormatoFactura.h"

#include <QFile>
#include <cmath>

#include "core/datamodule/CvnDMComun.h"
#include "core/printing/CvnGeneraImpresion.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposImpresora.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/files/Encoding.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnDMVentasFacturas.h"
#include "pos/invoices/CvnCamposDocumento.h"

int gLongitudObservaciones = 0;   // estado: proceso: each loading of an invoice format sets it
int gAnchoObservaciones = 0;   // estado: proceso: each loading of an invoice format sets it

using namespace campos_documento;

namespace {

bool Igual(double a, double b) { return std::abs(a - b) < 1e-9; }

bool EsBanda(const TLineaFormato& l, char banda) { return EsBandaFormato(l, banda); }

QString MensajeExcede(const QString& archivo)
{
    return "El formato " + archivo + " excede 80 renglones";
}

const QString kDocumentoNoImpreso =
    QStringLiteral("La operación quedó registrada, pero el documento no se imprimió. Puede reimprimirlo.");

const QString kObservacion = QStringLiteral("@.Observaciones_articulo");
const QString kObsequio = QStringLiteral("@.articulos_gratis");
const QString kSerie = QStringLiteral("@.Series_articulo");
const QString kComponentes = QStringLiteral("@.Componentes_articulo");

void Clasifica(TDMVenta& venta, TTrabajoTexto& t, const QString& cruda, const TLineaFormato& l)
{
    // the gift line only when the movement type prints gifts
    static const QStringList conObsequio{kObservacion, kObsequio, kSerie, kComponentes};
    static const QStringList sinObsequio{kObservacion, kSerie, kComponentes};
    ClasificaLineaFormato(t.estado, cruda, l,
                          TipoMov("imp_obsequios_factura") == QLatin1String("S") ? conObsequio
                                                                                 : sinObsequio);
    if (EsBanda(l, 'O'))
        t.observaciones = EnvuelveObservaciones(
            venta.DataVenta->FieldByName("ObservacionesFactura").AsString(), gAnchoObservaciones,
            gLongitudObservaciones);
}

bool EsLineaImprimible(const data::DataSet& l)
{
    if (l.FieldByName("Codigo").AsString().trimmed().isEmpty())
        return false;
    const double total = l.FieldByName("Total").AsFloat();
    return !Igual(total, 0) || Igual(l.FieldByName("Precio").AsFloat(), gTolerancia);
}

// Components of a kit whose quantity, read as an integer, is above 0.
bool AbreComponentes(const QString& codigo, data::Query& q)
{
    QString error;
    return DMComun->AbreConsulta(true, false, q,
                                 "SELECT * FROM articulos_componentes  WHERE cod_articulo_base=" +
                                     data::Quote(codigo),
                                 error);
}

int CantidadComponente(const data::DataSet& q)
{
    return int(q.FieldByName("cantidad").AsFloat());
}

// What a print line spends on the sheet besides its own row: its
// observation, its gift, its series and customs lines and its kit
// components, as the printout places them. The sheet count and the sheet
// print both take it from here.
struct TPiezasLinea {
    bool observacion = false;
    QString obsequio;            // empty: no gift line
    QStringList series;          // one text per series line
    QStringList componentes;     // one text per component line

    int Renglones() const
    {
        return 1 + (observacion ? 1 : 0) + (obsequio.isEmpty() ? 0 : 1) + int(series.size()) +
               int(componentes.size());
    }
};

QStringList TextosSeries(const TEstadoFormato& e, const data::DataSet& linea)
{
    QStringList textos;
    if (e.Extra(kSerie).isEmpty() || e.AnchoExtra(kSerie) <= 0 || !DMComun->DataGridSeriesAsignadas ||
        !DMComun->DataGridSeriesAsignadas->Active())
        return textos;
    data::DataSet& s = *DMComun->DataGridSeriesAsignadas;
    const int renglon = linea.FieldByName("IdRenglonVenta").AsInteger();
    const int anchoSerie = e.AnchoExtra(kSerie);
    QString texto, ultimoPedimento;
    auto agrega = [&](const QString& pieza) {
        if (texto.size() + pieza.size() > anchoSerie) {
            textos << texto;
            texto = pieza;
        } else {
            texto += pieza;
        }
    };
    const auto marca = s.GetBookmark();
    for (s.First(); !s.Eof(); s.Next()) {
        if (s.FieldByName("IdSerie").AsInteger() != renglon)
            continue;
        const QString numero = s.FieldByName("NumeroSerie").AsString().trimmed();
        const data::Field* pedimento = s.FindField(QStringLiteral("NumPedimento"));
        const QString numPedimento = pedimento ? pedimento->AsString().trimmed() : QString();
        if (!numPedimento.isEmpty()) {
            if (!numero.startsWith(QLatin1String("PEDI")))
                agrega("Serie " + numero + " ");
            if (numPedimento != ultimoPedimento) {
                ultimoPedimento = numPedimento;
                agrega("Pedimento " + numPedimento + " ");
                const data::Field* fecha = s.FindField(QStringLiteral("FechaEntrada"));
                if (fecha)
                    agrega(fecha->AsDateTime().toString(QStringLiteral("dd/MM/yyyy")) + " ");
                const data::Field* aduana = s.FindField(QStringLiteral("Aduana"));
                if (aduana)
                    agrega("Aduana " + aduana->AsString().trimmed());
            }
        } else {
            agrega(numero + " ");
        }
    }
    if (marca)
        s.GotoBookmark(marca);
    // a first piece wider than the line leaves an empty text before it
    textos.removeAll(QString());
    if (!texto.isEmpty())
        textos << texto;
    return textos;
}

QStringList TextosComponentes(const TEstadoFormato& e, const data::DataSet& l)
{
    QStringList textos;
    if (e.Extra(kComponentes).isEmpty() || l.FieldByName("Tiene_componentes").AsString() != QLatin1String("I"))
        return textos;
    data::Query consulta;
    consulta.SetConnection(DMComun->DataArticulos->GetConnection());
    if (!AbreComponentes(l.FieldByName("Codigo").AsString(), consulta))
        return textos;
    for (consulta.First(); !consulta.Eof(); consulta.Next()) {
        const int cantidad = CantidadComponente(consulta);
        if (cantidad <= 0)
            continue;
        QString texto;
        DMComun->FormateaCantidad(texto, cantidad * l.FieldByName("Cantidad").AsFloat());
        const QString codigo = consulta.FieldByName("cod_componente").AsString();
        QString descripcion;
        if (!DMComun->DescripcionArticulo(false, codigo, descripcion))
            descripcion = codigo;
        textos << texto + " " + descripcion;
    }
    return textos;
}

TPiezasLinea PiezasLinea(const TEstadoFormato& e, const data::DataSet& l)
{
    TPiezasLinea p;
    p.observacion = !e.Extra(kObservacion).isEmpty() && !l.FieldByName("Observaciones").AsString().trimmed().isEmpty();
    const int cuantos = l.FieldByName("cuantos_x_uno").AsInteger();
    if (TipoMov("imp_obsequios_factura") == QLatin1String("S") && !e.Extra(kObsequio).isEmpty() && cuantos != 0)
        p.obsequio = "Gratis " + QString::number(cuantos) + " " + l.FieldByName("Descripcion").AsString();
    p.series = TextosSeries(e, l);
    p.componentes = TextosComponentes(e, l);
    return p;
}

class Hoja {
public:
    Hoja(TDMVenta& venta, TTrabajoTexto& t) : venta_(venta), t_(t) {}

    TPaginaFormato pagina;

    void Coloca(const TLineaFormato& celda)
    {
        if (CeldaImprimible(celda))
            pagina.Coloca(celda.renglon, celda.columna, ReemplazaCampoFactura(venta_, t_, celda));
    }

    void ColocaEn(const QString& cruda, int renglon)
    {
        TLineaFormato l = LeeLineaFormato(cruda);
        l.renglon = renglon;
        Coloca(l);
    }

    bool Detalle();
    void ImpuestosDesglosados();

private:
    void BuscaArticulo();
    bool Suma();
    void Avanza();

    TDMVenta& venta_;
    TTrabajoTexto& t_;
};

void Hoja::BuscaArticulo()
{
    t_.articuloHallado = false;
    t_.existenciaHallada = false;
    const data::DataSet& l = *venta_.DataImpresionFacturas;
    if (!t_.hayLinea || l.FieldByName("EsDepartamento").AsBoolean())
        return;
    QString codigo, a1, a2, error;
    DMComun->SeparaLlaveArticulo(l.FieldByName("Codigo").AsString(), codigo, a1, a2);
    t_.articuloHallado = DMComun->LocalizaArticulo(codigo, QString(), QString(), error);
    t_.existenciaHallada = DMComun->LocalizaExistencia(codigo, a1, a2, QString(), gSucursal, error);
}

// The current row's amounts into the sheet's totals.
bool Hoja::Suma()
{
    QString mensaje;
    if (SumaLineaFactura(venta_, t_.impresion,
                         venta_.DataImpresionFacturas->FieldByName("Cantidad").AsFloat(), mensaje)) {
        t_.lineaSumada = true;
        return true;
    }
    t_.correcto = false;
    t_.mensaje = mensaje;
    return false;
}

// The next printable row.
void Hoja::Avanza()
{
    data::DataSet& l = *venta_.DataImpresionFacturas;
    l.Next();
    while (!l.Eof() && !EsLineaImprimible(l))
        l.Next();
    t_.hayLinea = !l.Eof();
    t_.lineaSumada = false;
}

bool Hoja::Detalle()
{
    const TEstadoFormato& e = t_.estado;
    data::DataSet& l = *venta_.DataImpresionFacturas;
    if (EsDocumentoConcepto(venta_)) {
        // every further line adds to the one concept line
        for (l.Next(); !l.Eof(); l.Next()) {
            if (l.FieldByName("Codigo").AsString().trimmed().isEmpty() ||
                Igual(l.FieldByName("Total").AsFloat(), 0))
                continue;
            QString mensaje;
            if (!SumaLineaFactura(venta_, t_.impresion, l.FieldByName("Cantidad").AsFloat(), mensaje)) {
                t_.correcto = false;
                t_.mensaje = mensaje;
                return false;
            }
        }
        if (!l.IsEmpty())
            l.Last();
        t_.hayLinea = !l.IsEmpty();
        for (const QString& p : e.plantillas)
            ColocaEn(p, e.primerDetalle);
        l.Next();
        t_.hayLinea = false;
        return true;
    }
    // a line goes whole onto the sheet that has room for it and its extra
    // lines; the rows it cannot take stay empty
    bool llena = false;
    for (int q = e.primerDetalle; q <= e.ultimoDetalle; ++q) {
        TPiezasLinea piezas;
        if (t_.hayLinea && !llena) {
            piezas = PiezasLinea(e, l);
            if (q > e.primerDetalle && q + piezas.Renglones() - 1 > e.ultimoDetalle)
                llena = true;
            else if (!t_.lineaSumada && !Suma())
                return false;
        }
        const bool coloca = t_.hayLinea && !llena;
        const bool guardada = t_.hayLinea;
        t_.hayLinea = coloca;
        BuscaArticulo();
        for (const QString& p : e.plantillas)
            ColocaEn(p, q);
        t_.hayLinea = guardada;
        if (!coloca)
            continue;
        if (piezas.observacion && q < e.ultimoDetalle)
            ColocaEn(e.Extra(kObservacion), ++q);
        if (!piezas.obsequio.isEmpty() && q < e.ultimoDetalle) {
            t_.textoObsequio = piezas.obsequio;
            ColocaEn(e.Extra(kObsequio), ++q);
        }
        for (const QString& serie : piezas.series) {
            if (q >= e.ultimoDetalle)
                break;
            t_.textoSerie = serie;
            ColocaEn(e.Extra(kSerie), ++q);
        }
        for (const QString& componente : piezas.componentes) {
            if (q >= e.ultimoDetalle)
                break;
            t_.textoComponentes = componente;
            ColocaEn(e.Extra(kComponentes), ++q);
        }
        Avanza();
    }
    return true;
}

void Hoja::ImpuestosDesglosados()
{
    QString texto;
    data::DataSet& tax = *venta_.DataTaxFactura;
    for (tax.First(); !tax.Eof(); tax.Next()) {
        if (tax.FieldByName("CodImpuesto").AsString().trimmed().isEmpty())
            continue;
        texto += tax.FieldByName("Descripcion").AsString().trimmed() + " " +
                 FormateaNumero(gFormatoMoneda, tax.FieldByName("ImporteImpuesto").AsFloat()).trimmed() + " ";
    }
    t_.textoImpuestos = texto;
}

} // namespace

namespace {

QString EnvuelveParrafo(QString texto, int ancho, int limite)
{
    for (int k = 1;; ++k) {
        int i = ancho * k;
        if (i > limite)
            break;
        if (texto.size() > i && texto.at(i) != QLatin1Char(' ')) {
            int n = 0;
            while (i > 0 && texto.at(i - 1) != QLatin1Char(' ')) {
                --i;
                ++n;
            }
            texto.insert(i, QString(n, QLatin1Char(' ')));
            if (i == 0)
                break;
        }
    }
    return texto;
}

} // namespace

namespace {

// The characters of the observation cells: whole lines of `ancho`.
int EspacioObservaciones(int ancho, int limite)
{
    return limite >= ancho ? limite / ancho * ancho : limite;
}

qsizetype Ocupado(const QString& envuelto)
{
    qsizetype n = envuelto.size();
    while (n > 0 && envuelto.at(n - 1) == QLatin1Char(' '))
        --n;
    return n;
}

} // namespace

QString EnvuelveObservaciones(QString texto, int ancho, int limite)
{
    if (ancho <= 0)
        return texto;
    // A line break (a return's note on the invoice it cancels) starts the
    // next line: the line before it is filled with blanks.
    texto.remove(QLatin1Char('\r'));
    const QStringList parrafos = texto.split(QLatin1Char('\n'));
    QString envuelto;
    for (int p = 0; p < parrafos.size(); ++p) {
        envuelto += EnvuelveParrafo(parrafos[p], ancho, limite);
        if (p + 1 < parrafos.size() && (envuelto.size() % ancho != 0 || parrafos[p].isEmpty()))
            envuelto += QString(ancho - envuelto.size() % ancho, QLatin1Char(' '));
    }
    if (parrafos.size() == 1 || Ocupado(envuelto) <= EspacioObservaciones(ancho, limite))
        return envuelto;
    // the lines do not fit the cells each on a line of its own: they follow
    // one another, so that the last one (the program's own) is not lost
    QStringList llenos = parrafos;
    llenos.removeAll(QString());
    return EnvuelveParrafo(llenos.join(QLatin1Char(' ')), ancho, limite);
}

bool CabenObservaciones(const QString& texto)
{
    if (texto.size() > kLargoObservacionesFactura)
        return false;
    if (gEsFormatoCFDI || gEsFormatoCFD || gEsFormatoCFCBB || gAnchoObservaciones <= 0)
        return true;
    return Ocupado(EnvuelveObservaciones(texto, gAnchoObservaciones, gLongitudObservaciones)) <=
           EspacioObservaciones(gAnchoObservaciones, gLongitudObservaciones);
}

void CalculaLongitudObservaciones()
{
    if (gEsFormatoCFDI || gEsFormatoCFD || gEsFormatoCFCBB) {
        gLongitudObservaciones = 255;
        gAnchoObservaciones = 255;
        return;
    }
    // a format that cannot be read has no cells of its own: never the
    // room of the format measured before it
    gLongitudObservaciones = 0;
    gAnchoObservaciones = 0;
    QStringList lineas;
    if (LineasArchivoFormato(gFormatoImpresion, lineas)) {
        for (const QString& cruda : lineas) {
            const TLineaFormato l = LeeLineaFormato(cruda);
            if (EsBanda(l, 'O')) {
                gLongitudObservaciones += l.ancho;
                gAnchoObservaciones = l.ancho;
            }
            if (EsBanda(l, 'F'))
                break;
        }
    }
    if (gLongitudObservaciones == 0)
        gLongitudObservaciones = 120;
    if (gAnchoObservaciones == 0)
        gAnchoObservaciones = 60;
}

bool EsDocumentoConcepto(TDMVenta& venta)
{
    return !venta.DataVenta->FieldByName("ConceptoFactura").AsString().trimmed().isEmpty() &&
           TipoMov("desglosar_departamentos_ffd") == QLatin1String("N");
}

bool CuentaHojasDocumento(TDMVenta& venta, TTrabajoTexto& t)
{
    t.estado = TEstadoFormato();
    t.hojas = 1;
    QStringList lineas;
    if (!LineasArchivoFormato(t.formato, lineas))
        return true;
    for (const QString& cruda : lineas) {
        const TLineaFormato l = LeeLineaFormato(cruda);
        if (EsBanda(l, 'F') && l.renglon > kRenglonesFormato) {
            // the page holds 80 lines: a longer sheet would write past it
            t.correcto = false;
            t.mensaje = MensajeExcede(t.formato);
            return false;
        }
        Clasifica(venta, t, cruda, l);
    }
    const int porHoja = t.estado.RenglonesPorHoja();
    if (EsDocumentoConcepto(venta) || t.estado.primerDetalle <= 0 || porHoja <= 0)
        return true;
    // the sheets the printout fills: a line and its extra lines go whole
    // onto a sheet with room for them
    data::DataSet& l = *venta.DataImpresionFacturas;
    const auto marca = l.GetBookmark();
    int usados = 0;
    for (l.First(); !l.Eof(); l.Next()) {
        if (!EsLineaImprimible(l))
            continue;
        const int renglones = std::min(PiezasLinea(t.estado, l).Renglones(), porHoja);
        if (usados > 0 && usados + renglones > porHoja) {
            ++t.hojas;
            usados = 0;
        }
        usados += renglones;
    }
    if (marca)
        l.GotoBookmark(marca);
    return true;
}

bool ImprimeDocumentoTexto(TDMVenta& venta, TTrabajoTexto& t)
{
    const int primerNumero = t.numero;
    data::DataSet& lineas = *venta.DataImpresionFacturas;
    // the lines the sheet count counted, from the first
    for (lineas.First(); !lineas.Eof() && !EsLineaImprimible(lineas);)
        lineas.Next();
    t.hayLinea = !lineas.Eof();
    if (DMComun && DMComun->DataSucursales)
        DMComun->LocalizaSucursal(gSucursal);
    // a reprint prints the document as it was issued and writes nothing
    const bool escribeFacturas = TipoMov("tipo_de_operacion") != QLatin1String("C") && !t.impresionPrueba &&
                                 !gOperacionReimpresion;
    QStringList formato;
    if (!LineasArchivoFormato(t.formato, formato))
        return t.correcto;
    do {
        Hoja hoja(venta, t);
        ReiniciaHojaFactura(venta, t.impresion);
        t.observaciones = EnvuelveObservaciones(venta.DataVenta->FieldByName("ObservacionesFactura").AsString(),
                                                gAnchoObservaciones, gLongitudObservaciones);
        t.hayLinea = !lineas.Eof();
        t.lineaSumada = false;
        if (t.hayLinea) {
            QString mensaje;
            if (!SumaLineaFactura(venta, t.impresion, lineas.FieldByName("Cantidad").AsFloat(), mensaje)) {
                t.correcto = false;
                t.mensaje = mensaje;
                break;
            }
            t.lineaSumada = true;
        }
        if (t.ultimoNumero > 0 && t.numero > t.ultimoNumero) {
            // a number past the document's range belongs to another one
            t.correcto = false;
            t.mensaje = "El documento necesita más hojas que los folios que tiene (" + t.serie + " " +
                        QString::number(primerNumero) + " al " + QString::number(t.ultimoNumero) +
                        "): la hoja " + QString::number(t.numero - primerNumero + 1) + " no se imprimió.";
            break;
        }

        t.estado.largoHoja = 0;
        bool detalleHecho = false;
        for (const QString& cruda : formato) {
            const TLineaFormato l = LeeLineaFormato(cruda);
            if (EsBanda(l, 'E')) {
                hoja.Coloca(l);
            } else if (EsBanda(l, 'D')) {
                if (!detalleHecho) {
                    detalleHecho = true;
                    if (!hoja.Detalle())
                        break;
                }
            } else if (EsBanda(l, 'I')) {
                hoja.ImpuestosDesglosados();
                hoja.Coloca(l);
            } else if (EsBanda(l, 'O')) {
                hoja.Coloca(l);
                t.observaciones.remove(0, gAnchoObservaciones);
            } else if (EsBanda(l, 'T')) {
                hoja.Coloca(l);
            } else if (EsBanda(l, 'F')) {
                if (l.renglon > kRenglonesFormato) {
                    t.correcto = false;
                    t.mensaje = MensajeExcede(t.formato);
                    return false;
                }
                t.estado.largoHoja = l.renglon;
                break;
            }
        }
        if (!t.correcto)
            break;
        hoja.pagina.CierraHueco(t.estado, 0);

        const QString texto = hoja.pagina.Texto(1, t.estado.largoHoja);
        t.hojasImpresas << texto;
        QString error;
        if (!files::WriteText(t.archivoSalida, texto, &error)) {
            t.correcto = false;
            t.mensaje = "No se pudo escribir el archivo " + t.archivoSalida + ": " + error;
            break;
        }

        const TTotalesHojaFactura& h = t.impresion.hoja;
        t.documento.bruto += h.bruto;
        t.documento.descuento1 += h.descuento1;
        t.documento.descuento2 += h.descuento2;
        t.documento.bonificacion += h.bonificacion;
        t.documento.iva += h.iva;
        t.documento.ieps += h.ieps;
        t.documento.total += h.total;
        if (escribeFacturas) {
            bool ok;
            if (t.numero > primerNumero) {
                const QString tipo = TipoMov("tipo_movim");
                ok = venta.RegistraFacturaMovimiento(gSucursal, t.serie,
                                                     tipo.isEmpty() ? QChar(' ') : tipo.at(0),
                                                     t.idMovimiento, t.numero, h.total, h.iva, h.ieps, error) &&
                     venta.CancelaFacturasRecuperadas(error);
            } else {
                ok = venta.ActualizaImportesFactura(t.serie, t.idMovimiento, t.numero, h.total, h.iva,
                                                    h.ieps, error);
            }
            if (!ok) {
                // the sheet is not printed without its row; the document stays posted
                t.correcto = false;
                t.mensaje = "No se pudo registrar la hoja " + t.serie + " " + QString::number(t.numero) +
                            (error.trimmed().isEmpty() ? QString() : ": " + error.trimmed()) +
                            "\r\n" + kDocumentoNoImpreso;
                break;
            }
        }

        if (!ImprimeArchivoTexto(t.archivoSalida, gImpresora.nombre, t.modoImpresora, t.impresora, t.titulo,
                                 QString(), gImpresora.vista_previa,
                                 TipoMov("imprime_logo_empresa") == QLatin1String("S"),
                                 Txt(DMComun->DataTipoMov.get(), "numero_copias_a_imprimir").toInt(), 0,
                                 t.estado.altoLinea, t.estado.tamanoLetra, &error)) {
            t.correcto = false;
            t.mensaje = error;
            break;
        }
        venta.DataTaxFactura->EmptyDataSet();
        ++t.numero;
        // without a detail area no sheet moves through the lines
        if (t.estado.primerDetalle == 0)
            break;
    } while (!lineas.Eof() && t.correcto);
    return t.correcto;
}
