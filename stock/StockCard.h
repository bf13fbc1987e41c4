#pragma once
// A stock card: its STOK row, its STOKDETAY row (picture and features) and its chain of
// alternative units STKALTBR. Saving writes all of them in one unit of work; the units are
// rewritten only when a list of them is given.
#include "core/Refusal.h"
#include "core/StoredState.h"
#include "stock/UnitFactor.h"
#include <QByteArray>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace db {
class Transaction;
}

namespace stock {

// Keys of 0 are stored as empty.
struct StockCardRecord
{
    int REFNO = 0; // 0 for a card not yet saved
    QString STOKADI;
    int GRUPREFNO = 0;
    int MARKAREFNO = 0;
    int BIRIMREFNO = 0;
    db::Decimal GARANTI; // months, NUMERIC(9,2)
    int TOPKDVREFNO = 0;
    int PERKDVREFNO = 0;
    QString BARKOD;
    int SERITAKIP = 0;
    int NETKONTROL = 1;
    int ONERI = 0;
    int RENKTAKIP = 0;
    int BEDENTAKIP = 0;
    QByteArray RESIM; // JPEG; empty = no picture
    QString OZELLIK;
    // What was read of the stored card (its row, detail and units) when it was loaded or last
    // saved: its save and delete are refused when another clerk changed or deleted it since.
    core::StoredState loaded;
};

// One link of the unit chain: ALTCARPAN of the previous unit make one of this unit.
struct AlternativeUnit
{
    int BRREFNO = 0;
    UnitFactor ALTCARPAN;
    UnitFactor CARPAN; // base units in one of this unit, filled by the chain (exactly)
};

// CARPAN of each row: ALTCARPAN times CARPAN of the row before (times 1 for the first).
void chainMultipliers(QVector<AlternativeUnit>& units);
// The previous unit of each row: the base unit for the first, else the unit of the row before.
QVector<int> previousUnits(const QVector<AlternativeUnit>& units, int baseUnit);

// EAN-13 check digit of twelve digits.
int ean13CheckDigit(const QString& twelveDigits);
// The barcode made from a number 0 <= n < 999999: "9", n padded to eleven digits, check digit.
QString autoBarcode(int n);

class StockCardStore
{
public:
    explicit StockCardStore(db::Transaction& tr);

    // The card with the state of the stored one read first (StockCardRecord::loaded).
    std::optional<StockCardRecord> load(int refNo);
    QVector<AlternativeUnit> loadUnits(int refNo);

    // A card typed by hand may not take a barcode another card holds; the import creates its
    // cards as the file lists them.
    enum class BarcodeCheck {
        RefuseTaken,
        None,
    };
    // Why a card of this name may not be saved: "STOK ADI GİRİLMEDEN KAYIT YAPILAMAZ".
    static std::optional<core::Refusal> saveRefusal(const QString& name);
    // Stores the card and its detail row; the units replace the stored ones when given and
    // not empty. Returns the card's key. A card saveRefusal refuses, and with RefuseTaken a
    // barcode another card holds (barcodeRefusal), is refused (core::RefusalError), nothing
    // written; so is a stored card's serial tracking switched while it has units
    // (trackingSwitchRefusal). A stored card is saved only over what card.loaded read
    // (core::requireUnchanged); card.loaded then holds what the save wrote.
    int save(StockCardRecord& card, const std::optional<QVector<AlternativeUnit>>& units,
             BarcodeCheck check = BarcodeCheck::RefuseTaken);

    // Why a stored card's serial tracking (SERITAKIP) may not be switched off or on as `card`
    // has it: the stock has serial-numbered units in stock, or units its documents issued (they
    // come back to stock when such a document is deleted or lowered). nullopt when it may.
    std::optional<core::Refusal> trackingSwitchRefusal(const StockCardRecord& card);

    bool hasMovements(int refNo);
    // Why the card may not be deleted: it moved ("BU STOK HAREKET GÖRMÜŞ,HAREKETLERİ SİLMEDEN
    // SİLİNEMEZ!"), or, although it never moved, a production recipe (as its
    // product or a material), a production order line, a sales or purchase order line, a
    // carried short delivery, a web-shop basket line, a serial number, a delivery, a personnel
    // production count or an archived waybill line still names it. The message names what
    // holds it; nullopt when nothing does.
    std::optional<core::Refusal> deleteRefusal(int refNo);
    // Deletes the card (its detail and units go with it); refused with deleteRefusal's refusal
    // (core::RefusalError) while something still names it, and like save() when the card is no
    // longer what `loaded` read.
    void remove(int refNo, const core::StoredState& loaded = {});
    // The stored card read now, named as its refusals name it.
    core::StoredState storedState(int refNo);
    // How a refusal names a stored card: "<name> STOK KARTI".
    static QString storedName(db::Transaction& tr, int refNo);

    // Another card (not exceptRefNo) with exactly this name / barcode.
    bool nameExists(const QString& name, int exceptRefNo = 0);
    bool barcodeExists(const QString& barcode, int exceptRefNo = 0);
    // The refusal naming the other card that already holds the barcode; nullopt for an empty
    // barcode or one no other card has. Barcode entry on a document must find one stock.
    std::optional<core::Refusal> barcodeRefusal(const QString& barcode, int exceptRefNo = 0);

    // A generated barcode no other card has; random() gives 0 <= n < 999999.
    QString uniqueBarcode(const std::function<int()>& random, int exceptRefNo = 0);

private:
    db::Transaction& tr_;
};

} // namespace stock
