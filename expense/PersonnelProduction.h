#pragma once
// Personnel barcodes and the production counted per person, day and product (PERURETIM).
// The personnel are the items of the expense group AYARLAR.PERGRPREFNO. Every write is
// committed at once: several stations count at the same time, and a scan adds to the stored
// quantity in the database itself, never writes back a copy a window read earlier. The
// database posts "PER_EVENT" whenever a count changes.
#include "core/MasterLookups.h"
#include "core/StoredState.h"
#include "db/Decimal.h"
#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace db {
class Transaction;
}

namespace expense {

struct ProductionCount
{
    int REFNO = 0; // 0 until saved
    int PERREFNO = 0;
    QDate TARIH;
    db::Decimal MIKTAR;
    int URUNREFNO = 0;
    QString BARKOD;   // the person's, shown only
    QString PERSONEL; // the person's name, shown only
    QString URUN;     // the product's name, shown only
    // The stored row as it was listed (named "<PERSONEL> ÜRETİM SAYIMI"): a typed row's save or
    // delete over a count another clerk or a scan changed or deleted since is refused. Empty
    // for a new row.
    core::StoredState loaded;
};

// The outcome of one scan.
enum class ScanOutcome {
    Nothing,       // an empty code
    PersonCounted, // a person's row got the increment (made when there was none)
    ProductChosen, // a stock barcode: the product changes ("Ürün Seçildi")
    NotFound,      // "Bu Barkodlu Personel Bulunamadı"
};

struct ScanResult
{
    ScanOutcome outcome = ScanOutcome::Nothing;
    int personRefNo = 0;
    int productRefNo = 0; // the new product of ProductChosen
};

QString barcodeLengthMessage();    // "BARKODUN 12 HANE OLMASI GEREKMEKTEDİR"
QString barcodeDuplicateMessage(); // "BU BARKODLU PERSONEL VAR"

class PersonnelProduction
{
public:
    explicit PersonnelProduction(db::Transaction& tr);

    // A 12-digit barcode: "9" and a random number below 999999 padded to 11 digits, drawn again
    // while any expense item has it. The draw is replaceable for tests.
    QString generateBarcode(const std::function<int()>& draw = {});
    // The barcode a personnel row may keep: empty stays empty; not 12 long or another item's
    // gives the message and an empty barcode. itemRefNo is the row's own key (0 for a new one).
    QString checkedBarcode(const QString& barcode, int itemRefNo, QString* message);

    // The counts of one day and product, with their persons.
    QList<ProductionCount> counts(const QDate& day, int product);
    // The counts in the range (the report page).
    QList<ProductionCount> report(const QDate& from, const QDate& to);
    // A row typed in the grid: written as it stands (insert or update by key). A stored row is
    // written over or deleted only as `loaded` shows it (core::requireUnchanged); the save hands
    // back the state it wrote in `c.loaded`.
    int saveCount(ProductionCount& c);
    void removeCount(int refNo, const core::StoredState& loaded = {});

    // Adds n to the count of (person, day, product), making the row when there is none.
    void addToCount(int person, const QDate& day, int product, const db::Decimal& n);
    // A scanned code (matched ignoring case): a person of the group counts n on the day and
    // product; else a stock barcode chooses the product; else not found.
    ScanResult scan(const QString& code, int personnelGroup, const QDate& day, int product,
                    const db::Decimal& n);

    // The stock cards a count can be of, by name.
    core::NamedKeys products();
    // The sales per sales person over the range (PERSONEL, KALEMADI, SATIS), by name.
    QList<QVariantMap> salesByPerson(const QDate& from, const QDate& to);

private:
    db::Transaction& tr_;
};

} // namespace expense
