#pragma once
// The three listings of a stock-taking the count browser offers: 1 general,
// 2 comparative, 3 the stock-taking sheet.
#include <QDateTime>
#include <QString>

class QWidget;

void AbreListadoConteo(int tipo, const QString& sucursal, const QDateTime& fecha, QWidget* owner);
