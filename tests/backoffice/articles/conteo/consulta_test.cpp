// The movement inquiry through the back-office menu: a movement's lines with
// the lines of its own branch that cancel it, the search on the movement's
// day, the listing's rows as the screen's, one listing group per movement of
// a branch, the empty listing, and the export that Ctrl+X runs from a field.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDialog>
#include <QComboBox>
#include <QHeaderView>
#include <QBrush>
#include <QTableView>
#include <QDateEdit>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "backoffice/shell/CvnCatalogos.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "exchange/CvnBuscaMovimientos.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

using ui::testing::Script;

const QDateTime kHoy(QDate(2024, 6, 10), QTime(12, 0));

void SiembraConsulta()
{
    test::SiembraFuncionesCatalogos();
    for (int f : {242, 630})
        ASSERT_EQ(test::SiembraFuncion(f, "MOVIMIENTOS " + QString::number(f), true), "");
    if (test::Valor("select count(*) from generales").toInt() == 0) {
        ASSERT_EQ(test::InsertaFila("generales", {{"autoinc", 1}}), "");
    }
    test::InsertaFila("sucursales", {{"id_sucursal", "001"}, {"nombre", "CENTRO"}});
    test::InsertaFila("sucursales", {{"id_sucursal", "002"}, {"nombre", "NORTE"}});
}

class Consulta : public test::ModuloSembrado<SiembraConsulta> {
protected:
    void SetUp() override
    {
        gSucursal = "001";
        Reloj.Ahora = [] { return kHoy; };
        ModuloSembrado::SetUp();
        if (!dm)
            return;
        for (const char* t : {"movimientos_maestro", "movimientos_detalle"})
            ASSERT_EQ(test::Exec(QString("delete from ") + t), "");
        struct M {
            int id;
            const char* sucursal;
            QDateTime fecha;
            int documento;
        };
        for (const M& m : {M{5, "001", kHoy, 11}, M{7, "001", kHoy.addSecs(60), 12}, M{5, "002", kHoy, 13},
                           M{9, "001", kHoy.addDays(-1), 14}, M{10, "001", kHoy.addSecs(120), 15}})
            ASSERT_EQ(test::InsertaFila("movimientos_maestro", {{"id_movimiento", m.id}, {"sucursal", m.sucursal},
                                                                {"fecha_hora_movim", m.fecha}, {"cod_movimiento", "AJU"},
                                                                {"num_documento", m.documento}}),
                      "");
        struct L {
            int id;
            const char* sucursal;
            int renglon;
            int cancela;
        };
        // 7 of 001 cancels 5 of 001; a line of 002 cancels its own 5; 10 has no line
        for (const L& l : {L{5, "001", 1, 0}, L{5, "001", 2, 0}, L{7, "001", 1, 5}, L{5, "002", 1, 0}, L{6, "002", 1, 5},
                           L{9, "001", 1, 0}})
            ASSERT_EQ(test::InsertaFila("movimientos_detalle", {{"id_movimiento", l.id}, {"sucursal", l.sucursal},
                                                                {"id_articulo", l.renglon}, {"id_movim_cancela", l.cancela},
                                                                {"codigo_articulo", "1001"}, {"cantidad", -1}}),
                      "");
        dmCorvanta = test::ConectaDMCorvanta();
        ASSERT_NO_FATAL_FAILURE(test::AbreMenuCatalogos(menu));
        gUsuario = "00";
        menu->Accion("mnuConsultaMovimientos")->trigger();
        forma = qobject_cast<TFrmBuscaMovimientos*>(menu->Forma("FrmBuscaMovimientos"));
        ASSERT_TRUE(forma);
    }
    void TearDown() override
    {
        menu.reset();
        test::DescartaDMCorvanta(dmCorvanta);
        Reloj = {};
        ModuloSembrado::TearDown();
    }
    static QStringList Columna(data::DataSet& d, const char* campo)
    {
        QStringList r;
        if (d.Active())
            for (d.First(); !d.Eof(); d.Next())
                r << d.FieldByName(campo).AsString().trimmed();
        return r;
    }
    std::unique_ptr<TDMCorvanta> dmCorvanta;
    std::unique_ptr<TfrmMenuCatalogos> menu;
    TFrmBuscaMovimientos* forma = nullptr;
};

TEST_F(Consulta, LasLineasDeUnMovimientoYLasQueLoCancelanEnSuSucursal)
{
    // today's movements of this branch
    EXPECT_EQ(Columna(forma->Movimientos(), "id_movimiento"), QStringList({"5", "7", "10"}));
    data::DataSet& m = forma->Movimientos();
    ASSERT_TRUE(m.Locate("id_movimiento", 5));
    EXPECT_EQ(Columna(forma->Lineas(), "id_movimiento"), QStringList({"5", "5", "7"}));
    // every branch: the other branch's 5 shows its own line and its own cancel
    forma->cmbSucursal->setCurrentIndex(forma->cmbSucursal->count() - 1);
    forma->CargaMovimientos();
    ASSERT_TRUE(m.Locate("id_movimiento;sucursal", QVariantList{5, "002"}));
    EXPECT_EQ(Columna(forma->Lineas(), "id_movimiento"), QStringList({"5", "6"}));
}

TEST_F(Consulta, BuscaPorElDiaYElListadoLleveLasFilasDeLaPantalla)
{
    data::DataSet& m = forma->Movimientos();
    forma->CambiaColumna(2);   // fecha_hora_movim
    forma->DTPDesde->setDate(kHoy.date().addDays(-1));
    struct Caso {
        const char* texto;
        QStringList ids;
    };
    for (const Caso& c : {Caso{"2024-06-10", {"5", "7", "10"}}, Caso{"10/06/2024", {}}, Caso{"06-09", {"9"}}}) {
        forma->edtBuscar->clear();
        forma->edtBuscar->setFocus();
        QTest::keyClicks(forma->edtBuscar, c.texto);
        QStringList ids = Columna(m, "id_movimiento");
        ids.sort();
        QStringList esperados = c.ids;
        esperados.sort();
        EXPECT_EQ(ids, esperados) << c.texto;
        // the listing takes the same condition: the movements with lines among them
        data::Query q(dm->Conexion0());
        q.SetSQL(SentenciaReporteMovimientos(data::Kind::MySql, forma->Filtro()));
        ASSERT_TRUE(q.Open()) << q.LastError().toStdString();
        QStringList listados = Columna(q, "id_movimiento");
        listados.removeDuplicates();
        for (const QString& id : listados)
            EXPECT_TRUE(esperados.contains(id)) << c.texto << " " << id.toStdString();
    }
}

TEST_F(Consulta, SinLineasNoHayListado)
{
    forma->CambiaColumna(4);   // num_documento
    forma->edtBuscar->setFocus();
    QTest::keyClicks(forma->edtBuscar, "15");
    EXPECT_EQ(Columna(forma->Movimientos(), "id_movimiento"), QStringList({"10"}));
    Script script;
    script.Modal(1);
    forma->Imprime();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_EQ(script.Records().size(), 1);
    EXPECT_EQ(script.Records()[0].text, "No hay movimientos a reportar");
}

TEST_F(Consulta, ElListadoDeTodasLasSucursalesSeparaElMismoNumero)
{
    test::InsertaFila("articulos_maestro", {{"cod_articulo", "1001"}, {"descripcion_larga", "ARTICULO 1001"}});
    // every branch: 5 of 001 (two lines) and 5 of 002 (one line) are two movements
    forma->cmbSucursal->setCurrentIndex(forma->cmbSucursal->count() - 1);
    forma->CargaMovimientos();
    Script script;
    script.Modal(0);   // the preview
    forma->Imprime();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_TRUE(forma->UltimoListado);
    const QString texto = report::TextOf(*forma->UltimoListado);
    EXPECT_EQ(texto.count("Id. Movimiento 5 "), 2) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QRegularExpression("Id\\. Movimiento 5 .*Suc\\. 002"))) << texto.toStdString();
    EXPECT_EQ(texto.count("Id. Movimiento 7 "), 1) << texto.toStdString();
}

// The listing carries the company's logo; a whole quantity prints as a
// whole number and one with a fraction with its decimals, lines and sums
// alike (a sum of 1.5 and 2 keeps its half though its last line is whole).
TEST_F(Consulta, ElListadoLlevaElLogoYLasCantidadesComoSon)
{
    test::InsertaFila("articulos_maestro", {{"cod_articulo", "1001"}, {"descripcion_larga", "ARTICULO 1001"}});
    ASSERT_EQ(test::Exec("update movimientos_detalle set cantidad = 1.5 where id_movimiento = 5 and sucursal = '001' "
                         "and id_articulo = 1"),
              "");
    ASSERT_EQ(test::Exec("update movimientos_detalle set cantidad = 2 where id_movimiento = 5 and sucursal = '001' "
                         "and id_articulo = 2"),
              "");
    const QImage antes = gImagenLogo;
    gImagenLogo = QImage(20, 10, QImage::Format_RGB32);
    gImagenLogo.fill(Qt::red);
    Script script;
    script.Modal(0);   // the preview
    forma->Imprime();
    gImagenLogo = antes;
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_TRUE(forma->UltimoListado);
    ASSERT_FALSE(forma->UltimoListado->pages.empty());
    bool logo = false;
    QStringList cantidades;
    for (const report::PrintedBand& b : forma->UltimoListado->pages.front().bands)
        for (const report::Element& e : b.elements) {
            logo = logo || (b.kind == report::BandKind::Title && e.kind == report::ElementKind::Image);
            if (e.kind == report::ElementKind::Text && e.rect.left() >= 420 + 48 - 1 && e.rect.left() < 490 + 48 &&
                (b.kind == report::BandKind::Detail || b.kind == report::BandKind::GroupFooter))
                cantidades << e.text.trimmed();
        }
    EXPECT_TRUE(logo);
    // movement 5: 1.5 and 2, their sum 3.5; movement 7: -1 and its sum
    const std::string texto = cantidades.join(" | ").toStdString();
    for (const char* c : {"1.500", "2", "3.500", "-1"})
        EXPECT_TRUE(cantidades.contains(c)) << c << ": " << texto;
    for (const char* c : {"2.000", "-1.000", "2.00", "-1.00"})
        EXPECT_FALSE(cantidades.contains(c)) << c << ": " << texto;
}

TEST(ConsultaSentencias, LasLineasSonDeLaSucursalDelMovimiento)
{
    EXPECT_EQ(SentenciaLineasMovimiento(5, "001"),
              "select * from movimientos_detalle WHERE (id_movimiento= '5' or id_movim_cancela= '5') and sucursal= '001'"
              " order by id_movimiento");
    TFiltroMovimientos f;
    f.columna = "fecha_hora_movim";
    f.columnaFecha = true;
    f.buscar = "10/06/2024";
    EXPECT_EQ(CondicionBuscaMovimientos(data::Kind::SqlServer, f, "mm."),
              " and convert (char (10),mm.fecha_hora_movim,103) like '%10/06/2024%'");
    f.columna = "x; drop table y";
    EXPECT_EQ(CondicionBuscaMovimientos(data::Kind::MySql, f), "");
}

} // namespace

namespace {

// Ctrl+X typed in "Buscar" (to cut, by habit) runs the two-sheet export, as
// the window's key: the status bar says which file it wrote.
TEST_F(Consulta, CtrlXEnBuscarDiceEnLaBarraQueArchivoEscribio)
{
    QTemporaryDir directorio;
    ASSERT_TRUE(directorio.isValid());
    const QString previo = gDirectorioExporta;
    gDirectorioExporta = directorio.path() + "/";
    forma->edtBuscar->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), forma->edtBuscar);
    QTest::keyClick(forma->edtBuscar, Qt::Key_X, Qt::ControlModifier);
    const QString archivo = gDirectorioExporta + "MovMaestro-001.xlsx";
    EXPECT_TRUE(QFileInfo::exists(archivo));
    EXPECT_EQ(forma->Panel0->text(), "  Movimientos exportados a " + archivo);
    // the right's question is a window of its own: the focus coming back
    // from it leaves the word where it is seen
    QDialog pregunta;
    pregunta.show();
    pregunta.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pregunta));
    pregunta.close();
    forma->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(forma->window()));
    ASSERT_EQ(QApplication::focusWidget(), forma->edtBuscar);
    EXPECT_EQ(forma->Panel0->text(), "  Movimientos exportados a " + archivo);
    // moving on by the keys shows the field's hint again
    QTest::keyClick(forma->edtBuscar, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), forma->edtBuscar);
    EXPECT_EQ(forma->Panel0->text(), QString::fromUtf8("  F2 / Shift-F2 Cambia columna búsqueda"));
    gDirectorioExporta = previo;
}

// A word selected in the search box is cut by Ctrl+X (and copied by
// Ctrl+C): the box edits its text, nothing is exported.
TEST_F(Consulta, CtrlXConTextoSeleccionadoLoCortaYNoExporta)
{
    QTemporaryDir directorio;
    ASSERT_TRUE(directorio.isValid());
    const QString previo = gDirectorioExporta;
    gDirectorioExporta = directorio.path() + "/";
    forma->edtBuscar->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), forma->edtBuscar);
    QTest::keyClicks(QApplication::focusWidget(), "1");
    ASSERT_TRUE(forma->mnuExporta2->isEnabled());   // movements found: the export may run
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ShiftModifier);
    ASSERT_EQ(forma->edtBuscar->selectedText(), "1");
    QApplication::clipboard()->clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "1");
    EXPECT_EQ(forma->edtBuscar->text(), "1");
    QApplication::clipboard()->clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "1");
    EXPECT_EQ(forma->edtBuscar->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), forma->edtBuscar);
    EXPECT_EQ(QDir(directorio.path()).entryList(QDir::Files), QStringList());
    gDirectorioExporta = previo;
}

// A word in "Buscar" reached again by Shift+Tab is selected by the focus,
// not by the user: Ctrl+X runs the two-sheet export and the word stays.
TEST_F(Consulta, CtrlXTrasTabExportaYDejaElTextoDeBuscar)
{
    QTemporaryDir directorio;
    ASSERT_TRUE(directorio.isValid());
    const QString previo = gDirectorioExporta;
    gDirectorioExporta = directorio.path() + "/";
    forma->edtBuscar->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "1");
    ASSERT_TRUE(forma->mnuExporta2->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), forma->edtBuscar);
    ASSERT_EQ(forma->edtBuscar->selectedText(), "1");
    QApplication::clipboard()->setText("antes");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(QFileInfo::exists(gDirectorioExporta + "MovMaestro-001.xlsx"));
    EXPECT_EQ(forma->edtBuscar->text(), "1");
    EXPECT_EQ(QApplication::clipboard()->text(), "antes");
    gDirectorioExporta = previo;
}

// The movement grid's help "Esc Salir  " is the status bar's: a bar along
// the window's whole foot, below every control, never a label among them.
TEST_F(Consulta, LaAyudaDeLaRejillaVaEnLaBarraAlPieDeLaVentana)
{
    forma->edtBuscar->setFocus();
    QTest::keyClick(forma->edtBuscar, Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), forma->GridMaestro);
    EXPECT_EQ(forma->Panel0->text(), "Esc Salir  ");
    auto* barra = qobject_cast<QStatusBar*>(forma->Panel0->parentWidget());
    ASSERT_TRUE(barra);
    EXPECT_EQ(barra->width(), forma->width());
    EXPECT_EQ(barra->geometry().bottom(), forma->rect().bottom());
    for (QWidget* w : forma->findChildren<QWidget*>()) {
        if (w->isVisible() && w->parentWidget() == forma && w != barra) {
            EXPECT_LE(w->geometry().bottom(), barra->geometry().top()) << w->objectName().toStdString();
        }
    }
}

// "Buscar" names its column as the grid titles it, in Spanish; a character
// the database cannot hold ("Ж", "✓") is refused where it is typed, with a
// Spanish notice, and the movements stay listed.
TEST_F(Consulta, BuscarNombraSuColumnaYRehusaCaracteresAjenos)
{
    const QStringList movimientos = Columna(forma->Movimientos(), "id_movimiento");
    ASSERT_FALSE(movimientos.isEmpty());
    forma->edtBuscar->setFocus();
    const QStringList esperadas = {"Buscar Id. Movimiento", "Buscar Sucursal", "Buscar Fecha Movim."};
    QStringList vistas{forma->lblBuscar->text()};
    for (int i = 1; i < esperadas.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        vistas << forma->lblBuscar->text();
    }
    EXPECT_EQ(vistas, esperadas);
    const QAbstractItemModel* m = forma->GridMaestro->model();
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Id. Movimiento");
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Sucursal");
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Fecha Movim.");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2, Qt::ShiftModifier);
    Script script;
    script.Modal(1).Modal(1);
    for (const char* ajeno : {"Ж", "✓"}) {
        forma->edtBuscar->setFocus();
        QTest::sendKeyEvent(QTest::Click, forma->edtBuscar, Qt::Key_unknown, QString::fromUtf8(ajeno), Qt::NoModifier);
        QApplication::processEvents();
    }
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(script.Records(ui::testing::Kind::Message).isEmpty()) << script.Report().toStdString();
    for (const ui::testing::Record& r : script.Records(ui::testing::Kind::Modal))
        EXPECT_TRUE(r.text.startsWith(QString::fromUtf8("No se puede buscar con los caracteres: "))) << r.text.toStdString();
    EXPECT_EQ(forma->edtBuscar->text(), "");
    // the same movements (in the order of the column last searched)
    QStringList ahora = Columna(forma->Movimientos(), "id_movimiento");
    QStringList antes = movimientos;
    ahora.sort();
    antes.sort();
    EXPECT_EQ(ahora, antes);
    // what the database holds is still searched as it is typed
    forma->edtBuscar->setFocus();
    QTest::keyClicks(forma->edtBuscar, "7");
    EXPECT_EQ(Columna(forma->Movimientos(), "id_movimiento"), QStringList{"7"});
}

// After a click on a movement, Esc goes back to "Buscar" and a second Esc
// closes the window; the grids' titles show whole.
TEST_F(Consulta, EscCierraTrasUnClicYLosTitulosSeVenCompletos)
{
    for (QTableView* g : forma->findChildren<QTableView*>()) {
        const QFontMetrics titulo(g->horizontalHeader()->font());
        for (int c = 0; c < g->model()->columnCount(); ++c) {
            if (g->isColumnHidden(c))
                continue;
            const QString texto = g->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_GE(g->columnWidth(c), titulo.horizontalAdvance(texto))
                << g->objectName().toStdString() << " " << texto.toStdString();
        }
    }
    QTableView* grid = forma->GridMaestro;
    ASSERT_GT(grid->model()->rowCount(), 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
    QWidget* foco = QApplication::focusWidget();
    ASSERT_TRUE(foco);
    QTest::keyClick(foco, Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(menu->Forma("FrmBuscaMovimientos"), nullptr);
}

// Esc in a date or a list takes the focus to "Buscar", and Esc there closes:
// neither press is lost.
TEST_F(Consulta, EscEnUnaFechaOUnaListaVaABuscarYLaSiguienteCierra)
{
    for (const char* campo : {"DTPDesde", "DTPHasta", "cmbOperacion", "cmbSucursal"}) {
        SCOPED_TRACE(campo);
        if (!forma) {
            menu->Accion("mnuConsultaMovimientos")->trigger();
            forma = qobject_cast<TFrmBuscaMovimientos*>(menu->Forma("FrmBuscaMovimientos"));
            ASSERT_TRUE(forma);
        }
        auto* w = forma->findChild<QWidget*>(campo);
        ASSERT_TRUE(w);
        w->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), w);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_EQ(QApplication::focusWidget(), forma->edtBuscar);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(menu->Forma("FrmBuscaMovimientos"), nullptr);
        forma = nullptr;
    }
}

// The titles in the search colours: sky blue, the search column yellow,
// following F2; the lines' titles sky blue. The window's close (its box,
// Alt+F4) is taken only from "Buscar" or the exit button: from the lines
// it goes to the movements, from there to "Buscar", and only then closes.
TEST_F(Consulta, LosTitulosLlevanLosColoresDeBusquedaYElCierreSeTomaDesdeBuscar)
{
    const QColor cielo(0xA6, 0xCA, 0xF0), amarillo(Qt::yellow);
    const auto fondo = [](QTableView* g, int c) {
        return g->model()->headerData(c, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>().color();
    };
    EXPECT_EQ(fondo(forma->GridMaestro, 0), amarillo);
    EXPECT_EQ(fondo(forma->GridMaestro, 1), cielo);
    forma->edtBuscar->setFocus();
    QTest::keyClick(forma->edtBuscar, Qt::Key_F2);
    EXPECT_EQ(fondo(forma->GridMaestro, 0), cielo);
    EXPECT_EQ(fondo(forma->GridMaestro, 1), amarillo);
    for (QTableView* g : {forma->GridArticulos, forma->GridPagos})
        for (int c = 0; c < g->model()->columnCount(); ++c)
            EXPECT_EQ(fondo(g, c), cielo) << g->objectName().toStdString() << " " << c;

    const auto abierta = [this] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return menu->Forma("FrmBuscaMovimientos") != nullptr;
    };
    forma->GridArticulos->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), forma->GridArticulos);
    forma->close();
    ASSERT_TRUE(abierta());
    EXPECT_EQ(QApplication::focusWidget(), forma->GridMaestro);
    forma->close();
    ASSERT_TRUE(abierta());
    EXPECT_EQ(QApplication::focusWidget(), forma->edtBuscar);
    forma->close();
    EXPECT_FALSE(abierta());
    forma = nullptr;
}

} // namespace
