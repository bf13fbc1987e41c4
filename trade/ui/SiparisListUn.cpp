/*
 * Lists the orders of one type within a date range, optionally for one account, and lets the user
 * pick one. Changing a date or the account runs refresh(), which reads rows_ and fills the grid in
 * the same order, so a grid row is also an index into rows_. pick() stores the key of the chosen
 * order and closes the dialog, after which the opener reads it through selectedRefNo().
 */
#include "trade/ui/SiparisListUn.h"

#include "core/DateRange.h"
#include "core/MasterLookups.h"
#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "platform/ui/EnterEdits.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

TSiparisListFrm::TSiparisListFrm(db::Transaction& tr, int orderType, QWidget* parent)
    : QDialog(parent), tr_(tr), orderType_(orderType)
{
    setObjectName(QStringLiteral("SiparisListFrm"));
    setWindowTitle(QStringLiteral("Sipariş Listesi"));
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    from_ = new EnterDateEdit(this);
    to_ = new EnterDateEdit(this);
    account_ = new EnterComboBox(this);
    account_->setMinimumWidth(240);
    head->addWidget(new QLabel(QStringLiteral("Tarih Aralığı"), this));
    head->addWidget(from_);
    head->addWidget(to_);
    head->addWidget(new QLabel(QStringLiteral("Cari"), this));
    head->addWidget(account_, 1);
    layout->addLayout(head);
    grid_ = new QTableWidget(0, 5, this);
    grid_->setObjectName(QStringLiteral("ListGrid"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Tarih"), QStringLiteral("Cari"),
                                      QStringLiteral("Seri"), QStringLiteral("No"),
                                      QStringLiteral("Onay")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The customer column takes the spare width; the others keep their own size.
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(grid_, 1);
    resize(640, 420);
    // The blank entry with key 0 means no particular customer. It is added before the accounts are
    // read, so the list still works without them if that read fails.
    account_->addItem(QString(), 0);
    try {
        for (const core::NamedKey& a : lookups::accountsByName(tr_))
            account_->addItem(a.name, a.refNo);
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    // Connected only after the combo box is filled: adding the first item to an empty QComboBox
    // makes it current and emits currentIndexChanged, which would start a read inside the
    // constructor.
    connect(from_, &QDateEdit::dateChanged, this, &TSiparisListFrm::refresh);
    connect(to_, &QDateEdit::dateChanged, this, &TSiparisListFrm::refresh);
    connect(account_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TSiparisListFrm::refresh);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { pick(row); });
}

void TSiparisListFrm::showEvent(QShowEvent* event)
{
    // The default range is applied on the first show only, so a list shown again keeps the dates
    // the user entered. It also replaces any range set before that first show.
    if (!shownOnce_) {
        shownOnce_ = true;
        QDate from, to;
        core::GetDefaultDateRange(QStringLiteral("SiparisListFrm"), 0, from, to);
        setRange(from, to);
    }
    QDialog::showEvent(event);
}

void TSiparisListFrm::setRange(const QDate& from, const QDate& to)
{
    // Each setDate() could start a read of its own, the first with the new start and the old end.
    // With both signals blocked there is one read for the finished range.
    const QSignalBlocker a(from_), b(to_);
    from_->setDate(from);
    to_->setDate(to);
    refresh();
}

void TSiparisListFrm::setAccount(int cariRefNo)
{
    // findData() returns -1 for an unknown key, and qMax turns that into 0, the blank entry. The
    // read follows from the index change, so choosing the entry that is already current reads
    // nothing.
    account_->setCurrentIndex(qMax(0, account_->findData(cariRefNo)));
}

void TSiparisListFrm::refresh()
{
    // With an invalid date on either side the list stays as it is.
    if (!from_->date().isValid() || !to_->date().isValid())
        return;
    try {
        // Besides the dates and the account, the query is limited by the sales point of the
        // current session.
        rows_ = trade::OrderStore::list(tr_, orderType_, from_->date(), to_->date(),
                                        account_->currentData().toInt(),
                                        core::session().SalesPointRefNo);
    } catch (const db::DbError& e) {
        core::showError(e);
        // After an error the rows are dropped and the grid below is emptied with them, so pick()
        // cannot return an order from the previous selection.
        rows_.clear();
    }
    grid_->setRowCount(rows_.size());
    for (int i = 0; i < rows_.size(); ++i) {
        const trade::OrderListRow& r = rows_[i];
        const QStringList cells{r.TARIH.toString(QStringLiteral("dd.MM.yyyy")), r.UNVANI,
                                r.EVRAKSERI, QString::number(r.EVRAKNO, 'f', 0),
                                r.ONAY == 1 ? QStringLiteral("Onaylı") : QString()};
        // Row i must stay rows_[i], since pick() uses the grid row as the index.
        for (int c = 0; c < cells.size(); ++c)
            grid_->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
}

void TSiparisListFrm::pick(int row)
{
    // With three orders only rows 0 to 2 are accepted; anything else leaves the dialog open.
    if (row < 0 || row >= rows_.size())
        return;
    // Stored before accept(), because the opener reads the key once the dialog has closed. Closing
    // without a pick leaves it at 0.
    selectedRefNo_ = rows_[row].REFNO;
    accept();
}
