/*
 * Runs one dialog in two roles: the trade side given to the constructor picks the texts, the
 * object name and the report template, and is passed on to the stock query. The date, group and
 * brand boxes are the only state, so setting them from code works like the user's own choice.
 * list() hands buildReport() to the preview as a callback, and buildReport() reads the boxes when
 * it runs, queries the rows and fills the template. No rows are kept between two runs.
 */
#include "stock/ui/TopStokAnalizUn.h"

#include "core/DateRange.h"
#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/StandardMessages.h"
#include "core/ui/ReportPreviewing.h"
#include "db/DbError.h"
#include "platform/ui/report/Report.h"
#include "stock/StockLookups.h"
#include "stock/ui/AnalysisBoxes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TTopStokAnalizBase::TTopStokAnalizBase(db::Transaction& tr, stock::TradeSide side, QWidget* parent)
    : QDialog(parent), tr_(tr), side_(side)
{
    // The object name differs per side too, so each role can be told apart by name although both
    // share this constructor.
    const bool sales = side == stock::TradeSide::Sales;
    const QString title = sales ? QStringLiteral("Toplu Stok Satış Analizi")
                                : QStringLiteral("Toplu Stok Satınalma Analizi");
    setObjectName(sales ? QStringLiteral("TopStokAnalizFrm") : QStringLiteral("TopStkAlisAnFrm"));
    setWindowTitle(title);
    auto* header = new QLabel(
        QStringLiteral("<b>%1</b><br>%2")
            .arg(title, sales ? QStringLiteral("Seçilen Tarih Aralığındaki Stok Satış Raporu")
                              : QStringLiteral("Seçilen Tarih Aralığındaki Stok Satınalma Raporu")),
        this);
    from_ = analysis::dateBox(this, QStringLiteral("FromBox"));
    to_ = analysis::dateBox(this, QStringLiteral("ToBox"));
    QDate start, end;
    core::GetPeriodDateRange(0, start, end);
    setRange(start, end);
    group_ = new QComboBox(this);
    group_->setObjectName(QStringLiteral("GroupBox"));
    brand_ = new QComboBox(this);
    brand_->setObjectName(QStringLiteral("BrandBox"));
    // Both lookups share one try block: when the groups fail, the brands are not read either. The
    // error is shown and the constructor goes on, so the window still opens.
    try {
        analysis::fillKeyedBox(group_, StockLookups::groups(tr_));
        analysis::fillKeyedBox(brand_, StockLookups::brands(tr_));
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    auto* listButton = new QPushButton(QStringLiteral("&Listele"), this);
    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("Tarih Aralığı"), this), 0, 0);
    boxes->addWidget(from_, 0, 1);
    boxes->addWidget(to_, 0, 2);
    boxes->addWidget(new QLabel(QStringLiteral("Grup"), this), 1, 0);
    boxes->addWidget(group_, 1, 1, 1, 2);
    boxes->addWidget(new QLabel(QStringLiteral("Marka"), this), 2, 0);
    boxes->addWidget(brand_, 2, 1, 1, 2);
    boxes->addWidget(listButton, 3, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(boxes);
    layout->addStretch();
    resize(440, 220);
    connect(listButton, &QPushButton::clicked, this, &TTopStokAnalizBase::list);
}

void TTopStokAnalizBase::setRange(const QDate& from, const QDate& to)
{
    from_->setDate(from);
    to_->setDate(to);
}

void TTopStokAnalizBase::setGroup(int groupRefNo)
{
    analysis::setBoxKey(group_, groupRefNo);
}

void TTopStokAnalizBase::setBrand(int brandRefNo)
{
    analysis::setBoxKey(brand_, brandRefNo);
}

// The side chooses the template file, and the callback supplies its data. The result and the error
// text come from buildFilledTemplate().
bool TTopStokAnalizBase::buildReport(Report& report, QString* error)
{
    const QString name = side_ == stock::TradeSide::Sales ? QStringLiteral("topstokan.frf")
                                                          : QStringLiteral("topstkalis.frf");
    return buildFilledTemplate(
        report, name,
        [&](Report& report) {
            // The criteria are taken from the boxes here, inside the callback, and not when the
            // window was opened.
            const QList<stock::BulkStockRow> rows =
                stock::bulkStockAnalysis(tr_, side_, from_->date(), to_->date(),
                                         analysis::boxKey(group_), analysis::boxKey(brand_));
            // The column order must match the value order in appendRow() below, since values are
            // paired with names by position only.
            ReportDataset list({QStringLiteral("STOKREFNO"), QStringLiteral("STOKLOOK"),
                                QStringLiteral("MIKTAR"), QStringLiteral("BFIYAT"),
                                QStringLiteral("TUTAR")});
            for (const stock::BulkStockRow& r : rows)
                list.appendRow(
                    {r.STOKREFNO, r.STOKLOOK, r.MIKTAR.toVariant(), r.BFIYAT, r.TUTAR.toVariant()});
            // The dataset and variable names form the contract with the template: BTarih carries
            // the start date and STarih the end date. Renaming one here needs the same change
            // there.
            report.data().setDataset(QStringLiteral("StkList"), list);
            report.data().setVariable(QStringLiteral("BTarih"), from_->date());
            report.data().setVariable(QStringLiteral("STarih"), to_->date());
        },
        error);
}

void TTopStokAnalizBase::list()
{
    // The callback captures only the window and takes the report as an argument, so the preview
    // decides which report object gets filled.
    previewBuiltReport(this, windowTitle(), [this](Report& report, QString* error) {
        return buildReport(report, error);
    });
}
