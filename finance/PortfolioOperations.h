#pragma once
// The operations on single instruments of the portfolio after the bordereaux placed them:
// collecting a customer's instrument in cash or through the bank, paying the firm's own one in
// cash or from a bank, cancelling one, undoing the last of these, the operations list with its
// position filter and summary, the receipt sentence and the bordereau history. One code for
// cheques and notes, by family.
//
// Every operation and its undo is one unit of work on the given transaction (position, amounts
// and ledger rows are committed retaining together, or on any error or refusal everything is
// rolled back and the error thrown on). Each changes the instrument only while it is still in
// the position the operation starts from, decided by the writing statement itself: a dialog
// opened before another clerk moved the instrument never collects it or posts twice.
#include "core/Refusal.h"
#include "core/StoredState.h"
#include "finance/PortfolioStore.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace db {
class Transaction;
}

namespace finance {

namespace portfolio {

// The operations of the collection dialog, numbered as its Mode.
enum class Operation { CashCollection = 0, BankCollection = 1, CashPayment = 2, BankPayment = 3 };
bool isOperationMode(int mode);

// The position filter of the operations list, in the order its items stand.
enum class ListFilter { All, Portfolio, AtBank, Guarantee, Paid, Collected, OwnGiven };
QStringList listFilterTexts(Family family); // "Tüm Çekler", ...

// The operation menu of the list, in its order.
enum class Command {
    CashCollection, // "Nakit Tahsilat"
    Cancel,         // "Çek İptali" / "Senet İptali"
    BankCollected,  // "Bankadan Tahsil Edildi"
    CashPaid,       // "Nakten Ödendi"
    BankPaid,       // "Bankadan Ödendi"
    Receipt,        // "Makbuz Yazdır"
    Undo,           // "Son İşlem İptali"
    History,        // "Çek Hareket Kartı" / "Senet Hareket Kartı"
};
constexpr int CommandCount = 8;
QStringList commandTexts(Family family);

// The commands the position of an instrument allows. enteredFrom is its GIRISCARI as stored
// (null when empty): an own cheque counts also with a 0 there, an own note only with none.
// The history is always allowed.
QList<Command> allowedCommands(Family family, const QString& position, const QVariant& enteredFrom);

// The position an operation gives, and the one an undo goes back to from a position that
// records an operation (empty for any other position).
QString positionOfOperation(Operation op);
QString positionBeforeOperation(const QString& position);

// The sentence of the printed receipt for an instrument in an operation position; empty for
// any other. The amount is written without thousands separators and with two decimals after a
// point ("1500.00 lira", "1500.50 lira"), so a fractional amount prints as it was collected.
QString receiptSentence(Family family, const QString& position, const QString& accountTitle,
                        const db::Decimal& amount);

// The ledger text of an operation row: due date, "-", number and the suffix, cut to 30.
QString operationLedgerText(const Instrument& i, const QString& suffix);

} // namespace portfolio

// A listed instrument with the titles of where it came from and where it last went, and its
// days to the working date (GUN) weighted by its amount (CARPIM).
struct OperationListRow
{
    Instrument data;
    QVariant enteredFrom; // GIRISCARI as stored (null when empty)
    QString firstTitle;   // UNVANI of GIRISCARI
    QString lastTitle;    // UNVANI of CARIREFNO
    int GUN = 0;
    db::Decimal CARPIM;
    // The instrument's row as the list read it: an operation, cancel or undo is refused when
    // another clerk changed it since (undid the operation and made another, for one).
    core::StoredState loaded;
};

// One movement of the history window.
struct HistoryRow
{
    QDate TARIH;
    QString BRDTIPI;
    QString EVRAKSERI;
    QVariant EVRAKNO;
    QString UNVANI;
};

class PortfolioOperations
{
public:
    PortfolioOperations(db::Transaction& tr, portfolio::Family family);

    portfolio::Family family() const { return family_; }

    // The instruments due between the dates (both included) whose position meets the filter,
    // by due date. Cheques without any movement row are deleted and left out (one unit of
    // work, committed retaining); notes are only read.
    QList<OperationListRow> list(const QDate& from, const QDate& to, portfolio::ListFilter filter,
                                 const QDate& workDate);

    // Collects or pays the instrument (bank: the paying bank of a bank payment). Refused when
    // the amount is not above 0, a bank payment has no bank, the instrument is no longer in
    // the position the operation starts from, or (core::requireUnchanged) it no longer reads as
    // `loaded` (the list's row) did.
    void collect(int refNo, portfolio::Operation op, const QDate& date, const db::Decimal& amount,
                 int bank = 0, const core::StoredState& loaded = {});
    // Cancels an instrument of the portfolio that came from no account; refused as collect.
    void cancel(int refNo, const core::StoredState& loaded = {});
    // Undoes the operation that gave the instrument the position the caller saw: its ledger
    // rows are deleted, the amounts cleared and the position set back. Refused when the
    // instrument is no longer in that position, and (core::requireUnchanged) when its operation is
    // no longer the one `loaded` read.
    void undo(int refNo, const QString& position, const core::StoredState& loaded = {});

    // The account the ledger rows of the instrument's current operation are on (0: none).
    static int operationAccount(const Instrument& i);

    // The movements of the instrument with their bordereaux, by bordereau date then key.
    QList<HistoryRow> history(int refNo);
    // The bank accounts, by title.
    QList<QPair<int, QString>> banks();
    QString accountTitle(int refNo);

private:
    [[noreturn]] void refuseMoved(const Instrument& i) const;
    Instrument loadOrRefuse(int refNo);

    db::Transaction& tr_;
    portfolio::Family family_;
};

// The refusals' texts (also shown by the windows).
QString operationMovedMessage(portfolio::Family family); // "%1 NOLU ÇEK BU ARADA ..."
QString operationGoneMessage(portfolio::Family family);  // "ÇEK BU ARADA SİLİNMİŞ, ..."
QString operationAmountMessage(portfolio::Operation op);
QString operationBankMessage();

} // namespace finance
