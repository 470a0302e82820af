// Capitals of what is typed, as the database has them.
#include <gtest/gtest.h>

#include "platform/data/DialectCompare.h"
#include "platform/files/Capitals.h"
#include "platform/files/Encoding.h"

namespace {

TEST(Capitals, ATypedCodeKeepsItsWidthAndItsCodePage)
{
    const struct {
        const char* tecleado;
        const char* mayusculas;
    } casos[] = {
        {"maße", "MAßE"},        // toUpper: MASSE, another code
        {"µg-10", "µG-10"},      // toUpper: a Greek capital the columns cannot hold
        {"ÿogur", "ÿOGUR"},      // toUpper: Ÿ, which MySQL does not take as ÿ
        {"piña café", "PIÑA CAFÉ"},
        {"ação ü ø þ", "AÇÃO Ü Ø Þ"},
        {"1÷2 ª º", "1÷2 ª º"},
        {"šœž", "šœž"},
        {"жи", "жи"},
        {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(files::UpperInCodePage(QString::fromUtf8(c.tecleado)), QString::fromUtf8(c.mayusculas))
            << c.tecleado;
}

// Over every character of Latin-1: what the rule writes is what both
// servers take as the typed letter (the typed code finds its row), lies in
// the columns' code page, and is the capital whenever both servers pair
// the letter with a one-letter capital.
TEST(Capitals, EveryCapitalIsOneBothServersTakeAsTheTypedLetter)
{
    using data::dialect::CollationKey;
    using data::Kind;
    for (char16_t u = 1; u <= 0xFF; ++u) {
        const QString letra(QChar{u});
        const QString escrita = files::UpperInCodePage(letra);
        SCOPED_TRACE(letra.toStdString());
        ASSERT_EQ(escrita.size(), 1);
        if (!files::OutsideWindows1252(letra).isEmpty()) {
            EXPECT_EQ(escrita, letra);   // no letter the columns hold
            continue;
        }
        EXPECT_TRUE(files::OutsideWindows1252(escrita).isEmpty());
        for (Kind k : {Kind::MySql, Kind::SqlServer})
            EXPECT_EQ(CollationKey(k, escrita), CollationKey(k, letra));
        const QString capital = letra.toUpper();
        const bool ambos = capital.size() == 1 && capital != letra &&
                           CollationKey(Kind::MySql, capital) == CollationKey(Kind::MySql, letra) &&
                           CollationKey(Kind::SqlServer, capital) == CollationKey(Kind::SqlServer, letra);
        EXPECT_EQ(escrita, ambos ? capital : letra);
    }
}

} // namespace
