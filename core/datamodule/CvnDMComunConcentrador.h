#pragma once
// Head-office exchange helpers outside the common data module.
#include <QDate>

class QComboBox;

// Reports program: the choice of exchange processes, first an empty item.
void LlenaProcesosConcentrador(QComboBox& combo);

// The local date the monthly invoice archive looks at to decide whether the
// previous month is archived too; tests may replace it.
extern QDate (*gHoyRespaldoCFDs)();
// Back to the local date (InicializaVariablesGlobales calls it).
void InicializaGlobalesConcentrador();
