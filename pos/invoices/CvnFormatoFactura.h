#pragma once
// Sale documents laid out by an editable print format (*.fdi) through the
// format engine (core/printing/CvnMotorFormato.h): the sheets of a sale, the
// placeholders of the cells ("@.Nombre_cliente" ...) and the invoice row of
// every sheet.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "core/printing/CvnMotorFormato.h"
#include "pos/invoices/CvnLineasFactura.h"

class TDMVenta;

// Observation limits of the current print format (total and per line).
extern int gLongitudObservaciones;
extern int gAnchoObservaciones;

// From gFormatoImpresion: 255 and 255 for electronic formats; otherwise the
// widths of the "O" cells up to the first "F" line (120 and 60 without any).
void CalculaLongitudObservaciones();

// The observations wrapped so that no word crosses a line of `ancho`
// characters, up to `limite` characters. A line break starts a new line;
// when the lines so laid out do not fit in `limite`, they follow one
// another on the same line instead.
QString EnvuelveObservaciones(QString texto, int ancho, int limite);

// What the invoice's observations are stored in (movimientos_maestro.observaciones_factura).
constexpr int kLargoObservacionesFactura = 255;

// Whether the observations fit whole: the characters they are stored in and,
// for a text format, the observation cells of gFormatoImpresion as
// CalculaLongitudObservaciones last measured them, wrapped as printed.
bool CabenObservaciones(const QString& texto);

// One text document job.
struct TTrabajoTexto {
    // given by the print job
    QString formato;              // the format file
    QString archivoSalida;        // the sheet written before it is printed
    QString serie;
    int numero = 0;               // document number of the first sheet, advanced per sheet
    int ultimoNumero = 0;         // the last number the document holds; 0: not known
    int idMovimiento = 0;
    QDateTime fechaHora;
    bool impresionPrueba = false;
    bool soloPrepara = false;
    QString idImpresora;          // printer definition name (gImpresora)
    QString modoImpresora;
    QString impresora;
    QString titulo;
    QString monedaLetras;         // currency words; empty for the local one
    QString abreviaturaMoneda;    // "M.N." ...
    QString leyendaPago;          // credit or cash legend
    QString leyendaCredito;       // credit terms; empty: none
    TImpresionFactura impresion;
    // results
    int hojas = 1;
    bool correcto = true;
    QString mensaje;
    QStringList hojasImpresas;    // the text of every sheet, in order
    TTotalesHojaFactura documento;  // the totals of all sheets together
    // state
    TEstadoFormato estado;
    QString observaciones;
    QString textoImpuestos;
    QString textoSerie, textoObsequio, textoComponentes;
    bool hayLinea = false;
    bool lineaSumada = false;     // the current line is in the sheet's totals
    bool articuloHallado = false;
    bool existenciaHallada = false;
};

// Whether the document prints as one concept line.
bool EsDocumentoConcepto(TDMVenta& venta);

// Reads the whole format (templates, options, sheet length) and counts the
// sheets of DataImpresionFacturas. A format whose "F" row is above 80 is
// refused: false, "El formato <file> excede 80 renglones".
bool CuentaHojasDocumento(TDMVenta& venta, TTrabajoTexto& trabajo);

// Prints every sheet: its page, its output file, its invoice row (none for a
// quotation or a test print) and the raw print. False with the message.
bool ImprimeDocumentoTexto(TDMVenta& venta, TTrabajoTexto& trabajo);

// The cell text with its placeholder replaced by the field's value (the
// first field of the catalogue whose name occurs in it); unchanged when none.
QString ReemplazaCampoFactura(TDMVenta& venta, TTrabajoTexto& trabajo, const TLineaFormato& celda);
