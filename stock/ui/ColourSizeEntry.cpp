/*
 * Edits the colour and size splits of one document line in a small grid and hands the result back
 * through the confirmed signal. open() reads the lists, rebuilds the rows from the given splits
 * and shows the panel; confirm() reads them back through splits(), hides the panel and emits. In
 * between, the cells and combo boxes are the only place the edits live. Confirming starts from the
 * button or, when switched on, from the focus leaving the panel.
 */
#include "stock/ui/ColourSizeEntry.h"

#include "core/ui/TypedNumberBox.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/EnterTableWidget.h"
#include "platform/ui/NumberEditing.h"
#include "stock/StockLookups.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// These must keep the order of the header labels set in the constructor.
constexpr int kQuantity = 0, kColour = 1, kSize = 2;
} // namespace

ColourSizeEntry::ColourSizeEntry(db::Transaction& tr, const QString& okCaption, QWidget* parent)
    : QFrame(parent), tr_(tr)
{
    setObjectName(QStringLiteral("RenkBedenPanel"));
    setWindowTitle(QStringLiteral(" Renk/Beden Detayı "));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("<b> Renk/Beden Detayı </b>"), this));
    grid_ = new EnterTableWidget(0, 3, this);
    grid_->setHorizontalHeaderLabels(
        {QStringLiteral("Miktar"), QStringLiteral("Renk"), QStringLiteral("Beden")});
    grid_->setColumnWidth(kColour, 99);
    grid_->setColumnWidth(kSize, 73);
    grid_->horizontalHeader()->setSectionResizeMode(kQuantity, QHeaderView::Stretch);
    grid_->setItemDelegateForColumn(kQuantity,
                                    new NumberItemDelegate(platform::NumberRule::decimal(), grid_));
    layout->addWidget(grid_);
    auto* add = new QPushButton(QStringLiteral("+"), this);
    ok_ = new QPushButton(okCaption, this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(ok_);
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &ColourSizeEntry::appendSplit);
    connect(ok_, &QPushButton::clicked, this, &ColourSizeEntry::confirm);
    // The signal is the application's, so it also arrives while the panel is hidden; focusMoved
    // tests for that.
    connect(qApp, &QApplication::focusChanged, this, &ColourSizeEntry::focusMoved);
    hide();
}

void ColourSizeEntry::loadLists()
{
    // Emptied first, or each opening would add the same names to the combo boxes once more.
    colours_.clear();
    sizes_.clear();
    for (const core::NamedKey& c : StockLookups::colours(tr_))
        colours_.append({c.refNo, c.name});
    for (const core::NamedKey& s : StockLookups::sizes(tr_))
        sizes_.append({s.refNo, s.name});
}

void ColourSizeEntry::addRow(const db::Decimal& quantity, int colour, int size)
{
    const int r = grid_->rowCount();
    grid_->insertRow(r);
    grid_->setItem(r, kQuantity, new QTableWidgetItem(platform::formatFixed(quantity, 2)));
    for (int c : {kColour, kSize}) {
        auto* combo = new QComboBox(grid_);
        // The blank entry carries key 0, which splits() reads back as no colour or no size.
        combo->addItem(QString(), 0);
        for (const auto& item : c == kColour ? colours_ : sizes_)
            combo->addItem(item.second, item.first);
        // findData gives -1 for a key the list does not hold, and qMax turns that into index 0,
        // the blank entry.
        combo->setCurrentIndex(qMax(0, combo->findData(c == kColour ? colour : size)));
        grid_->setCellWidget(r, c, combo);
    }
}

ColourSizeEntry::~ColourSizeEntry()
{
    // The focus can move while QWidget's destructor runs; this is no longer a ColourSizeEntry
    // then, so its slot must not be called.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void ColourSizeEntry::open(const QVector<stock::ColourSizeSplit>& splits, bool colour, bool size)
{
    loadLists();
    grid_->setRowCount(0);
    for (const stock::ColourSizeSplit& s : splits)
        addRow(s.MIKTAR, s.RENKREFNO, s.BEDENREFNO);
    if (grid_->rowCount() == 0)
        addRow(0, 0, 0);
    // A hidden column keeps its combo boxes and their choices, so splits() still reads both keys
    // from every row.
    grid_->setColumnHidden(kColour, !colour);
    grid_->setColumnHidden(kSize, !size);
    show();
    raise();
    grid_->setFocus();
    grid_->setCurrentCell(0, kQuantity);
}

void ColourSizeEntry::appendSplit()
{
    addRow(0, 0, 0);
    grid_->setFocus();
    grid_->setCurrentCell(grid_->rowCount() - 1, kQuantity);
}

QVector<stock::ColourSizeSplit> ColourSizeEntry::splits() const
{
    QVector<stock::ColourSizeSplit> out;
    for (int r = 0; r < grid_->rowCount(); ++r) {
        stock::ColourSizeSplit s;
        // Read exactly from the typed text; one that does not fit throws core::RefusalError.
        const db::Decimal typed = core::typedCellNumber(grid_, r, kQuantity);
        s.MIKTAR = typed;
        s.RENKREFNO =
            qobject_cast<QComboBox*>(grid_->cellWidget(r, kColour))->currentData().toInt();
        s.BEDENREFNO = qobject_cast<QComboBox*>(grid_->cellWidget(r, kSize))->currentData().toInt();
        // One filled field is enough to keep a row: quantity 0 with a colour chosen stays, while 0
        // with neither colour nor size is dropped.
        if (!typed.isZero() || s.RENKREFNO > 0 || s.BEDENREFNO > 0)
            out.append(s);
    }
    return out;
}

void ColourSizeEntry::confirm()
{
    // Hiding the panel or showing the refusal box moves the focus, which can call confirm() again
    // through focusMoved. These two tests stop that second pass.
    if (!isVisible() || telling_)
        return;
    // A quantity still being typed counts.
    const QModelIndex current = grid_->currentIndex();
    // splits() reads the cells, and an open editor has not written its text there yet, so the
    // delegate is made to do it now.
    if (current.column() == kQuantity)
        if (QWidget* editor = grid_->indexWidget(current))
            grid_->itemDelegateForIndex(current)->setModelData(editor, grid_->model(), current);
    QVector<stock::ColourSizeSplit> typed;
    if (const auto refused = core::refusalOf([&] { typed = splits(); })) {
        telling_ = true;
        core::showRefusal(*refused); // the cell keeps the text and the entry stays open
        telling_ = false;
        grid_->setFocus();
        return;
    }
    // Hidden before the signal goes out, so a receiver that opens the panel again does not have it
    // closed by this call.
    hide();
    emit confirmed(typed);
}

// A null widget counts as outside, so focus arriving from nowhere does not confirm.
bool ColourSizeEntry::inside(const QWidget* w) const
{
    // Crosses window borders on purpose: a combo's drop-down list is a window of its own.
    for (; w; w = w->parentWidget())
        if (w == this)
            return true;
    return false;
}

void ColourSizeEntry::focusMoved(QWidget* from, QWidget* to)
{
    // A focus that only left the program (to == nullptr) has not left the grid.
    if (confirmOnLeave_ && isVisible() && to && inside(from) && !inside(to))
        confirm();
}
