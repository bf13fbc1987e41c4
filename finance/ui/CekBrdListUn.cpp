/*
 * Lists the stored bordereaux of one kind between two dates and hands the key of the chosen one to
 * a callback. The date defaults taken on showing and setRange both end in reload, as does a change
 * in either date box. reload fills rows_ and redraws the grid from it in the same order, so a grid
 * row number is also an index into rows_, which choose relies on.
 */
#include "finance/ui/CekBrdListUn.h"

#include "core/DateRange.h"
#include "core/MsgBox.h"
#include "core/StandardMessages.h"
#include "db/DbError.h"
#include "platform/NumberFormat.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace finance::portfolio;

TCekBrdListFrm::TCekBrdListFrm(db::Transaction& tr, const QString& bordroCaption,
                               std::function<void(int)> openBordereau, QWidget* parent,
                               Family family)
    : QDialog(parent), tr_(tr), family_(family), bordroCaption_(bordroCaption),
      openBordereau_(std::move(openBordereau))
{
    const bool note = family_ == Family::Note;
    setObjectName(note ? QStringLiteral("SenetBrdListFrm") : QStringLiteral("CekBrdListFrm"));
    setWindowTitle(note ? QStringLiteral("Senet Bordrosu Listesi")
                        : QStringLiteral("Çek Bordrosu Listesi"));
    from_ = new QDateEdit(this);
    to_ = new QDateEdit(this);
    for (QDateEdit* d : {from_, to_}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    grid_ = new QTableWidget(0, 5, this);
    grid_->setObjectName(QStringLiteral("BordereauGrid"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Tarih"), QStringLiteral("Evrak Seri"),
                                      QStringLiteral("Sıra No"), QStringLiteral("Cari"),
                                      QStringLiteral("Bordro Toplamı")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Tarih Aralığı"), this));
    top->addWidget(from_);
    top->addWidget(to_);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    resize(640, 420);
    connect(from_, &QDateEdit::dateChanged, this, &TCekBrdListFrm::reload);
    connect(to_, &QDateEdit::dateChanged, this, &TCekBrdListFrm::reload);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { choose(row); });
}

void TCekBrdListFrm::prepare()
{
    if (prepared_)
        return;
    QDate from, to;
    // The defaults are looked up by objectName, which the constructor sets by family; another
    // object name would ask for another window's defaults.
    core::GetDefaultDateRange(objectName(), 0, from, to);
    setRange(from, to);
}

void TCekBrdListFrm::showEvent(QShowEvent* event)
{
    prepare();
    QDialog::showEvent(event);
}

void TCekBrdListFrm::setRange(const QDate& from, const QDate& to)
{
    // Set here as well, so a range given before the window is shown is not replaced by the
    // defaults in prepare.
    prepared_ = true;
    // Unblocked, the two setDate calls could each run reload, the first with the new start and the
    // old end. Blocked, the pair costs one query.
    const QSignalBlocker a(from_), b(to_);
    from_->setDate(from);
    to_->setDate(to);
    reload();
}

void TCekBrdListFrm::reload()
{
    // Cleared first, so a title without a kind or a failed query leaves an empty grid and not the
    // rows of the previous range.
    rows_.clear();
    const int kind = kindOfTitle(family_, bordroCaption_);
    try {
        if (kind > 0)
            rows_ = finance::BordereauPosting(tr_, family_).list(kind, from_->date(), to_->date());
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    grid_->setRowCount(rows_.size());
    for (int row = 0; row < rows_.size(); ++row) {
        const finance::BordereauListRow& r = rows_[row];
        const QStringList cells{r.TARIH.toString(QStringLiteral("dd.MM.yyyy")), r.EVRAKSERI,
                                r.EVRAKNO.isNull() ? QString()
                                                   : QString::number(r.EVRAKNO.toDouble(), 'f', 0),
                                r.UNVANI, platform::formatNumber(r.total, QStringLiteral(",0.00"))};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(row, c, item);
        }
    }
    if (!rows_.isEmpty())
        grid_->setCurrentCell(0, 0);
}

void TCekBrdListFrm::choose(int row)
{
    // A row outside the list opens nothing but still closes the window. The callback runs before
    // accept, so a question it asks appears while the list is still open.
    if (row >= 0 && row < rows_.size() && openBordereau_)
        openBordereau_(rows_[row].REFNO);
    accept();
}
