/*
 * Lists the order lines from a start date on, with their closed and open quantities. refresh()
 * reads the rows into the memory table SipTakip, which the grid shows; the query takes the date
 * but no order type. Choosing sales or purchase orders therefore only changes a filter on the
 * hidden TIP column and reads nothing. The first show sets the default date, and that brings the
 * first read; every later date change reads again.
 */
#include "trade/ui/SipTakipUn.h"

#include "core/DateRange.h"
#include "core/MsgBox.h"
#include "core/Refusal.h"
#include "core/StandardMessages.h"
#include "db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/GridPrinter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

TSipTakipFrm::TSipTakipFrm(db::Transaction& tr, QWidget* parent) : QDialog(parent), tr_(tr)
{
    setObjectName(QStringLiteral("SipTakipFrm"));
    setWindowTitle(QStringLiteral("Sipariş Durum Takibi"));
    // Field names are plain ASCII, while the labels contain Turkish letters and so must be decoded
    // as UTF-8.
    auto text = [this](const char* name, const char* label, int size = 50) {
        SipTakip.addField(QString::fromLatin1(name), platform::MemFieldType::Text, size).label =
            QString::fromUtf8(label);
    };
    auto number = [this](const char* name, const char* label, const char* format) {
        platform::MemField& f =
            SipTakip.addField(QString::fromLatin1(name), platform::MemFieldType::Float);
        f.label = QString::fromUtf8(label);
        f.displayFormat = QString::fromLatin1(format);
    };
    // The order of these calls is the order of the fields, and refresh() appends its values by
    // position. A field added, removed or moved here needs the same change there.
    text("UNVANI", "Cari");
    text("EVRAKSERI", "E.Seri", 4);
    number("EVRAKNO", "E.No", "0");
    SipTakip.addField(QStringLiteral("TARIH"), platform::MemFieldType::Date).label =
        QStringLiteral("Tarih");
    text("STOKADI", "Stok");
    number("BFIYAT", "B.Fiyat", ",0.00##");
    number("MIKTAR", "Sip.Miktarı", ",0.00###");
    number("KAPANAN", "Kapanan", ",0.00###");
    number("KALAN", "Kalan", ",0.00###");
    number("KALTUT", "Kalan Tutarı", ",0.00");
    // Hidden from the user but needed in every row, because the filter of setChoice() compares it.
    SipTakip.addField(QStringLiteral("TIP"), platform::MemFieldType::Integer).visible = false;

    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Sipariş Durumları"), this);
    title->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    layout->addWidget(title);
    layout->addWidget(new QLabel(
        QStringLiteral("Satış ve Satınalma Siparişlerinin Durumlarının İncelenmesi"), this));
    auto* head = new QHBoxLayout;
    date_ = new EnterDateEdit(this);
    date_->setObjectName(QStringLiteral("StartDate"));
    choice_ = new QComboBox(this);
    choice_->addItem(QStringLiteral("Satış Siparişleri"), 0);
    choice_->addItem(QStringLiteral("Alış Siparişleri"), 1);
    head->addWidget(new QLabel(QStringLiteral("Tarih"), this));
    head->addWidget(date_);
    head->addWidget(choice_);
    head->addStretch();
    layout->addLayout(head);
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("TakipGrid"));
    grid_->setTable(&SipTakip);
    grid_->setReadOnly(true);
    // "Kalan Tutarı" stays hidden; its sums read under "Kalan", in the footer and under each
    // group, and the grouping box is there from the start.
    grid_->setColumnVisible(QStringLiteral("KALTUT"), false);
    grid_->addFooterSum(QStringLiteral("KALTUT"), QStringLiteral(",0.00"), QStringLiteral("KALAN"));
    grid_->setGroupBoxVisible(true);
    layout->addWidget(grid_, 1);
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->addWidget(new QLabel(QStringLiteral("F8 - Yazdır"), status));
    layout->addWidget(status);
    auto* printAction = new QAction(QStringLiteral("Yazdır"), this);
    printAction->setObjectName(QStringLiteral("Yazdir"));
    printAction->setShortcut(QKeySequence(Qt::Key_F8));
    // The action sits on the dialog itself with a window-wide context, so F8 works wherever the
    // focus is inside the window.
    printAction->setShortcutContext(Qt::WindowShortcut);
    addAction(printAction);
    connect(printAction, &QAction::triggered, this, &TSipTakipFrm::print);
    resize(960, 560);
    connect(date_, &QDateEdit::dateChanged, this, &TSipTakipFrm::refresh);
    // The item data is passed on, not the index, so the order type does not depend on the order of
    // the entries.
    connect(choice_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { setChoice(choice_->currentData().toInt()); });
    // Installs the filter while the table is still empty, so the first rows read appear already
    // filtered to sales orders.
    setChoice(0);
}

void TSipTakipFrm::showEvent(QShowEvent* event)
{
    if (!shownOnce_) {
        shownOnce_ = true;
        QDate from, to;
        // Only the start of the default range is used, because this list has no end date.
        core::GetDefaultDateRange(QStringLiteral("SipTakipFrm"), 1, from, to);
        setDate(from);
    }
    QDialog::showEvent(event);
}

void TSipTakipFrm::setDate(const QDate& from)
{
    // QDateEdit emits dateChanged only when the date really changes. An equal date therefore needs
    // a direct refresh(), while a new one reaches it through the signal; either way the rows are
    // read once.
    if (date_->date() == from)
        refresh();
    else
        date_->setDate(from);
}

void TSipTakipFrm::setChoice(int orderType)
{
    {
        // The combo box calls this method when its index changes, so without the blocker a call
        // from code would run it a second time from within.
        const QSignalBlocker block(choice_);
        choice_->setCurrentIndex(orderType == 1 ? 1 : 0);
    }
    // The order type is captured by value, because the filter is used long after this call has
    // returned.
    grid_->setFilter(QStringLiteral("TIP"), [orderType](const platform::MemRecord& r) {
        return r.value(QStringLiteral("TIP")).toInt() == orderType;
    });
}

// Replaces the rows only after a complete read; an error or a refusal leaves the former rows in
// place. Override cursors stack in Qt, so each way out must restore exactly once, and it does so
// before a message box opens, which would otherwise show the wait cursor.
void TSipTakipFrm::refresh()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QList<trade::TrackingRow> rows;
    std::optional<core::Refusal> refused;
    try {
        // A refusal comes back as a value, while a database error arrives as an exception, hence
        // the two separate exits below.
        refused =
            core::refusalOf([&] { rows = trade::OrderClosing::tracking(tr_, date_->date()); });
    } catch (const db::DbError& e) {
        QApplication::restoreOverrideCursor();
        core::showError(e);
        return;
    }
    if (refused) {
        QApplication::restoreOverrideCursor();
        core::showRefusal(*refused);
        return;
    }
    QVector<QVariantList> values;
    // Eleven values in the order of the fields created in the constructor, with TIP last. KALAN
    // and KALTUT are computed by the row itself, not read as members.
    for (const trade::TrackingRow& r : rows)
        values.append({r.UNVANI, r.EVRAKSERI, r.EVRAKNO, r.TARIH, r.STOKADI, r.BFIYAT.toVariant(),
                       r.MIKTAR.toVariant(), r.KAPANAN.toVariant(), r.KALAN().toVariant(),
                       r.KALTUT().toVariant(), r.TIP});
    SipTakip.emptyTable();
    SipTakip.appendRows(values);
    QApplication::restoreOverrideCursor();
}

// Prints from the grid without a new query, so the report rests on the rows of the last refresh().
void TSipTakipFrm::print()
{
    GridPrinter printer(*grid_);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOrientation(QPageLayout::Landscape);
    printer.setTitleLines({QStringLiteral("Sipariş Durum Raporu")});
    printer.setFooter(QStringLiteral("Baskı Zamanı : [Date & Time Printed]"),
                      QStringLiteral("Sayfa [Page #]"));
    printer.preview(this, QStringLiteral("Sipariş Durum Raporu"));
}
