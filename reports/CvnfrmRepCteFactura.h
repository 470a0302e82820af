#pragma once
// The layout of the customer payments report, made for one run: one row
// per customer and one column per chosen tender (FP1 ... FP10); the
// columns of tenders not chosen have no width, and a customer with nothing
// in the chosen tenders is not printed.
#include <QList>
#include <QPair>
#include <QString>

#include "platform/report/Report.h"

class TfmReporteCteFactura {
public:
    static constexpr int kMaximoFormas = 10;
    // (code, description) of the chosen tenders, in column order.
    void AsignaFormasPago(const QList<QPair<QString, QString>>& formas);
    // Adds the tender headings, amounts and totals to the report's bands.
    void Disena(report::Report& reporte) const;

private:
    QList<QPair<QString, QString>> FFormas;
};
