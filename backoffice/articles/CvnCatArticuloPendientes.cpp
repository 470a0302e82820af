// Actions of the article form whose windows are not built yet: they say so
// in the words every unbuilt service uses, or, where the form only offers a
// place for them, do nothing yet.
#include "backoffice/articles/CvnCatArticulo.h"

#include "core/util/CvnNoDisponible.h"

// Ctrl+E: label printing of the current article.
void TfrmCatArticulo::CargaArticulosEtiquetas() { NoDisponible("CargaArticulosEtiquetas"); }

// "Buscar" of the serial-number search.
void TfrmCatArticulo::BuscaSerie() { NoDisponible("btnBuscaSerieClick"); }
