// "Yazdır" of the waybill and invoice window and the quick sale's print on saving: the checks
// and questions of the window, then the template filled by trade/InvoicePrint.
#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "core/ui/ReportPreviewing.h"
#include "platform/ui/report/Report.h"
#include "trade/InvoicePrint.h"
#include "trade/ui/IrsFatPanels.h"
#include "trade/ui/IrsFatUn.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

using core::mrYes;
using core::MsgDlgButton;
using core::MsgDlgType;
using core::programFolder;
using core::session;
using core::ShowMsgBox;
using trade::fillInvoiceReport;
using trade::InvoicePrint;
using trade::invoiceTemplateName;

// Goes through its checks in a fixed order and returns false at the first that stops it: a kind
// that is no sale, a date question not answered with Yes, or an unsaved document where the
// settings forbid printing it. Otherwise the result is that of the preview call at the end. save()
// calls it with direct set for a quick sale, the print button without it.
bool TIrsFatFrm::printInvoice(bool direct)
{
    if (!isSalesKind())
        return false;
    missingPanel_->hide();
    if (documentDate() != session().WorkDate &&
        ShowMsgBox(QStringLiteral("GÜNÜN TARİHİNDEN FARKLI BİR EVRAK YAZDIRIYORSUNUZ! EMİN "
                                  "MİSİNİZ ?   "),
                   QStringLiteral("Dikkat !"), 0, 0, MsgDlgType::Confirmation,
                   MsgDlgButton::Yes | MsgDlgButton::No) != mrYes)
        return false;
    // With this setting at 1 a document that has no REFNO yet is refused. With any other value the
    // unsaved document goes on to the template.
    if (header_.REFNO <= 0 && session().CompanySettings.KAYDETMEDENYAZMA == 1) {
        ShowMsgBox(QStringLiteral("FATURAYI YAZDIRMADAN ÖNCE KAYDETMENİZ GEREKİYOR"),
                   QStringLiteral("Dikkat"));
        return false;
    }
    // The header comes from the boxes through postingDocument(), and the lines and totals are the
    // window's own, so what prints is what the window shows, including changes not saved yet.
    InvoicePrint p;
    p.header = postingDocument().header;
    p.header.REFNO = header_.REFNO;
    p.series = seriesEdit_->text();
    p.number = numberEdit_->text();
    p.note = noteEdit_->text();
    p.person = personCombo_->currentText();
    p.lines = lines_;
    p.totals = &totals_;
    const QString name = invoiceTemplateName(programFolder());
    // The quick sale prints straight to the printer; the older template only previews.
    const bool newer = name.endsWith(QStringLiteral(".FR3"));
    return previewFilledTemplate(
        this, QString(), name,
        [&](Report& report) {
            tellWhileBuilding(
                fillInvoiceReport(report.reportTemplate(), report.data(), tr_, p, name));
        },
        direct && newer ? ReportOutput::DirectPrint : ReportOutput::Preview);
}
