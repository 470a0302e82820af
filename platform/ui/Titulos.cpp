#include "platform/ui/Titulos.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

namespace ui {

void AnchoParaTitulos(QTableView* vista)
{
    QHeaderView* titulos = vista->horizontalHeader();
    if (!vista->model())
        return;
    for (int c = 0; c < vista->model()->columnCount(); ++c)
        if (!titulos->isSectionHidden(c) && titulos->sectionSize(c) < titulos->sectionSizeHint(c))
            titulos->resizeSection(c, titulos->sectionSizeHint(c));
}

} // namespace ui
