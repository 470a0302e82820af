#pragma once
// The order window and the order browser on the order harness: entry
// operation "080" asking for a supplier ("P"), supplier PRV01 with 30 days
// of credit, article 1001, till 1; keys go to the focused widget.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>

#include "backoffice/purchasing/CvnBuscaPedidos.h"
#include "backoffice/purchasing/CvnCapturaPedidos.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Connection.h"
#include "platform/data/FaultInjection.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/ArnesPedidos.h"

namespace test {

inline double Num(const QString& sql) { return Valor(sql).toDouble(); }
inline QString Txt(const QString& sql) { return Valor(sql).toString().trimmed(); }

class Ventana : public ArnesPedidos {
protected:
    void SetUp() override
    {
        ArnesPedidos::SetUp();
        if (!dm)
            return;
        gCaja = 1;
        gEnlaceConcentrador = 0;
        gCodigoPerfilCliente.clear();
        ASSERT_EQ(Exec("update movimientos_tipos set tipo_de_operacion='M' where "
                       "codigo_movimiento in ('080','SAL')"),
                  "");
        ASSERT_EQ(Exec("update movimientos_tipos set pide_provedor='P', tipo_moneda_factura='' "
                       "where codigo_movimiento='080'"),
                  "");
        ASSERT_EQ(Exec("update generales set op_recibe_pedido='080', numero_sucursal='001', "
                       "costos_con_impuesto_incluido='N', muestra_costos_pedido_elabora='N', "
                       "muestra_costos_pedido_recibe='S', cantidad_maxima=1000"),
                  "");
        ASSERT_EQ(Exec("delete from sucursales"), "");
        ASSERT_EQ(InsertaFila("sucursales", {{"id_sucursal", "001"}, {"nombre", "CENTRO"}}), "");
        ASSERT_EQ(InsertaFila("sucursales", {{"id_sucursal", "002"}, {"nombre", "NORTE"}}), "");
        ASSERT_EQ(Exec("delete from articulos_maestro where cod_articulo='1001'"), "");
        ASSERT_EQ(InsertaFila("articulos_maestro",
                              {{"cod_articulo", "1001"}, {"descripcion_corta", "ART 1001"},
                               {"descripcion_larga", "ARTICULO 1001"}, {"inventariable", "S"},
                               {"cod_provedor", "PRV01"}, {"activo", "S"}, {"cod_iva", "A"}}),
                  "");
        ASSERT_EQ(Exec("delete from articulos_existencias where cod_articulo='1001'"), "");
        ASSERT_EQ(InsertaFila("articulos_existencias",
                              {{"cod_articulo", "1001"}, {"sucursal", "001"}, {"existencia", 4},
                               {"costo_promedio", 10}, {"costo_ultima_entrada", 10},
                               {"piezas_por_empaque", 1}, {"precio_venta", 20}}),
                  "");
        for (int f : {223, 401, 402, 403, 405, 406, 632, 633})
            ASSERT_EQ(SiembraFuncion(f, "Pedidos " + QString::number(f), true, false), "");
        ASSERT_EQ(Exec("update fun_funciones set con_clave='N' where id_funcion in (16, 404, 407, 411)"), "");
        dm->CargaGenerales();
    }
    void TearDown() override
    {
        data::SetStatementFault({});
        QList<QPointer<QWidget>> ventanas;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmCapturaPedidos*>(w) || qobject_cast<TFrmBuscaPedidos*>(w))
                ventanas << w;
        for (const QPointer<QWidget>& w : ventanas)
            delete w.data();
        gCodigoPerfilCliente.clear();
        gEsFarmacia = false;
        ArnesPedidos::TearDown();
    }

    // The order window as the browser opens it in that mode (the order, for
    // 'E' and 'R', the current row of DataPedidoMaestro).
    TfrmCapturaPedidos* AbreVentana(QChar modo)
    {
        gModoEdicion = modo;
        if (modo == QLatin1Char('N'))
            pedidos->DataPedidoMaestro->Close();
        TfrmCapturaPedidos* f = AbreCapturaPedidos();
        if (f) {
            QApplication::setActiveWindow(f);
            EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        }
        return f;
    }
    // The order of that id as the browser leaves it selected, in that mode.
    TfrmCapturaPedidos* AbrePedido(int id, QChar modo)
    {
        QString error;
        EXPECT_TRUE(pedidos->LocalizaPedidoMaestro(id, "001", error)) << error.toStdString();
        BuscaTipoMovimiento(pedidos->DataPedidoMaestro->FieldByName("cod_movimiento").AsString());
        pedidos->MarcaCajaPedido(-int(gCaja), id);
        EXPECT_TRUE(pedidos->LocalizaPedidoMaestro(id, "001", error));
        return AbreVentana(modo);
    }

    static QWidget* Foco() { return QApplication::focusWidget(); }
    static void Tecla(int tecla, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget* w = Foco();
        ASSERT_TRUE(w);
        QTest::keyClick(w, Qt::Key(tecla), m);
    }
    static void Escribe(const QString& texto)
    {
        for (const QChar c : texto) {
            QWidget* w = Foco();
            ASSERT_TRUE(w);
            QTest::keyClicks(w, QString(c));
        }
    }
    // Tab until the grid has the focus.
    static void HastaRejilla(TfrmCapturaPedidos* f)
    {
        for (int i = 0; i < 10 && !f->GridPedidos->hasFocus(); ++i)
            Tecla(Qt::Key_Tab);
        ASSERT_TRUE(f->GridPedidos->hasFocus());
    }

    // By keys to a cell of the grid.
    static void IrA(TfrmCapturaPedidos* f, int fila, const QString& campo)
    {
        QTableView* g = f->GridPedidos;
        for (int i = 0; i < 10 && g->currentIndex().row() != fila; ++i)
            Tecla(g->currentIndex().row() < fila ? Qt::Key_Down : Qt::Key_Up);
        for (int i = 0; i < 12 && f->CampoColumna(g->currentIndex().column()) != campo; ++i)
            Tecla(g->currentIndex().column() < f->Columna(campo) ? Qt::Key_Right : Qt::Key_Left);
        ASSERT_EQ(g->currentIndex().row(), fila);
        ASSERT_EQ(f->CampoColumna(g->currentIndex().column()), campo);
    }

    // A saved open order of PRV01 with lines (code, ordered, cost).
    int PedidoGuardado(std::initializer_list<std::tuple<const char*, double, double>> lineas,
                       const QString& tipo = "080", const QString& provedor = "PRV01")
    {
        Nuevo(tipo, provedor);
        pedidos->SucursalOrigen.clear();
        pedidos->SucursalDestino = "001";
        for (const auto& [codigo, cantidad, precio] : lineas)
            EXPECT_TRUE(Renglon(codigo, cantidad, precio, 0));
        EXPECT_TRUE(Guarda());
        Cierra();
        return pedidos->IdPedidoActual;
    }
};

} // namespace test
