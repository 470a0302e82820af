// The first sale end to end: the point of sale started as its entry starts
// it (configuration file, common module, sale module, window) on a fresh
// seeded database, a cashier signs in with his fund, sells one article,
// pays it in cash through the payment dialog, and the posting, the stock,
// the cut and the printed ticket are there.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/devices/CvnPuertoSerie.h"
#include "core/dialogs/fmEstatusExportacion.h"
#include "core/search/CvnBuscaCambiosPrecios.h"
#include "core/security/CvnClaves.h"
#include "core/security/CvnPideUsuario.h"
#include "core/startup/CvnConfiguracion.h"
#include "core/startup/CvnPrograma.h"
#include "core/util/CvnTiposInicializa.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/files/IniFile.h"
#include "platform/ui/DialogScript.h"
#include "pos/payments/CvnPagos.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnPideMonto.h"
#include "pos/till/CvnVentas.h"
#include "support/CasosDorados.h"
#include "support/corvanta/BaseCorvanta.h"

using ui::testing::Script;

namespace {

// Dates and times of a printout become fixed marks.
QString SinFecha(QString texto)
{
    texto.replace(QRegularExpression("\\d{2}/\\d{2}/\\d{4}|\\d{1,2} \\w{3} \\d{4}"), "<fecha>");
    texto.replace(QRegularExpression("\\d{1,2}:\\d{2}(:\\d{2})?( ?[ap]\\.? ?m\\.?)?"), "<hora>");
    return texto;
}

class VentaCompleta : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        base = test::CreaBaseCorvantaExtra("venta");
        ASSERT_FALSE(base.isEmpty());
        ASSERT_TRUE(carpeta.isValid());
        anterior = QDir::currentPath();
        QDir::setCurrent(carpeta.path());
        captura = carpeta.path() + "/impresora/";
        QDir().mkpath(captura);
        qputenv("NODO", "CAJA01");
        qputenv("PRINTER", captura.toUtf8());
        files::IniFile ini(carpeta.path() + "/CORVANTASQL.INI");
        ini.WriteString("BaseDatos", "SQLTipo", "MySQL");
        ini.WriteString("BaseDatos", "SQLServer", test::Server().socket);
        ini.WriteString("BaseDatos", "SQLProvider", "MSDASQL.1");
        ini.WriteString("BaseDatos", "SQLBaseDatos", base);
        ini.WriteString("BaseDatos", "SQLUser", test::Server().user);
        ini.WriteString("Directorios", "DirectorioTrabajo", carpeta.path() + "/");
        ini.WriteString("Directorios", "DirectorioExporta", carpeta.path() + "/");
        ini.WriteString("Directorios", "DirectorioMySQL", "/usr/bin/");
        ASSERT_TRUE(ini.Save());
        InicializaVariablesGlobales();
        FijaNombreArchivoConfiguracion("CORVANTASQL.INI");
    }

    void TearDown() override
    {
        ventana.reset();
        estatus.reset();
        puerto.reset();
        venta.reset();
        if (DMComun) {
            delete DMComun;
            DMComun = nullptr;
        }
        InicializaVariablesGlobales();
        FijaNombreArchivoConfiguracion(QString());
        QDir::setCurrent(anterior);
        qunsetenv("NODO");
        qunsetenv("PRINTER");
    }

    void Ejecuta(const QString& sql)
    {
        ASSERT_TRUE(DMComun->Conexion0()->Execute(sql))
            << sql.toStdString() << ": " << DMComun->Conexion0()->LastError().toStdString();
    }
    QVariant Valor(const QString& sql)
    {
        data::Query q(DMComun->Conexion0());
        q.SetSQL(sql);
        if (!q.Open() || q.IsEmpty())
            return {};
        return q.Fields(0).AsVariant();
    }

    void Activa()
    {
        ventana->activateWindow();
        QApplication::setActiveWindow(ventana.get());
        QApplication::processEvents();
    }
    void Tecla(QKeyCombination tecla)
    {
        QTest::keyClick(QApplication::focusWidget(), tecla.key(), tecla.keyboardModifiers());
        Activa();
    }

    // The point of sale started as its entry starts it, cashier 03 signed in
    // with a fund of 100 on the sale with ticket; 10 of 1001 in stock.
    void AbreVentaConTicket(Script& script)
    {
        // the program's start, in the order of its entry
        IniciaModulo("VENTAS", *qobject_cast<QApplication*>(QCoreApplication::instance()));
        ASSERT_TRUE(CreaDMComun()) << script.Report().toStdString();
        CreaDMCorvanta();
        RegistraBuscaCambiosPrecios();
        venta = std::make_unique<TDMVenta>();
        ventana = std::make_unique<TfrmVentas>();
        puerto = std::make_unique<TfrmPuertoSerie>();
        estatus = std::make_unique<TfrmEstatusExportacion>();

        // the store: cashier 03 with his key and right to sign in, 10 of 1001
        Ejecuta("update fun_usuarios set clave_secreta=" + data::Quote(CifraClaveUsuario("CAJA3")) +
                ", estatus='A', intentos_uso_clave=0, fecha_expira='2099-12-31', grupo='' where "
                "clave_usuario='03'");
        Ejecuta("delete from fun_derechos where grupo_usuario='U' and clave='03'");
        Ejecuta("insert into fun_derechos (grupo_usuario, clave, funcion, permite, otorga) values "
                "('U','03',1,'S','N')");
        Ejecuta("update generales set pedir_fondo_inicio='S', importe_maximo_fondo_inicio=1000");
        // the till's printers print without a preview
        Ejecuta("update impresoras set vista_previa='N'");
        Ejecuta("update articulos_existencias set existencia=10 where sucursal=" + data::Quote(gSucursal) +
                " and cod_articulo='1001'");
        ASSERT_EQ(Valor("select count(*) from fun_usuarios where clave_usuario='03'").toInt(), 1);
        ASSERT_TRUE(DMComun->CargaGenerales());

        ventana->show();
        Activa();
        ventana->cmbOperacion->setFocus();
        QApplication::processEvents();

        // Enter on the sale with ticket: identification, fund, seller
        script.Modal([](QDialog& d) {
            auto* p = qobject_cast<TFrmIdentificacion*>(&d);
            if (!p)
                return 0;
            if (p->CmbUsuarios->isEnabled())
                p->CmbUsuarios->setEditText("03");
            QTest::keyClicks(p->EdtContrasena, "CAJA3");
            QTest::mouseClick(p->BitAceptar, Qt::LeftButton);
            return ui::testing::DialogResult;
        });
        script.Modal([](QDialog& d) {
            auto* p = qobject_cast<TFrmMonto*>(&d);
            if (!p)
                return 0;
            p->EdtMonto->setText("100");
            p->accept();
            return ui::testing::DialogResult;
        });
        script.Modal(2);   // the seller prompt left empty
        const int indice = ventana->cmbOperacion->findText("010  Ventas con ticket");
        ASSERT_GE(indice, 0);
        ventana->cmbOperacion->setCurrentIndex(indice);
        QTest::keyClick(ventana->cmbOperacion, Qt::Key_Return);
        Activa();
    }

    // A code typed into the sale grid's current line and Enter.
    void Captura(const QString& codigo)
    {
        for (QChar c : codigo)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        Tecla(Qt::Key_Return);
    }

    // F3: the payment dialog, the amount typed into the cash row, F3; true
    // when the dialog closed.
    bool Paga(Script& script, const QString& importe)
    {
        bool pagado = false;
        script.Modal([&](QDialog& d) {
            auto* f = qobject_cast<TFrmPagos*>(&d);
            if (!f)
                return 0;
            data::DataSet& fp = *venta->DataFormasPago;
            EXPECT_TRUE(fp.Locate("Sigla", "EFE"));
            f->GridPagos->setCurrentIndex(f->ModeloPagos->index(fp.CurrentRow(), kColImporte));
            // typed into the cell as the cashier does, then F3 straight away
            f->GridPagos->setFocus();
            for (QChar c : importe)
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
            pagado = !f->isVisible();
            return ui::testing::DialogResult;
        });
        Tecla(Qt::Key_F3);
        return pagado;
    }

    QString base, anterior, captura;
    QTemporaryDir carpeta;
    std::unique_ptr<TDMVenta> venta;
    std::unique_ptr<TfrmVentas> ventana;
    std::unique_ptr<TfrmPuertoSerie> puerto;
    std::unique_ptr<TfrmEstatusExportacion> estatus;
};

} // namespace

TEST_F(VentaCompleta, FirstSaleFromTheWindowToTheTicket)
{
    Script script;
    AbreVentaConTicket(script);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(venta->DataVenta->FieldByName("Cajero").AsString(), "03") << script.Report().toStdString();

    // 1001 and Enter in the grid
    QTableView* g = ventana->GridVentas;
    g->setCurrentIndex(g->model()->index(venta->DataGridVenta->RecNo() - 1, 1));
    Captura("1001");
    ASSERT_NEAR(venta->DataVenta->FieldByName("SubTotal").AsFloat(), 6.5, 1e-9) << script.Report().toStdString();

    // F3: the payment dialog, 10 in cash, F3
    EXPECT_TRUE(Paga(script, "10")) << script.Report().toStdString();

    // what the posting left
    EXPECT_EQ(Valor("select count(*) from movimientos_maestro").toInt(), 1);
    EXPECT_DOUBLE_EQ(Valor("select total_movimiento from movimientos_maestro").toDouble(), 6.5);
    EXPECT_EQ(Valor("select num_documento from movimientos_maestro").toInt(), 1);
    EXPECT_EQ(Valor("select count(*) from movimientos_detalle").toInt(), 1);
    EXPECT_DOUBLE_EQ(Valor("select cantidad from movimientos_detalle").toDouble(), -1);
    EXPECT_DOUBLE_EQ(Valor("select existencia from articulos_existencias where cod_articulo='1001' and "
                           "sucursal=" + data::Quote(gSucursal))
                         .toDouble(),
                     9);
    EXPECT_DOUBLE_EQ(Valor("select importe_pago_pesos from cortes_detalle where cod_movimiento='FOIA' and sigla_pago='EFE'").toDouble(),
                     100);
    EXPECT_EQ(Valor("select count(*) from cortes_detalle where sigla_pago='EFE' and importe_pago_pesos=10 and "
                    "cod_movimiento='010'")
                  .toInt(),
              1);
    EXPECT_EQ(Valor("select count(*) from cortes_detalle where sigla_pago='EFE' and importe_pago_pesos=-3.5 and "
                    "cod_movimiento='010'")
                  .toInt(),
              1);
    EXPECT_DOUBLE_EQ(Valor("select imp_efectivo_en_caja from cortes_resumen").toDouble(), 106.5);

    // the ticket: its text file and its print job
    QFile ticket(carpeta.path() + "/Ticket_Caja1.txt");
    ASSERT_TRUE(ticket.open(QIODevice::ReadOnly));
    const QString impreso = SinFecha(QString::fromLatin1(ticket.readAll()));
    EXPECT_TRUE(test::CasoDorado("pos/payments", "venta_completa").Compara("Ticket_Caja1.txt", impreso.toLatin1()));
    EXPECT_FALSE(QDir(captura).entryList({"*_Ticket_Caja1.prn"}, QDir::Files).isEmpty())
        << QDir(captura).entryList().join(" ").toStdString();

    // the window back at the selector, its grid empty
    EXPECT_EQ(venta->DataGridVenta->RecordCount(), 0);
    EXPECT_TRUE(ventana->cmbOperacion->isEnabled());
    EXPECT_TRUE(ventana->cmbOperacion->hasFocus());
}

// One article on two lines of a ticket: each line records the stock as it
// leaves it (9, then 8), as the stock reports read a line, not the stock
// after the whole ticket on both.
TEST_F(VentaCompleta, AnArticleOnTwoLinesRecordsTheStockAfterEachLine)
{
    Script script;
    AbreVentaConTicket(script);
    ASSERT_FALSE(HasFatalFailure());
    QTableView* g = ventana->GridVentas;
    g->setCurrentIndex(g->model()->index(venta->DataGridVenta->RecNo() - 1, 1));
    Captura("1001");
    Captura("1001");
    ASSERT_NEAR(venta->DataVenta->FieldByName("SubTotal").AsFloat(), 13, 1e-9) << script.Report().toStdString();
    EXPECT_TRUE(Paga(script, "20")) << script.Report().toStdString();

    EXPECT_EQ(Valor("select group_concat(concat_ws('|', id_articulo, cantidad, existencia_articulo) order by "
                    "id_articulo separator ' ') from movimientos_detalle")
                  .toString(),
              "1|-1|9 2|-1|8");
    EXPECT_DOUBLE_EQ(Valor("select existencia from articulos_existencias where cod_articulo='1001' and "
                           "cod_atributo1='' and sucursal=" + data::Quote(gSucursal))
                         .toDouble(),
                     8);
}
