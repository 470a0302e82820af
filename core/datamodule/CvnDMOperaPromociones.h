#pragma once
// Promotions on articles.
#include <QString>

// Writes (accion "Aplicar", valor = the code) or clears (accion "Cancelar",
// valor empty) a promotion in the stock rows, article categories and
// categories chosen by article key, supplier or categories 1-6 (every text
// counts up to its first blank). fija != 0: cod_promocion_fija. Every
// statement runs in one transaction on connection element 0 (the caller's
// when one is open; the caller then commits); false when any fails, and
// nothing is changed. The back office asks first and reports the outcome.
bool AplicaPromocion(const QString& accion, const QString& promocion, const QString& valor,
                     const QString& articulo, const QString& provedor, const QString& categoria1,
                     const QString& categoria2, const QString& categoria3,
                     const QString& categoria4, const QString& categoria5,
                     const QString& categoria6, const QString& definicion,
                     const QString& categoria, int fija);
// Counters of granted promotions of this branch.
void PromocionOtorgada(bool actualiza, const QString& promocion, const QString& articulo,
                       const QString& atributo1, const QString& atributo2, qint16& disponibles,
                       qint16& otorgadas);
// Without an article: every article's counters of the promotion. False when
// the delete failed (logged).
bool BorraPromocionOtorgada(const QString& promocion, const QString& articulo,
                            const QString& atributo1, const QString& atributo2);
