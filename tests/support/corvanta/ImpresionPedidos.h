/*
 * Lets a test print an order to folders and read the result back as rows of text. SetUp adds
 * printer, till and article rows on top of the base harness, Formato installs a template, and
 * Cerrado fills the order to print. Trabajos and Pagina then count and read the files left in a
 * printer folder. Tipo has to reread the movement type after each change, because the settings are
 * also held in memory.
 */
#pragma once
// The order harness with till 3's printers on folders (orders "TXT", ticket
// "TIC", both CR LF), the work and scripts folders in a temporary folder, a
// pinned clock, receipt type "080" printing taxes and words, the serial
// article S700, attribute 1 of A200 named "TALLA", and the closed receipt
// the fixed layout's golden case prints.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "backoffice/purchasing/CvnImprimePedidoProgramable.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposImpresora.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/files/Encoding.h"
#include "support/corvanta/ArnesPedidos.h"

namespace test {

class ImpresionPedidos : public ArnesPedidos {
protected:
    void SetUp() override
    {
        // The base goes first: it opens the database, resets the shared tables and creates the
        // modules used below. Without dm there is nothing to set up.
        ArnesPedidos::SetUp();
        if (!dm)
            return;
        // Pinned to 5 June 10:30, while Nuevo dates the order 3 June and Cerrado its capture 4
        // June, so the three dates can be told apart on paper.
        Reloj.Ahora = [] { return QDateTime(QDate(2024, 6, 5), QTime(10, 30)); };
        ASSERT_TRUE(trabajo.isValid());
        // The final slash matters, here and in the two printer folders, because file names are
        // appended directly to these paths.
        gDirectorioTrabajo = gDirectorioScripts = trabajo.path() + "/";
        pedidosDir = trabajo.path() + "/pedidos/";
        ticketsDir = trabajo.path() + "/tickets/";
        QDir().mkpath(pedidosDir);
        QDir().mkpath(ticketsDir);
        gNombreEmpresa = QStringLiteral("EMPRESA DE PRUEBA");
        gNombreSucursal = QStringLiteral("CENTRO");
        ASSERT_EQ(Exec("delete from cajas where numero=3"), "");
        ASSERT_EQ(InsertaFila("cajas", {{"numero", 3}, {"nombre", "CAJA3"}, {"impresora_pedidos", pedidosDir},
                                        {"id_impresora_pedidos", "TXT"}, {"impresora_ticket", ticketsDir},
                                        {"id_impresora_ticket", "TIC"}}),
                  "");
        ASSERT_EQ(Exec("delete from impresoras where id_impresora in ('TXT','TIC')"), "");
        for (const char* id : {"TXT", "TIC"})
            ASSERT_EQ(InsertaFila("impresoras", {{"id_impresora", id}, {"nombre", QString("TEXTO ") + id},
                                                 {"tipo_impresora", "M"}, {"retorno_de_carro", "13"},
                                                 {"salto_linea", "10"}}),
                      "");
        ASSERT_EQ(Exec("update generales set muestra_costos_inventario='S', terminologia_sucursal='Sucursal'"), "");
        // Loads the two settings just written, since the base harness read generales before this
        // update.
        dm->CargaGenerales();
        // ReiniciaPedidos does not touch movimientos_tipos, so this also clears the template name
        // an earlier test set through Formato.
        Tipo("desglosa_impuestos='S', imprime_total_con_letras='S', formato_impresion='', "
             "puerto_impresion_factura='', numero_copias_a_imprimir=1, serie_facturacion=''");
        // Removes the serials that Cerrado inserts, which would otherwise still be there for the
        // next test.
        ASSERT_EQ(Exec("delete from articulos_series"), "");
        ASSERT_EQ(Exec("delete from folios where id_folio='PED'"), "");
        ASSERT_EQ(Exec("delete from articulos_existencias where cod_articulo='S700'"), "");
        ASSERT_EQ(Exec("delete from articulos_maestro where cod_articulo='S700'"), "");
        // S700 is not among the articles SiembraPedidos seeds, so it is deleted and inserted here
        // for each test.
        ASSERT_EQ(InsertaFila("articulos_maestro", {{"cod_articulo", "S700"}, {"descripcion_corta", "ART S700"},
                                                    {"descripcion_larga", "ARTICULO CON SERIE"},
                                                    {"inventariable", "S"}, {"activo", "S"},
                                                    {"pide_numero_serie", "S"}, {"cod_provedor", "PRV01"}}),
                  "");
        ASSERT_EQ(InsertaFila("articulos_existencias", {{"cod_articulo", "S700"}, {"sucursal", "001"},
                                                        {"piezas_por_empaque", 1}, {"precio_venta", 150}}),
                  "");
        // Definition 7 is the value A200 carries in cod_subcate1.
        ASSERT_EQ(Exec("delete from categorias_definicion where cod_definicion='7'"), "");
        ASSERT_EQ(InsertaFila("categorias_definicion", {{"cod_definicion", "7"}, {"descripcion", "TALLA"}}), "");
    }
    // gtest calls this even when SetUp stopped at a failed assertion. The clock goes back to its
    // default before the base harness tears down.
    void TearDown() override
    {
        Reloj = {};
        gImpresora = impresoras();
        ArnesPedidos::TearDown();
    }

    // A change of receipt type "080", read again.
    void Tipo(const QString& asignacion)
    {
        ASSERT_EQ(Exec("update movimientos_tipos set " + asignacion + " where codigo_movimiento='080'"), "");
        ASSERT_TRUE(BuscaTipoMovimiento("080"));
    }

    // The template PEDIDO.FDI in the scripts folder, named by type "080".
    void Formato(const QStringList& lineas) { Formato(lineas.join("\r\n").toLatin1() + "\r\n"); }
    // Takes the bytes as they are; the overload above joins its lines with CR LF and ends the last
    // one too. The file is closed before the type is changed, so the whole template is on disk by
    // the time something reads it.
    void Formato(const QByteArray& bytes)
    {
        QFile f(gDirectorioScripts + "PEDIDO.FDI");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        Tipo("formato_impresion='PEDIDO.FDI'");
        gArchivoImpresionPedido = gDirectorioScripts + "PEDIDO.FDI";
    }

    // A file that cannot be opened gives the same empty array as an empty file.
    static QByteArray Archivo(const QString& ruta)
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static int Trabajos(const QString& carpeta) { return int(QDir(carpeta).entryList(QDir::Files).size()); }
    // The rows of the n-th job of a printer folder.
    static QStringList Pagina(const QString& carpeta, int n)
    {
        // Jobs are taken in file name order and n counts from 1; a number out of range gives an
        // empty list.
        const QStringList trabajos = QDir(carpeta).entryList(QDir::Files, QDir::Name);
        if (n < 1 || n > trabajos.size())
            return {};
        QStringList r = files::FromWindows1252(Archivo(carpeta + trabajos[n - 1])).split("\r\n");
        // Text ending in CR LF splits with an empty last piece: "A", CR LF, "B", CR LF gives three
        // pieces and two rows. Only that one is dropped, so blank rows before it stay.
        if (!r.isEmpty() && r.constLast().isEmpty())
            r.removeLast();
        return r;
    }

    // The closed receipt: free pieces, a size matrix, a serial article.
    bool Cerrado()
    {
        // Nuevo resets the id to 0 and the status to A, so the closed order's header is filled in
        // after it. The order is never saved: its lines stay in the data sets and only the serials
        // reach the database.
        Nuevo("080", "PRV01");
        // G600 has 10 ordered and received at 12.50 plus 2 free pieces; the zeros are discount and
        // bonus. The chain stops at the first line that fails validation.
        if (!Renglon("G600", 10, 12.5, 10, 0, 0, 2) || !RenglonMatriz("A200", 50, 3, 3, 5) ||
            !Renglon("S700", 2, 100))
            return false;
        // Both cells carry the line's IdAtributo 50, and their 1 and 2 pieces add up to the 3
        // given to RenglonMatriz.
        Celda(50, "A200", "ROJ", "", 1, 1);
        Celda(50, "A200", "AZU", "", 2, 2);
        TDMPedidos& p = *pedidos;
        p.IdPedidoActual = 7;
        p.NumPedido = QStringLiteral("P-77");
        p.EstatusPedido = QStringLiteral("C");
        p.FechaCaptura = QDateTime(QDate(2024, 6, 4), QTime(17, 45));
        p.ObservacionesPedido = QStringLiteral("Entregar en anden 2");
        gModoEdicion = QLatin1Char('E');
        // Two serials for the 2 pieces of S700, tied to the order by id_pedido 7, the same as
        // IdPedidoActual. SN-002 goes in first, so insertion order differs from serial order.
        for (const char* serie : {"SN-002", "SN-001"})
            if (!InsertaFila("articulos_series", {{"cod_articulo", "S700"}, {"numero_serie", serie},
                                                  {"id_pedido", 7}, {"disponible", "S"}})
                     .isEmpty())
                return false;
        return true;
    }

    // gtest builds a new fixture for each test, so each one gets its own folder and its job count
    // starts at zero. QTemporaryDir deletes the folder when the fixture is destroyed, after
    // TearDown.
    QTemporaryDir trabajo{QStringLiteral("/tmp/ped-XXXXXX")};
    QString pedidosDir, ticketsDir;
};

} // namespace test
