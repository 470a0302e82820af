#pragma once
// The wholesalers' imports: offers, discounts and promotion ranges.
#include <QString>

class QDate;

bool BuscaImportacionFarmacias(const QString& provedor, const QString& proceso,
                               const QString& procesoExcluido);
bool BuscaDescuentoImportacion(const QString& provedor, const QString& definicion,
                               const QString& categoria);
bool BuscaOfertaImportacion(const QString& articulo, const QString& provedor,
                            const QString& tipoOferta, const QDate& fechaOferta);
// The supplier's discount for the article (general, or of its first
// category 1-6 that has one) and factor = 1 - discount / 100.
void DescuentoProveedor(const QString& provedor, const QString& articulo, double& descuento,
                        double& factor);
// The same for an article of categories 1-6 given (a file's row not yet
// written).
void DescuentoProveedor(const QString& provedor, const QString (&categorias)[6], double& descuento,
                        double& factor);
// Cost of an offer line by offer type ('1', '2', 'D', 'C', 'M', 'P'); 0 for
// any other type.
void CalculaCostoImportacion(int cantidadMinima, int piezasSinCargo, const QString& tipoOferta,
                             double precioFarmacia, double precioOferta,
                             double porcentajeDescuento, const QString& provedor,
                             const QString& articulo, const QString& articuloSinCargo,
                             double& costo, double& descuentoProvedor);
// The supplier's promotion for a price (promocion is emptied first and set
// only when a range gives one); error "Rango promociones importacion: ...".
void RangoPromocionImportacion(const QString& provedor, const QString& categoria1,
                               const QString& categoria2, const QString& categoria3,
                               const QString& categoria4, const QString& categoria5,
                               const QString& categoria6, double precio, QString& promocion,
                               QString& error);
// Whether one of the article's categories excludes the supplier's ranges.
bool ExcepcionRangoPromocion(const QString& provedor, const QString& categoria1,
                             const QString& categoria2, const QString& categoria3,
                             const QString& categoria4, const QString& categoria5,
                             const QString& categoria6, QString& error);
