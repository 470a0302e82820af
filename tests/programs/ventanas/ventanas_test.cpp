// Every window of the six programs that can be made offscreen (main
// windows, the till, catalogue and report forms in their menus, dialogs),
// shown at the smallest and a common screen size: no enabled control may lie
// outside the window or be squeezed below its own minimum height, and Tab
// goes along each row and then down.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QMainWindow>
#include <QGroupBox>
#include <QScrollArea>
#include <QTabWidget>
#include <QScrollBar>
#include <QTableView>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "backoffice/articles/CvnCatArticulo.h"
#include "backoffice/articles/CvnEditaConteo.h"
#include "backoffice/articles/CvnActualizaArticulosMatriz.h"
#include "backoffice/articles/CvnPideFormaAsignarPrecios.h"
#include "backoffice/articles/CvnPideNuevoCodigo.h"
#include "backoffice/articles/CvnSugiereCambioCostos.h"
#include "backoffice/articles/CvnSugiereConteo.h"
#include "backoffice/catalogs/CvnAsignaFunciones.h"
#include "backoffice/catalogs/CvnRegistroHuella.h"
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/purchasing/CvnExportaMayoristas.h"
#include "backoffice/purchasing/CvnMuestraPagosCxP.h"
#include "backoffice/purchasing/CvnPideDatosAjustePedido.h"
#include "backoffice/purchasing/CvnPidePagoCxP.h"
#include "backoffice/shell/CvnSeleccionaCampo.h"
#include "core/articles/CvnExistencias.h"
#include "core/articles/CvnExistenciasEnTransito.h"
#include "core/articles/CvnPreciosvariables.h"
#include "core/devices/CvnPuertoSerie.h"
#include "core/dialogs/CvnAvisoSinPausa.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnDialogoConexion.h"
#include "core/dialogs/CvnMuestraPDF.h"
#include "core/dialogs/CvnPideFecha.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/dialogs/fmEstatusExportacion.h"
#include "core/printing/CvnGeneraImpresion.h"
#include "core/search/CvnBuscaArticulo.h"
#include "core/search/CvnBuscaAtributo.h"
#include "core/search/CvnBuscaCambiosPrecios.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnConsulta.h"
#include "core/security/CvnPideClaves.h"
#include "core/security/CvnPideUsuario.h"
#include "core/startup/CvnInicio.h"
#include "pos/invoices/CvnImprimeCotizacionGrafica.h"
#include "pos/invoices/CvnImprimeFacturaGrafica.h"
#include "pos/invoices/CvnVentanaComprobanteFiscal.h"
#include "reports/CvnEditaparcialesPoliza.h"
#include "reports/CvnRegistroReportes.h"
#include "core/reporting/CvnFrmReporte.h"
#include "backoffice/shell/CvnCatalogos.h"
#include "backoffice/base/ObjCatalogo.h"
#include "platform/data/Query.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "exchange/CvnImportaFarmacias.h"
#include "exchange/fmMenuExporta.h"
#include "installer/CvnInstala.h"
#include "launcher/CvnCorvantaPrincipal.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/Mdi.h"
#include "platform/ui/Titulos.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/till/CvnVentas.h"
#include "core/reporting/CvnDMReporte.h"
#include "reports/CvnReportes.h"
#include "support/TextosCortados.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"
#include "support/corvanta/ModuloVenta.h"
#include "programs/VentanasCaja.h"
#include "programs/VentanasProgramas.h"

namespace {

// Controls a user works with; labels and frames only show.
bool EsControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w);
}

// Inside a scroll area a control may be scrolled away: the area itself counts.
bool EnAreaDesplazable(const QWidget* w, const QWidget* ventana)
{
    for (const QWidget* p = w->parentWidget(); p && p != ventana; p = p->parentWidget())
        if (qobject_cast<const QScrollArea*>(p) || qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

// The work area a control of the window shows in, if any.
QMdiArea* AreaDe(const QWidget* w, const QWidget* ventana)
{
    for (const QWidget* p = w->parentWidget(); p && p != ventana; p = p->parentWidget())
        if (auto* sub = qobject_cast<const QMdiSubWindow*>(p))
            return sub->mdiArea();
    return nullptr;
}

// What is wrong with the window at that size; empty when it fits.
// A main window takes the screen; a dialog keeps the size it opens with.
QStringList Revisa(QWidget& ventana, const QSize& pantalla, bool ocupaPantalla = true)
{
    if (ocupaPantalla)
        ventana.resize(pantalla);
    ventana.show();
    QApplication::processEvents();
    QStringList fallas;
    if (ventana.width() > pantalla.width() || ventana.height() > pantalla.height())
        fallas << QStringLiteral("la ventana mide %1x%2").arg(ventana.width()).arg(ventana.height());
    const QRect marco(QPoint(0, 0), pantalla);
    // a scroll area shows its fields, not a strip of them
    for (QScrollArea* s : ventana.findChildren<QScrollArea*>()) {
        if (!s->isVisible() || !s->widget() || EnAreaDesplazable(s, &ventana))
            continue;
        const int necesita = qMin(s->widget()->sizeHint().height(), 200);
        if (s->viewport()->height() < necesita - 1)
            fallas << s->objectName() + QStringLiteral(" muestra %1 de %2 px").arg(s->viewport()->height()).arg(necesita);
    }
    for (QWidget* w : ventana.findChildren<QWidget*>()) {
        // a combo or spin box's own editor is sized by its box
        if (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            continue;
        if (!EsControl(w) || !w->isEnabled() || !w->isVisibleTo(&ventana) || EnAreaDesplazable(w, &ventana))
            continue;
        // a control inside a page of a tab or a stack shows only with its page
        if (!w->isVisible())
            continue;
        const QRect r(w->mapTo(&ventana, QPoint(0, 0)), w->size());
        // inside a work area only its visible part counts
        QRect zona = marco;
        if (auto* area = AreaDe(w, &ventana))
            zona = QRect(area->viewport()->mapTo(&ventana, QPoint(0, 0)), area->viewport()->size());
        const QString nombre = QString::fromLatin1(w->metaObject()->className()) + " " + w->objectName() + " " +
                               (qobject_cast<QAbstractButton*>(w) ? qobject_cast<QAbstractButton*>(w)->text()
                                                                  : QString());
        if (r.height() <= 0 || r.width() <= 0)
            fallas << nombre + " sin tamaño";
        else if (!zona.contains(r))
            fallas << nombre + QStringLiteral(" fuera: %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        else if (!qobject_cast<QAbstractItemView*>(w) && !qobject_cast<QPlainTextEdit*>(w) &&
                 !qobject_cast<QTextEdit*>(w) && r.height() < w->minimumSizeHint().height() - 1)
            fallas << nombre + QStringLiteral(" aplastado: %1 de %2 px").arg(r.height()).arg(w->minimumSizeHint().height());
    }
    if (pantalla.width() <= 1024)
        fallas << test::TextosCortados(ventana) << test::MenusFueraDePantalla(pantalla.width());
    if (qobject_cast<QDialog*>(&ventana))
        fallas << test::TituloCortado(ventana);
    return fallas;
}

// The controls Tab stops at, in the order it visits them from the first.
QList<QWidget*> CadenaTab(QWidget& ventana)
{
    QList<QWidget*> cadena;
    QWidget* w = &ventana;
    for (int n = 0; n < 5000; ++n) {
        w = w->nextInFocusChain();
        if (!w || w == &ventana)
            break;
        if (!ventana.isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() ||
            !w->isEnabled() || w->focusProxy() || qobject_cast<QComboBox*>(w->parentWidget()) ||
            qobject_cast<QAbstractSpinBox*>(w->parentWidget()) ||
            EnAreaDesplazable(w, &ventana) || cadena.contains(w))
            continue;
        cadena << w;
    }
    return cadena;
}

// Tab goes right along a row, or down, or up to the top of a column further
// right; going back (left on a row, up to the left) happens once, from the
// last control to the first.
QStringList RevisaTab(QWidget& ventana)
{
    const QList<QWidget*> cadena = CadenaTab(ventana);
    QStringList atras;
    for (int i = 0; i < cadena.size() && cadena.size() > 1; ++i) {
        QWidget* a = cadena[i];
        QWidget* b = cadena[(i + 1) % cadena.size()];
        const QRect ra(a->mapTo(&ventana, QPoint(0, 0)), a->size());
        const QRect rb(b->mapTo(&ventana, QPoint(0, 0)), b->size());
        const bool mismoRenglon = rb.top() < ra.center().y() && rb.bottom() > ra.center().y();
        const bool regresa = mismoRenglon ? rb.right() <= ra.left()
                                          : rb.bottom() <= ra.top() && rb.left() < ra.right();
        if (regresa)
            atras << a->objectName() + " -> " + b->objectName();
    }
    if (atras.size() <= 1)
        return {};
    return {QStringLiteral("Tab regresa: ") + atras.join(", ")};
}

void RevisaTamanos(QWidget& ventana, bool ocupaPantalla = true, QWidget* forma = nullptr)
{
    for (const QSize tam : {QSize(1024, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(tam.width()).arg(tam.height()).toStdString());
        QStringList fallas = Revisa(ventana, tam, ocupaPantalla);
        fallas << RevisaTab(forma ? *forma : ventana);
        EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
    }
}

using test::CierraSubventanas;

class Ventanas : public test::VentanasProgramas {};

TEST_F(Ventanas, TheTillFitsBothScreens)
{
    ui::testing::Script script;
    script.Modal(0);   // the notice of a till not registered yet
    TfrmVentas ventas;
    RevisaTamanos(ventas);
}

TEST_F(Ventanas, TheProgramsMainWindowsFitBothScreens)
{
    ui::testing::Script script;
    {
        SCOPED_TRACE("Corvanta");
        TfrmCorvantaPrincipal w;
        RevisaTamanos(w);
    }
    {
        SCOPED_TRACE("CatalogosCorvanta");
        TfrmMenuCatalogos w;
        RevisaTamanos(w);
    }
    {
        SCOPED_TRACE("ReportesCorvanta");
        TDMReporte reporte;
        TfrmMenuReportes w;
        RevisaTamanos(w);
    }
    {
        SCOPED_TRACE("ExportaCorvanta");
        TfrmMenuExporta w;
        RevisaTamanos(w);
    }
    {
        SCOPED_TRACE("InstalaCorvanta");
        TfrmInstala w;
        RevisaTamanos(w);
    }
}

// Each catalogue form as its menu entry opens it, in the main window.
TEST_F(Ventanas, TheCatalogueFormsFitBothScreens)
{
    ui::testing::Script script;
    TfrmMenuCatalogos menu;
    // the program makes the order module at start; the order browser reads it
    if (!DMPedidos)
        CreaDMPedidos();
    const QStringList formas = FormasCatalogoRegistradas();
    ASSERT_GT(formas.size(), 20);
    for (const QString& nombre : formas) {
        SCOPED_TRACE(nombre.toStdString());
        menu.resize(1024, 768);
        QWidget* forma = menu.AbreFormaCatalogo(nombre);
        ASSERT_TRUE(forma);
        RevisaTamanos(menu, true, forma);
        EXPECT_FALSE(CadenaTab(*forma).isEmpty());
        CierraSubventanas(*menu.findChild<QMdiArea*>());
    }
}

// Each report of the reports menu, in the reports program's window.
TEST_F(Ventanas, TheReportFormsFitBothScreens)
{
    ui::testing::Script script;
    TDMReporte reporte;
    TfrmMenuReportes menu;
    int abiertos = 0;
    for (const reportes::TEntradaReporte& e : reportes::Registro()) {
        if (!e.tabla && !e.ventana)
            continue;
        SCOPED_TRACE((e.id.isEmpty() ? e.forma : e.id).toStdString());
        menu.resize(1024, 768);
        QWidget* forma = e.tabla ? menu.AbreReporte(e) : menu.AbreVentana(e);
        ASSERT_TRUE(forma);
        ++abiertos;
        RevisaTamanos(menu, true, forma);
        EXPECT_FALSE(CadenaTab(*forma).isEmpty());
        CierraSubventanas(*menu.findChild<QMdiArea*>());
    }
    EXPECT_GT(abiertos, 3);
}

// A work area's children as a user opens them one after another on a
// 1024x768 screen: each lies inside the visible area, and a window that
// could be taller shows its fields unscrolled.
QStringList RevisaAbiertas(QMainWindow& ventana, QMdiArea& area)
{
    QStringList fallas = Revisa(ventana, QSize(1024, 768), false);
    const QRect visible(QPoint(0, 0), area.viewport()->size());
    for (QMdiSubWindow* sub : area.subWindowList()) {
        const QString titulo = sub->windowTitle();
        if (!visible.contains(sub->geometry()))
            fallas << titulo + QStringLiteral(" fuera del área: %1,%2 %3x%4 en %5x%6")
                                   .arg(sub->x()).arg(sub->y()).arg(sub->width()).arg(sub->height())
                                   .arg(visible.width()).arg(visible.height());
        for (QScrollArea* s : sub->findChildren<QScrollArea*>()) {
            if (!s->isVisible() || !s->widget() || !s->verticalScrollBar()->isVisible())
                continue;
            if (sub->height() < visible.height() - 1)
                fallas << titulo + " desplaza " + s->objectName() + QStringLiteral(" con %1 de %2 px de alto")
                                                                      .arg(sub->height()).arg(visible.height());
        }
    }
    return fallas;
}

// The back office as the program shows it (its own size, then maximised on
// a 1024x768 screen), its windows opened from the menu one after another.
TEST_F(Ventanas, BackOfficeWindowsOpenInsideTheVisibleArea)
{
    ui::testing::Script script;
    TfrmMenuCatalogos menu;
    EXPECT_LE(menu.width(), 1024);
    EXPECT_LE(menu.height(), 768);
    if (!DMPedidos)
        CreaDMPedidos();
    menu.resize(1024, 768);
    menu.show();
    QApplication::processEvents();
    auto* area = menu.findChild<QMdiArea*>();
    ASSERT_TRUE(area);
    for (const char* nombre : {"frmCatImpuesto", "frmCatProveedor", "frmCatCliente", "frmCambioCostos",
                               "FrmBuscaConteo", "FrmBuscaMovimientos", "frmCatArticulo", "frmCatSucursal",
                               "frmCatFormaPago", "frmCatUsuario"}) {
        SCOPED_TRACE(nombre);
        ASSERT_TRUE(menu.AbreFormaCatalogo(nombre));
        QApplication::processEvents();
        const QStringList fallas = RevisaAbiertas(menu, *area);
        EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
    }
    CierraSubventanas(*area);
}

// Each page of the article form's detail, in the back office on a 1024x768
// screen: its rows apart and its buttons at their height.
TEST_F(Ventanas, TheArticleFormsPagesFitWhereTheBackOfficeOpensIt)
{
    ui::testing::Script script;
    TfrmMenuCatalogos menu;
    menu.resize(1024, 768);
    menu.show();
    QWidget* forma = menu.AbreFormaCatalogo("frmCatArticulo");
    ASSERT_TRUE(forma);
    QApplication::processEvents();
    auto* registro = forma->findChild<QWidget*>("TbShtReg");
    ASSERT_TRUE(registro);
    int paginas = 0;
    for (QTabWidget* t : registro->findChildren<QTabWidget*>()) {
        for (int i = 0; i < t->count(); ++i) {
            if (!t->isTabVisible(i) || !t->isTabEnabled(i))
                continue;
            t->setCurrentIndex(i);
            QApplication::processEvents();
            if (!t->isVisible())
                continue;
            SCOPED_TRACE(t->tabText(i).toStdString());
            ++paginas;
            QStringList fallas = Revisa(menu, QSize(1024, 768), false);
            // group boxes side by side or one above another, never over each other
            const QList<QGroupBox*> grupos = t->widget(i)->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
            for (int a = 0; a < grupos.size(); ++a)
                for (int b = a + 1; b < grupos.size(); ++b)
                    if (grupos[a]->isVisible() && grupos[b]->isVisible() &&
                        grupos[a]->geometry().intersects(grupos[b]->geometry()))
                        fallas << grupos[a]->title() + " sobre " + grupos[b]->title();
            EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
        }
    }
    EXPECT_GT(paginas, 3);
    CierraSubventanas(*menu.findChild<QMdiArea*>());
}

// Windows of figures open on a 1024x768 screen with every column in view:
// no sideways scrolling to reach the amounts.
TEST_F(Ventanas, BackOfficeGridsShowEveryColumnUnscrolled)
{
    ui::testing::Script script;
    TfrmMenuCatalogos menu;
    if (!DMPedidos)
        CreaDMPedidos();
    menu.resize(1024, 768);
    menu.show();
    QApplication::processEvents();
    const std::pair<const char*, const char*> ventanas[] = {{"frmPagosProvedores", "GridPagos"}};
    for (const auto& [nombre, rejilla] : ventanas) {
        SCOPED_TRACE(nombre);
        QWidget* forma = menu.AbreFormaCatalogo(nombre);
        ASSERT_TRUE(forma);
        QApplication::processEvents();
        auto* g = forma->findChild<QTableView*>(rejilla);
        ASSERT_TRUE(g);
        EXPECT_GE(g->viewport()->width(), g->horizontalHeader()->length());
        EXPECT_TRUE(test::TextosCortados(*forma).isEmpty()) << test::TextosCortados(*forma).join('\n').toStdString();
    }
    CierraSubventanas(*menu.findChild<QMdiArea*>());
}

// A report's parameters as the reports program opens them on a 1024x768
// screen: the movement types list shows several of its rows, and nothing
// needs scrolling.
TEST_F(Ventanas, TheReportParametersShowTheMovementTypes)
{
    ui::testing::Script script;
    for (int i = 0; i < 12; ++i)
        ASSERT_EQ(test::InsertaFila("movimientos_tipos", {{"codigo_movimiento", QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0'))},
                                                          {"descripcion", "TIPO DE PRUEBA"},
                                                          {"tipo_de_operacion", "V"}}),
                  "");
    TDMReporte reporte;
    TfrmMenuReportes menu;
    menu.resize(1024, 768);
    menu.show();
    QApplication::processEvents();
    int vistos = 0;
    for (const reportes::TEntradaReporte& e : reportes::Registro()) {
        if (!e.tabla || !e.tabla().parametros.contains(reportes::TParametro::TiposMovimiento))
            continue;
        SCOPED_TRACE(e.id.toStdString());
        QWidget* forma = menu.AbreReporte(e);
        ASSERT_TRUE(forma);
        QApplication::processEvents();
        auto* tipos = forma->findChild<QTableView*>("dbgTiposMovimiento");
        ASSERT_TRUE(tipos);
        if (!tipos->isVisible())
            continue;
        ++vistos;
        EXPECT_GE(tipos->viewport()->height(), 6 * tipos->verticalHeader()->defaultSectionSize());
        // the window opens tall enough for its parameters unscrolled
        const QStringList fallas = RevisaAbiertas(menu, *menu.findChild<QMdiArea*>());
        EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
        CierraSubventanas(*menu.findChild<QMdiArea*>());
    }
    EXPECT_GT(vistos, 3);
}

// Each report as the reports program opens it, maximised under a window
// manager's title bar on a 1024x768 screen: its parameters show whole,
// without a scroll bar (in two columns where one would be too tall).
TEST_F(Ventanas, TheReportParametersShowWholeWithoutScrolling)
{
    ui::testing::Script script;
    TDMReporte reporte;
    TfrmMenuReportes menu;
    menu.resize(1024, 728);
    menu.show();
    QApplication::processEvents();
    auto* area = menu.findChild<QMdiArea*>();
    int abiertos = 0;
    for (const reportes::TEntradaReporte& e : reportes::Registro()) {
        if (!e.tabla)
            continue;
        SCOPED_TRACE(e.id.toStdString());
        QWidget* forma = menu.AbreReporte(e);
        ASSERT_TRUE(forma);
        QApplication::processEvents();
        ++abiertos;
        auto* parametros = forma->findChild<QScrollArea*>("PnlParametros");
        ASSERT_TRUE(parametros);
        EXPECT_FALSE(parametros->verticalScrollBar()->isVisible())
            << parametros->viewport()->height() << " de " << parametros->widget()->sizeHint().height() << " px";
        EXPECT_FALSE(parametros->horizontalScrollBar()->isVisible());
        const QStringList fallas = RevisaAbiertas(menu, *area) + RevisaTab(*forma);
        EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
        CierraSubventanas(*area);
    }
    EXPECT_GT(abiertos, 20);
}

// The exchange program's movement windows, one after the other.
TEST_F(Ventanas, ExchangeWindowsOpenInsideTheVisibleArea)
{
    ui::testing::Script script;
    TfrmMenuExporta menu;
    menu.resize(1024, 768);
    menu.show();
    QApplication::processEvents();
    for (QAction* a : {menu.MnuCatalogos, menu.MnuMovimientos, menu.Catlogos1, menu.Movimientos1}) {
        SCOPED_TRACE(a->text().toStdString());
        a->trigger();
        QApplication::processEvents();
        const QStringList fallas = RevisaAbiertas(menu, *menu.mdiArea);
        EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
    }
    CierraSubventanas(*menu.mdiArea);
}

// The movement import window proposes a file with its whole folder: the
// field shows it whole.
TEST_F(Ventanas, TheImportWindowShowsTheProposedFileWhole)
{
    ui::testing::Script script;
    QTemporaryDir carpeta;
    const QString exporta = carpeta.path() + "/corvanta/exporta/";
    ASSERT_TRUE(QDir().mkpath(exporta));
    QFile archivo(exporta + "MovMaestro-001.txt");
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.close();
    const QString antes = gDirectorioExporta;
    gDirectorioExporta = exporta;
    TfrmMenuExporta menu;
    menu.resize(1024, 768);
    menu.show();
    QApplication::processEvents();
    menu.Movimientos1->trigger();
    QApplication::processEvents();
    auto* forma = menu.findChild<QWidget*>("frmImportaMovimientos");
    ASSERT_TRUE(forma);
    for (QRadioButton* b : forma->findChildren<QRadioButton*>())
        if (b->text() == "Movimientos de Inventario") {
            b->setFocus();
            QTest::keyClick(b, Qt::Key_Space);
        }
    auto* nombre = forma->findChild<QLineEdit*>("edtNombreArchivo");
    ASSERT_TRUE(nombre);
    EXPECT_EQ(nombre->text(), exporta + "MovMaestro-001.txt");
    EXPECT_GE(nombre->width(), nombre->fontMetrics().horizontalAdvance(nombre->text()) + 10)
        << nombre->text().toStdString();
    EXPECT_TRUE(RevisaAbiertas(menu, *menu.mdiArea).isEmpty());
    CierraSubventanas(*menu.mdiArea);
    gDirectorioExporta = antes;
}

// The list of pending cuts shows a whole date and time in its date columns.
TEST_F(Ventanas, ThePendingCutsListShowsItsDatesWhole)
{
    ui::testing::Script script;
    TFrmBuscaCortes forma(0, false);
    forma.show();
    QApplication::processEvents();
    auto* rejilla = forma.findChild<QTableView*>("GridCortes");
    ASSERT_TRUE(rejilla);
    int fechas = 0;
    const int necesita = rejilla->fontMetrics().horizontalAdvance("28/12/2026 23:59:58") + 8;
    for (int c = 0; c < rejilla->model()->columnCount(); ++c) {
        const QString titulo = rejilla->model()->headerData(c, Qt::Horizontal).toString();
        if (rejilla->isColumnHidden(c) || !titulo.startsWith("Fecha"))
            continue;
        ++fechas;
        EXPECT_GE(rejilla->columnWidth(c), necesita) << titulo.toStdString();
    }
    EXPECT_EQ(fechas, 1);
}

// The dialogs of the programs, each at the size it opens with.
TEST_F(Ventanas, TheDialogsFitBothScreensAndTabInOrder)
{
    ui::testing::Script script;
    std::vector<test::FabricaVentana> dialogos = {
        {"TfrmActualizaArticulosMatriz", [] { return new TfrmActualizaArticulosMatriz; }},
        {"TfrmAsignarPrecios", [] { return new TfrmAsignarPrecios; }},
        {"TFrmNuevoCodigo", [] { return new TFrmNuevoCodigo; }},
        {"TfrmSugiereCambioCostos", [] { return new TfrmSugiereCambioCostos("P1     PROVEEDOR UNO"); }},
        {"TfrmRecalculaCambioPrecios", [] { return new TfrmRecalculaCambioPrecios; }},
        {"TfrmSugiereConteo", [] { return new TfrmSugiereConteo; }},
        {"TfrmAsignaFunciones", [] { return new TfrmAsignaFunciones; }},
        {"TfrmRegister", [] { return new TfrmRegister; }},
        {"TfrmSeleccionaCampo", [] { return new TfrmSeleccionaCampo; }},
        {"TfrmExistencias", [] { return new TfrmExistencias; }},
        {"TfrmExistenciasTransito", [] { return new TfrmExistenciasTransito; }},
        {"TFrmPreciosVariables", [] { return new TFrmPreciosVariables; }},
        {"TfrmPuertoSerie", [] { return new TfrmPuertoSerie; }},
        {"TFrmAvisoSinPausa", [] { return new TFrmAvisoSinPausa; }},
        {"TFrmAviso", [] { return new TFrmAviso; }},
        {"TfrmDialogoConexion", [] { return new TfrmDialogoConexion; }},
        {"TfrmMuestraPDF", [] { return new TfrmMuestraPDF; }},
        {"TFrmPideFecha", [] { return new TFrmPideFecha; }},
        {"TFrmPreguntaSN", [] { return new TFrmPreguntaSN; }},
        {"TfrmEstatusExportacion", [] { return new TfrmEstatusExportacion; }},
        {"TFrmGeneraImpresion", [] { return new TFrmGeneraImpresion; }},
        {"TFrmBuscaArticulos", [] { return new TFrmBuscaArticulos; }},
        {"TFrmBuscaAtributos", [] { return new TFrmBuscaAtributos; }},
        {"TFrmBuscaCambiosPrecios", [] { return new TFrmBuscaCambiosPrecios; }},
        {"TFrmBuscaCatalogo", [] { return new TFrmBuscaCatalogo; }},
        {"TfrmConsulta", [] { return new TfrmConsulta; }},
        {"TFrmCambiaPassword", [] { return new TFrmCambiaPassword; }},
        {"TFrmIdentificacion", [] { return new TFrmIdentificacion; }},
        {"TFrmInicial", [] { return new TFrmInicial; }},
        {"TfrmImprimeCotizacionGrafica", [] { return new TfrmImprimeCotizacionGrafica; }},
        {"TfrmImprimeFacturaGrafica", [] { return new TfrmImprimeFacturaGrafica; }},
        {"TfrmImprimeFacturaElectronica", [] { return new TfrmImprimeFacturaElectronica; }},
        {"TfrmEditaParcialesPoliza", [] { return new TfrmEditaParcialesPoliza; }},
        {"TFrmPagoCxP", [] { return new TFrmPagoCxP; }},
        {"TFrmPagosCxP", [] { return new TFrmPagosCxP; }},
        {"TfrmExportaMayoristas", [] { return new TfrmExportaMayoristas; }},
        {"TfrmPideDatosAjustePedido", [] { return new TfrmPideDatosAjustePedido; }},
        {"TfrmEditaConteo", [] { return new TfrmEditaConteo; }},
    };
    for (test::FabricaVentana& v : test::VentanasCaja())
        dialogos.push_back(std::move(v));
    for (const auto& [nombre, crea] : dialogos) {
        SCOPED_TRACE(nombre);
        std::unique_ptr<QWidget> d(crea());
        ASSERT_TRUE(d);
        // as the one door of modal windows (ui::RunModal) sizes a dialog
        if (qobject_cast<QDialog*>(d.get()))
            ui::AnchoParaTitulo(d.get());
        RevisaTamanos(*d, false);
    }
}

// The catalogue forms showing their records one after another (F12) in the
// back office on a 1024x768 screen: each field shows its value whole, and
// the "Tabla" page each column's title.
TEST_F(Ventanas, TheCatalogueFormsShowTheirRecordsWhole)
{
    ui::testing::Script script;
    // a supplier's name in capitals, as long as the demo's
    ASSERT_EQ(test::InsertaFila("provedores_maestro", {{"cod_provedor", "DEM"},
                                                       {"nombre", "DISTRIBUIDORA DEMOSTRACION"},
                                                       {"direccion", "AV. REFORMA 100"},
                                                       {"ciudad", "CIUDAD DE MEXICO"}}),
              "");
    TfrmMenuCatalogos menu;
    if (!DMPedidos)
        CreaDMPedidos();
    menu.resize(1024, 768);
    menu.show();
    QApplication::processEvents();
    auto* area = menu.findChild<QMdiArea*>();
    ASSERT_TRUE(area);
    int vistas = 0;
    for (const QString& nombre : FormasCatalogoRegistradas()) {
        SCOPED_TRACE(nombre.toStdString());
        auto* forma = qobject_cast<TFrmCatalogo*>(menu.AbreFormaCatalogo(nombre));
        QApplication::processEvents();
        data::Query* datos = forma ? forma->Datos() : nullptr;
        if (!datos || !datos->Active()) {
            CierraSubventanas(*area);
            continue;
        }
        QStringList fallas;
        for (int n = 0; n < 40 && datos->CurrentRow() >= 0; ++n) {
            fallas << test::TextosCortados(*forma, true);
            ++vistas;
            const int antes = datos->CurrentRow();
            forma->PageControl->setFocus();
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : forma, Qt::Key_F12);
            QApplication::processEvents();
            if (datos->CurrentRow() == antes)
                break;
        }
        forma->PageControl->setCurrentWidget(forma->TbShtGrid);
        QApplication::processEvents();
        fallas << test::TextosCortados(*forma);
        fallas.removeDuplicates();
        EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
        CierraSubventanas(*area);
    }
    EXPECT_GT(vistas, 20);
    test::Exec("delete from provedores_maestro where cod_provedor = 'DEM'");
}

// The article form as the back office opens it, in its window.
TEST_F(Ventanas, TheArticleFormFitsAndTabsAlongItsRows)
{
    ui::testing::Script script;
    TfrmCatArticulo forma;
    RevisaTamanos(forma);
    // Tab from each header field goes to the next one of its row, then the next row
    const QStringList orden = {"dbeClave", "edtCodigoAlterno", "edtCodigoBarras", "dbeDescCorta", "dbeDescLarga"};
    for (int i = 0; i + 1 < orden.size(); ++i) {
        auto* w = forma.findChild<QWidget*>(orden[i]);
        ASSERT_TRUE(w) << orden[i].toStdString();
        QWidget* siguiente = w->nextInFocusChain();
        // the fields are disabled until the user edits: the chain counts them anyway
        while (siguiente && siguiente != w &&
               (!(siguiente->focusPolicy() & Qt::TabFocus) || !siguiente->isVisibleTo(&forma)))
            siguiente = siguiente->nextInFocusChain();
        ASSERT_TRUE(siguiente);
        EXPECT_EQ(siguiente->objectName(), orden[i + 1]) << "after " << orden[i].toStdString();
    }
}

// The controls of a window in the work area that a user cannot bring into
// view: each lies where its frame shows it inside the area, or inside a
// scroll area that scrolls to it. Read from where each control really is,
// whatever laid it out (a layout, fixed places, a form with no layout).
QStringList FueraDeLaVista(QMdiSubWindow& sub, const QRect& visible)
{
    QStringList fallas;
    QWidget* forma = sub.widget();
    const QRect marco = visible.intersected(QRect(sub.mapTo(sub.mdiArea()->viewport(), sub.contentsRect().topLeft()),
                                                  sub.contentsRect().size()));
    for (QWidget* w : forma->findChildren<QWidget*>()) {
        if (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            continue;
        // a part of no size (a table's corner without headers) shows nothing
        if (!EsControl(w) || !w->isEnabled() || !w->isVisible() || w->width() <= 0 || w->height() <= 0)
            continue;
        // the nearest scroll area it lies in, which may bring it into view
        QAbstractScrollArea* desplaza = nullptr;
        for (QWidget* p = w->parentWidget(); p && !desplaza; p = p->parentWidget()) {
            if (p == sub.mdiArea())
                break;
            if (auto* a = qobject_cast<QAbstractScrollArea*>(p); a && a->viewport()->isAncestorOf(w))
                desplaza = a;
        }
        const QString nombre = sub.windowTitle() + ": " + QString::fromLatin1(w->metaObject()->className()) + " " +
                               w->objectName();
        if (desplaza) {
            // the area shows it only along a direction it scrolls in
            const QRect dentro(w->mapTo(desplaza->viewport(), QPoint(0, 0)), w->size());
            const QRect vista = desplaza->viewport()->rect();
            const auto* contenido = qobject_cast<QScrollArea*>(desplaza) ? qobject_cast<QScrollArea*>(desplaza)->widget()
                                                                          : nullptr;
            const QRect todo = contenido ? QRect(contenido->mapTo(desplaza->viewport(), QPoint(0, 0)), contenido->size())
                                         : vista;
            const bool horizontal = desplaza->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
            const bool vertical = desplaza->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
            const bool cabeAncho = (dentro.left() >= vista.left() && dentro.right() <= vista.right()) ||
                                   (horizontal && dentro.left() >= todo.left() && dentro.right() <= todo.right());
            const bool cabeAlto = (dentro.top() >= vista.top() && dentro.bottom() <= vista.bottom()) ||
                                  (vertical && dentro.top() >= todo.top() && dentro.bottom() <= todo.bottom());
            if (contenido && (!cabeAncho || !cabeAlto))
                fallas << nombre + QStringLiteral(" fuera de lo que su área desplaza");
            w = desplaza;   // the scroll area itself must show
        }
        const QRect r(w->mapTo(sub.mdiArea()->viewport(), QPoint(0, 0)), w->size());
        if (!marco.contains(r) && !fallas.contains(nombre + QStringLiteral(" fuera de la vista")))
            fallas << nombre + QStringLiteral(" fuera de la vista");
    }
    return fallas;
}

// What lies outside a work area's visible part: a child's frame beyond it,
// or a form cut by its frame (its frame bounded to the area while the form
// keeps a larger size, or is squeezed below its own minimum), unless the
// form scrolls its contents.
QStringList FueraDelArea(QMdiArea& area)
{
    QStringList fallas;
    const QRect visible(QPoint(0, 0), area.viewport()->size());
    for (QMdiSubWindow* sub : area.subWindowList()) {
        if (!sub->isVisible())
            continue;
        if (!visible.contains(sub->geometry()))
            fallas << sub->windowTitle() + QStringLiteral(" fuera del área: %1,%2 %3x%4 en %5x%6")
                                               .arg(sub->x()).arg(sub->y()).arg(sub->width())
                                               .arg(sub->height()).arg(visible.width()).arg(visible.height());
        QWidget* forma = sub->widget();
        if (!forma)
            continue;
        fallas << FueraDeLaVista(*sub, visible);
        if (qobject_cast<QScrollArea*>(forma))
            continue;
        const QSize minimo = forma->minimumSize().expandedTo(forma->minimumSizeHint());
        const bool cabe = sub->contentsRect().contains(forma->geometry());
        if (!cabe || forma->width() < minimo.width() || forma->height() < minimo.height())
            fallas << sub->windowTitle() + QStringLiteral(" cortada por su marco: %1x%2 (mínimo %3x%4) en %5x%6")
                                               .arg(forma->width()).arg(forma->height()).arg(minimo.width())
                                               .arg(minimo.height()).arg(sub->contentsRect().width())
                                               .arg(sub->contentsRect().height());
    }
    return fallas;
}

// The guard above on a form no window has: fixed larger than the area, its
// frame bounded to the area (as a registered form of that size would be).
TEST_F(Ventanas, TheWorkAreaGuardNamesAFormCutByItsFrame)
{
    QMainWindow ventana;
    auto* area = new QMdiArea;
    ventana.setCentralWidget(area);
    ventana.resize(1024, 728);
    ventana.show();
    QApplication::processEvents();
    auto* forma = new QWidget;
    forma->setWindowTitle("Forma fija");
    forma->setFixedSize(1200, 900);
    QMdiSubWindow* marco = area->addSubWindow(forma);
    ui::MuestraSubventana(area, marco);
    QApplication::processEvents();
    // its frame alone lies inside: a guard of frames passes it
    EXPECT_TRUE(QRect(QPoint(0, 0), area->viewport()->size()).contains(marco->geometry()));
    const QStringList fallas = FueraDelArea(*area);
    ASSERT_FALSE(fallas.isEmpty());
    EXPECT_TRUE(fallas.join('\n').contains("Forma fija cortada por su marco")) << fallas.join('\n').toStdString();

    // the same form scrolled in its frame is whole
    CierraSubventanas(*area);
    auto* desplaza = new QScrollArea;
    desplaza->setWindowTitle("Forma con desplazamiento");
    auto* contenido = new QWidget;
    contenido->setFixedSize(1200, 900);
    desplaza->setWidget(contenido);
    ui::MuestraSubventana(area, area->addSubWindow(desplaza));
    QApplication::processEvents();
    EXPECT_TRUE(FueraDelArea(*area).isEmpty()) << FueraDelArea(*area).join('\n').toStdString();
    CierraSubventanas(*area);

    // a form with no layout, its controls placed by hand, bounded to the
    // area: no minimum size tells it is cut, its button beyond the frame does
    auto* suelta = new QWidget;
    suelta->setWindowTitle("Forma sin acomodo");
    auto* lejos = new QPushButton("Aceptar", suelta);
    lejos->setObjectName("BtnLejos");
    lejos->setGeometry(1100, 820, 80, 24);
    suelta->resize(1200, 900);
    ui::MuestraSubventana(area, area->addSubWindow(suelta));
    QApplication::processEvents();
    EXPECT_TRUE(FueraDelArea(*area).join('\n').contains("Forma sin acomodo: QPushButton BtnLejos fuera de la vista"))
        << FueraDelArea(*area).join('\n').toStdString();
    CierraSubventanas(*area);

    // a scroll area with its bars off scrolls nowhere: what lies beyond its
    // view is out of reach
    auto* sinBarras = new QScrollArea;
    sinBarras->setWindowTitle("Desplazamiento apagado");
    sinBarras->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sinBarras->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* grande = new QWidget;
    grande->setFixedSize(1200, 900);
    auto* abajo = new QLineEdit(grande);
    abajo->setObjectName("EdtAbajo");
    abajo->setGeometry(20, 860, 120, 24);
    sinBarras->setWidget(grande);
    ui::MuestraSubventana(area, area->addSubWindow(sinBarras));
    QApplication::processEvents();
    EXPECT_TRUE(FueraDelArea(*area).join('\n').contains(
        "Desplazamiento apagado: QLineEdit EdtAbajo fuera de lo que su área desplaza"))
        << FueraDelArea(*area).join('\n').toStdString();
    CierraSubventanas(*area);
}

// Every window of the back office's list of forms, of the reports menu and
// of the exchange program, opened one after another as a user opens them on
// a 1024x768 screen (the program maximised under a window manager's title
// bar), each placed where its work area puts it beside those already open:
// each lies inside the visible area, and no form is cut by its frame. A
// window opened from another opens where it belongs.
TEST_F(Ventanas, EveryWindowOpensInsideTheWorkArea)
{
    ui::testing::Script script;
    const QSize pantalla(1024, 728);
    const auto revisa = [](QMdiArea& area) { return FueraDelArea(area); };
    {
        if (!DMPedidos)
            CreaDMPedidos();
        TfrmMenuCatalogos menu;
        menu.resize(pantalla);
        menu.show();
        QApplication::processEvents();
        auto* area = menu.findChild<QMdiArea*>();
        ASSERT_TRUE(area);
        // the price change's capture window, opened from its browser (as F8
        // "Nuevo" does): at the top of the area, at the width it gives itself
        // (it formerly opened below the browser at the lower right, narrower,
        // its columns cut at the screen's edge)
        ASSERT_TRUE(menu.AbreFormaCatalogo("frmCambioCostos"));
        QApplication::processEvents();
        QWidget* captura = menu.AbreFormaCatalogo("frmEditaCambioPrecios");
        ASSERT_TRUE(captura);
        QApplication::processEvents();
        auto* marco = qobject_cast<QMdiSubWindow*>(captura->parentWidget());
        ASSERT_TRUE(marco);
        EXPECT_EQ(marco->y(), 0);
        EXPECT_GE(captura->width(),
                  std::min(1000, area->viewport()->width() - (marco->width() - captura->width())));
        CierraSubventanas(*area);
        int abiertas = 0;
        for (const QString& nombre : FormasCatalogoRegistradas()) {
            SCOPED_TRACE(nombre.toStdString());
            ASSERT_TRUE(menu.AbreFormaCatalogo(nombre));
            QApplication::processEvents();
            ++abiertas;
            const QStringList fallas = revisa(*area);
            EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
        }
        EXPECT_GT(abiertas, 20);
        script.Modal(7);   // the new order is not kept
        CierraSubventanas(*area);
    }
    {
        TDMReporte reporte;
        TfrmMenuReportes menu;
        menu.resize(pantalla);
        menu.show();
        QApplication::processEvents();
        auto* area = menu.findChild<QMdiArea*>();
        for (const reportes::TEntradaReporte& e : reportes::Registro()) {
            if (!e.tabla && !e.ventana)
                continue;
            SCOPED_TRACE((e.id.isEmpty() ? e.forma : e.id).toStdString());
            ASSERT_TRUE(e.tabla ? static_cast<QWidget*>(menu.AbreReporte(e)) : menu.AbreVentana(e));
            QApplication::processEvents();
            const QStringList fallas = revisa(*area);
            EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
        }
        CierraSubventanas(*area);
    }
    {
        TfrmMenuExporta menu;
        menu.resize(pantalla);
        menu.show();
        QApplication::processEvents();
        const std::vector<std::pair<QString, std::function<void()>>> formas = {
            {"catalogos", [&menu] { menu.MnuCatalogos->trigger(); }},
            {"movimientos", [&menu] { menu.MnuMovimientos->trigger(); }},
            {"importa catalogos", [&menu] { menu.Catlogos1->trigger(); }},
            {"importa movimientos", [&menu] { menu.Movimientos1->trigger(); }},
            {"farmacias",
             [&menu] {
                 menu.AbreForma("frmImportaFarmacias", [] { return static_cast<QWidget*>(new TfrmImportaFarmacias); });
             }},
        };
        for (const auto& [nombre, abre] : formas) {
            SCOPED_TRACE(nombre.toStdString());
            abre();
            QApplication::processEvents();
            const QStringList fallas = revisa(*menu.mdiArea);
            EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
        }
        EXPECT_EQ(menu.mdiArea->subWindowList().size(), int(formas.size()));
        CierraSubventanas(*menu.mdiArea);
    }
}

} // namespace
