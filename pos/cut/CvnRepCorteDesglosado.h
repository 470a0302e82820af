#pragma once
// The detailed report of one closed cut ("Reporte de corte desglosado"):
// every tender row grouped by tender, with the movements that cancel or are
// cancelled, totals per tender, the grand total and the returns total. A
// graphic report on the report layer, shown in its preview; ImprimeCorteDesglosado
// (CvnImprimeCorte) runs it, so the point of sale and the reports program
// both open it.
#include <QHash>
#include <QSet>
#include <QString>

#include "platform/report/Output.h"
#include "platform/report/Report.h"

class TfrmRepCorteDesglosado {
public:
    // Reads the cut and renders Documento. False when the cut has no rows
    // ("No existe información, para el corte seleccionado." shown) or the
    // query fails (its error shown).
    bool Genera(const QString& cajero, const QString& sucursal, int folio, int caja);

    report::Document Documento;
    double TotalDevoluciones = 0;

private:
    void Encabezado(const QString& cajero, const QString& sucursal, int folio, int caja,
                    report::Band& titulo, double ancho);
    QString Cancelaciones(const QString& sucursal, int idMovimiento, double importe);
    QSet<QString> entradas_;          // movement types of kind 'E' (returns)
    QHash<int, QString> textos_;      // cancellation text per row, by position
    bool avisoCancelaciones_ = false; // a failing look-up was shown
};
