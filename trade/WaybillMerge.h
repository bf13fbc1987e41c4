#pragma once
// The waybills an invoice window may take over ("İrsaliye Seçimi"), merging several waybills of
// one account into the last of them, and undoing such a merge from the archive (IRSARSIV,
// IRSARKALEM). Merge and undo are one unit of work each on the transaction they are given:
// everything is written and committed retaining, or on any error rolled back retaining and
// the error thrown on (DbError).
#include "core/DocumentNumberClaims.h"
#include "trade/IrsFatPosting.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace db {
class Transaction;
}

namespace trade {

// One row of the selection list.
struct WaybillRow
{
    int REFNO = 0;
    QString TIPI;
    int CARIREFNO = 0;
    QString UNVANI;
    QDate IRTARIHI;
    QString IRSERI;
    QVariant IRNO;
    QDate IRHRKTAR;
    QString TOPE;
    // The general discount percentage, every digit its column holds; 0 when empty or not
    // above 0.
    db::ExactDouble ISKONTO;
};

class WaybillMerge
{
public:
    explicit WaybillMerge(db::Transaction& tr);

    // The uninvoiced waybills of the opener's direction ("Alış Faturası" lists purchase
    // waybills, "Satış Faturası" sales waybills), every account, by date, series and number.
    QList<WaybillRow> uninvoiced(WindowKind openerKind);
    // Whether the waybill is the result of a merge (archive rows point at it).
    bool isMerged(int refNo);

    // Why the rows, in the grid's order with the target last, cannot be merged; nullopt when
    // they can. Checked in this order: one account, one discount, a target that is no merge
    // result itself, no colour/size splits or serial numbers on any of them.
    std::optional<core::Refusal> mergeRefusal(const QList<WaybillRow>& selected);
    // Archives every selected waybill and moves the lines of all but the last into the last;
    // lines of the same stock, price, VAT rate and measures add up. Returns the target's key.
    // Refused (core::RefusalError, nothing written) as mergeRefusal refuses the waybills as
    // stored, and (naming the order) when a waybill merged away holds lines that close an order.
    int merge(const QList<WaybillRow>& selected);
    // Takes a merged waybill apart: the archived waybills come back under new keys and the
    // merged one goes. Returns the new keys. Refused (core::RefusalError with undoRefusal's
    // refusal) when a restored number is taken meanwhile, and (naming the order) when the
    // restored waybill would hold less than order closings took of the merged one.
    QList<int> undo(int mergedRefNo);
    // Why the merge cannot be undone: a delivery against its lines, serial numbers the merged
    // waybill holds (serialsHeldMessage), the merged waybill changed since the merge
    // (changedSinceMergeRefusal), or another sales waybill took one of the numbers merged away
    // (named with its date and account). nullopt when it can. The undo takes the archive rows
    // with it.
    std::optional<core::Refusal> undoRefusal(int mergedRefNo);
    static QString serialsHeldMessage(const QString& waybill);
    // The merged waybill no longer holds what the merge made of the archived waybills (its
    // lines or header changed, or it was invoiced): undone, that work would be lost. Named
    // with changedSinceMergeMessage; undoRefusal refuses it too.
    std::optional<core::Refusal> changedSinceMergeRefusal(int mergedRefNo);
    static QString changedSinceMergeMessage(const QString& waybill);
    // "<series>-<number> NOLU İRSALİYE".
    static QString waybillName(const QString& series, const QVariant& number);

    static QString mergeQuestion();
    // What a delivery against a line refuses ("... TESLİMATTA KULLANILIYOR, <text>!").
    static QString mergeDeliveredText();
    static QString undoDeliveredText();

private:
    // The rows with their kind, account and discount as stored.
    QList<WaybillRow> stored(const QList<WaybillRow>& selected);

    db::Transaction& tr_;
    core::DocumentNumberSync numbers_{tr_}; // the claim statements, prepared once
};

} // namespace trade
