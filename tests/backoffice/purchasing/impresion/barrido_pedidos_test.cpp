// Every order printout, read from what it prints: its line costs add up to
// the cost column's total, that total and its taxes to TOTAL, TOTAL is what
// the order stores (to the rounding of the figures printed), each tax is
// exactly the rounded figure of its rate on its lines' costs, and each
// line's quantity is the one its cost stands for. The orders are of every operation type the
// order form offers (tipo_de_operacion 'M'); swept: quantities above 1,
// several lines, line discounts and rebates, the order's discount and
// rebate; a new order, an open one being received (some lines short) and a
// closed one; costs and prices stored with and without their taxes (each
// generales column of a tax inside amounts); the order in this currency and
// in another (a tender of another rate, as an operation type names it).
// The order reports are read the same way, under every choice their window
// offers (below).
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <iostream>

#include "backoffice/purchasing/CvnImprimePedido.h"
#include "backoffice/purchasing/CvnImprimePedidoProgramable.h"
#include "backoffice/purchasing/CvnReportePedidos.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/datamodule/CvnDMOperaPagos.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/printing/CvnArchivoFormato.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnRedondeo.h"
#include "platform/data/Query.h"
#include "platform/report/Output.h"
#include "platform/ui/DialogScript.h"
#include "support/CifrasImpresas.h"
#include "support/corvanta/AjustesDinero.h"
#include "support/corvanta/ImpresionPedidos.h"

namespace {

qint64 Leido(QString t)
{
    t = t.trimmed().remove(QLatin1Char(','));
    return t.isEmpty() ? 0 : qRound64(t.toDouble() * 100);
}

QString Pesos(qint64 c) { return QString::number(c / 100.0, 'f', 2); }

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
        {"con IEPS", {{"P700", 3, 14.07, 0, 0}, {"G600", 2, 21.13, 0, 0}, {"P700", 7, 1.01, 5, 0.5}}, 0, 0},
    };
    return casos;
}

// The states an order prints in: new, open and being received (the window
// in receive mode), closed.
struct Estado {
    const char* nombre;
    QChar modo;
    const char* estatus;
};
const Estado kEstados[] = {{"nuevo", 'N', "A"}, {"recibiendo", 'R', "A"}, {"cerrado", 'E', "C"}};

qint64 Cent(double v) { return qRound64(v * 100); }

using test::ColumnaImpresa;

// The tax and total lines of a footer: title and the figure on its row.
QHash<QString, qint64> LineasImpuesto(const report::PrintedBand& b)
{
    static const QStringList titulos{"Importe IEPS", "Importe IVA", "Total IEPS", "Total IVA", "Total"};
    QHash<QString, qint64> r;
    for (const report::Element& t : b.elements) {
        const QString titulo = t.text.trimmed();
        if (!titulos.contains(titulo))
            continue;
        for (const report::Element& e : b.elements) {
            qint64 c = 0;
            if (&e != &t && std::abs(e.rect.center().y() - t.rect.center().y()) < 4 &&
                e.rect.left() > t.rect.left() && test::CifraImpresa(e.text, c))
                r.insert(titulo.endsWith("IEPS") ? "IEPS" : titulo.endsWith("IVA") ? "IVA" : "Total", c);
        }
    }
    return r;
}

// What the orders a report lists store, by order: taxes and what the lines
// come to with their taxes (costs stored with or without them).
struct Guardado {
    double iva = 0, ieps = 0, neto = 0;
    int lineas = 0;
};


} // namespace

class BarridoPedidos : public test::ImpresionPedidos {
protected:
    // An article with IEPS and IVA beside the seeded ones.
    void SetUp() override
    {
        ImpresionPedidos::SetUp();
        if (!dm)
            return;
        ASSERT_EQ(test::Exec("delete from impuestos where cod_impuesto='P'"), "");
        ASSERT_EQ(test::InsertaFila("impuestos", {{"cod_impuesto", "P"}, {"descripcion", "IEPS 8"},
                                                  {"porcentaje", 8}, {"iva_o_ieps", "2"}}),
                  "");
        ASSERT_EQ(test::Exec("delete from articulos_existencias where cod_articulo='P700'"), "");
        ASSERT_EQ(test::Exec("delete from articulos_maestro where cod_articulo='P700'"), "");
        ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", "P700"}, {"descripcion_corta", "ART P700"},
                                                          {"descripcion_larga", "ARTICULO CON IEPS"},
                                                          {"inventariable", "S"}, {"activo", "S"},
                                                          {"cod_iva", "A"}, {"cod_ieps", "P"},
                                                          {"cod_cate1", "1"}, {"cod_provedor", "PRV01"}}),
                  "");
        ASSERT_EQ(test::InsertaFila("articulos_existencias", {{"cod_articulo", "P700"}, {"sucursal", "001"},
                                                              {"piezas_por_empaque", 1}, {"existencia", 1000},
                                                              {"precio_venta", 21.13}}),
                  "");
        perfil = gCodigoPerfilCliente;
        ajustesAntes = test::AjustesImpuestoActuales();
        moneda = std::make_unique<test::MonedaExtranjera>();
        ASSERT_FALSE(moneda->Codigo().isEmpty());
    }
    void TearDown() override
    {
        // what this sweep set, put back for the tests after it
        moneda.reset();
        gCodigoPerfilCliente = perfil;
        if (dm) {
            test::Exec("update generales set " + ajustesAntes);
            test::Exec("delete from articulos_existencias where cod_articulo='P700'");
            test::Exec("delete from articulos_maestro where cod_articulo='P700'");
            test::Exec("delete from impuestos where cod_impuesto='P'");
            dm->CargaGenerales();
        }
        ImpresionPedidos::TearDown();
    }
    QString perfil, ajustesAntes;

    static QStringList Ajustes() { return test::AjustesImpuestoIncluido(); }
    // The currencies an order type may name: this one and another.
    QStringList Monedas() const { return {QString(), moneda->Codigo()}; }
    std::unique_ptr<test::MonedaExtranjera> moneda;

    // The order of a case in a state, in a currency, as the order window
    // holds it: a short receipt takes one piece off each line of several.
    void Arma(const QString& tipo, const CasoPedido& c, const Estado& e, const QString& moneda)
    {
        Nuevo(tipo, "PRV01");
        TDMPedidos& p = *pedidos;
        p.MonedaPedido = moneda;
        p.TipoCambio = 1;
        if (!moneda.isEmpty())
            TipoCambioFormaPago(moneda, p.TipoCambio);
        for (const LineaPedido& r : c.renglones)
            ASSERT_TRUE(Renglon(r.llave, r.cantidad, r.costo, -1, r.descuento, r.bonificacion)) << c.nombre;
        data::DataSet& d = *p.DataPedido;
        d.Edit();
        d.FieldByName("DescuentoFinVenta").SetAsFloat(c.descuento);
        d.FieldByName("BonificaFinVenta").SetAsFloat(c.bonificacion);
        d.Post();
        gModoEdicion = e.modo;
        p.EstatusPedido = QString::fromLatin1(e.estatus);
        if (e.modo != QLatin1Char('N')) {
            data::DataSet& g = *p.DataGridPedido;
            for (g.First(); !g.Eof(); g.Next()) {
                if (g.FieldByName("Codigo").AsString().trimmed().isEmpty())
                    continue;
                const double q = g.FieldByName("Cantidad").AsFloat();
                g.Edit();
                g.FieldByName("CantidadRecibeSurte").SetAsFloat(q > 1 ? q - 1 : q);
                g.FieldByName("Total").SetAsFloat(p.CalculaTotalRenglonPedido());
                g.Post();
            }
            p.CalculaSubtotalPedido();
        }
        p.CalculaTotalPedido();
    }

    // What the order comes to with its taxes (costs stored with them hold them).
    double ConImpuestos() const
    {
        const data::DataSet& p = *pedidos->DataPedido;
        return p.FieldByName("Total").AsFloat() +
               (CostosIncluyenImpuesto() ? 0 : p.FieldByName("Iva").AsFloat() + p.FieldByName("Ieps").AsFloat());
    }

    // The quantity a line's amount was taken on: its gross less its line
    // discounts is its total.
    static double CantidadDelImporte(const data::DataSet& g)
    {
        const double precio = g.FieldByName("Precio").AsFloat();
        const double factor = precio * (1 - g.FieldByName("Descuento").AsFloat() / 100);
        return factor == 0 ? 0 : (g.FieldByName("Total").AsFloat() + g.FieldByName("Bonificacion").AsFloat()) / factor;
    }

    // Each tax of the order by its description, from its lines' costs after
    // every discount: IEPS on the base, IVA on the base and its IEPS; costs
    // that hold their taxes give them out of the cost. Not rounded.
    QHash<QString, double> ImpuestosDeLineas() const
    {
        QHash<QString, double> r;
        const bool incluidos = CostosIncluyenImpuesto();
        data::DataSet& g = *pedidos->DataGridPedido;
        data::DataSet& x = *pedidos->DataTaxPedido;
        for (g.First(); !g.Eof(); g.Next()) {
            if (g.FieldByName("Codigo").AsString().trimmed().isEmpty() || CantidadDelImporte(g) <= 0)
                continue;
            const double neto = g.FieldByName("TotalNeto").AsFloat();
            const double iva = g.FieldByName("PtjeIva").AsFloat() / 100, ieps = g.FieldByName("PtjeIeps").AsFloat() / 100;
            const double base = incluidos ? neto / (1 + iva) / (1 + ieps) : neto;
            for (const auto& [campo, importe] : {std::pair{"cod_iva", base * (1 + ieps) * iva},
                                                 std::pair{"cod_ieps", base * ieps}}) {
                const QString cod = g.FieldByName(campo).AsString().trimmed();
                if (!cod.isEmpty() && x.Locate("cod_impuesto", cod))
                    r[x.FieldByName("descripcion").AsString().trimmed()] += importe;
            }
        }
        return r;
    }
    static qint64 Centavos(double v) { return qRound64(redondeo::Redondea(v, redondeo::kCentavos) * 100); }

    // Each sweep's case: every setting, type, state, currency and case.
    template <class F>
    void Barre(F revisa)
    {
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
        const QStringList monedas = Monedas();
        for (const QString& ajuste : Ajustes()) {
            ASSERT_EQ(test::Exec("update generales set " + ajuste), "");
            dm->CargaGenerales();
            for (const QString& tipo : tipos)
                for (const Estado& e : kEstados)
                    for (const QString& moneda : monedas)
                        for (const auto& c : Casos()) {
                            Arma(tipo, c, e, moneda);
                            if (HasFatalFailure())
                                return;
                            revisa(tipo, c, QString("%1 %2 %3 %4%5")
                                                .arg(ajuste, tipo, e.nombre, c.nombre,
                                                     moneda.isEmpty() ? QString() : " en " + moneda));
                            if (HasFatalFailure())
                                return;
                        }
        }
        std::cout << "pedidos barridos: " << tipos.join(", ").toStdString() << " en monedas ["
                  << monedas.join(", ").toStdString() << "]" << std::endl;
    }

    // --- the order reports ---

    static QStringList TiposPedido()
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

    // The orders of every order type: one left open, one partly received
    // (a line not received at all) and applied, one with line and order
    // discounts received whole and applied, one in another currency.
    void HacePedidos()
    {
        test::ReiniciaPedidos();
        ASSERT_EQ(test::Exec("update articulos_existencias set existencia=1000, precio_venta=21.13 where "
                             "sucursal='001' and cod_articulo in ('G600','E500','P700')"),
                  "");
        // each article in a category of every definition there is, as the
        // categories form leaves them (the report joins them)
        {
            data::Query q(DMComun->Conexion0());
            q.SetSQL("select cod_definicion from categorias_definicion where cod_definicion between '1' and '6'");
            ASSERT_TRUE(q.Open());
            for (q.First(); !q.Eof(); q.Next()) {
                const QString n = q.FieldByName("cod_definicion").AsString().trimmed();
                QString codigo = test::Valor("select min(cod_categoria) from categorias_maestro where cod_definicion='" +
                                             n + "'")
                                     .toString()
                                     .trimmed();
                if (codigo.isEmpty()) {
                    codigo = "C" + n;
                    ASSERT_EQ(test::InsertaFila("categorias_maestro", {{"cod_definicion", n}, {"cod_categoria", codigo},
                                                                       {"descripcion", "CATEGORIA " + n}}),
                              "");
                }
                ASSERT_EQ(test::Exec("update articulos_maestro set cod_cate" + n + "='" + codigo +
                                     "' where cod_articulo in ('G600','E500','P700')"),
                          "");
            }
        }
        dm->CargaGenerales();
        for (const QString& tipo : TiposPedido()) {
            for (int caso = 0; caso < 4; ++caso) {
                SCOPED_TRACE(tipo.toStdString() + " " + std::to_string(caso));
                Nuevo(tipo, "PRV01");
                QList<double> recibidas;
                if (caso == 3) {
                    // in another currency, received whole
                    pedidos->MonedaPedido = moneda->Codigo();
                    TipoCambioFormaPago(pedidos->MonedaPedido, pedidos->TipoCambio);
                    ASSERT_TRUE(Renglon("G600", 6, 3.21));
                    ASSERT_TRUE(Renglon("P700", 9, 0.77));
                } else if (caso == 0) {
                    ASSERT_TRUE(Renglon("G600", 3, 10.03));
                    ASSERT_TRUE(Renglon("P700", 7, 1.01));
                    ASSERT_TRUE(Renglon("E500", 2, 6.5));
                } else if (caso == 1) {
                    ASSERT_TRUE(Renglon("G600", 10, 33.33));
                    ASSERT_TRUE(Renglon("P700", 3, 14.07));
                    ASSERT_TRUE(Renglon("P700", 5, 2.45));
                    recibidas = {8, 0, 5};
                } else {
                    ASSERT_TRUE(Renglon("G600", 4, 12.9, -1, 5, 0.5));
                    ASSERT_TRUE(Renglon("P700", 2, 116, -1, 0, 1.37));
                    ASSERT_TRUE(Renglon("E500", 1, 0.07));
                    data::DataSet& p = *pedidos->DataPedido;
                    p.Edit();
                    p.FieldByName("DescuentoFinVenta").SetAsFloat(7.5);
                    p.FieldByName("BonificaFinVenta").SetAsFloat(3.33);
                    p.Post();
                    pedidos->CalculaTotalPedido();
                }
                ASSERT_TRUE(Guarda());
                if (caso == 0)
                    continue;
                // received in the order window's receive mode, then applied
                gModoEdicion = QLatin1Char('R');
                data::DataSet& g = *pedidos->DataGridPedido;
                int i = 0;
                for (g.First(); !g.Eof(); g.Next(), ++i) {
                    if (g.FieldByName("Codigo").AsString().trimmed().isEmpty())
                        continue;
                    g.Edit();
                    g.FieldByName("CantidadRecibeSurte")
                        .SetAsFloat(i < recibidas.size() ? recibidas[i] : g.FieldByName("Cantidad").AsFloat());
                    g.FieldByName("Total").SetAsFloat(pedidos->CalculaTotalRenglonPedido());
                    g.Post();
                }
                pedidos->CalculaSubtotalPedido();
                pedidos->CalculaTotalPedido();
                ASSERT_TRUE(Afecta());
            }
        }
    }

    // What the orders the report lists store: lines of closed orders with a
    // received quantity, of open orders all, and their order's figures.
    QHash<int, Guardado> Guardados(bool cerrados) const
    {
        QHash<int, Guardado> r;
        data::Query q(DMComun->Conexion0());
        q.SetSQL(QString("select pd.id_pedido, pd.valor_iva, pd.valor_ieps, pd.total_neto "
                         "from pedidos_detalle pd, pedidos_maestro pm "
                         "where pm.id_pedido=pd.id_pedido and pm.sucursal=pd.sucursal and pm.estatus='%1'%2")
                     .arg(cerrados ? "C" : "A", cerrados ? " and pd.cantidad_recibe_surte<>0" : ""));
        EXPECT_TRUE(q.Open()) << q.LastError().toStdString();
        for (q.First(); !q.Eof(); q.Next()) {
            Guardado& g = r[q.FieldByName("id_pedido").AsInteger()];
            g.iva += std::abs(q.FieldByName("valor_iva").AsFloat());
            g.ieps += std::abs(q.FieldByName("valor_ieps").AsFloat());
            g.neto += std::abs(q.FieldByName("total_neto").AsFloat());
            ++g.lineas;
        }
        return r;
    }

    // One printout judged; each fault named with the case.
    QStringList Revisa(const report::Document& d, const QString& caso, bool cerrados) const
    {
        QStringList fallas;
        if (d.pages.empty())
            return {caso + ": no imprimio nada"};
        const QHash<QString, ColumnaImpresa> columnas = test::ColumnasImpresas(d);
        // what the title says the costs are shown as (the general report says nothing)
        bool general = true, costosSin = false;
        for (const report::PrintedBand& b : d.pages.front().bands)
            for (const report::Element& e : b.elements)
                if (e.text.contains("Costos sin impuestos") || e.text.contains("Costos con impuestos")) {
                    general = false;
                    costosSin = e.text.contains("Costos sin impuestos");
                }
        // the money columns this layout prints
        QStringList dinero;
        QString columnaCosto;
        for (auto it = columnas.begin(); it != columnas.end(); ++it) {
            const QString& t = it.key();
            if (t.startsWith("Total Costo") || t.startsWith("Total Precio") || t == "Impuesto" ||
                t.startsWith("Total Pedido") || (general && t.startsWith("Costo")))
                dinero << t;
            if (t.startsWith("Total Costo"))
                columnaCosto = t;
        }
        if (dinero.isEmpty())
            return {caso + ": sin columnas de importes: " + columnas.keys().join(", ")};
        const QHash<int, Guardado> guardados = Guardados(cerrados);
        double ivaGuardado = 0, iepsGuardado = 0, conImpuestos = 0;
        int lineasGuardadas = 0;
        for (const Guardado& g : guardados) {
            lineasGuardadas += g.lineas;
            ivaGuardado += g.iva;
            iepsGuardado += g.ieps;
            conImpuestos += g.neto + (CostosIncluyenImpuesto() ? 0 : g.iva + g.ieps);
        }
        const auto cifrasDe = [&](const report::PrintedBand& b) {
            QHash<QString, qint64> r;
            for (const QString& t : dinero) {
                qint64 c = 0;
                if (test::CifraEnColumna(b, columnas[t], c))
                    r.insert(t, c);
            }
            return r;
        };
        // the bands in print order; footer levels by first appearance (an
        // inner footer closes its group before the outer one does)
        struct Impresa {
            report::BandKind tipo;
            int nivel = -1;
            const report::PrintedBand* banda;
            QHash<QString, qint64> cifras, impuestos;
        };
        std::vector<Impresa> bandas;
        QStringList niveles;
        for (const report::Page& pagina : d.pages)
            for (const report::PrintedBand& b : pagina.bands) {
                if (b.kind != report::BandKind::Detail && b.kind != report::BandKind::GroupFooter &&
                    b.kind != report::BandKind::Summary)
                    continue;
                if (b.kind == report::BandKind::GroupFooter && !niveles.contains(b.name))
                    niveles << b.name;
                bandas.push_back({b.kind, b.kind == report::BandKind::GroupFooter ? int(niveles.indexOf(b.name)) : -1,
                                  &b, cifrasDe(b), LineasImpuesto(b)});
            }
        for (size_t i = 0; i < bandas.size(); ++i) {
            const Impresa& x = bandas[i];
            if (x.tipo == report::BandKind::Detail) {
                // a line of the general report: its total is its cost and its tax
                if (general && !x.cifras.isEmpty()) {
                    qint64 costo = 0, impuesto = 0, totalLinea = 0;
                    for (auto it = x.cifras.begin(); it != x.cifras.end(); ++it)
                        (it.key().startsWith("Costo") ? costo
                         : it.key() == "Impuesto"      ? impuesto
                                                       : totalLinea) = it.value();
                    if (costo + impuesto != totalLinea)
                        fallas << caso + ": renglon de costo " + Pesos(costo) + " e impuesto " + Pesos(impuesto) +
                                      " con total " + Pesos(totalLinea);
                }
                continue;
            }
            // the parts: an innermost footer's lines since the last footer;
            // an outer footer's inner footers since its own level last
            // closed; the summary's outermost footers, or its lines
            const bool resumen = x.tipo == report::BandKind::Summary;
            const int nivel = resumen ? int(niveles.size()) : x.nivel;
            QHash<QString, qint64> suma;
            qint64 iva = 0, ieps = 0;
            bool conPartes = false;
            for (size_t j = i; j-- > 0;) {
                const Impresa& y = bandas[j];
                if (y.tipo == report::BandKind::GroupFooter && y.nivel >= nivel)
                    break;
                const bool parte = nivel == 0 ? y.tipo == report::BandKind::Detail
                                              : y.tipo == report::BandKind::GroupFooter && y.nivel == nivel - 1;
                if (!parte)
                    continue;
                for (auto it = y.cifras.begin(); it != y.cifras.end(); ++it)
                    suma[it.key()] += it.value();
                iva += y.impuestos.value("IVA");
                ieps += y.impuestos.value("IEPS");
                conPartes = conPartes || !y.cifras.isEmpty();
            }
            const QString donde = resumen ? QStringLiteral("resumen") : "pie " + x.banda->name;
            // lines printed without figures (the supplier layout without
            // articles) leave the footer nothing printed to add
            if (conPartes)
                for (const QString& t : dinero)
                    if (x.cifras.value(t) != suma.value(t))
                        fallas << caso + ": " + donde + " " + t + " " + Pesos(x.cifras.value(t)) +
                                      ", sus partes suman " + Pesos(suma.value(t));
            if (nivel > 0 && (x.impuestos.value("IVA") != iva || x.impuestos.value("IEPS") != ieps))
                fallas << caso + ": " + donde + " IVA " + Pesos(x.impuestos.value("IVA")) + " IEPS " +
                              Pesos(x.impuestos.value("IEPS")) + ", sus partes " + Pesos(iva) + " y " + Pesos(ieps);
            // "Total" as the title says the costs show: over costs shown
            // without taxes it adds them, over costs with them it is not printed
            const qint64 costo = x.cifras.value(columnaCosto);
            const qint64 impuesto = x.impuestos.value("IVA") + x.impuestos.value("IEPS");
            if (!general && costosSin && impuesto != 0 && !x.impuestos.contains("Total"))
                fallas << caso + ": " + donde + " muestra costos sin impuestos y no imprime Total";
            if (!general && !costosSin && x.impuestos.contains("Total"))
                fallas << caso + ": " + donde + " muestra costos con impuestos " + Pesos(costo) + " y su Total " +
                              Pesos(x.impuestos.value("Total")) + " les suma otra vez " + Pesos(impuesto);
            else if (x.impuestos.contains("Total") && x.impuestos.value("Total") != costo + impuesto)
                fallas << caso + ": " + donde + " Total " + Pesos(x.impuestos.value("Total")) + " de costo " +
                              Pesos(costo) + " e impuestos " + Pesos(impuesto);
            if (!resumen || general)
                continue;
            // the summary's taxes are exactly what the orders store
            if (x.impuestos.value("IVA") != Cent(ivaGuardado) || x.impuestos.value("IEPS") != Cent(iepsGuardado))
                fallas << caso + ": resumen IVA " + Pesos(x.impuestos.value("IVA")) + " IEPS " +
                              Pesos(x.impuestos.value("IEPS")) + ", los pedidos guardan " +
                              QString::number(ivaGuardado, 'f', 4) + " y " + QString::number(iepsGuardado, 'f', 4);
            // with their taxes, the costs are what the orders come to, to
            // the rounding of the lines they are made of
            const qint64 conImp = costosSin ? x.impuestos.value("Total", costo) : costo;
            if (std::abs(conImp - conImpuestos * 100) > 0.5 * (lineasGuardadas + 2) + 1e-6)
                fallas << caso + ": resumen con impuestos " + Pesos(conImp) + ", los pedidos llegan a " +
                              QString::number(conImpuestos, 'f', 4);
        }
        return fallas;
    }

};

TEST_F(BarridoPedidos, EveryOrderPrintoutAddsUpToWhatTheOrderComesTo)
{
    QStringList fallas;
    Barre([&](const QString& tipo, const CasoPedido&, const QString& caso) {
        ASSERT_EQ(test::Exec("update movimientos_tipos set desglosa_impuestos='S', formato_impresion='', "
                             "puerto_impresion_factura='', numero_copias_a_imprimir=1 where codigo_movimiento='" +
                             tipo + "'"),
                  "");
        ASSERT_TRUE(BuscaTipoMovimiento(tipo));
        {
            ui::testing::Script script;
            ASSERT_TRUE(ImprimePedidoFijo());
        }
        const QStringList t = QString::fromLatin1(Archivo(ArchivoImpresionPedido())).split("\r\n");
        // the lines, the column's total under the rule, the taxes, TOTAL
        qint64 renglones = 0, columna = -1, impuestos = 0, total = -1;
        int figuras = 0;
        QHash<QString, qint64> porImpuesto;
        QList<double> cantidades;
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
                cantidades << QString(l.mid(12, 11)).remove(',').trimmed().toDouble();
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
        // without tax lines (costs that hold their taxes) the column is the total
        if (total < 0 && porImpuesto.isEmpty())
            total = columna;
        if (renglones != columna)
            fallas << caso + ": renglones " + Pesos(renglones) + " columna " + Pesos(columna);
        if (columna + impuestos != total)
            fallas << caso + ": columna " + Pesos(columna) + " impuestos " + Pesos(impuestos) + " TOTAL " +
                          Pesos(total);
        if (std::abs(total - ConImpuestos() * 100) > 0.5 * figuras + 1e-6)
            fallas << caso + ": TOTAL " + Pesos(total) + " el pedido " + QString::number(ConImpuestos(), 'f', 4);
        // each line's quantity is the one its cost was taken on
        data::DataSet& g = *pedidos->DataGridPedido;
        int n = 0;
        for (g.First(); !g.Eof(); g.Next()) {
            const double q = CantidadDelImporte(g);
            if (g.FieldByName("Codigo").AsString().trimmed().isEmpty() || q <= 0)
                continue;
            if (n < cantidades.size() && std::abs(cantidades[n] - q) > 1e-6)
                fallas << caso + ": renglon " + QString::number(n + 1) + " con cantidad " +
                              QString::number(cantidades[n]) + " y el costo de " + QString::number(q);
            ++n;
        }
        // each tax on its lines' costs, exactly its rounded figure
        const QHash<QString, double> esperado = ImpuestosDeLineas();
        for (auto it = esperado.begin(); it != esperado.end(); ++it)
            if (porImpuesto.contains(it.key()) && porImpuesto.value(it.key()) != Centavos(it.value()))
                fallas << caso + ": " + it.key() + " " + Pesos(porImpuesto.value(it.key())) + " de " +
                              QString::number(it.value(), 'f', 4);
    });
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
    // the quantity each line prints
    const Celda cantidad{QStringLiteral("Cantidad_articulo"), 3, 8, 10};
    plantilla << "3,8,D,@.Cantidad_articulo,10";
    int columna = 19;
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

    QStringList fallas;
    Barre([&](const QString& tipo, const CasoPedido&, const QString& caso) {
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
                                  Pesos(ieps) + " impuesto " + Pesos(impuesto) + " con " + Pesos(total[x.concepto]);
            }
        }
        // a page's tax and its lines' (Valor_iva_articulo: Iva_pedido_costo)
        for (const Celda& x : detalle) {
            if (!x.concepto.startsWith("Valor_"))
                continue;
            const QString impuesto = x.concepto.section('_', 1, 1);
            const QString pagina = impuesto.left(1).toUpper() + impuesto.mid(1) + "_pedido_costo";
            if (total.contains(pagina) && total[pagina] != suma[x.concepto])
                fallas << caso + ": " + pagina + " " + Pesos(total[pagina]) + " renglones " + Pesos(suma[x.concepto]);
        }
        // what the order comes to, and its cost taxes exactly their rounded figures
        const qint64 costoCon = total.value("Total_pedido_costo_con_impuesto", -1);
        if (std::abs(costoCon - ConImpuestos() * 100) > 0.5 * 3 + 1e-6)
            fallas << caso + ": costo con impuesto " + Pesos(costoCon) + " el pedido " +
                          QString::number(ConImpuestos(), 'f', 4);
        double ivaEsperado = 0, iepsEsperado = 0;
        const QHash<QString, double> impuestos = ImpuestosDeLineas();
        for (auto it = impuestos.begin(); it != impuestos.end(); ++it)
            (it.key().contains("IEPS", Qt::CaseInsensitive) ? iepsEsperado : ivaEsperado) += it.value();
        for (const auto& [concepto, esperado] : {std::pair{QStringLiteral("Iva_pedido_costo"), ivaEsperado},
                                                 std::pair{QStringLiteral("Ieps_pedido_costo"), iepsEsperado}})
            if (total.contains(concepto) && total[concepto] != Centavos(esperado))
                fallas << caso + ": " + concepto + " " + Pesos(total[concepto]) + " de " +
                              QString::number(esperado, 'f', 4);
        // each line's quantity is the one its cost was taken on
        data::DataSet& g = *pedidos->DataGridPedido;
        int renglon = 3;
        for (g.First(); !g.Eof(); g.Next()) {
            const double q = CantidadDelImporte(g);
            if (g.FieldByName("Codigo").AsString().trimmed().isEmpty() || q <= 0)
                continue;
            const double impresa = lee(cantidad, renglon++) / 100.0;
            if (std::abs(impresa - q) > 1e-6)
                fallas << caso + ": renglon " + QString::number(renglon - 3) + " con cantidad " +
                              QString::number(impresa) + " y el costo de " + QString::number(q);
        }
    });
    EXPECT_TRUE(fallas.isEmpty()) << fallas.size() << " fallas:\n" << fallas.mid(0, 15).join("\n").toStdString();
}

// Every choice of the report window, under every stored tax setting.
TEST_F(BarridoPedidos, EveryOrderReportAddsUpUnderEverySetting)
{
    // the profiles that change what the window offers: every profile the
    // common module knows, read from its declarations
    QStringList perfiles{QString()};
    {
        QFile h(qEnvironmentVariable("CORVANTA_SOURCE_DIR") + "/core/datamodule/CvnDMComun.h");
        ASSERT_TRUE(h.open(QIODevice::ReadOnly));
        static const QRegularExpression re(QStringLiteral("bool EsPerfil(\\d{3})\\(\\)"));
        for (auto m = re.globalMatch(QString::fromUtf8(h.readAll())); m.hasNext();)
            perfiles << m.next().captured(1);
        ASSERT_GE(perfiles.size(), 3);
    }
    QStringList fallas, recorridos, textos;
    int corridas = 0;
    for (const QString& ajuste : Ajustes()) {
        const QString caso = ajuste + " ";
        ASSERT_EQ(test::Exec("update generales set " + ajuste), "");
        dm->CargaGenerales();
        HacePedidos();
        if (HasFatalFailure())
            return;
        // the window's general boxes differ by profile: one walk per set of boxes shown
        QSet<QString> vistos;
        for (const QString& p : perfiles) {
            gCodigoPerfilCliente = p;
            TfrmReportePedidos forma;
            forma.show();
            QApplication::processEvents();
            const QString cajas = QString("%1%2").arg(forma.chbGeneralDetallado->isVisible())
                                      .arg(forma.chbGeneralResumido->isVisible());
            if (vistos.contains(cajas))
                continue;
            vistos.insert(cajas);
            // the period of every order made, ordered and closed
            forma.dtpFechaIni->setDate(
                test::Valor("select min(least(fecha_hora_pedido, fecha_hora_captura)) from pedidos_maestro")
                    .toDate());
            forma.dtpFechaFin->setDate(
                test::Valor("select max(greatest(fecha_hora_pedido, fecha_hora_captura)) from pedidos_maestro")
                    .toDate());
            QList<QCheckBox*> generales{nullptr};
            for (QCheckBox* g : {forma.chbGeneralDetallado, forma.chbGeneralResumido})
                if (g->isVisible())
                    generales << g;
            for (QCheckBox* g : generales) {
                for (QCheckBox* x : {forma.chbGeneralDetallado, forma.chbGeneralResumido})
                    if (x->isChecked())
                        x->click();
                if (g)
                    g->click();
                for (int kind = 0; kind < forma.rdgTipoPedido->Items().size(); ++kind) {
                    forma.rdgTipoPedido->FijaItemIndex(kind);
                    forma.rdgTipoPedidoClick();
                    const bool cerrados = forma.rdgTipoPedido->ItemSeleccionado() == "Cerrados";
                    const int clasificaciones = std::max<int>(1, int(forma.rgpClasificacion->Items().size()));
                    for (int c = 0; c < clasificaciones; ++c) {
                        if (forma.rgpClasificacion->isEnabled() && !forma.rgpClasificacion->Items().isEmpty()) {
                            forma.rgpClasificacion->FijaItemIndex(c);
                            forma.rgpClasificacionClick();
                        }
                        // each box the window enables, both ways
                        QList<QCheckBox*> cajasLibres;
                        for (QCheckBox* x : {forma.chbDesglosarArticulos, forma.chbDesglosarPedidos,
                                             forma.chbImpuestoCostos, forma.chbImpuestoPrecios})
                            if (x->isEnabledTo(&forma))
                                cajasLibres << x;
                        for (int estado = 0; estado < (1 << cajasLibres.size()); ++estado) {
                            for (int i = 0; i < cajasLibres.size(); ++i)
                                if (cajasLibres[i]->isChecked() != bool(estado & (1 << i)))
                                    cajasLibres[i]->click();
                            QString nombre = caso + (g ? g->text() + " " : QString()) +
                                             forma.rdgTipoPedido->ItemSeleccionado() + " " +
                                             forma.rgpClasificacion->ItemSeleccionado();
                            for (QCheckBox* x : {forma.chbDesglosarArticulos, forma.chbDesglosarPedidos,
                                                 forma.chbImpuestoCostos, forma.chbImpuestoPrecios})
                                if (x->isChecked() && x->isEnabledTo(&forma))
                                    nombre += " [" + x->text() + "]";
                            forma.Documento = {};
                            ui::testing::Script script;
                            script.Modal(0);   // the preview
                            forma.BtnAceptar->click();
                            ++corridas;
                            if (forma.Documento.pages.empty()) {
                                fallas << nombre + ": sin impresion (" + script.Texts().join("; ") + ")";
                                continue;
                            }
                            const QStringList f = Revisa(forma.Documento, nombre, cerrados);
                            fallas << f;
                            if (!f.isEmpty() && qEnvironmentVariableIsSet("CORVANTA_FALLAS"))
                                textos << nombre + "\n" + report::TextOf(forma.Documento);
                            if (!recorridos.contains(forma.rgpClasificacion->ItemSeleccionado()))
                                recorridos << forma.rgpClasificacion->ItemSeleccionado();
                        }
                    }
                }
            }
        }
    }
    std::cout << corridas << " reportes de pedidos; clasificaciones: " << recorridos.join(", ").toStdString()
              << std::endl;
    // while a fault is chased, every failure to a file
    if (qEnvironmentVariableIsSet("CORVANTA_FALLAS")) {
        QFile f(qEnvironmentVariable("CORVANTA_FALLAS"));
        if (f.open(QIODevice::WriteOnly))
            f.write((fallas.join('\n') + "\n\n" + textos.join("\n\n")).toUtf8());
    }
    EXPECT_GT(corridas, 0);
    EXPECT_TRUE(fallas.isEmpty()) << fallas.size() << " fallas:\n" << fallas.mid(0, 25).join("\n").toStdString();
}
