// Every window the programs open from their registries and menus, and the
// windows and dialogs their commands open (the back office's forms, the
// reports menu, the exchange program's menu, the sale window's commands),
// left every way it can be left with a value typed into one of its data
// boxes or grid cells and not left: what was typed stays, or the user was
// asked and chose to drop it. Nothing is listed: a new window, box or
// command is walked as it comes; what could not be reached is named with
// the reason, and so is every way a window cannot be left.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

#include "backoffice/base/CvnFormasCatalogo.h"
#include "backoffice/base/ObjCatalogo.h"
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/shell/CvnCatalogos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/reporting/CvnDMReporte.h"
#include "core/reporting/CvnFrmReporte.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/startup/CvnConfiguracion.h"
#include "exchange/fmMenuExporta.h"
#include "installer/CvnInstala.h"
#include "launcher/CvnCorvantaPrincipal.h"
#include "platform/data/Sql.h"
#include "platform/files/Encoding.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/Dialogs.h"
#include "pos/cut/CvnCorte.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/till/CvnVentas.h"
#include "programs/VentanasProgramas.h"
#include "programs/celdas/OraculoSalidas.h"
#include "programs/cierres/OraculoCierres.h"
#include "reports/CvnRegistroReportes.h"
#include "reports/CvnReportes.h"
#include "support/TestDatabase.h"
#include "support/corvanta/ArnesPedidos.h"
#include "support/corvanta/BaseCorvanta.h"

namespace {

using cierres::Programa;
using cierres::TRecorridoCierres;

// User 00 holds every right of the programs (every function the programs
// register at their start, each granted): each window opens, adds and
// changes as far as its user may go.
void SiembraDerechos()
{
    ASSERT_TRUE(DMComun->RegistraFunciones());
    ASSERT_EQ(test::Exec("delete from fun_derechos where grupo_usuario='U' and clave='00'"), "");
    ASSERT_EQ(test::Exec("insert into fun_derechos (grupo_usuario, clave, funcion, permite, otorga) "
                         "select 'U', '00', id_funcion, 'S', 'S' from fun_funciones"),
              "");
}

// An open order of PRV01 with one line, of today, so that the order browser
// lists it as it opens and its commands open it to edit and to receive.
void SiembraPedido()
{
    const QString hoy = HoyReloj().toString("yyyy-MM-dd") + " 10:00:00";
    ASSERT_NO_FATAL_FAILURE(test::SiembraPedidos());
    ASSERT_NO_FATAL_FAILURE(test::ReiniciaPedidos());
    ASSERT_EQ(test::InsertaFila("pedidos_maestro",
                                {{"id_pedido", 1}, {"sucursal", "001"}, {"num_pedido", "P-1"},
                                 {"fecha_hora_pedido", hoy},
                                 {"fecha_hora_captura", hoy}, {"cod_movimiento", "080"},
                                 {"estatus", "A"}, {"cod_provedor", "PRV01"}, {"sucursal_origen", ""},
                                 {"sucursal_destino", "001"}, {"tipo_cambio", 1}, {"usuario", "00"},
                                 {"observaciones_pedido", ""}, {"caja_pedido", 0}}),
              "");
    ASSERT_EQ(test::InsertaFila("pedidos_detalle",
                                {{"id_pedido", 1}, {"sucursal", "001"}, {"id_articulo", 1},
                                 {"codigo_articulo", "A100"}, {"cod_atributo1", ""}, {"cod_atributo2", ""},
                                 {"id_atributo", 0}, {"id_componente", 0}, {"es_un_componente", "N"},
                                 {"cantidad_pedida", 3}, {"cantidad_recibe_surte", 0}, {"precio", 10},
                                 {"total_neto", 30}}),
              "");
    ASSERT_EQ(test::Exec("update movimientos_tipos set tipo_de_operacion='M' where codigo_movimiento in "
                         "('080','ENN','SAL','TRS')"),
              "");
    // the order's date is typed too (any day may be given)
    ASSERT_EQ(test::Exec("update generales set op_recibe_pedido='080', numero_sucursal='001', "
                         "alta_movim_cualquier_dia='S'"),
              "");
}

// Till 1 with cashier 03 signed in on his open cut, for the sale window's
// commands.
bool SiembraCaja()
{
    for (const QString& sql :
         {QString("insert into fun_funciones (id_funcion, descripcion, con_clave, registra_auditoria) select 1, "
                  "'funcion 1', 'S', 'N' from generales where not exists (select 1 from fun_funciones where "
                  "id_funcion=1) limit 1"),
          QString("delete from cajas"),
          QString("insert into cajas (numero, nombre, tipo_de_maquina) values (1, 'CAJA01', 'P')"),
          QString("delete from fun_usuarios where clave_usuario='03'"),
          QString("insert into fun_usuarios (clave_usuario, nombre, estatus, grupo) values ('03', 'CAJERO', 'A', '')"),
          QString("delete from fun_derechos where grupo_usuario='U' and clave='03'"),
          QString("insert into fun_derechos (grupo_usuario, clave, funcion, permite, otorga) "
                  "select 'U', '03', id_funcion, 'S', 'S' from fun_funciones"),
          QString("update generales set permite_vender_sin_existencia='S'"),
          // the cashier signs in with his key
          QString("update fun_funciones set con_clave='S' where id_funcion=1"),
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
    gCaja = 1;
    ui::testing::Script script;
    QStringList vistos;
    for (int i = 0; i < 4; ++i)
        script.Modal([&vistos](QDialog& d) {
            vistos << QString::fromLatin1(d.metaObject()->className()) + " " + d.windowTitle();
            if (!qobject_cast<TFrmIdentificacion*>(&d))
                return 0;
            gUsuario = "03";
            return 1;
        });
    QString mensaje;
    const bool asignado = AsignaCajero(mensaje);
    for (const ui::testing::Record& r : script.Records())
        vistos << r.text;
    EXPECT_TRUE(asignado && mensaje.isEmpty()) << mensaje.toStdString() << " / " << vistos.join(" / ").toStdString();
    return asignado && mensaje.isEmpty();
}

// The sale window's command by its name, as its key gives it.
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

// A catalogue form begins a record as its user does: a new one (F5), or
// the first one changed (F7).
void Empieza(QWidget* forma, const QString& orden)
{
    auto* c = dynamic_cast<TFrmCatalogo*>(forma);
    QAction* a = c ? c->Accion(orden) : nullptr;
    if (a && a->isEnabled()) {
        a->trigger();
        QApplication::processEvents();
    }
}

class Cierres : public test::VentanasProgramas {
protected:
    void SetUp() override
    {
        VentanasProgramas::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!DMPedidos)
            CreaDMPedidos();
        gUsuario = "00";
    }
};

TEST_F(Cierres, EveryWayOutKeepsWhatWasTypedOrAsks)
{
    TRecorridoCierres recorrido;
    // the tenders' promissory notes are kept in a folder of the test's own
    QTemporaryDir scripts;
    ASSERT_TRUE(scripts.isValid());
    gDirectorioScripts = scripts.path() + "/";
    recorrido.Siembra([] {
        SiembraDerechos();
        SiembraPedido();
        // the tender the catalogue changes prints a promissory note: its
        // text is typed too
        ASSERT_EQ(test::Exec("update pagos set imprime_voucher='S' where cod_pago='BAN'"), "");
        DMComun->CargaGenerales();
    });
    {
        TfrmMenuCatalogos menu;
        menu.resize(1024, 768);
        menu.show();
        QMdiArea& area = *menu.findChild<QMdiArea*>();
        const Programa programa{"catalogos", [&menu] { return static_cast<QWidget*>(&menu); },
                                [&menu] { menu.Accion("mnuDesasignarUsuario")->trigger(); }};
        const auto cierra = [&menu, &area] {
            cierres::CierraSinPreguntar(area);
            if (!menu.isVisible())
                menu.show();
            gUsuario = "00";
        };
        for (const QString& nombre : FormasCatalogoRegistradas()) {
            const auto abre = [&menu, nombre](const QString& orden) {
                return [&menu, nombre, orden]() -> QWidget* {
                    if (!menu.isVisible())
                        menu.show();
                    gUsuario = "00";
                    QWidget* forma = menu.AbreFormaCatalogo(nombre);
                    if (forma && !orden.isEmpty())
                        Empieza(forma, orden);
                    return forma;
                };
            };
            const bool catalogo = [&] {
                QWidget* forma = abre({})();
                const bool es = dynamic_cast<TFrmCatalogo*>(forma) != nullptr;
                cierra();
                return es;
            }();
            if (catalogo) {
                recorrido.Recorre("catalogos " + nombre + " nuevo", programa, abre("Nuevo"), cierra);
                recorrido.Recorre("catalogos " + nombre + " cambio", programa, abre("Editar"), cierra);
            } else {
                recorrido.Recorre("catalogos " + nombre, programa, abre({}), cierra);
            }
            recorrido.RecorreComandos("catalogos " + nombre, programa, abre({}), cierra, 2);
        }
    }
    {
        TDMReporte reporte;
        TfrmMenuReportes menu;
        menu.resize(1024, 768);
        menu.show();
        QMdiArea& area = *menu.mdiArea;
        const Programa programa{"reportes", [&menu] { return static_cast<QWidget*>(&menu); },
                                [&menu] { menu.mnuDesasignarUsuarioClick(); }};
        const auto cierra = [&menu, &area] {
            cierres::CierraSinPreguntar(area);
            if (!menu.isVisible())
                menu.show();
            gUsuario = "00";
        };
        for (const reportes::TEntradaReporte& e : reportes::Registro()) {
            const QString nombre = "reportes " + (e.id.isEmpty() ? e.forma : e.id);
            if (!e.tabla && !e.ventana) {
                recorrido.NoAlcanzada(nombre, "abre otra cosa que una ventana");
                continue;
            }
            const auto abre = [&menu, &e]() -> QWidget* {
                if (!menu.isVisible())
                    menu.show();
                gUsuario = "00";
                return e.tabla ? static_cast<QWidget*>(menu.AbreReporte(e)) : menu.AbreVentana(e);
            };
            recorrido.Recorre(nombre, programa, abre, cierra);
        }
    }
    {
        TfrmMenuExporta menu;
        menu.resize(1024, 768);
        menu.show();
        QApplication::processEvents();
        const Programa programa{"intercambio", [&menu] { return static_cast<QWidget*>(&menu); },
                                [&menu] { menu.mnuDesasignarUsuarioClick(); }};
        const auto cierra = [&menu] {
            cierres::CierraSinPreguntar(*menu.mdiArea);
            if (!menu.isVisible())
                menu.show();
            gUsuario = "00";
        };
        for (QAction* a : oraculo::EntradasDeMenu(*menu.menuBar())) {
            if (a == menu.mnuSalir || a == menu.mnuDesasignarUsuario)
                continue;
            const auto abre = [&menu, a]() -> QWidget* {
                if (!menu.isVisible())
                    menu.show();
                gUsuario = "00";
                return oraculo::AbreDesdeMenu(menu, *menu.mdiArea, *a);
            };
            recorrido.Recorre("intercambio " + a->objectName(), programa, abre, cierra);
            recorrido.RecorreComandos("intercambio " + a->objectName(), programa, abre, cierra, 1);
        }
    }
    {
        // the sale window, and the dialogs of its commands over it, its
        // cashier signed in on till 1
        bool conCajero = false;
        recorrido.Siembra([&conCajero] { conCajero = SiembraCaja(); });
        EXPECT_TRUE(conCajero) << "no se pudo firmar al cajero sobre su corte abierto";
        QPointer<TfrmVentas> ventas;
        const auto abre = [&ventas]() -> QWidget* {
            ventas = new TfrmVentas;
            ventas->resize(1024, 768);
            ventas->show();
            return ventas.data();
        };
        const auto cierra = [&ventas] {
            cierres::CierraSinPreguntar(ventas.data());
            DMVenta->LimpiaOperacion();
            gUsuario = "03";
        };
        const Programa programa{"caja", [&ventas] { return static_cast<QWidget*>(ventas.data()); },
                                [&ventas] { Dispara(ventas, "MnuAsignaCajero"); }};
        recorrido.Recorre("caja TfrmVentas", programa, abre, cierra);
        QStringList comandos;
        {
            ui::testing::Script script;
            TfrmVentas ventana;
            for (QAction* a : ventana.findChildren<QAction*>())
                if (!a->shortcut().isEmpty() && !a->objectName().isEmpty() && !comandos.contains(a->objectName()))
                    comandos << a->objectName();
        }
        for (const QString& comando : comandos)
            recorrido.RecorreDialogo("caja " + comando, abre, [&ventas, comando] { return Dispara(ventas, comando); },
                                     cierra);
        recorrido.Siembra([] {
            DMVenta->LimpiaOperacion();
            DesasignaCajero();
        });
        gCaja = 0;
    }
    {
        // the installer, its configuration file where nothing can be
        // written (a file stands where its folder goes), so its save fails
        // as every save of the walk does; its tabs shown as its user shows
        // them, by accepting the terms
        QTemporaryDir dir;
        ASSERT_TRUE(files::WriteText(dir.filePath("archivo"), "x"));
        FijaNombreArchivoConfiguracion(dir.filePath("archivo/t.ini"));
        QPointer<TfrmInstala> instala;
        const auto abre = [&instala]() -> QWidget* {
            instala = new TfrmInstala;
            instala->show();
            QApplication::processEvents();
            if (!instala->chbAcepto->isChecked())
                QTest::mouseClick(instala->chbAcepto, Qt::LeftButton);
            return instala.data();
        };
        const auto cierra = [&instala] {
            cierres::CierraSinPreguntar(instala.data());
            delete instala.data();
        };
        recorrido.Recorre("instalador TfrmInstala",
                          Programa{"instalador", [&instala] { return static_cast<QWidget*>(instala.data()); }, {}},
                          abre, cierra);
        FijaNombreArchivoConfiguracion(QString());
    }
    {
        // the launcher: its buttons start the programs, it holds no box
        QPointer<TfrmCorvantaPrincipal> lanzador;
        const auto abre = [&lanzador]() -> QWidget* {
            lanzador = new TfrmCorvantaPrincipal;
            lanzador->show();
            return lanzador.data();
        };
        const auto cierra = [&lanzador] {
            cierres::CierraSinPreguntar(lanzador.data());
            delete lanzador.data();
        };
        recorrido.Recorre("lanzador TfrmCorvantaPrincipal",
                          Programa{"lanzador", [&lanzador] { return static_cast<QWidget*>(lanzador.data()); }, {}},
                          abre, cierra);
    }
    gDirectorioScripts.clear();
    std::cout << recorrido.Informe().toStdString() << std::endl;
    EXPECT_TRUE(recorrido.Fallas().isEmpty()) << recorrido.Fallas().join("\n").toStdString();
    EXPECT_GT(recorrido.Probadas(), 50) << recorrido.Informe().toStdString();
}

// A window made for the walk's own test: its note and its detail (on only
// once a note is typed) are stored by F10 with a statement of their own,
// its code only looked up; a box hidden, one read-only and one reached by
// a click only. Closing it by its own close loses what was typed without a
// word, unless it asks (Yes saves and closes whatever the save said, or
// stays when the save failed).
class TVentanaDePrueba : public QWidget {
public:
    enum class Cierre { SinPregunta, Pregunta, PreguntaYCierra, DiceYVacia };
    explicit TVentanaDePrueba(Cierre cierre) : cierre_(cierre)
    {
        auto* fila = new QHBoxLayout(this);
        const auto caja = [this, fila](const char* nombre) {
            auto* l = new QLineEdit(this);
            l->setObjectName(nombre);
            fila->addWidget(l);
            return l;
        };
        edtNota = caja("edtNota");
        edtBusca = caja("edtBusca");
        edtDetalle = caja("edtDetalle");
        edtDetalle->setEnabled(false);
        connect(edtNota, &QLineEdit::textChanged, edtDetalle,
                [this](const QString& t) { edtDetalle->setEnabled(!t.isEmpty()); });
        caja("edtOculta")->hide();
        caja("edtFija")->setReadOnly(true);
        caja("edtClic")->setFocusPolicy(Qt::ClickFocus);
        auto* guarda = new QAction(QStringLiteral("F10 Guardar"), this);
        guarda->setShortcut(Qt::Key_F10);
        addAction(guarda);
        connect(guarda, &QAction::triggered, this, [this] { Guarda(); });
    }
    QLineEdit* edtNota;
    QLineEdit* edtBusca;
    QLineEdit* edtDetalle;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Escape) {
            close();
            return;
        }
        QWidget::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override
    {
        if (cierre_ == Cierre::DiceYVacia) {
            // a note it refuses: told, and the box emptied (the next close goes)
            for (QLineEdit* caja : {edtNota, edtDetalle})
                if (caja->isModified() && !caja->text().isEmpty()) {
                    ui::Message("Nota " + caja->text() + " no existente");
                    caja->clear();
                    e->ignore();
                    return;
                }
        }
        const bool cambios = edtNota->isModified() || edtDetalle->isModified();
        if (cambios && cierre_ != Cierre::SinPregunta &&
            ui::Ask(QStringLiteral("Desea guardar los cambios ?"), QString(), ui::Answer::Yes) && !Guarda() &&
            cierre_ == Cierre::Pregunta) {
            e->ignore();
            return;
        }
        QWidget::closeEvent(e);
    }

private:
    bool Guarda()
    {
        QString error;
        if (!DMComun->EjecutaSQL(false, false,
                                 "update generales set nombre_empresa = " +
                                     data::Quote(edtNota->text() + " " + edtDetalle->text()),
                                 error))
            return false;
        edtNota->setModified(false);
        edtDetalle->setModified(false);
        return true;
    }
    Cierre cierre_;
};

// The walk names, by itself, a window that loses what was typed: closed
// by its own close without a word, closed past a save that failed, or one
// that tells a refusal and empties the box; one that asks and keeps what a
// failed save could not store is not named, and
// a box the window stores nowhere is no data. A box off as the window
// opens is tried once the box that turns it on is filled; one that nothing
// turns on is named with why.
TEST_F(Cierres, TheWalkNamesAWindowThatLosesWhatWasTyped)
{
    using Cierre = TVentanaDePrueba::Cierre;
    const QString detalle = "prueba edtDetalle (deshabilitada al abrirse; tras edtNota con \"7\") \"7531\": ";
    const QStringList ambas{"prueba edtNota \"7531\": Esc", "prueba edtNota \"7531\": el cierre de la ventana",
                            detalle + "Esc", detalle + "el cierre de la ventana"};
    struct Caso {
        const char* nombre;
        Cierre cierre;
        QStringList fallas;   // the box and way named, in order
        const char* como;     // what each says
    };
    const std::vector<Caso> casos{
        {"sin pregunta", Cierre::SinPregunta, ambas, "la ventana se cerró sin preguntar y lo tecleado se perdió"},
        {"cierra aunque falle", Cierre::PreguntaYCierra, ambas, "la grabación falló"},
        {"pregunta y conserva", Cierre::Pregunta, {}, ""},
        // told, but the box emptied: Esc leaves the window without what was
        // typed, a close goes on the next try (each way says which)
        {"dice y vacía la caja", Cierre::DiceYVacia,
         {"prueba edtNota \"7531\": Esc", "prueba edtNota \"7531\": el cierre de la ventana",
          detalle + "el cierre de la ventana"},
         ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TRecorridoCierres recorrido;
        std::unique_ptr<TVentanaDePrueba> ventana;
        recorrido.Recorre(
            "prueba", Programa{},
            [&]() -> QWidget* {
                ventana = std::make_unique<TVentanaDePrueba>(c.cierre);
                ventana->show();
                return ventana.get();
            },
            [&ventana] { ventana.reset(); });
        QStringList donde;
        for (const QString& f : recorrido.Fallas()) {
            donde << f.section(" -> ", 0, 0);
            EXPECT_TRUE(f.section(" -> ", 1).startsWith(c.como)) << f.toStdString();
        }
        EXPECT_EQ(donde, c.fallas) << recorrido.Fallas().join("\n").toStdString();
        const QString informe = recorrido.Informe();
        for (const char* linea :
             {"prueba edtBusca: su orden de guardar escribe otra cosa",
              "prueba edtClic: su orden de guardar escribe otra cosa",
              "prueba edtOculta: oculta al abrirse; ninguna caja llenada ni casilla marcada de la ventana la habilita",
              "prueba edtFija: de solo lectura al abrirse; ninguna caja llenada ni casilla marcada de la ventana la "
              "habilita"})
            EXPECT_TRUE(informe.contains(linea)) << linea << "\n" << informe.toStdString();
    }
}

} // namespace
