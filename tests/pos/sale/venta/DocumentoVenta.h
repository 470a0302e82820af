#pragma once
// A sale document on this executable's seeded database, set up the way the
// sale window starts a sale: general data and the operation type loaded,
// the header emptied, taxes and tenders loaded, totals switched on.
#include <QTemporaryDir>
#include <cmath>
#include <memory>
#include <gtest/gtest.h>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposPagos.h"
#include "core/util/CvnTiposPerfil.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/DialogScript.h"
#include "pos/sale/CvnDMVentas.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"
#include "support/corvanta/ModuloVenta.h"

// Amounts compared to the cent, and the raw value for tax fractions.
#define EXPECT_CENTAVOS(valor, esperado) EXPECT_NEAR((valor), (esperado), 1e-9)

class DocumentoVenta : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        ASSERT_FALSE(test::CreaBaseCorvanta().isEmpty());
        ASSERT_TRUE(trabajo.isValid());
        gDirectorioTrabajo = trabajo.path() + "/";
        gUsaMonedero = false;
        gModoConfiguraFormato = false;
        gPagoRedimePuntos.clear();
        // two decimals and prices without tax unless a test says otherwise
        Ejecuta("update generales set decimales=2, precios_con_impuesto_incluido='N'");
        dm = test::ConectaDMComun();
        ASSERT_TRUE(dm);
        ASSERT_TRUE(dm->CargaGenerales());
        ASSERT_TRUE(BuscaTipoMovimiento("010"));
        InicializaEstadoVenta();
        venta = test::ConectaDMVenta();
        ASSERT_TRUE(venta);
        // Lines are built here as the line validation leaves them.
        venta->DataGridVenta->BeforePost = nullptr;
        gCalculaTotales = true;
        gPideAutorizacionDescuentos = true;
        ASSERT_TRUE(CargaImpuestos());
        ASSERT_TRUE(CargaFormasPago(data::Fragment()));
    }

    void TearDown() override
    {
        test::DescartaDMVenta(venta);
        test::DescartaDMComun(dm);
        InicializaEstadoVenta();
    }

    void Ejecuta(const QString& sql) { ASSERT_EQ(test::Exec(sql), "") << sql.toStdString(); }

    // Reloads generales after a change of its row.
    void PreciosConImpuesto(bool incluido)
    {
        Ejecuta(QString("update generales set precios_con_impuesto_incluido='%1'")
                    .arg(incluido ? "S" : "N"));
        ASSERT_TRUE(dm->CargaGenerales());
    }

    // A line as the line validation leaves it: typed code and quantity, the
    // price of the branch, the article's IVA, its total; then posted.
    void AgregaArticulo(const QString& codigo, double cantidad)
    {
        double precio = 0;
        QString error;
        ASSERT_TRUE(dm->PrecioVentaArticulo(codigo, precio, error)) << error.toStdString();
        const QString iva =
            test::Valor("select cod_iva from articulos_maestro where cod_articulo='" + codigo + "'")
                .toString();
        AgregaRenglon(codigo, cantidad, precio, iva);
    }

    void AgregaRenglon(const QString& codigo, double cantidad, double precio,
                       const QString& codIva = "A", double descuento1 = 0,
                       double bonificacion = 0, double descuento2 = 0)
    {
        data::DataSet& g = *venta->DataGridVenta;
        ASSERT_TRUE(g.Append());
        g.FieldByName("Codigo").SetAsString(codigo);
        g.FieldByName("Cantidad").SetAsFloat(cantidad);
        g.FieldByName("Precio").SetAsFloat(precio);
        g.FieldByName("Descuento1").SetAsFloat(descuento1);
        g.FieldByName("Bonificacion").SetAsFloat(bonificacion);
        g.FieldByName("Descuento2").SetAsFloat(descuento2);
        g.FieldByName("cod_iva").SetAsString(codIva);
        double porcentaje = 0;
        venta->ObtienePorcentajeImpuesto(codIva, porcentaje);
        g.FieldByName("PtjeIva").SetAsFloat(porcentaje);
        g.FieldByName("Total").SetAsFloat(venta->CalculaTotalRenglon());
        ASSERT_TRUE(g.Post()) << g.LastError().toStdString();
    }

    // A tender row of DataFormasPago by its code gets an amount.
    void Paga(const QString& sigla, double importe)
    {
        data::DataSet& fp = *venta->DataFormasPago;
        ASSERT_TRUE(fp.Locate("Sigla", sigla)) << sigla.toStdString();
        ASSERT_TRUE(fp.Edit());
        fp.FieldByName("CantPagada").SetAsFloat(importe);
        ASSERT_TRUE(fp.Post()) << fp.LastError().toStdString();
    }

    // A dollar tender at the given rate, once per database.
    void AgregaPagoDolares(double tipoCambio)
    {
        Ejecuta("delete from pagos where cod_pago='DOL'");
        ASSERT_EQ(test::InsertaFila("pagos", {{"cod_pago", "DOL"},
                                              {"descripcion", "dolares"},
                                              {"orden_despliegue", 1},
                                              {"puede_dar_cambio", "N"},
                                              {"tipo_cambio", tipoCambio},
                                              {"tipo_pago", "N"}}),
                  "");
    }

    double Encabezado(const char* campo) const
    {
        return venta->DataVenta->FieldByName(campo).AsFloat();
    }

    void FijaEncabezado(const char* campo, const QVariant& valor)
    {
        ASSERT_TRUE(venta->DataVenta->Edit());
        venta->DataVenta->FieldByName(campo).SetAsVariant(valor);
        ASSERT_TRUE(venta->DataVenta->Post());
    }

    QTemporaryDir trabajo;
    std::unique_ptr<TDMComun> dm;
    std::unique_ptr<TDMVenta> venta;
};
