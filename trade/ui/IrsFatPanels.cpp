/*
 * Holds the small panels that lie over the line grid and edit one side of a line: its discount,
 * its VAT rate, its split by colour and size, and the quantities not delivered. The first three
 * are opened on a row, keep its number in row_, write the checked input back through DocumentLines
 * and emit finished(). The last lists the lines that have a stock item and stores each cell as it
 * changes. They keep row numbers, not records, so lines must not be inserted, removed or sorted
 * while a panel is open.
 */
#include "trade/ui/IrsFatPanels.h"

#include "core/ui/TypedNumberBox.h"
#include "db/Query.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/EnterTableWidget.h"
#include "platform/ui/NumberEditing.h"
#include "trade/DocumentLines.h"
#include "trade/LinePricing.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

using db::Decimal;
using db::Transaction;
using platform::formatFixed;
using platform::MemTable;
using platform::NumberRule;
using stock::ColourSizeSplit;

namespace linepricing = trade::linepricing;
using trade::DocumentLines;
using trade::LineDiscount;
using trade::LineLookups;
using trade::LineStock;
using trade::StoredColourSize;

namespace {

// The boxes and cells take only numbers, read exactly from their text; an empty one counts
// as 0. A text that is no number or does not fit is refused where it was typed.
const core::NumberField kPriceField{QStringLiteral("İskontosuz B. Fiyat")};
// KDVORAN is NUMERIC(9,2).
const core::NumberField kVatField{QStringLiteral("Oran"), NumberRule::decimal(),
                                  core::numericWholeDigits(9, 2)};
const core::NumberField kMissingField{QStringLiteral("Eksik Miktar")};

// Prices use the default of four decimals; quantities, rates and amounts are shown with two.
QString shown(const Decimal& v, int decimals = 4)
{
    return formatFixed(v, decimals);
}

Decimal cell(DocumentLines& lines, int row, const char* field)
{
    MemTable* t = lines.table();
    return Decimal::fromVariant(t->valueAt(row, t->fieldIndex(QString::fromLatin1(field))));
}

// The panel starts hidden, as it would otherwise appear together with its parent, and fills its
// background so that the grid does not show through. A child frame displays no window title, which
// is why the constructors repeat it in a bold label.
void framed(QFrame* frame, const QString& title, const QString& name)
{
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setAutoFillBackground(true);
    frame->setWindowTitle(title);
    frame->hide();
}

} // namespace

LineDiscountPanel::LineDiscountPanel(DocumentLines& lines, QWidget* parent)
    : QFrame(parent), lines_(lines)
{
    framed(this, QStringLiteral(" İskonto İşlemleri "), QStringLiteral("IskontoPanel"));
    auto* layout = new QFormLayout(this);
    layout->addRow(new QLabel(QStringLiteral("<b> İskonto İşlemleri </b>"), this));
    price_ = new QLineEdit(this);
    setNumberInput(price_);
    text_ = new QLineEdit(this);
    text_->setMaxLength(11);
    discounted_ = new QLineEdit(this);
    discounted_->setReadOnly(true);
    quantity_ = new QLabel(this);
    amount_ = new QLabel(this);
    layout->addRow(QStringLiteral("İskontosuz B. Fiyat"), price_);
    layout->addRow(QStringLiteral("İskonto Oranı (%)"), text_);
    layout->addRow(QStringLiteral("İskontolu B. Fiyat"), discounted_);
    layout->addRow(QStringLiteral("Miktar"), quantity_);
    layout->addRow(QStringLiteral("Satır İskonto Tutarı"), amount_);
    connect(price_, &QLineEdit::textChanged, this, &LineDiscountPanel::recompute);
    connect(text_, &QLineEdit::textChanged, this, &LineDiscountPanel::recompute);
    // editingFinished comes on Enter and also when the focus leaves, so the visibility test keeps
    // a panel that is closed from storing anything. An accepted text leads on to the discounted
    // price, where the result can be seen before the panel closes.
    connect(text_, &QLineEdit::editingFinished, this, [this] {
        if (isVisible() && applyText(text_->text().trimmed()) && !text_->text().trimmed().isEmpty())
            discounted_->setFocus();
    });
    // The box is read-only and serves as the last stop: leaving it closes the panel. The discount
    // was already stored when the text box was left.
    connect(discounted_, &QLineEdit::editingFinished, this, [this] {
        if (isVisible()) {
            hide();
            emit finished();
        }
    });
}

// row_ is set first because filling the boxes already triggers recompute(), which reads the
// quantity of that row. A stored discount supplies its own price and text; otherwise the line's
// BFIYAT is used with an empty text. The direct call to recompute() covers a line whose price and
// text equal those of the one before, when no change is signalled.
void LineDiscountPanel::open(int row)
{
    row_ = row;
    const LineDiscount* d = lines_.discount(row);
    price_->setText(shown(d ? d->BFIYAT : cell(lines_, row, "BFIYAT")));
    text_->setText(d ? d->ISKONTO : QString());
    quantity_->setText(shown(cell(lines_, row, "MIKTAR"), 2));
    recompute();
    show();
    raise();
    price_->setFocus();
}

// Checks the price before the text, since setDiscountText() needs it as a number. A refused
// discount is cleared and asked for again. When the first term is 0 or less there is no discounted
// price to look at, so the panel closes at once.
bool LineDiscountPanel::applyText(const QString& text)
{
    if (!core::typedTextTaken(price_->text(), kPriceField)) {
        price_->setFocus(); // the price keeps its text for correction
        return false;
    }
    if (!lines_.setDiscountText(row_, text, core::typedNumber(price_->text(), kPriceField))) {
        text_->clear();
        text_->setFocus();
        return false;
    }
    if (linepricing::discountTerms(text)[0] <= Decimal()) {
        hide();
        emit finished();
    }
    return true;
}

// Only a preview for the panel, run on each change of the price or the text; nothing is written to
// the line.
void LineDiscountPanel::recompute()
{
    if (core::typedCheck(price_->text(), kPriceField, core::TypedKind::Number)) {
        discounted_->clear(); // nothing is computed from a price that is refused
        amount_->clear();
        return;
    }
    const Decimal before = core::typedNumber(price_->text(), kPriceField);
    const QString text = text_->text().trimmed();
    Decimal after = before;
    // While the text is not yet valid the price stays undiscounted, so the amount shows 0 until it
    // can be read.
    try {
        if (linepricing::discountTextValid(text))
            after = linepricing::discountedPrice(before, text);
    } catch (const std::overflow_error&) {
        after = before; // a chain too large to compute is refused when it is left
    }
    // A negative row_ means that no line is open, and the quantity is then 0. As an example,
    // 10.3333 discounted to 9.3 with a quantity of 3 gives 1.0333 x 3 = 3.0999, shown as 3.10;
    // rounding the difference first would give 3.09.
    const Decimal qty = row_ >= 0 ? cell(lines_, row_, "MIKTAR") : Decimal();
    discounted_->setText(shown(after));
    // before x qty - after x qty, exact until the shown amount's one rounding.
    amount_->setText(shown(Decimal::mulDiv(before - after, qty, 1, 2), 2));
}

LineVatPanel::LineVatPanel(DocumentLines& lines, const LineLookups& lookups, QWidget* parent)
    : QFrame(parent), lines_(lines), lookups_(lookups)
{
    framed(this, QStringLiteral(" KDV Oranı "), QStringLiteral("KdvPanel"));
    auto* layout = new QFormLayout(this);
    layout->addRow(new QLabel(QStringLiteral("<b> KDV Oranı </b>"), this));
    stockRate_ = new QLabel(this);
    rate_ = new QLineEdit(this);
    setNumberInput(rate_);
    layout->addRow(QStringLiteral("Stokta Tanımlı KDV :"), stockRate_);
    layout->addRow(QStringLiteral("Oran"), rate_);
    connect(rate_, &QLineEdit::editingFinished, this, [this] {
        if (!isVisible())
            return;
        if (!core::typedTextTaken(rate_->text(), kVatField)) {
            rate_->setFocus(); // the rate keeps its text for correction
            return;
        }
        // Here an empty box leaves the line's rate as it was, while a typed 0 sets it to 0.
        if (!rate_->text().trimmed().isEmpty())
            lines_.setVatRate(row_, core::typedNumber(rate_->text(), kVatField));
        hide();
        emit finished();
    });
}

// Shows the stock item's own rate for the document's sale type beside the line's rate, for
// comparison. It is blank when the lookup finds no stock item.
void LineVatPanel::open(int row)
{
    row_ = row;
    MemTable* t = lines_.table();
    const LineStock* s =
        lookups_.stock(t->valueAt(row, t->fieldIndex(QStringLiteral("STOKREFNO"))).toInt());
    stockRate_->setText(s ? shown(s->vatRate(lines_.context().tope), 2) : QString());
    rate_->setText(shown(cell(lines_, row, "KDVORAN"), 2));
    show();
    raise();
    rate_->setFocus();
    rate_->selectAll();
}

ColourSizePanel::ColourSizePanel(DocumentLines& lines, Transaction& tr, QWidget* parent)
    : ColourSizeEntry(tr, QStringLiteral("F3 - Tamam"), parent), lines_(lines)
{
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    // F3 confirms only while the focus is inside the panel, so the key stays free for the rest of
    // the window.
    f3->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f3, &QShortcut::activated, this, &ColourSizeEntry::confirm);
    connect(this, &ColourSizeEntry::confirmed, this,
            [this](const QVector<ColourSizeSplit>& splits) {
                QList<StoredColourSize> rows;
                for (const ColourSizeSplit& s : splits)
                    rows.append({s.RENKREFNO, s.BEDENREFNO, s.MIKTAR});
                lines_.setColourSize(row_, rows);
                emit finished();
            });
}

// The base class knows only the splits and not the line, so the row is kept here for the handler
// that stores the confirmed ones.
void ColourSizePanel::open(int row, bool colour, bool size)
{
    row_ = row;
    QVector<ColourSizeSplit> splits;
    for (const StoredColourSize& s : lines_.colourSize(row))
        splits.append({s.RENKREFNO, s.BEDENREFNO, s.MIKTAR});
    ColourSizeEntry::open(splits, colour, size);
}

MissingDeliveryPanel::MissingDeliveryPanel(DocumentLines& lines, QWidget* parent)
    : QFrame(parent), lines_(lines)
{
    framed(this, QStringLiteral(" Eksis Teslimat Bilgileri "),
           QStringLiteral("EksikTeslimatPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("<b> Eksis Teslimat Bilgileri </b>"), this));
    grid_ = new EnterTableWidget(0, 5, this);
    grid_->setHorizontalHeaderLabels({QStringLiteral("Barkodu"), QStringLiteral("Stok Adı"),
                                      QStringLiteral("Miktar"), QStringLiteral("Birim"),
                                      QStringLiteral("Eksik Miktar")});
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setItemDelegateForColumn(4, new NumberItemDelegate(NumberRule::decimal(), grid_));
    layout->addWidget(grid_);
    auto* ok = new QPushButton(QStringLiteral("Tamam"), this);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QWidget::hide);
    // rows_ turns a row of this grid into a row of the document. Only column 4 can be edited, and
    // a change elsewhere is ignored.
    connect(grid_, &QTableWidget::cellChanged, this, [this](int r, int c) {
        // A refused text stays in the cell for correction and changes nothing.
        if (c == 4 && r < rows_.size() &&
            core::typedTextTaken(grid_->item(r, 4)->text(), kMissingField))
            lines_.setMissingQuantity(rows_[r],
                                      core::typedNumber(grid_->item(r, 4)->text(), kMissingField));
    });
}

void MissingDeliveryPanel::open()
{
    QSignalBlocker block(grid_);
    MemTable* t = lines_.table();
    rows_.clear();
    grid_->setRowCount(0);
    for (int row = 0; row < t->recordCount(); ++row) {
        if (t->valueAt(row, t->fieldIndex(QStringLiteral("STOKREFNO"))).toInt() <= 0)
            continue;
        const int r = grid_->rowCount();
        grid_->insertRow(r);
        rows_.append(row);
        // The order matches the headers set in the constructor. EMIKTAR must stay in column 4, the
        // one with the number delegate and the only one left editable.
        const char* fields[] = {"BARKODU", "STOKADILOOK", "MIKTAR", "BIRIM", "EMIKTAR"};
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(
                t->displayTextAt(row, t->fieldIndex(QString::fromLatin1(fields[c]))));
            if (c < 4)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grid_->setItem(r, c, item);
        }
    }
    show();
    raise();
    grid_->setFocus();
}

// Takes the document's row and does nothing if the last open() did not list it. The signals are
// not blocked here, so the new text is checked and stored by the same handler as a typed one.
void MissingDeliveryPanel::setMissing(int row, const Decimal& quantity)
{
    const int r = rows_.indexOf(row);
    if (r >= 0)
        grid_->item(r, 4)->setText(shown(quantity, 2));
}
