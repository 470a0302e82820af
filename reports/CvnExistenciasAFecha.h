#pragma once
// Stock, cost and price of chosen stock rows at an instant, per row and
// branch, rebuilt from the movement lines into a work table (one row per
// article, attribute pair and branch). For each row:
//   - the last line before the instant (ties: the higher line id) gives the
//     running stock; the last line that is no kit component the cost; the
//     last that is neither an inventory movement ('M') nor a component the
//     price;
//   - without one, the first line from the instant on gives its running
//     stock minus its quantity, and its cost and price (inventoriable
//     articles only);
//   - without any, today's stock row (stock x pieces per package) when the
//     row's attribute use agrees with the article's.
// For today the rows take the current stock instead. No window, no global:
// progress goes to a sink, and a stop request is asked before each branch.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/data/Connection.h"

namespace existencias {

// The work table: cod_articulo, cod_atributo1, cod_atributo2,
// nombre_articulo, sucursal, cod_definicion, cod_categoria, existencia,
// costo, precio_venta, valor_costo, valor_precio.
QString SentenciaCreaTabla(data::Kind tipo, const QString& tabla);

// A step of the rebuild, for its progress text. The branch loop tells
// each branch (and then its end); the statements of the rows still without
// a value come in three groups, each statement with its column.
enum class TPaso {
    Actual,                          // today's stock rows
    Sucursal,                        // a branch begins: sucursal, posicion of total
    SinAtributos,                    // its rows without attributes
    ConAtributos,                    // its rows with attributes (MySQL: all in one)
    FinSucursales,                   // every branch done
    Completa,                        // the rows still without a value
    CompletaSinAtributos,            // from the first later line, rows without attributes
    CompletaConAtributos,            // the same, rows with attributes
    CompletaExistencias,             // from today's stock rows
    Valores                          // the cost and price values
};
struct TAvance {
    TPaso paso = TPaso::Actual;
    QString columna;                 // existencia, costo or precio_venta (the Completa groups)
    QString sucursal;
    int posicion = 0, total = 0;
};
// The words of a step and the status panel they go to; false: none.
using TTextoAvance = std::function<bool(const TAvance& a, int& panel, QString& texto)>;
// The texts when a caller gives none.
bool TextoAvance(const TAvance& a, int& panel, QString& texto);

struct TOpciones {
    QString tabla;                         // the filled work table
    QDateTime hasta;                       // the lines before this instant count
    bool actual = false;                   // today: the current stock rows
    QString costo = QStringLiteral("costo_promedio");   // or costo_ultima_entrada; "" none
    bool precio = true;
    bool completa = true;                  // rows without a line before: the two fallbacks
    QString sucursalIni, sucursalFin;      // the branch range, when the caller has one
    TTextoAvance textos;                   // the progress texts; empty: TextoAvance
};

struct TServicios {
    data::Connection* conexion = nullptr;
    // Runs a statement (the forms show and log its error); empty: the
    // connection's Execute.
    std::function<bool(const QString& sql, QString& error)> ejecuta;
    // Progress: each step's text (TOpciones::textos) on its panel.
    std::function<void(int panel, const QString& texto)> estado;
    // Asked before each branch: true stops the rebuild.
    std::function<bool()> detener;
};

enum class TFin { Completo, Fallo, Detenido };

struct TResultado {
    TFin fin = TFin::Completo;
    QString error;        // the server's text of the failed statement
    QString sentencia;    // that statement
};

// The statements of one branch, of the fallbacks and of today's stock, in
// the order they run (their SQL Server texts are the system's own).
QStringList SentenciasSucursal(data::Kind tipo, const TOpciones& o, const QString& sucursal);
// SentenciasCompleta gives, in pasos, the step of each statement.
QStringList SentenciasCompleta(data::Kind tipo, const TOpciones& o, QList<TAvance>* pasos = nullptr);
QStringList SentenciasActual(data::Kind tipo, const TOpciones& o);
QString SentenciaValores(data::Kind tipo, const TOpciones& o);

// Runs the rebuild (or today's fill) over every branch of the table. The
// first failed statement ends it.
TResultado Calcula(const TOpciones& o, const TServicios& s);

} // namespace existencias
