#pragma once
// The delete and edit restrictions of the user (KISITLAMA, loaded at login into
// DeleteRestricted and EditRestricted) as the one test every data window makes before it
// writes, and the edit guard of the document windows. A refusal is
// "YETKİ SINIRLAMASI, LÜTFEN YÖNETİCİNİZ İLE GÖRÜŞÜNÜZ" under "Yetki" and nothing is written.
// Logic returns the refusal; windows check through core/ui/RefusalBoxes, which shows it.
// The restrictions bind every user who has a row, "ADMIN" included.
//
// Record windows (cards, receipts, lists that save one row):
//
//     void TXxxFrm::save()
//     {
//         if (!allowSaveRecord(record_.REFNO > 0)) // a new record always passes
//             return;
//         ...write in one TransactionScope...
//     }
//     void TXxxFrm::remove()
//     {
//         if (!allowDeleteRecord(record_.REFNO > 0)) // no stored record: nothing happens
//             return;
//         ...ask "... SİLİNECEK EMİN MİSİNİZ ?", delete...
//     }
//
// Document windows (waybills, invoices, instalment sales, receipts, vouchers) keep an
// EditGuard, so a restricted clerk can create a document and correct it right after saving
// but cannot change one loaded from the database:
//
//     EditGuard guard_;
//     after "&Yeni":                     guard_.arm();
//     after a stored document is loaded: guard_.arm();
//     on "&Kaydet", before writing:      if (!guard_.allowSave(doc_.REFNO > 0)) return;
//     after the save has committed:      guard_.disarm();
//     on "&Sil":                         if (!allowDeleteRecord(doc_.REFNO > 0)) return;
//
// Every function takes the restrictions of the running session unless it is given others.
#include "core/Refusal.h"
#include "core/Told.h"

#include <QString>

#include <optional>

namespace core {

struct Restrictions
{
    qint16 DeleteRestricted = 0; // 1: may not delete saved records
    qint16 EditRestricted = 0;   // 1: may not change saved records

    // The values the login loaded for the running session.
    static Restrictions ofSession();
};

QString restrictionMessage(); // "YETKİ SINIRLAMASI, LÜTFEN YÖNETİCİNİZ İLE GÖRÜŞÜNÜZ"
QString restrictionCaption(); // "Yetki"

// Saving a record: a new one always passes; a stored one is refused to an edit-restricted user.
std::optional<Refusal> saveRecordRefusal(bool storedRecord,
                                         const Restrictions& r = Restrictions::ofSession());

// Deleting a stored record: refused to a delete-restricted user. (Without a stored record there
// is nothing to delete, and nothing is said.)
std::optional<Refusal> deleteRecordRefusal(const Restrictions& r = Restrictions::ofSession());

// For logic that keeps what it tells for its window: whether the stored record may be deleted
// (false without one), a refusal kept in `told`.
bool deleteAllowed(bool storedRecord, Told& told,
                   const Restrictions& r = Restrictions::ofSession());

class EditGuard
{
public:
    void arm() { armed_ = true; }
    void disarm() { armed_ = false; }
    bool armed() const { return armed_; }

    // Saving the document: refused when the document has a key while the guard is armed and the
    // user is edit-restricted.
    std::optional<Refusal> saveRefusal(bool hasKey,
                                       const Restrictions& r = Restrictions::ofSession()) const;
    // The same for logic that keeps what it tells: whether the save may go on, a refusal kept
    // in `told`.
    bool allowSave(bool hasKey, Told& told,
                   const Restrictions& r = Restrictions::ofSession()) const;

private:
    bool armed_ = false;
};

} // namespace core
