#pragma once
// The generated company of the report oracle: receipts, sales invoices and invoiced waybills
// stored by the invoice save, with each invoice's own figures and exact costs worked out
// independently in rationals. The oracle tests compare the reports, and the income statement's
// window, with them.
#include "PostingFixture.h"
#include "core/DocumentSums.h"
#include "core/FormulaQuantity.h"
#include "core/Session.h"
#include "expense/ExpenseBuilders.h"
#include "support/ExactRational.h"
#include "trade/LinePricing.h"

#include <QHash>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <memory>

namespace report_oracle {

inline const QDate kReceiptDay(2026, 4, 1);
inline const QDate kFirstSale(2026, 4, 10);
inline const QDate kLastSale(2026, 4, 20);

struct OracleLine
{
    int stock = 0;
    db::Decimal quantity;
    db::ExactDouble price;
    db::Decimal rate;
    mpq_class amount; // the invoice's line amount, four decimals
};

struct OracleInvoice
{
    int key = 0;
    QDate day;      // the invoice's date, which its ledger row carries
    QDate issueDay; // its lines' date: a waybill's, when a waybill was invoiced
    bool invoicedWaybill = false;
    db::Rate rate; // the dollar's rate for it: its own, else the day's
    int person = 0;
    int customer = 0;
    db::ExactDouble percent; // the general discount, 0 for none
    QList<OracleLine> lines;
    // The invoice's own figures.
    db::Decimal subtotal, vat, grand;
    db::Decimal net() const { return grand - vat; }
    mpq_class fifo, average; // exact costs
    mpq_class fifoInDollars; // each receipt's part over the receipt's rate
};

struct Receipt
{
    db::Decimal quantity;
    mpq_class unit;  // the price less the discount
    mpq_class whole; // the value of the whole receipt
    mpq_class taken; // what the sales took of it
    db::Rate rate;   // the dollar's rate for it: its own, else the day's
};

// A price the invoice window keeps for a typed amount over the quantity (with VAT included, of
// the amount without it); nullopt when it keeps none.
inline std::optional<db::ExactDouble> typedPrice(const db::Decimal& amount,
                                                 const db::Decimal& quantity,
                                                 const db::Decimal& rate, bool vatIncluded)
{
    const trade::linepricing::AmountResult r = trade::linepricing::amountTyped(
        amount, quantity, db::ExactDouble(), vatIncluded, vatIncluded, rate);
    if (r.kind != trade::linepricing::AmountResult::PriceSet)
        return std::nullopt;
    return r.price;
}

inline mpq_class kept(const db::ExactDouble& percent)
{
    return percent.sign() > 0 ? 1 - exact::of(percent) / 100 : mpq_class(1);
}

// The generated company and its invoices, with the oracle's figures. Every document is stored
// by the invoice save, as the invoice window stores it: its lines, its ledger row of the grand
// total the window shows and its own dollar rate (EVRAKKURU). Some sales are waybills first,
// invoiced later through the same save (their lines keep the waybill's date).
class Company
{
public:
    Company(db::Transaction& tr, quint32 seed) : tr_(tr), rng_(seed) { build(); }
    ~Company() { core::resetSession(); }

    db::Transaction& tr_;
    QRandomGenerator rng_;
    int tl = 0, usd = 0, depot = 0, supplier = 0;
    QList<int> stocks, persons, customers;
    QHash<int, QString> personNames;
    QHash<int, QList<Receipt>> receipts;
    QHash<QDate, db::Rate> dayRates;
    QList<OracleInvoice> invoices; // in the order of their ledger rows: day, then key
    int typedAmounts = 0, vatIncluded = 0, typedDiscounts = 0, sameStockLines = 0;
    int ownRates = 0, invoicedWaybills = 0, earlierWaybills = 0;

private:
    std::unique_ptr<trade::IrsFatPosting> posting_;

    db::Decimal randomQuantity()
    {
        // Whole pieces or up to three decimals.
        return rng_.bounded(2) ? db::Decimal(1 + static_cast<int>(rng_.bounded(20)))
                               : exact::randomDecimal(rng_, 20000, 3) + db::Decimal(1);
    }

    // A dollar rate of up to six decimals, from 1 to about 41.
    db::Rate randomRate() { return exact::randomRate(rng_, 40000000) + db::Rate(1); }

    // The grand total the window shows for the lines and the general discount: the one
    // document-sums calculation over the lines' amounts as the save reads them.
    static db::Decimal windowGrandTotal(const trade::IrsFatDocument& doc)
    {
        core::LineSums sums;
        for (const trade::StoredLine& l : doc.lines)
            sums.add(core::storedLineAmount(l.BFIYAT, l.MIKTAR, l.MIKTARHESAP),
                     db::Decimal::fromVariant(l.KDVORAN));
        return core::documentSums(sums.s0(), sums.s1(), doc.header.ISKONTO).grand;
    }

    static trade::StoredLine storedLine(int stock, const db::Decimal& quantity,
                                        const db::ExactDouble& price, const db::Decimal& rate)
    {
        trade::StoredLine l;
        l.STOKREFNO = stock;
        l.MIKTAR = quantity;
        l.BFIYAT = price;
        l.KDVORAN = rate.toVariant();
        l.GS = 0.0;
        return l;
    }

    void build()
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN");
        tl = trade_build::currency(tr_, QStringLiteral("TL"));
        usd = trade_build::currency(tr_, QStringLiteral("USD"));
        depot = trade_build::depot(tr_, QStringLiteral("MERKEZ"));
        supplier = trade_build::account(tr_, QStringLiteral("SATICI"), 0);
        core::CompanySettingsRecord settings;
        settings.DVZKULLANIM = 1;
        settings.ALTERDVZ = usd;
        posting_ = std::make_unique<trade::IrsFatPosting>(tr_, settings, 0);
        // The day's selling rate of every day a document is dated: a document without a rate
        // of its own is converted at it.
        for (QDate day = kReceiptDay; day <= kLastSale; day = day.addDays(1)) {
            const db::Rate rate = randomRate();
            dayRates.insert(day, rate);
            db::Query::run(
                tr_,
                QStringLiteral("INSERT INTO DOVIZKUR (TARIH, DOVIZREFNO, SATIS) VALUES (:T, :D, "
                               ":S)"),
                {{QStringLiteral("T"), day},
                 {QStringLiteral("D"), usd},
                 {QStringLiteral("S"), rate.toVariant()}});
        }
        const int vat = trade_build::vatRate(tr_, 18);
        for (int k = 0; k < 6; ++k)
            stocks.append(trade_build::stock(tr_, QStringLiteral("STOK %1").arg(k),
                                             QStringLiteral("S%1").arg(k), vat, vat));
        for (int k = 0; k < 2; ++k)
            customers.append(trade_build::account(tr_, QStringLiteral("MÜŞTERİ %1").arg(k), 0));
        const int staff = gx::group(tr_, QStringLiteral("PERSONEL"));
        for (const char* name : {"Ayla", "Bora", "Cem"}) {
            const int p = gx::item(tr_, staff, QString::fromUtf8(name));
            persons.append(p);
            personNames.insert(p, QString::fromUtf8(name));
        }
        tr_.commitRetaining();
        buildReceipts();
        for (int n = 0; n < 60; ++n)
            buildInvoice(kFirstSale.addDays(static_cast<int>(rng_.bounded(11))));
        std::stable_sort(invoices.begin(), invoices.end(),
                         [](const OracleInvoice& a, const OracleInvoice& b) {
                             return a.day < b.day || (a.day == b.day && a.key < b.key);
                         });
        costInvoices();
        tr_.commitRetaining();
    }

    // Each receipt a purchase invoice of one line, half of them with a rate of their own.
    void buildReceipts()
    {
        int number = 1;
        for (int stock : stocks)
            for (int k = 0; k < 4; ++k) {
                const db::Decimal quantity = db::Decimal(20 + static_cast<int>(rng_.bounded(60)));
                db::ExactDouble price = exact::randomDecimal(rng_, 1000000, 4) + db::Decimal(1);
                if (rng_.bounded(2))
                    if (const auto p =
                            typedPrice(exact::randomDecimal(rng_, 10000000, 2) + db::Decimal(1),
                                       quantity, 18, false))
                        price = *p;
                const db::ExactDouble discount =
                    rng_.bounded(3) == 0
                        ? db::ExactDouble(db::Rate::fromScaled(1 + rng_.bounded(2000000), 5))
                        : db::ExactDouble();
                trade::IrsFatDocument doc;
                doc.windowKind = stock::DocKind::AlisFaturasi;
                doc.header.CARIREFNO = supplier;
                doc.header.DEPOREFNO = depot;
                doc.header.FATTARIHI = kReceiptDay;
                doc.header.VADTAR = kReceiptDay;
                doc.header.FATSERI = QStringLiteral("B");
                doc.header.FATNO = static_cast<double>(number++);
                doc.header.ISKONTO = discount;
                doc.lines = {storedLine(stock, quantity, price, 18)};
                doc.grandTotal = windowGrandTotal(doc);
                db::Rate rate = dayRates.value(kReceiptDay);
                if (rng_.bounded(2)) {
                    doc.alternateRate = rate = randomRate();
                    ++ownRates;
                }
                posting_->save(doc);
                // A price of more than four decimals carries its whole line by the amount the
                // document gave it; a part of it is priced with every decimal.
                const mpq_class unit = exact::of(price) * kept(discount);
                const mpq_class whole = price.rounded() != price
                                            ? exact::of(exact::roundedDecimal(
                                                  exact::of(price) * exact::of(quantity), 4)) *
                                                  kept(discount)
                                            : unit * exact::of(quantity);
                receipts[stock].append({quantity, unit, whole, 0, rate});
            }
    }

    void buildInvoice(const QDate& day)
    {
        OracleInvoice inv;
        inv.day = day;
        inv.issueDay = day;
        inv.person = persons[static_cast<int>(rng_.bounded(persons.size()))];
        const int count = 2 + static_cast<int>(rng_.bounded(3));
        QHash<int, int> perStock;
        for (int k = 0; k < count; ++k) {
            OracleLine l;
            // Often the stock of the line before.
            l.stock = k > 0 && rng_.bounded(2) ? inv.lines.last().stock
                                               : stocks[static_cast<int>(rng_.bounded(6))];
            sameStockLines += perStock[l.stock]++ > 0;
            l.quantity = randomQuantity();
            static const int rates[] = {0, 1, 8, 18};
            l.rate = rates[rng_.bounded(4)];
            l.price = exact::randomDecimal(rng_, 5000000, 4) + db::Decimal(1);
            const int how = static_cast<int>(rng_.bounded(3));
            if (how > 0) {
                const db::Decimal typed = exact::randomDecimal(rng_, 10000000, 2) + db::Decimal(1);
                if (const auto p = typedPrice(typed, l.quantity, l.rate, how == 2)) {
                    l.price = *p;
                    ++(how == 2 ? vatIncluded : typedAmounts);
                }
            }
            // The invoice's line amount: quantity x price to four decimals.
            l.amount =
                exact::of(exact::roundedDecimal(exact::of(l.quantity) * exact::of(l.price), 4));
            inv.lines.append(l);
        }
        mpq_class s0 = 0, exactVat = 0;
        core::LineSums sums;
        for (const OracleLine& l : inv.lines) {
            s0 += l.amount;
            exactVat += l.amount * exact::of(l.rate) / 100;
            sums.add(exact::roundedDecimal(l.amount, 4), l.rate);
        }
        const int discount = static_cast<int>(rng_.bounded(3));
        if (discount == 1) {
            inv.percent = db::ExactDouble(core::Percent5::fromUnits(1 + rng_.bounded(3000000)));
        } else if (discount == 2) {
            const db::Decimal amount = exact::roundedDecimal(s0 * (1 + rng_.bounded(30)) / 100, 2);
            if (const auto p = core::discountPercentOfAmount(sums.s0(), amount)) {
                inv.percent = *p;
                ++typedDiscounts;
            }
        }
        // The invoice's arithmetic, exactly: the subtotal, the VAT (the lines' exact VATs to four
        // decimals, less the discount, to hundredths) and the total.
        const mpq_class s1 = exact::of(exact::roundedDecimal(exactVat, 4));
        inv.subtotal = exact::roundedDecimal(s0, 2);
        if (inv.percent.sign() > 0) {
            const mpq_class off =
                exact::of(exact::roundedDecimal(s0 * exact::of(inv.percent) / 100, 4));
            inv.vat = exact::roundedDecimal(s1 * kept(inv.percent), 2);
            inv.grand = exact::roundedDecimal(s0 - off + exact::of(inv.vat), 2);
        } else {
            inv.vat = exact::roundedDecimal(s1, 2);
            inv.grand = exact::roundedDecimal(exact::of(inv.subtotal) + exact::of(inv.vat), 2);
        }
        // What the save writes is the same calculation's.
        const core::DocumentSums saved = core::documentSums(sums.s0(), sums.s1(), inv.percent);
        EXPECT_EQ(saved.vat, inv.vat);
        EXPECT_EQ(saved.grand, inv.grand);

        const int customer = customers[static_cast<int>(rng_.bounded(customers.size()))];
        inv.customer = customer;
        const double number = static_cast<double>(invoices.size() + 1);
        trade::IrsFatDocument doc;
        doc.windowKind = stock::DocKind::SatisFaturasi;
        doc.header.CARIREFNO = customer;
        doc.header.DEPOREFNO = depot;
        doc.header.PERREFNO = inv.person;
        doc.header.ISKONTO = inv.percent;
        for (const OracleLine& l : inv.lines)
            doc.lines.append(storedLine(l.stock, l.quantity, l.price, l.rate));
        // A quarter are waybills first, sent on the invoice's day or before it.
        inv.invoicedWaybill = rng_.bounded(4) == 0;
        if (inv.invoicedWaybill) {
            inv.issueDay = kFirstSale.addDays(
                static_cast<int>(rng_.bounded(static_cast<quint32>(kFirstSale.daysTo(day)) + 1)));
            doc.windowKind = stock::DocKind::SatisIrsaliyesi;
            doc.header.IRTARIHI = inv.issueDay;
            doc.header.IRSERI = QStringLiteral("W");
            doc.header.IRNO = number;
            doc.grandTotal = windowGrandTotal(doc);
            const int waybill = posting_->save(doc).REFNO;
            // The waybill chosen in the invoice window opens there as stored, with its own
            // discount, and the save invoices it.
            doc = posting_test::opened(tr_, waybill, stock::DocKind::SatisFaturasi);
            ++invoicedWaybills;
            earlierWaybills += inv.issueDay < day;
        }
        doc.header.FATTARIHI = day;
        doc.header.VADTAR = day;
        doc.header.FATSERI = QStringLiteral("A");
        doc.header.FATNO = number;
        doc.grandTotal = windowGrandTotal(doc);
        EXPECT_EQ(doc.grandTotal, inv.grand);
        inv.rate = dayRates.value(day);
        if (rng_.bounded(3)) {
            doc.alternateRate = inv.rate = randomRate();
            ++ownRates;
        }
        inv.key = posting_->save(doc).REFNO;
        invoices.append(inv);
    }

    // FIFO in the order the stock cost report consumes the issues (the lines' day, document,
    // line), and the average over every receipt (all of them before the first sale).
    void costInvoices()
    {
        QList<OracleInvoice*> issued;
        for (OracleInvoice& inv : invoices)
            issued.append(&inv);
        std::stable_sort(
            issued.begin(), issued.end(), [](const OracleInvoice* a, const OracleInvoice* b) {
                return a->issueDay < b->issueDay || (a->issueDay == b->issueDay && a->key < b->key);
            });
        QHash<int, mpq_class> issuedOf;
        for (OracleInvoice* inv : issued) {
            for (const OracleLine& l : inv->lines) {
                QList<Receipt>& list = receipts[l.stock];
                mpq_class value = 0, quantity = 0;
                for (const Receipt& r : list) {
                    value += r.whole;
                    quantity += exact::of(r.quantity);
                }
                inv->average += value / quantity * exact::of(l.quantity);
                mpq_class need = exact::of(l.quantity);
                mpq_class used = 0;
                const mpq_class before = issuedOf[l.stock];
                for (Receipt& r : list) {
                    const mpq_class m = exact::of(r.quantity);
                    const mpq_class left = used + m - std::max(before, used);
                    used += m;
                    if (left <= 0 || need <= 0)
                        continue;
                    const mpq_class taken = left < need ? left : need;
                    const mpq_class part = taken == m ? r.whole : taken * r.unit;
                    inv->fifo += part;
                    inv->fifoInDollars += part / exact::of(r.rate);
                    r.taken += taken;
                    need -= taken;
                }
                issuedOf[l.stock] += exact::of(l.quantity);
            }
        }
    }
};

} // namespace report_oracle
