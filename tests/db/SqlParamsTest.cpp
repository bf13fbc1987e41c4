#include "db/SqlParams.h"

#include <gtest/gtest.h>

TEST(SqlParams, MarkersOutsideQuotesAndComments)
{
    struct Case
    {
        const char* sql;
        const char* positional;
        QStringList names;
    };
    const Case cases[] = {
        {"SELECT * FROM T WHERE A = :A AND B = :b",
         "SELECT * FROM T WHERE A = ? AND B = ?",
         {"A", "B"}},
        {"WHERE A = :X OR B = :X", "WHERE A = ? OR B = ?", {"X", "X"}},
        {"SELECT ':A', \"x:B\" FROM T WHERE C = :C",
         "SELECT ':A', \"x:B\" FROM T WHERE C = ?",
         {"C"}},
        {"SELECT 'it''s :A' FROM T", "SELECT 'it''s :A' FROM T", {}},
        {"SELECT 1 /* :A */ FROM T -- :B\nWHERE D=:D",
         "SELECT 1 /* :A */ FROM T -- :B\nWHERE D=?",
         {"D"}},
        {"SELECT CAST('10:30' AS TIME) FROM T", "SELECT CAST('10:30' AS TIME) FROM T", {}},
        {"WHERE A = :A_1$", "WHERE A = ?", {"A_1$"}},
    };
    for (const Case& c : cases) {
        const ParsedSql p = parseNamedParameters(QString::fromUtf8(c.sql));
        EXPECT_EQ(p.sql, QString::fromUtf8(c.positional)) << c.sql;
        EXPECT_EQ(p.names, c.names) << c.sql;
    }
}
