#pragma once
// Applying a price and cost change document: the one routine the back office
// (F3 of the editor) and the till's scheduled run share, so a document gives
// the same rows whichever side applies it.
#include <QDate>
#include <QDateTime>
#include <QString>

#include "platform/data/Dialect.h"

class TDMComun;

struct TAplicacionCambio {
    // The document's key as cambios_costos_maestro holds it (sucursal empty:
    // every branch).
    QString sucursal;
    QDateTime fechaCambio;
    QString provedor;
    // The branch whose stock rows and variable prices take the lines.
    QString sucursalAplicacion;
    // Prices too (the document is due), or only costs and promotions.
    bool precios = false;
    // Mark the header of an every-branch document as well (the back office
    // does; the till records its own application only).
    bool marcaTodas = false;
    // fecha_ultimo_cambio_precio; the server's day when left invalid.
    QDate diaPrecio;
    // A failing statement also goes to the daily log (the till's run, which
    // nobody may be watching).
    bool registraErrores = false;
};

// The statements in their order: stock rows, variable prices, the header
// (empty when nothing marks it) and the record of an every-branch document
// applied with its prices (empty when none).
struct TSentenciasCambio {
    QString existencias, variables, encabezado, aplicado;
};
TSentenciasCambio SentenciasCambioCostos(data::Kind tipo, const TAplicacionCambio& cambio);

// A document is due when its minute has come by the given moment (the
// server's).
bool CambioVencido(const QDateTime& fechaCambio, const QDateTime& ahora);

// Runs the statements in one transaction of its own on connection element 0,
// then TDMComun::ProcesaCambioCostos. A transaction already open there
// changes nothing: false and a text. Any failure rolls everything back and
// gives the database's text.
bool AplicaCambioCostos(TDMComun& dm, const TAplicacionCambio& cambio, QString& error);
