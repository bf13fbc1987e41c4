/*
 * Shows the movements of an expense group or item over a date range, with opening balance, totals
 * and closing balance, and prints the same figures. A change of date, group or item leads to
 * recompute, which reads the boxes, stores the outcome in result_ and calls showResult. Grid,
 * labels and report all draw on result_, so the paper agrees with the screen. filling_ is raised
 * while code sets the boxes, so that one change made in several steps is computed once.
 */
#include "expense/ui/GiderHrkUn.h"

#include "core/DateRange.h"
#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/StandardMessages.h"
#include "core/ui/HelpHook.h"
#include "core/ui/ReportPreviewing.h"
#include "platform/NumberFormat.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/report/Report.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>

TGiderHrkFrm::TGiderHrkFrm(db::Transaction& tr, QWidget* parent, const QString& registryKey)
    : ExpenseWindow(tr, QStringLiteral("Gider Hareket Kartı"), parent, registryKey)
{
    setObjectName(QStringLiteral("GiderHrkFrm"));
    setHelpContext(this, 1076);
    addHeader(QStringLiteral("Gider Hareket Kartı"),
              QStringLiteral("Gider Grup ve Kalemlerine Ait Hareket Kartı"));
    from_ = new EnterDateEdit(this);
    to_ = new EnterDateEdit(this);
    for (QDateEdit* d : {from_, to_}) {
        d->setCalendarPopup(true);
        connect(d, &QDateEdit::dateChanged, this, [this] {
            if (!filling_)
                recompute();
        });
    }
    group_ = new QComboBox(this);
    group_->setObjectName(QStringLiteral("GiderGrubu"));
    item_ = new QComboBox(this);
    item_->setObjectName(QStringLiteral("GiderKalemi"));
    // The clerk's choice goes through chooseGroup to renew the item list too. filling_ keeps that
    // method's own changes to the boxes from coming back here.
    connect(group_, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            chooseGroup(chosenKey(group_));
    });
    connect(item_, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            recompute();
    });
    // Esc clears the item, never the group.
    auto* clearItem = new QAction(item_);
    // With WidgetShortcut, Esc is taken only while the item box itself has the focus. The shortcut
    // works because the action is also added to the box; being its child would not be enough.
    clearItem->setShortcut(Qt::Key_Escape);
    clearItem->setShortcutContext(Qt::WidgetShortcut);
    connect(clearItem, &QAction::triggered, this, [this] { chooseItem(0); });
    item_->addAction(clearItem);

    grid_ = new QTableWidget(0, 5, this);
    grid_->setObjectName(QStringLiteral("StatementGrid"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Tarih"), QStringLiteral("Gider Kalemi"),
                                      QStringLiteral("Açıklama"), QStringLiteral("Borç"),
                                      QStringLiteral("Alacak")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    grid_->setColumnWidth(1, 180);
    opening_ = new QLabel(this);
    opening_->setObjectName(QStringLiteral("Devir"));
    totals_ = new QLabel(this);
    closing_ = new QLabel(this);
    closing_->setObjectName(QStringLiteral("Sonuc"));
    addWindowAction(QStringLiteral("Gider Ekstresi Yazdır"), Qt::Key_F8, [this] { print(); });

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Tarih Aralığı"), this), 0, 0);
    top->addWidget(from_, 0, 1);
    top->addWidget(to_, 0, 2);
    top->addWidget(new QLabel(QStringLiteral("Gider Grubu"), this), 1, 0);
    top->addWidget(group_, 1, 1, 1, 2);
    top->addWidget(new QLabel(QStringLiteral("Gider Kalemi"), this), 2, 0);
    top->addWidget(item_, 2, 1, 1, 2);
    top->setColumnStretch(3, 1);
    auto* figures = new QHBoxLayout;
    figures->addWidget(new QLabel(QStringLiteral("Devir Bakiye"), this));
    figures->addWidget(opening_);
    figures->addStretch();
    figures->addWidget(new QLabel(QStringLiteral("Toplam Borç / Alacak"), this));
    figures->addWidget(totals_);
    figures->addStretch();
    figures->addWidget(new QLabel(QStringLiteral("Sonuç Bakiye"), this));
    figures->addWidget(closing_);
    body_->addLayout(top);
    body_->addWidget(grid_, 1);
    body_->addLayout(figures);
    addStatusPanels({QStringLiteral("F8 - Gider Ekstresi Yazdır")});
    resize(820, 560);

    QDate from, to;
    core::GetDefaultDateRange(QStringLiteral("GiderHrkFrm"), 0, from, to);
    // Without the flag each setDate could start a computation before the groups are loaded.
    filling_ = true;
    from_->setDate(from);
    to_->setDate(to);
    filling_ = false;
    reloadGroups();
    // result_ is still empty, so this only writes the empty figures. The first computation comes
    // with the window's activation or a choice by the clerk.
    showResult();
}

void TGiderHrkFrm::reloadGroups()
{
    const bool was = filling_;
    filling_ = true;
    try {
        fillKeyChoices(group_, expenseGroupChoices(tr_), true);
        // Read back after the refill, so the items belong to whatever group the box now shows;
        // with none the item list is emptied.
        const int group = chosenKey(group_);
        fillKeyChoices(item_, group > 0 ? expenseItemChoices(tr_, group) : KeyChoices(), true);
    } catch (const std::exception& e) {
        core::showError(e);
    }
    filling_ = was;
}

// Both dates change under the flag and recompute runs once at the end, with the full new range.
void TGiderHrkFrm::setRange(const QDate& from, const QDate& to)
{
    filling_ = true;
    from_->setDate(from);
    to_->setDate(to);
    filling_ = false;
    recompute();
}

// Selects the group as well as loading its items, so it serves both the clerk's choice and a call
// from code. It leaves filling_ down whatever it was before, so a call in the middle of another
// fill would end that fill's silence early.
void TGiderHrkFrm::chooseGroup(int group)
{
    filling_ = true;
    chooseKey(group_, group);
    try {
        fillKeyChoices(item_, group > 0 ? expenseItemChoices(tr_, group) : KeyChoices(), true);
        // An item of the former group must not narrow the new group's statement, so the choice
        // goes back to none.
        chooseKey(item_, 0);
    } catch (const std::exception& e) {
        core::showError(e);
    }
    filling_ = false;
    recompute();
}

// Key 0 stands for no item, which is what Esc in the item box passes. The recompute is called here
// because the box's own signal is muted.
void TGiderHrkFrm::chooseItem(int item)
{
    filling_ = true;
    chooseKey(item_, item);
    filling_ = false;
    recompute();
}

// Takes its input from the boxes and not from parameters, so the figures follow what the window
// shows. Callers therefore set the boxes first.
void TGiderHrkFrm::recompute()
{
    try {
        result_ = expense::ExpenseStatement(tr_).compute(chosenKey(group_), chosenKey(item_),
                                                         from_->date(), to_->date());
    } catch (const std::exception& e) {
        core::showError(e);
        // The old figures would stand beside choices they do not belong to, so a failure empties
        // the grid and the balances.
        result_ = {};
    }
    showResult();
}

void TGiderHrkFrm::showResult()
{
    grid_->setRowCount(result_.rows.size());
    for (int i = 0; i < result_.rows.size(); ++i) {
        const expense::ExpenseStatementRow& r = result_.rows[i];
        const QStringList cells{r.TARIH.toString(QStringLiteral("dd.MM.yyyy")), r.KALEM, r.ACK,
                                platform::formatNumber(r.BORC, ",0.00"),
                                platform::formatNumber(r.ALACAK, ",0.00")};
        for (int c = 0; c < cells.size(); ++c) {
            auto* cell = new QTableWidgetItem(cells[c]);
            // Columns 3 and 4 are the debit and credit amounts; right alignment lines up their
            // decimals.
            if (c >= 3)
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(i, c, cell);
        }
    }
    opening_->setText(result_.opening.text());
    totals_->setText(platform::formatNumber(result_.debitTotal, ",0.00") + QStringLiteral(" / ") +
                     platform::formatNumber(result_.creditTotal, ",0.00"));
    closing_->setText(result_.closing.text());
    // Puts the current row back at the top after a refill; an empty statement has no cell to
    // select.
    if (!result_.rows.isEmpty())
        grid_->setCurrentCell(0, 0);
}

// Uses result_ as last computed and does not query again. The dates come from the boxes, which
// agree with result_ because a date change is followed by recompute.
bool TGiderHrkFrm::buildReport(Report& report, QString* error) const
{
    return buildFilledTemplate(
        report, QStringLiteral("GEXT.FRF"),
        [&](Report& report) {
            // The template finds these values by name, so a variable, field or dataset renamed
            // here has to be renamed in GEXT.FRF too. Each balance goes over in three parts: the
            // amount, its type and its mark.
            ReportData& d = report.data();
            d.setVariable(QStringLiteral("BasTarih"), from_->date());
            d.setVariable(QStringLiteral("SonTarih"), to_->date());
            d.setVariable(QStringLiteral("Devir"), result_.opening.shown().toVariant());
            d.setVariable(QStringLiteral("Borc"), result_.debitTotal.toVariant());
            d.setVariable(QStringLiteral("Alacak"), result_.creditTotal.toVariant());
            d.setVariable(QStringLiteral("Bakiye"), result_.closing.shown().toVariant());
            d.setVariable(QStringLiteral("DevirTipi"), result_.opening.printType());
            d.setVariable(QStringLiteral("BakiyeTipi"), result_.closing.printType());
            d.setVariable(QStringLiteral("DevirIsareti"), result_.opening.mark());
            d.setVariable(QStringLiteral("BakiyeIsareti"), result_.closing.mark());
            ReportDataset rows({QStringLiteral("TARIH"), QStringLiteral("KALEMREFNO"),
                                QStringLiteral("KALEM"), QStringLiteral("ACK"),
                                QStringLiteral("BORC"), QStringLiteral("ALACAK")});
            // Values are matched to the columns by position, so the six here must keep the order
            // of the names above. KALEMREFNO is passed to the report although the grid does not
            // show it.
            for (const expense::ExpenseStatementRow& r : result_.rows)
                rows.appendRow({r.TARIH, r.KALEMREFNO, r.KALEM, r.ACK, r.BORC.toVariant(),
                                r.ALACAK.toVariant()});
            d.setDataset(QStringLiteral("GiderHrkTmp"), rows);
        },
        error);
}

void TGiderHrkFrm::print()
{
    // The preview gets a callback instead of a finished report; a failure to build travels back
    // through its result and the error text.
    previewBuiltReport(this, windowTitle(), [this](Report& report, QString* error) {
        return buildReport(report, error);
    });
}

void TGiderHrkFrm::changeEvent(QEvent* event)
{
    // Groups defined meanwhile are offered, and the figures follow what others saved.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !filling_) {
        // Both keys are read before the refill, which could otherwise lose the clerk's choice. The
        // group is put back first, since the items are loaded for it.
        const int group = chosenKey(group_), item = chosenKey(item_);
        filling_ = true;
        try {
            fillKeyChoices(group_, expenseGroupChoices(tr_), true);
            chooseKey(group_, group);
            fillKeyChoices(item_, group > 0 ? expenseItemChoices(tr_, group) : KeyChoices(), true);
            chooseKey(item_, item);
        } catch (const std::exception&) {
            // The choices shown stay; the next activation tries again.
        }
        filling_ = false;
        // Runs even when the refill failed, because movements may have changed although the
        // choices did not.
        recompute();
    }
    ExpenseWindow::changeEvent(event);
}
