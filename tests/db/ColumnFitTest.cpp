// The length a typed text may have to be looked up in a column: read from the database's own
// system tables, so a lookup answers "not found" for a longer text instead of the engine's
// overflow.
#include "db/ColumnFit.h"

#include "db/Query.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

TEST(ColumnFit, ATextFitsUpToTheColumnsDeclaredLength)
{
    TempDatabase t;
    db::Query::run(t.tr(), QStringLiteral("CREATE TABLE FIT (ID INTEGER, V VARCHAR(30), C CHAR(4), "
                                          "N NUMERIC(15,2))"));
    t.tr().commit();
    EXPECT_EQ(db::textColumnLength(t.tr(), QStringLiteral("FIT"), QStringLiteral("V")), 30);
    EXPECT_EQ(db::textColumnLength(t.tr(), QStringLiteral("fit"), QStringLiteral("c")), 4);
    EXPECT_EQ(db::textColumnLength(t.tr(), QStringLiteral("FIT"), QStringLiteral("N")), 0);
    EXPECT_EQ(db::textColumnLength(t.tr(), QStringLiteral("FIT"), QStringLiteral("YOK")), 0);

    const struct
    {
        const char* column;
        QString text;
        bool fits;
    } cases[] = {
        {"V", QString(30, QChar(u'Ş')), true},
        {"V", QString(31, QLatin1Char('8')), false},
        {"V", QString(), true},
        {"C", QStringLiteral("ABCD"), true},
        {"C", QStringLiteral("ABCDE"), false},
        {"N", QStringLiteral("1"), false}, // no text column
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + std::to_string(c.text.size()));
        EXPECT_EQ(
            db::fitsColumn(t.tr(), QStringLiteral("FIT"), QString::fromLatin1(c.column), c.text),
            c.fits);
        // What fits is looked up without the engine's overflow.
        if (c.fits && QLatin1String(c.column) == QLatin1String("V")) {
            EXPECT_NO_THROW(db::Query::scalar(t.tr(),
                                              QStringLiteral("SELECT ID FROM FIT WHERE V = :V"),
                                              {{QStringLiteral("V"), c.text}}));
        }
    }
}
