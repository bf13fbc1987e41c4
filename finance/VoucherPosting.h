#pragma once
// The vouchers of the ledger: debit, credit and transfer vouchers (DEKONT with one CARIHAREKET
// row per line) and the account-to-expense voucher (GIDEREVIRMAN with one credit row on the
// account, "Gidere Virman Dek.", and one GIDBORC row per line). Reading, numbering, the checks
// of a save, saving and deleting for all four kinds. Save and delete are each one unit of work
// on the given transaction: everything is written and committed retaining, or on any error
// rolled back retaining and the error thrown on to the caller.
#include "core/DocumentNumberClaims.h"
#include "core/Refusal.h"
#include "core/StoredState.h"
#include "db/Decimal.h"
#include "finance/LedgerDocKind.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace db {
class Transaction;
}

namespace finance {

struct VoucherLine
{
    int CARIREFNO = 0; // the account of a debit, credit or transfer line
    QString ACK;
    db::Decimal BORC;
    db::Decimal ALACAK;
    // An account-to-expense line debits an expense item instead of an account.
    int GIDGRPREFNO = 0; // the item's group
    int GIDKALREFNO = 0; // the item
    QString GIDLOOK{};   // item name, shown only

    // A grid row nobody typed into is no line.
    bool blank() const
    {
        return CARIREFNO <= 0 && GIDKALREFNO <= 0 && ACK.isEmpty() && BORC.isZero() &&
               ALACAK.isZero();
    }
};

struct Voucher
{
    int REFNO = 0; // 0 until saved
    // BorcDekontu, AlacakDekontu, VirmanDekontu (stored in DEKONT.EVRAKTIPI) or GidereVirmanDek.
    LedgerDocKind kind = LedgerDocKind::BorcDekontu;
    QDate TARIH;       // required by the save
    QString EVRAKSERI; // may be empty
    QVariant EVRAKNO;  // null when not numbered
    QString EVRACK;    // free note (not kept by an account-to-expense voucher)
    int CARIREFNO = 0; // the account an account-to-expense voucher credits
    int KREFNO = 0;    // the user who saved an account-to-expense voucher last
    QList<VoucherLine> lines;
    // What was read of the stored voucher when it was loaded or last saved: its save and
    // delete are refused when another clerk changed or deleted it since.
    core::StoredState loaded;

    // Whether this is an account-to-expense voucher (kept in GIDEREVIRMAN).
    bool toExpense() const;
    // Sums of the lines in hundredths; std::overflow_error when one leaves the range of an
    // amount.
    qint64 debitTotal() const;
    qint64 creditTotal() const;
};

// One ledger row of a voucher kind, as the voucher list shows it.
struct VoucherListRow
{
    int NUMARA = 0; // day number: 1 for the first date, growing when the date changes
    QDate TARIH;
    int CARIREFNO = 0;
    QString EVRAKTIPI;
    QString ACK;
    db::Decimal BORC;
    db::Decimal ALACAK;
    int EVRAKREFNO = 0;
    QString EVRAKSERI;
    QVariant EVRAKNO;
};

// One account-to-expense voucher of its list.
struct ExpenseVoucherListRow
{
    int REFNO = 0;
    QDate TARIH;
    QString CARI;
    QString EVRAKSERI;
    QVariant EVRAKNO;
};

class VoucherPosting
{
public:
    explicit VoucherPosting(db::Transaction& tr);

    // The checks of "&Kaydet" in their order. Debit, credit and transfer: a transfer voucher
    // must balance, a voucher needs lines and a date, every line its account (named by its row,
    // core/UnfinishedLine), and no amount may be negative. Account
    // to expense: lines, date, account. Before all of them, totals that do not fit an amount
    // refuse any kind.
    static std::optional<core::Refusal> check(const Voucher& v);
    // The ledger text of an account-to-expense voucher: the item names joined with "+" up to
    // 20 characters, then " vs.Gid.Ö.".
    static QString expenseLedgerText(const QList<VoucherLine>& lines);

    // The number proposed for a new voucher of the kind and series (1 for the first).
    qint64 nextNumber(LedgerDocKind kind, const QString& series);
    // The voucher of the kind with that series (an empty series: those without one) and
    // number, if there is one.
    std::optional<int> findByNumber(LedgerDocKind kind, const QString& series, double number);

    // The voucher of the kind with its lines; nullopt when there is none. Debit, credit and
    // transfer vouchers share one table: their kind comes from the header (nullopt too when
    // the header's is no ledger kind).
    std::optional<Voucher> load(LedgerDocKind kind, int refNo);
    // Writes the header (a new key for a new one), replaces its ledger rows (and the debit rows
    // of an account-to-expense voucher) and returns the key. Blank lines are left out. Throws
    // on a refusal of check().
    // A stored voucher is saved only over what v.loaded read (core::requireUnchanged).
    int save(const Voucher& v);
    // The state the last save() wrote, read inside its unit of work.
    const core::StoredState& savedState() const { return saved_; }
    // Deletes the header; the database removes its ledger rows and debit rows. Refused like
    // save() when the voucher is no longer what `loaded` read.
    void remove(LedgerDocKind kind, int refNo, const core::StoredState& loaded = {});
    // What a save or delete of the kind compares: the header, its ledger rows and (account to
    // expense) its debit rows, keys included; and the voucher read now by it.
    static core::StoredShape storedShape(LedgerDocKind kind);
    core::StoredState storedState(LedgerDocKind kind, int refNo);
    // "<series>-<number> NOLU DEKONT"; empty for a voucher that is gone.
    QString storedName(LedgerDocKind kind, int refNo);

    // The ledger rows of a debit, credit or transfer kind dated in the range, by date, with
    // their day numbers.
    QList<VoucherListRow> list(LedgerDocKind kind, const QDate& from, const QDate& to);
    // The account-to-expense vouchers dated in the range, by date.
    QList<ExpenseVoucherListRow> expenseList(const QDate& from, const QDate& to);
    // "Dekont İçerik Özeti" of an account-to-expense voucher: item name, two blanks and the
    // amount per line by item name, while the text is shorter than 350 characters, then
    // ".............".
    QString expenseSummary(int refNo);

private:
    db::Transaction& tr_;
    core::DocumentNumberSync numbers_{tr_}; // the claim statements, prepared once
    core::StoredState saved_;
};

} // namespace finance
