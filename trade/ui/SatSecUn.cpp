/*
 * Lists the document lines that can close an order line and writes a closing for the chosen one.
 * Showing the dialog loads the candidates once; select then keeps the current row and fills the
 * labels and the amount box from it. transfer reads the amount back from that box, checks it
 * against the candidate and the order's remainder, saves it and accepts the dialog. The index
 * current_ is -1 whenever no candidate is chosen.
 */
#include "trade/ui/SatSecUn.h"

#include "core/MsgBox.h"
#include "core/StandardMessages.h"
#include "core/ui/TypedNumberBox.h"
#include "db/DbError.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/NumberEditing.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The pattern asks for two decimals and up to three more where the quantity has them.
QString qty(const db::Decimal& v)
{
    return platform::formatNumber(v, QStringLiteral(",0.00###"));
}

} // namespace

TSatSecFrm::TSatSecFrm(db::Transaction& tr, const Options& options, QWidget* parent)
    : QDialog(parent), tr_(tr), options_(options)
{
    setObjectName(QStringLiteral("SatSecFrm"));
    setWindowTitle(QStringLiteral("Satış Seçim İşlemi"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Satış Seçim İşlemi"), this);
    title->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    layout->addWidget(title);
    layout->addWidget(
        new QLabel(QStringLiteral("Siparişte yapılacak kapamaya uygun evrak seçimi"), this));
    grid_ = new QTableWidget(0, 6, this);
    grid_->setObjectName(QStringLiteral("CandidateGrid"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Tarih"), QStringLiteral("Evrak Seri"),
                                      QStringLiteral("Evrak No"), QStringLiteral("Evrak Tipi"),
                                      QStringLiteral("Karşılama Miktarı"),
                                      QStringLiteral("B.Fiyat")});
    // The grid only serves to choose a row; the amount is typed in the box below it.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    layout->addWidget(grid_, 1);
    auto* box = new QGridLayout;
    total_ = new QLabel(this);
    used_ = new QLabel(this);
    amount_ = new EnterLineEdit(this);
    amount_->setObjectName(QStringLiteral("AmountEdit"));
    core::guardTypedNumber(amount_, {QStringLiteral("Aktarılacak Miktar")});
    setNumberInput(amount_, platform::NumberRule::decimal());
    box->addWidget(new QLabel(QStringLiteral("Seçili Evraktaki Toplam Miktar"), this), 0, 0);
    box->addWidget(total_, 0, 1);
    box->addWidget(
        new QLabel(QStringLiteral("Başka Siparişleri Kapatmakta Kullanılmış Miktar"), this), 1, 0);
    box->addWidget(used_, 1, 1);
    box->addWidget(new QLabel(QStringLiteral("Aktarılacak Miktar"), this), 2, 0);
    box->addWidget(amount_, 2, 1);
    layout->addLayout(box);
    auto* aktar = new QPushButton(QStringLiteral("&Aktar"), this);
    layout->addWidget(aktar);
    resize(640, 400);
    connect(aktar, &QPushButton::clicked, this, [this] { transfer(); });
    // The signal also carries the column and the previous cell; only the new row matters, and it
    // is -1 when no cell is current.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row) { select(row); });
}

void TSatSecFrm::showEvent(QShowEvent* event)
{
    // A caller may have loaded and chosen before showing the dialog. The flag keeps that choice
    // and the amount from being overwritten by a second load.
    if (!loaded_)
        load();
    QDialog::showEvent(event);
}

void TSatSecFrm::load()
{
    // Set before the read, so a failing read is reported once and not again at each show.
    loaded_ = true;
    try {
        candidates_ = trade::OrderClosing::candidates(tr_, options_.cariRefNo, options_.stockRefNo,
                                                      options_.orderDate, options_.orderType);
    } catch (const db::DbError& e) {
        core::showError(e);
        // After an error the dialog goes on with an empty list, which leaves the amount box
        // disabled.
        candidates_.clear();
    }
    // Changes to the grid could otherwise call select while the rows are still being filled. The
    // blocker holds to the end of the method, where select is called directly.
    const QSignalBlocker block(grid_);
    grid_->setRowCount(candidates_.size());
    for (int i = 0; i < candidates_.size(); ++i) {
        const trade::ClosingCandidate& c = candidates_[i];
        const QStringList cells{c.EVRAKTARIHI.toString(QStringLiteral("dd.MM.yyyy")),
                                c.EVRAKSERI,
                                QString::number(c.EVRAKNO, 'f', 0),
                                c.EVRAKTIPI,
                                qty(c.available),
                                platform::formatNumber(c.BFIYAT, QStringLiteral(",0.00##"))};
        for (int col = 0; col < cells.size(); ++col)
            grid_->setItem(i, col, new QTableWidgetItem(cells[col]));
    }
    select(candidates_.isEmpty() ? -1 : 0);
}

void TSatSecFrm::select(int row)
{
    // Rows outside the list become -1: with three candidates 0 to 2 are kept, while 3 and -1 both
    // mean no choice. This lets transfer index the list after testing only the sign.
    current_ = row >= 0 && row < candidates_.size() ? row : -1;
    if (current_ < 0) {
        total_->setText(qty(db::Decimal()));
        used_->setText(qty(db::Decimal()));
        amount_->setText(qty(db::Decimal()));
        amount_->setEnabled(false);
        return;
    }
    const trade::ClosingCandidate& c = candidates_[current_];
    amount_->setEnabled(true);
    total_->setText(qty(c.MIKTAR));
    used_->setText(qty(c.used()));
    // Proposes all that is still available on the document line. The text is made for editing,
    // unlike the formatted quantities of the two labels.
    amount_->setText(platform::editableNumberText(c.available));
}

void TSatSecFrm::setAmount(const db::Decimal& amount)
{
    // Only the box is changed, without a check; transfer judges the amount just as if it had been
    // typed.
    amount_->setText(platform::editableNumberText(amount));
}

QString TSatSecFrm::shownTotal() const
{
    return total_->text();
}

QString TSatSecFrm::shownUsed() const
{
    return used_->text();
}

bool TSatSecFrm::transfer()
{
    // Comes before the amount is read, so typed text that is not accepted ends the transfer here.
    if (!core::typedNumbersTaken(this))
        return false;
    const db::Decimal amount = core::typedNumberOf(amount_);
    // Nothing to close, and never a negative closing that would reopen the document line.
    if (current_ < 0 || !(amount > db::Decimal()))
        return false;
    const trade::ClosingCandidate& c = candidates_[current_];
    // The amount is held against both what the document line has available and what the order
    // still needs. A returned refusal is shown and the dialog stays open for another amount.
    if (const auto refusal =
            trade::OrderClosing::transferRefusal(amount, c.available, options_.remainder)) {
        core::showRefusal(*refusal);
        return false;
    }
    // Only a successful save goes on to accept; after a failed one the dialog stays open with the
    // same choice. The usual done message is skipped, as the closing dialog already shows the
    // success.
    if (!core::runSave(
            [&] {
                trade::OrderClosing::addClosing(tr_, options_.orderRefNo, options_.stockRefNo, c,
                                                amount, options_.remainder);
            },
            core::DoneMessage::Skip))
        return false;
    accept();
    return true;
}
