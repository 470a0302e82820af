// Bank commission as a sale line, the rest transfer (F7) and the store
// gift-card check of the payment dialog.
#include <QTableView>

#include "core/datamodule/CvnDMOperaPuntos.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposConfiguracion.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsClaves.h"
#include "core/util/CvnUtilsConexion.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/CvnUtilsProcesos.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Sql.h"
#include "pos/payments/CvnPagos.h"
#include "pos/payments/CvnPagosInterno.h"

using namespace pagos;

namespace {

// One limit used twice by the gift card check: for opening the connection to the head office
// server and for each command sent over it.
constexpr int kTiempoEsperaMatriz = 30;

// The commission line of the tender at `renglon` (1-based), made current.
bool LocalizaLineaComision(const QString& sigla, int renglon)
{
    data::DataSet& g = *DMVenta->DataGridVenta;
    for (g.First(); !g.Eof(); g.Next())
        if (T(g, "Codigo") == sigla && int(N(g, "IdRenglonPago")) == renglon)
            return true;
    return false;
}

// Posts a line of the sale grid without the window's line checks.
bool PostLinea(data::DataSet& g)
{
    auto antes = g.BeforePost;
    g.BeforePost = nullptr;
    const bool ok = g.Post();
    g.BeforePost = antes;
    return ok;
}

} // namespace

// Expects the tender row in edit state, with CantPagada holding the amount before commission; the
// caller posts the row afterwards. The commission goes in twice: as a line in the sale grid and on
// top of the tender's own amount, so the row that causes the charge also pays it. A tender without
// a percentage, or a return, leaves both untouched.
void TFrmPagos::AgregaComisionBancaria()
{
    data::DataSet& fp = FP();
    const double porcentaje = N(fp, "PorcentajeComision");
    if (porcentaje <= 0 || EsDevolucion())
        return;
    const QString sigla = T(fp, "Sigla");
    const int renglon = fp.RecNo();
    const double cant = N(fp, "CantPagada");
    // With 2 percent on 500 the commission is 10.00 and the row ends at 510. A second call on that
    // 510 would give 10.20, charging commission on commission, which is why callers take the old
    // commission off first.
    const double comision = RedondeaDecimales(2, porcentaje / 100 * cant);
    data::DataSet& g = *DMVenta->DataGridVenta;
    // Taken before the search below moves the grid's cursor; it is used only when there turns out
    // to be no line to remove.
    const auto marca = g.GetBookmark();
    if (cant > 0 && comision > 0) {
        QString error;
        // The commission is sold as an article whose code is the tender's Sigla. Its descriptions,
        // taxes and categories come from that article, so without it no line is made and the
        // tender keeps its amount without commission.
        if (!DMComun->LocalizaArticulo(sigla, QString(), QString(), error)) {
            MuestraAviso(false, false, QStringLiteral("Debe existir el artículo ") + sigla +
                                           QStringLiteral(" para agregar la comisión bancaria"));
            return;
        }
        const data::DataSet& a = *DMComun->DataArticulos;
        // An existing commission line is rewritten, so changing the amount does not add a second
        // one. Failing that, a last line with no code is filled in, and a new line is appended
        // only when neither is there.
        if (LocalizaLineaComision(sigla, renglon)) {
            g.Edit();
        } else if (g.Last() && T(g, "Codigo").isEmpty()) {
            g.Edit();
        } else {
            g.Append();
        }
        Fija(g, "Codigo", sigla);
        Fija(g, "CodigoPrevio", sigla);
        Fija(g, "Cantidad", 1);
        Fija(g, "CantidadPrevia", 1);
        Fija(g, "Precio", comision);
        Fija(g, "PrecioPrevio", comision);
        Fija(g, "Descripcion", T(a, "descripcion_corta"));
        Fija(g, "DescripcionLarga", T(a, "descripcion_larga"));
        double ptjeIva = 0, ptjeIeps = 0;
        DMVenta->ObtienePorcentajeImpuesto(T(a, "cod_iva"), ptjeIva);
        DMVenta->ObtienePorcentajeImpuesto(T(a, "cod_ieps"), ptjeIeps);
        Fija(g, "cod_iva", T(a, "cod_iva"));
        Fija(g, "cod_ieps", T(a, "cod_ieps"));
        Fija(g, "PtjeIva", ptjeIva);
        Fija(g, "PtjeIeps", ptjeIeps);
        Fija(g, "Tiene_componentes", T(a, "tiene_componentes"));
        Fija(g, "Dias_de_entrega", N(a, "dias_entrega"));
        Fija(g, "MonedaArticulo", T(a, "moneda"));
        for (int i = 1; i <= 6; ++i)
            Fija(g, QStringLiteral("CodCate%1").arg(i).toLatin1().constData(),
                 T(a, QStringLiteral("cod_cate%1").arg(i).toLatin1().constData()));
        Fija(g, "Puntos_otorga", T(a, "puntos_otorga"));
        // The link back to the tender row: LocalizaLineaComision finds the line by it when the
        // amount changes or goes to zero.
        Fija(g, "IdRenglonPago", renglon);
        // Worked out once quantity, price and tax percentages are in the line.
        Fija(g, "Total", DMVenta->CalculaTotalRenglon());
        Fija(g, "TotalNeto", DMVenta->CalculaTotalRenglon());
        PostLinea(g);
        // The sale's totals have to take in the new line before the tender is raised and the boxes
        // are refreshed.
        DMVenta->CalculaSubtotalVenta();
        DMVenta->CalculaTotalVenta();
        Fija(fp, "CantPagada", cant + comision);
        Fija(fp, "ImporteComision", comision);
    } else {
        // No amount, or a commission that rounds to zero: a line left from an earlier amount is
        // removed and the totals follow. If there was none, the failed search has moved the
        // cursor, so it goes back to where it was.
        if (LocalizaLineaComision(sigla, renglon)) {
            g.Delete();
            DMVenta->CalculaSubtotalVenta();
            DMVenta->CalculaTotalVenta();
        } else {
            g.GotoBookmark(marca);
        }
        Fija(fp, "ImporteComision", 0.0);
    }
    RefrescaTotales();
}

// Adds what is still unpaid to the current tender row, in steps that can be undone: the row is
// saved, changed, posted and then put to ValidaPago. If that refuses, the saved row and its
// commission line are rebuilt.
void TFrmPagos::MnuTransfiereRestoPorPagarClick()
{
    // a typed amount refused on its way in has been said; the rest is not
    // put over it
    if (!AceptaPago()) {
        GridPagos->setFocus();
        return;
    }
    data::DataSet& fp = FP();
    const QString tipoPago = T(fp, "TipoPago");
    // The bank approved a given amount, so a row with a tracking id must not change under it; the
    // cashier has to zero the payment first.
    if (!T(fp, "IdSeguimientoBanco").isEmpty()) {
        MuestraAviso(false, false,
                     QStringLiteral("No se permite realizar la transferencia.\r\nEste pago ya tiene una "
                                    "autorización bancaria. \r\nCancele este pago primero poniendo el "
                                    "importe en cero"));
        GridPagos->setFocus();
        return;
    }
    if ((EsDevolucion() && tipoPago == QLatin1String("R")) ||
        (EsVenta() && tipoPago == QLatin1String("D"))) {
        MuestraAviso(false, false, T(fp, "Descripcion") + QStringLiteral("\r\nno permitida en esta operacion"));
        GridPagos->setFocus();
        return;
    }
    const double tipoCambio = N(fp, "TipoCambio");
    // the row as the cashier left it, for a refusal
    QVariantList antes;
    for (int i = 0; i < fp.FieldCount(); ++i)
        antes << fp.Fields(i).AsVariant();
    // Saved along with the row, because the count of redeemed points has to match the amount the
    // row holds.
    const int redimidosAntes = puntosRedimidos;
    fp.Edit();
    // The commission is taken off before the rest is added. A row of 510 with 10 of commission and
    // 300 unpaid, at an exchange rate of 1, becomes 500 + 300 = 800; at 2 percent the new
    // commission is 16 and the row ends at 816.
    const double sinComision = qMax(N(fp, "CantPagada") - N(fp, "ImporteComision"), 0.0);
    const double previo = ADocumento(sinComision, tipoCambio);
    // The sum is made and rounded in the document's currency, as the rest is kept in it, and then
    // turned back into the tender's own.
    double nuevo = R2(previo + N(V(), "RestaPorPagar"));
    nuevo = DeDocumento(nuevo, tipoCambio);
    // a points tender pays the rest, this row's own amount counted as not yet
    // paid, up to what the points the other rows leave are worth
    if (T(fp, "PuntosOtorga") == QLatin1String("-1") && DMComun->DataGenerales) {
        const int cliente = int(N(V(), "NumeroCliente"));
        if (cliente > 0 && DMComun->LocalizaCliente(cliente, T(V(), "SucursalCliente"))) {
            const double acumulados = N(*DMComun->DataClientes, "puntos_acumulados");
            const double minimo = N(*DMComun->DataGenerales, "puntos_minimos");
            const int disponibles = int(N(*DMComun->DataClientes, "puntos_acumulados") -
                                        N(*DMComun->DataClientes, "puntos_utilizados"));
            // The minimum is compared with the accumulated points, not with those left after use,
            // and does not apply to returns. With 1000 accumulated, 200 used and 300 redeemed by
            // other rows, this row can pay at most what 500 points are worth.
            if (disponibles > 0 && (acumulados >= minimo || EsDevolucion()))
                nuevo = qMin(PesosPorPuntos(qMax(disponibles - PuntosOtrosPagos(previo), 0)), nuevo);
        }
    }
    Fija(fp, "CantPagada", nuevo);
    AgregaComisionBancaria();
    fp.Post();
    // The validation comes after the Post, so it sees the row with its new amount and commission;
    // previo tells it what the row held before.
    if (ValidaPago(true, false, previo)) {
        DMVenta->CalculaPagosVenta();
        if (T(fp, "ConNumero") == QLatin1String("S") && T(fp, "NumTarjeta").isEmpty() &&
            N(fp, "CantPagada") != 0)
            GridPagos->setCurrentIndex(ModeloPagos->index(fp.CurrentRow(), kColNumero));
    } else {
        // refused: the row keeps what was typed, its commission line with it
        puntosRedimidos = redimidosAntes;
        fp.Edit();
        // Puts every field back, including any the validation may have changed.
        for (int i = 0; i < fp.FieldCount() && i < antes.size(); ++i)
            fp.Fields(i).SetAsVariant(antes[i]);
        // The restored amount includes the old commission, so it is set without it and the
        // commission is added again. That also corrects the sale line, which by now carries the
        // refused amount's commission: in the example above it goes from 16 back to 10 and the row
        // to 510. A row that was at zero loses the line.
        Fija(fp, "CantPagada", sinComision);
        AgregaComisionBancaria();
        fp.Post();
        DMVenta->CalculaPagosVenta();
    }
    RefrescaTotales();
    GridPagos->setFocus();
}

// Checks tenders of type C and L; others pass at once. An L card is looked up over the till's
// usual connection, a C card on the head office server. The text in mensaje doubles as the state:
// once a step fills it, later checks are skipped, but connections are still closed and the notice
// is shown at the end.
bool TFrmPagos::VerificaTarjetaRegalo()
{
    data::DataSet& fp = FP();
    const QString tipoPago = T(fp, "TipoPago");
    if (tipoPago != QLatin1String("C") && tipoPago != QLatin1String("L"))
        return true;
    const QString numero = T(fp, "NumTarjeta");
    QString mensaje, notaServidor;
    bool esNumero = false;
    // The first three characters are the issuing branch and the next ten the card id:
    // 0010000012345 gives branch 001 and id 12345. A number too short to have an id fails the
    // conversion and is refused.
    const QString parteTarjeta = numero.mid(3, 10);
    const qint64 idTarjeta = parteTarjeta.toLongLong(&esNumero);
    const QString sucursal = numero.left(3);
    if (!esNumero)
        mensaje = QStringLiteral("Numero de tarjeta de regalo ") + parteTarjeta + QStringLiteral(" incorrecto");
    else if (!DMComun->LocalizaSucursal(sucursal))
        mensaje = QStringLiteral("Sucursal de tarjeta de regalo ") + sucursal + QStringLiteral(" incorrecta");
    data::Connection* conexion = DMComun->Conexion0();
    data::Connection& otra = *DMComun->ADOConectOtraSucursal;
    if (tipoPago == QLatin1String("C") && mensaje.isEmpty()) {
        const QString matriz = T(*DMComun->DataGenerales, "sucursal_matriz");
        if (matriz.isEmpty() || !DMComun->LocalizaSucursal(matriz)) {
            mensaje = QStringLiteral("Sucursal matriz indefinida en parámetros generales del sistema");
        } else {
            // Reads the row LocalizaSucursal has just moved to, so no other branch may be located
            // before the connection data has been taken from it.
            const data::DataSet& suc = *DMComun->DataSucursales;
            const QString servidor = T(suc, "servidor");
            const QString baseDatos = T(suc, "base_datos");
            const QString proveedor = T(suc, "provider");
            if (servidor.isEmpty() || baseDatos.isEmpty() || proveedor.isEmpty()) {
                mensaje = QStringLiteral("Sucursal matriz ") + matriz +
                          QStringLiteral(" sin parámetros de conexión definidos");
            } else {
                notaServidor = QStringLiteral("\r\n en servidor ") + servidor + QStringLiteral("  bd: ") + baseDatos;
                const QString cadena = ArmaCadenaConexion(servidor, baseDatos, proveedor, T(suc, "usuario"),
                                                          DecodificaClaveIni(T(suc, "clave")));
                // Only a till outside the head office dials the VPN. Where the branch asks for it,
                // the till number is added to the entry name: entry matriz on till 4 becomes
                // matriz4.
                if (gSucursal != matriz) {
                    QString entrada = T(suc, "nombre_conexion_vpn");
                    if (!entrada.isEmpty() && T(suc, "anexar_caja_a_nombre_vpn") == QLatin1String("S"))
                        entrada += QString::number(gCaja);
                    if (!entrada.isEmpty()) {
                        QString error;
                        // A failed dial is only logged; whether the check can go on is decided by
                        // opening the database below.
                        if (!ConectaRAS(entrada, T(suc, "usuario_conexion_vpn"),
                                        DecodificaClaveIni(T(suc, "clave_conexion_vpn")), &error))
                            EscribeBitacora(error);
                    }
                }
                otra.Close();
                otra.SetConnectionTimeout(kTiempoEsperaMatriz);
                if (!otra.Open(TipoBase(), cadena, baseDatos) || !otra.SetCommandTimeout(kTiempoEsperaMatriz)) {
                    EscribeBitacora(otra.LastError());
                    otra.Close();
                    mensaje = QStringLiteral("No se pudo conectar el servidor de la matriz \r\n") + servidor;
                } else {
                    // Switched only once the connection is open and its time limit set, so the
                    // query never runs on a half-prepared one.
                    conexion = &otra;
                }
            }
        }
        if (!mensaje.isEmpty())
            mensaje += QStringLiteral("\r\n") + QStringLiteral(" para verificar la tarjeta de regalo ") + numero;
    }
    if (mensaje.isEmpty()) {
        // The card is only read: it must exist and have no redeeming movement. Nothing here marks
        // it as used.
        data::Query q(conexion);
        q.SetSQL(QStringLiteral("select * from tarjetas_regalo  where sucursal_genera=") + data::Quote(sucursal) +
                 QStringLiteral(" and id_tarjeta=") + QString::number(idTarjeta));
        if (!q.Open())
            mensaje = q.LastError() + QStringLiteral("\r\n") + QStringLiteral(" al verificar tarjeta de regalo ") +
                      numero;
        else if (q.IsEmpty())
            mensaje = QStringLiteral("Tarjeta de Regalo ") + numero + QStringLiteral(" no existente");
        else if (q.FieldByName(QStringLiteral("id_movimiento_canjea")).AsInteger() != 0)
            mensaje = QStringLiteral("Tarjeta de Regalo ") + numero + QStringLiteral(" ya utilizada");
        // Names the server that was asked; the note is empty for L cards.
        if (!mensaje.isEmpty())
            mensaje += notaServidor;
        // The query is closed before the connection it may be running on.
        q.Close();
    }
    if (otra.IsOpen())
        otra.Close();
    if (gDesconectaVPNActiva && !gConexionVPNActiva.isEmpty())
        DesconectaRAS(gConexionVPNActiva);
    // The checks above moved the shared branch table to the card's branch or the head office; it
    // goes back to this till's own, on failure too.
    DMComun->LocalizaSucursal(gSucursal);
    if (!mensaje.isEmpty())
        MuestraAviso(false, false, mensaje);
    return mensaje.isEmpty();
}
