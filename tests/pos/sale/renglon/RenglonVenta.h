#pragma once
// The sale document of tests/pos/sale/venta with its lines typed the way the sale
// window types them: code and quantity into the last line, then
// ValidaRenglonVenta.
#include <QLineEdit>
#include <QStringList>

#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "pos/sale/CvnDMVentasRenglon.h"
#include "pos/sale/CvnPideMonto.h"
#include "pos/sale/venta/DocumentoVenta.h"

class RenglonVenta : public DocumentoVenta {
protected:
    void SetUp() override
    {
        DocumentoVenta::SetUp();
        if (HasFatalFailure())
            return;
        // The document's fixture leaves the grid's rules out; these tests are about them.
        venta->PreparaValidacionRenglon();
        gUsaSeries = false;
        gUsaMonedero = false;
        gEsFarmacia = false;
        gCodigoPerfilCliente.clear();
        gDirectorioImagenes = trabajo.path() + "/";
        Restablece();
        Generales("permite_vender_sin_existencia='S', cantidad_minima=0.001, cantidad_maxima=1000,"
                  " limite_precio_inferior=0.01, limite_precio_superior=100000,"
                  " separador_articulos='-', sucursal_matriz=''");
        ASSERT_TRUE(venta->DataGridVenta->Append());
    }

    void TearDown() override
    {
        gUsaMonedero = false;
        gEsFarmacia = false;
        gCodigoPerfilCliente.clear();
        DocumentoVenta::TearDown();
    }

    // The database is this executable's for all its tests: what a test
    // changes goes back to the seed before the next one.
    void Restablece()
    {
        for (const char* sql : {
                 "delete from articulos_componentes",
                 "delete from articulos_existencias where cod_articulo='KIT1'",
                 "delete from articulos_maestro where cod_articulo='KIT1'",
                 "delete from articulos_precios_variables",
                 "delete from promociones where cod_promocion<>'AS01'",
                 "delete from promociones_otorgadas",
                 "delete from fun_funciones where id_funcion in (8,9,16,17,18,19)",
                 "delete from articulos_maestro where cod_articulo='CARGA'",
                 "delete from movimientos_detalle",
                 "delete from movimientos_control_recetas",
                 "update articulos_maestro set usa_bascula='', inventariable='S',"
                 " impide_venta_bajo_costo='', tipo_articulo='N'",
                 "update articulos_existencias set existencia=0,"
                 " cod_promocion=case when cod_articulo='1007' then 'AS01' else '' end",
                 "update articulos_existencias set costo_promedio=3.5 where cod_articulo='1001'",
                 "update articulos_existencias set precio_venta=1 where cod_articulo='1003'",
                 "update movimientos_tipos set maximo_porcentaje_descuento=50,"
                 " limite_descuento_clave=0, limite_bonifica_clave=0,"
                 " permite_modificar_articulo_registrado='' where codigo_movimiento='010'"})
            Ejecuta(sql);
        ASSERT_TRUE(BuscaTipoMovimiento("010"));
    }

    void Generales(const QString& asignaciones)
    {
        Ejecuta("update generales set " + asignaciones);
        ASSERT_TRUE(dm->CargaGenerales());
    }

    // A change of the operation type, read again as the sale window has it.
    void TipoMovimiento(const QString& asignaciones)
    {
        Ejecuta("update movimientos_tipos set " + asignaciones + " where codigo_movimiento='010'");
        ASSERT_TRUE(BuscaTipoMovimiento("010"));
    }

    // KIT1: two cans of 1001 and a bottle of 1005, at 20.00.
    void CreaKit()
    {
        ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", "KIT1"},
                                                          {"descripcion_corta", "PAQUETE FIESTA"},
                                                          {"descripcion_larga", "PAQUETE FIESTA"},
                                                          {"cod_iva", "A"},
                                                          {"inventariable", "S"},
                                                          {"tiene_componentes", "I"}}),
                  "");
        ASSERT_EQ(test::InsertaFila("articulos_existencias", {{"cod_articulo", "KIT1"},
                                                              {"sucursal", "001"},
                                                              {"cod_barras", "7509990001"},
                                                              {"precio_venta", 20.0},
                                                              {"existencia", 10.0}}),
                  "");
        for (const auto& [componente, cantidad] :
             {std::pair{"1001", 2.0}, std::pair{"1005", 1.0}})
            ASSERT_EQ(test::InsertaFila("articulos_componentes", {{"cod_articulo_base", "KIT1"},
                                                                  {"cod_componente", componente},
                                                                  {"cantidad", cantidad},
                                                                  {"precio", 5.0}}),
                      "");
    }

    void Existencia(const QString& articulo, double existencia)
    {
        Ejecuta(QString("update articulos_existencias set existencia=%1 where cod_articulo='%2'")
                    .arg(existencia)
                    .arg(articulo));
    }

    void Funcion(int id, bool conClave)
    {
        Ejecuta(QString("delete from fun_funciones where id_funcion=%1").arg(id));
        ASSERT_EQ(test::InsertaFila("fun_funciones", {{"id_funcion", id},
                                                      {"descripcion", "funcion de prueba"},
                                                      {"con_clave", conClave ? "S" : "N"},
                                                      {"registra_auditoria", "N"}}),
                  "");
    }

    // Types into the last line (a new one when it holds an article) and
    // validates it as Enter does.
    bool Teclea(const QString& codigo, double cantidad = 1, bool agrupa = false,
                bool departamento = false)
    {
        data::DataSet& g = *venta->DataGridVenta;
        g.Last();
        if (g.IsEmpty() || !g.FieldByName("CodigoPrevio").AsString().isEmpty())
            g.Append();
        else
            g.Edit();
        g.FieldByName("EsDepartamento").SetAsBoolean(departamento);
        g.FieldByName("Codigo").SetAsString(codigo);
        g.FieldByName("Cantidad").SetAsFloat(cantidad);
        int folio = 0, orden = 0;
        return venta->ValidaRenglonVenta(nullptr, agrupa, false, false, folio, orden);
    }

    // A value typed into the current line and posted (BeforePost runs).
    void CambiaRenglon(const char* campo, const QVariant& valor)
    {
        data::DataSet& g = *venta->DataGridVenta;
        ASSERT_TRUE(g.Edit());
        g.FieldByName(campo).SetAsVariant(valor);
        ASSERT_TRUE(g.Post()) << g.LastError().toStdString();
    }

    QString Campo(const char* campo) const
    {
        return venta->DataGridVenta->FieldByName(campo).AsString();
    }

    double Valor(const char* campo) const
    {
        return venta->DataGridVenta->FieldByName(campo).AsFloat();
    }

    int Renglones() const { return venta->DataGridVenta->RecordCount(); }

    // Codes of every line, in order ("" for an empty line).
    QStringList Codigos() const
    {
        QStringList codigos;
        const data::DataSet& g = *venta->DataGridVenta;
        const int i = g.FieldByName("Codigo").Index();
        for (int fila = 0; fila < g.RecordCount(); ++fila)
            codigos << g.RowValue(fila, i).toString();
        return codigos;
    }

    // Texts of the notices (MuestraAviso) the script saw, in order, as the
    // notice window shows them (a CR is a line break there).
    static QStringList Avisos(const ui::testing::Script& script)
    {
        QStringList r;
        for (const ui::testing::Record& rec : script.Records(ui::testing::Kind::Modal))
            if (rec.className == QLatin1String("TFrmAviso"))
                r << rec.text;
        return r;
    }

    // Closes the next n notices.
    static void Cierra(ui::testing::Script& script, int n = 1)
    {
        for (int i = 0; i < n; ++i)
            script.Modal(1);
    }

    // The amount prompt answered with a value, or cancelled.
    static void RespondeMonto(ui::testing::Script& script, const QString& monto)
    {
        script.Modal([monto](QDialog& d) {
            auto& f = static_cast<TFrmMonto&>(d);
            if (monto.isEmpty())
                return 2;
            f.EdtMonto->setText(monto);
            f.accept();
            return ui::testing::DialogResult;
        });
    }
};
