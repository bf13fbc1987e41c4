// Warehouse documents through the posting class: the movement rows and colour/size rows of the
// three kinds, on hand, reloading, delete with the serial numbers, numbering and opening by
// number, and a write step failing at any row leaving the whole old document.
#include "stock/DepoHrkPosting.h"

#include "DepoHrkTestData.h"
#include "core/Refusal.h"
#include "core/UnfinishedLine.h"
#include "db/DbError.h"
#include "stock/DepoHrkEditor.h"
#include "stock/SerialNumbers.h"
#include "stock/StockKinds.h"
#include "stock/StockMovement.h"
#include "stock/StockOnHand.h"
#include "stock/TomrukStore.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace depohrk_test;
using stock::DocKind;

namespace {

class DepoHrkPostingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s = seed(db.tr());
        db.tr().commit();
    }

    db::Decimal onHand(int stock, int depot)
    {
        return stock::stockSums(db.tr(), stock, depot, kDay).onHand();
    }
    QStringList movementRows(int doc)
    {
        QStringList out;
        for (const QVariantMap& r : db::Query::rows(
                 db.tr(),
                 QStringLiteral("SELECT TIPI, EVRAKTIPI, EVRAKSERI, EVRAKNO, KABULDEPO, VERENDEPO, "
                                "STOKREFNO, MIKTAR, BFIYAT FROM STKHAREKET WHERE EVRAKREFNO = :R "
                                "ORDER BY REFNO"),
                 {{QStringLiteral("R"), doc}}))
            out << QStringList{r.value(QStringLiteral("TIPI")).toString(),
                               r.value(QStringLiteral("EVRAKTIPI")).toString(),
                               r.value(QStringLiteral("EVRAKSERI")).toString(),
                               r.value(QStringLiteral("EVRAKNO")).toString(),
                               r.value(QStringLiteral("KABULDEPO")).toString(),
                               r.value(QStringLiteral("VERENDEPO")).toString(),
                               r.value(QStringLiteral("STOKREFNO")).toString(),
                               r.value(QStringLiteral("MIKTAR")).toString(),
                               r.value(QStringLiteral("BFIYAT")).toString()}
                       .join(QLatin1Char('|'));
        return out;
    }
    // "GC DEPO RENK MIKTAR" of the document's colour/size rows in key order.
    QStringList splitRows(int doc)
    {
        QStringList out;
        for (const QVariantMap& r : db::Query::rows(
                 db.tr(),
                 QStringLiteral("SELECT R.GC, R.DEPO, R.RENKREFNO, R.MIKTAR FROM RENBEDHRK R JOIN "
                                "STKHAREKET H ON H.REFNO = R.STKHRKREFNO WHERE H.EVRAKREFNO = :D "
                                "ORDER BY R.REFNO"),
                 {{QStringLiteral("D"), doc}}))
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(r.value(QStringLiteral("GC")).toInt())
                       .arg(r.value(QStringLiteral("DEPO")).toInt())
                       .arg(r.value(QStringLiteral("RENKREFNO")).toInt())
                       .arg(r.value(QStringLiteral("MIKTAR")).toDouble());
        return out;
    }

    TempDatabase db;
    Seed s;
};

} // namespace

TEST_F(DepoHrkPostingTest, EntryExitAndTransferPostTheirRowsAndMoveOnHand)
{
    stock::DepoHrkPosting posting(db.tr(), true);
    auto typed =
        document(DocKind::DepoGiris, 0, s.a,
                 {line(s.plain, 10, 2.5), line(s.shirt, 5, 20, {{s.red, 0, 2}, {s.blue, 0, 3}}),
                  line(0, 4, 1), line(s.plain, 0, 1)});
    // A line with a quantity but no stock, and a line of a stock and a price left at quantity
    // 0, are each refused naming its row, nothing written (they had been left out without a
    // word). A row nothing was typed into is no line.
    typed.lines.append(stock::DepoHrkLine{});
    const QList<std::pair<int, QString>> refusals{
        {2, core::unfinishedLineRefusal(2, QStringLiteral("STOK")).message},
        {3, core::noQuantityLineRefusal(3).message}};
    for (const auto& [row, message] : refusals) {
        try {
            posting.save(typed);
            ADD_FAILURE() << "an unfinished line was saved";
        } catch (const core::RefusalError& e) {
            EXPECT_EQ(e.message(), message);
        }
        EXPECT_EQ(
            db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM STKHAREKET")).toInt(),
            0);
        typed.lines[row] = stock::DepoHrkLine{}; // the clerk empties the row
    }
    const int entry = posting.save(typed);
    EXPECT_EQ(
        movementRows(entry),
        (QStringList{QStringLiteral("G|Depo Giriş Fişi|A|1|%1||%2|10|2.5").arg(s.a).arg(s.plain),
                     QStringLiteral("G|Depo Giriş Fişi|A|1|%1||%2|5|20").arg(s.a).arg(s.shirt)}))
        << "rows nothing was typed into are not stored";
    EXPECT_EQ(splitRows(entry), (QStringList{QStringLiteral("0 %1 %2 2").arg(s.a).arg(s.red),
                                             QStringLiteral("0 %1 %2 3").arg(s.a).arg(s.blue)}));
    EXPECT_EQ(onHand(s.plain, s.a), 10);

    const int exit = posting.save(document(DocKind::DepoCikis, s.a, 0, {line(s.plain, 4, 2.5)}));
    EXPECT_EQ(
        movementRows(exit),
        QStringList{QStringLiteral("Ç|Depo Çıkış Fişi|A|1||%1|%2|4|2.5").arg(s.a).arg(s.plain)});
    EXPECT_EQ(onHand(s.plain, s.a), 6);

    const int transfer = posting.save(
        document(DocKind::DepoSevk, s.a, s.b,
                 {line(s.plain, 1, 0), line(s.shirt, 5, 20, {{s.red, 0, 2}, {s.blue, 0, 3}})}));
    EXPECT_EQ(
        movementRows(transfer).first(),
        QStringLiteral("S|Depolar Arası Sevk|A|1|%1|%2|%3|1|0").arg(s.b).arg(s.a).arg(s.plain));
    // The receiving side of every split first, then every split again at the issuing side.
    EXPECT_EQ(splitRows(transfer), (QStringList{QStringLiteral("3 %1 %2 2").arg(s.b).arg(s.red),
                                                QStringLiteral("3 %1 %2 3").arg(s.b).arg(s.blue),
                                                QStringLiteral("4 %1 %2 2").arg(s.a).arg(s.red),
                                                QStringLiteral("4 %1 %2 3").arg(s.a).arg(s.blue)}));
    EXPECT_EQ(onHand(s.plain, s.a), 5);
    EXPECT_EQ(onHand(s.plain, s.b), 1);
    EXPECT_EQ(stock::stockSums(db.tr(), s.plain, stock::allDepots(), kDay).onHand(), 6);

    const std::optional<stock::DepoHrkDocument> back = posting.load(transfer);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind, DocKind::DepoSevk);
    EXPECT_EQ(back->header.KAYNAKDEPO, s.a);
    EXPECT_EQ(back->header.HEDEFDEPO, s.b);
    ASSERT_EQ(back->lines.size(), 2);
    EXPECT_EQ(back->lines[1].SATIRNO, 2);
    ASSERT_EQ(back->lines[1].splits.size(), 2) << "the issuing side is not shown again";
    EXPECT_EQ(back->lines[1].splits[0].RENKREFNO, s.red);
    EXPECT_EQ(back->lines[1].splits[1].MIKTAR, 3);

    // A resave replaces the lines; a delete removes them and the header.
    stock::DepoHrkDocument again = *back;
    again.lines = {line(s.plain, 2, 0)};
    posting.save(again);
    EXPECT_EQ(onHand(s.plain, s.b), 2);
    EXPECT_TRUE(splitRows(transfer).isEmpty());
    posting.remove(transfer, DocKind::DepoSevk);
    EXPECT_TRUE(movementRows(transfer).isEmpty());
    EXPECT_FALSE(posting.load(transfer));
    EXPECT_EQ(onHand(s.plain, s.b), 0);
}

TEST_F(DepoHrkPostingTest, NumberingAndFindingFollowSeriesAndKind)
{
    stock::DepoHrkPosting posting(db.tr(), false);
    EXPECT_EQ(posting.nextNumber(DocKind::DepoGiris, QStringLiteral("A")), 1);
    EXPECT_EQ(posting.nextNumber(DocKind::DepoGiris, QString()), 1);
    const int a7 = posting.save(document(DocKind::DepoGiris, 0, s.a, {}, QStringLiteral("A"), 7));
    const int e3 = posting.save(document(DocKind::DepoGiris, 0, s.a, {}, QString(), 3));
    posting.save(document(DocKind::DepoCikis, s.a, 0, {}, QStringLiteral("A"), 40));
    EXPECT_EQ(posting.nextNumber(DocKind::DepoGiris, QStringLiteral("A")), 8);
    EXPECT_EQ(posting.nextNumber(DocKind::DepoGiris, QString()), 4) << "empty series counts alone";
    EXPECT_EQ(posting.nextNumber(DocKind::DepoCikis, QStringLiteral("A")), 41);
    EXPECT_EQ(posting.nextNumber(DocKind::DepoSevk, QStringLiteral("A")), 1);
    EXPECT_EQ(posting.findByNumber(DocKind::DepoGiris, QStringLiteral("A"), 7), a7);
    EXPECT_EQ(posting.findByNumber(DocKind::DepoGiris, QString(), 3), e3);
    EXPECT_FALSE(posting.findByNumber(DocKind::DepoCikis, QStringLiteral("A"), 7));
    EXPECT_FALSE(posting.findByNumber(DocKind::DepoGiris, QStringLiteral("A'--"), 7));
}

// A slip's kind is one of the three warehouse kinds: another one (a caller's fault) is refused
// before anything is read or written, so a delete under it never takes the slip's header nor
// the rows of a document of that kind with the same key.
TEST_F(DepoHrkPostingTest, AKindThatIsNoWarehouseSlipsIsRefusedBeforeAnyWrite)
{
    stock::DepoHrkPosting posting(db.tr(), false);
    const int entry = posting.save(document(DocKind::DepoGiris, 0, s.a, {line(s.plain, 3, 2)}));
    const QStringList rows = movementRows(entry);
    for (const DocKind kind : stock::kDocKinds) {
        if (depohrk::isSlipKind(kind))
            continue;
        SCOPED_TRACE(stock::docKindText(kind).toStdString());
        EXPECT_THROW(posting.remove(entry, kind), std::invalid_argument);
        EXPECT_TRUE(posting.load(entry));
        EXPECT_EQ(movementRows(entry), rows);
        stock::DepoHrkDocument other = document(kind, 0, s.a, {line(s.plain, 1, 1)});
        EXPECT_THROW(posting.save(other), std::invalid_argument);
        EXPECT_THROW(posting.nextNumber(kind, QString()), std::invalid_argument);
        EXPECT_THROW(stock::DepoHrkEditor(db.tr(), kind, {}), std::invalid_argument);
    }
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM DEPOHRK")).toInt(),
              1);
    EXPECT_EQ(onHand(s.plain, s.a), 3);
}

// The posting refuses what the slip window refuses, and a quantity below 0, writing nothing: a
// slip without its warehouses, a transfer within one warehouse, a line moving less than
// nothing.
TEST_F(DepoHrkPostingTest, TheSaveRefusesWhatTheWindowRefuses)
{
    stock::DepoHrkPosting posting(db.tr(), false);
    struct Case
    {
        const char* name;
        stock::DepoHrkDocument doc;
        QString message;
    };
    const Case cases[] = {
        {"entry without a warehouse", document(DocKind::DepoGiris, 0, 0, {line(s.plain, 1, 1)}),
         QStringLiteral("DEPO SEÇMEDEN KAYIT YAPAMAZSINIZ !!")},
        {"exit without a warehouse", document(DocKind::DepoCikis, 0, 0, {line(s.plain, 1, 1)}),
         QStringLiteral("DEPO SEÇMEDEN KAYIT YAPAMAZSINIZ !!")},
        {"transfer without its target", document(DocKind::DepoSevk, s.a, 0, {line(s.plain, 1, 1)}),
         QStringLiteral("DEPOLAR ARASI SEVKTE KAYNAK VE HEDEF DEPOYU SEÇMELİSİNİZ !!")},
        {"transfer within one warehouse",
         document(DocKind::DepoSevk, s.a, s.a, {line(s.plain, 1, 1)}),
         QStringLiteral("KAYNAK DEPO VE HEDEF DEPO AYNI OLAMAZ !!")},
        {"entry of a quantity below 0",
         document(DocKind::DepoGiris, 0, s.a, {line(s.plain, 2, 1), line(s.plain, -0.001, 1)}),
         stock::negativeQuantityMessage()},
        {"exit of a quantity below 0", document(DocKind::DepoCikis, s.a, 0, {line(s.plain, -3, 1)}),
         stock::negativeQuantityMessage()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto refused = stock::saveRefusal(c.doc);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->message, c.message);
        EXPECT_EQ(refused->caption, QStringLiteral("DİKKAT"));
        try {
            posting.save(c.doc);
            ADD_FAILURE() << "saved";
        } catch (const core::RefusalError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_EQ(
            db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM DEPOHRK")).toInt(), 0);
        EXPECT_EQ(
            db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM STKHAREKET")).toInt(),
            0);
    }
}

TEST_F(DepoHrkPostingTest, DeleteReturnsAnExitsSerialsAndRemovesAnEntrys)
{
    stock::DepoHrkPosting posting(db.tr(), false);
    const int entry = posting.save(document(DocKind::DepoGiris, 0, s.a, {line(s.phone, 2, 100)}));
    stock::SerialEntry in(db.db(), serial::Kind::Entry, entry, s.a);
    in.open({{s.phone, QStringLiteral("TELEFON"), 2, true}});
    ASSERT_FALSE(in.setSerial(0, QStringLiteral("SN1")));
    ASSERT_FALSE(in.setSerial(1, QStringLiteral("SN2")));
    in.save();
    const int exit = posting.save(document(DocKind::DepoCikis, s.a, 0, {line(s.phone, 1, 100)}));
    stock::SerialEntry out(db.db(), serial::Kind::Exit, exit, s.a);
    out.open({{s.phone, QStringLiteral("TELEFON"), 1, true}});
    ASSERT_FALSE(out.setSerial(0, QStringLiteral("SN1")));
    out.save();
    EXPECT_TRUE(serial::anyLeftStock(db.tr(), serial::Kind::Entry, entry));

    posting.remove(exit, DocKind::DepoCikis);
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM SERI WHERE "
                                                        "CEVRREFNO IS NULL"))
                  .toInt(),
              2);
    posting.remove(entry, DocKind::DepoGiris);
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM SERI")).toInt(), 0);
}

// The log detail of a warehouse document is its own: it goes with the document, another
// document's stays.
TEST_F(DepoHrkPostingTest, DeleteTakesTheDocumentsLogDetailAlong)
{
    stock::DepoHrkPosting posting(db.tr(), false);
    const int entry = posting.save(document(DocKind::DepoGiris, 0, s.a, {line(s.phone, 2, 100)}));
    const int other = posting.save(
        document(DocKind::DepoGiris, 0, s.a, {line(s.phone, 1, 100)}, QStringLiteral("A"), 2));
    for (const int doc : {entry, other}) {
        stock::TomrukList list;
        list.EVRAKTIPI = stock::docKindText(DocKind::DepoGiris).left(20);
        list.EVRAKREFNO = doc;
        list.pieces = {{db::Decimal(1), db::Decimal(30), db::Decimal(2)}};
        TomrukStore::save(db.tr(), list);
    }
    posting.remove(entry, DocKind::DepoGiris);
    EXPECT_FALSE(
        TomrukStore::load(db.tr(), stock::docKindText(DocKind::DepoGiris).left(20), entry));
    EXPECT_TRUE(TomrukStore::load(db.tr(), stock::docKindText(DocKind::DepoGiris).left(20), other));
    EXPECT_EQ(
        db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM TOMRUKKALEM")).toInt(), 1);
}

// Fault injection: a trigger raises at the n-th row of one write step; afterwards another
// attachment sees the whole old document and nothing is left pending.
namespace {

struct Step
{
    const char* name;
    const char* table;
    const char* event;
};
const Step kSteps[] = {
    {"DH_I", "DEPOHRK", "INSERT"},     {"DH_U", "DEPOHRK", "UPDATE"},
    {"DH_D", "DEPOHRK", "DELETE"},     {"HRK_D", "STKHAREKET", "DELETE"},
    {"HRK_I", "STKHAREKET", "INSERT"}, {"RB_I", "RENBEDHRK", "INSERT"},
    {"RB_D", "RENBEDHRK", "DELETE"},   {"SERI_U", "SERI", "UPDATE"},
    {"SERI_D", "SERI", "DELETE"},
};

struct Fault
{
    const char* step;
    int nth;
    const char* operation; // "resave", "first save", "delete entry", "delete exit"
};

void PrintTo(const Fault& f, std::ostream* os)
{
    *os << f.operation << " " << f.step << " #" << f.nth;
}

class DepoHrkFaultTest : public ::testing::TestWithParam<Fault>
{
protected:
    void SetUp() override
    {
        s = seed(db.tr());
        for (const Step& st : kSteps) {
            const QString name = QString::fromLatin1(st.name);
            db::Query::run(db.tr(), QStringLiteral("CREATE GENERATOR FI_") + name);
        }
        db::Query::run(db.tr(), QStringLiteral("CREATE EXCEPTION INJECTED_FAULT 'injected fault'"));
        db::Query::run(db.tr(),
                       QStringLiteral("CREATE TABLE FAULTAT (STEP VARCHAR(20), NTH INTEGER)"));
        db.tr().commit();
        for (const Step& st : kSteps) {
            db::Query q(db.tr());
            q.prepareRaw(QStringLiteral("CREATE TRIGGER FI_%1 FOR %2 BEFORE %3 POSITION 32000 AS "
                                        "DECLARE N BIGINT; BEGIN N = GEN_ID(FI_%1, 1); "
                                        "IF (EXISTS (SELECT 1 FROM FAULTAT WHERE STEP = '%1' AND "
                                        "NTH = :N)) THEN EXCEPTION INJECTED_FAULT; END")
                             .arg(QString::fromLatin1(st.name), QString::fromLatin1(st.table),
                                  QString::fromLatin1(st.event)));
            q.exec();
        }
        db.tr().commit();
    }

    void failAt(const QString& step, int nth)
    {
        const qint64 now = db::Query::scalar(db.tr(), QStringLiteral("SELECT GEN_ID(FI_%1, 0) FROM "
                                                                     "RDB$DATABASE")
                                                          .arg(step))
                               .toLongLong();
        db::Query::run(db.tr(), QStringLiteral("INSERT INTO FAULTAT (STEP, NTH) VALUES (:S, :N)"),
                       {{QStringLiteral("S"), step}, {QStringLiteral("N"), now + nth}});
        db.tr().commitRetaining();
    }

    // Every row of the documents' tables as text, as another attachment sees it.
    QStringList committed()
    {
        db::Database other;
        other.attach(db.params());
        db::Transaction tr(other);
        QStringList out;
        for (const char* sql :
             {"SELECT * FROM DEPOHRK ORDER BY REFNO", "SELECT * FROM STKHAREKET ORDER BY REFNO",
              "SELECT * FROM RENBEDHRK ORDER BY REFNO", "SELECT * FROM SERI ORDER BY REFNO"})
            for (const QVariantMap& r : db::Query::rows(tr, QString::fromLatin1(sql))) {
                QStringList cells;
                for (auto it = r.begin(); it != r.end(); ++it)
                    cells << it.key() + QLatin1Char('=') + it.value().toString();
                out << cells.join(QLatin1Char(';'));
            }
        return out;
    }

    TempDatabase db;
    Seed s;
};

} // namespace

TEST_P(DepoHrkFaultTest, AFailedWriteStepLeavesTheWholeOldDocument)
{
    const Fault f = GetParam();
    const QString op = QString::fromLatin1(f.operation);
    stock::DepoHrkPosting posting(db.tr(), true);
    // The old state: a transfer with colours, an entry of two serial units and an exit of one.
    stock::DepoHrkDocument transfer =
        document(DocKind::DepoSevk, s.a, s.b,
                 {line(s.plain, 2, 1), line(s.shirt, 5, 20, {{s.red, 0, 2}, {s.blue, 0, 3}})});
    transfer.header.REFNO = posting.save(transfer);
    const int entry = posting.save(document(DocKind::DepoGiris, 0, s.a, {line(s.phone, 2, 100)}));
    stock::SerialEntry in(db.db(), serial::Kind::Entry, entry, s.a);
    in.open({{s.phone, QStringLiteral("TELEFON"), 2, true}});
    in.setSerial(0, QStringLiteral("SN1"));
    in.setSerial(1, QStringLiteral("SN2"));
    in.save();
    const int exit = posting.save(document(DocKind::DepoCikis, s.a, 0, {line(s.phone, 2, 100)}));
    stock::SerialEntry out(db.db(), serial::Kind::Exit, exit, s.a);
    out.open({{s.phone, QStringLiteral("TELEFON"), 2, true}});
    out.setSerial(0, QStringLiteral("SN1"));
    out.setSerial(1, QStringLiteral("SN2"));
    out.save();
    // An entry whose units have left is refused before anything is written; its delete meets
    // the fault once the exit has given the units back.
    const bool deletesEntry = op == QLatin1String("delete entry");
    if (deletesEntry)
        posting.remove(exit, DocKind::DepoCikis);
    const QStringList before = committed();

    failAt(QString::fromLatin1(f.step), f.nth);
    try {
        if (op == QLatin1String("resave")) {
            stock::DepoHrkDocument changed = transfer;
            changed.header.ACK = QStringLiteral("YENİ");
            changed.lines = {line(s.shirt, 3, 5, {{s.green, 0, 3}}), line(s.plain, 1, 1),
                             line(s.shirt, 1, 5, {{s.red, 0, 1}})};
            posting.save(changed);
        } else if (op == QLatin1String("first save")) {
            posting.save(document(DocKind::DepoSevk, s.a, s.b,
                                  {line(s.plain, 1, 1), line(s.shirt, 2, 5, {{s.red, 0, 2}})},
                                  QStringLiteral("B")));
        } else if (op == QLatin1String("delete entry")) {
            posting.remove(entry, DocKind::DepoGiris);
        } else {
            posting.remove(exit, DocKind::DepoCikis);
        }
        ADD_FAILURE() << "the write did not meet the fault";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("injected fault")))
            << e.message().toStdString();
    }
    EXPECT_EQ(committed(), before);
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM STKHAREKET")).toInt(),
              deletesEntry ? 3 : 4)
        << "nothing is left pending in the transaction";
}

INSTANTIATE_TEST_SUITE_P(
    WriteSteps, DepoHrkFaultTest,
    ::testing::Values(Fault{"DH_U", 1, "resave"}, Fault{"HRK_D", 1, "resave"},
                      Fault{"HRK_D", 2, "resave"}, Fault{"RB_D", 3, "resave"},
                      Fault{"HRK_I", 1, "resave"}, Fault{"HRK_I", 3, "resave"},
                      Fault{"RB_I", 1, "resave"}, Fault{"RB_I", 4, "resave"},
                      Fault{"DH_I", 1, "first save"}, Fault{"HRK_I", 2, "first save"},
                      Fault{"RB_I", 2, "first save"}, Fault{"HRK_D", 1, "delete entry"},
                      Fault{"SERI_D", 2, "delete entry"}, Fault{"DH_D", 1, "delete entry"},
                      Fault{"SERI_U", 2, "delete exit"}, Fault{"DH_D", 1, "delete exit"}),
    [](const ::testing::TestParamInfo<Fault>& info) {
        std::string name = std::string(info.param.operation) + "_" + info.param.step + "_" +
                           std::to_string(info.param.nth);
        for (char& c : name)
            if (c == ' ')
                c = '_';
        return name;
    });
