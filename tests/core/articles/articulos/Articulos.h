/*
 * Prepares the state that article and till tests run in: process-wide settings, extra table rows
 * and an open settings dataset. ModuloCon passes AgregaFilas and a suite's own seeding functions
 * to ModuloSembrado, which supplies the dm member the tests work through. SetUp fixes the globals
 * first, lets the base class bring up the module, and then opens generales; TearDown blanks some
 * globals before the base class ends. Rows live in a database that tests share, so a test that
 * alters them has to put them back or use keys nobody else relies on.
 */
#pragma once
// The common data module on this executable's seeded database (articles
// 1001..1010 at branch 001, tenders EFE and BAN, taxes A, T, E) plus the rows
// these tests add once: a general row, a second branch, articles by weight,
// with attributes, inactive, without stock here, in a foreign currency.
#include <QDateTime>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"
#include "support/corvanta/ModuloSembrado.h"

namespace articulos {

using V = test::Valores;

// ASSERT_EQ needs a function that returns void, which is why a failed insert or update is reported
// through the test framework and not through a return value. The first failure leaves the
// function, so later rows are then not added.
inline void AgregaFilas()
{
    // Each pair is a table name and the column values of one row, added in list order. Some keys
    // collide on purpose: 1005 is an article code and also the bar code of 1004 at branch 002, and
    // 1001 has a row at both branches with different costs. Lookups that forget to filter by
    // branch therefore give a visibly different answer.
    const QList<QPair<QString, V>> filas = {
        {"generales", {{"numero_sucursal", "001"}, {"decimales", 2}, {"separador_articulos", "|"},
                       {"precios_con_impuesto_incluido", "S"}, {"costos_con_impuesto_incluido", "N"}}},
        {"sucursales", {{"id_sucursal", "001"}, {"nombre", "CENTRO"}}},
        {"sucursales", {{"id_sucursal", "002"}, {"nombre", "NORTE"}}},
        // sold by weight: by code, by a short code, by a bar code only
        {"articulos_maestro", {{"cod_articulo", "12345"}, {"descripcion_corta", "JAMON"}, {"usa_bascula", "S"}, {"activo", "S"}}},
        {"articulos_existencias", {{"cod_articulo", "12345"}, {"sucursal", "001"}, {"cod_barras", "B12345"}}},
        {"articulos_maestro", {{"cod_articulo", "123"}, {"descripcion_corta", "CHORIZO"}, {"usa_bascula", "S"}, {"activo", "S"}}},
        {"articulos_existencias", {{"cod_articulo", "123"}, {"sucursal", "001"}, {"cod_barras", "B123"}}},
        {"articulos_maestro", {{"cod_articulo", "QUESO"}, {"descripcion_corta", "QUESO OAXACA"}, {"usa_bascula", "S"}, {"activo", "S"}}},
        {"articulos_existencias", {{"cod_articulo", "QUESO"}, {"sucursal", "001"}, {"cod_barras", "555"}}},
        {"articulos_maestro", {{"cod_articulo", "77700"}, {"descripcion_corta", "PIEZA"}, {"usa_bascula", "N"}, {"activo", "S"}}},
        {"articulos_existencias", {{"cod_articulo", "77700"}, {"sucursal", "001"}}},
        // inactive; without stock here; foreign currency
        {"articulos_maestro", {{"cod_articulo", "1011"}, {"descripcion_corta", "DESCONTINUADO"}, {"activo", "N"}}},
        {"articulos_existencias", {{"cod_articulo", "1011"}, {"sucursal", "001"}, {"cod_barras", "750110"}}},
        {"articulos_maestro", {{"cod_articulo", "1012"}, {"descripcion_corta", "SOLO NORTE"}, {"activo", "S"}}},
        {"articulos_existencias", {{"cod_articulo", "1012"}, {"sucursal", "002"}, {"cod_barras", "750111"}}},
        {"articulos_maestro", {{"cod_articulo", "DLS1"}, {"descripcion_corta", "IMPORTADO"}, {"moneda", "DLS"}, {"activo", "S"}}},
        // with attributes (sizes of definition 1)
        {"articulos_maestro", {{"cod_articulo", "ROPA"}, {"descripcion_corta", "PLAYERA"}, {"cod_subcate1", "1"}, {"activo", "S"}}},
        {"articulos_existencias", {{"cod_articulo", "ROPA"}, {"cod_atributo1", "CH"}, {"sucursal", "001"},
                                   {"cod_barras", "ROPACH"}, {"existencia", 4}}},
        {"articulos_existencias", {{"cod_articulo", "ROPA"}, {"cod_atributo1", "M"}, {"sucursal", "001"},
                                   {"cod_barras", "ROPAM"}, {"existencia", 6}, {"cod_promocion", "P1"},
                                   {"cod_promocion_fija", "PF"}}},
        // a bar code without its article; bar codes of another branch
        {"articulos_existencias", {{"cod_articulo", "GHOST"}, {"sucursal", "001"}, {"cod_barras", "GHOSTBAR"}}},
        {"articulos_existencias", {{"cod_articulo", "1004"}, {"sucursal", "002"}, {"cod_barras", "1005"},
                                   {"costo_promedio", 9.9}}},
        {"articulos_existencias", {{"cod_articulo", "1003"}, {"sucursal", "002"}, {"cod_barras", "B002ONLY"}}},
        {"articulos_existencias", {{"cod_articulo", "1001"}, {"sucursal", "002"}, {"cod_barras", "750101055300075"},
                                   {"costo_promedio", 9.9}, {"costo_ultima_entrada", 9.5},
                                   {"costo_reposicion", 9.7}, {"precio_venta", 19.9}}},
        {"pagos", {{"cod_pago", "DLS"}, {"descripcion", "DOLARES"}, {"tipo_cambio", 20.0}}},
        {"pagos", {{"cod_pago", "EUR"}, {"descripcion", "EUROS"}, {"tipo_cambio", 0.0}}},
        {"pagos", {{"cod_pago", "YEN"}, {"descripcion", "YENES"}, {"tipo_cambio", 0.15}}},
    };
    // InsertaFila returns the error text, empty on success, so a failure prints the database
    // message together with the table name.
    for (const auto& [tabla, valores] : filas)
        ASSERT_EQ(test::InsertaFila(tabla, valores), "") << tabla.toStdString();
    // Articles 1001 and 1002 come from the base seeding, so they are changed here instead of
    // inserted. The stock of 25 with promotions PN and PF1 goes to the branch 001 row alone, which
    // lets a test tell it from the row 1001 has at branch 002.
    for (const char* sql : {
             "update articulos_maestro set cod_alterno='ALT-1002' where cod_articulo='1002'",
             "update articulos_existencias set existencia=25, cod_promocion='PN', cod_promocion_fija='PF1'"
             " where cod_articulo='1001' and sucursal='001'",
         })
        ASSERT_EQ(test::Exec(sql), "") << sql;
}

// The module on the seeded database; a suite with rows of its own names
// their seeding functions (ModuloCon<AgregaConteos>), each run once.
template <test::Siembra... Propias>
class ModuloCon : public test::ModuloSembrado<AgregaFilas, Propias...> {
protected:
    using Sembrado = test::ModuloSembrado<AgregaFilas, Propias...>;

    // Sets the globals again for each test, so a test may change them freely in its body. VENTAS
    // makes inactive articles refusable, and gUsaAtributos must be on for keys such as ROPA|M to
    // resolve.
    void SetUp() override
    {
        gTipoBaseDatos = 1;
        gSucursal = "001";
        gModulo = "VENTAS";
        gUsaAtributos = true;
        gEsFarmacia = false;
        gCalculaCamposExistencias = false;
        // Checked before the path is used: a failed temporary folder ends SetUp here, before the
        // module is brought up.
        ASSERT_TRUE(trabajo.isValid());
        gDirectorioTrabajo = trabajo.path() + "/";   // the daily log
        Sembrado::SetUp();
        // The base SetUp can end without a module, and a fatal failure inside it does not stop
        // this function, so dm is tested before AbreGenerales dereferences it.
        if (!this->dm)
            return;
        AbreGenerales();
    }

    // Clears the globals first and calls the base class last, the reverse of SetUp.
    // gCalculaCamposExistencias, gSucursal and gTipoBaseDatos are left as they are.
    void TearDown() override
    {
        gModulo.clear();
        gUsaAtributos = false;
        gEsFarmacia = false;
        Sembrado::TearDown();
    }

    // Reads the settings row into DataGenerales. A test that updates generales calls this again,
    // so that the dataset shows the new values.
    void AbreGenerales()
    {
        QString error;
        ASSERT_TRUE(this->dm->AbreConsulta(false, false, *this->dm->DataGenerales,
                                           "select * from generales", error))
            << error.toStdString();
        // AgregaFilas adds a single generales row; a suite that seeds another one would fail here.
        ASSERT_EQ(this->dm->DataGenerales->RecordCount(), 1);
    }

    // A failed statement ends this helper but not the calling test, which goes on with its next
    // line; the failure is still recorded with the SQL text.
    void Ejecuta(const QString& sql) { ASSERT_EQ(test::Exec(sql), "") << sql.toStdString(); }

    static QString Cadena(const QString& sql) { return test::Valor(sql).toString(); }
    static double Numero(const QString& sql) { return test::Valor(sql).toDouble(); }

    // Belongs to the fixture object, so each test gets its own folder, removed when the object is
    // destroyed after TearDown.
    QTemporaryDir trabajo;
};

using Modulo = ModuloCon<>;

} // namespace articulos
