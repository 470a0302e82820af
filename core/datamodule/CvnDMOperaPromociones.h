#pragma once
// Promotions on articles.
#include <QString>

// Writes (accion "Aplicar", valor = the code) or clears (accion "Cancelar",
// valor empty) a promotion in the stock rows, article categories and
// categories chosen by article key, supplier or categories 1-6 (every text
// counts up to its first blank). fija != 0: cod_promocion_fija. Every
// statement runs in one transaction on connection element 0: the caller's
// when one is open (the caller then commits), its own otherwise. False when
// any fails, and nothing is changed; motivo (when given) then says why.
// Only with a transaction of its own does the back office ask first and
// report the outcome: inside a caller's it never asks nor tells anything
// (PreguntaAplicaPromocion is the question for the caller to ask before).
bool AplicaPromocion(const QString& accion, const QString& promocion, const QString& valor,
                     const QString& articulo, const QString& provedor, const QString& categoria1,
                     const QString& categoria2, const QString& categoria3,
                     const QString& categoria4, const QString& categoria5,
                     const QString& categoria6, const QString& definicion,
                     const QString& categoria, int fija, QString* motivo = nullptr);
// The back office's question before a promotion is applied or cancelled
// (or its notice that no criterion chooses any article): true to go on.
// Asked before any transaction is opened for it.
bool PreguntaAplicaPromocion(const QString& accion, const QString& promocion, const QString& articulo,
                             const QString& provedor, const QString& categoria1, const QString& categoria2,
                             const QString& categoria3, const QString& categoria4, const QString& categoria5,
                             const QString& categoria6, int fija);
// Counters of granted promotions of this branch.
void PromocionOtorgada(bool actualiza, const QString& promocion, const QString& articulo,
                       const QString& atributo1, const QString& atributo2, qint16& disponibles,
                       qint16& otorgadas);
// Without an article: every article's counters of the promotion. False when
// the delete failed (logged).
bool BorraPromocionOtorgada(const QString& promocion, const QString& articulo,
                            const QString& atributo1, const QString& atributo2);
