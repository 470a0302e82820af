#pragma once
// Prices of an article outside its form: the margins of the price over each
// cost, the price a margin gives, the price and promotion given to every
// stock row, the price carried into the kits, and the label-scale file.
// Each database change runs in one transaction on the connection given and
// leaves the change log entry of the article inside it.
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

namespace data {
class Connection;
}

// The taxes that take part in a margin: rates in percent and whether prices
// and costs carry them.
struct ImpuestosMargen {
    double iva = 0;
    double ieps = 0;
    bool preciosIncluyen = false;
    bool costosIncluyen = false;
};

// The margin of a price over a cost, both taken without the taxes they carry,
// rounded to 2 decimals; 100 for a cost of 0.
double MargenSobreCosto(double costo, double precio, const ImpuestosMargen& impuestos);
// The same as the margin edits show it: "25.50%".
QString MuestraMargen(double costo, double precio, const ImpuestosMargen& impuestos);
// The sale price that gives the margin over the cost: the net cost plus the
// margin, rounded to 2 decimals, with IEPS and then IVA added when prices
// carry taxes (no second rounding).
double PrecioDesdeMargen(double costo, double margen, const ImpuestosMargen& impuestos);
// A margin typed by the user: trimmed, empty is 0, one trailing "%" dropped.
// False with "Margen de utilidad incorrecto" when the rest is not a number.
bool LeeMargen(const QString& texto, double& valor, QString& error);

// Every stock row of the article in every branch gets the price times its
// own pieces per package (and today as its date of last price change)
// and/or the promotion (empty clears it). One transaction with the change log.
bool AsignaPreciosArticulo(data::Connection& conexion, const QString& articulo, bool asignaPrecio, double precio,
                           bool asignaPromocion, const QString& promocion, const QDate& hoy, QString& error);

// The kits that hold the article as a component, by their code.
QList<QString> KitsDelComponente(data::Connection& conexion, const QString& articulo);
// The component price of the article in every kit that holds it.
bool ActualizaPrecioComponente(data::Connection& conexion, const QString& articulo, double precio, QString& error);

// "Generar Barras": every attribute row of the article, in every branch,
// without a barcode gets code + attribute 1 + attribute 2, each row in its
// own transaction with the change log. A code over 20 characters or held by
// another article (as its code, a barcode or its alternate code) is not
// written: such codes come back in noGenerados. False only when the rows
// could not be read or a row could not be written (error).
bool GeneraCodigosBarras(data::Connection& conexion, const QString& articulo, QStringList& noGenerados,
                         QString& error);

// A size run for the article at this branch: one stock row at the price for
// every pair of the run the branch lacks (pairs without attribute 1 are
// skipped), all in one transaction with the change log. existe false when
// the run is not found; ejes get the run's two attribute axes.
struct ResultadoCorrida {
    bool existe = false;
    QString eje1, eje2;
    int agregados = 0;
    QList<QPair<QString, QString>> pares;   // the attribute pairs written
};
bool GeneraCorrida(data::Connection& conexion, const QString& articulo, const QString& corrida, const QString& sucursal,
                   double precio, ResultadoCorrida& resultado, QString& error);

// One stock row written to the label scale.
struct RenglonBascula {
    QString categoria;        // cod_cate1
    QString codigoAlterno;    // cod_alterno
    QString descripcion;      // descripcion_corta
    QString usaBascula;       // 'S' sold by weight
    double precio = 0;        // the row's precio_venta
};
// The line of the scale file, without its CR LF.
QString ArchivoBascula(const RenglonBascula& renglon);
// Writes the lines, each ended by CR LF, in Windows-1252: into a temporary
// file beside it, renamed over the file once complete, so a failure leaves
// the previous file (or none), never a part of the new one.
bool EscribeArchivoBascula(const QString& archivo, const QList<QString>& lineas, QString& error);
