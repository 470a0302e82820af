// Every order printout, read from what it prints: its line costs add up to
// the cost column's total, that total and its taxes to TOTAL, TOTAL is what
// the order stores (to the rounding of the figures printed), and each tax
// is its rate on its lines' costs within a cent. The orders are of every
// operation type the order form offers (tipo_de_operacion 'M'); swept:
// quantities above 1, several lines, line discounts and rebates, the
// order's discount and rebate.
#include <QHash>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <iostream>

#include "backoffice/purchasing/CvnImprimePedido.h"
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

TEST_F(BarridoPedidos, EveryOrderPrintoutAddsUpToWhatTheOrderComesTo)
{
    struct Linea {
        const char* llave;
        double cantidad, costo, descuento, bonificacion;
    };
    const struct {
        const char* nombre;
        QList<Linea> renglones;
        double descuento, bonificacion;
    } casos[] = {
        {"descuento del renglon", {{"G600", 10, 100, 10, 0}}, 0, 0},
        {"varios renglones", {{"G600", 3, 10.03, 0, 0}, {"E500", 7, 1.01, 0, 0}, {"G600", 2, 33.33, 5, 1.5}}, 0, 0},
        {"descuento del pedido", {{"G600", 3, 33.33, 0, 0}, {"G600", 4, 2.45, 3, 0}, {"E500", 2, 6.5, 0, 0}}, 10, 0},
        {"descuento y bonificacion del pedido", {{"G600", 5, 10.03, 0, 0}, {"G600", 1, 0.07, 0, 0}}, 7.5, 3.33},
    };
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
            for (const Linea& r : c.renglones)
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

} // namespace
