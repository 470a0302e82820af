#include "backoffice/shell/CvnDepuracionCatalogos.h"

TDepuracionCatalogos::~TDepuracionCatalogos() = default;

void TDepuracionCatalogos::CreaPaginaCatalogos(QWidget*, QWidget*) {}
void TDepuracionCatalogos::PreparaFiltrosArticulos() {}
void TDepuracionCatalogos::PreparaFiltrosClientes() {}
bool TDepuracionCatalogos::CatalogosPuedeCerrar() { return true; }
void TDepuracionCatalogos::CatalogosCierra() {}
