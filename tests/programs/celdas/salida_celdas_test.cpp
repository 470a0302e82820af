// Every window the programs open from their registries and menus (the back
// office's forms, the reports menu, the exchange program's menu, the sale
// window and the dialog each of its command keys opens), walked widget by widget: each editable grid cell and each data
// box takes a typed value and is left by Enter, by Tab, by a click on
// another control, or not at all before the window's save key. The outcome
// (every message, question and window the dialog seam shows, rights asked
// among them, and every write the data layer is sent) is the same for the
// four ways. Nothing is listed: a new window or box is walked as it comes;
// what could not be reached is named with the reason.
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

#include "backoffice/base/CvnFormasCatalogo.h"
#include "backoffice/base/ObjCatalogo.h"
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/shell/CvnCatalogos.h"
#include "core/reporting/CvnDMReporte.h"
#include "core/reporting/CvnFrmReporte.h"
#include "exchange/fmMenuExporta.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/FaultInjection.h"
#include "platform/ui/DialogScript.h"
#include "pos/till/CvnVentas.h"
#include "pos/cut/CvnCorte.h"
#include "core/security/CvnPideUsuario.h"
#include "pos/sale/CvnDMVentas.h"
#include "programs/VentanasProgramas.h"
#include "reports/CvnRegistroReportes.h"
#include "reports/CvnReportes.h"
#include "platform/ui/Dialogs.h"
#include "programs/celdas/OraculoSalidas.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "support/TestDatabase.h"
#include "support/corvanta/BaseCorvanta.h"

namespace {

using namespace oraculo;

// A window made for the walk's own test: its code box checks what it holds
// on Enter only, its quantity box whenever it is left and again at F10.
class TVentanaDePrueba : public QWidget {
public:
    TVentanaDePrueba()
    {
        auto* fila = new QHBoxLayout(this);
        edtCodigo = new QLineEdit(this);
        edtCodigo->setObjectName("edtCodigo");
        edtCantidad = new QLineEdit(this);
        edtCantidad->setObjectName("edtCantidad");
        fila->addWidget(edtCodigo);
        fila->addWidget(edtCantidad);
        connect(edtCodigo, &QLineEdit::returnPressed, this, [this] { Revisa(edtCodigo); });
        connect(edtCantidad, &QLineEdit::editingFinished, this, [this] { Revisa(edtCantidad); });
        auto* guarda = new QAction(QStringLiteral("F10 Guardar"), this);
        guarda->setShortcut(Qt::Key_F10);
        addAction(guarda);
        // the save checks a quantity not checked yet
        connect(guarda, &QAction::triggered, this, [this] {
            if (edtCantidad->text() != revisada_)
                Revisa(edtCantidad);
        });
    }
    QLineEdit* edtCodigo;
    QLineEdit* edtCantidad;

private:
    void Revisa(QLineEdit* caja)
    {
        if (caja == edtCantidad)
            revisada_ = caja->text();
        if (caja->text() == QLatin1String("ZZ99"))
            ui::Message(caja->objectName() + " rehusa " + caja->text());
    }
    QString revisada_;
};

// Till 1's cashier 03 signed in on his open cut (with a fund), for a sale
// with ticket: no seller asked, articles sold without stock, every security
// function asking for a key and none held by the cashier. True when he is.
bool SiembraVentaConCajero()
{
    const QString digitos = "(select 0 d union all select 1 union all select 2 union all select 3 union all "
                            "select 4 union all select 5 union all select 6 union all select 7 union all "
                            "select 8 union all select 9)";
    for (const QString& sql :
         {QString("insert into fun_funciones (id_funcion, descripcion, con_clave, registra_auditoria) "
                  "select n, concat('funcion ', n), 'S', 'N' from (select c.d*100 + u.d*10 + x.d n from ") +
              digitos + " c, " + digitos + " u, " + digitos +
              " x) numeros where n > 0 and n not in (select id_funcion from fun_funciones)",
          QString("update fun_funciones set con_clave='S', registra_auditoria='N'"),
          QString("delete from fun_usuarios where clave_usuario='03'"),
          QString("insert into fun_usuarios (clave_usuario, nombre, estatus, grupo) values ('03', 'CAJERO', 'A', '')"),
          QString("delete from fun_derechos where grupo_usuario='U' and clave='03'"),
          QString("update generales set pedir_fondo_inicio='S', permite_vender_sin_existencia='S'"),
          QString("update movimientos_tipos set pide_vendedor='N', ticket_o_factura='T' where codigo_movimiento='010'"),
          QString("delete from cortes_resumen where cajero_corte='03'"),
          QString("insert into cortes_resumen (sucursal, fecha_hora_corte, cajero_corte, folio_corte, caja_corte, "
                  "estatus_corte, estatus_proceso, fondo_inicio, imp_efectivo_en_caja) values "
                  "('001', now(), '03', 7, 1, 'A', 'VP', 500, 500)")}) {
        const QString error = test::Exec(sql);
        EXPECT_EQ(error, "") << sql.toStdString();
        if (!error.isEmpty())
            return false;
    }
    if (!DMComun->CargaGenerales())
        return false;
    ui::testing::Script script;
    script.Modal([](QDialog& d) {
        if (!qobject_cast<TFrmIdentificacion*>(&d))
            return 0;
        gUsuario = "03";
        return 1;
    });
    QString mensaje;
    return AsignaCajero(mensaje) && mensaje.isEmpty() && DMVenta->DataVenta->FieldByName("Cajero").AsString() == "03";
}

// The window shown on a sale with ticket of two lines (1001 and 1002), as
// the cashier starts it: the operation's code and Enter, each code and
// Enter in the grid.
void IniciaVentaDeDosRenglones(TfrmVentas& v)
{
    v.show();
    v.activateWindow();
    QApplication::setActiveWindow(&v);
    if (!QTest::qWaitForWindowActive(&v, 500))
        return;
    v.cmbOperacion->setFocus();
    QApplication::processEvents();
    v.cmbOperacion->setEditText("010");
    QTest::keyClick(v.cmbOperacion, Qt::Key_Return);
    QApplication::processEvents();
    for (const char* codigo : {"1001", "1002"}) {
        v.activateWindow();
        QApplication::setActiveWindow(&v);
        QApplication::processEvents();
        QTableView* g = v.GridVentas;
        g->setFocus();
        g->setCurrentIndex(g->model()->index(DMVenta->DataGridVenta->RecNo() - 1, 1));   // "Código Artículo"
        // each key to the focus: the first opens the cell's editor
        for (const char* c = codigo; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }
}

// The sale window's command by its name, as its key gives it: why it did
// nothing when it is not enabled there.
QString Dispara(TfrmVentas* ventana, const QString& comando)
{
    QAction* a = ventana ? ventana->Accion(comando) : nullptr;
    if (!a)
        return "la ventana no tiene la orden";
    if (!a->isEnabled())
        return "la orden no está habilitada en este estado de la venta";
    a->trigger();
    return {};
}

class SalidaCeldas : public test::VentanasProgramas {
protected:
    void SetUp() override
    {
        VentanasProgramas::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!DMPedidos)
            CreaDMPedidos();
    }
};

// The back office's registered forms, the reports menu's entries, the
// exchange program's menu entries, the sale window and the dialogs of its
// command keys: each window made anew for every try, as its program makes it.
TEST_F(SalidaCeldas, EveryCellAndBoxGivesTheSameOutcomeHoweverItIsLeft)
{
    TRecorrido recorrido;
    {
        TfrmMenuCatalogos menu;
        menu.resize(1024, 768);
        menu.show();
        QMdiArea& area = *menu.findChild<QMdiArea*>();
        for (const QString& nombre : FormasCatalogoRegistradas())
            recorrido.Recorre("catalogos " + nombre, [&menu, nombre] { return menu.AbreFormaCatalogo(nombre); },
                              [&area] { test::CierraSubventanas(area); });
    }
    {
        TDMReporte reporte;
        TfrmMenuReportes menu;
        menu.resize(1024, 768);
        menu.show();
        QMdiArea& area = *menu.findChild<QMdiArea*>();
        for (const reportes::TEntradaReporte& e : reportes::Registro()) {
            const QString nombre = "reportes " + (e.id.isEmpty() ? e.forma : e.id);
            if (!e.tabla && !e.ventana) {
                recorrido.NoAlcanzada(nombre, "abre otra cosa que una ventana");
                continue;
            }
            recorrido.Recorre(nombre,
                              [&menu, &e]() -> QWidget* { return e.tabla ? static_cast<QWidget*>(menu.AbreReporte(e)) : menu.AbreVentana(e); },
                              [&area] { test::CierraSubventanas(area); });
        }
    }
    {
        TfrmMenuExporta menu;
        menu.resize(1024, 768);
        menu.show();
        QApplication::processEvents();
        for (QAction* a : EntradasDeMenu(*menu.menuBar())) {
            const QString nombre = "intercambio " + a->objectName();
            recorrido.Recorre(nombre, [&menu, a] { return AbreDesdeMenu(menu, *menu.mdiArea, *a); },
                              [&menu] {
                                  test::CierraSubventanas(*menu.mdiArea);
                                  menu.show();
                              });
        }
    }
    {
        std::unique_ptr<TfrmVentas> ventas;
        recorrido.Recorre(
            "caja TfrmVentas",
            [&ventas]() -> QWidget* {
                ventas = std::make_unique<TfrmVentas>();
                ventas->resize(1024, 768);
                ventas->show();
                return ventas.get();
            },
            [&ventas] { ventas.reset(); });
        // the till's dialogs: each command of the sale window that has a key
        // (its own list of commands), over an empty sale of till 1
        ASSERT_EQ(test::Exec("delete from cajas"), "");
        ASSERT_EQ(test::InsertaFila("cajas", {{"numero", 1}, {"nombre", "CAJA01"}, {"tipo_de_maquina", "P"}}), "");
        gCaja = 1;
        QStringList comandos;
        {
            ui::testing::Script script;
            TfrmVentas ventana;
            for (QAction* a : ventana.findChildren<QAction*>())
                if (!a->shortcut().isEmpty() && !a->objectName().isEmpty() && !comandos.contains(a->objectName()))
                    comandos << a->objectName();
        }
        QPointer<TfrmVentas> sobre;
        for (const QString& comando : comandos)
            recorrido.RecorreDialogo(
                "caja " + comando,
                [&sobre]() -> QWidget* {
                    sobre = new TfrmVentas;
                    sobre->resize(1024, 768);
                    sobre->show();
                    return sobre.data();
                },
                [&sobre, comando] { return Dispara(sobre, comando); },
                [&sobre] { delete sobre.data(); });

        // the same commands, and the sale window itself, over a sale with
        // ticket of two lines on till 1: its cashier signed in on his open
        // cut, and every security function asking for a key (the cashier
        // holds none, so every right is asked, never refused unknown)
        // (a pharmacy of the profile that keeps prescriptions, so the sale
        // offers its prescription too)
        const QString perfil = gCodigoPerfilCliente;
        const bool farmacia = gEsFarmacia;
        gCodigoPerfilCliente = "027";
        gEsFarmacia = true;
        bool conCajero = false;
        recorrido.Siembra([&conCajero] { conCajero = SiembraVentaConCajero(); });
        if (!conCajero) {
            recorrido.NoAlcanzada("caja venta con renglones", "no se pudo firmar al cajero sobre su corte abierto");
        } else {
            const auto abreVenta = [&sobre]() -> QWidget* {
                sobre = new TfrmVentas;
                sobre->resize(1024, 768);
                IniciaVentaDeDosRenglones(*sobre);
                return sobre.data();
            };
            recorrido.Recorre("caja venta TfrmVentas", abreVenta, [&sobre] { delete sobre.data(); });
            for (const QString& comando : comandos)
                recorrido.RecorreDialogo(
                    "caja venta " + comando, abreVenta,
                    [&sobre, comando] { return Dispara(sobre, comando); },
                    [&sobre] { delete sobre.data(); });
            recorrido.Siembra([] {
                DMVenta->LimpiaOperacion();
                DesasignaCajero();
            });
        }
        gCodigoPerfilCliente = perfil;
        gEsFarmacia = farmacia;
        gCaja = 0;
    }
    std::cout << recorrido.Informe().toStdString() << std::endl;
    EXPECT_TRUE(recorrido.Diferencias().isEmpty()) << recorrido.Diferencias().join("\n").toStdString();
    // the walk reaches boxes and cells of every program it opens
    EXPECT_GT(recorrido.Probadas(), 50) << recorrido.Informe().toStdString();
}

// The walk names, by itself, a box whose check hangs on Enter: the code box
// tells its refusal by Enter only, and the box checked however it is left
// is not named.
TEST_F(SalidaCeldas, TheWalkNamesABoxWhoseCheckHangsOnOneWayOut)
{
    TRecorrido recorrido;
    std::unique_ptr<TVentanaDePrueba> ventana;
    recorrido.Recorre(
        "prueba",
        [&ventana]() -> QWidget* {
            ventana = std::make_unique<TVentanaDePrueba>();
            ventana->show();
            return ventana.get();
        },
        [&ventana] { ventana.reset(); });
    EXPECT_EQ(recorrido.Probadas(), 4) << recorrido.Informe().toStdString();
    const QStringList d = recorrido.Diferencias();
    ASSERT_EQ(d.size(), 3) << d.join("\n").toStdString();
    for (const QString& linea : d)
        EXPECT_TRUE(linea.startsWith("prueba edtCodigo \"ZZ99\"")) << linea.toStdString();
}

} // namespace
