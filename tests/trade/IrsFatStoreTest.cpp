/*
 * Checks how IrsFatStore numbers, finds and reads back trade documents, against real rows in a
 * temporary database. Each test opens its own database, stores headers and lines through the
 * trade_build helpers or plain SQL, then calls the store within the same transaction and compares
 * the result. The rows hang together by keys: a line names its header, and a text or colour and
 * size row names its line, so they are inserted from the header down.
 */
#include "trade/IrsFatStore.h"

#include "TradeBuilders.h"
#include "stock/StockKinds.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {
// A fixed day for the stored lines, so that no result depends on the date the tests run.
const QDate kDay(2026, 12, 14);
}

TEST(IrsFatStore, NumberingOfNewSalesDocuments)
{
    TempDatabase db;
    // The local variable db does not hide the namespace here, because a name before :: is looked
    // up only among namespaces and types. The transaction is a reference obtained from db, so db
    // has to outlive its use.
    db::Transaction& tr = db.tr();
    const stock::DocKind invoice = stock::DocKind::SatisFaturasi;
    const stock::DocKind waybill = stock::DocKind::SatisIrsaliyesi;
    // The first document of a series is number 1, the invoice and the waybill alike.
    EXPECT_EQ(trade::IrsFatStore::nextNumber(tr, waybill, QStringLiteral("A")),
              std::optional<qint64>(1));
    EXPECT_EQ(trade::IrsFatStore::nextNumber(tr, invoice, QStringLiteral("H")),
              std::optional<qint64>(1));
    // One header row carries both a waybill number and an invoice number, each with its own
    // series. It must be stored after the checks above, which need a database without documents.
    trade_build::header(tr, {{QStringLiteral("TIPI"), stockkind::faturalasmisSatisIrsaliyesi()},
                             {QStringLiteral("IRSERI"), QStringLiteral("A")},
                             {QStringLiteral("IRNO"), 4.0},
                             {QStringLiteral("FATSERI"), QStringLiteral("F")},
                             {QStringLiteral("FATNO"), 9.0}});
    // The waybill side reads IRSERI and IRNO: 4 is taken in series A, so 5 is next.
    EXPECT_EQ(trade::IrsFatStore::nextNumber(tr, waybill, QStringLiteral("A")),
              std::optional<qint64>(5));
    // The same row counts for invoices through FATSERI and FATNO: 9 is taken in series F, so 10
    // follows.
    EXPECT_EQ(trade::IrsFatStore::nextNumber(tr, invoice, QStringLiteral("F")),
              std::optional<qint64>(10));
    // A purchase invoice gets no number at all, even for a series that has one stored. This
    // differs from an unused sales series, which starts at 1.
    EXPECT_EQ(trade::IrsFatStore::nextNumber(tr, stock::DocKind::AlisFaturasi, QStringLiteral("F")),
              std::nullopt);
}

TEST(IrsFatStore, WaybillWindowFindsTheInvoicedWaybill)
{
    TempDatabase db;
    db::Transaction& tr = db.tr();
    const int doc =
        trade_build::header(tr, {{QStringLiteral("TIPI"), stockkind::faturalasmisSatisIrsaliyesi()},
                                 {QStringLiteral("IRSERI"), QStringLiteral("A")},
                                 {QStringLiteral("IRNO"), 4.0}});
    // The header is stored under the invoiced waybill kind but is asked for as a plain sales
    // waybill, so the search has to cover both.
    EXPECT_EQ(
        trade::IrsFatStore::find(tr, stock::DocKind::SatisIrsaliyesi, QStringLiteral("A"), 4, 0),
        std::optional<int>(doc));
    EXPECT_EQ(
        trade::IrsFatStore::find(tr, stock::DocKind::SatisIrsaliyesi, QStringLiteral("A"), 5, 0),
        std::nullopt);
    // Series and number match the stored row here; only the purchase kind keeps it from being
    // found.
    EXPECT_EQ(
        trade::IrsFatStore::find(tr, stock::DocKind::AlisIrsaliyesi, QStringLiteral("A"), 4, 0),
        std::nullopt);
}

TEST(IrsFatStore, StoredLinesWithTheirTextsAndColourSizeRows)
{
    TempDatabase db;
    db::Transaction& tr = db.tr();
    const int kdv = trade_build::vatRate(tr, 18);
    const int stock =
        trade_build::stock(tr, QStringLiteral("GÖMLEK"), QStringLiteral("G1"), kdv, kdv);
    const QString kind = stockkind::satisFaturasi();
    const int doc = trade_build::header(
        tr, {{QStringLiteral("TIPI"), kind}, {QStringLiteral("ISKONTO"), -3.0}});
    const int line = trade_build::line(tr, doc, kind, kDay, stock, 3, 40, 18);
    // This line has the same header, day and stock as the one above, so only its document kind can
    // keep it out of the result. If it were loaded, the size check below would see 2 lines.
    trade_build::line(tr, doc, stockkind::satisIrsaliyesi(), kDay, stock, 9, 40,
                      18); // another kind
    db::Query::run(tr,
                   QStringLiteral("INSERT INTO FTDETAY (REFNO, STKHRKREFNO, ACK) VALUES "
                                  "(GEN_ID(FTDETAY_REFGEN, 1), :L, 'UZUN KOL')"),
                   {{QStringLiteral("L"), line}});
    // The colour 1 and size 2 the split names.
    db::Query::run(tr, QStringLiteral("INSERT INTO STKRENK (REFNO, RENK) VALUES (1, 'BEYAZ')"));
    db::Query::run(tr, QStringLiteral("INSERT INTO STKBEDEN (REFNO, BEDEN) VALUES (2, 'XL')"));
    // The two rows differ only in their own key and GC, so GC alone decides which of them is
    // loaded.
    for (int gc : {1, 4})
        db::Query::run(
            tr,
            QStringLiteral(
                "INSERT INTO RENBEDHRK (REFNO, STKREFNO, RENKREFNO, BEDENREFNO, "
                "STKHRKREFNO, GC, MIKTAR) VALUES (GEN_ID(RENBEDHRK, 1), :S, 1, 2, :L, :GC, 3)"),
            {{QStringLiteral("S"), stock},
             {QStringLiteral("L"), line},
             {QStringLiteral("GC"), gc}});

    EXPECT_EQ(trade::IrsFatStore::load(tr, doc)->ISKONTO,
              db::Rate()); // not above 0 reads as none
    const auto lines =
        trade::IrsFatStore::loadLines(tr, doc, stock::DocKind::SatisFaturasi, true, true);
    // A fatal check, since first() on an empty list is not allowed and the lines below rely on it.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first().ACK, QStringLiteral("UZUN KOL"));
    ASSERT_EQ(lines.first().colourSize.size(), 1); // GC 4 rows are left out
    EXPECT_EQ(lines.first().colourSize.first().BEDENREFNO, 2);
    // With both flags off the line itself still comes back, but without its text and its colour
    // and size rows, although they are stored.
    const auto plain =
        trade::IrsFatStore::loadLines(tr, doc, stock::DocKind::SatisFaturasi, false, false);
    EXPECT_TRUE(plain.first().ACK.isEmpty());
    EXPECT_TRUE(plain.first().colourSize.isEmpty());
}

TEST(IrsFatStore, StoredLinesComeBackInTheirKeyOrder)
{
    TempDatabase db;
    db::Transaction& tr = db.tr();
    const int kdv = trade_build::vatRate(tr, 18);
    const int stock =
        trade_build::stock(tr, QStringLiteral("GÖMLEK"), QStringLiteral("G1"), kdv, kdv);
    const QString kind = stockkind::satisFaturasi();
    const int doc = trade_build::header(tr, {{QStringLiteral("TIPI"), kind}});
    // Rows stored in an order other than their keys (as after a re-save that reused space):
    // the quantity tells the line by its key.
    for (int key : {9003, 9001, 9002})
        db::Query::run(
            tr,
            QStringLiteral("INSERT INTO STKHAREKET (REFNO, EVRAKREFNO, EVRAKTIPI, "
                           "EVRAKTARIHI, TIPI, STOKREFNO, MIKTAR, BFIYAT) VALUES (:K, :D, "
                           ":KIND, :T, 'Ç', :S, :Q, 1)"),
            {{QStringLiteral("K"), key},
             {QStringLiteral("D"), doc},
             {QStringLiteral("KIND"), kind},
             {QStringLiteral("T"), kDay},
             {QStringLiteral("S"), stock},
             {QStringLiteral("Q"), double(key - 9000)}});
    QList<db::Decimal> quantities;
    for (const trade::StoredLine& l :
         trade::IrsFatStore::loadLines(tr, doc, stock::DocKind::SatisFaturasi, true, true))
        quantities << l.MIKTAR;
    // Insertion order would give 3, 1, 2. The extra parentheses keep the macro from splitting the
    // braced list at its commas.
    EXPECT_EQ(quantities, (QList<db::Decimal>{1, 2, 3}));
}
