// The customer prompt of the till: searching, branches, accepting and
// refusing, the sale header, the scanner and the configured column list.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "ClientesCaja.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnTiposVenta.h"
#include "platform/data/Query.h"
#include "pos/customers/CvnPideCliente.h"
#include "pos/customers/CvnPideDatosCliente.h"
#include "support/corvanta/EscanerPrueba.h"

namespace {

// For a dialog of any other class qobject_cast gives null, and the EXPECT records it, which tells
// a wrong window apart from a wrong content.
TFrmPideCliente& Prompt(QDialog& d)
{
    auto* f = qobject_cast<TFrmPideCliente*>(&d);
    EXPECT_NE(f, nullptr);
    return *f;
}

// Reads a field over all the rows the prompt lists, in their order; an empty result gives an empty
// list. It moves the cursor of the query the grid shows, so it must put it back.
QStringList Columna(const TFrmPideCliente& f, const char* campo)
{
    QStringList r;
    data::Query& q = *f.qryConsulta;
    const int actual = q.RecNo();
    for (q.First(); !q.Eof(); q.Next())
        r << q.FieldByName(campo).AsString().trimmed();
    // Enter takes the current row, so without this a mere check of the list would change the
    // customer chosen afterwards.
    q.SetRecNo(actual);
    return r;
}

void Teclea(QWidget* w, Qt::Key tecla, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    QTest::keyClick(w, tecla, mod);
}

} // namespace

using PideClienteTest = ClientesCaja;

TEST_F(PideClienteTest, TypedNameListsEveryMatchOfTheBranchSortedAndAllBranchesOnTodas)
{
    // The names run from LOPEZ 999 down to LOPEZ 750, the reverse of the order they are inserted
    // in, so a list left unsorted is noticed. All the numbers have three digits, hence sorting as
    // text and as numbers agree.
    for (int i = 1; i <= 250; ++i)
        Cliente(i, propia, QString("LOPEZ %1").arg(1000 - i));
    // Same surname in the other branch: it must stay out of the first search and make the
    // difference in the last one.
    Cliente(300, otra, "LOPEZ NORTE");
    Cliente(301, propia, "O'BRIEN JUAN");
    ConcentradorEnMatriz();

    ui::testing::Script script;
    script.Modal([&](QDialog& d) {
        TFrmPideCliente& f = Prompt(d);
        EXPECT_EQ(f.windowTitle(), "Datos del Cliente");
        EXPECT_EQ(f.lblBuscar->text(), "Buscar Nombre");
        f.edtBuscar->setText("LOPEZ");
        Teclea(f.edtBuscar, Qt::Key_Return);
        const QStringList nombres = Columna(f, "nombre");
        EXPECT_EQ(nombres.size(), 250);   // no 200-row limit after the opening
        QStringList ordenados = nombres;
        ordenados.sort();
        EXPECT_EQ(nombres, ordenados);
        EXPECT_FALSE(Columna(f, "sucursal").contains(otra));

        // typed text is a value, never SQL
        f.edtBuscar->setText("O'BRIEN");
        Teclea(f.edtBuscar, Qt::Key_Return);
        EXPECT_EQ(Columna(f, "numero_cliente"), QStringList({"301"}));

        // findText compares the whole text, the four leading spaces included. Without them it
        // would return -1 and the combo would be left with no selection.
        f.cmbSucursal->setCurrentIndex(f.cmbSucursal->findText("    Todas"));
        EXPECT_TRUE(f.cmbSucursal->isEnabled());
        f.edtBuscar->setText("LOPEZ");
        Teclea(f.edtBuscar, Qt::Key_Return);
        // The 250 of this branch plus LOPEZ NORTE; O'BRIEN does not match the text.
        EXPECT_EQ(Columna(f, "nombre").size(), 251);
        EXPECT_TRUE(Columna(f, "sucursal").contains(otra));
        return 0;
    });
    PideCliente(true, false, false);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

TEST_F(PideClienteTest, SaleCustomerShownWithFocusOnGridAndKeptByEscInAnOptionalPrompt)
{
    Cliente(14, propia, "ANA");
    // ANA is there only to be left out: the prompt must open on the customer of the sale, not on
    // the whole branch.
    Cliente(15, propia, "BETO", {{"rfc", "BETO800101AB1"}, {"grupo_pertenece", 3},
                                 {"bonificacion", 12.5}});
    venta->AsignaClienteVenta(15, 3, propia, "BETO", "BETO800101AB1", 12.5);

    ui::testing::Script script;
    script.Modal([&](QDialog& d) {
        TFrmPideCliente& f = Prompt(d);
        EXPECT_EQ(Columna(f, "numero_cliente"), QStringList({"15"}));
        EXPECT_EQ(f.edtBuscar->text(), "BETO");
        EXPECT_EQ(f.focusWidget(), f.GridClientes);
        // Esc works in two steps, from the grid to the box and from the box out of the prompt, so
        // the focus is checked between the two keys.
        Teclea(f.GridClientes, Qt::Key_Escape);   // back to the search box
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.focusWidget(), f.edtBuscar);
        Teclea(f.edtBuscar, Qt::Key_Escape);
        return ui::testing::DialogResult;
    });
    // The prompt returns true though it was left by Esc: the customer is optional here and the
    // sale already has one, which the checks below find untouched.
    EXPECT_TRUE(PideCliente(false, false, true));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(Encabezado("NumeroCliente"), "15");
    EXPECT_EQ(Encabezado("NombreCliente"), "BETO (15)");
    EXPECT_TRUE(dm->DataClientes->Active());
}

TEST_F(PideClienteTest, AcceptingChecksStatusAndFillsTheSaleHeader)
{
    // Of the four statuses only "N" is refused. The flag also decides whether a notice is queued
    // and which half of the final checks runs.
    const struct {
        const char* estatus;
        bool aceptado;
    } casos[] = {{"N", false}, {"S", true}, {"R", true}, {"A", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.estatus);
        // Each case inserts customer 15 again with another status, so the one of the previous case
        // has to go first.
        Ejecuta("delete from clientes");
        Cliente(15, propia, "BETO GOMEZ",
                {{"status", c.estatus}, {"rfc", "GOBE800101AB1"}, {"grupo_pertenece", 4},
                 {"bonificacion", 7.5}});
        // The sale is reset as well, or the header filled by one case could satisfy the checks of
        // the next.
        InicializaEstadoVenta();
        venta->LimpiaVenta();
        ui::testing::Script script;
        script.Modal([&](QDialog& d) {
            TFrmPideCliente& f = Prompt(d);
            f.edtBuscar->setText("BETO");
            Teclea(f.edtBuscar, Qt::Key_Return);
            f.GridClientes->setFocus();
            Teclea(f.GridClientes, Qt::Key_Return);
            // After a refusal the prompt stays open with its box emptied, ready for another
            // search. The handler then closes it with 0, since no accepted result will come from
            // it.
            if (!c.aceptado) {
                EXPECT_TRUE(f.isVisible());
                EXPECT_EQ(f.edtBuscar->text(), "");
                return 0;
            }
            return ui::testing::DialogResult;
        });
        if (!c.aceptado)
            script.Modal(1);   // the notice
        const bool ok = PideCliente(true, false, false);
        EXPECT_EQ(ok, c.aceptado);
        if (!c.aceptado) {
            // the notice comes while the prompt is open, before it closes
            EXPECT_EQ(Avisos(script), QStringList({"Cliente 15 inactivo"}));
            // The refused customer must not leave anything in the header, where 0 is the number of
            // a sale with no customer chosen.
            EXPECT_EQ(Encabezado("NumeroCliente"), "0");
            continue;
        }
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(Encabezado("NumeroCliente"), "15");
        EXPECT_EQ(Encabezado("GrupoCliente"), "4");
        EXPECT_EQ(Encabezado("SucursalCliente"), propia);
        EXPECT_EQ(Encabezado("NombreCliente"), "BETO GOMEZ (15)");
        EXPECT_EQ(Encabezado("RfcCliente"), "GOBE800101AB1");
        EXPECT_DOUBLE_EQ(venta->DataVenta->FieldByName("BonificaFinVenta").AsFloat(), 7.5);
    }
}

// Two blocks on accepting an empty grid. When a customer is required it is always refused; when it
// is optional, a layaway lets customer zero through or not depending on the print format.
TEST_F(PideClienteTest, RequiredCustomerAndCustomerZeroOfLayaways)
{
    {
        // an empty grid with a customer required
        ui::testing::Script script;
        script.Modal([&](QDialog& d) {
            TFrmPideCliente& f = Prompt(d);
            // No customer has this name, so the search leaves the grid without rows and accept has
            // nothing to take.
            f.edtBuscar->setText("NADIE");
            Teclea(f.edtBuscar, Qt::Key_Return);
            f.accept();
            EXPECT_TRUE(f.isVisible());
            return 0;
        });
        script.Modal(1);
        EXPECT_FALSE(PideCliente(true, false, false));
        EXPECT_EQ(Avisos(script), QStringList({"Se requiere un cliente"}));
    }

    // Replaces whatever movement of this code the table had, then loads it with
    // BuscaTipoMovimiento. Both rounds of the loop below run under this loaded movement.
    Ejecuta("delete from movimientos_tipos where codigo_movimiento='APAR'");
    ASSERT_EQ(test::InsertaFila("movimientos_tipos", {{"codigo_movimiento", "APAR"},
                                                       {"descripcion", "APARTADO"},
                                                       {"tipo_de_operacion", "A"},
                                                       {"tipo_movim", "N"}}),
              "");
    ASSERT_TRUE(BuscaTipoMovimiento("APAR"));
    for (const QString& formato : {QString("TICKET"), QString("CFDI_FACTURA")}) {
        SCOPED_TRACE(formato.toStdString());
        gFormatoImpresion = formato;
        ui::testing::Script script;
        script.Modal([&](QDialog& d) {
            Prompt(d).accept();   // empty grid, customer optional
            return ui::testing::DialogResult;
        });
        // The expected outcome hangs on this text alone: "CFDI_FACTURA" contains it, so customer
        // zero is accepted in silence; "TICKET" does not, so a notice comes and PideCliente
        // returns false.
        const bool electronico = formato.contains("CFDI_");
        if (!electronico)
            script.Modal(1);
        EXPECT_EQ(PideCliente(false, false, false), electronico);
        EXPECT_EQ(Avisos(script),
                  electronico ? QStringList()
                              : QStringList({"No se puede utilizar el cliente cero en esta operación"}));
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
}

TEST_F(PideClienteTest, ScannedCardSearchesItsAlternateCodeAndF2Wraps)
{
    // Only the first eight characters of the card written below, AB12CD34, are an alternate code
    // on file. Customer 8 has a different one, so a list showing both would mean that no search
    // was made.
    Cliente(7, propia, "CARLOS", {{"codigo_alterno", "AB12CD34"}});
    Cliente(8, propia, "DANIEL", {{"codigo_alterno", "ZZ99ZZ99"}});
    // A pseudo-terminal plays the scanner's serial port: what is written to its master side
    // arrives at the prompt as a reading. It has to be in place before the prompt opens, which is
    // when the port is taken.
    test::Pty pty;
    ASSERT_FALSE(pty.name.isEmpty());
    test::EscanerEn(pty);

    ui::testing::Script script;
    script.Modal([&](QDialog& d) -> int {
        TFrmPideCliente& f = Prompt(d);
        EXPECT_NE(f.ComPortAnyPlaceIBM, nullptr);
        f.edtBuscar->setFocus();
        // Set directly instead of by repeated F2, so MarcaColumnaBusqueda has to be called to
        // bring the label up to date.
        f.ColumnaBusqueda = 4;   // codigo_alterno
        f.MarcaColumnaBusqueda();
        EXPECT_EQ(f.lblBuscar->text(), "Buscar No. Alterno");
        // Twelve characters, of which the box must keep eight: "AB12CD34" stays and "5678" is
        // dropped.
        const QByteArray tarjeta = "AB12CD345678";
        EXPECT_EQ(::write(pty.master, tarjeta.constData(), tarjeta.size()), tarjeta.size());
        (void)QTest::qWaitFor([&] { return f.edtBuscar->text() == QLatin1String("AB12CD34"); }, 3000);
        // The outcome of the wait is discarded because this check repeats the comparison and, when
        // it fails, prints the text that did arrive.
        EXPECT_EQ(f.edtBuscar->text(), "AB12CD34");
        // No Enter was sent, so the list shows that the reading starts the search by itself.
        EXPECT_EQ(Columna(f, "numero_cliente"), QStringList({"7"}));

        // F2 on the last column wraps to the first, Shift+F2 back to the last
        f.ColumnaBusqueda = f.UltimaColumna;
        f.MarcaColumnaBusqueda();
        Teclea(f.edtBuscar, Qt::Key_F2);
        EXPECT_EQ(f.ColumnaBusqueda, 0);
        // the label names the column as its title reads, not its field
        EXPECT_EQ(f.lblBuscar->text(), QString::fromUtf8("Buscar Número"));
        Teclea(f.edtBuscar, Qt::Key_F2, Qt::ShiftModifier);
        // The table gives 52 columns, numbered 0 to 51, so stepping back from 0 lands on 51.
        EXPECT_EQ(f.ColumnaBusqueda, 51);
        EXPECT_EQ(f.lblBuscar->text(), "Buscar Vendedor");
        return 0;
    });
    PideCliente(true, false, false);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

TEST_F(PideClienteTest, ConfiguredColumnListIsCheckedAgainstTheTable)
{
    // A good list comes back trimmed and in lower case: " nombre , RFC " becomes "nombre,rfc". One
    // bad name discards the entire list for "*", even when the other names are valid, and leaves a
    // line in the log.
    const struct {
        const char* lista;
        const char* resultado;
        bool bitacora;
    } casos[] = {
        {"*", "*", false},
        {"nombre,numero_cliente", "nombre,numero_cliente", false},
        {" nombre , RFC ", "nombre,rfc", false},
        {"nombre;drop table clientes", "*", true},
        {"nombre,(select 1)", "*", true},
        {"nombre,no_existe", "*", true},
    };
    const QString bitacora = ArchivoBitacora(QDateTime::currentDateTime());
    for (const auto& c : casos) {
        SCOPED_TRACE(c.lista);
        // The log is removed before each case, so that a line found afterwards can only come from
        // this call. If the file does not exist, the case counts as not logged.
        QFile::remove(bitacora);
        EXPECT_EQ(ColumnasBuscaClientes(c.lista), c.resultado);
        QFile f(bitacora);
        const bool escrita = f.open(QIODevice::ReadOnly) && f.readAll().contains("OrdenCamposBuscaClientes");
        EXPECT_EQ(escrita, c.bitacora);
    }

    Cliente(5, propia, "ELENA");
    // The same check seen from the prompt: the good list shows its 2 columns, the refused one
    // falls back to all 52.
    for (const auto& [lista, columnas] :
         {std::pair{"nombre,numero_cliente", 2}, std::pair{"nombre;drop table clientes", 52}}) {
        SCOPED_TRACE(lista);
        gOrdenCamposBuscaClientes = lista;
        ui::testing::Script script;
        script.Modal([&](QDialog& d) {
            TFrmPideCliente& f = Prompt(d);
            int visibles = 0;
            // Columns are counted as not hidden rather than by FieldCount, because the query may
            // also carry keys that the configured list does not show.
            for (int i = 0; i < f.qryConsulta->FieldCount(); ++i)
                visibles += f.GridClientes->isColumnHidden(i) ? 0 : 1;
            EXPECT_EQ(visibles, columnas);
            // The configured list sets the order too: "nombre" comes first when listed first,
            // while the fallback starts with numero_cliente.
            EXPECT_EQ(f.qryConsulta->Fields(0).FieldName(), columnas == 2 ? "nombre" : "numero_cliente");
            f.GridClientes->setFocus();
            Teclea(f.GridClientes, Qt::Key_Return);   // the hidden keys still choose
            return ui::testing::DialogResult;
        });
        EXPECT_TRUE(PideCliente(true, false, false));
        EXPECT_EQ(Encabezado("NumeroCliente"), "5");
    }
    // The customer is still there after the list with "drop table" went through the prompt, so
    // that text never ran as a statement.
    EXPECT_EQ(test::Valor("select count(*) from clientes").toInt(), 1);
}

TEST_F(PideClienteTest, F8WithoutFunction27DoesNothing)
{
    Funcion27(true);
    FijaEncabezado("Cajero", "ZZ");
    ui::testing::Script script;
    script.Modal([&](QDialog& d) {
        TFrmPideCliente& f = Prompt(d);
        Teclea(f.edtBuscar, Qt::Key_F8);
        EXPECT_TRUE(f.isVisible());
        return 0;
    });
    // Answering 0 refuses the authorisation, and F8 must then leave the cashier in the prompt.
    script.Modal(0);   // the authorisation asked for instead, refused
    PideCliente(false, false, true);
    // no customer-data window: only the prompt and the authorisation came
    const auto modales = script.Records(ui::testing::Kind::Modal);
    // Fatal on purpose, since the next line reads the second record and would be out of range with
    // fewer.
    ASSERT_EQ(modales.size(), 2);
    EXPECT_EQ(modales[1].className, "TFrmIdentificacion");
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// By keys, as a cashier at the till: Alt+S chooses the row ("Esc &Salir"
// marks the same letter, Esc is its key), Enter on the focused
// "&Selecciona" chooses too, and no column title is cut.
TEST_F(PideClienteTest, AltSAndEnterOnSeleccionaChooseAndTitlesShowWhole)
{
    Cliente(15, propia, "BETO");
    Cliente(16, propia, "CARLA");
    // Each case supplies just the keys that choose; the search before them and the checks after
    // them are shared.
    const struct {
        const char* nombre;
        std::function<void(TFrmPideCliente&)> elige;
    } casos[] = {
        {"Alt+S",
         [](TFrmPideCliente&) {
             // The key goes to whatever control has the focus, as a real keyboard would send it,
             // so the shortcut is proved from the grid and not by calling the button.
             Teclea(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
             QTest::qWait(250);   // a button's letter clicks it a moment later
         }},
        {"Enter en Selecciona",
         [](TFrmPideCliente& f) {
             // Eight Tabs at most: if the button dropped out of the tab order, the check below
             // would fail instead of the loop running forever.
             for (int i = 0; i < 8 && QApplication::focusWidget() != f.BtnAceptar; ++i)
                 Teclea(QApplication::focusWidget(), Qt::Key_Tab);
             ASSERT_EQ(QApplication::focusWidget(), f.BtnAceptar);
             Teclea(QApplication::focusWidget(), Qt::Key_Return);
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        InicializaEstadoVenta();
        venta->LimpiaVenta();
        QStringList cortados;
        ui::testing::Script script;
        script.Modal([&](QDialog& d) {
            TFrmPideCliente& f = Prompt(d);
            EXPECT_EQ(QApplication::focusWidget(), f.edtBuscar);
            QTest::keyClicks(f.edtBuscar, "CARLA");
            Teclea(f.edtBuscar, Qt::Key_Return);
            Teclea(f.edtBuscar, Qt::Key_Down);
            EXPECT_EQ(QApplication::focusWidget(), f.GridClientes);
            c.elige(f);
            QHeaderView* titulos = f.GridClientes->horizontalHeader();
            // The titles are measured in bold, normally the wider drawing, so that a column that
            // fits here also fits the plain title.
            QFont negrita = titulos->font();
            negrita.setBold(true);
            for (int i = 0; i < titulos->count(); ++i) {
                const QString titulo = f.GridClientes->model()->headerData(i, Qt::Horizontal).toString();
                // Hidden columns are skipped because their section size is 0 and every one of them
                // would count as cut.
                if (!f.GridClientes->isColumnHidden(i) &&
                    titulos->sectionSize(i) < QFontMetrics(negrita).horizontalAdvance(titulo))
                    cortados << titulo;
            }
            return ui::testing::DialogResult;
        });
        EXPECT_TRUE(PideCliente(false, false, true)) << script.Report().toStdString();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        // The search left CARLA as the row to take; a 15 here would mean that the choice ignored
        // it.
        EXPECT_EQ(Encabezado("NumeroCliente"), "16");
        EXPECT_EQ(cortados, QStringList());
    }
}

// By keys: "1" typed and the box left by Tab or Down lists the customers of
// that text before Enter chooses, so the row taken is the one typed, never
// the one the opening highlighted (the last customer made). The titles are
// the customer's captions, not its column names.
TEST_F(PideClienteTest, TheBoxLeftByTabOrDownListsTheTypedTextBeforeEnterChooses)
{
    gIndiceBusquedaInicialClientes = 0;   // numero_cliente
    // Of these four numbers only 1 and 12 begin with "1", so the text typed below must list
    // exactly those two and leave out 30, the one highlighted at the opening.
    Cliente(1, propia, "ANA");
    Cliente(2, propia, "BETO");
    Cliente(12, propia, "CARLA");
    Cliente(30, propia, "DORA");   // the last one made
    for (const Qt::Key sale : {Qt::Key_Tab, Qt::Key_Down}) {
        SCOPED_TRACE(sale == Qt::Key_Tab ? "Tab" : "Down");
        InicializaEstadoVenta();
        venta->LimpiaVenta();
        QStringList titulos;
        ui::testing::Script script;
        script.Modal([&](QDialog& d) {
            TFrmPideCliente& f = Prompt(d);
            EXPECT_EQ(QApplication::focusWidget(), f.edtBuscar);
            QTest::keyClicks(f.edtBuscar, "1");
            Teclea(f.edtBuscar, sale);
            EXPECT_EQ(QApplication::focusWidget(), f.GridClientes);
            EXPECT_EQ(Columna(f, "numero_cliente"), QStringList({"1", "12"}));
            // leaving again without typing searches nothing more
            Teclea(f.GridClientes, Qt::Key_Down);
            Teclea(f.GridClientes, Qt::Key_Escape);
            Teclea(f.edtBuscar, sale);
            // Still on 12, where Down had left it. A repeated search would have rebuilt the list
            // and gone back to its first row, customer 1.
            EXPECT_EQ(f.qryConsulta->FieldByName("numero_cliente").AsString().trimmed(), "12");
            // Back to the first row, so that the Enter below takes customer 1, the number typed.
            Teclea(f.GridClientes, Qt::Key_Up);
            for (int i = 0; i < f.GridClientes->model()->columnCount(); ++i)
                titulos << f.GridClientes->model()->headerData(i, Qt::Horizontal).toString();
            Teclea(QApplication::focusWidget(), Qt::Key_Return);
            return ui::testing::DialogResult;
        });
        EXPECT_TRUE(PideCliente(false, false, true));
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(Encabezado("NumeroCliente"), "1");
        EXPECT_EQ(titulos.mid(0, 7), QStringList({"Número", "Sucursal", "Nombre", "RFC", "No. Alterno",
                                                  "Teléfono", "No. Frecuente"}));
        EXPECT_FALSE(titulos.contains("numero_cliente"));
    }
}

// By keys, reopening the prompt on a sale that already has its customer:
// the grid has the focus and the box shows that customer. What the cashier
// types then, straight away or after Esc, is a new search text in place of
// the one shown, and Tab, Enter takes the customer typed.
TEST_F(PideClienteTest, ReopenedOnTheSaleCustomerTheTypedTextIsSearchedBeforeEnterChooses)
{
    gIndiceBusquedaInicialClientes = 0;   // numero_cliente
    // Customer 10 is the one of the sale and also begins with "1". Typing "1" must therefore take
    // customer 1 and not stay on the one already shown.
    Cliente(1, propia, "ANA");
    Cliente(10, propia, "BETO");
    Cliente(30, propia, "DORA");
    const struct {
        const char* nombre;
        QStringList teclas;   // "Esc" or the text typed
        const char* elegido;
    } casos[] = {
        {"1 en la rejilla", {"1"}, "1"},
        {"Esc y 1", {"Esc", "1"}, "1"},
        {"30 en la rejilla", {"30"}, "30"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        InicializaEstadoVenta();
        venta->LimpiaVenta();
        venta->AsignaClienteVenta(10, 0, propia, "BETO", "", 0);
        ui::testing::Script script;
        script.Modal([&](QDialog& d) {
            TFrmPideCliente& f = Prompt(d);
            EXPECT_EQ(QApplication::focusWidget(), f.GridClientes);
            EXPECT_EQ(f.edtBuscar->text(), "10");
            for (const QString& t : c.teclas) {
                // "Esc" in the list stands for the key; any other entry is typed character by
                // character. In "30" the first digit goes to the grid and the focus is asked for
                // again before the second.
                if (t == "Esc")
                    Teclea(QApplication::focusWidget(), Qt::Key_Escape);
                else
                    for (const QChar ch : t)   // each key to the control that has the focus then
                        QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
            }
            // The typed text replaces the one shown: after "1" the box reads "1", not "101" or
            // "110".
            EXPECT_EQ(f.edtBuscar->text(), c.teclas.last());
            Teclea(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), f.GridClientes);
            Teclea(QApplication::focusWidget(), Qt::Key_Return);
            return ui::testing::DialogResult;
        });
        EXPECT_TRUE(PideCliente(false, false, true));
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(Encabezado("NumeroCliente"), c.elegido);
    }
}
