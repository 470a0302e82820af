// Physical counts through the back-office menu: the browser's range,
// deletion and rights, typing a count in the capture window, a count
// read-only once applied, the application from F8, the suggestion and the
// collector files.
#include <QScopeGuard>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

#include "support/PreguntaPorOmision.h"
#include "backoffice/articles/CvnBuscaConteo.h"
#include "backoffice/articles/CvnConteos.h"
#include "backoffice/articles/CvnEditaConteo.h"
#include "backoffice/articles/CvnSugiereConteo.h"
#include "backoffice/shell/CvnCatalogos.h"
#include "core/search/CvnBuscaArticulo.h"
#include "core/search/CvnCatUtilerias.h"
#include "tests/exchange/ArnesMutantes.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/DialogScript.h"
#include "pos/sale/CvnPideMonto.h"
#include "support/EditoresAjenos.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

using ui::testing::Script;

const QDateTime kHoy(QDate(2024, 6, 10), QTime(12, 0));

QString Texto(const QString& sql) { return test::Valor(sql).toString(); }

void SiembraConteos()
{
    test::SiembraFuncionesCatalogos();
    for (int f : {244, 245, 246, 247, 248, 249, 250, 658, 659})
        ASSERT_EQ(test::SiembraFuncion(f, "CONTEOS " + QString::number(f), true), "");
    if (test::Valor("select count(*) from generales").toInt() == 0) {
        ASSERT_EQ(test::InsertaFila("generales", {{"autoinc", 1}}), "");
    }
    ASSERT_EQ(test::Exec("update generales set numero_sucursal = '001', separador_articulos = '|'"), "");
    test::InsertaFila("sucursales", {{"id_sucursal", "001"}, {"nombre", "CENTRO"}});
    ASSERT_EQ(test::InsertaFila("movimientos_tipos", {{"codigo_movimiento", "AJU"}, {"descripcion", "AJUSTE"},
                                                      {"tipo_de_operacion", "M"}, {"pide_provedor", "N"}}),
              "");
    ASSERT_EQ(test::Exec("update articulos_maestro set inventariable = 'N'"), "");
    struct A {
        const char* codigo;
        const char* subcate1;
        const char* inventariable;
        const char* provedor;
    };
    for (const A& a : {A{"C1", "", "S", "P1"}, A{"C2", "1", "S", "P1"}, A{"C3", "", "S", "P1"}, A{"C4", "", "N", "P2"}})
        ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", a.codigo}, {"descripcion_larga", QString("ART ") + a.codigo},
                                                          {"cod_subcate1", a.subcate1}, {"inventariable", a.inventariable},
                                                          {"cod_provedor", a.provedor}, {"activo", "S"}, {"usa_bascula", "N"}}),
                  "");
    struct E {
        const char* codigo;
        const char* atributo;
        double existencia;
        const char* barras;
    };
    for (const E& e : {E{"C1", "", 9, "7501"}, E{"C2", "", 10, ""}, E{"C2", "CH", 4, "C2CH"}, E{"C2", "M", 6, ""},
                       E{"C3", "", 4, ""}, E{"C4", "", 3, ""}})
        ASSERT_EQ(test::InsertaFila("articulos_existencias", {{"cod_articulo", e.codigo}, {"cod_atributo1", e.atributo},
                                                              {"sucursal", "001"}, {"existencia", e.existencia},
                                                              {"cod_barras", e.barras}}),
                  "");
    // C4 is bought from P1 too, its main supplier being P2
    ASSERT_EQ(test::InsertaFila("provedores_costos", {{"cod_provedor", "P1"}, {"cod_articulo_base", "C4"}}), "");
    for (const char* p : {"P1", "P2"})
        ASSERT_EQ(test::InsertaFila("provedores_maestro", {{"cod_provedor", p}, {"nombre", p}}), "");
}

class Conteos : public test::ModuloSembrado<SiembraConteos> {
protected:
    void SetUp() override
    {
        gSucursal = "001";
        Reloj.Ahora = [] { return kHoy; };
        ModuloSembrado::SetUp();
        if (!dm)
            return;
        for (const char* t : {"conteos_maestro", "conteos_detalle", "movimientos_maestro", "movimientos_detalle"})
            ASSERT_EQ(test::Exec(QString("delete from ") + t), "");
        for (const char* e : {"C1|9", "C2|10", "C2CH|4", "C2M|6", "C3|4", "C4|3"}) {
            const QString fila = QString::fromLatin1(e);
            const QString llave = fila.section('|', 0, 0);
            ASSERT_EQ(test::Exec("update articulos_existencias set existencia = " + fila.section('|', 1) +
                                 " where concat(cod_articulo, cod_atributo1) = " + data::Quote(llave)),
                      "");
        }
        dmCorvanta = test::ConectaDMCorvanta();
        ASSERT_NO_FATAL_FAILURE(test::AbreMenuCatalogos(menu));
        gUsuario = "00";
    }
    void TearDown() override
    {
        data::SetStatementFault({});
        menu.reset();
        test::DescartaDMCorvanta(dmCorvanta);
        Reloj = {};
        ModuloSembrado::TearDown();
    }
    TfrmBuscaConteo* AbreBrowser()
    {
        menu->Accion("mnuInventarioFisico")->trigger();
        return qobject_cast<TfrmBuscaConteo*>(menu->Forma("FrmBuscaConteo"));
    }
    static void Encabezado(const QDateTime& fecha, int conteo, const char* estatus = "A")
    {
        ASSERT_EQ(test::InsertaFila("conteos_maestro", {{"sucursal", "001"}, {"fecha", fecha}, {"conteo", conteo},
                                                        {"estatus", estatus}, {"cod_movimiento", "AJU"}}),
                  "");
    }
    static void Linea(const QDateTime& fecha, int conteo, const char* articulo, double cantidad, double existencia,
                      const char* atributo = "")
    {
        ASSERT_EQ(test::InsertaFila("conteos_detalle", {{"sucursal", "001"}, {"fecha", fecha}, {"conteo", conteo},
                                                        {"cod_articulo", articulo}, {"cod_atributo1", atributo},
                                                        {"cantidad", cantidad}, {"existencia", existencia}}),
                  "");
    }
    // The capture window from the browser: F3 new, F6 the current count.
    TfrmEditaConteo* AbreCaptura(int tecla)
    {
        TfrmBuscaConteo* b = AbreBrowser();
        if (!b)
            return nullptr;
        QTest::keyClick(b, Qt::Key(tecla));
        return qobject_cast<TfrmEditaConteo*>(menu->Forma("frmEditaConteo"));
    }
    // Types into the grid as a user does: the first key opens the cell.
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
    static QString Lineas(const QString& condicion = "1=1")
    {
        return Texto("select group_concat(concat(conteo,':',cod_articulo,'/',cod_atributo1,'=',cantidad,'@',existencia)"
                     " order by conteo, autoinc separator ' ') from conteos_detalle where " + condicion);
    }
    std::unique_ptr<TDMCorvanta> dmCorvanta;
    std::unique_ptr<TfrmMenuCatalogos> menu;
};

TEST_F(Conteos, ElBrowserListaHastaLas2359YBorraSoloElConteoElegido)
{
    Encabezado(QDateTime(QDate(2024, 6, 10), QTime(23, 30)), 1);
    Encabezado(QDateTime(QDate(2024, 6, 11), QTime(0, 30)), 1);
    const QDateTime fecha(QDate(2024, 6, 9), QTime(10, 0));
    for (int n : {1, 2, 3}) {
        Encabezado(fecha, n);
        Linea(fecha, n, "C1", n, 9);
    }
    TfrmBuscaConteo* b = AbreBrowser();
    ASSERT_TRUE(b);
    data::DataSet& d = *dm->DataConteosMaestros;
    QStringList vistas;
    for (d.First(); !d.Eof(); d.Next())
        vistas << d.FieldByName("fecha").AsDateTime().toString("dd hh:mm") + "/" + d.FieldByName("conteo").AsString();
    EXPECT_EQ(vistas, QStringList({"09 10:00/1", "09 10:00/2", "09 10:00/3", "10 23:30/1"}));

    d.First();
    d.Next();
    Script script;
    script.Modal(6);
    QTest::keyClick(b->GridConteosMaestro, Qt::Key_Delete);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_FALSE(script.Records().isEmpty());
    EXPECT_EQ(script.Records()[0].text, "Desea eliminar el conteo 2 del 09 Jun 2024 10:00 ?");
    EXPECT_EQ(Lineas(), "1:C1/=1@9 3:C1/=3@9");
    EXPECT_EQ(Texto("select group_concat(conteo order by conteo) from conteos_maestro where fecha='2024-06-09 10:00'"), "1,3");
}

// Each browser command under its right: refused, the identification
// prompt is all that shows and nothing happens; granted, the command runs.
TEST_F(Conteos, ElBrowserPideElDerechoDeCadaComando)
{
    const QDateTime fecha(QDate(2024, 6, 9), QTime(10, 0));
    QTemporaryDir carpeta;
    struct Restaura {
        QString antes = gDirectorioExporta;
        ~Restaura() { gDirectorioExporta = antes; }
    } restaura;
    gDirectorioExporta = carpeta.path() + "/";
    const auto abierta = [this] { return menu->Forma("frmEditaConteo") != nullptr; };
    const auto exportado = [&carpeta] {
        return !QDir(carpeta.path()).entryList({"Conteos-001*"}, QDir::Files).isEmpty();
    };
    struct Caso {
        const char* comando;
        int derecho;
        Qt::Key tecla;
        Qt::KeyboardModifiers modificador;
        QList<int> antes;                   // answers to what comes before the right's check
        std::function<bool()> corrio;       // the command's effect is there
        QString modalConDerecho = {};       // the dialog the command itself opens (cancelled)
        QString avisoConDerecho = {};       // the notice that closes the command (accepted)
    };
    const QList<Caso> casos{
        {"F3 Nuevo", 244, Qt::Key_F3, Qt::NoModifier, {}, abierta},
        {"F6 Editar", 244, Qt::Key_F6, Qt::NoModifier, {}, abierta},
        {"F4 Eliminar", 245, Qt::Key_F4, Qt::NoModifier, {6},
         [] { return Texto("select count(*) from conteos_maestro") == "0"; }},
        {"Ctrl+X Exporta", 658, Qt::Key_X, Qt::ControlModifier, {}, exportado, {}, "TFrmAviso"},
        {"Ctrl+I Importa", 659, Qt::Key_I, Qt::ControlModifier, {}, [] { return false; }, "OpenDialog1"},
    };
    for (const Caso& c : casos) {
        for (const bool otorgado : {false, true}) {
            SCOPED_TRACE(std::string(c.comando) + (otorgado ? " con derecho" : " sin derecho"));
            ASSERT_EQ(test::Exec("delete from conteos_maestro"), "");
            Encabezado(fecha, 1);
            ASSERT_EQ(test::SiembraFuncion(c.derecho, "CONTEOS " + QString::number(c.derecho), otorgado), "");
            gUsuario = "00";
            TfrmBuscaConteo* b = AbreBrowser();
            ASSERT_TRUE(b);
            b->CargaLista();
            menu->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(menu.get()));
            b->GridConteosMaestro->setFocus();
            Script script;
            for (int r : c.antes)
                script.Modal(r);
            if (!otorgado || !c.modalConDerecho.isEmpty())
                script.Modal(0);   // the identification prompt, or the command's own dialog
            if (otorgado && !c.avisoConDerecho.isEmpty())
                script.Modal(1);
            if (c.modificador == Qt::NoModifier)
                QTest::keyClick(b, c.tecla);
            else
                QTest::keyClick(b->GridConteosMaestro, c.tecla, c.modificador);
            EXPECT_TRUE(script.Done()) << script.Report().toStdString();
            QStringList clases;
            for (const auto& r : script.Records())
                clases << (r.objectName == "OpenDialog1" ? r.objectName : r.className);
            if (!otorgado) {
                EXPECT_EQ(clases.value(clases.size() - 1), "TFrmIdentificacion");
                EXPECT_FALSE(c.corrio());
                EXPECT_FALSE(clases.contains("OpenDialog1"));
            } else {
                EXPECT_FALSE(clases.contains("TFrmIdentificacion")) << clases.join(",").toStdString();
                if (!c.modalConDerecho.isEmpty())
                    EXPECT_EQ(clases, QStringList{c.modalConDerecho});
                else
                    EXPECT_TRUE(c.corrio());
                if (!c.avisoConDerecho.isEmpty()) {
                    EXPECT_EQ(clases, QStringList{c.avisoConDerecho});
                }
            }
            if (QWidget* captura = menu->Forma("frmEditaConteo")) {
                captura->parentWidget()->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            ASSERT_FALSE(abierta());
        }
    }
}

// Ctrl+X typed in "Desde" says where the stock-taking went; a run that
// fails says so with its reason and leaves the file as it was.
TEST_F(Conteos, ExportarDiceDondeQuedoElArchivoOQueNoSePudo)
{
    const QDateTime fecha(QDate(2024, 6, 9), QTime(10, 0));
    Encabezado(fecha, 1);
    Linea(fecha, 1, "C1", 7, 9);
    QTemporaryDir carpeta;
    struct Restaura {
        QString antes = gDirectorioExporta;
        ~Restaura() { gDirectorioExporta = antes; }
    } restaura;
    gDirectorioExporta = carpeta.path() + "/";
    const QString archivo = carpeta.filePath("Conteos-001" + gExtensionArchivos);
    const auto contenido = [&archivo] {
        QFile f(archivo);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    };
    TfrmBuscaConteo* b = AbreBrowser();
    ASSERT_TRUE(b);
    b->CargaLista();
    const auto ctrlX = [&] {
        Script script;
        script.Modal(1);
        menu->activateWindow();   // as the window manager does after a notice
        EXPECT_TRUE(QTest::qWaitForWindowActive(menu.get()));
        b->dtpFechaIni->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::ControlModifier);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        return script.Texts();
    };
    EXPECT_EQ(ctrlX(), QStringList{"Conteo exportado a " + archivo});
    const QString escrito = contenido();
    EXPECT_TRUE(escrito.contains("conteos_detalle")) << escrito.toStdString();

    // the lines cannot be read: the file keeps what it had
    data::SetStatementFault([](data::Connection&, const QString& sql) {
        return sql.contains("from conteos_detalle a", Qt::CaseInsensitive) ? QString("sin conexion") : QString();
    });
    const QStringList avisos = ctrlX();
    data::SetStatementFault({});
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].startsWith("No se pudo exportar el conteo a " + archivo + "\n")) << avisos[0].toStdString();
    EXPECT_TRUE(avisos[0].contains("sin conexion")) << avisos[0].toStdString();
    EXPECT_EQ(contenido(), escrito);
    EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files), QStringList{QFileInfo(archivo).fileName()});
}

// The list is no trap: Tab and Shift+Tab go on to the other controls, Esc
// goes back to "Desde" and Esc there closes the browser. A button's F-key
// runs its command alone: with Ctrl, Shift or Alt it runs nothing (Ctrl+F4
// is no deletion), nor do Shift+Del and Ctrl+Del in the list.
TEST_F(Conteos, ElBrowserNoAtrapaElFocoYSusTeclasFVanSolas)
{
    Encabezado(QDateTime(QDate(2024, 6, 9), QTime(10, 0)), 1);
    TfrmBuscaConteo* b = AbreBrowser();
    ASSERT_TRUE(b);
    menu->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(menu.get()));
    QTableView* g = b->GridConteosMaestro;
    const auto foco = [] { return QApplication::focusWidget(); };

    for (const auto& [tecla, modificador] : {std::pair{Qt::Key_Tab, Qt::NoModifier},
                                             std::pair{Qt::Key_Backtab, Qt::ShiftModifier}}) {
        SCOPED_TRACE(tecla);
        g->setFocus();
        ASSERT_EQ(foco(), g);
        QTest::keyClick(g, tecla, modificador);
        EXPECT_NE(foco(), g);
        EXPECT_TRUE(foco() && b->isAncestorOf(foco()));
    }

    Script script;
    QPointer<TfrmBuscaConteo> ventana = b;
    for (const Qt::KeyboardModifier m : {Qt::ShiftModifier, Qt::AltModifier, Qt::ControlModifier}) {
        for (const Qt::Key tecla : {Qt::Key_F3, Qt::Key_F4, Qt::Key_F6, Qt::Key_F7}) {
            if (m == Qt::ControlModifier && tecla == Qt::Key_F4)
                continue;   // the work area's closing key: below
            g->setFocus();
            QTest::keyClick(g, tecla, m);
            EXPECT_FALSE(QApplication::activePopupWidget()) << m << " " << tecla;
            ASSERT_FALSE(ventana.isNull());
        }
        if (m != Qt::AltModifier) {
            g->setFocus();
            QTest::keyClick(g, Qt::Key_Delete, m);
        }
    }
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    EXPECT_FALSE(menu->Forma("frmEditaConteo"));
    EXPECT_EQ(Texto("select count(*) from conteos_maestro"), "1");
    // the key alone asks (no)
    script.Modal(7);
    QTest::keyClick(g, Qt::Key_F4);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(script.Texts(), QStringList{"Desea eliminar el conteo 1 del 09 Jun 2024 10:00 ?"});

    menu->activateWindow();   // as the window manager does after the question
    ASSERT_TRUE(QTest::qWaitForWindowActive(menu.get()));
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Escape);
    EXPECT_EQ(foco(), b->dtpFechaIni);
    QTest::keyClick(foco(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ventana.isNull() || !ventana->isVisible());
    EXPECT_FALSE(menu->Forma("FrmBuscaConteo"));

    // Ctrl+F4 from the list closes the window, deleting nothing
    b = AbreBrowser();
    ASSERT_TRUE(b);
    ventana = b;
    b->GridConteosMaestro->setFocus();
    script.Clear();
    QTest::keyClick(b->GridConteosMaestro, Qt::Key_F4, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    EXPECT_EQ(Texto("select count(*) from conteos_maestro"), "1");
}

TEST_F(Conteos, CapturaRepetidoNegativoYFraccion)
{
    TfrmEditaConteo* w = AbreCaptura(Qt::Key_F3);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Llave().fecha.time().second(), 0);
    w->cmbOperacion->setCurrentIndex(1);
    w->GridConteo->setFocus();
    Teclea(w, "C1");
    Tecla(w, Qt::Key_Return);   // stored at 0, on to the quantity
    Teclea(w, "-5");
    Tecla(w, Qt::Key_Return);
    EXPECT_EQ(Lineas(), "1:C1/=5@9");
    EXPECT_EQ(Texto("select concat(estatus, cod_movimiento) from conteos_maestro"), "AAJU");
    {
        // the same article again: its quantity grows by what the prompt gives
        Script script;
        script.Modal([](QDialog& d) {
            static_cast<TFrmMonto&>(d).EdtMonto->setText("3");
            return 1;
        });
        Teclea(w, "C1");
        Tecla(w, Qt::Key_Return);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        ASSERT_EQ(script.Records().size(), 1);
        EXPECT_EQ(script.Records()[0].text.contains("Agregar Cantidad ?"), true) << script.Report().toStdString();
    }
    EXPECT_EQ(Lineas(), "1:C1/=8@9");
    {
        Script script;
        // back from the prompt, the window is the active one again
        menu->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(menu.get()));
        Teclea(w, "1001");
        Tecla(w, Qt::Key_Return);
        Teclea(w, "1.5");
        Tecla(w, Qt::Key_Return);
        // told once the grid has let the cell go, which opens again on "1.5"
        EXPECT_TRUE(QTest::qWaitFor([&] { return !script.Texts().isEmpty(); }, 2000));
        ASSERT_FALSE(script.Texts().isEmpty()) << script.Report().toStdString();
        EXPECT_EQ(script.Texts().last(), "Articulo 1001 no esta programado para aceptar cantidades fraccionarias");
    }
    // the refused quantity leaves the line as it was stored, with its stock
    EXPECT_EQ(Lineas(), "1:C1/=8@9 1:1001/=0@" +
                            Texto("select existencia from articulos_existencias where cod_articulo='1001' and sucursal='001'"));
}

// A fraction typed for an article that takes none ("2.5"), or a comma that
// groups no thousands ("2,5"), is refused once the grid has let the cell go:
// the line keeps its quantity (it showed the fraction rounded to 3 while the
// notice was up, then 0), and the cell opens again on what was typed, as
// every cell does, to be corrected; "1,250" is a thousand two hundred and
// fifty. No editor the grid has let go is handed back to it.
TEST_F(Conteos, UnaCantidadRechazadaAbreLaCeldaConLoTecleado)
{
    test::EditoresAjenos editores;
    TfrmEditaConteo* w = AbreCaptura(Qt::Key_F3);
    ASSERT_TRUE(w);
    w->cmbOperacion->setCurrentIndex(1);
    w->GridConteo->setFocus();
    Teclea(w, "C1");
    Tecla(w, Qt::Key_Return);   // stored at 0, on to the quantity
    Teclea(w, "4");
    Tecla(w, Qt::Key_Return);
    ASSERT_EQ(Lineas(), "1:C1/=4@9");
    const QModelIndex cantidad = w->Modelo->index(0, TModeloConteo::Cantidad);
    const struct {
        const char* tecleado;
        QString aviso;
    } casos[] = {
        {"2.5", "Articulo C1 no esta programado para aceptar cantidades fraccionarias"},
        {"2,5", "Valor numerico invalido en Cantidad Contada"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado);
        w->GridConteo->setCurrentIndex(cantidad);
        Script script;
        Teclea(w, c.tecleado);
        Tecla(w, Qt::Key_Return);
        EXPECT_EQ(cantidad.data().toString(), "4");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !script.Records().isEmpty(); }, 2000));
        EXPECT_EQ(script.Texts(), QStringList{c.aviso});
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        EXPECT_TRUE(w->GridConteo->isAncestorOf(editor));
        EXPECT_EQ(editor->text(), c.tecleado);
        EXPECT_EQ(w->GridConteo->currentIndex(), cantidad);
        EXPECT_EQ(cantidad.data().toString(), "4");
        EXPECT_EQ(Lineas(), "1:C1/=4@9");
        // corrected in the cell that opened again
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        Teclea(w, "1,250");
        Tecla(w, Qt::Key_Return);
        EXPECT_EQ(Lineas(), "1:C1/=1250@9");
        EXPECT_TRUE(script.Texts() == QStringList{c.aviso}) << script.Report().toStdString();
        ASSERT_EQ(test::Exec("update conteos_detalle set cantidad=4"), "");
        w->Modelo->Fila(0).linea.cantidad = w->Modelo->Fila(0).original.cantidad = 4;
    }
}

// F2 on the new line: the one article chosen goes into that line and the
// cursor stays there, so Enter reaches "Cantidad Contada". F2 on a line that
// has its code opens the search too, and the choice leaves the line as it is.
TEST_F(Conteos, F2LlenaLaLineaActualYEnterLlegaALaCantidad)
{
    TfrmEditaConteo* w = AbreCaptura(Qt::Key_F3);
    ASSERT_TRUE(w);
    w->GridConteo->setFocus();
    ASSERT_EQ(w->GridConteo->currentIndex().column(), int(TModeloConteo::Articulo));
    const auto elige = [](const QString& codigo) {
        return [codigo](QDialog& d) {
            auto* b = qobject_cast<TFrmBuscaArticulos*>(&d);
            if (!b)
                return 0;
            QTest::keyClicks(b->edtBuscar, codigo);
            QTest::keyClick(b->edtBuscar, Qt::Key_Return);
            QAbstractItemModel* m = b->GridArticulos->model();
            for (int i = 0; i < m->rowCount(); ++i)
                if (m->index(i, 0).data().toString().trimmed() == codigo)
                    b->GridArticulos->setCurrentIndex(m->index(i, 0));
            b->GridArticulos->setFocus();
            QTest::keyClick(b->GridArticulos, Qt::Key_Return);
            return ui::testing::DialogResult;
        };
    };
    {
        Script script;
        script.Modal(elige("C3"));
        Tecla(w, Qt::Key_F2);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    EXPECT_EQ(Lineas(), "1:C3/=0@4");
    EXPECT_EQ(w->GridConteo->currentIndex().row(), 0);
    menu->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(menu.get()));
    Tecla(w, Qt::Key_Return);
    EXPECT_EQ(w->GridConteo->currentIndex().column(), int(TModeloConteo::Cantidad));
    Teclea(w, "7");
    Tecla(w, Qt::Key_Return);
    EXPECT_EQ(Lineas(), "1:C3/=7@4");

    Tecla(w, Qt::Key_Up);
    ASSERT_EQ(w->GridConteo->currentIndex().row(), 0);
    {
        Script script;
        script.Modal(elige("C1"));
        Tecla(w, Qt::Key_F2);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    EXPECT_EQ(Lineas(), "1:C3/=7@4");
}

// The line store without the window: absolute quantities, fractions only
// for weighed articles, the same key again adds what the prompt gives (its
// absolute value) to the line that holds it, and a rewrite keeps its key.
TEST_F(Conteos, AlmacenaLineaCasos)
{
    const TLlaveConteo llave{"001", QDateTime(QDate(2024, 6, 9), QTime(10, 0)), 1};
    struct Caso {
        const char* nombre;
        bool previa;                  // C1 = 5 (stock 9) stored before
        TLineaConteo linea;
        bool reescribe;               // the stored C1 line is being rewritten
        bool bascula;
        std::optional<double> respuesta;   // what "Agregar Cantidad ?" gives; none: declined
        TLineaAlmacenada esperado;
        QString lineas;
        int preguntas;
        QString aviso = {};
    };
    const QList<Caso> casos{
        {"nueva", false, {"C1", "", "", 3, 9}, false, false, {}, TLineaAlmacenada::Guardada, "1:C1/=3@9", 0},
        {"negativa", false, {"C1", "", "", -5, 9}, false, false, {}, TLineaAlmacenada::Guardada, "1:C1/=5@9", 0},
        {"fraccion", false, {"1001", "", "", 1.5, 0}, false, false, {}, TLineaAlmacenada::Rechazada, "", 0,
         "Articulo 1001 no esta programado para aceptar cantidades fraccionarias"},
        {"fraccion pesada", false, {"C1", "", "", 1.5, 9}, false, true, {}, TLineaAlmacenada::Guardada,
         "1:C1/=1.5@9", 0},
        {"otra vez suma", true, {"C1", "", "", 2, 7}, false, false, 3.0, TLineaAlmacenada::Sumada, "1:C1/=8@9", 1},
        {"otra vez negativa", true, {"C1", "", "", 2, 7}, false, false, -3.0, TLineaAlmacenada::Sumada,
         "1:C1/=8@9", 1},
        {"otra vez sin respuesta", true, {"C1", "", "", 2, 7}, false, false, {}, TLineaAlmacenada::Repetida,
         "1:C1/=5@9", 1},
        {"otra vez fraccion", true, {"C1", "", "", 2.5, 7}, false, false, 3.0, TLineaAlmacenada::Rechazada,
         "1:C1/=5@9", 0, "Articulo C1 no esta programado para aceptar cantidades fraccionarias"},
        {"reescribe", true, {"C1", "", "", -6, 9}, true, false, 3.0, TLineaAlmacenada::Guardada, "1:C1/=6@9", 0},
        {"reescribe a otra", true, {"C3", "", "", 4, 4}, true, false, {}, TLineaAlmacenada::Guardada, "1:C3/=4@4", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_EQ(test::Exec("delete from conteos_maestro"), "");
        ASSERT_EQ(test::Exec("delete from conteos_detalle"), "");
        const TLineaConteo previa{"C1", "", "", 5, 9};
        if (c.previa) {
            Encabezado(llave.fecha, 1);
            Linea(llave.fecha, 1, "C1", 5, 9);
        }
        int preguntas = 0;
        const auto agrega = [&](double& monto) {
            ++preguntas;
            if (!c.respuesta)
                return false;
            monto = *c.respuesta;
            return true;
        };
        TLineaConteo linea = c.linea;
        QString aviso;
        const TLineaAlmacenada r = AlmacenaLineaConteo(*dm->Conexion0(), llave, "AJU", linea,
                                                       c.reescribe ? &previa : nullptr, c.bascula,
                                                       c.linea.articulo, agrega, aviso);
        EXPECT_EQ(int(r), int(c.esperado));
        EXPECT_EQ(aviso, c.aviso);
        EXPECT_EQ(preguntas, c.preguntas);
        EXPECT_EQ(Lineas(), c.lineas);
        // the header goes with the first line, never alone
        EXPECT_EQ(Texto("select count(*) from conteos_maestro"), c.lineas.isEmpty() ? "0" : "1");
        if (r == TLineaAlmacenada::Guardada || r == TLineaAlmacenada::Sumada) {
            EXPECT_EQ(QString("1:%1/=%2@%3").arg(linea.articulo).arg(linea.cantidad).arg(linea.existencia), c.lineas);
        }
    }
    // a failing header stores no line
    ASSERT_EQ(test::Exec("delete from conteos_maestro"), "");
    ASSERT_EQ(test::Exec("delete from conteos_detalle"), "");
    data::SetStatementFault([](data::Connection&, const QString& sql) {
        return sql.contains("INTO conteos_maestro") ? QString("falla inyectada") : QString();
    });
    TLineaConteo linea{"C1", "", "", 3, 9};
    QString aviso;
    EXPECT_EQ(int(AlmacenaLineaConteo(*dm->Conexion0(), llave, "AJU", linea, nullptr, false, "C1", {}, aviso)),
              int(TLineaAlmacenada::Error));
    data::SetStatementFault({});
    EXPECT_EQ(aviso, "falla inyectada");
    EXPECT_EQ(Lineas(), "");
}

TEST_F(Conteos, UnEncabezadoQueFallaNoGuardaLinea)
{
    TfrmEditaConteo* w = AbreCaptura(Qt::Key_F3);
    ASSERT_TRUE(w);
    data::SetStatementFault([](data::Connection&, const QString& sql) {
        return sql.contains("INTO conteos_maestro") ? QString("falla inyectada") : QString();
    });
    Script script;
    script.Modal(1);
    w->GridConteo->setFocus();
    Teclea(w, "C1");
    Tecla(w, Qt::Key_Return);
    data::SetStatementFault({});
    EXPECT_EQ(script.Texts(), QStringList({"falla inyectada"})) << script.Report().toStdString();
    EXPECT_EQ(Texto("select count(*) from conteos_detalle"), "0");
    EXPECT_EQ(Texto("select count(*) from conteos_maestro"), "0");
}

TEST_F(Conteos, UnConteoAplicadoEsDeSoloLectura)
{
    const QDateTime fecha(QDate(2024, 6, 9), QTime(10, 0));
    Encabezado(fecha, 1, "T");
    Linea(fecha, 1, "C1", 7, 9);
    TfrmEditaConteo* w = AbreCaptura(Qt::Key_F6);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Modelo->rowCount(), 1);
    EXPECT_FALSE(w->Modelo->flags(w->Modelo->index(0, TModeloConteo::Cantidad)) & Qt::ItemIsEditable);
    for (QPushButton* b : {w->btnBusca, w->btnInicializa, w->btnSugiere, w->btnAplicaParcial, w->btnAplicaTotal,
                           w->btnLeeConteo})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(w->btnLocaliza->isEnabled());
    EXPECT_TRUE(w->btnImprime->isEnabled());
    // F5 still prints the sheet: the preview of its page
    Script script;
    script.Modal(0);
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_EQ(script.Records().size(), 1);
    EXPECT_EQ(script.Records()[0].objectName, "dlgVistaPrevia");
}

TEST_F(Conteos, F8AplicaElInventarioCompleto)
{
    const QDateTime fecha(QDate(2024, 6, 9), QTime(10, 0));
    for (int n : {1, 2, 3})
        Encabezado(fecha, n);
    Linea(fecha, 1, "C1", 7, 9);
    Linea(fecha, 2, "C1", 5, 9);
    Linea(fecha, 1, "C2", 1, 4, "CH");
    TfrmEditaConteo* w = AbreCaptura(Qt::Key_F6);
    ASSERT_TRUE(w);
    Script script;
    script.Modal(6).Modal(1).Modal(1);
    QTest::keyClick(w, Qt::Key_F8);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_EQ(script.Records().size(), 3);
    EXPECT_EQ(script.Records()[2].text, QString::fromUtf8("Aplicación de conteos terminada"));
    EXPECT_EQ(Texto("select existencia from articulos_existencias where cod_articulo='C1'"), "5");
    EXPECT_EQ(Texto("select existencia from articulos_existencias where cod_articulo='C3'"), "0");
    EXPECT_EQ(Texto("select existencia from articulos_existencias where cod_articulo='C4'"), "3");
    EXPECT_EQ(Texto("select existencia from articulos_existencias where cod_articulo='C2' and cod_atributo1=''"), "1");
    EXPECT_EQ(Texto("select group_concat(concat(codigo_articulo,cod_atributo1,':',cantidad) order by id_articulo)"
                    " from movimientos_detalle where codigo_articulo like 'C%'"),
              "C2M:-6,C3:-4,C1:-4,C2CH:-3");
    EXPECT_EQ(Texto("select group_concat(estatus) from conteos_maestro"), "T,T,T");
    EXPECT_FALSE(w->btnAplicaTotal->isEnabled());
}

// Every text a status label paints, in order, each repeat once.
class TextosPintados : public QObject {
public:
    explicit TextosPintados(QLabel* etiqueta) : etiqueta_(etiqueta) { etiqueta->installEventFilter(this); }
    QStringList textos;
    bool eventFilter(QObject*, QEvent* e) override
    {
        const QString t = etiqueta_->text();
        if (e->type() == QEvent::Paint && !t.isEmpty() && (textos.isEmpty() || textos.last() != t))
            textos << t;
        return false;
    }

private:
    QLabel* etiqueta_;
};

// The grid's pop-up menu, opened by the keyboard's menu key: every command
// with its key, enabled as its button; an entry chosen by keys runs it.
TEST_F(Conteos, ElMenuDeLaRejillaOfreceLosComandosConSusTeclas)
{
    const QDateTime fecha(QDate(2024, 6, 9), QTime(10, 0));
    Encabezado(fecha, 1, "T");
    Linea(fecha, 1, "C1", 7, 9);
    const auto abreMenu = [](TfrmEditaConteo* w) {
        w->GridConteo->setFocus();
        QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(5, 5),
                            w->GridConteo->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(w->GridConteo->viewport(), &e);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    };
    const auto entradas = [](QMenu* m) {
        QStringList t;
        for (QAction* a : m->actions())
            t << a->text() + "|" + a->shortcut().toString() + "|" + (a->isEnabled() ? "S" : "N");
        return t;
    };
    // an applied count: only what reads it is offered
    TfrmEditaConteo* w = AbreCaptura(Qt::Key_F6);
    ASSERT_TRUE(w);
    QMenu* m = abreMenu(w);
    ASSERT_TRUE(m);
    EXPECT_EQ(entradas(m), (QStringList{"Localiza|F1|S", "Busca|F2|N", "Inicializa|F4|N", "Imprime|F5|S",
                                        "Sugiere|F6|N", "Aplicar Parcial|F7|N", "Aplicar Total|F8|N",
                                        "Lee Conteo|F9|N", "Termina|Esc|S"}));
    QTest::keyClick(m, Qt::Key_Escape);
    EXPECT_FALSE(m->isVisible());
    w->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_EQ(test::Exec("update conteos_maestro set estatus = 'A'"), "");
    w = AbreCaptura(Qt::Key_F6);
    ASSERT_TRUE(w);
    m = abreMenu(w);
    ASSERT_TRUE(m);
    EXPECT_EQ(entradas(m), (QStringList{"Localiza|F1|S", "Busca|F2|S", "Inicializa|F4|S", "Imprime|F5|S",
                                        "Sugiere|F6|S", "Aplicar Parcial|F7|S", "Aplicar Total|F8|S",
                                        "Lee Conteo|F9|S", "Termina|Esc|S"}));
    // Down to "Inicializa" and Enter: its question, then every quantity at zero
    for (int i = 0; i < 9 && (!m->activeAction() || m->activeAction()->text() != "Inicializa"); ++i)
        QTest::keyClick(m, Qt::Key_Down);
    ASSERT_TRUE(m->activeAction());
    Script script;
    script.Modal(test::PreguntaConNo(6));
    QTest::keyClick(m, Qt::Key_Return);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(script.Texts(), QStringList{"Desea poner en cero las cantidades capturadas ?"});
    EXPECT_FALSE(m->isVisible());
    EXPECT_EQ(Lineas(), "1:C1/=0@9");
}

// The second status panel while F8 or F7 applies the stock-taking: each
// step's text in its order, and the panel empty again at the end.
TEST_F(Conteos, LaAplicacionMuestraSusPasosEnLaBarra)
{
    const QString noContados = QString::fromUtf8("Actualizando movimientos de artículos NO contados.");
    const QString existenciasNoContados = QString::fromUtf8("Actualizando existencias de artículos NO contados.");
    const QString contados = QString::fromUtf8("Actualizando existencias de artículos contados.");
    const QString maestros = QString::fromUtf8("Actualizando existencias de artículos maestros.");
    const std::pair<Qt::Key, QStringList> casos[] = {
        {Qt::Key_F7, {contados, maestros}}, {Qt::Key_F8, {noContados, existenciasNoContados, contados, maestros}}};
    for (const auto& [tecla, pasos] : casos) {
        SCOPED_TRACE(tecla == Qt::Key_F8 ? "F8" : "F7");
        for (const char* t : {"conteos_maestro", "conteos_detalle"})
            ASSERT_EQ(test::Exec(QString("delete from ") + t), "");
        const QDateTime fecha(QDate(2024, 6, 9), QTime(10, 0));
        Encabezado(fecha, 1);
        Linea(fecha, 1, "C1", 7, 9);
        TfrmEditaConteo* w = AbreCaptura(Qt::Key_F6);
        ASSERT_TRUE(w);
        TextosPintados panel(w->Panel1);
        Script script;
        script.Modal(6).Modal(1).Modal(1);
        QTest::keyClick(w, tecla);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(script.Texts().value(script.Texts().size() - 1), QString::fromUtf8("Aplicación de conteos terminada"));
        EXPECT_EQ(panel.textos, pasos);
        EXPECT_TRUE(w->Panel1->text().isEmpty());
        w->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

// A close request while the count is being applied is held: the run ends
// whole, its message shows, and then the window closes.
TEST_F(Conteos, UnCierreDuranteLaAplicacionEsperaAlFinal)
{
    const QDateTime fecha(QDate(2024, 6, 9), QTime(10, 0));
    Encabezado(fecha, 1);
    Linea(fecha, 1, "C1", 7, 9);
    TfrmEditaConteo* w = AbreCaptura(Qt::Key_F6);
    ASSERT_TRUE(w);
    QPointer<QWidget> ventana = w->parentWidget();
    ASSERT_TRUE(ventana);
    bool abiertaAlPedir = false;
    int pedidos = 0;
    data::SetStatementFault([&](data::Connection&, const QString& sql) {
        if (sql.contains("movimientos_detalle", Qt::CaseInsensitive) && pedidos++ == 0) {
            ventana->close();
            abiertaAlPedir = ventana && ventana->isVisible() && menu->Forma("frmEditaConteo") == w;
        }
        return QString();
    });
    Script script;
    script.Modal(6).Modal(1).Modal(1);
    QTest::keyClick(w, Qt::Key_F7);
    data::SetStatementFault({});
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_GT(pedidos, 0);
    EXPECT_TRUE(abiertaAlPedir);
    EXPECT_EQ(script.Texts().value(script.Texts().size() - 1), QString::fromUtf8("Aplicación de conteos terminada"));
    EXPECT_EQ(Texto("select existencia from articulos_existencias where cod_articulo='C1'"), "7");
    EXPECT_EQ(Texto("select group_concat(estatus) from conteos_maestro"), "P");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(menu->Forma("frmEditaConteo"), nullptr);
}

TEST_F(Conteos, LaSugerenciaAgregaFilasDeAtributosUnaVez)
{
    struct Caso {
        int clase;
        QString desde, hasta;
        QStringList esperadas;
    };
    for (const Caso& c : {Caso{0, "C1", "C4", {"C1", "C2|CH", "C2|M", "C3", "C4"}}, Caso{1, "P1", "P1", {"C1", "C2|CH", "C2|M", "C3", "C4"}},
                          Caso{1, "P2", "P2", {"C4"}}}) {
        dm->CargaGenerales();
        data::Query q(dm->Conexion0());
        q.SetSQL(SentenciaSugiereConteo(data::Kind::MySql, c.clase, "001", c.desde, c.hasta));
        ASSERT_TRUE(q.Open()) << q.LastError().toStdString();
        QStringList llaves;
        for (q.First(); !q.Eof(); q.Next()) {
            QString llave;
            dm->UneLlaveArticulo(q.FieldByName("cod_articulo").AsString(), q.FieldByName("cod_atributo1").AsString(),
                                 q.FieldByName("cod_atributo2").AsString(), llave);
            llaves << llave;
        }
        EXPECT_EQ(llaves, c.esperadas) << c.desde.toStdString();
    }
    TfrmEditaConteo* w = AbreCaptura(Qt::Key_F3);
    ASSERT_TRUE(w);
    for (int vez = 0; vez < 2; ++vez) {
        Script script;
        script.Modal([](QDialog& d) {
            auto& s = static_cast<TfrmSugiereConteo&>(d);
            s.cbxTodos->setChecked(false);
            s.cmbClasificacionIni->setEditable(true);
            s.cmbClasificacionIni->setEditText("C1");
            s.cmbClasificacionFin->setEditable(true);
            s.cmbClasificacionFin->setEditText("C3");
            return 1;
        });
        QTest::keyClick(w, Qt::Key_F6);
        // the second time nothing is new, yet every row counts as processed
        EXPECT_EQ(script.Records().size(), 1) << script.Report().toStdString();
    }
    EXPECT_EQ(Lineas(), "1:C1/=0@9 1:C2/CH=0@4 1:C2/M=0@6 1:C3/=0@4");
}

// "Todos" unticked, F2 in both combos chooses C2, "Todos" ticked again:
// the range is the first to the last article again, not the one chosen,
// and the combos and their labels take no input.
TEST_F(Conteos, TodosOtraVezEsDelPrimeroAlUltimoTrasUnaEleccionConF2)
{
    TfrmEditaConteo* w = AbreCaptura(Qt::Key_F3);
    ASSERT_TRUE(w);
    QDialog* dialogo = nullptr;
    // to the dialog's focus, which the searches give back when they close
    const auto tecla = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(dialogo->focusWidget(), k, m);
    };
    const auto elige = [](QDialog& d) {
        auto* b = qobject_cast<TFrmBuscaArticulos*>(&d);
        if (!b)
            return 0;
        QTest::keyClicks(b->edtBuscar, "C2");
        QTest::keyClick(b->edtBuscar, Qt::Key_Return);
        QAbstractItemModel* m = b->GridArticulos->model();
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->index(i, 0).data().toString().trimmed() == "C2")
                b->GridArticulos->setCurrentIndex(m->index(i, 0));
        b->GridArticulos->setFocus();
        QTest::keyClick(b->GridArticulos, Qt::Key_Return);
        return ui::testing::DialogResult;
    };
    Script script;
    QStringList rangos;
    QList<bool> habilitados;
    script.Modal([&](QDialog& d) {
        auto& s = static_cast<TfrmSugiereConteo&>(d);
        dialogo = &d;
        const auto rango = [&] {
            rangos << s.cmbClasificacionIni->currentText().section(' ', 0, 0) + ".." +
                          s.cmbClasificacionFin->currentText().section(' ', 0, 0);
        };
        rango();
        s.cbxTodos->setFocus();
        tecla(Qt::Key_Space);   // unticked: the focus on "Inicial:"
        EXPECT_EQ(s.focusWidget(), s.cmbClasificacionIni);
        tecla(Qt::Key_F2);
        tecla(Qt::Key_Tab);
        EXPECT_EQ(s.focusWidget(), s.cmbClasificacionFin);
        tecla(Qt::Key_F2);
        rango();
        tecla(Qt::Key_Backtab);
        tecla(Qt::Key_Backtab);
        EXPECT_EQ(s.focusWidget(), s.cbxTodos);
        tecla(Qt::Key_Space);   // ticked again
        rango();
        for (QLabel* l : s.findChildren<QLabel*>())
            if (l->text() == "Inicial:" || l->text() == "Final:")
                habilitados << l->isEnabled();
        habilitados << s.cmbClasificacionIni->isEnabled() << s.cmbClasificacionFin->isEnabled();
        tecla(Qt::Key_Tab);   // past the disabled combos
        EXPECT_EQ(s.focusWidget(), s.BtnAceptar);
        tecla(Qt::Key_Space);
        return ui::testing::DialogResult;
    });
    script.Modal(elige).Modal(elige);
    QTest::keyClick(w, Qt::Key_F6);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_EQ(rangos.size(), 3);
    EXPECT_EQ(rangos[1], "C2..C2");
    EXPECT_EQ(rangos[2], rangos[0]);
    EXPECT_EQ(habilitados, (QList<bool>{false, false, false, false}));
    // C1 and C3, outside what F2 chose, are suggested too
    for (const char* linea : {"1:C1/=0@9", "1:C2/CH=0@4", "1:C2/M=0@6", "1:C3/=0@4"})
        EXPECT_TRUE(Lineas().split(' ').contains(linea)) << linea << " " << Lineas().toStdString();
}

// With another window of the back office open beside it, the suggestion's
// dialog gives the keys back to the count: its window stays the active one,
// its grid has the focus on a current cell (the new line), and Tab from the
// header reaches it again. The other window's fields are left alone.
TEST_F(Conteos, LaSugerenciaRegresaElFocoALaRejillaDelConteo)
{
    ASSERT_TRUE(menu->AbreFormaCatalogo("frmPagosProvedores"));
    TfrmEditaConteo* w = AbreCaptura(Qt::Key_F3);
    ASSERT_TRUE(w);
    auto* area = menu->findChild<QMdiArea*>();
    ASSERT_TRUE(area);
    // the keys where a new count puts them: on the date, which the lines disable
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w->dtpFechaConteo);
    Script script;
    script.Modal([&](QDialog& d) {
        // as the window manager does when the dialog goes: the program's
        // window comes back with the area's other window active
        area->setActiveSubWindow(area->subWindowList().first());
        auto& s = static_cast<TfrmSugiereConteo&>(d);
        s.cbxTodos->setChecked(false);
        s.cmbClasificacionIni->setEditable(true);
        s.cmbClasificacionIni->setEditText("C1");
        s.cmbClasificacionFin->setEditable(true);
        s.cmbClasificacionFin->setEditText("C3");
        return 1;
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    QApplication::processEvents();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(Lineas(), "1:C1/=0@9 1:C2/CH=0@4 1:C2/M=0@6 1:C3/=0@4");
    // then as under a window manager, some time after the dialog has gone:
    // the program's window loses the activation, the field with the keys is
    // given up meanwhile (disabled by the dialog's work, as the date is), and
    // when the window is given the activation back the area makes its first
    // child the active one, the keys on its first field
    struct AreaElige : QObject {
        QMdiArea* area;
        explicit AreaElige(QMdiArea* a) : area(a) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() != QEvent::WindowActivate)
                return false;
            QMdiSubWindow* primera = area->subWindowList().first();
            area->setActiveSubWindow(primera);
            for (QWidget* c : primera->widget()->findChildren<QWidget*>())
                if (c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus)) {
                    c->setFocus(Qt::ActiveWindowFocusReason);
                    break;
                }
            return false;
        }
    };
    const auto devuelve = [&](QWidget* suelta) {
        QApplication::setActiveWindow(nullptr);
        QApplication::processEvents();
        if (suelta)
            suelta->clearFocus();
        AreaElige elige(area);
        menu->installEventFilter(&elige);
        QApplication::setActiveWindow(menu.get());
        menu->removeEventFilter(&elige);
        QApplication::processEvents();
    };
    devuelve(w->GridConteo);
    ASSERT_TRUE(area->activeSubWindow());
    EXPECT_EQ(area->activeSubWindow()->widget(), w);
    ASSERT_EQ(QApplication::focusWidget(), w->GridConteo);
    // once: given back again later, the area's choice stands
    devuelve(w->GridConteo);
    ASSERT_TRUE(area->activeSubWindow());
    EXPECT_NE(area->activeSubWindow()->widget(), w);
    for (QMdiSubWindow* marco : area->subWindowList())
        if (marco->widget() == w)
            area->setActiveSubWindow(marco);
    ASSERT_EQ(area->activeSubWindow()->widget(), w);
    w->GridConteo->setFocus();
    EXPECT_TRUE(w->GridConteo->currentIndex().isValid());
    // the keys moved by the program to another child right after the
    // activation stay there
    {
        Script cancela;
        cancela.Modal(0);
        QTest::keyClick(w->GridConteo, Qt::Key_F6);
        EXPECT_TRUE(cancela.Done()) << cancela.Report().toStdString();
        QWidget* otra = area->subWindowList().first()->widget();
        ASSERT_NE(otra, w);
        QApplication::setActiveWindow(nullptr);
        QApplication::processEvents();
        w->GridConteo->clearFocus();
        QApplication::setActiveWindow(menu.get());
        otra->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), otra);
    }
    for (QMdiSubWindow* marco : area->subWindowList())
        if (marco->widget() == w)
            area->setActiveSubWindow(marco);
    // from the header, Tab reaches the grid
    w->cmbOperacion->setFocus();
    for (int i = 0; i < 20 && QApplication::focusWidget() != w->GridConteo; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->GridConteo);
}

TEST_F(Conteos, LaSugerenciaSinArticulosEnElRangoDeProveedoresLoDice)
{
    TfrmEditaConteo* w = AbreCaptura(Qt::Key_F3);
    ASSERT_TRUE(w);
    Script script;
    script.Modal([](QDialog& d) {
        auto& s = static_cast<TfrmSugiereConteo&>(d);
        const QList<QRadioButton*> opciones = s.rgpClasificacion->findChildren<QRadioButton*>();
        const auto proveedor = std::find_if(opciones.begin(), opciones.end(), [](QRadioButton* r) {
            return r->text().startsWith("Proveedor");
        });
        EXPECT_NE(proveedor, opciones.end());
        if (proveedor != opciones.end())
            QTest::mouseClick(*proveedor, Qt::LeftButton);
        EXPECT_EQ(s.rgpClasificacion->ItemIndex(), 1);
        s.cbxTodos->setChecked(false);
        // suppliers after P1 and P2: not one article
        for (QComboBox* c : {s.cmbClasificacionIni, s.cmbClasificacionFin}) {
            c->setEditable(true);
            c->setEditText(c == s.cmbClasificacionIni ? "P3" : "P9");
        }
        return 1;
    });
    script.Modal(1);
    QTest::keyClick(w, Qt::Key_F6);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_EQ(script.Records().size(), 2) << script.Report().toStdString();
    EXPECT_EQ(script.Records()[1].text, "No hay articulos a procesar en ese rango de proveedores");
    EXPECT_EQ(Lineas(), "");
}

// --- collector files ----------------------------------------------------------------------

TEST(Colector, CortaLosCamposDeAmbosFormatos)
{
    struct Caso {
        TFormatoColector formato;
        QString linea;
        QString llave, barras, cantidad, conteo;
    };
    const QString pidion = QString(27, QLatin1Char('x')) + "7501                " + "zz";
    for (const Caso& c : {
             Caso{TFormatoColector::Propio, "C2|CH          " + QString(20, ' ') + "    12 2", "C2|CH", "", "12", "2"},
             Caso{TFormatoColector::Propio, QString(15, ' ') + "7501" + QString(16, ' ') + "   3.5  \t", "", "7501", "3.5", ""},
             Caso{TFormatoColector::Propio, "C1", "C1", "", "", ""},
             Caso{TFormatoColector::Pidion, pidion, "", "7501", "1", ""},
         }) {
        const TRenglonColector r = CortaRenglonColector(c.formato, c.linea);
        EXPECT_EQ(r.llave, c.llave) << c.linea.toStdString();
        EXPECT_EQ(r.barras, c.barras) << c.linea.toStdString();
        EXPECT_EQ(r.cantidad, c.cantidad) << c.linea.toStdString();
        EXPECT_EQ(r.conteo, c.conteo) << c.linea.toStdString();
    }
}

class Colectores : public Conteos {
protected:
    void SetUp() override
    {
        Conteos::SetUp();
        lectura.llave = {"001", QDateTime(QDate(2024, 6, 9), QTime(10, 0)), 1};
        lectura.operacion = "AJU";
        lectura.sucursalTrabajo = "001";
        lectura.separador = "|";
        lectura.directorioTrabajo = dir.path();
        lectura.mensaje = [this](const QString& t) { mensajes << t; };
    }
    QString Archivo(const QString& nombre, const QStringList& lineas)
    {
        QFile f(dir.filePath(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((lineas.join("\r\n") + "\r\n").toLatin1());
        return f.fileName();
    }
    static QString Propia(const QString& llave, const QString& barras, const QString& cantidad, const QString& conteo)
    {
        return llave.leftJustified(15, ' ') + barras.leftJustified(20, ' ') + cantidad.rightJustified(6, ' ') +
               conteo.rightJustified(2, ' ');
    }
    bool Lee(TFormatoColector formato, const QString& archivo)
    {
        return LeeArchivoConteo(*dm->Conexion0(), lectura, formato, archivo);
    }
    QTemporaryDir dir;
    TLecturaConteo lectura;
    QStringList mensajes;
};

TEST_F(Colectores, PidionSumaYRenombra)
{
    const QString linea = QString(27, 'x') + "7501";
    const QString archivo = Archivo("BI300_ScanData.txt", {linea, linea, "", linea});
    EXPECT_TRUE(Lee(TFormatoColector::Pidion, archivo));
    EXPECT_EQ(Lineas(), "1:C1/=3@9");
    EXPECT_FALSE(QFile::exists(archivo));
    EXPECT_TRUE(QFile::exists(dir.filePath("202406091000CO.001")));
    EXPECT_TRUE(mensajes.join("\n").contains("renombrado como")) << mensajes.join("\n").toStdString();
}

TEST_F(Colectores, FormatoPropioConteoVacioCerosYRechazos)
{
    const QString archivo = Archivo("conteos1.txt", {Propia("C1", "", "2", ""), Propia("C2|CH", "", "1", "1"),
                                                     Propia("C3", "", "1", "2"), Propia("C1", "", "1", "1"),
                                                     Propia("", "C2CH", "0", "1"), Propia("C9", "", "1", "1")});
    ASSERT_EQ(test::Exec("update articulos_existencias set existencia = 0 where cod_articulo = 'C2'"), "");
    // a refused last line still renames: the file was read whole
    EXPECT_TRUE(Lee(TFormatoColector::Propio, archivo));
    ASSERT_EQ(test::Exec("update articulos_existencias set existencia = 4 where cod_articulo = 'C2' and cod_atributo1='CH'"), "");
    EXPECT_EQ(Lineas(), "1:C1/=3@9 1:C2/CH=1@0");
    const QString todo = mensajes.join("\n");
    EXPECT_TRUE(todo.contains("No. Conteo en linea 3, no corresponde al conteo seleccionado. ")) << todo.toStdString();
    EXPECT_TRUE(todo.contains("Articulo C9 no existente en tabla articulos_existencias. Linea 6")) << todo.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("202406091000CO.001")));
}

// A line adds its quantity as read: a negative one takes back pieces
// scanned before (5 and -2 leave 3), and one that would leave the count's
// line below 0 is refused naming its line.
TEST_F(Colectores, UnaLineaNegativaRestaLoYaContado)
{
    const QString archivo = Archivo("conteos3.txt", {Propia("C1", "", "5", "1"), Propia("C3", "", "-1", "1"),
                                                     Propia("C1", "", "-9", "1"), Propia("C1", "", "-2", "1")});
    EXPECT_TRUE(Lee(TFormatoColector::Propio, archivo));
    EXPECT_EQ(Lineas(), "1:C1/=3@9");
    const QString todo = mensajes.join("\n");
    EXPECT_TRUE(todo.contains("Cantidad incorrecta en linea 2, " + Propia("C3", "", "-1", "1"))) << todo.toStdString();
    EXPECT_TRUE(todo.contains("Cantidad incorrecta en linea 3, " + Propia("C1", "", "-9", "1"))) << todo.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("202406091000CO.001")));
}

// Each field of the own layout as its kind: a line that gained a column
// (a key or barcode with a blank in front), a quantity in another notation
// or a count number that is no number is refused naming its line, never
// read as other pieces or another article; the lines around it are read.
TEST_F(Colectores, CadaCampoDeSuClase)
{
    const QString buena = Propia("C1", "", "2", "1");
    // a blank squeezed out of the key's field; a digit put in before the
    // quantity's: either reads the count number out of its column
    const QStringList malas{" " + buena, Propia("", " C2CH", "1", "1"), Propia("C1", "", "1e3", "1"),
                            Propia("C1", "", "inf", "1"), Propia("C1", "", "2", "+1"), Propia("C1", "", "0x10", "1"),
                            buena.left(9) + buena.mid(10), buena.left(40) + "7" + buena.mid(40),
                            Propia("C1", "", "2", "1").replace(35, 6, "2     ")};
    const QString archivo = Archivo("conteos4.txt", QStringList{buena} + malas + QStringList{buena});
    EXPECT_TRUE(Lee(TFormatoColector::Propio, archivo));
    EXPECT_EQ(Lineas(), "1:C1/=4@9");
    const QString todo = mensajes.join("\n");
    const char* const esperados[] = {"Articulo incorrecto en linea 2, ", "Codigo de barras incorrecto en linea 3, ",
                                     "Cantidad incorrecta en linea 4, ", "Cantidad incorrecta en linea 5, ",
                                     "No. Conteo incorrecto en linea 6, ", "Cantidad incorrecta en linea 7, ",
                                     "No. Conteo incorrecto en linea 8, ", "No. Conteo incorrecto en linea 9, ",
                                     "Cantidad incorrecta en linea 10, "};
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(todo.contains(QString::fromUtf8(esperados[i]) + malas[i])) << i << " " << todo.toStdString();
}

// A file of which every line is refused (its quantities written from the
// left) adds nothing: renamed as processed, it would leave the folder
// uncounted. It keeps its name and says why; mended, it is read.
TEST_F(Colectores, UnArchivoSinNingunaLineaAplicadaConservaSuNombre)
{
    const QString izquierda = Propia("C1", "", "2", "1").replace(35, 6, "2     ");
    const QString archivo = Archivo("conteos5.txt", {izquierda, izquierda});
    EXPECT_FALSE(Lee(TFormatoColector::Propio, archivo));
    EXPECT_EQ(Lineas(), "");
    const QString todo = mensajes.join("\n");
    EXPECT_TRUE(todo.contains("Cantidad incorrecta en linea 2, ")) << todo.toStdString();
    EXPECT_TRUE(todo.contains("Archivo " + archivo + " no procesado: no se aplicó ninguna de sus lineas; conserva su nombre"))
        << todo.toStdString();
    EXPECT_TRUE(QFile::exists(archivo));
    EXPECT_FALSE(QFile::exists(dir.filePath("202406091000CO.001")));
    Archivo("conteos5.txt", {Propia("C1", "", "2", "1")});
    EXPECT_TRUE(Lee(TFormatoColector::Propio, archivo));
    EXPECT_EQ(Lineas(), "1:C1/=2@9");
    EXPECT_FALSE(QFile::exists(archivo));
}

// Lines ended by a lone CR or a lone LF are lines: the whole file is read,
// not its first line alone; a file in UTF-8 with a mark before plain ASCII
// reads as the same file without it; UTF-16 is refused whole.
TEST_F(Colectores, FinesDeLineaYMarcas)
{
    const QStringList lineas{Propia("C1", "", "2", "1"), Propia("C3", "", "1", "1"), Propia("C1", "", "3", "1")};
    for (const QByteArray& fin : {QByteArray("\r"), QByteArray("\n")}) {
        ASSERT_EQ(test::Exec("delete from conteos_detalle"), "");
        ASSERT_EQ(test::Exec("delete from conteos_maestro"), "");
        QFile f(dir.filePath("conteos1.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((fin == "\r" ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + lineas.join(fin).toLatin1() + fin);
        f.close();
        EXPECT_TRUE(Lee(TFormatoColector::Propio, f.fileName()));
        EXPECT_EQ(Lineas(), "1:C1/=5@9 1:C3/=1@4") << fin.toHex().toStdString();
        QFile::remove(dir.filePath("202406091000CO.001"));
    }
    QFile f(dir.filePath("conteos2.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\xFF\xFE") + QStringEncoder(QStringEncoder::Utf16LE).encode(lineas.join("\r\n")));
    f.close();
    mensajes.clear();
    EXPECT_FALSE(Lee(TFormatoColector::Propio, f.fileName()));
    EXPECT_TRUE(f.exists());
    EXPECT_TRUE(mensajes.join("\n").contains("Windows-1252")) << mensajes.join("\n").toStdString();
}

// Every mutant of an own-layout count file (tests/exchange/ArnesMutantes.h)
// leaves the count as the valid file does, or as the valid file without
// the mutated line (a refused line is reported and skipped, and the file is
// read on), or is refused whole leaving nothing. A count file carries no
// counts nor end line: a line twice or dropped, and a file cut or sent twice
// in one, are other scans.
TEST_F(Colectores, Mutantes)
{
    using namespace test::mutantes;
    const test::mutantes::Texto texto{{Propia("C1", "", "2", "1"), Propia("C2|CH", "", "1", "1"), Propia("", "7501", "3", "1"),
                       Propia("C3", "", "4", "1")},
                      QChar(),
                      true};
    Lector l;
    l.nombre = "CONTEOS";
    l.valido = Bytes(texto);
    QList<Mutante> todos = Genera(texto);
    // each line replaced by the collector's scan of its article
    const QStringList scans{"7501", "C2CH", "7501", "C3"};
    for (int i = 0; i < texto.lineas.size(); ++i) {
        QStringList m = texto.lineas;
        m[i] = QString(27, 'x') + scans[i];
        todos.append(Mutante{QStringLiteral("mezcla_formatos"), QStringLiteral("línea %1").arg(i + 1), Bytes(test::mutantes::Texto{m, QChar(), true})});
    }
    l.mutantes = TodoElConjunto() ? todos : Muestra(todos);
    l.tablas = {"conteos_maestro", "conteos_detalle"};
    l.vigiladas = {{"conteos_detalle", {"sucursal", "conteo", "cod_articulo", "cod_atributo1", "cod_atributo2"},
                    {"cantidad", "existencia"}}};
    l.saltaBlancas = true;
    l.acumula = true;
    // as a collector's software or an editor leaves it: stripped, LF,
    // CR-only, without its last break, it counts as the valid file
    l.honestos << texto;
    l.otraLinea = [](const Mutante&) { return true; };
    l.indistinguible = [](const Mutante& m) {
        return QStringList{"linea_doble", "linea_quitada", "archivo_doble", "corte", "corte_sin_blancos"}.contains(m.clase);
    };
    const QString ruta = dir.filePath("conteos1.txt");
    l.importa = [this, ruta](const QByteArray& bytes, const Mutante*) {
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        mensajes.clear();
        const bool ok = Lee(TFormatoColector::Propio, ruta);
        return Resultado{ok && !QFile::exists(ruta), mensajes.join("\n")};
    };
    Arnes arnes(*dm->Conexion0(), dir.path());
    const Cuenta c = arnes.Corre(l);
    EXPECT_EQ(c.fallas, 0) << c.detalles.join('\n').toStdString();
    EXPECT_EQ(c.honestosFallas, 0) << c.detalles.join('\n').toStdString();
}

// A line of the own count layout inside a collector's file: its quantity
// and count number stand where the scan's barcode does, and read as one
// piece of the article whose code or barcode the quantity is. The file is
// refused whole naming the line, counts nothing and keeps its name.
TEST_F(Colectores, UnRenglonPropioEnUnArchivoDelColectorRechazaElArchivo)
{
    const QString scan = QString(27, 'x') + "7501";
    for (const QString& propia : {Propia("C3", "", "7501", ""), Propia("", "7501", "1", "1"),
                                  Propia("", "7501000000012", "2", "")}) {
        SCOPED_TRACE(propia.toStdString());
        mensajes.clear();
        const QString archivo = Archivo("BI300_ScanData.txt", {scan, propia, scan});
        EXPECT_FALSE(Lee(TFormatoColector::Pidion, archivo));
        EXPECT_EQ(Lineas(), "");
        EXPECT_TRUE(QFile::exists(archivo));
        const QString todo = mensajes.join("\n");
        EXPECT_TRUE(todo.contains("Renglón de otro formato en linea 2, " + propia)) << todo.toStdString();
    }
    // a scan with text after its barcode's field is a scan
    const QString archivo = Archivo("BI300_ScanData.txt", {scan, scan.leftJustified(47) + "zz"});
    EXPECT_TRUE(Lee(TFormatoColector::Pidion, archivo));
    EXPECT_EQ(Lineas(), "1:C1/=2@9");
}

// Every mutant of a collector's file, and each scan replaced by the own
// layout's line of it (which an article coded as its quantity would read
// as one piece of that article): as the valid file, as the valid file
// without that line, or refused whole leaving nothing.
TEST_F(Colectores, MutantesPidion)
{
    using namespace test::mutantes;
    ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", "1"}, {"descripcion_corta", "UNO"}}), "");
    ASSERT_EQ(test::InsertaFila("articulos_existencias", {{"cod_articulo", "1"}, {"sucursal", "001"}, {"existencia", 5}}),
              "");
    // the article coded as a quantity leaves with the test: the listings
    // that run after it read every article of the base
    const auto quita = qScopeGuard([] {
        test::Exec("delete from articulos_existencias where cod_articulo='1'");
        test::Exec("delete from articulos_maestro where cod_articulo='1'");
    });
    const auto scan = [](const QString& barras) { return QString(27, 'x') + barras; };
    const QStringList barras{"7501", "C2CH", "7501", "C3"};
    QStringList lineas;
    for (const QString& b : barras)
        lineas << scan(b);
    const test::mutantes::Texto texto{lineas, QChar(), true};
    Lector l;
    l.nombre = "PIDION";
    l.valido = Bytes(texto);
    QList<Mutante> todos = Genera(texto);
    for (int i = 0; i < lineas.size(); ++i)
        for (const QString& conteo : {QString("1"), QString()}) {
            QStringList m = lineas;
            m[i] = Propia("", barras[i], "1", conteo);
            todos.append(Mutante{QStringLiteral("mezcla_formatos"), QStringLiteral("línea %1").arg(i + 1), Bytes(test::mutantes::Texto{m, QChar(), true})});
        }
    l.mutantes = TodoElConjunto() ? todos : Muestra(todos);
    l.tablas = {"conteos_maestro", "conteos_detalle"};
    l.vigiladas = {{"conteos_detalle", {"sucursal", "conteo", "cod_articulo", "cod_atributo1", "cod_atributo2"},
                    {"cantidad", "existencia"}}};
    l.saltaBlancas = true;
    l.acumula = true;
    l.honestos << texto;
    l.otraLinea = [](const Mutante&) { return true; };
    l.indistinguible = [](const Mutante& m) {
        return QStringList{"linea_doble", "linea_quitada", "archivo_doble", "corte", "corte_sin_blancos"}.contains(m.clase);
    };
    const QString ruta = dir.filePath("BI300_ScanData.txt");
    l.importa = [this, ruta](const QByteArray& bytes, const Mutante*) {
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        mensajes.clear();
        const bool ok = Lee(TFormatoColector::Pidion, ruta);
        return Resultado{ok && !QFile::exists(ruta), mensajes.join("\n")};
    };
    Arnes arnes(*dm->Conexion0(), dir.path());
    const Cuenta c = arnes.Corre(l);
    EXPECT_EQ(c.fallas, 0) << c.detalles.join('\n').toStdString();
    EXPECT_EQ(c.honestosFallas, 0) << c.detalles.join('\n').toStdString();
}

// A line the server refuses refuses the whole file: the lines before it
// are not kept, the file keeps its name, and the shop reads the line and
// why in its own words; the server's text (the database's name, its
// tables) goes to the log.
TEST_F(Colectores, UnaLineaQueElServidorRechazaRechazaElArchivoEntero)
{
    const QString archivo = Archivo("conteos6.txt", {Propia("C1", "", "2", "1"), Propia("C1", "", "1", "1"),
                                                     Propia("C3", "", "1", "1")});
    data::SetStatementFault([](data::Connection&, const QString& sql) {
        return sql.contains("conteos_detalle") && sql.contains("'C3'") && !sql.trimmed().startsWith("SELECT", Qt::CaseInsensitive)
                   ? QString("Data too long for column 'cod_articulo' at row 1 in cvn_prueba.conteos_detalle")
                   : QString();
    });
    EXPECT_FALSE(Lee(TFormatoColector::Propio, archivo));
    data::SetStatementFault({});
    const QString todo = mensajes.join("\n");
    EXPECT_TRUE(todo.contains("Línea 3: la base de datos rechazó el registro: un valor no cabe en su columna "
                              "cod_articulo; no se aplicó el archivo " + archivo))
        << todo.toStdString();
    EXPECT_FALSE(todo.contains("conteos_detalle")) << todo.toStdString();
    EXPECT_FALSE(todo.contains("Data too long")) << todo.toStdString();
    EXPECT_EQ(Lineas(), "");
    EXPECT_EQ(Texto("select count(*) from conteos_maestro"), "0");
    EXPECT_TRUE(QFile::exists(archivo));
    EXPECT_FALSE(QFile::exists(dir.filePath("202406091000CO.001")));
}

TEST_F(Colectores, CancelarOSinNombreLibreNoCambiaNada)
{
    const QString archivo = Archivo("conteos2.txt", {Propia("C1", "", "2", ""), Propia("C3", "", "1", "")});
    int leidas = 0;
    lectura.cancelado = [&leidas] { return ++leidas > 1; };
    EXPECT_FALSE(Lee(TFormatoColector::Propio, archivo));
    EXPECT_EQ(Texto("select count(*) from conteos_detalle"), "0");
    EXPECT_TRUE(QFile::exists(archivo));
    EXPECT_TRUE(mensajes.contains("Proceso cancelado"));

    lectura.cancelado = {};
    for (int n = 1; n <= 100; ++n) {
        QFile f(dir.filePath(QString("202406091000CO.%1").arg(n, 3, 10, QLatin1Char('0'))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    mensajes.clear();
    EXPECT_FALSE(Lee(TFormatoColector::Propio, archivo));
    EXPECT_TRUE(mensajes.contains("No se puede renombrar archivo " + archivo)) << mensajes.join("\n").toStdString();
    EXPECT_EQ(Texto("select count(*) from conteos_detalle"), "0");
    EXPECT_EQ(Texto("select count(*) from conteos_maestro"), "0");
}

// A line typed in the count gives the same outcome however its code's cell
// is left before F8: by Enter, Tab, a click on the line before, a click on
// another cell of the line, or not left at all. The same notices, the same
// lines stored. A click left the line typed and not stored (the code never
// looked up), and F8 applied the count without it.
TEST_F(Conteos, UnaLineaSeRevisaComoSeaQueSeDejeSuCelda)
{
    enum class Salida { Enter, Tab, ClicOtraLinea, ClicMismaLinea, SinSalir };
    struct Resultado {
        QStringList dialogos;
        QString lineas;
        bool operator==(const Resultado&) const = default;
    };
    const auto texto = [](const Resultado& r) {
        return ("dialogos [" + r.dialogos.join(" / ") + "] lineas [" + r.lineas + "]").toStdString();
    };
    const auto corre = [&](const char* codigo, bool conocido, Salida salida) {
        Resultado r;
        for (const char* t : {"conteos_maestro", "conteos_detalle"})
            EXPECT_EQ(test::Exec(QString("delete from ") + t), "");
        TfrmEditaConteo* w = AbreCaptura(Qt::Key_F3);
        EXPECT_TRUE(w);
        if (!w)
            return r;
        menu->activateWindow();
        (void)QTest::qWaitForWindowActive(menu.get());
        w->cmbOperacion->setCurrentIndex(1);
        w->GridConteo->setFocus();
        // a line stored, then the new line after it
        Teclea(w, "C1");
        Tecla(w, Qt::Key_Return);
        Teclea(w, "4");
        Tecla(w, Qt::Key_Return);
        EXPECT_EQ(w->GridConteo->currentIndex(), w->Modelo->index(1, 0));
        Script script;
        if (!conocido)
            script.Modal(1);   // the article's notice
        script.Modal(7);       // F8: the application's question, No
        Teclea(w, codigo);
        const auto clic = [w](int fila, int columna) {
            const QRect celda = w->GridConteo->visualRect(w->Modelo->index(fila, columna));
            QTest::mouseClick(w->GridConteo->viewport(), Qt::LeftButton, {}, celda.center());
        };
        switch (salida) {
        case Salida::Enter: Tecla(w, Qt::Key_Return); break;
        case Salida::Tab: Tecla(w, Qt::Key_Tab); break;
        case Salida::ClicOtraLinea: clic(0, TModeloConteo::Descripcion); break;
        case Salida::ClicMismaLinea: clic(1, TModeloConteo::Cantidad); break;
        case Salida::SinSalir: break;
        }
        QTest::qWait(20);
        menu->activateWindow();
        (void)QTest::qWaitForWindowActive(menu.get());
        Tecla(w, Qt::Key_F8);
        QTest::qWait(20);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        for (const auto& d : script.Records())
            r.dialogos << d.className + ": " + d.text.simplified();
        r.lineas = Lineas();
        // the next run opens a new count window, not this one shown again
        w->close();
        delete qobject_cast<QMdiSubWindow*>(w->parentWidget());
        QApplication::processEvents();
        EXPECT_FALSE(menu->Forma("frmEditaConteo"));
        return r;
    };
    for (const auto& [codigo, conocido] : {std::pair{"C3", true}, std::pair{"ZZ99", false}}) {
        SCOPED_TRACE(codigo);
        const Resultado enter = corre(codigo, conocido, Salida::Enter);
        EXPECT_EQ(enter.lineas, conocido ? "1:C1/=4@9 1:C3/=0@4" : "1:C1/=4@9") << texto(enter);
        EXPECT_EQ(enter.dialogos.size(), conocido ? 1 : 2) << texto(enter);
        for (Salida s : {Salida::Tab, Salida::ClicOtraLinea, Salida::ClicMismaLinea, Salida::SinSalir}) {
            SCOPED_TRACE(int(s));
            const Resultado otro = corre(codigo, conocido, s);
            EXPECT_TRUE(otro == enter) << texto(otro) << "\nEnter: " << texto(enter);
        }
    }
}

} // namespace
