#pragma once
// Everything that reads a rendered Document: painting, PDF, printing, the
// text and Excel exports and the modal preview. None of them runs the
// report again.
//
// Text export grid: every printed band becomes one or more text lines.
// Text runs whose tops lie within 8/96 inch of each other form one line;
// the lines of a band follow their tops, and the bands follow the page. A
// run takes columns from its x position at 10 columns per inch (column =
// round(x / 9.6), counted from the page's left margin): left-aligned text
// starts at the column of its left edge, right-aligned text ends at the
// column of its right edge, centred text is centred between the two. A run
// never overwrites the one before it on a line: it is pushed right, after
// one blank, and the later lines of the same item in that band go as far. Rich text and memo lines each make a line at their item's
// column. Trailing blanks are cut; lines end in "\n"; a page after the
// first starts with a line holding only a form feed ("\f"). Lines, frames
// and images do not appear. A text the page shows cut goes whole (its
// Element::whole), here and in the workbook. The file is UTF-8.
//
// Excel export (.xlsx, libxlsxwriter): one sheet; each text line of the
// grid above is a row, each text run a cell in the column of its left edge:
// one column per distinct left edge in the document, at 1 column per inch
// where they are far enough apart. Figures become numeric cells: a run
// whose value is a number (with the number format of its mask, or else the
// one its printed text shows, and rounded to those decimals so that a float
// carries no noise past them), and a right-aligned run that prints a figure
// as text ("1,112.00", "-3", "(12.50)", "40.00%"; a leading zero marks a code, which
// stays text). Everything else is text.
#include "platform/report/Report.h"

#include <QString>
#include <functional>

class QPainter;
class QPrinter;
class QWidget;

namespace report {

// Paints one page (0-based) of the document with the painter's coordinates
// in 1/96 inch (the caller scales the painter). With `barcodeDpi`, a device
// coarser than that shows barcodes as a printer of that resolution prints
// them (a preview).
void PaintPage(const Document& document, int pageIndex, QPainter& painter, double barcodeDpi = 0);

// The text of the grid described above.
QString TextOf(const Document& document);
bool ExportText(const Document& document, const QString& path, QString& error);
bool ExportPdf(const Document& document, const QString& path, QString& error);
bool ExportXlsx(const Document& document, const QString& path, QString& error);

// The installed printer of that name (trimmed, case-sensitive), else the
// default printer's name; empty when the machine has no printer.
QString ResolvePrinter(const QString& name);
// Prints every page on `printer` as it is set up, its copy count included
// (a printer that makes no copies itself, such as a PDF file, gets the
// pages of every copy, one copy after the other).
bool PrintOn(const Document& document, QPrinter& printer, QString& error);
// Prints on the printer ResolvePrinter(name) gives.
bool Print(const Document& document, const QString& printerName, QString& error);

// The modal preview (through ui::RunModal): pages fitted to the width,
// "Imprimir" (print dialog on printerName's printer, offering `copies`
// copies), "Guardar" (text,
// Excel or PDF by the chosen file type), "Cerrar". Object names for tests:
// the dialog "dlgVistaPrevia", buttons "btnImprimir", "btnGuardar",
// "btnCerrar", and the dialogs it opens: "dlgImprimir" (QPrintDialog) and
// "dlgGuardarReporte" (QFileDialog). Returns the dialog's result.
int Preview(const Document& document, const QString& printerName = {}, QWidget* parent = nullptr,
            int copies = 1);
// The same, but each print started from the preview prints the document
// `forPrint` makes at that moment (a copy that names itself, for example).
int Preview(const Document& document, const QString& printerName, QWidget* parent,
            std::function<Document()> forPrint);

} // namespace report
