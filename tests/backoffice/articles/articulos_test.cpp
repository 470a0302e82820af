// The article form through the catalogue harness, at branch 001 with the
// head-office exchange on (head office 000): opening and the pages the
// switches show, adding with its rows and change log, the checks that
// refuse a save, the department taxes, the kit price, deleting with its
// stock rule and its one transaction, cancelling a new article, the
// search by barcode and the "General" listing.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "backoffice/articles/CvnCatArticulo.h"
#include "backoffice/articles/CvnConsultaSatelite.h"
#include "core/search/CvnRejillaDetalle.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposScanner.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFormas.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/Query.h"
#include "platform/report/Output.h"
#include "support/CasosDorados.h"
#include "support/Pty.h"
#include "support/Teclado.h"
#include "support/corvanta/ArnesCatalogo.h"
#include "support/corvanta/EscanerPrueba.h"
#include <QSerialPort>
#include <QPushButton>
#include <QMenu>
#include <QContextMenuEvent>
#include <unistd.h>

namespace {

using ui::testing::Script;

// Sets up the rows the tests below share: the functions, the branches, a supplier and some rows
// hanging from articles 1001 and 1002, which it expects to find already. It is handed to the
// harness as a template argument. An ASSERT here leaves only this function, so a failed seed shows
// as a failure of its own and perhaps as later ones.
void SiembraArticulos()
{
    for (const int f : {222, 223, 263}) {
        ASSERT_EQ(test::SiembraFuncion(f, "ARTICULOS " + QString::number(f), true), "");
    }
    // The update below changes rows but adds none, so one row of generales has to exist before it.
    if (test::Valor("select count(*) from generales").toInt() == 0) {
        ASSERT_EQ(test::InsertaFila("generales", {{"autoinc", 1}}), "");
    }
    // Branch 001 is not the head office 000, so the form opens as a branch. The separator "/" is
    // what makes the code X/1 invalid in the validation test.
    ASSERT_EQ(test::Exec("update generales set numero_sucursal = '001', sucursal_matriz = '000', "
                         "separador_articulos = '/'"),
              "");
    for (const char* s : {"000", "001", "002"})
        ASSERT_EQ(test::InsertaFila("sucursales", {{"id_sucursal", s}, {"nombre", QString("SUCURSAL ") + s},
                                                   {"servidor", "srv"}, {"base_datos", "bd"}}),
                  "");
    ASSERT_EQ(test::InsertaFila("provedores_maestro", {{"cod_provedor", "P1"}, {"nombre", "PROVEEDOR UNO"}}), "");
    ASSERT_EQ(test::InsertaFila("categorias_definicion", {{"cod_definicion", "3"}, {"descripcion", ""}}), "");
    // a barcode that only branch 002 knows
    ASSERT_EQ(test::InsertaFila("articulos_existencias", {{"cod_articulo", "1001"}, {"sucursal", "002"},
                                                          {"cod_barras", "7501"}}),
              "");
    // Together with the supplier row below, this gives 1001 rows in several tables, so the
    // cancelling test can tell whether F4 on a typed existing code removed something that was not
    // its own.
    ASSERT_EQ(test::InsertaFila("articulos_componentes", {{"cod_articulo_base", "1001"}, {"cod_componente", "1002"},
                                                          {"cantidad", 1}}),
              "");
    ASSERT_EQ(test::InsertaFila("provedores_costos", {{"cod_articulo_base", "1001"}, {"cod_provedor", "P1"},
                                                      {"estatus", "N"}}),
              "");
}

// An article straight into the tables: master, stock rows by branch.
void Articulo(const QString& codigo, const QList<QPair<QString, double>>& existencias,
              const QString& kit = QStringLiteral("N"))
{
    // The article gets department 01, VAT code A and both descriptions made from its code, as in
    // "D XA". Passing "S" as kit makes it an article with components.
    ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", codigo}, {"descripcion_corta", "D " + codigo},
                                                      {"descripcion_larga", "D " + codigo}, {"cod_cate1", "01"},
                                                      {"cod_iva", "A"}, {"tiene_componentes", kit}}),
              "");
    // One stock row per branch listed, without attributes and at price 10. An empty list leaves
    // the article with no stock row, which some tests need so that they can add their own.
    for (const auto& [sucursal, existencia] : existencias)
        ASSERT_EQ(test::InsertaFila("articulos_existencias", {{"cod_articulo", codigo}, {"sucursal", sucursal},
                                                              {"existencia", existencia}, {"precio_venta", 10}}),
                  "");
}

// Runs the tests on the open article form, with helpers to find an article, type a new one and
// count its rows. The harness supplies the menu, the form and the key helpers; this class supplies
// the two names that lead it to the form. The helpers with an ASSERT return void and leave only
// themselves when they fail, so the test goes on after them.
class Articulos : public test::ArnesCatalogo<TfrmCatArticulo, SiembraArticulos> {
protected:
    // The globals are set before the harness starts, because the form decides on its pages and
    // switches while it opens.
    void SetUp() override
    {
        gEnlaceConcentrador = 1;
        gUsaSeries = false;
        gEsFarmacia = false;
        ArnesCatalogo::SetUp();
    }
    // The form is taken down first and the globals go back after it, so that no later test
    // inherits the exchange, the series or the pharmacy switch.
    void TearDown() override
    {
        ArnesCatalogo::TearDown();
        gEnlaceConcentrador = 0;
        gUsaSeries = false;
        gEsFarmacia = false;
    }
    QString EntradaMenu() const override { return "mnuArticulos"; }
    QString NombreForma() const override { return "frmCatArticulo"; }

    // Articles put straight into the tables are not in the rows the form already holds; the
    // refresh reads them before the search by code.
    void Ubica(const QString& codigo)
    {
        forma->sMnRefreshClick();
        ASSERT_TRUE(forma->Datos()->Locate("cod_articulo", codigo)) << codigo.toStdString();
    }
    // Picks the entry whose text begins with the code. When nothing matches, the selection stays
    // as it was; when several do, the last one wins.
    void Departamento(const QString& codigo)
    {
        QComboBox* c = Control<QComboBox>("cmbCatego1");
        for (int i = 0; i < c->count(); ++i)
            if (c->itemText(i).startsWith(codigo))
                c->setCurrentIndex(i);
    }
    // F5 with code, descriptions and a department; F3 is left to the caller.
    void Captura(const QString& codigo, const QString& corta = "NUEVO")
    {
        // The order matters: leaving the code box makes the form write the stock row for the new
        // code, and leaving the short description is what the empty alternate code is for. After
        // this the form is in ALTA with a row already in articulos_existencias, even though
        // nothing has been saved.
        Tecla("F5");
        Escribe("dbeClave", codigo);
        Escribe("dbeDescCorta", corta);
        Escribe("edtCodigoAlterno", "");   // leaves the short description
        Departamento("01");
    }
    int Filas(const QString& tabla, const QString& condicion) { return test::CuentaFilas(tabla, condicion); }
    // Every row the article has anywhere.
    int TodasLasFilas(const QString& c)
    {
        // Adds up the counts of seven tables. An article with its master row, two stock rows and
        // one row in each of the other five gives 1 + 2 + 5 = 8, the figure the deletion test
        // expects.
        const QString q = "'" + c + "'";
        return Filas("articulos_maestro", "cod_articulo = " + q) + Filas("articulos_existencias", "cod_articulo = " + q) +
               Filas("articulos_componentes", "cod_articulo_base = " + q) +
               Filas("provedores_costos", "cod_articulo_base = " + q) +
               Filas("articulos_precios_variables", "cod_articulo = " + q) +
               Filas("articulos_series", "cod_articulo = " + q) + Filas("articulos_genericos", "cod_articulo = " + q);
    }
};

// Opens the form under three settings in turn: a branch with the switches off, the head office
// with series and pharmacy on, and a user without rights. The settings are read on opening, so
// each change needs a new form and, for the branch number, a new load of the general data.
TEST_F(Articulos, AperturaPaginasYDerechos)
{
    // the exchange on at a branch: no branch prices; switches off: no series, no generics
    QTabWidget* paginas = Control<QTabWidget>("pagDetalle");
    // The lambda takes paginas by reference, so once the pointer is set to the second form's tabs
    // the same checks read that form.
    const auto visible = [&](const char* nombre) {
        return paginas->isTabVisible(paginas->indexOf(Control(nombre)));
    };
    EXPECT_FALSE(visible("TabSerie"));
    EXPECT_FALSE(visible("TabGenericos"));
    EXPECT_FALSE(visible("tabPreciosSucursales"));
    EXPECT_FALSE(Control<QLineEdit>("dbeCostoPromedio")->isReadOnly());
    EXPECT_EQ(Control<QDateEdit>("dtpEntrada")->displayFormat(), "dd/MM/yyyy");
    // Form, menu and data module are taken down in this order before the settings change, and
    // built again in the opposite order below.
    forma->close();
    menu.reset();
    test::DescartaDMCorvanta(dmCorvanta);

    // the head office with series and pharmacy, a user without 263
    ASSERT_EQ(test::Exec("update generales set numero_sucursal = '000'"), "");
    ASSERT_EQ(test::Exec("delete from fun_derechos where clave = '00' and funcion = 263"), "");
    gUsaSeries = true;
    gEsFarmacia = true;
    dmCorvanta = test::ConectaDMCorvanta();
    dm->CargaGenerales();
    menu = std::make_unique<TfrmMenuCatalogos>();
    menu->show();
    // The rights go by gUsuario, so it is set before the form opens: user 00 has lost function
    // 263, and both average cost boxes are expected to be read-only for that reason.
    gUsuario = "00";
    forma = AbreForma();
    ASSERT_TRUE(forma);
    paginas = Control<QTabWidget>("pagDetalle");
    EXPECT_TRUE(visible("TabSerie"));
    EXPECT_TRUE(visible("TabGenericos"));
    EXPECT_TRUE(visible("tabPreciosSucursales"));
    EXPECT_TRUE(Control<QLineEdit>("dbeCostoPromedio")->isReadOnly());
    EXPECT_TRUE(Control<QLineEdit>("dbeCostoPromedio1")->isReadOnly());
    // Puts back the branch number and the right taken away above, and loads them again, before the
    // form closes.
    ASSERT_EQ(test::Exec("update generales set numero_sucursal = '001'"), "");
    ASSERT_EQ(test::InsertaFila("fun_derechos", {{"grupo_usuario", "U"}, {"clave", "00"}, {"funcion", 263},
                                                 {"permite", "S"}, {"otorga", "S"}}),
              "");
    dm->CargaGenerales();
    forma->sMnCerrarClick();
    // A form closed this way is deleted by a posted event. No event loop runs here, so the event
    // is sent by hand; otherwise the menu would still find the form.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(menu->Forma("frmCatArticulo"), nullptr);

    // without 222 the entry opens nothing
    ASSERT_EQ(test::Exec("delete from fun_usuarios where clave_usuario = 'ZZ'"), "");
    // The user exists but has no row in fun_derechos, so the entry has to ask for someone else's
    // authorisation, and the dialog is answered with 0.
    ASSERT_EQ(test::InsertaFila("fun_usuarios", {{"clave_usuario", "ZZ"}, {"nombre", "SIN DERECHOS"}}), "");
    gUsuario = "ZZ";
    Script script;
    script.Modal(0);   // nobody authorises
    menu->Accion("mnuArticulos")->trigger();
    EXPECT_EQ(menu->Forma("frmCatArticulo"), nullptr);
}

// Follows the search column through the fourth panel of the status bar: F2 goes to the next column
// and Shift+F2 to the one before, and the panel must name each by its heading.
TEST_F(Articulos, BarraDeEstadoNombraElTituloDeLaColumnaDeBusqueda)
{
    forma->PageControl->setCurrentWidget(forma->TbShtGrid);
    auto* busca = Control<QLineEdit>("edtBusca");
    ASSERT_TRUE(busca->hasFocus());
    auto* rejilla = Control<QTableView>("DBGrid");
    EXPECT_EQ(rejilla->model()->headerData(0, Qt::Horizontal).toString(), "Código Artículo");
    EXPECT_EQ(forma->Panel(3), "Buscar por Código Artículo");
    QTest::keyClick(busca, Qt::Key_F2);
    EXPECT_EQ(forma->Panel(3), "Buscar por Código Alterno");
    QTest::keyClick(busca, Qt::Key_F2);
    EXPECT_EQ(forma->Panel(3), "Buscar por Descripción Corta");
    // a column the form titles nowhere still reads in words, never as its field
    QTest::keyClick(busca, Qt::Key_F2, Qt::ShiftModifier);
    // From the third column, two steps back lead to the first, and the third step wraps round to
    // the last. That one is expected to be the last field of the query, whose raw name must not
    // show.
    QTest::keyClick(busca, Qt::Key_F2, Qt::ShiftModifier);
    QTest::keyClick(busca, Qt::Key_F2, Qt::ShiftModifier);
    const int ultima = rejilla->model()->columnCount() - 1;
    const QString campo = forma->Datos()->Fields(forma->Datos()->FieldCount() - 1).FieldName();
    const QString titulo = rejilla->model()->headerData(ultima, Qt::Horizontal).toString();
    EXPECT_NE(titulo, campo);
    EXPECT_FALSE(titulo.contains('_')) << titulo.toStdString();
    EXPECT_EQ(forma->Panel(3), "Buscar por " + titulo);
}

// A character the database cannot hold ("Ж", "✓") typed in the grid's
// search box is refused there with a Spanish notice: the box keeps its
// text, the grid its rows, and nothing reaches the server. A search the
// server refuses all the same leaves the rows and the statement behind them:
// F5 brings them again and the next search runs.
TEST_F(Articulos, UnaBusquedaConCaracteresAjenosSeRehusaYLaRejillaConservaSusFilas)
{
    forma->PageControl->setCurrentWidget(forma->TbShtGrid);
    auto* busca = Control<QLineEdit>("edtBusca");
    ASSERT_TRUE(busca->hasFocus());
    const int filas = forma->Datos()->RecordCount();
    ASSERT_GT(filas, 1);
    int enviadas = 0;
    // The hook sees each statement before it runs: an empty answer lets it through, and a text
    // would refuse it with that message. Here it only counts the searches, recognised by " like ".
    data::SetStatementFault([&enviadas](data::Connection&, const QString& sql) -> QString {
        enviadas += sql.contains(" like ") ? 1 : 0;
        return {};
    });
    {
        Script script;
        // One notice is expected for each of the two characters; Done() below fails if either of
        // them does not come.
        script.Modal(1).Modal(1);
        for (const char* ajeno : {"Ж", "✓"}) {
            busca->setFocus();
            // The key event carries the character as its text, because neither character has a key
            // code that keyClick could send.
            QTest::sendKeyEvent(QTest::Click, busca, Qt::Key_unknown, QString::fromUtf8(ajeno), Qt::NoModifier);
            QApplication::processEvents();
            QTest::keyClick(busca, Qt::Key_Return);
        }
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        ASSERT_EQ(script.Records(ui::testing::Kind::Modal).size(), 2);
        EXPECT_TRUE(script.Records(ui::testing::Kind::Modal)[0].text.contains(
            QString::fromUtf8("No se puede buscar con los caracteres: Ж")))
            << script.Texts().join('|').toStdString();
        EXPECT_TRUE(script.Records(ui::testing::Kind::Modal)[1].text.contains(QString::fromUtf8("✓")));
    }
    // The box was empty before, so keeping its text means that it is still empty: the refused
    // character never got in.
    EXPECT_EQ(busca->text(), "");
    EXPECT_EQ(forma->Datos()->RecordCount(), filas);
    EXPECT_EQ(enviadas, 0);

    // refused by the server: its message, and the rows it had
    data::SetStatementFault([](data::Connection&, const QString& sql) -> QString {
        return sql.contains(" like ") ? QStringLiteral("busqueda rehusada") : QString();
    });
    {
        Script script;
        busca->setFocus();
        QTest::keyClicks(busca, "A");
        QTest::keyClick(busca, Qt::Key_Return);
        EXPECT_EQ(test::Mensajes(script), QStringList{"busqueda rehusada"});
    }
    // The hook stays in force until it is replaced, so it is cleared before the refresh and the
    // search that have to reach the server.
    data::SetStatementFault({});
    EXPECT_EQ(forma->Datos()->RecordCount(), filas);
    forma->sMnRefreshClick();
    EXPECT_EQ(forma->Datos()->RecordCount(), filas);
    // the next search runs and lists its rows
    busca->setFocus();
    // The refused "A" is still in the box; selecting it makes the "1" replace it rather than
    // follow it.
    busca->selectAll();
    QTest::keyClicks(busca, "1");
    QTest::keyClick(busca, Qt::Key_Return);
    EXPECT_GT(forma->Datos()->RecordCount(), 0);
    EXPECT_TRUE(forma->Datos()->SQL().contains(" like "));
}

// Follows a new article from the keys to the tables: the master row, the stock row of branch 001,
// the entry in the change log for the exchange and the audit row.
TEST_F(Articulos, AltaEscribeMaestroExistenciaCambioYAuditoria)
{
    const auto antes = test::AuditoriaCambios(223).size();
    Script script;
    Captura("X1", "ARTICULO X1");
    // the stock row is written once the code is left, never with an empty code
    EXPECT_EQ(Filas("articulos_existencias", "cod_articulo = ''"), 0);
    EXPECT_EQ(Filas("articulos_existencias", "cod_articulo = 'X1' and sucursal = '001'"), 1);
    Escribe("dbePrecioVenta", "15.5");
    Tecla("F3");
    EXPECT_TRUE(test::Mensajes(script).isEmpty()) << script.Texts().join('|').toStdString();
    EXPECT_EQ(forma->Estado, "");
    // The expected text is the columns run together: S for modificado, activo and inventariable, P
    // for impide_venta_bajo_costo, A for cod_iva, and then ARTICULO X1. The long description was
    // not typed, so it must have been filled from the short one. A null in any column would make
    // the whole concat null and fail the check.
    EXPECT_EQ(test::Valor("select concat(modificado, activo, inventariable, impide_venta_bajo_costo, cod_iva, "
                          "descripcion_larga) from articulos_maestro where cod_articulo = 'X1'")
                  .toString(),
              "SSSPAARTICULO X1");
    // The row without attributes is the article's own stock row, and it must carry the price typed
    // after the row was written.
    EXPECT_EQ(test::Valor("select precio_venta from articulos_existencias where cod_articulo = 'X1' and "
                          "sucursal = '001' and cod_atributo1 = '' and cod_atributo2 = ''")
                  .toDouble(),
              15.5);
    EXPECT_EQ(Filas("articulos_existencias", "cod_articulo = ''"), 0);
    EXPECT_EQ(Filas("concentrador_modificados_articulos", "cod_articulo = 'X1' and accion_cm = 'A' and sucursal = '001'"),
              1);
    const auto filas = test::AuditoriaCambios(223);
    // Only the rows added since the count above are searched, so an audit row left by an earlier
    // run cannot satisfy the check.
    ASSERT_GE(filas.size(), antes + 1);
    EXPECT_TRUE(std::any_of(filas.begin() + antes, filas.end(), [](const test::FilaAuditoria& f) {
        return f.operacion == "A" && f.datos.trimmed() == QString::fromUtf8("Artículo: X1");
    }));
}

// Each case types an article with one thing wrong and presses F3. The save must answer with the
// exact messages, stay in ALTA and write no master row, no change log and no audit; F4 must then
// clear what the capture had already written.
TEST_F(Articulos, ValidacionRehusaSinEscribir)
{
    // llena makes the entry wrong after Captura and may be empty, as for X/1, where the code
    // itself is the mistake. mensajes lists the texts in order, since one case brings two.
    struct Caso {
        const char* nombre;
        const char* codigo;
        std::function<void()> llena;
        QStringList mensajes;
    };
    const Caso casos[] = {
        {"separador", "X/1", {}, {QString::fromUtf8("Codigo de artículo no permite usar el caracter /")}},
        {"dias", "XD", [this] {
             // The value is refused twice, with two different texts: once on leaving the box for
             // dbeCobroMinimo, where the message has a comma after "seleccionados", and once by F3
             // with 301 typed again and the focus still in the box.
             QTabWidget* p = Control<QTabWidget>("pagDetalle");
             p->setCurrentWidget(Control("tabPrecio"));
             Escribe("dbeDiasEntrega", "301");
             Escribe("dbeCobroMinimo", "1");   // leaves the days: refused with the comma
             Escribe("dbeDiasEntrega", "301");
         },
         {QString::fromUtf8("Los días de entrega seleccionados, no son válidos."),
          QString::fromUtf8("Los días de entrega seleccionados no son válidos.")}},
        {"barras de otro", "XB", [this] { Escribe("edtCodigoBarras", "7501"); },
         {QString::fromUtf8("El código de barras: 7501, ya lo tiene registrado el artículo: 1001")}},
        // stored whole or refused: it was cut to the column without a word
        {"observaciones de mas", "XO",
         [this] { Control<QPlainTextEdit>("dbmObservaciones")->setPlainText(QString(256, QLatin1Char('O'))); },
         {QString::fromUtf8("Observaciones admite 255 caracteres y el texto tiene 256: acórtelo.")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto auditoria = test::AuditoriaCambios(223).size();
        Script script;
        Captura(c.codigo);
        if (c.llena)
            c.llena();
        Tecla("F3");
        EXPECT_EQ(test::Mensajes(script), c.mensajes);
        EXPECT_EQ(forma->Estado, "ALTA");
        EXPECT_EQ(Filas("articulos_maestro", QString("cod_articulo = '%1'").arg(c.codigo)), 0);
        EXPECT_EQ(Filas("concentrador_modificados_articulos", QString("cod_articulo = '%1'").arg(c.codigo)), 0);
        EXPECT_EQ(test::AuditoriaCambios(223).size(), auditoria);
        Tecla("F4");
        // Captura had already written a stock row when the code box was left, so a count of 0 here
        // proves that F4 removes it.
        EXPECT_EQ(TodasLasFilas(c.codigo), 0);
    }
    // 300 days pass
    Script script;
    Captura("XE");
    Control<QTabWidget>("pagDetalle")->setCurrentWidget(Control("tabPrecio"));
    Escribe("dbeDiasEntrega", "300");
    // The largest values that pass: 255 characters here and 300 days above, each one below the
    // refused 256 and 301.
    Control<QPlainTextEdit>("dbmObservaciones")->setPlainText(QString(255, QLatin1Char('O')));
    Tecla("F3");
    EXPECT_TRUE(test::Mensajes(script).isEmpty()) << script.Texts().join('|').toStdString();
    EXPECT_EQ(test::Valor("select dias_entrega from articulos_maestro where cod_articulo = 'XE'").toInt(), 300);
    EXPECT_EQ(test::Valor("select observaciones from articulos_maestro where cod_articulo = 'XE'").toString(),
              QString(255, QLatin1Char('O')));
}

// Takes the checks of the save one by one. Each case is valid except for its one fault, so exactly
// one message is due, and the test also looks at where the form leaves the user.
TEST_F(Articulos, CadaRevisionConSuMensajeYSuFoco)
{
    // each check of the save, reached past the ones before it: its one
    // message, the box that takes the focus and the page shown
    struct Caso {
        // foco is the object name of the box that must have the focus after the refusal. An empty
        // pagina or vacia means that the page or the emptied box is not checked for that case.
        const char* nombre;
        const char* codigo;
        std::function<void()> llena;
        const char* mensaje;
        const char* foco;
        const char* pagina = "";
        const char* vacia = "";   // a box the refusal empties
    };
    const auto pagina = [this](const char* nombre) {
        Control<QTabWidget>("pagDetalle")->setCurrentWidget(Control(nombre));
    };
    const Caso casos[] = {
        {"sin corta", "XR1", [this] { Escribe("dbeDescCorta", ""); }, "Debe registrar la Descripción corta.",
         "dbeDescCorta"},
        {"sin larga", "XR2", [this] { Escribe("dbeDescLarga", ""); }, "Debe registrar la Descripción larga.",
         "dbeDescLarga"},
        {"sin departamento", "XR3", [this, pagina] {
             // The case moves to the price page after clearing the department, so finding
             // tabClasificacion in front afterwards shows that the refusal changed the page
             // itself.
             Control<QComboBox>("cmbCatego1")->setCurrentIndex(0);
             pagina("tabPrecio");
         },
         "Debe seleccionar el Departamento.", "cmbCatego1", "tabClasificacion"},
        {"alterno de otro", "XR4", [this] {
             // OTRO receives the alternate code only now, by a direct update, so the collision is
             // with a row the open form has not read.
             ASSERT_EQ(test::Exec("update articulos_maestro set cod_alterno = 'ALTR' where cod_articulo = 'OTRO'"), "");
             Escribe("edtCodigoAlterno", "ALTR");
         },
         "El código alterno: ALTR, ya lo tiene registrado el artículo: OTRO", "edtCodigoAlterno"},
        {"moneda", "XR5", [this, pagina] {
             // The currency is typed on the price page and the test then leaves that page. The
             // save has to bring the page back, empty the box and put the focus in it.
             pagina("tabPrecio");
             Escribe("dbeMoneda", "DLS");
             pagina("tabClasificacion");
         },
         "La forma de pago de la moneda, no se encuentra registrada.", "dbeMoneda", "tabPrecio", "dbeMoneda"},
        {"ya registrado", "XR6", [this] { Articulo("XR6", {}); }, "El artículo: XR6, ya se encuentra registrado.",
         "dbeClave", "", "dbeDescCorta"},
    };
    // OTRO must exist before the loop, because the alternate code case gives it the code ALTR and
    // expects it to be named in the message.
    Articulo("OTRO", {});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Script script;
        Captura(c.codigo);
        if (c.llena)
            c.llena();
        Tecla("F3");
        EXPECT_EQ(test::Mensajes(script), QStringList{QString::fromUtf8(c.mensaje)});
        EXPECT_EQ(forma->Estado, "ALTA");
        QWidget* foco = QApplication::focusWidget();
        EXPECT_EQ(foco ? foco->objectName() : QString(), c.foco);
        if (*c.pagina) {
            EXPECT_EQ(Control<QTabWidget>("pagDetalle")->currentWidget()->objectName(), c.pagina);
        }
        if (*c.vacia) {
            EXPECT_EQ(Control<QLineEdit>(c.vacia)->text(), "") << c.vacia;
        }
        Tecla("F4");
    }
    // XR6 is left out because its own case puts that article into the tables after the code was
    // typed, which is what makes the save find it already registered.
    EXPECT_EQ(Filas("articulos_maestro", "cod_articulo like 'XR%' and cod_articulo <> 'XR6'"), 0);
}

// An alternate code the till would find first as another article is
// refused when the box is left (another's barcode, another's code), the
// code kept in its box, selected, with the focus; F3 refuses the same codes.
TEST_F(Articulos, ElCodigoAlternoNoTapaAOtroArticulo)
{
    // The stock row is needed because the barcode is kept there; without it the update below would
    // change nothing and 7509 would belong to nobody.
    Articulo("OTRA", {{"001", 0}});
    ASSERT_EQ(test::Exec("update articulos_existencias set cod_barras = '7509' where cod_articulo = 'OTRA'"), "");
    const struct {
        const char* alterno;
        const char* mensaje;
    } casos[] = {
        {"7509", "El código de barras: 7509, ya lo tiene registrado el artículo: OTRA"},
        {"OTRA", "Código OTRA ya fue utilizado en el artículo D OTRA"},
    };
    Captura("XA1");
    // In the first round the code is refused on leaving the box with Tab. The refusal must leave
    // the text whole and selected, so that typing replaces it.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.alterno);
        {
            Script script;
            Escribe("edtCodigoAlterno", c.alterno);
            Tecla("Tab");
            EXPECT_EQ(test::Mensajes(script), QStringList{QString::fromUtf8(c.mensaje)});
        }
        // the refused code stays, selected, to be mended
        EXPECT_EQ(Control<QLineEdit>("edtCodigoAlterno")->text(), c.alterno);
        EXPECT_EQ(Control<QLineEdit>("edtCodigoAlterno")->selectedText(), c.alterno);
        QWidget* foco = QApplication::focusWidget();
        EXPECT_EQ(foco ? foco->objectName() : QString(), "edtCodigoAlterno");
    }
    // In the second round F3 is pressed with the focus still in the box, so the save has to make
    // the same check without relying on the one made on leaving.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.alterno);
        Script script;
        Escribe("edtCodigoAlterno", c.alterno);
        Tecla("F3");
        EXPECT_EQ(test::Mensajes(script), QStringList{QString::fromUtf8(c.mensaje)});
        EXPECT_EQ(forma->Estado, "ALTA");
        EXPECT_EQ(Control<QLineEdit>("edtCodigoAlterno")->text(), c.alterno);
    }
    Tecla("F4");
    EXPECT_EQ(Filas("articulos_maestro", "cod_articulo = 'XA1'"), 0);
}

// An edit that leaves the department alone must leave the stored tax code alone too; choosing
// another department replaces it.
TEST_F(Articulos, SoloElDepartamentoReescribeLosImpuestos)
{
    Articulo("XT", {{"001", 0}});
    // taxes stored unlike the department's: kept while the department stays
    ASSERT_EQ(test::Exec("update articulos_maestro set cod_iva = 'T' where cod_articulo = 'XT'"), "");
    Ubica("XT");
    Script script;
    // The first edit touches only the long description, so the T set by hand survives. The second
    // moves the article to department 02, and the stored pair becomes 02 and E, read together as
    // 02E.
    Tecla("F7");
    Escribe("dbeDescLarga", "OTRA DESCRIPCION");
    Tecla("F3");
    EXPECT_EQ(test::Valor("select cod_iva from articulos_maestro where cod_articulo = 'XT'").toString(), "T");
    Tecla("F7");
    Departamento("02");
    Tecla("F3");
    EXPECT_TRUE(test::Mensajes(script).isEmpty()) << script.Texts().join('|').toStdString();
    EXPECT_EQ(test::Valor("select concat(cod_cate1, cod_iva) from articulos_maestro where cod_articulo = 'XT'").toString(),
              "02E");
}

// On saving a kit, its price is compared with the total of its components after rounding to cents.
// Equal amounts pass in silence; different ones bring a question, and a yes takes the total as the
// price.
TEST_F(Articulos, PrecioDelKitPorSusComponentes)
{
    // The kit is created at price 10, and its one component, quantity 1 at 10.004, is set just
    // below, so the two amounts differ only beyond the cents.
    Articulo("XK", {{"001", 0}}, "S");
    ASSERT_EQ(test::InsertaFila("articulos_componentes", {{"cod_articulo_base", "XK"}, {"cod_componente", "1002"},
                                                          {"cantidad", 1}, {"precio", 10.004}}),
              "");
    Ubica("XK");
    {
        // 10.004 and 10.00 round alike: nothing asked; the costs become the totals
        Script script;
        Tecla("F7");
        Tecla("F3");
        EXPECT_TRUE(script.Records().isEmpty()) << script.Texts().join('|').toStdString();
        EXPECT_EQ(test::Valor("select concat(precio_venta, '/', costo_promedio) from articulos_existencias where "
                              "cod_articulo = 'XK' and sucursal = '001'")
                      .toString(),
                  "10/15.8");
    }
    // Now the component adds up to 12 against a kit price of 10, so saving must ask. The answer 6
    // is the yes button, and the price in the stock row becomes 12.
    ASSERT_EQ(test::Exec("update articulos_componentes set precio = 12 where cod_articulo_base = 'XK'"), "");
    Script script;
    script.Modal(6);   // Sí
    Tecla("F7");
    Tecla("F3");
    ASSERT_EQ(script.Records().size(), 1);
    EXPECT_TRUE(script.Records().first().text.contains("Desea cambiar el precio con el importe de los componentes ?"));
    EXPECT_EQ(test::Valor("select precio_venta from articulos_existencias where cod_articulo = 'XK' and sucursal = '001'")
                  .toDouble(),
              12);
}

// XA holds half a piece at this branch and XC holds 3 only at branch 002, so the rule must look at
// every branch and must count fractions. F6 itself refuses: the form stays out of BAJA, and there
// is no deletion left to confirm or cancel.
TEST_F(Articulos, BorradoConExistenciaEnCualquierSucursalSeRehusa)
{
    Articulo("XA", {{"001", 0.5}});
    Articulo("XC", {{"001", 0}, {"002", 3}});
    for (const char* codigo : {"XA", "XC"}) {
        SCOPED_TRACE(codigo);
        Ubica(codigo);
        Script script;
        Tecla("F6");
        EXPECT_EQ(test::Mensajes(script), QStringList{QString::fromUtf8("No se puede borrar un artículo con existencia")});
        EXPECT_EQ(forma->Estado, "");
        EXPECT_EQ(Filas("articulos_maestro", QString("cod_articulo = '%1'").arg(codigo)), 1);
    }
}

// Deletes two articles that have rows in seven tables. For XF the database refuses one of the
// deletes, and the whole operation must be undone; for XG it goes through, and the change log and
// the audit must say so.
TEST_F(Articulos, BorradoQuitaTodoEnUnaTransaccion)
{
    // Gives an article two stock rows and one row in each of the other tables counted by
    // TodasLasFilas, 8 in all, so that a table the deletion forgot would show in the count.
    const auto llena = [](const QString& c) {
        Articulo(c, {{"001", 0}, {"002", 0}});
        ASSERT_EQ(test::InsertaFila("articulos_componentes", {{"cod_articulo_base", c}, {"cod_componente", "1002"},
                                                              {"cantidad", 1}}),
                  "");
        ASSERT_EQ(test::InsertaFila("provedores_costos", {{"cod_articulo_base", c}, {"cod_provedor", "P1"}}), "");
        ASSERT_EQ(test::InsertaFila("articulos_precios_variables", {{"cod_articulo", c}, {"cantidad_maxima", 5}}), "");
        ASSERT_EQ(test::InsertaFila("articulos_series", {{"cod_articulo", c}, {"numero_serie", "S1"}}), "");
        ASSERT_EQ(test::InsertaFila("articulos_genericos", {{"cod_articulo", c}, {"codigo_sustancia", "PARA"}}), "");
    };
    llena("XF");
    llena("XG");
    // The trigger rejects the stock rows of XF alone. The error comes from the server in the
    // middle of the deletion, which a check made in the form beforehand could not imitate.
    ASSERT_EQ(test::Exec("create trigger falla_borrado before delete on articulos_existencias for each row "
                         "begin if old.cod_articulo = 'XF' then signal sqlstate '45000' set message_text = "
                         "'borrado rechazado'; end if; end"),
              "");
    {
        // the stock rows refuse to go: nothing goes, nothing is announced
        Ubica("XF");
        Script script;
        // F6 only puts the form in BAJA and F3 carries the deletion out. After the failure the
        // form is still in BAJA with all 8 rows in place, so F4 is needed to leave that state.
        Tecla("F6");
        Tecla("F3");
        EXPECT_EQ(script.Texts().size(), 1);
        EXPECT_EQ(forma->Estado, "BAJA");
        EXPECT_EQ(TodasLasFilas("XF"), 8);
        EXPECT_EQ(Filas("concentrador_modificados_articulos", "cod_articulo = 'XF'"), 0);
        EXPECT_EQ(Filas("concentrador_modificados", "codigo1 = 'XF'"), 0);
        Tecla("F4");
    }
    // The trigger belongs to the table and would outlive this test, so it is dropped before going
    // on.
    ASSERT_EQ(test::Exec("drop trigger falla_borrado"), "");
    const auto auditoria = test::AuditoriaCambios(223).size();
    Ubica("XG");
    Script script;
    Tecla("F6");
    Tecla("F3");
    EXPECT_TRUE(test::Mensajes(script).isEmpty()) << script.Texts().join('|').toStdString();
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(TodasLasFilas("XG"), 0);
    EXPECT_EQ(Filas("concentrador_modificados_articulos", "cod_articulo = 'XG' and accion_cm = 'B'"), 1);
    // The supplier cost is announced in a log of its own, under prco with article and supplier as
    // its two codes, apart from the article's entry above.
    EXPECT_EQ(Filas("concentrador_modificados",
                    "id_tabla = 'prco' and codigo1 = 'XG' and codigo2 = 'P1' and accion_cm = 'B' and sucursal = '001'"),
              1);
    const auto filas = test::AuditoriaCambios(223);
    // The count must grow by exactly one, so the rows removed along with the article may not add
    // audit rows of their own.
    ASSERT_EQ(filas.size(), auditoria + 1);
    EXPECT_TRUE(std::any_of(filas.begin(), filas.end(), [](const test::FilaAuditoria& f) {
        return f.operacion == "B" && f.datos.trimmed() == QString::fromUtf8("Artículo: XG");
    }));
}

// Cancelling a new article has to remove what was written for its code while it was being typed,
// and nothing that belongs to an article that already existed.
TEST_F(Articulos, CancelarUnaAltaQuitaSoloLoSuyo)
{
    Script script;
    Captura("X2");
    // rows the grids posted for the new code
    ASSERT_EQ(test::InsertaFila("articulos_componentes", {{"cod_articulo_base", "X2"}, {"cod_componente", "1002"},
                                                          {"cantidad", 1}}),
              "");
    ASSERT_EQ(test::InsertaFila("provedores_costos", {{"cod_articulo_base", "X2"}, {"cod_provedor", "P1"}}), "");
    Tecla("F4");
    EXPECT_EQ(TodasLasFilas("X2"), 0);
    // Removing the supplier cost of X2 is announced as a deletion, although the article itself was
    // never saved.
    EXPECT_EQ(Filas("concentrador_modificados", "id_tabla = 'prco' and codigo1 = 'X2' and accion_cm = 'B'"), 1);

    // an existing article typed as the code and F4 before leaving it
    const int antes = TodasLasFilas("1001");
    // The code box is not left before F4, so the form has not yet noticed that 1001 exists. A
    // cleanup that went by the code in the box would wipe the rows of a real article.
    Tecla("F5");
    Escribe("dbeClave", "1001");
    Tecla("F4");
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(TodasLasFilas("1001"), antes);
    EXPECT_EQ(Filas("provedores_costos", "cod_articulo_base = '1001'"), 1);
}

// F4 from a look-up box (the code, the currency): "F2 Consulta" stays only
// while the focus is still in such a box.
TEST_F(Articulos, CancelarNoDejaLaAyudaDeConsulta)
{
    // Both boxes offer the look-up, so each shows "F2 Consulta" while it has the focus, and the
    // help must not survive the cancel on its own.
    Script script;
    for (const char* caja : {"dbeClave", "dbeMoneda"}) {
        SCOPED_TRACE(caja);
        Tecla("F5");
        Escribe("dbeClave", "X3");
        Control<QLineEdit>(caja)->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(forma->Panel(2), "F2 Consulta");
        Tecla("F4");
        QApplication::processEvents();
        // Where the focus lands after F4 is not fixed here. The expected text is worked out from
        // the consultaF2 property of the box that has it, and is empty when no box has the focus.
        const QWidget* foco = QApplication::focusWidget();
        const bool enConsulta = foco && foco->property("consultaF2").toBool();
        EXPECT_EQ(forma->Panel(2), enConsulta ? "F2 Consulta" : "")
            << (foco ? foco->objectName().toStdString() : "sin foco");
    }
}

// A row typed into a grid and posted as leaving it does; the texts shown.
QStringList CapturaRenglon(TRejillaDetalle* rejilla, const test::Valores& valores)
{
    // The script is local, so the texts returned belong to this row only. The values go straight
    // into the dataset and not through the cell editors; the rules tested are therefore those
    // applied when the row is posted. What Guarda answers is ignored because a refusal is a valid
    // outcome for the callers.
    Script script;
    EXPECT_TRUE(rejilla->Agrega());
    data::Query* d = rejilla->Datos();
    for (const auto& [campo, valor] : valores)
        d->FieldByName(campo).SetAsVariant(valor);
    rejilla->Guarda();
    QCoreApplication::processEvents();   // a refused row goes once the post is over
    return test::Mensajes(script);
}

// Posts component rows into the grid of a kit and checks, for each, the message and what the table
// then holds. Rows refused with a message must stay open with their values; the two accepted ones
// must also feed the kit's price total.
TEST_F(Articulos, RejillaDeComponentes)
{
    Articulo("XK2", {{"001", 0}}, "S");
    Articulo("XP", {{"001", 0}});
    // The scale mark is what lets XP be added as 0.5, while 1002, which is not given the mark
    // here, is refused for the same quantity.
    ASSERT_EQ(test::Exec("update articulos_maestro set usa_bascula = 'S' where cod_articulo = 'XP'"), "");
    // an article with attributes, known at this branch by its barcode
    Articulo("XR", {});
    // XR has this stock row only, with attributes CH and AZ and its own barcode, so typing XRB1
    // must bring the article and both attributes into the component row.
    ASSERT_EQ(test::InsertaFila("articulos_existencias", {{"cod_articulo", "XR"}, {"sucursal", "001"},
                                                          {"cod_atributo1", "CH"}, {"cod_atributo2", "AZ"},
                                                          {"cod_barras", "XRB1"}, {"precio_venta", 7}}),
              "");
    Ubica("XK2");
    Tecla("F7");
    auto* rejilla = Control<TRejillaDetalle>("dbgComponente");
    ASSERT_TRUE(rejilla->Editable());
    struct Caso {
        const char* nombre;
        const char* componente;
        double cantidad;
        const char* mensaje;
        const char* guardado;   // what stands in the table afterwards ("" none)
    };
    const Caso casos[] = {
        {"el mismo", "XK2", 1, "El componente no puede ser el mismo articulo", ""},
        {"fraccion por pieza", "1002", 0.5, "Este articulo no esta programado para aceptar cantidades fraccionarias",
         ""},
        {"cero", "1003", 0, "La cantidad del componente debe ser mayor a cero.", ""},
        {"fraccion pesada", "XP", 0.5, nullptr, "XP||0.5"},
        {"por barras con atributos", "XRB1", 1, nullptr, "XR|CH|AZ|1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QStringList textos = CapturaRenglon(rejilla, {{"cod_componente", c.componente}, {"cantidad", c.cantidad}});
        EXPECT_EQ(textos, c.mensaje ? QStringList{QString::fromUtf8(c.mensaje)} : QStringList{});
        if (c.mensaje) {
            // a refusal that says why keeps what was typed, to be corrected; Esc drops it
            EXPECT_EQ(rejilla->Datos()->State(), data::DataSetState::Insert);
            EXPECT_DOUBLE_EQ(rejilla->Datos()->FieldByName("cantidad").AsFloat(), c.cantidad);
            rejilla->Cancela();
        }
        EXPECT_NE(rejilla->Datos()->State(), data::DataSetState::Insert);
        // The stored row is read back as component, first attribute, second attribute if there is
        // one, and quantity: XP||0.5 has no attributes, XR|CH|AZ|1 has both. With no row
        // group_concat gives null, read as an empty text. The barcode case looks for XR because
        // the barcode itself is not what gets stored.
        const QString guardado =
            test::Valor("select group_concat(concat(cod_componente, '|', cod_compo_atributo1, "
                        "if(cod_compo_atributo2 = '', '', concat('|', cod_compo_atributo2)), '|', cantidad)) "
                        "from articulos_componentes where cod_articulo_base = 'XK2' and cod_componente = '" +
                        QString(c.componente == QString("XRB1") ? "XR" : c.componente) + "'")
                .toString();
        EXPECT_EQ(guardado, QString::fromUtf8(c.guardado));
    }
    EXPECT_EQ(Filas("articulos_componentes", "cod_articulo_base = 'XK2'"), 2);
    // the kit's price total follows the rows: 0.5 x 10 + 1 x 7
    EXPECT_EQ(forma->TotalPrecioKit, 12);
    Tecla("F4");
}

// The kit grid as the user works it: a price shows with its cents, and Tab
// and Shift+Tab go on to the form's other fields, from the grid and from a
// cell being typed in (what was typed is kept).
TEST_F(Articulos, RejillaDeComponentesMuestraCentavosYTabSale)
{
    // The kit starts with one row, 2 pieces of 1001 at 5, so the price must read 5.00 and the
    // quantity has a value for the typed 3 to replace.
    Articulo("XK4", {{"001", 0}}, "S");
    ASSERT_EQ(test::InsertaFila("articulos_componentes", {{"cod_articulo_base", "XK4"}, {"cod_componente", "1001"},
                                                          {"cantidad", 2}, {"precio", 5}}),
              "");
    Ubica("XK4");
    Tecla("F7");
    Control<QTabWidget>("pagDetalle")->setCurrentWidget(Control<QWidget>("tabComponentes"));
    auto* rejilla = Control<TRejillaDetalle>("dbgComponente");
    ASSERT_TRUE(rejilla->Editable());
    ASSERT_EQ(rejilla->model()->rowCount(), 1);
    EXPECT_EQ(rejilla->model()->index(0, 5).data().toString(), "5.00");
    // True when the focus is in another control of the form. A cell editor is a child of the grid,
    // so being in one does not count as having left.
    const auto fuera = [rejilla] {
        QWidget* foco = QApplication::focusWidget();
        return foco && foco != rejilla && !rejilla->isAncestorOf(foco);
    };
    for (const Qt::KeyboardModifiers teclas : {Qt::NoModifier, Qt::ShiftModifier}) {
        rejilla->setFocus();
        QTest::keyClick(rejilla, Qt::Key_Tab, teclas);
        EXPECT_TRUE(fuera()) << (teclas == Qt::ShiftModifier ? "Shift+Tab" : "Tab");
    }
    // "Cantidad" typed in, then Tab
    rejilla->setFocus();
    rejilla->setCurrentIndex(rejilla->model()->index(0, 4));
    // The first key both opens the editor of the quantity cell and types into it, so the focus
    // moves to the editor, and Tab has to be sent there.
    QTest::keyClick(rejilla, Qt::Key_3);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && rejilla->isAncestorOf(editor));
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_TRUE(fuera());
    EXPECT_EQ(rejilla->Datos()->FieldByName("cantidad").AsFloat(), 3);
    Tecla("F4");
}

// Takes a supplier row through a refused status, an accepted entry, a delete that the table
// rejects and one that works, checking after each step what reached the table, the change log and
// the audit.
TEST_F(Articulos, RejillaDeProveedores)
{
    Articulo("XS", {{"001", 0}});
    Ubica("XS");
    Tecla("F7");
    auto* rejilla = Control<TRejillaDetalle>("dbgProveedores");
    EXPECT_EQ(CapturaRenglon(rejilla, {{"cod_provedor", "P1"}, {"estatus", "x"}}),
              QStringList{"El Estatus solamente acepta los valores: Normal Agotado Descontiuado Baja"});
    // The refused row is still open for correction, so it is dropped before the next one is added.
    rejilla->Cancela();
    // The status is cut to its initial and the cost loses its sign: Descontinuado and -5 are
    // stored as D and 5.
    EXPECT_TRUE(CapturaRenglon(rejilla, {{"cod_provedor", "P1"}, {"estatus", "Descontinuado"}, {"ultimo_costo", -5}})
                    .isEmpty());
    EXPECT_EQ(test::Valor("select concat(estatus, '/', ultimo_costo) from provedores_costos where "
                          "cod_articulo_base = 'XS'")
                  .toString(),
              "D/5");
    EXPECT_EQ(Filas("concentrador_modificados", "id_tabla = 'prco' and codigo1 = 'XS' and accion_cm = 'A'"), 1);

    // a delete the table refuses leaves the row, and writes no audit and no change log
    ASSERT_EQ(test::Exec("create trigger falla_proveedor before delete on provedores_costos for each row "
                         "signal sqlstate '45000' set message_text = 'no se borra'"),
              "");
    // The audit count is taken while the trigger is in force, so the comparison below covers just
    // the rejected delete.
    const auto auditoria = test::AuditoriaCambios(223).size();
    {
        Script script;
        EXPECT_FALSE(rejilla->Borra());
        EXPECT_EQ(script.Texts().size(), 1);
    }
    ASSERT_EQ(test::Exec("drop trigger falla_proveedor"), "");
    EXPECT_EQ(Filas("provedores_costos", "cod_articulo_base = 'XS'"), 1);
    EXPECT_EQ(test::AuditoriaCambios(223).size(), auditoria);
    EXPECT_EQ(Filas("concentrador_modificados", "codigo1 = 'XS' and accion_cm = 'B'"), 0);

    // Reads the rows again after the rejected delete, so that the second attempt starts from what
    // the table really holds.
    rejilla->Datos()->Requery();
    Script script;
    EXPECT_TRUE(rejilla->Borra());
    EXPECT_EQ(Filas("provedores_costos", "cod_articulo_base = 'XS'"), 0);
    const auto filas = test::AuditoriaCambios(223);
    EXPECT_TRUE(std::any_of(filas.begin(), filas.end(), [](const test::FilaAuditoria& f) {
        return f.operacion == "B" && f.datos == "Provedor Articulo: XS provedor: P1";
    }));
    EXPECT_EQ(Filas("concentrador_modificados",
                    "id_tabla = 'prco' and codigo1 = 'XS' and codigo2 = 'P1' and accion_cm = 'B' and sucursal = '001'"),
              1);
    Tecla("F4");
}

// Covers the variable prices: a row with 0 in both limits, a negative price, a price already
// registered, and the attribute columns closed to typing.
TEST_F(Articulos, RejillaDePreciosVariables)
{
    Articulo("XV", {{"001", 0}});
    Ubica("XV");
    Tecla("F7");
    auto* rejilla = Control<TRejillaDetalle>("dbgPrecioVariable");
    // both limits 0: an empty row goes without a word, a typed price is
    // named and kept to be corrected; 0 and 10 stay
    EXPECT_TRUE(CapturaRenglon(rejilla, {{"cantidad_maxima", 0}}).isEmpty());
    EXPECT_EQ(CapturaRenglon(rejilla, {{"cantidad_maxima", 0}, {"precio_venta", 9}}),
              QStringList{"El precio variable 9.00 (sucursal 001, cliente 0, grupo 0) tiene 0 en sus dos límites y "
                          "no se guardó: registre el límite inferior o el superior"});
    EXPECT_EQ(Filas("articulos_precios_variables", "cod_articulo = 'XV'"), 0);
    // The refused row with its price of 9 is still open and has to go before another is added.
    rejilla->Datos()->Cancel();
    // Neither the branch nor the sign is as typed: the row gets branch 001 by itself, and -9 is
    // stored as 9.
    EXPECT_TRUE(CapturaRenglon(rejilla, {{"cantidad_maxima", 10}, {"precio_venta", -9}}).isEmpty());
    EXPECT_EQ(test::Valor("select concat(sucursal, '/', precio_venta) from articulos_precios_variables where "
                          "cod_articulo = 'XV'")
                  .toString(),
              "001/9");
    // The upper limit is 20 and not 10, and the row is refused all the same, so a different limit
    // alone does not make it a new price.
    EXPECT_EQ(CapturaRenglon(rejilla, {{"cantidad_maxima", 20}}), QStringList{"Precio ya registrado"});
    EXPECT_EQ(Filas("articulos_precios_variables", "cod_articulo = 'XV'"), 1);
    // an article without attribute axes: no attribute is typed into its prices
    QAbstractItemModel* m = rejilla->model();
    ASSERT_GT(m->rowCount(), 0);
    // Columns 0 and 1 are the attributes and must be closed; column 2 is checked as well, so that
    // a grid closed as a whole would not pass.
    for (int c : {0, 1})
        EXPECT_FALSE(m->flags(m->index(0, c)) & Qt::ItemIsEditable) << c;
    EXPECT_TRUE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
    Tecla("F4");
}

// Closes the form, opens it again and moves through its rows; a handler still tied to the deleted
// form would be called by those moves.
TEST_F(Articulos, CerrarYVolverAAbrir)
{
    // nothing of the closed form stays behind on a query that outlives it
    forma->sMnCerrarClick();
    // Sends the pending deletion at once. The form pointer is then expected to read as null, which
    // shows that the old form is really gone before the new one opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(forma);
    forma = AbreForma();
    ASSERT_TRUE(forma);
    forma->sMnSiguienteClick();
    forma->sMnPrimeroClick();
    EXPECT_EQ(forma->Datos()->RecNo(), 1);
}

// The stock row's dates in their pickers; a zero date an older system left
// shows as the empty date of the stored rows.
TEST_F(Articulos, LasFechasDeLaExistenciaEnSusSelectores)
{
    Articulo("1500", {{"001", 3}});
    // Three kinds of date are set up: a real one with its time, a zero date, and the purchase
    // date, which is not given a value. They must show as 5 March 2024, 30 December 1899 and 1
    // January 1900.
    ASSERT_EQ(test::Exec("update articulos_existencias set fecha_ultima_venta = '2024-03-05 10:20:00', "
                         "fecha_ultima_entrada = '0000-00-00 00:00:00' where cod_articulo = '1500'"),
              "");
    Ubica("1500");
    EXPECT_EQ(Control<QDateEdit>("dtpVenta")->date(), QDate(2024, 3, 5));
    EXPECT_EQ(Control<QDateEdit>("dtpEntrada")->date(), QDate(1899, 12, 30));
    EXPECT_EQ(Control<QDateEdit>("dtpCompra")->date(), QDate(1900, 1, 1));
}

// Enters a supplier with the keyboard alone, from an empty grid to the saved article, so the
// editors, the move between rows and the save are tested together.
TEST_F(Articulos, ProveedorTecleadoEnLaRejilla)
{
    // as the user does it: the page, the grid, the keys
    Articulo("XU", {{"001", 0}});
    Ubica("XU");
    Script script;
    Tecla("F7");
    Control<QTabWidget>("pagDetalle")->setCurrentWidget(Control("tabProveedores"));
    auto* rejilla = Control<TRejillaDetalle>("dbgProveedores");
    rejilla->setFocus();
    ASSERT_EQ(rejilla->Datos()->State(), data::DataSetState::Insert);   // the first row is offered
    // each key where the focus is: the first opens the cell's editor
    for (const char c : {'p', '1'})
        QTest::keyClick(QApplication::focusWidget(), c);
    // Return finishes the cell and Down leaves the row, which posts it. The stored P1N shows the
    // typed p1 in capitals and the status N, which nobody typed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_TRUE(test::Mensajes(script).isEmpty()) << script.Texts().join('|').toStdString();
    EXPECT_EQ(test::Valor("select concat(cod_provedor, estatus) from provedores_costos where cod_articulo_base = 'XU'")
                  .toString(),
              "P1N");
    // the name comes from the row's calculated column; Down left a fresh row below it
    data::Query* d = rejilla->Datos();
    // The name is read by row number because the current row is already the fresh one. That blank
    // row must not hold up the F3 that follows.
    EXPECT_EQ(d->RowValue(0, d->FindField("nombreproveedor")->Index()).toString(), "PROVEEDOR UNO");
    Tecla("F3");
    EXPECT_EQ(forma->Estado, "");
    EXPECT_FALSE(rejilla->Editable());
}

// A supplier typed into an open cell is checked and kept by every key that
// leaves it (F3 and Ctrl+Enter save the article with it), or refused with
// its message: the article waits and the keys stay in the grid.
TEST_F(Articulos, ElProveedorTecleadoEnLaCeldaAbiertaSeRevisaConCadaTecla)
{
    // One entry per key that can leave the cell. tecla is only the name shown in a failure; codigo
    // and modificadores are what is sent.
    struct Caso {
        const char* tecla;
        Qt::Key codigo;
        Qt::KeyboardModifiers modificadores = Qt::NoModifier;
    };
    const Caso casos[] = {{"F3", Qt::Key_F3},          {"Re Pág", Qt::Key_PageUp}, {"Av Pág", Qt::Key_PageDown},
                          {"Inicio", Qt::Key_Home},    {"Fin", Qt::Key_End},       {"Tab", Qt::Key_Tab},
                          {"Ctrl+Intro", Qt::Key_Return, Qt::ControlModifier}};
    int n = 0;
    for (const Caso& c : casos) {
        for (const bool existe : {true, false}) {
            SCOPED_TRACE(std::string(c.tecla) + (existe ? " P1" : " P9"));
            // Seven keys, each with a known and an unknown supplier, make 14 rounds. Each gets an
            // article of its own, XT1 to XT14, so that a row stored in one round cannot answer for
            // the next.
            const QString articulo = "XT" + QString::number(++n);
            Articulo(articulo, {{"001", 0}});
            Ubica(articulo);
            Script script;
            Tecla("F7");
            Control<QTabWidget>("pagDetalle")->setCurrentWidget(Control("tabProveedores"));
            auto* rejilla = Control<TRejillaDetalle>("dbgProveedores");
            rejilla->setFocus();
            // Each character goes to whatever has the focus: the first to the grid, which opens
            // the editor, and the second to that editor. The key under test must then be sent to
            // the editor as well.
            for (const char t : existe ? QByteArray("p1") : QByteArray("p9"))
                QTest::keyClick(QApplication::focusWidget(), t);
            QWidget* editor = QApplication::focusWidget();
            ASSERT_TRUE(editor && rejilla->isAncestorOf(editor));
            QTest::keyClick(editor, c.codigo, c.modificadores);
            const QString fila = "cod_articulo_base = '" + articulo + "'";
            if (existe) {
                EXPECT_TRUE(test::Mensajes(script).isEmpty()) << script.Texts().join('|').toStdString();
                EXPECT_EQ(test::Valor("select concat(cod_provedor, estatus) from provedores_costos where " + fila)
                              .toString(),
                          "P1N");
            } else {
                EXPECT_EQ(test::Mensajes(script), QStringList{"Provedor: P9 no existente"});
                EXPECT_EQ(Filas("provedores_costos", fila), 0);
                QWidget* foco = QApplication::focusWidget();
                // After a refusal the focus may be on the grid or in the cell opened again; both
                // keep the user where the mistake is.
                EXPECT_TRUE(foco && (foco == rejilla || rejilla->isAncestorOf(foco)));
                // what was typed stays, to be corrected, on the supplier's column
                EXPECT_EQ(rejilla->Datos()->FieldByName("cod_provedor").AsString().trimmed(), "P9");
                EXPECT_EQ(rejilla->ColumnaActual(), 0);
            }
            // F3 with the supplier kept saves the article; a refused one holds it
            const bool guarda = c.codigo == Qt::Key_F3 || c.modificadores == Qt::ControlModifier;
            // Only F3 and Ctrl+Enter with supplier P1 finish the edit. For the other keys, and for
            // P9 with whichever key, the article stays in MODIFICA, and F4 below closes it before
            // the next round.
            EXPECT_EQ(forma->Estado, guarda && existe ? "" : "MODIFICA");
            if (!forma->Estado.isEmpty())
                Tecla("F4");
        }
    }
}

// A last cost the cell refuses opens the cell again on what was typed, on
// its row, and the key that was refused moves nothing: the corrected cost
// is the one stored.
TEST_F(Articulos, UnCostoRechazadoSeCorrigeEnSuCelda)
{
    // The cost is typed as 12,5, with a comma, which the cell refuses; 12.5 is the corrected form
    // that ends up stored.
    Articulo("XW", {{"001", 0}});
    Ubica("XW");
    Script script;
    Tecla("F7");
    Control<QTabWidget>("pagDetalle")->setCurrentWidget(Control("tabProveedores"));
    auto* rejilla = Control<TRejillaDetalle>("dbgProveedores");
    rejilla->setFocus();
    // Tab, then Enter in the cell opened again
    for (const QString& teclas : {QString("p1{Enter}12,5{Tab}"), QString("{Ctrl+A}12,5{Enter}")}) {
        SCOPED_TRACE(teclas.toStdString());
        // The earlier message is cleared so that the wait below ends with this round's refusal and
        // not with the previous one.
        script.Clear();
        test::TecleaEnFoco(teclas);
        // The refusal may come after the key has been handled, so the test runs the event loop
        // until the message is there, for two seconds at most.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !test::Mensajes(script).isEmpty(); }, 2000));
        QApplication::processEvents();
        EXPECT_EQ(test::Mensajes(script), QStringList{"Valor numerico invalido en Ultimo costo"});
        auto* celda = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(celda && rejilla->isAncestorOf(celda));
        EXPECT_EQ(celda->text(), "12,5");
        // Column 2 is the last cost. The supplier P1 entered before it must still be in the row,
        // while the table has nothing yet.
        EXPECT_EQ(rejilla->ColumnaActual(), 2);
        EXPECT_EQ(rejilla->Datos()->FieldByName("cod_provedor").AsString().trimmed(), "P1");
        EXPECT_EQ(Filas("provedores_costos", "cod_articulo_base = 'XW'"), 0);
    }
    script.Clear();
    // Selecting all replaces the refused text. F3 is then pressed with the cell still open, so it
    // has to take the value, post the row and save the article.
    test::TecleaEnFoco("{Ctrl+A}12.5");
    Tecla("F3");
    EXPECT_TRUE(test::Mensajes(script).isEmpty()) << script.Texts().join('|').toStdString();
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(test::Valor("select concat(cod_provedor, '/', ultimo_costo) from provedores_costos where "
                          "cod_articulo_base = 'XW'")
                  .toString(),
              "P1/12.5");
}

// N1 was sold in movement 77 and N2 has no sale. The query of movements has to follow the current
// serial number: one row on N1, and none after moving to N2.
TEST_F(Articulos, MovimientosDeUnaSerie)
{
    Articulo("XN", {{"001", 0}});
    ASSERT_EQ(test::InsertaFila("articulos_series", {{"cod_articulo", "XN"}, {"numero_serie", "N1"}, {"id_venta", 77},
                                                     {"disponible", "N"}}),
              "");
    ASSERT_EQ(test::InsertaFila("articulos_series", {{"cod_articulo", "XN"}, {"numero_serie", "N2"},
                                                     {"disponible", "S"}}),
              "");
    ASSERT_EQ(test::InsertaFila("movimientos_maestro", {{"id_movimiento", 77}, {"sucursal", "001"},
                                                        {"num_cliente", 0}, {"total_movimiento", 5}}),
              "");
    Ubica("XN");
    data::Query* entradas = forma->QrySerieEntradas.get();
    EXPECT_EQ(entradas->RecordCount(), 1);   // the first serial number's sale
    forma->qrySeries->Next();
    EXPECT_EQ(entradas->RecordCount(), 0);
}

// Searches serial numbers from the form while it stands on SX1: a number of another article, an
// unknown number, an unknown article, and both boxes empty, which opens the look-up.
TEST_F(Articulos, BuscaSerieDeOtroArticulo)
{
    gUsaSeries = true;
    Articulo("SX1", {{"001", 0}});
    Articulo("SX2", {{"001", 0}});
    for (const auto& [articulo, numero] : {std::pair{"SX1", "S1"}, {"SX2", "T1"}, {"SX2", "T2"}})
        ASSERT_EQ(test::InsertaFila("articulos_series", {{"cod_articulo", articulo}, {"numero_serie", numero},
                                                         {"disponible", "S"}}),
                  "");
    Ubica("SX1");
    auto* buscar = Control<QPushButton>("btnBuscaSerie");
    // Fills both boxes and presses the button with the space bar. Giving it the focus first makes
    // the last box go through its exit handling, as it would for a user.
    const auto busca = [&](const QString& numero, const QString& articulo) {
        Escribe("edtBuscaSerieNumero", numero);
        Escribe("edtBuscaSerieArticulo", articulo);
        buscar->setFocus();
        QTest::keyClick(buscar, Qt::Key_Space);
    };
    {
        // a number of another article moves the form there, on that number
        Script script;
        busca("T2", "");
        EXPECT_TRUE(test::Mensajes(script).isEmpty()) << script.Texts().join('|').toStdString();
        EXPECT_EQ(forma->CodigoArticulo(), "SX2");
        // The form now holds only the article found, so its row count is 1. The search for an
        // unknown article further down must bring the whole list back, hence the check for more
        // than 2.
        EXPECT_EQ(forma->Datos()->RecordCount(), 1);
        EXPECT_EQ(Control<QLineEdit>("edtBuscaSerieArticulo")->text(), "SX2");
        EXPECT_EQ(forma->qrySeries->FieldByName("numero_serie").AsString(), "T2");
    }
    {
        // an unknown number: the message, the form stays on its article
        Script script;
        busca("NO", "");
        EXPECT_EQ(test::Mensajes(script), QStringList{QString::fromUtf8("Número de Serie no existente")});
        EXPECT_EQ(forma->CodigoArticulo(), "SX2");
        // an article that is not there: every article back, on the one shown
        Script otro;
        busca("S1", "NOHAY");
        EXPECT_EQ(test::Mensajes(otro), QStringList{"Articulo no existente"});
        EXPECT_EQ(forma->CodigoArticulo(), "SX2");
        EXPECT_GT(forma->Datos()->RecordCount(), 2);
    }
    {
        // both empty: the look-up chooses the row
        Script script;
        // Works the look-up by keyboard: type SX1, search, go down to the list and accept.
        // Returning DialogResult leaves the outcome to the dialog itself rather than forcing one
        // from the script.
        script.Modal([](QDialog& d) {
            auto* caja = d.findChild<QLineEdit*>("edtBuscar");
            QTest::keyClicks(caja, "SX1");
            QTest::keyClick(caja, Qt::Key_Return);
            QTest::keyClick(caja, Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            return ui::testing::DialogResult;
        });
        busca("", "");
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_TRUE(test::Mensajes(script).isEmpty()) << script.Texts().join('|').toStdString();
        EXPECT_EQ(forma->CodigoArticulo(), "SX1");
        EXPECT_EQ(Control<QLineEdit>("edtBuscaSerieNumero")->text(), "S1");
    }
    gUsaSeries = false;
}

// Plays a barcode reader through a pseudo terminal. The port is to be open only while the barcode
// box has the focus, a reading of another article's code is refused, and a good one fills the box
// and moves on.
TEST_F(Articulos, EscanerLlenaLaCajaYSale)
{
    test::Pty pty;
    ASSERT_FALSE(pty.name.isEmpty());
    test::EscanerEn(pty);
    Articulo("SC1", {{"001", 0}});
    Articulo("SC2", {{"001", 0}});
    // SC2 gets the code that the reader will send first, so that this reading belongs to an
    // article other than the one being edited.
    ASSERT_EQ(test::Exec("update articulos_existencias set cod_barras = '750000000000015' where cod_articulo = 'SC2'"),
              "");
    Ubica("SC1");
    Tecla("F7");
    ASSERT_EQ(forma->Estado, "MODIFICA");
    auto* barras = Control<QLineEdit>("edtCodigoBarras");
    {
        // on the description the port is closed, and a late reading is dropped
        Escribe("dbeDescCorta", "D SC1");
        // The port may never have been created or may be closed; either is right for a box that
        // takes no readings. RecibeScanner is then called directly, as a reading already on its
        // way would do.
        EXPECT_TRUE(!forma->ComPortAnyPlaceIBM || !forma->ComPortAnyPlaceIBM->isOpen());
        forma->RecibeScanner("750000000000099\r\n");
        EXPECT_EQ(Control<QLineEdit>("dbeDescCorta")->text(), "D SC1");
        EXPECT_EQ(barras->text(), "");
    }
    Script script;
    barras->setFocus();
    ASSERT_TRUE(forma->ComPortAnyPlaceIBM && forma->ComPortAnyPlaceIBM->isOpen());
    // another article's barcode: the field's exit check refuses it at once
    ASSERT_EQ(::write(pty.master, "750000000000015\r\n", 17), 17);
    // The bytes go through the operating system and the serial port's own signals, so the test
    // waits for the notice instead of expecting it at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !test::Mensajes(script).isEmpty(); }, 3000));
    EXPECT_EQ(test::Mensajes(script),
              QStringList{QString::fromUtf8("El código de barras: 750000000000015, ya lo tiene registrado el artículo: SC2")});
    // the refused reading stays, selected, for the next one to replace
    EXPECT_EQ(barras->text(), "750000000000015");
    EXPECT_EQ(barras->selectedText(), "750000000000015");
    EXPECT_TRUE(barras->hasFocus());
    // a new one fills the field and leaves it
    ASSERT_EQ(::write(pty.master, " 750000000000016\r\n", 18), 18);
    // The 18 bytes are a blank, 15 digits and the line end; the box must hold the digits alone.
    // Losing the focus is the sign that the reading was accepted, and it also closes the port.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !barras->hasFocus(); }, 3000));
    EXPECT_EQ(barras->text(), "750000000000016");
    EXPECT_FALSE(forma->ComPortAnyPlaceIBM->isOpen());
    forma->sMnCancelarClick();
    // The port settings are globals; cleared here, they do not lead the next form to a terminal
    // that no longer exists.
    gPuertoScaner.clear();
    gBaudRatePuertoScaner = 0;
}

// Moves stock between two packings of one article through the grid's context menu: choose the
// origin, go to the target, give the pieces. The attributes, the exit and entry movement types and
// the pack factors are all set up first.
TEST_F(Articulos, TransferenciaPorElMenuDeLaRejilla)
{
    gUsaAtributos = true;
    ASSERT_EQ(test::SiembraFuncion(409, "TRANSFIERE 409", true), "");
    ASSERT_EQ(test::Exec("delete from categorias_definicion where cod_definicion = '7'"), "");
    ASSERT_EQ(test::InsertaFila("categorias_definicion", {{"cod_definicion", "7"}, {"descripcion", "EMPAQUE"}}), "");
    for (const char* tipo : {"STR", "ETR"})
        ASSERT_EQ(test::InsertaFila("movimientos_tipos", {{"codigo_movimiento", tipo}, {"descripcion", tipo},
                                                          {"tipo_movim", tipo[0] == 'S' ? "S" : "E"}}),
                  "");
    ASSERT_EQ(test::Exec("update generales set op_salida_transferencia = 'STR', op_entrada_transferencia = 'ETR'"), "");
    ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", "TR1"}, {"descripcion_corta", "TENIS"},
                                                      {"descripcion_larga", "TENIS"}, {"cod_cate1", "01"},
                                                      {"cod_iva", "A"}, {"cod_subcate1", "7"}}),
              "");
    // CH holds 20 loose pieces and CJ is a pack of 6 with none in stock. The row without
    // attributes carries the 20 of the whole article.
    for (const auto& [a1, existencia, factor] : {std::tuple{"", 20.0, 1}, {"CH", 20.0, 1}, {"CJ", 0.0, 6}})
        ASSERT_EQ(test::InsertaFila("articulos_existencias", {{"cod_articulo", "TR1"}, {"sucursal", "001"},
                                                              {"cod_atributo1", a1}, {"existencia", existencia},
                                                              {"piezas_por_empaque", factor}}),
                  "");
    // the form reads the axes when it opens
    forma->close();
    menu.reset();
    menu = std::make_unique<TfrmMenuCatalogos>();
    menu->resize(1024, 768);
    menu->show();
    gUsuario = "00";
    forma = AbreForma();
    ASSERT_TRUE(forma);
    Ubica("TR1");
    Control<QTabWidget>("pagDetalle")->setCurrentWidget(Control("tabExistencia"));
    auto* rejilla = Control<TRejillaDetalle>("dbgAtributo1");
    data::Query& q = *forma->qryAtr1;
    // Sends the event to the viewport and returns the menu that opened, or nullptr if none did;
    // the check made while browsing relies on that nullptr.
    const auto menuPorTeclado = [rejilla] {
        // the keyboard's context-menu key
        QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(5, 5), rejilla->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(rejilla->viewport(), &e);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    };
    // browsing: the menu does not open
    rejilla->setFocus();
    EXPECT_EQ(menuPorTeclado(), nullptr);

    Tecla("F7");
    ASSERT_EQ(forma->Estado, "MODIFICA");
    rejilla->setFocus();
    // The grid's first row is CH, so the row without attributes is not listed there, and the menu
    // choice below takes CH as the origin.
    ASSERT_EQ(q.FieldByName("cod_atributo1").AsString().trimmed(), "CH");
    QMenu* m = menuPorTeclado();
    ASSERT_TRUE(m);
    QTest::keyClick(m, Qt::Key_Down);
    QTest::keyClick(m, Qt::Key_Return);   // "Selecciona origen"
    EXPECT_FALSE(m->isVisible());
    {
        // the origin's "Sucursal" cell is painted aqua, the others are not
        rejilla->resize(1200, 200);   // every column in sight
        rejilla->scrollTo(rejilla->model()->index(0, 0));
        const QImage imagen = rejilla->viewport()->grab().toImage();
        // Takes the colour near the top right corner of the cell, away from where its text is
        // likely to be, so that a letter is not mistaken for the background.
        const auto fondo = [&](int fila, int columna) {
            const QRect r = rejilla->visualRect(rejilla->model()->index(fila, columna));
            return imagen.pixelColor(r.right() - 2, r.top() + 2);
        };
        EXPECT_EQ(fondo(0, 3), QColor(Qt::cyan));
        EXPECT_NE(fondo(1, 3), QColor(Qt::cyan));
        EXPECT_NE(fondo(0, 4), QColor(Qt::cyan));
    }
    // to the pack of 6 and "Transfiere" 12 pieces: 2 packs
    QTest::keyClick(rejilla, Qt::Key_Down);
    ASSERT_EQ(q.FieldByName("cod_atributo1").AsString().trimmed(), "CJ");
    Script script;
    // The dialog offers the whole stock of the origin, 20, and the test replaces it with 12, a
    // multiple of the target's pack of 6.
    script.Modal([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Transferencia desde CH  hacia CJ ");
        auto* e = d.findChild<QLineEdit*>("EdtMonto");
        EXPECT_EQ(e->text(), "20");
        e->selectAll();
        QTest::keyClicks(e, "12");
        QTest::keyClick(e, Qt::Key_Return);
        return ui::testing::DialogResult;
    });
    m = menuPorTeclado();
    ASSERT_TRUE(m);
    // Two steps down reach the second entry of the menu, the transfer; one step was enough for
    // choosing the origin.
    QTest::keyClick(m, Qt::Key_Down);
    QTest::keyClick(m, Qt::Key_Down);
    QTest::keyClick(m, Qt::Key_Return);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(test::Mensajes(script).isEmpty()) << script.Texts().join('|').toStdString();
    const auto existencia = [](const char* a1) {
        return test::Valor(QString("select existencia from articulos_existencias where cod_articulo = 'TR1' and "
                                   "sucursal = '001' and cod_atributo1 = '%1'")
                               .arg(a1))
            .toDouble();
    };
    // The amount is in pieces: CH goes from 20 to 20 - 12 = 8, and CJ receives 12 / 6 = 2 packs.
    EXPECT_EQ(existencia("CH"), 8);
    EXPECT_EQ(existencia("CJ"), 2);
    ASSERT_TRUE(q.Locate("cod_atributo1", "CJ"));
    EXPECT_EQ(q.FieldByName("existencia").AsFloat(), 2);   // the grid shows it

    // a second transfer needs the origin chosen again
    Script otra;
    otra.Modal(0);
    m = menuPorTeclado();
    ASSERT_TRUE(m);
    QTest::keyClick(m, Qt::Key_Down);
    QTest::keyClick(m, Qt::Key_Down);
    QTest::keyClick(m, Qt::Key_Return);
    // CH still has 8 pieces, yet the message says that it has none: the stock remembered for the
    // origin goes with the transfer, and only choosing the origin again brings it back.
    EXPECT_EQ(otra.Records().value(0).text.trimmed(), "El atributo origen CH  no tiene existencia");
    forma->sMnCancelarClick();
    gUsaAtributos = false;
}

// A row whose pack factor is 0, or stored below 0, holds no whole pack:
// taken as the origin of a transfer it is refused as the quantity is, and
// nothing is posted (0 x 5 = 0 pieces passed the multiple test and posted
// two movements of 0; -2 x 1 moved the stock the other way).
TEST_F(Articulos, TransferenciaDesdeUnFactorSinPiezasSeRehusa)
{
    gUsaAtributos = true;
    ASSERT_EQ(test::SiembraFuncion(409, "TRANSFIERE 409", true), "");
    ASSERT_EQ(test::Exec("delete from categorias_definicion where cod_definicion = '7'"), "");
    ASSERT_EQ(test::InsertaFila("categorias_definicion", {{"cod_definicion", "7"}, {"descripcion", "EMPAQUE"}}), "");
    // Both movement types are removed first, so the inserts below do not collide with rows already
    // there.
    ASSERT_EQ(test::Exec("delete from movimientos_tipos where codigo_movimiento in ('STR', 'ETR')"), "");
    for (const char* tipo : {"STR", "ETR"})
        ASSERT_EQ(test::InsertaFila("movimientos_tipos", {{"codigo_movimiento", tipo}, {"descripcion", tipo},
                                                          {"tipo_movim", tipo[0] == 'S' ? "S" : "E"}}),
                  "");
    ASSERT_EQ(test::Exec("update generales set op_salida_transferencia = 'STR', op_entrada_transferencia = 'ETR'"), "");
    ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", "TR2"}, {"descripcion_corta", "TENIS"},
                                                      {"descripcion_larga", "TENIS"}, {"cod_cate1", "01"},
                                                      {"cod_iva", "A"}, {"cod_subcate1", "7"}}),
              "");
    // C0 has factor 0 and CN has -2, each with 5 in stock, so neither can be refused for lack of
    // stock. CH, with factor 1, is the target in both rounds.
    for (const auto& [a1, existencia, factor] :
         {std::tuple{"", 20.0, 1}, {"C0", 5.0, 0}, {"CH", 20.0, 1}, {"CN", 5.0, -2}})
        ASSERT_EQ(test::InsertaFila("articulos_existencias", {{"cod_articulo", "TR2"}, {"sucursal", "001"},
                                                              {"cod_atributo1", a1}, {"existencia", existencia},
                                                              {"piezas_por_empaque", factor}}),
                  "");
    forma->close();
    menu.reset();
    menu = std::make_unique<TfrmMenuCatalogos>();
    menu->resize(1024, 768);
    menu->show();
    gUsuario = "00";
    forma = AbreForma();
    ASSERT_TRUE(forma);
    Ubica("TR2");
    Control<QTabWidget>("pagDetalle")->setCurrentWidget(Control("tabExistencia"));
    auto* rejilla = Control<TRejillaDetalle>("dbgAtributo1");
    data::Query& q = *forma->qryAtr1;
    // Opens the menu from the keyboard and accepts the entry that many steps down: 1 chooses the
    // origin and 2 transfers.
    const auto opcion = [rejilla](int bajadas) {
        QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(5, 5), rejilla->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(rejilla->viewport(), &e);
        QMenu* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(m);
        for (int i = 0; i < bajadas; ++i)
            QTest::keyClick(m, Qt::Key_Down);
        QTest::keyClick(m, Qt::Key_Return);
    };
    // Moves the query to the attribute and then puts the grid on the same row. RecNo counts from 1
    // and the grid's rows from 0, hence the subtraction.
    const auto fila = [&](const char* a1) {
        ASSERT_TRUE(q.Locate("cod_atributo1", a1));
        rejilla->setCurrentIndex(rejilla->model()->index(q.RecNo() - 1, 0));
    };
    const auto movimientos = [] { return test::Valor("select count(*) from movimientos_maestro").toInt(); };
    Tecla("F7");
    ASSERT_EQ(forma->Estado, "MODIFICA");
    rejilla->setFocus();
    // Counted before both rounds, so the comparison at the end covers the two origins together.
    const int antes = movimientos();
    for (const char* origen : {"C0", "CN"}) {
        SCOPED_TRACE(origen);
        fila(origen);
        opcion(1);   // "Selecciona origen"
        fila("CH");
        Script script;
        script.Modal([](QDialog& d) {
            auto* e = d.findChild<QLineEdit*>("EdtMonto");
            e->selectAll();
            QTest::keyClicks(e, "1");
            QTest::keyClick(e, Qt::Key_Return);
            return ui::testing::DialogResult;
        });
        // A second dialog must follow the one for the amount and is answered with 0; Done() fails
        // if the transfer ends without it.
        script.Modal(0);
        opcion(2);   // "Transfiere"
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_TRUE(script.Texts().join('|').contains("No se permite transferir esa cantidad"))
            << script.Report().toStdString();
    }
    EXPECT_EQ(movimientos(), antes);
    // Ordered by attribute the stocks are those of C0, CH and CN, so 5,20,5 means that none of the
    // three has moved.
    EXPECT_EQ(test::Valor("select group_concat(existencia order by cod_atributo1) from articulos_existencias "
                          "where cod_articulo = 'TR2' and cod_atributo1 <> ''")
                  .toString(),
              "5,20,5");
    forma->sMnCancelarClick();
    gUsaAtributos = false;
}

// Barcode 7501 was seeded for branch 002 only, and this search at branch 001 must not find it. The
// check on saving is wider: there the same code is refused as belonging to 1001.
TEST_F(Articulos, BarrasDeOtraSucursalNoExiste)
{
    Script script;
    script.Modal(1);
    // The text is set and the search called directly, without focus or keys, so the box's own exit
    // check does not come in between.
    Control<QLineEdit>("edtCodigoBarras")->setText("7501");
    forma->mnuBuscaxBarrasClick();
    EXPECT_EQ(test::Mensajes(script), QStringList{"Codigo de barras no existente"});
    // A search that finds nothing must leave the form with its list and not with an empty one.
    EXPECT_GT(forma->Datos()->RecordCount(), 1);
}

// Only the opening of the label dialog is tested: its object name is checked, and it is closed
// with 0.
TEST_F(Articulos, CtrlEImprimeEtiquetasDelArticulo)
{
    Articulo("E7", {{"001", 2}});
    Ubica("E7");
    Script script;
    script.Modal([](QDialog& d) {
        EXPECT_EQ(d.objectName(), "frmImprimeCodigoBarras");
        return 0;
    });
    Tecla("Ctrl+E");
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// Prints the listing for a range of codes with an extra condition on the stock rows and compares
// its text with a stored one; afterwards it gives the condition values that do not suit the field.
TEST_F(Articulos, ReporteGeneralConFiltroDetalle)
{
    // The two articles mirror each other: X3 has stock at 001 and none at 002, X4 the reverse. The
    // condition existencia > 0 therefore holds for just one row of each.
    Articulo("X3", {{"001", 2}, {"002", 0}});
    Articulo("X4", {{"001", 0}, {"002", 5}});
    ASSERT_EQ(test::Exec("update articulos_maestro set cod_cate3 = 'C' where cod_articulo = 'X3'"), "");
    forma->sMnRefreshClick();
    // The report takes its date and time from this function; a fixed moment keeps the text equal
    // to the stored one on any day.
    forma->RelojReporte = [] { return QDateTime(QDate(2026, 1, 2), QTime(10, 30)); };
    Control<QCheckBox>("cbxRepTodasArticulos")->setChecked(false);
    // The box holds the code followed by its description, so the range has to be read from the
    // code part, X1 to X9.
    Control<QLineEdit>("edtArtIni")->setText("X1  ARTICULO");
    Control<QLineEdit>("edtArtFin")->setText("X9  ULTIMO");
    Control<QCheckBox>("cbxAplicaFiltroAdicionalDetalle")->setChecked(true);
    QComboBox* campo = Control<QComboBox>("cmbFiltroExistencia1");
    campo->setCurrentIndex(campo->findText("existencia"));
    Control<QComboBox>("cmbFiltroExistenciaCond1")->setCurrentIndex(2);   // ">"
    Control<QLineEdit>("edtFiltroExistencia1")->setText("0");
    {
        Script script;
        script.Modal(0);   // the preview
        Tecla("F9");
        EXPECT_TRUE(test::Mensajes(script).isEmpty()) << script.Texts().join('|').toStdString();
    }
    ASSERT_TRUE(forma->UltimoReporte);
    const test::CasoDorado caso("backoffice/articles", "general");
    EXPECT_TRUE(caso.Compara("reporte.txt", report::TextOf(*forma->UltimoReporte).toUtf8()));

    // a value that is not a number as a shop writes it names the field
    // ("1e0" ran as 1)
    for (const char* valor : {"'a'", "1e0", "1,5"}) {
        Control<QLineEdit>("edtFiltroExistencia1")->setText(valor);
        // The report printed before is dropped, so the null check after F9 shows that the refused
        // value printed nothing.
        forma->UltimoReporte.reset();
        Script script;
        Tecla("F9");
        EXPECT_EQ(test::Mensajes(script),
                  QStringList{QString("El valor del filtro adicional no corresponde al campo existencia: ") + valor});
        EXPECT_FALSE(forma->UltimoReporte);
    }
}

} // namespace
