/*
 * Shows the income statement of a date range in six labelled figures. The constructor builds the
 * inputs and labels and sets the first range; report reads the inputs, has
 * expense::periodIncomeStatement calculate, and keeps the result in figures_, from which
 * showFigures fills the labels. setRange and chooseMethod change the inputs alone, so report must
 * follow before the figures match them.
 */
#include "expense/ui/GelTabUn.h"

#include "core/DateRange.h"
#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/FormHeader.h"
#include "core/ui/HelpHook.h"
#include "core/ui/ModuleOpeners.h"
#include "expense/PeriodIncome.h"
#include "expense/ui/ExpenseWindowParts.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/EnterEdits.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TGelTabFrm::TGelTabFrm(db::Transaction& tr, QWidget* parent) : QDialog(parent, Qt::Tool), tr_(tr)
{
    setObjectName(QStringLiteral("GelTabFrm"));
    setWindowTitle(QStringLiteral("Dönemsel Gelir Tablosu ve Kar Analizi"));
    setHelpContext(this, 1086);
    from_ = new EnterDateEdit(this);
    to_ = new EnterDateEdit(this);
    for (QDateEdit* d : {from_, to_}) {
        d->setCalendarPopup(true);
        setUpDateBox(d);
    }
    method_ = new QComboBox(this);
    method_->setObjectName(QStringLiteral("MaliyetTipi"));
    // The order of these entries must follow the values of core::CostMethod, because chooseMethod
    // and report cast between the index and the enum without a lookup.
    method_->addItems({QStringLiteral("FİFO ( İlk Giren İlk Çıkar )"), QStringLiteral("ORTALAMA")});
    auto* run = new QPushButton(QStringLiteral("&Raporla"), this);
    connect(run, &QPushButton::clicked, this, &TGelTabFrm::report);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Tarih Aralığı"), this), 0, 0);
    top->addWidget(from_, 0, 1);
    top->addWidget(to_, 0, 2);
    top->addWidget(new QLabel(QStringLiteral("Maliyet Hesap Tipi"), this), 1, 0);
    top->addWidget(method_, 1, 1, 1, 2);
    top->addWidget(run, 0, 3, 2, 1);
    top->setColumnStretch(4, 1);

    auto* group = new QGroupBox(QStringLiteral("Gelir Tablosu"), this);
    auto* figures = new QGridLayout(group);
    const QStringList captions{
        QStringLiteral("Brüt Satışlar"),
        QStringLiteral("Satışların Maliyeti"),
        QStringLiteral("Brüt Satış Karı veya Zararı"),
        QStringLiteral("Faaliyet Giderleri"),
        QStringLiteral("Faaliyet Karı veya Zararı"),
        QStringLiteral("Verimlilik ( Faaliyet Karı veya Zararı / Brüt Satışlar )")};
    // The value labels join values_ in caption order, and showFigures fills them by position. A
    // caption added or moved here needs the same change there.
    for (int i = 0; i < captions.size(); ++i) {
        figures->addWidget(new QLabel(captions[i], group), i, 0);
        auto* value = new QLabel(group);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(140);
        figures->addWidget(value, i, 1);
        values_ << value;
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeHeaderBand(
        QStringLiteral("Dönemsel Gelir Tablosu ve Kar Analizi"),
        QStringLiteral("Seçilen Tarih Aralığındaki Satışlar, Maliyetleri, Giderler ve Kar Analizi"),
        this));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 8);
    body->addLayout(top);
    body->addWidget(group);
    body->addStretch(1);
    layout->addLayout(body, 1);
    resize(560, 340);

    // Both dates hold the work date before GetDefaultDateRange gets them, so that day is the range
    // if it leaves them alone.
    QDate from = core::session().WorkDate, to = core::session().WorkDate;
    core::GetDefaultDateRange(QStringLiteral("GelTabFrm"), 0, from, to);
    from_->setDate(from);
    to_->setDate(to);
    // Needs the labels in values_, so it comes after they are built; it shows figures_ in its
    // initial state.
    showFigures();
}

void TGelTabFrm::setRange(const QDate& from, const QDate& to)
{
    from_->setDate(from);
    to_->setDate(to);
}

void TGelTabFrm::chooseMethod(core::CostMethod method)
{
    method_->setCurrentIndex(static_cast<int>(method));
}

// On a failure or an empty result the method returns before showFigures, so the window keeps the
// figures of the last successful report even though the inputs may now show another range.
void TGelTabFrm::report()
{
    // Qt stacks override cursors, so this one needs its own restore. That is done before a message
    // box opens, or the wait cursor would stay over the box.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const std::optional<finance::IncomeStatementFigures> f =
            expense::periodIncomeStatement(tr_, from_->date(), to_->date(),
                                           static_cast<core::CostMethod>(method_->currentIndex()));
        QApplication::restoreOverrideCursor();
        if (!f) {
            // The sales profit comes with the sales reports.
            core::ShowMsgBox(moduleNotAvailableMessage(), moduleNotAvailableCaption());
            return;
        }
        figures_ = *f;
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        core::showError(e);
        return;
    }
    showFigures();
}

// The first five labels take the amounts in the order of the captions. The ratio gets a percent
// sign but is not multiplied by 100, so it must arrive as a percentage; without a ratio the sixth
// label is emptied, which also clears the one from an earlier report.
void TGelTabFrm::showFigures()
{
    const db::Decimal amounts[] = {figures_.grossSales, figures_.costOfSales, figures_.grossProfit,
                                   figures_.operatingExpenses, figures_.operatingProfit};
    for (int i = 0; i < 5; ++i)
        values_[i]->setText(platform::formatFixed(amounts[i], 2));
    values_[5]->setText(figures_.ratio
                            ? QStringLiteral("%") + platform::formatFixed(*figures_.ratio, 2)
                            : QString());
}

// Returns the texts exactly as displayed, in caption order; the sixth is empty when there is no
// ratio.
QStringList TGelTabFrm::shownFigures() const
{
    QStringList out;
    for (const QLabel* v : values_)
        out << v->text();
    return out;
}
