// Every document kind's save logic refuses a document whose sum does not fit an amount, with
// the Turkish message and before anything is written: each line is a legal amount, only their
// sum (the document's total) leaves the range. A table over the kinds, so a kind that posts a
// total it could not compute shows up here.
#include "core/AmountOverflow.h"
#include "core/Session.h"
#include "expense/ExpenseBuilders.h"
#include "expense/ExpenseSlips.h"
#include "finance/BordereauPosting.h"
#include "finance/FinanceBuilders.h"
#include "finance/LedgerDocKind.h"
#include "finance/PortfolioBuilders.h"
#include "finance/VoucherPosting.h"
#include "stock/DepoHrkPosting.h"
#include "stock/NonStandardProduction.h"
#include "stock/ProductionOrder.h"
#include "stock/ProductionRecipe.h"
#include "stock/ProductionResult.h"
#include "stock/StockBuilders.h"
#include "stock/StockKinds.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QHash>

#include <functional>

namespace {

// A fixed day, so the result does not depend on when the tests run; the receipts and due dates are
// counted from it.
const QDate Day(2026, 5, 4);

// Half of what an amount can hold and a little more: one fits, two do not.
db::Decimal half()
{
    // Read from text, so no floating-point rounding comes in. Two of them make
    // 1,000,000,000,000,000.00, which is past the range.
    return *db::Decimal::fromCText(QStringLiteral("500000000000000.00"));
}

// The table name is joined into the text because SQL takes no parameter there. The count runs in
// the saving transaction, so it also sees rows a refused save had written but not committed.
int count(db::Transaction& tr, const QString& table)
{
    return db::Query::scalar(tr, QStringLiteral("select count(*) from ") + table).toInt();
}

// One row of the table of kinds. The rows are filled by position, so the order of the fields
// matters; prepare comes last and has a default, so most rows can leave it out.
struct Kind
{
    const char* name;
    QStringList tables; // where a save would write
    int kept;           // rows each of them gains by the save that is refused
    // Saves a document of two lines of half() each; what it throws is the refusal.
    std::function<void(db::Transaction&)> save;
    // What the document needs stored before (cards, recipes, receipts); none by default.
    std::function<void(db::Transaction&)> prepare{};
};

// GoogleTest finds this by its name and argument type and prints the kind's name with a failure,
// instead of the raw bytes of the struct.
void PrintTo(const Kind& k, std::ostream* os)
{
    *os << k.name;
}

finance::Voucher voucher(db::Transaction& tr, finance::LedgerDocKind kind)
{
    const int a = fin::cari(tr, QStringLiteral("ALICI A.Ş."));
    finance::Voucher v;
    v.kind = kind;
    v.TARIH = Day;
    v.EVRAKNO = 1.0;
    // Both lines put half() on the same side, credit for the credit voucher and debit for the
    // others, so that side's total is the one that overflows.
    for (int i = 0; i < 2; ++i) {
        finance::VoucherLine l;
        l.CARIREFNO = a;
        l.ACK = QStringLiteral("satır");
        (kind == finance::LedgerDocKind::AlacakDekontu ? l.ALACAK : l.BORC) = half();
        v.lines << l;
    }
    // A transfer also gets a counter line of one half(), which fits by itself; the overflow still
    // comes from the two lines before it.
    if (kind == finance::LedgerDocKind::VirmanDekontu)
        v.lines << finance::VoucherLine{a, QStringLiteral("karşılık"), 0, half()};
    // Here the account belongs to the voucher's head, and the lines name an expense group and item
    // instead. This has to come after the loop above, which gave each line the account.
    if (kind == finance::LedgerDocKind::GidereVirmanDek) {
        v.CARIREFNO = a;
        for (finance::VoucherLine& l : v.lines) {
            l.CARIREFNO = 0;
            l.GIDGRPREFNO = 1;
            l.GIDKALREFNO = 1;
        }
    }
    return v;
}

std::function<void(db::Transaction&)> voucherSave(finance::LedgerDocKind kind)
{
    // The kind is captured by value because the function runs long after this call has returned.
    // The voucher is built only then, since its account needs an open transaction.
    return [kind](db::Transaction& tr) { finance::VoucherPosting(tr).save(voucher(tr, kind)); };
}

std::function<void(db::Transaction&)> bordereauSave(finance::portfolio::Family family)
{
    return [family](db::Transaction& tr) {
        // The two instruments are 5e14 each, the same amount as half(), and fall due one and two
        // months after Day.
        finance::Bordereau b =
            pf::bordereau(family, 1, fin::cari(tr, QStringLiteral("MÜŞTERİ")), Day, "P", 1);
        pf::typed(b, pf::instrument(QStringLiteral("1"), 5e14, Day.addMonths(1)));
        pf::typed(b, pf::instrument(QStringLiteral("2"), 5e14, Day.addMonths(2)));
        try {
            finance::BordereauPosting(tr, family).save(b);
        } catch (const core::RefusalError& r) {
            // The refusal carries its text in message(), while the test reads what(); it is thrown
            // again with the text as UTF-8 so that one comparison serves all kinds.
            throw std::runtime_error(r.message().toStdString());
        }
    };
}

// Unlike the other kinds this makes two saves of one row each, and the second is refused for what
// it would add to the first. That is why these kinds expect one kept row.
std::function<void(db::Transaction&)> expenseSave(bool payment)
{
    return [payment](db::Transaction& tr) {
        const int group = gx::group(tr, QStringLiteral("GENEL"));
        const int item = gx::item(tr, group, QStringLiteral("KİRA"));
        for (int i = 0; i < 2; ++i) {
            expense::ExpenseMove m;
            m.TARIH = Day;
            m.GIDREFNO = item;
            m.GRUPREFNO = group;
            m.ACK = QStringLiteral("gider");
            m.TUTAR = half();
            // The first row alone fits and stays the slip's one stored row.
            payment ? expense::ExpenseSlips(tr).savePayment(m)
                    : expense::ExpenseSlips(tr).saveDebit(m);
        }
    };
}

void saveProduction(db::Transaction& tr)
{
    // Both materials are used for product 7, one unit each at half(), so the overflow is in what
    // that one product costs.
    stock::DuretimDoc doc;
    doc.header.TARIH = Day;
    doc.header.EVRNO = 1.0;
    doc.products << stock::DuretimProduct{7, 1, {}, {}, {}};
    for (int stock : {8, 9})
        doc.materials << stock::DuretimMaterial{7, stock, 1, half(), {}, {}, {}};
    stock::NonStandardProductionStore(tr).save(doc);
}

// A product whose recipe takes one of each of two materials a batch of one, both received at
// half() a unit: a result of one costs them one each, and the product's material total does
// not fit.
void prepareProduction(db::Transaction& tr)
{
    const int product = build::stock(tr, QStringLiteral("MASA"));
    const int wood = build::stock(tr, QStringLiteral("KERESTE"));
    const int glue = build::stock(tr, QStringLiteral("TUTKAL"));
    const int depot = build::depot(tr, QStringLiteral("MERKEZ"));
    stock::Recipe r;
    r.STOKREFNO = product;
    r.URETIMMIKTARI = 1;
    r.lines = {{1, wood, 1, {}, {}, {}}, {2, glue, 1, {}, {}, {}}};
    stock::RecipeStore(tr).save(r);
    stock::StockDocument d;
    d.EVRAKREFNO = 900;
    d.EVRAKTIPI = stockkind::depoGiris();
    d.EVRAKNO = 1;
    // Received the day before, so the materials are already in stock at their price when the order
    // or the result of Day uses them.
    d.EVRAKTARIHI = Day.addDays(-1);
    QVector<stock::StockMovementLine> receipts;
    for (int material : {wood, glue}) {
        stock::StockMovementLine l = build::line(stockkind::in(), depot, 0, material, 1);
        l.BFIYAT = half();
        receipts << l;
    }
    // The test calls prepare outside its try block, so these receipts must go in without a
    // refusal: what is tested is the production document, not its supply.
    stock::StockMovementWriter(tr).insertLines(d, receipts, stock::StockMovementWriter::Options{});
}

// The product and its recipe as prepareProduction stored them.
struct ProductionCards
{
    int product = 0;
    int recipe = 0;
};

// The preparing and the saving function share only the transaction, so the cards are looked up
// again by the name MASA. A row not found gives 0.
ProductionCards storedCards(db::Transaction& tr)
{
    ProductionCards c;
    c.product =
        db::Query::scalar(tr, QStringLiteral("select REFNO from STOK where STOKADI = 'MASA'"))
            .toInt();
    c.recipe = db::Query::scalar(tr, QStringLiteral("select REFNO from URUN where STOKREFNO = :S"),
                                 {{QStringLiteral("S"), c.product}})
                   .toInt();
    return c;
}

void saveProductionOrder(db::Transaction& tr)
{
    const ProductionCards c = storedCards(tr);
    stock::ProductionOrderDoc o;
    o.TARIH = Day;
    o.EVRAKNO = 1.0;
    // One product takes one of each material, so its cost is 1 x half() + 1 x half(). No amount is
    // given here; it has to come from the recipe and the receipts.
    o.lines = {{c.recipe, c.product, 1}};
    stock::ProductionOrderStore(tr).save(o);
}

void saveProductionResult(db::Transaction& tr)
{
    const ProductionCards c = storedCards(tr);
    stock::ProductionResultDoc doc;
    doc.header.EVRTARIHI = Day;
    doc.header.EVRNO = 1.0;
    // The same cost as in the order, reached through a result of one product.
    doc.lines = {{QString(), c.product, 1, 1}};
    stock::ProductionResultStore(tr).save(doc);
}

void saveWarehouseEntry(db::Transaction& tr)
{
    stock::DepoHrkDocument doc;
    doc.kind = stock::DocKind::DepoGiris;
    doc.header.EVRAKTARIHI = Day;
    doc.header.EVRAKNO = 1.0;
    doc.header.HEDEFDEPO = 1;
    // Two different stocks at 1 x half() each: either line fits, the entry's total does not.
    for (int stock : {8, 9}) {
        stock::DepoHrkLine l;
        l.STOKREFNO = stock;
        l.MIKTAR = 1;
        l.BFIYAT = half();
        doc.lines << l;
    }
    stock::DepoHrkPosting(tr, false).save(doc);
}

class OverflowingDocument : public ::testing::TestWithParam<Kind>
{
protected:
    // The session is shared by the whole program, so it is reset before and after each kind and
    // the user name does not reach other tests.
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    }
    void TearDown() override { core::resetSession(); }
    TempDatabase t;
};

TEST_P(OverflowingDocument, IsRefusedBeforeAnythingIsWritten)
{
    const Kind& k = GetParam();
    // Calling an empty std::function throws, and most kinds have nothing to prepare.
    if (k.prepare)
        k.prepare(t.tr());
    // Counted after prepare, so that the rows it stored belong to the starting number and are not
    // taken for rows of the refused save.
    QHash<QString, int> before;
    for (const QString& table : k.tables)
        before.insert(table, count(t.tr(), table));
    QString refusal;
    try {
        k.save(t.tr());
        // This records the failure without leaving the test. The refusal then stays empty, so the
        // comparison below fails as well.
        ADD_FAILURE() << "the document was saved";
    } catch (const std::exception& e) {
        refusal = QString::fromUtf8(e.what());
    }
    EXPECT_EQ(refusal.toStdString(), core::totalsOverflowMessage().toStdString());
    // The expense kinds must end one row above the start, the first of their two saves; with the
    // others the count must not move.
    for (const QString& table : k.tables)
        EXPECT_EQ(count(t.tr(), table), before.value(table) + k.kept) << table.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, OverflowingDocument,
    ::testing::Values(
        Kind{"debit voucher",
             {"DEKONT", "CARIHAREKET"},
             0,
             voucherSave(finance::LedgerDocKind::BorcDekontu)},
        Kind{"credit voucher",
             {"DEKONT", "CARIHAREKET"},
             0,
             voucherSave(finance::LedgerDocKind::AlacakDekontu)},
        Kind{"transfer voucher",
             {"DEKONT", "CARIHAREKET"},
             0,
             voucherSave(finance::LedgerDocKind::VirmanDekontu)},
        Kind{"account to expense voucher",
             {"GIDEREVIRMAN", "GIDBORC", "CARIHAREKET"},
             0,
             voucherSave(finance::LedgerDocKind::GidereVirmanDek)},
        Kind{"cheque bordereau",
             {"CEKBORDRO", "CEKV2", "CEKHRK", "CARIHAREKET"},
             0,
             bordereauSave(finance::portfolio::Family::Cheque)},
        Kind{"note bordereau",
             {"SENETBORDRO", "SENETV2", "SENETHRK", "CARIHAREKET"},
             0,
             bordereauSave(finance::portfolio::Family::Note)},
        Kind{"expense payment", {"GIDODEME"}, 1, expenseSave(true)},
        Kind{"expense debit", {"GIDBORC"}, 1, expenseSave(false)},
        Kind{"warehouse entry", {"DEPOHRK", "STKHAREKET"}, 0, saveWarehouseEntry},
        Kind{"non standard production", {"DURETIM", "STKHAREKET"}, 0, saveProduction},
        Kind{
            "production order", {"URSEVK", "SEVKKALEM"}, 0, saveProductionOrder, prepareProduction},
        Kind{"production result",
             {"URSONUC", "STKHAREKET"},
             0,
             saveProductionResult,
             prepareProduction}),
    [](const ::testing::TestParamInfo<Kind>& info) {
        // GoogleTest allows only letters, digits and underscores in these names, and each must be
        // different: "debit voucher" becomes debit_voucher.
        QString name = QString::fromLatin1(info.param.name);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });

} // namespace
