/*
 * Collects a date range and up to four filters in a dialog and turns them into a printed report.
 * The constructor fills the boxes and wires them so that a stock excludes a group or brand; the
 * setters keep the same rule for callers in code. list() opens the preview, which calls back into
 * buildReport(), and that reads the boxes, queries the movements and flattens the nested result
 * into three linked datasets. Key 0 stands for "nothing chosen" throughout.
 */
#include "stock/ui/StkHrkCDUn.h"

#include "core/DateRange.h"
#include "core/MasterLookups.h"
#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/StandardMessages.h"
#include "core/ui/HelpHook.h"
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

TStkHrkCDFrm::TStkHrkCDFrm(db::Transaction& tr, QWidget* parent) : QDialog(parent), tr_(tr)
{
    setObjectName(QStringLiteral("StkHrkCDFrm"));
    setWindowTitle(QStringLiteral("Cari Detaylı Stok Hareket Raporu"));
    setHelpContext(this, 1022);
    auto* header = new QLabel(QStringLiteral("<b>Stok Hareketleri ( Cari Detaylı )</b><br>Stoklara "
                                             "Ait Giriş ve Çıkışların Cari Bilgileri İle "
                                             "Birlikte Listelenmesi"),
                              this);
    from_ = analysis::dateBox(this, QStringLiteral("FromBox"));
    to_ = analysis::dateBox(this, QStringLiteral("ToBox"));
    QDate start, end;
    // Both dates are output arguments. The two date boxes must exist by now, because setRange()
    // writes straight into them.
    core::GetDefaultDateRange(QStringLiteral("StkHrkCDFrm"), 0, start, end);
    setRange(start, end);
    account_ = new QComboBox(this);
    stock_ = new QComboBox(this);
    group_ = new QComboBox(this);
    brand_ = new QComboBox(this);
    // One try covers the four queries, so a failure skips the boxes after it: if the groups fail,
    // the brands are not loaded either. The error is shown and the constructor carries on, so the
    // dialog still opens.
    try {
        analysis::fillKeyedBox(account_, lookups::accountsByName(tr_));
        analysis::fillKeyedBox(stock_, StockLookups::stocks(tr_));
        analysis::fillKeyedBox(group_, StockLookups::groups(tr_));
        analysis::fillKeyedBox(brand_, StockLookups::brands(tr_));
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    // With no stock chosen the group and brand stay as they are; otherwise both go back to index
    // 0, the blank choice.
    auto clearStockChoice = [this] {
        if (stock() == 0)
            return;
        group_->setCurrentIndex(0);
        brand_->setCurrentIndex(0);
    };
    // The activated signal comes from the user's choice and not from setCurrentIndex(). Clearing
    // one box here therefore cannot set off the other box's handler, and the setters have to apply
    // the rule themselves.
    connect(stock_, qOverload<int>(&QComboBox::activated), this, clearStockChoice);
    connect(account_, qOverload<int>(&QComboBox::activated), this, clearStockChoice);
    // Group and brand do not clear each other, so both can narrow the report together. Going back
    // to the blank entry leaves the stock alone.
    for (QComboBox* box : {group_, brand_})
        connect(box, qOverload<int>(&QComboBox::activated), this, [this, box] {
            if (analysis::boxKey(box) != 0)
                stock_->setCurrentIndex(0);
        });
    auto* listButton = new QPushButton(QStringLiteral("&Listele"), this);
    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("Tarih Aralığı"), this), 0, 0);
    boxes->addWidget(from_, 0, 1);
    boxes->addWidget(to_, 0, 2);
    const QList<std::pair<QString, QComboBox*>> rows{{QStringLiteral("Cari"), account_},
                                                     {QStringLiteral("Stok"), stock_},
                                                     {QStringLiteral("Grup"), group_},
                                                     {QStringLiteral("Marka"), brand_}};
    // Grid row 0 holds the dates, so entry i goes to row i + 1: the four filters take rows 1 to 4
    // and the button follows in row 5.
    for (int i = 0; i < rows.size(); ++i) {
        boxes->addWidget(new QLabel(rows[i].first, this), i + 1, 0);
        boxes->addWidget(rows[i].second, i + 1, 1, 1, 2);
    }
    boxes->addWidget(listButton, 5, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(boxes);
    layout->addStretch();
    resize(520, 280);
    connect(listButton, &QPushButton::clicked, this, &TStkHrkCDFrm::list);
}

void TStkHrkCDFrm::setRange(const QDate& from, const QDate& to)
{
    from_->setDate(from);
    to_->setDate(to);
}

// An account can be combined with a stock or with a group and brand, so the stock is left
// untouched here.
void TStkHrkCDFrm::setAccount(int accountRefNo)
{
    analysis::setBoxKey(account_, accountRefNo);
    if (stock() != 0) {
        group_->setCurrentIndex(0);
        brand_->setCurrentIndex(0);
    }
}

// Key 0 leaves group and brand as they are, so resetting the stock does not lose them.
void TStkHrkCDFrm::setStock(int stockRefNo)
{
    analysis::setBoxKey(stock_, stockRefNo);
    if (stockRefNo != 0) {
        group_->setCurrentIndex(0);
        brand_->setCurrentIndex(0);
    }
}

void TStkHrkCDFrm::setGroup(int groupRefNo)
{
    analysis::setBoxKey(group_, groupRefNo);
    if (groupRefNo != 0)
        stock_->setCurrentIndex(0);
}

void TStkHrkCDFrm::setBrand(int brandRefNo)
{
    analysis::setBoxKey(brand_, brandRefNo);
    if (brandRefNo != 0)
        stock_->setCurrentIndex(0);
}

int TStkHrkCDFrm::stock() const
{
    return analysis::boxKey(stock_);
}

int TStkHrkCDFrm::group() const
{
    return analysis::boxKey(group_);
}

int TStkHrkCDFrm::brand() const
{
    return analysis::boxKey(brand_);
}

// The lambda fills the report that buildFilledTemplate() passes to it; its parameter hides the
// outer one of the same name. The boxes are read inside the lambda, so the report takes their
// state at that moment.
bool TStkHrkCDFrm::buildReport(Report& report, QString* error)
{
    return buildFilledTemplate(
        report, QStringLiteral("STKHRKCD.FRF"),
        [&](Report& report) {
            stock::StockChoiceFilter choice;
            choice.stockRefNo = stock();
            choice.groupRefNo = group();
            choice.brandRefNo = brand();
            const QList<stock::StockAccountMovements> stocks = stock::stockMovementsByAccount(
                tr_, from_->date(), to_->date(), choice, analysis::boxKey(account_));
            // The three levels are linked by keys: each account group gets a number of its own, so
            // two accounts of one title stay apart.
            ReportDataset stockRows({QStringLiteral("REFNO"), QStringLiteral("STOKADI")});
            ReportDataset accountRows(
                {QStringLiteral("STOKREFNO"), QStringLiteral("GRUPNO"), QStringLiteral("CARI")});
            ReportDataset movementRows({QStringLiteral("GRUPNO"), QStringLiteral("CARI"),
                                        QStringLiteral("EVRAKTARIHI"), QStringLiteral("EVRAKSERI"),
                                        QStringLiteral("EVRAKNO"), QStringLiteral("GMIKTAR"),
                                        QStringLiteral("CMIKTAR"), QStringLiteral("GS")});
            // Runs on across all stocks and is not reset per stock. If the first stock has two
            // accounts they get 1 and 2, and the next stock's first account gets 3. Restarting at
            // 1 would link the movements of both stocks to the same number.
            int groupNo = 0;
            for (const stock::StockAccountMovements& s : stocks) {
                stockRows.appendRow({s.REFNO, s.STOKADI});
                for (const stock::AccountGroup& g : s.accounts) {
                    ++groupNo;
                    accountRows.appendRow({s.REFNO, groupNo, g.CARI});
                    for (const stock::AccountMovement& m : g.movements)
                        movementRows.appendRow({groupNo, g.CARI, m.EVRAKTARIHI, m.EVRAKSERI,
                                                m.EVRAKNO, m.GMIKTAR.toDouble(),
                                                m.CMIKTAR.toDouble(), m.GS});
                }
            }
            ReportData& data = report.data();
            data.setDataset(QStringLiteral("Stoklar"), stockRows);
            data.setDataset(QStringLiteral("DokTmp"), accountRows);
            data.setDataset(QStringLiteral("DokDetTmp"), movementRows);
            // An account row belongs to the stock whose REFNO equals its STOKREFNO.
            data.setDetailKey(QStringLiteral("DokTmp"), QStringLiteral("REFNO"),
                              QStringLiteral("STOKREFNO"));
            // Movements are linked by the running number alone; CARI is carried along as text and
            // plays no part in the link.
            data.setDetailKey(QStringLiteral("DokDetTmp"), QStringLiteral("GRUPNO"),
                              QStringLiteral("GRUPNO"));
            data.setVariable(QStringLiteral("BTarih"), from_->date());
            data.setVariable(QStringLiteral("STarih"), to_->date());
        },
        error);
}

// Captures just the dialog, so the filters are read when the preview asks for the report.
void TStkHrkCDFrm::list()
{
    previewBuiltReport(this, windowTitle(), [this](Report& report, QString* error) {
        return buildReport(report, error);
    });
}
