// A new document prepared by another window (an order turned into an invoice): its header and
// lines are shown as typed, unsaved, for the clerk to complete and save.
#include "core/Session.h"
#include "trade/ui/IrsFatUn.h"
#include "trade/ui/TotalsBar.h"

#include <QDateEdit>
#include <QLineEdit>

using core::CompanySettingsRecord;
using core::session;
using db::Rate;
using trade::IrsFatDocument;

void TIrsFatFrm::showPreparedDocument(const IrsFatDocument& doc)
{
    prepare();
    newDocument();
    const QString series = header_.FATSERI;
    header_ = doc.header;
    header_.REFNO = 0;
    loaded_ = {};
    if (header_.FATSERI.isEmpty())
        header_.FATSERI = series;
    lines_->clear();
    lines_->context().newDocument = true;
    showHeader();
    const CompanySettingsRecord& cs = session().CompanySettings;
    if (cs.DVZKULLANIM == 1 && doc.alternateRate > Rate()) {
        lines_->context().alternateRate = doc.alternateRate;
        totalsBar_->setRate(doc.alternateRate);
        totals_.setAlternateRate(doc.alternateRate, true);
    }
    lines_->loadStored(doc.lines);
    totals_.setPriceBasis(lines_->priceBasis());
    totals_.setLines(lines_->totalsLines());
    ensureTrailingLine();
    showTotals();
    // Nothing of it is saved yet: the lines count as typed.
    editGuard_.arm();
    shownState_.clear();
}
