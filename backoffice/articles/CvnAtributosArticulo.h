#pragma once
// The attribute rows of an article at this branch (one stock row per pair of
// attribute values): the checks of a row before it is written, and the
// deletion of the rows when an axis changes.
#include <QString>
#include <functional>

namespace data {
class Connection;
}

struct RenglonAtributo {
    QString articulo, atributo1, atributo2, barras, sucursal;
    bool nuevo = false;
    QString eje1, eje2;         // the article's axes (empty: none)
    QString nombre1, nombre2;   // their names, the column titles
    double factor = 1;          // "Factor Exist.": pieces in one unit of the row's stock
};

// The look-ups the checks need; the two barcode checks show their own message.
struct ConsultasAtributo {
    std::function<bool(const QString& definicion, const QString& categoria)> existeCategoria;
    std::function<bool(const QString& articulo, const QString& barras)> barrasRepetido;
    std::function<bool(const QString& articulo, const QString& barras, const QString& atributo2)> barrasEnArticulo;
    std::function<bool(const QString& articulo, const QString& atributo1, const QString& atributo2,
                       const QString& sucursal)>
        existeEnSucursal;
};

struct ResultadoAtributo {
    bool ok = true;
    QString mensaje;       // empty when the look-up showed its own
    int columna = 0;       // 0 attribute 1, 1 attribute 2, 2 barcode, 5 pack factor
    bool descarta = false; // the row's changes go
};

// The checks of a row, in order: both values the axes ask for, each value a
// category of its axis, the barcode another article's or another row's, a
// new pair already at this branch, and a pack factor above 0 (a row counts
// its stock in packs of that many pieces: 0 or less would make a transfer
// move nothing, or move it the other way).
ResultadoAtributo ValidaAtributo(const RenglonAtributo& r, const ConsultasAtributo& consultas);

// Deletes the article's attribute rows of the branch (only those with
// attribute 2 when soloAtributo2), each with its audit row and the change
// log, in one transaction; refused with "No se puede borrar el atributo hasta
// que su existencia sea cero" when one of them holds stock.
bool BorraAtributos(data::Connection& conexion, const QString& articulo, const QString& sucursal, bool soloAtributo2,
                    QString& error);
