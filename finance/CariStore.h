#pragma once
// CARI and CARIEK: reading, saving and deleting account cards, and the account list the
// picker shows. Queries name their columns: the web-shop sign-in columns (NETKULADI,
// NETPAROLA, CARIWEB) are kept by the web-shop settings and never read here.
#include "core/Refusal.h"
#include "core/StoredState.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace db {
class Transaction;
}

namespace finance {

struct CariCard
{
    int REFNO = 0; // 0 for a card not saved yet
    int TIPREFNO = 0;
    QString UNVANI;
    QString YETKILI;
    QString ADRES;
    QString ILCE;
    QString IL;
    QString TEL1;
    QString TEL2;
    QString FAX;
    QString GSM;
    QString EMAIL;
    QString VERDAIRESI;
    QString VERGINO;
    QString ACK;
    int GRUPREFNO = 0; // 0 = no group
    int CPARABR = 0;   // 0 = no preferred currency
    // What was read of the stored card and its invoice address when it was loaded or last
    // saved: its save and delete are refused when another clerk changed or deleted it since.
    core::StoredState loaded;
};

// The invoice address of an account (at most one per account).
struct CariInvoiceAddress
{
    QString UNVAN;
    QString ADRES;
    QString ILCE;
    QString IL;
    QString VERDAIRESI;
    QString VERGINO;
    qint16 FATADRES = 0; // 1 = print this address on invoices
};

// One line of the account list.
struct CariListRow
{
    int REFNO = 0;
    QString UNVANI;
    QString TIPI; // the type's name
    QString TEL1;
    QString TEL2;
    QString YETKILI;
    QString FAX;
    QString GSM;
    QString EMAIL;
};

namespace CariStore {

// The card with the state of the stored one read first (CariCard::loaded).
std::optional<CariCard> load(db::Transaction& tr, int refNo);
std::optional<CariInvoiceAddress> loadInvoiceAddress(db::Transaction& tr, int cariRefNo);

// Why a card with this type and title may not be saved: "CARİ TİPİ SEÇİLMEDEN KAYIT
// YAPILAMAZ", "CARİ ÜNVANI GİRİLMEDEN KAYIT YAPILAMAZ"; nullopt when it may.
std::optional<core::Refusal> saveRefusal(int typeRefNo, const QString& title);
// Saves the card, and the invoice address when given, as one unit of work committed
// retaining; refused (core::RefusalError) as saveRefusal says. A new card draws its REFNO;
// the key is returned and set on the card only after the commit succeeded. A stored card is
// saved only over what card.loaded read (core::requireUnchanged); card.loaded then holds what
// the save wrote.
int save(db::Transaction& tr, CariCard& card, const std::optional<CariInvoiceAddress>& address);

// Whether the account has ledger rows (then it may not be deleted).
bool hasLedgerRows(db::Transaction& tr, int refNo);
// Why the card may not be deleted: it has ledger rows ("BU CARİ HAREKET GÖRMÜŞ, HAREKETLER
// SİLİNMEDEN SİLİNEMEZ"); nullopt when it may.
std::optional<core::Refusal> deleteRefusal(db::Transaction& tr, int refNo);
// Deletes the card with its invoice address and memos, committed retaining; refused
// (core::RefusalError) as deleteRefusal says, and like save() when the card is no longer what
// `loaded` read.
void remove(db::Transaction& tr, int refNo, const core::StoredState& loaded = {});

// Whether another card has this title, compared the Turkish way without regard to case.
bool titleExists(db::Transaction& tr, const QString& title);

// Every account ordered by title, with its type name.
QList<CariListRow> list(db::Transaction& tr);

// The account's title, contact and tax columns (UNVANI, YETKILI, ADRES, ILCE, IL, TEL1, TEL2,
// FAX, GSM, EMAIL, VERDAIRESI, VERGINO) by name, for prints and hints; empty when there is no
// such account.
QVariantMap contactFields(db::Transaction& tr, int refNo);

} // namespace CariStore

} // namespace finance
