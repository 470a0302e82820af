#pragma once
// Print lines and amounts of a printed document (invoice, credit note, sales
// note, quotation). Kept out of any form: the text interpreter, the field
// catalogue and the graphic printouts read what is computed here.
#include <QString>

#include "pos/sale/CvnRepartoVenta.h"

class TDMVenta;

// Totals of one sheet (or of the whole document for the non-text outputs).
struct TTotalesHojaFactura {
    double bruto = 0;
    double descuento1 = 0;
    double descuento2 = 0;
    double bonificacion = 0;
    double iva = 0;
    double ieps = 0;
    double total = 0;
};

// Values of the print line last added up, all of the whole line.
struct TValoresLineaFactura {
    double descuento1 = 0;
    double bonificacion = 0;
    double descuento2 = 0;
    double precioUnitario = 0;
    double precioNeto = 0;
    double importeBruto = 0;
    double importeLinea = 0;
    double importeLinea2 = 0;
    double iva = 0;    // the line's cents of the sale's taxes
    double ieps = 0;
};

// State of one print job.
struct TImpresionFactura {
    bool soloPrepara = false;   // prepare-only: payments are not collected
    int idMovimiento = 0;       // the job's movement
    QString textoPagos;         // "EFE 100.00 " ...
    double totalCambio = 0;     // change given
    QString idsRecuperados;     // movement ids of the lines, comma-separated
    TTotalesHojaFactura hoja;
    TValoresLineaFactura linea;
    // What the document's lines added up so far, over every sheet: the last
    // line carries what rounding leaves the document off what the sale
    // charged (half a cent a line at most; more is refused).
    double totalDocumento = 0;
    int lineasDocumento = 0;
    int filaSumada = -1;        // the row last added up; a row not after it starts the document
    int ultimaFilaSumable = -1; // the document's last row that adds up
    TRepartoCentavos impuestos; // the document's tax cents by code, as the sale's
};

// Turns DataGridVenta into DataImpresionFacturas: skips lines without code and
// gift lines (unless the movement type prints them), concentrates equal lines
// or whole categories when DataVenta.ConcentrarFactura asks for it and the sale
// holds no serial numbers, and collects the payments into textoPagos.
bool ArmaLineasImpresion(TDMVenta& venta, TImpresionFactura& impresion, QString& mensaje);

// Zeroes the sheet totals and empties the tax breakdown (DataTaxFactura).
void ReiniciaHojaFactura(TDMVenta& venta, TImpresionFactura& impresion);

// Adds up the current row of DataImpresionFacturas for the quantity given:
// line values, sheet totals, tax breakdown, and the row's PrecioNeto,
// TotNeto, PrecioBruto and TotBruto. False with the error in mensaje.
// Every amount is in cents and a line's figures add up to its total as
// printed, so any sheet's do; its taxes are its share of each tax code's
// cents as the sale rounds them, so the document's taxes are the sale's.
// The last line of the document carries what rounding leaves between its
// lines and the sale's total; a difference rounding cannot leave is refused.
bool SumaLineaFactura(TDMVenta& venta, TImpresionFactura& impresion, double cantidad,
                      QString& mensaje);

// The payments text of DataControlPagosFactura: consecutive rows of the same
// code, document and authorisation summed; each group "COD 1,234.50 #doc /aut ".
QString TextoPagosFactura(TDMVenta& venta);
