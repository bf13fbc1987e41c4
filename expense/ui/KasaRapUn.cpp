/*
 * Shows the cash movements of a date range in a grid, with opening, totals, balance and exchange
 * difference below, and prints the same figures. A change of date, currency or point of sale leads
 * to recompute, which gathers the inputs, runs CashReport and keeps the outcome in result_.
 * showResult and buildReport both read result_, so screen and print show one calculation. While
 * filling_ is set, changes made by code do not start a calculation, and whoever sets it calls
 * recompute once afterwards.
 */
#include "expense/ui/KasaRapUn.h"

#include "core/CurrencyRates.h"
#include "core/DateRange.h"
#include "core/DateRangeRules.h"
#include "core/MasterLookups.h"
#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/FormHeader.h"
#include "core/ui/HelpHook.h"
#include "core/ui/ReportPreviewing.h"
#include "db/Query.h"
#include "expense/ui/ExpenseWindowParts.h"
#include "finance/ui/FormParts.h"
#include "platform/NumberFormat.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/report/Report.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTableWidget>

namespace {

// Says whether the rule table holds an entry whose FORMADI equals the key, ignoring case.
bool hasDateRule(const QString& key)
{
    for (const core::DateRangeRule& r : core::TarihTmp())
        if (r.FORMADI.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

TKasaRapFrm::TKasaRapFrm(db::Transaction& tr, const KeyChoices& salesPoints, QWidget* parent)
    : QDialog(parent, Qt::Tool), tr_(tr)
{
    setObjectName(QStringLiteral("KasaRapFrm"));
    setWindowTitle(QStringLiteral("Kasa Raporları"));
    setHelpContext(this, 1082);
    from_ = new EnterDateEdit(this);
    to_ = new EnterDateEdit(this);
    for (QDateEdit* d : {from_, to_}) {
        d->setCalendarPopup(true);
        // setDate emits dateChanged too, so without the filling_ test each date set by code would
        // run a whole report.
        connect(d, &QDateEdit::dateChanged, this, [this] {
            if (!filling_)
                recompute();
        });
    }
    currency_ = new QComboBox(this);
    currency_->setObjectName(QStringLiteral("ParaBirimi"));
    salesPoint_ = new QComboBox(this);
    salesPoint_->setObjectName(QStringLiteral("SatisNoktasi"));
    auto* salesPointLabel = new QLabel(QStringLiteral("Satış Noktası"), this);
    fillKeyChoices(salesPoint_, salesPoints, true);
    // Where the company has no points of sale the box is still created and filled but hidden, and
    // recompute then passes 0 instead of reading it.
    const bool points = core::session().SalesPointsExist == 1;
    salesPoint_->setVisible(points);
    salesPointLabel->setVisible(points);
    // Disabling the box also closes the way through code, because chooseSalesPoint tests isEnabled
    // before it changes anything.
    if (points && core::session().SalesPointRefNo > 0) {
        chooseKey(salesPoint_, core::session().SalesPointRefNo);
        salesPoint_->setEnabled(false); // a clerk of a point of sale sees only that point
    }
    // Connected only after the points were filled and the clerk's own one chosen. Those steps run
    // with filling_ still false, so an earlier connection would call recompute before the grid and
    // the labels exist.
    for (QComboBox* box : {currency_, salesPoint_})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (!filling_)
                recompute();
        });

    grid_ = new QTableWidget(0, 6, this);
    grid_->setObjectName(QStringLiteral("CashGrid"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Tarih"), QStringLiteral("Evrak Tipi"),
                                      QStringLiteral("Cari"), QStringLiteral("Açıklama"),
                                      QStringLiteral("Borç"), QStringLiteral("Alacak")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    grid_->setColumnWidth(1, 130);
    grid_->setColumnWidth(2, 200);
    opening_ = new QLabel(this);
    totals_ = new QLabel(this);
    balance_ = new QLabel(this);
    difference_ = new QLabel(this);
    final_ = new QLabel(this);
    memo_ = new QPlainTextEdit(this);
    memo_->setReadOnly(true);
    memo_->setMaximumHeight(48);
    auto* memoBox = new QGroupBox(QStringLiteral("  Kasa Son Durumu  "), this);
    (new QVBoxLayout(memoBox))->addWidget(memo_);

    auto* printAction = new QAction(QStringLiteral("Kasa Raporu Yazdır"), this);
    printAction->setShortcut(Qt::Key_F8);
    connect(printAction, &QAction::triggered, this, &TKasaRapFrm::print);
    addAction(printAction);
    // The context menu is built from the window's actions, so the print action is offered there as
    // well as on F8.
    setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Tarih Aralığı"), this), 0, 0);
    top->addWidget(from_, 0, 1);
    top->addWidget(to_, 0, 2);
    top->addWidget(new QLabel(QStringLiteral("Para Birimi"), this), 0, 3);
    top->addWidget(currency_, 0, 4);
    top->addWidget(salesPointLabel, 0, 5);
    top->addWidget(salesPoint_, 0, 6);
    top->setColumnStretch(7, 1);
    auto* figures = new QGridLayout;
    // Puts a caption in the given column and its value in the next, which is why the calls below
    // use even columns: caption 2 has its value in 3.
    const auto figure = [&](int row, int column, const QString& caption, QLabel* value) {
        figures->addWidget(new QLabel(caption, this), row, column);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        figures->addWidget(value, row, column + 1);
    };
    figure(0, 0, QStringLiteral("Devir Bakiye"), opening_);
    figure(0, 2, QStringLiteral("Toplam Borç / Alacak"), totals_);
    figure(0, 4, QStringLiteral("Bakiye"), balance_);
    figure(1, 2, QStringLiteral("Gerçekleşmiş Kur Farkı (+Kar;-Zarar)"), difference_);
    figure(1, 4, QStringLiteral("Sonuç Bakiye"), final_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeHeaderBand(QStringLiteral("Kasa Raporları"),
                                     QStringLiteral("Kasa Hareketleri Raporlama İşlemleri"), this));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 4);
    body->addLayout(top);
    body->addWidget(grid_, 1);
    body->addLayout(figures);
    body->addWidget(memoBox);
    layout->addLayout(body, 1);
    layout->addWidget(makeStatusPanels({QStringLiteral("F8 - Kasa Raporu Yazdır")}, this));
    resize(900, 600);

    // The currency and both dates are set under one guard, so opening the window costs one
    // calculation instead of one for each field. If the currencies can't be read, the error is
    // shown and the window still goes on to its dates and to recompute.
    filling_ = true;
    try {
        fillKeyChoices(currency_, keyChoicesOf(lookups::activeCurrenciesByKey(tr_)), false);
        chooseKey(currency_, core::baseCurrency(tr_));
    } catch (const std::exception& e) {
        core::showError(e);
    }
    // Without a date rule for this window the range is a single day, the session's work date.
    QDate from = core::session().WorkDate, to = core::session().WorkDate;
    if (hasDateRule(QStringLiteral("KasaRapFrm")))
        core::GetDefaultDateRange(QStringLiteral("KasaRapFrm"), 0, from, to);
    from_->setDate(from);
    to_->setDate(to);
    filling_ = false;
    recompute();
}

// Sets both ends before calculating once. Moving from 1-31 March to 1-31 May without the guard
// would first run a report from 1 May to 31 March.
void TKasaRapFrm::setRange(const QDate& from, const QDate& to)
{
    filling_ = true;
    from_->setDate(from);
    to_->setDate(to);
    filling_ = false;
    recompute();
}

// The calculation follows from the box's index change, so choosing the currency that is already
// chosen runs nothing.
void TKasaRapFrm::chooseCurrency(int currency)
{
    chooseKey(currency_, currency);
}

// Does nothing while the box is locked to the clerk's own point of sale.
void TKasaRapFrm::chooseSalesPoint(int salesPoint)
{
    if (salesPoint_->isEnabled())
        chooseKey(salesPoint_, salesPoint);
}

// Takes the inputs straight from the widgets, replaces result_ and redraws. Both outcomes end in
// showResult, so the grid and the figures agree with result_ even after an error.
void TKasaRapFrm::recompute()
{
    expense::CashReportParams p;
    p.from = from_->date();
    p.to = to_->date();
    p.reportCurrency = chosenKey(currency_);
    p.salesPoint = core::session().SalesPointsExist == 1 ? chosenKey(salesPoint_) : 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // A message raised during the calculation needs the normal pointer, so the wait cursor is
        // lifted for the box and set again after it. Qt stacks override cursors: each set must be
        // matched by one restore, and the handler leaves the depth as it found it.
        result_ = expense::CashReport(tr_).compute(p, [](const QString& message) {
            QApplication::restoreOverrideCursor();
            core::ShowMsgBox(message, QStringLiteral("DİKKAT"));
            QApplication::setOverrideCursor(Qt::WaitCursor);
        });
    } catch (const std::exception& e) {
        // Emptied so that neither the grid nor a later print keeps figures of the previous range
        // beside the new dates. The cursor is restored before the error box opens.
        result_ = {};
        QApplication::restoreOverrideCursor();
        core::showError(e);
        showResult();
        return;
    }
    QApplication::restoreOverrideCursor();
    showResult();
}

void TKasaRapFrm::showResult()
{
    // Setting the row count drops surplus rows of the previous result, and setItem replaces and
    // deletes the cells that remain.
    grid_->setRowCount(result_.rows.size());
    for (int i = 0; i < result_.rows.size(); ++i) {
        const expense::CashReportRow& r = result_.rows[i];
        const QStringList cells{r.TARIH.toString(QStringLiteral("dd.MM.yyyy")),
                                r.EVRAKTIPI,
                                r.CARI,
                                r.ACK,
                                platform::formatNumber(r.BORC, ",0.00"),
                                platform::formatNumber(r.ALACAK, ",0.00")};
        for (int c = 0; c < cells.size(); ++c) {
            auto* cell = new QTableWidgetItem(cells[c]);
            // Columns 4 and 5 hold the debit and credit amounts, aligned right so that their
            // decimals line up.
            if (c >= 4)
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(i, c, cell);
        }
    }
    opening_->setText(result_.opening.text());
    totals_->setText(platform::formatNumber(result_.debitTotal, ",0.00") + QStringLiteral(" / ") +
                     platform::formatNumber(result_.creditTotal, ",0.00"));
    balance_->setText(result_.balance.text());
    difference_->setText(platform::formatNumber(result_.exchangeDifference, ",0.00"));
    final_->setText(platform::formatNumber(result_.result, ",0.00"));
    memo_->setPlainText(result_.position);
    memo_->document()->setDefaultTextOption(QTextOption(Qt::AlignCenter));
}

// Fills the template from result_ as it stands and calculates nothing. The dates come from the
// edits, which agree with result_ because a change to them recalculates.
bool TKasaRapFrm::buildReport(Report& report, QString* error) const
{
    return buildFilledTemplate(
        report, QStringLiteral("KASAEXT.FRF"),
        [&](Report& report) {
            ReportData& d = report.data();
            d.setVariable(QStringLiteral("BasTarih"), from_->date());
            d.setVariable(QStringLiteral("SonTarih"), to_->date());
            // The opening goes out as a value here, while its mark travels apart in DEVIRTIPI of
            // the one-row dataset below.
            d.setVariable(QStringLiteral("Devir"), result_.opening.shown().toVariant());
            d.setVariable(QStringLiteral("Borc"), result_.debitTotal.toVariant());
            d.setVariable(QStringLiteral("Alacak"), result_.creditTotal.toVariant());
            d.setVariable(QStringLiteral("Sonuc"), result_.result.toVariant());
            d.setVariable(QStringLiteral("KurFarki"), result_.exchangeDifference.toVariant());
            // The position is cut to 100 characters here and again in SONDURUM, so a text of 130
            // loses its last 30 on paper while the memo shows it whole.
            d.setVariable(QStringLiteral("SonDurum"), result_.position.left(100));
            ReportDataset rows({QStringLiteral("TARIH"), QStringLiteral("EVRAKTIPI"),
                                QStringLiteral("CARI"), QStringLiteral("ACK"),
                                QStringLiteral("BORC"), QStringLiteral("ALACAK")});
            for (const expense::CashReportRow& r : result_.rows)
                rows.appendRow({r.TARIH, r.EVRAKTIPI, r.CARI, r.ACK, r.BORC.toVariant(),
                                r.ALACAK.toVariant()});
            d.setDataset(QStringLiteral("TmpSon"), rows);
            // A single row with the texts that belong to the report as a whole. SANOK takes at
            // most 30 characters of the chosen point's name and stays empty when the company has
            // no points of sale.
            ReportDataset one({QStringLiteral("SONDURUM"), QStringLiteral("DEVIRTIPI"),
                               QStringLiteral("BAKIYETIPI"), QStringLiteral("SANOK")});
            one.appendRow(
                {result_.position.left(100), result_.opening.mark(), result_.balance.mark(),
                 core::session().SalesPointsExist == 1 ? salesPoint_->currentText().left(30)
                                                       : QString()});
            d.setDataset(QStringLiteral("RaporTmp"), one);
        },
        error);
}

void TKasaRapFrm::print()
{
    previewBuiltReport(this, windowTitle(), [this](Report& report, QString* error) {
        return buildReport(report, error);
    });
}
