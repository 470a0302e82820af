#include "pos/cut/CvnImprimeCorte.h"

#include <QFile>
#include <QHash>
#include <cmath>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaImpresora.h"
#include "core/datamodule/CvnDMOperaSucursales.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/printing/CvnGeneraImpresion.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnServicios.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposImpresora.h"
#include "core/util/CvnTiposPagos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsArchivos.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/TPString.h"
#include "exchange/CvnExportaVentasNomina.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "pos/cut/CvnCorteInterno.h"
#include "pos/cut/CvnRepCorteDesglosado.h"
#include "pos/sale/CvnDMVentas.h"

// estado: proceso: a seam to the outside, replaced only by tests
TServiciosImprimeCorte ServiciosImprimeCorte;
[[maybe_unused]] const bool kServiciosImprimeCorte = RegistraServicios<ServiciosImprimeCorte>();

namespace {

constexpr int kAncho = 40;

QString Texto(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsString().trimmed();
}

double Numero(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsFloat();
}

QString L(const QString& x, int n) { return RellenaIzquierda(x, n); }
QString R(const QString& x, int n) { return RellenaDerecha(x, n); }
QString C(const QString& x) { return Centra(x, kAncho); }
QString Entero(double v) { return FormateaNumero(gFormatoEntero, v); }
QString Importe(double v) { return FormateaNumero(gFormatoImporte, v); }
QString Moneda(double v) { return FormateaNumero(gFormatoMoneda, v); }

bool EsMovimientoCaja(const QString& codigo)
{
    return codigo == QLatin1String("REC") || codigo == QLatin1String("FOIA") ||
           codigo == QLatin1String("FOIR");
}

// The rows of the report's cut or period.
QString CondicionCorte(const QString& sucursalInicial, const QString& sucursalFinal,
                       const QString& cajero, int modo, int folio, const QDateTime& desde,
                       const QDateTime& hasta)
{
    QString sql = " where sucursal>=" + data::QuoteTrimmed(sucursalInicial) +
                  " and sucursal<=" + data::QuoteTrimmed(sucursalFinal);
    if (modo == 2)
        sql += " and fecha_hora_corte>=" + data::QuoteDateTimeOrZero(desde) +
               " and fecha_hora_corte<=" + data::QuoteDateTimeOrZero(hasta);
    else
        sql += " and fecha_hora_corte=" + data::QuoteDateTimeOrZero(desde) + " and cajero_corte=" +
               data::QuoteTrimmed(cajero) + " and folio_corte=" + data::QuoteAsText(folio);
    return sql;
}

struct TReporteCorte {
    QFile archivo;
    QString error;
    bool ok = true;
    int contador = 1;
    bool encabezado = false;

    QString sucursalInicial, sucursalFinal, cajero, condicion, recibe, folios;
    bool inicial = false;
    int modo = 0;
    int folio = 0;
    QDateTime desde, hasta;

    double efectivo = 0, documentos = 0, credito = 0, abonos = 0;
    int devoluciones = 0;
    double importeDevoluciones = 0, cargasMonedero = 0, promocionesMonedero = 0;
    double faltantes = 0, sobrantes = 0;

    void Linea(const QString& t) { EscribeLinea(archivo, t, true, error, ok, contador); }
    void NoVacia(const QString& t) { EscribeLineaNoVacia(archivo, t, true, error, ok, contador); }
    // A person's name after its label, within the report's width: what does
    // not fit goes on under the name.
    void Nombre(const QString& etiqueta, const QString& nombre)
    {
        for (const QString& linea : AjustaConSangria(etiqueta, nombre, kAncho))
            NoVacia(linea);
    }
    void Vacias(int n) { EscribeLineasVacias(archivo, n, contador, error, ok); }

    bool Abre(data::Query& q, const QString& sql, QString& mensaje)
    {
        q.SetConnection(&corte::Conexion());
        return corte::Abre(q, data::dialect::DatePrefix(TipoBase()) + sql, mensaje);
    }

    void Encabezado();
    void MovimientosFondo();
    void Renglon(const QString& codigo, const QString& tipoPago, double importe, double extranjero,
                 double doctos, double cuenta, bool conDoctos = false);
    void AbonosDevoluciones();
    void SeccionEfectivo();
    void SeccionFormasPago();
    void Totales();
    void Recolecciones();
    void Entregas(bool pesos, const QString& grupo);
    void Devoluciones();
    void Firmas();
};

void TReporteCorte::Encabezado()
{
    if (!ok || encabezado)
        return;
    encabezado = true;
    NoVacia(C(gNombreComercial));
    NoVacia(C(gNombreSucursal));
    Vacias(1);
    QString titulo, segundo, sucursales;
    if (modo == 1) {
        titulo = QStringLiteral("ARQUEO DE CAJA");
    } else if (modo == 2) {
        if (desde.date() == hasta.date()) {
            titulo = QStringLiteral("CORTE FINAL DEL DIA ") +
                     FormateaFechaHora(QStringLiteral("dd mmm yyyy"), desde);
        } else {
            titulo = QStringLiteral("CORTES DEL ") +
                     FormateaFechaHora(QStringLiteral("dd mmm yyyy hh:mm"), desde);
            segundo = QStringLiteral(" AL ") +
                      FormateaFechaHora(QStringLiteral("dd mmm yyyy hh:mm"), hasta);
        }
        sucursales = sucursalInicial != sucursalFinal
                         ? QStringLiteral("Sucursales: ") + sucursalInicial +
                               QStringLiteral(" a ") + sucursalFinal
                         : QStringLiteral("Sucursal: ") + sucursalInicial;
    } else {
        titulo = inicial ? QStringLiteral("CORTE INICIAL EN CEROS")
                         : QStringLiteral("CORTE DE FIN DE TURNO");
    }
    NoVacia(C(titulo));
    NoVacia(C(segundo));
    NoVacia(C(sucursales));
    NoVacia(C(QStringLiteral("Obtenido en: ") + gNombreSucursal));
    const data::Query& c = *DMComun->DataCorteResumen;
    if (modo != 2) {
        Vacias(1);
        Nombre(R(QStringLiteral("CAJERO:"), 10), Texto(c, "nombre_cajero"));
        NoVacia(R(QStringLiteral("CAJA:"), 10) + QString::number(c.FieldByName("caja_corte").AsInteger()));
        NoVacia(R(QStringLiteral("FOLIO No."), 10) + QString::number(folio));
        Vacias(1);
        if (Texto(*DMComun->DataGenerales, "pedir_fondo_inicio") == QLatin1String("S")) {
            const double fondo = Numero(c, "fondo_inicio");
            NoVacia(R(QStringLiteral("Total Fondo Inicio:"), 26) + L(Moneda(std::abs(fondo)), 11));
            if (fondo < 0)
                NoVacia(R(QStringLiteral("Total Fondo Retirado:"), 26) + L(Moneda(fondo), 11));
            MovimientosFondo();
            Vacias(1);
        }
        NoVacia(R(QStringLiteral("Inicio Labores:"), 17) +
                R(FormateaFechaHora(QStringLiteral("dd mmm yyyy hh:mm:ss"),
                                    c.FieldByName("fecha_hora_corte").AsDateTime()),
                  21));
        NoVacia(R(QStringLiteral("Termino Labores:"), 17) +
                R(FormateaFechaHora(QStringLiteral("dd mmm yyyy hh:mm:ss"),
                                    c.FieldByName("fecha_hora_fin_corte").AsDateTime()),
                  21));
    }
    QDateTime ahora;
    DMComun->FechaHoraServidor(ahora);
    NoVacia(R(QStringLiteral("Fecha Impresion:"), 17) +
            R(FormateaFechaHora(QStringLiteral("dd mmm yyyy hh:mm:ss"), ahora), 21));
    Vacias(1);
    if (modo == 2 && !folios.isEmpty()) {
        NoVacia(QStringLiteral("Contiene Folios/Cajeros"));
        EscribeTextoAjustado(archivo, folios, 0, kAncho, false, true, error, ok, contador);
        Vacias(1);
    }
    NoVacia(QStringLiteral("COD # MOVS. IMP.MON.EXT  IMPORTE PESOS"));
    NoVacia(QStringLiteral("=== ======= =========== =============="));
}

void TReporteCorte::MovimientosFondo()
{
    data::Query q;
    QString mensaje;
    if (!Abre(q,
              "select * from cortes_detalle" + condicion +
                  " and sigla_pago='EFE' and (cod_movimiento='FOIA' or cod_movimiento='FOIR')"
                  " order by fecha_hora_movim",
              mensaje) ||
        q.RecordCount() < 2)
        return;
    Vacias(1);
    NoVacia(R(QStringLiteral("Ope Fondo Inicio"), 17) + R(QStringLiteral("#_Opera"), 9) +
            L(QStringLiteral("Importe"), 11));
    for (q.First(); !q.Eof(); q.Next())
        NoVacia(R(FormateaFechaHora(QStringLiteral("dd/mm/yyyy hh:mm"),
                                    q.FieldByName("fecha_hora_movim").AsDateTime()),
                  17) +
                R(QString::number(q.FieldByName("folio_movimiento").AsInteger()), 9) +
                L(Importe(Numero(q, "importe_pago_pesos")), 11));
}

void TReporteCorte::Renglon(const QString& codigo, const QString& tipoPago, double importe,
                            double extranjero, double doctos, double cuenta, bool conDoctos)
{
    Encabezado();
    QString t = R(codigo, 4);
    t += cuenta > 0 ? L(Entero(cuenta), 7) : QString(7, QLatin1Char(' '));
    if (conDoctos)
        t += doctos != 0 ? R(L(Entero(doctos), 8), 12) : QString(12, QLatin1Char(' '));
    else
        t += extranjero != 0 ? L(Importe(extranjero), 12) : QString(12, QLatin1Char(' '));
    t += L(Importe(importe), tipoPago == QLatin1String("J") ? 13 : 15);
    Linea(t);
}

void TReporteCorte::AbonosDevoluciones()
{
    data::Query q;
    QString mensaje;
    if (!Abre(q, "select * from cortes_detalle" + condicion, mensaje)) {
        MuestraAviso(false, true, mensaje);
        return;
    }
    for (q.First(); ok && !q.Eof(); q.Next()) {
        const QString codigo = Texto(q, "cod_movimiento");
        if (codigo == QLatin1String("ABON") || codigo == QLatin1String("ABDE"))
            abonos += Numero(q, "importe_pago_pesos");
        if (Numero(q, "importe_venta") < 0) {
            ++devoluciones;
            importeDevoluciones -= Numero(q, "importe_pago_pesos");
        }
    }
}

void TReporteCorte::SeccionEfectivo()
{
    data::Query q;
    QString mensaje;
    int cuentaEfectivo = 0, cuentaCambio = 0;
    double pesosEfectivo = 0, pesosCambio = 0;
    if (Abre(q,
             "select * from cortes_detalle" + condicion +
                 " and sigla_pago='EFE' order by sucursal, fecha_hora_corte, cajero_corte, "
                 "folio_corte, sigla_pago",
             mensaje)) {
        for (q.First(); !q.Eof(); q.Next()) {
            const QString codigo = Texto(q, "cod_movimiento");
            if (EsMovimientoCaja(codigo))
                continue;
            if (codigo == QLatin1String("CDO")) {
                ++cuentaCambio;
                pesosCambio += Numero(q, "importe_pago_pesos");
            } else {
                ++cuentaEfectivo;
                if (Texto(q, "sigla_pago") != gPagoRedimePuntos.trimmed())
                    pesosEfectivo += Numero(q, "importe_pago_pesos");
            }
        }
    }
    Renglon(QStringLiteral("EFE"), QString(), pesosEfectivo, 0, 0, cuentaEfectivo);
    Renglon(QStringLiteral("CDO"), QString(), pesosCambio, 0, 0, cuentaCambio);
    NoVacia(QStringLiteral("                        =============="));
    efectivo = pesosEfectivo + pesosCambio;
    Renglon(QStringLiteral("TEF"), QString(), efectivo, 0, 0, 0);
    Vacias(1);
}

void TReporteCorte::SeccionFormasPago()
{
    data::DataSet& fp = *DMVenta->DataFormasPago;
    int total = 0;
    bool alguno = false;
    // which tenders move a customer's balance (credit)
    QHash<QString, QString> saldos;
    {
        data::Query p;
        QString mensaje;
        if (!Abre(p, "select cod_pago, afecta_saldos from pagos", mensaje)) {
            MuestraAviso(false, true, mensaje);
            return;
        }
        for (p.First(); !p.Eof(); p.Next())
            saldos.insert(Texto(p, "cod_pago"), Texto(p, "afecta_saldos"));
    }
    for (fp.First(); !fp.Eof(); fp.Next()) {
        const QString sigla = Texto(fp, "Sigla");
        if (sigla == QLatin1String("EFE"))
            continue;
        data::Query q;
        QString mensaje;
        if (!Abre(q, "select * from cortes_detalle" + condicion + " and sigla_pago=" +
                         data::QuoteTrimmed(sigla),
                  mensaje)) {
            MuestraAviso(false, true, mensaje);
            return;
        }
        if (q.IsEmpty())
            continue;
        int cuenta = 0;
        double pesos = 0, extranjero = 0;
        for (q.First(); !q.Eof(); q.Next()) {
            if (EsMovimientoCaja(Texto(q, "cod_movimiento")))
                continue;
            ++cuenta;
            if (sigla != gPagoRedimePuntos.trimmed()) {
                pesos += Numero(q, "importe_pago_pesos");
                extranjero += Numero(q, "importe_pago_dolares");
            }
            const QString saldo = saldos.value(sigla);
            if (saldo == QLatin1String("1") || saldo == QLatin1String("2"))
                credito += Numero(q, "importe_pago_pesos");
        }
        const QString tipoPago = Texto(fp, "TipoPago");
        if (tipoPago != QLatin1String("J"))
            documentos += pesos;
        total += cuenta;
        alguno = alguno || cuenta > 0;
        Renglon(sigla, tipoPago, pesos, extranjero, 0, cuenta);
    }
    if (alguno)
        NoVacia(QStringLiteral("    =======             =============="));
    Renglon(QStringLiteral("TDO"), QString(), documentos, 0, 0, total);
    Vacias(1);
}

void TReporteCorte::Totales()
{
    Encabezado();
    NoVacia(R(QStringLiteral("TOTAL VENTA"), 23) +
            L(Moneda(efectivo + documentos - abonos - cargasMonedero - promocionesMonedero), 15));
    NoVacia(R(QStringLiteral("TOTAL ABONOS"), 23) + L(Moneda(abonos), 15));
    NoVacia(R(QStringLiteral("TOTAL CREDITO"), 23) + L(Moneda(-credito), 15));
    if (gUsaMonedero) {
        NoVacia(R(QStringLiteral("TOTAL RECARGAS MONEDERO"), 23) + L(Moneda(cargasMonedero), 15));
        NoVacia(R(QStringLiteral("TOTAL ABONOS MONEDERO"), 23) +
                L(Moneda(promocionesMonedero), 15));
    }
    Vacias(1);
}

void TReporteCorte::Recolecciones()
{
    data::Query q;
    QString mensaje;
    if (!Abre(q,
              "select sigla_pago, sum(importe_pago_pesos) importe, count(*) cuantos, "
              "sum(num_doctos_recolectados) doctos from cortes_detalle" +
                  condicion + " and cod_movimiento='REC' group by sigla_pago order by sigla_pago",
              mensaje) ||
        q.IsEmpty())
        return;
    NoVacia(QStringLiteral("RECOLECCIONES #DOCS"));
    double total = 0, doctos = 0, cuenta = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        Renglon(Texto(q, "sigla_pago"), QString(), -Numero(q, "importe"), 0, Numero(q, "doctos"),
                Numero(q, "cuantos"), true);
        total += Numero(q, "importe");
        doctos += Numero(q, "doctos");
        cuenta += Numero(q, "cuantos");
    }
    NoVacia(doctos != 0 ? QStringLiteral("    ======= =======     ==============")
                        : QStringLiteral("    =======             =============="));
    Renglon(QStringLiteral("REC"), QString(), -total, 0, doctos, cuenta, true);
    Vacias(1);
}

void TReporteCorte::Entregas(bool pesos, const QString& grupo)
{
    data::DataSet& fp = *DMVenta->DataFormasPago;
    bool escribio = false;
    double entregado = 0, esperado = 0;
    faltantes = sobrantes = 0;
    for (fp.First(); !fp.Eof(); fp.Next()) {
        if ((Numero(fp, "TipoCambio") <= 1) != pesos)
            continue;
        if (Numero(fp, "ImportePorEntregarPesos") == 0 && Numero(fp, "ImporteEntregadoPesos") == 0 &&
            fp.FieldByName("DoctosEntregados").AsInteger() == 0 &&
            fp.FieldByName("DoctosPorEntregar").AsInteger() == 0)
            continue;
        const QString pregunta = Texto(fp, "PreguntaImporte");
        const bool importe = pregunta == QLatin1String("S") || pregunta == QLatin1String("U");
        double e = 0, x = 0;
        if (importe) {
            e = Numero(fp, pesos ? "ImporteEntregadoPesos" : "ImporteEntregadoDolares");
            x = Numero(fp, pesos ? "ImportePorEntregarPesos" : "ImportePorEntregarDolares");
            const double diferencia = e - x;
            if (diferencia < 0)
                faltantes += diferencia;
            else
                sobrantes += diferencia;
            entregado += e;
            esperado += x;
        }
        if (!importe && Texto(fp, "PreguntaDoctos") != QLatin1String("S"))
            continue;
        if (!escribio) {
            if (!encabezado) {
                Encabezado();
            } else {
                NoVacia(QStringLiteral("Pago       Entregado     Por Entregar "));
                NoVacia(QStringLiteral("====     ============== =============="));
            }
            escribio = true;
        }
        NoVacia(R(Texto(fp, "Sigla"), 8) + L(Importe(e), 15) + L(Importe(x), 15));
    }
    if (!escribio)
        return;
    NoVacia(QStringLiteral("         ============== =============="));
    NoVacia(QString(8, QLatin1Char(' ')) + L(Moneda(entregado), 15) + L(Moneda(esperado), 15));
    Vacias(1);
    // within a currency a shortage and a surplus net out
    const double neto = RedondeaDecimales(2, faltantes + sobrantes);
    if (neto < 0)
        NoVacia(QStringLiteral("Hay un faltante de ") + Moneda(neto) + QStringLiteral(" ") + grupo);
    else if (neto > 0)
        NoVacia(QStringLiteral("Hay un sobrante de ") + Moneda(neto) + QStringLiteral(" ") + grupo);
    else
        NoVacia(QStringLiteral("Entrega Correcta. No Hay Diferencia"));
    Vacias(1);
}

void TReporteCorte::Devoluciones()
{
    if (devoluciones <= 0)
        return;
    NoVacia(QStringLiteral("DEVOLUCIONES") + L(Entero(devoluciones), 10) +
            L(Moneda(-importeDevoluciones), 16));
    Vacias(1);
}

void TReporteCorte::Firmas()
{
    if (modo == 2 || inicial)
        return;
    Vacias(2);
    Nombre(QStringLiteral("ENTREGA "), Texto(*DMComun->DataCorteResumen, "nombre_cajero"));
    Vacias(2);
    if (!recibe.isEmpty())
        Nombre(QStringLiteral("RECIBE  "), recibe);
}

bool ImprimeCortePropio(const QString& sucursalInicial, const QString& sucursalFinal,
                        const QString& cajero, bool inicial, int modo, int folio,
                        const QDateTime& desde, const QDateTime& hasta)
{
    TReporteCorte r;
    r.sucursalInicial = sucursalInicial.trimmed();
    r.sucursalFinal = sucursalFinal.trimmed();
    r.cajero = cajero.trimmed();
    r.inicial = inicial;
    r.modo = modo;
    r.folio = folio;
    r.desde = desde;
    r.hasta = hasta;
    r.condicion = CondicionCorte(r.sucursalInicial, r.sucursalFinal, r.cajero, modo, folio, desde,
                                 hasta);
    r.recibe = DMComun->LocalizaUsuario(gUsuario.trimmed())
                   ? Texto(*DMComun->DataUsuarios, "nombre")
                   : gUsuario.trimmed();
    const bool conCaja = DMComun->LocalizaCaja(gCaja, QString());
    const QString idImpresora = conCaja ? Texto(*DMComun->DataCajas, "id_impresora_cortes") : QString();
    const QString impresora = conCaja ? Texto(*DMComun->DataCajas, "impresora_cortes") : QString();
    CargaImpresora(idImpresora);
    const QString modoTexto = gImpresora.tipo_impresora.trimmed().isEmpty()
                                  ? QStringLiteral("M")
                                  : gImpresora.tipo_impresora.trimmed();
    const QString ruta = gDirectorioTrabajo + QStringLiteral("Corte_Caja") +
                         QString::number(gCaja) + QStringLiteral(".txt");
    r.archivo.setFileName(ruta);
    if (!r.archivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        MuestraAviso(false, true,
                     QStringLiteral("No se pudo crear el archivo %1: %2")
                         .arg(ruta, r.archivo.errorString()));
        DMVenta->LimpiaFormasPago();
        return false;
    }
    r.AbonosDevoluciones();
    QString error;
    SumasMonedero(r.sucursalInicial, r.sucursalFinal, quint8(modo), desde, hasta, r.cajero, folio,
                  error, r.cargasMonedero, r.promocionesMonedero);
    if (modo == 2) {
        const data::Query& c = *DMComun->DataCorteResumen;
        data::Query& cortes = const_cast<data::Query&>(c);
        for (cortes.First(); !cortes.Eof(); cortes.Next())
            r.folios += QString::number(c.FieldByName("folio_corte").AsInteger()) +
                        QStringLiteral("/") + Texto(c, "cajero_corte") + QStringLiteral(" ");
        cortes.First();
    }
    r.SeccionEfectivo();
    r.SeccionFormasPago();
    r.Totales();
    r.Recolecciones();
    r.Entregas(true, QStringLiteral("PESOS"));
    r.Entregas(false, QStringLiteral("DOLARES"));
    r.Devoluciones();
    r.Firmas();
    r.archivo.close();
    // a report that could not be written is said so; the saved cut stays
    // and can be reprinted
    if (!r.ok)
        MuestraAviso(false, true,
                     r.error.isEmpty() ? QStringLiteral("No se pudo escribir el archivo ") + ruta
                                       : r.error);
    if (r.ok && r.contador > 2)
        r.ok = ImprimeArchivoTexto(ruta, idImpresora, modoTexto, impresora,
                                   QStringLiteral("Corte de Caja"), QString(), true, true, 1, 0, 0,
                                   0);
    DMVenta->LimpiaFormasPago();
    if (modo == 2 && DMComun->EsPerfil034() && desde.date() == hasta.date())
        ExportaVentasNomina(desde.toString(QStringLiteral("dd/MM/yyyy")), r.sucursalInicial, true,
                            0, gFormatoExportaBrelto.trimmed() == QLatin1String("EXCEL"));
    return r.ok;
}

} // namespace

bool ImprimeCorte(const QString& sucursalInicial, const QString& sucursalFinal,
                  const QString& cajero, bool inicial, int modo, int folio,
                  const QDateTime& desde, const QDateTime& hasta)
{
    if (ServiciosImprimeCorte.ImprimeCorte)
        return ServiciosImprimeCorte.ImprimeCorte(sucursalInicial, sucursalFinal, cajero, inicial,
                                                  modo, folio, desde, hasta);
    return ImprimeCortePropio(sucursalInicial, sucursalFinal, cajero, inicial, modo, folio, desde,
                              hasta);
}

void CargaEntregasCortes(const QString& sucursalInicial, const QString& sucursalFinal,
                         const QString& cajero, int modo, int folio, const QDateTime& desde,
                         const QDateTime& hasta)
{
    DMVenta->LimpiaFormasPago();
    const QString condicion =
        CondicionCorte(sucursalInicial.trimmed(), sucursalFinal.trimmed(), cajero.trimmed(), modo,
                       folio, desde, hasta);
    QString mensaje;
    if (!corte::Abre(*DMComun->DataCorteResumen,
                     data::dialect::DatePrefix(TipoBase()) + "select * from cortes_resumen" + condicion +
                         (modo == 2 ? " and estatus_corte='C'" : "") +
                         " order by sucursal, fecha_hora_corte, cajero_corte, folio_corte",
                     mensaje)) {
        MuestraAviso(false, true, mensaje);
        return;
    }
    data::Query e(&corte::Conexion());
    if (!corte::Abre(e,
                     data::dialect::DatePrefix(TipoBase()) + "select * from cortes_entregas" + condicion +
                         " order by sucursal, fecha_hora_corte",
                     mensaje)) {
        MuestraAviso(false, true, mensaje);
        return;
    }
    data::DataSet& fp = *DMVenta->DataFormasPago;
    for (e.First(); !e.Eof(); e.Next()) {
        if (!fp.Locate(QStringLiteral("Sigla"), Texto(e, "sigla_pago")))
            continue;
        fp.Edit();
        const auto suma = [&](const char* campo, const char* columna) {
            fp.FieldByName(QLatin1String(campo))
                .SetAsFloat(Numero(fp, campo) + Numero(e, columna));
        };
        suma("DoctosPorEntregar", "num_doctos_por_entregar");
        suma("DoctosEntregados", "num_doctos_entregados");
        suma("ImportePorEntregarPesos", "imp_por_entregar_pesos");
        suma("ImporteEntregadoPesos", "imp_entregado_pesos");
        suma("ImportePorEntregarDolares", "imp_por_entregar_dolares");
        suma("ImporteEntregadoDolares", "imp_entregado_dolares");
        fp.Post();
    }
    fp.First();
    DMComun->DataCorteResumen->First();
}

bool ImprimeCorteDesglosado(const QString& cajero, const QString& sucursal, int folio, int caja)
{
    if (ServiciosImprimeCorte.ImprimeCorteDesglosado)
        return ServiciosImprimeCorte.ImprimeCorteDesglosado(cajero, sucursal, folio, caja);
    TfrmRepCorteDesglosado reporte;
    if (!reporte.Genera(cajero.trimmed(), sucursal.trimmed(), folio, caja))
        return false;
    const QString impresora = DMComun->LocalizaCaja(gCaja, QString())
                                  ? Texto(*DMComun->DataCajas, "impresora_reportes")
                                  : QString();
    report::Preview(reporte.Documento, report::ResolvePrinter(impresora), ui::Parent());
    return true;
}
