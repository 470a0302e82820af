// Side actions of the article form: labels of the shown article and the
// serial-number search.
#include "backoffice/articles/CvnCatArticulo.h"

#include "backoffice/articles/CvnImprimeCodigoBarras.h"
#include "core/util/CvnNoDisponible.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"

// Ctrl+E: label printing of the current article.
void TfrmCatArticulo::CargaArticulosEtiquetas()
{
    const QString codigo = CodigoArticulo().trimmed();
    if (codigo.isEmpty())
        return;
    TfrmImprimeCodigoBarras etiquetas(this);
    if (etiquetas.CargaArticulosEtiquetas(0, QString(), QDateTime(), codigo))
        ui::RunModal(etiquetas);
}

// "Buscar" of the serial-number search.
void TfrmCatArticulo::BuscaSerie() { NoDisponible("btnBuscaSerieClick"); }
