/*
 * Drives a real sale window with key presses and lets tests check what reaches the database, the
 * header, the dialogs and the printouts. For each test the fixture empties and seeds the tables,
 * sets the globals, connects the common module and then the sale module, and replaces the printing
 * and import services with recorders. A test normally signs a cashier in with Cajero, shows the
 * window with Abre, starts an operation with Inicia and types with Teclea and Tecla. Dialogs are
 * answered by a Script, whose records Avisos and Modales read. TearDown takes everything down in
 * reverse, since window, modules and services share global state.
 */
#pragma once
// The sale window on the seeded database, offscreen, with a cashier that
// signs in and posts for real; the printouts and the automatic import are
// doubles. Shared by the window's tests.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFontMetrics>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QUrl>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include "pos/sale/CvnPideVendedor.h"
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include "core/datamodule/CvnDMComun.h"
#include "core/devices/CvnPuertoSerie.h"
#include "core/search/CvnFrmBusqueda.h"
#include "core/security/CvnPideUsuario.h"
#include "core/startup/CvnConfiguracion.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposScanner.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsValida.h"
#include "exchange/CvnImportacionAutomatica.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/DialogScript.h"
#include "pos/customers/CvnUtilsVenta.h"
#include "pos/cut/CvnCorte.h"
#include "pos/cut/CvnLimitesGrupoCliente.h"
#include "pos/payments/CvnImprimeTicket.h"
#include "pos/payments/CvnPagos.h"
#include "pos/payments/CvnTerminalBancaria.h"
#include "pos/till/CvnPideVentasRecuperar.h"
#include "pos/cut/CvnCambioDocumentos.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnEditaComponentes.h"
#include "pos/sale/CvnPideMonto.h"
#include "pos/sale/CvnPideOpciones.h"
#include "pos/till/CvnVentas.h"
#include "support/Pty.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/EscanerPrueba.h"
#include "support/corvanta/ModuloComun.h"
#include "support/corvanta/ModuloVenta.h"

using ui::testing::Kind;
using ui::testing::Script;

// The login answered by the user `clave`.
inline ui::testing::ModalHandler Identifica(const QString& clave)
{
    // The handler keeps its own copy of `clave`, so it may run after this call has returned. It
    // sets gUsuario directly, with nothing typed into the login, and answers 1; a dialog of
    // another class gets 0 and leaves gUsuario as it was.
    return [clave](QDialog& d) {
        if (!qobject_cast<TFrmIdentificacion*>(&d))
            return 0;
        gUsuario = clave;
        return 1;
    };
}

// SetUp leaves nobody signed in and no window open, so each test chooses its cashier, its cut and
// the moment at which the window appears.
class VentanaVentas : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        // A fatal failure in SetUp keeps the test body from running, but GoogleTest still calls
        // TearDown, which can then find the modules not yet connected.
        ASSERT_FALSE(test::CreaBaseCorvanta().isEmpty());
        ASSERT_TRUE(trabajo.isValid());
        QDir().mkpath(trabajo.path() + "/impresora");
        // The environment and the globals are set before the modules connect and the till
        // registers. The folder is this test's own temporary one.
        qputenv("NODO", "CAJA01");
        qputenv("PRINTER", (trabajo.path() + "/impresora/").toUtf8());
        gDirectorioTrabajo = trabajo.path() + "/";
        gSucursal = "001";
        // Globals outlive the fixture within the process, so these are set here explicitly and not
        // left as an earlier test had them.
        gUsaMonedero = false;
        gUsaMesaRegalos = false;
        gUsaSeries = false;
        gEsFarmacia = false;
        gPuertoScaner.clear();
        gBaudRatePuertoScaner = 0;
        // Clears what earlier runs left, then fixes the settings the tests count on. The functions
        // deleted here are the same eight inserted further down, which would otherwise be there
        // twice.
        for (const char* sql :
             {"delete from cajas", "delete from cortes_resumen",
              "delete from importacion_cambios_precios_maestro",
              "delete from fun_funciones where id_funcion in (1,2,3,5,7,28,47,52)",
              "delete from fun_derechos where funcion in (5,28,47)", "delete from pagos where cod_pago='DOL'",
              "update generales set decimales=2, precios_con_impuesto_incluido='N',"
              " pedir_fondo_inicio='S', aplica_nuevos_precios='N', cantidad_minima=0.001,"
              " cantidad_maxima=1000, permite_vender_sin_existencia='S'",
              "update movimientos_tipos set permite_modificar_articulo_registrado=''",
              "update movimientos_tipos set ticket_o_factura='T' where codigo_movimiento='010'"})
            Ejecuta(sql);
        for (const char* t : {"cortes_detalle", "movimientos_maestro", "movimientos_detalle"})
            Ejecuta(QString("delete from ") + t);
        Ejecuta("update generales set nombre_cajero='CAJERO'");
        // Through test::Exec, with its result ignored, because the row may already exist; the
        // update that follows gives it the expected name in either case. The users below are
        // treated the same way.
        test::Exec("insert into sucursales (id_sucursal) values ('001')");
        Ejecuta("update sucursales set nombre='MATRIZ' where id_sucursal='001'");
        for (const char* u : {"00", "01", "03"})
            test::Exec(QString("insert into fun_usuarios (clave_usuario, nombre, estatus) values "
                               "('%1', 'CAJERO', 'A')")
                           .arg(u));
        Ejecuta("update fun_usuarios set grupo='', nombre='CAJERO' where clave_usuario in "
                "('00','01','03')");
        // function 1 (the cashier's sign-in) asks for a key; 3 (a new cut) does not
        for (int f : {1, 2, 3, 5, 7, 28, 47, 52})
            Ejecuta(QString("insert into fun_funciones (id_funcion, descripcion, con_clave,"
                            " registra_auditoria) values (%1, 'funcion %1', '%2', 'N')")
                        .arg(f)
                        .arg(f == 2 || f == 3 ? "N" : "S"));
        // the supervisor may delete lines; the cashier 03 may not
        Ejecuta("insert into fun_derechos values ('U', '00', 5, 'S', 'S')");
        Ejecuta("insert into fun_derechos values ('U', '00', 28, 'S', 'S')");

        dm = test::ConectaDMComun();
        ASSERT_TRUE(dm);
        ASSERT_TRUE(dm->CargaGenerales());
        ASSERT_TRUE(dm->RegistraCaja());
        // The table of tills was emptied above, so this one is registered as number 1. Corte
        // writes that 1 literally as the till of the cut, and the two have to match.
        ASSERT_EQ(gCaja, 1);
        venta = test::ConectaDMVenta();
        ASSERT_TRUE(venta);
        InicializaEstadoVenta();

        // The doubles answer true, as if the printing had succeeded, and note each printout as
        // text in `impresos`, here "ticket" and the folio. They capture `this`, so they must not
        // outlive the fixture.
        ServiciosImprimeTicket.ImprimeTicketVenta = [this](int folio, int, bool, auto&&, auto&&) {
            impresos << QString("ticket %1").arg(folio);
            return true;
        };
        ServiciosImprimeTicket.ImprimeTicketMovimientoCaja =
            [this](int folio, const QString& codigo, const QString& titulo, double importe, bool,
                   const QDateTime&, int, QString&) {
                impresos << QString("%1 %2 %3 %4").arg(codigo).arg(folio).arg(titulo).arg(importe);
                return true;
            };
        ServiciosImportacionAutomatica.EjecutaImportacionAutomatica =
            [this](bool, const QString&, QStatusBar*) { ++importaciones; };
    }

    void TearDown() override
    {
        // The window goes first because it works on the modules; the sale module then goes before
        // the common one, the reverse of how they were connected.
        ventana.reset();
        // Drops the lambdas that hold `this`; left in the global services, they would point to a
        // destroyed fixture.
        ServiciosImprimeTicket = {};
        ServiciosImportacionAutomatica = {};
        test::DescartaDMVenta(venta);
        test::DescartaDMComun(dm);
        InicializaEstadoVenta();
        // A sign-in leaves its cut and its user in globals; cleared, the next test starts with
        // nobody at the till.
        gFolioCorte = 0;
        gFechaHoraCorte = QDateTime();
        gSucursal.clear();
        gUsuario.clear();
    }

    // The assertion returns from Ejecuta alone: after a failed statement the test counts as
    // failed, but the caller goes on with its next line.
    void Ejecuta(const QString& sql) { ASSERT_EQ(test::Exec(sql), "") << sql.toStdString(); }

    // The cashier `clave` signs in (the one assigned is released first) and
    // continues his open cut, opened here when he has none.
    void Cajero(const QString& clave)
    {
        DesasignaCajero();
        // Only a cashier without an open cut gets one, with a fund of 0. A test that needs another
        // fund calls Corte first, and that cut is the one continued here.
        if (test::Valor("select count(*) from cortes_resumen where estatus_corte='A' and "
                        "cajero_corte='" + clave + "'")
                .toInt() == 0)
            Corte(0, clave);
        // Covers the sign-in only: one dialog is expected, and Done confirms that it did appear. A
        // test's own Script is best created after this call.
        Script script;
        script.Modal(Identifica(clave));
        QString mensaje;
        ASSERT_TRUE(AsignaCajero(mensaje)) << script.Report().toStdString();
        ASSERT_EQ(mensaje, "");
        ASSERT_TRUE(script.Done()) << script.Report().toStdString();
        ASSERT_EQ(venta->DataVenta->FieldByName("Cajero").AsString(), clave);
    }

    // The window shown and active, the selector focused.
    void Abre()
    {
        ventana = std::make_unique<TfrmVentas>();
        ventana->show();
        // Keys are sent to QApplication::focusWidget(), which is null while no window of the
        // application is active, so activation has to be settled before the focus is given.
        ventana->activateWindow();
        QApplication::setActiveWindow(ventana.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
        ventana->cmbOperacion->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(ventana->cmbOperacion->hasFocus());
    }

    // Enter on the selector's operation: the start runs in the grid.
    void Inicia(const QString& codigo = "010")
    {
        // The text is set whole, without key presses; it is the Enter that starts the operation.
        // Needs the window opened by Abre.
        ventana->cmbOperacion->setEditText(codigo);
        QTest::keyClick(ventana->cmbOperacion, Qt::Key_Return);
        Activa();
    }

    // The window active again after a dialog, as the user sees it.
    void Activa()
    {
        ventana->activateWindow();
        QApplication::setActiveWindow(ventana.get());
        QApplication::processEvents();
    }

    // A key to the focused control, then the window active again.
    void Tecla(QKeyCombination tecla)
    {
        // The key is delivered before keyClick returns, so a Script for a dialog that the key
        // opens has to be in place beforehand.
        QTest::keyClick(QApplication::focusWidget(), tecla.key(), tecla.keyboardModifiers());
        Activa();
    }

    // Typed into the code column of the current line, then Enter.
    void Teclea(const QString& codigo)
    {
        QTableView* g = ventana->GridVentas;
        const int columna = 1;   // "Código Artículo"
        // RecNo counts from 1 and the model's rows from 0: record 1 is row 0.
        g->setCurrentIndex(g->model()->index(venta->DataGridVenta->RecNo() - 1, columna));
        // The focused widget is looked up again for each character, because the first one can open
        // the cell's editor, which then receives the rest. Codes have to be plain ASCII.
        for (QChar c : codigo)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        Tecla(Qt::Key_Return);
    }

    double Encabezado(const char* campo) const
    {
        return venta->DataVenta->FieldByName(campo).AsFloat();
    }

    static QStringList Avisos(const Script& script)
    {
        // Keeps the texts in order of appearance and passes over other modal dialogs, such as the
        // login.
        QStringList r;
        for (const auto& rec : script.Records(Kind::Modal))
            if (rec.className == QLatin1String("TFrmAviso"))
                r << rec.text;
        return r;
    }

    static int Modales(const Script& script, const char* clase)
    {
        int n = 0;
        // Compares the exact class name, so a dialog of a derived class is not counted.
        for (const auto& rec : script.Records(Kind::Modal))
            if (rec.className == QLatin1String(clase))
                ++n;
        return n;
    }

    // The cashier's cut, opened earlier today on this till with its fund.
    void Corte(double fondo, const QString& clave = "03")
    {
        // The marker %2 appears twice and a single arg fills both, so the opening fund is also the
        // cash in the till. Branch 001 and till 1 are those of SetUp.
        Ejecuta(QString("insert into cortes_resumen (sucursal, fecha_hora_corte, cajero_corte,"
                        " folio_corte, caja_corte, estatus_corte, estatus_proceso, fondo_inicio,"
                        " imp_efectivo_en_caja) values ('001', now(), '%1', 7, 1, 'A', 'VP', %2,"
                        " %2)")
                    .arg(clave)
                    .arg(fondo));
    }

    // The fund operations the cut holds: code, amount and who authorised it.
    static QStringList Fondos()
    {
        QStringList r;
        data::Query q(DMComun->Conexion0());
        q.SetSQL("select cod_movimiento, importe_pago_pesos, quien_autorizo from cortes_detalle "
                 "where cod_movimiento in ('FOIA','FOIR') order by fecha_hora_movim, id_pago");
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value; if the
        // query fails, the test is marked as failed.
        EXPECT_TRUE(q.Open()) << q.LastError().toStdString();
        // Each entry reads like "FOIA 500 00". QString::number keeps six significant digits,
        // enough for small funds, and an operation without authoriser ends in a blank.
        for (q.First(); !q.Eof(); q.Next())
            r << q.FieldByName("cod_movimiento").AsString().trimmed() + " " +
                     QString::number(q.FieldByName("importe_pago_pesos").AsFloat()) + " " +
                     q.FieldByName("quien_autorizo").AsString().trimmed();
        return r;
    }

    // Members are destroyed in reverse order, so the window goes before the modules and the folder
    // after them.
    QTemporaryDir trabajo;
    std::unique_ptr<TDMComun> dm;
    std::unique_ptr<TDMVenta> venta;
    std::unique_ptr<TfrmVentas> ventana;
    QStringList impresos;   // the printouts, in order
    // Counts the calls to the automatic import, which does nothing else here.
    int importaciones = 0;
};
