#include "db/ErrorText.h"

#include "db/DbError.h"

#include <gtest/gtest.h>
#include <stdexcept>

// A database error shows the engine's own message; any other exception its UTF-8 text, so a
// Turkish message reads the same in every window and in the structure comparer.
TEST(ErrorText, DatabaseMessageOrTheExceptionsOwnText)
{
    const QString engine =
        QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"PK_CARI\"");
    EXPECT_EQ(db::errorText(db::DbError(engine, {335544665})), engine);
    EXPECT_EQ(db::errorText(std::runtime_error("Kayıt bulunamadı: ÇĞİÖŞÜ")),
              QStringLiteral("Kayıt bulunamadı: ÇĞİÖŞÜ"));
}
