#pragma once
// Movement balance by operation type (TfrmRepEspecialesBalance): per
// article, or per supplier or category, the opening stock, the quantity of
// each movement type of the period (one column per type while there are
// fewer than eight, else entries and exits), entries and exits with their
// cost, the closing stock and the net cost. The statements are built here
// so that tests and the benchmark run them without the window.
#include <QDate>
#include <QList>
#include <QString>

#include "platform/data/Connection.h"
#include "core/reporting/CvnTablaReporte.h"

namespace reportes {
const TTablaReporte& TablaEspecialesBalance();
} // namespace reportes

namespace balance {

// A movement type of the period; its column is tipo_movim + "_" + code.
struct TTipo {
    QString codigo;
    QString tipoMovim;
    QString Columna() const { return tipoMovim + "_" + codigo; }
};

// Layout A while the period has fewer types than this.
inline constexpr int kMaxColumnas = 7;

struct TConsulta {
    QString tabla;                   // this till's work table
    QDate desde, hasta;              // the picker dates, both days whole
    bool porSucursal = false;        // the branch range without "Todos"
    QString sucursalIni, sucursalFin;   // also the stock rows' range, always
    bool porArticulo = false;
    QString articuloIni, articuloFin;
    QString tipos;                   // the quoted codes of the types chosen ("" none)
    int agrupacion = 0;              // 0 none, 1 supplier, n >= 2 category level n-1
    bool porClave = false;           // the grouping range without "Todos"
    QString claveIni, claveFin;
    bool ultimoCosto = false;        // costo_ultima_entrada, else costo_promedio
    QList<TTipo> columnas;           // layout A; empty: entradas and salidas
};

// The distinct types of the period (cod_movimiento, tipo_movim).
QString SentenciaTipos(data::Kind k, const TConsulta& c);
// " from ... where ..." of the movement lines (the missing-days list reads it).
QString DesdeDonde(data::Kind k, const TConsulta& c);
QString SentenciaCreaTabla(data::Kind k, const QString& tabla, const QList<TTipo>& columnas);
// One row per article, attribute pair and branch: the sums of the period,
// the running stock of its last line (by time, movement and line) and the
// opening stock (that stock less the period's entries and exits).
QString SentenciaLlena(data::Kind k, const TConsulta& c);
// The report rows: the branches summed, by article and attributes, by
// article, or by grouping key alone.
QString SentenciaFilas(data::Kind k, const QString& tabla, const QList<TTipo>& columnas,
                       bool articulos, bool atributos);
// Today's stock of the article and branch ranges (existencia_total).
QString SentenciaExistenciaHoy(data::Kind k, const TConsulta& c);

} // namespace balance
