#include "platform/report/Output.h"

namespace report {

void PaintPage(const Document&, int, QPainter&) {}
QString TextOf(const Document&) { return {}; }
bool ExportText(const Document&, const QString&, QString&) { return false; }
bool ExportPdf(const Document&, const QString&, QString&) { return false; }
bool ExportXlsx(const Document&, const QString&, QString&) { return false; }
QString ResolvePrinter(const QString&) { return {}; }
bool PrintOn(const Document&, QPrinter&, QString&) { return false; }
bool Print(const Document&, const QString&, QString&) { return false; }
int Preview(const Document&, const QString&, QWidget*) { return 0; }

} // namespace report
