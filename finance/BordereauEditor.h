#pragma once
// What a cheque or note bordereau window does, without widgets: the bordereau in memory with
// its lines, numbering and opening by number, the line rules (moved lines locked, kinds that
// only pick, line defaults, removal, sequential instruments), picking, the summary, and the
// save and delete with their checks. What it has to tell the clerk it keeps for the window
// (takeTold) or hands over as a question; the window shows it; tests drive it.
#include "core/EditGuard.h"
#include "core/Question.h"
#include "core/Refusal.h"
#include "core/Told.h"
#include "db/Decimal.h"
#include "db/IntCount.h"
#include "finance/BordereauPosting.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

namespace db {
class Transaction;
}

namespace finance {

// "BİR SERİDE EN FAZLA 999 SENET OLUŞTURULABİLİR": a series of notes has 999 at most (some 83
// years of monthly notes), which keeps a mistyped count from filling the bordereau.
QString seriesCountTooLargeMessage();

class BordereauEditor
{
public:
    BordereauEditor(db::Transaction& tr, portfolio::Family family, int kind);

    portfolio::Family family() const { return doc_.family; }
    int kind() const { return doc_.kind; }
    QString title() const;
    LedgerDocKind ledgerKind() const;
    const Bordereau& document() const { return doc_; }
    const BordereauHeader& header() const { return doc_.header; }
    const QVector<BordereauLine>& lines() const { return doc_.lines; }
    bool saved() const { return doc_.header.REFNO > 0; }
    // Date and account are locked while any line is moved.
    bool headerLocked() const;
    // The header is being edited or inserted (a save has something to write).
    bool dirty() const { return dirty_; }
    core::EditGuard& guard() { return guard_; }

    // A new bordereau dated date (empty for "&Yeni", which leaves the date to the clerk).
    void newDocument(const QDate& date);
    // Loads a stored bordereau of this kind; false when there is none.
    bool open(int refNo);

    void setDate(const QDate& date);
    void setSeries(const QString& series); // upper-cased, at most 4 characters
    void setNumber(const QVariant& number);
    // False (nothing changes) while the header is locked.
    bool setAccount(int account);
    // Leaving the series box of a new bordereau: the next number of the series.
    void numberDocument();
    // Leaving the number box: a stored bordereau of this series, number and kind is opened.
    // While typed lines not yet saved would be lost, `ask` puts the question first; a No
    // empties the number. True when one was opened.
    bool numberEntered(const std::function<bool(const core::Question&)>& ask);

    // What the calls since the last take have to tell the clerk, in the order it arose: the
    // refusals of line edits, picking, the save and the delete, and the notice of a number
    // that does not count on. The window tells it (core::showRefusals); the list empties.
    QList<core::Refusal> takeTold();

    // Line edits. A refusal is kept to be told (takeTold) and returns false / -1.
    // A new typed line with the kind's default type; -1 in a kind that only picks.
    int appendLine();
    // Replaces the instrument data of a line (not its key); refused on a moved line, and in
    // a kind that only picks.
    bool editLine(int row, const Instrument& values);
    // The picked instruments become lines in that order; refused, adding nothing, when one
    // is a line already.
    bool pick(const QList<int>& instruments);
    // The grid's delete of a line.
    bool removeLine(int row);
    // "Sıralı Çek Oluştur": a line one month after the row's, numbered one higher.
    bool sequential(int row);
    // Whether the row may start a series (kinds 1 and 5, due date, amount and number filled);
    // the refusal is kept to be told.
    bool canSequence(int row) const;
    // "Sıralı Senet Oluştur": count lines after the last, each numbered one higher than the one
    // before and with its amount, type and debtor; due the row's day count months on, or days
    // after the one before. Returns the lines added (0 when count is not above 0). A count
    // above maxSeriesCount is refused (seriesCountTooLargeMessage(), kept to be told): no line
    // is added.
    enum class SeriesSpacing { DayInterval, SameDayEachMonth };
    static constexpr int maxSeriesCount = 999;
    int addSeries(int row, int count, SeriesSpacing spacing, int days);

    // The summary under the grid. A line change whose total would not fit an amount is
    // refused where it is made (the amount's message), so total() always fits.
    int count() const { return counts::asInt(doc_.lines.size()); }
    db::Decimal total() const;
    int averageDays() const { return averageDays_; }
    QDate averageDate() const;

    // "&Kaydet": checks, writes in one unit of work, says the outcome; true when saved.
    bool save();
    // "&Sil": checks, reverts and deletes in one unit of work, says the outcome, starts anew.
    bool remove();

private:
    // Keeps a message for the window to tell.
    void tell(const QString& message, const QString& caption) const;
    // Runs the line change; when the bordereau's total then does not fit an amount, the
    // change is undone and the amount's refusal is shown. False when refused.
    bool keepingTotal(const std::function<void()>& change);
    void takeLine(int row, const Instrument& values);
    void recalc();
    void appendFollowing(const Instrument& previous, const QDate& due);
    void reloadAfterSave(int refNo);
    bool lineStored(int row) const;

    db::Transaction& tr_;
    Bordereau doc_;
    core::EditGuard guard_;
    bool dirty_ = false;
    int averageDays_ = 0;
    mutable core::Told told_; // a const check keeps its refusal too
};

// The weighted average days of (due date, amount) rows from the base date, rounded to the
// nearest whole day with halves to the even number; nullopt when the amounts do not add up
// to more than 0.
std::optional<int> averageDueDays(const QList<QPair<QDate, db::Decimal>>& rows, const QDate& base);

// The next number of a decimal digit string, exact for any length ("0099" gives "100");
// nullopt when the text is not a digit string.
std::optional<QString> incrementDigits(const QString& number);

} // namespace finance
