/*
 * Looks up the history of one serial number and shows it in a read-only table. The button and the
 * Return key in the entry line both lead to the same lookup, list. It reads through the
 * transaction handed to the constructor, which is held by reference and so must outlive the
 * window. The grid is rewritten only after a query that succeeded and found rows.
 */
#include "stock/ui/UrunTakipUn.h"

#include "core/MsgBox.h"
#include "core/StandardMessages.h"
#include "core/ui/HideRequestButton.h"
#include "db/DbError.h"
#include "platform/ui/EnterEdits.h"
#include "stock/SerialNumbers.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TUrunTakipFrm::TUrunTakipFrm(db::Transaction& tr, QWidget* parent)
    : ModuleWindow(parent, QLatin1String(ModuleKey)), tr_(tr)
{
    setWindowTitle(QStringLiteral("Ürün Takip İşlemleri"));
    setObjectName(QStringLiteral("UrunTakipFrm"));
    // Closing destroys the window, so a pointer kept to it dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    number_ = new EnterLineEdit(this);
    number_->setObjectName(QStringLiteral("SerialEdit"));
    number_->setMaxLength(30);
    auto* listButton = new QPushButton(QStringLiteral("&Listele"), this);
    listButton->setObjectName(QStringLiteral("ListButton"));
    grid_ = new QTableWidget(0, 7, this);
    grid_->setObjectName(QStringLiteral("HistoryGrid"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Stok"), QStringLiteral("Evrak Tarihi"),
                                      QStringLiteral("Evrak Tipi"), QStringLiteral("E.Seri"),
                                      QStringLiteral("E. No"), QStringLiteral("Cari"),
                                      QStringLiteral("Garanti")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->horizontalHeader()->setStretchLastSection(true);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Ürün Seri Numarası"), this));
    top->addWidget(number_);
    top->addWidget(listButton);
    top->addStretch();
    top->addWidget(makeHideRequestButton(this, this));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_);
    resize(860, 420);
    connect(listButton, &QPushButton::clicked, this, [this] { list(number_->text()); });
    connect(number_, &QLineEdit::returnPressed, this, [this] { list(number_->text()); });
}

void TUrunTakipFrm::list(const QString& number)
{
    QVector<stock::SerialHistoryLine> lines;
    try {
        // Spaces around a pasted or scanned number are dropped before the query. The rows are
        // collected first, so a database error leaves the earlier list on screen.
        lines = stock::serialHistory(tr_, number.trimmed());
    } catch (const db::DbError& e) {
        core::showError(e);
        return;
    }
    if (lines.isEmpty())
        return;
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    // A shorter history drops the surplus rows here; setItem below replaces and deletes the items
    // of the rows that stay.
    grid_->setRowCount(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const stock::SerialHistoryLine& l = lines[i];
        // A null document number or GARANTI becomes an empty cell rather than 0. Other values are
        // written the Turkish way without decimals, so 1234 shows as 1.234.
        const QStringList cells{
            l.STOK,
            l.EVRAKTARIHI.toString(QStringLiteral("dd.MM.yyyy")),
            l.EVRAKTIPI,
            l.EVRAKSERI,
            l.EVRAKNO.isNull() ? QString() : tr.toString(l.EVRAKNO.toDouble(), 'f', 0),
            l.CARI,
            l.GARANTI.isNull() ? QString() : tr.toString(l.GARANTI.toDouble(), 'f', 0)};
        for (int c = 0; c < cells.size(); ++c)
            grid_->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
}
