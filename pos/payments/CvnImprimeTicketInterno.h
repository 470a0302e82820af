#pragma once
// The state of one till printout (ticket, gift note, receipt, voucher) and
// the layout every block of it writes with. Shared by the CvnImprimeTicket*
// files and CvnVouchers.cpp only.
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <memory>

namespace data {
class DataSet;
}

namespace ticket {

struct TTrabajoTicket {
    std::unique_ptr<QIODevice> archivo;
    int contador = 1;
    bool correcto = false;       // false until the file exists, and after the first write error
    QString modo = QStringLiteral("M");
    int ancho = 40;
    QString renglon;
    int anchoDescripcion = 0;
    int folio = 0;
    int idMovimiento = 0;
    QString textosRenglon[7];
    double ahorro = 0;
    QString moneda, sufijoMoneda;
    QString nombreTrabajo;
    QString ruta;
    QString codigoBarras;
    QString mensaje;             // errors for the caller
    QDateTime fechaHora;

    // The printer definition of this till's ticket printer into gImpresora;
    // ancho and modo from it (40 and "M" when not set).
    void CargaImpresoraTicket();
    // nombreTrabajo := base + till, ruta in the work folder; the file
    // rewritten. False (the reason in mensaje) when it can't be created.
    bool Crea(const QString& base);
    // Flushes and closes; false when the file was not written whole (the
    // reason in mensaje, naming the file).
    bool Cierra();

    // A line: written when its trimmed text is not empty.
    void Linea(const QString& texto);
    // A line end alone (always written).
    void Vacia(int cuantas = 1);
    // Text without line end.
    void SinFinLinea(const QString& texto);
    void Centrada(const QString& texto);
    // Cut every n characters (ancho when 0), each piece trimmed and, when
    // asked, centred.
    void Ajustada(const QString& texto, bool centra, int n = 0);
    // Left in n + right in m.
    void Columnas(const QString& izquierda, int n, const QString& derecha, int m);

private:
    void Escribe(const QString& texto, bool finLinea, bool siempre);
};

// --- values of the current rows ---------------------------------------------
QString TipoMov(const char* campo);
QString Caja(const char* campo);
QString Generales(const char* campo);
QString Texto(const data::DataSet& conjunto, const char* campo);
double Numero(const data::DataSet& conjunto, const char* campo);
QString Importe(double valor);      // gFormatoImporte
QString Moneda(double valor);       // gFormatoMoneda
QString Entero(double valor);       // gFormatoEntero
QString Cantidad(double valor);     // TDMComun.FormateaCantidad
QString FechaHoraTicket(const QDateTime& valor);   // "dd mmm yyyy hh:mm:ss"
// The trimmed first n characters.
QString Primeros(const QString& texto, int n);
QString Ultimos4(const QString& texto);
// The kind of the current operation type (tipo_de_operacion).
QString TipoOperacion();
bool EsDevolucion();

// --- blocks shared by the ticket and the gift notes ------------------------------
void DomicilioFiscal(TTrabajoTicket& t);
void DomicilioSucursal(TTrabajoTicket& t);
void LineaReimpresion(TTrabajoTicket& t);
void LineaVendedor(TTrabajoTicket& t);
void LineaCajero(TTrabajoTicket& t, const QString& nombre);
void LineaCajaFecha(TTrabajoTicket& t);
// The folio lines; the prescription number only when asked (the ticket).
void LineasFolio(TTrabajoTicket& t, bool conReceta);

// Logo job before the text (mode "L" and the operation asks for it).
void ImprimeLogo(const TTrabajoTicket& t);
// Opens the drawer of this till's ticket printer.
void AbreCajonTicket();
// Prints the closed file; an error goes to mensaje. False when it failed.
bool ImprimeTrabajo(TTrabajoTicket& t, const QString& codigoBarras, bool logo, int copias);

// The blocks of the sale ticket.
void EncabezadoTicket(TTrabajoTicket& t);
void RenglonesTicket(TTrabajoTicket& t);
void TotalesTicket(TTrabajoTicket& t);
void PagosTicket(TTrabajoTicket& t);
void AbonosTicket(TTrabajoTicket& t);
void PieTicket(TTrabajoTicket& t);
void ImprimeVouchers(TTrabajoTicket& t);
// The tender's name and amount as the ticket shows them (currency rules).
void NombreImportePago(const data::DataSet& pago, QString& nombre, double& importe);

} // namespace ticket
