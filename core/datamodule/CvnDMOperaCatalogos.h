#pragma once
// Look-ups in the catalogues of the common data module.
#include <QString>

// Each reopens its DMComun dataset on connection element 0 and leaves the
// row found current there (DataTipoMov, DataSeries, DataComponentes,
// DataPagos, DataPagosRestringidos, DataMotivosCancela, DataImpuestos);
// callers read its fields afterwards. An empty key gives false without a
// query (except BuscaMotivoDevolucion).
bool BuscaTipoMovimiento(const QString& codigo);
bool BuscaSerieArticulo(const QString& articulo, const QString& serie);
bool BuscaSeriesDisponibles(const QString& articulo, const QString& disponible, int idVenta);
bool BuscaComponentes(const QString& articuloBase);
bool ExisteFormaPago(const QString& codigo);
bool PagoRestringido(const QString& pago, const QString& movimiento);
bool BuscaMotivoDevolucion(const QString& motivo);
// On qryTemp, closed afterwards.
bool ExisteOrdenServicio(const QString& numeroAlterno);
bool ExisteCotizacionEntrega(int numeroCotizacion);
bool BuscaImpuesto(const QString& codigo);
