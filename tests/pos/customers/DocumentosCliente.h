#pragma once
// A sale document on this executable's seeded database for the customer
// documents: operation types made for the test, lines, kit components and
// tenders put in as the sale window and the payment dialog leave them, and
// the writers run on connection element 0 inside a transaction as the
// posting runs them.
#include <QDateTime>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/DialogScript.h"
#include "pos/sale/CvnDMVentas.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"
#include "support/corvanta/ModuloVenta.h"

class DocumentosCliente : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        ASSERT_FALSE(test::CreaBaseCorvanta().isEmpty());
        ASSERT_TRUE(trabajo.isValid());
        gDirectorioTrabajo = trabajo.path() + "/";
        gUsaMonedero = false;
        Ejecuta("update generales set decimales=2");
        dm = test::ConectaDMComun();
        ASSERT_TRUE(dm);
        ASSERT_TRUE(dm->CargaGenerales());
        InicializaEstadoVenta();
        venta = test::ConectaDMVenta();
        ASSERT_TRUE(venta);
        venta->DataGridVenta->BeforePost = nullptr;
        venta->DataFormasPago->BeforePost = nullptr;
        gCalculaTotales = false;
        venta->DataGridVenta->EmptyDataSet();
        venta->DataFormasPago->EmptyDataSet();
        if (!dm->DataGridComponentes->Active()) {
            ASSERT_TRUE(dm->DataGridComponentes->CreateDataSet());
        }
        dm->DataGridComponentes->EmptyDataSet();
        gSucursal = "001";
        gUsuario = "03";
        momento = QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9));
    }

    void TearDown() override
    {
        if (dm && dm->Conexion0()->InTransaction())
            dm->Conexion0()->RollbackTrans();
        test::DescartaDMVenta(venta);
        test::DescartaDMComun(dm);
        InicializaEstadoVenta();
    }

    void Ejecuta(const QString& sql) { ASSERT_EQ(test::Exec(sql), "") << sql.toStdString(); }

    // An operation type of the test, made current in DataTipoMov.
    void Operacion(const QString& codigo, const QString& clase, const QString& movim,
                   const test::Valores& mas = {})
    {
        Ejecuta("delete from movimientos_tipos where codigo_movimiento='" + codigo + "'");
        test::Valores v = {{"codigo_movimiento", codigo},
                           {"descripcion", "Prueba " + codigo},
                           {"tipo_de_operacion", clase},
                           {"tipo_movim", movim}};
        v += mas;
        ASSERT_EQ(test::InsertaFila("movimientos_tipos", v), "");
        ASSERT_TRUE(BuscaTipoMovimiento(codigo));
    }

    // A priced line as the line validation leaves it.
    void Renglon(const QString& codigo, double cantidad, double precio,
                 const test::Valores& mas = {})
    {
        data::DataSet& g = *venta->DataGridVenta;
        ASSERT_TRUE(g.Append());
        g.FieldByName("Codigo").SetAsString(codigo);
        g.FieldByName("Cantidad").SetAsFloat(cantidad);
        g.FieldByName("Precio").SetAsFloat(precio);
        g.FieldByName("Total").SetAsFloat(cantidad * precio);
        g.FieldByName("Tiene_componentes").SetAsString("N");
        for (const auto& [campo, valor] : mas)
            g.FieldByName(campo).SetAsVariant(valor);
        ASSERT_TRUE(g.Post()) << g.LastError().toStdString();
    }

    void Componente(int id, const QString& codigo, double cantidad, double precio)
    {
        data::DataSet& c = *dm->DataGridComponentes;
        ASSERT_TRUE(c.Append());
        c.FieldByName("IdComponente").SetAsInteger(id);
        c.FieldByName("CodArticulo").SetAsString(codigo);
        c.FieldByName("Cantidad").SetAsFloat(cantidad);
        c.FieldByName("Precio").SetAsFloat(precio);
        ASSERT_TRUE(c.Post());
    }

    void Pago(const QString& sigla, double importe, const test::Valores& mas = {})
    {
        data::DataSet& f = *venta->DataFormasPago;
        ASSERT_TRUE(f.Append());
        f.FieldByName("Sigla").SetAsString(sigla);
        f.FieldByName("CantPagada").SetAsFloat(importe);
        f.FieldByName("TipoCambio").SetAsFloat(1);
        for (const auto& [campo, valor] : mas)
            f.FieldByName(campo).SetAsVariant(valor);
        ASSERT_TRUE(f.Post());
    }

    void Encabezado(const test::Valores& valores)
    {
        data::DataSet& v = *venta->DataVenta;
        ASSERT_TRUE(v.Edit());
        for (const auto& [campo, valor] : valores)
            v.FieldByName(campo).SetAsVariant(valor);
        ASSERT_TRUE(v.Post());
    }

    // Runs the writer in a transaction on element 0 and commits it when the
    // writer succeeded (the posting's shape).
    bool EnTransaccion(const std::function<bool(QString&)>& paso, QString& mensaje)
    {
        data::Connection& c = *dm->Conexion0();
        EXPECT_TRUE(c.BeginTrans());
        const bool ok = paso(mensaje);
        EXPECT_TRUE(c.InTransaction()) << "the writer ended the caller's transaction";
        if (ok)
            EXPECT_TRUE(c.CommitTrans());
        else
            c.RollbackTrans();
        return ok;
    }

    static QVariant Valor(const QString& sql) { return test::Valor(sql); }

    // The notices (MuestraAviso's window and plain messages) a script saw.
    static QStringList Avisos(const ui::testing::Script& script)
    {
        QStringList r;
        for (const auto& rec : script.Records())
            if (rec.className == "TFrmAviso" || rec.kind == ui::testing::Kind::Message)
                r << rec.text;
        return r;
    }
    static int Folio(const QString& serie)
    {
        return Valor("select folio from folios where id_folio='" + serie + "' and id_caja=0").toInt();
    }

    void Cliente(int numero, const test::Valores& mas = {})
    {
        Ejecuta("delete from clientes where numero_cliente=" + QString::number(numero));
        test::Valores v = {{"numero_cliente", numero}, {"sucursal", "001"},
                           {"nombre", "CLIENTE " + QString::number(numero)}, {"status", "A"}};
        v += mas;
        ASSERT_EQ(test::InsertaFila("clientes", v), "");
        Encabezado({{"NumeroCliente", numero}, {"SucursalCliente", "001"}});
        ASSERT_TRUE(dm->LocalizaCliente(numero, "001"));
    }

    QTemporaryDir trabajo;
    std::unique_ptr<TDMComun> dm;
    std::unique_ptr<TDMVenta> venta;
    QDateTime momento;
};
