#pragma once
// Field helpers shared by the order data module's units.
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

namespace data {
class Connection;
class DataSet;
class Query;
} // namespace data

namespace pedidos {

double Num(const data::DataSet& d, const char* campo);
int Ent(const data::DataSet& d, const char* campo);
QString Txt(const data::DataSet& d, const char* campo);
void Fija(data::DataSet& d, const char* campo, const QVariant& valor);
// generales.decimales and another general value (trimmed text).
int Decimales();
QString General(const char* campo);
// The quantity a line's amount is taken on: received or supplied on a closed
// order and in receive mode, ordered otherwise.
double CantidadRenglon(const data::DataSet& g, const QString& estatus);
// The signs of an order's stored lines and of its movement, decided here
// only: an entry type keeps its quantities and negates its amounts, an exit
// the other way round.
struct TSignosPedido {
    double cantidad = 1;
    double importe = 1;
};
inline TSignosPedido SignosPedido(bool entrada)
{
    return entrada ? TSignosPedido{1, -1} : TSignosPedido{-1, 1};
}
// One statement on the connection; false and its error text.
bool Ejecuta(data::Connection& con, const QString& sql, QString& error);
// The date prefix of the database kind.
QString Prefijo();

// The articles, this branch's stock rows and the supplier cost rows of a
// stored order's lines, read once when the order is loaded so that the
// quiet validation of each line asks the database nothing. Codes are
// matched as the database compares them (LlaveComoBase).
struct TPrecargaRenglones {
    // Costos carries the supplier's name (nombre_provedor), Componentes the
    // component's description and department (descripcion_componente,
    // depto_componente).
    std::unique_ptr<data::Query> Articulos, Existencias, Costos, Componentes;
    QHash<QString, int> FilaArticulo;        // code
    QHash<QString, int> FilaExistencia;      // code, attribute 1, attribute 2
    QHash<QString, QList<int>> FilasCosto;   // article code
    QHash<QString, QList<int>> FilasComponente;   // kit code, in the table's order

    static QString Llave(const QString& codigo);
    static QString LlaveExistencia(const QString& codigo, const QString& atributo1,
                                   const QString& atributo2);
    // Makes the article current in Articulos; false when it was not read.
    bool Articulo(const QString& codigo);
    // A column of the stock row (0 without one).
    double Existencia(const QString& codigo, const QString& atributo1,
                      const QString& atributo2, const char* campo) const;
    // The only cost row of the supplier (with that status unless empty);
    // -1 when there is none or more than one.
    int Costo(const QString& provedor, const QString& codigo, const QString& estatus) const;
    // The row of the cheapest other supplier with status "N" under costo
    // (-1 for none).
    int CostoMenorOtroProvedor(const QString& codigo, const QString& excluido, double costo) const;
};

} // namespace pedidos
