// An order made after another is the same as the order made first. For
// every operation type the order form offers (tipo_de_operacion 'M' in the
// registry), an order A with every optional part set (several lines, line
// discounts and rebates, free pieces, a size matrix, the order's discount
// and rebate, a supplier with its payable, received quantities, a supplier's
// receipt with an article whose serial numbers the series window generates,
// applied to stock, printed) is made in the order data module the form keeps for the
// whole run, the form starts a new order as it does after each one, the
// database is put back as new, and an order B (one line, saved, applied,
// printed) is made: B's stored rows (every table of the database), its
// printout and what it asked must equal B made first in a process of its
// own (this executable started again) on a database as new. A of every type
// comes before B, so a state one type leaves another to find is seen too.
// An inventory count and a price-change document are checked the same
// way through the menu's windows.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <cmath>
#include <iostream>
#include <map>

#include "backoffice/articles/CvnBuscaConteo.h"
#include "backoffice/articles/CvnCambioCostos.h"
#include "backoffice/articles/CvnEditaCambioPrecios.h"
#include "backoffice/articles/CvnEditaConteo.h"
#include "backoffice/purchasing/CvnBuscaPedidos.h"
#include "backoffice/purchasing/CvnCapturaLotesRecetas.h"
#include "backoffice/purchasing/CvnCapturaPedidos.h"
#include "backoffice/purchasing/CvnCapturaSeries.h"
#include "backoffice/purchasing/CvnCuentasPagarInicial.h"
#include "backoffice/shell/CvnCatalogos.h"
#include "core/util/CvnClasesOperacion.h"
#include "pos/sale/CvnPideMonto.h"
#include "support/corvanta/ArnesCatalogo.h"
#include "backoffice/purchasing/CvnImprimePedido.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/ImpresionPedidos.h"

namespace {

using ui::testing::Script;

// The copies of the database as new are kept under this prefix.
const QString kCopia = QStringLiteral("zzp_");

class PedidosEstado : public test::ImpresionPedidos {
protected:
    void SetUp() override
    {
        ImpresionPedidos::SetUp();
        if (!dm)
            return;
        // stock enough for the outgoing types, sizes included
        Ejecuta("update articulos_existencias set existencia=1000 where sucursal='001' and "
                "cod_articulo in ('A100','A200','G600','E500')");
        // every order type prints the fixed layout to this till's folder
        Ejecuta("update movimientos_tipos set desglosa_impuestos='S', imprime_total_con_letras='S', "
                "formato_impresion='', puerto_impresion_factura='', numero_copias_a_imprimir=1 "
                "where tipo_de_operacion='M'");
        Ejecuta("delete from provedores_maestro where cod_provedor='PRV01'");
        ASSERT_EQ(test::InsertaFila("provedores_maestro", {{"cod_provedor", "PRV01"},
                                                           {"nombre", "PROVEEDOR UNO"},
                                                           {"dias_credito", 30}}),
                  "");
        // a branch that keeps the serial numbers of what it receives
        gUsaSeries = true;
        // the save's questions asked as the form asks them
        pedidos->Hooks.PideCuentaPorPagar = [](TDMPedidos& p, int id) {
            QString error;
            return PideCuentaPorPagar(p, id, error);
        };
    }
    void TearDown() override
    {
        for (const QString& t : copias)
            test::Exec("drop table if exists " + kCopia + t);
        gUsaSeries = false;
        ImpresionPedidos::TearDown();
    }

    static void Ejecuta(const QString& sql) { ASSERT_EQ(test::Exec(sql), "") << sql.toStdString(); }

    QStringList copias;                   // every table, copied as new
    std::map<QString, QString> sumas;     // each table's checksum and next id as new
    QStringList contestado;               // what the payable's dialog showed

    static QStringList Tablas()
    {
        QStringList r;
        data::Connection c;
        if (!c.Open(data::Kind::MySql, test::ConnectionText(), test::DatabaseName()))
            return r;
        QSqlQuery q(c.Database());
        q.exec("select table_name from information_schema.tables where table_schema=database() and "
               "table_type='BASE TABLE' order by table_name");
        while (q.next())
            if (!q.value(0).toString().startsWith(kCopia))
                r << q.value(0).toString();
        return r;
    }

    // A table's rows and the next id it gives: a table whose rows came back
    // but whose counter moved on is not as new.
    static std::map<QString, QString> Sumas(const QStringList& tablas)
    {
        std::map<QString, QString> r;
        data::Connection c;
        if (!c.Open(data::Kind::MySql, test::ConnectionText(), test::DatabaseName()))
            return r;
        QSqlQuery q(c.Database());
        q.exec("checksum table " + tablas.join(','));
        while (q.next())
            r[q.value(0).toString().section('.', -1)] = q.value(1).toString();
        q.exec("select table_name, auto_increment from information_schema.tables where table_schema=database()");
        while (q.next())
            if (r.count(q.value(0).toString()))
                r[q.value(0).toString()] += "/" + q.value(1).toString();
        return r;
    }

    // This process's printers and folders.
    void Rutas()
    {
        Ejecuta("update cajas set impresora_pedidos=" + data::Quote(pedidosDir) + ", impresora_ticket=" +
                data::Quote(ticketsDir) + " where numero=3");
    }

    // The database as this test set it up is "new": every table copied once
    // and put back whenever it changed; a table made since is dropped. A
    // process started to make B first takes the new database of the process
    // that started it (`base`).
    void BaseNueva(const QString& base = {})
    {
        if (copias.isEmpty()) {
            copias = Tablas();
            ASSERT_FALSE(copias.isEmpty());
            if (!base.isEmpty()) {
                for (const QString& t : copias) {
                    Ejecuta("truncate table " + t);
                    Ejecuta("insert into " + t + " select * from " + base + "." + kCopia + t);
                }
                Rutas();
            }
            for (const QString& t : copias) {
                Ejecuta("drop table if exists " + kCopia + t);
                Ejecuta("create table " + kCopia + t + " like " + t);
                Ejecuta("insert into " + kCopia + t + " select * from " + t);
            }
            sumas = Sumas(copias);
        } else {
            for (const QString& t : Tablas())
                if (!copias.contains(t))
                    Ejecuta("drop table " + t);
            const auto ahora = Sumas(copias);
            for (const QString& t : copias) {
                if (ahora.count(t) && sumas.count(t) && ahora.at(t) == sumas.at(t))
                    continue;
                Ejecuta("truncate table " + t);
                Ejecuta("insert into " + t + " select * from " + kCopia + t);
            }
        }
        for (const QString& d : {pedidosDir, ticketsDir, gDirectorioTrabajo})
            for (const QString& f : QDir(d).entryList(QDir::Files))
                QFile::remove(d + f);
        contestado.clear();
    }

    // What the order form does for a new order of that type (its show):
    // the module's sets emptied, its header as new, the payable read.
    void NuevoComoForma(const QString& tipo)
    {
        TDMPedidos& p = *pedidos;
        gModoEdicion = QLatin1Char('N');
        p.AtributosModificados = false;
        p.VerificaSeries = gUsaSeries;
        dm->CargaGenerales();
        p.LimpiaImpuestosPedido();
        for (data::DataSet* d : {p.DataGridSeries.get(), p.DataGridLotesRecetas.get(), p.DataCantidades.get()}) {
            d->CheckBrowseMode();
            d->EmptyDataSet();
        }
        p.DataGridPedido->SetSort(QString());
        p.ContadorComponentes = 0;
        p.DataCantidades->Append();
        p.DataCantidades->FieldByName("Cantidad").SetAsFloat(0);
        p.DataCantidades->FieldByName("CantidadPedido").SetAsFloat(0);
        p.DataCantidades->Post();
        p.SucursalOrigen.clear();
        p.SucursalDestino.clear();
        p.ObservacionesPedido.clear();
        Nuevo(tipo);
        p.FechaCaptura = p.FechaPedido;
        const QString pide = DMComun->DataTipoMov->FieldByName("pide_provedor").AsString().trimmed();
        const QString movim = DMComun->DataTipoMov->FieldByName("tipo_movim").AsString().trimmed();
        if (pide == "S" || pide == "P") {
            p.CodProvedor = QStringLiteral("PRV01");
            p.SucursalDestino = gSucursal;
        } else if (movim == "E") {
            p.SucursalDestino = gSucursal;
        } else if (movim == "S") {
            p.SucursalOrigen = gSucursal;
        }
        p.MonedaPedido = DMComun->DataTipoMov->FieldByName("tipo_moneda_factura").AsString().trimmed();
        p.Previos = {p.CodMovimiento, p.CodProvedor, p.SucursalOrigen, p.SucursalDestino,
                     p.NumPedido,     p.ObservacionesPedido, p.FechaPedido};
        p.RenglonModificado = false;
        CargaCuentaPorPagar(p, p.IdPedidoActual, p.CodProvedor);
    }

    // The payable's dialog: what it offers is recorded, the invoice number
    // typed, "Aceptar".
    void CuentaPorPagar(Script& script, const QString& factura)
    {
        script.Modal([this, factura](QDialog& d) {
            auto* f = qobject_cast<TfrmCuentasPagarInicial*>(&d);
            if (!f)
                return 0;
            contestado << "factura=" + f->edtNumFactura->text() + " importe=" + f->edtImpfactura->text() +
                              " dias=" + f->edtDias->text();
            f->edtNumFactura->setText(factura);
            QApplication::setActiveWindow(f);
            if (!QTest::qWaitForWindowActive(f))
                return 0;
            f->BtnAceptar->setFocus();
            f->done(1);
            return ui::testing::DialogResult;
        });
    }

    // An order of that type: with everything optional (A) or one plain line
    // (B); saved, applied, printed.
    void Hace(const QString& tipo, bool completo, Script& script)
    {
        NuevoComoForma(tipo);
        TDMPedidos& p = *pedidos;
        const bool pagar = !p.CodProvedor.isEmpty() &&
                           DMComun->DataTipoMov->FieldByName("tipo_movim").AsString().trimmed() == "E";
        // A of a supplier's receipt takes an article with serial numbers
        const bool series = completo && pagar && gUsaSeries;
        if (completo) {
            ASSERT_TRUE(Renglon("G600", 10, 12.5, 8, 10, 2.5, 2)) << tipo.toStdString();
            ASSERT_TRUE(Renglon("E500", 3, 4.30, 3, 5)) << tipo.toStdString();
            ASSERT_TRUE(RenglonMatriz("A200", 50, 3, 3, 5)) << tipo.toStdString();
            Celda(50, "A200", "ROJ", "", 1, 1);
            Celda(50, "A200", "AZU", "", 2, 2);
            data::DataSet& t = *p.DataPedido;
            t.Edit();
            t.FieldByName("DescuentoFinVenta").SetAsFloat(7.5);
            t.FieldByName("BonificaFinVenta").SetAsFloat(3.33);
            t.Post();
            p.CalculaTotalPedido();
            if (series) {
                ASSERT_TRUE(Renglon("S700", 2, 100)) << tipo.toStdString();
            }
            p.NumPedido = QStringLiteral("PA-1");
            p.ObservacionesPedido = QStringLiteral("Entregar en anden 2");
        } else {
            ASSERT_TRUE(Renglon("A100", 2, 10)) << tipo.toStdString();
        }
        if (series)
            // received, the series window asks a number for each unit: a run
            // generated from a prefix
            script.Modal([](QDialog& d) {
                auto* f = qobject_cast<TFrmCapturaSeries*>(&d);
                if (!f)
                    return 0;
                f->edtPrefijo->setText(QStringLiteral("SN-A"));
                f->edtNumeroInicial->setText(QStringLiteral("1"));
                f->edtIncremento->setText(QStringLiteral("1"));
                QTest::keyClick(f->btnGenerar, Qt::Key_Space);
                f->btnTerminar->click();
                return ui::testing::DialogResult;
            });
        if (pagar)
            CuentaPorPagar(script, completo ? QStringLiteral("FAC-A1") : QStringLiteral("FAC-B1"));
        // F10 and F3 as the form runs them
        p.FolioAsignado = false;
        p.DataGridLotesRecetas->EmptyDataSet();
        EXPECT_TRUE(Guarda()) << tipo.toStdString() << (completo ? " A" : " B");
        p.GeneraFaltante = false;
        p.FolioAsignado = false;
        if (series)
            gModoEdicion = QLatin1Char('R');   // the saved order received
        EXPECT_TRUE(Afecta()) << tipo.toStdString() << (completo ? " A" : " B");
        p.GeneraFaltante = false;
        ASSERT_TRUE(BuscaTipoMovimiento(tipo));
        ImprimePedido();
        Cierra();
    }

    // B as stored and printed: the rows of every table that changed from
    // the database as new (dates and times left out, they are the clock's),
    // the printers' jobs and what it asked.
    QString Huella(const Script& script)
    {
        static const QRegularExpression tiempo(
            R"(\d{1,2} [A-Za-z]{3} \d{4}|\d{1,2}[/-]\d{1,2}[/-]\d{2,4}|\d{4}[/-]\d{2}[/-]\d{2}|\d{1,2}:\d{2}(:\d{2})?)");
        QString r;
        data::Connection c;
        if (!c.Open(data::Kind::MySql, test::ConnectionText(), test::DatabaseName()))
            return c.LastError();
        const auto ahora = Sumas(copias);
        for (const QString& t : Tablas()) {
            if (ahora.count(t) && sumas.count(t) && ahora.at(t) == sumas.at(t))
                continue;
            QSqlQuery q(c.Database());
            if (!q.exec(QString("select * from %1").arg(t)))
                continue;
            QStringList filas;
            while (q.next()) {
                QStringList campos;
                const QSqlRecord reg = q.record();
                for (int i = 0; i < reg.count(); ++i) {
                    const QString nombre = reg.fieldName(i).toLower();
                    if (nombre.contains("fecha") || nombre.contains("hora"))
                        continue;
                    // a text column may carry the moment too (the audit's "18 Dic 2026 07:33")
                    campos << nombre + "=" + q.value(i).toString().replace(tiempo, "<t>");
                }
                filas << campos.join('|');
            }
            filas.sort();
            r += QString("[%1]\n%2\n").arg(t, filas.join('\n'));
        }
        for (const QString& d : {pedidosDir, ticketsDir, gDirectorioTrabajo}) {
            QStringList archivos = QDir(d).entryList(QDir::Files, QDir::Name);
            for (const QString& f : archivos) {
                QFile a(d + f);
                if (!a.open(QIODevice::ReadOnly))
                    continue;
                QString texto = QString::fromLatin1(a.readAll());
                texto.replace(tiempo, "<t>");
                r += "[impreso " + QDir(gDirectorioTrabajo).relativeFilePath(d + f) + "]\n" + texto + "\n";
            }
        }
        // each question or window with its title and what it showed
        QStringList vistas;
        for (const ui::testing::Record& v : script.Records())
            vistas << v.caption + " | " + v.objectName + " | " + v.text;
        QString preguntas = "[preguntas]\n" + vistas.join('\n') + "\n[cuenta por pagar]\n" +
                            contestado.join('\n') + "\n[sin respuesta]\n" + script.Failures().join('\n');
        preguntas.replace(tiempo, "<t>");
        return r + preguntas;
    }

    // B made first by this executable started again (test `prueba`, made
    // `hijo`) on the database as new: what it stored, printed and asked.
    QString PrimeroEnOtroProceso(const QString& prueba, const QString& hijo)
    {
        const QString archivo = trabajo.path() + "/huella_b.txt";
        QFile::remove(archivo);
        QProcess proceso;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert("CORVANTA_PEDIDO_HIJO", hijo);
        entorno.insert("CORVANTA_PEDIDO_HUELLA", archivo);
        entorno.insert("CORVANTA_PEDIDO_BASE", test::DatabaseName());
        proceso.setProcessEnvironment(entorno);
        proceso.setProcessChannelMode(QProcess::MergedChannels);
        proceso.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + prueba});
        EXPECT_TRUE(proceso.waitForFinished(300000));
        const QString salida = QString::fromLocal8Bit(proceso.readAll());
        EXPECT_EQ(proceso.exitCode(), 0) << salida.toStdString();
        QFile f(archivo);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << salida.toStdString();
        return QString::fromUtf8(f.readAll());
    }

    // The operation types the order form offers, from the registry.
    static QStringList Tipos()
    {
        QStringList r;
        data::Query q(DMComun->Conexion0());
        q.SetSQL("select codigo_movimiento from movimientos_tipos where tipo_de_operacion='M' "
                 "order by codigo_movimiento");
        if (q.Open())
            for (q.First(); !q.Eof(); q.Next())
                r << q.FieldByName("codigo_movimiento").AsString().trimmed();
        return r;
    }
};

TEST_F(PedidosEstado, AnOrderMadeAfterAnotherIsTheSameAsMadeFirst)
{
    // a window nobody answers is part of what an order asked: B's are
    // compared, not failed on
    struct Silencio {
        std::function<void(const QString&)> antes = ui::testing::SetFailureReporter([](const QString&) {});
        ~Silencio() { ui::testing::SetFailureReporter(antes); }
    } silencio;
    const QStringList tipos = Tipos();
    ASSERT_FALSE(tipos.isEmpty()) << "the registry offers no order type";
    // in a process of its own (this executable again), B made first on a
    // new database: its print is written to the file given
    const QString hijo = qEnvironmentVariable("CORVANTA_PEDIDO_HIJO");
    if (!hijo.isEmpty()) {
        ASSERT_TRUE(tipos.contains(hijo)) << hijo.toStdString();
        BaseNueva(qEnvironmentVariable("CORVANTA_PEDIDO_BASE"));
        Script primero;
        Hace(hijo, false, primero);
        QFile f(qEnvironmentVariable("CORVANTA_PEDIDO_HUELLA"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Huella(primero).toUtf8());
        return;
    }
    BaseNueva();   // the database as new, copied for the processes that make B first
    QStringList hechos;
    bool primeraVuelta = true;
    for (const QString& tipo : tipos) {
        SCOPED_TRACE(tipo.toStdString());
        const QString esperado =
            PrimeroEnOtroProceso("PedidosEstado.AnOrderMadeAfterAnotherIsTheSameAsMadeFirst", tipo);
        if (HasFailure())
            return;

        // A of every type, then B in the same process on a database made
        // new again
        for (const QString& a : tipos) {
            SCOPED_TRACE("A: " + a.toStdString());
            BaseNueva();
            Script script;
            Hace(a, true, script);
            if (primeraVuelta && qEnvironmentVariableIsSet("CORVANTA_HUELLAS")) {
                QFile h(qEnvironmentVariable("CORVANTA_HUELLAS") + "/A " + a + ".txt");
                if (h.open(QIODevice::WriteOnly))
                    h.write(Huella(script).toUtf8());
            }
            if (primeraVuelta && !script.Failures().isEmpty())
                std::cout << a.toStdString() << ", A: " << script.Failures().join("; ").toStdString() << "\n";
            if (HasFatalFailure())
                return;
        }
        primeraVuelta = false;
        BaseNueva();
        Script despues;
        Hace(tipo, false, despues);
        const QString obtenido = Huella(despues);
        EXPECT_EQ(obtenido.toStdString(), esperado.toStdString());
        if (qEnvironmentVariableIsSet("CORVANTA_HUELLAS")) {
            QFile h(qEnvironmentVariable("CORVANTA_HUELLAS") + "/" + tipo + ".txt");
            if (h.open(QIODevice::WriteOnly))
                h.write((esperado + "\n=====\n" + obtenido).toUtf8());
        }
        hechos << tipo;
    }
    std::cout << "hechos: " << hechos.join(", ").toStdString() << "\n"
              << "lotes de receta y pedido por el faltante: en la ventana del pedido "
                 "(PedidosVentanaEstado)\n";
}

// An order made after another in the order window itself: each order in a
// window the browser opens (its show resets the module for the new order),
// its header chosen in its combos, saved with F10, closed, opened again to
// receive or supply it, applied with F3 as the window asks it, printed with
// F8 and closed. The branch is a pharmacy of profile 027, so what a receipt
// receives of a controlled article asks its lots. A takes every optional
// part (several lines with discounts, rebates and free pieces, the order's
// discount, a number and remarks, serial numbers, lots, a shortfall applied
// "así" and its new order); B one line received whole.
class PedidosVentanaEstado : public PedidosEstado {
protected:
    void SetUp() override
    {
        PedidosEstado::SetUp();
        if (!dm)
            return;
        gEsFarmacia = true;
        gCodigoPerfilCliente = QStringLiteral("027");
        Ejecuta("update articulos_maestro set cod_cate4='AC' where cod_articulo in ('A100','G600')");
        // another branch for the transfers' origin or destination
        Ejecuta("delete from sucursales where id_sucursal in ('001','002')");
        Ejecuta("insert into sucursales (id_sucursal, nombre) values ('001','CENTRO'),('002','NORTE')");
        for (int f : {223, 401, 402, 403, 405, 406, 632, 633})
            ASSERT_EQ(test::SiembraFuncion(f, "Pedidos " + QString::number(f), true, false), "");
        Ejecuta("update fun_funciones set con_clave='N' where id_funcion in (16, 404, 407, 411)");
        dm->CargaGenerales();
    }
    void TearDown() override
    {
        Ventanas();
        gEsFarmacia = false;
        gCodigoPerfilCliente.clear();
        PedidosEstado::TearDown();
    }

    // Every order window still open, closed as its Esc closes it.
    static void Ventanas()
    {
        QList<QPointer<QWidget>> abiertas;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmCapturaPedidos*>(w) && w->isVisible())
                abiertas << w;
        Script script;
        for (const QPointer<QWidget>& w : abiertas)
            if (w) {
                script.Modal(7);   // what was typed is not kept
                w->close();
            }
        QApplication::processEvents();
    }

    TfrmCapturaPedidos* Abre(QChar modo)
    {
        gModoEdicion = modo;
        if (modo == QLatin1Char('N'))
            pedidos->DataPedidoMaestro->Close();
        TfrmCapturaPedidos* f = AbreCapturaPedidos();
        if (f) {
            QApplication::setActiveWindow(f);
            EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        }
        return f;
    }

    // A command of the window, as its key runs it once its buttons are
    // brought up to date.
    static void Comando(TfrmCapturaPedidos* f, QAction* a)
    {
        f->ActualizaBotones();
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
        a->trigger();
        QApplication::processEvents();
    }

    // A header combo given a code and left.
    static bool Combo(TfrmCapturaPedidos* f, QComboBox* c, const QString& codigo)
    {
        c->setEditText(codigo);
        return c == f->cmbOperacion ? f->cmbOperacionExit() : f->SaleSucursalOProvedor(c);
    }

    void HaceVentana(const QString& tipo, bool completo, Script& script)
    {
        TDMPedidos& p = *pedidos;
        TfrmCapturaPedidos* f = Abre(QLatin1Char('N'));
        ASSERT_TRUE(f);
        ASSERT_TRUE(Combo(f, f->cmbOperacion, tipo)) << tipo.toStdString();
        // what the type asks: a supplier, or the branch it comes from or goes to
        const QString movim = DMComun->DataTipoMov->FieldByName("tipo_movim").AsString().trimmed();
        const QString pide = DMComun->DataTipoMov->FieldByName("pide_provedor").AsString().trimmed();
        if (pide == "S" || pide == "P") {
            ASSERT_TRUE(Combo(f, f->cmbProvedor, "PRV01"));
        } else if (pide == "E") {
            ASSERT_TRUE(Combo(f, movim == "E" ? f->cmbSucursalOrigen : f->cmbSucursalDestino, "002"));
        }
        const bool pagar = !p.CodProvedor.isEmpty() && movim == "E";
        const bool series = completo && pagar && gUsaSeries;
        if (completo) {
            ASSERT_TRUE(Renglon("G600", 10, 12.5, 0, 10, 2.5, 2)) << tipo.toStdString();
            ASSERT_TRUE(Renglon("E500", 3, 4.30, 0, 5)) << tipo.toStdString();
            ASSERT_TRUE(Renglon("A100", 4, 10, 0)) << tipo.toStdString();
            if (series) {
                ASSERT_TRUE(Renglon("S700", 2, 100, 0)) << tipo.toStdString();
            }
            data::DataSet& t = *p.DataPedido;
            t.Edit();
            t.FieldByName("DescuentoFinVenta").SetAsFloat(7.5);
            t.FieldByName("BonificaFinVenta").SetAsFloat(3.33);
            t.Post();
            p.CalculaTotalPedido();
            f->edtNumPedido->setText(QStringLiteral("PA-1"));
            f->MemoObservaciones->setText(QStringLiteral("Entregar en anden 2"));
        } else {
            ASSERT_TRUE(Renglon("A100", 2, 10, 0)) << tipo.toStdString();
        }
        f->LineasModificadas = true;
        Comando(f, f->mnuGuardar);
        EXPECT_GT(p.IdPedidoActual, 0) << tipo.toStdString() << (completo ? " A" : " B");
        const int id = p.IdPedidoActual;
        f->close();
        QApplication::processEvents();

        // opened again from the browser to receive or supply it
        QString error;
        ASSERT_TRUE(p.LocalizaPedidoMaestro(id, gSucursal, error)) << error.toStdString();
        ASSERT_TRUE(BuscaTipoMovimiento(tipo));
        p.MarcaCajaPedido(-int(gCaja), id);
        ASSERT_TRUE(p.LocalizaPedidoMaestro(id, gSucursal, error)) << error.toStdString();
        f = Abre(QLatin1Char('R'));
        ASSERT_TRUE(f);
        Comando(f, f->mnuRecibeTodo);   // all received
        if (completo) {
            // E500 short by one: applied "así", its shortfall a new order
            data::DataSet& g = *p.DataGridPedido;
            ASSERT_TRUE(g.Locate("Codigo", "E500"));
            g.Edit();
            g.FieldByName("CantidadRecibeSurte").SetAsFloat(2);
            g.Post();
            ASSERT_TRUE(p.ValidaRenglonPedido(false, true, true, 0));
            f->LineasModificadas = true;
        }
        script.Modal(6);   // "Desea Recibir ..." / "Hay faltantes ..."
        if (series)
            script.Modal([](QDialog& d) {
                auto* s = qobject_cast<TFrmCapturaSeries*>(&d);
                if (!s)
                    return 0;
                s->edtPrefijo->setText(QStringLiteral("SN-A"));
                s->edtNumeroInicial->setText(QStringLiteral("1"));
                s->edtIncremento->setText(QStringLiteral("1"));
                QTest::keyClick(s->btnGenerar, Qt::Key_Space);
                s->btnTerminar->click();
                return ui::testing::DialogResult;
            });
        {
            // the lots of what arrived or left of each controlled article
            const QString lote = completo ? QStringLiteral("LA-") : QStringLiteral("LB-");
            script.Modal([this, lote](QDialog& d) {
                auto* l = qobject_cast<TFrmCapturaLotesRecetas*>(&d);
                if (!l)
                    return 0;
                data::DataSet& r = *pedidos->DataGridLotesRecetas;
                int n = 0;
                for (r.First(); !r.Eof(); r.Next()) {
                    r.Edit();
                    r.FieldByName("Lote").SetAsString(lote + QString::number(++n));
                    r.FieldByName("FechaCaduca").SetAsString(QStringLiteral("DIC 2030"));
                    r.Post();
                }
                l->btnCancelar->click();
                return ui::testing::DialogResult;
            });
        }
        if (pagar)
            CuentaPorPagar(script, completo ? QStringLiteral("FAC-A1") : QStringLiteral("FAC-B1"));
        if (completo)
            script.Modal(6);   // "Desea generar un nuevo pedido por el faltante ?"
        Comando(f, f->mnuAfectar);
        EXPECT_EQ(p.EstatusPedido, "C") << tipo.toStdString() << (completo ? " A" : " B");
        Comando(f, f->mnuImprimir);
        f->close();
        QApplication::processEvents();
    }
};

TEST_F(PedidosVentanaEstado, AnOrderMadeInTheWindowAfterAnotherIsTheSameAsMadeFirst)
{
    struct Silencio {
        std::function<void(const QString&)> antes = ui::testing::SetFailureReporter([](const QString&) {});
        ~Silencio() { ui::testing::SetFailureReporter(antes); }
    } silencio;
    const QStringList tipos = Tipos();
    ASSERT_FALSE(tipos.isEmpty()) << "the registry offers no order type";
    const QString hijo = qEnvironmentVariable("CORVANTA_PEDIDO_HIJO");
    if (!hijo.isEmpty()) {
        ASSERT_TRUE(tipos.contains(hijo)) << hijo.toStdString();
        BaseNueva(qEnvironmentVariable("CORVANTA_PEDIDO_BASE"));
        Script primero;
        HaceVentana(hijo, false, primero);
        QFile f(qEnvironmentVariable("CORVANTA_PEDIDO_HUELLA"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Huella(primero).toUtf8());
        return;
    }
    BaseNueva();
    QStringList hechos;
    bool primeraVuelta = true;
    for (const QString& tipo : tipos) {
        SCOPED_TRACE(tipo.toStdString());
        const QString esperado = PrimeroEnOtroProceso(
            "PedidosVentanaEstado.AnOrderMadeInTheWindowAfterAnotherIsTheSameAsMadeFirst", tipo);
        if (HasFailure())
            return;
        for (const QString& a : tipos) {
            SCOPED_TRACE("A: " + a.toStdString());
            BaseNueva();
            Script script;
            HaceVentana(a, true, script);
            if (primeraVuelta && qEnvironmentVariableIsSet("CORVANTA_HUELLAS")) {
                QFile h(qEnvironmentVariable("CORVANTA_HUELLAS") + "/A ventana " + a + ".txt");
                if (h.open(QIODevice::WriteOnly))
                    h.write(Huella(script).toUtf8());
            }
            if (primeraVuelta && !script.Failures().isEmpty())
                std::cout << a.toStdString() << ", A: " << script.Failures().join("; ").toStdString() << "\n";
            if (HasFatalFailure())
                return;
        }
        primeraVuelta = false;
        BaseNueva();
        Script despues;
        HaceVentana(tipo, false, despues);
        const QString obtenido = Huella(despues);
        EXPECT_EQ(obtenido.toStdString(), esperado.toStdString());
        if (qEnvironmentVariableIsSet("CORVANTA_HUELLAS")) {
            QFile h(qEnvironmentVariable("CORVANTA_HUELLAS") + "/ventana " + tipo + ".txt");
            if (h.open(QIODevice::WriteOnly))
                h.write((esperado + "\n=====\n" + obtenido).toUtf8());
        }
        hechos << tipo;
    }
    std::cout << "hechos en la ventana: " << hechos.join(", ").toStdString() << "\n";
}

// The same order (A100, 10 at 10.00) of every order type, whatever its
// movement kind, worked in each mode of the registry through the window:
// new, it is typed and stored; edited, its quantity is typed again and
// stored; received, the whole is received and applied, and the stock moves
// as its movement kind says; closed, the browser adjusts an incoming one
// only. A mode added to the registry joins the walk
// and fails until its rule is written here.
TEST_F(PedidosVentanaEstado, EachModeWorksTheOrderAsItsModeDoes)
{
    struct Silencio {
        std::function<void(const QString&)> antes = ui::testing::SetFailureReporter([](const QString&) {});
        ~Silencio() { ui::testing::SetFailureReporter(antes); }
    } silencio;
    // a movement kind no order type has: a type of it as the types' form
    // writes one, after the first order type (gone again at the end)
    QStringList hechos;
    {
        const QStringList hay = Tipos();
        ASSERT_FALSE(hay.isEmpty()) << "the registry offers no order type";
        for (const TClaseOperacion& k : ClasesMovimiento()) {
            if (test::Valor("select count(*) from movimientos_tipos where tipo_de_operacion='M' and tipo_movim='" +
                            k.codigo + "'")
                    .toInt() > 0)
                continue;
            Ejecuta("drop temporary table if exists tipo_nuevo");
            Ejecuta("create temporary table tipo_nuevo as select * from movimientos_tipos where codigo_movimiento='" +
                    hay.first() + "'");
            Ejecuta("update tipo_nuevo set codigo_movimiento='ZM" + k.codigo + "', descripcion='PEDIDO " + k.codigo +
                    "', tipo_movim='" + k.codigo + "'");
            Ejecuta("insert into movimientos_tipos select * from tipo_nuevo");
            Ejecuta("drop temporary table tipo_nuevo");
            hechos << "ZM" + k.codigo;
        }
    }
    const QStringList tipos = Tipos();
    auto existencia = [] {
        return test::Valor("select existencia from articulos_existencias where sucursal='001' and "
                           "cod_articulo='A100' and cod_atributo1='' and cod_atributo2=''")
            .toDouble();
    };
    // the quantity stored, with the sign of the movement: out of the stock
    // is stored negative, into it positive (what moves nothing, as typed)
    auto pedida = [](int id) {
        return test::Valor(QString("select sum(cantidad_pedida) from pedidos_detalle where id_pedido=%1").arg(id))
            .toDouble();
    };
    auto signo = [](const QString& movim) { return movim == "S" ? -1 : movim == "E" ? 1 : 0; };
    // what the order's printing wrote, taken from the printer's folder
    auto impreso = [this](TfrmCapturaPedidos* f) {
        QDir d(pedidosDir);
        for (const QString& a : d.entryList(QDir::Files))
            d.remove(a);
        Comando(f, f->mnuImprimir);
        QString r;
        for (const QString& a : d.entryList(QDir::Files)) {
            QFile h(d.filePath(a));
            if (h.open(QIODevice::ReadOnly))
                r += QString::fromLatin1(h.readAll());
        }
        return r;
    };
    // what the window asks while it stores or applies: yes, the lots of a
    // controlled article, the supplier's invoice
    auto responde = [this](QDialog& d) {
        if (auto* l = qobject_cast<TFrmCapturaLotesRecetas*>(&d)) {
            data::DataSet& r = *pedidos->DataGridLotesRecetas;
            int n = 0;
            for (r.First(); !r.Eof(); r.Next()) {
                r.Edit();
                r.FieldByName("Lote").SetAsString("LM-" + QString::number(++n));
                r.FieldByName("FechaCaduca").SetAsString(QStringLiteral("DIC 2030"));
                r.Post();
            }
            l->btnCancelar->click();
            return ui::testing::DialogResult;
        }
        if (auto* f = qobject_cast<TfrmCuentasPagarInicial*>(&d)) {
            f->edtNumFactura->setText(QStringLiteral("FAC-M1"));
            QApplication::setActiveWindow(f);
            if (!QTest::qWaitForWindowActive(f))
                return 0;
            f->BtnAceptar->setFocus();
            f->done(1);
            return ui::testing::DialogResult;
        }
        return 6;
    };
    for (const QString& tipo : tipos) {
        SCOPED_TRACE(tipo.toStdString());
        BaseNueva();
        ASSERT_TRUE(BuscaTipoMovimiento(tipo));
        const QString movim = DMComun->DataTipoMov->FieldByName("tipo_movim").AsString().trimmed();
        const QString pide = DMComun->DataTipoMov->FieldByName("pide_provedor").AsString().trimmed();
        TDMPedidos& p = *pedidos;
        int id = 0;
        for (const TClaseOperacion& m : ModosEdicion()) {
            SCOPED_TRACE(m.codigo.toStdString());
            const QChar modo = m.codigo.at(0);
            Script script;
            for (int i = 0; i < 10; ++i)
                script.Modal(responde);
            if (modo == QLatin1Char('B')) {
                // the browser's mode while it deletes an order: no window
                // works in it (the browser's delete is walked by its own tests)
                continue;
            }
            if (modo != QLatin1Char('N')) {
                ASSERT_GT(id, 0) << "no order was stored new";
                QString error;
                ASSERT_TRUE(p.LocalizaPedidoMaestro(id, gSucursal, error)) << error.toStdString();
                ASSERT_TRUE(BuscaTipoMovimiento(tipo));
                p.MarcaCajaPedido(-int(gCaja), id);
                ASSERT_TRUE(p.LocalizaPedidoMaestro(id, gSucursal, error)) << error.toStdString();
            }
            TfrmCapturaPedidos* f = Abre(modo);
            ASSERT_TRUE(f);
            const double antes = existencia();
            if (modo == QLatin1Char('N')) {
                // new: the header open, no line yet; typed and stored
                EXPECT_TRUE(f->cmbOperacion->isEnabled());
                ASSERT_TRUE(Combo(f, f->cmbOperacion, tipo));
                if (pide == "S" || pide == "P") {
                    ASSERT_TRUE(Combo(f, f->cmbProvedor, "PRV01"));
                } else if (pide == "E") {
                    ASSERT_TRUE(Combo(f, movim == "E" ? f->cmbSucursalOrigen : f->cmbSucursalDestino, "002"));
                }
                ASSERT_TRUE(Renglon("A100", 10, 10, 0));
                EXPECT_TRUE(f->EditableCampo(0, "Cantidad"));
                EXPECT_FALSE(f->EditableCampo(0, "CantidadRecibeSurte"));
                f->LineasModificadas = true;
                Comando(f, f->mnuGuardar);
                id = p.IdPedidoActual;
                ASSERT_GT(id, 0);
                if (signo(movim) != 0) {
                    EXPECT_EQ(pedida(id), 10 * signo(movim));
                } else {
                    EXPECT_EQ(std::abs(pedida(id)), 10);
                }
                EXPECT_EQ(existencia(), antes);
            } else if (modo == QLatin1Char('E')) {
                // edited: the ordered quantity is typed, nothing received
                ASSERT_GE(p.DataGridPedido->RecordCount(), 1);
                EXPECT_TRUE(f->EditableCampo(0, "Cantidad"));
                EXPECT_FALSE(f->EditableCampo(0, "CantidadRecibeSurte"));
                f->ActualizaBotones();
                EXPECT_FALSE(f->mnuAfectar->isEnabled());
                data::DataSet& g = *p.DataGridPedido;
                ASSERT_TRUE(g.Locate("Codigo", "A100"));
                g.Edit();
                g.FieldByName("Cantidad").SetAsFloat(12);
                g.Post();
                f->LineasModificadas = true;
                Comando(f, f->mnuGuardar);
                if (signo(movim) != 0) {
                    EXPECT_EQ(pedida(id), 12 * signo(movim));
                } else {
                    EXPECT_EQ(std::abs(pedida(id)), 12);
                }
                EXPECT_EQ(existencia(), antes);
                // printed with the quantity ordered
                const QString hoja = impreso(f);
                EXPECT_TRUE(hoja.contains("C.PEDIDA")) << hoja.toStdString();
            } else if (modo == QLatin1Char('R')) {
                // received: the header is the order's, the received
                // quantity is typed; all of it received and applied moves
                // the stock as the movement kind says
                EXPECT_FALSE(f->cmbOperacion->isEnabled());
                EXPECT_FALSE(f->EditableCampo(0, "Cantidad"));
                EXPECT_TRUE(f->EditableCampo(0, "CantidadRecibeSurte"));
                Comando(f, f->mnuRecibeTodo);
                Comando(f, f->mnuAfectar);
                ASSERT_EQ(p.EstatusPedido, "C") << script.Report().toStdString();
                // printed with the quantity received or supplied
                const QString hoja = impreso(f);
                EXPECT_TRUE(hoja.contains(movim == "E" ? "C.RECIBIDA" : "C.SURTIDA")) << hoja.toStdString();
                f->close();
                QApplication::processEvents();
                // closed, the browser adjusts what came into the stock only:
                // an incoming order asks the adjustment's date and what it
                // adjusts (not given here), another is refused
                {
                    TFrmBuscaPedidos b;
                    b.show();
                    QString error;
                    ASSERT_TRUE(p.LocalizaPedidoMaestro(id, gSucursal, error)) << error.toStdString();
                    Script ajuste;
                    ajuste.Modal(0);
                    b.AjustaClick();
                    QStringList vistos;
                    for (const auto& r : ajuste.Records())
                        vistos << r.className + ": " + r.text.simplified();
                    if (movim == "E") {
                        EXPECT_EQ(vistos.size(), 1);
                        EXPECT_TRUE(vistos.value(0).startsWith("TfrmPideDatosAjustePedido")) << vistos.join("; ").toStdString();
                    } else {
                        EXPECT_EQ(vistos, QStringList({"TFrmAviso: Este proceso solo aplica para pedidos de entrada "
                                                       "al inventario"}));
                    }
                }
                f = nullptr;
                EXPECT_EQ(existencia() - antes, 12 * signo(movim));
            } else
                ADD_FAILURE() << "no rule written for the mode " << m.codigo.toStdString();
            if (f)
                f->close();
            QApplication::processEvents();
        }
    }
    for (const QString& h : hechos)
        Ejecuta("delete from movimientos_tipos where codigo_movimiento='" + h + "'");
}

// An inventory count made after another through the count windows of the
// menu: A with several lines, a negative quantity and an article counted
// again (its quantity added), applied whole and its sheet previewed; B one
// line, applied and previewed.
class ConteosEstado : public PedidosEstado {
protected:
    void SetUp() override
    {
        PedidosEstado::SetUp();
        if (!dm)
            return;
        ASSERT_TRUE(test::SiembraUnaVez(test::SiembraFuncionesCatalogos));
        for (int f : {244, 245, 246, 247, 248, 249, 250, 658, 659}) {
            Ejecuta(QString("delete from fun_funciones where id_funcion=%1").arg(f));
            ASSERT_EQ(test::SiembraFuncion(f, "CONTEOS " + QString::number(f), true), "");
        }
        Ejecuta("delete from conteos_maestro");
        Ejecuta("delete from conteos_detalle");
        ASSERT_NO_FATAL_FAILURE(test::AbreMenuCatalogos(menu));
        gUsuario = QStringLiteral("00");
    }
    void TearDown() override
    {
        menu.reset();
        PedidosEstado::TearDown();
    }

    static void Teclea(TfrmEditaConteo* w, const QString& texto)
    {
        for (const QChar c : texto) {
            QWidget* foco = QApplication::focusWidget();
            QTest::keyClicks(foco && w->GridConteo->isAncestorOf(foco) ? foco : w->GridConteo, QString(c));
        }
    }
    static void Tecla(TfrmEditaConteo* w, Qt::Key k)
    {
        QWidget* foco = QApplication::focusWidget();
        QTest::keyClick(foco && w->GridConteo->isAncestorOf(foco) ? foco : w->GridConteo, k);
    }
    void Linea(TfrmEditaConteo* w, const QString& articulo, const QString& cantidad)
    {
        menu->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(menu.get()));
        w->GridConteo->setFocus();
        Teclea(w, articulo);
        Tecla(w, Qt::Key_Return);
        if (!cantidad.isEmpty()) {
            Teclea(w, cantidad);
            Tecla(w, Qt::Key_Return);
        }
    }

    // A count from the browser's F3, applied with F8, its sheet with F5;
    // the windows closed after.
    void Hace(bool completo, Script& script)
    {
        menu->Accion("mnuInventarioFisico")->trigger();
        auto* b = qobject_cast<TfrmBuscaConteo*>(menu->Forma("FrmBuscaConteo"));
        ASSERT_TRUE(b);
        QTest::keyClick(b, Qt::Key_F3);
        auto* w = qobject_cast<TfrmEditaConteo*>(menu->Forma("frmEditaConteo"));
        ASSERT_TRUE(w);
        // the first operation the count offers
        ASSERT_GT(w->cmbOperacion->count(), 1);
        w->cmbOperacion->setCurrentIndex(1);
        if (completo) {
            Linea(w, "A100", "-5");
            Linea(w, "G600", "7");
            script.Modal([](QDialog& d) {
                auto* m = qobject_cast<TFrmMonto*>(&d);
                if (!m)
                    return 0;
                m->EdtMonto->setText("3");
                return 1;
            });
            Linea(w, "A100", {});
        } else {
            Linea(w, "E500", "2");
        }
        script.Modal(6).Modal(1).Modal(1);
        QTest::keyClick(w, Qt::Key_F8);
        script.Modal(0);
        QTest::keyClick(w, Qt::Key_F5);
        for (QWidget* v : {static_cast<QWidget*>(w), static_cast<QWidget*>(b)})
            if (auto* marco = qobject_cast<QMdiSubWindow*>(v->parentWidget()))
                marco->close();
            else
                v->close();
        QApplication::processEvents();
    }

    std::unique_ptr<TfrmMenuCatalogos> menu;
};

// The count editor in each mode of the registry, opened as its browser
// opens it: new, on this branch and the server's minute; to edit, on the
// count made first, its operation and its date. Its browser opens it in no
// other mode.
TEST_F(ConteosEstado, EachModeOpensTheCountAsItsModeDoes)
{
    struct Silencio {
        std::function<void(const QString&)> antes = ui::testing::SetFailureReporter([](const QString&) {});
        ~Silencio() { ui::testing::SetFailureReporter(antes); }
    } silencio;
    auto cierra = [](QWidget* v) {
        if (auto* marco = qobject_cast<QMdiSubWindow*>(v->parentWidget()))
            marco->close();
        else
            v->close();
        QApplication::processEvents();
    };
    for (const TClaseOperacion& m : ModosEdicion()) {
        SCOPED_TRACE(m.codigo.toStdString());
        const QChar modo = m.codigo.at(0);
        if (modo != QLatin1Char('N') && modo != QLatin1Char('E')) {
            // the documents' browser opens its editor new or to edit only
            continue;
        }
        Script script;
        if (modo == QLatin1Char('E')) {
            Hace(false, script);
            ASSERT_EQ(test::Valor("select count(*) from conteos_maestro").toInt(), 1);
        }
        menu->Accion("mnuInventarioFisico")->trigger();
        auto* b = qobject_cast<TfrmBuscaConteo*>(menu->Forma("FrmBuscaConteo"));
        ASSERT_TRUE(b);
        b->dtpFechaIni->setDate(QDate::currentDate().addDays(-30));
        b->dtpFechaFin->setDate(QDate::currentDate().addDays(30));
        b->CargaLista();
        if (modo == QLatin1Char('N'))
            b->Nuevo();
        else
            b->Edita();
        QApplication::processEvents();
        EXPECT_EQ(gModoEdicion, modo);
        auto* w = qobject_cast<TfrmEditaConteo*>(menu->Forma("frmEditaConteo"));
        ASSERT_TRUE(w);
        const QString operacion = w->cmbOperacion->currentText().section(QLatin1Char(' '), 0, 0).trimmed();
        if (modo == QLatin1Char('N')) {
            EXPECT_EQ(w->dtpFechaConteo->date(), QDate::currentDate());
        } else {
            EXPECT_EQ(operacion,
                      test::Valor("select cod_movimiento from conteos_maestro").toString().trimmed());
            EXPECT_EQ(w->dtpFechaConteo->dateTime().toString("yyyy-MM-dd hh:mm"),
                      test::Valor("select fecha from conteos_maestro").toDateTime().toString("yyyy-MM-dd hh:mm"));
        }
        cierra(w);
        cierra(b);
    }
}

TEST_F(ConteosEstado, ACountMadeAfterAnotherIsTheSameAsMadeFirst)
{
    struct Silencio {
        std::function<void(const QString&)> antes = ui::testing::SetFailureReporter([](const QString&) {});
        ~Silencio() { ui::testing::SetFailureReporter(antes); }
    } silencio;
    if (!qEnvironmentVariable("CORVANTA_PEDIDO_HIJO").isEmpty()) {
        BaseNueva(qEnvironmentVariable("CORVANTA_PEDIDO_BASE"));
        Script primero;
        Hace(false, primero);
        QFile f(qEnvironmentVariable("CORVANTA_PEDIDO_HUELLA"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Huella(primero).toUtf8());
        return;
    }
    BaseNueva();
    const QString esperado =
        PrimeroEnOtroProceso("ConteosEstado.ACountMadeAfterAnotherIsTheSameAsMadeFirst", "conteo");
    ASSERT_FALSE(HasFailure());
    BaseNueva();
    {
        Script a;
        Hace(true, a);
        if (qEnvironmentVariableIsSet("CORVANTA_HUELLAS")) {
            QFile h(qEnvironmentVariable("CORVANTA_HUELLAS") + "/A conteo.txt");
            if (h.open(QIODevice::WriteOnly))
                h.write(Huella(a).toUtf8());
        }
    }
    BaseNueva();
    Script despues;
    Hace(false, despues);
    const QString obtenido = Huella(despues);
    EXPECT_EQ(obtenido.toStdString(), esperado.toStdString());
    if (qEnvironmentVariableIsSet("CORVANTA_HUELLAS")) {
        QFile h(qEnvironmentVariable("CORVANTA_HUELLAS") + "/conteo.txt");
        if (h.open(QIODevice::WriteOnly))
            h.write((esperado + "\n=====\n" + obtenido).toUtf8());
    }
}

// A price-change document made after another through the windows of the
// menu's "Cambio precios y costos": A with two lines (one whose new cost
// and price are typed, one taken as the article stands), applied at once;
// B one line typed, applied. Each dated by the server's clock (its date
// and time are left out of what is compared, as every date is).
class CambiosPreciosEstado : public PedidosEstado {
protected:
    void SetUp() override
    {
        PedidosEstado::SetUp();
        if (!dm)
            return;
        ASSERT_TRUE(test::SiembraUnaVez(test::SiembraFuncionesCatalogos));
        for (int f : {254, 255, 256, 642, 643, 223}) {
            Ejecuta(QString("delete from fun_funciones where id_funcion=%1").arg(f));
            ASSERT_EQ(test::SiembraFuncion(f, "CAMBIOS " + QString::number(f), true), "");
        }
        for (const char* t : {"cambios_costos_detalle", "cambios_costos_maestro", "cambios_costos_aplicados"})
            Ejecuta(QString("delete from ") + t);
        ASSERT_NO_FATAL_FAILURE(test::AbreMenuCatalogos(menu));
        gUsuario = QStringLiteral("00");
    }
    void TearDown() override
    {
        menu.reset();
        PedidosEstado::TearDown();
    }

    // Keys go where the focus is: the grid or the editor of its cell.
    QWidget* Foco()
    {
        if (!QApplication::focusWidget()) {
            menu->activateWindow();
            (void)QTest::qWaitForWindowActive(menu.get());
        }
        QWidget* w = QApplication::focusWidget();
        return w ? w : menu.get();
    }
    void Tecla(Qt::Key k) { QTest::keyClick(Foco(), k); }
    void Teclea(const QString& texto)
    {
        for (const QChar c : texto)
            QTest::keyClick(Foco(), c.toLatin1());
    }
    // An article, then its new cost and new price when given.
    void Linea(const QString& articulo, const QString& costo, const QString& precio)
    {
        Teclea(articulo);
        Tecla(Qt::Key_Return);
        if (costo.isEmpty())
            return;
        Teclea(costo);
        Tecla(Qt::Key_Return);
        Teclea(precio);
        Tecla(Qt::Key_Return);
    }

    // A new document from the browser's F8, its lines, applied with F3;
    // the windows closed after.
    void Hace(bool completo, Script& script)
    {
        menu->Accion("mnuCambioPreciosCostos")->trigger();
        auto* b = qobject_cast<TfrmCambioCostos*>(menu->Forma("frmCambioCostos"));
        ASSERT_TRUE(b);
        menu->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(menu.get()));
        b->GridCostosMaestro->setFocus();
        QTest::keyClick(b->GridCostosMaestro, Qt::Key_F8);
        auto* e = qobject_cast<TfrmEditaCambioPrecios*>(menu->Forma("frmEditaCambioPrecios"));
        ASSERT_TRUE(e);
        e->GridCostos->setFocus();
        QApplication::processEvents();
        if (completo) {
            Linea("A100", "100", "130");
            Tecla(Qt::Key_End);
            Tecla(Qt::Key_Down);
            Linea("A200", {}, {});
        } else {
            Linea("E500", "20", "30");
        }
        script.Modal(6).Modal(0);
        e->GridCostos->setFocus();
        Tecla(Qt::Key_F3);
        for (QWidget* v : {static_cast<QWidget*>(e), static_cast<QWidget*>(b)})
            if (auto* marco = qobject_cast<QMdiSubWindow*>(v->parentWidget()))
                marco->close();
            else
                v->close();
        QApplication::processEvents();
    }

    std::unique_ptr<TfrmMenuCatalogos> menu;
};

// The price-change editor in each mode of the registry, opened as its
// browser opens it: new (F8), empty and titled as a capture; to edit
// (the browser's edit), the document made new with its line, titled as an
// edition. Its browser opens it in no other mode.
TEST_F(CambiosPreciosEstado, EachModeOpensTheEditorAsItsModeDoes)
{
    struct Silencio {
        std::function<void(const QString&)> antes = ui::testing::SetFailureReporter([](const QString&) {});
        ~Silencio() { ui::testing::SetFailureReporter(antes); }
    } silencio;
    auto lineas = [](TfrmEditaCambioPrecios* e) {
        QStringList r;
        data::DataSet& q = *e->QryGridCostos;
        if (!q.Active())
            return r;
        const int columna = q.FieldByName("cod_articulo").Index();
        for (int i = 0; i < q.RecordCount(); ++i) {
            const QString codigo = q.RowValue(i, columna).toString().trimmed();
            if (!codigo.isEmpty())
                r << codigo;
        }
        return r;
    };
    auto cierra = [](QWidget* v) {
        if (auto* marco = qobject_cast<QMdiSubWindow*>(v->parentWidget()))
            marco->close();
        else
            v->close();
        QApplication::processEvents();
    };
    for (const TClaseOperacion& m : ModosEdicion()) {
        SCOPED_TRACE(m.codigo.toStdString());
        const QChar modo = m.codigo.at(0);
        if (modo != QLatin1Char('N') && modo != QLatin1Char('E')) {
            // the documents' browser opens its editor new or to edit only
            continue;
        }
        Script script;
        if (modo == QLatin1Char('E')) {
            // the document made new, applied, then opened from the browser
            Hace(false, script);
            ASSERT_EQ(test::Valor("select count(*) from cambios_costos_maestro").toInt(), 1);
        }
        menu->Accion("mnuCambioPreciosCostos")->trigger();
        auto* b = qobject_cast<TfrmCambioCostos*>(menu->Forma("frmCambioCostos"));
        ASSERT_TRUE(b);
        // the days around the document's, whichever it was given
        b->dtpFechaIni->setDate(QDate::currentDate().addDays(-30));
        b->dtpFechaFin->setDate(QDate::currentDate().addDays(30));
        b->CargaLista();
        if (modo == QLatin1Char('N'))
            b->Nuevo();
        else
            b->Edita();
        QApplication::processEvents();
        EXPECT_EQ(gModoEdicion, modo);
        auto* e = qobject_cast<TfrmEditaCambioPrecios*>(menu->Forma("frmEditaCambioPrecios"));
        ASSERT_TRUE(e);
        if (modo == QLatin1Char('N')) {
            EXPECT_EQ(e->windowTitle(), "Captura de nuevos precios y costos actualizados");
            EXPECT_TRUE(lineas(e).isEmpty());
        } else {
            EXPECT_EQ(e->windowTitle(), "Edición de precios y costos actualizados");
            EXPECT_EQ(lineas(e), QStringList({"E500"}));
        }
        cierra(e);
        cierra(b);
    }
}

TEST_F(CambiosPreciosEstado, APriceChangeMadeAfterAnotherIsTheSameAsMadeFirst)
{
    struct Silencio {
        std::function<void(const QString&)> antes = ui::testing::SetFailureReporter([](const QString&) {});
        ~Silencio() { ui::testing::SetFailureReporter(antes); }
    } silencio;
    if (!qEnvironmentVariable("CORVANTA_PEDIDO_HIJO").isEmpty()) {
        BaseNueva(qEnvironmentVariable("CORVANTA_PEDIDO_BASE"));
        Script primero;
        Hace(false, primero);
        QFile f(qEnvironmentVariable("CORVANTA_PEDIDO_HUELLA"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Huella(primero).toUtf8());
        return;
    }
    BaseNueva();
    const QString esperado = PrimeroEnOtroProceso(
        "CambiosPreciosEstado.APriceChangeMadeAfterAnotherIsTheSameAsMadeFirst", "cambio de precios");
    ASSERT_FALSE(HasFailure());
    // B made first applied its line: the walk reaches the document's end
    EXPECT_TRUE(esperado.contains("[cambios_costos_detalle]")) << esperado.toStdString();
    EXPECT_TRUE(esperado.contains("nuevo_precio_venta=30")) << esperado.toStdString();
    EXPECT_TRUE(esperado.contains("estatus_precios=A")) << esperado.toStdString();
    BaseNueva();
    {
        Script a;
        Hace(true, a);
    }
    BaseNueva();
    Script despues;
    Hace(false, despues);
    EXPECT_EQ(Huella(despues).toStdString(), esperado.toStdString());
}

} // namespace
