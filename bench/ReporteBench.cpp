/*
 * Sets up the modules a report window needs and measures two things on it: the whole run up to the
 * PDF file, and the bare read of the SQL that run left in UltimaSentencia. The second therefore
 * depends on the first, or another run of the same window, having gone before. The starter object
 * has to outlive the windows' use, since it deletes the global data modules.
 */
#include "ReporteBench.h"

#include <QDateEdit>

#include "BaseBench.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/report/Output.h"
#include "core/reporting/CvnDMReporte.h"
#include "core/reporting/CvnFrmReporte.h"
#include "reports/CvnRegistroReportes.h"

TInicioReporteBench::TInicioReporteBench()
{
    if (!IniciaModulosBench("REPORTES"))
        return;
    gSucursal = QStringLiteral("001");
    gCaja = 1;
    DMComun->CargaGenerales();
    CreaDMCorvanta();
    dmReporte_ = std::make_unique<TDMReporte>();
    ok = true;
}

TInicioReporteBench::~TInicioReporteBench()
{
    // Reset by hand because a member is destroyed only after this body, when DMCorvanta and
    // DMComun are already gone.
    dmReporte_.reset();
    delete DMCorvanta;
    DMCorvanta = nullptr;
    delete DMComun;
    DMComun = nullptr;
}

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

void SentenciaDeReporteBench(benchmark::State& state, TfrmRepBase& forma, int& filas)
{
    const QString sql = forma.UltimaSentencia;
    if (sql.isEmpty()) {
        state.SkipWithError("el reporte no corrió antes que su sentencia");
        return;
    }
    for (auto _ : state) {
        const int leidas = LecturaDirecta(sql);
        if (leidas < 0) {
            state.SkipWithError("la sentencia falló");
            return;
        }
        // A first read of no rows leaves filas at 0, so a later read may still set it.
        if (filas == 0)
            filas = leidas;
        if (leidas != filas) {
            state.SkipWithError("filas de más o de menos");
            return;
        }
    }
}
