#pragma once
// Shared by the slices of unit CvnCorte: statement helpers on the posting
// connection and the state of one posting.
#include <QDateTime>
#include <QString>
#include <QTime>

namespace data {
class Connection;
class Query;
} // namespace data

namespace corte {

// Connection element 0 of DMComun (the posting connection).
data::Connection& Conexion();
// Runs one statement on the posting connection; false and its error text.
bool Ejecuta(const QString& sql, QString& error, int* filas = nullptr);
// Opens a query on the posting connection; false and its error text.
bool Abre(data::Query& consulta, const QString& sql, QString& error);
// The server's date-time on the posting connection; false and the error.
bool FechaHoraServidor(QDateTime& fechaHora, QString& error);
// A date-time literal; the empty date (1899/12/30 00:00:00) when invalid.
QString Fecha(const QDateTime& fechaHora);
// A number as a quoted text literal.
QString Num(double valor);
QString Ent(qint64 valor);
// A trimmed text literal.
QString Txt(const QString& texto);
// The date-format prefix of the connection's kind.
QString Prefijo();

// A transaction on the posting connection owned by this scope: begun unless
// one is open already (then it belongs to its owner and is left alone);
// rolled back when the scope ends without Commit.
class Transaccion {
public:
    Transaccion();
    ~Transaccion();
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;
    // False and the error when it could not be begun.
    bool Inicia(QString& error);
    // Commits when this scope owns the transaction; false and the error.
    bool Confirma(QString& error);
    void Deshace();
    bool Propia() const { return propia_; }

private:
    bool propia_ = false;
};

} // namespace corte

namespace corte {

// The state of one posting (RegistraOperacion), shared by its steps.
struct TRegistro {
    QString codigo;          // operation code, trimmed
    QString usuario;
    int folio = 0;
    double importe = 0;
    double cambio = 0;
    int idMovimiento = 0;

    QDateTime fechaHora;     // the server's, read once
    QDateTime fechaHoraRenglon;
    QTime inicio;
    QString mensaje;

    int numeroDocumento = 0;
    QString serieFactura;
    int numeroFactura = 0;
    int ultimaFactura = 0;
    int hojas = 1;
    int apartado = 0;
    int idPago = 1;
    bool abreCajon = false;
    bool notasRegalo = false;
    bool tarjetasRegalo = false;
    bool avisoRecoleccion = false;

    // the operation type (DMComun->DataTipoMov)
    QString tipoOpera;
    QString tipoMovim;
    QString serieFacturacion;
    QString salidaSinPago;
    bool global = false;     // a global invoice or credit note
    bool operacionCaja = false;

    bool Entrada() const { return tipoMovim == QLatin1String("E"); }
};

// --- own bodies of the routines of CvnCorte.h ----------------------------------
bool AbreCorteResumenPropio(const QString& cajero, QChar estatus, int folioCorte,
                            QString& mensaje, const QDateTime& fechaHoraCorte);
bool AsignaCajeroPropio(QString& mensaje);
bool VerificaCajeroAsignadoPropio();
void DesasignaCajeroPropio();
bool RegistraOperacionPropia(const QString& codigo, const QString& usuario, int& folio,
                             double importe, double cambio, int& idMovimiento);

// --- movement rows and stock (CvnCorteMovimientos.cpp) ----------------------
bool GeneraMovimientoInventario(const TRegistro& r);
bool ActualizaExistenciasVenta(TRegistro& r);
bool RegistraMovimientoVenta(TRegistro& r);
bool RegistraDocumentoGlobal(TRegistro& r);
bool MarcaFacturaTickets(TRegistro& r);
// One store gift card per unit of every store gift-card line, numbered on
// the posting connection into gTarjetasRegaloVenta.
bool GeneraTarjetasRegaloVenta(TRegistro& r);

// --- cut rows and gift cards paid with (CvnCortePagos.cpp) --------------------
bool RegistraMovimientoEfectivoCorte(TRegistro& r, const QString& sigla, double pesos,
                                     double dolares);
bool RegistraPagosCorte(TRegistro& r);
bool RegistraFondoCorte(TRegistro& r);
// Store gift cards paid with: local ones redeemed inside the posting's
// transaction; head-office ones redeemed in an open transaction of the head
// office's database, committed by ConfirmaTarjetasMatriz after the local
// commit (or undone by DeshaceTarjetasMatriz).
bool CanjeaTarjetasRegalo(TRegistro& r);
void ConfirmaTarjetasMatriz(TRegistro& r);
void DeshaceTarjetasMatriz();

} // namespace corte
