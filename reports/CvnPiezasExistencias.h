#pragma once
// What the stock reports share: the cost column chosen, the margin, the
// sale price a stock report shows for a row (a price of 0 takes the stock
// row's, a promotion in force lowers it) and the stock-at-an-instant engine
// run from a report window (status panels, Salir, errors shown and logged).
#include <QDateTime>
#include <QString>

#include "reports/CvnExistenciasAFecha.h"

class TfrmRepBase;
struct TPromocionEvaluada;

namespace reportes {

// costo_promedio for item 0 ("Promedio"), else costo_ultima_entrada.
QString ColumnaCosto(int opcion);
// "%Uti": (price - cost) / price x 100, 0 when the price is not above 0.
double PorcentajeUtilidad(double precio, double costo);

// A promotion's price: (1 - porcentaje/100) x price - importe; the
// percentage is dropped when it would bring the price to 0 or below, the
// amount when the percentage price minus it is 0 or below.
double PrecioPromocion(double precio, double porcentaje, double importe);

// The price a stock report shows for an article (and attribute pair) at a
// branch: a price of 0 takes the stock row's (the attribute row's when
// that one is still 0); with promocion, the promotion of the row (else its
// fixed promotion) when it is in force at `ahora` and the price reaches its
// minimum. A database error is kept in *error and the price stays.
double PrecioReporte(const QString& articulo, const QString& atributo1, const QString& atributo2,
                     const QString& sucursal, double precio, bool promocion,
                     const QDateTime& ahora, QString* error = nullptr);

// The engine over the window's work table: statements through
// DMComun->EjecutaSQL (shown and logged), progress in the status panels,
// Salir clearing Procesando stops it before the next branch.
existencias::TResultado CalculaExistencias(TfrmRepBase& f, const existencias::TOpciones& o);

// A run that Salir can stop: Procesando set for its life, the status
// panels cleared at its end.
class TProceso {
public:
    explicit TProceso(TfrmRepBase& forma);
    ~TProceso();
    TProceso(const TProceso&) = delete;
    TProceso& operator=(const TProceso&) = delete;

private:
    TfrmRepBase& f_;
};

// The name of a supplier (procesarPor 1) or of a category of the
// definition procesarPor - 1; "" for anything else.
QString NombreClasificacion(int procesarPor, const QString& codigo);

// What "Procesar por" groups by as the layouts title it: "Proveedor" for
// suppliers, else the item chosen.
QString TipoProcesarPor(const TfrmRepBase& f);

} // namespace reportes
