/*
 * Checks how values become SQL text: strings, numbers, dates and object names, each with its rule
 * for null or invalid input. The first tests compare the produced text directly and need no
 * server. The last two send it to MySQL and read it back, so they also show that the server
 * understands the literals as intended. HardTexts supplies the strings for the round trip, which
 * is made once with quoted literals and once with the values a dataset binds when it posts.
 */
#include <QDate>
#include <QDateTime>

#include "DataTest.h"
#include "platform/data/Command.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

using data::Quote;

namespace {

TEST(Quote, DoublesSingleQuotesAndNothingElse)
{
    // A null string is written as an empty text and not as NULL, unlike the invalid QDate and the
    // empty QVariant below.
    EXPECT_EQ(Quote(QString()), "''");
    EXPECT_EQ(Quote("O'Higgins"), "'O''Higgins'");
    // The backslash passes through untouched and only the quote is doubled. The server must
    // therefore read a backslash in a literal as an ordinary character.
    EXPECT_EQ(Quote("a\\'b"), "'a\\''b'");
    // Two quotes are doubled to four, and the enclosing pair makes six.
    EXPECT_EQ(Quote("''"), "''''''");
    EXPECT_EQ(Quote(42), "42");
    // The value does not fit in 32 bits, so it shows that the wide integer is not cut.
    EXPECT_EQ(Quote(qint64(-9000000000)), "-9000000000");
    EXPECT_EQ(Quote(1234.5), "1234.5");
    EXPECT_EQ(Quote(0.1), "0.1");
    EXPECT_EQ(data::Number(2.0 / 3.0, 2), "0.67");
    EXPECT_EQ(Quote(QDateTime(QDate(2024, 3, 9), QTime(7, 5, 1))), "'2024/03/09 07:05:01'");
    EXPECT_EQ(Quote(QDate(2024, 12, 31)), "'2024/12/31'");
    EXPECT_EQ(Quote(QDate()), "NULL");
    EXPECT_EQ(data::QuoteValue(QVariant()), "NULL");
    EXPECT_EQ(data::QuoteValue(QVariant("it's")), "'it''s'");
    EXPECT_EQ(data::QuoteValue(QVariant(7)), "7");
    // The character that encloses the name is doubled inside it, as with quotes in a text.
    EXPECT_EQ(data::dialect::QuoteName(data::Kind::MySql, "a`b"), "`a``b`");
    // Each part of a dotted name is bracketed by itself. Brackets around the whole would name one
    // object with a dot in its name.
    EXPECT_EQ(data::dialect::QuoteName(data::Kind::SqlServer, "dbo.articulos"), "[dbo].[articulos]");
}

// The hand-written date text is Qt's pattern's, for every day of the years
// that matter, the ends of the range, the hours' edges and what it passes on.
TEST(Quote, DateTimeTextIsThePatternsText)
{
    const QString patron = QStringLiteral("yyyy/MM/dd hh:mm:ss");
    // These days cross the turn of the century and include 1899/12/30, the zero date used further
    // down. The 999 milliseconds must be dropped and not rounded up into the next second.
    for (QDate d(1899, 12, 25); d <= QDate(1900, 1, 5); d = d.addDays(1))
        for (const QTime& t : {QTime(0, 0), QTime(23, 59, 59, 999), QTime(9, 7, 3, 1)}) {
            const QDateTime f(d, t);
            EXPECT_EQ(data::DateTimeText(f), f.toString(patron));
        }
    for (QDate d(2024, 1, 1); d <= QDate(2026, 12, 31); d = d.addDays(1)) {
        // The time is derived from the date so that hours, minutes and seconds vary without
        // leaving their ranges. 31 December 2024 gives 31 % 24 = 7, 12 * 4 = 48 and 366 % 60 = 6,
        // so 07:48:06.
        const QDateTime f(d, QTime(d.day() % 24, d.month() * 4, d.dayOfYear() % 60));
        EXPECT_EQ(data::DateTimeText(f), f.toString(patron)) << qPrintable(f.toString(patron));
    }
    // Years 1 and 999 need padding to four digits, 9999 is the last that fits, and -1, 10000 and
    // the invalid date lie outside the plain four-digit form.
    for (const QDate& d : {QDate(1, 1, 1), QDate(999, 12, 31), QDate(9999, 12, 31), QDate(-1, 6, 1),
                           QDate(10000, 1, 1), QDate()}) {
        const QDateTime f(d, QTime(12, 30, 45));
        EXPECT_EQ(data::DateTimeText(f), f.toString(patron)) << d.year();
    }
    EXPECT_EQ(data::DateTimeText(QDateTime()), QString());
}

// The date shapes differ only in what an invalid value becomes.
TEST(Quote, DayAndDateTimeShapesAndTheirEmptyValues)
{
    const QDate dia(2024, 3, 9);
    const QDateTime hora(dia, QTime(7, 5, 1));
    // Each row pairs a produced text with the expected one. QuoteMinute cuts the seconds, 07:05:01
    // to 07:05, and QuoteAsText puts quotes around a number that Quote would leave bare.
    const struct {
        QString obtenido, esperado;
    } casos[] = {
        {data::QuoteDay(dia), "'2024/03/09'"},
        {data::QuoteDay(QDate()), "''"},
        {data::QuoteDateTime(hora), "'2024/03/09 07:05:01'"},
        {data::QuoteDateTime(QDateTime()), "''"},
        {data::QuoteDateOr1900(dia), "'2024/03/09'"},
        {data::QuoteDateOr1900(QDate()), "'1900/01/01'"},
        {data::QuoteDateTimeOr1900(hora), "'2024/03/09 07:05:01'"},
        {data::QuoteDateTimeOr1900(QDateTime()), "'1900/01/01 00:00:00'"},
        {data::QuoteDateTimeOrZero(QDateTime()), "'1899/12/30 00:00:00'"},
        {data::QuoteMinute(hora), "'2024/03/09 07:05'"},
        {data::QuoteAsText(12.5), "'12.5'"},
        {data::QuoteAsText(7), "'7'"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(c.obtenido, c.esperado);
}

// Texts that have broken quoting somewhere: they must come back unchanged,
// whether written as quoted SQL text or through a dataset's write-back.
const QStringList& HardTexts()
{
    // The backslash appears alone and at the end of a text, where it stands right before the
    // closing quote and would swallow it if the server took it as an escape. The null string comes
    // last, to be read back as empty.
    static const QStringList texts = {
        "O'Higgins",
        "''",
        "\\",
        "C:\\ventas\\",
        "a\\'b",
        "\\'; drop table valores; --",
        "50% \"doble\" _x_",
        QStringLiteral("Peñón Ñandú ÁÉÍÓÚ áéíóú ü ¿¡ ç º ª °"),
        QString::fromLatin1("\x01\x02\x07\x1b\x7f binario \xff\xfe\xa0"),
        "\r\n\t fin",
        QString(),
    };
    return texts;
}

TEST(Quote, HardTextsRoundTripThroughLatin1Columns)
{
    CVN_REQUIRE_DATABASE();
    // The columns are latin1, so the accented letters and the high characters in the list must
    // survive the conversion on the way in and on the way out.
    datatest::Exec("CREATE TABLE valores (id INT PRIMARY KEY, texto VARCHAR(100), nota TEXT) "
                   "CHARACTER SET latin1 COLLATE latin1_general_ci");
    auto c = datatest::Connect();
    data::Command cmd(c.get());
    const QStringList& texts = HardTexts();
    for (int i = 0; i < texts.size(); ++i) {
        ASSERT_TRUE(cmd.Execute("insert into valores (id, texto, nota) values (" + Quote(i) + ", " +
                                Quote(texts[i]) + ", " + Quote(texts[i]) + ")"))
            << cmd.LastError().toStdString();
    }
    // and through the write-back of a dataset (bound values)
    data::Query q(c.get());
    // No id is negative, so this opens an empty result that still has the columns and the key
    // needed to append rows.
    q.SetSQL("select * from valores where id < 0");
    ASSERT_TRUE(q.Open()) << q.LastError().toStdString();
    for (int i = 0; i < texts.size(); ++i) {
        ASSERT_TRUE(q.Append());
        // Rows written as literals have ids from 0 and these have ids from 100, so id % 100 gives
        // the index of the text for both: 3 and 103 are texts[3]. This holds while the list has
        // fewer than 100 entries.
        q.FieldByName("id").SetAsInteger(100 + i);
        q.FieldByName("texto").SetAsString(texts[i]);
        q.FieldByName("nota").SetAsString(texts[i]);
        ASSERT_TRUE(q.Post()) << q.LastError().toStdString();
    }
    q.Close();
    q.SetSQL("select * from valores order by id");
    ASSERT_TRUE(q.Open());
    ASSERT_EQ(q.RecordCount(), 2 * texts.size());
    for (q.First(); !q.Eof(); q.Next()) {
        const QString& expected = texts[q.FieldByName("id").AsInteger() % 100];
        EXPECT_EQ(q.FieldByName("texto").AsString(), expected) << q.FieldByName("id").AsInteger();
        EXPECT_EQ(q.FieldByName("nota").AsString(), expected);
        // the value selected by itself finds the same row
        data::Query find(c.get());
        // The id is needed because every text is stored twice. For the empty text this also proves
        // that '' was stored, since a NULL would never equal it.
        find.SetSQL("select count(*) as n from valores where texto = " + Quote(expected) +
                    " and id = " + Quote(q.FieldByName("id").AsInteger()));
        ASSERT_TRUE(find.Open()) << find.LastError().toStdString();
        EXPECT_EQ(find.FieldByName("n").AsInteger(), 1) << q.FieldByName("id").AsInteger();
    }
}

TEST(Quote, DatesAndNumbersAsTheSystemWritesThem)
{
    CVN_REQUIRE_DATABASE();
    // Four decimals hold -1234.5678 exactly, so the value read back can be compared without
    // rounding.
    datatest::Exec("CREATE TABLE fechas (id INT PRIMARY KEY, f DATETIME, d DATE, m DECIMAL(12,4))");
    auto c = datatest::Connect();
    const QDateTime when(QDate(2023, 11, 30), QTime(23, 59, 58));
    ASSERT_TRUE(c->Execute("insert into fechas values (1, " + Quote(when) + ", " + Quote(when.date()) + ", " +
                           Quote(-1234.5678) + ")"))
        << c->LastError().toStdString();
    data::Query q(c.get());
    // The same literal now serves as a search condition, which finds the row only if it means the
    // same moment here as in the insert.
    q.SetSQL("select * from fechas where f = " + Quote(when));
    ASSERT_TRUE(q.Open());
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("f").AsDateTime(), when);
    EXPECT_EQ(q.FieldByName("d").AsDate(), when.date());
    EXPECT_DOUBLE_EQ(q.FieldByName("m").AsFloat(), -1234.5678);
}

} // namespace
