/*
 * Shows the movement history of one cheque or note as a read-only grid, one row per movement. The
 * constructor builds an empty grid, and the first show fills it through load(), which reads the
 * rows by instrument key and family. The family also picks the object name and caption.
 */
#include "finance/ui/CekHrkKartUn.h"

#include "core/MsgBox.h"
#include "core/StandardMessages.h"
#include "db/DbError.h"
#include "platform/ui/WindowOwnership.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace finance::portfolio;

TCekHrkKartFrm::TCekHrkKartFrm(db::Transaction& tr, int cekRefNo, QWidget* opener, Family family)
    : QWidget(nullptr), tr_(tr), family_(family), cekRefNo_(cekRefNo)
{
    const bool cheque = family_ == Family::Cheque;
    setObjectName(cheque ? QStringLiteral("CekHrkKartFrm") : QStringLiteral("SenetHrkFrm"));
    setWindowTitle(cheque ? QStringLiteral("Çek Hareket Kartı")
                          : QStringLiteral("Senet Hareket Kartı"));
    // Closing deletes the object, so it must be created with new, and pointers to it dangle after
    // the close.
    setAttribute(Qt::WA_DeleteOnClose);
    // Stays above its opener only, as a window the opener owns.
    ownBy(this, ownerWindow(opener));

    // The order here must match the cells list in load(), which fills the columns by position.
    const QStringList columns{QStringLiteral("Tarih"), QStringLiteral("Bordro Tipi"),
                              QStringLiteral("Evrak Seri"), QStringLiteral("Evrak No"),
                              QStringLiteral("Cari")};
    grid_ = new QTableWidget(0, columns.size(), this);
    grid_->setObjectName(QStringLiteral("HistoryGrid"));
    grid_->setHorizontalHeaderLabels(columns);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setColumnWidth(1, 220);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    resize(720, 320);
}

void TCekHrkKartFrm::showEvent(QShowEvent* event)
{
    // Show events also come when a minimized window is restored; the flag keeps those from
    // querying again.
    if (!loaded_)
        load();
    QWidget::showEvent(event);
}

void TCekHrkKartFrm::load()
{
    // Set before the read, so a failed one is not retried on later shows; a direct call to load()
    // still reads again.
    loaded_ = true;
    QList<finance::HistoryRow> rows;
    try {
        rows = finance::PortfolioOperations(tr_, family_).history(cekRefNo_);
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    // After a database error rows is still empty, so this clears the grid.
    grid_->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const finance::HistoryRow& h = rows[r];
        // Document numbers are shown as stored, without decimals or separators.
        const QString number =
            h.EVRAKNO.isNull() ? QString() : QString::number(h.EVRAKNO.toDouble(), 'f', 0);
        const QStringList cells{h.TARIH.toString(QStringLiteral("dd.MM.yyyy")), h.BRDTIPI,
                                h.EVRAKSERI, number, h.UNVANI};
        for (int c = 0; c < cells.size(); ++c)
            grid_->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}
