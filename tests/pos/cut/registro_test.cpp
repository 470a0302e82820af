// Postings of finished operations: movement, stock, cut rows and totals,
// all or nothing.
#include "RegistroCorte.h"

#include "platform/data/FaultInjection.h"
#include "pos/customers/CvnUtilsVenta.h"
#include "pos/cut/CvnTarjetasRegaloVenta.h"

using ui::testing::Script;

TEST_F(RegistroCorte, SaleAndReturnsWriteMovementStockAndCut)
{
    AbreCorte("03", 100);
    Renglon("1001", 2, 6.5);
    Totales(20, 7);
    Paga("EFE", 20);
    Script script;
    int folio = 0, id = 0;
    ASSERT_TRUE(Registra("010", folio, id, script)) << script.Report().toStdString();
    EXPECT_EQ(folio, 1);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(caja.tickets, QStringList{"1/1"});
    EXPECT_EQ(Texto("select concat(tipo_opera,'|',num_documento,'|',cod_movimiento,'|',"
                    "total_movimiento,'|',cajero_corte,'|',folio_corte) from movimientos_maestro"),
              "V|1|010|13|03|1");
    EXPECT_EQ(Texto("select concat(count(*),'|',min(cantidad),'|',min(precio),'|',min(total_neto),"
                    "'|',min(id_articulo),'|',min(id_componente),'|',min(es_un_componente),'|',"
                    "min(existencia_articulo)) from movimientos_detalle"),
              "1|-2|6.5|13|1|1|N|8");
    EXPECT_EQ(Real("select existencia from articulos_existencias where sucursal='001' and "
                   "cod_articulo='1001' and cod_atributo1=''"),
              8);
    EXPECT_EQ(Texto("select fecha_ultima_venta=(select fecha_hora_movim from movimientos_maestro) "
                    "from articulos_existencias where sucursal='001' and cod_articulo='1001' and "
                    "cod_atributo1=''"),
              "1");
    EXPECT_EQ(Texto("select group_concat(concat(id_pago,'|',sigla_pago,'|',importe_pago_pesos,'|',"
                    "importe_venta) order by id_pago separator ' ') from cortes_detalle where "
                    "id_movimiento=1"),
              "1|EFE|20|13 2|EFE|-7|13");
    EXPECT_EQ(Texto("select concat(imp_efectivo_en_caja,'|',total_venta,'|',total_articulos) "
                    "from cortes_resumen"),
              "113|13|2");
    EXPECT_EQ(Entero("select folio from folios where id_folio='VEN' and id_caja=0"), 1);

    // a return of one unit, then of the other
    for (int n = 1; n <= 2; ++n) {
        NuevaVenta("020");
        Renglon("1001", 1, 6.5, {}, 1);
        Totales(6.5);
        Paga("EFE", 6.5);
        Script s;
        ASSERT_TRUE(Registra("020", folio, id, s)) << s.Report().toStdString();
        EXPECT_EQ(id, 1 + n);
        EXPECT_EQ(Texto("select concat(cantidad,'|',total_neto,'|',id_movim_cancela) from "
                        "movimientos_detalle where id_movimiento=" + QString::number(id)),
                  "1|-6.5|1");
        EXPECT_EQ(Real("select total_movimiento from movimientos_maestro where id_movimiento=" +
                       QString::number(id)),
                  -6.5);
        EXPECT_EQ(Real("select existencia from articulos_existencias where sucursal='001' and "
                       "cod_articulo='1001' and cod_atributo1=''"),
                  8 + n);
    }
    EXPECT_EQ(Texto("select fecha_ultima_entrada=(select max(fecha_hora_movim) from "
                    "movimientos_maestro) from articulos_existencias where sucursal='001' and "
                    "cod_articulo='1001' and cod_atributo1=''"),
              "1");
    EXPECT_EQ(Texto("select concat(imp_efectivo_en_caja,'|',total_venta,'|',total_articulos) "
                    "from cortes_resumen"),
              "100|0|0");
}

TEST_F(RegistroCorte, UnknownCustomerWritesNothing)
{
    AbreCorte("03", 100);
    Renglon("1001", 2, 6.5);
    Totales(13);
    Paga("EFE", 13);
    ServiciosUtilsVenta.ValidaClienteVenta = [](QString& mensaje) {
        mensaje = "Cliente 77 Sucursal 001 no existente";
        return false;
    };
    const QString antes = Foto();
    Script script;
    script.Modal(1);
    int folio = 0, id = 0;
    EXPECT_FALSE(Registra("010", folio, id, script));
    ServiciosUtilsVenta = {};
    EXPECT_EQ(Avisos(script), QStringList{"Cliente 77 Sucursal 001 no existente"});
    EXPECT_EQ(Foto(), antes);
    EXPECT_EQ(folio, 0);
    EXPECT_TRUE(caja.tickets.isEmpty());
}
