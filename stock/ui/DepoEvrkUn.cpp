/*
 * Lists the warehouse documents of one kind in a date range and hands the double-clicked one to
 * the opener through the OpenDocument callback. A new range or an edited date leads to reload,
 * which fills the grid and keys_ in the same order, and choose uses keys_ to turn a row into a
 * document key. The constructor already loads the list, so the opener can set OpenDocument
 * afterwards, as long as that is before a row is chosen.
 */
#include "stock/ui/DepoEvrkUn.h"

#include "core/DateRange.h"
#include "core/MasterLookups.h"
#include "core/MsgBox.h"
#include "core/StandardMessages.h"
#include "db/DbError.h"
#include "platform/ui/DateBox.h"
#include "stock/StockLookups.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>
#include <QVBoxLayout>

TDepoEvrkFrm::TDepoEvrkFrm(db::Transaction& tr, stock::DocKind kind, QWidget* opener)
    : QWidget(opener, Qt::Tool), tr_(tr), kind_(kind)
{
    setWindowTitle(QStringLiteral("Depo Evrak Listesi"));
    setObjectName(QStringLiteral("DepoEvrkFrm"));
    // The window frees itself on close, so it has to be created with new and not used after
    // choose.
    setAttribute(Qt::WA_DeleteOnClose);
    start_ = new QDateEdit(this);
    end_ = new QDateEdit(this);
    for (QDateEdit* d : {start_, end_})
        setUpDateBox(d);
    grid_ = new QTableWidget(0, 6, this);
    grid_->setObjectName(QStringLiteral("DocumentGrid"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Tarih"), QStringLiteral("Seri"),
                                      QStringLiteral("Sıra"), QStringLiteral("Hareket Nedeni"),
                                      QStringLiteral("Kaynak Depo"), QStringLiteral("Hedef Depo")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->horizontalHeader()->setStretchLastSection(true);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Tarih Aralığı"), this));
    top->addWidget(start_);
    top->addWidget(end_);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_);
    resize(640, 400);

    QDate start, end;
    core::GetDefaultDateRange(QStringLiteral("DepoEvrkFrm"), 0, start, end);
    setRange(start, end);
    connect(start_, &QDateEdit::dateChanged, this, &TDepoEvrkFrm::reload);
    connect(end_, &QDateEdit::dateChanged, this, &TDepoEvrkFrm::reload);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { choose(row); });
}

void TDepoEvrkFrm::setRange(const QDate& start, const QDate& end)
{
    // Blocking both boxes makes a new range cause one read. Otherwise the first setDate would
    // already load with the new start and the old end.
    const QSignalBlocker a(start_), b(end_);
    start_->setDate(start);
    end_->setDate(end);
    reload();
}

void TDepoEvrkFrm::reload()
{
    if (!end_->date().isValid())
        return;
    QList<QVariantMap> rows;
    QHash<int, QString> depots;
    // Both reads finish before keys_ or the grid is touched, so after an error the old rows still
    // match their keys.
    try {
        rows = StockLookups::warehouseDocuments(tr_, depohrk::tipiOf(kind_), start_->date(),
                                                end_->date());
        depots = lookups::depotNames(tr_);
    } catch (const db::DbError& e) {
        core::showError(e);
        return;
    }
    const QStringList reasons = depohrk::reasonTexts(kind_);
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    keys_.clear();
    grid_->setRowCount(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantMap& r = rows[i];
        keys_.append(r.value(QStringLiteral("REFNO")).toInt());
        const int reason = r.value(QStringLiteral("HRKNEDENI")).toInt();
        // An empty number stays blank instead of showing 0, and 12345 appears as 12.345. Reasons
        // count from 1, so code 2 takes reasons[1], while 0 or a code past the list gives a blank
        // cell. A warehouse key without a name is blank as well.
        const QStringList cells{
            r.value(QStringLiteral("EVRAKTARIHI")).toDate().toString(QStringLiteral("dd.MM.yyyy")),
            r.value(QStringLiteral("EVRAKSERI")).toString(),
            r.value(QStringLiteral("EVRAKNO")).isNull()
                ? QString()
                : tr.toString(r.value(QStringLiteral("EVRAKNO")).toDouble(), 'f', 0),
            reason >= 1 && reason <= reasons.size() ? reasons[reason - 1] : QString(),
            depots.value(r.value(QStringLiteral("KAYNAKDEPO")).toInt()),
            depots.value(r.value(QStringLiteral("HEDEFDEPO")).toInt())};
        for (int c = 0; c < cells.size(); ++c)
            grid_->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
}

// Returns 0 for a row outside the list, which choose takes as nothing to open.
int TDepoEvrkFrm::refNoAt(int row) const
{
    return row >= 0 && row < keys_.size() ? keys_[row] : 0;
}

void TDepoEvrkFrm::choose(int row)
{
    const int refNo = refNoAt(row);
    if (refNo <= 0)
        return;
    // The callback runs while the list is still open, so a question asked by the opener comes
    // first. The list then closes whatever the answer was, and also when no callback is set.
    if (OpenDocument)
        OpenDocument(refNo);
    close();
}
