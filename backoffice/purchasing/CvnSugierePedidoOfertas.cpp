// The offers of the day in the suggestion: the choice of an article's offer
// and the orders of the other suppliers' offers.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/purchasing/CvnSeleccionaOferta.h"
#include "backoffice/purchasing/CvnSugierePedido.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/datamodule/CvnDMOperaImportacion.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/fmEstatusExportacion.h"
#include "core/movements/CvnTransaccion.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFechas.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"

namespace {

const char* const kObservacionOferta = "Pedido sugerido en base a ofertas del día ";

} // namespace

// EligeOferta and GeneraPedidosOfertas both pass this gate first, so with offers off no offer is
// chosen and no order is written.
bool TfrmSugierePedido::ConsideraOfertas() const
{
    if (!gEsFarmacia || !DMComun || cmbFechaOferta->currentText().trimmed().isEmpty())
        return false;
    // A closed DataTipoMov yields an empty text, which matches neither S nor P: offers stay off
    // and no field of a closed dataset is read.
    const QString pide = DMComun->DataTipoMov->Active()
                             ? DMComun->DataTipoMov->FieldByName("pide_provedor").AsString().trimmed()
                             : QString();
    return pide == QLatin1String("S") || pide == QLatin1String("P");
}

QDate TfrmSugierePedido::FechaOferta() const
{
    // Text that does not fit the pattern gives an invalid QDate, which EligeOferta treats as no
    // offer.
    return QDate::fromString(cmbFechaOferta->currentText().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// EligeOferta only appends and GeneraPedidosOfertas leaves the list as it is, so it must be
// emptied before a new run or the former lines would be ordered again.
void TfrmSugierePedido::CreaTablaOfertas()
{
    // an in-memory list of the dialog: no work table, no DDL inside a run
    RenglonesOferta.clear();
}

// An empty provedor on return means no offer was taken. cantidad is both input and output, since
// the minimum of an offer can change it; mensaje and agregados are touched only when a line is
// queued for GeneraPedidosOfertas.
void TfrmSugierePedido::EligeOferta(const TArticuloSugerido& articulo, QString& provedor,
                                    QString& mensaje, QString& observaciones, int& agregados,
                                    double& costo, double& cantidad)
{
    provedor.clear();
    observaciones.clear();
    costo = 0;
    if (!ConsideraOfertas())
        return;
    const QDate dia = FechaOferta();
    if (!dia.isValid() || !BuscaOfertaImportacion(articulo.Codigo, QString(), QString(), dia))
        return;
    // With the box ticked the choice is left to SeleccionaOferta, and observaciones stays empty;
    // only the automatic choice below writes it.
    if (chbElegirOferta->isChecked()) {
        bool cancela = Cancela;
        SeleccionaOferta(articulo.Codigo, articulo.Descripcion, articulo.UsaBascula, dia, cancela,
                         provedor, cantidad, costo);
        Cancela = cancela;
    } else {
        // the offers first, then their costs: the cost look-ups move the
        // common module's datasets
        struct TFila {
            QString provedor, tipo, articuloSinCargo;
            int minima, sinCargo;
            double farmacia, oferta, descuento;
        };
        QList<TFila> filas;
        data::Query& o = *DMComun->DataImportacionOfertas;
        for (o.First(); !o.Eof(); o.Next())
            filas << TFila{o.FieldByName("cod_provedor").AsString().trimmed(),
                           o.FieldByName("tipo_oferta").AsString().trimmed(),
                           o.FieldByName("cod_articulo_sin_cargo").AsString().trimmed(),
                           o.FieldByName("cantidad_minima").AsInteger(),
                           o.FieldByName("piezas_sin_cargo").AsInteger(),
                           o.FieldByName("precio_farmacia").AsFloat(),
                           o.FieldByName("precio_oferta").AsFloat(),
                           o.FieldByName("porcentaje_descuento").AsFloat()};
        QList<sugerencia::TOfertaCosto> ofertas;
        for (const TFila& f : filas) {
            // A cancel ends the costing only: the offers already costed are still compared. A line
            // queued that way is not ordered while Cancela holds, because GeneraPedidosOfertas
            // returns on it.
            if (Cancela)
                break;
            double c = 0, descuentoProvedor = 0;
            CalculaCostoImportacion(f.minima, f.sinCargo, f.tipo, f.farmacia, f.oferta, f.descuento,
                                    f.provedor, articulo.Codigo, f.articuloSinCargo, c,
                                    descuentoProvedor);
            ofertas << sugerencia::TOfertaCosto{f.provedor, f.minima, c};
        }
        // cantidad may change here even though the cost was worked out for the offer's minimum:
        // with a single offer of minimum 10, 25 becomes 20 and 7 becomes 10.
        const int elegida = sugerencia::EligeOfertaMasBarata(ofertas, cantidad);
        if (elegida >= 0) {
            provedor = ofertas[elegida].Provedor;
            costo = ofertas[elegida].Costo;
            observaciones = QString::fromUtf8(kObservacionOferta) + cmbFechaOferta->currentText();
        }
    }
    // An offer of the order's own supplier gets no separate order: provedor, costo and cantidad go
    // back to the caller and nothing is queued.
    if (provedor.isEmpty() || provedor == DMPedidos->CodProvedor.trimmed())
        return;
    double iva = 0, ieps = 0;
    DMPedidos->PorcentajeImpuesto(articulo.CodIva, iva);
    DMPedidos->PorcentajeImpuesto(articulo.CodIeps, ieps);
    // The tax rates travel with the line because GeneraPedidosOfertas has only the article key,
    // not the article's tax codes. The cost is kept in local currency; ImportesOferta converts it
    // later.
    RenglonesOferta << sugerencia::TRenglonOferta{provedor, articulo.Codigo, cantidad, costo, iva, ieps};
    ++agregados;
    mensaje.clear();
}

// Writes one order per supplier, each in its own transaction, from the lines EligeOferta queued.
// The first failure ends the run: orders already confirmed stay, and the lines from the failed
// supplier onwards are offered to the order on screen.
void TfrmSugierePedido::GeneraPedidosOfertas()
{
    if (!ConsideraOfertas() || RenglonesOferta.isEmpty() || Cancela)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TDMPedidos& p = *DMPedidos;
    MemoInicia(QString::fromUtf8("Este proceso generó los siguientes pedidos:"));
    // Kept so that the order on screen can be located again once the new ones are written; 0 means
    // there was none.
    const int enPantalla = p.DataPedidoMaestro->Active() && !p.DataPedidoMaestro->IsEmpty()
                               ? p.DataPedidoMaestro->FieldByName("id_pedido").AsInteger()
                               : 0;
    BtnCancelar->setFocus();
    // The former value is saved and put back after the loop, instead of assuming it was true.
    const bool campos = gCalculaCamposExistencias;
    gCalculaCamposExistencias = false;
    QList<sugerencia::TRenglonOferta> renglones = RenglonesOferta;
    // The grouping below relies on the lines of a supplier being adjacent. Lines with the same
    // supplier and article keep the order in which they were queued.
    std::stable_sort(renglones.begin(), renglones.end(),
                     [](const sugerencia::TRenglonOferta& a, const sugerencia::TRenglonOferta& b) {
                         return a.Provedor != b.Provedor ? a.Provedor < b.Provedor
                                                         : a.Articulo < b.Articulo;
                     });
    const double tipoCambio = p.TipoCambio;
    const QString observaciones = QString::fromUtf8(kObservacionOferta) + cmbFechaOferta->currentText();
    const double descuento = p.DataPedido->FieldByName("DescuentoFinVenta").AsFloat();
    const double bonificacion = p.DataPedido->FieldByName("BonificaFinVenta").AsFloat();
    QString error;
    int n = 0;
    int fallido = -1;   // the first line of the supplier whose order failed
    // The header has no increment: i jumps to j once an order is confirmed, and a failure sets
    // fallido, which ends the loop. With suppliers A, A, B, i goes 0, 2, 3.
    for (int i = 0; i < renglones.size() && fallido < 0 && !Cancela;) {
        const QString provedor = renglones[i].Provedor;
        int j = i;
        double subtotal = 0, totalIva = 0, totalIeps = 0;
        // A first pass over the supplier's lines, because the order's header is inserted before
        // its lines and already needs their totals. It leaves j one past the supplier's last line.
        for (; j < renglones.size() && renglones[j].Provedor == provedor; ++j) {
            Progreso(QStringLiteral("Procesando pedidos con ofertas "), ++n, int(renglones.size()));
            const sugerencia::TImportesOferta importe =
                sugerencia::ImportesOferta(renglones[j], tipoCambio);
            // Taxes are worked out on the local amount, while subtotal adds the amounts already
            // divided by the rate.
            const TImpuestosCascada t = CalculaImpuestosCosto(
                importe.NetoLocal, {.iva = renglones[j].PtjeIva, .ieps = renglones[j].PtjeIeps});
            subtotal += importe.Neto;
            totalIva += t.iva;
            totalIeps += t.ieps;
        }
        movimientos::Transaccion transaccion(p.Conexion());
        QDateTime ahora;
        DMComun->FechaHoraServidor(ahora);
        int numero = 0;
        // The same guard as in ImportesOferta: a rate of 0 or less counts as 1. The header's taxes
        // are divided by it to match subtotal, so at a rate of 20 a tax of 160 goes in as 8.
        const double tc = tipoCambio > 0 ? tipoCambio : 1;
        // The short circuit matters: no header is inserted unless the transaction has started.
        bool ok = transaccion.Inicia(error) &&
                  p.InsertaPedidoMaestro(QString(), QStringLiteral("A"), observaciones, provedor, ahora,
                                         ahora, descuento, bonificacion, subtotal, totalIva / tc,
                                         totalIeps / tc, 0, QString(), 0, int(gCaja), numero, error);
        if (ok) {
            int contador = 0;
            for (int k = i; k < j && ok; ++k) {
                const sugerencia::TRenglonOferta& r = renglones[k];
                if (r.Articulo.isEmpty() || r.Cantidad <= 0)
                    continue;
                const sugerencia::TImportesOferta importe = sugerencia::ImportesOferta(r, tipoCambio);
                const auto [iva, ieps] =
                    CalculaImpuestosCosto(importe.NetoLocal, {.iva = r.PtjeIva, .ieps = r.PtjeIeps});
                QString codigo, a1, a2;
                // The queued article is a combined key; the line writer takes the code and the two
                // attributes apart.
                DMComun->SeparaLlaveArticulo(r.Articulo, codigo, a1, a2);
                int idComponente = 0;
                ok = p.InsertaRenglonPedido(codigo, a1, a2, 0, r.Cantidad, 0, 0, importe.Costo,
                                            importe.Neto, iva, ieps, 0, QStringLiteral("N"), codigo,
                                            numero, contador, idComponente, error);
            }
        }
        // An order is listed in the memo only once confirmed. A failed start, header, line or
        // confirmation all end in the branch below.
        if (ok && transaccion.Confirma(error)) {
            MemoAgrega("Pedido " + QString::number(numero) + "  para el proveedor " + provedor +
                       QString::fromUtf8("  para el día ") +
                       FormateaFechaHora(QStringLiteral("dd mmm yyyy"), ahora));
            i = j;
        } else {
            transaccion.Deshace();
            // Points at the supplier's first line, not the one that failed, since undoing the
            // transaction also drops the lines written before it.
            fallido = i;
        }
    }
    gCalculaCamposExistencias = campos;
    if (enPantalla > 0) {
        QString fallo;
        // This comes before the lines are handed back below, which must land in the order on
        // screen and not in one just generated.
        p.LocalizaPedidoMaestro(enPantalla, gSucursal, fallo);
    }
    if (fallido >= 0) {
        // the run ends here: what no order took goes back to the order on
        // screen, at its own cost, so that nothing suggested is lost
        const QString texto = "No se pudo generar el pedido con ofertas para el proveedor " +
                              renglones[fallido].Provedor + ": " +
                              (error.isEmpty() ? QStringLiteral("No se pudo completar esta operación.")
                                               : error);
        MemoAgrega(texto);
        EscribeBitacora(texto);
        int devueltos = 0;
        for (int k = fallido; k < renglones.size(); ++k)
            devueltos += AgregaRenglon(renglones[k].Articulo, renglones[k].Cantidad, 0, QString(), false,
                                       {})
                             ? 1
                             : 0;
        p.CalculaSubtotalPedido();
        MemoAgrega(QString::fromUtf8("Sus artículos y los de los proveedores siguientes quedan en el pedido "
                                     "en pantalla: ") +
                   QString::number(devueltos) + " de " + QString::number(renglones.size() - fallido));
    }
    if (lineasMemo_ > 0) {
        gCancelaProceso = true;
        MemoMuestra();
    }
    Panel1->clear();
    QApplication::restoreOverrideCursor();
}
