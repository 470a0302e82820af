#pragma once
// The kinds an operation type may be (movimientos_tipos.tipo_de_operacion)
// and the kinds of its movement (tipo_movim), one table each: the types'
// catalogue offers them from here, and whatever walks every kind reads
// them here, so a kind added is offered and walked alike.
#include <QList>
#include <QString>

struct TClaseOperacion {
    QString codigo;   // the letter stored
    QString texto;    // as the types' catalogue lists it
    // offered only while a feature or a profile is on; null: always
    bool (*ofrecida)() = nullptr;
};

const QList<TClaseOperacion>& ClasesOperacion();
const QList<TClaseOperacion>& ClasesMovimiento();
