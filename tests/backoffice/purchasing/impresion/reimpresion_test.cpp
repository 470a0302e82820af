// An order printed again is the order printed first. For every operation
// type the order form offers (tipo_de_operacion 'M' in the registry), under
// each layout a type can name (the fixed layout and a template holding every
// concept the format editor offers for orders) with and without a billing
// series (which numbers a closed order and a template's later pages), an
// open order is made in the order window, saved and printed with F8, and a
// closed one is received whole, applied and printed in the window the
// browser opens to receive it; then another order of another type and
// supplier (or branch) is made and left standing in the window, and the
// first orders are opened again from the browser (F6, and F7 for the closed
// one) and printed with F8. Each reprint equals its first print but for the
// moment it was printed, the mark a reprint carries (its pages keep the
// folios the first print took, and take none).
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>

#include "backoffice/purchasing/CvnBuscaPedidos.h"
#include "backoffice/purchasing/CvnCapturaPedidos.h"
#include "core/printing/CvnArchivoFormato.h"
#include "core/util/CvnUtilsFechas.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/ImpresionPedidos.h"

namespace {

class ReimpresionPedidos : public test::ImpresionPedidos {
protected:
    void SetUp() override
    {
        ImpresionPedidos::SetUp();
        if (!dm)
            return;
        gUsaCuentasPorPagar = false;
        Ejecuta("update articulos_existencias set existencia=1000 where sucursal='001' and "
                "cod_articulo in ('A100','G600','E500')");
        Ejecuta("delete from sucursales");
        Ejecuta("insert into sucursales (id_sucursal, nombre) values ('001','CENTRO'),('002','NORTE'),"
                "('003','SUR')");
        Ejecuta("delete from provedores_maestro where cod_provedor='PRV02'");
        ASSERT_EQ(test::InsertaFila("provedores_maestro", {{"cod_provedor", "PRV02"}, {"nombre", "PROVEEDOR DOS"}}),
                  "");
        Ejecuta("update generales set numero_sucursal='001'");
        for (int f : {401, 402, 403, 405, 406})
            ASSERT_EQ(test::SiembraFuncion(f, "Pedidos " + QString::number(f), true, false), "");
        Ejecuta("update fun_funciones set con_clave='N' where id_funcion in (16, 404, 407, 411)");
        dm->CargaGenerales();
    }
    void TearDown() override
    {
        Cierra(Ventana());
        busca.reset();
        ImpresionPedidos::TearDown();
    }

    static void Ejecuta(const QString& sql) { ASSERT_EQ(test::Exec(sql), "") << sql.toStdString(); }

    // The operation types the order form offers, from the registry.
    static QStringList Tipos()
    {
        QStringList r;
        data::Query q(DMComun->Conexion0());
        q.SetSQL("select codigo_movimiento from movimientos_tipos where tipo_de_operacion='M' "
                 "order by codigo_movimiento");
        if (q.Open())
            for (q.First(); !q.Eof(); q.Next())
                r << q.FieldByName("codigo_movimiento").AsString().trimmed();
        return r;
    }

    // A template of every concept the format editor offers for orders: the
    // order's, the branch's and the supplier's on rows of their own, the
    // line's amounts, code and quantity on the detail rows (two: an order of
    // three lines takes two pages), the page totals after them.
    static QStringList Plantilla()
    {
        QStringList e, d, t;
        int fila = 1;
        for (int grupo : {1, 2, 3})
            for (const QString& c : ConceptosFormato(TTipoFormato::Pedido, grupo)) {
                const QStringList p = c.split(QLatin1Char(','));
                const int ancho = p.value(1).toInt();
                if (ancho <= 0)
                    continue;   // a setting, not a figure
                const QString mascara = p.mid(2).join(QLatin1Char(','));
                const QString celda = QString("@.%1,%2%3").arg(p[0]).arg(std::min(ancho, 100))
                                          .arg(mascara.isEmpty() ? QString() : "," + mascara);
                if (p[0].startsWith("Total_") || p[0].contains("_pedido_costo") || p[0].contains("_pedido_precio"))
                    t << celda;
                else
                    e << QString("%1,1,E,%2").arg(fila++).arg(celda);
            }
        int columna = 1;
        const int detalle = fila + 1;
        for (const QString& c : ConceptosFormato(TTipoFormato::Pedido, 0)) {
            const QStringList p = c.split(QLatin1Char(','));
            if (!(p.value(2).startsWith("$") || p[0] == "Codigo_articulo" || p[0] == "Cantidad_articulo"))
                continue;
            const int ancho = std::min(p.value(1).toInt(), 12);
            d << QString("%1,%2,D,@.%3,%4%5").arg(detalle).arg(columna).arg(p[0]).arg(ancho)
                     .arg(p.size() > 2 ? "," + p.mid(2).join(QLatin1Char(',')) : QString());
            columna += ancho + 1;
        }
        d << QString("%1,0,D").arg(detalle + 1);
        fila = detalle + 3;
        QStringList totales;
        for (const QString& c : t)
            totales << QString("%1,1,T,%2").arg(fila++).arg(c);
        return e + d + totales + QStringList{QString("%1,0,F").arg(fila)};
    }

    TfrmCapturaPedidos* Ventana() const
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TfrmCapturaPedidos*>(w); f && f->isVisible())
                return f;
        return nullptr;
    }
    static void Cierra(TfrmCapturaPedidos* f)
    {
        if (!f)
            return;
        ui::testing::Script script;
        script.Modal(7);   // nothing typed is kept
        f->close();
        QApplication::processEvents();
    }
    void Activa(QWidget* w)
    {
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }

    // The browser over every order of any date and status.
    void AbreBusca()
    {
        busca = std::make_unique<TFrmBuscaPedidos>();
        busca->show();
        Activa(busca.get());
        busca->DTPDesde->setDate(QDate(2000, 1, 1));
        busca->DTPHasta->setDate(QDate(2099, 12, 31));
        busca->cmbEstatus->setCurrentText(QStringLiteral("Todos"));
        busca->CargaPedidos();
    }
    // The browser's command on that order (0: a new one); the window it leaves.
    TfrmCapturaPedidos* DesdeBusca(int id, void (TFrmBuscaPedidos::*comando)())
    {
        Activa(busca.get());
        busca->Activacion();
        if (id > 0) {
            EXPECT_TRUE(pedidos->DataPedidoMaestro->Locate("id_pedido", id)) << id;
        }
        (busca.get()->*comando)();
        QApplication::processEvents();
        TfrmCapturaPedidos* f = Ventana();
        if (f)
            Activa(f);
        return f;
    }

    static void Comando(TfrmCapturaPedidos* f, QAction* a)
    {
        f->ActualizaBotones();
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
        a->trigger();
        QApplication::processEvents();
    }

    // F8: every job it printed, the moment of the print masked.
    QString Imprime(TfrmCapturaPedidos* f)
    {
        QDir(pedidosDir).removeRecursively();
        QDir().mkpath(pedidosDir);
        momento = momento.addSecs(26 * 3600 + 60);
        const QDateTime ahora = momento;
        Reloj.Ahora = [ahora] { return ahora; };
        Comando(f, f->mnuImprimir);
        QString r;
        for (int n = 1; n <= Trabajos(pedidosDir); ++n)
            r += Pagina(pedidosDir, n).join('\n') + "\n<fin de trabajo>\n";
        for (const char* formato : {"dd mmm yyyy hh:mm", "dd mmm yyyy", "dd/mm/yyyy"})
            r.replace(FormateaFechaHora(QString::fromLatin1(formato), ahora), "<impreso>");
        return r;
    }

    // A new order of that type in the window: supplier or other branch,
    // three lines, a number (none: one a billing series gives it as it
    // closes) and remarks, saved with F10. Its id.
    int NuevoEnVentana(const QString& tipo, const QString& provedor, const QString& sucursal, const QString& numero,
                       const QString& articulo)
    {
        TfrmCapturaPedidos* f = DesdeBusca(0, &TFrmBuscaPedidos::NuevoClick);
        EXPECT_TRUE(f);
        if (!f)
            return 0;
        f->cmbOperacion->setEditText(tipo);
        EXPECT_TRUE(f->cmbOperacionExit()) << tipo.toStdString();
        const QString movim = DMComun->DataTipoMov->FieldByName("tipo_movim").AsString().trimmed();
        const QString pide = DMComun->DataTipoMov->FieldByName("pide_provedor").AsString().trimmed();
        QComboBox* c = pide == "S" || pide == "P" ? f->cmbProvedor
                       : movim == "E"             ? f->cmbSucursalOrigen
                                                  : f->cmbSucursalDestino;
        c->setEditText(c == f->cmbProvedor ? provedor : sucursal);
        EXPECT_TRUE(f->SaleSucursalOProvedor(c)) << tipo.toStdString();
        // no line discount or rebate: the grid has no column for them and
        // nothing else in the program sets one (a saved line reads back without)
        EXPECT_TRUE(Renglon("G600", 10, 12.5, 0)) << tipo.toStdString();
        EXPECT_TRUE(Renglon(articulo, 3, 4.3, 0)) << tipo.toStdString();
        EXPECT_TRUE(Renglon("G600", 2, 7.07, 0)) << tipo.toStdString();
        f->edtNumPedido->setText(numero);
        f->MemoObservaciones->setText("ENTREGAR A " + provedor + " " + articulo);
        f->LineasModificadas = true;
        Comando(f, f->mnuGuardar);
        EXPECT_GT(pedidos->IdPedidoActual, 0) << tipo.toStdString();
        return pedidos->IdPedidoActual;
    }

    std::unique_ptr<TFrmBuscaPedidos> busca;
    QDateTime momento{QDate(2024, 6, 5), QTime(10, 30)};
};

TEST_F(ReimpresionPedidos, AnOrderPrintedAgainIsTheOrderPrintedFirst)
{
    struct Silencio {
        std::function<void(const QString&)> antes = ui::testing::SetFailureReporter([](const QString&) {});
        ~Silencio() { ui::testing::SetFailureReporter(antes); }
    } silencio;
    const QStringList tipos = Tipos();
    ASSERT_FALSE(tipos.isEmpty()) << "the registry offers no order type";
    {
        QFile f(gDirectorioScripts + "PEDIDO.FDI");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(Plantilla().join("\r\n").toLatin1() + "\r\n");
    }
    QStringList fallas, vistos;
    // the type's layout (fixed, or its template) and billing series (none,
    // or one that numbers a closed order and each page after the first)
    for (const QString& formato : {QString(), QStringLiteral("PEDIDO.FDI")})
    for (const QString& serie : {QString(), QStringLiteral("PED")}) {
        Ejecuta("update movimientos_tipos set desglosa_impuestos='S', imprime_total_con_letras='S', "
                "puerto_impresion_factura='', numero_copias_a_imprimir=1, serie_facturacion='" + serie +
                "', formato_impresion='" + formato + "' where tipo_de_operacion='M'");
        for (int i = 0; i < tipos.size(); ++i) {
            const QString tipo = tipos[i], otro = tipos[(i + 1) % tipos.size()];
            const QString caso = tipo + (formato.isEmpty() ? " con el formato fijo" : " con " + formato) +
                                 (serie.isEmpty() ? QString() : " y la serie " + serie);
            SCOPED_TRACE(caso.toStdString());
            test::ReiniciaPedidos();
            Ejecuta("update articulos_existencias set existencia=1000 where sucursal='001' and "
                    "cod_articulo in ('A100','G600','E500')");
            AbreBusca();
            // the open order, printed as saved
            const int abierto = NuevoEnVentana(tipo, "PRV01", "002", "PA-1", "E500");
            ASSERT_GT(abierto, 0);
            const QString primeroAbierto = Imprime(Ventana());
            Cierra(Ventana());
            // the closed one: made, received whole and applied in the window
            // the browser opens to receive it, printed there
            const int cerrado = NuevoEnVentana(tipo, "PRV01", "002", QString(), "E500");
            ASSERT_GT(cerrado, 0);
            Cierra(Ventana());
            TfrmCapturaPedidos* f = DesdeBusca(cerrado, &TFrmBuscaPedidos::RecibirClick);
            ASSERT_TRUE(f);
            {
                ui::testing::Script script;
                script.Modal(6);   // "Desea Recibir este pedido actualizando el inventario ?"
                Comando(f, f->mnuRecibeTodo);
                Comando(f, f->mnuAfectar);
            }
            ASSERT_EQ(pedidos->EstatusPedido, "C") << "the order was not applied";
            const QString primeroCerrado = Imprime(f);
            // a template's pages after the first took the series' next folios
            if (!formato.isEmpty() && !serie.isEmpty()) {
                EXPECT_TRUE(test::Valor("select num_pedido from pedidos_maestro where id_pedido=" +
                                        QString::number(cerrado))
                                .toString()
                                .contains(" al "))
                    << "the closed order's pages took no folios";
            }
            Cierra(f);
            // another order of another type and supplier, left in the window
            ASSERT_GT(NuevoEnVentana(otro, "PRV02", "003", "PO-2", "A100"), 0);
            const QString otroImpreso = Imprime(Ventana());
            if (otroImpreso.isEmpty())
                fallas << caso + ": la otra orden no se imprimio";
            // printed again by every way the browser opens them
            const struct {
                int id;
                void (TFrmBuscaPedidos::*comando)();
                const char* como;
                const QString& primero;
            } reimpresiones[] = {
                {abierto, &TFrmBuscaPedidos::EditarClick, "abierto por F6", primeroAbierto},
                {cerrado, &TFrmBuscaPedidos::EditarClick, "cerrado por F6", primeroCerrado},
                {cerrado, &TFrmBuscaPedidos::RecibirClick, "cerrado por F7", primeroCerrado},
            };
            for (const auto& r : reimpresiones) {
                TfrmCapturaPedidos* v = DesdeBusca(r.id, r.comando);
                ASSERT_TRUE(v);
                const QString otra = Imprime(v);
                if (otra != r.primero)
                    fallas << caso + ", " + r.como + ":\n--- primero ---\n" + r.primero + "--- de nuevo ---\n" + otra;
                // the window left standing on that order for the next
            }
            Cierra(Ventana());
            busca.reset();
            vistos << caso;
        }
    }
    std::cout << "reimpresos: " << vistos.join(", ").toStdString()
              << "\nno comparado: un pedido abierto abierto por F7 imprime lo que se recibe (otra hoja)" << std::endl;
    EXPECT_TRUE(fallas.isEmpty()) << fallas.size() << " fallas:\n" << fallas.mid(0, 4).join("\n").toStdString();
}

} // namespace
