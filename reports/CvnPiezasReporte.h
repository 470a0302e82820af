#pragma once
// Pieces the sales reports share: the tax terms of a line by whether prices
// include tax, the classification of articles (supplier or category level
// 1 to 6), the hour window of sales by hour and the layaway advances of a
// period.
#include <QDateTime>
#include <QString>

#include "platform/data/Connection.h"

namespace reportes {

// What a line's total with taxes adds (`total`) and what its net without
// taxes takes away (`neto`): with prices that include tax the total adds
// " 0 " and the net takes " (valor_iva + valor_ieps) "; without, the other
// way round.
struct TTerminosImpuesto {
    QString total;
    QString neto;
};
TTerminosImpuesto TerminosImpuesto();
TTerminosImpuesto TerminosImpuesto(bool preciosConImpuesto);

// The classification pieces of level n (0 the supplier, 1 to 6 a category
// level); valida is false for any other n, and the pieces are then empty.
struct TClasificacion {
    bool valida = false;
    QString columna;    // a.cod_provedor / a.cod_caten
    QString columnas;   // "<columna> clave_categoria ,p.nombre " ...
    QString tabla;      // ", provedores_maestro p " / ", categorias_maestro p "
    QString une;        // the join of p with a
    QString agrupa;     // the grouping columns
};
TClasificacion PiezasClasificacion(int nivel);
// " AND <columna> >= ini AND <columna> <= fin" (values quoted).
QString RangoClasificacion(const TClasificacion& c, const QString& ini, const QString& fin);

// The hour window over the days from inicio's date to fin's date, the time
// of day from inicio's time to fin's time plus one hour; an end past
// midnight stays on the final date at 23:59:59. finMostrado gets the end
// as shown (the final date and the bound's time).
QString CondicionHoras(data::Kind tipo, const QString& campo, const QDateTime& inicio,
                       const QDateTime& fin, QDateTime* finMostrado = nullptr);

// The layaway payments of not delivered layaways ('G') of a period, each
// payment once: campoFecha is the payments' date column (ap.fecha_hora_corte
// ...), the branches compared on the payment's branch, the articles as
// "has a line in the range". 0 when the statement fails (logged).
struct TFiltroApartados {
    QString campoFecha = QStringLiteral("ap.fecha_hora_corte");
    QDateTime desde, hasta;
    bool porSucursal = false;
    QString sucursalIni, sucursalFin;
    bool porArticulo = false;
    QString articuloIni, articuloFin;
};
QString SentenciaApartados(data::Kind tipo, const TFiltroApartados& f);
double AnticipoApartados(const TFiltroApartados& f);

} // namespace reportes
