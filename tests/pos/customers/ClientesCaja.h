#pragma once
// The customer prompt, the customer dialog and the purchase history on this
// executable's seeded database: general data and the sale operation
// loaded, a sale header emptied, the customers table emptied, and one more
// branch beside the own one.
#include <QDateTime>
#include <QTemporaryDir>
#include <memory>
#include <gtest/gtest.h>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposInicializa.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposVenta.h"
#include "platform/data/DataSet.h"
#include "platform/data/Sql.h"
#include "platform/ui/DialogScript.h"
#include "pos/sale/CvnDMVentas.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"
#include "support/corvanta/ModuloVenta.h"

class ClientesCaja : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        ASSERT_FALSE(test::CreaBaseCorvanta().isEmpty());
        ASSERT_TRUE(trabajo.isValid());
        gDirectorioTrabajo = trabajo.path() + "/";
        dm = test::ConectaDMComun();
        ASSERT_TRUE(dm);
        ASSERT_TRUE(dm->CargaGenerales());
        propia = test::Valor("select numero_sucursal from generales").toString().trimmed();
        ASSERT_FALSE(propia.isEmpty());
        gSucursal = propia;
        gSucursalClientes = propia;
        otra = propia == QLatin1String("002") ? QStringLiteral("003") : QStringLiteral("002");
        Ejecuta("delete from clientes");
        Ejecuta("delete from movimientos_maestro");
        Ejecuta("delete from movimientos_detalle");
        Ejecuta("delete from sucursales where id_sucursal=" + data::Quote(otra));
        ASSERT_EQ(test::InsertaFila("sucursales", {{"id_sucursal", otra}, {"nombre", "NORTE"}}), "");
        ASSERT_TRUE(BuscaTipoMovimiento("010"));
        InicializaEstadoVenta();
        venta = test::ConectaDMVenta();
        ASSERT_TRUE(venta);
        gOrdenCamposBuscaClientes = QStringLiteral("*");
        gIndiceBusquedaInicialClientes = 2;   // nombre
        gEnlaceConcentrador = 0;
        gClientesCentralizados = false;
        gFormatoImpresion.clear();
    }

    void TearDown() override
    {
        test::DescartaDMVenta(venta);
        test::DescartaDMComun(dm);
        InicializaVariablesGlobales();
        InicializaEstadoVenta();
    }

    void Ejecuta(const QString& sql) { ASSERT_EQ(test::Exec(sql), "") << sql.toStdString(); }

    void Cliente(int numero, const QString& sucursal, const QString& nombre,
                 const test::Valores& otros = {})
    {
        test::Valores v = {{"numero_cliente", numero}, {"sucursal", sucursal}, {"nombre", nombre}};
        bool conEstatus = false;
        for (const auto& [columna, valor] : otros)
            conEstatus = conEstatus || columna == QLatin1String("status");
        if (!conEstatus)
            v.append({QStringLiteral("status"), QStringLiteral("A")});
        v += otros;
        ASSERT_EQ(test::InsertaFila("clientes", v), "");
    }

    // The head office is this branch and the exchange with it is on.
    void ConcentradorEnMatriz()
    {
        Ejecuta("update generales set sucursal_matriz=" + data::Quote(propia));
        ASSERT_TRUE(dm->CargaGenerales());
        gEnlaceConcentrador = 1;
    }

    // Security function 27 (register or change a customer at the till),
    // with or without a password.
    void Funcion27(bool conClave)
    {
        Ejecuta("delete from fun_funciones where id_funcion=27");
        ASSERT_EQ(test::InsertaFila("fun_funciones", {{"id_funcion", 27},
                                                      {"descripcion", "Alta/Modifica cliente en venta"},
                                                      {"con_clave", conClave ? "S" : "N"}}),
                  "");
    }

    void FijaEncabezado(const char* campo, const QVariant& valor)
    {
        data::DataSet& v = *venta->DataVenta;
        ASSERT_TRUE(v.Edit());
        v.FieldByName(campo).SetAsVariant(valor);
        ASSERT_TRUE(v.Post());
    }

    QString Encabezado(const char* campo) const
    {
        return venta->DataVenta->FieldByName(campo).AsString();
    }

    // Texts of the notices (MuestraAviso) the script saw, in order.
    static QStringList Avisos(const ui::testing::Script& script)
    {
        QStringList r;
        for (const ui::testing::Record& rec : script.Records(ui::testing::Kind::Modal))
            if (rec.className == QLatin1String("TFrmAviso"))
                r << rec.text;
        return r;
    }

    QDateTime AhoraServidor() const
    {
        return test::Valor("select now()").toDateTime();
    }

    QTemporaryDir trabajo;
    std::unique_ptr<TDMComun> dm;
    std::unique_ptr<TDMVenta> venta;
    QString propia, otra;
};
