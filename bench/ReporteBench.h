#pragma once
// What the report benchmarks share: a report window of the registry on
// March 2024, and the goal line of a report against its bare statement.
#include <QDateEdit>
#include <cstdio>

#include "BaseBench.h"
#include "reports/CvnFrmReporte.h"
#include "reports/CvnRegistroReportes.h"

inline TfrmRepBase* AbreReporteBench(const QString& id)
{
    TfrmRepBase* f = reportes::CreaReporte(id);
    f->show();
    f->dtpFechaIni->setDate(QDate(2024, 3, 1));
    f->dtpFechaFin->setDate(QDate(2024, 3, 31));
    return f;
}

inline void ImprimeRazonReporte(const char* meta, const TRazonIntercalada& r, int renglones, int paginas)
{
    if (!r.ok) {
        std::printf("%s: la corrida falló\n", meta);
        return;
    }
    std::printf("%s (%d renglones, %d páginas): %.1f ms; sentencia sola: %.1f ms; razón %.2f "
                "[%.2f .. %.2f] (meta <= 3)\n",
                meta, renglones, paginas, r.msMedido, r.msBase, r.mediana, r.minima, r.maxima);
}
