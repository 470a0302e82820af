#pragma once
// The kinds of export, one entry each: what the two export screens offer
// (text, right, key range or days, search) and what the kind writes (file,
// blocks, period column). The screens and the export routines both read
// them, so a kind is described in one place.
#include <QList>
#include <QString>

#include "core/search/CvnCatUtilerias.h"

namespace exporta {

// A block of a catalogue: "select * from tabla where llave between 'desde'
// and 'hasta' order by orden"; without llave the whole table, unordered.
struct TBloqueCatalogo {
    const char* linea;              // the block's table line
    const char* tabla;
    const char* llave = nullptr;
    const char* orden = nullptr;    // the key when none
    bool siempre = false;           // written even when the block before failed
    bool farmacia = false;          // only in a pharmacy
};

// The lowest and highest row of a table, offered as the key range.
struct TRangoCatalogo {
    TSQLFijo tabla, llave, descripcion, orden;
};

using TRutinaCatalogo = bool (*)(const QString& operacion, const QString& desde, const QString& hasta,
                                 bool agregar, bool excel);

enum class TPropio {
    Nada,
    Generales,      // the settings row: its own number as the range, no search
    Fijo,           // the whole table, always as changes, replacing the file
    Articulos,      // by classification, branches, changed only, one sheet
    Clientes,       // by branch, changed only
    Promociones,    // branches
    Proveedores,    // supplier range and search
    Categorias,     // category search
};

struct TTipoCatalogo {
    const char* item;               // the screen's text
    int funcion;                    // the right to export it
    const char* archivo;            // the file's name before its extension
    QList<TBloqueCatalogo> bloques; // empty: its routine builds them
    TRangoCatalogo rango;           // tabla "": a range of its own or none
    const char* titulo;             // F2 over rango.tabla; null: a search of its own or none
    TPropio propio = TPropio::Nada;
    bool soloClave = false;         // F2 keeps the key only
    bool (*visible)() = nullptr;    // null: always offered
    TRutinaCatalogo rutina = nullptr;   // null: the blocks, or its own screen call
};

// In the screen's order.
const QList<TTipoCatalogo>& TiposCatalogo();
// By the screen's text; null when none.
const TTipoCatalogo* TipoCatalogo(const QString& item);
// A kind through its routine or its blocks; false when it has neither.
bool ExportaTipoCatalogo(const TTipoCatalogo& tipo, const QString& operacion, const QString& desde,
                         const QString& hasta, bool agregar, bool excel);

// A movement or document kind: the file (its prefix and the branch), the
// column its period filters, and the days the screen lists.
struct TTipoMovimiento {
    const char* clave;              // the routines' name for it
    const char* item;               // the screen's text; null: not on the screen
    int funcion;
    const char* archivo;            // the prefix; the branch and the extension follow
    const char* periodo;            // the column of the main block that the period filters
    const char* tablaFechas;        // the days offered: distinct days of this column
    const char* columnaFechas;
    bool fechasPorSucursal;         // of the chosen branch only
    bool (*visible)() = nullptr;
};

const QList<TTipoMovimiento>& TiposMovimiento();
const TTipoMovimiento* TipoMovimientoItem(const QString& item);
const TTipoMovimiento& TipoMovimiento(const char* clave);

} // namespace exporta
