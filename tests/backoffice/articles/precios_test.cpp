// Prices of an article: margins over a cost and the price a margin gives,
// the scale-file line, and through the catalogue harness "Asignar Precios"
// over every branch's stock rows, the new price carried into the kits, the
// scale file written at once with its golden bytes, and the copy of an
// article (Ctrl+D) in one transaction.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QTableWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

#include "backoffice/articles/CvnCatArticulo.h"
#include "backoffice/articles/CvnActualizaArticulosMatriz.h"
#include "backoffice/articles/CvnAtributosArticulo.h"
#include "backoffice/articles/CvnConsultaSatelite.h"
#include "backoffice/articles/CvnPideFormaAsignarPrecios.h"
#include "backoffice/articles/CvnPideNuevoCodigo.h"
#include "backoffice/articles/CvnPreciosArticulo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnRejillaDetalle.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFormas.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/Query.h"
#include "platform/report/Output.h"
#include "support/CasosDorados.h"
#include "support/corvanta/ArnesCatalogo.h"
#include "support/TextosCortados.h"

namespace {

using ui::testing::Script;

// Checks the two directions against each other: the margin is the net price over the net cost less
// one, times 100, and the price is the cost raised by the margin with the taxes put back. A flag
// that says a price or cost includes tax makes that side be divided by the tax first.
TEST(MargenArticulo, MargenSobreCostoYPrecioQueLoDa)
{
    struct Caso {
        double costo, precio, iva, ieps;
        bool preciosIncluyen, costosIncluyen;
        const char* margen;
    };
    // Net values behind the expected texts: 116 / 1.16 = 100 over a cost of 80 gives 25%, and 92.8
    // / 1.16 = 80 under a price of 100 gives the same. 100.4 / 80 = 1.255 gives 25.50%, and 12.345
    // over 1 gives 1,134.50% with its thousands comma. A price below the cost gives a negative
    // margin, not zero.
    const Caso casos[] = {
        {0, 50, 16, 0, true, false, "100.00%"},          // no cost: 100
        {80, 100, 0, 0, false, false, "25.00%"},
        {80, 116, 16, 0, true, false, "25.00%"},          // the price's IVA is left out
        {92.8, 100, 16, 0, false, true, "25.00%"},        // the cost's IVA is left out
        {80, 100.4, 0, 0, false, false, "25.50%"},
        {1, 12.345, 0, 0, false, false, "1,134.50%"},
        {100, 90, 0, 0, false, false, "-10.00%"},
    };
    for (const Caso& c : casos) {
        const ImpuestosMargen i{c.iva, c.ieps, c.preciosIncluyen, c.costosIncluyen};
        // The comparison is on the formatted text, so the two decimals, the comma and the percent
        // sign are part of what is checked.
        EXPECT_EQ(MuestraMargen(c.costo, c.precio, i), c.margen) << c.costo << " " << c.precio;
    }

    struct CasoPrecio {
        double costo, margen, iva, ieps;
        bool preciosIncluyen, costosIncluyen;
        double precio;
    };
    // Traced: 80 x 1.25 = 100, and x 1.16 = 116 when prices include IVA. A cost of 92.8 that
    // includes it is 80 net, so the price is 100 again. With both taxes, 100 x 1.08 = 108 and 108
    // x 1.16 = 125.28.
    const CasoPrecio precios[] = {
        {80, 25, 0, 0, false, false, 100},
        {80, 25, 16, 0, true, false, 116},
        {92.8, 25, 16, 0, false, true, 100},
        {80, 25, 16, 8, true, false, 125.28},   // IEPS first, IVA over it
        {3, 33.333, 0, 0, false, false, 4},     // rounded to cents: 3.99999 -> 4.00
    };
    for (const CasoPrecio& c : precios) {
        const ImpuestosMargen i{c.iva, c.ieps, c.preciosIncluyen, c.costosIncluyen};
        // Compared with a tolerance because the products of doubles, such as 108 x 1.16, need not
        // land exactly on the written decimal.
        EXPECT_NEAR(PrecioDesdeMargen(c.costo, c.margen, i), c.precio, 1e-9) << c.costo << " " << c.margen;
    }
}

// Blanks around the text and one percent sign right after the number are accepted, and an empty
// text reads as 0. A blank before the sign, a second sign or letters are refused with one fixed
// message.
TEST(MargenArticulo, LeeMargenTecleado)
{
    struct Caso {
        const char* texto;
        bool ok;
        double valor;
    };
    const Caso casos[] = {{"30%", true, 30},  {" 30 ", true, 30},  {"", true, 0},      {"-5", true, -5},
                          {"25.5%", true, 25.5}, {"30 %", false, 0}, {"abc", false, 0}, {"30%%", false, 0}};
    for (const Caso& c : casos) {
        // Starts at -1, a value that none of the cases expects, so a success that left v untouched
        // would show. This matters most for the empty text, whose result must be a written 0.
        double v = -1;
        QString error;
        EXPECT_EQ(LeeMargen(c.texto, v, error), c.ok) << c.texto;
        if (c.ok)
            EXPECT_EQ(v, c.valor) << c.texto;
        else
            EXPECT_EQ(error, "Margen de utilidad incorrecto") << c.texto;
    }
}

// Fixes the line's layout: eight quoted fields joined by bars, with the texts padded to fixed
// widths. The category gives its first letter, and the fourth field is two zeros, the code and
// zeros up to 13 characters.
TEST(ArchivoBascula, Renglon)
{
    // The price of 12.5 is written in cents without a point and zero-filled to six digits,
    // '001250'. The description is filled with blanks to 35 characters, here 5 letters and 30
    // blanks.
    RenglonBascula r{"ABARR", "12345", "QUESO", "S", 12.5};
    EXPECT_EQ(ArchivoBascula(r), "'1'|'A'|'12345'|'0012345000000'|'QUESO" + QString(30, ' ') + "'|'1'|'001250'|'000'");
    struct Caso {
        double precio;
        const char* texto;
    };
    // Six digits are the least width, not a limit: 0.99 is filled to '000099', while 12345.67
    // takes seven digits and is not cut.
    for (const Caso& c : {Caso{1234.50, "'123450'"}, Caso{0.99, "'000099'"}, Caso{12345.67, "'1234567'"}}) {
        r.precio = c.precio;
        // Section 6 counts from zero, so it is the seventh field, the price; the other fields of r
        // are unchanged from the line above.
        EXPECT_EQ(ArchivoBascula(r).section('|', 6, 6), c.texto) << c.precio;
    }
    // a quote is doubled, double quotes become blanks, not by weight is kind 2
    r = {"\"X", "O'12", "O'HARA \"B\"", "N", 1};
    // Widths are counted before quotes are doubled: O'12 has 4 characters, so it gets one blank to
    // reach 5 and, after the two zeros, seven zeros to reach 13. The description has 9 characters
    // up to its B, and the 26 blanks after it include the one that replaced the closing double
    // quote.
    EXPECT_EQ(ArchivoBascula(r), "'1'|' '|'O''12 '|'00O''120000000'|'O''HARA  B" + QString(26, ' ') +
                                     "'|'2'|'000100'|'000'");
}

// Sets the ground the fixture's tests share: 001 is this branch, 000 the head office, 002 another
// branch. The branches get a server and a database but no user or provider, so they do not count
// as having connection data until a test fills those in.
void SiembraPrecios()
{
    for (const int f : {222, 223}) {
        ASSERT_EQ(test::SiembraFuncion(f, "ARTICULOS " + QString::number(f), true), "");
    }
    // A row is inserted when the table is empty; otherwise the update below works on what another
    // suite left.
    if (test::Valor("select count(*) from generales").toInt() == 0) {
        ASSERT_EQ(test::InsertaFila("generales", {{"autoinc", 1}}), "");
    }
    // The separator '/' set here is the character that the copy of an article later refuses in a
    // new code.
    ASSERT_EQ(test::Exec("update generales set numero_sucursal = '001', sucursal_matriz = '000', "
                         "separador_articulos = '/'"),
              "");
    // The three branches are deleted first, so that the inserts cannot collide with rows from an
    // earlier run and their columns are as written here.
    ASSERT_EQ(test::Exec("delete from sucursales where id_sucursal in ('000', '001', '002')"), "");
    for (const char* s : {"000", "001", "002"})
        ASSERT_EQ(test::InsertaFila("sucursales", {{"id_sucursal", s}, {"nombre", QString("SUCURSAL ") + s},
                                                   {"servidor", "srv"}, {"base_datos", "bd"}}),
                  "");
}

class PreciosArticulo : public test::ArnesCatalogo<TfrmCatArticulo, SiembraPrecios> {
protected:
    // The link to the head office is switched on before the harness sets up, because the tests
    // count the rows that changes leave in concentrador_modificados_articulos. TearDown sets it
    // back to 0, as the variable outlives the fixture.
    void SetUp() override
    {
        gEnlaceConcentrador = 1;
        ArnesCatalogo::SetUp();
    }
    void TearDown() override
    {
        // Lifts a fault left in place by a test that an ASSERT ended early. It comes first so that
        // the fault cannot refuse statements run by the harness's own TearDown or by the next
        // test.
        data::SetStatementFault({});
        ArnesCatalogo::TearDown();
        gEnlaceConcentrador = 0;
    }
    QString EntradaMenu() const override { return "mnuArticulos"; }
    QString NombreForma() const override { return "frmCatArticulo"; }

    // master plus stock rows: branch, attribute 1, attribute 2, pack, price
    struct Fila {
        const char* sucursal;
        const char* atributo1;
        const char* atributo2;
        int empaque;
        double precio;
    };
    // Inserts one master row and its stock rows straight into the tables, without the form. The
    // defaults go into a map first, so a key given in maestro replaces the default instead of
    // naming the column twice; B1, for instance, is seeded with cod_cate1 "ABARR" in place of
    // "01".
    void Articulo(const QString& codigo, const QList<Fila>& filas, const QVariantMap& maestro = {})
    {
        QVariantMap m{{"cod_articulo", codigo}, {"descripcion_corta", "D " + codigo},
                      {"descripcion_larga", "LARGA " + codigo}, {"cod_cate1", "01"}};
        for (auto i = maestro.begin(); i != maestro.end(); ++i)
            m[i.key()] = i.value();
        test::Valores v;
        // The map is turned into the list of column and value pairs that InsertaFila takes.
        for (auto i = m.begin(); i != m.end(); ++i)
            v.append({i.key(), i.value()});
        ASSERT_EQ(test::InsertaFila("articulos_maestro", v), "");
        for (const Fila& f : filas)
            ASSERT_EQ(test::InsertaFila("articulos_existencias",
                                        {{"cod_articulo", codigo}, {"sucursal", f.sucursal},
                                         {"cod_atributo1", f.atributo1}, {"cod_atributo2", f.atributo2},
                                         {"piezas_por_empaque", f.empaque}, {"precio_venta", f.precio}}),
                      "");
    }
    // Refreshes before searching because the rows were written by SQL after the form had read its
    // list; without that Locate would not find the new article. A failed ASSERT leaves this
    // helper, not the test that called it.
    void Ubica(const QString& codigo)
    {
        forma->sMnRefreshClick();
        ASSERT_TRUE(forma->Datos()->Locate("cod_articulo", codigo)) << codigo.toStdString();
    }
    // Gives an article's stock rows as one text: branch, the two attributes and the asked columns
    // joined by slashes, with blanks between rows. A main row has empty attributes, so branch 001
    // at a price of 10 reads "001///10". The fixed order makes the text independent of the order
    // of insertion.
    QString Renglones(const QString& codigo, const QString& columnas)
    {
        // concat_ws keeps an empty text as an empty place but drops a NULL with its slash, so the
        // two differ in the result. An empty last column leaves a trailing slash, as in
        // "001///10/".
        return test::Valor("select group_concat(concat_ws('/', sucursal, cod_atributo1, cod_atributo2, " + columnas +
                           ") order by sucursal, cod_atributo1, cod_atributo2 separator ' ') from articulos_existencias "
                           "where cod_articulo = '" + codigo + "'")
            .toString();
    }
};

// "Asignar Precios" names the article in its dialog's title: the dialog
// opens wide enough to show it whole.
TEST_F(PreciosArticulo, AsignarPreciosMuestraElArticuloEnSuTitulo)
{
    Articulo("AP3", {{"001", "", "", 1, 43}},
             {{"descripcion_larga", QString::fromUtf8("QUESO MANCHEGO AÑEJO CURADO EN ACEITE DE OLIVA 400GR")}});
    Ubica("AP3");
    Tecla("F7");
    auto* boton = Control<QPushButton>("btnAsignarPrecios");
    ASSERT_TRUE(boton);
    // Brings the button into view by walking up its ancestors. A page's parent is the tab widget's
    // inner stack and the stack's parent is the QTabWidget, hence the look two levels above p.
    // Nested tab widgets are handled too, as the walk goes on to the top.
    for (QWidget* p = boton->parentWidget(); p; p = p->parentWidget())
        if (auto* paginas = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
            paginas->setCurrentWidget(p);
    ASSERT_TRUE(boton->isVisible());
    QStringList cortado;
    {
        Script script;
        // The title can be measured just while the dialog is up, so the result is kept in cortado
        // and checked after the script is done. An empty list means nothing was cut.
        script.Modal([&cortado](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Artículo QUESO MANCHEGO AÑEJO CURADO EN ACEITE DE OLIVA 400GR"));
            cortado = test::TituloCortado(d);
            return int(QDialog::Rejected);
        });
        // The dialog is opened through the focused button and the space key, which is why the
        // button had to be visible first.
        boton->setFocus();
        QTest::keyClick(boton, Qt::Key_Space);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    EXPECT_TRUE(cortado.isEmpty()) << cortado.join('\n').toStdString();
    forma->sMnCancelarClick();
}

// After "Asignar Precios" the article's grids show what the rows now hold
// (a row of pack 6 at a price of 10 reads 60), and saving the article
// afterwards keeps it.
TEST_F(PreciosArticulo, AsignarPreciosRecargaLasRejillas)
{
    gUsaAtributos = true;
    // The two ROJ rows start at 3 and 5, so a grid that was not read again would still show those
    // instead of 60. Branch 002 has no main row here, which shows that the price comes from branch
    // 001's.
    Articulo("AP5", {{"001", "", "", 1, 10}, {"001", "ROJ", "M", 6, 3}, {"002", "ROJ", "M", 6, 5}});
    Ubica("AP5");
    Tecla("F7");
    {
        Script script;
        script.Modal(QDialog::Accepted);
        forma->btnAsignarPreciosClick();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    // Turns a dataset's rows into text such as "001/ROJ=60". Columns are looked up once by name
    // and the rows are then read by index; trimming removes blanks around the codes.
    const auto precios = [](data::DataSet& d) {
        QStringList r;
        const int s = d.FieldByName("sucursal").Index(), a = d.FieldByName("cod_atributo1").Index(),
                  p = d.FieldByName("precio_venta").Index();
        for (int i = 0; i < d.RecordCount(); ++i)
            r << d.RowValue(i, s).toString().trimmed() + "/" + d.RowValue(i, a).toString().trimmed() + "=" +
                     QString::number(d.RowValue(i, p).toDouble());
        return r.join(' ');
    };
    // The attribute grid holds this branch's attribute rows and not its main row, while the branch
    // price grid on the next line holds both kinds for the two branches.
    EXPECT_EQ(precios(*forma->qryAtr1), "001/ROJ=60");
    EXPECT_EQ(precios(*forma->qryPreciosSucursales), "001/=10 001/ROJ=60 002/ROJ=60");
    // Saving after the assignment must not write back the prices the grids held before it, so the
    // table is read again after F3.
    Tecla("F3");
    EXPECT_EQ(Renglones("AP5", "precio_venta"), "001///10 001/ROJ/M/60 002/ROJ/M/60");
    gUsaAtributos = false;
}

TEST_F(PreciosArticulo, AsignarPreciosATodosLosRenglones)
{
    // In both branches a main row has pack 1 and a ROJ row has pack 6, so a price of 10 must come
    // out as 10 and 60.
    Articulo("AP1", {{"001", "", "", 1, 10}, {"001", "ROJ", "M", 6, 3}, {"002", "", "", 1, 4}, {"002", "ROJ", "M", 6, 5}});
    // Earlier marks for AP1 are removed, so the count of 1 further down comes from this
    // assignment.
    ASSERT_EQ(test::Exec("delete from concentrador_modificados_articulos where cod_articulo = 'AP1'"), "");
    Ubica("AP1");
    Tecla("F7");
    Control<QLineEdit>("edtPromocion")->setText("PR1");
    {
        // both boxes, as the dialog opens; then the article's edit is cancelled
        Script script;
        // The texts of the boxes are built from what the form holds at that moment: the price of
        // the main row and the promotion typed but not yet saved.
        script.Modal([](QDialog& d) {
            auto& f = static_cast<TfrmAsignarPrecios&>(d);
            EXPECT_EQ(f.windowTitle(), "Artículo LARGA AP1");
            EXPECT_EQ(f.chbPrecios->text(), "Asignar precio de " + FormateaNumero(gFormatoMoneda, 10).trimmed() +
                                                " a todos los atributos de este artículo ?");
            EXPECT_EQ(f.chbPromocion->text(), "Asignar promoción PR1 a todos los atributos de este artículo ?");
            EXPECT_TRUE(f.chbPrecios->isChecked() && f.chbPromocion->isChecked());
            return int(QDialog::Accepted);
        });
        Control<QPushButton>("btnAsignarPrecios")->click();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    // Accepting the dialog writes the rows at once, apart from the article's own edit, so this
    // cancel does not undo them.
    forma->sMnCancelarClick();
    // The third column is the result of a comparison, so the 1 at the end of each row means its
    // price change is dated today.
    EXPECT_EQ(Renglones("AP1", "precio_venta, cod_promocion, date(fecha_ultimo_cambio_precio) = curdate()"),
              "001///10/PR1/1 001/ROJ/M/60/PR1/1 002///10/PR1/1 002/ROJ/M/60/PR1/1");
    // the change reaches the head office although the edit was cancelled
    EXPECT_EQ(test::CuentaFilas("concentrador_modificados_articulos", "cod_articulo = 'AP1' and accion_cm = 'A'"), 1);

    // only the promotion box: prices stay, the promotion is cleared
    ASSERT_EQ(test::Exec("update articulos_existencias set precio_venta = 7 where cod_articulo = 'AP1' and "
                         "cod_atributo1 = 'ROJ'"),
              "");
    Ubica("AP1");
    Tecla("F7");
    // With an empty promotion the second box changes its meaning from assigning to removing; its
    // text then has two blanks where the code would stand.
    Control<QLineEdit>("edtPromocion")->setText("");
    {
        Script script;
        script.Modal([](QDialog& d) {
            auto& f = static_cast<TfrmAsignarPrecios&>(d);
            EXPECT_EQ(f.chbPromocion->text(), "Quitar promoción  a todos los atributos de este artículo ?");
            f.chbPrecios->setChecked(false);
            return int(QDialog::Accepted);
        });
        forma->btnAsignarPreciosClick();
    }
    // The ROJ rows keep the 7 set by SQL just before; had the price box still acted, they would
    // read 60 again.
    EXPECT_EQ(Renglones("AP1", "precio_venta, cod_promocion"),
              "001///10/ 001/ROJ/M/7/ 002///10/ 002/ROJ/M/7/");

    // both boxes cleared and accepted: nothing
    ASSERT_EQ(test::Exec("update articulos_existencias set cod_promocion = 'X' where cod_articulo = 'AP1'"), "");
    {
        Script script;
        script.Modal([](QDialog& d) {
            auto& f = static_cast<TfrmAsignarPrecios&>(d);
            f.chbPrecios->setChecked(false);
            f.chbPromocion->setChecked(false);
            return int(QDialog::Accepted);
        });
        // Accepting with nothing chosen must not write. The promotion X put in just before would
        // be lost if the empty promotion in the form were still applied.
        forma->btnAsignarPreciosClick();
    }
    EXPECT_EQ(Renglones("AP1", "precio_venta, cod_promocion"),
              "001///10/X 001/ROJ/M/7/X 002///10/X 002/ROJ/M/7/X");

    // a failing promotion statement leaves the prices as they were too
    data::SetStatementFault([](data::Connection&, const QString& sql) {
        // The function sees each statement before it runs: a text returned refuses the statement
        // with that text as the error, and an empty one lets it through. Here it picks out the
        // statement that sets the promotion.
        return sql.contains("cod_promocion=") ? QStringLiteral("falla simulada") : QString();
    });
    {
        Script script;
        script.Modal(QDialog::Accepted);
        forma->btnAsignarPreciosClick();
        EXPECT_EQ(test::Mensajes(script), QStringList{"falla simulada"});
    }
    data::SetStatementFault({});
    forma->sMnCancelarClick();
    // The ROJ rows still read 7 and not 60, so the price statement is undone together with the
    // refused promotion: the two work as one change.
    EXPECT_EQ(Renglones("AP1", "precio_venta, cod_promocion"),
              "001///10/X 001/ROJ/M/7/X 002///10/X 002/ROJ/M/7/X");
}

// A component's price is also stored in the rows of the kits that use it. Saving a changed price
// asks once for the whole set of kits, and a yes rewrites it in each row.
TEST_F(PreciosArticulo, PrecioNuevoEnLosKits)
{
    // KA1 and KA2 exist just as base codes in articulos_componentes, which is enough for KC1 to
    // count as a component of others.
    Articulo("KC1", {{"001", "", "", 1, 10}});
    for (const char* kit : {"KA1", "KA2"})
        ASSERT_EQ(test::InsertaFila("articulos_componentes", {{"cod_articulo_base", kit}, {"cod_componente", "KC1"},
                                                              {"cantidad", 1}, {"precio", 10}}),
                  "");
    Ubica("KC1");
    Tecla("F7");
    Escribe("dbePrecioVenta", "12.5");
    Script script;
    script.Modal(6);   // Sí
    Tecla("F3");
    // One question must appear for the two kits, not one for each, and the save itself must say
    // nothing more.
    ASSERT_EQ(script.Records().size(), 1) << script.Texts().join('|').toStdString();
    EXPECT_TRUE(script.Records().first().text.contains(
        "Este artículo es componente de otros.\r\nDesea actualizar este precio en los componentes ?"));
    EXPECT_EQ(test::Valor("select group_concat(precio order by cod_articulo_base) from articulos_componentes where "
                          "cod_componente = 'KC1'")
                  .toString(),
              "12.5,12.5");
}

// A margin typed over the last cost gives a price with its tax to four
// decimals: the price taken is that one (formerly 12.0766 for 12.0756).
TEST_F(PreciosArticulo, ElMargenDaUnPrecioDeCuatroDecimalesQueSeGuardaTalCual)
{
    ASSERT_EQ(test::Exec("update generales set precios_con_impuesto_incluido = 'S', "
                         "costos_con_impuesto_incluido = 'N'"),
              "");
    // The settings are held in memory by DMComun, so a change made by SQL has no effect on the
    // form until they are loaded again.
    ASSERT_TRUE(DMComun->CargaGenerales());
    Articulo("MG1", {{"001", "", "", 1, 10}});
    ASSERT_EQ(test::Exec("update articulos_existencias set costo_ultima_entrada = 10 where cod_articulo = 'MG1'"), "");
    Ubica("MG1");
    Tecla("F7");
    auto* margen = Control<QLineEdit>("edtmargenUltimo");
    ASSERT_TRUE(margen);
    {
        Script script;
        script.Modal(6);   // Sí
        // The typed margin is applied when the box is left by Tab, so the answer to the question
        // it raises is queued before either step.
        Escribe("edtmargenUltimo", "4.1");   // 10.41 before its 16%
        QTest::keyClick(margen, Qt::Key_Tab);
        ASSERT_EQ(script.Records().size(), 1) << script.Report().toStdString();
        EXPECT_TRUE(script.Records().first().text.contains("Desea cambiar el precio de venta por"))
            << script.Texts().join('|').toStdString();
    }
    // 10 x 1.041 = 10.41, and 10.41 x 1.16 = 12.0756. Rounding to cents belongs before the tax:
    // rounding the taxed price would give 12.08.
    EXPECT_EQ(forma->qryExistencia->FieldByName("precio_venta").AsFloat(), 12.0756);
    Script script;
    Tecla("F3");
    EXPECT_EQ(forma->Estado, "") << script.Report().toStdString();
    // The same four decimals must survive the save, so the column is read back from the table and
    // not from the form's dataset.
    EXPECT_EQ(test::Valor("select precio_venta from articulos_existencias where cod_articulo = 'MG1' and "
                          "sucursal = '001'")
                  .toDouble(),
              12.0756);
    // Puts the setting back and loads it again, because both the table and DMComun's copy outlast
    // this test.
    ASSERT_EQ(test::Exec("update generales set precios_con_impuesto_incluido = 'N'"), "");
    ASSERT_TRUE(DMComun->CargaGenerales());
}

// A margin of five figures shows whole in its box ("30,688.00%", formerly
// cut to its first 7 characters, "30,688."), and a box left as it was asks
// nothing and keeps the price.
TEST_F(PreciosArticulo, UnMargenDeCincoCifrasSeMuestraEntero)
{
    ASSERT_EQ(test::Exec("update generales set precios_con_impuesto_incluido = 'N', "
                         "costos_con_impuesto_incluido = 'N'"),
              "");
    ASSERT_TRUE(DMComun->CargaGenerales());
    // With a cost of 1 the price of 307.88 gives (307.88 - 1) x 100 = 30,688.00%. The three costs
    // are made equal, so the three boxes must show the same text.
    Articulo("MG5", {{"001", "", "", 1, 307.88}});
    ASSERT_EQ(test::Exec("update articulos_existencias set costo_promedio = 1, costo_ultima_entrada = 1, "
                         "costo_reposicion = 1 where cod_articulo = 'MG5'"),
              "");
    Ubica("MG5");
    Tecla("F7");
    for (const char* nombre : {"edtMargenPromedio", "edtmargenUltimo", "edtMargenReposicion"}) {
        SCOPED_TRACE(nombre);
        auto* margen = Control<QLineEdit>(nombre);
        ASSERT_TRUE(margen);
        // Each box may lie on a tab page that is not showing, so its enclosing pages are brought
        // to the front as the layout must be real for the width check.
        for (QWidget* p = margen->parentWidget(); p; p = p->parentWidget())
            if (auto* paginas = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
                paginas->setCurrentWidget(p);
        // Lets the pending layout work run before the box is measured.
        QApplication::processEvents();
        EXPECT_EQ(margen->text(), "30,688.00%");
        // The width inside the frame must hold the text as drawn in the box's own font; comparing
        // the text alone would not notice a box too narrow to show it.
        EXPECT_GE(margen->contentsRect().width(), margen->fontMetrics().horizontalAdvance(margen->text()));
        Script script;
        margen->setFocus();
        // Leaving the box without typing must not recalculate the price from the margin shown, so
        // no question comes and 307.88 stays exactly as it was.
        QTest::keyClick(margen, Qt::Key_Tab);
        EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
        EXPECT_EQ(forma->qryExistencia->FieldByName("precio_venta").AsFloat(), 307.88);
    }
    Tecla("F4");
}

// Takes the scale file through the form: the choice of articles, the bytes written, an empty range
// and a folder that does not exist.
TEST_F(PreciosArticulo, ArchivoBasculaEscritoCompleto)
{
    // B1's row at branch 002 has a price of 99, quite apart from this branch's 12.5, so a line
    // taken from the wrong branch would differ from the golden file.
    Articulo("B1", {{"001", "", "", 1, 12.5}, {"002", "", "", 1, 99}},
             {{"cod_cate1", "ABARR"}, {"cod_alterno", "12345"}, {"descripcion_corta", "QUESO"}, {"usa_bascula", "S"}});
    Articulo("B2", {{"001", "", "", 1, 1234.5}},
             {{"cod_alterno", "22222"}, {"descripcion_corta", "QUESO AÑEJO"}, {"usa_bascula", "S"}});
    // B3 and B4 have alternate codes of four and six digits, one on either side of the five that
    // the message for an empty range asks for.
    Articulo("B3", {{"001", "", "", 1, 1}}, {{"cod_alterno", "1234"}, {"usa_bascula", "S"}});
    Articulo("B4", {{"001", "", "", 1, 1}}, {{"cod_alterno", "123456"}, {"usa_bascula", "S"}});
    // B5 has an attribute row priced differently from its main row, and B6 is the article not sold
    // by weight; the golden file settles what becomes of them.
    Articulo("B5", {{"001", "", "", 1, 0.99}, {"001", "ROJ", "M", 1, 12345.67}},
             {{"cod_alterno", "33333"}, {"descripcion_corta", "JAMON"}, {"usa_bascula", "S"}});
    Articulo("B6", {{"001", "", "", 1, 5}}, {{"cod_alterno", "44444"}, {"usa_bascula", "N"}});
    QTemporaryDir dir;
    // The trailing slash is needed because the file name is added directly to this text.
    gDirectorioExporta = dir.path() + "/";
    forma->sMnRefreshClick();
    // With the box for the whole catalogue off, the range typed below limits the file to the
    // articles of this test.
    Control<QCheckBox>("cbxRepTodasArticulos")->setChecked(false);
    Control<QLineEdit>("edtArtIni")->setText("B1");
    Control<QLineEdit>("edtArtFin")->setText("B9");
    // the scale file presets the master filter to articles sold by weight
    Control<QRadioButton>("rgpReporte5")->click();
    const QString archivo = dir.path() + "/scaleplu.dat";
    {
        Script script;
        Tecla("F9");
        EXPECT_EQ(test::Mensajes(script), QStringList{"Se generó archivo " + archivo});
    }
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const test::CasoDorado caso("backoffice/articles", "bascula");
    // Compared as raw bytes, so line ends and the encoding of the Ñ in "QUESO AÑEJO" are checked
    // along with the text.
    EXPECT_TRUE(caso.Compara("scaleplu.dat", f.readAll()));
    f.close();
    // scaleplu.dat must be the one file in the folder, so writing leaves no working file beside
    // it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"scaleplu.dat"});

    // nothing in range: a message and no file
    QTemporaryDir vacio;
    gDirectorioExporta = vacio.path() + "/";
    Control<QLineEdit>("edtArtIni")->setText("Z1");
    Control<QLineEdit>("edtArtFin")->setText("Z9");
    {
        Script script;
        Tecla("F9");
        EXPECT_EQ(test::Mensajes(script), QStringList{"No hay articulos con codigo alterno definido de 5 digitos."});
    }
    // The empty range is tried in a folder of its own, since the first one already holds a file
    // and could not show that none was made.
    EXPECT_TRUE(QDir(vacio.path()).entryList(QDir::Files).isEmpty());

    // a folder that cannot take it: the error, and the file there before stays whole
    gDirectorioExporta = dir.path() + "/no-existe/";
    Control<QLineEdit>("edtArtIni")->setText("B1");
    Control<QLineEdit>("edtArtFin")->setText("B9");
    {
        Script script;
        Tecla("F9");
        // The number of messages is checked and not the wording, which may come from the system.
        EXPECT_EQ(test::Mensajes(script).size(), 1);
    }
    EXPECT_FALSE(QFile::exists(dir.path() + "/no-existe/scaleplu.dat"));
    // The folders are removed when the test ends, so the global must not go on pointing at them.
    gDirectorioExporta.clear();
}

// A listing whose statement the server refuses: its message shows, and the
// daily log keeps it with the statement, for each of the five listings and
// the scale file.
TEST_F(PreciosArticulo, UnListadoRehusadoSeMuestraYQuedaEnLaBitacora)
{
    Articulo("RX1", {{"001", "", "", 1, 10}}, {{"cod_alterno", "55555"}, {"usa_bascula", "S"}});
    QTemporaryDir dir;
    // The work folder is kept to be put back at the end. While the test runs the log goes to a
    // temporary folder, where nothing but this test's refusals can be counted.
    const QString trabajo = gDirectorioTrabajo;
    gDirectorioTrabajo = dir.path() + "/";
    gDirectorioExporta = dir.path() + "/";
    forma->sMnRefreshClick();
    // Matches the master table with its alias m, which the six statements share, so one fault
    // covers them. The lambda names QString as its return type because the literal and the empty
    // text are different types.
    data::SetStatementFault([](data::Connection&, const QString& sql) -> QString {
        return sql.contains(QLatin1String("articulos_maestro m"), Qt::CaseInsensitive) ? QStringLiteral("listado rehusado")
                                                                                     : QString();
    });
    // Buttons 0 to 5 are the five listings and the scale file. A new Script in each round keeps
    // the messages of one apart from the next.
    for (int i = 0; i < 6; ++i) {
        Control<QRadioButton>("rgpReporte" + QString::number(i))->click();
        Script script;
        Tecla("F9");
        EXPECT_EQ(test::Mensajes(script), QStringList{"listado rehusado"}) << i;
    }
    data::SetStatementFault({});
    // The log's name depends on the date and its folder on gDirectorioTrabajo, so it is worked out
    // while the temporary folder is still set.
    QFile bitacora(ArchivoBitacora(QDateTime::currentDateTime()));
    const QString log = bitacora.open(QIODevice::ReadOnly) ? QString::fromLatin1(bitacora.readAll()) : QString();
    // each with the statement it refused
    int conSentencia = 0;
    // Adds one for each line that holds both the error and the table's name, so an error logged
    // without its statement, or on a line apart from it, is not counted.
    for (const QString& linea : log.split('\n'))
        conSentencia += linea.contains("listado rehusado") && linea.contains("articulos_maestro", Qt::CaseInsensitive);
    // Six in total means one entry per listing: a refusal logged twice on its way up would raise
    // this count while leaving the messages on screen right.
    EXPECT_EQ(log.count("listado rehusado"), 6) << log.toStdString();
    EXPECT_EQ(conSentencia, 6) << log.toStdString();
    gDirectorioTrabajo = trabajo;
    gDirectorioExporta.clear();
    test::Exec("delete from articulos_existencias where cod_articulo = 'RX1'");
    test::Exec("delete from articulos_maestro where cod_articulo = 'RX1'");
}

// Goes through a copy in four stages: an inactive article refused, bad codes refused in the
// dialog, a full copy, and a copy that fails halfway and must leave nothing.
TEST_F(PreciosArticulo, DuplicarArticulo)
{
    // DU0 serves twice: as the inactive article that cannot be copied and later as a code already
    // taken.
    Articulo("DU0", {{"001", "", "", 1, 1}}, {{"activo", "N"}});
    Articulo("DU1", {{"001", "", "", 1, 10}, {"001", "ROJ", "M", 6, 60}, {"002", "", "", 1, 11}},
             {{"tipo_articulo", "R"}, {"cod_alterno", "ALT9"}, {"activo", "S"}, {"cod_iva", "A"}});
    // Stock and barcodes are filled in the original so that their absence in the copy means
    // something; the average cost of 4 is there to be carried over.
    ASSERT_EQ(test::Exec("update articulos_existencias set existencia = 5, cod_barras = concat('B', sucursal, "
                         "cod_atributo1), costo_promedio = 4 where cod_articulo = 'DU1'"),
              "");
    // Variable prices at both branches, of which the copy must take those of 001.
    for (const char* s : {"001", "002"})
        ASSERT_EQ(test::InsertaFila("articulos_precios_variables", {{"cod_articulo", "DU1"}, {"sucursal", s},
                                                                     {"cantidad_minima", 1}, {"precio_venta", 9}}),
                  "");
    ASSERT_EQ(test::InsertaFila("provedores_costos", {{"cod_articulo_base", "DU1"}, {"cod_provedor", "P9"}}), "");
    ASSERT_EQ(test::InsertaFila("articulos_componentes", {{"cod_articulo_base", "DU1"}, {"cod_componente", "CX"},
                                                          {"cantidad", 2}, {"precio", 3}}),
              "");
    {
        Ubica("DU0");
        Script script;
        // No dialog answer is queued, so the refusal has to come before the window for the new
        // code opens.
        Tecla("Ctrl+D");
        EXPECT_EQ(test::Mensajes(script), QStringList{"Articulo inactivo no se puede duplicar"});
    }
    // Audit rows are counted from here on, as the log may already hold entries of other tests.
    const auto antes = test::AuditoriaCambios(223).size();
    Ubica("DU1");
    // found by a search: the list holds DU1 alone, and the copy still shows
    forma->edtBusca->setText("DU1");
    forma->BuscaEnRejilla();
    ASSERT_EQ(forma->Datos()->RecordCount(), 1);
    {
        Script script;
        script.Modal([](QDialog& d) {
            auto& f = static_cast<TFrmNuevoCodigo&>(d);
            EXPECT_EQ(f.windowTitle(), "Duplicar artículo DU1 D DU1");
            EXPECT_EQ(f.edtDescripcionLarga->text(), "LARGA DU1");
            // Each of these codes must leave the dialog open. Their order gives the order of the
            // messages checked below: taken, holding the configured separator, holding "..", and
            // empty.
            for (const char* codigo : {"DU0", "DU/2", "DU..2", ""}) {
                f.edtCodigo->setText(codigo);
                f.BtnAceptar->click();
                EXPECT_NE(f.result(), QDialog::Accepted) << codigo;
            }
            EXPECT_TRUE(f.edtCodigo->text().isEmpty());   // emptied after the registered code
            f.edtCodigo->setText("DU2");
            f.edtDescripcionCorta->setText("COPIA");
            f.BtnAceptar->click();
            // The dialog was already closed by its own button, so its own result is handed back
            // instead of a code chosen here.
            return ui::testing::DialogResult;
        });
        Tecla("Ctrl+D");
        EXPECT_EQ(test::Mensajes(script),
                  (QStringList{"Código DU0 ya registrado", "Codigo de artículo no permite usar el caracter /",
                               "Código de artículo no permite usar \"/\", \"\\\" ni \"..\"",
                               "Se requiere un nuevo código de artículo"}));
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    // The list had been narrowed to DU1, yet the copy is the current row; the search must have
    // been dropped, as the emptied search box checked further down also shows.
    EXPECT_EQ(forma->Datos()->FieldByName("cod_articulo").AsString(), "DU2");
    // The copy takes the long description, the IVA code and the active mark. The alternate code is
    // left blank, tipo_articulo goes from R to N, and modificado is S.
    EXPECT_EQ(test::Valor("select concat_ws('/', descripcion_corta, descripcion_larga, cod_alterno, tipo_articulo, "
                          "activo, modificado, cod_iva) from articulos_maestro where cod_articulo = 'DU2'")
                  .toString(),
              "COPIA/LARGA DU1//N/S/S/A");
    // every branch's rows, without stock or barcode; this branch's variable prices only
    EXPECT_EQ(Renglones("DU2", "existencia, cod_barras, precio_venta, costo_promedio, piezas_por_empaque"),
              "001///0//10/4/1 001/ROJ/M/0//60/4/6 002///0//11/4/1");
    // The original has two variable prices, so a total of one together with the one found for 001
    // shows that 002's was left out.
    EXPECT_EQ(test::CuentaFilas("articulos_precios_variables", "cod_articulo = 'DU2'"), 1);
    EXPECT_EQ(test::CuentaFilas("articulos_precios_variables", "cod_articulo = 'DU2' and sucursal = '001'"), 1);
    EXPECT_EQ(test::CuentaFilas("provedores_costos", "cod_articulo_base = 'DU2' and cod_provedor = 'P9'"), 1);
    EXPECT_EQ(test::CuentaFilas("articulos_componentes", "cod_articulo_base = 'DU2' and cantidad = 2"), 1);
    EXPECT_EQ(test::CuentaFilas("concentrador_modificados_articulos", "cod_articulo = 'DU2' and accion_cm = 'A'"), 1);
    const auto auditoria = test::AuditoriaCambios(223);
    ASSERT_EQ(auditoria.size(), antes + 1);
    // Besides the single new audit row, its operation and text are checked, so another change
    // logged in its place would not pass.
    EXPECT_EQ(std::count_if(auditoria.begin(), auditoria.end(),
                            [](const test::FilaAuditoria& f) { return f.operacion == "A" && f.datos == "Artículo: DU2"; }),
              1);

    EXPECT_TRUE(forma->edtBusca->text().isEmpty());

    // a failing supplier insert leaves nothing of the copy, and the log says why
    QTemporaryDir dir;
    const QString trabajo = gDirectorioTrabajo;
    gDirectorioTrabajo = dir.path() + "/";
    // The insert for the suppliers is refused, a step that the master and stock rows checked below
    // must not survive. The dialog is scripted with a valid code, so this fault is what stops the
    // copy.
    data::SetStatementFault([](data::Connection&, const QString& sql) {
        return sql.contains("INSERT INTO provedores_costos") ? QStringLiteral("falla simulada") : QString();
    });
    Ubica("DU1");
    Script script;
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TFrmNuevoCodigo&>(d);
        f.edtCodigo->setText("DU3");
        f.BtnAceptar->click();
        return ui::testing::DialogResult;
    });
    Tecla("Ctrl+D");
    // The fault is lifted before the tables are read, and the work folder is put back while dir
    // still holds the log to be read.
    data::SetStatementFault({});
    gDirectorioTrabajo = trabajo;
    EXPECT_EQ(test::Mensajes(script), QStringList{"falla simulada"});
    QFile bitacora(dir.filePath(QDate::currentDate().toString("yyyyMMdd") + "SQL.LOG"));
    const QString log = bitacora.open(QIODevice::ReadOnly) ? QString::fromLatin1(bitacora.readAll()) : QString();
    EXPECT_TRUE(log.contains("DU1 como DU3: falla simulada")) << log.toStdString();
    // Zero rows in each table shows that the copy is undone as a whole, not just the part that was
    // refused.
    for (const char* t : {"articulos_maestro", "articulos_existencias", "articulos_precios_variables"})
        EXPECT_EQ(test::CuentaFilas(t, "cod_articulo = 'DU3'"), 0) << t;
    EXPECT_EQ(test::CuentaFilas("articulos_componentes", "cod_articulo_base = 'DU3'"), 0);
    EXPECT_EQ(test::CuentaFilas("concentrador_modificados_articulos", "cod_articulo = 'DU3'"), 0);
    // Still one more than at the start: the successful copy was audited, and the failed one left
    // no audit row.
    EXPECT_EQ(test::AuditoriaCambios(223).size(), antes + 1);
}

// Checks the texts that the listings print, without a form or a database.
TEST(ListadosArticulo, TextosDeLasLineas)
{
    EXPECT_EQ(FechaInicioPrecio(QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30))), "04/03/2026 10:20");
    // A date in the year 2000 stands for no date and prints as blank, like the empty variant on
    // the next line. The boundary is tried with the last day of that year.
    EXPECT_EQ(FechaInicioPrecio(QDateTime(QDate(2000, 12, 31), QTime(23, 59))), "");
    EXPECT_EQ(FechaInicioPrecio(QVariant()), "");
    EXPECT_EQ(DescripcionComponenteKit(2, "TORNILLO"), "          2 TORNILLO");
    // The quantity is printed as a whole number, so 1.5 reads 2; it is set to the right in a fixed
    // width.
    EXPECT_EQ(DescripcionComponenteKit(1.5, "X"), "          2 X");
    EXPECT_EQ(DescripcionPrecioVariable("001", 5, 0, 1, 10), "Suc:001  Cli:       5  GCli:       0    DE    1.00 A    10.00");
}

// Prints the price, stock, component and cost listings over the same two articles and compares
// their text with golden files, then tries the detail filter and an empty range.
TEST_F(PreciosArticulo, CuatroListados)
{
    ASSERT_EQ(test::Exec("delete from provedores_maestro where cod_provedor = 'PL'"), "");
    ASSERT_EQ(test::InsertaFila("provedores_maestro", {{"cod_provedor", "PL"}, {"nombre", "PROVEEDOR L"}}), "");
    // L1 is the kit, with rows at two branches and a supplier; L2 is its component and also an
    // article in its own right within the range.
    Articulo("L1", {{"001", "", "", 1, 20}, {"001", "ROJ", "M", 1, 21}, {"002", "", "", 1, 22}},
             {{"tiene_componentes", "S"}, {"cod_provedor", "PL"}, {"cod_iva", "A"}, {"moneda", "MN"}});
    // its mark blank, as the seed leaves it: no kit of the components' listing
    Articulo("L2", {{"001", "", "", 1, 3.5}}, {{"descripcion_larga", "TORNILLO"}, {"tiene_componentes", ""}});
    ASSERT_EQ(test::Exec("update articulos_existencias set existencia = 4, costo_promedio = 12.5, cod_barras = "
                         "'7501', costo_ultima_entrada = 13, costo_reposicion = 14, fecha_ultima_entrada = "
                         "'2026-01-15' where cod_articulo = 'L1' and sucursal = '001' and cod_atributo1 = ''"),
              "");
    ASSERT_EQ(test::InsertaFila("articulos_componentes", {{"cod_articulo_base", "L1"}, {"cod_componente", "L2"},
                                                          {"cantidad", 2}, {"precio", 3.5}}),
              "");
    // One variable price is for client 5 and has a next price dated 2026; the other, below, is for
    // client group 3.
    ASSERT_EQ(test::InsertaFila("articulos_precios_variables",
                                {{"cod_articulo", "L1"}, {"sucursal", "001"}, {"num_cliente", 5},
                                 {"cantidad_minima", 1}, {"cantidad_maxima", 10}, {"precio_venta", 18},
                                 {"proximo_precio", 19}, {"fecha_hora_nuevo_precio", "2026-03-04 10:20:00"}}),
              "");
    // a next price dated 2000 shows no start
    ASSERT_EQ(test::InsertaFila("articulos_precios_variables",
                                {{"cod_articulo", "L2"}, {"sucursal", "001"}, {"num_grupo_clientes", 3},
                                 {"cantidad_minima", 5}, {"cantidad_maxima", 50}, {"precio_venta", 3},
                                 {"proximo_precio", 2.5}, {"fecha_hora_nuevo_precio", "2000-05-01 08:00:00"}}),
              "");
    ASSERT_EQ(test::InsertaFila("provedores_costos", {{"cod_articulo_base", "L1"}, {"cod_provedor", "PL"},
                                                      {"ultimo_costo", 11}, {"estatus", "N"}}),
              "");
    forma->sMnRefreshClick();
    // A fixed clock replaces the current time, since the date printed in the listing would
    // otherwise differ from the golden text on each run.
    forma->RelojReporte = [] { return QDateTime(QDate(2026, 1, 2), QTime(10, 30)); };
    Control<QCheckBox>("cbxRepTodasArticulos")->setChecked(false);
    // The boxes may hold a code followed by its description, and the code alone must be used.
    // Compared whole, "L1  PRIMERO" sorts after "L1" and the article would fall out of the range.
    Control<QLineEdit>("edtArtIni")->setText("L1  PRIMERO");
    Control<QLineEdit>("edtArtFin")->setText("L9  ULTIMO");
    const test::CasoDorado caso("backoffice/articles", "listados");
    const char* const archivos[] = {"precios.txt", "existencias.txt", "componentes.txt", "costos.txt"};
    // Runs from 1 to 4 as the button numbers do, so the golden file is taken at i - 1.
    for (int i = 1; i <= 4; ++i) {
        Control<QRadioButton>(QStringLiteral("rgpReporte%1").arg(i))->click();
        // Emptied first, so that a listing that produced nothing fails the assert below instead of
        // being compared through the report before it.
        forma->UltimoReporte.reset();
        Script script;
        script.Modal(0);   // the preview
        Tecla("F9");
        EXPECT_TRUE(test::Mensajes(script).isEmpty()) << i << script.Texts().join('|').toStdString();
        ASSERT_TRUE(forma->UltimoReporte) << i;
        EXPECT_TRUE(caso.Compara(archivos[i - 1], report::TextOf(*forma->UltimoReporte).toUtf8()));
    }
    // the detail filter binds its value in both parts of the costs
    Control<QCheckBox>("cbxAplicaFiltroAdicionalDetalle")->setChecked(true);
    QComboBox* campo = Control<QComboBox>("cmbFiltroExistencia1");
    // The column is found by its name, so the test does not depend on its place in the list.
    campo->setCurrentIndex(campo->findText("existencia"));
    Control<QComboBox>("cmbFiltroExistenciaCond1")->setCurrentIndex(2);   // ">"
    // Stock above 0 leaves L1's main row at 001, which has 4, as the one row of the range that
    // passes.
    Control<QLineEdit>("edtFiltroExistencia1")->setText("0");
    {
        forma->UltimoReporte.reset();
        Script script;
        // Button 4 is still chosen from the loop, so this F9 prints the costs again. The article
        // and its supplier must each appear once.
        script.Modal(0);
        Tecla("F9");
        ASSERT_TRUE(forma->UltimoReporte);
        const QString texto = report::TextOf(*forma->UltimoReporte);
        EXPECT_EQ(texto.count("LARGA L1"), 1) << texto.toStdString();
        EXPECT_EQ(texto.count("PROVEEDOR L"), 1) << texto.toStdString();
    }
    Control<QCheckBox>("cbxAplicaFiltroAdicionalDetalle")->setChecked(false);
    // nothing in range
    Control<QLineEdit>("edtArtIni")->setText("Z1");
    Control<QLineEdit>("edtArtFin")->setText("Z9");
    Script script;
    Tecla("F9");
    EXPECT_EQ(test::Mensajes(script), QStringList{"No existen datos para generar el reporte."});
}

// Works on the rows of other branches from the article's window: deleting, copying price and
// promotion, and adding missing branches. These changes are written at once and stay when the edit
// is cancelled.
TEST_F(PreciosArticulo, PreciosDeSucursales)
{
    // The grid orders by branch and attributes, so record 1 is the main row of 001, 2 its ROJ, 3
    // the main row of 002 and 4 its ROJ, the one with stock.
    Articulo("PS1", {{"001", "", "", 1, 10}, {"001", "ROJ", "M", 1, 10}, {"002", "", "", 1, 12}, {"002", "ROJ", "M", 1, 12}});
    ASSERT_EQ(test::Exec("update articulos_existencias set existencia = 2, cod_promocion = 'P1' where cod_articulo = "
                         "'PS1' and sucursal = '002' and cod_atributo1 = 'ROJ'"),
              "");
    ASSERT_EQ(test::Exec("update articulos_existencias set cod_promocion = 'PX' where cod_articulo = 'PS1' and "
                         "sucursal = '001' and cod_atributo1 = ''"),
              "");
    ASSERT_EQ(test::Exec("delete from concentrador_modificados_articulos where cod_articulo = 'PS1'"), "");
    Ubica("PS1");
    Tecla("F7");
    auto* rejilla = Control<TRejillaDetalle>("dbgPreciosSucursales");
    data::Query& q = *forma->qryPreciosSucursales;
    ASSERT_EQ(q.RecordCount(), 4);
    const auto antes = test::AuditoriaCambios(223).size();
    {
        // this branch's rows stay; another's only without stock, audited
        Script script;
        // Record 1 is refused for being this branch's and record 4 for its stock of 2; both
        // refusals leave the four rows in place.
        q.SetRecNo(1);
        rejilla->Borra();
        q.SetRecNo(4);
        rejilla->Borra();
        EXPECT_EQ(test::Mensajes(script), (QStringList{"No se permite eliminar artículos de la sucursal 001",
                                                       "No se puede borrar un artículo con existencia"}));
        EXPECT_EQ(test::CuentaFilas("articulos_existencias", "cod_articulo = 'PS1'"), 4);
        q.SetRecNo(3);
        EXPECT_EQ(q.FieldByName("CodigoCorvanta").AsString(), "PS1");
        // Record 3 has no stock and belongs to another branch, so it goes at once, and the audit
        // entry names its branch.
        rejilla->Borra();
        EXPECT_EQ(Renglones("PS1", "existencia"), "001///0 001/ROJ/M/0 002/ROJ/M/2");
        const auto auditoria = test::AuditoriaCambios(223);
        ASSERT_EQ(auditoria.size(), antes + 1);
        EXPECT_EQ(std::count_if(auditoria.begin(), auditoria.end(),
                                [](const test::FilaAuditoria& f) {
                                    return f.operacion == "B" &&
                                           f.datos == "Atributos articulo: PS1 cod_atributo1:  cod_atributo2:  sucursal: 002";
                                }),
                  1);
    }
    {
        // price and promotion of one row onto the chosen ones
        Script script;
        // Without a source row chosen first, the copy must stop with a message and write nothing.
        forma->CopiaPreciosDesdeOrigen();
        EXPECT_EQ(test::Mensajes(script), QStringList{"Seleccione primero el articulo desde el cual desea copiar datos"});
        q.SetRecNo(1);
        forma->SeleccionaOrigenPrecios();
        // The model counts rows from 0 and SetRecNo from 1: with the source in record 1, indexes 1
        // and 2 are the two ROJ rows left after the deletion.
        for (const int fila : {1, 2})
            rejilla->selectionModel()->select(rejilla->model()->index(fila, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        forma->CopiaPreciosDesdeOrigen();
        // The same Script still holds the earlier message, so a size of 1 means that the copy
        // itself said nothing.
        EXPECT_TRUE(test::Mensajes(script).size() == 1) << script.Texts().join('|').toStdString();
        // 002's ROJ row goes from 12 and P1 to the source's 10 and PX.
        EXPECT_EQ(Renglones("PS1", "precio_venta, cod_promocion"), "001///10/PX 001/ROJ/M/10/PX 002/ROJ/M/10/PX");
    }
    {
        // branches with connection data and no rows: none, then one copying branch 001's rows at stock 0
        Script script;
        // The seed left user and provider blank in the three branches, so none can be added yet.
        forma->AgregaSucursalesArticulo();
        EXPECT_EQ(test::Mensajes(script), QStringList{"No hay sucursales con datos de conexión para agregar"});
    }
    ASSERT_EQ(test::Exec("update sucursales set usuario = 'u', provider = 'p' where id_sucursal = '000'"), "");
    // Branch 000 now has its connection data and no rows, so it gets copies of branch 001's two
    // rows. 002 keeps its single row, since it is neither complete nor filled up here.
    forma->AgregaSucursalesArticulo();
    ASSERT_EQ(test::Exec("update sucursales set usuario = '', provider = '' where id_sucursal = '000'"), "");
    EXPECT_EQ(Renglones("PS1", "existencia, precio_venta"),
              "000///0/10 000/ROJ/M/0/10 001///0/10 001/ROJ/M/0/10 002/ROJ/M/2/10");
    // all of it stays when the article's edit is cancelled, and reaches the head office
    forma->sMnCancelarClick();
    EXPECT_EQ(test::CuentaFilas("articulos_existencias", "cod_articulo = 'PS1'"), 5);
    // The deletion, the copy and the new branch leave a single mark for the head office, not one
    // for each action.
    EXPECT_EQ(test::CuentaFilas("concentrador_modificados_articulos", "cod_articulo = 'PS1' and accion_cm = 'A'"), 1);
}

// The filters become one condition joined by "or", so an article is taken if it meets one of them.
// No filter adds no condition.
TEST(CopiaEntreSucursales, FiltroDeLaSeleccion)
{
    struct Caso {
        QList<FiltroClasificacion> filtros;
        const char* sql;
    };
    // In each filter the first text picks the column: A the article code, a digit that category
    // and P the supplier, sought in the master and in the cost table. The limits are cut at the
    // first blank, so "A1 PRIMERO" becomes A1, and a quote is doubled. An unknown axis gives a
    // condition that matches nothing, not one that takes the whole catalogue.
    const Caso casos[] = {
        {{}, ""},
        {{{"A", "", "A1 PRIMERO", "A5 QUINTO"}}, " and ((am.cod_articulo>='A1' and am.cod_articulo<='A5'))"},
        {{{"A", "", "A1", "A5"}, {"1", "", "10 ROPA", "20 ZAPATOS"}},
         " and ((am.cod_articulo>='A1' and am.cod_articulo<='A5') or (am.cod_cate1>='10' and am.cod_cate1<='20'))"},
        {{{"P", "", "P'1", "P9"}},
         " and ((am.cod_provedor>='P''1' and am.cod_provedor<='P9') or (am.cod_articulo in (select cod_articulo_base "
         "from provedores_costos  where cod_provedor>='P''1' and cod_provedor<='P9')))"},
        {{{"7", "", "1", "2"}}, " and (1=0)"},   // no such axis
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FiltroArticulosMatriz(c.filtros), c.sql);
}

// Copies branch 001's rows to other branches, first by calling the function and then through its
// dialog, with one article made to fail each time.
TEST_F(PreciosArticulo, CopiaEntreSucursales)
{
    // CB1 will be chosen by its code and CB3 by its category 12. CB2, in category 99, meets
    // neither filter and must stay as it is.
    Articulo("CB1", {{"001", "", "", 1, 10}, {"001", "ROJ", "M", 6, 60}, {"002", "", "", 1, 5}}, {{"cod_cate1", "15"}});
    Articulo("CB2", {{"001", "", "", 1, 20}, {"002", "", "", 1, 7}}, {{"cod_cate1", "99"}});
    Articulo("CB3", {{"001", "", "", 1, 30}}, {{"cod_cate1", "12"}});
    // Promotion, barcode and minimum are set at the origin alone, so a value found at a
    // destination must have come from the copy.
    ASSERT_EQ(test::Exec("update articulos_existencias set cod_promocion = 'PR', cod_barras = concat('B', "
                         "cod_articulo, cod_atributo1), minimo = 3 where sucursal = '001' and cod_articulo like 'CB%'"),
              "");
    ASSERT_EQ(test::Exec("delete from concentrador_modificados_articulos where cod_articulo like 'CB%'"), "");
    CopiaSucursales copia;
    copia.origen = "001";
    copia.destinos = {"002", "000"};
    copia.filtros = {{"A", "", "CB1", "CB1"}, {"1", "", "12", "12"}};
    // Without the price, rows that exist at a destination keep their own; this does not hold for
    // rows that have to be created.
    copia.precio = false;
    // the update of CB3 fails: its new row goes too, the run goes on
    data::SetStatementFault([](data::Connection&, const QString& sql) {
        return sql.startsWith("UPDATE") && sql.contains("cod_articulo='CB3'") ? QStringLiteral("falla simulada")
                                                                               : QString();
    });
    ResultadoCopiaSucursales r;
    // Returns true although one article fails: a failure is counted in r and does not end the run.
    ASSERT_TRUE(CopiaArticulosSucursales(*dm->Conexion0(), copia, {}, r));
    data::SetStatementFault({});
    // Three origin rows are in play, two of CB1 and one of CB3. The counts of rows and articles
    // include the one that failed, which is reported again in fallidos.
    EXPECT_EQ(r.renglones, 3);
    EXPECT_EQ(r.articulos, 2);
    EXPECT_EQ(r.fallidos, 1);
    EXPECT_EQ(r.primerError, "falla simulada");
    // an existing row keeps its price; a new one takes the origin's, with its pack, minimum, barcode
    EXPECT_EQ(Renglones("CB1", "precio_venta, cod_promocion, cod_barras, piezas_por_empaque, minimo"),
              "000///10/PR/BCB1/1/3 000/ROJ/M/60/PR/BCB1ROJ/6/3 001///10/PR/BCB1/1/3 001/ROJ/M/60/PR/BCB1ROJ/6/3 "
              "002///5/PR/BCB1/1/0 002/ROJ/M/60/PR/BCB1ROJ/6/3");
    // CB2 keeps its 7 and its empty promotion at 002, as it was outside the filters.
    EXPECT_EQ(Renglones("CB2", "precio_venta, cod_promocion"), "001///20/PR 002///7/");
    // No rows remain at 000 or 002: the new row and its refused update are one unit for the
    // article.
    EXPECT_EQ(Renglones("CB3", "precio_venta"), "001///30");
    // Of the three articles, CB1 alone is marked for the head office, as neither the failed nor
    // the unchosen one changed.
    EXPECT_EQ(test::CuentaFilas("concentrador_modificados_articulos", "cod_articulo like 'CB%'"), 1);

    // through the branch prices page: a failed article keeps the window open with the count
    ASSERT_EQ(test::Exec("update sucursales set usuario = 'u', provider = 'p'"), "");
    data::SetStatementFault([](data::Connection&, const QString& sql) {
        return sql.startsWith("UPDATE") && sql.contains("cod_articulo='CB3'") ? QStringLiteral("falla simulada")
                                                                               : QString();
    });
    Ubica("CB3");
    Script script;
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TfrmActualizaArticulosMatriz&>(d);
        EXPECT_TRUE(f.cmbSucursalOrigen->currentText().startsWith("000    "));   // the head office
        // Choosing 001 as the origin leaves the other two branches as destinations, which the row
        // count on the next line checks.
        f.cmbSucursalOrigen->setCurrentIndex(1);                                 // 001
        EXPECT_EQ(f.grdSucDestino->rowCount(), 2);
        EXPECT_FALSE(f.btnActualizar->isEnabled());   // no filter yet
        f.rgpClasificacion->button(0)->click();
        f.chkTodos->setChecked(false);
        f.cmbClasificacionIni->setEditText("CB3");
        f.cmbClasificacionFin->setEditText("");
        // An empty upper limit is refused, so this click adds no filter; the next one, with a code
        // and a description in the box, does.
        f.btnAgregarFiltro->click();                  // no final
        f.cmbClasificacionFin->setEditText("CB3 ULTIMO");
        f.btnAgregarFiltro->click();
        EXPECT_TRUE(f.btnActualizar->isEnabled());
        // The fault is still in place, so this run reports the failed article and the dialog is
        // not accepted.
        f.btnActualizar->click();
        EXPECT_NE(f.result(), QDialog::Accepted);
        // With the fault lifted, the same open dialog is used again and the filter added before is
        // still there to work with.
        data::SetStatementFault({});
        f.btnActualizar->click();
        return ui::testing::DialogResult;
    });
    Control<QPushButton>("btnAgregarSucursales")->click();
    data::SetStatementFault({});
    ASSERT_EQ(test::Exec("update sucursales set usuario = '', provider = ''"), "");
    EXPECT_EQ(test::Mensajes(script),
              (QStringList{"Falta definir el filtro final", "No se actualizaron 1 artículos: falla simulada"}));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // The new rows at 000 and 002 take the origin's price and its promotion, set earlier by SQL.
    EXPECT_EQ(Renglones("CB3", "precio_venta, cod_promocion"), "000///30/PR 001///30/PR 002///30/PR");
}

// A missing barcode is made from the article and its two attributes, as in GB1ROJM. Codes that
// exist elsewhere are not given, and the ones left out are named in a message.
TEST_F(PreciosArticulo, GenerarBarras)
{
    // The ROJ pair exists at both branches and must get the same code in each. AZU has a code of
    // its own to keep, and the main row has no attributes to build one from.
    Articulo("GB1", {{"001", "ROJ", "M", 1, 10}, {"002", "ROJ", "M", 1, 10}, {"001", "AZU", "M", 1, 10},
                     {"001", "VER", "L", 1, 10}, {"001", "NEG", "S", 1, 10}, {"001", "BLA", "S", 1, 10}, {"001", "", "", 1, 10}});
    ASSERT_EQ(test::Exec("update articulos_existencias set cod_barras = 'PROPIO' where cod_articulo = 'GB1' and "
                         "cod_atributo1 = 'AZU'"),
              "");
    // the codes VER L, NEG S and BLA S would give belong to other articles
    Articulo("GB1VERL", {{"001", "", "", 1, 1}});
    // The three clashes are of different kinds: VER L with an article's code, NEG S with an
    // alternate code and BLA S with a barcode.
    Articulo("GBX", {{"002", "", "", 1, 1}}, {{"cod_alterno", "GB1NEGS"}});
    ASSERT_EQ(test::Exec("update articulos_existencias set cod_barras = 'GB1BLAS' where cod_articulo = 'GBX'"), "");
    Articulo("GB123456789012345", {{"001", "ROJ", "MED", 1, 1}});   // 21 characters with its attributes
    ASSERT_EQ(test::Exec("delete from concentrador_modificados_articulos where cod_articulo like 'GB%'"), "");
    Ubica("GB1");
    Tecla("F7");
    {
        Script script;
        Control<QPushButton>("btnGeneraCodigosBarra")->click();
        // The codes that were not generated come in one message, in alphabetical order.
        EXPECT_EQ(test::Mensajes(script), QStringList{"Códigos de barras no generados: GB1BLAS, GB1NEGS, GB1VERL"});
    }
    forma->sMnCancelarClick();
    // Read after the cancel, so the new barcodes are written at once and do not wait for the
    // article to be saved.
    EXPECT_EQ(Renglones("GB1", "cod_barras"),
              "001/// 001/AZU/M/PROPIO 001/BLA/S/ 001/NEG/S/ 001/ROJ/M/GB1ROJM 001/VER/L/ 002/ROJ/M/GB1ROJM");
    EXPECT_EQ(test::CuentaFilas("concentrador_modificados_articulos", "cod_articulo = 'GB1' and accion_cm = 'A'"), 1);
    Ubica("GB123456789012345");
    Tecla("F7");
    {
        Script script;
        forma->btnGeneraCodigosBarraClick();
        EXPECT_EQ(test::Mensajes(script), QStringList{"Códigos de barras no generados: GB123456789012345ROJMED"});
    }
    forma->sMnCancelarClick();
    EXPECT_EQ(test::CuentaFilas("articulos_existencias", "cod_articulo = 'GB123456789012345' and cod_barras <> ''"), 0);
}

// Generating a run gives this branch one stock row for each pair of attributes in it. The test
// covers a missing choice, a run that is gone, a second run over the same article and a failure in
// the middle.
TEST_F(PreciosArticulo, GenerarCorrida)
{
    gUsaAtributos = true;
    ASSERT_EQ(test::Exec("delete from categorias_corridas_maestro where cod_corrida = 'CR1'"), "");
    ASSERT_EQ(test::Exec("delete from categorias_corridas_detalle where cod_corrida = 'CR1'"), "");
    ASSERT_EQ(test::InsertaFila("categorias_corridas_maestro", {{"cod_corrida", "CR1"}, {"descripcion", "ZAPATOS"},
                                                                {"id_atributo1", "7"}, {"id_atributo2", "8"}}),
              "");
    // Three values by two give the six pairs expected further down.
    for (const char* a1 : {"22", "23", "24"})
        for (const char* a2 : {"NEG", "CAF"})
            ASSERT_EQ(test::InsertaFila("categorias_corridas_detalle",
                                        {{"cod_corrida", "CR1"}, {"cod_atributo1", a1}, {"cod_atributo2", a2}}),
                      "");
    // a pair without attribute 1 is skipped
    ASSERT_EQ(test::InsertaFila("categorias_corridas_detalle",
                                {{"cod_corrida", "CR1"}, {"cod_atributo1", ""}, {"cod_atributo2", "AZU"}}),
              "");
    Articulo("CO1", {{"001", "", "", 1, 15}, {"002", "", "", 1, 15}});
    Articulo("CO2", {{"001", "", "", 1, 15}});
    Ubica("CO1");
    Tecla("F7");
    auto* corridas = Control<QComboBox>("cmbCorrida");
    // Chooses a run by the code at the start of its text; when none matches, the choice stays as
    // it was.
    const auto elige = [&](const QString& codigo) {
        for (int i = 0; i < corridas->count(); ++i)
            if (corridas->itemText(i).startsWith(codigo))
                corridas->setCurrentIndex(i);
    };
    {
        Script script;
        // Position 0 stands for no run chosen.
        corridas->setCurrentIndex(0);
        forma->btnGenerarCorridaClick();
        // Puts into the list a run that has no row in the table, as when it has been deleted since
        // the list was filled.
        corridas->addItem("Z9     BORRADA");
        elige("Z9");
        forma->btnGenerarCorridaClick();
        EXPECT_EQ(test::Mensajes(script), (QStringList{"Seleccione la corrida a generar", "No existe la corrida Z9"}));
    }
    elige("CR1");
    forma->btnGenerarCorridaClick();
    // Six rows at this branch, at the main row's price of 15. Branch 002 gets none, and the pair
    // AZU without a first attribute does not appear.
    EXPECT_EQ(Renglones("CO1", "precio_venta"),
              "001///15 001/22/CAF/15 001/22/NEG/15 001/23/CAF/15 001/23/NEG/15 001/24/CAF/15 001/24/NEG/15 002///15");
    // again: nothing more, prices typed in between stay
    ASSERT_EQ(test::Exec("update articulos_existencias set precio_venta = 18 where cod_articulo = 'CO1' and "
                         "cod_atributo1 = '22'"),
              "");
    forma->btnGenerarCorridaClick();
    // Two main rows and six pairs: the second run adds no duplicates, and the two rows of
    // attribute 22 keep the 18 set in between.
    EXPECT_EQ(test::CuentaFilas("articulos_existencias", "cod_articulo = 'CO1'"), 8);
    EXPECT_EQ(test::CuentaFilas("articulos_existencias", "cod_articulo = 'CO1' and precio_venta = 18"), 2);
    Tecla("F3");
    // The axes come from the run, 7 and 8, and are stored in the master when the article is saved.
    EXPECT_EQ(test::Valor("select concat(cod_subcate1, cod_subcate2) from articulos_maestro where cod_articulo = 'CO1'")
                  .toString(),
              "78");

    // a failing insert leaves none of the run
    Ubica("CO2");
    Tecla("F7");
    elige("CR1");
    // Refuses the insert of a pair with attribute 24, so the pairs of 22 and 23 that the run also
    // holds must not remain either.
    data::SetStatementFault([](data::Connection&, const QString& sql) {
        return sql.startsWith("INSERT INTO articulos_existencias") && sql.contains("'24'") ? QStringLiteral("falla simulada")
                                                                                           : QString();
    });
    {
        Script script;
        forma->btnGenerarCorridaClick();
        data::SetStatementFault({});
        EXPECT_EQ(test::Mensajes(script), QStringList{"falla simulada"});
    }
    forma->sMnCancelarClick();
    // The main row is the one left.
    EXPECT_EQ(test::CuentaFilas("articulos_existencias", "cod_articulo = 'CO2'"), 1);
    gUsaAtributos = false;
}

// The rows a run writes are the changed article's: F4 takes them away with
// the axes, F3 keeps them. An article with a barcode of its own has no
// attribute rows, so no run either.
TEST_F(PreciosArticulo, LaCorridaEsDelArticuloQueSeCambia)
{
    gUsaAtributos = true;
    ASSERT_EQ(test::Exec("delete from categorias_corridas_maestro where cod_corrida = 'CQ'"), "");
    ASSERT_EQ(test::Exec("delete from categorias_corridas_detalle where cod_corrida = 'CQ'"), "");
    ASSERT_EQ(test::InsertaFila("categorias_corridas_maestro", {{"cod_corrida", "CQ"}, {"descripcion", "BOTAS"},
                                                                {"id_atributo1", "7"}, {"id_atributo2", "8"}}),
              "");
    for (const char* a1 : {"25", "26"})
        ASSERT_EQ(test::InsertaFila("categorias_corridas_detalle",
                                    {{"cod_corrida", "CQ"}, {"cod_atributo1", a1}, {"cod_atributo2", "NEG"}}),
                  "");
    // CQ1 already has a pair outside the run, 24 NEG. It tells rows the article had before from
    // those the run adds.
    Articulo("CQ1", {{"001", "", "", 1, 20}, {"001", "24", "NEG", 1, 20}}, {{"cod_subcate1", "7"}, {"cod_subcate2", "8"}});
    Articulo("CQ2", {{"001", "", "", 1, 20}});
    // A barcode on the main row is what makes the form keep CQ2 free of attribute rows.
    ASSERT_EQ(test::Exec("update articulos_existencias set cod_barras = '750999' where cod_articulo = 'CQ2'"), "");
    auto* corridas = Control<QComboBox>("cmbCorrida");
    auto* generar = Control<QPushButton>("btnGenerarCorrida");
    const auto elige = [&] {
        for (int i = 0; i < corridas->count(); ++i)
            if (corridas->itemText(i).startsWith("CQ"))
                corridas->setCurrentIndex(i);
    };
    Ubica("CQ1");
    Tecla("F7");
    ASSERT_TRUE(generar->isEnabled());
    elige();
    generar->click();
    EXPECT_EQ(Renglones("CQ1", "precio_venta"), "001///20 001/24/NEG/20 001/25/NEG/20 001/26/NEG/20");
    // F4 cancels the edit and has to remove the two rows the run wrote, though they were already
    // in the table.
    Tecla("F4");
    EXPECT_EQ(forma->Estado, "");
    // the rows the article had before stay
    EXPECT_EQ(Renglones("CQ1", "precio_venta"), "001///20 001/24/NEG/20");
    Tecla("F7");
    elige();
    generar->click();
    Tecla("F3");
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(Renglones("CQ1", "precio_venta"), "001///20 001/24/NEG/20 001/25/NEG/20 001/26/NEG/20");

    Ubica("CQ2");
    Tecla("F7");
    EXPECT_EQ(Control<QLineEdit>("edtCodigoBarras")->text(), "750999");
    // The controls are disabled, yet a combo box can still be set from code and the method called
    // directly. The calls below check that the method refuses by itself and does not rely on the
    // button.
    EXPECT_FALSE(generar->isEnabled());
    EXPECT_FALSE(corridas->isEnabled());
    elige();
    forma->btnGenerarCorridaClick();
    EXPECT_EQ(Renglones("CQ2", "precio_venta"), "001///20");
    Tecla("F4");
    gUsaAtributos = false;
}

// "Generar": the window shows what the run made at once (the axes in their
// lists, their names over the grid, the new rows in it, ready for typing).
TEST_F(PreciosArticulo, LaCorridaGeneradaSeMuestraEnLaRejilla)
{
    gUsaAtributos = true;
    // The names of the two axes are seeded because the test compares them with the lists and the
    // grid's headings.
    ASSERT_EQ(test::Exec("delete from categorias_definicion where cod_definicion in ('7', '8')"), "");
    ASSERT_EQ(test::InsertaFila("categorias_definicion", {{"cod_definicion", "7"}, {"descripcion", "COLOR"}}), "");
    ASSERT_EQ(test::InsertaFila("categorias_definicion", {{"cod_definicion", "8"}, {"descripcion", "TALLA"}}), "");
    ASSERT_EQ(test::Exec("delete from categorias_corridas_maestro where cod_corrida = 'R1'"), "");
    ASSERT_EQ(test::Exec("delete from categorias_corridas_detalle where cod_corrida = 'R1'"), "");
    ASSERT_EQ(test::InsertaFila("categorias_corridas_maestro", {{"cod_corrida", "R1"}, {"descripcion", "PLAYERAS"},
                                                                {"id_atributo1", "7"}, {"id_atributo2", "8"}}),
              "");
    for (const char* color : {"ROJ", "AZU"})
        ASSERT_EQ(test::InsertaFila("categorias_corridas_detalle",
                                    {{"cod_corrida", "R1"}, {"cod_atributo1", color}, {"cod_atributo2", "M"}}),
                  "");
    Articulo("CR9", {{"001", "", "", 1, 30}});
    // the form reads the axes and the runs when it opens
    forma->close();
    // The menu is made anew and the form opened from it, so that the lists are filled with the
    // axes and the run seeded above. The old form is closed first, and forma must be taken again
    // because the former one is no longer the open form.
    menu.reset();
    menu = std::make_unique<TfrmMenuCatalogos>();
    menu->show();
    gUsuario = "00";
    forma = AbreForma();
    ASSERT_TRUE(forma);
    Ubica("CR9");
    Tecla("F7");
    auto* corridas = Control<QComboBox>("cmbCorrida");
    for (int i = 0; i < corridas->count(); ++i)
        if (corridas->itemText(i).startsWith("R1"))
            corridas->setCurrentIndex(i);
    Control<QPushButton>("btnGenerarCorrida")->click();
    // The form sets both axes itself after the run; the test does not touch these lists.
    EXPECT_TRUE(Control<QComboBox>("cmbAtributo1")->currentText().startsWith("7 COLOR"));
    EXPECT_TRUE(Control<QComboBox>("cmbAtributo2")->currentText().startsWith("8 TALLA"));
    auto* rejilla = Control<TRejillaDetalle>("dbgAtributo1");
    // The headings are read from the grid's model, which takes the names of the axes once the run
    // has set them.
    QAbstractItemModel* m = rejilla->model();
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "COLOR");
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "TALLA");
    ASSERT_EQ(forma->qryAtr1->RecordCount(), 2);
    QStringList filas;
    // Walks the dataset by its cursor; the rows come ordered by attribute, AZU before ROJ, though
    // the run's pairs were inserted the other way round.
    for (forma->qryAtr1->First(); !forma->qryAtr1->Eof(); forma->qryAtr1->Next())
        filas << forma->qryAtr1->FieldByName("cod_atributo1").AsString().trimmed() + "/" +
                     QString::number(forma->qryAtr1->FieldByName("precio_venta").AsFloat());
    EXPECT_EQ(filas, (QStringList{"AZU/30", "ROJ/30"}));
    // The grid's model and the dataset must agree on the two rows; a grid not told of the change
    // could still hold its old count.
    EXPECT_EQ(m->rowCount(), 2);
    EXPECT_TRUE(rejilla->Editable());
    forma->sMnCancelarClick();
    gUsaAtributos = false;
}

// The check of an attribute row gets its lookups as functions, so it runs here without a database.
TEST(AtributosArticulo, ValidaAtributo)
{
    ConsultasAtributo c;
    c.existeCategoria = [](const QString&, const QString& categoria) { return categoria != "XX"; };
    c.barrasRepetido = [](const QString&, const QString& barras) { return barras == "1001"; };
    c.barrasEnArticulo = [](const QString&, const QString& barras, const QString&) { return barras == "OTRO"; };
    c.existeEnSucursal = [](const QString&, const QString& x, const QString& y, const QString& s) {
        return x == "ROJ" && y == "M" && s == "001";
    };
    // columna is the grid column at fault: 0 and 1 for the attributes, 2 for the barcode and 5 for
    // the factor. The factor is 1 unless a case gives another.
    struct Caso {
        const char *a1, *a2, *barras, *sucursal;
        bool nuevo, ok;
        const char* mensaje;
        int columna;
        double factor = 1;
    };
    // A refused barcode returns no message of its own, just the column. The pair is looked up for
    // new rows alone, as a changed row would find itself; it is also looked up by branch, so ROJ M
    // is accepted at 002.
    const Caso casos[] = {
        {"ROJ", "", "", "001", true, false, "Se requiere codigo de TALLA", 1},
        {"", "M", "", "001", true, false, "Se requiere codigo de COLOR", 0},
        {"XX", "M", "", "001", true, false, "COLOR: XX no existente", 0},
        {"ROJ", "XX", "", "001", false, false, "TALLA: XX no existente", 1},
        {"AZU", "M", "1001", "001", false, false, "", 2},
        {"AZU", "M", "OTRO", "001", false, false, "", 2},
        {"ROJ", "M", "", "001", true, false, "COLOR: ROJ  TALLA: M, ya se encuentra registrado.", 0},
        {"ROJ", "M", "", "002", true, true, "", 0},   // the pair at another branch only
        {"ROJ", "M", "", "001", false, true, "", 0},  // the row itself, changed
        // "Factor Exist." counts the row's stock in packs: none or below none is no pack
        {"ROJ", "M", "", "001", false, false, "El factor de existencia debe ser mayor que cero", 5, 0},
        {"ROJ", "M", "", "001", false, false, "El factor de existencia debe ser mayor que cero", 5, -6},
        {"ROJ", "M", "", "001", false, true, "", 0, 6},
    };
    for (const Caso& k : casos) {
        RenglonAtributo r{"CAM01", k.a1, k.a2, k.barras, k.sucursal, k.nuevo, "7", "8", "COLOR", "TALLA", k.factor};
        const ResultadoAtributo x = ValidaAtributo(r, c);
        EXPECT_EQ(x.ok, k.ok) << k.a1 << "/" << k.a2 << "/" << k.barras;
        EXPECT_EQ(x.mensaje, k.mensaje) << k.a1 << "/" << k.a2;
        // The column is compared for refused rows alone, since an accepted one has no fault to
        // point at.
        if (!k.ok) {
            EXPECT_EQ(x.columna, k.columna) << k.a1 << "/" << k.a2;
        }
    }
}

// Takes the attributes page through its rules: two different axes, rows deleted and added, the
// matrix, and the change of an axis that would remove its rows.
TEST_F(PreciosArticulo, CajaDeAtributos)
{
    gUsaAtributos = true;
    ASSERT_EQ(test::Exec("delete from categorias_definicion where cod_definicion in ('7', '8')"), "");
    ASSERT_EQ(test::InsertaFila("categorias_definicion", {{"cod_definicion", "7"}, {"descripcion", "COLOR"}}), "");
    ASSERT_EQ(test::InsertaFila("categorias_definicion", {{"cod_definicion", "8"}, {"descripcion", "TALLA"}}), "");
    // Each category is deleted before it is inserted, so one left by another test does not collide
    // with it.
    for (const auto& [def, cat] : {std::pair{"7", "ROJ"}, {"7", "AZU"}, {"8", "M"}}) {
        ASSERT_EQ(test::Exec(QString("delete from categorias_maestro where cod_definicion = '%1' and cod_categoria = '%2'")
                                 .arg(def, cat)),
                  "");
        ASSERT_EQ(test::InsertaFila("categorias_maestro",
                                    {{"cod_definicion", def}, {"cod_categoria", cat}, {"descripcion", cat}}),
                  "");
    }
    Articulo("CAM01", {{"001", "", "", 1, 25}, {"001", "ROJ", "M", 1, 25}, {"001", "AZU", "M", 1, 25}, {"002", "ROJ", "M", 1, 25}},
             {{"cod_subcate1", "7"}, {"cod_subcate2", "8"}});
    // The stock of 2 on AZU is what blocks both its deletion and, later on, the change of axis.
    ASSERT_EQ(test::Exec("update articulos_existencias set existencia = 2 where cod_articulo = 'CAM01' and "
                         "cod_atributo1 = 'AZU'"),
              "");
    // the form reads the axes when it opens
    forma->close();
    menu.reset();
    menu = std::make_unique<TfrmMenuCatalogos>();
    menu->show();
    gUsuario = "00";
    forma = AbreForma();
    ASSERT_TRUE(forma);
    Ubica("CAM01");
    Tecla("F7");
    auto* eje1 = Control<QComboBox>("cmbAtributo1");
    auto* eje2 = Control<QComboBox>("cmbAtributo2");
    EXPECT_TRUE(eje1->currentText().startsWith("7 COLOR"));
    EXPECT_TRUE(eje2->currentText().startsWith("8 TALLA"));
    EXPECT_FALSE(Control<QLineEdit>("edtCodigoBarras")->isEnabled());   // a barcode per row
    auto* rejilla = Control<TRejillaDetalle>("dbgAtributo1");
    data::Query& q = *forma->qryAtr1;
    // Two rows, ROJ and AZU: the main row and the one at branch 002 are not shown in this grid.
    ASSERT_EQ(q.RecordCount(), 2);
    {
        // axis 2 on axis 1
        Script script;
        const int antes = eje2->currentIndex();
        // Both lists hold the same axes, so taking the index of the first makes the two equal.
        // SaleEje then sets the second back to 0, and the test restores the list and the field by
        // hand.
        eje2->setCurrentIndex(eje1->currentIndex());
        forma->SaleEje(eje2);
        EXPECT_EQ(eje2->currentIndex(), 0);
        EXPECT_EQ(test::Mensajes(script), QStringList{"Atributo ya utilizado. Seleccione otro atributo."});
        eje2->setCurrentIndex(antes);
        forma->Datos()->FieldByName("cod_subcate2").SetAsString("8");
    }
    const auto antes = test::AuditoriaCambios(223).size();
    {
        // Del: refused with stock, audited without
        Script script;
        // AZU is refused for its stock, while ROJ has none and is deleted. The ROJ row at 002
        // stays, since deleting here concerns this branch.
        ASSERT_TRUE(q.Locate("cod_atributo1", "AZU"));
        rejilla->Borra();
        ASSERT_TRUE(q.Locate("cod_atributo1", "ROJ"));
        rejilla->Borra();
        EXPECT_EQ(test::Mensajes(script), QStringList{"No se puede borrar el atributo hasta que su existencia sea cero"});
        EXPECT_EQ(Renglones("CAM01", "existencia"), "001///0 001/AZU/M/2 002/ROJ/M/0");
        const auto auditoria = test::AuditoriaCambios(223);
        ASSERT_EQ(auditoria.size(), antes + 1);
        EXPECT_EQ(std::count_if(auditoria.begin(), auditoria.end(), [](const test::FilaAuditoria& f) {
                      return f.operacion == "B" && f.datos == "Atributos articulo: CAM01 cod_atributo1: ROJ cod_atributo2: M";
                  }),
                  1);
    }
    {
        // a new row: the header's price, pack 1; a pair present here refused, at another branch only accepted
        Script script;
        ASSERT_TRUE(rejilla->Agrega());
        EXPECT_EQ(q.FieldByName("precio_venta").AsFloat(), 25);
        EXPECT_EQ(q.FieldByName("piezas_por_empaque").AsInteger(), 1);
        q.FieldByName("cod_atributo1").SetAsString("AZU");
        q.FieldByName("cod_atributo2").SetAsString("M");
        // AZU M is still at this branch, so the row is refused and nothing is stored.
        EXPECT_FALSE(rejilla->Guarda());
        EXPECT_EQ(test::Mensajes(script), QStringList{"COLOR: AZU  TALLA: M, ya se encuentra registrado."});
        // A refused row may still be open for editing or may have been dropped; a new one is begun
        // when it is no longer in insert state.
        if (q.State() != data::DataSetState::Insert) {
            ASSERT_TRUE(rejilla->Agrega());
        }
        // ROJ M was deleted from this branch above and remains at 002, which does not stand in its
        // way.
        q.FieldByName("cod_atributo1").SetAsString("ROJ");
        q.FieldByName("cod_atributo2").SetAsString("M");
        EXPECT_TRUE(rejilla->Guarda()) << script.Texts().join('|').toStdString();
        EXPECT_EQ(Renglones("CAM01", "precio_venta"), "001///25 001/AZU/M/25 001/ROJ/M/25 002/ROJ/M/25");
    }
    {
        // the matrix: one line per value of axis 1
        Control<QTabWidget>("pagAtributo")->setCurrentIndex(1);
        EXPECT_TRUE(dmCorvanta->qryArticuloMatriz->Active());
        EXPECT_EQ(dmCorvanta->qryArticuloMatriz->RecordCount(), 2);
        Control<QTabWidget>("pagAtributo")->setCurrentIndex(0);
    }
    {
        // changing axis 1 with rows: the stock refuses it and the axis stays
        Script script;
        // The yes is queued because the form asks before removing the rows. The stock is checked
        // after that answer, so the question and the refusal both appear.
        script.Modal(6);   // Sí
        const int antes1 = eje1->currentIndex();
        eje1->setCurrentIndex(0);
        // CambiaEje is called after the list has been moved, with the axis number and its new
        // position, and it must move the list back when it refuses.
        forma->CambiaEje(1, 0);
        EXPECT_EQ(eje1->currentIndex(), antes1);
        EXPECT_EQ(test::Mensajes(script), QStringList{"No se puede borrar el atributo hasta que su existencia sea cero"});
        EXPECT_TRUE(script.Records().first().text.contains("Desea borrar los atributos ?"));
        EXPECT_EQ(forma->Datos()->FieldByName("cod_subcate1").AsString(), "7");
    }
    // With the stock gone, the same steps as before must now go through.
    ASSERT_EQ(test::Exec("update articulos_existencias set existencia = 0 where cod_articulo = 'CAM01'"), "");
    {
        Script script;
        script.Modal(6);
        eje1->setCurrentIndex(0);
        forma->CambiaEje(1, 0);
        EXPECT_TRUE(test::Mensajes(script).isEmpty()) << script.Texts().join('|').toStdString();
    }
    // this branch keeps only its main row; the axes are gone
    EXPECT_EQ(Renglones("CAM01", "existencia"), "001///0 002/ROJ/M/0");
    EXPECT_EQ(eje2->currentIndex(), 0);
    EXPECT_EQ(forma->Datos()->FieldByName("cod_subcate1").AsString() + forma->Datos()->FieldByName("cod_subcate2").AsString(),
              "");
    forma->sMnCancelarClick();
    gUsaAtributos = false;
}

TEST_F(PreciosArticulo, BarrasYPromocionDelEncabezado)
{
    // A barcode must also differ from the article codes, so the test seeds an article whose code
    // is 1001 and then types that as a barcode.
    ASSERT_EQ(test::Exec("delete from articulos_maestro where cod_articulo = '1001'"), "");
    ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", "1001"}, {"descripcion_corta", "MIL UNO"},
                                                      {"descripcion_larga", "ARTICULO MIL UNO"}}),
              "");
    Articulo("BP1", {{"001", "", "", 1, 10}, {"001", "ROJ", "M", 1, 10}, {"002", "ROJ", "M", 1, 10}});
    ASSERT_EQ(test::Exec("update articulos_existencias set cod_promocion = 'VIEJA' where cod_articulo = 'BP1'"), "");
    ASSERT_EQ(test::Exec("delete from concentrador_modificados_articulos where cod_articulo = 'BP1'"), "");
    Ubica("BP1");
    Tecla("F7");
    {
        Script script;
        Escribe("edtCodigoBarras", "1001");
        // Moving the focus away is what starts the check of the box just typed in.
        Control<QLineEdit>("dbeDescLarga")->setFocus();
        EXPECT_EQ(test::Mensajes(script), QStringList{"Código 1001 ya fue utilizado en el artículo ARTICULO MIL UNO"});
        // what was refused stays, selected, to be mended
        EXPECT_EQ(Control<QLineEdit>("edtCodigoBarras")->text(), "1001");
        EXPECT_EQ(Control<QLineEdit>("edtCodigoBarras")->selectedText(), "1001");
        // Emptied, so the refused value does not raise its message again in the next steps.
        Escribe("edtCodigoBarras", "");
    }
    {
        Script script;
        Escribe("edtPromocionFija", "NOHAY");
        Control<QLineEdit>("dbeDescLarga")->setFocus();
        EXPECT_EQ(test::Mensajes(script), QStringList{"Promoción fija: NOHAY no existente"});
        EXPECT_EQ(Control<QLineEdit>("edtPromocionFija")->text(), "NOHAY");
        EXPECT_EQ(Control<QLineEdit>("edtPromocionFija")->selectedText(), "NOHAY");
        Escribe("edtPromocionFija", "");
    }
    {
        // a promotion refused however its box is left, or at F3, stays in it
        for (const char* salida : {"Tab", "Return", "F3"}) {
            SCOPED_TRACE(salida);
            Script script;
            Escribe("edtPromocion", "ABCDEF");
            Tecla(salida);
            EXPECT_EQ(test::Mensajes(script), QStringList{"Promoción: ABCDEF no existente"});
            EXPECT_EQ(forma->Estado, "MODIFICA");
            EXPECT_EQ(QApplication::focusWidget(), Control("edtPromocion"));
            EXPECT_EQ(Control<QLineEdit>("edtPromocion")->text(), "ABCDEF");
            EXPECT_EQ(Control<QLineEdit>("edtPromocion")->selectedText(), "ABCDEF");
        }
        // Puts back the value the rows hold, so the emptying below starts from the stored
        // promotion.
        Escribe("edtPromocion", "VIEJA");
    }
    {
        // emptying the promotion offers to take it from every row, every branch
        Script script;
        script.Modal(6);   // Sí
        Escribe("edtPromocion", "");
        Control<QLineEdit>("dbeDescLarga")->setFocus();
        ASSERT_EQ(script.Records().size(), 1);
        EXPECT_TRUE(script.Records().first().text.contains("Quitar promoción  a todos los atributos de este artículo ?"));
    }
    forma->sMnCancelarClick();
    // The promotion is gone from the three rows although the edit was cancelled, as with "Asignar
    // Precios": the yes writes at once.
    EXPECT_EQ(Renglones("BP1", "cod_promocion"), "001/// 001/ROJ/M/ 002/ROJ/M/");
    EXPECT_EQ(test::CuentaFilas("concentrador_modificados_articulos", "cod_articulo = 'BP1' and accion_cm = 'A'"), 1);
}

// The boxes of the main stock row read a number as a shop in Mexico writes
// it, like every bound box: "12,5" is none, so nothing of it is stored (not
// the "12" typed on the way) and F3 refuses it with the focus on its box;
// "1,250" is one thousand two hundred fifty. (Formerly the "12" stayed in
// the field and F3 saved it without a word.)
TEST_F(PreciosArticulo, CajasDeExistenciaSinNumeroNoSeGuardan)
{
    Articulo("NT1", {{"001", "", "", 1, 6.5}});
    ASSERT_EQ(test::Exec("update articulos_existencias set costo_promedio = 4, costo_reposicion = 5, maximo = 20, "
                         "reorden = 8 where cod_articulo = 'NT1'"),
              "");
    struct Caso {
        const char* caja;
        const char* campo;
        double antes;
        const char* etiqueta;   // what the refusal names
    };
    // Each box starts from a value other than 12 and 1250, so a partial read of either text would
    // show.
    const Caso casos[] = {{"dbePrecioVenta", "precio_venta", 6.5, "Precio de Venta"},
                          {"dbeCostoReposicion", "costo_reposicion", 5, "Costo actualizado"},
                          {"dbeMaximo", "maximo", 20, "Máximo"},
                          {"dbeReorden", "reorden", 8, "Reorden"}};
    // Reads the column from the table itself; the dataset is checked apart, as the two may differ
    // during an edit.
    const auto guardado = [](const char* campo) {
        return test::Valor(QString("select %1 from articulos_existencias where cod_articulo = 'NT1' and "
                                   "sucursal = '001' and cod_atributo1 = ''")
                               .arg(campo))
            .toDouble();
    };
    for (const Caso& c : casos) {
        Ubica("NT1");
        Tecla("F7");
        auto* caja = Control<QLineEdit>(c.caja);
        ASSERT_TRUE(caja);
        Escribe(c.caja, "12,5");
        QTest::keyClick(caja, Qt::Key_Tab);
        // Leaving the box does not refuse the text yet, but the field must keep its former value.
        EXPECT_EQ(forma->qryExistencia->FieldByName(c.campo).AsFloat(), c.antes) << c.caja;
        {
            Script script;
            Tecla("F3");
            EXPECT_EQ(test::Mensajes(script), QStringList{QString("Valor numerico invalido en ") + c.etiqueta})
                << c.caja;
        }
        // The failed save leaves the edit open, with the focus in the box and the typed text in
        // it.
        EXPECT_EQ(forma->Estado, "MODIFICA") << c.caja;
        EXPECT_EQ(QApplication::focusWidget(), caja) << c.caja;
        EXPECT_EQ(caja->text(), "12,5") << c.caja;
        EXPECT_EQ(guardado(c.campo), c.antes) << c.caja;
        // corrected in the box, it is taken
        Escribe(c.caja, "1,250");
        // Saves the corrected text; the comma is read as the thousands separator, so 1,250 is
        // stored as 1250.
        Script script;
        Tecla("F3");
        EXPECT_EQ(forma->Estado, "") << c.caja << " " << script.Report().toStdString();
        EXPECT_EQ(guardado(c.campo), 1250) << c.caja;
        // The column goes back to its starting value, so the next round has the row as seeded.
        ASSERT_EQ(test::Exec(QString("update articulos_existencias set %1 = %2 where cod_articulo = 'NT1'")
                                 .arg(c.campo)
                                 .arg(c.antes)),
                  "");
    }
}

// The margins and "Asignar Precios" work on the price the box holds:
// "1,250" is 1,250.00 (formerly read 1.25: a margin of -99.88 % and 1.25
// given to every branch).
TEST_F(PreciosArticulo, PrecioConMilesEnMargenesYAsignarPrecios)
{
    gUsaAtributos = true;
    ASSERT_EQ(test::Exec("update generales set precios_con_impuesto_incluido = 'N', "
                         "costos_con_impuesto_incluido = 'N'"),
              "");
    ASSERT_TRUE(DMComun->CargaGenerales());
    // The pack of 2 in branch 001's ROJ row tells the price per piece from the price per pack, as
    // the other rows have pack 1.
    Articulo("NT2", {{"001", "", "", 1, 6.5}, {"001", "ROJ", "M", 2, 6.5}, {"002", "", "", 1, 6.5},
                     {"002", "ROJ", "M", 1, 6.5}},
             {{"cod_subcate1", "7"}, {"cod_subcate2", "8"}});
    // The three costs make three different margins for a price of 1250: 1250 / 1000 gives 25%,
    // 1250 / 500 gives 150% and 1250 / 1250 gives 0%.
    ASSERT_EQ(test::Exec("update articulos_existencias set costo_promedio = 1000, costo_ultima_entrada = 500, "
                         "costo_reposicion = 1250 where cod_articulo = 'NT2'"),
              "");
    Ubica("NT2");
    Tecla("F7");
    Escribe("dbePrecioVenta", "1,250");
    QTest::keyClick(Control("dbePrecioVenta"), Qt::Key_Tab);
    EXPECT_EQ(Control<QLineEdit>("edtMargenPromedio")->text(), "25.00%");
    EXPECT_EQ(Control<QLineEdit>("edtmargenUltimo")->text(), "150.00%");
    EXPECT_EQ(Control<QLineEdit>("edtMargenReposicion")->text(), "0.00%");
    {
        Script script;
        script.Modal([](QDialog& d) {
            auto& f = static_cast<TfrmAsignarPrecios&>(d);
            EXPECT_EQ(f.chbPrecios->text(), "Asignar precio de " + FormateaNumero(gFormatoMoneda, 1250).trimmed() +
                                                " a todos los atributos de este artículo ?");
            // Checks the amount as literal text as well, since the comparison above uses the same
            // formatting function as the form.
            EXPECT_TRUE(f.chbPrecios->text().contains("$ 1,250.")) << f.chbPrecios->text().toStdString();
            f.chbPromocion->setChecked(false);
            return int(QDialog::Accepted);
        });
        Control<QPushButton>("btnAsignarPrecios")->click();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    Script script;
    Tecla("F3");
    EXPECT_EQ(forma->Estado, "") << script.Report().toStdString();
    // F3 stores the main row's 1250 as well, and the pack of 2 costs 2 x 1250 = 2500.
    EXPECT_EQ(Renglones("NT2", "precio_venta"), "001///1250 001/ROJ/M/2500 002///1250 002/ROJ/M/1250");
    gUsaAtributos = false;
}

// A run's rows that got stock before F4 (a transfer moves it at once) stay;
// the article keeps its stored axes, and the user is told so. The rows are
// priced at the price the box holds ("1,250").
TEST_F(PreciosArticulo, CorridaCanceladaConExistenciaSeAvisa)
{
    gUsaAtributos = true;
    ASSERT_EQ(test::Exec("delete from categorias_corridas_maestro where cod_corrida = 'CX'"), "");
    ASSERT_EQ(test::Exec("delete from categorias_corridas_detalle where cod_corrida = 'CX'"), "");
    ASSERT_EQ(test::InsertaFila("categorias_corridas_maestro", {{"cod_corrida", "CX"}, {"descripcion", "TENIS"},
                                                                {"id_atributo1", "7"}, {"id_atributo2", "8"}}),
              "");
    for (const char* a1 : {"25", "26"})
        ASSERT_EQ(test::InsertaFila("categorias_corridas_detalle",
                                    {{"cod_corrida", "CX"}, {"cod_atributo1", a1}, {"cod_atributo2", "NEG"}}),
                  "");
    Articulo("CX1", {{"001", "", "", 1, 6.5}});
    auto* corridas = Control<QComboBox>("cmbCorrida");
    Ubica("CX1");
    Tecla("F7");
    Escribe("dbePrecioVenta", "1,250");
    // Tab passes the typed price to the field without saving it, so the run must take it from
    // there and not from the table.
    QTest::keyClick(Control("dbePrecioVenta"), Qt::Key_Tab);
    const auto genera = [&] {
        for (int i = 0; i < corridas->count(); ++i)
            if (corridas->itemText(i).startsWith("CX"))
                corridas->setCurrentIndex(i);
        Control<QPushButton>("btnGenerarCorrida")->click();
    };
    genera();
    // The main row still reads 6.5 in the table, while the run's rows are already written at 1250.
    EXPECT_EQ(Renglones("CX1", "precio_venta"), "001///6.5 001/25/NEG/1250 001/26/NEG/1250");
    // Gives one of the run's rows stock behind the form's back, so the cancel has to look at the
    // table and not at what it wrote itself.
    ASSERT_EQ(test::Exec("update articulos_existencias set existencia = 3 where cod_articulo = 'CX1' and "
                         "cod_atributo1 = '26'"),
              "");
    {
        Script script;
        Tecla("F4");
        EXPECT_EQ(test::Mensajes(script),
                  QStringList{"Los renglones de la corrida con existencia se conservan: 26 NEG.\r\nEl artículo no "
                              "guarda los atributos de la corrida; para guardarlos, genérela de nuevo y acepte."});
    }
    EXPECT_EQ(forma->Estado, "");
    // 25 NEG had no stock and was removed; 26 NEG keeps its 3 and the price the run gave it.
    EXPECT_EQ(Renglones("CX1", "precio_venta, existencia"), "001///6.5/0 001/26/NEG/1250/3");
    // The bar between the columns shows that both are empty, not just one. The axes belong to the
    // cancelled edit and so are not stored.
    EXPECT_EQ(test::Valor("select concat(cod_subcate1, '|', cod_subcate2) from articulos_maestro where "
                          "cod_articulo = 'CX1'")
                  .toString(),
              "|");

    // as the notice says: the run again (nothing new) and F3 keep its axes
    Tecla("F7");
    genera();
    {
        Script script;
        Tecla("F3");
        EXPECT_EQ(forma->Estado, "") << script.Report().toStdString();
    }
    // This time the edit is saved, so the axes of the run are stored and the row kept earlier has
    // them to go with.
    EXPECT_EQ(test::Valor("select concat(cod_subcate1, '|', cod_subcate2) from articulos_maestro where "
                          "cod_articulo = 'CX1'")
                  .toString(),
              "7|8");
    gUsaAtributos = false;
}

} // namespace
