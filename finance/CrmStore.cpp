/*
 * Keeps an account's memos in CRM: lists them, prepares new ones, saves and deletes them. Each
 * listed memo carries the state of its row, which a save or delete compares with the stored row
 * before writing. Saving hands the new state back in the memo, so the same object can be saved
 * again without reloading the list.
 */
#include "finance/CrmStore.h"

#include "core/Clock.h"
#include "core/PostingRights.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <utility>

namespace finance {

namespace {

const QString kMemoName = QStringLiteral("HAFIZA KAYDI");

// The memo's row with the columns the lists read, so a listed row's state is the state a save
// reads again.
const core::StoredShape& memoShape()
{
    // The columns here and in the selects of memos() and activeMemos() must stay the same; a
    // column added to one of them alone would make a listed memo differ from its own stored row.
    static const core::StoredShape shape{
        QStringLiteral("CRM"),
        QStringLiteral("REFNO"),
        {{QStringLiteral("select REFNO, CARIREFNO, MEMTIPI, MEMO, TARIH, AKTIF from CRM "
                         "where REFNO = :R"),
          {}}}};
    return shape;
}

// The statement passed in must use :CARIREFNO and select the six columns of memoShape(), since the
// row is kept whole as the memo's state.
QList<CariMemo> read(db::Transaction& tr, const QString& sql, int cariRefNo)
{
    QList<CariMemo> list;
    for (const QVariantMap& r : db::Query::rows(tr, sql, {{"CARIREFNO", cariRefNo}})) {
        CariMemo m;
        m.REFNO = r.value("REFNO").toInt();
        m.CARIREFNO = r.value("CARIREFNO").toInt();
        m.MEMTIPI = r.value("MEMTIPI").toString();
        m.MEMO = r.value("MEMO").toString();
        m.TARIH = r.value("TARIH").toDate();
        m.AKTIF = static_cast<qint16>(r.value("AKTIF").toInt());
        // The nested braces mean one reading with one row, matching the single select of
        // memoShape(). No second query per memo is needed.
        m.loaded = core::StoredState::ofRows({{r}}, kMemoName);
        list.append(m);
    }
    return list;
}

// The memos are the account's own records, whichever window shows them (the account card, an
// order or invoice window): written with the account card's right.
const QString kAccountCommand = QStringLiteral("CariTanitFrm");

} // namespace

namespace CrmStore {

// The first entry is also the default: newMemo() and save() take it when no type is given, so
// reordering the list changes what such memos are stored as.
const QStringList& memoTypes()
{
    static const QStringList types{QStringLiteral("YASAK"), QStringLiteral("DİKKAT"),
                                   QStringLiteral("HATIRLATMA"), QStringLiteral("ÖNEMLİ"),
                                   QStringLiteral("DİĞER")};
    return types;
}

// REFNO stays 0 and nothing is written; the memo gets its key when save() inserts it.
CariMemo newMemo(int cariRefNo)
{
    CariMemo m;
    m.CARIREFNO = cariRefNo;
    m.MEMTIPI = memoTypes().first();
    m.TARIH = core::Clock::today();
    m.AKTIF = 1;
    return m;
}

// REFNO descending settles the order of memos with the same date, the higher key first.
QList<CariMemo> memos(db::Transaction& tr, int cariRefNo)
{
    return read(tr,
                QStringLiteral("select REFNO, CARIREFNO, MEMTIPI, MEMO, TARIH, AKTIF from CRM "
                               "where CARIREFNO = :CARIREFNO order by TARIH desc, REFNO desc"),
                cariRefNo);
}

// A memo whose AKTIF is NULL is left out here, although memos() still lists it with 0.
QList<CariMemo> activeMemos(db::Transaction& tr, int cariRefNo)
{
    return read(tr,
                QStringLiteral("select REFNO, CARIREFNO, MEMTIPI, MEMO, TARIH, AKTIF from CRM "
                               "where CARIREFNO = :CARIREFNO and AKTIF = 1 "
                               "order by TARIH desc, REFNO desc"),
                cariRefNo);
}

void save(db::Transaction& tr, int cariRefNo, CariMemo& memo)
{
    core::requireRight(kAccountCommand);
    db::TransactionScope scope(tr);
    int refNo = memo.REFNO;
    const bool isNew = refNo == 0;
    // A new memo has no stored row to compare, so it draws a key instead; a stored one must still
    // read as it did when listed.
    if (isNew)
        refNo = static_cast<int>(db::nextKey(tr, QStringLiteral("CRM")));
    else
        core::requireUnchanged(tr, memoShape(), refNo, memo.loaded, kMemoName);
    // The account comes from the parameter and not from the memo, so saving a stored memo under
    // another account moves it there. One map serves both the insert and the update, which use the
    // same six names.
    const QVariantMap p{{"REFNO", refNo},
                        {"CARIREFNO", cariRefNo},
                        {"MEMTIPI", memo.MEMTIPI.isEmpty() ? memoTypes().first() : memo.MEMTIPI},
                        {"MEMO", memo.MEMO},
                        {"TARIH", memo.TARIH},
                        {"AKTIF", memo.AKTIF}};
    db::Query::run(
        tr,
        isNew ? QStringLiteral("insert into CRM (REFNO, CARIREFNO, MEMTIPI, MEMO, TARIH, "
                               "AKTIF) values (:REFNO, :CARIREFNO, :MEMTIPI, :MEMO, "
                               ":TARIH, :AKTIF)")
              : QStringLiteral("update CRM set CARIREFNO = :CARIREFNO, MEMTIPI = :MEMTIPI, "
                               "MEMO = :MEMO, TARIH = :TARIH, AKTIF = :AKTIF "
                               "where REFNO = :REFNO"),
        p);
    // Read back before the commit but handed to the memo after it, so a failed save leaves the
    // memo with its old key and state.
    core::StoredState written = core::StoredState::read(tr, memoShape(), refNo, kMemoName);
    scope.commit();
    memo.loaded = std::move(written);
    memo.REFNO = refNo;
    memo.CARIREFNO = cariRefNo;
    // Brings the memo in line with the default type that was stored in place of the empty one.
    if (memo.MEMTIPI.isEmpty())
        memo.MEMTIPI = memoTypes().first();
}

// The comparison runs in the same scope as the delete, so a memo that reads differently from
// `loaded` is refused before its row is touched.
void remove(db::Transaction& tr, int refNo, const core::StoredState& loaded)
{
    core::requireRight(kAccountCommand);
    db::TransactionScope scope(tr);
    core::requireUnchanged(tr, memoShape(), refNo, loaded, kMemoName);
    db::Query::run(tr, QStringLiteral("delete from CRM where REFNO = :REFNO"), {{"REFNO", refNo}});
    scope.commit();
}

} // namespace CrmStore

} // namespace finance
