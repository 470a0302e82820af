/*
 * Builds the service-order search on the shared document browser, with a single list and no lines
 * grid, status filter or print key. The constructor sets the table, its date and number columns
 * and a fixed condition on the status. accept() fixes the order number in the search box and opens
 * that order, which leaves DMVenta->DataOrdenes ready for the caller. BuscaOrdenServicio() then
 * hands back the number.
 */
#include "pos/customers/CvnBuscaOrdenes.h"

#include <QDateEdit>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QTableView>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/util/CvnTiposFormatos.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "pos/customers/CvnBuscaNumeroDocumento.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnDMVentasFacturas.h"

namespace {
const QString kFechaHora = QStringLiteral("dd MMM yyyy hh:mm");
}

// DMVenta is used here without a check; the way in through BuscaOrdenServicio() has already tested
// it. In CondicionFija an order whose status is null is left out too, since in SQL a NOT over an
// unknown result is not true.
TFrmBuscaOrdenes::TFrmBuscaOrdenes(QWidget* owner) : TFrmBuscaDocumentosBase(owner)
{
    setObjectName(QStringLiteral("FrmBuscaOrdenes"));
    setWindowTitle(QStringLiteral("Búsqueda de Ordenes de Servicio"));
    PreparaVistasDocumentos(*DMVenta);
    Lista = DMVenta->DataOrdenes.get();
    Tabla = QStringLiteral("ordenes_servicio");
    ColumnaFecha = QStringLiteral("fecha_hora_recibe");
    CampoNumero = QStringLiteral("numero_orden");
    // cancelled and delivered orders are never listed
    CondicionFija = " and NOT (estatus_orden IN (" + data::Quote("C") + "," + data::Quote("E") + "))";
    UltimaColumna = 4;

    AgregaEncabezado(20);
    const QString moneda = gFormatoMoneda;
    AgregaLista(
        {ColumnaRejilla("numero_orden", QStringLiteral("Número Orden"), 8, "#,##0"),
         ColumnaRejilla("numero_alterno", QStringLiteral("No. Alterno"), 10),
         ColumnaRejilla("num_cliente", QStringLiteral("Num. Cliente"), 8, "#,##0"),
         ColumnaRejilla("fecha_hora_recibe", QStringLiteral("Fecha Recibe"), 18, kFechaHora),
         ColumnaRejilla("folio_venta_recibe", QStringLiteral("Folio Recibe"), 8),
         ColumnaRejilla("anticipo_recibe", QStringLiteral("Anticipo"), 10, moneda),
         ColumnaRejilla("NombreEstatus", QStringLiteral("Estatus"), 15),
         ColumnaRejilla("cantidad_articulos", QStringLiteral("Cantidad"), 8),
         ColumnaRejilla("cod_articulo", QStringLiteral("Código Artículo"), 14),
         ColumnaRejilla("cod_atributo1", QStringLiteral("Atributo1"), 6),
         ColumnaRejilla("cod_atributo2", QStringLiteral("Atributo2"), 6),
         ColumnaRejilla("precio", QStringLiteral("Precio"), 10, moneda),
         ColumnaRejilla("total", QStringLiteral("Total"), 10, moneda),
         ColumnaRejilla("descuento", QStringLiteral("%Desc.1"), 6, "#,##0.00"),
         ColumnaRejilla("bonificacion", QStringLiteral("Bonifica"), 8, moneda),
         ColumnaRejilla("descuento2", QStringLiteral("%Desc.2"), 6, "#,##0.00"),
         ColumnaRejilla("cajero_recibe", QStringLiteral("Cajero Recibe"), 6),
         ColumnaRejilla("caja_recibe", QStringLiteral("Caja"), 4),
         ColumnaRejilla("fecha_hora_entrega", QStringLiteral("Fecha Entrega"), 18, kFechaHora),
         ColumnaRejilla("folio_venta_entrega", QStringLiteral("Folio Entrega"), 8),
         ColumnaRejilla("cajero_entrega", QStringLiteral("Cajero Entrega"), 6),
         ColumnaRejilla("caja_entrega", QStringLiteral("Caja"), 4),
         ColumnaRejilla("observaciones", QStringLiteral("Observaciones"), 20),
         ColumnaRejilla("cod_vendedor1", QStringLiteral("Vendedor1"), 6),
         ColumnaRejilla("cod_vendedor2", QStringLiteral("Vendedor2"), 6),
         ColumnaRejilla("fecha_hora_modifica", QStringLiteral("Fecha Modificó"), 18, kFechaHora),
         ColumnaRejilla("quien_modifica", QStringLiteral("Modificó"), 6)},
        false);
    AgregaAceptarCancelar("BtnAceptar", QStringLiteral("&Selecciona"), "BtnCancelar",
                          QStringLiteral("Esc &Salir"));
    // Both captions mark the S: Alt+S chooses, as Esc is the way out. Two
    // buttons on one letter would only pass the focus between them.
    BtnCancelar->setShortcut(QKeySequence());
    AgregaBarraEstado();
    PreparaScanner(100, [this](QSerialPort& puerto) { RecibeScanner(puerto.readAll()); });
    resize(900, 520);
}

// From either date box, accepting just moves on to the search box, so a date can be confirmed
// without choosing an order. Text that is no whole number and an order that cannot be opened end
// alike: the typed text comes back, a message is shown and the window stays open.
void TFrmBuscaOrdenes::accept()
{
    if (dtpDesde->hasFocus() || dtpHasta->hasFocus()) {
        edtBuscar->setFocus();
        return;
    }
    // Kept both for the message and for putting the box back, since FijaBusqueda() comes before
    // the number is read from that same box.
    const QString tecleado = edtBuscar->text();
    const QString mensaje = "Orden de servicio " + tecleado + " no existente";
    FijaBusqueda(NumeroActual());
    int n = 0;
    const bool ok = LeeEnteroCapturado(edtBuscar->text().trimmed(), n);
    // The number is tested first, so text that is no number does not reach the database.
    if (!ok || !DMVenta->AbreOrdenesServicio(QString::number(n), Direccion, 0)) {
        DevuelveBusqueda(tecleado);
        MuestraAviso(false, false, mensaje);
        edtBuscar->setFocus();
        return;
    }
    QDialog::accept();
}

bool BuscaOrdenServicio(int& numero)
{
    return BuscaNumeroDocumento<TFrmBuscaOrdenes>(numero);
}
