// Card vouchers after the sale ticket: a promissory note for store credit
// and points, the card-payment voucher of a bank card (composed here or
// taken whole from the bank terminal), one per copy label of the tender's
// PAGARE_<code>.txt.
#include <QDateTime>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaPuntos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsArchivos.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/TPString.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "pos/payments/CvnImprimeTicketInterno.h"
#include "pos/sale/CvnDMVentas.h"

namespace ticket {

namespace {

// Characters desde..desde+3 (1-based) of four blocks joined by one blank.
QString Bloques(const QString& numero, int desde)
{
    QStringList bloques;
    for (int i = 0; i < 4; ++i)
        bloques << numero.mid(desde - 1 + 4 * i, 4);
    return bloques.join(QLatin1Char(' '));
}

QString Vence(const QString& fecha)
{
    return QStringLiteral("VENCE ") + fecha.mid(2, 2) + QStringLiteral(" / ") + fecha.mid(0, 2);
}

// Non-blank lines of the wording, trimmed and centred (wrapped when asked).
void Leyendas(TTrabajoTicket& t, const TTextoPagare& pagare, int desde, int hasta, bool ajusta)
{
    for (int i = desde; i <= hasta && t.correcto; ++i) {
        const QString linea = QuitaEspacios(pagare.Lineas[i - 1]);
        if (linea.isEmpty())
            continue;
        if (ajusta)
            t.Ajustada(linea, true);
        else
            t.Centrada(linea);
    }
}

void CentradaCortada(TTrabajoTicket& t, const QString& texto)
{
    t.Centrada(QuitaEspacios(texto.left(t.ancho)));
}

void Pagare(TTrabajoTicket& t, const data::DataSet& fp, const TTextoPagare& pagare,
            const QString& etiqueta)
{
    CentradaCortada(t, Generales("nombre_empresa"));
    t.Vacia();
    CentradaCortada(t, gNombreSucursal);
    CentradaCortada(t, TipoMov("descripcion"));
    CentradaCortada(t, QStringLiteral("AFILIACION: ") + Texto(fp, "AfiliacionPagare"));
    t.Vacia();
    const bool conPuntos = Texto(fp, "PuntosOtorga").trimmed() == QLatin1String("-1");
    QString numero = Texto(fp, "NumTarjeta").trimmed().left(30);
    if (!conPuntos)
        numero = Bloques(numero, numero.size() < 17 ? 1 : 4);
    CentradaCortada(t, numero);
    t.Vacia();
    const QString vence = Texto(fp, "FechaVence");
    if (!vence.trimmed().isEmpty()) {
        CentradaCortada(t, Vence(vence));
        t.Vacia();
    }
    if (!Texto(fp, "NumAutorizacion").isEmpty()) {
        CentradaCortada(t, QStringLiteral("AUT. NO.     ") + Texto(fp, "NumAutorizacion"));
        t.Vacia();
    }
    const double pagado = Numero(fp, "CantPagada");
    const double comision = Numero(fp, "ImporteComision");
    if (comision > 0) {
        CentradaCortada(t, QStringLiteral("IMPORTE     ") + Moneda(pagado - comision));
        CentradaCortada(t, QStringLiteral("COMISION    ") + Moneda(comision));
    }
    CentradaCortada(t, QStringLiteral("TOTAL M.N.  ") + Moneda(pagado));
    if (conPuntos)
        CentradaCortada(t, Cantidad(PuntosParaPagar(pagado)) + QStringLiteral(" PUNTOS"));
    t.Vacia();
    Leyendas(t, pagare, 1, 7, true);
    t.Vacia(3);
    CentradaCortada(t, QStringLiteral("FIRMA  ") + QString(t.ancho - 8, u'_'));
    if (DMComun->DataClientes->FieldByName(QStringLiteral("numero_cliente")).AsInteger() > 0)
        CentradaCortada(t, Texto(*DMComun->DataClientes, "nombre"));
    t.Vacia();
    QString pie = QString::number(gCaja) + QLatin1Char('/');
    if (!gOperacionReimpresion)
        pie += Texto(*DMVenta->DataVenta, "Cajero").trimmed() + QLatin1Char('/');
    pie += RellenaDerecha(QString::number(t.folio), 10)
        + FormateaFechaHora(QStringLiteral("dd mmm yyyy hh:mm"), t.fechaHora);
    CentradaCortada(t, pie);
    t.Vacia();
    Leyendas(t, pagare, 8, 14, true);
    t.Vacia();
    CentradaCortada(t, etiqueta);
}

void VoucherBancario(TTrabajoTicket& t, const data::DataSet& fp, const TTextoPagare& pagare,
                     const QString& etiqueta)
{
    const QString terminal = Texto(fp, "Voucher");
    if (gUsaAutorizacionBancaria || !terminal.isEmpty()) {
        // Pieces ended by '|'; a last piece without its end is printed too.
        QStringList piezas = terminal.split(QLatin1Char('|'));
        if (!piezas.isEmpty() && piezas.last().isEmpty())
            piezas.removeLast();
        for (const QString& pieza : piezas) {
            if (!t.correcto)
                break;
            if (QuitaEspacios(pieza).isEmpty())
                t.Vacia();
            else
                t.Ajustada(pieza, true);
        }
        return;
    }
    t.Ajustada(Texto(fp, "Descripcion").trimmed(), true);
    t.Vacia();
    t.Ajustada(Generales("nombre_comercial").trimmed(), true);
    t.Ajustada(QStringLiteral("FECHA ") + FormateaFechaHora(QStringLiteral("dd mmm yyyy hh:mm"), t.fechaHora),
               true);
    t.Ajustada(QStringLiteral("AFILIACION: ") + Texto(fp, "AfiliacionPagare"), true);
    t.Vacia();
    const QString guardado = Texto(fp, "NumTarjeta").trimmed().left(30);
    QString numero = guardado;
    if (!numero.isEmpty() && QStringLiteral("BKMS").contains(numero.at(0)))
        numero = numero.mid(1);
    numero = etiqueta.contains(QLatin1String("CLIENTE"))
        ? QStringLiteral("************") + Ultimos4(numero)
        : Bloques(numero, 1);
    if (!etiqueta.isEmpty())
        t.Ajustada(etiqueta, true);
    t.Centrada(numero);
    t.Centrada(Vence(Texto(fp, "FechaVence")));
    t.Vacia();
    t.Centrada(TipoMov("tipo_movim") == QLatin1String("E") ? QStringLiteral("DEVOLUCION")
                                                         : QStringLiteral("VENTA"));
    t.Vacia();
    t.Centrada(QStringLiteral("TOTAL M.N. ") + Moneda(Numero(fp, "CantPagada")));
    t.Vacia();
    const QString entrada = guardado.startsWith(QLatin1Char('S')) ? QStringLiteral("D@1")
                                                                   : QStringLiteral("T@1");
    t.Centrada(RellenaDerecha(entrada, 5) + QStringLiteral("APROBACION: ")
               + Texto(fp, "NumAutorizacion"));
    t.Vacia(2);
    t.Centrada(QStringLiteral("FIRMA  ") + QString(t.ancho - 8, u'_'));
    t.Vacia();
    Leyendas(t, pagare, 1, 7, false);
    Leyendas(t, pagare, 8, 14, false);
}

} // namespace

void ImprimeVouchers(TTrabajoTicket& t)
{
    data::DataSet& fp = *DMVenta->DataFormasPago;
    const bool logo = TipoMov("imprime_logo_empresa") == QLatin1String("S");
    for (fp.First(); !fp.Eof() && t.correcto; fp.Next()) {
        if (Numero(fp, "CantPagada") <= 0 || Texto(fp, "ImprimeVoucher") != QLatin1String("S"))
            continue;
        TTextoPagare pagare;
        if (!LeeTextoPagare(Texto(fp, "Sigla"), pagare) || pagare.LineasPie == 0)
            continue;
        for (int copia = 0; copia < pagare.LineasPie && t.correcto; ++copia) {
            const QString etiqueta = Mayusculas(pagare.Lineas[14 + copia]);
            TTrabajoTicket v;
            v.folio = t.folio;
            v.idMovimiento = t.idMovimiento;
            v.fechaHora = t.fechaHora;
            v.ancho = t.ancho;
            v.modo = t.modo;
            if (!v.Crea(QStringLiteral("Pagare_Caja"))) {
                t.mensaje += (t.mensaje.isEmpty() ? QString() : QStringLiteral("\n")) + v.mensaje;
                continue;
            }
            if (Texto(fp, "EsTarjetaCredito") == QLatin1String("S"))
                VoucherBancario(v, fp, pagare, etiqueta);
            else
                Pagare(v, fp, pagare, etiqueta);
            if (!v.Cierra()) {
                // A voucher not written whole is not printed; nor the rest.
                t.mensaje += (t.mensaje.isEmpty() ? QString() : QStringLiteral("\n")) + v.mensaje;
                t.correcto = false;
                break;
            }
            ImprimeTrabajo(v, QString(), logo, 1);
            if (!v.mensaje.isEmpty())
                t.mensaje += (t.mensaje.isEmpty() ? QString() : QStringLiteral("\n")) + v.mensaje;
        }
    }
    fp.First();
}

} // namespace ticket
