// Printing an order: the fixed layout against its golden texts, the
// printer choice, the code width, and the template print (pages and folios,
// cells that never print, the gap closing, continuous mode, the messages
// of a format that can't be printed).
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "backoffice/purchasing/CvnImprimePedido.h"
#include "backoffice/purchasing/CvnImprimePedidoProgramable.h"
#include "core/datamodule/CvnDMOperaFolios.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposImpresora.h"
#include "platform/files/Encoding.h"
#include "platform/ui/DialogScript.h"
#include "support/CasosDorados.h"
#include "support/corvanta/ImpresionPedidos.h"

namespace {

using test::Valor;

QString Txt(const QString& sql) { return Valor(sql).toString().trimmed(); }

class Impresion : public test::ImpresionPedidos {};

// The closed receipt of the golden case: a line with free pieces, a size
// matrix and a serial-numbered article.
// The closed receipt of the harness and the same order open in a foreign
// rate (entrada/parametros.txt: estatus, tipo_cambio).
TEST_F(Impresion, FijoContraSusCasos)
{
    for (const char* nombre : {"pedido_fijo_cerrado", "pedido_fijo_abierto"}) {
        const test::CasoDorado caso("backoffice", nombre);
        const QMap<QString, QString> par = caso.Parametros();
        ASSERT_TRUE(Cerrado());
        pedidos->EstatusPedido = par.value("estatus");
        pedidos->TipoCambio = par.value("tipo_cambio").toDouble();
        const int antes = Trabajos(pedidosDir);
        ui::testing::Script script;
        ImprimePedido();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(Trabajos(pedidosDir), antes + 1);
        const QByteArray texto = Archivo(ArchivoImpresionPedido());
        EXPECT_TRUE(caso.Compara("Pedido_Caja3.txt", texto));
        for (const QByteArray& l : texto.split('\n'))
            EXPECT_LE(l.trimmed().size(), 132) << l.toStdString();
        const bool cerrado = pedidos->EstatusPedido == "C";
        // closed: received quantities, free pieces, serial numbers; open: none of them
        EXPECT_EQ(texto.contains("C.RECIBIDA"), cerrado) << nombre;
        EXPECT_EQ(texto.contains("  C.PEDIDA"), !cerrado) << nombre;
        EXPECT_EQ(texto.contains("Gratis"), cerrado) << nombre;
        EXPECT_EQ(texto.contains("Numeros de serie de art"), cerrado) << nombre;
        EXPECT_EQ(texto.contains("Tipo Cambio"), pedidos->TipoCambio != 1) << nombre;
        ASSERT_EQ(test::Exec("delete from articulos_series"), "");
    }
}

TEST_F(Impresion, ClavesLargasEnsanchanElCodigoHasta20)
{
    ASSERT_EQ(test::Exec("delete from articulos_maestro where cod_articulo='LARGO67890123456789X'"), "");
    ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", "LARGO67890123456789X"},
                                                      {"descripcion_larga", "LARGO"}, {"inventariable", "S"},
                                                      {"activo", "S"}}),
              "");
    ASSERT_EQ(test::InsertaFila("articulos_existencias", {{"cod_articulo", "LARGO67890123456789X"},
                                                          {"cod_atributo1", "AAAAAA"}, {"cod_atributo2", "BBBBBB"},
                                                          {"sucursal", "001"}}),
              "");
    EXPECT_EQ(AnchoExtraCodigoPedido(), 20);
    Nuevo("080", "PRV01");
    ASSERT_TRUE(Renglon("LARGO67890123456789X-AAAAAA-BBBBBB", 1, 10));
    ui::testing::Script script;
    ASSERT_TRUE(ImprimePedidoFijo());
    const QStringList lineas = QString::fromLatin1(Archivo(ArchivoImpresionPedido())).split("\r\n");
    bool hallada = false;
    for (const QString& l : lineas) {
        EXPECT_LE(l.size(), 132) << l.toStdString();
        if (l.startsWith("LARGO67890123456789X-AAAAAA-B")) {
            hallada = true;
            EXPECT_EQ(l.size(), 132);
            EXPECT_EQ(l.indexOf("LARGO", 5), 32 + 11 + 1);   // the description after 31 + 1 + 11 + 1
        }
        if (l.startsWith("CODIGO")) {
            EXPECT_EQ(l.indexOf("  C.PEDIDA"), 32);
        }
    }
    EXPECT_TRUE(hallada);
    test::Exec("delete from articulos_existencias where cod_articulo='LARGO67890123456789X'");
    test::Exec("delete from articulos_maestro where cod_articulo='LARGO67890123456789X'");
}

// The cost column and TOTAL are what the order comes to: each line after
// its own discount and the order's, the taxes on that base.
TEST_F(Impresion, FijoSumaLoQueValeElPedido)
{
    const struct {
        const char* caso;
        double cantidad, costo, descuento, descuentoPedido;
        const char *linea, *columna, *iva, *total;
    } casos[] = {
        {"descuento del renglon", 10, 100, 10, 0, "900.00", "900.00", "144.00", "1,044.00"},
        {"descuento del pedido", 3, 33.33, 0, 10, "89.99", "89.99", "14.40", "104.39"},
        {"sin descuento", 2, 100, 0, 0, "200.00", "200.00", "32.00", "232.00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Nuevo("080", "PRV01");
        ASSERT_TRUE(Renglon("G600", c.cantidad, c.costo, -1, c.descuento));
        if (c.descuentoPedido != 0) {
            data::DataSet& p = *pedidos->DataPedido;
            p.Edit();
            p.FieldByName("DescuentoFinVenta").SetAsFloat(c.descuentoPedido);
            p.Post();
            pedidos->CalculaTotalPedido();
        }
        ui::testing::Script script;
        ASSERT_TRUE(ImprimePedidoFijo());
        const QStringList lineas = QString::fromLatin1(Archivo(ArchivoImpresionPedido())).split("\r\n");
        // the line, the column total under the rule, the tax and TOTAL
        QString linea, columna, iva, total;
        for (int i = 0; i < lineas.size(); ++i) {
            const QStringList partes = lineas[i].simplified().split(' ');
            if (lineas[i].startsWith("G600"))
                linea = partes.value(partes.size() - 2);
            else if (lineas[i].contains("============") && i + 1 < lineas.size()) {
                const QStringList t = lineas[i + 1].simplified().split(' ');
                columna = t.value(t.size() - 2);
            } else if (lineas[i].trimmed().startsWith("IVA"))
                iva = partes.constLast();
            else if (lineas[i].trimmed().startsWith("TOTAL"))
                total = partes.constLast();
        }
        EXPECT_EQ(linea, c.linea);
        EXPECT_EQ(columna, c.columna);
        EXPECT_EQ(iva, c.iva);
        EXPECT_EQ(total, c.total);
    }
}

TEST_F(Impresion, LaImpresoraSaleDeLaCaja)
{
    ASSERT_TRUE(Cerrado());
    // "T": the till's ticket printer with its definition
    Tipo("puerto_impresion_factura='T'");
    {
        ui::testing::Script script;
        ImprimePedido();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    EXPECT_EQ(Trabajos(ticketsDir), 1);
    EXPECT_EQ(Trabajos(pedidosDir), 0);
    EXPECT_EQ(gImpresora.id_impresora.trimmed(), "TIC");
    // no order printer: nothing printed
    ASSERT_EQ(test::Exec("update cajas set id_impresora_pedidos='' where numero=3"), "");
    ui::testing::Script script;
    script.Modal(1);
    ImprimePedido();
    EXPECT_EQ(script.Texts().value(0).trimmed(), "La impresora de pedidos de la caja 3 no esta configurada");
    EXPECT_EQ(Trabajos(ticketsDir) + Trabajos(pedidosDir), 1);
}

// --- template -------------------------------------------------------------------------------

TEST_F(Impresion, PlantillaUnaHojaPorCadaTresRenglonesConSusFolios)
{
    Tipo("serie_facturacion='PED'");
    const test::CasoDorado caso("backoffice", "pedido_plantilla_folios");
    Formato(caso.Entrada("formato.fdi"));
    Nuevo("080", "PRV01");
    for (int k = 1; k <= 7; ++k)
        ASSERT_TRUE(Renglon("A100", k, 10));
    ASSERT_TRUE(Afecta());
    const int n = pedidos->NumPedido.toInt();
    ASSERT_GT(n, 0);
    ASSERT_TRUE(pedidos->FolioAsignado);
    int paginas = 0;
    QString mensaje;
    {
        ui::testing::Script script;
        EXPECT_TRUE(ImprimePedidoProgramable(false, false, paginas, mensaje)) << mensaje.toStdString();
    }
    EXPECT_EQ(paginas, 3);
    const QString esperado = QString::number(n) + " al " + QString::number(n + 2);
    EXPECT_TRUE(caso.ComparaCarpeta(pedidosDir));
    const int id = pedidos->IdPedidoActual;
    EXPECT_EQ(Txt("select num_pedido from pedidos_maestro where id_pedido=" + QString::number(id)), esperado);
    EXPECT_EQ(Txt("select m.num_pedido from movimientos_maestro m, pedidos_maestro p where "
                  "m.id_movimiento=p.id_movimiento and p.id_pedido=" + QString::number(id)),
              esperado);
    EXPECT_FALSE(pedidos->FolioAsignado);
    // the reprint shows the same numbers and takes no folio
    QDir(pedidosDir).removeRecursively();
    QDir().mkpath(pedidosDir);
    {
        ui::testing::Script script;
        EXPECT_TRUE(ImprimePedidoProgramable(false, false, paginas, mensaje)) << mensaje.toStdString();
    }
    EXPECT_TRUE(caso.ComparaCarpeta(pedidosDir));
    QString error;
    EXPECT_EQ(ObtieneFolio("PED", 0, error), n + 3);
}

TEST_F(Impresion, PlantillaCeldasHuecoEImpuestos)
{
    // ten detail rows, two used: the tax and remark rows move up to the 4th
    Formato({"1,1,E,@.Estatus_pedido,10", "2,1,E,FUERA,0", "2,10,E,LARGO,133", "81,1,E,OCHENTA,7",
             "5,1,D,@.Codigo_articulo,6", "5,8,D,@.Cantidad_articulo,6", "14,0,D",
             "16,1,I,@.Desglosa_impuestos_pedido", "17,1,O,@.Observaciones_pedido,12",
             "18,1,T,@.Total_pedido_costo_con_impuesto,12,#,##0.00", "19,1,C,@.Alto_Linea_Renglon_Factura=12",
             "20,0,F", "21,1,C,@.Ajusta_Espacio_Entre_Detalle_y_Total"});
    Nuevo("080", "PRV01");
    ASSERT_TRUE(Renglon("G600", 2, 10));
    ASSERT_TRUE(Renglon("A100", 0, 10));   // open: printed with 0
    pedidos->ObservacionesPedido = "OBSERVACION DEL PEDIDO QUE SE CORTA";
    int paginas = 0;
    QString mensaje;
    ui::testing::Script script;
    ASSERT_TRUE(ImprimePedidoProgramable(false, false, paginas, mensaje)) << mensaje.toStdString();
    const QStringList r = Pagina(pedidosDir, 1);
    ASSERT_EQ(r.size(), 20);
    EXPECT_TRUE(r[0].startsWith("Abierto"));
    EXPECT_TRUE(r[1].trimmed().isEmpty()) << "a width of 0 or 133 never prints";
    EXPECT_FALSE(r.join("|").contains("OCHENTA"));
    EXPECT_TRUE(r[4].startsWith("G600   "));
    EXPECT_TRUE(r[5].startsWith("A100        0"));
    EXPECT_TRUE(r[7].trimmed().isEmpty());
    EXPECT_EQ(r[8].trimmed(), "IVA 16 $ 3.20");
    EXPECT_EQ(r[9].trimmed(), "OBSERVACION");
    EXPECT_EQ(r[10].trimmed(), "") << "the next part of the remarks needs another O row";
    EXPECT_TRUE(r[15].trimmed().isEmpty());
    EXPECT_EQ(r[17].trimmed(), "23.20");
    // closed: the line of 0 is passed over
    QDir(pedidosDir).removeRecursively();
    QDir().mkpath(pedidosDir);
    pedidos->EstatusPedido = "C";
    pedidos->DataGridPedido->First();
    pedidos->DataGridPedido->Edit();
    pedidos->DataGridPedido->FieldByName("CantidadRecibeSurte").SetAsFloat(2);
    pedidos->DataGridPedido->Post();
    pedidos->DataGridPedido->Last();
    pedidos->DataGridPedido->Edit();
    pedidos->DataGridPedido->FieldByName("CantidadRecibeSurte").SetAsFloat(0);
    pedidos->DataGridPedido->Post();
    ASSERT_TRUE(ImprimePedidoProgramable(false, false, paginas, mensaje)) << mensaje.toStdString();
    const QStringList c = Pagina(pedidosDir, 1);
    EXPECT_TRUE(c[4].startsWith("G600"));
    EXPECT_FALSE(c.join("|").contains("A100"));
}

// An open order being received prints the quantity its amounts were taken
// on: 8 of the 10 ordered received at 100.00 print 8 beside 800.00, and the
// page's totals and amount in words follow them.
TEST_F(Impresion, PlantillaDeUnPedidoQueSeRecibeImprimeLoRecibido)
{
    Formato({"3,1,D,@.Codigo_articulo,6", "3,8,D,@.Cantidad_articulo,6",
             "3,16,D,@.Costo_total_articulo_sin_impuesto,12,#,##0.00", "4,0,D",
             "6,1,T,@.Total_pedido_costo_sin_impuesto,12,#,##0.00", "7,1,T,@.Total_con_letras_pedido,60", "8,0,F"});
    Nuevo("080", "PRV01");
    ASSERT_TRUE(Renglon("E500", 10, 100));
    gModoEdicion = QLatin1Char('R');
    data::DataSet& g = *pedidos->DataGridPedido;
    g.First();
    g.Edit();
    g.FieldByName("CantidadRecibeSurte").SetAsFloat(8);
    g.FieldByName("Total").SetAsFloat(pedidos->CalculaTotalRenglonPedido());
    g.Post();
    pedidos->CalculaSubtotalPedido();
    pedidos->CalculaTotalPedido();
    int paginas = 0;
    QString mensaje;
    ui::testing::Script script;
    ASSERT_TRUE(ImprimePedidoProgramable(false, false, paginas, mensaje)) << mensaje.toStdString();
    const QStringList r = Pagina(pedidosDir, 1);
    ASSERT_GE(r.size(), 7);
    EXPECT_EQ(r[2].simplified(), "E500 8 800.00");
    EXPECT_EQ(r[5].trimmed(), "800.00");
    EXPECT_TRUE(r[6].startsWith("OCHOCIENTOS")) << r[6].toStdString();
}

TEST_F(Impresion, PlantillaContinuaConAtributosYSeries)
{
    ASSERT_TRUE(Cerrado());
    // one detail row: every line is written at once, blanked first, its
    // matrix below it; the order's own serial numbers on a row of their own
    const test::CasoDorado caso("backoffice", "pedido_plantilla_continua");
    Formato(caso.Entrada("formato.fdi"));
    data::DataSet& g = *pedidos->DataGridPedido;
    g.First();
    g.Edit();
    g.FieldByName("Descripcion").SetAsString("ARTICULO G600 CON NOMBRE LARGO");
    g.Post();
    int paginas = 0;
    QString mensaje;
    ui::testing::Script script;
    ASSERT_TRUE(ImprimePedidoProgramable(false, false, paginas, mensaje)) << mensaje.toStdString();
    EXPECT_TRUE(caso.ComparaCarpeta(pedidosDir));
    EXPECT_FALSE(Pagina(pedidosDir, 1).value(2).contains("LARGO")) << "the row is blanked before each line";
    // the serial numbers through a template with a series row
    QDir(pedidosDir).removeRecursively();
    QDir().mkpath(pedidosDir);
    Formato({"3,1,D,@.Codigo_articulo,6", "4,3,D,@.Series_articulo,20", "6,0,D", "7,0,F"});
    ASSERT_TRUE(ImprimePedidoProgramable(false, false, paginas, mensaje)) << mensaje.toStdString();
    const QString todo = Pagina(pedidosDir, 1).join("\n") + Pagina(pedidosDir, 2).join("\n");
    EXPECT_TRUE(todo.contains("  SN-001 SN-002")) << todo.toStdString();
}

TEST_F(Impresion, PlantillaQueNoSePuedeImprimirTerminaConSuMensaje)
{
    Nuevo("080", "PRV01");
    ASSERT_TRUE(Renglon("A100", 1, 10));
    // no detail rows: it ends (it would never move through the lines)
    Formato({"1,1,E,SIN DETALLE,11", "3,0,F"});
    {
        ui::testing::Script script;
        script.Modal(1);
        ImprimePedido();
        EXPECT_EQ(script.Texts().value(0).trimmed(), "El formato " + gDirectorioScripts + "PEDIDO.FDI" +
                                                        " no tiene renglones de detalle");
    }
    // a format named but missing
    Tipo("formato_impresion='NOESTA.FDI'");
    {
        ui::testing::Script script;
        script.Modal(1);
        ImprimePedido();
        EXPECT_EQ(script.Texts().value(0).trimmed(), QString::fromUtf8("No existe formato de impresión ") +
                                                        gDirectorioScripts + "NOESTA.FDI para este movimiento");
    }
    // a print file that can't be written
    Formato({"3,1,D,@.Codigo_articulo,6", "4,0,F"});
    gDirectorioTrabajo = trabajo.path() + "/no/existe/";
    int paginas = 0;
    QString mensaje;
    EXPECT_FALSE(ImprimePedidoProgramable(false, false, paginas, mensaje));
    EXPECT_TRUE(mensaje.startsWith("No se pudo escribir el archivo")) << mensaje.toStdString();
    EXPECT_EQ(Trabajos(pedidosDir), 0);
}

} // namespace
