#include "ReporteBench.h"

#include <QDateEdit>

#include "platform/report/Output.h"
#include "reports/CvnFrmReporte.h"
#include "reports/CvnRegistroReportes.h"

TfrmRepBase* AbreReporteBench(const QString& id, const QDate& desde, const QDate& hasta)
{
    TfrmRepBase* f = reportes::CreaReporte(id);
    f->show();
    f->dtpFechaIni->setDate(desde);
    f->dtpFechaFin->setDate(hasta);
    return f;
}

void ReportePdfBench(benchmark::State& state, TfrmRepBase& forma, const QString& pdf, int& paginas)
{
    for (auto _ : state) {
        QString error;
        if (!forma.EjecutaReporte(false) || !report::ExportPdf(forma.Documento, pdf, error)) {
            state.SkipWithError(qPrintable("reporte: " + error));
            return;
        }
        paginas = forma.Documento.PageCount();
    }
}
