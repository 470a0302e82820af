// The cut selection, the cashier's declaration and the cut reports.
#include "support/PreguntaPorOmision.h"
#include "RegistroCorte.h"
#include "support/CasosDorados.h"

#include <QApplication>
#include <QBrush>
#include <QToolTip>
#include <QLabel>
#include <QHelpEvent>
#include <QHeaderView>
#include <tuple>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QRegularExpression>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTableView>
#include <QTest>
#include <iostream>
#include <optional>
#include <vector>

#include "core/util/CvnClasesOperacion.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnTiposVenta.h"
#include "core/util/CvnUtilsFechas.h"
#include "pos/cut/CvnBuscaCortes.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposFormatos.h"
#include "pos/cut/CvnCorte.h"
#include "pos/cut/CvnCortesCaja.h"
#include "pos/cut/CvnImprimeCorte.h"
#include "pos/cut/CvnRepCorteDesglosado.h"
#include "platform/data/FaultInjection.h"
#include "platform/report/Metrics.h"
#include "platform/ui/Titulos.h"
#include "support/corvanta/AjustesDinero.h"
#include "support/EditoresAjenos.h"
#include "support/TeclasFoco.h"

using ui::testing::Script;

namespace {

constexpr int kSi = 6;   // the Yes of a yes/no question

// Wraps steps written for one type of window into a handler for any dialog. If another window
// comes, the steps do not run and the answer is 0. The steps mostly capture the test's locals by
// reference, so those must outlive the script.
template <class Forma>
ui::testing::ModalHandler Con(std::function<void(Forma&)> pasos)
{
    return [pasos](QDialog& d) {
        auto* f = qobject_cast<Forma*>(&d);
        if (!f)
            return 0;
        pasos(*f);
        return ui::testing::DialogResult;
    };
}

} // namespace

// Fixture for the selection and declaration windows. The printout is replaced by a recorder, the
// rights involved ask for no password, and the helpers build cuts straight in the database. The
// settings it changes are shared with other tests and are put back in TearDown.
class Declaracion : public RegistroCorte {
protected:
    void SetUp() override
    {
        RegistroCorte::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked here before the database is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        gUsuario = "03";
        // These two settings are remembered before a test changes them, and TearDown writes them
        // back from this text.
        generales = Texto("select concat(pedir_fondo_inicio,'|',exige_retiro_fodo_inicio) "
                          "from generales");
        Ejecuta("delete from cortes_entregas");
        for (int f : {39, 40, 44, 51})
            Funcion(f, "N");
        // Each printout asked for is noted as cashier/mode/folio and reported as done. The lambda
        // holds `this`, which is why TearDown clears it.
        ServiciosImprimeCorte.ImprimeCorte = [this](const QString&, const QString&,
                                                    const QString& cajero, bool, int modo,
                                                    int folio, const QDateTime&,
                                                    const QDateTime&) {
            impresos << QString("%1/%2/%3").arg(cajero).arg(modo).arg(folio);
            return true;
        };
        editores_.emplace();
    }
    void TearDown() override
    {
        // a grid handed an editor it had let go fails the test, also when
        // the late commit comes once the test's keys are over
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        editores_.reset();
        // The recorder points into this fixture, so it must be gone before the fixture is
        // destroyed.
        ServiciosImprimeCorte = {};
        gCajeroDebeAutorizarSacarSuCorte = false;
        // the general row as the other tests of this database know it
        const QStringList g = generales.split('|');
        // If SetUp stopped before reading the settings, the text is empty and splits into one
        // piece; the general row is then left as it is and not overwritten with blanks.
        if (g.size() == 2)
            test::Exec("update generales set pedir_fondo_inicio=" + data::Quote(g[0]) +
                       ", exige_retiro_fodo_inicio=" + data::Quote(g[1]));
        test::Exec("delete from movimientos_tipos where codigo_movimiento in ('DVX','DVY','SAX')");
        test::Exec("update pagos set pide_imp_docto_corte='S' where cod_pago in ('EFE','BAN')");
        // The base goes last, as the statements above still need the database.
        RegistroCorte::TearDown();
    }
    QString generales;
    std::optional<test::EditoresAjenos> editores_;

    void Funcion(int id, const char* clave)
    {
        // The old row is deleted first, so a test can call this again to change the answer SetUp
        // gave. "S" makes the function ask for a password, "N" lets it pass.
        Ejecuta(QString("delete from fun_funciones where id_funcion=%1").arg(id));
        Ejecuta(QString("insert into fun_funciones (id_funcion, descripcion, con_clave, "
                        "registra_auditoria) values (%1,'FUNCION %1','%2','N')")
                    .arg(id)
                    .arg(clave));
    }

    // An open cut of the cashier, released from selling, with cash taken.
    int Corte(const QString& cajero, double fondo, const QList<double>& efectivo)
    {
        // AbreCorte leaves the cut selling; the update empties its process status, as releasing
        // the cashier does. The folio is returned because gFolioCorte is overwritten by the next
        // cut a test opens.
        AbreCorte(cajero, fondo);
        Ejecuta("update cortes_resumen set estatus_proceso='' where cajero_corte=" +
                data::Quote(cajero));
        // The ids are built from the folio so that two cuts do not share one: the rows of folio 1
        // are 511, 512 and so on, those of folio 2 start at 521.
        int id = 500 + gFolioCorte * 10;
        for (double importe : efectivo) {
            int idPago = 1;
            QString mensaje;
            ++id;
            // Each amount becomes one cash row of operation 010 with sale and pesos alike; a
            // negative amount is accepted too and lowers what the cut took. No sale header is
            // written for it.
            EXPECT_TRUE(RegistraCorteDetalle(cajero, gFolioCorte, id, gFechaHoraCorte, id, 0,
                                             QDateTime::currentDateTime(), "EFE", "010", "", "",
                                             "", cajero, importe, importe, 0, 1, 1, idPago,
                                             mensaje))
                << mensaje.toStdString();
        }
        return gFolioCorte;
    }

    static QString Estado(int folio)
    {
        // Gives the two statuses as one text, for example "A/" for an open idle cut and "C/CP" for
        // a declared one. It searches by folio alone, so a test must not have two cuts with the
        // same one.
        return test::Valor(QString("select concat(estatus_corte,'/',estatus_proceso) from "
                                   "cortes_resumen where folio_corte=%1")
                               .arg(folio))
            .toString();
    }

    // Selects the cut of the cashier in the open selection window.
    static void Elige(TFrmBuscaCortes& f, const QString& cajero)
    {
        // The window chooses the row its dataset stands on, so moving the dataset is enough before
        // the button is pressed. The click does not return until what it opens has closed: a
        // declaration runs entirely inside this call, and the caller's next line sees its result.
        data::DataSet& c = *DMComun->DataCorteResumen;
        ASSERT_TRUE(c.Locate("cajero_corte", cajero));
        QTest::mouseClick(f.BtnAceptar, Qt::LeftButton);
    }

    QStringList impresos;
};

// Function 39 is set to ask for a password, yet no login is queued. With no open cut the notice
// must come first and the right must not be asked for.
TEST_F(Declaracion, NoOpenCutAsksNoRight)
{
    Funcion(39, "S");
    Script script;
    script.Modal(1);
    EXPECT_FALSE(ObtieneCorte(true, 39, 0));
    EXPECT_EQ(Avisos(script), QStringList{"No existen cortes pendientes de obtener"});
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

TEST_F(Declaracion, EndOfShiftDeclaresSavesAndPrintsAndTheOtherCutStaysListed)
{
    Ejecuta("update pagos set pide_imp_docto_corte='S'");
    // A second cut of another cashier stays open, to see that declaring one leaves the other
    // listed and untouched.
    const int otro = Corte("04", 0, {});
    const int folio = Corte("03", 0, {1000});
    QStringList vistos;
    Script script;
    script.Modal(Con<TFrmBuscaCortes>([&](TFrmBuscaCortes& f) {
        // The handler spans the whole declaration: the list has two cuts here, and after Elige
        // returns the window of the next handler has already opened and closed.
        EXPECT_EQ(DMComun->DataCorteResumen->RecordCount(), 2);
        Elige(f, "03");
        // Row count and visibility are put into one text, so "1 abierta" says both that the
        // declared cut left the list and that the list stayed open.
        vistos << QString::number(DMComun->DataCorteResumen->RecordCount()) +
                      (f.isVisible() ? " abierta" : " cerrada");
        EXPECT_EQ(DMComun->DataCorteResumen->FieldByName("folio_corte").AsInteger(), otro);
        QTest::mouseClick(f.BtnCancelar, Qt::LeftButton);
    }));
    script.Modal(Con<TFrmCortesCaja>([&](TFrmCortesCaja& f) {
        // While its declaration is on screen the cut is still open but marked as being counted
        // (CP), so it is no longer idle.
        EXPECT_EQ(Estado(folio), "A/CP");
        EXPECT_TRUE(f.windowTitle().startsWith("Corte de fin de turno de  CAJERO (03) "));
        data::DataSet& fp = *DMVenta->DataFormasPago;
        ASSERT_TRUE(fp.Locate("Sigla", "EFE"));
        fp.Edit();
        fp.FieldByName("ImporteEntregadoPesos").SetAsFloat(950);
        fp.FieldByName("ImporteEntregadoDolares").SetAsFloat(5);   // pesos only
        // Checking the row clears the dollars, because this tender is counted in pesos; the 950
        // pesos stay.
        f.ValidaRenglon();
        EXPECT_EQ(fp.FieldByName("ImporteEntregadoDolares").AsFloat(), 0);
        QTest::mouseClick(f.BtnTotal, Qt::LeftButton);
    }));
    script.Modal(kSi);   // "Estan los datos correctos ?"
    // The result is false although a cut was declared: the selection window was left by its cancel
    // button.
    EXPECT_FALSE(ObtieneCorte(true, 39, 0));
    EXPECT_EQ(vistos, QStringList{"1 abierta"});
    EXPECT_EQ(Estado(folio), "C/CP");
    EXPECT_EQ(Estado(otro), "A/");
    // One printout, mode 0, for the declared cut. The other cut must not appear.
    EXPECT_EQ(impresos, QStringList{QString("03/0/%1").arg(folio)});
    // Multiplying by 1e0 turns the decimal columns into floating point, so 1000 prints without its
    // zeros. The row keeps both figures: 1000 expected and 950 handed over.
    EXPECT_EQ(Texto("select group_concat(concat(sigla_pago,'|',imp_por_entregar_pesos*1e0,'|',"
                    "imp_entregado_pesos*1e0)) from cortes_entregas where sigla_pago='EFE'"),
              "EFE|1000|950");
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// In the list of closed cuts Alt+S is "Selecciona" alone (the exit is
// Esc): the cut is printed again and the list stays for another one.
TEST_F(Declaracion, AltSSelectsInTheReprintListAndEscLeaves)
{
    const QDateTime inicio(QDate(2026, 3, 10), QTime(8, 0));
    QString mensaje;
    // The cut is written directly as a closed one (C/CP) on a fixed day, so the reprint list has
    // something to show for that date.
    ASSERT_TRUE(RegistraCorteResumen(41, "03", "CAJERO TRES", inicio, "CP", 'C', 1, 1, 0, mensaje));
    Ejecuta("update cortes_resumen set total_venta=1234.5 where folio_corte=41");
    Funcion(42, "N");
    bool cerrada = false;
    QString total;
    Script script;
    script.Modal(Con<TFrmBuscaCortes>([&](TFrmBuscaCortes& f) {
        // The list opens on today's date, so the day of the cut has to be set and the list
        // refreshed before it holds the row.
        f.DTPDesde->setDate(inicio.date());
        f.RefrescaCortes();
        const QAbstractItemModel* m = f.GridCortes->model();
        // The column is found by its title and not by position, so the test does not depend on the
        // order of the columns.
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == "Total Venta")
                total = m->index(0, c).data().toString().trimmed();
        f.GridCortes->setFocus();
        // through the window, as the keyboard's keys come; the button is
        // pressed as a click, a moment later
        QTest::keyClick(f.windowHandle(), Qt::Key_S, Qt::AltModifier);
        // The wait lets the delayed press of the button happen before the printout is looked for.
        QTest::qWait(300);
        // Mode 4 is the reprint, for cashier 03 and folio 41. The list must still be visible after
        // it.
        EXPECT_EQ(impresos, QStringList{"03/4/41"});
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.BtnCancelar->text(), "Esc Salir");
        QWidget* foco = QApplication::focusWidget();
        ASSERT_TRUE(foco);
        // In this list Esc in the grid goes back to the date box and Esc there leaves, so a second
        // press is sent if the window is still open after the first.
        QTest::keyClick(foco, Qt::Key_Escape);
        if (f.isVisible())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        cerrada = !f.isVisible();
    }));
    EXPECT_FALSE(ObtieneCorte(false, 42, 4));
    EXPECT_TRUE(cerrada);
    EXPECT_EQ(total, FormateaNumero(gFormatoMoneda, 1234.5).trimmed());   // the currency's mask
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// Enter in the date box of the reprint list chooses no cut: the list of that
// day comes and the focus goes to it; Enter in the list prints the cut.
TEST_F(Declaracion, EnterInTheDateListsItsCutsAndOnlyTheListChooses)
{
    const QDateTime inicio(QDate(2026, 3, 10), QTime(8, 0));
    QString mensaje;
    ASSERT_TRUE(RegistraCorteResumen(41, "03", "CAJERO TRES", inicio, "CP", 'C', 1, 1, 0, mensaje));
    Funcion(42, "N");
    Script script;
    script.Modal(Con<TFrmBuscaCortes>([&](TFrmBuscaCortes& f) {
        // The date box has the focus at opening, which is why Enter without any click acts on the
        // date.
        EXPECT_EQ(test::Foco(), "DTPDesde");
        EXPECT_EQ(DMComun->DataCorteResumen->RecordCount(), 0);   // today's
        f.DTPDesde->setDate(inicio.date());
        // The first Enter may just list and move the focus: nothing is printed yet and the window
        // stays.
        test::Tecla(Qt::Key_Return);
        EXPECT_EQ(impresos, QStringList());
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(test::Foco(), "GridCortes");
        EXPECT_EQ(DMComun->DataCorteResumen->RecordCount(), 1);
        // The same key now finds the focus in the grid, and here it chooses the cut.
        test::Tecla(Qt::Key_Return);
        EXPECT_EQ(impresos, QStringList{"03/4/41"});
        // The focus is put back in the date box because Esc leaves at the first press from there,
        // while from the grid it would just return to the date.
        f.DTPDesde->setFocus(Qt::OtherFocusReason);
        test::Tecla(Qt::Key_Escape);
    }));
    EXPECT_FALSE(ObtieneCorte(false, 42, 4));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// The keys of the cut selection: among closed cuts Esc in the grid goes
// back to the date, Tab in the date goes on and Esc there leaves; among
// open cuts Esc in the grid leaves.
TEST_F(Declaracion, TheCutSelectionsKeysFollowItsMode)
{
    QString mensaje;
    ASSERT_TRUE(RegistraCorteResumen(41, "03", "CAJERO TRES", QDateTime(QDate(2026, 3, 10), QTime(8, 0)), "CP",
                                     'C', 1, 1, 0, mensaje));
    // A closed cut and an open one exist side by side, so both lists have a row and the grid can
    // be entered in either mode.
    Corte("03", 0, {100});
    Funcion(39, "N");
    Funcion(42, "N");
    struct Paso {
        const char* desde;
        int tecla;
        const char* hacia;   // empty: the dialog closed
    };
    // Each set of steps ends with the one that closes the window; otherwise the handler would
    // return with the dialog still open.
    const struct {
        int funcion, modo;
        std::vector<Paso> pasos;
    } juegos[] = {
        {42, 4, {{"GridCortes", Qt::Key_Escape, "DTPDesde"},
                 {"DTPDesde", Qt::Key_Tab, "GridCortes"},   // the branch list is off outside the head office
                 {"GridCortes", Qt::Key_Tab, "BtnAceptar"},
                 {"DTPDesde", Qt::Key_Escape, ""}}},
        {39, 0, {{"GridCortes", Qt::Key_Escape, ""}}},
    };
    for (const auto& juego : juegos) {
        SCOPED_TRACE(juego.modo);
        Script script;
        script.Modal(Con<TFrmBuscaCortes>([&](TFrmBuscaCortes& f) {
            for (const Paso& p : juego.pasos) {
                SCOPED_TRACE(QString("%1 %2").arg(p.desde).arg(p.tecla).toStdString());
                ASSERT_TRUE(f.isVisible());
                // The focus is placed before each step, so a step does not depend on where the one
                // before ended. The third step of the first set ends on the button, and the fourth
                // starts from the date again.
                f.findChild<QWidget*>(p.desde)->setFocus(Qt::OtherFocusReason);
                test::Tecla(p.tecla);
                // A closed window gives an empty text, which matches the empty target in the
                // table; an open one must show the focus on the named control.
                EXPECT_EQ(f.isVisible() ? test::Foco() : QString(), p.hacia);
            }
        }));
        EXPECT_FALSE(ObtieneCorte(true, juego.funcion, juego.modo));
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
}

// The list opens with the title it sorts by (the first) yellow; after a
// click on another title, that one is yellow and every other title that
// sorts sky blue; those beyond the last that sorts (3 in the open cuts'
// list, 5 in the closed ones') are not painted.
TEST_F(Declaracion, TheCutListsTitlesShowWhichColumnSorts)
{
    Corte("03", 0, {100});
    Funcion(42, "N");
    const QString y = "#ffff00", a = "#a6caf0", n = "-";
    // Columns count from 0. In the open list, clicking 2 paints titles 0 to 3 and leaves 4 and 5
    // bare; in the closed list, clicking 5 paints all six.
    const struct {
        int funcion, modo, clic;
        QStringList alAbrir, trasClic;
    } casos[] = {
        {39, 0, 2, {y, n, n, n, n, n}, {a, a, y, a, n, n}},
        {42, 4, 5, {y, n, n, n, n, n}, {a, a, a, a, a, y}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modo);
        QStringList alAbrir, trasClic;
        Script script;
        script.Modal(Con<TFrmBuscaCortes>([&](TFrmBuscaCortes& f) {
            // Reads the colours from the model, not from the screen. A title without a background
            // of its own gives "-", which tells it apart from one painted white.
            const auto colores = [&f] {
                QStringList r;
                const QAbstractItemModel* m = f.GridCortes->model();
                for (int col = 0; col < m->columnCount(); ++col) {
                    const QVariant fondo = m->headerData(col, Qt::Horizontal, Qt::BackgroundRole);
                    r << (fondo.isValid() ? qvariant_cast<QBrush>(fondo).color().name() : QString("-"));
                }
                return r;
            };
            alAbrir = colores();
            QHeaderView* titulos = f.GridCortes->horizontalHeader();
            // The point is the middle of the title in the header's viewport, which takes scrolling
            // into account and keeps clear of the edges, where a press would resize the column.
            const QPoint p(titulos->sectionViewportPosition(c.clic) + titulos->sectionSize(c.clic) / 2,
                           titulos->height() / 2);
            QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {}, p);
            trasClic = colores();
            QTest::mouseClick(f.BtnCancelar, Qt::LeftButton);
            // If the cancel button did not close the window, done(0) does, so the comparison below
            // still gets its turn.
            if (f.isVisible())
                f.done(0);
        }));
        EXPECT_FALSE(ObtieneCorte(true, c.funcion, c.modo));
        EXPECT_EQ(alAbrir, c.alAbrir);
        EXPECT_EQ(trasClic, c.trasClic);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
}

// A cashier named with 58 characters, as a cut can be opened for him: the
// list of open cuts shows his name whole (its column takes the room the
// list has, and a name that still does not fit shows whole under the
// pointer), and the declaration's window is as wide as its title needs (or,
// on a screen too narrow, reads it whole on a line of its own).
TEST_F(Declaracion, ALongCashiersNameIsReadWholeInTheListAndTheWindow)
{
    const QString nombre = "MARIA DE LOS ANGELES GUADALUPE FERNANDEZ DEL CASTILLO RUIZ (03)";
    const int folio = Corte("03", 0, {100});
    // The label is written straight into the cut, so the test covers how the windows show it and
    // not how an assignment builds it.
    Ejecuta("update cortes_resumen set nombre_cajero=" + data::Quote(nombre) +
            " where folio_corte=" + QString::number(folio));
    QString ayuda, titulo;
    bool entero = false;
    Script script;
    script.Modal(Con<TFrmBuscaCortes>([&](TFrmBuscaCortes& f) {
        // The window is widened first, because the column grows with the room the list has.
        f.resize(1000, f.height());
        QApplication::processEvents();
        const QModelIndex celda = f.GridCortes->model()->index(0, 0);
        const QRect rect = f.GridCortes->visualRect(celda);
        // The text is measured in the grid's own font and compared with the cell less 4 pixels for
        // its margins. If it fits, the cell itself is what the cashier reads.
        if (f.GridCortes->fontMetrics().horizontalAdvance(celda.data().toString()) < rect.width() - 4) {
            ayuda = celda.data().toString();   // read whole in its cell
        } else {
            const QPoint p = rect.center();
            // If it does not fit, a tooltip event is sent as if the pointer rested on the cell. An
            // invisible tip gives an empty text and fails the comparison with the name.
            QHelpEvent evento(QEvent::ToolTip, p, f.GridCortes->viewport()->mapToGlobal(p));
            QApplication::sendEvent(f.GridCortes->viewport(), &evento);
            ayuda = QToolTip::isVisible() ? QToolTip::text() : QString();
            QToolTip::hideText();
        }
        Elige(f, "03");
        if (f.isVisible())
            QTest::mouseClick(f.BtnCancelar, Qt::LeftButton);
    }));
    script.Modal(Con<TFrmCortesCaja>([&](TFrmCortesCaja& f) {
        titulo = f.windowTitle();
        const auto* linea = f.findChild<QLabel*>("lblTitulo");
        // Either form will do: the window is at least as wide as its title needs, or a visible
        // label repeats the title in full.
        entero = f.width() >= ui::AnchoDeTitulo(f) ||
                 (linea && linea->isVisible() && linea->text() == f.windowTitle());
        // No question is queued for this Esc: nothing has been entered, so the declaration closes
        // at once.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }));
    EXPECT_FALSE(ObtieneCorte(true, 39, 0));
    EXPECT_EQ(ayuda, nombre);
    EXPECT_TRUE(titulo.contains(nombre)) << titulo.toStdString();
    EXPECT_TRUE(entero);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// Typed as a cashier does: an amount and Enter, the next amount and Enter,
// F3. Enter goes on to the next tender's amount; on the last one it stays.
TEST_F(Declaracion, EnterAfterAnAmountGoesToTheNextTender)
{
    // With "S" the tenders take an amount and none is suggested, so what gets saved is what the
    // test types.
    Ejecuta("update pagos set pide_imp_docto_corte='S'");
    const int folio = Corte("03", 0, {100});
    QStringList renglones;
    QString segunda, columna;
    Script script;
    script.Modal(Con<TFrmBuscaCortes>([&](TFrmBuscaCortes& f) {
        Elige(f, "03");
        QTest::mouseClick(f.BtnCancelar, Qt::LeftButton);
    }));
    script.Modal(Con<TFrmCortesCaja>([&](TFrmCortesCaja& f) {
        // The focused widget is asked for again at each key, because the first character opens the
        // cell's editor and the focus moves into it.
        const auto teclea = [](const QString& texto) {
            for (const QChar c : texto)
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };
        data::DataSet& fp = *DMVenta->DataFormasPago;
        const int ultimo = fp.RecordCount() - 1;
        // The test needs a second tender to go to; which one it is depends on the database, so its
        // code and currency are read and not assumed.
        ASSERT_GE(ultimo, 1);
        const QAbstractItemModel* m = f.GridPagos->model();
        ASSERT_EQ(m->index(0, 0).data().toString().trimmed(), "EFE");
        // the second tender, whichever it is: its amount in its own currency
        segunda = m->index(1, 0).data().toString().trimmed();
        // A rate above 1 marks a tender in another currency. Its amount is then expected in the
        // dollars column, otherwise in the pesos column.
        columna = fp.RowValue(1, fp.FieldByName("TipoCambio").Index()).toDouble() > 1 ? "imp_entregado_dolares"
                                                                                        : "imp_entregado_pesos";
        teclea("40.50");
        renglones << QString::number(f.GridPagos->currentIndex().row());
        teclea("46.80");
        // The row reached is taken relative to the one expected: row 2, or row 1 when there are
        // just two tenders and the last one keeps the focus. Both cases give 0.
        renglones << QString::number(f.GridPagos->currentIndex().row() - std::min(2, ultimo));
        // Enter on the last tender adds nothing and stays there
        f.GridPagos->setCurrentIndex(f.GridPagos->model()->index(ultimo, TFrmCortesCaja::kColPesos));
        // Enter on the last row could be taken for a request for a new one; the row must stay the
        // same and the count must not grow.
        QTest::keyClick(f.GridPagos, Qt::Key_Return);
        renglones << QString::number(f.GridPagos->currentIndex().row() - ultimo);
        EXPECT_EQ(fp.RecordCount(), ultimo + 1);
        // F3 saves the declaration as the button does and brings up the question answered below.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    }));
    script.Modal(kSi);   // "Estan los datos correctos ?"
    EXPECT_FALSE(ObtieneCorte(true, 39, 0));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(renglones, (QStringList{"1", "0", "0"}));
    EXPECT_EQ(Estado(folio), "C/CP");
    EXPECT_EQ(Texto("select round(imp_entregado_pesos,2) from cortes_entregas where sigla_pago='EFE'"), "40.5");
    EXPECT_EQ(Texto("select round(" + columna + ",2) from cortes_entregas where sigla_pago=" +
                    data::Quote(segunda)),
              "46.8");
}

TEST_F(Declaracion, ACountAnsweredNoStaysInProcessUntilItsWindowCloses)
{
    // The two settings used here differ: "U" makes the program suggest what the cut took, "N"
    // makes the tender refuse an amount.
    Ejecuta("update pagos set pide_imp_docto_corte='U' where cod_pago='EFE'");
    Ejecuta("update pagos set pide_imp_docto_corte='N' where cod_pago='BAN'");
    // The cash rows are 100 and -20, so the amount suggested for EFE is 80.
    const int folio = Corte("03", 0, {100, -20});
    QStringList estados;
    Script script;
    script.Modal(Con<TFrmBuscaCortes>([&](TFrmBuscaCortes& f) {
        Elige(f, "03");
        EXPECT_TRUE(f.isVisible());
        QTest::mouseClick(f.BtnCancelar, Qt::LeftButton);
    }));
    script.Modal(Con<TFrmCortesCaja>([&](TFrmCortesCaja& f) {
        EXPECT_TRUE(f.windowTitle().startsWith("Arqueo de Caja CAJERO (03) "));
        data::DataSet& fp = *DMVenta->DataFormasPago;
        ASSERT_TRUE(fp.Locate("Sigla", "EFE"));
        EXPECT_EQ(fp.FieldByName("ImporteEntregadoPesos").AsFloat(), 80);   // suggested
        ASSERT_TRUE(fp.Locate("Sigla", "BAN"));
        fp.Edit();
        fp.FieldByName("ImporteEntregadoPesos").SetAsFloat(10);
        // The 10 entered for the refusing tender brings up the notice and goes back to 0.
        f.ValidaRenglon();
        EXPECT_EQ(fp.FieldByName("ImporteEntregadoPesos").AsFloat(), 0);
        f.MnuDesglosaClick();   // the same refusal
        // Answering No to the question saves nothing and keeps the window open, so the cut is
        // still A/CP when its status is noted here.
        QTest::mouseClick(f.BtnTotal, Qt::LeftButton);   // answered No
        EXPECT_TRUE(f.isVisible());
        estados << Estado(folio);
        f.MnuSalirClick();   // with amounts: asked, Yes
    }));
    // The answers are taken in the order the dialogs appear, across all the nested windows: two
    // notices, the question answered No, then the question on leaving.
    script.Modal(1).Modal(1);   // the two refusals
    script.Modal(0);            // "Estan los datos correctos ?" No
    script.Modal(test::PreguntaConNo(kSi));   // "Desea salir sin conservar la captura ?"
    // Function 40 with mode 1 is the count in the middle of a shift, which does not close the cut.
    EXPECT_FALSE(ObtieneCorte(true, 40, 1));
    EXPECT_EQ(estados, QStringList{"A/CP"});
    // Once the window is gone the cut is idle again, so the cashier can go on selling with it.
    EXPECT_EQ(Estado(folio), "A/");
    EXPECT_EQ(Avisos(script),
              QStringList({"Pago programado para no pedir importe de documentos",
                           "Pago programado para no pedir importe de documentos"}));
    EXPECT_TRUE(impresos.isEmpty());
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// An amount typed into a tender that takes none and left by a click on
// another tender is refused as a key refuses it: said, and back to 0.
TEST_F(Declaracion, AnAmountLeftByAClickIsCheckedAsByAKey)
{
    Ejecuta("update pagos set pide_imp_docto_corte='U' where cod_pago='EFE'");
    Ejecuta("update pagos set pide_imp_docto_corte='N' where cod_pago='BAN'");
    Corte("03", 0, {100, -20});
    // Both results start at -1, a value the window cannot produce, so a handler that never ran
    // does not pass for a correct one.
    int avisosAlClic = -1;
    double tarjeta = -1;
    Script script;
    script.Modal(Con<TFrmBuscaCortes>([&](TFrmBuscaCortes& f) {
        Elige(f, "03");
        QTest::mouseClick(f.BtnCancelar, Qt::LeftButton);
    }));
    script.Modal(Con<TFrmCortesCaja>([&](TFrmCortesCaja& f) {
        data::DataSet& fp = *DMVenta->DataFormasPago;
        ASSERT_TRUE(fp.Locate("Sigla", "EFE"));
        // The row numbers are kept because the dataset has one current row, which each search
        // moves; the grid is then addressed by these numbers.
        const int efectivo = fp.CurrentRow();
        ASSERT_TRUE(fp.Locate("Sigla", "BAN"));
        const int ban = fp.CurrentRow();
        const QAbstractItemModel* m = f.GridPagos->model();
        f.GridPagos->setFocus();
        f.GridPagos->setCurrentIndex(m->index(ban, TFrmCortesCaja::kColPesos));
        for (const QChar c : QString("10"))
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        const QRect r = f.GridPagos->visualRect(m->index(efectivo, TFrmCortesCaja::kColPesos));
        // The click lands on another cell while the editor still holds "10". That is what must
        // commit the amount and have it checked.
        QTest::mouseClick(f.GridPagos->viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
        // The notices are counted right after the click. Counted at the end, one raised just on
        // leaving the window would look the same.
        avisosAlClic = int(Avisos(script).size());
        tarjeta = fp.RowValue(ban, fp.FieldByName("ImporteEntregadoPesos").Index()).toDouble();
        // Leaving asks for confirmation because the suggested 80 of the cash tender is still
        // entered.
        f.MnuSalirClick();
    }));
    script.Modal(1);                          // the refusal
    script.Modal(test::PreguntaConNo(kSi));   // "Desea salir sin conservar la captura ?"
    EXPECT_FALSE(ObtieneCorte(true, 40, 1));
    EXPECT_EQ(avisosAlClic, 1) << script.Report().toStdString();
    EXPECT_EQ(Avisos(script), QStringList{"Pago programado para no pedir importe de documentos"});
    EXPECT_EQ(tarjeta, 0);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// A declaration left by Esc, or whose save failed, leaves nothing behind:
// declared again from the list, the suggested cash is the cut's 80 once,
// and the saved comparison counts what the cut took once.
TEST_F(Declaracion, DeclaringAgainAfterEscOrAFailedSaveStartsAfresh)
{
    Ejecuta("update pagos set pide_imp_docto_corte='U' where cod_pago='EFE'");
    Ejecuta("update pagos set pide_imp_docto_corte='N' where cod_pago='BAN'");
    const int folio = Corte("03", 0, {100, -20});
    QStringList sugeridos;
    // Reads the suggested cash as the grid shows it, not from the dataset, and adds it to the list
    // each time a declaration opens.
    const auto efectivo = [&](TFrmCortesCaja& f) {
        const QAbstractItemModel* m = f.GridPagos->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toString().trimmed() == "EFE")
                sugeridos << m->index(r, TFrmCortesCaja::kColPesos).data().toString();
    };
    Script script;
    script.Modal(Con<TFrmBuscaCortes>([&](TFrmBuscaCortes& f) {
        // Up to three declarations run from the same open list: the first left by Esc, the second
        // failing to save, the third saved. Each runs to its end inside Elige, so the loop goes on
        // with what it left.
        for (int i = 0; i < 3 && f.isVisible(); ++i)
            Elige(f, "03");
        if (f.isVisible())
            QTest::mouseClick(f.BtnCancelar, Qt::LeftButton);
    }));
    script.Modal(Con<TFrmCortesCaja>([&](TFrmCortesCaja& f) {
        efectivo(f);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }));
    script.Modal(kSi);   // "Desea salir sin conservar la captura ?"
    script.Modal(Con<TFrmCortesCaja>([&](TFrmCortesCaja& f) {
        efectivo(f);
        // The fault covers the F3 of this one window and is lifted right after it, so the third
        // declaration can save.
        data::SetStatementFault([](data::Connection&, const QString& sql) {
            return sql.contains("insert into cortes_entregas") ? QString("falla de prueba")
                                                                : QString();
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        data::SetStatementFault({});
    }));
    script.Modal(kSi);   // "Estan los datos correctos ?"
    // The failure is told in a notice. The declaration then closes and the list offers the cut
    // again.
    script.Modal(1);     // the failure
    script.Modal(Con<TFrmCortesCaja>([&](TFrmCortesCaja& f) {
        efectivo(f);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    }));
    script.Modal(kSi);
    ObtieneCorte(true, 39, 0);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // Each opening must suggest 80.00. An amount carried over from an earlier attempt would show
    // as a larger figure the second or third time.
    EXPECT_EQ(sugeridos, QStringList({"80.00", "80.00", "80.00"}));
    EXPECT_EQ(Avisos(script), QStringList{"falla de prueba"});
    EXPECT_EQ(Estado(folio), "C/CP");
    EXPECT_EQ(Texto("select concat(imp_por_entregar_pesos*1e0,'|',imp_entregado_pesos*1e0) from "
                    "cortes_entregas where sigla_pago='EFE'"),
              "80|80");
    // One printout in all: neither the declaration left by Esc nor the failed one printed
    // anything.
    EXPECT_EQ(impresos, QStringList{QString("03/0/%1").arg(folio)});
}

TEST_F(Declaracion, SelectionRefusalsKeepTheCutOpen)
{
    struct Caso {
        const char* nombre;
        const char* cajero;
        double fondo;
        bool cajeroAutoriza;
        const char* aviso;
    };
    // The first cut still holds its fund of 100, which the setting below forbids. The second has
    // no fund, so it passes that rule and is stopped by the next: its cashier must authorise and
    // is not a user.
    const Caso casos[] = {
        {"fondo sin retirar", "03", 100, false, "Retire primero el fondo de inicio"},
        {"cajero que no es usuario", "X9", 0, true,
         "Codigo de cajero X9 no existente para autorizar"},
    };
    Ejecuta("update generales set exige_retiro_fodo_inicio='S'");
    // The setting takes effect in the program after the general row is loaded again.
    ASSERT_TRUE(DMComun->CargaGenerales());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The tables are emptied so that each case lists its own cut alone.
        Ejecuta("delete from cortes_resumen");
        Ejecuta("delete from cortes_detalle");
        const int folio = Corte(c.cajero, c.fondo, {});
        gCajeroDebeAutorizarSacarSuCorte = c.cajeroAutoriza;
        Script script;
        script.Modal(Con<TFrmBuscaCortes>([&](TFrmBuscaCortes& f) {
            // The refusal comes inside this click. No declaration window is queued, and the list
            // must still be open afterwards.
            Elige(f, c.cajero);
            EXPECT_TRUE(f.isVisible());
            QTest::mouseClick(f.BtnCancelar, Qt::LeftButton);
        }));
        script.Modal(1);
        EXPECT_FALSE(ObtieneCorte(true, 39, 0));
        EXPECT_EQ(Avisos(script), QStringList{c.aviso});
        // A refused cut must not stay marked as being counted; it is open and idle as before.
        EXPECT_EQ(Estado(folio), "A/");
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
}

// The report of a declared cut, with the times that change from run to run
// masked.
class ReporteCorte : public Declaracion {
protected:
    void SetUp() override
    {
        Declaracion::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // The recorder of the parent fixture is taken out again, so these tests run the real
        // printout. It goes to a file and then to a folder that stands for the printer.
        ServiciosImprimeCorte = {};
        QDir(trabajo.path()).mkpath("impresora");
        // Whether till 1 existed, and which printer it had, is noted first: TearDown then either
        // restores the printer or removes the row added here. max() makes the query return a row
        // even when there is no such till.
        cajaPrevia = Entero("select count(*) from cajas where numero=1") > 0;
        impresoraPrevia = Texto("select max(impresora_cortes) from cajas where numero=1");
        if (!cajaPrevia)
            Ejecuta("insert into cajas (numero, nombre, tipo_de_maquina) values (1,'CAJA 1','1')");
        Ejecuta("update cajas set impresora_cortes=" +
                data::Quote(trabajo.path() + "/impresora/") + " where numero=1");
        Ejecuta("update generales set pedir_fondo_inicio='N'");
        Ejecuta("update pagos set pide_imp_docto_corte='S'");
        // Loaded last, so the program sees the fund setting changed just above.
        ASSERT_TRUE(DMComun->CargaGenerales());
    }

    void TearDown() override
    {
        // The till's row is put back before the parent's TearDown.
        if (cajaPrevia)
            test::Exec("update cajas set impresora_cortes=" + data::Quote(impresoraPrevia) +
                       " where numero=1");
        else
            test::Exec("delete from cajas where numero=1");
        Declaracion::TearDown();
    }
    bool cajaPrevia = false;
    QString impresoraPrevia;

    static QByteArray Enmascara(QByteArray texto)
    {
        // After each label 20 characters are overwritten by a text of the same length, so the
        // columns of the line do not shift and the rest can still be compared. The first
        // occurrence of a label is masked.
        for (const char* rotulo : {"Termino Labores: ", "Fecha Impresion: "}) {
            const int i = texto.indexOf(rotulo);
            if (i >= 0)
                texto.replace(i + int(strlen(rotulo)), 20, "<fecha y hora>      ");
        }
        return texto;
    }

    QByteArray Reporte() const
    {
        QFile f(gDirectorioTrabajo + "Corte_Caja1.txt");
        // A report that cannot be opened gives an empty text, which fails the comparisons instead
        // of stopping the test.
        return f.open(QIODevice::ReadOnly) ? Enmascara(f.readAll()) : QByteArray();
    }
};

TEST_F(ReporteCorte, AShortageInCashIsStatedWithTheSignatures)
{
    const QDateTime inicio(QDate(2026, 3, 10), QTime(8, 0));
    QString mensaje;
    ASSERT_TRUE(RegistraCorteResumen(7, "03", "CAJERO TRES", inicio, "", 'A', 1, 1, 0, mensaje));
    // The cut is created without AbreCorte, so the globals that name the current one are set by
    // hand.
    gFolioCorte = 7;
    gFechaHoraCorte = inicio;
    int idPago = 1;
    ASSERT_TRUE(RegistraCorteDetalle("03", 7, 900, inicio, 41, 0, inicio.addSecs(600), "EFE",
                                     "010", "", "", "", "03", 1000, 1000, 0, 1, 1, idPago,
                                     mensaje));
    // An empty fragment adds no condition, so all the tenders are loaded for the declaration.
    ASSERT_TRUE(CargaFormasPago(data::Fragment()));
    ASSERT_TRUE(AbreCorteResumen("03", ' ', 7, mensaje, inicio)) << mensaje.toStdString();
    Script script;
    script.Modal(Con<TFrmCortesCaja>([](TFrmCortesCaja& f) {
        data::DataSet& fp = *DMVenta->DataFormasPago;
        ASSERT_TRUE(fp.Locate("Sigla", "EFE"));
        fp.Edit();
        // The cut took 1000 in cash and 950 is handed over, so the report has a shortage of 50 to
        // state.
        fp.FieldByName("ImporteEntregadoPesos").SetAsFloat(950);
        QTest::mouseClick(f.BtnTotal, Qt::LeftButton);
    }));
    script.Modal(kSi);
    script.Modal([](QDialog& d) {   // the report shown before it is printed
        QTest::keyClick(&d, Qt::Key_F3);
        return 2;
    });
    // The declaration is called directly, without the selection window, for the cut opened above.
    DeclaraCorte(0);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(Estado(7), "C/CP");
    // One file in the printer's folder means that the report was sent once. Its content is
    // compared in the stored sample below, with the times masked.
    EXPECT_EQ(QDir(trabajo.path() + "/impresora").entryList(QDir::Files).size(), 1);
    const test::CasoDorado caso("pos/cut", "corte_fin_turno");
    EXPECT_TRUE(caso.Compara("Corte_Caja1.txt", Reporte()));
}

// Long names print within the report's 40 columns, whole: what does not
// fit goes on under the name, for the cashier (CAJERO, ENTREGA) and for the
// user who receives the cut (RECIBE).
TEST_F(ReporteCorte, LongNamesArePrintedWholeWithinTheColumns)
{
    const QDateTime inicio(QDate(2026, 3, 10), QTime(8, 0));
    QString mensaje;
    ASSERT_TRUE(RegistraCorteResumen(8, "03", "MARIA DE LOS ANGELES GUADALUPE FERNANDEZ DEL CASTILLO RUIZ (03)",
                                     inicio, "", 'A', 1, 1, 0, mensaje));
    // The user is removed before the insert in case an earlier run left him behind, and again once
    // the report is out.
    Ejecuta("delete from fun_usuarios where clave_usuario='R9'");
    ASSERT_EQ(test::InsertaFila("fun_usuarios", {{"clave_usuario", "R9"},
                                                 {"nombre", "JOSE FRANCISCO DE ASIS HERNANDEZ DE LA GARZA MONTEMAYOR SR"}}),
              "");
    // The current user is the one who receives the cut, so his name is expected after RECIBE,
    // while the cashier's comes from the cut.
    gUsuario = "R9";
    ASSERT_TRUE(AbreCorteResumen("03", ' ', 8, mensaje, inicio)) << mensaje.toStdString();
    ASSERT_TRUE(CargaFormasPago(data::Fragment()));
    Script script;
    script.Modal([](QDialog& d) {
        QTest::keyClick(&d, Qt::Key_F3);
        return 2;
    });
    EXPECT_TRUE(ImprimeCorte("001", "001", "03", false, 1, 8, inicio, inicio));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    Ejecuta("delete from fun_usuarios where clave_usuario='R9'");
    const QStringList lineas = QString::fromLatin1(Reporte()).split("\r\n");
    QStringList largas, nombres;
    for (int i = 0; i < lineas.size(); ++i) {
        if (lineas[i].size() > 40)
            largas << lineas[i];
        // The labelled line and the one after it are joined with a bar, so the comparison shows
        // where the name was broken and how far the rest is indented. value() gives an empty text
        // past the last line.
        for (const char* rotulo : {"CAJERO:", "ENTREGA", "RECIBE"})
            if (lineas[i].startsWith(rotulo))
                nombres << lineas[i] + "|" + lineas.value(i + 1);
    }
    EXPECT_EQ(largas, QStringList());
    // "CAJERO:   " takes 10 columns and the first part of the name 30, which fills the 40 exactly.
    // Names break between words, and the CAJERO line leaves out the "(03)" that ENTREGA keeps.
    EXPECT_EQ(nombres, (QStringList{"CAJERO:   MARIA DE LOS ANGELES GUADALUPE|          FERNANDEZ DEL CASTILLO RUIZ",
                                    "ENTREGA MARIA DE LOS ANGELES GUADALUPE|        FERNANDEZ DEL CASTILLO RUIZ (03)",
                                    "RECIBE  JOSE FRANCISCO DE ASIS HERNANDEZ|        DE LA GARZA MONTEMAYOR SR"}));
}

TEST_F(ReporteCorte, EndOfDayWaitsForOpenCutsThenListsTheClosedOnes)
{
    Funcion(43, "N");
    // The day is taken from the database server, whose clock may not agree with this machine's
    // around midnight.
    const QDate hoy = QDate::fromString(Texto("select date_format(now(),'%Y-%m-%d')"), Qt::ISODate);
    QString mensaje;
    // One cut of today is closed and the other open, so the first attempt has something to wait
    // for.
    ASSERT_TRUE(RegistraCorteResumen(7, "03", "CAJERO TRES", QDateTime(hoy, QTime(0, 30)), "CP",
                                     'C', 1, 1, 0, mensaje));
    ASSERT_TRUE(RegistraCorteResumen(8, "04", "CAJERO CUATRO", QDateTime(hoy, QTime(0, 40)), "",
                                     'A', 2, 1, 0, mensaje));
    int idPago = 1;
    ASSERT_TRUE(RegistraCorteDetalle("03", 7, 900, QDateTime(hoy, QTime(0, 30)), 41, 0,
                                     QDateTime(hoy, QTime(0, 35)), "EFE", "010", "", "", "", "03",
                                     500, 500, 0, 1, 1, idPago, mensaje));
    // The closed cut delivered the 500 it took, so the day's report must state that there is no
    // difference.
    Ejecuta("insert into cortes_entregas (sucursal, fecha_hora_corte, cajero_corte, folio_corte, "
            "sigla_pago, num_doctos_por_entregar, imp_por_entregar_pesos, imp_entregado_pesos) "
            "select sucursal, fecha_hora_corte, cajero_corte, folio_corte, 'EFE', 1, 500, 500 "
            "from cortes_resumen where folio_corte=7");
    const QString archivo = gDirectorioTrabajo + "Corte_Caja1.txt";
    // A report left by another test would spoil the check that none is written while a cut is
    // open.
    QFile::remove(archivo);
    {
        Script script;
        script.Modal(1);
        // The call answers true even when it just gives the notice, so the missing file is what
        // proves that nothing was reported.
        EXPECT_TRUE(CorteFinDia(true, "001", "001", hoy, hoy));
        ASSERT_EQ(Avisos(script).size(), 1);
        EXPECT_TRUE(Avisos(script)[0].startsWith("Aún hay cortes pendientes de obtener "));
        EXPECT_FALSE(QFile::exists(archivo));
    }
    // Closing the second cut in the table is all that changes between the two attempts.
    Ejecuta("update cortes_resumen set estatus_corte='C' where folio_corte=8");
    Script script;
    script.Modal([](QDialog& d) {
        QTest::keyClick(&d, Qt::Key_F3);
        return 2;
    });
    EXPECT_TRUE(CorteFinDia(true, "001", "001", hoy, hoy));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    const QString reporte = QString::fromLatin1(Reporte());
    EXPECT_TRUE(reporte.contains("CORTE FINAL DEL DIA " +
                                 FormateaFechaHora("dd mmm yyyy", QDateTime(hoy, QTime()))))
        << reporte.toStdString();
    // Both cuts are listed as folio/cashier, also the second, which took nothing.
    EXPECT_TRUE(reporte.contains("Contiene Folios/Cajeros\r\n7/03 8/04"));
    EXPECT_TRUE(reporte.contains("Entrega Correcta. No Hay Diferencia"));
    EXPECT_FALSE(reporte.contains("ENTREGA ")) << "no signatures at the end of day";
    EXPECT_FALSE(reporte.contains("CAJERO:"));
}

TEST_F(ReporteCorte, AReportThatCannotBeWrittenIsShownAndTheCutStaysSaved)
{
    const QDateTime inicio(QDate(2026, 3, 10), QTime(8, 0));
    QString mensaje;
    ASSERT_TRUE(RegistraCorteResumen(9, "03", "CAJERO TRES", inicio, "", 'A', 1, 1, 0, mensaje));
    ASSERT_TRUE(CargaFormasPago(data::Fragment()));
    ASSERT_TRUE(AbreCorteResumen("03", ' ', 9, mensaje, inicio)) << mensaje.toStdString();
    // the report's file name is taken by a folder
    ASSERT_TRUE(QDir(gDirectorioTrabajo).mkpath("Corte_Caja1.txt"));
    Script script;
    script.Modal(Con<TFrmCortesCaja>(
        [](TFrmCortesCaja& f) { QTest::mouseClick(f.BtnTotal, Qt::LeftButton); }));
    script.Modal(kSi);
    // This answers the notice about the file. No preview is queued, since without a report there
    // is nothing to show.
    script.Modal(1);
    DeclaraCorte(0);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_EQ(Avisos(script).size(), 1);
    EXPECT_TRUE(Avisos(script)[0].startsWith("No se pudo crear el archivo ")) << script.Report().toStdString();
    // The declaration is saved before the printout, so a failing report does not undo it.
    EXPECT_EQ(Estado(9), "C/CP");
    EXPECT_TRUE(QDir(trabajo.path() + "/impresora").entryList(QDir::Files).isEmpty());
}

TEST_F(ReporteCorte, ACountListsFundMovementsOtherTendersAndPickups)
{
    Ejecuta("update generales set pedir_fondo_inicio='S'");
    ASSERT_TRUE(DMComun->CargaGenerales());
    const QDateTime inicio(QDate(2026, 3, 10), QTime(8, 0));
    QString mensaje;
    ASSERT_TRUE(RegistraCorteResumen(11, "03", "CAJERO TRES", inicio, "", 'A', 1, 1, 200, mensaje));
    // A fund given back is stored negated, as the FOIR operation leaves it; the rows below hold
    // both its entry and its withdrawal.
    Ejecuta("update cortes_resumen set fondo_inicio=-200 where folio_corte=11");
    struct Fila {
        int id;
        int minutos;
        const char* sigla;
        const char* codigo;
        double venta, pesos;
        int doctos;
    };
    // The cash rows add up to 200 + 150 - 100 - 200 - 30 = 20, the amount declared below, so the
    // cash balances. The other tender took 80 and all of it was picked up.
    const Fila filas[] = {
        {1, 0, "EFE", "FOIA", 0, 200, 0},     {2, 5, "EFE", "010", 150, 150, 0},
        {3, 9, "BAN", "010", 80, 80, 0},      {4, 12, "EFE", "REC", 0, -100, 0},
        {5, 15, "BAN", "REC", 0, -80, 1},     {6, 20, "EFE", "FOIR", 0, -200, 0},
        {7, 25, "EFE", "CDO", 0, -30, 0},
    };
    for (const Fila& f : filas) {
        int idPago = 1;
        ASSERT_TRUE(RegistraCorteDetalle("03", 11, f.id, inicio, f.id, 0,
                                         inicio.addSecs(60 * f.minutos), f.sigla, f.codigo, "", "",
                                         "", "03", f.venta, f.pesos, 0, 1, f.doctos, idPago,
                                         mensaje))
            << mensaje.toStdString();
    }
    // Folios are set to the id plus 100, so the seven rows carry 101 to 107 and each can be
    // recognised in the report.
    Ejecuta("update cortes_detalle set folio_movimiento=id_movimiento+100");
    ASSERT_TRUE(CargaFormasPago(data::Fragment()));
    ASSERT_TRUE(AbreCorteResumen("03", ' ', 11, mensaje, inicio)) << mensaje.toStdString();
    Script script;
    script.Modal(Con<TFrmCortesCaja>([](TFrmCortesCaja& f) {
        data::DataSet& fp = *DMVenta->DataFormasPago;
        ASSERT_TRUE(fp.Locate("Sigla", "EFE"));
        fp.Edit();
        fp.FieldByName("ImporteEntregadoPesos").SetAsFloat(20);
        QTest::mouseClick(f.BtnTotal, Qt::LeftButton);
    }));
    script.Modal(kSi);
    script.Modal([](QDialog& d) {
        QTest::keyClick(&d, Qt::Key_F3);
        return 2;
    });
    // Mode 1 is the count: the report is printed, but the cut stays open and idle.
    DeclaraCorte(1);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(Estado(11), "A/");
    const test::CasoDorado caso("pos/cut", "corte_arqueo");
    EXPECT_TRUE(caso.Compara("Corte_Caja1.txt", Reporte()));
}

TEST_F(ReporteCorte, DetailedReportLinksSalesAndReturnsAndCountsOnlyReturns)
{
    const QDateTime inicio(QDate(2026, 3, 10), QTime(8, 0));
    QString mensaje;
    ASSERT_TRUE(RegistraCorteResumen(21, "03", "CAJERO TRES", inicio, "CP", 'C', 1, 1, 0, mensaje));
    ASSERT_TRUE(RegistraCorteResumen(22, "03", "CAJERO TRES", inicio.addDays(1), "CP", 'C', 1, 1,
                                     0, mensaje));
    Ejecuta("delete from movimientos_tipos where codigo_movimiento in ('DVX','SAX')");
    // The types differ in the direction of the movement: DVX is an entry (E), SAX an exit (S).
    // Just the entry is a return for the report's total.
    Ejecuta("insert into movimientos_tipos (codigo_movimiento, descripcion, tipo_movim) values "
            "('DVX','DEVOLUCION','E'),('SAX','SALIDA','S')");
    Ejecuta("insert into movimientos_maestro (id_movimiento, sucursal, cod_movimiento, "
            "fecha_hora_corte) values (1001,'001','010','2026-03-10 08:00:00'),"
            "(1002,'001','DVX','2026-03-10 08:00:00')");
    // The return's detail row names sale 1001 as what it cancels. This link is what the report
    // follows in both directions.
    Ejecuta("insert into movimientos_detalle (id_movimiento, sucursal, id_articulo, "
            "id_movim_cancela) values (1001,'001',1,0),(1002,'001',1,1001)");
    struct Fila {
        int folio, id;
        const char* codigo;
        double pesos;
    };
    // SAX is negative as well but no return, so the total of returns must be -40 and not -45.
    const Fila filas[] = {{21, 1001, "010", 100}, {21, 1002, "DVX", -40}, {21, 1003, "SAX", -5},
                          {22, 0, "ZZZ", 50}};   // a code with no movement type
    for (const Fila& f : filas) {
        int idPago = 1;
        ASSERT_TRUE(RegistraCorteDetalle("03", f.folio, f.id, f.folio == 21 ? inicio : inicio.addDays(1),
                                         f.id, 0, inicio, "EFE", f.codigo, "", "", "", "03",
                                         f.pesos, f.pesos, 0, 1, 0, idPago, mensaje));
    }

    TfrmRepCorteDesglosado reporte;
    {
        Script script;
        ASSERT_TRUE(reporte.Genera("03", "001", 21, 1)) << script.Report().toStdString();
        EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    }
    const QString texto = report::TextOf(reporte.Documento);
    // The sale names the return that cancelled it, and the next line checks the return naming its
    // sale.
    EXPECT_TRUE(texto.contains("Cancelado op: DVX /1002  10/03/26")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Canceló op: 010 /1001  10/03/26")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("TOTAL DEVOLUCIONES")) << texto.toStdString();
    EXPECT_DOUBLE_EQ(reporte.TotalDevoluciones, -40);
    EXPECT_TRUE(texto.contains("Total EFECTIVO")) << texto.toStdString();
    // every column title fits its column and so never runs into the next one
    QStringList titulos;
    // The first page is enough here, as it carries the column titles.
    for (const report::PrintedBand& b : reporte.Documento.pages.at(0).bands) {
        if (b.kind != report::BandKind::ColumnHeader)
            continue;
        for (const report::Element& e : b.elements) {
            titulos << e.text;
            // Widths are measured with the report's own font and layout device; the metrics of the
            // screen could give other figures.
            const QFontMetricsF m(report::MakeFont(e.font), report::LayoutDevice());
            EXPECT_LE(m.horizontalAdvance(e.text), e.rect.width()) << e.text.toStdString();
        }
    }
    EXPECT_EQ(titulos.join(' '), "Forma de pago Número de documento No. Autoriza Cliente Id. "
                                 "Movimiento Tipo Movim. Importe Relación de documentos cancelados");

    // a cut of cash movements only has nothing to list
    {
        Script script;
        script.Modal(1);
        // The one row of cut 22 has a code without a movement type, so the report finds nothing,
        // says so and answers false.
        EXPECT_FALSE(reporte.Genera("03", "001", 22, 1));
        EXPECT_EQ(Avisos(script), QStringList{"No existe información, para el corte seleccionado."});
    }
    // a look-up that fails is said, and the report still comes out
    {
        // Just the look-up of a sale's returns is made to fail. The report must tell the error,
        // answer true and come out without that link.
        data::SetStatementFault([](data::Connection&, const QString& sql) {
            return sql.contains("id_movim_cancela=") ? QString("falla de prueba") : QString();
        });
        Script script;
        script.Modal(1);
        EXPECT_TRUE(reporte.Genera("03", "001", 21, 1));
        data::SetStatementFault({});
        EXPECT_EQ(Avisos(script).value(0), "falla de prueba") << script.Report().toStdString();
        EXPECT_FALSE(report::TextOf(reporte.Documento).contains("Cancelado op: "));
    }
}

// At the head office every branch's movements are in one database, and
// their ids repeat from branch to branch: a branch's cut names the returns
// and sales of its own branch only.
TEST_F(ReporteCorte, TheDetailedReportNamesOnlyTheCutsBranchsMovements)
{
    const QDateTime inicio(QDate(2026, 3, 10), QTime(8, 0));
    QString mensaje;
    ASSERT_TRUE(RegistraCorteResumen(41, "03", "CAJERO TRES", inicio, "CP", 'C', 1, 1, 0, mensaje));
    Ejecuta("delete from movimientos_tipos where codigo_movimiento in ('DVX','DVY')");
    Ejecuta("insert into movimientos_tipos (codigo_movimiento, descripcion, tipo_movim) values "
            "('DVX','DEVOLUCION','E'),('DVY','DEVOLUCION OTRA','E')");
    // branch 001: sale 1001 returned by 1002; branch 002: its own 1001 and
    // 1002, each returned by another branch's-own movement
    Ejecuta("insert into movimientos_maestro (id_movimiento, sucursal, cod_movimiento, fecha_hora_corte) values "
            "(1001,'001','010','2026-03-10 08:00:00'),(1002,'001','DVX','2026-03-10 08:00:00'),"
            "(1001,'002','010','2026-03-09 08:00:00'),(1002,'002','DVY','2026-03-09 08:00:00'),"
            "(1007,'002','DVY','2026-03-09 09:00:00'),(1009,'002','010','2026-03-08 09:00:00')");
    // The ids overlap on purpose. In branch 002, movement 1007 cancels a 1001 and movement 1002
    // cancels 1009. A look-up by id alone would put DVY, 1007 or 1009 into the report of branch
    // 001.
    Ejecuta("insert into movimientos_detalle (id_movimiento, sucursal, id_articulo, id_movim_cancela) values "
            "(1001,'001',1,0),(1002,'001',1,1001),(1001,'002',1,0),(1002,'002',1,1009),(1007,'002',1,1001)");
    for (const auto& [id, codigo, pesos] : {std::tuple{1001, "010", 100.0}, std::tuple{1002, "DVX", -40.0}}) {
        int idPago = 1;
        ASSERT_TRUE(RegistraCorteDetalle("03", 41, id, inicio, id, 0, inicio, "EFE", codigo, "", "", "", "03",
                                         pesos, pesos, 0, 1, 0, idPago, mensaje));
    }
    TfrmRepCorteDesglosado reporte;
    Script script;
    ASSERT_TRUE(reporte.Genera("03", "001", 41, 1)) << script.Report().toStdString();
    const QString texto = report::TextOf(reporte.Documento);
    // The links of the cut's own branch must still be found; the absence of the others would prove
    // little in a report without links.
    EXPECT_TRUE(texto.contains("Cancelado op: DVX /1002  10/03/26")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Canceló op: 010 /1001  10/03/26")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("DVY")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("1007")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("1009")) << texto.toStdString();
}

TEST_F(ReporteCorte, TheZeroCutAtOpeningHasZerosAndNoSignatures)
{
    const QDateTime inicio(QDate(2026, 3, 10), QTime(8, 0));
    QString mensaje;
    // The cut is open and selling but has no rows, as right after an assignment.
    ASSERT_TRUE(RegistraCorteResumen(31, "03", "CAJERO TRES", inicio, "VP", 'A', 1, 1, 0, mensaje));
    ASSERT_TRUE(AbreCorteResumen("03", ' ', 31, mensaje, inicio)) << mensaje.toStdString();
    ASSERT_TRUE(CargaFormasPago(data::Fragment()));
    Script script;
    script.Modal([](QDialog& d) {
        QTest::keyClick(&d, Qt::Key_F3);
        return 2;
    });
    // The fourth argument is true here and false in the other printouts of these tests; it is what
    // makes this the opening cut's report.
    EXPECT_TRUE(ImprimeCorte("001", "001", "03", true, 0, 31, inicio, inicio));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    const test::CasoDorado caso("pos/cut", "corte_inicial");
    EXPECT_TRUE(caso.Compara("Corte_Caja1.txt", Reporte()));
}

TEST_F(ReporteCorte, AReprintLoadsTheDeliveriesAndAnEarlyDayStartNamesThePeriod)
{
    const QDateTime inicio(QDate(2026, 3, 10), QTime(8, 0));
    QString mensaje;
    ASSERT_TRUE(RegistraCorteResumen(41, "03", "CAJERO TRES", inicio, "CP", 'C', 1, 1, 0, mensaje));
    int idPago = 1;
    ASSERT_TRUE(RegistraCorteDetalle("03", 41, 900, inicio, 41, 0, inicio, "EFE", "010", "", "",
                                     "", "03", 300, 300, 0, 1, 1, idPago, mensaje));
    // 310 was handed over against 300 expected. The reprint has to read this from the table, since
    // no declaration is made in this test.
    Ejecuta("insert into cortes_entregas (sucursal, fecha_hora_corte, cajero_corte, folio_corte, "
            "sigla_pago, num_doctos_por_entregar, imp_por_entregar_pesos, imp_entregado_pesos) "
            "values ('001','2026-03-10 08:00:00','03',41,'EFE',1,300,310)");
    Funcion(42, "N");
    Script script;
    script.Modal(Con<TFrmBuscaCortes>([](TFrmBuscaCortes& f) {
        f.DTPDesde->setDate(QDate(2026, 3, 10));
        f.RefrescaCortes();
        // The printout and its preview, the second handler, run inside this click. The list must
        // still be there afterwards.
        Elige(f, "03");
        EXPECT_TRUE(f.isVisible()) << "stays open for further reprints";
        QTest::mouseClick(f.BtnCancelar, Qt::LeftButton);
    }));
    script.Modal([](QDialog& d) {
        QTest::keyClick(&d, Qt::Key_F3);
        return 2;
    });
    EXPECT_FALSE(ObtieneCorte(false, 42, 4));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    QString reporte = QString::fromLatin1(Reporte());
    EXPECT_TRUE(reporte.contains("CORTE DE FIN DE TURNO")) << reporte.toStdString();
    // The delivered amount comes first and the expected one second; the difference of 10 is a
    // surplus.
    EXPECT_TRUE(reporte.contains("EFE              310.00         300.00"));
    EXPECT_TRUE(reporte.contains("Hay un sobrante de $ 10.00 PESOS"));

    // a business day from 06:00: the end of day names its period
    Ejecuta("update generales set hora_inicio_nuevo_dia='1900-01-01 06:00:00'");
    ASSERT_TRUE(DMComun->CargaGenerales());
    // The same script goes on: one more preview is queued for the end of day.
    script.Modal([](QDialog& d) {
        QTest::keyClick(&d, Qt::Key_F3);
        return 2;
    });
    // The day asked for is 11 March, but with days starting at 06:00 its period runs from 10 March
    // 06:00 to 11 March 06:00. The cut of 10 March 08:00 therefore belongs to it.
    EXPECT_TRUE(CorteFinDia(false, "001", "001", QDate(2026, 3, 11), QDate(2026, 3, 11)));
    // The hour is put back in the table before the checks; other tests count on a day that starts
    // at midnight.
    Ejecuta("update generales set hora_inicio_nuevo_dia='1900-01-01 00:00:00'");
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    reporte = QString::fromLatin1(Reporte());
    EXPECT_TRUE(reporte.contains("CORTES DEL 10 Mar 2026 06:00")) << reporte.toStdString();
    EXPECT_TRUE(reporte.contains(" AL 11 Mar 2026 06:00"));
    EXPECT_TRUE(reporte.contains("Contiene Folios/Cajeros\r\n41/03"));
}

TEST_F(ReporteCorte, EndOfDayBacksUpWhenConfiguredAndAllowed)
{
    Funcion(43, "N");
    Funcion(271, "N");
    QTemporaryDir respaldos;
    // The program's globals are kept in locals and restored below, because they outlive this test.
    const QString directorio = gDirectorioRespaldo, mysql = gDirectorioMySQL;
    const bool facturas = gUsaFacturaElectronica;
    gDirectorioRespaldo = respaldos.path() + "/";
    // The MySQL directory is emptied and electronic invoicing switched off for the time of this
    // call.
    gDirectorioMySQL.clear();
    gUsaFacturaElectronica = false;
    gRespaldoEnCorteFinDia = true;
    const QDate dia(2026, 3, 10);
    Script script;
    script.Modal([](QDialog& d) {   // the report (nothing to list still prints its header)
        QTest::keyClick(&d, Qt::Key_F3);
        return 2;
    });
    // The report comes first and the backup after it, each with its own dialog.
    script.Modal(1);   // the backup's outcome
    EXPECT_TRUE(CorteFinDia(true, "001", "001", dia, dia));
    // Everything is restored before the expectation on the folder, so a failing check leaves no
    // changed settings behind.
    gRespaldoEnCorteFinDia = false;
    gDirectorioRespaldo = directorio;
    gDirectorioMySQL = mysql;
    gUsaFacturaElectronica = facturas;
    // The temporary folder started empty, so exactly one file means one backup.
    EXPECT_EQ(QDir(respaldos.path()).entryList(QDir::Files).size(), 1)
        << script.Report().toStdString();
}

// The cut printout, read from its text: the cash lines make TEF, the other
// tenders' lines make TDO, TOTAL VENTA is TEF and TDO less the payments and
// is what the cut's rows took, the pickups' lines make REC and the returns'
// line what they gave back. The rows: every operation type of every kind of
// the registry paid in every tender of the registry, signed as the posting
// signs it (given back for an entry of money to the customer), a customer
// payment and a pickup of every tender, with amounts that are no round
// figures. A kind whose postings write no cut rows is named with why.
TEST_F(ReporteCorte, EveryCutPrintoutAddsUpToWhatItsRowsTook)
{
    const QDateTime inicio(QDate(2026, 3, 11), QTime(8, 0));
    QString mensaje;
    // The cut is filled row by row below, without going through sales, so the expected totals can
    // be added up alongside in whole cents.
    ASSERT_TRUE(RegistraCorteResumen(61, "03", "CAJERO TRES", inicio, "", 'A', 1, 1, 0, mensaje));
    gFolioCorte = 61;
    gFechaHoraCorte = inicio;
    struct Pago {
        QString sigla, tipo;
        double cambio;
    };
    QList<Pago> pagos;
    QStringList ventas, devoluciones, sinAlcance;
    // a tender of another currency among them: its rows take dollars too
    const test::MonedaExtranjera otraMoneda;
    ASSERT_FALSE(otraMoneda.Codigo().isEmpty());
    // the types made for a kind and movement the registry holds none of
    struct Creados {
        QStringList codigos;
        // Run by the destructor, so the made-up types are removed also when an assertion leaves
        // the test early.
        ~Creados()
        {
            for (const QString& c : codigos)
                test::Exec("delete from movimientos_tipos where codigo_movimiento=" + data::Quote(c));
        }
    } creados;
    {
        data::Query q(DMComun->Conexion0());
        // The tenders come from the database and not from a list here, so one added to the
        // registry is covered without touching the test.
        q.SetSQL("select cod_pago, tipo_pago, tipo_cambio from pagos order by cod_pago");
        ASSERT_TRUE(q.Open());
        for (q.First(); !q.Eof(); q.Next())
            pagos.append({q.FieldByName("cod_pago").AsString().trimmed(), q.FieldByName("tipo_pago").AsString().trimmed(),
                          q.FieldByName("tipo_cambio").AsFloat()});
        for (const TClaseOperacion& clase : ClasesOperacion()) {
            const QString& k = clase.codigo;
            // what the program cannot put into a cut, and why
            QString razon;
            // A kind that cannot reach a cut gets its reason here and is skipped below. A kind
            // without one must be covered, so a new kind falls into the test by itself.
            if (k == "C")
                razon = "una cotización no escribe movimiento ni renglones del corte";
            else if (k == "F")
                razon = "una factura de tickets o un documento global no escribe renglones del corte: lo cobrado "
                        "entró al corte con sus tickets";
            else if (k == "R")
                razon = "una reimpresión no escribe renglones del corte";
            else if (k == "M")
                razon = "la caja no ofrece las operaciones de almacén: las rechaza como no autorizadas";
            if (!razon.isEmpty()) {
                sinAlcance << k + ": " + razon;
                continue;
            }
            for (const TClaseOperacion& movim : ClasesMovimiento()) {
                const QString donde = "where tipo_de_operacion=" + data::Quote(k) + " and tipo_movim=" +
                                      data::Quote(movim.codigo);
                // Where the registry already has a type for this kind and movement, it is used as
                // it is; otherwise one is made, so that no combination goes untested.
                if (Entero("select count(*) from movimientos_tipos " + donde) > 0)
                    continue;
                // The code is Z followed by kind and movement: kind V with movement E gives ZVE.
                const QString codigo = "Z" + k + movim.codigo;
                Ejecuta("insert into movimientos_tipos (codigo_movimiento, descripcion, tipo_de_operacion, "
                        "tipo_movim) values (" +
                        data::Quote(codigo) + "," + data::Quote(clase.texto.mid(1).trimmed()) + "," +
                        data::Quote(k) + "," + data::Quote(movim.codigo) + ")");
                creados.codigos << codigo;
            }
            q.SetSQL("select codigo_movimiento, tipo_movim from movimientos_tipos where tipo_de_operacion=" +
                     data::Quote(k) + " order by codigo_movimiento");
            ASSERT_TRUE(q.Open());
            for (q.First(); !q.Eof(); q.Next()) {
                // the posting gives the amount back (negated) for an entry
                // of money to the customer: an entry of a layaway, a
                // payment, an exchange, a service order or a sale
                const bool devuelve =
                    q.FieldByName("tipo_movim").AsString().trimmed() == "E" && QStringLiteral("ABJOV").contains(k);
                (devuelve ? devoluciones : ventas) << q.FieldByName("codigo_movimiento").AsString().trimmed();
            }
        }
    }
    // The coverage is printed, so the test's log shows which types were exercised and which kinds
    // were left out with their reason.
    std::cout << "ventas: " << ventas.join(", ").toStdString() << "\ndevoluciones: "
              << devoluciones.join(", ").toStdString() << "\nsin alcance:\n  " << sinAlcance.join("\n  ").toStdString()
              << "\n";
    ASSERT_FALSE(pagos.isEmpty());
    ASSERT_FALSE(ventas.isEmpty());
    ASSERT_FALSE(devoluciones.isEmpty());
    int idPago = 1, id = 6100;
    // in cents: what the rows took outside the gift cards and the pickups,
    // of it the customer payments, and what the returns gave back
    qint64 vendido = 0, abonos = 0, devuelto = 0;
    // The amounts are taken in turn by one running counter, so neighbouring rows differ. They
    // include a single cent and one near 2000, to bring out rounding and thousands separators.
    const double importes[] = {30.09, 7.07, 123.45, 0.01, 1999.99};
    int k = 0;
    QHash<QString, qint64> dolares;   // by tender, of its sales (not its pickups)
    // Writes one row and adds it to the expected totals in the same step. The id also gives the
    // minute of the row (6101 is minute 1), so no two rows share a time.
    auto fila = [&](const QString& sigla, const QString& codigo, double venta, double pesos, int doctos) {
        ++id;
        // A rate of 1 stands for pesos; the tender's own rate replaces it just when it is above 1.
        double cambio = 1;
        bool regalo = false;
        for (const Pago& p : pagos)
            if (p.sigla == sigla) {
                if (p.cambio > 1)
                    cambio = p.cambio;
                regalo = p.tipo == "J";
            }
        // The foreign amount is rounded to cents as a posted row would hold it: at a rate of 20,
        // 30.09 pesos give 1.50.
        const double extranjera = cambio > 1 ? std::round(pesos / cambio * 100) / 100 : 0;
        // Pickups move money already taken, so they enter neither total. Rows of tender type J
        // count in their currency but not in what was sold.
        if (codigo != "REC") {
            dolares[sigla] += qRound64(extranjera * 100);
            if (!regalo)
                vendido += qRound64(pesos * 100);
        }
        // A customer payment is in `vendido` too, since it was money taken; it is subtracted again
        // where TOTAL VENTA is compared.
        if (codigo == "ABON" || codigo == "ABDE")
            abonos += qRound64(pesos * 100);
        if (venta < 0)
            devuelto += qRound64(pesos * 100);
        // An assertion inside the lambda leaves the lambda alone. The check for a fatal failure
        // after the last row is what stops the test.
        ASSERT_TRUE(RegistraCorteDetalle("03", 61, id, inicio, id, 0, inicio.addSecs(60 * (id - 6100)), sigla, codigo,
                                         "", "", "", "03", venta, pesos, extranjera, cambio, doctos, idPago, mensaje))
            << mensaje.toStdString();
    };
    // Every sale type is paid in every tender, so with 4 types and 3 tenders this writes 12 rows.
    for (const QString& codigo : ventas)
        for (const Pago& p : pagos) {
            const double importe = importes[k++ % 5];
            fila(p.sigla, codigo, importe, importe, 1);
        }
    // These two are money without a sale, so the sale amount is 0 and just the pesos are filled.
    // The CDO line later makes up TEF together with EFE.
    fila("EFE", "CDO", 0, 45.55, 0);
    fila("EFE", "ABON", 0, 80.33, 0);
    for (const QString& codigo : devoluciones)
        for (const Pago& p : pagos) {
            // Both the sale and the pesos go in negative, which is how a row is recognised as a
            // return when the totals are added up.
            const double importe = importes[k++ % 5];
            fila(p.sigla, codigo, -importe, -importe, 0);
        }
    double recolectado = 0;
    for (const Pago& p : pagos) {
        // Each pickup stands for two documents. Its pesos are negative in the row, while the
        // printout is expected to list them as positive.
        fila(p.sigla, "REC", 0, -21.21, 2);
        recolectado += 21.21;
    }
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(CargaFormasPago(data::Fragment()));
    ASSERT_TRUE(AbreCorteResumen("03", ' ', 61, mensaje, inicio)) << mensaje.toStdString();
    QStringList t;
    // the count, the end of the shift, its reprint, and the day's report of
    // the closed cut, under every stored tax setting (put back afterwards)
    struct Ajustes {
        // The current tax settings are read when the object is created, before the loop changes
        // them, and the destructor writes them back and reloads the general row.
        QString antes = test::AjustesImpuestoActuales();
        ~Ajustes()
        {
            test::Exec("update generales set " + antes);
            DMComun->CargaGenerales();
        }
    } ajustes;
    for (const QString& ajuste : test::AjustesImpuestoIncluido())
    for (const int modo : {1, 0, 4, 2}) {
        Ejecuta("update generales set " + ajuste);
        ASSERT_TRUE(DMComun->CargaGenerales());
        // The old file is removed so that a printout that wrote nothing is not judged by the one
        // before.
        QFile::remove(gDirectorioTrabajo + "Corte_Caja1.txt");
        // The day's report, mode 2, lists closed cuts, so the cut is closed for it and open for
        // the other three.
        Ejecuta(QString("update cortes_resumen set estatus_corte='%1' where folio_corte=61").arg(modo == 2 ? "C" : "A"));
        Script script;
        script.Modal([](QDialog& d) {
            QTest::keyClick(&d, Qt::Key_F3);
            return 2;
        });
        // The day's report names no cashier and no folio and covers a period: 86399 seconds reach
        // to one second short of a full day.
        if (modo == 2)
            ASSERT_TRUE(ImprimeCorte("001", "001", "", false, 2, 0, inicio, inicio.addSecs(86399)));
        else
            ASSERT_TRUE(ImprimeCorte("001", "001", "03", false, modo, 61, inicio, inicio));
        t = QString::fromLatin1(Reporte()).split("\r\n");
        // a line's last figure in cents
        auto cifra = [](const QString& l) {
            // Takes the last amount on the line, with a minus before or after the currency sign:
            // "REC  1,234.50" gives 123450, and "- $ 5.00" gives -500. A line without a figure
            // gives 0.
            static const QRegularExpression re("(-?)\\s*\\$?\\s*(-?[\\d,]+\\.\\d\\d)\\s*$");
            const auto m = re.match(l);
            const qint64 c = qRound64(m.captured(2).remove(',').toDouble() * 100);
            return m.captured(1).isEmpty() ? c : -c;
        };
        // The report is read line by line with two flags: one is on from the title of the pickups
        // to their REC total, the other from TEF to TDO. They decide what a line starting with a
        // tender's code means, as the same codes occur in several sections.
        QHash<QString, qint64> linea, extranjeras;
        qint64 tenders = 0, recs = 0;
        bool enRec = false, enPagos = false;
        for (const QString& l : t) {
            const QString s = l.simplified();
            const QString c = s.section(' ', 0, 0);
            if (s.startsWith("RECOLECCIONES")) {
                enRec = true;
                continue;
            }
            if (s.startsWith("TEF")) {
                linea["TEF"] = cifra(l);
                enPagos = true;
                continue;
            }
            if (s.startsWith("TOTAL VENTA") || s.startsWith("TOTAL ABONOS") || s.startsWith("TOTAL CREDITO") ||
                s.startsWith("DEVOLUCIONES"))
                linea[s.section(' ', 0, s.startsWith("DEVOL") ? 0 : 1)] = cifra(l);
            else if (enRec && c == "REC") {
                // The REC line closes the section of pickups. The lines between it and the title
                // are added up in `recs`, and the two figures must agree.
                linea["REC"] = cifra(l);
                enRec = false;
            } else if (enRec && !c.isEmpty() && !c.startsWith('='))
                recs += cifra(l);
            else if ((c == "EFE" || c == "CDO") && !linea.contains("TEF"))
                linea[c] = cifra(l);
            else if (enPagos && c == "TDO") {
                linea["TDO"] = cifra(l);
                enPagos = false;
            } else if (enPagos && !c.isEmpty() && !c.startsWith('=') && c.size() <= 3) {
                // Between TEF and TDO, a line that starts with a code of up to three letters is a
                // tender. Longer words and the rules of equal signs are passed over.
                tenders += cifra(l);
                // the foreign amount's column: what its rows took in their currency
                const QString extranjera = l.mid(11, 12).trimmed().remove(',');
                // The foreign amount is cut out by position, 12 characters from column 11, because
                // a blank there shifts the words of the line. Blank counts as 0.
                extranjeras[c] = extranjera.isEmpty() ? 0 : qRound64(extranjera.toDouble() * 100);
            }
        }
        const QString caso = QString("modo %1 (%2): ").arg(modo).arg(ajuste);
        // The differences are collected and reported together with the whole printout, so one run
        // shows all that is wrong in a mode and not just the first figure.
        QStringList fallas;
        // Tenders without a foreign amount are left out, as their column has nothing to compare.
        for (auto it = dolares.begin(); it != dolares.end(); ++it)
            if (it.value() != 0 && extranjeras.value(it.key()) != it.value())
                fallas << caso + QString("%1 en su moneda %2, sus renglones %3")
                                     .arg(it.key())
                                     .arg(extranjeras.value(it.key()))
                                     .arg(it.value());
        // From here on the printed figures are checked both against each other and against the
        // rows: a report can add up in itself and still leave out rows.
        if (linea.value("EFE") + linea.value("CDO") != linea.value("TEF"))
            fallas << caso + "EFE + CDO no es TEF";
        if (tenders != linea.value("TDO"))
            fallas << caso + QString("las formas de pago suman %1 y TDO %2").arg(tenders).arg(linea.value("TDO"));
        if (linea.value("TEF") + linea.value("TDO") - linea.value("TOTAL ABONOS") != linea.value("TOTAL VENTA"))
            fallas << caso + "TEF + TDO - abonos no es TOTAL VENTA";
        // With the payments of 80.33 counted in both totals, the subtraction leaves what was sold,
        // given back and taken by CDO.
        if (linea.value("TOTAL VENTA") != vendido - abonos)
            fallas << caso + QString("TOTAL VENTA %1 y los renglones %2").arg(linea.value("TOTAL VENTA")).arg(vendido - abonos);
        if (linea.value("TOTAL ABONOS") != abonos)
            fallas << caso + QString("TOTAL ABONOS %1 y lo abonado %2").arg(linea.value("TOTAL ABONOS")).arg(abonos);
        // The sum of the pickups is a floating point number and is rounded to cents once, at the
        // comparison. Three tenders would make 63.63, that is 6363.
        if (recs != linea.value("REC") || linea.value("REC") != qRound64(recolectado * 100))
            fallas << caso + QString("recolecciones %1, REC %2, recolectado %3").arg(recs).arg(linea.value("REC")).arg(recolectado);
        // This figure includes the returns in every tender, also those of type J that `vendido`
        // leaves out, and it is negative.
        if (linea.value("DEVOLUCIONES") != devuelto)
            fallas << caso + QString("DEVOLUCIONES %1 y lo devuelto %2").arg(linea.value("DEVOLUCIONES")).arg(devuelto);
        EXPECT_TRUE(fallas.isEmpty()) << fallas.join("\n").toStdString() << "\n" << t.join("\n").toStdString();
    }
}
