// A printed sheet adds up to the cent: its figures, read as their cells
// print them, make its total, and the total is what the sale charged.
#include "pos/sale/venta/DocumentoVenta.h"

#include <QHash>
#include <QStringList>

#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/util/CvnRedondeo.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "pos/invoices/CvnFormatoFactura.h"
#include "pos/invoices/CvnGeneraCFD.h"
#include "pos/invoices/CvnLineasFactura.h"

namespace {

qint64 Cent(double importe) { return qRound64(redondeo::Redondea(importe, redondeo::kCentavos) * 100); }

// A figure as a cell printed it ("1,234.56", "-0.50", blank) in cents.
qint64 Leido(const QString& celda)
{
    const QString limpio = celda.trimmed().remove(QLatin1Char(','));
    return limpio.isEmpty() ? 0 : qRound64(limpio.toDouble() * 100);
}

QString Pesos(qint64 centavos) { return QString::number(centavos / 100.0, 'f', 2); }

// The one-letter code of the IEPS rate.
QString CodigoIeps(int ieps) { return ieps == 8 ? "P" : ieps == 25 ? "Q" : ieps == 53 ? "R" : ""; }

} // namespace

class SumaHoja : public DocumentoVenta {
protected:
    void SetUp() override
    {
        DocumentoVenta::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        Ejecuta("update movimientos_tipos set imp_obsequios_factura='N', imprime_ticket_depto='A', "
                "maximo_porcentaje_descuento=50 where codigo_movimiento='010'");
        ASSERT_TRUE(BuscaTipoMovimiento("010"));
        if (DMComun->DataGridSeriesAsignadas->Active())
            DMComun->DataGridSeriesAsignadas->EmptyDataSet();
        gPideAutorizacionDescuentos = false;
        gMonedaFactura.clear();
        gTipoCambio = 1;
        Ejecuta("delete from impuestos where cod_impuesto in ('P', 'Q', 'R')");
        for (const int ieps : {8, 25, 53})
            ASSERT_EQ(test::InsertaFila("impuestos", {{"cod_impuesto", CodigoIeps(ieps)},
                                                      {"descripcion", QString("IEPS %1%").arg(ieps)},
                                                      {"porcentaje", ieps},
                                                      {"iva_o_ieps", "E"}}),
                      "");
        ASSERT_TRUE(CargaImpuestos());
    }

    // A customer of the branch the prices' reload left, with an RFC or without.
    void Cliente(bool rfc)
    {
        const int numero = rfc ? 880 : 881;
        Ejecuta(QString("delete from clientes where numero_cliente=%1").arg(numero));
        ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", numero}, {"sucursal", gSucursalClientes},
                                                 {"nombre", "ABARROTES"}, {"rfc", rfc ? "AAA010101AAA" : ""}}),
                  "");
        ASSERT_TRUE(DMComun->LocalizaCliente(numero, gSucursalClientes));
    }

    // One line of the sale as the till leaves it, its totals and taxes worked
    // out by the sale itself.
    void Venta(double precio, double cantidad, const QString& codIva, int ieps, bool desglosa, double descuento)
    {
        data::DataSet& g = *venta->DataGridVenta;
        g.EmptyDataSet();
        AgregaRenglon("1001", cantidad, precio, codIva);
        ASSERT_TRUE(g.Edit());
        g.FieldByName("cod_ieps").SetAsString(CodigoIeps(ieps));
        g.FieldByName("PtjeIeps").SetAsFloat(ieps);
        ASSERT_TRUE(g.Post());
        FijaEncabezado("DesglosarIEPS", desglosa);
        FijaEncabezado("DescuentoFinVenta", descuento);
        venta->CalculaSubtotalVenta();
        venta->CalculaTotalVenta();
    }

    // The same sale at another price, as the till reprices its line.
    void Precio(double precio)
    {
        data::DataSet& g = *venta->DataGridVenta;
        ASSERT_TRUE(g.Edit());
        g.FieldByName("Precio").SetAsFloat(precio);
        g.FieldByName("Total").SetAsFloat(venta->CalculaTotalRenglon());
        ASSERT_TRUE(g.Post());
        venta->CalculaSubtotalVenta();
        venta->CalculaTotalVenta();
    }

    // The cells a sheet prints: each line's amount (added up here) and the
    // figures of its totals band.
    struct Hoja {
        qint64 lineas, subtotal, descuentos, ieps, iva, total, neto, impuestos;
    };
    Hoja Imprime()
    {
        TTrabajoTexto t;
        t.impresion.soloPrepara = true;
        QString mensaje;
        EXPECT_TRUE(ArmaLineasImpresion(*venta, t.impresion, mensaje)) << mensaje.toStdString();
        ReiniciaHojaFactura(*venta, t.impresion);
        static QHash<QString, TLineaFormato> celdas;
        const auto celda = [&](const char* campo) {
            auto c = celdas.constFind(campo);
            if (c == celdas.constEnd())
                c = celdas.insert(campo, LeeLineaFormato(QString("37,58,T,@.%1,12,#,##0.00").arg(campo)));
            return Leido(ReemplazaCampoFactura(*venta, t, *c));
        };
        Hoja h{};
        data::DataSet& l = *venta->DataImpresionFacturas;
        for (l.First(); !l.Eof(); l.Next()) {
            t.hayLinea = true;
            EXPECT_TRUE(SumaLineaFactura(*venta, t.impresion, l.FieldByName("Cantidad").AsFloat(), mensaje))
                << mensaje.toStdString();
            h.lineas += celda("Total_articulo");
        }
        t.hayLinea = false;
        h.subtotal = celda("Subtotal_mas_descuento_factura");
        h.descuentos = celda("Total_descuentos_factura");
        h.ieps = celda("Ieps_factura");
        h.iva = celda("Iva_factura");
        h.total = celda("Total_factura");
        h.neto = celda("Subtotal_menos_descuento_factura");
        h.impuestos = celda("Impuesto_factura");
        return h;
    }

    // The sheet's figures make its total, its lines its subtotal, and the
    // total is what the sale charged.
    static bool Suma(const Hoja& h, qint64 cobrado)
    {
        return h.subtotal + h.descuentos + h.ieps + h.iva == h.total && h.neto + h.impuestos == h.total &&
               h.lineas == h.subtotal && h.total == cobrado;
    }
    static QString Cifras(const Hoja& h, qint64 cobrado)
    {
        return QString("lineas %1 subtotal %2 descuento %3 IEPS %4 IVA %5 total %6 cobrado %7")
            .arg(Pesos(h.lineas), Pesos(h.subtotal), Pesos(h.descuentos), Pesos(h.ieps), Pesos(h.iva),
                 Pesos(h.total), Pesos(cobrado));
    }
};

// Prices cent by cent, IVA 16 % and 0 % with IEPS 0, 8, 25 and 53 %, broken
// down or not, with and without a 10 % end-of-sale discount, for a customer
// with an RFC (the taxes apart) and without, prices with the taxes inside
// and without them.
TEST_F(SumaHoja, EverySheetAddsUpToWhatTheSaleCharged)
{
    struct Falla {
        QString caso;
        Hoja h;
        qint64 cobrado;
    };
    QList<Falla> fallas;
    int hojas = 0;
    for (const bool incluidos : {true, false}) {
        PreciosConImpuesto(incluidos);
        for (const bool rfc : {true, false}) {
            Cliente(rfc);
            for (const QString codIva : {"A", "T"})
                for (const int ieps : {0, 8, 25, 53})
                    for (const bool desglosa : {true, false}) {
                        if (desglosa && (!rfc || ieps == 0))
                            continue; // the same sheet as without the breakdown
                        // every cent to 200 pesos for the breakdown of
                        // IEPS 8 % and IVA 16 % on prices with both inside;
                        // to 3 pesos for the others
                        const bool ejemplo = incluidos && rfc && codIva == "A" && ieps == 8 && desglosa;
                        const int hasta = ejemplo ? 20000 : 300;
                        for (const double descuento : {0.0, 10.0}) {
                            Venta(0.01, 1, codIva, ieps, desglosa, descuento);
                            for (int centavos = 1; centavos <= hasta; ++centavos) {
                                Precio(centavos / 100.0);
                                if (HasFatalFailure())
                                    return;
                                const Hoja h = Imprime();
                                const qint64 cobrado = Cent(Encabezado("Total"));
                                ++hojas;
                                if (Suma(h, cobrado))
                                    continue;
                                fallas.append({QString("precio %1 incluidos %2 rfc %3 iva %4 ieps %5 desglosa %6 "
                                                       "descuento %7")
                                                   .arg(Pesos(centavos))
                                                   .arg(incluidos)
                                                   .arg(rfc)
                                                   .arg(codIva)
                                                   .arg(ieps)
                                                   .arg(desglosa)
                                                   .arg(descuento),
                                               h, cobrado});
                            }
                        }
                    }
        }
    }
    QStringList muestra;
    for (int i = 0; i < fallas.size() && i < 10; ++i) {
        const Falla& f = fallas[i];
        muestra << f.caso + ": " + Cifras(f.h, f.cobrado);
    }
    EXPECT_EQ(fallas.size(), 0) << fallas.size() << " of " << hojas << " sheets do not add up:\n"
                                << muestra.join("\n").toStdString();
}

// Each line rounds its own figures and the sale its discount parts and its
// taxes over the whole: the lines of a sale can leave its total a cent or
// two off, which the last line carries.
TEST_F(SumaHoja, TheLastLineCarriesWhatTheLinesLeaveOffTheSale)
{
    struct Linea {
        double precio;
        int ieps;
    };
    const struct {
        const char* caso;
        bool incluidos, rfc, desglosa;
        double descuento;
        QList<Linea> lineas;
    } casos[] = {
        // 3 x 1.6048 of IVA: the sale charges 34.90, lines of 11.63 make 34.89
        {"IVA sobre el total", false, true, false, 0, {{10.03, 0}, {10.03, 0}, {10.03, 0}}},
        {"IEPS desglosado con descuento", true, true, true, 10, {{2.06, 8}, {2.45, 8}, {2.71, 8}, {3.23, 8}}},
        // 10 % of 1.25 is 0.13 a line, of 2.50 it is 0.25
        {"descuento sin RFC", true, false, false, 10, {{1.25, 0}, {1.25, 0}}},
        {"IEPS y descuento sin desglose", false, true, false, 10, {{14.00, 25}, {3.23, 53}, {0.07, 8}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        PreciosConImpuesto(c.incluidos);
        Cliente(c.rfc);
        data::DataSet& g = *venta->DataGridVenta;
        g.EmptyDataSet();
        for (const Linea& l : c.lineas) {
            AgregaRenglon(QString("L%1").arg(g.RecordCount() + 1), 1, l.precio, "A");
            ASSERT_TRUE(g.Edit());
            g.FieldByName("cod_ieps").SetAsString(CodigoIeps(l.ieps));
            g.FieldByName("PtjeIeps").SetAsFloat(l.ieps);
            ASSERT_TRUE(g.Post());
        }
        FijaEncabezado("DesglosarIEPS", c.desglosa);
        FijaEncabezado("DescuentoFinVenta", c.descuento);
        venta->CalculaSubtotalVenta();
        venta->CalculaTotalVenta();
        const qint64 cobrado = Cent(Encabezado("Total"));
        const Hoja h = Imprime();
        EXPECT_TRUE(Suma(h, cobrado)) << Cifras(h, cobrado).toStdString();
    }
}

// Documents of many lines, each line's taxes as rounding leaves them: the
// sheet's figures add up to what the sale charged with no line taking what
// the others leave; each line's IVA is its rate on its amount within a
// cent, and the document's IVA and IEPS are the sale's. A credit note, a
// partial return of an invoiced sale and a global invoice's department
// lines, with prices before their taxes and with them inside.
class DocumentosLargos : public SumaHoja {
protected:
    QStringList Revisa()
    {
        QStringList fallas;
        TImpresionFactura imp;
        imp.soloPrepara = true;
        QString mensaje;
        if (!ArmaLineasImpresion(*venta, imp, mensaje))
            return {mensaje};
        ReiniciaHojaFactura(*venta, imp);
        const bool rfc = !DMComun->DataClientes->FieldByName("rfc").AsString().trimmed().isEmpty();
        data::DataSet& l = *venta->DataImpresionFacturas;
        for (l.First(); !l.Eof(); l.Next()) {
            if (!SumaLineaFactura(*venta, imp, l.FieldByName("Cantidad").AsFloat(), mensaje))
                return {mensaje};
            // the line's IVA on what the line charges, within a cent
            const TValoresLineaFactura& x = imp.linea;
            const double neto = l.FieldByName("TotalNeto").AsFloat();
            const double tasa = l.FieldByName("PtjeIva").AsFloat() / 100;
            const double base = PreciosIncluyenImpuesto() ? neto / (1 + tasa) : neto;
            if (std::abs(x.iva - tasa * base) > 0.01 + 1e-9)
                fallas << QString("renglon %1: IVA %2 de %3").arg(l.RecNo()).arg(Pesos(Cent(x.iva))).arg(
                              Pesos(Cent(base)));
        }
        const TTotalesHojaFactura& h = imp.hoja;
        const qint64 cobrado = Cent(Encabezado("Total"));
        const qint64 suma = Cent(h.bruto - h.descuento1 - h.descuento2 - h.bonificacion) +
                            (rfc ? Cent(h.iva) + Cent(h.ieps) : 0);
        if (suma != Cent(h.total) || Cent(h.total) != cobrado)
            fallas << "suma " + Pesos(suma) + " total " + Pesos(Cent(h.total)) + " cobrado " + Pesos(cobrado);
        if (Cent(h.iva) != Cent(Encabezado("Iva")))
            fallas << "IVA " + Pesos(Cent(h.iva)) + " la venta " + Pesos(Cent(Encabezado("Iva")));
        return fallas;
    }

    // n lines of 10.03 taxed at 16 %: each line's IVA is 1.6048 (or
    // 1.38345 inside the price), a cent and more apart from its rounding.
    void Lineas(int n, double cantidad, const QString& tipo)
    {
        data::DataSet& g = *venta->DataGridVenta;
        g.EmptyDataSet();
        for (int i = 0; i < n; ++i) {
            AgregaRenglon(QString("L%1").arg(i + 1), cantidad, 10.03, "A", i % 3 == 0 ? 5 : 0);
            ASSERT_TRUE(g.Edit());
            g.FieldByName("Id_movim_recuperado").SetAsInteger(tipo == "parcial" ? 4321 : 0);
            g.FieldByName("CantidadRecuperada").SetAsFloat(tipo == "parcial" ? cantidad + 2 : 0);
            g.FieldByName("EsDepartamento").SetAsBoolean(tipo == "global");
            ASSERT_TRUE(g.Post());
        }
        FijaEncabezado("DescuentoFinVenta", tipo == "global" ? 0.0 : 10.0);
        venta->CalculaSubtotalVenta();
        venta->CalculaTotalVenta();
    }
};

TEST_F(DocumentosLargos, EveryLineCarriesItsOwnTaxAndTheDocumentTheSales)
{
    Ejecuta("update movimientos_tipos set tipo_movim='E' where codigo_movimiento='020'");
    for (const QString tipo : {"nota", "parcial", "global"})
        for (const bool incluidos : {false, true})
            for (const bool rfc : {true, false}) {
                SCOPED_TRACE(QString("%1 incluidos %2 rfc %3").arg(tipo).arg(incluidos).arg(rfc).toStdString());
                ASSERT_TRUE(BuscaTipoMovimiento(tipo == "global" ? "010" : "020"));
                Ejecuta("update movimientos_tipos set maximo_porcentaje_descuento=50, imp_obsequios_factura='N', "
                        "imprime_ticket_depto='A' where codigo_movimiento in ('010','020')");
                ASSERT_TRUE(BuscaTipoMovimiento(tipo == "global" ? "010" : "020"));
                PreciosConImpuesto(incluidos);
                Cliente(rfc);
                Lineas(tipo == "global" ? 300 : 40, tipo == "parcial" ? 1 : 3, tipo);
                const QStringList fallas = Revisa();
                EXPECT_TRUE(fallas.isEmpty()) << fallas.mid(0, 8).join("\n").toStdString();
            }
}

// What the lines leave off the sale's total, the last line carries only
// when rounding can leave it: half a cent a line. More is a document whose
// lines are not the sale's, refused with a message and not printed.
TEST_F(DocumentosLargos, TheLastLineCarriesNoMoreThanRoundingLeaves)
{
    PreciosConImpuesto(true);
    Cliente(true);
    Lineas(3, 1, "nota");
    const double total = Encabezado("Total");
    for (const auto& [diferencia, imprime] : {std::pair{0.01, true}, {-0.01, true}, {0.02, false}, {0.05, false}}) {
        SCOPED_TRACE(testing::Message() << "diferencia " << diferencia);
        FijaEncabezado("Total", total + diferencia);
        TImpresionFactura imp;
        imp.soloPrepara = true;
        QString mensaje;
        ASSERT_TRUE(ArmaLineasImpresion(*venta, imp, mensaje));
        ReiniciaHojaFactura(*venta, imp);
        bool ok = true;
        data::DataSet& l = *venta->DataImpresionFacturas;
        for (l.First(); ok && !l.Eof(); l.Next())
            ok = SumaLineaFactura(*venta, imp, l.FieldByName("Cantidad").AsFloat(), mensaje);
        EXPECT_EQ(ok, imprime) << mensaje.toStdString();
        if (imprime)
            EXPECT_EQ(Cent(imp.hoja.total), Cent(total + diferencia));
        else
            EXPECT_TRUE(mensaje.startsWith("Los renglones del documento suman ")) << mensaje.toStdString();
    }
}
