#pragma once
// Pieces that several sales reports put into their statements.
#include <QDateTime>
#include <QString>

namespace report {
class DataSource;
}

namespace reportes {

// The tax terms of a line amount: t1 adds the taxes to an amount that lacks
// them (prices without tax), t2 takes them off one that carries them
// (prices with tax); the other is " 0 ".
struct TTerminosImpuesto {
    QString t1;
    QString t2;
};
TTerminosImpuesto TerminosImpuesto();

// The layaway payments taken between the two moments for layaways not yet
// delivered, of the branches from ini to fin (every branch when todas).
// A failing statement is logged, not shown, and counts 0.
double AnticiposApartados(const QDateTime& desde, const QDateTime& hasta, bool todas,
                          const QString& ini, const QString& fin);

// A quantity as the reports print it (TDMComun::FormateaCantidad).
QString CantidadReporte(double valor);

// The article key of a row joined with its two attributes
// (TDMComun::UneLlaveArticulo), from the row's fields of those names.
QString LlaveArticuloFila(const report::DataSource& fila, const QString& codigo,
                          const QString& atributo1 = QStringLiteral("cod_atributo1"),
                          const QString& atributo2 = QStringLiteral("cod_atributo2"));

} // namespace reportes
