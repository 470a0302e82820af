#pragma once
// Pieces that several sales reports put into their statements.
#include <QDateTime>
#include <QString>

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

} // namespace reportes
