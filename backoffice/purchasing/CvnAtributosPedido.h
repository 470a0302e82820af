#pragma once
// Attribute matrix and serial numbers of order lines: not built yet, each
// answers "Función no disponible todavía: " + its name.
#include <QString>

bool CapturaAtributosPedido(const QString& articulo, const QString& subcategoria1,
                            const QString& subcategoria2, int modo, double& pedida,
                            double& recibida);
bool PreparaMatrizAtributos(const QString& articulo, const QString& subcategoria, int modo,
                            bool compara);
bool PreparaSeriesPedido();
bool CapturaSeriesPedido();
// Inside the save's transaction: false and the text in error.
bool GrabaSeriesPedido(QString& error);
