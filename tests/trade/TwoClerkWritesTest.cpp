// Writes over stored rows outside the document postings, with two clerks on one company
// database (two attachments): the accounts' opening slip and the rates fixed on a document.
// Another clerk's work is never written over unseen: the later save is refused in Turkish and
// the stored rows (read by plain SQL on a transaction of their own) are the first clerk's.
#include "PostingFixture.h"
#include "core/StoredState.h"
#include "db/Query.h"
#include "finance/OpeningSlip.h"
#include "support/RefusalText.h"
#include "support/TempDatabase.h"
#include "trade/EvrakKuru.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace posting_test;

namespace {

const QDate kOpening(2026, 1, 1);

class TwoClerkWritesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        s = seed(db.tr());
        db.tr().commitRetaining();
        otherDb.attach(db.params());
        other = std::make_unique<db::Transaction>(otherDb);
    }
    void TearDown() override
    {
        other.reset();
        otherDb.detach();
        core::resetSession();
    }
    // Committed rows, read on a transaction of its own.
    QList<QVariantMap> committed(const QString& sql, const QVariantMap& params = {})
    {
        db::Transaction fresh(db.db());
        const auto rows = db::Query::rows(fresh, sql, params);
        fresh.commit();
        return rows;
    }
    // The opening slip rows of the day as "<debit>/<note>", in key order.
    QStringList slip()
    {
        QStringList out;
        for (const QVariantMap& r :
             committed(QStringLiteral("select BORC, ACK from CARIHAREKET where EVRAKTIPI = "
                                      "'Açılış Fişi' and EVRAKTARIHI = :D order by REFNO"),
                       {{QStringLiteral("D"), kOpening}}))
            out << db::Decimal::fromVariant(r.value(QStringLiteral("BORC"))).toCText() +
                       QLatin1Char('/') + r.value(QStringLiteral("ACK")).toString();
        return out;
    }
    // The document's rates as "<currency>=<rate>", by currency.
    QStringList rates(int invoice)
    {
        QStringList out;
        for (const QVariantMap& r : committed(
                 QStringLiteral("select D.KISALTMA, K.KUR from EVRAKKURU K join DOVIZTIP D on "
                                "D.REFNO = K.DOVIZREFNO where K.EVRTABLO = 'IRSFAT' and "
                                "K.EVRREFNO = :R order by K.DOVIZREFNO, K.REFNO"),
                 {{QStringLiteral("R"), invoice}}))
            out << r.value(QStringLiteral("KISALTMA")).toString().trimmed() + QLatin1Char('=') +
                       db::Rate::fromVariant(r.value(QStringLiteral("KUR"))).toCText();
        return out;
    }
    // A stored sales invoice for the rates.
    int invoice()
    {
        trade::IrsFatDocument d = salesInvoice(s, QStringLiteral("K"), 1);
        d.lines << line(s.plain, 2, 100);
        d.grandTotal = db::Decimal(236);
        const int key = trade::IrsFatPosting(db.tr(), {}, 0).save(d).REFNO;
        db.tr().commitRetaining();
        return key;
    }

    TempDatabase db;
    db::Database otherDb;
    std::unique_ptr<db::Transaction> other;
    Seed s;
};

} // namespace

// Both windows open the slip holding a debit of 1.000. B changes the row (corrects the debit,
// or another program deletes it); A then types a note on the row and saves: refused naming the
// row, and the stored slip is B's. Opened again, A's note is accepted over B's correction, and
// A's saves one after another from the same window go on.
TEST_F(TwoClerkWritesTest, AnOpeningSlipRowAnotherClerkChangedIsNotWrittenOver)
{
    const struct
    {
        const char* name;
        std::function<void(db::Transaction&)> b;
        QStringList afterB;
    } cases[] = {
        {"B corrects the debit",
         [](db::Transaction& tr) {
             QVector<finance::OpeningSlipRow> rows = finance::openingslip::load(tr, kOpening);
             rows[0].BORC = 1200;
             rows[0].changed = true;
             finance::openingslip::save(tr, kOpening, rows);
         },
         {QStringLiteral("1200/")}},
        {"the row is deleted",
         [](db::Transaction& tr) {
             db::Query::run(tr, QStringLiteral("delete from CARIHAREKET where EVRAKTIPI = "
                                               "'Açılış Fişi'"));
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db::Query::run(db.tr(),
                       QStringLiteral("delete from CARIHAREKET where EVRAKTIPI = 'Açılış Fişi'"));
        QVector<finance::OpeningSlipRow> first{{0, s.customer, QString(), 1000, 0, true}};
        finance::openingslip::save(db.tr(), kOpening, first);
        db.tr().commitRetaining();
        QVector<finance::OpeningSlipRow> a = finance::openingslip::load(db.tr(), kOpening);
        ASSERT_EQ(a.size(), 1);

        c.b(*other);
        other->commitRetaining();
        ASSERT_EQ(slip(), c.afterB);

        a[0].ACK = QStringLiteral("NOT");
        a[0].changed = true;
        EXPECT_EQ(refusalOf([&] { finance::openingslip::save(db.tr(), kOpening, a); }),
                  core::changedMeanwhileMessage(QStringLiteral("AÇILIŞ FİŞİNİN 1. SATIRI")));
        EXPECT_EQ(slip(), c.afterB);
    }

    // Opened again after B's correction: the note goes over what A now saw.
    QVector<finance::OpeningSlipRow> first{{0, s.customer, QString(), 1000, 0, true}};
    finance::openingslip::save(db.tr(), kOpening, first);
    db.tr().commitRetaining();
    QVector<finance::OpeningSlipRow> b = finance::openingslip::load(*other, kOpening);
    b[0].BORC = 1200;
    b[0].changed = true;
    finance::openingslip::save(*other, kOpening, b);
    other->commitRetaining();
    QVector<finance::OpeningSlipRow> a = finance::openingslip::load(db.tr(), kOpening);
    for (const QString& note : {QStringLiteral("NOT"), QStringLiteral("NOT 2")}) {
        a[0].ACK = note;
        a[0].changed = true;
        EXPECT_EQ(refusalOf([&] { finance::openingslip::save(db.tr(), kOpening, a); }), QString());
        EXPECT_EQ(slip(), QStringList{QStringLiteral("1200/") + note});
    }
}

// Two clerks add a USD rate to one invoice, each in a rates window opened before the other's
// save: the second is refused naming the currency whether the first committed already or is
// still saving (its key held by a transaction still open), and the invoice holds one USD rate,
// the first clerk's.
TEST_F(TwoClerkWritesTest, TwoClerksAddingOneCurrencyToADocumentLeaveOneRate)
{
    const QString refused = QStringLiteral("BU EVRAKTA USD KURU ZATEN VAR (BAŞKA BİR KULLANICI "
                                           "GİRMİŞ OLABİLİR). EVRAK KURLARINI YENİDEN AÇIP "
                                           "KONTROL EDİNİZ.");
    const int doc = invoice();
    const auto typed = [&](const QString& rate) {
        return QList<trade::EvrakKuruRow>{
            {0, QStringLiteral("IRSFAT"), doc, s.usd, *db::Rate::fromCText(rate)}};
    };
    for (const bool firstCommitted : {true, false}) {
        SCOPED_TRACE(firstCommitted ? "the first committed" : "the first still saving");
        db::Query::run(db.tr(), QStringLiteral("delete from EVRAKKURU"));
        db.tr().commitRetaining();
        ASSERT_TRUE(trade::EvrakKuru::rows(db.tr(), QStringLiteral("IRSFAT"), doc).isEmpty());
        ASSERT_TRUE(trade::EvrakKuru::rows(*other, QStringLiteral("IRSFAT"), doc).isEmpty());
        if (firstCommitted) {
            trade::EvrakKuru::postRows(db.tr(), typed(QStringLiteral("32.50")), {0});
        } else {
            QList<trade::EvrakKuruRow> mine = typed(QStringLiteral("32.50"));
            trade::EvrakKuru::post(db.tr(), mine[0]);
        }
        EXPECT_EQ(refusalOf([&] {
                      trade::EvrakKuru::postRows(*other, typed(QStringLiteral("32.10")), {0});
                  }),
                  refused);
        db.tr().commitRetaining();
        EXPECT_EQ(rates(doc), QStringList{QStringLiteral("USD=32.5")});
    }
    // A currency typed on two rows of one window is refused the same way, and neither is kept.
    const int eur = trade_build::currency(db.tr(), QStringLiteral("EUR"));
    db.tr().commitRetaining();
    QList<trade::EvrakKuruRow> twice = typed(QStringLiteral("33")) + typed(QStringLiteral("34"));
    for (trade::EvrakKuruRow& r : twice)
        r.DOVIZREFNO = eur;
    EXPECT_EQ(refusalOf([&] {
                  trade::EvrakKuru::postRows(db.tr(), twice, {0, 1});
              }),
              QString(refused).replace(QStringLiteral("USD"), QStringLiteral("EUR")));
    EXPECT_EQ(rates(doc), QStringList{QStringLiteral("USD=32.5")});
}

// Both windows list the invoice's USD rate; B changes it and saves, then A changes it from the
// copy it listed: refused naming the rate, and the stored rate is B's. A's saves one after
// another from one window go on.
TEST_F(TwoClerkWritesTest, ADocumentRateAnotherClerkChangedIsNotWrittenOver)
{
    const int doc = invoice();
    trade::EvrakKuru::postRows(
        db.tr(),
        {{0, QStringLiteral("IRSFAT"), doc, s.usd, *db::Rate::fromCText(QStringLiteral("32.5"))}},
        {0});
    QList<trade::EvrakKuruRow> a = trade::EvrakKuru::rows(db.tr(), QStringLiteral("IRSFAT"), doc);
    QList<trade::EvrakKuruRow> b = trade::EvrakKuru::rows(*other, QStringLiteral("IRSFAT"), doc);
    ASSERT_EQ(a.size(), 1);
    ASSERT_EQ(b.size(), 1);
    b[0].KUR = *db::Rate::fromCText(QStringLiteral("33"));
    trade::EvrakKuru::postRows(*other, b, {0});
    a[0].KUR = *db::Rate::fromCText(QStringLiteral("34"));
    EXPECT_EQ(refusalOf([&] { trade::EvrakKuru::postRows(db.tr(), a, {0}); }),
              core::changedMeanwhileMessage(QStringLiteral("USD EVRAK KURU")));
    EXPECT_EQ(rates(doc), QStringList{QStringLiteral("USD=33")});

    a = trade::EvrakKuru::rows(db.tr(), QStringLiteral("IRSFAT"), doc);
    for (const QString& rate : {QStringLiteral("35"), QStringLiteral("36")}) {
        a[0].KUR = *db::Rate::fromCText(rate);
        EXPECT_EQ(refusalOf([&] { a = trade::EvrakKuru::postRows(db.tr(), a, {0}); }), QString());
        EXPECT_EQ(rates(doc), QStringList{QStringLiteral("USD=") + rate});
    }
}
