// Saving and deleting in the waybill and invoice window: the checks and messages around the
// posting (IrsFatPosting), which does every write of a save or delete as one unit of work.
#include "core/AmountOverflow.h"
#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/TypedNumberBox.h"
#include "core/ui/UnsavedTyping.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "stock/StockKinds.h"
#include "trade/TradeKinds.h"
#include "trade/ui/IrsFatPanels.h"
#include "trade/ui/IrsFatUn.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

using core::allowDeleteRecord;
using core::DoneMessage;
using core::mrNo;
using core::mrYes;
using core::MsgDlgButton;
using core::MsgDlgType;
using core::runDelete;
using core::runSave;
using core::session;
using core::showDeleteDone;
using core::ShowMsgBox;
using core::showSaveDone;
using core::totalsOverflowMessage;
using db::DbError;
using db::Decimal;
using db::Rate;
using platform::MemTable;
using trade::IrsFatDocument;
using trade::IrsFatHeader;
using trade::IrsFatPosting;
using trade::LineDiscount;
using trade::StoredColourSize;
using trade::StoredLine;

namespace {

const QString kDikkat = QStringLiteral("Dikkat");

// The handler lives inside the function, so it exists from the first call, whichever file calls
// first. It is returned by reference so that setSaleCollectionHandler() can replace it. One
// handler serves every window, and an empty one means that save() ends with the ordinary done
// message.
std::function<void(const SaleCollection&)>& collectionHandler()
{
    static std::function<void(const SaleCollection&)> handler;
    return handler;
}

// Anything but Yes counts as a refusal, so closing the box without an answer deletes nothing.
bool ask(const QString& text)
{
    return ShowMsgBox(text, kDikkat, 0, 0, MsgDlgType::Confirmation,
                      MsgDlgButton::Yes | MsgDlgButton::No) == mrYes;
}

// Holds both the waybill's and the invoice's date, series, number and note, so a change on either
// side is noticed. These 17 values and the rate that documentState() adds make up kLinesAt; a
// field added here must raise that constant too.
QVariantList headerState(const IrsFatHeader& h)
{
    return {h.TIPI,     h.CARIREFNO, h.IRTARIHI, h.IRSERI, h.IRNO,
            h.IRHRKTAR, h.FATTARIHI, h.FATSERI,  h.FATNO,  h.ISKONTO.toCText(),
            h.TOPE,     h.DEPOREFNO, h.FATACK,   h.IRSACK, h.VADTAR,
            h.PERREFNO, h.FSEVKTAR};
}

// Where the lines start in a document state: the header fields and the rate come first.
constexpr int kLinesAt = 18;

// Gives 19 fixed values and then three for each colour/size split, so a line with two splits has
// 25. A split added or removed therefore changes the length and the comparison fails, as it
// should. The line's own REFNO is left out.
QVariantList lineState(const StoredLine& l)
{
    // Exact values compare as their units.
    QVariantList v{l.STOKREFNO,
                   l.MIKTAR.units(),
                   l.BFIYAT.toCText(),
                   l.KDVORAN,
                   l.GS,
                   l.MIKTARHESAP,
                   l.EN,
                   l.BOY,
                   l.ADET,
                   l.GEOMETRI,
                   l.YATCAP,
                   l.DIKCAP,
                   l.ALCEV,
                   l.EMIKTAR,
                   l.ACK,
                   l.hasDiscount,
                   l.GBFIYAT.units(),
                   l.ORANTEXT,
                   l.ORAN.units()};
    for (const StoredColourSize& c : l.colourSize)
        v << c.RENKREFNO << c.BEDENREFNO << c.MIKTAR.units();
    return v;
}

} // namespace

void setSaleCollectionHandler(std::function<void(const SaleCollection&)> handler)
{
    collectionHandler() = std::move(handler);
}

// Builds the document from what the boxes and the line table hold now, without changing the
// window. Saving, printing and the comparison for unsaved changes all read the window through
// here, so a new box that should be saved belongs here.
IrsFatDocument TIrsFatFrm::postingDocument() const
{
    IrsFatDocument doc;
    doc.windowKind = DocKind;
    // Starting from the header as loaded keeps the fields that have no box here, and the other
    // side's numbering: on an invoice the waybill's own date, series and number pass through
    // untouched.
    IrsFatHeader h = header_;
    if (IrsFatPosting::invoiceNumbered(DocKind)) {
        h.FATTARIHI = dateEdit_->date();
        h.VADTAR = date2Edit_->date();
        h.FATSERI = seriesText();
        h.FATNO = numberValue();
        h.FATACK = noteEdit_->text();
    } else {
        h.IRTARIHI = dateEdit_->date();
        h.IRHRKTAR = date2Edit_->date();
        h.IRSERI = seriesText();
        h.IRNO = numberValue();
        h.IRSACK = noteEdit_->text();
    }
    h.CARIREFNO = accountCombo_->currentData().toInt();
    h.DEPOREFNO = depotCombo_->currentData().toInt();
    h.TOPE = topeCombo_->currentData().toString();
    if (isSalesKind())
        h.PERREFNO = personCombo_->currentData().toInt();
    // isHidden() tells whether the box itself was hidden by applyKindLayout(). isVisible() would
    // also be false while the whole window is not on screen yet, and the date would be lost.
    if (!dispatchEdit_->isHidden())
        h.FSEVKTAR = dispatchEdit_->date();
    // A discount that is not above zero is written as the default value, so no negative percentage
    // leaves this method.
    h.ISKONTO =
        totals_.discountPercent().sign() > 0 ? totals_.discountPercent() : db::ExactDouble();
    doc.header = h;

    MemTable* t = lines_->table();
    auto value = [t](int row, const char* field) {
        return t->valueAt(row, t->fieldIndex(QString::fromLatin1(field)));
    };
    for (int row = 0; row < t->recordCount(); ++row) {
        StoredLine l;
        l.STOKREFNO = value(row, "STOKREFNO").toInt();
        l.MIKTAR = Decimal::fromVariant(value(row, "MIKTAR"));
        l.BFIYAT = db::ExactDouble::fromVariant(value(row, "BFIYAT"));
        // A row with nothing typed is no line; one with a quantity or a price but no stock
        // goes to the posting, which refuses it naming its row.
        if (l.STOKREFNO <= 0 && l.MIKTAR.isZero() && l.BFIYAT.isZero())
            continue;
        l.KDVORAN = value(row, "KDVORAN");
        l.GS = value(row, "GARANTI");
        l.MIKTARHESAP = value(row, "MIKTARHESABI").toString();
        l.EN = value(row, "EN");
        l.BOY = value(row, "BOY");
        l.ADET = value(row, "ADET");
        l.GEOMETRI = value(row, "GEO");
        l.YATCAP = value(row, "YATCAP");
        l.DIKCAP = value(row, "DIKCAP");
        l.ALCEV = value(row, "ALCEV");
        l.EMIKTAR = value(row, "EMIKTAR");
        l.REFNO = value(row, "STKHRKREFNO").toInt();
        l.ACK = value(row, "ACK").toString();
        // A discount entry whose text is empty is treated as no discount: hasDiscount stays unset
        // and the stored price and rate fields keep their defaults.
        if (const LineDiscount* d = lines_->discount(row); d && !d->ISKONTO.isEmpty()) {
            l.hasDiscount = true;
            l.GBFIYAT = d->BFIYAT;
            l.ORANTEXT = d->ISKONTO;
            l.ORAN = d->ORAN;
        }
        l.colourSize = lines_->colourSize(row);
        doc.lines.append(l);
    }
    doc.grandTotal = totals_.grandTotal();
    doc.alternateRate = lines_->context().alternateRate;
    doc.loaded = loaded_;
    return doc;
}

// Compares the typed lines with the line part of the last shown state. That part is empty after
// shownState_ was cleared, so there any line at all counts as unsaved. With no lines typed the
// answer is false, even if the shown document had some, because nothing typed could be lost.
bool TIrsFatFrm::hasUnsavedLines() const
{
    QVariantList lines;
    for (const StoredLine& l : postingDocument().lines)
        lines << QVariant(lineState(l));
    return !lines.isEmpty() && lines != shownState_.mid(kLinesAt);
}

// A flat list: 17 header values, the rate at index 17, then one element per line from index 18.
// Each line's list is wrapped in a QVariant; appended bare, its values would be spread into the
// outer list and the lines could not be cut off at kLinesAt.
QVariantList TIrsFatFrm::documentState() const
{
    const IrsFatDocument doc = postingDocument();
    QVariantList state = headerState(doc.header);
    state << doc.alternateRate.units();
    Q_ASSERT(state.size() == kLinesAt);
    for (const StoredLine& l : doc.lines)
        state << QVariant(lineState(l));
    return state;
}

// Call it last, once boxes, lines and rate are all filled. The snapshot taken here is what later
// counts as unchanged, so anything set afterwards looks like the clerk's typing.
void TIrsFatFrm::documentShown()
{
    editGuard_.arm();
    shownState_ = documentState();
    core::typingStored(this);
}

// The flag is set just for the length of this one save. Resetting it here covers the returns
// inside save() that leave early, so a refused save does not make the next plain one collect.
void TIrsFatFrm::saveAndCollect()
{
    collectAfterSave_ = true;
    save();
    collectAfterSave_ = false;
}

// Runs from the cheap checks to the write: the guard and the typed boxes, missing entries, totals,
// the posting's own refusal, then the save. Until the posting has succeeded, header_ and loaded_
// stay as they were, so the clerk can correct and try again.
void TIrsFatFrm::save()
{
    missingPanel_->hide();
    // The number box must be asked before postingDocument() reads it: for a number the box
    // refuses, numberValue() hands back the old one, and the document would be saved under that.
    if (!core::allowSave(editGuard_, header_.REFNO > 0) || !core::typedNumbersTaken(this))
        return;
    IrsFatDocument doc = postingDocument();
    IrsFatPosting posting(tr_);
    // Some refusals concern the number itself. Those empty the box so that another number can be
    // given.
    auto refuse = [this](const core::Refusal& r) {
        core::showRefusal(r);
        if (r.clearNumber)
            numberEdit_->clear();
    };
    if (const auto missing = IrsFatPosting::missingEntry(doc)) {
        refuse(*missing);
        return;
    }
    // A total that cannot be computed is never posted: what the boxes show would be stale.
    if (!lines_->totalsComputable()) {
        ShowMsgBox(totalsOverflowMessage(), QStringLiteral("DİKKAT"));
        return;
    }
    if (const auto refused = posting.saveRefusal(doc)) {
        refuse(*refused);
        return;
    }
    if (QuickSale)
        quick_ = trade::QuickSaleDefaults::afterSave(doc.header, session().CompanySettings);
    // A stored document in which nothing changed is not written again.
    if (header_.REFNO > 0 && documentState() == shownState_)
        return;

    if (!runSave(
            [&] {
                // A duplicate number is turned into a refusal the clerk can act on, and the save
                // ends with false. Every other database error is thrown on to runSave().
                try {
                    header_ = posting.save(doc);
                    loaded_ = posting.savedState();
                } catch (const DbError& e) {
                    const auto duplicate = IrsFatPosting::duplicateNumberError(e, DocKind);
                    if (!duplicate)
                        throw;
                    refuse(*duplicate);
                    return false;
                }
                return true;
            },
            DoneMessage::Skip))
        return;
    editGuard_.disarm();
    // Taken after header_ was replaced by the saved one, so a second save with nothing changed
    // stops before the write and leaving the window finds no difference.
    shownState_ = documentState();
    lines_->context().newDocument = false;
    if (QuickSale && session().ParamsKayittaYaz == QLatin1String("Evet"))
        printInvoice(true);
    // Only a sale is collected: a receipt on a supplier would add to what is owed to him.
    const bool collect = (collectAfterSave_ || QuickSale) && isSalesKind();
    if (!collect) {
        showSaveDone();
        return;
    }
    // Without a collection handler the save ends as every other save does: with its outcome.
    if (!collectionHandler()) {
        showSaveDone();
    } else {
        // Filled before newDocument() below, which empties the series and number boxes. The amount
        // is the total of the document that was posted.
        SaleCollection c;
        c.saleMode = QuickSale ? QStringLiteral("Hızlı") : QStringLiteral("Normal");
        c.cariRefNo = doc.header.CARIREFNO;
        c.docSeries = seriesEdit_->text();
        c.docNo = numberEdit_->text();
        c.amount = doc.grandTotal;
        c.opener = this;
        c.tr = &tr_;
        collectionHandler()(c);
    }
    collectAfterSave_ = false;
    if (QuickSale)
        newDocument();
}

// An invoice made from a waybill has three ways out: Yes deletes both, No turns the record back
// into the waybill, and closing the box without an answer leaves everything alone. A waybill that
// was already invoiced can be refused before the question is asked.
void TIrsFatFrm::deleteDocument()
{
    missingPanel_->hide();
    if (!allowDeleteRecord(header_.REFNO > 0))
        return;
    IrsFatPosting posting(tr_);
    // This box informs and does not ask; the delete goes on to its own question afterwards.
    if (isSalesKind() && posting.serialCount(header_.REFNO, DocKind) > 0)
        ShowMsgBox(
            QStringLiteral("Bu  evrak  ile  çıkışı yapılmış Seri  Numaralı  Ürünler mevcut,\r"
                           "aynı Seri Numaralı Ürünler, bu evraktan sonra stoğa tekrar\r"
                           "girmişse  ve  çıkışı  yapılmamış  ise  aynı  Seri Numaralı Ürün\r"
                           "stokta birden fazla görünür.                              "),
            QStringLiteral("DİKKAT"));
    if (const auto refusal = posting.instalmentSaleRefusal(header_.REFNO, DocKind)) {
        core::showRefusal(*refusal);
        return;
    }
    if (tradekind::isInvoiceWindowKind(DocKind)) {
        if (!ask(QStringLiteral("BU FATURA SİLİNECEK EMİN MİSİNİZ ?")))
            return;
        if (tradekind::isInvoicedWaybill(stock::docKindOf(header_.TIPI))) {
            const int answer =
                ShowMsgBox(QStringLiteral("BU FATURAYA BAĞLI İRSALİYEDE SİLİNSİNMİ ?"), kDikkat, 0,
                           0, MsgDlgType::Confirmation, MsgDlgButton::Yes | MsgDlgButton::No);
            if (answer == mrNo) {
                if (const auto refusal = posting.backToWaybillRefusal(header_.REFNO, DocKind)) {
                    core::showRefusal(*refusal);
                    return;
                }
                // Protected like the delete: a failure leaves nothing half changed.
                if (!runDelete([&] { posting.backToWaybill(header_.REFNO, DocKind, loaded_); },
                               DoneMessage::Skip))
                    return;
                newDocument();
                showDeleteDone();
                return;
            }
            if (answer != mrYes)
                return;
        }
    } else {
        if (const auto refusal = posting.invoicedWaybillRefusal(header_.REFNO, DocKind)) {
            core::showRefusal(*refusal);
            return;
        }
        if (!ask(QStringLiteral("BU İRSALİYE SİLİNECEK EMİN MİSİNİZ ?")))
            return;
    }
    fullDelete();
}

// The window is emptied after the delete has gone through, so a failed one leaves the document on
// screen. Emptying comes before the message, so the deleted document is no longer shown behind it.
void TIrsFatFrm::fullDelete()
{
    if (!runDelete([&] { IrsFatPosting(tr_).remove(header_.REFNO, DocKind, loaded_); },
                   DoneMessage::Skip))
        return;
    emptyAfterDelete();
    showDeleteDone();
    dateEdit_->setFocus();
}

// After a delete the window holds no document until "&Yeni".
void TIrsFatFrm::emptyAfterDelete()
{
    // Unlike newDocument() this proposes no number, sets no defaults and adds no free line.
    // header_ is reset before showHeader() because the boxes are filled from it.
    lines_->clear();
    header_ = IrsFatHeader();
    loaded_ = {};
    showHeader();
    seriesEdit_->clear();
    numberEdit_->clear();
    totals_.setLines({});
    totals_.clearDiscount();
    showTotals();
    shownState_.clear();
    core::typingStored(this);
}
