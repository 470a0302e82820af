#pragma once
// The kinds an operation type may be (movimientos_tipos.tipo_de_operacion),
// the kinds of its movement (tipo_movim) and the modes a document is worked
// on in, one table each: the types' catalogue offers the kinds from here,
// and whatever walks every kind reads them here, so a kind added is offered
// and walked alike.
#include <QList>
#include <QString>

#include "platform/sys/ParaPruebas.h"

struct TClaseOperacion {
    QString codigo;   // the letter stored
    QString texto;    // as the types' catalogue lists it
    // offered only while a feature or a profile is on; null: always
    bool (*ofrecida)() = nullptr;
};

const QList<TClaseOperacion>& ClasesOperacion();
const QList<TClaseOperacion>& ClasesMovimiento();
// The modes a window works on a document in (gModoEdicion): the order
// window and the browsers that open documents set it. The programs branch
// on the letter; the list is what the tests walk every mode by.
CVN_PARA_PRUEBAS const QList<TClaseOperacion>& ModosEdicion();
