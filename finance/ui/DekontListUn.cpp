/*
 * Lists the ledger rows of one voucher kind within a date range and returns the voucher the user
 * double-clicks. Every change of a date leads to reload(), which reads the rows, looks up the
 * account titles and refills the grid. Grid row n stands for rows_[n], which is how choose() gets
 * from a click to the voucher key. The caller runs the dialog and reads chosenRefNo() once it was
 * accepted.
 */
#include "finance/ui/DekontListUn.h"

#include "core/DateRange.h"
#include "core/MsgBox.h"
#include "core/StandardMessages.h"
#include "core/ui/FormHeader.h"
#include "db/DbError.h"
#include "finance/ui/KeyChoices.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/EnterEdits.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

TDekontListFrm::TDekontListFrm(db::Transaction& tr, finance::LedgerDocKind docKind, QWidget* parent)
    : QDialog(parent), tr_(tr), kind_(docKind)
{
    setObjectName(QStringLiteral("DekontListFrm"));
    setWindowTitle(QStringLiteral("Dekon Listesi"));
    start_ = new EnterDateEdit(this);
    end_ = new EnterDateEdit(this);
    grid_ = new QTableWidget(0, 7, this);
    grid_->setObjectName(QStringLiteral("DekontListGrid"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Tarih"), QStringLiteral("Cari"),
                                      QStringLiteral("Evrak Seri"), QStringLiteral("Evrak No"),
                                      QStringLiteral("Açıklama"), QStringLiteral("Borç"),
                                      QStringLiteral("Alacak")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Column 1 is the account title, the one that takes up the spare width.
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { choose(row); });

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Tarih Aralığı"), this));
    top->addWidget(start_);
    top->addWidget(end_);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeHeaderBand(QStringLiteral("Dekont Listesi"),
                                     QStringLiteral("Daha Önce Kesilmiş Dekontlara Ait Liste"),
                                     this));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 8);
    body->addLayout(top);
    body->addWidget(grid_, 1);
    layout->addLayout(body, 1);
    resize(760, 420);

    QDate start, end;
    core::GetDefaultDateRange(QStringLiteral("DekontListFrm"), 0, start, end);
    // Comes before the connections below and loads the first list itself.
    setRange(start, end);
    connect(start_, &QDateEdit::dateChanged, this, &TDekontListFrm::reload);
    connect(end_, &QDateEdit::dateChanged, this, &TDekontListFrm::reload);
}

void TDekontListFrm::setRange(const QDate& start, const QDate& end)
{
    // Without the blockers each setDate() would reload, the first time with a half-changed range:
    // going from January to February would briefly ask for 1 February to 31 January.
    const QSignalBlocker a(start_), b(end_);
    start_->setDate(start);
    end_->setDate(end);
    reload();
}

void TDekontListFrm::reload()
{
    // With an invalid date the list shown so far stays.
    if (!start_->date().isValid() || !end_->date().isValid())
        return;
    // Titles are collected once into a hash, so that each row needs a lookup and no query of its
    // own.
    QHash<int, QString> titles;
    try {
        rows_ = finance::VoucherPosting(tr_).list(kind_, start_->date(), end_->date());
        for (const auto& [key, title] : accountChoices(tr_))
            titles.insert(key, title);
    } catch (const db::DbError& e) {
        core::showError(e);
        return;
    }
    // The row count is set without clearing first; setItem() below replaces and deletes the old
    // item of each cell.
    grid_->setRowCount(rows_.size());
    for (int i = 0; i < rows_.size(); ++i) {
        const finance::VoucherListRow& r = rows_[i];
        // An account missing from the choices gives an empty title, and a null number gives an
        // empty cell instead of 0.
        const QStringList cells{r.TARIH.toString(QStringLiteral("dd.MM.yyyy")),
                                titles.value(r.CARIREFNO),
                                r.EVRAKSERI,
                                r.EVRAKNO.isNull() ? QString()
                                                   : QString::number(r.EVRAKNO.toLongLong()),
                                r.ACK,
                                platform::formatFixed(r.BORC, 2),
                                platform::formatFixed(r.ALACAK, 2)};
        // Odd days red, even days blue, so the days stand apart.
        const QColor colour = r.NUMARA % 2 == 1 ? QColor(Qt::red) : QColor(Qt::blue);
        // Columns 5 and 6 are debit and credit, aligned right like figures.
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setForeground(colour);
            if (c >= 5)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(i, c, item);
        }
    }
}

// Several rows can carry the same EVRAKREFNO, one for each voucher line, and all of them lead to
// the same voucher. A row outside the list leaves the dialog open; chosen_ stays 0 until a valid
// choice, which callers can test.
void TDekontListFrm::choose(int row)
{
    if (row < 0 || row >= rows_.size())
        return;
    chosen_ = rows_[row].EVRAKREFNO;
    accept();
}
