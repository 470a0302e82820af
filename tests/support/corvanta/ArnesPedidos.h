#pragma once
// Harness of the order data module: the seeded database with the common and
// catalogue modules and DMPedidos, till 3 of branch 001, user "00" with the
// rights of the purchasing screens, and the calls the order form and the
// order browser make, played in their order; the save's questions are
// answered by the test through DMPedidos->Hooks (and the dialog seam).
//
//   class Pedidos : public test::ArnesPedidos {};
//   TEST_F(Pedidos, Recibe) {
//       Nuevo("080", "PRV01");
//       Renglon("A100", 10, 12.00);
//       ASSERT_TRUE(Afecta());
//   }
//
// Only the seeding lives in ArnesPedidos.cpp (linked into every test); the
// rest is inline, built by the tests that include it.
#include <QApplication>
#include <QDateTime>
#include <gtest/gtest.h>
#include <memory>

#include "backoffice/purchasing/CvnCapturaPedidoManual.h"
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/purchasing/CvnOfertasMayoristas.h"
#include "backoffice/purchasing/CvnSugierePedido.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/ui/Dialogs.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloSembrado.h"

namespace test {

// Movement types ("080" purchase entry that averages, "ENN" entry without
// costs, "SAL" exit, "VTA" sale, "TRS" neither), supplier PRV01, taxes,
// articles A100 (plain), A200 (attributes, packs of 12 in ROJ), K300 (kit
// of 2 A100), N400 (not kept in stock), E500 / G600 (exempt and taxed for
// the plan) and the rights 16, 404, 407, 410, 411.
void SiembraPedidos();

// Orders, movements, payables and plan back to empty and the stock rows of
// branch 001 to their start (A100: 5 at 10.00).
void ReiniciaPedidos();

// A stock row's existencia, costo_promedio, costo_ultima_entrada.
struct FilaExistencia {
    double existencia = 0, promedio = 0, ultima = 0;
};
FilaExistencia Existencia(const QString& articulo, const QString& a1 = {}, const QString& a2 = {});

class ArnesPedidos : public ModuloSembrado<SiembraPedidos> {
protected:
    void SetUp() override
    {
        gSucursal = QStringLiteral("001");
        gCaja = 3;
        gUsuario = QStringLiteral("00");
        gModoEdicion = QLatin1Char('N');
        gUsaAtributos = true;
        gUsaSeries = false;
        gEsFarmacia = false;
        gUsaCuentasPorPagar = true;
        ModuloSembrado::SetUp();
        if (!dm)
            return;
        // a fresh database gets its generales row here, before it is set
        dm->CargaGenerales();
        ReiniciaPedidos();
        dm->CargaGenerales();
        dmCorvanta = ConectaDMCorvanta();
        pedidos = std::make_unique<TDMPedidos>();
        DMPedidos = pedidos.get();
    }
    void TearDown() override
    {
        pedidos.reset();
        DescartaDMCorvanta(dmCorvanta);
        ModuloSembrado::TearDown();
    }

    // The order form on a new order of that type and supplier.
    void Nuevo(const QString& tipo, const QString& provedor = {}, QChar modo = QLatin1Char('N'))
    {
        TDMPedidos& p = *pedidos;
        gModoEdicion = modo;
        p.IdPedidoActual = 0;
        p.EstatusPedido = QStringLiteral("A");
        p.CodMovimiento = tipo;
        p.CodProvedor = provedor;
        p.NumPedido.clear();
        p.UsuarioPedido = gUsuario;
        p.FechaPedido = QDateTime(QDate(2024, 6, 3), QTime(9, 0));
        p.TipoCambio = 1;
        p.MonedaPedido.clear();
        p.CostoAutorizado = false;
        p.ContadorRenglones = 0;
        p.DataGridPedido->EmptyDataSet();
        p.DataAtributosPedido->EmptyDataSet();
        p.InicializaTotalesPedido();
        p.CargaImpuestosPedido();
        BuscaTipoMovimiento(tipo);
        p.TablaAtributos = "tmp_pedidos_atributos_" + QString::number(gCaja);
    }

    // A typed line: key, ordered quantity and cost; received quantity in
    // receive mode (or, for a receipt, as ordered by default).
    bool Renglon(const QString& llave, double cantidad, double precio, double recibe = -1,
                 double descuento = 0, double bonificacion = 0, double sinCargo = 0)
    {
        TDMPedidos& p = *pedidos;
        data::DataSet& g = *p.DataGridPedido;
        p.NuevoRenglonPedido();
        g.FieldByName("Codigo").SetAsString(llave);
        g.FieldByName("Cantidad").SetAsFloat(cantidad);
        g.FieldByName("CantidadRecibeSurte").SetAsFloat(recibe < 0 ? cantidad : recibe);
        g.FieldByName("Precio").SetAsFloat(precio);
        g.Post();
        const bool ok = p.ValidaRenglonPedido(true, true, true, 0);
        if (ok && (descuento != 0 || bonificacion != 0 || sinCargo != 0)) {
            g.Edit();
            g.FieldByName("Descuento").SetAsFloat(descuento);
            g.FieldByName("DescuentoPrevio").SetAsFloat(descuento);
            g.FieldByName("Bonificacion").SetAsFloat(bonificacion);
            g.FieldByName("BonificacionPrevia").SetAsFloat(bonificacion);
            g.FieldByName("CantidadSinCargo").SetAsFloat(sinCargo);
            p.CorrigeRenglonPedido();
            g.Post();
            p.CalculaSubtotalPedido();
        }
        p.CalculaTotalPedido();
        return ok;
    }

    // A line of an attribute matrix: the article without attributes, its
    // IdAtributo and the totals the matrix gave (its cells: Celda).
    bool RenglonMatriz(const QString& articulo, int idAtributo, double cantidad, double recibe,
                       double precio)
    {
        if (!Renglon(articulo, 0, precio, 0))
            return false;
        data::DataSet& g = *pedidos->DataGridPedido;
        g.Edit();
        g.FieldByName("IdAtributo").SetAsInteger(idAtributo);
        g.FieldByName("Cantidad").SetAsFloat(cantidad);
        g.FieldByName("CantidadRecibeSurte").SetAsFloat(recibe);
        g.Post();
        return pedidos->ValidaRenglonPedido(false, true, false, 0);
    }

    // An attribute row of the line with that IdAtributo (the matrix's cells).
    void Celda(int idAtributo, const QString& articulo, const QString& a1, const QString& a2,
               int pedida, int recibida)
    {
        data::DataSet& a = *pedidos->DataAtributosPedido;
        a.Append();
        a.FieldByName("id_atributo").SetAsInteger(idAtributo);
        a.FieldByName("cod_articulo").SetAsString(articulo);
        a.FieldByName("cod_atributo1").SetAsString(a1);
        a.FieldByName("cod_atributo2").SetAsString(a2);
        a.FieldByName("cantidad_pedida").SetAsInteger(pedida);
        a.FieldByName("cantidad_recibe_surte").SetAsInteger(recibida);
        a.Post();
    }

    // F10.
    bool Guarda()
    {
        pedidos->Afectando = false;
        return pedidos->GrabaPedido();
    }

    // F3 after its confirmation: right 404 on an open order, 407 on a closed one.
    bool Afecta()
    {
        TDMPedidos& p = *pedidos;
        gDatosAuditoria = "Pedido " + QString::number(p.IdPedidoActual) + QString::fromUtf8(" afectó inventario");
        if (!TieneDerecho(gUsuario, p.EstatusPedido == QLatin1String("C") ? 407 : 404))
            return false;
        p.Afectando = true;
        const bool ok = p.GrabaPedido();
        p.Afectando = false;
        return ok;
    }

    // The browser opens an order (edit lock of this till) and the form reads
    // its header and attribute rows; the grid stays as it is.
    bool Abre(int idPedido)
    {
        TDMPedidos& p = *pedidos;
        QString error;
        if (!p.LocalizaPedidoMaestro(idPedido, gSucursal, error))
            return false;
        const int caja = p.DataPedidoMaestro->FieldByName("caja_pedido").AsInteger();
        if (caja < 0 && caja != -int(gCaja) && !PideAutorizacion(411))
            return false;
        p.MarcaCajaPedido(-int(gCaja), idPedido);
        p.IdPedidoActual = idPedido;
        p.EstatusPedido = p.DataPedidoMaestro->FieldByName("estatus").AsString().trimmed();
        p.NumPedido = p.DataPedidoMaestro->FieldByName("num_pedido").AsString().trimmed();
        gModoEdicion = QLatin1Char('E');
        return p.CargaAtributosPedido(idPedido, error);
    }

    // The order form closes: every order this till held is released.
    void Cierra() { pedidos->MarcaCajaPedido(int(gCaja), 1); }

    // F6 "Sugiere Pedido": the dialog shown modally and freed, then the
    // order's grid and totals refreshed. Its modal result.
    int Sugiere()
    {
        int resultado = 0;
        {
            TfrmSugierePedido forma(ui::Parent());
            forma.FormShow();
            resultado = ui::RunModal(forma);
        }
        pedidos->CalculaSubtotalPedido();
        pedidos->CalculaTotalPedido();
        return resultado;
    }

    // "Ofertas Farmacias": the open window named "frmOfertasMayoristas", or
    // a new one (it shows itself).
    TfrmOfertasMayoristas* OfertasFarmacias()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmOfertasMayoristas"))
                if (auto* v = qobject_cast<TfrmOfertasMayoristas*>(w)) {
                    v->show();
                    v->raise();
                    return v;
                }
        auto* v = new TfrmOfertasMayoristas();
        v->setAttribute(Qt::WA_DeleteOnClose);
        v->FormShow();
        return v;
    }

    // F5 "Captura": the capture and, only after "F10 &Guardar", its
    // quantities applied to the order.
    bool Captura()
    {
        if (!CapturaCantidadesPedido(pedidos->IdPedidoActual))
            return false;
        AplicaCantidadesCaptura();
        pedidos->CalculaTotalPedido();
        return true;
    }

    std::unique_ptr<TDMCorvanta> dmCorvanta;
    std::unique_ptr<TDMPedidos> pedidos;
};

} // namespace test
