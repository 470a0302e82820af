/*
 * Completes a report layout for one run by adding a heading, an amount and a total for each chosen
 * tender to three existing bands. AsignaFormasPago must come before Disena, which reads the stored
 * list. The report's data must offer the fields FP1, FP2 and so on, in the order of that list.
 */
#include "reports/CvnfrmRepCteFactura.h"

namespace {

constexpr double kIzquierda = 330;
constexpr double kAncho = 62;

} // namespace

void TfmReporteCteFactura::AsignaFormasPago(const QList<QPair<QString, QString>>& formas)
{
    // Tenders beyond the tenth are dropped without notice.
    FFormas = formas.mid(0, kMaximoFormas);
}

void TfmReporteCteFactura::Disena(report::Report& reporte) const
{
    report::Band* titulos = reporte.FindBand("columnas");
    report::Band* detalle = reporte.FindBand("qrdetail");
    report::Band* resumen = reporte.FindBand("resumen");
    // A report lacking one of the three bands is left exactly as it was.
    if (!titulos || !detalle || !resumen)
        return;
    const int usadas = int(FFormas.size());
    for (int k = 1; k <= kMaximoFormas; ++k) {
        const QString n = QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
        // Column 1 starts at 330 and column 3 at 330 + 2 x 62 = 454; the width of 58 leaves a gap
        // of 4.
        const double left = kIzquierda + (k - 1) * kAncho;
        const double ancho = k <= usadas ? kAncho - 4 : 0;
        report::Item titulo;
        titulo.name = "QRLblTFP" + n;
        titulo.kind = report::ItemKind::Label;
        titulo.text = k <= usadas ? FFormas[k - 1].first : QString();
        titulo.left = left;
        titulo.width = ancho;
        titulo.align = report::Align::Right;
        titulo.font.bold = true;
        titulo.visible = k <= usadas;
        titulos->Add(titulo);
        if (k > usadas)
            continue;
        const QString campo = "FP" + QString::number(k);
        report::Item monto;
        monto.name = campo;
        monto.kind = report::ItemKind::Field;
        monto.field = campo;
        monto.mask = QStringLiteral("##,###,##0.00");
        monto.align = report::Align::Right;
        monto.left = left;
        monto.width = ancho;
        detalle->Add(monto);
        // Copying the amount keeps field, mask and position, so the total stands under its column.
        report::Item suma = monto;
        suma.name = "Suma" + campo;
        suma.kind = report::ItemKind::Sum;
        resumen->Add(suma);
    }
    // a customer with nothing in the chosen tenders is left out
    detalle->beforePrint = [usadas](report::PrintContext& ctx) {
        bool hay = false;
        for (int k = 1; k <= usadas && !hay; ++k)
            hay = ctx.Value("FP" + QString::number(k)).toDouble() != 0;
        ctx.SetPrintBand(hay);
    };
}
