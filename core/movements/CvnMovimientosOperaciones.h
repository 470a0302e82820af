#pragma once
// Named changes to movements already written and to the costs of a stock
// row set outside a movement: every statement that touches these rows
// after the writer lives here, in the caller's transaction on the
// connection it is given. Texts are stored as given (cleaning is the
// caller's). False and the connection's error at a statement that fails
// (empty when it gave none: the caller words its own).
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

namespace data {
class Connection;
}

namespace movimientos {

// An order's reference (pedidos_maestro.num_pedido) onto its movement.
bool FijaPedidoMovimiento(data::Connection& conexion, const QString& sucursal, int idMovimiento,
                          const QString& referencia, QString& error);

// A movement moved to another day (a closed order's date adjusted).
bool FijaFechaMovimiento(data::Connection& conexion, const QString& sucursal, int idMovimiento,
                         const QDateTime& fechaHora, QString& error);

// The invoice a movement was billed in.
struct TFacturaDeMovimiento {
    QString sucursal;
    int idMovimiento = 0;
    int numFactura = 0;
    int numFacturaFin = 0;
    int numCliente = 0;         // 0: the movement keeps its customer
    QString sucursalCliente;
    QString serie;
    QString concepto;
    QString observaciones;
    QDateTime fechaHora;
};
bool MarcaFacturado(data::Connection& conexion, const TFacturaDeMovimiento& f, QString& error);

// The amounts of a movement's invoice row, once the document is printed.
bool FijaImportesFactura(data::Connection& conexion, const QString& sucursal,
                         const QString& serie, int idMovimiento, int numDocumento, double total,
                         double iva, double ieps, QString& error);

// The branch's invoices of a serie numbered desde..hasta (both included)
// marked cancelled.
bool CancelaFacturas(data::Connection& conexion, const QString& sucursal, const QString& serie,
                     int desde, int hasta, QString& error);

// The wallet discount of a line of a movement (a return that gives it back).
bool FijaDescuentoMonedero(data::Connection& conexion, const QString& sucursal, int idMovimiento,
                           int idArticulo, double porcentaje, double importe, QString& error);

// Price, costs and promotion of a stock row set by hand or from outside (a
// kit's sum of its parts, a supplier's file, the article form): only the
// ones given are written.
struct TCostosFila {
    std::optional<double> precioVenta;
    std::optional<double> costoPromedio;
    std::optional<double> costoUltimaEntrada;
    std::optional<double> costoReposicion;
    std::optional<QString> promocion;
};

// The "column=value,..." of the ones given, for an update of the row that
// sets other columns too; empty when none is given.
QString AsignaCostosFila(const TCostosFila& costos);

// On the article's own row (no attributes) at the branch.
bool FijaCostosFila(data::Connection& conexion, const QString& sucursal, const QString& articulo,
                    const TCostosFila& costos, QString& error);

// Runs a statement with positional values ("?"): a file's loop keeps its
// statements prepared.
using TEjecutaPreparada =
    std::function<bool(const QString& sql, const QVariantList& valores, QString& error)>;

// A supplier file's price and costs: on every row of the article at the
// branch, whatever its attributes.
bool FijaCostosArchivo(const TEjecutaPreparada& ejecuta, const QString& sucursal,
                       const QString& articulo, const TCostosFila& costos, QString& error);

} // namespace movimientos
