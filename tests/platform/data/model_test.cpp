#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <cmath>
#include <optional>

#include "DataTest.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Format.h"
#include "platform/data/TypedCell.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogScript.h"
#include "support/Teclado.h"

using data::DataSet;
using data::FieldType;

namespace {

void Fill(DataSet& ds)
{
    ds.AddField("codigo", FieldType::String, 10);
    ds.AddField("precio", FieldType::Float);
    ds.AddField("fecha", FieldType::Date);
    ds.AddField("activo", FieldType::String, 1);
    ds.AddField("tipo", FieldType::Integer);
    ASSERT_TRUE(ds.CreateDataSet());
    const struct {
        const char* codigo;
        double precio;
        QDate fecha;
        const char* activo;
        int tipo;
    } rows[] = {{"A1", 1234.5, QDate(2024, 1, 5), "S", 2}, {"B2", 0.5, QDate(2024, 2, 1), "N", 1},
                {"C3", -3, QDate(), "S", 2}};
    for (const auto& r : rows) {
        ds.Append();
        ds.FieldByName("codigo").SetAsString(r.codigo);
        ds.FieldByName("precio").SetAsFloat(r.precio);
        ds.FieldByName("fecha").SetAsDate(r.fecha);
        ds.FieldByName("activo").SetAsString(r.activo);
        ds.FieldByName("tipo").SetAsInteger(r.tipo);
        ASSERT_TRUE(ds.Post());
    }
    ds.First();
}

TEST(FormatFloat, MasksOfTheSystem)
{
    const struct {
        const char* mask;
        double value;
        const char* text;
    } cases[] = {
        {"#,##0.00", 1234567.891, "1,234,567.89"}, {"#,##0.00", 0.5, "0.50"},   {"#,##0.000", -2.5, "-2.500"},
        {"#,##0", 2.0, "2"},                       {"$#,##0.00", 12, "$12.00"}, {"0.##", 3.10, "3.1"},
        {"#.##", 0.0, "0"},                        {"0.00;(0.00)", -4, "(4.00)"}, {"#,##0.00", -0.001, "0.00"},
        {"000", 7, "007"},                         {"#,##0.0000", 17.5, "17.5000"},
        {"$##,###,##0.00", 1234.5, "$1,234.50"},
        // the percent sign stays a character: the value is not multiplied
        {"##0.00%", 40, "40.00%"},                 {"##0.00%", -12.5, "-12.50%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(data::FormatFloat(c.mask, c.value), c.text) << c.mask << " " << c.value;
}

// A typed number is read by the decimals of the cell's mask: a whole-number
// cell refuses a point, further decimals round to the mask on the typed
// digits (12.505 is 12.51, although 12.505 * 100 is below 1250.5 as a
// double), a comma only groups thousands before the point (any other comma
// is refused, never read as the point), what a mask shows reads back, no
// more than 15 digits are taken counting the decimals shown, and anything
// else is refused.
TEST(FormatFloat, TypedNumbersAreReadByTheDecimalsTheMaskShows)
{
    for (const auto& [mask, decimals] : {std::pair{"#,##0.000", 3}, std::pair{"#,##0.", 0}, std::pair{"#,##0", 0},
                                         std::pair{"$ #,##0.00", 2}, std::pair{"##0.00%", 2},
                                         std::pair{"0.##;(0.00)", 2}, std::pair{"", -1}})
        EXPECT_EQ(data::MaskDecimals(mask), decimals) << mask;
    const struct {
        const char* text;
        int decimals;
        std::optional<double> value;
    } cases[] = {
        {"0.755", 3, 0.755},   {"0.7555", 3, 0.756},  {" -3.5 ", 2, -3.5},    {"12.505", 2, 12.51},
        {"-12.505", 2, -12.51}, {"9.995", 2, 10.0},   {".5", 2, 0.5},         {"40", 0, 40.0},
        {"+7", 0, 7.0},        {"0.123456", -1, 0.123456},
        {"2.5", 0, {}},        {"2.", 0, {}},         {"doce", 2, {}},        {"1e3", 2, {}},
        {"12a", -1, {}},       {"nan", -1, {}},       {"-", 2, {}},           {".", 2, {}},
        {"", 2, {}},           {"1 000", 0, {}},
        // a comma groups thousands, and only so
        {"1,250", 2, 1250.0},  {"1,250", 3, 1250.0},  {"1,250", 0, 1250.0},   {"1,250.50", 2, 1250.5},
        {"12,345.50", 2, 12345.5}, {"1,234,567", 0, 1234567.0}, {"-1,250.5", 2, -1250.5},
        {"1,250.50", 0, {}},   {"12,5", 2, {}},       {"1,25", 2, {}},        {"0,755", 3, {}},
        {"1,2345", 2, {}},     {",5", 2, {}},         {"2,5", 0, {}},         {"1234,567", 0, {}},
        {"1,234,56", 0, {}},   {"1,,250", 0, {}},     {"1,250,", 0, {}},      {"1.250,5", 2, {}},
        {"012,345", 0, {}},
        // 15 digits, the decimals shown among them
        {"123456789012345", 0, 123456789012345.0},   {"1234567890123.45", 2, 1234567890123.45},
        {"123456789012345678901234567890", 0, {}},    {"1000000000000000000000000000000", 2, {}},
        {"99999999999999.995", 2, {}},                {"12345678901234.5", 2, {}},
        {"1234567890123456", -1, {}},
    };
    for (const auto& c : cases) {
        const std::optional<double> n = data::ParseTypedNumber(c.text, c.decimals);
        ASSERT_EQ(n.has_value(), c.value.has_value()) << c.text;
        if (n) {
            EXPECT_DOUBLE_EQ(*n, *c.value) << c.text;
        }
    }
    // what a grouping mask shows reads back as the value
    for (const char* mask : {"#,##0.00", "#,##0.000", "#,##0", "###,###,##0.00", "#,##0.0000"})
        for (double value : {0.0, 7.0, 1250.0, -1234567.0, 1250.5, 987654321.125, 9999999999.0}) {
            const int decimals = data::MaskDecimals(mask);
            const double shown = std::round(value * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
            const QString text = data::FormatFloat(mask, shown);
            const std::optional<double> n = data::ParseTypedNumber(text, decimals);
            ASSERT_TRUE(n.has_value()) << mask << " " << text.toStdString();
            EXPECT_DOUBLE_EQ(*n, shown) << mask << " " << text.toStdString();
        }
}

// Month and day names are the system's Spanish ones whatever the machine's
// language; quoted text and the other parts stay Qt's.
TEST(FormatDate, SpanishNamesInQtFormats)
{
    const QDateTime dt(QDate(2026, 12, 13), QTime(9, 5));
    const struct {
        const char* format;
        const char* text;
    } cases[] = {
        {"dd MMM yyyy", "13 Dic 2026"},         {"dd MMM yyyy hh:mm", "13 Dic 2026 09:05"},
        {"d 'de' MMMM 'de' yyyy", "13 de Diciembre de 2026"}, {"ddd dd/MM/yy", "Dom 13/12/26"},
        {"dddd", "Domingo"},                    {"'MMM' MMM", "MMM Dic"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(data::FormatDateTime(c.format, dt), c.text) << c.format;
    EXPECT_EQ(data::FormatDate("dd MMM yyyy", QDate(2024, 1, 2)), "02 Ene 2024");
    EXPECT_EQ(data::FormatDate("dd MMM yyyy", QDate()), "");
}

TEST(DataSetModel, ShowsRowsAndFollowsTheCursorBothWays)
{
    DataSet ds;
    Fill(ds);
    data::DataSetModel model(&ds);
    model.SetColumns({{"codigo", "Código", 10, {}, false, {}}, {"precio", "Precio", 12, "#,##0.00", false, {}},
                      {"fecha", "Fecha", 10, {}, false, {}}});
    QTableView view;
    model.AttachView(&view);
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("Código"));
    EXPECT_EQ(model.index(0, 1).data().toString(), "1,234.50");
    EXPECT_EQ(model.index(2, 1).data().toString(), "-3.00");
    EXPECT_EQ(model.index(0, 2).data().toString(), "05/01/2024");
    EXPECT_EQ(model.index(2, 2).data().toString(), "");
    EXPECT_EQ(model.index(1, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));

    ds.SetRecNo(3);
    EXPECT_EQ(view.currentIndex().row(), 2);
    view.setCurrentIndex(model.index(1, 0));
    EXPECT_EQ(ds.FieldByName("codigo").AsString(), "B2");

    // changes in the dataset reach the model
    ds.Append();
    ds.FieldByName("codigo").SetAsString("D4");
    ds.Post();
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.index(3, 0).data().toString(), "D4");
    EXPECT_EQ(view.currentIndex().row(), 3);
    ds.Delete();
    EXPECT_EQ(model.rowCount(), 3);
    ds.SetFilter("codigo <> 'A1'");
    ds.SetFiltered(true);
    EXPECT_EQ(model.rowCount(), 2);

    // read-only by default; an editable model writes through the dataset
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    model.SetReadOnly(false);
    ASSERT_TRUE(model.setData(model.index(1, 1), 9.75));
    EXPECT_EQ(ds.State(), data::DataSetState::Edit);
    EXPECT_DOUBLE_EQ(ds.FieldByName("precio").AsFloat(), 9.75);
    EXPECT_EQ(model.index(1, 1).data().toString(), "9.75");
    view.setCurrentIndex(model.index(0, 0));   // leaving the row posts it
    EXPECT_EQ(ds.State(), data::DataSetState::Browse);

    // with controls disabled nothing reaches the grid until they come back
    ds.DisableControls();
    ds.SetFiltered(false);
    EXPECT_EQ(model.rowCount(), 2);
    ds.EnableControls();
    EXPECT_EQ(model.rowCount(), 3);
}

TEST(FieldBinding, WidgetsShowTheRowAndWriteTheirEdits)
{
    DataSet ds;
    Fill(ds);
    data::FieldBinding binding(&ds);
    QLineEdit codigo;
    QCheckBox activo;
    QDoubleSpinBox precio;
    precio.setRange(-1e6, 1e6);
    QDateEdit fecha;
    QComboBox tipo;
    tipo.addItem("Contado", 1);
    tipo.addItem(QString::fromUtf8("Crédito"), 2);
    ASSERT_TRUE(binding.Bind(&codigo, "codigo"));
    ASSERT_TRUE(binding.Bind(&activo, "activo"));
    ASSERT_TRUE(binding.Bind(&precio, "precio"));
    ASSERT_TRUE(binding.Bind(&fecha, "fecha"));
    ASSERT_TRUE(binding.Bind(&tipo, "tipo"));

    EXPECT_EQ(codigo.text(), "A1");
    EXPECT_TRUE(activo.isChecked());
    EXPECT_DOUBLE_EQ(precio.value(), 1234.5);
    EXPECT_EQ(fecha.date(), QDate(2024, 1, 5));
    EXPECT_EQ(tipo.currentText(), QString::fromUtf8("Crédito"));

    ds.Next();
    EXPECT_EQ(codigo.text(), "B2");
    EXPECT_FALSE(activo.isChecked());
    EXPECT_EQ(tipo.currentText(), "Contado");

    // typing puts the dataset in edit and writes the field
    codigo.selectAll();
    QTest::keyClicks(&codigo, "B9");
    EXPECT_EQ(ds.State(), data::DataSetState::Edit);
    EXPECT_EQ(ds.FieldByName("codigo").AsString(), "B9");
    activo.click();
    EXPECT_EQ(ds.FieldByName("activo").AsString(), "S");
    tipo.setCurrentIndex(1);
    EXPECT_EQ(ds.FieldByName("tipo").AsInteger(), 2);
    precio.setValue(7.25);
    EXPECT_DOUBLE_EQ(ds.FieldByName("precio").AsFloat(), 7.25);
    ASSERT_TRUE(ds.Post());
    ds.First();
    ds.Next();
    EXPECT_EQ(codigo.text(), "B9");
    EXPECT_TRUE(activo.isChecked());

    // a cancelled edit shows the stored row again
    ds.Edit();
    codigo.selectAll();
    QTest::keyClicks(&codigo, "ZZ");
    ds.Cancel();
    EXPECT_EQ(codigo.text(), "B9");
}

// A date box shows a date-time whole, and the zero date-time (a date that
// never happened, as the tills store it) as nothing; it showed "30/12/1899".
// A zero date (1899-12-30, or 1900-01-01 as SQL Server stores an empty
// date) shows blank in a bound box, a label, a date box and a grid, while
// the stored value stays; a time of day kept on the zero date still shows.
TEST(FieldBinding, TheZeroDateTimeShowsNothing)
{
    DataSet ds;
    ds.AddField("cambio", FieldType::DateTime);
    ds.AddField("dia", FieldType::Date);
    ASSERT_TRUE(ds.CreateDataSet());
    const struct {
        QDateTime cambio;
        const char* texto;   // what every display shows
        const char* grid;    // the grid's date-time cell
    } filas[] = {
        {QDateTime(QDate(2026, 12, 15), QTime(10, 30)), "15/12/2026", "15/12/2026 10:30:00"},
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), "", ""},
        {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), "", ""},
        {QDateTime(QDate(1899, 12, 30), QTime(7, 15)), "30/12/1899", "30/12/1899 07:15:00"},
    };
    for (const auto& f : filas) {
        ds.Append();
        ds.FieldByName("cambio").SetAsDateTime(f.cambio);
        ds.FieldByName("dia").SetAsDateTime(QDateTime(f.cambio.date(), QTime(0, 0)));
        ASSERT_TRUE(ds.Post());
    }
    ds.First();
    data::FieldBinding binding(&ds);
    QLineEdit caja;
    QLabel etiqueta;
    QDateEdit fecha;
    fecha.setDisplayFormat("dd/MM/yyyy");
    ASSERT_TRUE(binding.Bind(&caja, "cambio"));
    ASSERT_TRUE(binding.Bind(&etiqueta, "cambio"));
    ASSERT_TRUE(binding.Bind(&fecha, "dia"));
    data::DataSetModel model(&ds);
    model.SetColumns({{"cambio", "Cambio", 18, {}, false, {}}, {"dia", "Dia", 10, {}, false, {}},
                      {"cambio", "Hora", 5, "hh:mm", false, {}}});
    for (int i = 0; i < int(std::size(filas)); ++i) {
        SCOPED_TRACE(filas[i].cambio.toString(Qt::ISODate).toStdString());
        ds.SetRecNo(i + 1);
        EXPECT_EQ(caja.text().left(10), filas[i].texto);
        EXPECT_EQ(etiqueta.text().left(10), filas[i].texto);
        // the date box shows nothing but keeps the stored date, so what it
        // writes back is what was read
        const QString dia = i == 3 ? QString() : QString(filas[i].texto);   // its date alone is zero
        EXPECT_EQ(fecha.text().trimmed(), dia);
        EXPECT_EQ(fecha.date(), filas[i].cambio.date());
        EXPECT_EQ(model.index(i, 0).data().toString(), filas[i].grid);
        EXPECT_EQ(model.index(i, 1).data().toString(), dia);
        EXPECT_EQ(model.index(i, 2).data().toString(), filas[i].cambio.toString("hh:mm"));
        EXPECT_EQ(ds.FieldByName("cambio").AsDateTime(), filas[i].cambio) << "the stored value stays";
        EXPECT_FALSE(ds.Modified());
    }
}

// A box typed key by key: "12" on the way to "12,5" is no number the user
// meant, so the field goes back to what it held before the typing (it kept
// 12); a box whose text is no number is found under its window whichever
// binding holds it (only the form's own binding was asked).
TEST(FieldBinding, ATextThatIsNoNumberStoresNothingOfIt)
{
    DataSet ds;
    Fill(ds);
    DataSet otro;
    Fill(otro);
    QWidget ventana;
    auto* precio = new QLineEdit(&ventana);
    auto* tipo = new QLineEdit(&ventana);
    auto* ajeno = new QLineEdit(&ventana);
    data::FieldBinding binding(&ds);
    data::FieldBinding segunda(&otro);
    ASSERT_TRUE(binding.Bind(precio, "precio"));
    ASSERT_TRUE(binding.Bind(tipo, "tipo"));
    ASSERT_TRUE(segunda.Bind(ajeno, "precio"));
    const struct {
        QLineEdit* caja;
        const char* campo;
        const char* tecleado;
        double guardado;
        bool leido;
    } casos[] = {{precio, "precio", "12,5", 1234.5, false}, {precio, "precio", "1,250", 1250, true},
                 {precio, "precio", "1e3", 1234.5, false},  {tipo, "tipo", "3.5", 2, false},
                 {ajeno, "precio", "12,5", 1234.5, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado);
        ds.Cancel();
        otro.Cancel();
        binding.Refresh();
        segunda.Refresh();
        DataSet& datos = c.caja == ajeno ? otro : ds;
        c.caja->selectAll();
        QTest::keyClick(c.caja, Qt::Key_Delete);
        QTest::keyClicks(c.caja, c.tecleado);
        EXPECT_EQ(c.caja->text(), c.tecleado);
        EXPECT_DOUBLE_EQ(datos.FieldByName(c.campo).AsFloat(), c.guardado);
        EXPECT_EQ(data::FieldBinding::UnreadIn(&ventana), c.leido ? nullptr : c.caja);
        EXPECT_EQ(data::FieldBinding::UnreadIn(c.caja), c.leido ? nullptr : c.caja);
    }
    // a box outside the window is not its
    QWidget otraVentana;
    EXPECT_EQ(data::FieldBinding::UnreadIn(&otraVentana), nullptr);
    // the stored row shown again: nothing is left unread
    ds.Cancel();
    otro.Cancel();
    binding.Refresh();
    segunda.Refresh();
    EXPECT_EQ(data::FieldBinding::UnreadIn(&ventana), nullptr);
}

TEST(DataSetModel, ShowsAQueryOnTheDatabase)
{
    CVN_REQUIRE_DATABASE();
    datatest::Exec("CREATE TABLE rejilla (id INT PRIMARY KEY, nombre VARCHAR(20))");
    datatest::Exec("INSERT INTO rejilla VALUES (1, 'uno'), (2, 'dos'), (3, 'tres')");
    auto c = datatest::Connect();
    data::Query q(c.get());
    data::DataSetModel model(&q);
    q.SetSQL("select * from rejilla order by id");
    ASSERT_TRUE(q.Open());
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "nombre");
    EXPECT_EQ(model.index(2, 1).data().toString(), "tres");
    q.Close();
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace

namespace {

// A form's dataset member dies before the form's child objects.
TEST(DataSetModel, GridAndBindingOutliveTheirDataSet)
{
    auto ds = std::make_unique<DataSet>();
    Fill(*ds);
    data::DataSetModel model(ds.get());
    QTableView view;
    model.AttachView(&view);
    QLineEdit codigo;
    data::FieldBinding binding(ds.get());
    binding.Bind(&codigo, "codigo");
    EXPECT_EQ(codigo.text(), "A1");
    ds.reset();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.GetDataSet(), nullptr);
    EXPECT_EQ(codigo.text(), "");
    QTest::keyClicks(&codigo, "x");   // nothing to write to, nothing breaks
}

} // namespace

namespace {

// A date cell is typed as "dd/mm/yyyy" text, whatever the column shows: a
// date-time takes its time of day after it, a text that is no date is
// refused with its text and the cell keeps its value, and an empty text
// clears only a column that may be empty.
TEST(DataSetModel, DatesAreTypedAsTheShortDate)
{
    DataSet ds;
    ds.AddField("fecha", FieldType::Date);
    data::FieldDef momento;
    momento.name = "momento";
    momento.type = FieldType::DateTime;
    momento.required = true;
    ds.AddFieldDef(momento);
    ASSERT_TRUE(ds.CreateDataSet());
    const QDate antes(2024, 1, 5);
    const QDateTime hora(QDate(2024, 1, 5), QTime(8, 15, 30));
    ds.Append();
    ds.FieldByName("fecha").SetAsDate(antes);
    ds.FieldByName("momento").SetAsDateTime(hora);
    ASSERT_TRUE(ds.Post());
    data::DataSetModel model(&ds);
    model.SetColumns({{"fecha", "Fecha", 12, "dd MMM yyyy", false, {}}, {"momento", "Momento", 20, {}, false, {}}});
    model.SetReadOnly(false);
    QTableView view;
    model.AttachView(&view);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.setFocus();

    // shown as the column says, opened as the short date
    EXPECT_EQ(model.index(0, 0).data().toString(), "05 Ene 2024");
    for (const auto& [columna, texto] : {std::pair{0, "05/01/2024"}, std::pair{1, "05/01/2024 08:15:30"}}) {
        view.setCurrentIndex(model.index(0, columna));
        test::TecleaEnFoco("{F2}");
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->text(), texto);
        // left as it was, nothing is written
        test::TecleaEnFoco("{Enter}");
        EXPECT_EQ(ds.State(), data::DataSetState::Browse);
    }

    const struct {
        int columna;
        const char* tecleado;
        QVariant guardado;   // null: the cell keeps its value, with the message
    } casos[] = {
        {0, "15/06/2030", QDate(2030, 6, 15)},
        {0, "1/2/2031", QDate(2031, 2, 1)},
        {0, "31/02/2024", {}},
        {0, "15/06/30", {}},
        {0, "ayer", {}},
        {0, "15/06/2030 10:30", {}},
        {0, "", QVariant(QMetaType(QMetaType::QDate))},
        {1, "15/06/2030 10:30", QDateTime(QDate(2030, 6, 15), QTime(10, 30))},
        {1, "2/3/2031 7:05:09", QDateTime(QDate(2031, 3, 2), QTime(7, 5, 9))},
        {1, "15/06/2030", QDateTime(QDate(2030, 6, 15), QTime(0, 0))},
        {1, "15/06/2030 25:00", {}},
        {1, "", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado);
        ds.Edit();
        ds.FieldByName("fecha").SetAsDate(antes);
        ds.FieldByName("momento").SetAsDateTime(hora);
        ASSERT_TRUE(ds.Post());
        view.setCurrentIndex(model.index(0, c.columna));
        ui::testing::Script script;
        // the text typed over the cell's, by the keys
        test::TecleaEnFoco(QString("{F2}{Ctrl+A}{Backspace}") + c.tecleado + "{Enter}");
        const data::Field& campo = ds.FieldByName(c.columna == 0 ? "fecha" : "momento");
        if (c.guardado.isValid()) {
            EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
            if (c.guardado.isNull())
                EXPECT_TRUE(campo.IsNull());
            else
                EXPECT_EQ(campo.AsVariant(), c.guardado);
        } else {
            // told once the view is done with its editor, the cell open again on the text typed
            EXPECT_TRUE(QTest::qWaitFor([&] { return !script.Records().isEmpty(); }, 2000));
            EXPECT_EQ(script.Texts(), QStringList{QString::fromUtf8("Fecha no válida: ") + c.tecleado});
            EXPECT_EQ(ds.State(), data::DataSetState::Browse);
            EXPECT_EQ(campo.AsVariant(), c.columna == 0 ? QVariant(antes) : QVariant(hora));
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_TRUE(editor);
            EXPECT_EQ(editor->text(), c.tecleado);
            EXPECT_EQ(view.currentIndex(), model.index(0, c.columna));
            test::TecleaEnFoco("{Esc}");
            EXPECT_EQ(campo.AsVariant(), c.columna == 0 ? QVariant(antes) : QVariant(hora));
        }
        ds.Cancel();
    }
}

// A number cell typed as text takes a number, with its point and its
// thousands grouped by commas, or nothing; anything else is refused with its message, once the
// view is done, and the cell keeps its value.
TEST(DataSetModel, ANumberCellRefusesATextThatIsNoNumber)
{
    DataSet ds;
    ds.AddField("importe", FieldType::Float);
    ds.AddField("piezas", FieldType::Integer);
    ASSERT_TRUE(ds.CreateDataSet());
    ds.Append();
    ds.FieldByName("importe").SetAsFloat(7.5);
    ds.FieldByName("piezas").SetAsInteger(3);
    ASSERT_TRUE(ds.Post());
    data::DataSetModel model(&ds);
    model.SetReadOnly(false);
    const struct {
        int columna;
        const char* tecleado;
        QVariant guardado;   // invalid: refused
    } casos[] = {
        {0, "12.25", 12.25}, {0, "1,200.50", 1200.5}, {0, "", QVariant()}, {1, "40", 40},
        {1, "1,250", 1250},  {0, "doce", {}},         {0, "12,5", {}},      {0, "nan", {}},
        {1, "3 piezas", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado);
        const QVariant antes = ds.Fields(c.columna).AsVariant();
        ui::testing::Script script;
        const bool tomado = model.setData(model.index(0, c.columna), QString(c.tecleado));
        QCoreApplication::processEvents();
        ds.CheckBrowseMode();
        if (c.guardado.isValid() || QString(c.tecleado).isEmpty()) {
            EXPECT_TRUE(tomado);
            EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
            if (c.guardado.isValid())
                EXPECT_DOUBLE_EQ(ds.Fields(c.columna).AsFloat(), c.guardado.toDouble());
            else
                EXPECT_TRUE(ds.Fields(c.columna).IsNull());
        } else {
            EXPECT_FALSE(tomado);
            // a column with no title of its own is named by its field
            EXPECT_EQ(script.Texts(),
                      QStringList{QString("Valor numerico invalido en ") + (c.columna == 0 ? "importe" : "piezas")});
            EXPECT_EQ(ds.Fields(c.columna).AsVariant(), antes);
        }
    }
}

// Number cells are typed by the keys as text, whatever the toolkit's own
// number editors would do, and read as a shop in Mexico writes them: a
// quantity keeps the three decimals its mask shows, a comma only groups
// thousands ("1,250" is a thousand two hundred and fifty in every cell,
// never 1.25), any other comma, a point in a whole-number cell, an
// exponent or 30 digits are refused with the message and the cell opens
// again on what was typed; what a cell shows reads back; Up and Down move
// between rows instead of changing the value.
TEST(DataSetModel, NumberCellsKeepTheDecimalsTheirMaskShows)
{
    DataSet ds;
    ds.AddField("cantidad", FieldType::Float);
    ds.AddField("importe", FieldType::Float);
    ds.AddField("piezas", FieldType::Integer);
    ds.AddField("cajas", FieldType::Float);
    ASSERT_TRUE(ds.CreateDataSet());
    for (int i = 0; i < 3; ++i) {
        ds.Append();
        ds.FieldByName("cantidad").SetAsFloat(1);
        ds.FieldByName("importe").SetAsFloat(139.2);
        ds.FieldByName("piezas").SetAsInteger(3);
        ds.FieldByName("cajas").SetAsFloat(4);
        ASSERT_TRUE(ds.Post());
    }
    ds.First();
    data::DataSetModel model(&ds);
    model.SetColumns({{"cantidad", "Cantidad", 10, "#,##0.000", false, {}},
                      {"importe", "Importe", 10, "#,##0.00", false, {}},
                      {"piezas", "Piezas", 8, "#,##0", false, {}},
                      {"cajas", "Cajas", 8, "#,##0", false, {}}});
    model.SetReadOnly(false);
    QTableView view;
    model.AttachView(&view);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.setFocus();

    // the cell opens on its value as plain text, with the mask's decimals
    view.setCurrentIndex(model.index(0, 1));
    test::TecleaEnFoco("{F2}");
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), "139.20");
    test::TecleaEnFoco("{Esc}");

    const QVariant no;   // refused
    const QVariant nulo(QMetaType(QMetaType::Double));
    const QString treinta(30, QLatin1Char('9'));
    const struct {
        QString tecleado;
        QVariant guardado[4];   // quantity (3 decimals), money, whole number, whole-number mask
    } casos[] = {
        {"1,250", {1250.0, 1250.0, 1250, 1250.0}},
        {"1,250.50", {1250.5, 1250.5, no, no}},
        {"12,5", {no, no, no, no}},
        {"0,755", {no, no, no, no}},
        {"1e3", {no, no, no, no}},
        {treinta, {no, no, no, no}},
        {"0.755", {0.755, 0.76, no, no}},
        {"0.7555", {0.756, 0.76, no, no}},
        {"12.505", {12.505, 12.51, no, no}},
        {"40", {40.0, 40.0, 40, 40.0}},
        {"", {nulo, nulo, nulo, nulo}},
        {"doce", {no, no, no, no}},
    };
    for (const auto& c : casos)
        for (int columna = 0; columna < 4; ++columna) {
            SCOPED_TRACE(QString("%1 in column %2").arg(c.tecleado).arg(columna).toStdString());
            const QVariant& guardado = c.guardado[columna];
            const data::Field& campo = ds.Fields(columna);
            const QVariant antes = campo.AsVariant();
            view.setCurrentIndex(model.index(0, columna));
            ui::testing::Script script;
            test::TecleaEnFoco("{F2}{Ctrl+A}{Backspace}" + c.tecleado + "{Enter}");
            if (guardado.isValid()) {
                EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
                if (guardado.isNull())
                    EXPECT_TRUE(campo.IsNull());
                else
                    EXPECT_DOUBLE_EQ(campo.AsFloat(), guardado.toDouble());
            } else {
                EXPECT_TRUE(QTest::qWaitFor([&] { return !script.Records().isEmpty(); }, 2000));
                const char* const titulos[] = {"Cantidad", "Importe", "Piezas", "Cajas"};
                EXPECT_EQ(script.Texts(), QStringList{QString("Valor numerico invalido en ") + titulos[columna]});
                EXPECT_EQ(campo.AsVariant(), antes);
                auto* abierto = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                ASSERT_TRUE(abierto);
                EXPECT_EQ(abierto->text(), c.tecleado);
                EXPECT_EQ(view.currentIndex(), model.index(0, columna));
                test::TecleaEnFoco("{Esc}");
            }
            ds.Cancel();   // back to the stored row for the next case
            ASSERT_EQ(campo.AsVariant(), antes);
        }

    // what a cell shows, typed back, is what it holds
    for (int columna = 0; columna < 4; ++columna) {
        SCOPED_TRACE(columna);
        view.setCurrentIndex(model.index(0, columna));
        test::TecleaEnFoco("{F2}{Ctrl+A}{Backspace}1234567{Enter}");
        const QString mostrado = model.index(0, columna).data().toString();
        EXPECT_EQ(mostrado, columna == 0 ? "1,234,567.000" : columna == 1 ? "1,234,567.00" : "1,234,567");
        ui::testing::Script script;
        test::TecleaEnFoco("{F2}{Ctrl+A}{Backspace}" + mostrado + "{Enter}");
        EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
        EXPECT_DOUBLE_EQ(ds.Fields(columna).AsFloat(), 1234567.0);
        ds.Cancel();
    }

    // Up and Down leave the cell with its value written and move the row
    view.setCurrentIndex(model.index(1, 0));
    test::TecleaEnFoco("{F2}{Ctrl+A}{Backspace}2.25{Down}");
    EXPECT_EQ(view.currentIndex(), model.index(2, 0));
    EXPECT_DOUBLE_EQ(model.index(1, 0).data(Qt::EditRole).toDouble(), 2.25);
    test::TecleaEnFoco("{F2}{Ctrl+A}{Backspace}3{Up}");
    EXPECT_EQ(view.currentIndex(), model.index(1, 0));
    EXPECT_DOUBLE_EQ(model.index(2, 0).data(Qt::EditRole).toDouble(), 3.0);
}

// Whether a date column of a table may be left empty is the table's.
TEST(DataSetModel, AnEmptyDateIsRefusedWhereTheTableAsksForOne)
{
    CVN_REQUIRE_DATABASE();
    datatest::Exec("CREATE TABLE rejilla_fechas (id INT PRIMARY KEY, alta DATETIME NOT NULL, baja DATETIME NULL)");
    datatest::Exec("INSERT INTO rejilla_fechas VALUES (1, '2024-01-05 00:00:00', '2024-02-01 00:00:00')");
    auto c = datatest::Connect();
    data::Query q(c.get());
    q.SetSQL("select * from rejilla_fechas");
    ASSERT_TRUE(q.Open());
    data::DataSetModel model(&q);
    model.SetReadOnly(false);
    ui::testing::Script script;
    EXPECT_FALSE(model.setData(model.index(0, 1), QString()));
    QCoreApplication::processEvents();
    EXPECT_EQ(script.Texts(), QStringList{QString::fromUtf8("Fecha no válida: ")});
    EXPECT_TRUE(model.setData(model.index(0, 2), QString()));
    EXPECT_TRUE(q.FieldByName("baja").IsNull());
    EXPECT_EQ(q.FieldByName("alta").AsDate(), QDate(2024, 1, 5));
}

} // namespace
