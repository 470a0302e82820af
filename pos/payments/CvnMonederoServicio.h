#pragma once
// Messages of the stored-value card service (wallet and gift cards): the
// SOAP 1.1 envelopes written by hand for the seven operations the till
// sends, the reading of their replies, the stan, the offline test mode and
// the one HTTPS exchange. The card operations and their reversals are in
// CvnPideDatosMonederoElectronico.
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace data {
class Connection;
}

enum class TOperacionMonedero {
    Activacion,    // issueGiftCard
    Recarga,       // cardRecharge
    Redencion,     // redemption
    Devolucion,    // merchandiseReturn
    Saldo,         // balanceInquiry
    Reversa,       // reversal
    Cancelacion,   // cancel
};

// The store's contract with the service and this till's fixed values.
struct TConfiguracionMonedero {
    QString NamespaceURI;     // [Monedero] NamespaceURI
    QString RoutingID;        // [Monedero] RoutingID, 19 digits
    QString NumeroComercio;   // [Monedero] NumeroComercio, 6 digits
    QString ArchivoCA;        // [Monedero] ArchivoCA: authorities trusted for the service
    QString Usuario;          // sucursales.monedero_usuario
    QString Password;         // sucursales.monedero_password
    QString Url;              // sucursales.monedero_url + "/gcweb/services/GiftCardOnline"
    QString NombreComercial;  // generales.nombre_comercial
    QString Sucursal;         // gSucursal
    QString Factura;          // gCaja, 8 characters left-padded with '0'
    QString Moneda = QStringLiteral("MXN");
    bool PruebaSinWebService = false;
};

// Reads the [Monedero] keys of the configuration file and this branch's
// credentials and address; false with the reason when the branch has no row.
bool CargaConfiguracionMonedero(data::Connection& conexion, TConfiguracionMonedero& config,
                                QString& error);

// One request as the operation fills it.
struct TPedidoMonedero {
    TOperacionMonedero Operacion = TOperacionMonedero::Saldo;
    QString Tarjeta;
    QString PistaDos;   // raw track two when the card was swiped
    double Importe = 0;
    QString Stan;
    QDateTime Fecha;
};

QByteArray SobreMonedero(const TConfiguracionMonedero& config, const TPedidoMonedero& pedido);

// What the till reads from a reply.
struct TRespuestaMonedero {
    QString Codigo;
    QString Descripcion;
    QString Autorizacion;
    double Saldo = 0;
    double Aprobado = 0;
};

// The text of an answer that holds no XML document at all.
extern const QString kMonederoSinDocumento;

// Reads a reply by local names; false with the reason when it is not a
// readable reply (empty: kMonederoSinDocumento; a SOAP fault: its text).
bool LeeRespuestaMonedero(const QByteArray& xml, TRespuestaMonedero& respuesta, QString& error);

// The operation's message from the reply's code and description and the
// error of the call (empty = success).
QString EvaluaRespuestaMonedero(const QString& codigo, const QString& descripcion,
                                const QString& mensaje);

// A new stan "hhmmss" from now, different from gUltimoStanMonedero (at most
// two waits of one second); `fecha` comes back with the request's time.
QString GeneraStanMonedero(QDateTime& fecha);

// The last request's results, process-wide.
extern QString gUltimaAutorizacionMonedero;

// Sends the request and reads its reply (or makes up the test mode's).
// False with the call's error text when no readable reply came (nothing
// sent, no answer, or an answer that is not a reply).
bool EnviaPedidoMonedero(const TConfiguracionMonedero& config, const TPedidoMonedero& pedido,
                         TRespuestaMonedero& respuesta, QString& error);
