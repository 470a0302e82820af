#pragma once
// The point of sale's windows that open by themselves (the sale window aside),
// each with how to make it: the sweeps of the windows' keys and sizes go
// through the same list.
#include <QDate>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "pos/customers/CvnBuscaApartado.h"
#include "pos/customers/CvnBuscaCotizacion.h"
#include "pos/customers/CvnBuscaMostrador.h"
#include "pos/customers/CvnBuscaOrdenes.h"
#include "pos/customers/CvnCapturaEntregasRegalos.h"
#include "pos/customers/CvnEditaListaRegalos.h"
#include "pos/customers/CvnPideCliente.h"
#include "pos/customers/CvnPideDatosCliente.h"
#include "pos/customers/CvnPideDatosDestinatarios.h"
#include "pos/customers/CvnPideDatosDestinatariosListaRegalos.h"
#include "pos/customers/CvnPideDatosDoctores.h"
#include "pos/customers/CvnPideDatosReceta.h"
#include "pos/customers/CvnSugiereCompraCliente.h"
#include "pos/customers/CvnTerminaOrdenes.h"
#include "pos/cut/CvnBuscaCortes.h"
#include "pos/cut/CvnCambioDocumentos.h"
#include "pos/cut/CvnCortesCaja.h"
#include "pos/cut/CvnDesglosaEntregas.h"
#include "pos/cut/CvnPideFechas.h"
#include "pos/cut/CvnRecoleccion.h"
#include "pos/invoices/CvnDatosFactura.h"
#include "pos/payments/CvnAbonosClientes.h"
#include "pos/payments/CvnBuscaPromocionesPagos.h"
#include "pos/payments/CvnPagos.h"
#include "pos/payments/CvnPideDatosMonederoElectronico.h"
#include "pos/sale/CvnBuscaVentas.h"
#include "pos/sale/CvnBuscaVentasPendientes.h"
#include "pos/sale/CvnCapturaDevolucionManual.h"
#include "pos/sale/CvnEditaComponentes.h"
#include "pos/sale/CvnPideDescuentoBonificacion.h"
#include "pos/sale/CvnPideMonto.h"
#include "pos/sale/CvnPideMotivoDevolucion.h"
#include "pos/sale/CvnPideObservacionesRegalo.h"
#include "pos/sale/CvnPideOpciones.h"
#include "pos/sale/CvnPideOrdenAlterno.h"
#include "pos/sale/CvnPideSeries.h"
#include "pos/sale/CvnPideTotalxCantidad.h"
#include "pos/sale/CvnPideVendedor.h"
#include "pos/till/CvnPideVentasRecuperar.h"

namespace test {

using FabricaVentana = std::pair<const char*, std::function<QWidget*()>>;

inline std::vector<FabricaVentana> VentanasCaja()
{
    return {
        {"TFrmBuscaApartados", [] { return new TFrmBuscaApartados; }},
        {"TFrmBuscaCotizaciones", [] { return new TFrmBuscaCotizaciones; }},
        {"TFrmBuscaMostrador", [] { return new TFrmBuscaMostrador; }},
        {"TFrmBuscaOrdenes", [] { return new TFrmBuscaOrdenes; }},
        {"TFrmPideCliente", [] { return new TFrmPideCliente; }},
        {"TFrmPideAltasCliente", [] { return new TFrmPideAltasCliente; }},
        {"TFrmPideDatosReceta", [] { return new TFrmPideDatosReceta; }},
        {"TFrmSugiereCompraCliente", [] { return new TFrmSugiereCompraCliente; }},
        {"TfrmTerminaOrdenes", [] { return new TfrmTerminaOrdenes; }},
        {"TFrmCambioDocumentos", [] { return new TFrmCambioDocumentos; }},
        {"TFrmCortesCaja", [] { return new TFrmCortesCaja; }},
        {"TFrmPideFechas", [] { return new TFrmPideFechas; }},
        {"TFrmRecoleccion", [] { return new TFrmRecoleccion; }},
        {"TFrmAbonosClientes", [] { return new TFrmAbonosClientes; }},
        {"TfrmBuscaPromocionesPagos", [] { return new TfrmBuscaPromocionesPagos; }},
        {"TFrmPagos", [] { return new TFrmPagos; }},
        {"TfrmPideDatosMonederoElectronico", [] { return new TfrmPideDatosMonederoElectronico; }},
        {"TFrmBuscaVentas", [] { return new TFrmBuscaVentas; }},
        {"TFrmBuscaVentasPendientes", [] { return new TFrmBuscaVentasPendientes; }},
        {"TfrmEditaComponentes", [] { return new TfrmEditaComponentes; }},
        {"TFrmDescuentoBonifica", [] { return new TFrmDescuentoBonifica; }},
        {"TFrmMonto", [] { return new TFrmMonto; }},
        {"TFrmPideMotivoDevolucion", [] { return new TFrmPideMotivoDevolucion; }},
        {"TFrmPideObservacionesRegalo", [] { return new TFrmPideObservacionesRegalo; }},
        {"TFrmPideOpciones", [] { return new TFrmPideOpciones; }},
        {"TFrmPideOrdenAlterno", [] { return new TFrmPideOrdenAlterno; }},
        {"TFrmPideSeries", [] { return new TFrmPideSeries; }},
        {"TFrmPideTotalxCantidad", [] { return new TFrmPideTotalxCantidad; }},
        {"TFrmPideVendedor", [] { return new TFrmPideVendedor; }},
        {"TFrmRecuperaVentas", [] { return new TFrmRecuperaVentas; }},
        {"TfrmEditaListaRegalos", [] { return new TfrmEditaListaRegalos(true); }},
        {"TfrmCapturaEntregas", [] { return new TfrmCapturaEntregas(1); }},
        {"TFrmPideAltasDestinatarios", [] { return new TFrmPideAltasDestinatarios(false, true, true, QString()); }},
        {"TFrmPideAltasDestinatariosListaRegalos",
         [] { return new TFrmPideAltasDestinatariosListaRegalos(false, true, true, QString(), QDate(2024, 3, 1)); }},
        // as the prescription's data opens it: its save always on
        {"TFrmPideAltasDoctores", [] { return new TFrmPideAltasDoctores(true, true, true, QString()); }},
        {"TFrmBuscaCortes", [] { return new TFrmBuscaCortes(0, false); }},
        {"TfrmDesglosaEntregas", [] { return new TfrmDesglosaEntregas("EF", "EFECTIVO"); }},
        {"TfrmDatosFactura", [] { return new TfrmDatosFactura(true); }},
        {"TfrmCapturaDevolucionManual", [] { return new TfrmCapturaDevolucionManual(1); }},
    };
}

} // namespace test
