/*
 * Routes the four printing entry points to a replacement body when one is set, otherwise to the
 * routine of the same name ending in Propio, and supplies the pieces a printout is built from. A
 * TTrabajoTicket carries one printout: CargaImpresoraTicket sets width and mode, Crea opens the
 * text file, the block functions write through it, Cierra closes it and ImprimeTrabajo prints it.
 * The first write error clears correcto, which silences later writes and makes Cierra return
 * false. Values come from the current rows of shared data modules and from globals, so these must
 * be in place before a block runs.
 */
#include "pos/payments/CvnImprimeTicket.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaImpresora.h"
#include "core/devices/CvnPuertoSerie.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/printing/CvnGeneraImpresion.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposImpresora.h"
#include "core/util/CvnTiposInicializa.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsArchivos.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/TPString.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/files/Encoding.h"
#include "pos/payments/CvnImprimeTicketInterno.h"
#include "pos/sale/CvnDMVentas.h"

// estado: proceso: a seam to the outside, replaced only by tests
TServiciosImprimeTicket ServiciosImprimeTicket;
// estado: proceso: a seam set at start (or by tests), the same for every operation
std::function<std::unique_ptr<QIODevice>(const QString& ruta)> gArchivoImpresionTicket;

namespace {
// The constant exists only so that this call runs during static initialization. The registered
// function empties both seams, so a replacement set earlier does not outlive a reset of the
// globals.
[[maybe_unused]] const bool kServiciosImprimeTicket = RegistraInicializaGlobales([] {
    ServiciosImprimeTicket = {};
    gArchivoImpresionTicket = nullptr;
});
} // namespace

// --- the hooks ---------------------------------------------------------------------

bool ImprimeTicketVentaPropio(int folio, int idMovimiento, bool abreCajon,
                              const QDateTime& fechaHora, QString& mensaje);
// These declarations must match their definitions exactly: a different parameter list would
// declare another overload and fail only at link time. Here mensaje comes before fechaHora, the
// reverse of the ticket routine.
bool ImprimeNotasRegaloPropio(int folio, int idMovimiento, QString& mensaje,
                              const QDateTime& fechaHora);
bool ImprimeTicketMovimientoCajaPropio(int folio, const QString& codigo, const QString& titulo,
                                       double total, bool abreCajon, const QDateTime& fechaHora,
                                       int copias, QString& mensaje);
bool ImprimeReciboVentaPendientePropio(QString& mensaje, const QDateTime& fechaHora);

bool ImprimeTicketVenta(int folio, int idMovimiento, bool abreCajon, const QDateTime& fechaHora,
                        QString& mensaje)
{
    // An empty std::function tests false, so an unset hook falls through to the own routine. A
    // hook that is set replaces the routine entirely: its result and its mensaje go back as they
    // are.
    if (ServiciosImprimeTicket.ImprimeTicketVenta)
        return ServiciosImprimeTicket.ImprimeTicketVenta(folio, idMovimiento, abreCajon,
                                                         fechaHora, mensaje);
    return ImprimeTicketVentaPropio(folio, idMovimiento, abreCajon, fechaHora, mensaje);
}

bool ImprimeNotasRegalo(int folio, int idMovimiento, QString& mensaje, const QDateTime& fechaHora)
{
    if (ServiciosImprimeTicket.ImprimeNotasRegalo)
        return ServiciosImprimeTicket.ImprimeNotasRegalo(folio, idMovimiento, mensaje, fechaHora);
    return ImprimeNotasRegaloPropio(folio, idMovimiento, mensaje, fechaHora);
}

bool ImprimeTicketMovimientoCaja(int folio, const QString& codigo, const QString& titulo,
                                 double total, bool abreCajon, const QDateTime& fechaHora,
                                 int copias, QString& mensaje)
{
    if (ServiciosImprimeTicket.ImprimeTicketMovimientoCaja)
        return ServiciosImprimeTicket.ImprimeTicketMovimientoCaja(folio, codigo, titulo, total,
                                                                  abreCajon, fechaHora, copias,
                                                                  mensaje);
    return ImprimeTicketMovimientoCajaPropio(folio, codigo, titulo, total, abreCajon, fechaHora,
                                             copias, mensaje);
}

bool ImprimeReciboVentaPendiente(QString& mensaje, const QDateTime& fechaHora)
{
    if (ServiciosImprimeTicket.ImprimeReciboVentaPendiente)
        return ServiciosImprimeTicket.ImprimeReciboVentaPendiente(mensaje, fechaHora);
    return ImprimeReciboVentaPendientePropio(mensaje, fechaHora);
}

namespace ticket {

// --- the job ----------------------------------------------------------------------

void TTrabajoTicket::CargaImpresoraTicket()
{
    // Fills the global gImpresora, which ImprimeTrabajo reads again for the printer name and the
    // preview, so no other definition may be loaded between the two.
    CargaImpresora(Caja("id_impresora_ticket"));
    // ancho must stay above zero: Ajustada advances through its text by this width, and a step of
    // 0 would never reach the end.
    ancho = gImpresora.columnas > 0 ? gImpresora.columnas : 40;
    modo = gImpresora.tipo_impresora.trimmed().isEmpty() ? QStringLiteral("M")
                                                         : gImpresora.tipo_impresora.trimmed();
}

bool TTrabajoTicket::Crea(const QString& base)
{
    // The till number keeps tills that share a work folder from overwriting each other: base "x"
    // on till 3 gives x3.txt. The same till and base reuse one file, so a printout must be printed
    // before the next is created. The folder is joined without a separator, so gDirectorioTrabajo
    // has to end in one.
    nombreTrabajo = base + QString::number(gCaja);
    ruta = gDirectorioTrabajo + nombreTrabajo + QStringLiteral(".txt");
    contador = 1;
    // Stays false until the device is known to be open, so after a failed Crea the writing methods
    // do nothing.
    correcto = false;
    if (gArchivoImpresionTicket) {
        archivo = gArchivoImpresionTicket(ruta);
    } else {
        auto f = std::make_unique<QFile>(ruta);
        if (f->open(QIODevice::WriteOnly | QIODevice::Truncate))
            archivo = std::move(f);
        else
            mensaje = QStringLiteral("No se pudo crear el archivo %1: %2").arg(ruta, f->errorString());
    }
    // Also covers a factory that returns null or a device that is not open. The QFile branch has
    // already stored the system's reason, and the general text must not replace it.
    if (!archivo || !archivo->isOpen()) {
        if (mensaje.isEmpty())
            mensaje = QStringLiteral("No se pudo crear el archivo %1").arg(ruta);
        archivo.reset();
        return false;
    }
    correcto = true;
    return true;
}

bool TTrabajoTicket::Cierra()
{
    if (!archivo)
        return false;
    // A job that already failed skips the flush, so the reason of the first error is the one the
    // caller sees.
    if (correcto) {
        if (auto* f = qobject_cast<QFileDevice*>(archivo.get())) {
            // Buffered text may reach the disk only now, and close() returns no result, so a full
            // disk has to be caught by this flush. Devices that are not files are just closed.
            if (!f->flush()) {
                correcto = false;
                mensaje = QStringLiteral("No se pudo escribir el archivo %1: %2")
                              .arg(ruta, f->errorString());
            }
        }
    }
    archivo->close();
    archivo.reset();
    return correcto;
}

// With siempre false a blank text is dropped, so an empty field costs no paper. With siempre true
// it goes out as it is, which Vacia and SinFinLinea rely on.
void TTrabajoTicket::Escribe(const QString& texto, bool finLinea, bool siempre)
{
    if (!correcto || !archivo)
        return;
    if (!siempre && QuitaEspacios(texto).isEmpty())
        return;
    QString error;
    EscribeLinea(*archivo, texto, finLinea, error, correcto, contador);
    if (!correcto)
        mensaje = QStringLiteral("No se pudo escribir el archivo %1: %2").arg(ruta, error);
}

void TTrabajoTicket::Linea(const QString& texto)
{
    Escribe(texto, true, false);
}

void TTrabajoTicket::Vacia(int cuantas)
{
    for (int i = 0; i < cuantas && correcto; ++i)
        Escribe(QString(), true, true);
}

void TTrabajoTicket::SinFinLinea(const QString& texto)
{
    Escribe(texto, false, true);
}

void TTrabajoTicket::Centrada(const QString& texto)
{
    Linea(Centra(texto, ancho));
}

// Cuts by character count, not at word ends: a text of 95 characters at width 40 gives pieces of
// 40, 40 and 15. An empty text never enters the loop and writes nothing. Pieces are centred on the
// full ancho even when n is smaller.
void TTrabajoTicket::Ajustada(const QString& texto, bool centra, int n)
{
    if (n <= 0)
        n = ancho;
    const QString t = QuitaEspacios(texto);
    for (qsizetype i = 0; correcto && i < t.size(); i += n) {
        const QString pieza = QuitaEspacios(t.mid(i, n));
        Linea(centra ? Centra(pieza, ancho) : pieza);
    }
}

// n and m together should come to ancho: callers with amounts use ancho - 14 and 14, which is 26 +
// 14 on a 40-column ticket. If both texts are blank, no line is written.
void TTrabajoTicket::Columnas(const QString& izquierda, int n, const QString& derecha, int m)
{
    Linea(RellenaDerecha(izquierda, n) + RellenaIzquierda(derecha, m));
}

// --- values ------------------------------------------------------------------------

QString Texto(const data::DataSet& conjunto, const char* campo)
{
    return conjunto.FieldByName(QLatin1String(campo)).AsString();
}

double Numero(const data::DataSet& conjunto, const char* campo)
{
    return conjunto.FieldByName(QLatin1String(campo)).AsFloat();
}

QString TipoMov(const char* campo)
{
    return Texto(*DMComun->DataTipoMov, campo);
}

QString Caja(const char* campo)
{
    return Texto(*DMComun->DataCajas, campo);
}

QString Generales(const char* campo)
{
    return Texto(*DMComun->DataGenerales, campo);
}

QString Importe(double valor)
{
    return FormateaNumero(gFormatoImporte, valor);
}

QString Moneda(double valor)
{
    return FormateaNumero(gFormatoMoneda, valor);
}

QString Entero(double valor)
{
    return FormateaNumero(gFormatoEntero, valor);
}

QString Cantidad(double valor)
{
    QString texto;
    DMComun->FormateaCantidad(texto, valor);
    return texto;
}

QString FechaHoraTicket(const QDateTime& valor)
{
    return FormateaFechaHora(QStringLiteral("dd mmm yyyy hh:mm:ss"), valor);
}

QString Primeros(const QString& texto, int n)
{
    // A negative count makes QString::left return the whole text, so it is raised to 0 and gives
    // an empty one, as on a ticket narrower than the caller's fixed columns.
    return QuitaEspacios(texto.left(std::max(n, 0)));
}

QString Ultimos4(const QString& texto)
{
    return texto.right(4);
}

QString TipoOperacion()
{
    // Trimmed because callers compare the result with one-letter codes, and padding from the
    // column would make those comparisons fail.
    return TipoMov("tipo_de_operacion").trimmed();
}

bool EsDevolucion()
{
    // Only the first letter decides, so longer codes that begin with E count as returns too.
    return TipoMov("tipo_movim").startsWith(QLatin1Char('E'));
}

// --- header blocks -------------------------------------------------------------------

void DomicilioFiscal(TTrabajoTicket& t)
{
    // Fields left blank in the settings take no line, because Ajustada writes nothing for them. A
    // value wider than the ticket goes on over further lines.
    for (const char* campo : {"nombre_empresa", "direccion_fiscal", "colonia_fiscal",
                              "delegacion_fiscal"})
        t.Ajustada(Generales(campo), true);
    t.Ajustada(Generales("cod_postal_fiscal") + QLatin1Char(' ') + Generales("ciudad_fiscal"), true);
    // The label is joined to the number, so without this test an empty rfc would still print the
    // label alone.
    if (!Generales("rfc").trimmed().isEmpty())
        t.Ajustada(Generales("sigla_rfc") + QLatin1Char(' ') + Generales("rfc"), true);
    t.Ajustada(Generales("telefono_empresa"), true);
    t.Vacia();
}

void DomicilioSucursal(TTrabajoTicket& t)
{
    const data::DataSet& s = *DMComun->DataSucursales;
    t.Ajustada(Generales("nombre_comercial"), true);
    t.Ajustada(Generales("terminologia_sucursal") + QLatin1Char(' ') + gNombreSucursal, true);
    for (const char* campo : {"direccion", "colonia", "delegacion"})
        t.Ajustada(Texto(s, campo), true);
    t.Ajustada(Texto(s, "codigo_postal") + QLatin1Char(' ') + Texto(s, "ciudad"), true);
    t.Ajustada(Texto(s, "telefono"), true);
    t.Vacia();
}

void LineaReimpresion(TTrabajoTicket& t)
{
    if (!gOperacionReimpresion)
        return;
    t.Centrada(QStringLiteral("Reimpresion"));
    t.Centrada(gLeyendaAutorizo);
    // The stamp is the server's time at the moment of reprinting; the time of the operation itself
    // is in t.fechaHora and is printed by LineaCajaFecha.
    QDateTime ahora;
    DMComun->FechaHoraServidor(ahora);
    t.Centrada(FechaHoraTicket(ahora));
}

namespace {

// A person's name after its label, whole: what does not fit the ticket's
// width goes on under it (each line filled out to the width when asked).
void LineasNombre(TTrabajoTicket& t, const QString& etiqueta, const QString& nombre, bool rellena)
{
    for (const QString& linea : AjustaConSangria(etiqueta + QLatin1Char(' '), nombre, t.ancho))
        t.Linea(rellena ? RellenaDerecha(linea, t.ancho) : linea);
}

} // namespace

void LineaVendedor(TTrabajoTicket& t)
{
    const data::DataSet& v = *DMVenta->DataVenta;
    // The code decides, not the name: a sale without a salesperson code prints no line even if
    // NombreVendedor holds text.
    if (Texto(v, "CodigoVendedor").trimmed().isEmpty())
        return;
    LineasNombre(t, Generales("nombre_vendedor").trimmed(), Texto(v, "NombreVendedor"), false);
}

void LineaCajero(TTrabajoTicket& t, const QString& nombre)
{
    if (nombre.trimmed().isEmpty())
        return;
    LineasNombre(t, Generales("nombre_cajero").trimmed(), nombre, true);
}

void LineaCajaFecha(TTrabajoTicket& t)
{
    // The date pattern is 20 characters long, so the left part is filled to ancho - 20 and the
    // date ends at the right edge: 20 + 20 on a 40-column ticket.
    t.Linea(RellenaDerecha(QStringLiteral("Caja: ") + QString::number(gCaja)
                               + QStringLiteral(" Suc: ") + Generales("numero_sucursal"),
                           t.ancho - 20)
            + FechaHoraTicket(t.fechaHora));
}

void LineasFolio(TTrabajoTicket& t, bool conReceta)
{
    const QString tipo = TipoOperacion();
    // Both labels have 16 characters and are filled to 17, which leaves one space before the
    // number. The longer labels below have their own widths for the same reason.
    t.Linea(RellenaDerecha(tipo == QLatin1String("S") ? QStringLiteral("Folio Mostrador:")
                                                      : QStringLiteral("Folio Operacion:"),
                           17)
            + Entero(t.folio));
    if (t.idMovimiento > 0)
        t.Linea(RellenaDerecha(QStringLiteral("Id. Movimiento:"), 17) + Entero(t.idMovimiento));
    // a reprinted return names the sale it returned, as it did first
    if (gIdMovimientoRecuperado > 0)
        t.Linea(RellenaDerecha(QStringLiteral("Id.Mov.Recuperado:"), 19)
                + Entero(gOperacionReimpresion && gIdMovimientoVinculadoRecuperado > 0
                             ? gIdMovimientoVinculadoRecuperado
                             : gIdMovimientoRecuperado));
    if (gFolioMostradorRecuperado > 0)
        t.Linea(RellenaDerecha(QStringLiteral("Mostrador Recuperado:"), 22)
                + Entero(gFolioMostradorRecuperado));
    if (tipo == QLatin1String("A"))
        t.Linea(RellenaDerecha(QStringLiteral("Folio Apartado:"), 17)
                + Entero(gFolioApartadoRecuperado));
    if (conReceta && gIdReceta > 0)
        t.Linea(RellenaDerecha(QStringLiteral("Numero Receta:"), 19) + Entero(gIdReceta));
}

// --- logo, drawer, printing -------------------------------------------------------------

void ImprimeLogo(const TTrabajoTicket& t)
{
    if (t.modo != QLatin1String("L") || TipoMov("imprime_logo_empresa") != QLatin1String("S"))
        return;
    if (gImagenLogo.isNull())
        return;
    const QString impresora = Caja("impresora_ticket").trimmed();
    // Only a print queue takes a page job; a device or a capture folder
    // receives raw bytes alone.
    if (impresora.isEmpty() || impresora.startsWith(QLatin1Char('/'))
        || impresora.endsWith(QLatin1Char('/'))) {
        EscribeBitacora(QStringLiteral("Logo no impreso en %1: no es una cola de impresion")
                            .arg(impresora));
        return;
    }
    QPrinter printer;
    printer.setPrinterName(impresora);
    printer.setDocName(t.nombreTrabajo);
    // A logo that cannot be printed is skipped without an error, so it never keeps the ticket text
    // from being printed.
    if (!printer.isValid())
        return;
    QPainter pintor;
    if (!pintor.begin(&printer))
        return;
    pintor.drawImage(QPoint(100, 0), gImagenLogo);
    pintor.end();
}

void AbreCajonTicket()
{
    const QString impresora = Caja("impresora_ticket");
    // The shared serial port form is used when it exists; otherwise a local one serves this single
    // call and is destroyed on return.
    if (frmPuertoSerie) {
        frmPuertoSerie->AbreCajon(impresora, QString());
        return;
    }
    TfrmPuertoSerie puerto;
    puerto.AbreCajon(impresora, QString());
}

bool ImprimeTrabajo(TTrabajoTicket& t, const QString& codigoBarras, bool logo, int copias)
{
    QString error;
    // Reads the file back by its path, so Cierra has to run first or text still in the buffer
    // would be missing from the paper.
    if (ImprimeArchivoTexto(t.ruta, gImpresora.nombre, t.modo, Caja("impresora_ticket"),
                            t.nombreTrabajo, codigoBarras, gImpresora.vista_previa, logo, copias,
                            0, 0, 0, &error))
        return true;
    // Added after earlier errors on a new line, so a caller that prints several jobs loses none of
    // the reasons.
    if (!t.mensaje.isEmpty())
        t.mensaje += QLatin1Char('\n');
    t.mensaje += error;
    return false;
}

} // namespace ticket
