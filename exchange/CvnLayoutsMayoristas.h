#pragma once
// The wholesalers' fixed-column files (`ArchivoMayorista`): one pure reader
// per layout, a line of text in, the line's values out. The processes that
// use them live in the wholesaler import window.
#include <QString>
#include <QList>
#include <optional>

#include "platform/sys/ParaPruebas.h"

enum class TMayorista { Ninguno, Drogueros, Fanasa, Marzam, Rama, Nadro };
TMayorista MayoristaDe(const QString& nombre);   // "DROGUEROS" ... as stored

// --- article files --------------------------------------------------------------------
enum class TMovimientoMayorista { Alta, Baja, Ignora };   // add/update, unlink, skipped

struct TLineaArticuloMayorista {
    QString codigoProveedor;
    QString barras;                     // untrimmed field: the barcode check trims it
    TMovimientoMayorista movimiento = TMovimientoMayorista::Alta;
    QString descripcionCorta, descripcionLarga;   // upper case
    // The IVA code as the layout gives it (mapped to the system's code
    // where the layout says so); empty when the layout reads a rate only.
    QString codigoIva;
    std::optional<double> tasaIva;      // percent
    std::optional<double> tasaIeps;     // percent
    bool leeIeps = false;               // the layout reads an IEPS rate or mark
    bool tieneFamilia = true;
    QString familia;                    // upper case
    QString control;                    // upper case, as read
    bool controlado = false;
    std::optional<double> costo;        // 2 implied decimals
    std::optional<double> precio;       // 2 implied decimals
    // Every field of the layout is read as its kind: a price and a cost as
    // digits over their whole width, above 0; a rate as digits over its
    // width or blank; a family or flag from its layout's set; MARZAM's code
    // as "M" and six digits; a barcode written from its first column, which
    // the line's end may cut only after an EAN-13 or EAN-8. A line that adds
    // or updates must also reach its layout's last column (but for the
    // one-column flags at its end, and a last barcode that may be short or
    // blank, which a line ended by its line break may leave out) and hold
    // nothing but blanks after it; one that reaches into its trailing flags
    // must reach the last column. Otherwise the fault, named as for offers
    // ("Familia no válida en línea 3"), and the driver refuses the file.
    // An unlink line may leave its amounts blank; a skipped line reads
    // nothing but its movement's column, its barcode check is its own.
    QString error;
};

// listaPrecios: the "CAMBIO PRECIOS" layout (else "ALTA ARTICULOS");
// preciosConImpuesto: generales.precios_con_impuesto_incluido is "S" (the
// MARZAM price list has a price column of each kind).
TLineaArticuloMayorista LeeLineaArticulo(TMayorista layout, bool listaPrecios, const QString& linea,
                                         bool preciosConImpuesto, int numero = 0);
// The IVA code of the DROGUEROS ("A"/"C" -> "A", else "B") and NADRO ("1"/"4"
// -> "A", "2"/"3" -> "B", else itself) layouts; other layouts: as it stands.
QString MapeaIvaMayorista(TMayorista layout, const QString& codigo);

// Family code -> description (an unlisted code is its own description).
QString DescripcionFamilia(TMayorista layout, const QString& codigo);

// --- offers and invoices --------------------------------------------------------------
// A line cut before its layout's last column, or an amount or quantity that
// holds anything but a number (or is blank where the line needs it), would be
// read as 0: the reader names the fault in `error` instead ("Precio de farmacia
// no válido en línea 3"), `numero` being the line's number in its file, and
// the driver refuses the whole file. Empty `error`: the line is whole. A
// line stripped of its trailing blanks (with or without its last line
// break) must reach its last field that may not be blank (the DROGUEROS
// invoice's order id, an offer's price); what it leaves out reads blank.
// An offer or invoice line holds nothing but blanks after its last column
// (a line shifted right would read its amounts one column off), and every
// field as its kind, read or not: an amount or quantity is digits over its
// whole width or blank (an offer holds none below 0), MARZAM's code "M" and
// six digits, a barcode written from its field's first column (twelve
// digits the line's end cuts are an EAN-13 that lost a column), an order
// id digits, the DROGUEROS offer type a letter or a digit.

struct TLineaOferta {
    QString codigoProveedor;
    QString barras;
    QString tipo;                       // empty: MARZAM line with no offer
    int minimo = 0;
    double precioFarmacia = 0, precioOferta = 0, precioPublico = 0, descuento = 0;
    int piezasConCargo = 0, piezasSinCargo = 0;
    QString codigoProveedorGratis;      // DROGUEROS; blank: none
    QString error;
};
// FANASA and RAMA share one layout.
TLineaOferta LeeLineaOferta(TMayorista layout, const QString& linea, int numero = 0);

struct TLineaFacturaDrogueros {
    QString factura;
    QString codigoProveedor;
    QString barras;
    QString idPedido;                   // as read (trimmed): ten digits
    int cantidad = 0;
    int cantidadSinCargo = 0;
    double precio = 0;                  // after both discounts, to a cent
    QString error;
};
TLineaFacturaDrogueros LeeLineaFacturaDrogueros(const QString& linea, int numero = 0);

enum class TRegistroFanasa { Otro, Encabezado, Detalle, Cierre };
struct TLineaFacturaFanasa {
    TRegistroFanasa tipo = TRegistroFanasa::Otro;
    QString negocio, factura, pedido;   // header
    QString codigoProveedor, barras;    // detail
    int cantidad = 0;
    double precio = 0;                  // the amount per piece, to a cent
    QString error;                      // details, and a header's order id shifted by a column
};
TLineaFacturaFanasa LeeLineaFacturaFanasa(const QString& linea, int numero = 0);

// --- the declared fields ----------------------------------------------------------------
// Every record type the wholesaler import reads, each read and checked from
// one table of its fields.
enum class TRegistroMayorista {
    DroguerosCatalogo, DroguerosLista, MarzamCatalogo, MarzamLista, FanasaArticulos, RamaCatalogo, RamaLista,
    NadroLista, DroguerosOferta, FanasaOferta, MarzamOferta, DroguerosFactura, FanasaEncabezado, FanasaDetalle
};
struct TCampoMayorista {
    QString campo;      // "precio", "barras" ...
    int desde = 0, largo = 0;
};
// The fields of a record type in column order, as the tests read the
// declared layouts (the MARZAM list with its price column of prices with
// tax as "precio").
CVN_PARA_PRUEBAS QList<TCampoMayorista> CamposRegistroMayorista(TRegistroMayorista registro);
