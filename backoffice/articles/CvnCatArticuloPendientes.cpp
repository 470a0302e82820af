// Actions of the article form whose windows are not built yet: they say so
// in the words every unbuilt service uses, or, where the form only offers a
// place for them, do nothing yet.
#include "backoffice/articles/CvnCatArticulo.h"

#include "core/util/CvnNoDisponible.h"

// Ctrl+E: label printing of the current article.
void TfrmCatArticulo::CargaArticulosEtiquetas() { NoDisponible("CargaArticulosEtiquetas"); }

// "Buscar" of the serial-number search.
void TfrmCatArticulo::BuscaSerie() { NoDisponible("btnBuscaSerieClick"); }

// Ctrl+D: duplicating the article.
void TfrmCatArticulo::DuplicaArticulo() { NoDisponible("DuplicaArticulo"); }

// The article's new price inside the kits that hold it: offered once the
// kit prices are built; until then a price change touches no kit row.
void TfrmCatArticulo::ActualizaPrecioEnKits() {}
