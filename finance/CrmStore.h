#pragma once
// Memo records (CRM) of an account: warnings and reminders shown when the account is
// chosen on a document. Each change is committed retaining at once.
#include "core/StoredState.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Transaction;
}

namespace finance {

struct CariMemo
{
    int REFNO = 0;
    int CARIREFNO = 0;
    QString MEMTIPI;
    QString MEMO;
    QDate TARIH;
    qint16 AKTIF = 0; // 1 active; empty reads as 0
    // The stored row as it was read (named "HAFIZA KAYDI"): a save or delete over a memo
    // another clerk changed or deleted since is refused. Empty for a new memo.
    core::StoredState loaded;
};

namespace CrmStore {

// "YASAK", "DİKKAT", "HATIRLATMA", "ÖNEMLİ", "DİĞER".
const QStringList& memoTypes();

// A new memo of the account: today's date, active, "YASAK".
CariMemo newMemo(int cariRefNo);

// The account's memos, newest date first.
QList<CariMemo> memos(db::Transaction& tr, int cariRefNo);
// The active ones, for the document windows.
QList<CariMemo> activeMemos(db::Transaction& tr, int cariRefNo);

// Inserts (REFNO 0) or updates; the memo always belongs to `cariRefNo`. Both writes ask the
// account card's right ("CariTanitFrm") for the session's user before anything is written
// (core::RefusalError), whichever window calls them. A stored memo is written over or deleted
// only as `loaded` shows it (core::requireUnchanged); save hands back the state it wrote in
// `memo.loaded`.
void save(db::Transaction& tr, int cariRefNo, CariMemo& memo);
void remove(db::Transaction& tr, int refNo, const core::StoredState& loaded = {});

} // namespace CrmStore

} // namespace finance
