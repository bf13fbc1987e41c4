/*
 * Runs statements through db::Query against a scratch database and compares what comes back with
 * figures worked out apart from it. A test that needs a schema creates it, commits, and then
 * binds, executes and reads through the same transaction object. The later tests turn on one rule:
 * a value entering a scaled column, or read from one into Decimal or Rate, is rounded once, and
 * halves go up toward plus infinity. Generated values are checked against exact rationals, not
 * against another double, so that binary error cannot excuse a wrong last digit.
 */
#include "db/Query.h"
#include "db/DbError.h"
#include "db/Decimal.h"
#include "support/ExactRational.h"
#include "support/TempDatabase.h"

#include <QDate>
#include <QDateTime>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <limits>

namespace {

void createTypesTable(TempDatabase& t)
{
    // ID is the one NOT NULL column, so a test can insert just the columns it is about and leave
    // the others null.
    db::Query::run(
        t.tr(),
        QStringLiteral("CREATE TABLE TYPES (ID INTEGER NOT NULL PRIMARY KEY, S SMALLINT, "
                       "I INTEGER, B BIGINT, M NUMERIC(15,2), Q NUMERIC(18,4), D DOUBLE "
                       "PRECISION, F FLOAT, C CHAR(6), V VARCHAR(40) COLLATE PXW_TURK, "
                       "DT DATE, TM TIME, TS TIMESTAMP, BT BLOB SUB_TYPE 1, BB BLOB SUB_TYPE 0, "
                       "FLAG BOOLEAN)"));
    // Firebird lets later statements use a new table once the transaction that created it is
    // committed. Callers go on with the same t.tr() right after this.
    t.tr().commit();
}

} // namespace

TEST(Query, EveryColumnTypeRoundTripsWithTurkishText)
{
    TempDatabase t;
    createTypesTable(t);
    // ğ, ı, ş and İ exist in code page 1254 but not in Latin-1, so a conversion through the wrong
    // character set changes this text.
    const QString turkish = QStringLiteral("Şirket İçi ığüşöç ĞÜŞİÖÇ");
    // The length is given because the data starts with a zero byte, where a constructor that looks
    // for the terminator would stop. Twelve counts the eleven bytes written out plus the literal's
    // closing zero, so the blob also ends in a zero byte.
    const QByteArray binary("\x00\x01\xff\x80 binary", 12);
    const QDateTime ts(QDate(2026, 12, 14), QTime(13, 45, 10, 250));
    QVariantMap row{{"ID", 1},
                    {"S", -12},
                    {"I", 2000000000},
                    {"B", Q_INT64_C(9000000000000)},
                    {"M", 1234.56},
                    {"Q", -0.1235},
                    {"D", 3.141592653589793},
                    {"F", 2.5},
                    {"C", QStringLiteral("Ç")},
                    {"V", turkish},
                    {"DT", QDate(2024, 2, 29)},
                    {"TM", QTime(23, 59, 58, 120)},
                    {"TS", ts},
                    {"BT", turkish.repeated(3000)},
                    {"BB", binary},
                    {"FLAG", true}};
    db::Query::run(
        t.tr(),
        QStringLiteral("INSERT INTO TYPES VALUES (:ID, :S, :I, :B, :M, :Q, :D, :F, :C, :V, "
                       ":DT, :TM, :TS, :BT, :BB, :FLAG)"),
        row);
    // The second row names ID alone, which leaves the other fifteen columns null for the loop at
    // the end.
    db::Query::run(t.tr(), QStringLiteral("INSERT INTO TYPES (ID) VALUES (2)"));
    t.tr().commit();

    const auto rows = db::Query::rows(t.tr(), QStringLiteral("SELECT * FROM TYPES ORDER BY ID"));
    ASSERT_EQ(rows.size(), 2);
    const QVariantMap& r = rows[0];
    EXPECT_EQ(r["S"].toInt(), -12);
    EXPECT_EQ(r["I"].toInt(), 2000000000);
    EXPECT_EQ(r["B"].toLongLong(), Q_INT64_C(9000000000000));
    // EXPECT_DOUBLE_EQ allows a few units in the last place, because 1234.56 has no exact binary
    // form. The FLOAT column gets 2.5, which single precision holds exactly.
    EXPECT_DOUBLE_EQ(r["M"].toDouble(), 1234.56);
    EXPECT_DOUBLE_EQ(r["Q"].toDouble(), -0.1235);
    EXPECT_DOUBLE_EQ(r["D"].toDouble(), 3.141592653589793);
    EXPECT_DOUBLE_EQ(r["F"].toDouble(), 2.5);
    EXPECT_EQ(r["C"].toString(), QStringLiteral("Ç")); // padding blanks are dropped
    EXPECT_EQ(r["V"].toString(), turkish);
    EXPECT_EQ(r["DT"].toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(r["TM"].toTime(), QTime(23, 59, 58, 120));
    EXPECT_EQ(r["TS"].toDateTime(), ts);
    // The text has 24 characters, so 3000 copies make 72,000, more than a 16-bit length can count.
    // A blob written or read back in one short piece would come out cut.
    EXPECT_EQ(r["BT"].toString(), turkish.repeated(3000));
    EXPECT_EQ(r["BB"].toByteArray(), binary);
    EXPECT_TRUE(r["FLAG"].toBool());
    // A null has to arrive as a null variant. A 0, an empty string or false would make it look
    // like stored data.
    for (auto it = rows[1].cbegin(); it != rows[1].cend(); ++it) {
        if (it.key() != QLatin1String("ID")) {
            EXPECT_TRUE(it.value().isNull()) << it.key().toStdString();
        }
    }
}

TEST(Query, TurkishTextIsStoredAsCodePage1254)
{
    TempDatabase t;
    createTypesTable(t);
    db::Query::run(t.tr(), QStringLiteral("INSERT INTO TYPES (ID, V) VALUES (1, :V)"),
                   {{"V", QStringLiteral("ığİ")}});
    // The octets the server keeps are the WIN1254 bytes, not UTF-8.
    const QVariant raw = db::Query::scalar(
        t.tr(), QStringLiteral("SELECT CAST(V AS VARCHAR(40) CHARACTER SET OCTETS) FROM TYPES"));
    // ı, ğ and İ are one byte each in WIN1254 and two each in UTF-8, so the three bytes here would
    // be six if the text had gone in unconverted. The cast to OCTETS keeps the server from
    // translating them on the way out.
    EXPECT_EQ(raw.toByteArray(), QByteArray("\xFD\xF0\xDD"));
}

TEST(Query, NamedParametersRepeatAndIgnoreStringsAndComments)
{
    TempDatabase t;
    createTypesTable(t);
    // One binding fills both places of :ID, giving 7 and 70, and the key "id" matches although its
    // case differs. ':NOT' is a string literal, so it asks for no value.
    db::Query::run(t.tr(),
                   QStringLiteral("INSERT INTO TYPES (ID, I, V) VALUES (:ID, :ID * 10, ':NOT')"),
                   {{"id", 7}});
    // The line comment ends at the \n, so the WHERE after it counts again and its markers are
    // live.
    db::Query q(t.tr(), QStringLiteral("SELECT I, V /* :HIDDEN */ FROM TYPES -- :ALSO\n"
                                       "WHERE ID = :ID AND I = :ID * 10"));
    // A repeated marker is listed once here, whereas parseNamedParameters returns one name for
    // each position.
    EXPECT_EQ(q.parameterNames(), QStringList{QStringLiteral("ID")});
    q.bind(QStringLiteral("Id"), 7).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("I").toInt(), 70);
    // The lower-case "v" finds column V, and the literal kept its colon on the way into the table.
    EXPECT_EQ(q.value("v").toString(), QStringLiteral(":NOT"));
    EXPECT_FALSE(q.next());
}

TEST(Query, UnboundParameterAndUnknownColumnAreErrors)
{
    TempDatabase t;
    createTypesTable(t);
    db::Query q(t.tr(), QStringLiteral("SELECT ID FROM TYPES WHERE ID = :ID"));
    // The failed exec leaves the statement usable: binding ID and executing again works, and finds
    // no row because the table is empty.
    EXPECT_THROW(q.exec(), db::DbError);
    q.bind("ID", 1).exec();
    EXPECT_FALSE(q.next());
    // RDB$DATABASE holds exactly one row, so the join gives one row as well. The error below
    // therefore comes from the unknown name and not from a missing row.
    db::Query all(t.tr(),
                  QStringLiteral(
                      "SELECT ID FROM RDB$DATABASE CROSS JOIN (SELECT 1 AS ID FROM RDB$DATABASE)"));
    all.exec();
    ASSERT_TRUE(all.next());
    EXPECT_THROW(all.value("NOPE"), db::DbError);
}

// A statement executed again keeps its input layout while the values go as before; values that
// change kind, grow, shrink or go NULL between executes are stored exactly as a statement of
// their own would store them.
TEST(Query, AStatementRunAgainStoresEachValueAsAStatementOfItsOwn)
{
    TempDatabase t;
    createTypesTable(t);
    const QString turkish = QStringLiteral("Şirket İçi ığüşöç ĞÜŞİÖÇ 0123456789");
    // Each map fills the same eight columns, so every run replaces all values of the run before.
    // Column I, for one, goes from int to int, null, text, 64-bit integer and int again.
    const QList<QVariantMap> cases = {
        {{"C", QStringLiteral("Ç")},
         {"V", QStringLiteral("a")},
         {"M", 1.5},
         {"I", 7},
         {"D", 2.5},
         {"DT", QDate(2026, 1, 2)},
         {"FLAG", true},
         {"BT", QStringLiteral("x")}},
        // The same kinds, longer texts.
        {{"C", QStringLiteral("ABCDEF")},
         {"V", turkish},
         {"M", 2.25},
         {"I", 8},
         {"D", 3.5},
         {"DT", QDate(2026, 1, 3)},
         {"FLAG", false},
         {"BT", turkish}},
        {{"C", QStringLiteral("ABCDEF")},
         {"V", turkish},
         {"M", db::Decimal::fromVariant(QStringLiteral("12.3456")).toVariant()},
         {"I", QVariant()},
         {"D", db::Decimal::fromVariant(QStringLiteral("0.1")).toVariant()},
         {"DT", QVariant()},
         {"FLAG", false},
         {"BT", turkish.repeated(50)}},
        {{"C", QString()},
         {"V", QString()},
         {"M", QVariant()},
         {"I", QStringLiteral("42")},
         {"D", QStringLiteral("3.25")},
         {"DT", QDateTime(QDate(2026, 3, 4), QTime(5, 6))},
         {"FLAG", QVariant()},
         {"BT", QVariant()}},
        {{"C", QVariant()},
         {"V", QVariant()},
         {"M", QStringLiteral("7.125")},
         {"I", Q_INT64_C(2000000000)},
         {"D", QVariant()},
         {"DT", QDate(2026, 5, 6)},
         {"FLAG", true},
         {"BT", QStringLiteral("y")}},
        {{"C", QStringLiteral("kısa")},
         {"V", QStringLiteral("kısa")},
         {"M", db::Rate::fromVariant(QStringLiteral("0.125")).toVariant()},
         {"I", 5},
         {"D", db::Rate::fromVariant(QStringLiteral("1.000001")).toVariant()},
         {"DT", QDate(2026, 7, 8)},
         {"FLAG", false},
         {"BT", QStringLiteral("z")}},
    };
    const QString insert = QStringLiteral("INSERT INTO TYPES (ID, C, V, M, I, D, DT, FLAG, BT) "
                                          "VALUES (:ID, :C, :V, :M, :I, :D, :DT, :FLAG, :BT)");
    // Prepared once and kept for the whole loop; building it inside the loop would test nothing
    // about reuse.
    db::Query again(t.tr(), insert);
    for (int i = 0; i < cases.size(); ++i) {
        // The reused statement writes IDs 1 to 6 and the fresh ones 101 to 106, so the pairs share
        // a table without a key clash and are matched by adding 100.
        again.bind(cases[i]).bind(QStringLiteral("ID"), i + 1).exec();
        QVariantMap own = cases[i];
        own.insert(QStringLiteral("ID"), i + 101);
        db::Query::run(t.tr(), insert, own);
    }
    // ID is left out of the select list because it differs within a pair, and whole rows are
    // compared.
    const QString select =
        QStringLiteral("SELECT C, V, M, I, D, DT, FLAG, BT FROM TYPES WHERE ID = :ID");
    for (int i = 0; i < cases.size(); ++i) {
        const auto kept = db::Query::rows(t.tr(), select, {{"ID", i + 1}});
        const auto own = db::Query::rows(t.tr(), select, {{"ID", i + 101}});
        ASSERT_EQ(kept.size(), 1);
        ASSERT_EQ(own.size(), 1);
        EXPECT_EQ(kept[0], own[0]) << "case " << i;
    }
    // The rows hold the values themselves, not only the same as one another.
    const auto second = db::Query::rows(t.tr(), select, {{"ID", 2}}).value(0);
    EXPECT_EQ(second.value("V").toString(), turkish);
    EXPECT_EQ(second.value("C").toString(), QStringLiteral("ABCDEF"));
    EXPECT_EQ(second.value("I").toInt(), 8);
    // The third run binds null over the 8 of the second, so a value left in the input buffer would
    // show here. The fourth binds the text "42", which must arrive as a number.
    EXPECT_TRUE(db::Query::rows(t.tr(), select, {{"ID", 3}}).value(0).value("I").isNull());
    EXPECT_EQ(db::Query::rows(t.tr(), select, {{"ID", 4}}).value(0).value("I").toInt(), 42);
}

TEST(Query, ReturningAndRowsAffected)
{
    TempDatabase t;
    createTypesTable(t);
    // RETURNING makes an INSERT answer with a row of its own: 21 * 2 is read as 42 through next()
    // and value(), and a second next() finds nothing more.
    db::Query ins(t.tr(),
                  QStringLiteral("INSERT INTO TYPES (ID, I) VALUES (:ID, 5) RETURNING ID * 2"));
    ins.bind("ID", 21).exec();
    ASSERT_TRUE(ins.next());
    EXPECT_EQ(ins.value(0).toInt(), 42);
    EXPECT_FALSE(ins.next());
    db::Query::run(t.tr(), QStringLiteral("INSERT INTO TYPES (ID, I) VALUES (22, 5)"));
    // Rows 21 and 22 both hold I = 5, so the update touches two.
    db::Query upd(t.tr(), QStringLiteral("UPDATE TYPES SET I = 6 WHERE I = :I"));
    upd.bind("I", 5).exec();
    EXPECT_EQ(upd.rowsAffected(), 2);
}

TEST(Query, AScaledValueBeyondSixtyFourBitsIsRefusedNotWrapped)
{
    TempDatabase t;
    createTypesTable(t);
    // Q is NUMERIC(18,4), stored as a 64-bit count of ten-thousandths, so it ends near
    // 922337203685477.58. 1e20 would need 10^24 units. The same statement is used for all the
    // refusals and for the good value after them.
    db::Query ins(t.tr(), QStringLiteral("INSERT INTO TYPES (ID, Q) VALUES (1, :Q)"));
    for (const double v : {1e20, -1e20, std::numeric_limits<double>::infinity()})
        EXPECT_THROW(ins.bind("Q", v).exec(), db::DbError) << v;
    // The refusal names the value in full digits, never an exponent or a wrapped figure.
    const struct
    {
        double value;
        const char* shown;
    } shown[] = {{1e20, "100000000000000000000"},
                 {-99999999999999999999.0, "-100000000000000000000"},
                 {-922337203685477.6, "-922337203685477.6"}};
    // The second literal has no double of its own and becomes -1e20, hence its rounded text. The
    // third lies barely outside: the column's lowest value is -922337203685477.5808.
    for (const auto& c : shown) {
        try {
            ins.bind("Q", c.value).exec();
            // ADD_FAILURE records the fault and goes on to the next value, where FAIL would leave
            // the test.
            ADD_FAILURE() << c.shown << " accepted";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("Sayı sütuna sığmıyor: ") + QString::fromLatin1(c.shown));
        }
    }
    // None of the six refused executes may leave a row behind, which also makes the single-row
    // SELECT below unambiguous.
    EXPECT_EQ(db::Query::scalar(t.tr(), QStringLiteral("SELECT COUNT(*) FROM TYPES")).toInt(), 0);
    ins.bind("Q", 123456789012.3456).exec();
    EXPECT_DOUBLE_EQ(db::Query::scalar(t.tr(), QStringLiteral("SELECT Q FROM TYPES")).toDouble(),
                     123456789012.3456);
}

TEST(Query, ServerErrorReachesCallerWithItsText)
{
    TempDatabase t;
    db::Query::run(t.tr(), QStringLiteral("CREATE EXCEPTION E_TEST 'STOK KARTI BULUNAMADI'"));
    db::Query::run(t.tr(), QStringLiteral("CREATE TABLE K (ID INTEGER NOT NULL, "
                                          "CONSTRAINT PK_K PRIMARY KEY (ID))"));
    t.tr().commit();
    try {
        db::Query q(t.tr());
        q.prepareRaw(QStringLiteral("EXECUTE BLOCK AS BEGIN EXCEPTION E_TEST; END"));
        q.exec();
        FAIL() << "no error";
    } catch (const db::DbError& e) {
        // The server may put other text around the exception's own, so the message is searched and
        // not compared whole.
        EXPECT_TRUE(e.message().contains(QStringLiteral("STOK KARTI BULUNAMADI")))
            << e.message().toStdString();
    }
    db::Query::run(t.tr(), QStringLiteral("INSERT INTO K VALUES (1)"));
    try {
        // Repeats the key inserted just above in the same uncommitted transaction. The failure
        // undoes this statement alone, and the transaction carries on with the inserts that
        // follow.
        db::Query::run(t.tr(), QStringLiteral("INSERT INTO K VALUES (1)"));
        FAIL() << "no error";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.isDuplicateKey()) << e.message().toStdString();
        // Named by the engine's argument, so callers need not read the message.
        EXPECT_EQ(e.violatedUniqueConstraint(), QStringLiteral("PK_K"));
    }
    try {
        // A null breaks NOT NULL and not uniqueness, so no constraint name may be reported. A
        // caller can then tell a duplicate from other refusals by this name being empty.
        db::Query::run(t.tr(), QStringLiteral("INSERT INTO K VALUES (NULL)"));
        FAIL() << "no error";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.violatedUniqueConstraint().isEmpty());
    }
    // There is no exec here: given SQL text, the constructor prepares it, and an unknown column
    // already fails at that point.
    EXPECT_THROW(db::Query(t.tr(), QStringLiteral("SELECT NOPE FROM K")), db::DbError);
}

TEST(Query, GeneratorsGiveKeys)
{
    TempDatabase t;
    db::Query::run(t.tr(), QStringLiteral("CREATE GENERATOR DENEME_REFGEN"));
    t.tr().commit();
    // The key name is the generator's name without its _REFGEN ending; DENEME_REFGEN is the
    // generator created above, and it starts from 0.
    EXPECT_EQ(db::nextKey(t.tr(), QStringLiteral("DENEME")), 1);
    EXPECT_EQ(db::nextKey(t.tr(), QStringLiteral("DENEME")), 2);
    // A step of 0 reads the current value without advancing it, so this gives 2 again.
    EXPECT_EQ(db::generatorNext(t.tr(), QStringLiteral("DENEME_REFGEN"), 0), 2);
    EXPECT_THROW(db::nextKey(t.tr(), QStringLiteral("X; DROP TABLE K")), db::DbError);
}

TEST(Query, WithoutAConnectionEveryWayInThrowsTheConnectionError)
{
    db::Database db;
    db::Transaction tr(db);
    // Building the transaction and the empty query needs no connection. The error is due at the
    // first prepare, and the one-call forms rows and run must end in the same exception type.
    db::Query q(tr);
    try {
        q.prepare(QStringLiteral("select 1 from RDB$DATABASE"));
        ADD_FAILURE() << "prepared without a connection";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Veritabanı bağlı değil"));
    }
    EXPECT_THROW(db::Query::rows(tr, QStringLiteral("select 1 from RDB$DATABASE")), db::DbError);
    EXPECT_THROW(
        db::Query::run(tr, QStringLiteral("update X set A = :A"), {{"A", QByteArray("b")}}),
        db::DbError);
}

TEST(Query, ScaledColumnsKeepExactDecimals)
{
    TempDatabase t;
    createTypesTable(t);
    // A typed 1.005 (a double just below the half) is rounded into NUMERIC(15,2) by the money
    // rule, as the windows show it; a decimal goes in exactly or rounded by the same rule.
    const auto one = db::Decimal::parse(QStringLiteral("1,005")).value();
    // m and q are what is bound, as a plain double or as a decimal's variant; storedM and storedQ
    // are the texts expected back. q also goes into the DOUBLE PRECISION column D.
    struct Case
    {
        int id;
        QVariant m;
        QVariant q;
        const char* storedM;
        const char* storedQ;
    };
    // Halves go up toward plus infinity: 1.005 becomes 1.01, while -0.125 becomes -0.12 and -2,675
    // becomes -2.67. In row 2, -0.00004 rounds to zero and must print as "0" without a sign. In
    // row 6 the carry runs through all digits of 99999999999,9999 to reach 100000000000.00.
    const Case cases[] = {
        {1, 1.005, 0.30000000000000004, "1.01", "0.3"},
        {2, -0.125, -0.00004, "-0.12", "0"},
        {3, one.toVariant(), one.toVariant(), "1.01", "1.005"},
        {4, db::Decimal::parse(QStringLiteral("-2,675")).value().toVariant(),
         db::Decimal::parse(QStringLiteral("1.234.567,8912")).value().toVariant(), "-2.67",
         "1234567.8912"},
        {5, 2.675, 1e10 + 0.0001, "2.68", "10000000000.0001"},
        {6, db::Decimal::parse(QStringLiteral("99999999999,9999")).value().toVariant(),
         db::Decimal::parse(QStringLiteral("-99999999999,9999")).value().toVariant(),
         "100000000000.00", "-99999999999.9999"},
    };
    for (const Case& c : cases)
        db::Query::run(t.tr(),
                       QStringLiteral("INSERT INTO TYPES (ID, M, Q, D) VALUES (:ID, :M, :Q, :D)"),
                       {{"ID", c.id}, {"M", c.m}, {"Q", c.q}, {"D", c.q}});
    // The order by ID is what pairs each row with its case in the loop, as the ids ascend in the
    // array.
    db::Query q(t.tr(), QStringLiteral("SELECT ID, M, Q, D FROM TYPES ORDER BY ID"));
    q.exec();
    for (const Case& c : cases) {
        ASSERT_TRUE(q.next());
        const db::Decimal m = db::Decimal::fromVariant(q.value(QStringLiteral("M")));
        const db::Decimal stored = db::Decimal::fromVariant(q.value(QStringLiteral("Q")));
        // M holds two decimals: the stored value is its own rounding.
        EXPECT_EQ(m.toCText(2), QLatin1String(c.storedM)) << c.id;
        // Rounding to two decimals again must change nothing, which shows that no digits beyond
        // the hundredths came back.
        EXPECT_EQ(m, m.rounded(2)) << c.id;
        // Without an argument toCText drops closing zeros, so 0.3000 reads "0.3"; toCText(2) above
        // keeps both places.
        EXPECT_EQ(stored.toCText(), QLatin1String(c.storedQ)) << c.id;
        // A DOUBLE PRECISION column enters at its nearest four decimals.
        EXPECT_EQ(db::Decimal::fromVariant(q.value(QStringLiteral("D"))), stored) << c.id;
    }
}

// A double bound to a NUMERIC column is rounded once, from the decimal it stands for: 0,12499999
// is 0,12 in hundredths (rounded first to four decimals it would be 0,1250 and then 0,13).
// Generated values of five to eight decimals against the exact rounding of their text.
TEST(Query, ABinaryValueIsRoundedOnceIntoAScaledColumn)
{
    TempDatabase t;
    createTypesTable(t);
    db::Query ins(t.tr(), QStringLiteral("INSERT INTO TYPES (ID, M, Q) VALUES (:ID, :M, :Q)"));
    // Row 0 holds the worked example. 0.00004999 is its counterpart for four decimals and must
    // become zero.
    ins.bind("ID", 0).bind("M", 0.12499999).bind("Q", 0.00004999).exec();
    // The fixed seed makes every run draw the same values, so a failure can be repeated.
    QRandomGenerator rng(5802);
    struct Value
    {
        qint64 scaled;
        int places;
    };
    QVector<Value> values;
    for (int i = 1; i <= 2000; ++i) {
        // scaled runs from -10^12 to 10^12 - 1 and places from 5 to 8. That is at most thirteen
        // digits, few enough for a double to stand for one such decimal without doubt. The braces
        // fix the order of the two draws.
        const Value v{static_cast<qint64>(rng.bounded(Q_INT64_C(2000000000000))) -
                          Q_INT64_C(1000000000000),
                      5 + static_cast<int>(rng.bounded(4))};
        values.append(v);
        const double binary = decimalmath::scaledText(v.scaled, v.places, v.places).toDouble();
        ins.bind("ID", i).bind("M", binary).bind("Q", binary).exec();
    }
    db::Query q(t.tr(), QStringLiteral("SELECT ID, M, Q FROM TYPES ORDER BY ID"));
    q.exec();
    ASSERT_TRUE(q.next());
    // Row 0 sorts first and is taken off here, so the loop starts at ID 1, in step with the first
    // entry of values.
    EXPECT_EQ(q.decimal(1), db::Decimal::fromHundredths(12));
    EXPECT_EQ(q.decimal(2), db::Decimal());
    for (const Value& v : values) {
        ASSERT_TRUE(q.next());
        // The expected value is built from the integer and its scale, without passing through the
        // double that was bound.
        const mpq_class exact = exact::scaled(v.scaled, v.places);
        ASSERT_EQ(q.decimal(1), exact::roundedDecimal(exact, 2)) << v.scaled << 'e' << -v.places;
        ASSERT_EQ(q.decimal(2), exact::roundedDecimal(exact, 4)) << v.scaled << 'e' << -v.places;
    }
}

// Past about 4.5 x 10^11 the double value() gives no longer names one NUMERIC value; the exact
// accessor reads the stored scaled integer itself, to the end of the decimal's range.
TEST(Query, DecimalReadsLargeScaledValuesExactly)
{
    TempDatabase t;
    db::Query::run(t.tr(), QStringLiteral("CREATE TABLE BIG (ID INTEGER NOT NULL PRIMARY KEY, "
                                          "N2 NUMERIC(18,2), N4 NUMERIC(18,4), N6 NUMERIC(18,6), "
                                          "S NUMERIC(4,1), D DOUBLE PRECISION)"));
    t.tr().commit();
    struct Case
    {
        int id;
        const char* n2;
        const char* n4;
        const char* n6; // stored with six decimals, read rounded to four
        const char* n6Read;
    };
    // Column N6 holds halves of the fourth place on both sides of zero: 0.000150 goes up to
    // 0.0002, -0.000150 up to -0.0001, and -0.000050 up to 0.
    const Case cases[] = {
        {1, "92233720368547.75", "922337203685.4775", "9223372036.854775", "9223372036.8548"},
        {2, "-92233720368547.75", "-922337203685.4775", "-0.000050", "0"},
        {3, "450000000000.01", "450000000000.0001", "0.000150", "0.0002"},
        {4, "0.01", "-0.0001", "-0.000150", "-0.0001"},
    };
    auto dec = [](const char* text) { return db::Decimal::fromCText(QLatin1String(text)).value(); };
    // N6 is sent as text and cast by the server, because a Decimal has four places and would lose
    // the last two before they were stored.
    for (const Case& c : cases)
        db::Query::run(
            t.tr(),
            QStringLiteral("INSERT INTO BIG (ID, N2, N4, N6, S, D) VALUES (:ID, :N2, :N4, "
                           "CAST(:N6 AS VARCHAR(30)), 12.5, 0.1)"),
            {{"ID", c.id},
             {"N2", dec(c.n2).toVariant()},
             {"N4", dec(c.n4).toVariant()},
             {"N6", QString::fromLatin1(c.n6)}});
    // Row 5 leaves the columns after ID null, to show that decimal() reads a null as zero.
    db::Query::run(t.tr(), QStringLiteral("INSERT INTO BIG (ID) VALUES (5)"));
    db::Query q(t.tr(), QStringLiteral("SELECT ID, N2, N4, N6, S, D FROM BIG ORDER BY ID"));
    q.exec();
    for (const Case& c : cases) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.decimal(QStringLiteral("N2")), dec(c.n2)) << c.id;
        EXPECT_EQ(q.decimal(QStringLiteral("n4")), dec(c.n4)) << c.id;
        // Columns are counted from 0, so 3 is N6. Six columns are selected, which makes index 6 in
        // the last check the first one past the end.
        EXPECT_EQ(q.decimal(3), dec(c.n6Read)) << c.id;
        EXPECT_EQ(q.decimal(QStringLiteral("S")), dec("12.5")) << c.id;
        EXPECT_EQ(q.decimal(QStringLiteral("D")), dec("0.1")) << c.id;
    }
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.decimal(QStringLiteral("N2")).isZero()); // null
    EXPECT_THROW(q.decimal(QStringLiteral("NONE")), db::DbError);
    EXPECT_THROW(q.decimal(6), db::DbError);
}

// A rate bound to a DOUBLE PRECISION column is written as the double nearest to it and reads
// back as the same rate; into a scaled column it goes with up to six decimals.
TEST(Query, RatesKeepSixDecimalsInBinaryAndScaledColumns)
{
    TempDatabase t;
    db::Query::run(t.tr(),
                   QStringLiteral("CREATE TABLE RATES (ID INTEGER NOT NULL PRIMARY KEY, "
                                  "D DOUBLE PRECISION, N6 NUMERIC(18,6), N4 NUMERIC(18,4))"));
    t.tr().commit();
    // Covers the smallest step a rate has, a negative value, and one of thirteen digits. -1.000005
    // loses its last digits in the four-place column and reads back there as -1.
    const char* rates[] = {"35.123456", "0.000001", "18.654321", "-1.000005", "1234567.891234"};
    int id = 0;
    for (const char* text : rates) {
        const db::Rate r = db::Rate::fromCText(QLatin1String(text)).value();
        // The same variant is bound three times; the type of the target column decides how it is
        // written.
        db::Query::run(
            t.tr(), QStringLiteral("INSERT INTO RATES (ID, D, N6, N4) VALUES (:ID, :D, :N6, :N4)"),
            {{"ID", ++id}, {"D", r.toVariant()}, {"N6", r.toVariant()}, {"N4", r.toVariant()}});
    }
    db::Query q(t.tr(), QStringLiteral("SELECT D, N6, N4 FROM RATES ORDER BY ID"));
    q.exec();
    for (const char* text : rates) {
        ASSERT_TRUE(q.next());
        const db::Rate r = db::Rate::fromCText(QLatin1String(text)).value();
        // Compared with plain equality and not EXPECT_DOUBLE_EQ: the column must hold the very
        // double that the text converts to.
        EXPECT_EQ(q.value(0).toDouble(), QString::fromLatin1(text).toDouble()) << text;
        EXPECT_EQ(db::Rate::fromVariant(q.value(0)), r) << text;
        EXPECT_EQ(db::Rate::fromVariant(q.value(1)), r) << text;
        EXPECT_EQ(q.decimal(2), db::Decimal::roundedFrom(r)) << text;
    }
}

namespace {

// Columns of every scale the two decimal types read, in each storage width.
struct ScaledColumn
{
    const char* name;
    const char* type;
    // Has to agree with the scale written in type, since raw integers are turned into text and
    // rationals with it.
    int places;
};

// S1 is stored in 16 bits, L2 in 32 and the others in 64. The table, the inserts and the expected
// values are all built from these entries.
const ScaledColumn scaledColumns[] = {
    {"S1", "NUMERIC(4,1)", 1},  {"L2", "NUMERIC(9,2)", 2},  {"N1", "NUMERIC(18,1)", 1},
    {"N2", "NUMERIC(18,2)", 2}, {"N3", "DECIMAL(18,3)", 3}, {"N4", "NUMERIC(18,4)", 4},
    {"N5", "NUMERIC(18,5)", 5}, {"N6", "NUMERIC(18,6)", 6},
};

void createScaledTable(TempDatabase& t)
{
    QString sql = QStringLiteral("CREATE TABLE SCALED (ID INTEGER NOT NULL PRIMARY KEY");
    for (const ScaledColumn& c : scaledColumns)
        sql += QStringLiteral(", %1 %2").arg(QLatin1String(c.name), QLatin1String(c.type));
    db::Query::run(t.tr(), sql + QLatin1Char(')'));
    t.tr().commit();
}

// Stores the value (given as its scaled integer) in the column and checks what a reader of
// value() gets: the same number as a double and as a whole number, and, through fromVariant,
// the value itself rounded once by the rule to four and to six decimals.
void expectExactRead(TempDatabase& t, int id, const ScaledColumn& c, qint64 raw)
{
    // Writes the integer with all its places: 15 at five places is "0.00015".
    const QString text = decimalmath::scaledText(raw, c.places, c.places);
    // The value travels as text and the server casts it to the column's own type, so no rounding
    // on the client can touch it. Column and type names cannot be parameters and are put into the
    // SQL text.
    db::Query::run(t.tr(),
                   QStringLiteral("INSERT INTO SCALED (ID, %1) VALUES (:ID, CAST(:V AS %2))")
                       .arg(QLatin1String(c.name), QLatin1String(c.type)),
                   {{"ID", id}, {"V", text}});
    db::Query q(t.tr(), QStringLiteral("SELECT %1 FROM SCALED WHERE ID = :ID").arg(c.name));
    q.bind("ID", id);
    q.exec();
    // In a helper this ASSERT leaves the helper alone; the calling test goes on with its next
    // value.
    ASSERT_TRUE(q.next());
    const QVariant v = q.value(0);
    const mpq_class exactValue = exact::scaled(raw, c.places);
    const std::string where = std::string(c.type) + " " + text.toStdString();
    // Only values the type holds (Rate's range ends at 9.2 x 10^12).
    const mpq_class largest(mpz_class(std::to_string(std::numeric_limits<qint64>::max())));
    // A value fits when its size times 10^places stays below the largest qint64. 92233720368547.75
    // passes for Decimal's four places but would need about 9.2 x 10^19 units as a Rate, so the
    // Rate check is skipped for it.
    auto fits = [&](int places) { return abs(exactValue) * exact::pow10q(places) < largest; };
    if (fits(db::Decimal::Places)) {
        EXPECT_EQ(db::Decimal::fromVariant(v), exact::roundedDecimal(exactValue, 4)) << where;
        EXPECT_EQ(q.decimal(0), exact::roundedDecimal(exactValue, 4)) << where;
    }
    if (fits(db::Rate::Places)) {
        EXPECT_EQ(db::Rate::fromVariant(v), db::Rate::fromUnits(exact::roundHalfUp(exactValue, 6)))
            << where;
    }
    EXPECT_EQ(v.toDouble(), QLocale::c().toDouble(text)) << where;
    // The whole number is rounded, not cut: 3276.7 gives 3277.
    EXPECT_EQ(v.toLongLong(), qRound64(QLocale::c().toDouble(text))) << where;
}

} // namespace

// A NUMERIC or DECIMAL column enters Decimal and Rate exactly through value(), whatever its
// scale and size: past 2^33 the double would no longer name a six-decimal value, past 2^39 not
// a four-decimal one, and a five- or six-place half of the fourth place can show on either
// side of the half in binary.
TEST(Query, ScaledColumnsEnterBothDecimalTypesExactly)
{
    TempDatabase t;
    createScaledTable(t);
    struct Case
    {
        const char* column;
        const char* value;
    };
    // The values sit at the edges: 3276.7 and -3276.8 fill 16 bits, 21474836.47 and -21474836.48
    // fill 32, 549755813888 is 2^39 and 8589934592 is 2^33. The N5 rows and several N6 rows are
    // exact halves of the fourth place.
    const Case cases[] = {
        {"N4", "123456789012.3456"},
        {"N4", "922337203685.4775"},
        {"N4", "-922337203685.4775"},
        {"N4", "549755813888.0001"},
        {"N4", "-549755813888.0001"},
        {"N2", "92233720368547.75"},
        {"N2", "-92233720368547.75"},
        {"N2", "600000000000.01"},
        {"N2", "0.5"},
        {"N2", "-0.5"},
        {"N1", "9223372036854.7"},
        {"N3", "-9223372036854.775"},
        {"L2", "21474836.47"},
        {"L2", "-21474836.48"},
        {"S1", "-3276.8"},
        {"S1", "3276.7"},
        {"N5", "1.00005"},
        {"N5", "-1.00005"},
        {"N5", "0.00015"},
        {"N6", "0.000050"},
        {"N6", "-0.000150"},
        {"N6", "2.675050"},
        {"N6", "8589934592.123456"},
        {"N6", "-8589934592.000001"},
        {"N6", "35.123456"},
        {"N4", "0"},
        {"N6", "-0.000001"},
    };
    int id = 0;
    for (const Case& c : cases) {
        const ScaledColumn* column = nullptr;
        for (const ScaledColumn& sc : scaledColumns)
            if (qstrcmp(sc.name, c.column) == 0)
                column = &sc;
        // Stops at a column name missing from scaledColumns, before the null pointer is used.
        ASSERT_NE(column, nullptr) << c.column;
        const auto raw = decimalmath::scaledOfCText(QLatin1String(c.value), column->places);
        ASSERT_TRUE(raw.has_value()) << c.value;
        // id counts on across all columns, because the cases share one table and its primary key.
        expectExactRead(t, ++id, *column, *raw);
    }
}

// Generated values of every magnitude in every scaled column, halves of the fourth place
// among them, read back against exact rationals.
TEST(Query, GeneratedScaledValuesEnterBothDecimalTypesExactly)
{
    TempDatabase t;
    createScaledTable(t);
    QRandomGenerator rng(4405);
    int id = 0;
    for (const ScaledColumn& c : scaledColumns) {
        // The column's range, and at most what Decimal holds (Rate holds what NUMERIC(18,5)
        // and NUMERIC(18,6) do).
        qint64 limit = qstrcmp(c.type, "NUMERIC(4,1)") == 0   ? 32767
                       : qstrcmp(c.type, "NUMERIC(9,2)") == 0 ? 2147483647
                                                              : Q_INT64_C(999999999999999999);
        const int widening =
            (c.places <= db::Decimal::Places ? db::Decimal::Places : db::Rate::Places) - c.places;
        // Reading at four or six places multiplies the raw integer by 10^widening, so the limit is
        // divided by the same power to stay within qint64. NUMERIC(18,2) widens by two places,
        // which cuts its limit to about 9.2 x 10^16.
        limit = std::min(limit, std::numeric_limits<qint64>::max() /
                                    static_cast<qint64>(decimalmath::pow10(widening)));
        for (int i = 0; i < 300; ++i) {
            // A magnitude of one to eighteen digits, so small and large values are both many.
            qint64 bound = 9;
            // Appends nines while another digit still fits, so bound cannot pass limit. For 32767
            // it can run 9, 99, 999, 9999 and then stops, as 9999 is not below 3276.
            for (int d = static_cast<int>(rng.bounded(18)); d > 0 && bound < limit / 10; --d)
                bound = bound * 10 + 9;
            qint64 raw = exact::randomScaled(rng, std::min(bound, limit), true);
            if (c.places > 4 && i % 3 == 0) {
                // An exact half of the fourth place.
                const qint64 fourth = c.places == 5 ? 10 : 100;
                // Clears the digits under the fourth place and adds half a unit away from zero: at
                // six places 123456 becomes 123450 and -123456 becomes -123450. Plain random
                // values would seldom hit such a half.
                raw = raw / fourth * fourth + (raw < 0 ? -fourth / 2 : fourth / 2);
            }
            expectExactRead(t, ++id, c, raw);
        }
    }
}
