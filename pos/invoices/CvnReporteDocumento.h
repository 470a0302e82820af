#pragma once
// Pieces shared by the graphic invoice and quotation layouts: items placed in
// pixels of a 96-dpi page with character heights in pixels, and the
// information line of a document line.
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/report/Report.h"

namespace documento_grafico {

inline report::Item Texto(const QString& nombre, double left, double top, double width, double height,
                          double size, bool bold = false, report::Align align = report::Align::Left,
                          const QString& texto = {})
{
    report::Item i;
    i.name = nombre;
    i.kind = report::ItemKind::Label;
    i.left = left;
    i.top = top;
    i.width = width;
    i.height = height;
    i.font.pointSize = size * 72.0 / 96.0;
    i.font.bold = bold;
    i.align = align;
    i.text = texto;
    return i;
}

inline report::Item Memo(const QString& nombre, double left, double top, double width, double height,
                         double size, bool bold = false, report::Align align = report::Align::Left)
{
    report::Item i = Texto(nombre, left, top, width, height, size, bold, align);
    i.kind = report::ItemKind::Memo;
    return i;
}

inline report::Item Marco(double left, double top, double width, double height)
{
    report::Item i;
    i.kind = report::ItemKind::Frame;
    i.left = left;
    i.top = top;
    i.width = width;
    i.height = height;
    return i;
}

// Remarks, profile-002 taxes and discounts of the current line, one entry
// per printed line.
QStringList InformacionLinea(const report::PrintContext& ctx);

// Ten-millimetre margins of a letter page.
void PaginaCarta(report::Report& r);

// The framed column titles of the lines (CANTIDAD ... IMPORTE) at top.
void TitulosColumnas(report::Band& banda, double top);

// The detail band of the document lines, side borders included; its
// printing is the caller's.
report::Band& BandaDetalle(report::Report& r);

// The document lines in the detail band: each row's quantity, code,
// description, price, amount and information memo (`informacion`), or, in
// concept mode, one line per page with the concept for the subtotal.
void LineasDocumento(report::Band& encabezado, report::Band& detalle, bool modoConcepto, const QString& concepto,
                     double subtotal, std::function<QStringList(const report::PrintContext&)> informacion);

// The fields both layouts fill alike. The issuer: name, fiscal address and
// RFC. The customer: name, address, RFC (with the issuer's RFC prefix) and
// telephone. The sale: seller, form of payment, amount in words, remarks and
// the total's title. The amounts: subtotal, total and the discount of the
// three given.
void FijaEmisor(report::Report& r);
void FijaCliente(report::Report& r);
void FijaVenta(report::Report& r, const QString& formaPago, const QString& importeLetra, const QString& moneda);
void FijaImportes(report::Report& r, double subtotal, double total, double descuento);

// A global invoice or credit note by its movement code (FAFD, NCFD, FAFM, NCFM).
bool MovimientoGlobal();
// One line with the concept in place of the lines: a concept and, for a
// global document, a movement type that does not break down departments.
bool ModoConcepto(const QString& concepto, bool global);

// The report run twice so that the footer's lblHoja reads "Hoja n de m".
report::Document EjecutaConHojas(report::Report& r, report::Band& pie, report::DataSource& fuente);

} // namespace documento_grafico
