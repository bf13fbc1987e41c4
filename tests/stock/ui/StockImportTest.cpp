// The text import of stock cards: what a file becomes, in one unit of work.
#include "stock/StockImport.h"
#include "core/DocumentNumberClaims.h"
#include "core/MainCommands.h"
#include "core/Session.h"
#include "core/ui/ImportFileBox.h"
#include "db/Cp1254.h"
#include "stock/DepoHrkPosting.h"
#include "stock/StockBuilders.h"
#include "stock/ui/StkAlUn.h"
#include "support/FixedClock.h"
#include "support/GridTyping.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <gtest/gtest.h>

namespace {

const QString Header =
    QStringLiteral("BARKOD;STOK;GRUBU;MARKA;BIRIMI;TKDV;PKDV;GS;SFIYAT;MIKTAR;MFIYAT\r\n");

int count(db::Transaction& tr, const QString& sql, const QVariantMap& params = {})
{
    return db::Query::scalar(tr, sql, params).toInt();
}

class StockImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN");
        tl = build::row(t.tr(), QStringLiteral("DOVIZTIP"),
                        {{QStringLiteral("ADI"), QStringLiteral("TÜRK LİRASI")},
                         {QStringLiteral("KISALTMA"), QStringLiteral("TL")},
                         {QStringLiteral("AKTIF"), QStringLiteral("E")}});
        usd = build::row(t.tr(), QStringLiteral("DOVIZTIP"),
                         {{QStringLiteral("ADI"), QStringLiteral("DOLAR")},
                          {QStringLiteral("KISALTMA"), QStringLiteral("USD")},
                          {QStringLiteral("AKTIF"), QStringLiteral("E")}});
        vat18 = build::row(
            t.tr(), QStringLiteral("KDVORAN"),
            {{QStringLiteral("VERGIADI"), QStringLiteral("KDV 18")}, {QStringLiteral("ORAN"), 18}});
        depot = build::depot(t.tr(), QStringLiteral("MERKEZ"));
        t.tr().commitRetaining(); // a failed run rolls back to here
    }
    void TearDown() override { core::resetSession(); }

    TempDatabase t;
    FixedClock clock{QDate(2026, 1, 5)};
    int tl = 0, usd = 0, vat18 = 0, depot = 0;
};

TEST_F(StockImportTest, ASampleFileWithTurkishTextABadLineAndADuplicate)
{
    // An older price in dollars: new prices take the currency of the first price row.
    const int old = build::stock(t.tr(), QStringLiteral("ESKİ"));
    build::row(t.tr(), QStringLiteral("SFIYAT"),
               {{QStringLiteral("STOKREFNO"), old}, {QStringLiteral("DVZREFNO"), usd}});
    const QString text =
        Header + QStringLiteral("869001;ÇAĞLAYAN ŞİŞE 1 LT;İÇECEK;ÖZSU;ADET;18;8;24;1.250,50;"
                                "10;900\r\n"
                                "869002;ÇAĞLAYAN ŞİŞE 1 LT;İÇECEK;ÖZSU;ADET;18;8;;12,5;;\r\n"
                                "869003;IŞIKLI KALEM;KIRTASİYE;;KUTU;;;;;1.200;\r\n" // bad
                                ";ĞÜŞ BOYA;KIRTASİYE;;ADET;;;;;\"2,5\";3,5\r\n");
    const stockimport::ParsedFile parsed = stockimport::parse(cp1254::encode(text));
    ASSERT_EQ(parsed.errors.size(), 1);
    EXPECT_EQ(core::importErrorText(parsed.errors[0]),
              QStringLiteral("4. satır: MIKTAR \"1.200\" sayı olarak okunamıyor"));
    ASSERT_EQ(parsed.rows.size(), 3);

    const stockimport::Outcome out =
        stockimport::run(t.tr(), parsed.rows, depot, QDate(2026, 1, 5));
    ASSERT_EQ(out.stocks.size(), 3);
    // The same name twice makes two cards; a new group once however often it is named.
    EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from STOK where STOKADI = :N"),
                    {{"N", QStringLiteral("ÇAĞLAYAN ŞİŞE 1 LT")}}),
              2);
    EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from STKGRP")), 2);
    EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from STKMRK")), 1);
    EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from STKBIRIM")), 1);
    const auto first = db::Query::rows(t.tr(),
                                       QStringLiteral("select S.BARKOD, S.GARANTI, "
                                                      "S.TOPKDVREFNO, S.PERKDVREFNO, G.GRUPADI, "
                                                      "B.BIRIM from STOK S join STKGRP G on "
                                                      "G.REFNO = S.GRUPREFNO join STKBIRIM B on "
                                                      "B.REFNO = S.BIRIMREFNO where S.REFNO = :R"),
                                       {{"R", out.stocks[0]}});
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].value("BARKOD"), QStringLiteral("869001"));
    EXPECT_EQ(first[0].value("GRUPADI"), QStringLiteral("İÇECEK"));
    EXPECT_DOUBLE_EQ(first[0].value("GARANTI").toDouble(), 24);
    EXPECT_EQ(first[0].value("TOPKDVREFNO").toInt(), vat18); // an existing rate is reused
    const auto rate8 = db::Query::rows(t.tr(), QStringLiteral("select REFNO, VERGIADI from KDVORAN "
                                                              "where ORAN = 8"));
    ASSERT_EQ(rate8.size(), 1); // created once for two lines
    EXPECT_EQ(rate8[0].value("VERGIADI"), QStringLiteral("8% KDV"));
    EXPECT_EQ(first[0].value("PERKDVREFNO"), rate8[0].value("REFNO"));

    const auto prices = db::Query::rows(t.tr(),
                                        QStringLiteral("select STOKREFNO, SF1, SF2, SF4, "
                                                       "DVZREFNO from SFIYAT where STOKREFNO "
                                                       "<> :OLD order by REFNO"),
                                        {{"OLD", old}});
    ASSERT_EQ(prices.size(), 2); // the third line has no price
    EXPECT_DOUBLE_EQ(prices[0].value("SF1").toDouble(), 1250.5);
    EXPECT_DOUBLE_EQ(prices[1].value("SF1").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(prices[0].value("SF4").toDouble(), 0);
    EXPECT_EQ(prices[0].value("DVZREFNO").toInt(), usd);

    // One warehouse entry document in series "DVA" for the lines with a quantity.
    const auto docs =
        db::Query::rows(t.tr(), QStringLiteral("select REFNO, EVRAKSERI, EVRAKNO, "
                                               "EVRAKTARIHI, TIPI, HRKNEDENI, HEDEFDEPO, "
                                               "ACK from DEPOHRK"));
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].value("REFNO").toInt(), out.depotDocument);
    EXPECT_EQ(docs[0].value("EVRAKSERI"), QStringLiteral("DVA"));
    EXPECT_DOUBLE_EQ(docs[0].value("EVRAKNO").toDouble(), 1);
    EXPECT_EQ(docs[0].value("EVRAKTARIHI").toDate(), QDate(2026, 1, 5));
    EXPECT_EQ(docs[0].value("TIPI"), QStringLiteral("G"));
    EXPECT_EQ(docs[0].value("HRKNEDENI").toInt(), 1);
    EXPECT_EQ(docs[0].value("HEDEFDEPO").toInt(), depot);
    EXPECT_EQ(docs[0].value("ACK"), QStringLiteral("Dış Veri Alımı"));
    const auto moves = db::Query::rows(t.tr(),
                                       QStringLiteral("select STOKREFNO, TIPI, EVRAKTIPI, "
                                                      "KABULDEPO, MIKTAR, BFIYAT, GS from "
                                                      "STKHAREKET where EVRAKREFNO = :R order "
                                                      "by REFNO"),
                                       {{"R", out.depotDocument}});
    ASSERT_EQ(moves.size(), 2);
    EXPECT_EQ(moves[0].value("STOKREFNO").toInt(), out.stocks[0]);
    EXPECT_EQ(moves[0].value("EVRAKTIPI"), QStringLiteral("Depo Giriş Fişi"));
    EXPECT_EQ(moves[0].value("KABULDEPO").toInt(), depot);
    EXPECT_DOUBLE_EQ(moves[0].value("MIKTAR").toDouble(), 10);
    EXPECT_DOUBLE_EQ(moves[0].value("BFIYAT").toDouble(), 900);
    EXPECT_DOUBLE_EQ(moves[0].value("GS").toDouble(), 24);
    EXPECT_EQ(moves[1].value("STOKREFNO").toInt(), out.stocks[2]);
    EXPECT_DOUBLE_EQ(moves[1].value("MIKTAR").toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(moves[1].value("BFIYAT").toDouble(), 3.5);

    // A second import (its barcodes now taken, so left out) numbers its document on; one
    // without quantities makes none.
    QVector<stock::StockImportRow> again = parsed.rows;
    for (stock::StockImportRow& r : again)
        r.BARKOD.clear();
    EXPECT_EQ(stockimport::run(t.tr(), again, depot, QDate(2026, 1, 5)).stocks.size(), 3);
    EXPECT_EQ(count(t.tr(), QStringLiteral("select max(EVRAKNO) from DEPOHRK")), 2);
    stock::StockImportRow plain;
    plain.STOK = QStringLiteral("MİKTARSIZ");
    EXPECT_EQ(stockimport::run(t.tr(), {plain}, depot, QDate(2026, 1, 5)).depotDocument, 0);
    EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from DEPOHRK")), 2);
    EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from STOK")), 1 + 3 + 3 + 1);
}

// The import numbers its entry slip itself: a number another terminal holds, in a save still
// open or stored meanwhile, is passed over for the next free one and never refused.
TEST_F(StockImportTest, AnEntrySlipNumberAnotherTerminalHoldsIsPassedOver)
{
    t.tr().commit();
    db::Database other;
    other.attach(t.params());
    db::Transaction otherTr(other);
    stock::DepoHrkDocument held;
    held.kind = stock::DocKind::DepoGiris;
    held.header.EVRAKSERI = stockimport::DocumentSeries;
    held.header.EVRAKNO = 1;
    held.header.EVRAKTARIHI = QDate(2026, 1, 5);
    held.header.HEDEFDEPO = depot;
    {
        db::TransactionScope open(otherTr); // the other terminal's save is not committed yet
        stock::DepoHrkPosting(otherTr, false).save(held);

        stock::StockImportRow row;
        row.STOK = QStringLiteral("GELEN MAL");
        row.MIKTAR = db::Decimal(4);
        const stockimport::Outcome out = stockimport::run(t.tr(), {row}, depot, QDate(2026, 1, 5));
        EXPECT_GT(out.depotDocument, 0);
        open.commit();
    }
    const auto numbers = db::Query::rows(t.tr(), QStringLiteral("select EVRAKNO from DEPOHRK where "
                                                                "EVRAKSERI = 'DVA' order by 1"));
    ASSERT_EQ(numbers.size(), 2);
    EXPECT_DOUBLE_EQ(numbers[0].value("EVRAKNO").toDouble(), 1);
    EXPECT_DOUBLE_EQ(numbers[1].value("EVRAKNO").toDouble(), 2);
    EXPECT_TRUE(core::sharedDocumentNumbers(t.tr()).isEmpty());
    otherTr.commit();
    other.detach();
}

TEST_F(StockImportTest, NewPricesTakeTheFirstCurrencyWhenThereIsNoPriceYet)
{
    stock::StockImportRow row;
    row.STOK = QStringLiteral("A");
    row.SFIYAT = 5;
    stockimport::run(t.tr(), {row}, depot, QDate(2026, 1, 5));
    EXPECT_EQ(count(t.tr(), QStringLiteral("select DVZREFNO from SFIYAT")), tl);
}

// Only an active currency is given to new prices: the first active one by key, also when the
// first price row is in a currency no longer active.
TEST_F(StockImportTest, NewPricesTakeTheFirstActiveCurrency)
{
    db::Query::run(t.tr(), QStringLiteral("update DOVIZTIP set AKTIF = 'H' where REFNO = :R"),
                   {{QStringLiteral("R"), tl}});
    stock::StockImportRow row;
    row.STOK = QStringLiteral("A");
    row.SFIYAT = 5;
    stockimport::run(t.tr(), {row}, depot, QDate(2026, 1, 5));
    EXPECT_EQ(count(t.tr(), QStringLiteral("select max(DVZREFNO) from SFIYAT")), usd);

    db::Query::run(t.tr(), QStringLiteral("update SFIYAT set DVZREFNO = :D"), {{"D", tl}});
    row.STOK = QStringLiteral("B");
    const stockimport::Outcome out = stockimport::run(t.tr(), {row}, depot, QDate(2026, 1, 5));
    EXPECT_EQ(count(t.tr(), QStringLiteral("select DVZREFNO from SFIYAT where STOKREFNO = :S"),
                    {{"S", out.stocks[0]}}),
              usd);
}

// A barcode another card holds, or an earlier line of the file took, is the line's error and
// nothing of the run stays.
TEST_F(StockImportTest, ATakenBarcodeIsALineError)
{
    build::stock(t.tr(), QStringLiteral("KALEM"),
                 {{QStringLiteral("BARKOD"), QStringLiteral("8690001")}});
    t.tr().commitRetaining();
    const QString taken =
        QStringLiteral("BU BARKOD \"%1\" STOK KARTINDA KAYITLI, AYNI BARKOD İKİ STOĞA VERİLEMEZ!");
    const struct
    {
        const char* name;
        QString firstBarcode;
        QString secondBarcode;
        QString error; // empty: imported
    } cases[] = {
        {"held by a card", QStringLiteral("8690002"), QStringLiteral("8690001"),
         QStringLiteral("8. satır: ") + taken.arg(QStringLiteral("KALEM"))},
        {"taken by an earlier line", QStringLiteral("8690003"), QStringLiteral("8690003"),
         QStringLiteral("8. satır: ") + taken.arg(QStringLiteral("SİLGİ"))},
        // The texts of a row are taken trimmed, as the file reader trims its fields: a row
        // edited by hand is no way around the check.
        {"held by a card, with blanks around", QStringLiteral("8690002"),
         QStringLiteral(" 8690001\t"),
         QStringLiteral("8. satır: ") + taken.arg(QStringLiteral("KALEM"))},
        {"taken by an earlier line, with a blank before", QStringLiteral("8690003"),
         QStringLiteral(" 8690003"),
         QStringLiteral("8. satır: ") + taken.arg(QStringLiteral("SİLGİ"))},
        {"free", QStringLiteral("8690004"), QStringLiteral("8690005"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stock::StockImportRow first;
        first.line = 7;
        first.STOK = QStringLiteral("SİLGİ");
        first.BARKOD = c.firstBarcode;
        first.SFIYAT = 1;
        stock::StockImportRow second = first;
        second.line = 8;
        second.STOK = QStringLiteral("DEFTER");
        second.BARKOD = c.secondBarcode;
        try {
            stockimport::run(t.tr(), {first, second}, depot, QDate(2026, 1, 5));
            EXPECT_TRUE(c.error.isEmpty()) << "imported";
        } catch (const core::ImportError& e) {
            EXPECT_EQ(e.text(), c.error);
        }
    }
    EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from STOK where BARKOD = '8690001'")),
              1);
    EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from STOK where BARKOD = '8690003'")),
              0);
    EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from STOK")), 3);
}

// With no active currency a price has no currency to be stored in: the priced line is the
// run's error rather than a card imported without its price and a report of success.
TEST_F(StockImportTest, APriceWithNoActiveCurrencyIsALineError)
{
    db::Query::run(t.tr(), QStringLiteral("update DOVIZTIP set AKTIF = 'H'"));
    stock::StockImportRow plain;
    plain.line = 2;
    plain.STOK = QStringLiteral("FİYATSIZ");
    stock::StockImportRow priced = plain;
    priced.line = 3;
    priced.STOK = QStringLiteral("FİYATLI");
    priced.SFIYAT = 5;
    try {
        stockimport::run(t.tr(), {plain, priced}, depot, QDate(2026, 1, 5));
        FAIL() << "imported";
    } catch (const core::ImportError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("3. satır: ") + stockimport::noPriceCurrencyMessage());
    }
    EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from STOK")), 0);
    EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from SFIYAT")), 0);
    // A line without a price needs no currency.
    EXPECT_EQ(stockimport::run(t.tr(), {plain}, depot, QDate(2026, 1, 5)).stocks.size(), 1);
}

// A VAT rate outside 0 to 100 and a negative warranty, price, quantity or cost price are
// refused with their line: the file's reading names it, and a row edited into one in the
// preview stops the run with nothing of it kept. The limits themselves are taken.
struct RefusedNumberCase
{
    const char* name;
    int field; // in file order: TKDV, PKDV, GS, SFIYAT, MIKTAR, MFIYAT
    const char* text;
    const char* message; // empty: taken
};

void PrintTo(const RefusedNumberCase& c, std::ostream* os)
{
    *os << c.name;
}

class StockImportNumberTest : public StockImportTest,
                              public ::testing::WithParamInterface<RefusedNumberCase>
{
};

TEST_P(StockImportNumberTest, AValueNoStockHoldsIsRefusedWithItsLine)
{
    const RefusedNumberCase& c = GetParam();
    QStringList fields{
        QStringLiteral("869"), QStringLiteral("VİDA"), {}, {}, {}, {}, {}, {}, {}, {}, {}};
    fields[5 + c.field] = QString::fromUtf8(c.text);
    const QString text = Header + QStringLiteral("1;İLK;;;;18;18;2;10;1;5\r\n") +
                         fields.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    const stockimport::ParsedFile parsed = stockimport::parse(cp1254::encode(text));
    const QString message = QString::fromUtf8(c.message);
    if (message.isEmpty()) {
        EXPECT_TRUE(parsed.errors.isEmpty());
        EXPECT_EQ(parsed.rows.size(), 2);
        return;
    }
    ASSERT_EQ(parsed.errors.size(), 1);
    EXPECT_EQ(core::importErrorText(parsed.errors[0]), QStringLiteral("3. satır: ") + message);
    ASSERT_EQ(parsed.rows.size(), 1);

    // The same value edited into a loaded row stops the run.
    stock::StockImportRow edited = parsed.rows[0];
    edited.line = 7;
    edited.*stockimport::numberFields().at(c.field).member =
        core::readImportAmount(QString::fromUtf8(c.text)).value;
    try {
        stockimport::run(t.tr(), {parsed.rows[0], edited}, depot, QDate(2026, 1, 5));
        FAIL() << "imported";
    } catch (const core::ImportError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("7. satır: ") + message);
    }
    for (const char* table : {"STOK", "SFIYAT", "DEPOHRK", "STKHAREKET"})
        EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from %1").arg(table)), 0) << table;
    EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from KDVORAN")), 1);
}

// A number the boxes would read otherwise, or only by rounding, rejects its line: a point after
// a first group of 0, a lone point (a thousand in the boxes, a fraction elsewhere), a fifth
// decimal. The same numbers written the boxes' way are read.
TEST_F(StockImportTest, ANumberThatCouldMeanTwoOrNeedsRoundingRejectsItsLine)
{
    const QString text = Header + QStringLiteral("1;A;;;;;;;;0.500;\r\n"
                                                 "2;B;;;;;;;1200.50;;\r\n"
                                                 "3;C;;;;;;;;;2,12345\r\n"
                                                 "4;D;;;;;;;1.200,50;0,500;2,1234\r\n");
    const stockimport::ParsedFile parsed = stockimport::parse(cp1254::encode(text));
    QStringList errors;
    for (const core::ImportLineError& e : parsed.errors)
        errors << core::importErrorText(e);
    EXPECT_EQ(errors,
              (QStringList{QStringLiteral("2. satır: MIKTAR \"0.500\" sayı olarak okunamıyor"),
                           QStringLiteral("3. satır: SFIYAT \"1200.50\" sayı olarak okunamıyor"),
                           QStringLiteral("4. satır: MFIYAT \"2,12345\" sayı olarak okunamıyor")}));
    ASSERT_EQ(parsed.rows.size(), 1);
    EXPECT_EQ(parsed.rows[0].SFIYAT, db::Decimal::fromCText(QStringLiteral("1200.5")));
    EXPECT_EQ(parsed.rows[0].MIKTAR, db::Decimal::fromCText(QStringLiteral("0.5")));
    EXPECT_EQ(parsed.rows[0].MFIYAT, db::Decimal::fromCText(QStringLiteral("2.1234")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StockImportNumberTest,
    ::testing::Values(
        RefusedNumberCase{"WholesaleVatAThousand", 0, "1000",
                          "TKDV 1000 geçerli bir KDV oranı değil (0 ile 100 arası olmalı)"},
        RefusedNumberCase{"RetailVatBelowZero", 1, "-18",
                          "PKDV -18 geçerli bir KDV oranı değil (0 ile 100 arası olmalı)"},
        RefusedNumberCase{"VatJustAboveAHundred", 0, "100,01",
                          "TKDV 100.01 geçerli bir KDV oranı değil (0 ile 100 arası olmalı)"},
        RefusedNumberCase{"VatOfAHundred", 1, "100", ""},
        RefusedNumberCase{"VatOfZero", 0, "0", ""},
        RefusedNumberCase{"WarrantyBelowZero", 2, "-1", "GS eksi olamaz (-1)"},
        RefusedNumberCase{"PriceBelowZero", 3, "-100", "SFIYAT eksi olamaz (-100)"},
        RefusedNumberCase{"QuantityBelowZero", 4, "-5", "MIKTAR eksi olamaz (-5)"},
        RefusedNumberCase{"ATenThousandthBelowZero", 4, "-0,0001", "MIKTAR eksi olamaz (-0.0001)"},
        RefusedNumberCase{"CostPriceBelowZero", 5, "-0,5", "MFIYAT eksi olamaz (-0.5)"},
        RefusedNumberCase{"QuantityOfZero", 4, "0", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StockImportTest, AFailingLineLeavesNothingOfTheRun)
{
    stock::StockImportRow first;
    first.STOK = QStringLiteral("İLK");
    first.GRUBU = QStringLiteral("YENİ GRUP");
    first.SFIYAT = 1;
    first.MIKTAR = 3;
    stock::StockImportRow second = first;
    second.line = 9;
    second.BIRIMI = QStringLiteral("ÇOK UZUN BİRİM"); // 14 characters for 10
    try {
        stockimport::run(t.tr(), {first, second}, depot, QDate(2026, 1, 5));
        FAIL() << "imported";
    } catch (const core::ImportError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("9. satır: BIRIMI en çok 10 karakter olabilir"));
    }
    // Quantities without a warehouse are refused the same way.
    second.BIRIMI.clear();
    EXPECT_THROW(stockimport::run(t.tr(), {first, second}, 0, QDate(2026, 1, 5)),
                 core::ImportError);
    EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from DEPO")), 1);
    for (const char* table : {"STOK", "STKGRP", "SFIYAT", "DEPOHRK", "STKHAREKET"})
        EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from %1").arg(table)), 0) << table;
}

TEST_F(StockImportTest, TheWindowLoadsAPreviewAndCreatesOnlyWithRows)
{
    ScriptedMessageBox box;
    build::depot(t.tr(), QStringLiteral("ANA DEPO")); // first by name
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("stok.csv"));
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\xEF\xBB\xBF") +
                (Header + QStringLiteral("1;ŞEKER;;;;;;;;4;\r\n")).toUtf8());
    }
    TStkAlFrm w(t.tr());
    EXPECT_EQ(w.warehouse()->currentText(), QStringLiteral("ANA DEPO"));
    EXPECT_FALSE(w.createButton()->isEnabled());
    w.fileBox()->setFileName(name);
    w.loadFile();
    ASSERT_EQ(w.grid()->rowCount(), 1);
    EXPECT_EQ(w.grid()->item(0, 1)->text(), QStringLiteral("ŞEKER"));
    EXPECT_TRUE(w.createButton()->isEnabled());
    w.createStocks();
    EXPECT_EQ(box.last().Msg, QStringLiteral("STOK OLUŞTURMA BAŞARIYLA TAMAMLANDI"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("Tebrikler"));
    EXPECT_EQ(count(t.tr(), QStringLiteral("select HEDEFDEPO from DEPOHRK")),
              w.warehouse()->currentData().toInt());

    // A file that cannot be read loads nothing and says so.
    w.fileBox()->setFileName(dir.filePath(QStringLiteral("yok.csv")));
    w.loadFile();
    EXPECT_TRUE(box.last().Msg.startsWith(QStringLiteral("DOSYA OKUNAMADI : ")));
    EXPECT_EQ(w.grid()->rowCount(), 1); // the preview stays as it was
}

TEST_F(StockImportTest, ADatabaseErrorIsToldAndNothingStays)
{
    ScriptedMessageBox box;
    TStkAlFrm w(t.tr());
    stock::StockImportRow row;
    row.STOK = QStringLiteral("BÜYÜK");
    row.GS = db::Decimal::fromDouble(1e12); // does not fit NUMERIC(9,2)
    // The window imports what it loaded; load a file with that value.
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("s.csv"));
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cp1254::encode(Header +
                               QStringLiteral("1;A;G;;;;;;;;\r\n2;B;;;;;;1000000000000;;;\r\n")));
    }
    w.fileBox()->setFileName(name);
    w.loadFile();
    ASSERT_EQ(w.rows().size(), 2);
    w.createStocks();
    EXPECT_TRUE(box.last().Msg.startsWith(QStringLiteral("STOK OLUŞTURMADA HATA :")));
    EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));
    EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from STOK")), 0);
    EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from STKGRP")), 0);
}

// A clerk of the stock card (2, 21) imports a file of one line with a price and a quantity: the
// sale price and the warehouse entry slip are each guarded by their own right, asked by the
// import itself. Lacking either refuses the whole import, naming what is missing, and writes
// nothing; with both, everything is written.
TEST_F(StockImportTest, AClerkIsRefusedTheWholeImportForEachRightItLacks)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("stok.csv"));
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cp1254::encode(Header + QStringLiteral("IMP1;İTHAL MAL;;;;;;;12,50;100;7,25\r\n")));
    }
    const QString denied = core::rightsMessage() + QStringLiteral("\rYETKİNİZ OLMAYAN : ");
    const struct
    {
        QList<int> rights;
        QString refusal; // empty: the import goes through
    } cases[] = {
        {{2, 21}, denied + QStringLiteral("Stok Satış Fiyatı İşlemleri, Depo Giriş Fişi")},
        {{2, 21, 22}, denied + QStringLiteral("Depo Giriş Fişi")},
        {{2, 21, 25}, denied + QStringLiteral("Stok Satış Fiyatı İşlemleri")},
        {{2, 21, 22, 25}, QString()},
    };
    const QStringList tables{"STOK", "SFIYAT", "DEPOHRK", "STKHAREKET"};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.rights));
        core::session().UserName = QStringLiteral("AYŞE");
        core::session().RightsList.fill(-1);
        std::copy(c.rights.begin(), c.rights.end(), core::session().RightsList.begin());
        QMap<QString, int> before;
        for (const QString& table : tables)
            before[table] = count(t.tr(), QStringLiteral("select count(*) from %1").arg(table));

        ScriptedMessageBox box;
        TStkAlFrm w(t.tr());
        w.show();
        QApplication::setActiveWindow(&w);
        QTest::mouseClick(w.fileBox()->edit(), Qt::LeftButton);
        gridtyping::typeKeys(w.fileBox()->edit(), name);
        auto* load = w.findChild<QPushButton*>(QStringLiteral("GetirBtn"));
        ASSERT_TRUE(load);
        QTest::mouseClick(load, Qt::LeftButton);
        ASSERT_EQ(w.grid()->rowCount(), 1);
        QTest::mouseClick(w.createButton(), Qt::LeftButton);

        ASSERT_FALSE(box.calls().isEmpty());
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(box.last().Msg, QStringLiteral("STOK OLUŞTURMA BAŞARIYLA TAMAMLANDI"));
            EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from STOK")),
                      before["STOK"] + 1);
            EXPECT_EQ(count(t.tr(), QStringLiteral("select SF1 * 100 from SFIYAT where STOKREFNO = "
                                                   "(select max(REFNO) from STOK)")),
                      1250);
            EXPECT_EQ(count(t.tr(), QStringLiteral("select sum(MIKTAR) from STKHAREKET")), 100);
            EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from DEPOHRK where EVRAKSERI = "
                                                   "'DVA'")),
                      1);
            continue;
        }
        EXPECT_EQ(box.last().Msg, c.refusal);
        EXPECT_EQ(box.last().Caption, core::rightsCaption());
        EXPECT_EQ(box.calls().size(), 1);
        for (const QString& table : tables)
            EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from %1").arg(table)),
                      before[table])
                << table.toStdString();
    }
}

// A group, brand, unit or VAT rate the file names and the lists lack is added by the import:
// the stock parameters' right (11) is asked for it before anything is written, and a clerk
// without it is refused the whole file, typed through the window. Names the lists hold need
// no more than the card's own rights.
TEST_F(StockImportTest, WhatTheImportAddsToTheListsNeedsTheStockParametersRight)
{
    build::row(t.tr(), QStringLiteral("STKGRP"),
               {{QStringLiteral("GRUPADI"), QStringLiteral("MEVCUT GRUP")}});
    build::row(t.tr(), QStringLiteral("STKBIRIM"),
               {{QStringLiteral("BIRIM"), QStringLiteral("AD")}});
    t.tr().commitRetaining();
    QTemporaryDir dir;
    const QString denied = core::rightsMessage() + QStringLiteral("\rYETKİNİZ OLMAYAN : ");
    const QString newNames = QStringLiteral("IMP9;PARAM MAL;YENİ GRUP;YENİ MARKA;KOLİ;7;7;;;;");
    const struct
    {
        const char* name;
        QString line;
        QList<int> rights;
        QString refusal; // empty: the import goes through
    } cases[] = {
        {"new names without 11",
         newNames,
         {2, 21, 22, 25},
         denied + QStringLiteral("Stok Parametreleri")},
        {"a new group alone without 11",
         QStringLiteral("IMP8;GRUPLU;YENİ GRUP;;;;;;;;"),
         {2, 21},
         denied + QStringLiteral("Stok Parametreleri")},
        {"a new VAT rate alone without 11",
         QStringLiteral("IMP7;KDVLİ;;;;18;7;;;;"),
         {2, 21},
         denied + QStringLiteral("Stok Parametreleri")},
        {"new names and a price without 11 or 22",
         newNames + QStringLiteral("\r\nIMP6;FİYATLI;;;;;;;5;;"),
         {2, 21, 25},
         denied + QStringLiteral("Stok Parametreleri, Stok Satış Fiyatı İşlemleri")},
        {"stored names without 11",
         QStringLiteral("IMP5;MEVCUT MAL; MEVCUT GRUP ;;AD;18;18;;;;"),
         {2, 21},
         QString()},
        {"new names with 11", newNames, {2, 11, 21, 22, 25}, QString()},
    };
    const QStringList tables{"STOK", "STKGRP", "STKMRK", "STKBIRIM", "KDVORAN", "SFIYAT"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = dir.filePath(QStringLiteral("stok.csv"));
        {
            QFile f(name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(cp1254::encode(Header + c.line + QStringLiteral("\r\n")));
        }
        core::session().UserName = QStringLiteral("AYŞE");
        core::session().RightsList.fill(-1);
        std::copy(c.rights.begin(), c.rights.end(), core::session().RightsList.begin());
        QMap<QString, int> before;
        for (const QString& table : tables)
            before[table] = count(t.tr(), QStringLiteral("select count(*) from %1").arg(table));

        ScriptedMessageBox box;
        TStkAlFrm w(t.tr());
        w.show();
        QApplication::setActiveWindow(&w);
        QTest::mouseClick(w.fileBox()->edit(), Qt::LeftButton);
        gridtyping::typeKeys(w.fileBox()->edit(), name);
        auto* load = w.findChild<QPushButton*>(QStringLiteral("GetirBtn"));
        ASSERT_TRUE(load);
        QTest::mouseClick(load, Qt::LeftButton);
        ASSERT_GE(w.grid()->rowCount(), 1);
        QTest::mouseClick(w.createButton(), Qt::LeftButton);

        ASSERT_FALSE(box.calls().isEmpty());
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(box.last().Msg, QStringLiteral("STOK OLUŞTURMA BAŞARIYLA TAMAMLANDI"));
            EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from STOK")),
                      before["STOK"] + 1);
            continue;
        }
        EXPECT_EQ(box.last().Msg, c.refusal);
        EXPECT_EQ(box.last().Caption, core::rightsCaption());
        EXPECT_EQ(box.calls().size(), 1);
        for (const QString& table : tables)
            EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from %1").arg(table)),
                      before[table])
                << table.toStdString();
    }
    // The clerk with the right added each list's row once, the rate named after it.
    EXPECT_EQ(
        count(t.tr(), QStringLiteral("select count(*) from STKGRP where GRUPADI = 'YENİ GRUP'")),
        1);
    EXPECT_EQ(
        count(t.tr(), QStringLiteral("select count(*) from STKMRK where MARKAADI = 'YENİ MARKA'")),
        1);
    EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from STKBIRIM where BIRIM = 'KOLİ'")),
              1);
    EXPECT_EQ(
        count(t.tr(), QStringLiteral(
                          "select count(*) from KDVORAN where ORAN = 7 and VERGIADI = '7% KDV'")),
        1);
}

// Random bytes, and random mixes of the characters that matter, through the parser: it must
// neither crash nor hang, and every row it gives fits its columns.
TEST(StockImportFuzz, RandomInputNeitherCrashesNorHangs)
{
    QRandomGenerator random(31415);
    const QByteArray alphabet("0123456789.,;-\" \r\n\tAZaz\xC7\xDE\xFD\xEF\xBB\xBF");
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        const int size = random.bounded(400);
        const bool anyByte = random.bounded(2) == 0;
        for (int i = 0; i < size; ++i)
            bytes.append(anyByte ? char(random.bounded(256))
                                 : alphabet.at(random.bounded(alphabet.size())));
        const stockimport::ParsedFile parsed = stockimport::parse(bytes);
        for (const stock::StockImportRow& r : parsed.rows)
            ASSERT_FALSE(stockimport::rowProblem(r));
    }
}

// A quantity a double cannot hold exactly, and a line with bytes that are no UTF-8, are
// refused with their line; the message shows the value as typed.
TEST(StockImportBadInput, AnOversizedQuantityAndInvalidUtf8AreLineErrors)
{
    const QByteArray bytes =
        QByteArray("\xEF\xBB\xBF") +
        (Header + QStringLiteral("869001;ŞİŞE;;;ADET;;;;;99999999999999999999;\r\n"
                                 "869002;KALEM;;;ADET;;;;;12;\r\n"))
            .toUtf8() +
        "869003;BOZUK\xFF;;;ADET;;;;;1;\r\n";
    const stockimport::ParsedFile parsed = stockimport::parse(bytes);
    ASSERT_EQ(parsed.rows.size(), 1);
    EXPECT_EQ(parsed.rows[0].STOK, QStringLiteral("KALEM"));
    ASSERT_EQ(parsed.errors.size(), 2);
    QVector<core::ImportLineError> errors = parsed.errors;
    std::sort(errors.begin(), errors.end(),
              [](const core::ImportLineError& a, const core::ImportLineError& b) {
                  return a.line < b.line;
              });
    EXPECT_EQ(core::importErrorText(errors[0]),
              QStringLiteral("2. satır: MIKTAR \"99999999999999999999\" sayı olarak okunamıyor"));
    EXPECT_EQ(core::importErrorText(errors[1]),
              QStringLiteral("4. satır: okunamayan karakter var (geçersiz UTF-8)"));
}

} // namespace
