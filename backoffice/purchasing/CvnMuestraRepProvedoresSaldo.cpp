/*
 * Ignores its arguments and only calls NoDisponible with a form name.
 */
#include "backoffice/purchasing/CvnMuestraRepProvedoresSaldo.h"

#include "core/util/CvnNoDisponible.h"

void MuestraRepProvedoresSaldo(QWidget*, const QDate&, bool)
{
    NoDisponible("TfrmRepProvedoresSaldo");
}
