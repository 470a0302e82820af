/*
 * Gives printing tests a till ready to sell: database rows for a ticket, two data modules
 * connected to them, and a temporary folder that catches what is printed. SetUp writes the rows by
 * SQL, has the common module read them again, and only then connects the sale module and loads
 * taxes and tenders. A test adds lines and payments to the sale module's datasets, totals them,
 * and reads the printed jobs back from the folder. Till, branch and folders travel in globals,
 * which are reset before and after.
 */
#pragma once
// Till 1 of branch 001 with its ticket printer EPSONT (40 columns) printing
// into a capture folder, which is also the work folder: the text files and
// the raw jobs of a printout land side by side. The operation type TKT is a
// plain sale made afresh for every test; a sale document as the payment
// dialog leaves it is built with the helpers.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposInicializa.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "pos/payments/CvnImprimeTicket.h"
#include "pos/sale/CvnDMVentas.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"
#include "support/corvanta/ModuloVenta.h"

class ImpresionCaja : public ::testing::Test {
protected:
    // An assertion or a skip only leaves this function, so a derived SetUp has to look at
    // IsSkipped() and HasFatalFailure() before it goes on, as DialogoPagos does.
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        ASSERT_FALSE(test::CreaBaseCorvanta().isEmpty());
        ASSERT_TRUE(dir.isValid());
        InicializaVariablesGlobales();
        // The closing slash matters: file names are joined straight on to this text, as in Lee.
        captura = dir.path() + "/captura/";
        scripts = dir.path() + "/scripts/";
        QDir().mkpath(captura);
        QDir().mkpath(scripts);
        gModulo = "VENTAS";
        gDirectorioTrabajo = captura;
        gDirectorioScripts = scripts;
        dm = test::ConectaDMComun();
        ASSERT_TRUE(dm);
        // the general row exists once it has been loaded
        ASSERT_TRUE(dm->CargaGenerales());
        Ejecuta("update generales set decimales=2, precios_con_impuesto_incluido='S', "
                "numero_sucursal='001', nombre_cajero='Cajero', nombre_vendedor='Vendedor', "
                "terminologia_sucursal='Sucursal', nombre_empresa='ABARROTES CORVANTA SA', "
                "forma_asignar_puntos_cf=''");
        Ejecuta("delete from cajas");
        // InsertaFila answers with an empty text when the row went in. The ticket printer's target
        // is the capture folder itself, so jobs become files there.
        ASSERT_EQ(test::InsertaFila("cajas", {{"numero", 1},
                                              {"nombre", "CAJA01"},
                                              {"tipo_de_maquina", "P"},
                                              {"leyenda_arriba1", "ABARROTES LA ESQUINA"},
                                              {"leyenda_abajo1", "GRACIAS POR SU COMPRA"},
                                              {"impresora_ticket", captura},
                                              {"id_impresora_ticket", "EPSONT"}}),
                  "");
        // Drops what an earlier test changed through TipoMov; the other operation types stay.
        Ejecuta("delete from movimientos_tipos where codigo_movimiento='TKT'");
        ASSERT_EQ(test::InsertaFila("movimientos_tipos", {{"codigo_movimiento", "TKT"},
                                                          {"descripcion", "Venta con ticket"},
                                                          {"tipo_de_operacion", "V"},
                                                          {"tipo_movim", "S"}}),
                  "");
        Ejecuta("delete from tarjetas_regalo");
        dm->RegistraImpresorasDefault();
        Ejecuta("update impresoras set columnas=0, vista_previa='N' where id_impresora='EPSONT'");
        // The rows changed since CargaGenerales above are in the database only; this brings them
        // into dm.
        Recarga();
        venta = test::ConectaDMVenta();
        ASSERT_TRUE(venta);
        // Lines go in as AgregaRenglon fills them, without the grid's own hook before posting.
        venta->DataGridVenta->BeforePost = nullptr;
        gCalculaTotales = true;
        gPideAutorizacionDescuentos = true;
        ASSERT_TRUE(CargaImpuestos());
        ASSERT_TRUE(CargaFormasPago(data::Fragment()));
        FijaEncabezado("Cajero", "ANA");
        FijaEncabezado("NombreCajero", "ANA LOPEZ");
    }

    void TearDown() override
    {
        // Setting CVN_GUARDA_CAPTURA, to whatever value, keeps the folder with its printouts after
        // the run.
        dir.setAutoRemove(!qEnvironmentVariableIsSet("CVN_GUARDA_CAPTURA"));
        test::DescartaDMVenta(venta);
        test::DescartaDMComun(dm);
        InicializaVariablesGlobales();
    }

    // A failed ASSERT ends only this helper; the caller goes on, with the test marked as failed.
    // The same holds for the helpers below that assert.
    void Ejecuta(const QString& sql) { ASSERT_EQ(test::Exec(sql), "") << sql.toStdString(); }

    // The general row, the till and the operation type read again.
    void Recarga()
    {
        ASSERT_TRUE(dm->CargaGenerales());
        ASSERT_TRUE(dm->LocalizaCaja(1, ""));
        ASSERT_TRUE(BuscaTipoMovimiento("TKT"));
        gCaja = 1;
        gSucursal = "001";
        gNombreSucursal = "CENTRO";
    }

    // Changes the database only; call Recarga afterwards for the loaded operation type to follow.
    // campo goes in unquoted as a column name, valor as a quoted literal.
    void TipoMov(const QString& campo, const QString& valor)
    {
        Ejecuta("update movimientos_tipos set " + campo + "=" + data::Quote(valor)
                + " where codigo_movimiento='TKT'");
    }

    // A sale line as the line validation leaves it: the article's price,
    // description and tax unless given; its total; posted.
    void AgregaRenglon(const QString& codigo, double cantidad, double precio = -1,
                       const QList<QPair<QString, QVariant>>& otros = {})
    {
        data::DataSet& g = *venta->DataGridVenta;
        ASSERT_TRUE(g.Append());
        QString error;
        // A negative price asks for the article's own, so 0 stays usable as a real price.
        if (precio < 0) {
            ASSERT_TRUE(dm->PrecioVentaArticulo(codigo, precio, error)) << error.toStdString();
        }
        const QString iva =
            test::Valor("select cod_iva from articulos_maestro where cod_articulo=" + data::Quote(codigo))
                .toString();
        const QString descripcion =
            test::Valor("select descripcion_corta from articulos_maestro where cod_articulo="
                        + data::Quote(codigo))
                .toString();
        g.FieldByName("Codigo").SetAsString(codigo);
        g.FieldByName("Descripcion").SetAsString(descripcion);
        g.FieldByName("Cantidad").SetAsFloat(cantidad);
        g.FieldByName("Precio").SetAsFloat(precio);
        g.FieldByName("cod_iva").SetAsString(iva);
        g.FieldByName("IdRenglonVenta").SetAsInteger(g.RecordCount() + 1);
        double porcentaje = 0;
        venta->ObtienePorcentajeImpuesto(iva, porcentaje);
        g.FieldByName("PtjeIva").SetAsFloat(porcentaje);
        // Applied after the defaults, so they can replace them, and before the total is worked
        // out. A Total given here is overwritten next.
        for (const auto& [campo, valor] : otros)
            ASSERT_TRUE(g.FieldByName(campo).SetAsVariant(valor)) << campo.toStdString();
        g.FieldByName("Total").SetAsFloat(venta->CalculaTotalRenglon());
        ASSERT_TRUE(g.Post()) << g.LastError().toStdString();
    }

    void Paga(const QString& sigla, double importe, const QList<QPair<QString, QVariant>>& otros = {})
    {
        data::DataSet& fp = *venta->DataFormasPago;
        ASSERT_TRUE(fp.Locate("Sigla", sigla)) << sigla.toStdString();
        ASSERT_TRUE(fp.Edit());
        // Sets the amount rather than adding to it: paying 50 and then 30 with one tender leaves
        // 30. The sale's totals wait for Totaliza.
        fp.FieldByName("CantPagada").SetAsFloat(importe);
        for (const auto& [campo, valor] : otros)
            ASSERT_TRUE(fp.FieldByName(campo).SetAsVariant(valor)) << campo.toStdString();
        ASSERT_TRUE(fp.Post()) << fp.LastError().toStdString();
    }

    void FijaEncabezado(const char* campo, const QVariant& valor)
    {
        ASSERT_TRUE(venta->DataVenta->Edit());
        venta->DataVenta->FieldByName(campo).SetAsVariant(valor);
        ASSERT_TRUE(venta->DataVenta->Post());
    }

    // Totals and tenders as the payment dialog leaves them.
    void Totaliza()
    {
        // Call this after the last line and payment, since neither AgregaRenglon nor Paga brings
        // the sale's totals up to date.
        venta->CalculaSubtotalVenta();
        venta->CalculaTotalVenta();
        venta->CalculaPagosVenta();
    }

    QStringList Trabajos(const QString& parte = {}) const
    {
        // Bare names in name order, which Lee can take as they are; parte keeps those containing
        // it, with upper and lower case told apart.
        QStringList todos = QDir(captura).entryList({"*.prn"}, QDir::Files, QDir::Name);
        return parte.isEmpty() ? todos : todos.filter(parte);
    }

    QByteArray Lee(const QString& archivo) const
    {
        // A file that is missing or cannot be opened reads as empty, just like a job without
        // content; Trabajos tells the two apart.
        QFile f(captura + archivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The fixed moment every printout carries.
    static QDateTime Momento() { return QDateTime(QDate(2026, 12, 12), QTime(10, 30, 15)); }

    QTemporaryDir dir;
    QString captura, scripts;
    std::unique_ptr<TDMComun> dm;
    std::unique_ptr<TDMVenta> venta;
};
