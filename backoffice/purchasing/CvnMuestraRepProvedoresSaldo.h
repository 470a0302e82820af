#pragma once
// The supplier balance report as the payables window opens it: with that
// window's due date, every due date when it has none.
#include <QDate>

class QWidget;

void MuestraRepProvedoresSaldo(QWidget* owner, const QDate& fechaVence, bool todas);
