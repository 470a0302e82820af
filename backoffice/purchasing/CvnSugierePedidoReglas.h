#pragma once
// The rules of the purchase suggestion over plain values: the article
// filters, the replenishment and reorder-point quantities and the choice of
// the cheapest offer. The suggestion dialog reads the database and calls
// these; the tests call them with case tables.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/search/CvnCatUtilerias.h"

namespace sugerencia {

// A row of the filter list: kind ("A" articles, "P" suppliers, "1".."6" a
// category definition) and the two range texts as the boxes show them
// (code, blank, description). Only the first word of each takes part.
struct TFiltro {
    QString IdCategoria;
    QString Inicial;
    QString Final;
};

// The code of a range box: its first blank-separated word.
QString CodigoRango(const QString& texto);

// " and ((...) or (...) ...)" over the filter rows, each code quoted; empty
// for no rows. prefijoCategoria is followed by the definition digit.
QString FiltroArticulosSQL(const QList<TFiltro>& filtros, TSQLFijo columnaArticulo,
                           TSQLFijo columnaProvedor, TSQLFijo prefijoCategoria);

// What the supplier test asks of the database, only when it needs it.
struct TConsultaProvedor {
    // The order's supplier has a cost row of the article (status "N").
    std::function<bool()> CostoDelProvedorPedido;
    // Suppliers of the article's cost rows not deleted (estatus <> 'B').
    std::function<QStringList()> ProvedoresDelArticulo;
};

// The supplier test of an article whose main supplier is provedorArticulo.
bool CumpleFiltroProvedor(const QList<TFiltro>& filtros, const QString& provedorPedido,
                          const QString& provedorArticulo, const TConsultaProvedor& consulta);

// Quantity of an attribute row of the line.
struct TCantidadAtributo {
    QString Atributo1, Atributo2;
    int Cantidad = 0;
};

// A group of the replenishment statement: one article and attributes with
// its movements summed with their stock sign.
struct TMovimientoNeto {
    QString Articulo, Atributo1, Atributo2;
    double Cantidad = 0;
};

// The net of one article's rows; every outflow row of an article with an
// attribute matrix adds its attribute quantity (whole part). The quantity
// to order is -net when the net is below 0.
double NetoReposicion(const QList<TMovimientoNeto>& renglones, bool conMatriz,
                      QList<TCantidadAtributo>& atributos);

// A stock row of the reorder point.
struct TExistenciaReorden {
    QString Atributo1, Atributo2;
    double Reorden = 0, Maximo = 0, Existencia = 0, PiezasPorEmpaque = 0;
};

// The pieces that bring every row at or below its reorder point up to its
// maximum (a row's 0 takes reordenBase / maximoBase); the attribute rows of
// a matrix get each row's need in packs, rounded to the unit factor.
double CantidadPuntoReorden(const QList<TExistenciaReorden>& renglones, double reordenBase,
                            double maximoBase, double factorUdesEntrada, bool conMatriz,
                            QList<TCantidadAtributo>& atributos);

// An offer of the day with its computed cost.
struct TOfertaCosto {
    QString Provedor;
    int CantidadMinima = 0;
    double Costo = 0;
};

// The cheapest offer (the first of equal costs): its index, -1 for none;
// cantidad is adjusted to the minimum of every offer taken on the way.
int EligeOfertaMasBarata(const QList<TOfertaCosto>& ofertas, double& cantidad);

// A line of an offer order waiting to be written.
struct TRenglonOferta {
    QString Provedor, Articulo;
    double Cantidad = 0, PrecioOferta = 0, PtjeIva = 0, PtjeIeps = 0;
};

// The amounts an offer order hands to the order writers, which take them in
// the order's currency and multiply them by the rate: every amount divided
// by the rate once, so the stored costs equal the offer prices; the taxes of
// a line stay local.
struct TImportesOferta {
    double Costo = 0, Neto = 0, NetoLocal = 0;
};
TImportesOferta ImportesOferta(const TRenglonOferta& renglon, double tipoCambio);

} // namespace sugerencia
