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
#include "platform/data/Query.h"
#include "pos/payments/CvnPideDatosMonederoElectronico.h"
#include "platform/ui/DialogScript.h"
#include "pos/till/CvnVentas.h"
#include "pos/cut/CvnCorte.h"
#include "core/security/CvnPideUsuario.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/customers/CvnPideDatosReceta.h"
#include "core/util/CvnTiposPerfil.h"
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
using test::Valores;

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

// Every security function asking for a key, none held by user 00 (nor by
// his group): each right is asked as the program asks it, never refused as
// unknown. True when they are.
bool SiembraFunciones()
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
          QString("delete from fun_derechos where grupo_usuario='U' and clave='00'")}) {
        const QString error = test::Exec(sql);
        EXPECT_EQ(error, "") << sql.toStdString();
        if (!error.isEmpty())
            return false;
    }
    return true;
}

// A row for a catalogue's empty table, so that its record can be changed
// too: each column (an automatic number aside) the least of its kind, "1"
// (a date the first of a year). Returns the error, or empty.
QString SiembraRenglon(const QString& tabla)
{
    const QString columnas =
        test::Valor("select group_concat(concat(column_name, ':', data_type) separator ';') "
                    "from information_schema.columns where table_schema = database() and table_name = '" +
                    tabla + "' and extra not like '%auto_increment%'")
            .toString();
    Valores valores;
    for (const QString& c : columnas.split(';', Qt::SkipEmptyParts)) {
        const QString nombre = c.section(':', 0, 0), tipo = c.section(':', 1, 1).toLower();
        valores << qMakePair(nombre, QVariant(tipo.contains("date") || tipo.contains("time")
                                                  ? (tipo == "time" ? QStringLiteral("00:00:00")
                                                                    : QStringLiteral("2026-01-01"))
                                                  : QStringLiteral("1")));
    }
    return valores.isEmpty() ? test::Exec("insert into " + tabla + " values ()") : test::InsertaFila(tabla, valores);
}

// Till 1's cashier 03 signed in on his open cut (with a fund), for a sale
// with ticket: no seller asked, articles sold without stock, every security
// function asking for a key and none held by the cashier. True when he is.
bool SiembraVentaConCajero()
{
    if (!SiembraFunciones())
        return false;
    for (const QString& sql :
         {QString("delete from fun_usuarios where clave_usuario='03'"),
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

// A code typed into the current line's "Código Artículo" cell and Enter,
// as the cashier does.
void TecleaRenglon(TfrmVentas& v, const QString& codigo)
{
    v.activateWindow();
    QApplication::setActiveWindow(&v);
    QApplication::processEvents();
    QTableView* g = v.GridVentas;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(DMVenta->DataGridVenta->RecNo() - 1, 1));
    // each key to the focus: the first opens the cell's editor
    for (const QChar c : codigo)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
}

// The window shown on a sale of the operation `operacion` with the lines
// `codigos`, as the cashier starts it: the operation's code and Enter, each
// code and Enter in the grid.
void IniciaVenta(TfrmVentas& v, const QString& operacion, const QStringList& codigos)
{
    v.show();
    v.activateWindow();
    QApplication::setActiveWindow(&v);
    if (!QTest::qWaitForWindowActive(&v, 500))
        return;
    v.cmbOperacion->setFocus();
    QApplication::processEvents();
    v.cmbOperacion->setEditText(operacion);
    QTest::keyClick(v.cmbOperacion, Qt::Key_Return);
    QApplication::processEvents();
    for (const QString& codigo : codigos)
        TecleaRenglon(v, codigo);
}

// A sale with ticket of two lines (1001 and 1002).
void IniciaVentaDeDosRenglones(TfrmVentas& v)
{
    IniciaVenta(v, "010", {"1001", "1002"});
}

// What opens a dialog as its code is typed in the sale grid: an article
// without a price (the price is asked), an antibiotic with a box of 12 (the
// prescription), one sold with serial numbers (two available), a gift card
// with the concepts of its note, a doctor for the prescriptions, and a
// service-order operation that asks each line's alternate order number; the
// card tender with its number and authorisation.
bool SiembraArticulosConDialogo()
{
    const auto articulo = [](const QString& codigo, const QString& descripcion, double precio,
                             const Valores& extra) {
        Valores v{{"cod_articulo", codigo}, {"descripcion_corta", descripcion}, {"descripcion_larga", descripcion},
                  {"cod_provedor", "001"}, {"cod_cate1", "01"}, {"cod_iva", "A"}, {"inventariable", "S"},
                  {"activo", "S"}};
        v += extra;
        QString e = test::Exec("delete from articulos_maestro where cod_articulo='" + codigo + "'");
        e += test::Exec("delete from articulos_existencias where cod_articulo='" + codigo + "'");
        e += test::InsertaFila("articulos_maestro", v);
        e += test::InsertaFila("articulos_existencias", {{"cod_articulo", codigo}, {"sucursal", "001"},
                                                         {"precio_venta", precio}, {"costo_promedio", 1}});
        return e;
    };
    QStringList errores;
    errores << articulo("PV01", "ARTICULO PRECIO ABIERTO", 0, {})
            << articulo("AB01", "AMOXICILINA 500MG C/12", 80, {{"cod_cate4", "AC"}})
            << articulo("SE01", "TELEFONO CON SERIE", 900, {{"pide_numero_serie", "S"}})
            << articulo("RG01", "TARJETA DE REGALO", 100,
                        {{"tipo_articulo", "G"}, {"observaciones", "CUMPLEANOS,BODA,"}})
            << test::Exec("delete from articulos_series where cod_articulo='SE01'")
            << test::InsertaFila("articulos_series", {{"cod_articulo", "SE01"}, {"numero_serie", "S-0001"},
                                                      {"disponible", "S"}})
            << test::InsertaFila("articulos_series", {{"cod_articulo", "SE01"}, {"numero_serie", "S-0002"},
                                                      {"disponible", "S"}})
            << test::Exec("delete from doctores where cedula='CED123'")
            << test::InsertaFila("doctores", {{"cedula", "CED123"}, {"nombre", "DOCTORA PRUEBA"}})
            // the card tender asks its number and authorisation, up to 100 without a right
            << test::Exec("update pagos set pide_numero_doc='S', num_digitos_doc=4, pide_autorizacion='S', "
                          "limite_pago=100 where cod_pago='BAN'")
            << test::Exec("delete from movimientos_tipos where codigo_movimiento='090'")
            << test::Exec("insert into movimientos_tipos (codigo_movimiento, descripcion, tipo_de_operacion, "
                          "tipo_movim, pide_vendedor, ticket_o_factura, pide_numero_orden_alterno, "
                          "maximo_porcentaje_descuento) select '090', 'Ordenes de servicio', 'O', 'S', 'N', 'T', "
                          "'S', 50");
    errores.removeAll(QString());
    EXPECT_TRUE(errores.isEmpty()) << errores.join("\n").toStdString();
    return errores.isEmpty();
}

// The first column of every row of a query, as text.
QStringList Columna(const QString& sql)
{
    QStringList r;
    data::Query q(DMComun->Conexion0());
    q.SetSQL(sql);
    if (q.Open())
        for (int fila = 0; fila < q.RecordCount(); ++fila)
            r << q.RowValue(fila, 0).toString().trimmed();
    return r;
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
    // the user at the windows holds no right: each one is asked, and given
    recorrido.Siembra([] { ASSERT_TRUE(SiembraFunciones()); });
    {
        TfrmMenuCatalogos menu;
        menu.resize(1024, 768);
        menu.show();
        QMdiArea& area = *menu.findChild<QMdiArea*>();
        for (const QString& nombre : FormasCatalogoRegistradas()) {
            // CELDAS_SOLO=form,form walks those catalogues alone (a
            // developer's quick run; the suite sets nothing and walks all)
            if (qEnvironmentVariableIsSet("CELDAS_SOLO") &&
                !qEnvironmentVariable("CELDAS_SOLO").split(',').contains(nombre))
                continue;
            const auto abre = [&menu, nombre] { return menu.AbreFormaCatalogo(nombre); };
            const auto cierra = [&area] { test::CierraSubventanas(area); };
            // a catalogue with no record is given one, so that Editar is
            // walked as well as Nuevo
            {
                ui::testing::Script script;
                auto* catalogo = dynamic_cast<TFrmCatalogo*>(abre());
                const QString tabla = catalogo && catalogo->Datos() && catalogo->Datos()->IsEmpty() ? catalogo->Tabla
                                                                                                    : QString();
                cierra();
                if (!tabla.isEmpty())
                    recorrido.Siembra([&tabla, &recorrido, &nombre] {
                        if (const QString error = SiembraRenglon(tabla); !error.isEmpty())
                            recorrido.NoAlcanzada("catalogos " + nombre + " [Editar]",
                                                  "no se pudo dar un registro a " + tabla + ": " + error);
                    });
            }
            recorrido.Recorre("catalogos " + nombre, abre, cierra);
            // the dialogs of its own commands (the catalogue's common ones
            // are its record's), over the record it shows
            QStringList comandos;
            {
                ui::testing::Script script;
                if (QWidget* forma = abre())
                    for (QAction* a : forma->findChildren<QAction*>())
                        if (!a->shortcut().isEmpty() && !a->objectName().isEmpty() &&
                            !a->objectName().startsWith(QLatin1String("sMn")) && !comandos.contains(a->objectName()))
                            comandos << a->objectName();
                cierra();
            }
            QPointer<QWidget> forma;
            for (const QString& comando : comandos)
                recorrido.RecorreDialogo(
                    "catalogos " + nombre + " " + comando,
                    [&forma, &abre]() -> QWidget* {
                        forma = abre();
                        return forma.data();
                    },
                    [&forma, comando]() -> QString {
                        QAction* a = forma ? forma->findChild<QAction*>(comando) : nullptr;
                        if (!a)
                            return "la ventana no tiene la orden";
                        if (!a->isEnabled())
                            return "la orden no está habilitada al consultar";
                        a->trigger();
                        return {};
                    },
                    cierra, {}, QStringLiteral("comandos de catálogo"));
        }
    }
    if (!qEnvironmentVariableIsSet("CELDAS_SOLO")) {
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
    if (!qEnvironmentVariableIsSet("CELDAS_SOLO")) {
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
    // (CELDAS_SOLO=TfrmVentas walks the empty sale window alone)
    if (!qEnvironmentVariableIsSet("CELDAS_SOLO") ||
        qEnvironmentVariable("CELDAS_SOLO").split(',').contains("TfrmVentas")) {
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
    }
    // (CELDAS_SOLO=caja walks the till's dialogs alone)
    if (!qEnvironmentVariableIsSet("CELDAS_SOLO") || qEnvironmentVariable("CELDAS_SOLO").split(',').contains("caja")) {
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
            // the dialogs a code typed in the sale grid opens, walked from
            // inside while they are up: every article of the catalogue typed
            // on a new line of a sale of each operation of a sale kind that
            // asks no customer first (a sale with ticket, a service order),
            // with serial numbers in use
            bool sembrados = false;
            recorrido.Siembra([&sembrados] { sembrados = SiembraArticulosConDialogo(); });
            const bool series = gUsaSeries;
            gUsaSeries = true;
            const QStringList articulos = Columna("select cod_articulo from articulos_maestro order by cod_articulo");
            const auto abreOperacion = [&sobre](const QString& operacion) {
                return [&sobre, operacion]() -> QWidget* {
                    sobre = new TfrmVentas;
                    sobre->resize(1024, 768);
                    IniciaVenta(*sobre, operacion, {"1001", "1002"});
                    return sobre.data();
                };
            };
            const auto cierraVenta = [&sobre] {
                delete sobre.data();
                gVentaPorDepartamento = false;
            };
            const auto teclea = [&sobre](const QString& codigo) {
                return [&sobre, codigo]() -> QString {
                    if (!sobre)
                        return "la venta no se abrió";
                    TecleaRenglon(*sobre, codigo);
                    return {};
                };
            };
            if (!sembrados)
                recorrido.NoAlcanzada("caja diálogos de un código tecleado", "no se pudieron sembrar sus artículos");
            for (const QString& operacion : Columna("select codigo_movimiento from movimientos_tipos where "
                                                    "tipo_de_operacion in ('V','O') and tipo_movim='S' and "
                                                    "pedir_cliente<>'S' order by codigo_movimiento"))
                for (const QString& codigo : articulos)
                    recorrido.RecorreDialogo("caja " + operacion + " código " + codigo, abreOperacion(operacion),
                                             teclea(codigo), cierraVenta, "código " + operacion);
            // a department's code, in a sale by department (the mode the
            // global invoice sets: no command of the window turns it on)
            for (const QString& depto :
                 Columna("select cod_categoria from categorias_maestro where cod_definicion='1' order by 1"))
                recorrido.RecorreDialogo(
                    "caja 010 departamento " + depto, abreOperacion("010"),
                    [&sobre, depto]() -> QString {
                        if (!sobre)
                            return "la venta no se abrió";
                        gVentaPorDepartamento = true;
                        TecleaRenglon(*sobre, depto);
                        return {};
                    },
                    cierraVenta, "departamento");
            // a gift card's concept, under the profile that asks it, with the
            // card service standing in for the outside one (it takes the card)
            {
                const QString perfilVenta = gCodigoPerfilCliente;
                const bool monedero = gUsaMonedero;
                gCodigoPerfilCliente = "002";
                gUsaMonedero = true;
                auto& servicio = ServiciosPideDatosMonederoElectronico.PideDatosMonederoElectronico;
                const auto servicioPrevio = servicio;
                servicio = [](QChar, QString& tarjeta, int&, double precio, double& importe, double&, bool&) {
                    tarjeta = "6000000000000001";
                    if (precio > 0)
                        importe = precio;
                    return true;
                };
                recorrido.NoAlcanzada("caja 010 tarjeta: el diálogo de la tarjeta (monedero)",
                                      "habla con el servicio de tarjetas de fuera: aquí lo sustituye uno que "
                                      "toma la tarjeta, para llegar al concepto del regalo");
                for (const QString& codigo : articulos)
                    recorrido.RecorreDialogo("caja 010 tarjeta " + codigo, abreOperacion("010"), teclea(codigo),
                                             cierraVenta, "tarjeta");
                servicio = servicioPrevio;
                gUsaMonedero = monedero;
                gCodigoPerfilCliente = perfilVenta;
            }
            // the till's commands again, over a sale whose current line is
            // an antibiotic with its prescription (given as the cashier
            // gives it as the line is typed)
            const auto abreConReceta = [&sobre]() -> QWidget* {
                sobre = new TfrmVentas;
                sobre->resize(1024, 768);
                IniciaVentaDeDosRenglones(*sobre);
                {
                    ui::testing::Script receta;
                    for (int i = 0; i < 3; ++i)
                        receta.Modal([](QDialog& d) {
                            auto* forma = qobject_cast<TFrmPideDatosReceta*>(&d);
                            if (!forma)
                                return 0;
                            forma->edtCedula->setText("CED123");
                            forma->edtTomar->setText("1");
                            forma->edtCada->setText("8");
                            forma->edtDurante->setText("4");
                            forma->edtRequeridas->setText("1");
                            forma->findChild<QAction*>("mnuGuardar")->trigger();
                            return ui::testing::DialogResult;
                        });
                    TecleaRenglon(*sobre, "AB01");
                }
                QTableView* g = sobre->GridVentas;
                const int fila = DMVenta->DataGridVenta->RecordCount() >= 3 ? 2 : -1;
                if (fila < 0 || DMVenta->DataGridVenta->RowValue(fila, DMVenta->DataGridVenta->FieldByName("Codigo").Index())
                                        .toString()
                                        .trimmed() != QLatin1String("AB01"))
                    return sobre.data();   // the command then finds no antibiotic line: named by what it says
                g->setFocus();
                g->setCurrentIndex(g->model()->index(fila, 1));
                QApplication::processEvents();
                return sobre.data();
            };
            for (const QString& comando : comandos)
                recorrido.RecorreDialogo(
                    "caja venta con receta " + comando, abreConReceta,
                    [&sobre, comando] { return Dispara(sobre, comando); },
                    [&sobre] { delete sobre.data(); });
            gUsaSeries = series;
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
    EXPECT_TRUE(recorrido.Rehusadas().isEmpty()) << recorrido.Rehusadas().join("\n").toStdString();
    const QStringList& diferencias = recorrido.Diferencias();
    const QStringList& vaciadas = recorrido.Vaciadas();
    EXPECT_TRUE(diferencias.isEmpty()) << diferencias.join("\n").toStdString();
    EXPECT_TRUE(vaciadas.isEmpty()) << vaciadas.join("\n").toStdString();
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
