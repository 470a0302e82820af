// Every order printout, read from what it prints: its line costs add up to
// the cost column's total, that total and its taxes to TOTAL, TOTAL is what
// the order stores (to the rounding of the figures printed), and each tax
// is its rate on its lines' costs within a cent. The orders are of every
// operation type the order form offers (tipo_de_operacion 'M'); swept:
// quantities above 1, several lines, line discounts and rebates, the
// order's discount and rebate.
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <iostream>

#include "backoffice/purchasing/CvnImprimePedido.h"
#include "backoffice/purchasing/CvnImprimePedidoProgramable.h"
#include "core/printing/CvnArchivoFormato.h"
#include "core/util/CvnRedondeo.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/ImpresionPedidos.h"

namespace {

qint64 Leido(QString t)
{
    t = t.trimmed().remove(QLatin1Char(','));
    return t.isEmpty() ? 0 : qRound64(t.toDouble() * 100);
}

QString Pesos(qint64 c) { return QString::number(c / 100.0, 'f', 2); }

class BarridoPedidos : public test::ImpresionPedidos {};

struct LineaPedido {
    const char* llave;
    double cantidad, costo, descuento, bonificacion;
};
struct CasoPedido {
    const char* nombre;
    QList<LineaPedido> renglones;
    double descuento, bonificacion;
};
const QList<CasoPedido>& Casos()
{
    static const QList<CasoPedido> casos{
        {"descuento del renglon", {{"G600", 10, 100, 10, 0}}, 0, 0},
        {"varios renglones", {{"G600", 3, 10.03, 0, 0}, {"E500", 7, 1.01, 0, 0}, {"G600", 2, 33.33, 5, 1.5}}, 0, 0},
        {"descuento del pedido", {{"G600", 3, 33.33, 0, 0}, {"G600", 4, 2.45, 3, 0}, {"E500", 2, 6.5, 0, 0}}, 10, 0},
        {"descuento y bonificacion del pedido", {{"G600", 5, 10.03, 0, 0}, {"G600", 1, 0.07, 0, 0}}, 7.5, 3.33},
        {"medio centavo", {{"G600", 1, 10.10, 5, 0}, {"E500", 3, 4.30, 0, 0}, {"G600", 1, 0.07, 0, 0}}, 0, 0},
    };
    return casos;
}

TEST_F(BarridoPedidos, EveryOrderPrintoutAddsUpToWhatTheOrderComesTo)
{
    const QList<CasoPedido>& casos = Casos();
    QStringList tipos;
    {
        data::Query q(DMComun->Conexion0());
        q.SetSQL("select codigo_movimiento from movimientos_tipos where tipo_de_operacion='M' "
                 "order by codigo_movimiento");
        ASSERT_TRUE(q.Open()) << q.LastError().toStdString();
        for (q.First(); !q.Eof(); q.Next())
            tipos << q.FieldByName("codigo_movimiento").AsString().trimmed();
    }
    ASSERT_FALSE(tipos.isEmpty()) << "no operation type of orders";
    // stock enough for the outgoing types
    ASSERT_EQ(test::Exec("update articulos_existencias set existencia=1000 where sucursal='001' and "
                         "cod_articulo in ('G600','E500')"),
              "");
    QStringList fallas;
    for (const QString& tipo : tipos) {
        ASSERT_EQ(test::Exec("update movimientos_tipos set desglosa_impuestos='S', formato_impresion='', "
                             "puerto_impresion_factura='', numero_copias_a_imprimir=1 where codigo_movimiento='" +
                             tipo + "'"),
                  "");
        for (const auto& c : casos) {
            const QString caso = tipo + " " + c.nombre;
            Nuevo(tipo, "PRV01");
            for (const LineaPedido& r : c.renglones)
                ASSERT_TRUE(Renglon(r.llave, r.cantidad, r.costo, -1, r.descuento, r.bonificacion)) << caso.toStdString();
            data::DataSet& p = *pedidos->DataPedido;
            p.Edit();
            p.FieldByName("DescuentoFinVenta").SetAsFloat(c.descuento);
            p.FieldByName("BonificaFinVenta").SetAsFloat(c.bonificacion);
            p.Post();
            pedidos->CalculaTotalPedido();
            {
                ui::testing::Script script;
                ASSERT_TRUE(ImprimePedidoFijo());
            }
            const QStringList t = QString::fromLatin1(Archivo(ArchivoImpresionPedido())).split("\r\n");
            // the lines, the column's total under the rule, the taxes, TOTAL
            qint64 renglones = 0, columna = -1, impuestos = 0, total = -1;
            int figuras = 0;
            QHash<QString, qint64> porImpuesto;
            bool enLineas = false;
            for (int i = 0; i < t.size(); ++i) {
                const QString& l = t[i];
                if (l.startsWith("-----")) {
                    enLineas = true;
                    continue;
                }
                if (l.contains("============") && i + 1 < t.size()) {
                    enLineas = false;
                    const QStringList partes = t[i + 1].simplified().split(' ');
                    columna = Leido(partes.value(partes.size() - 2));
                    ++i;
                    continue;
                }
                if (enLineas && l.size() >= 119 && QRegularExpression("\\d\\.\\d\\d$").match(l.mid(106, 13).trimmed()).hasMatch()) {
                    renglones += Leido(l.mid(106, 13));
                    ++figuras;
                } else if (!enLineas && columna >= 0 && total < 0 && l.size() > 104 &&
                           QRegularExpression("^-?[\\d,]+\\.\\d\\d$").match(l.mid(104).trimmed()).hasMatch()) {
                    const QString etiqueta = l.left(104).trimmed();
                    if (etiqueta == "TOTAL")
                        total = Leido(l.mid(104));
                    else if (!etiqueta.isEmpty()) {
                        porImpuesto[etiqueta] = Leido(l.mid(104));
                        impuestos += Leido(l.mid(104));
                        ++figuras;
                    }
                }
            }
            if (renglones != columna)
                fallas << caso + ": renglones " + Pesos(renglones) + " columna " + Pesos(columna);
            if (columna + impuestos != total)
                fallas << caso + ": columna " + Pesos(columna) + " impuestos " + Pesos(impuestos) + " TOTAL " +
                              Pesos(total);
            const double guardado = p.FieldByName("Total").AsFloat() + p.FieldByName("Iva").AsFloat() +
                                    p.FieldByName("Ieps").AsFloat();
            if (std::abs(total - guardado * 100) > 0.5 * figuras + 1e-6)
                fallas << caso + ": TOTAL " + Pesos(total) + " el pedido " + QString::number(guardado, 'f', 4);
            // each tax on its lines' costs, from the grid
            QHash<QString, double> esperado;
            data::DataSet& g = *pedidos->DataGridPedido;
            data::DataSet& x = *pedidos->DataTaxPedido;
            for (g.First(); !g.Eof(); g.Next()) {
                const QString cod = g.FieldByName("cod_iva").AsString().trimmed();
                if (cod.isEmpty() || !x.Locate("cod_impuesto", cod))
                    continue;
                esperado[x.FieldByName("descripcion").AsString().trimmed()] +=
                    g.FieldByName("TotalNeto").AsFloat() * g.FieldByName("PtjeIva").AsFloat() / 100;
            }
            for (auto it = esperado.begin(); it != esperado.end(); ++it)
                if (it.value() > 0.005 && std::abs(porImpuesto.value(it.key(), -1) - it.value() * 100) > 1 + 1e-6)
                    fallas << caso + ": " + it.key() + " " + Pesos(porImpuesto.value(it.key(), -1)) + " de " +
                                  QString::number(it.value(), 'f', 4);
        }
    }
    std::cout << "pedidos barridos: " << tipos.join(", ").toStdString() << std::endl;
    EXPECT_TRUE(fallas.isEmpty()) << fallas.size() << " fallas:\n" << fallas.mid(0, 15).join("\n").toStdString();
}


// The order printed through a template made of the format editor's own
// concepts: every line total of the article concepts on the detail row,
// every amount of the order's concepts on a totals row of its own. Read from
// the pages: each page total is the sum of its line column, the total with
// taxes is the one without and the taxes, the order's cost total is what
// the order comes to, and each cost tax is its rate on the lines' costs.
TEST_F(BarridoPedidos, EveryOrderTemplateAddsUpToWhatTheOrderComesTo)
{
    struct Celda {
        QString concepto;
        int fila, columna, ancho;
    };
    // "Nombre,ancho,mascara" of the picker: amounts have a money mask
    auto montos = [](int grupo, const QString& parte) {
        QList<std::pair<QString, int>> r;
        for (const QString& c : ConceptosFormato(TTipoFormato::Pedido, grupo)) {
            const QStringList p = c.split(QLatin1Char(','));
            if (p.size() >= 3 && p[2].startsWith("$") && p[0].contains(parte))
                r.append({p[0], p[1].toInt()});
        }
        return r;
    };
    // the line totals and the line's taxes
    const auto lineas = montos(0, "_total_articulo_") + montos(0, "Valor_i");
    const auto totales = montos(2, "_pedido");
    ASSERT_FALSE(lineas.isEmpty());
    ASSERT_FALSE(totales.isEmpty());
    QStringList plantilla{"1,1,E,@.Codigo_movimiento_pedido,4"};
    QList<Celda> detalle, pie;
    plantilla << "3,1,D,@.Codigo_articulo,6";
    int columna = 8;
    for (const auto& [nombre, ancho] : lineas) {
        plantilla << QString("3,%1,D,@.%2,%3,#,##0.00").arg(columna).arg(nombre).arg(ancho);
        detalle.append({nombre, 3, columna, ancho});
        columna += ancho + 1;
    }
    plantilla << "12,0,D";
    int fila = 14;
    for (const auto& [nombre, ancho] : totales) {
        plantilla << QString("%1,1,T,%2,35").arg(fila).arg(nombre);
        plantilla << QString("%1,40,T,@.%2,%3,#,##0.00").arg(fila).arg(nombre).arg(ancho);
        pie.append({nombre, fila, 40, ancho});
        ++fila;
    }
    plantilla << QString("%1,0,F").arg(fila);

    QStringList tipos;
    {
        data::Query q(DMComun->Conexion0());
        q.SetSQL("select codigo_movimiento from movimientos_tipos where tipo_de_operacion='M' "
                 "order by codigo_movimiento");
        ASSERT_TRUE(q.Open()) << q.LastError().toStdString();
        for (q.First(); !q.Eof(); q.Next())
            tipos << q.FieldByName("codigo_movimiento").AsString().trimmed();
    }
    ASSERT_FALSE(tipos.isEmpty());
    ASSERT_EQ(test::Exec("update articulos_existencias set existencia=1000 where sucursal='001' and "
                         "cod_articulo in ('G600','E500')"),
              "");
    QStringList fallas;
    for (const QString& tipo : tipos) {
        for (const auto& c : Casos()) {
            const QString caso = tipo + " " + c.nombre;
            Nuevo(tipo, "PRV01");
            for (const LineaPedido& r : c.renglones)
                ASSERT_TRUE(Renglon(r.llave, r.cantidad, r.costo, -1, r.descuento, r.bonificacion)) << caso.toStdString();
            data::DataSet& p = *pedidos->DataPedido;
            p.Edit();
            p.FieldByName("DescuentoFinVenta").SetAsFloat(c.descuento);
            p.FieldByName("BonificaFinVenta").SetAsFloat(c.bonificacion);
            p.Post();
            pedidos->CalculaTotalPedido();
            // the template named by the type, as the order form prints it
            QFile f(gDirectorioScripts + "PEDIDO.FDI");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(plantilla.join("\r\n").toLatin1() + "\r\n");
            f.close();
            ASSERT_EQ(test::Exec("update movimientos_tipos set formato_impresion='PEDIDO.FDI', "
                                 "puerto_impresion_factura='', numero_copias_a_imprimir=1 where codigo_movimiento='" +
                                 tipo + "'"),
                      "");
            ASSERT_TRUE(BuscaTipoMovimiento(tipo));
            gArchivoImpresionPedido = gDirectorioScripts + "PEDIDO.FDI";
            QDir(pedidosDir).removeRecursively();
            QDir().mkpath(pedidosDir);
            int paginas = 0;
            QString mensaje;
            {
                ui::testing::Script script;
                ASSERT_TRUE(ImprimePedidoProgramable(false, false, paginas, mensaje)) << mensaje.toStdString();
            }
            ASSERT_EQ(paginas, 1) << caso.toStdString();
            const QStringList t = Pagina(pedidosDir, 1);
            auto lee = [&t](const Celda& x, int renglon) { return Leido(t.value(renglon - 1).mid(x.columna - 1, x.ancho)); };
            QHash<QString, qint64> total, suma;
            for (const Celda& x : pie)
                total[x.concepto] = lee(x, x.fila);
            for (const Celda& x : detalle)
                for (int r = 3; r <= 12; ++r)
                    suma[x.concepto] += lee(x, r);
            // a page total and the line column of the same figure
            for (const Celda& x : pie) {
                const QStringList partes = x.concepto.split('_');   // Total_pedido_costo_sin_impuesto
                if (partes.size() != 5 || partes[0] != "Total")
                    continue;
                const QString columna = partes[2].left(1).toUpper() + partes[2].mid(1) + "_total_articulo_" +
                                        partes[3] + "_impuesto";
                if (suma.contains(columna) && suma[columna] != total[x.concepto])
                    fallas << caso + ": " + x.concepto + " " + Pesos(total[x.concepto]) + " renglones " +
                                  Pesos(suma[columna]);
                // with taxes: without them and the taxes
                if (partes[3] == "con") {
                    const QString k = partes[2];
                    const qint64 sin = total.value("Total_pedido_" + k + "_sin_impuesto");
                    const qint64 impuesto = total.value("Impuesto_pedido_" + k);
                    const qint64 iva = total.value("Iva_pedido_" + k), ieps = total.value("Ieps_pedido_" + k);
                    if (sin + impuesto != total[x.concepto] || iva + ieps != impuesto)
                        fallas << caso + ": " + k + " sin " + Pesos(sin) + " IVA " + Pesos(iva) + " IEPS " +
                                      Pesos(ieps) + " impuesto " + Pesos(impuesto) + " con " +
                                      Pesos(total[x.concepto]);
                }
            }
            // a page's tax and its lines' (Valor_iva_articulo: Iva_pedido_costo)
            for (const Celda& x : detalle) {
                if (!x.concepto.startsWith("Valor_"))
                    continue;
                const QString impuesto = x.concepto.section('_', 1, 1);
                const QString pagina = impuesto.left(1).toUpper() + impuesto.mid(1) + "_pedido_costo";
                if (total.contains(pagina) && total[pagina] != suma[x.concepto])
                    fallas << caso + ": " + pagina + " " + Pesos(total[pagina]) + " renglones " +
                                  Pesos(suma[x.concepto]);
            }
            // what the order comes to, and its cost IVA on its lines' costs
            const double guardado = p.FieldByName("Total").AsFloat() + p.FieldByName("Iva").AsFloat() +
                                    p.FieldByName("Ieps").AsFloat();
            const qint64 costoCon = total.value("Total_pedido_costo_con_impuesto", -1);
            if (std::abs(costoCon - guardado * 100) > 0.5 * 3 + 1e-6)
                fallas << caso + ": costo con impuesto " + Pesos(costoCon) + " el pedido " +
                              QString::number(guardado, 'f', 4);
            double ivaEsperado = 0;
            data::DataSet& g = *pedidos->DataGridPedido;
            for (g.First(); !g.Eof(); g.Next())
                ivaEsperado += g.FieldByName("TotalNeto").AsFloat() * g.FieldByName("PtjeIva").AsFloat() / 100;
            if (total.contains("Iva_pedido_costo") && std::abs(total["Iva_pedido_costo"] - ivaEsperado * 100) > 1 + 1e-6)
                fallas << caso + ": IVA del costo " + Pesos(total["Iva_pedido_costo"]) + " de " +
                              QString::number(ivaEsperado, 'f', 4);
        }
    }
    std::cout << "plantillas barridas: " << tipos.join(", ").toStdString() << std::endl;
    EXPECT_TRUE(fallas.isEmpty()) << fallas.size() << " fallas:\n" << fallas.mid(0, 15).join("\n").toStdString();
}

} // namespace
