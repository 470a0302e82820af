/*
 * Exercises a DataSet held in memory through its public calls: cursor, Locate, filter, sort,
 * calculated fields, events, checked writes and files. Fill builds the common set of five rows and
 * leaves it on the first one, and Codes reads the codes back in the order and selection in force,
 * so one joined text checks filter or sort. The calculated-field and file-version tests define
 * small sets of their own instead. The order within a test matters, because its steps share one
 * cursor and one edit state, and Codes itself moves the cursor to the end.
 */
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include "DataTest.h"
#include "platform/data/DataSet.h"

using data::DataSet;
using data::DataSetState;
using data::FieldKind;
using data::FieldType;

namespace {

// One row of test data; an invalid fecha stands for a row without a date.
struct Item {
    const char* codigo;
    const char* nombre;
    int cantidad;
    double precio;
    QDateTime fecha;
};

// A work set like the ones the sale window keeps: five articles.
void Fill(DataSet& ds)
{
    // The fields added from here take positions 0 to 5 in this order. The save test copies them by
    // position, so a new field in between would shift its columns.
    ds.ClearFieldDefs();
    ds.AddField("codigo", FieldType::String, 10);
    ds.AddField("nombre", FieldType::String, 40);
    ds.AddField("cantidad", FieldType::Integer);
    ds.AddField("precio", FieldType::Float);
    ds.AddField("fecha", FieldType::DateTime);
    ds.AddField("activo", FieldType::Boolean);
    // A failed ASSERT returns from Fill only, and the calling test goes on with a half-built set,
    // so look at the first failure reported.
    ASSERT_TRUE(ds.CreateDataSet()) << ds.LastError().toStdString();
    // The values overlap on purpose of the cases below: A1 and D4 share a price, A1 and E5 share a
    // date and a name start that differs in case, and D4 has zero units and no date. Changing one
    // alters the expected lists in several tests.
    const Item items[] = {
        {"A1", "Aspirina", 3, 12.5, QDateTime(QDate(2024, 1, 5), QTime(10, 0))},
        {"B2", "bálsamo", 1, 99.9, QDateTime(QDate(2024, 2, 1), QTime(0, 0))},
        {"C3", "Crema O'Neil", 10, 5.0, QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59))},
        {"D4", "Ñame", 0, 12.5, QDateTime()},
        {"E5", "aspirina infantil", 7, 20.0, QDateTime(QDate(2024, 1, 5), QTime(18, 30))},
    };
    for (const Item& it : items) {
        ASSERT_TRUE(ds.Append());
        ds.FieldByName("codigo").SetAsString(it.codigo);
        ds.FieldByName("nombre").SetAsString(QString::fromUtf8(it.nombre));
        ds.FieldByName("cantidad").SetAsInteger(it.cantidad);
        ds.FieldByName("precio").SetAsFloat(it.precio);
        // For D4 the field is not written at all, so it stays null; the IS NULL, Locate and
        // nulls-first cases rest on that.
        if (it.fecha.isValid())
            ds.FieldByName("fecha").SetAsDateTime(it.fecha);
        // Derived from the units, so D4 is the one inactive row.
        ds.FieldByName("activo").SetAsBoolean(it.cantidad > 0);
        ASSERT_TRUE(ds.Post()) << ds.LastError().toStdString();
    }
    // Appending left the cursor on the last row; the tests expect to start on A1.
    ds.First();
}

// Walks the set from First to Eof and collects codigo. The cursor ends on the last row with Eof
// set, so a caller that needs a position must move again afterwards.
QStringList Codes(DataSet& ds)
{
    QStringList out;
    // One reference serves the whole walk, because a field reads the row the cursor is on at the
    // time of the call.
    const data::Field& codigo = ds.FieldByName("codigo");
    for (ds.First(); !ds.Eof(); ds.Next())
        out << codigo.AsString();
    return out;
}

TEST(DataSet, CursorWalksTheRows)
{
    DataSet ds;
    Fill(ds);
    EXPECT_EQ(ds.RecordCount(), 5);
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(Codes(ds), QStringList({"A1", "B2", "C3", "D4", "E5"}));
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 5);   // stays on the last row
    EXPECT_FALSE(ds.Next());
    ASSERT_TRUE(ds.Last());
    ASSERT_TRUE(ds.Prior());
    EXPECT_EQ(ds.FieldByName("codigo").AsString(), "D4");
    // The result is the distance really moved: from row 4 a step of -10 stops at row 1, which
    // gives -3.
    EXPECT_EQ(ds.MoveBy(-10), -3);
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.RecNo(), 1);
    ASSERT_TRUE(ds.SetRecNo(3));
    EXPECT_EQ(ds.FieldByName("codigo").AsString(), "C3");
    // Taken on C3; First then moves away, so the return to C3 can come from the mark alone.
    const DataSet::Bookmark mark = ds.GetBookmark();
    ds.First();
    ASSERT_TRUE(ds.GotoBookmark(mark));
    EXPECT_EQ(ds.FieldByName("codigo").AsString(), "C3");

    // typed access and conversions
    ds.SetRecNo(1);
    EXPECT_EQ(ds.FieldByName("CANTIDAD").AsInteger(), 3);   // names ignore case
    EXPECT_EQ(ds.FieldByName("cantidad").AsString(), "3");
    EXPECT_DOUBLE_EQ(ds.FieldByName("precio").AsFloat(), 12.5);
    // The number turns into text with a point and no padding zeros, while the date below is
    // written day first.
    EXPECT_EQ(ds.FieldByName("precio").AsString(), "12.5");
    EXPECT_EQ(ds.FieldByName("fecha").AsString(), "05/01/2024 10:00:00");
    EXPECT_TRUE(ds.FieldByName("activo").AsBoolean());
    ds.SetRecNo(4);
    // Row 4 is D4. Its null date reads as an empty text and as an invalid QDateTime, so IsNull is
    // the direct way to tell.
    EXPECT_TRUE(ds.FieldByName("fecha").IsNull());
    EXPECT_EQ(ds.FieldByName("fecha").AsString(), "");
    EXPECT_FALSE(ds.FieldByName("fecha").AsDateTime().isValid());

    // a missing field reads null and leaves a message, no crash
    data::Field& none = ds.FieldByName("no_existe");
    // FieldByName returns a reference and so must give some object for an unknown name: one that
    // is not valid, reads as null or 0 and refuses writes. FindField answers the same question
    // with nullptr.
    EXPECT_FALSE(none.IsValid());
    EXPECT_TRUE(none.IsNull());
    EXPECT_EQ(none.AsInteger(), 0);
    EXPECT_FALSE(none.SetAsString("x"));
    EXPECT_TRUE(ds.LastError().contains("no_existe"));
    EXPECT_EQ(ds.FindField("no_existe"), nullptr);
}

// Every case starts on row 2, so a miss shows as the cursor still on B2, and a hit on A1 shows
// that rows before the cursor are searched too.
TEST(DataSet, LocateFindsByOneOrSeveralFields)
{
    DataSet ds;
    Fill(ds);
    // The first option ignores case and the second accepts a partial text: "asp" with the second
    // alone passes over "Aspirina" and finds E5, with both it stops at A1. Several fields are
    // parted by semicolons and take a list of values in the same order, so 12.5 and 0 give D4 and
    // not A1, which has the same price. Texts are compared with number fields by value, and an
    // empty QVariant finds a null.
    struct {
        const char* fields;
        QVariant values;
        data::LocateOptions options;
        const char* found;   // nullptr: not found
    } cases[] = {
        {"codigo", "C3", {}, "C3"},
        {"codigo", "c3", {}, nullptr},
        {"codigo", "c3", {true, false}, "C3"},
        {"nombre", "asp", {false, true}, "E5"},
        {"nombre", "asp", {true, true}, "A1"},
        {"nombre", QString::fromUtf8("BÁL"), {true, true}, "B2"},
        {"precio;cantidad", QVariantList{12.5, 0}, {}, "D4"},
        {"precio;cantidad", QVariantList{"12.5", "3"}, {}, "A1"},
        {"fecha", QVariant(), {}, "D4"},
        {"fecha", QDateTime(QDate(2024, 1, 5), QTime(18, 30)), {}, "E5"},
        {"cantidad", 99, {}, nullptr},
    };
    for (const auto& c : cases) {
        // A list or an empty QVariant has no text form, so those cases show just their field names
        // in the trace.
        SCOPED_TRACE(std::string(c.fields) + " = " + c.values.toString().toStdString());
        ds.SetRecNo(2);
        const bool found = ds.Locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.found != nullptr);
        // not found leaves the cursor where it was
        EXPECT_EQ(ds.FieldByName("codigo").AsString(), c.found ? QString(c.found) : QString("B2"));
    }
    // An unknown field name counts as not found.
    EXPECT_FALSE(ds.Locate("no_existe", 1));
}

TEST(DataSet, TextFilterSelectsRows)
{
    DataSet ds;
    Fill(ds);
    // Switched on before any text is set, so each SetFilter below takes effect at once.
    ds.SetFiltered(true);
    // Text compares without regard to case here, unlike Locate with default options. Both * and %
    // work as wildcards, and a doubled quote stands for one quote. "= NULL" selects nulls just as
    // IS NULL does, which differs from standard SQL. Dates are written year first, between # signs
    // or quotes; B2 falls exactly on the midnight of its bound, so >= includes it. An empty text
    // lets every row through even with Filtered on.
    const struct {
        const char* filter;
        const char* codes;
    } cases[] = {
        {"codigo = 'B2'", "B2"},
        {"cantidad > 3", "C3,E5"},
        {"cantidad >= 3 AND precio < 20", "A1,C3"},
        {"precio = 12.5 OR codigo = 'E5'", "A1,D4,E5"},
        {"(cantidad = 0 OR cantidad = 1) AND NOT codigo = 'B2'", "D4"},
        {"nombre LIKE 'asp*'", "A1,E5"},
        {"nombre LIKE '%O''Neil'", "C3"},
        {"nombre = 'ASPIRINA'", "A1"},
        {"codigo <> 'A1' AND codigo <> 'B2'", "C3,D4,E5"},
        {"fecha IS NULL", "D4"},
        {"fecha = NULL", "D4"},
        {"fecha IS NOT NULL AND fecha < #2024/01/06#", "A1,C3,E5"},
        {"fecha >= '2024/02/01'", "B2"},
        {"activo = false", "D4"},
        {"", "A1,B2,C3,D4,E5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        ASSERT_TRUE(ds.SetFilter(c.filter)) << ds.LastError().toStdString();
        EXPECT_EQ(Codes(ds).join(','), c.codes);
    }

    // a malformed text is refused and the filter in force stays
    ASSERT_TRUE(ds.SetFilter("cantidad > 3"));
    // Each text breaks in its own way: no operand, an unknown field, an open parenthesis, an open
    // quote, an unknown operator.
    for (const char* bad : {"cantidad >", "nada = 1", "(cantidad = 1", "nombre = 'abierto", "cantidad ~ 2"}) {
        EXPECT_FALSE(ds.SetFilter(bad)) << bad;
        EXPECT_FALSE(ds.LastError().isEmpty());
    }
    EXPECT_EQ(ds.Filter(), "cantidad > 3");
    // RecordCount follows the filter: C3 with 10 units and E5 with 7 pass.
    EXPECT_EQ(ds.RecordCount(), 2);

    // a predicate works together with the text; Filtered off shows all
    ds.SetFilterPredicate([](const DataSet& s) { return s.FieldByName("precio").AsFloat() > 10; });
    // A row must pass both: the text leaves C3 and E5, and the predicate drops C3, whose price is
    // 5.
    EXPECT_EQ(Codes(ds).join(','), "E5");
    // Turns off the text and the predicate together, though neither has been cleared.
    ds.SetFiltered(false);
    EXPECT_EQ(ds.RecordCount(), 5);
}

TEST(DataSet, SortOrdersByFieldsAndKeepsTheCurrentRow)
{
    DataSet ds;
    Fill(ds);
    ds.Locate("codigo", "C3");
    ASSERT_TRUE(ds.SetSort("precio DESC, codigo"));
    // Sorting keeps the cursor on its row and not on its position: C3 goes from third to last
    // place and is still the current one.
    EXPECT_EQ(ds.FieldByName("codigo").AsString(), "C3");
    // Prices run 99.9, 20, 12.5, 12.5, 5; codigo settles the tie, so A1 comes before D4.
    EXPECT_EQ(Codes(ds).join(','), "B2,E5,A1,D4,C3");
    ASSERT_TRUE(ds.SetSort("nombre"));   // without regard to case
    // An order by character code would put "aspirina infantil" after "Crema", since lower case
    // letters follow the capitals there.
    EXPECT_EQ(Codes(ds).join(','), "A1,E5,B2,C3,D4");
    ASSERT_TRUE(ds.SetSort("fecha ASC"));   // nulls first
    // After the null come 31 December, then 5 January at 10:00 and at 18:30, then 1 February, so
    // the time of day counts as well.
    EXPECT_EQ(Codes(ds).join(','), "D4,C3,A1,E5,B2");
    EXPECT_FALSE(ds.SetSort("nada"));
    // An empty text drops the sort, and the rows return to the order in which they were appended.
    ASSERT_TRUE(ds.SetSort(""));
    EXPECT_EQ(Codes(ds).join(','), "A1,B2,C3,D4,E5");
}

TEST(DataSet, CalculatedFieldsFollowTheirRow)
{
    DataSet ds;
    int calls = 0;
    // The handler reads and writes through the same FieldByName as other code, with the set
    // standing on the row being calculated. How often it runs is left open; the test asks at the
    // end just that it ran.
    ds.OnCalcFields = [&calls](DataSet& s) {
        ++calls;
        s.FieldByName("importe").SetAsFloat(s.FieldByName("cantidad").AsInteger() *
                                            s.FieldByName("precio").AsFloat());
        // a data field cannot be written while calculating
        EXPECT_FALSE(s.FieldByName("cantidad").SetAsInteger(1));
    };
    ds.AddField("cantidad", FieldType::Integer);
    ds.AddField("precio", FieldType::Float);
    ds.AddField("importe", FieldType::Float, 0, FieldKind::Calculated);
    ASSERT_TRUE(ds.CreateDataSet());
    ASSERT_TRUE(ds.Append());
    ds.FieldByName("cantidad").SetAsInteger(3);
    ds.FieldByName("precio").SetAsFloat(2.5);
    // 3 units at 2.5 give 7.5 before any Post, so the calculation sees the values being edited.
    EXPECT_DOUBLE_EQ(ds.FieldByName("importe").AsFloat(), 7.5);   // seen while editing
    ASSERT_TRUE(ds.Post());
    ASSERT_TRUE(ds.Edit());
    ds.FieldByName("cantidad").SetAsInteger(4);
    // Cancel takes cantidad back from 4 to 3, and importe must follow it to 7.5 and not stay at
    // 10.
    ASSERT_TRUE(ds.Cancel());
    EXPECT_DOUBLE_EQ(ds.FieldByName("importe").AsFloat(), 7.5);
    EXPECT_EQ(ds.FieldByName("importe").Kind(), FieldKind::Calculated);

    // copied rows are calculated by the receiving set
    DataSet copy;
    // A value of -1 cannot be mistaken for the 7.5 of the source, so it proves that the copy's own
    // handler ran. The handler is set before CopyFrom so that it is there when the rows arrive.
    copy.OnCalcFields = [](DataSet& s) { s.FieldByName("importe").SetAsFloat(-1); };
    ASSERT_TRUE(copy.CopyFrom(ds));
    EXPECT_DOUBLE_EQ(copy.FieldByName("importe").AsFloat(), -1);
    EXPECT_GT(calls, 0);
}

TEST(DataSet, EventsRunInOrderAndBeforeHandlersCanStop)
{
    DataSet ds;
    // The rows go in before the handlers are set, so filling leaves nothing in the log.
    Fill(ds);
    QStringList log;
    // Makes a handler that logs its own name. The name is captured by value because the parameter
    // is gone by the time the handler runs; the log is shared by reference.
    auto record = [&log](const char* name) { return [&log, name](DataSet&) { log << name; }; };
    ds.BeforeInsert = record("BeforeInsert");
    // The new row can already be written here, and the value is still there after Append returns.
    ds.OnNewRecord = [&log](DataSet& s) {
        log << "OnNewRecord";
        s.FieldByName("cantidad").SetAsInteger(1);   // a default for new rows
    };
    ds.AfterInsert = record("AfterInsert");
    ds.AfterScroll = record("AfterScroll");
    ds.BeforeEdit = record("BeforeEdit");
    ds.AfterPost = record("AfterPost");
    ds.BeforeCancel = record("BeforeCancel");
    ds.AfterCancel = record("AfterCancel");
    ds.AfterDelete = record("AfterDelete");
    bool refuse = true;
    // Abort makes the running Post return false, and its text becomes LastError. The handler stays
    // set to the end of the test, so later posts need a code too.
    ds.BeforePost = [&](DataSet& s) {
        log << "BeforePost";
        if (s.FieldByName("codigo").IsNull())
            s.Abort("Falta el código");
    };
    ds.BeforeDelete = [&](DataSet& s) {
        log << "BeforeDelete";
        if (refuse)
            s.Abort();
    };

    ASSERT_TRUE(ds.Append());
    EXPECT_EQ(ds.State(), DataSetState::Insert);
    // The new row counts before it is posted: five plus one.
    EXPECT_EQ(ds.RecordCount(), 6);
    EXPECT_EQ(ds.FieldByName("cantidad").AsInteger(), 1);
    EXPECT_FALSE(ds.Post());
    EXPECT_EQ(ds.LastError(), "Falta el código");
    EXPECT_EQ(ds.State(), DataSetState::Insert);   // still editing the new row
    ds.FieldByName("codigo").SetAsString("F6");
    ASSERT_TRUE(ds.Post());
    // BeforePost appears twice because the first try was stopped for lack of a code; AfterPost
    // belongs to the second. AfterScroll is there because Append moves to the new row.
    EXPECT_EQ(log.join(','), "BeforeInsert,OnNewRecord,AfterInsert,AfterScroll,BeforePost,BeforePost,AfterPost");

    log.clear();
    // Moves from the new row to A1, which gives the AfterScroll that opens the next expected log.
    ds.First();
    ASSERT_TRUE(ds.Edit());
    ds.FieldByName("nombre").SetAsString("cambiado");
    ASSERT_TRUE(ds.Cancel());
    EXPECT_EQ(ds.FieldByName("nombre").AsString(), "Aspirina");
    EXPECT_FALSE(ds.Delete());
    EXPECT_EQ(ds.RecordCount(), 6);
    refuse = false;
    ASSERT_TRUE(ds.Delete());
    // The row after the deleted one becomes current, hence the AfterScroll that follows
    // AfterDelete.
    EXPECT_EQ(ds.FieldByName("codigo").AsString(), "B2");
    EXPECT_EQ(log.join(','), "AfterScroll,BeforeEdit,BeforeCancel,AfterCancel,BeforeDelete,BeforeDelete,"
                             "AfterDelete,AfterScroll");

    // moving while editing posts first; an untouched new row just goes away
    ds.Edit();
    // The row is B2, which has a code, so the post made by Next gets past the BeforePost handler.
    ds.FieldByName("cantidad").SetAsInteger(50);
    ds.Next();
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    ds.Prior();
    EXPECT_EQ(ds.FieldByName("cantidad").AsInteger(), 50);
    // Without this handler no default is written into the inserted row, so it is still untouched
    // when Last leaves it.
    ds.OnNewRecord = nullptr;
    ds.Insert();
    ds.Last();
    // Five from Fill plus F6 minus the deleted A1; the inserted row is not among them.
    EXPECT_EQ(ds.RecordCount(), 5);
}

// A refused write returns false and leaves the old value in place, so callers have to look at the
// result.
TEST(DataSet, WritesNeedEditStateAndValidValues)
{
    DataSet ds;
    Fill(ds);
    EXPECT_FALSE(ds.FieldByName("nombre").SetAsString("x"));   // browsing
    ASSERT_TRUE(ds.Edit());
    EXPECT_FALSE(ds.FieldByName("cantidad").SetAsString("doce"));
    // texts that parse as numbers without being one, and such values
    for (const char* t : {"nan", "inf", "-inf", "1e999"}) {
        EXPECT_FALSE(ds.FieldByName("cantidad").SetAsString(t)) << t;
        EXPECT_FALSE(ds.FieldByName("precio").SetAsString(t)) << t;
    }
    EXPECT_FALSE(ds.FieldByName("precio").SetAsFloat(qQNaN()));
    EXPECT_FALSE(ds.FieldByName("precio").SetAsFloat(qInf()));
    EXPECT_FALSE(ds.FieldByName("cantidad").SetAsFloat(qQNaN()));
    // OldValue is the value from before Edit; being equal to it shows that none of the refused
    // writes reached the field.
    EXPECT_EQ(ds.FieldByName("precio").AsFloat(), ds.FieldByName("precio").OldValue().toDouble());
    // Blanks around a number are ignored.
    EXPECT_TRUE(ds.FieldByName("cantidad").SetAsString(" 12 "));
    EXPECT_TRUE(ds.FieldByName("precio").SetAsString(""));   // empties a number
    EXPECT_TRUE(ds.FieldByName("precio").IsNull());
    EXPECT_TRUE(ds.FieldByName("fecha").SetAsString("31/12/2024 08:15:00"));
    EXPECT_EQ(ds.FieldByName("fecha").AsDateTime(), QDateTime(QDate(2024, 12, 31), QTime(8, 15)));
    // Until Post the field gives the new 12 while OldValue still gives 3.
    EXPECT_EQ(ds.FieldByName("cantidad").OldValue().toInt(), 3);
    ASSERT_TRUE(ds.Post());
    EXPECT_EQ(ds.FieldByName("cantidad").AsInteger(), 12);

    ds.SetReadOnly(true);
    // On a read-only set both calls just return false.
    EXPECT_FALSE(ds.Edit());
    EXPECT_FALSE(ds.Delete());
}

// A text set into a number field: the plain form a file or a server writes,
// or a number as a person types it, whose comma only groups thousands
// ("1,250" was read as 1.25, "12,5" as 12.5).
TEST(DataSet, ATextIntoANumberFieldReadsItsCommaAsGrouping)
{
    DataSet ds;
    Fill(ds);
    // One edit covers all the cases and is not posted, so each case starts from the values left by
    // the one before.
    ASSERT_TRUE(ds.Edit());
    // A comma is accepted where it parts off groups of three digits, so "12,5" and "1,25,0" are
    // refused, and so is "0,755", whose leading group is a zero. The integer field rounds what it
    // reads: 12.5 becomes 13, 12,345.50 becomes 12346 and 1e-05 becomes 0.
    const struct {
        const char* texto;
        std::optional<double> precio;   // empty: refused, the field keeps its value
        std::optional<qint64> cantidad;
    } casos[] = {
        {"1,250", 1250, 1250},
        {"12,345.50", 12345.5, 12346},
        {"12.5", 12.5, 13},
        {" 7 ", 7, 7},
        {"1e-05", 0.00001, 0},   // the plain form a peer may write
        {"12,5", std::nullopt, std::nullopt},
        {"1,2", std::nullopt, std::nullopt},
        {"0,755", std::nullopt, std::nullopt},
        {"1,25,0", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        // Read before writing, because a refused text must leave what the last accepted one set:
        // after "1e-05" the refused texts have to leave 0.00001 and 0.
        const double precio = ds.FieldByName("precio").AsFloat();
        const qint64 cantidad = ds.FieldByName("cantidad").AsLargeInt();
        EXPECT_EQ(ds.FieldByName("precio").SetAsString(c.texto), c.precio.has_value());
        EXPECT_DOUBLE_EQ(ds.FieldByName("precio").AsFloat(), c.precio.value_or(precio));
        EXPECT_EQ(ds.FieldByName("cantidad").SetAsString(c.texto), c.cantidad.has_value());
        EXPECT_EQ(ds.FieldByName("cantidad").AsLargeInt(), c.cantidad.value_or(cantidad));
    }
}

// Goes through two fillings: the first shows that a required field left null blocks every Post,
// the second drops that demand and saves rows with values and nulls of each added type.
TEST(DataSet, MemorySetSavesAndLoadsIdentically)
{
    DataSet ds;
    Fill(ds);
    // Required and read-only at once, so a row cannot be given the value it needs by an ordinary
    // write.
    ds.AddFieldDef({"obligatorio", FieldType::String, 5, 0, true, true, FieldKind::Data, false});
    ds.AddField("grande", FieldType::LargeInt);
    ds.AddField("dia", FieldType::Date);
    ds.AddField("hora", FieldType::Time);
    ds.AddField("nota", FieldType::Memo);
    ds.AddField("bytes", FieldType::Blob);
    ds.AddField("dinero", FieldType::Currency);
    // refill with the wider definition; keep some nulls
    DataSet src;
    for (const data::FieldDef& def : ds.FieldDefs())
        src.AddFieldDef(def);
    ASSERT_TRUE(src.CreateDataSet());
    ds.First();
    for (int r = 0; r < 5; ++r, ds.Next()) {
        ASSERT_TRUE(src.Append());
        // The first six fields are the ones from Fill, and the definitions were copied in order,
        // so the positions agree in both sets.
        for (int f = 0; f < 6; ++f)
            src.Fields(f).SetAsVariant(ds.Fields(f).AsVariant());
        src.Fields(6).SetAsVariant(QVariant());
        if (r % 2 == 0) {
            EXPECT_FALSE(src.Fields(6).SetAsString("x"));   // read-only
            // Above the 32-bit range, so a value cut to an int would show.
            src.FieldByName("grande").SetAsLargeInt(9000000000LL + r);
            src.FieldByName("dia").SetAsDate(QDate(2024, 2, 29));
            src.FieldByName("hora").SetAsVariant(QTime(13, 14, 15));
            src.FieldByName("nota").SetAsString(QString::fromUtf8("línea 1\nlínea 2 'ñ' \\"));
            src.FieldByName("bytes").SetAsVariant(QByteArray("\x00\x01\xff", 3));
            src.FieldByName("dinero").SetAsFloat(1234.56);
        } else {
            src.FieldByName("nota").SetAsString("");
        }
        EXPECT_FALSE(src.Post());   // "obligatorio" is required
        // A refused Post leaves the set in Insert state; Cancel drops the row before the next
        // Append.
        src.Cancel();
    }
    EXPECT_EQ(src.RecordCount(), 0);
    src.ClearFieldDefs();
    // Taken by value, so that clearing the flag changes the copy and not the definitions in ds.
    for (data::FieldDef def : ds.FieldDefs()) {
        def.required = false;
        src.AddFieldDef(def);
    }
    ASSERT_TRUE(src.CreateDataSet());
    // The first filling ran ds to its end, so it has to be rewound.
    ds.First();
    for (int r = 0; r < 5; ++r, ds.Next()) {
        ASSERT_TRUE(src.Append());
        for (int f = 0; f < 6; ++f)
            src.Fields(f).SetAsVariant(ds.Fields(f).AsVariant());
        // Rows 0, 2 and 4 get values in the added fields; rows 1 and 3 keep nulls there, apart
        // from an empty nota.
        if (r % 2 == 0) {
            src.FieldByName("grande").SetAsLargeInt(9000000000LL + r);
            src.FieldByName("dia").SetAsDate(QDate(2024, 2, 29));
            src.FieldByName("hora").SetAsVariant(QTime(13, 14, 15));
            src.FieldByName("nota").SetAsString(QString::fromUtf8("línea 1\nlínea 2 'ñ' \\"));
            // The length is given because the data starts with a zero byte, where a plain C string
            // would end.
            src.FieldByName("bytes").SetAsVariant(QByteArray("\x00\x01\xff", 3));
            src.FieldByName("dinero").SetAsFloat(1234.56);
        } else {
            src.FieldByName("nota").SetAsString("");
        }
        ASSERT_TRUE(src.Post()) << src.LastError().toStdString();
    }
    src.SetSort("codigo DESC");   // the order in force is the order saved

    QTemporaryDir dir;
    const QString path = dir.filePath("venta.dat");
    ASSERT_TRUE(src.SaveToFile(path)) << src.LastError().toStdString();
    DataSet back;
    ASSERT_TRUE(back.LoadFromFile(path)) << back.LastError().toStdString();
    ASSERT_EQ(back.FieldCount(), src.FieldCount());
    for (int f = 0; f < src.FieldCount(); ++f) {
        SCOPED_TRACE(src.Fields(f).FieldName().toStdString());
        EXPECT_EQ(back.Fields(f).FieldName(), src.Fields(f).FieldName());
        EXPECT_EQ(back.Fields(f).DataType(), src.Fields(f).DataType());
        EXPECT_EQ(back.Fields(f).Size(), src.Fields(f).Size());
        EXPECT_EQ(back.Fields(f).ReadOnly(), src.Fields(f).ReadOnly());
    }
    ASSERT_EQ(back.RecordCount(), 5);
    src.First();
    // Both sets advance together. src is still sorted by codigo descending, so equal rows also
    // prove that the saved order was kept.
    for (back.First(); !back.Eof(); back.Next(), src.Next()) {
        for (int f = 0; f < src.FieldCount(); ++f) {
            SCOPED_TRACE(src.Fields(f).FieldName().toStdString());
            EXPECT_EQ(back.Fields(f).IsNull(), src.Fields(f).IsNull());
            EXPECT_EQ(back.Fields(f).AsVariant(), src.Fields(f).AsVariant());
            // QVariant can call two numbers of different types equal, so the type is compared
            // separately.
            EXPECT_EQ(back.Fields(f).AsVariant().metaType(), src.Fields(f).AsVariant().metaType());
        }
    }
    // B2 was the second row filled, one of those with an empty nota.
    ASSERT_TRUE(back.Locate("codigo", "B2"));
    EXPECT_EQ(back.FieldByName("nota").AsString(), "");
    EXPECT_FALSE(back.FieldByName("nota").IsNull());   // '' is not null

    // what is not one of our files is refused and leaves the set as it was
    QFile other(dir.filePath("otro.dat"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("CVDS no es");
    other.close();
    EXPECT_FALSE(back.LoadFromFile(other.fileName()));
    EXPECT_FALSE(back.LoadFromFile(dir.filePath("no_existe.dat")));
    // Both refused loads leave the five rows read before.
    EXPECT_EQ(back.RecordCount(), 5);
    QFile cut(path);
    // ReadWrite keeps the content, where WriteOnly alone would empty the file. Losing the last 3
    // bytes leaves a good beginning with an incomplete end, which must be refused as well.
    ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
    cut.resize(cut.size() - 3);
    cut.close();
    EXPECT_FALSE(back.LoadFromFile(path));
}

// A file written by another version of the program (a field more, a field
// less, a field of another type) loads into a set with fields of its own
// without changing them: a later CreateDataSet has them all again.
TEST(DataSet, AFileOfAnotherVersionMapsOntoTheSetsOwnFields)
{
    DataSet vieja;
    vieja.AddField("codigo", FieldType::String, 10);
    vieja.AddField("cantidad", FieldType::Integer);
    vieja.AddField("retirado", FieldType::String, 5);   // dropped since
    ASSERT_TRUE(vieja.CreateDataSet());
    ASSERT_TRUE(vieja.Append());
    vieja.FieldByName("codigo").SetAsString("A1");
    vieja.FieldByName("cantidad").SetAsInteger(3);
    vieja.FieldByName("retirado").SetAsString("x");
    ASSERT_TRUE(vieja.Post());
    QTemporaryDir dir;
    const QString path = dir.filePath("vieja.dat");
    ASSERT_TRUE(vieja.SaveToFile(path)) << vieja.LastError().toStdString();

    DataSet nueva;
    nueva.AddField("quien", FieldType::String, 6);       // added since
    // Written in capitals to show that the file's fields are matched by name without regard to
    // case.
    nueva.AddField("CODIGO", FieldType::String, 10);
    nueva.AddField("cantidad", FieldType::Float);         // widened since
    ASSERT_TRUE(nueva.CreateDataSet());
    ASSERT_TRUE(nueva.LoadFromFile(path)) << nueva.LastError().toStdString();
    // Order and spelling are those of the set and not those of the file; retirado, which the set
    // does not have, is left out.
    EXPECT_EQ(nueva.FieldNames(), QStringList({"quien", "CODIGO", "cantidad"}));
    ASSERT_EQ(nueva.RecordCount(), 1);
    nueva.First();
    // The file has nothing for this field, so the loaded row holds a null in it.
    EXPECT_TRUE(nueva.FieldByName("quien").IsNull());
    EXPECT_EQ(nueva.FieldByName("codigo").AsString(), "A1");
    EXPECT_EQ(nueva.FieldByName("cantidad").DataType(), FieldType::Float);
    // The file holds an integer 3, which is converted to the type of the set's field.
    EXPECT_DOUBLE_EQ(nueva.FieldByName("cantidad").AsFloat(), 3);
    EXPECT_EQ(nueva.FindField("retirado"), nullptr);
    ASSERT_TRUE(nueva.Edit());
    nueva.FieldByName("quien").SetAsString("20");
    ASSERT_TRUE(nueva.Post());
    // the next sale's set is the set's own again
    ASSERT_TRUE(nueva.CreateDataSet());
    EXPECT_EQ(nueva.FieldNames(), QStringList({"quien", "CODIGO", "cantidad"}));

    // a set with no fields of its own takes the file's, as before
    DataSet libre;
    ASSERT_TRUE(libre.LoadFromFile(path));
    EXPECT_EQ(libre.FieldNames(), QStringList({"codigo", "cantidad", "retirado"}));
}

// Code may keep a reference to a field across Close and CreateDataSet: the object stays the same
// and serves the rows of the reopened set.
TEST(DataSet, KeptFieldsOutliveAReopen)
{
    DataSet ds;
    Fill(ds);
    data::Field& nombre = ds.FieldByName("nombre");
    ds.Close();
    EXPECT_TRUE(nombre.IsNull());   // no dangling reference while closed
    // Close keeps the field definitions, so the set opens again without any AddField.
    ASSERT_TRUE(ds.CreateDataSet());
    ds.Append();
    // Written through the reference taken before Close; the read below by name must find it in the
    // new row.
    nombre.SetAsString("otra vez");
    ds.Post();
    EXPECT_EQ(ds.FieldByName("nombre").AsString(), "otra vez");
    EXPECT_EQ(&ds.FieldByName("nombre"), &nombre);
}

} // namespace
