// Cut rows of a posting and the store gift cards paid with.
#include <QVariant>
#include <algorithm>
#include <memory>
#include <vector>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaTiposMov.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsClaves.h"
#include "core/util/CvnUtilsConexion.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/Command.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "pos/customers/CvnUtilsVenta.h"
#include "pos/cut/CvnCorte.h"
#include "pos/cut/CvnCorteInterno.h"
#include "pos/sale/CvnMonedaPago.h"

namespace corte {

namespace {

QString S(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsString();
}
double F(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsFloat();
}

bool Detalle(TRegistro& r, const QString& sigla, const QString& documento,
             const QString& autorizacion, const QString& seguimiento, double venta, double pesos,
             double dolares, double tipoCambio, int doctos, const QString& quienAutorizo = {})
{
    return RegistraCorteDetalle(r.venta.cajero, gFolioCorte, r.idMovimiento, gFechaHoraCorte,
                                r.folio, r.apartado, r.fechaHora, sigla, r.codigo, documento,
                                autorizacion, seguimiento,
                                quienAutorizo.isEmpty() ? r.usuario : quienAutorizo, venta, pesos, dolares,
                                tipoCambio, doctos, r.venta.numeroCliente, r.venta.sucursalCliente,
                                r.idPago, r.mensaje);
}

// Whole bank-card numbers never reach the cut (it goes to the head office):
// a credit or debit card (the tender's es_tarjeta_credito) keeps its last
// four digits.
QString DocumentoCorte(const TPagoVenta& pago, const QString& numero)
{
    if (numero.isEmpty() || pago.esTarjetaCredito != QLatin1String("S"))
        return numero;
    return QStringLiteral("**") + numero.trimmed().right(4);
}

} // namespace

bool RegistraMovimientoEfectivoCorte(TRegistro& r, const QString& sigla, double pesos,
                                     double dolares)
{
    if (!Detalle(r, sigla, QString(), QString(), QString(), 0, pesos, dolares, 1, 0))
        return false;
    return ActualizaTotalesCorte(r, pesos, 0, 0);
}

bool RegistraPagosCorte(TRegistro& r)
{
    const bool caja = r.codigo == "CDO" || r.codigo == "REC" || r.codigo == "FOIA" ||
                      r.codigo == "FOIR";
    double venta = caja ? 0 : r.importe;
    if (!r.venta.monedaFactura.isEmpty())
        venta = RedondeaMultiplo(venta * r.venta.tipoCambio, 0.01);
    const bool entrada = OperacionConEntrada() || r.codigo == QLatin1String("REC");
    if (entrada)
        venta = -venta;
    double efectivo = 0;
    bool ok = true;
    for (const TPagoVenta& fp : r.venta.pagos) {
        const double pagado = fp.cantPagada;
        if (pagado == 0)
            continue;
        QString tipo = fp.tipoPago;
        if (tipo.isEmpty())
            tipo = QStringLiteral(" ");
        if (tipo.startsWith(QLatin1Char('C')) || tipo.startsWith(QLatin1Char('L')))
            r.tarjetasRegalo = true;
        if (!r.abreCajon)
            r.abreCajon = fp.permiteDarCambio == QLatin1String("S") || r.cambio > 0 ||
                          DMComun->EsPerfil059();
        const double tc = fp.tipoCambio;
        double pesos = pagado, dolares = 0;
        if (!PagoEnPesos(tc)) {
            dolares = pagado;
            pesos = RedondeaMultiplo(pagado * tc, 0.01);
        }
        if (entrada) {
            pesos = -pesos;
            dolares = -dolares;
        }
        const QString& sigla = fp.sigla;
        ok = Detalle(r, sigla, DocumentoCorte(fp, fp.numTarjeta), fp.numAutorizacion,
                     fp.idSeguimientoBanco, venta, pesos, dolares, tc, fp.doctosEntregados,
                     fp.quienAutorizo);
        if (!ok)
            break;
        if (sigla == QLatin1String("EFE"))
            efectivo += pesos;
        const QString t = tipo.trimmed();
        if (gUsaMonedero && !t.isEmpty() && (t == "D" || t == "J" || t == "R")) {
            const double importe = t == "D" ? pagado : -pagado;
            if (!RegistraMovimientoMonedero(r.idMovimiento, fp.numTarjeta, t.at(0),
                                            fp.numAutorizacion, fp.idStanMonedero, QString(), 0,
                                            importe, fp.saldoMonedero, r.fechaHoraRenglon,
                                            r.mensaje)) {
                if (r.mensaje.isEmpty())
                    r.mensaje = QStringLiteral("No se pudo completar esta operación.");
                ok = false;
                break;
            }
        }
    }
    if (ok && r.cambio > 0) {
        const QString siglaCambio =
            r.venta.monedaFactura.isEmpty() ? QStringLiteral("EFE") : r.venta.monedaFactura.trimmed();
        const auto fp = std::find_if(r.venta.pagos.begin(), r.venta.pagos.end(),
                                     [&](const TPagoVenta& p) { return p.sigla == siglaCambio; });
        if (fp != r.venta.pagos.end()) {
            double pesos = -r.cambio, dolares = 0;
            if (!r.venta.monedaFactura.isEmpty()) {
                dolares = -r.cambio;
                pesos = -RedondeaMultiplo(r.cambio * r.venta.tipoCambio, 0.05);
            }
            ok = Detalle(r, siglaCambio, QString(), QString(), QString(), venta, pesos, dolares,
                         fp->tipoCambio, 0);
            if (ok && siglaCambio == QLatin1String("EFE"))
                efectivo -= std::abs(pesos);
        }
    }
    if (!ok)
        return false;
    return ActualizaTotalesCorte(r, efectivo, r.venta.numeroArticulos, r.venta.total);
}

bool RegistraFondoCorte(TRegistro& r)
{
    const QString& cajero = r.venta.cajero;
    if (!AbreCorteResumen(cajero, QLatin1Char(' '), gFolioCorte, r.mensaje, gFechaHoraCorte)) {
        if (r.mensaje.isEmpty())
            r.mensaje = "Corte " + QString::number(gFolioCorte) + " del cajero " + cajero +
                        " no encontrado";
        return false;
    }
    const data::Query& c = *DMComun->DataCorteResumen;
    const QString cajeroCorte = S(c, "cajero_corte").trimmed();
    const double fondo =
        r.codigo == QLatin1String("FOIA") ? F(c, "fondo_inicio") + r.importe : r.importe;
    TValoresCorte valores;
    valores.EfectivoEnCaja = F(c, "imp_efectivo_en_caja") + r.importe;
    valores.FondoInicio = fondo;
    const QString estatus = S(c, "estatus_corte").trimmed();
    if (!ActualizaCorteResumen(cajeroCorte, gFolioCorte, gFechaHoraCorte,
                               estatus.isEmpty() ? QLatin1Char('A') : estatus.at(0),
                               S(c, "estatus_proceso").trimmed(), gCaja, valores, r.mensaje))
        return false;
    return RegistraCorteDetalle(cajeroCorte, gFolioCorte, 0, gFechaHoraCorte, r.folio, 0,
                                r.fechaHora, QStringLiteral("EFE"), r.codigo, QString(),
                                QString(), QString(), cajeroCorte, 0, r.importe, 0, 1, 0,
                                r.venta.numeroCliente, r.venta.sucursalCliente, r.idPago,
                                r.mensaje);
}

// --- store gift cards paid with -------------------------------------------------------

namespace {

// The head office's database while the cards redeemed there wait for the
// commits: the head office's first, then ours.
struct TCanjeMatriz {
    std::unique_ptr<data::Connection> conexion;
    QString servidor, base;
    // the cards redeemed there, as the posting wrote them
    struct Tarjeta {
        QString numero, sucursal;
        int id = 0;
    };
    std::vector<Tarjeta> tarjetas;
    int idMovimiento = 0;
    QDateTime fechaHora;
};

TCanjeMatriz& Matriz()
{
    // estado: proceso: one posting's head-office transaction; each posting closes the last first
    static TCanjeMatriz canje;
    return canje;
}

void CierraMatriz()
{
    TCanjeMatriz& m = Matriz();
    if (m.conexion) {
        if (m.conexion->InTransaction())
            m.conexion->RollbackTrans();
        m.conexion->Close();
    }
    m = TCanjeMatriz{};
}

QString TarjetasMatriz()
{
    QStringList numeros;
    for (const auto& t : Matriz().tarjetas)
        numeros << t.numero;
    return numeros.join(QStringLiteral(", "));
}

bool ConectaMatriz(TRegistro& r, QString& servidor, QString& base)
{
    const QString matriz =
        DMComun->DataGenerales->FieldByName("sucursal_matriz").AsString().trimmed();
    if (!DMComun->LocalizaSucursal(matriz)) {
        r.mensaje = QStringLiteral("Sucursal matriz indefinida en parámetros generales del sistema");
        return false;
    }
    const data::DataSet& s = *DMComun->DataSucursales;
    servidor = S(s, "servidor").trimmed();
    base = S(s, "base_datos").trimmed();
    const QString proveedor = S(s, "provider").trimmed();
    if (servidor.isEmpty() || base.isEmpty() || proveedor.isEmpty()) {
        r.mensaje = "Sucursal matriz " + matriz + " sin parámetros de conexión definidos";
        return false;
    }
    const QString texto = ArmaCadenaConexion(servidor, base, proveedor, S(s, "usuario").trimmed(),
                                             DecodificaClaveIni(S(s, "clave").trimmed()));
    auto conexion = std::make_unique<data::Connection>();
    conexion->SetName(QStringLiteral("ADOConectOtraSucursal"));
    conexion->SetConnectionTimeout(30);
    if (!conexion->Open(TipoBase(), texto, base) ||
        !conexion->SetCommandTimeout(30) || !conexion->BeginTrans()) {
        r.mensaje = "No se pudo conectar el servidor de la matriz \r\n" + servidor;
        return false;
    }
    TCanjeMatriz& m = Matriz();
    m.conexion = std::move(conexion);
    m.servidor = servidor;
    m.base = base;
    m.idMovimiento = r.idMovimiento;
    m.fechaHora = r.fechaHora;
    return true;
}

} // namespace

bool CanjeaTarjetasRegalo(TRegistro& r)
{
    DeshaceTarjetasMatriz();
    QString elegido;   // "L" or "C": the database chosen at the first card
    QString servidor, base;
    bool ok = true;
    for (const TPagoVenta& fp : r.venta.pagos) {
        if (!ok)
            break;
        const QString tipo = fp.tipoPago.trimmed();
        const QString tarjeta = fp.numTarjeta.trimmed();
        if (fp.cantPagada == 0 || tarjeta.isEmpty() || (tipo != "C" && tipo != "L"))
            continue;
        if (elegido.isEmpty()) {
            elegido = tipo;
            if (tipo == QLatin1String("C") && !ConectaMatriz(r, servidor, base)) {
                r.mensaje += "\r\n para actualizar la tarjeta de regalo " + tarjeta;
                ok = false;
                break;
            }
        }
        const QString sucursal = tarjeta.mid(0, 3).trimmed();
        const int id = tarjeta.mid(3, 10).trimmed().toInt();
        const QString sql = data::dialect::DatePrefix(TipoBase()) + "update tarjetas_regalo SET fecha_canjea=" +
                            data::QuoteDateTimeOrZero(r.fechaHora) + ", sucursal_canjea=" + data::QuoteTrimmed(gSucursal) +
                            ", id_movimiento_canjea=" + data::QuoteAsText(r.idMovimiento) +
                            " where sucursal_genera=" + data::Quote(sucursal) +
                            " and id_tarjeta=" + QString::number(id) +
                            " and id_movimiento_canjea=0";
        int filas = 0;
        QString error;
        if (elegido == QLatin1String("C")) {
            data::Connection& m = *Matriz().conexion;
            if (!m.Execute(sql, &filas))
                error = m.LastError() + "\r\n al verificar tarjeta de regalo " + tarjeta +
                        "\r\n en servidor " + servidor + "  bd: " + base;
            else if (filas == 1)
                Matriz().tarjetas.push_back({tarjeta, sucursal, id});
        } else if (!Conexion().Execute(sql, &filas)) {
            error = Conexion().LastError() + "\r\n al verificar tarjeta de regalo " + tarjeta;
        }
        if (error.isEmpty() && filas != 1)
            error = "Tarjeta de Regalo " + tarjeta + " ya utilizada";
        if (!error.isEmpty()) {
            r.mensaje = error;
            ok = false;
        }
    }
    if (!ok)
        DeshaceTarjetasMatriz();
    return ok;
}

bool ConfirmaTarjetasMatriz(TRegistro& r)
{
    TCanjeMatriz& m = Matriz();
    if (!m.conexion)
        return true;
    if (m.conexion->CommitTrans())
        return true;
    // it may have reached the head office before the link went: undone there too
    r.mensaje = m.conexion->LastError() + "\r\n al confirmar la tarjeta de regalo " +
                TarjetasMatriz() + "\r\n en servidor " + m.servidor + "  bd: " + m.base;
    RevierteTarjetasMatriz(r);
    return false;
}

void RevierteTarjetasMatriz(TRegistro& r)
{
    TCanjeMatriz& m = Matriz();
    if (!m.conexion)
        return;
    QString error;
    for (const auto& t : m.tarjetas) {
        // only the redemption this posting made
        const QString sql =
            "update tarjetas_regalo SET fecha_canjea=DEFAULT, sucursal_canjea='', "
            "id_movimiento_canjea=0 where sucursal_genera=" + data::Quote(t.sucursal) +
            " and id_tarjeta=" + QString::number(t.id) +
            " and sucursal_canjea=" + data::QuoteTrimmed(gSucursal) +
            " and id_movimiento_canjea=" + data::QuoteAsText(m.idMovimiento);
        if (m.conexion->Execute(sql))
            continue;
        error = m.conexion->LastError();
        const QString pendiente =
            "Conciliación pendiente: la tarjeta de regalo " + t.numero +
            " quedó canjeada en la matriz (servidor " + m.servidor + "  bd: " + m.base +
            ") por el movimiento " + QString::number(m.idMovimiento) + " de la sucursal " +
            gSucursal.trimmed() + " del " + m.fechaHora.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")) +
            ", que no se registró; no se pudo deshacer: " + error;
        EscribeBitacora(pendiente);
        r.mensaje += "\r\n" + pendiente;
    }
    CierraMatriz();
}

void TerminaTarjetasMatriz() { CierraMatriz(); }

void DeshaceTarjetasMatriz() { CierraMatriz(); }

} // namespace corte
