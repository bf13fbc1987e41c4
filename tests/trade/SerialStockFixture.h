#pragma once
// A serial-tracked phone, three warehouses and a customer, with what the serial tests do to
// them: the warehouse slip of one phone line, the clerk's serial window on a document, an entry
// with its numbers typed, and the numbers in stock as plain SQL reads them.
#include "PostingFixture.h"
#include "stock/DepoHrkPosting.h"
#include "stock/SerialNumbers.h"
#include "support/TempDatabase.h"
#include "trade/Consignment.h"

#include <atomic>
#include <gtest/gtest.h>

namespace serial_test {

class SerialStockFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db::Transaction& tr = db.tr();
        a = trade_build::depot(tr, QStringLiteral("MERKEZ"));
        b = trade_build::depot(tr, QStringLiteral("ŞUBE"));
        c = trade_build::depot(tr, QStringLiteral("DEPO"));
        customer = trade_build::account(tr, QStringLiteral("ALICI"), 0);
        vat = trade_build::vatRate(tr, 18);
        phone = trade_build::stock(tr, QStringLiteral("TELEFON"), QStringLiteral("T1"), vat, vat);
        db::Query::run(tr, QStringLiteral("UPDATE STOK SET SERITAKIP = 1 WHERE REFNO = :R"),
                       {{QStringLiteral("R"), phone}});
        tr.commit();
    }

    stock::DepoHrkDocument slip(stock::DocKind kind, int source, int target, int quantity)
    {
        stock::DepoHrkDocument d;
        d.kind = kind;
        d.header.EVRAKSERI = QStringLiteral("A");
        d.header.EVRAKNO = ++number;
        d.header.EVRAKTARIHI = posting_test::kDay;
        d.header.KAYNAKDEPO = source;
        d.header.HEDEFDEPO = target;
        stock::DepoHrkLine l;
        l.STOKREFNO = phone;
        l.MIKTAR = quantity;
        l.BFIYAT = 100;
        d.lines = {l};
        return d;
    }

    // The clerk takes the phone out of a document by emptying its row (a line left at quantity 0
    // is refused naming its row): an invoice, which needs a line, keeps one of a cable instead;
    // a slip is left without lines.
    void takePhoneOut(trade::IrsFatDocument& d)
    {
        if (!cable)
            cable = trade_build::stock(db.tr(), QStringLiteral("KABLO"), QStringLiteral("C1"), vat,
                                       vat);
        d.lines[0] = posting_test::line(cable, 1, 10);
    }
    static void takePhoneOut(stock::DepoHrkDocument& d) { d.lines.clear(); }

    // The clerk's serial window on a document: every number must be accepted.
    void typeSerials(serial::Kind kind, int doc, int depot, const QStringList& numbers)
    {
        stock::SerialEntry e(db.db(), kind, doc, depot);
        e.open({{phone, QStringLiteral("TELEFON"), static_cast<int>(numbers.size()), true}});
        for (int i = 0; i < numbers.size(); ++i)
            ASSERT_FALSE(e.setSerial(i, numbers[i]).has_value()) << numbers[i].toStdString();
        e.save();
    }

    // Whether an exit from the warehouse may take the number (the serial window's check).
    bool exitMayTake(int depot, const QString& serialNo)
    {
        stock::DepoHrkPosting posting(db.tr(), false);
        const int probe = posting.save(slip(stock::DocKind::DepoCikis, depot, 0, 1));
        stock::SerialEntry e(db.db(), serial::Kind::Exit, probe, depot);
        e.open({{phone, QStringLiteral("TELEFON"), 1, true}});
        const bool taken = !e.setSerial(0, serialNo).has_value();
        posting.remove(probe, stock::DocKind::DepoCikis);
        return taken;
    }

    // A consignment slip of the phone to the customer, out of the warehouse ("Ç") or back into
    // it ("G"), under the next number.
    int consignment(db::Transaction& tr, const QString& tipi, int depot, int quantity,
                    const QDate& date = posting_test::kDay)
    {
        trade::ConsignmentSlip k;
        k.TARIH = date;
        k.EVRSERI = QStringLiteral("K");
        k.EVRNO = ++number;
        k.TIPI = tipi;
        k.CARIREFNO = customer;
        (tipi == QStringLiteral("Ç") ? k.KAYNAKDEPO : k.HEDEFDEPO) = depot;
        return trade::Consignment::save(tr, k, {{phone, quantity}});
    }

    int enter(int depot, const QStringList& numbers)
    {
        const int doc =
            stock::DepoHrkPosting(db.tr(), false)
                .save(slip(stock::DocKind::DepoGiris, 0, depot, static_cast<int>(numbers.size())));
        typeSerials(serial::Kind::Entry, doc, depot, numbers);
        return doc;
    }

    // The numbers in stock at the warehouse.
    QStringList inStock(int depot)
    {
        QStringList numbers;
        for (const QVariantMap& r : db::Query::rows(
                 db.tr(),
                 QStringLiteral("SELECT SERINO FROM SERI WHERE DEPO = :D AND CEVRREFNO IS NULL "
                                "ORDER BY SERINO"),
                 {{QStringLiteral("D"), depot}}))
            numbers << r.value(QStringLiteral("SERINO")).toString();
        return numbers;
    }

    TempDatabase db;
    int a = 0, b = 0, c = 0, customer = 0, phone = 0, vat = 0, cable = 0;
    std::atomic<int> number{0}; // the clerks of a history take numbers from two threads
};

} // namespace serial_test
