// Side dialogs of the article and the transfer between attribute rows: the
// quantity prompt's range, the status change with its change log in one
// transaction, the dates of a stock row, the components of a kit line with
// their listing, and the transfer's movements and stock, all or nothing.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "backoffice/articles/CvnDialogosArticulo.h"
#include "backoffice/articles/CvnMuestraFechasArticulo.h"
#include "core/articles/CvnComponentes.h"
#include "backoffice/articles/CvnPideEstatusArticulo.h"
#include "backoffice/articles/CvnTransfiereAtributos.h"
#include "core/datamodule/CvnDMOperaMovimientos.h"
#include "core/dialogs/CvnPideCantidad.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/Query.h"
#include "platform/report/Output.h"
#include "pos/sale/CvnDMVentas.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/ArnesCatalogo.h"
#include "backoffice/articles/Avisos.h"

namespace {

using ui::testing::Script;


// Seeds one article, T1, with stock rows in branch 001 for the tests below. The ASSERT macros
// leave this function at the first failed insert, so later rows may rely on earlier ones being
// there.
void SiembraTransferencia()
{
    // An existing generales row is kept; one is added only when the table is empty.
    if (test::Valor("select count(*) from generales").toInt() == 0) {
        ASSERT_EQ(test::InsertaFila("generales", {{"autoinc", 1}}), "");
    }
    ASSERT_EQ(test::SiembraFuncion(223, "ARTICULOS 223", true), "");
    ASSERT_EQ(test::SiembraFuncion(409, "TRANSFIERE 409", true), "");
    ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", "T1"}, {"descripcion_larga", "TENIS"},
                                                      {"cod_cate1", "01"}, {"cod_iva", "A"}, {"activo", ""},
                                                      {"inventariable", "S"}}),
              "");
    // The blank attribute is the article's own row and holds the total in pieces: 20 of CH at 1
    // piece plus 1 of CJ at 6 pieces plus 0 of C0 gives 26. Change one figure and the others have
    // to follow. The first entry spells out std::tuple because the loop takes the element type
    // from it.
    for (const auto& [a1, existencia, factor] :
         {std::tuple{"", 26.0, 1}, {"CH", 20.0, 1}, {"CJ", 1.0, 6}, {"C0", 0.0, 0}})
        ASSERT_EQ(test::InsertaFila("articulos_existencias", {{"cod_articulo", "T1"}, {"sucursal", "001"},
                                                              {"cod_atributo1", a1}, {"existencia", existencia},
                                                              {"piezas_por_empaque", factor}}),
                  "");
}

// Puts the session globals in place around the seeded module and gives the tests short readers for
// stock and movements. The readers query the tables directly, so they see what was stored and not
// what a dataset holds.
class Transferencia : public test::ModuloSembrado<SiembraTransferencia> {
protected:
    void SetUp() override
    {
        // The branch is set before the base SetUp, so it is already in place while that runs. The
        // user is set after it, so "00" is what stands when the test body starts.
        gSucursal = "001";
        ModuloSembrado::SetUp();
        gUsuario = "00";
    }
    void TearDown() override
    {
        data::SetStatementFault({});
        ModuloSembrado::TearDown();
    }
    // Builds a transfer that always leaves from CH in branch 001. Each quantity is in the units of
    // its own row: 12 out of CH at 1 piece matches 2 into CJ at 6 pieces.
    TTransferenciaAtributos Datos(const QString& destino, double sale, double entra)
    {
        TTransferenciaAtributos t;
        t.sucursal = "001";
        t.articulo = "T1";
        t.origen1 = "CH";
        t.destino1 = destino;
        t.cantidadOrigen = sale;
        t.cantidadDestino = entra;
        t.fechaHora = QDateTime(QDate(2024, 5, 2), QTime(9, 15, 0));
        t.caja = 1;
        t.usuario = "00";
        t.tipoSalida = "STR";
        t.tipoEntrada = "ETR";
        return t;
    }
    // Passing a blank attribute reads the article's own row, which holds the total.
    double Existencia(const QString& a1)
    {
        return test::Valor("select existencia from articulos_existencias where cod_articulo='T1' and sucursal='001' "
                           "and cod_atributo1='" + a1 + "'")
            .toDouble();
    }
    // Counts the whole table, so callers compare it with a count taken earlier instead of with a
    // fixed number.
    int Movimientos() { return test::Valor("select count(*) from movimientos_maestro").toInt(); }
};

// Runs each refused text through a fresh prompt, then one accepted quantity. The last two
// arguments of PideCantidad are the upper bound and the lower one, in that order.
TEST_F(Transferencia, RangoDeLaCantidad)
{
    // out of range: the bounds; no number: said so, naming the box by its
    // label (12,5 is not out of range); either way the box keeps what was
    // typed
    const struct {
        const char* texto;
        const char* aviso;
    } casos[] = {{"12.5", "Solo valores entre 0 y 12"},
                 {"-1", "Solo valores entre 0 y 12"},
                 {"a", "Valor numerico invalido en Cantidad"},
                 {"1,2", "Valor numerico invalido en Cantidad"},
                 {"", "Valor numerico invalido en Cantidad"}};
    for (const auto& [texto, aviso] : casos) {
        Script script;
        // Handlers are queued before PideCantidad is called, because the call does not return
        // until its dialog closes. The box opens on 12, the upper bound, and not on the -5 the
        // variable came in with.
        script.Modal([&](QDialog& d) {
            auto* e = d.findChild<QLineEdit*>("EdtMonto");
            EXPECT_EQ(e->text(), "12");
            e->setText(QString::fromLatin1(texto));
            // Return submits the text. The warning comes up inside this key press and is answered
            // by the second queued entry, so the prompt is still open afterwards and has to be
            // rejected by hand.
            QTest::keyClick(e, Qt::Key_Return);
            EXPECT_EQ(e->text(), texto);   // to be corrected
            d.reject();
            return ui::testing::DialogResult;
        });
        script.Modal(0);
        double cantidad = -5;
        EXPECT_FALSE(PideCantidad("T", "Cantidad ?", "#,##0", cantidad, 12, 0));
        // Cancelling does not bring the -5 back: the variable is left at the 12 the box was opened
        // with.
        EXPECT_EQ(cantidad, 12);
        EXPECT_EQ(Avisos(script), QStringList{aviso}) << texto;
    }
    Script script;
    // 7 lies within 0 to 12, so Return alone closes the prompt and no warning has to be queued.
    script.Modal([](QDialog& d) {
        auto* e = d.findChild<QLineEdit*>("EdtMonto");
        e->setText("7");
        QTest::keyClick(e, Qt::Key_Return);
        return ui::testing::DialogResult;
    });
    double cantidad = 0;
    EXPECT_TRUE(PideCantidad("T", "", "#,##0", cantidad, 12, 0));
    EXPECT_EQ(cantidad, 7);
}

// Opens the status dialog twice on the same article, first accepting it as it stands and then
// choosing inactive, and checks the article row and the change log after both.
TEST_F(Transferencia, EstatusDelArticulo)
{
    // This global outlives the fixture, so it goes back to 0 at the end of the test.
    gEnlaceConcentrador = 1;
    // The table is changed first and then loaded again, so that dm works with these branch
    // numbers.
    ASSERT_EQ(test::Exec("update generales set numero_sucursal = '001', sucursal_matriz = '000'"), "");
    dm->CargaGenerales();
    // Both branches are deleted first so that the inserts cannot clash with rows already there.
    ASSERT_EQ(test::Exec("delete from sucursales where id_sucursal in ('000', '001')"), "");
    for (const char* s : {"000", "001"})
        ASSERT_EQ(test::InsertaFila("sucursales", {{"id_sucursal", s}, {"nombre", s}, {"servidor", "s"},
                                                   {"base_datos", "b"}}),
                  "");
    Script script;
    // an empty status shows "Activo"; accepting it unchanged writes nothing
    script.Modal([](QDialog& d) {
        EXPECT_TRUE(d.findChild<QRadioButton*>("rbActivo")->isChecked());
        return int(QDialog::Accepted);
    });
    EXPECT_FALSE(CambiaEstatusArticulo("T1"));
    // Only the radio button is moved before accepting, so the true result comes from the status
    // having changed.
    script.Modal([](QDialog& d) {
        d.findChild<QRadioButton*>("rbInactivo")->setChecked(true);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(CambiaEstatusArticulo("T1"));
    // The two columns are read as one text: activo became N and modificado became S.
    EXPECT_EQ(test::Valor("select concat(activo, modificado) from articulos_maestro where cod_articulo='T1'").toString(),
              "NS");
    // Exactly one log row after both calls also proves that the unchanged acceptance logged
    // nothing.
    EXPECT_EQ(test::Valor("select count(*) from concentrador_modificados_articulos where cod_articulo='T1' and "
                          "accion_cm='A'")
                  .toInt(),
              1);
    gEnlaceConcentrador = 0;
}

// The form is given only the article code, yet it must show the dates of row CH. That row comes
// from the LocalizaExistencia call made just before, so the order of the two matters.
TEST_F(Transferencia, FechasDelRenglonLocalizado)
{
    ASSERT_EQ(test::Exec("update articulos_existencias set fecha_ultima_entrada = '2024-05-02 09:15:00', "
                         "fecha_ultima_venta = '2023-12-31 23:00:00', precio_venta = 1234.5 where "
                         "cod_articulo = 'T1' and cod_atributo1 = 'CH'"),
              "");
    QString error;
    ASSERT_TRUE(dm->LocalizaExistencia("T1", "CH", "", "", "001", error)) << error.toStdString();
    // The currency format is a global shared with other tests, so it is saved here and put back
    // after the last dialog.
    const QString moneda = gFormatoMoneda;
    gFormatoMoneda = "$#,##0.00";
    Script script;
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TfrmFechasArticulo&>(d);
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Artículo TENIS"));
        // The time of day is dropped and the month is abbreviated in Spanish: 2023-12-31 23:00
        // shows as 31 Dic 2023 and does not slip into the next day.
        EXPECT_EQ(f.lblUltimaEntrada->text(), "02 May 2024");
        EXPECT_EQ(f.lblUltimaVenta->text(), "31 Dic 2023");
        EXPECT_EQ(f.lblPrecioActual->text(), "$1,234.50");
        EXPECT_TRUE(f.btnSalir->hasFocus());
        QTest::keyClick(f.btnSalir, Qt::Key_Return);   // Enter closes
        EXPECT_FALSE(f.isVisible());
        return ui::testing::DialogResult;
    });
    MuestraFechasArticulo("T1");
    // An unknown code brings up just a message, which this entry answers.
    script.Modal(0);
    MuestraFechasArticulo("NADA");
    gFormatoMoneda = moneda;
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // The list covers both calls, so a single message also shows that the first call gave no
    // warning.
    EXPECT_EQ(Avisos(script), QStringList{QString::fromUtf8("Codigo de artículo NADA no existente")});
}

TEST_F(Transferencia, ComponentesDeUnRenglon)
{
    DefineConjuntosComun(*dm);
    data::DataSet& c = *dm->DataGridComponentes;
    // The dataset belongs to dm and may already be open, so it is created only when needed and
    // then emptied of leftover rows.
    if (!c.Active()) {
        ASSERT_TRUE(c.CreateDataSet());
    }
    c.EmptyDataSet();
    ASSERT_EQ(test::Exec("update generales set separador_articulos = '/'"), "");
    dm->CargaGenerales();
    struct Fila {
        int id;
        const char *codigo, *atributo;
        double cantidad, base;
    };
    // The row of kit 1 sits between the two of kit 2, so the form has to filter by IdComponente
    // and cannot just take neighbouring rows. Cantidad and CantidadBase differ in the kit 2 rows,
    // so the listing shows which of them it prints.
    for (const Fila& f : {Fila{2, "C2", "ROJ", 1, 3}, Fila{1, "C1", "", 1, 1}, Fila{2, "C3", "", 0.5, 1.25}}) {
        ASSERT_TRUE(c.Append());
        c.FieldByName("IdComponente").SetAsInteger(f.id);
        c.FieldByName("CodArticulo").SetAsString(f.codigo);
        c.FieldByName("CodAtributo1").SetAsString(f.atributo);
        c.FieldByName("Descripcion").SetAsString(QString("PIEZA ") + f.codigo);
        c.FieldByName("Cantidad").SetAsFloat(f.cantidad);
        c.FieldByName("CantidadBase").SetAsFloat(f.base);
        ASSERT_TRUE(c.Post());
    }
    Script script;
    // No row has id 0, so no dialog may open; the live script would have recorded one.
    MuestraComponentesArticulo(0, "K1", "KIT");   // nothing at all
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    QString texto;
    script.Modal([&texto](QDialog& d) {
        auto& f = static_cast<TFrmComponentes&>(d);
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Componentes del artículo K1   KIT DOBLE"));
        EXPECT_EQ(f.GridComponentes->model()->rowCount(), 2);   // only kit 2
        EXPECT_TRUE(f.GridComponentes->hasFocus());
        // F8 previews and the form stays
        Script vista;
        // The preview opens while the outer handler is still running, so it gets a script of its
        // own, alive only for this block.
        vista.Modal(0);
        QTest::keyClick(f.GridComponentes, Qt::Key_F8);
        EXPECT_TRUE(vista.Done()) << vista.Report().toStdString();
        EXPECT_TRUE(f.isVisible());
        // The text is copied out while the form is still open, because the checks run after it has
        // closed. With no report the text stays empty and the checks for its contents fail.
        if (f.UltimoReporte)
            texto = report::TextOf(*f.UltimoReporte);
        QTest::keyClick(f.GridComponentes, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
        return ui::testing::DialogResult;
    });
    MuestraComponentesArticulo(2, "K1", "KIT DOBLE");
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // the listing: joined keys, whole or fractional quantities
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Componentes del artículo K1   KIT DOBLE"))) << texto.toStdString();
    // The attribute is joined with the separator loaded above, and the quantity is CantidadBase: 3
    // prints without decimals.
    EXPECT_TRUE(texto.contains(QRegularExpression("C2/ROJ +PIEZA C2 +3\\n"))) << texto.toStdString();
    // A blank attribute adds no separator, and 1.25 prints with three decimals.
    EXPECT_TRUE(texto.contains(QRegularExpression("C3 +PIEZA C3 +1\\.250\\n"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains("PIEZA C1"));
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Fecha emisión:")));
    EXPECT_EQ(c.RecordCount(), 3);   // the filter is off again
}

// Moves 12 pieces from CH into 2 packs of CJ and checks stock, dates and the two movements
// written.
TEST_F(Transferencia, MovimientosYExistencias)
{
    const int antes = Movimientos();
    // concat_ws skips null dates, so a row with unset dates still gives a text that can be
    // compared before and after.
    const auto fechas = [] {
        return test::Valor("select concat_ws('|', fecha_ultima_entrada, fecha_ultima_salida, "
                           "fecha_hora_actualizacion) from articulos_existencias where cod_articulo='T1' and "
                           "sucursal='001' and cod_atributo1=''")
            .toString();
    };
    const QString fechasArticulo = fechas();
    // Marks the newest movement before the transfer, so the later query sees only its own. On an
    // empty table coalesce gives 0 and every new id passes.
    const QString ultimo = test::Valor("select coalesce(max(id_movimiento), 0) from movimientos_maestro").toString();
    QString error;
    ASSERT_TRUE(TransfiereAtributos(*dm->Conexion0(), Datos("CJ", 12, 2), OpcionesMovimiento(), error))
        << error.toStdString();
    // 20 - 12 leaves 8 in CH and 1 + 2 gives 3 in CJ. In pieces that is 8 + 3 * 6 = 26, the same
    // total as before.
    EXPECT_EQ(Existencia("CH"), 8);
    EXPECT_EQ(Existencia("CJ"), 3);
    // the pieces stay in the article: its row neither moves nor takes the dates
    EXPECT_EQ(Existencia(""), 26);
    EXPECT_EQ(fechas(), fechasArticulo);
    // Ordering by id shows that the exit is written before the entry. Each line keeps the stock
    // left after its own step, with the article's 26 beside it.
    EXPECT_EQ(test::Valor("select group_concat(concat_ws('|', m.cod_movimiento, d.existencia_articulo, "
                          "d.existencia_atributo) order by m.id_movimiento) from movimientos_maestro m join "
                          "movimientos_detalle d on d.id_movimiento = m.id_movimiento and d.sucursal = m.sucursal "
                          "where m.id_movimiento > " + ultimo)
                  .toString(),
              "STR|26|8,ETR|26|3");
    EXPECT_EQ(Movimientos(), antes + 2);
    // Looks up by movement type alone, so it relies on there being one movement of that type.
    // concat yields null if any part is null, so a match also proves that every column was filled.
    const auto fila = [](const char* tipo) {
        return test::Valor(
                   "select concat(m.tipo_opera, '|', m.tipo_cambio, '|', m.fecha_hora_factura, '|', "
                   "m.observaciones_factura, '|', d.cantidad, '|', d.observaciones) from movimientos_maestro m join "
                   "movimientos_detalle d on d.id_movimiento = m.id_movimiento and d.sucursal = m.sucursal where "
                   "m.cod_movimiento = '" + QString::fromLatin1(tipo) + "'")
            .toString();
    };
    // The exit's quantity is stored negative. The doubled and trailing spaces are part of the
    // stored text and must match exactly.
    EXPECT_EQ(fila("STR"), "M|1|1899-12-30 00:00:00|Transferencia hacia atributo CJ  desde atributo CH |-12|"
                           "Transferencia hacia atributo CJ  desde atributo CH ");
    EXPECT_TRUE(fila("ETR").startsWith("M|1|1899-12-30 00:00:00|Transferencia desde atributo CH  hacia atributo "
                                       "CJ |2|"))
        << fila("ETR").toStdString();
}

// Makes the transfer fail twice, once on a missing row and once halfway through writing, and
// compares with figures taken before both attempts.
TEST_F(Transferencia, TodoONada)
{
    const int antes = Movimientos();
    const double ch = Existencia("CH"), cj = Existencia("CJ");
    QString error;
    // a destination row that is not there
    EXPECT_FALSE(TransfiereAtributos(*dm->Conexion0(), Datos("XX", 1, 1), OpcionesMovimiento(), error));
    EXPECT_EQ(error, QString::fromUtf8("No existe el artículo T1 XX en la sucursal 001"));
    // the entry's line refused by the server
    int lineas = 0;
    // The counter moves only on inserts into the detail table, since && stops at other statements.
    // The first such insert, the exit's, goes through and the second fails, so there is already
    // work to undo when the error arrives.
    data::SetStatementFault([&lineas](data::Connection&, const QString& sql) {
        return sql.contains("insert into movimientos_detalle") && ++lineas == 2 ? QStringLiteral("falla") : QString();
    });
    EXPECT_FALSE(TransfiereAtributos(*dm->Conexion0(), Datos("CJ", 6, 1), OpcionesMovimiento(), error));
    // The hook comes off before the checks, so their queries run unhindered.
    data::SetStatementFault({});
    EXPECT_EQ(error, "falla");
    // Both headers must be gone as well, not just the refused line.
    EXPECT_EQ(Movimientos(), antes);
    EXPECT_EQ(Existencia("CH"), ch);
    EXPECT_EQ(Existencia("CJ"), cj);
}

} // namespace
