/*
 * Builds the overlay panels in which a clerk edits one side of a document's lines: the discount,
 * the VAT rate, the colour and size split, and the missing quantities. The panels are created
 * hidden; open() fills the fields from DocumentLines, shows the panel and raises it above its
 * siblings. Three of them serve a single line, so they keep its row and emit finished() when they
 * close, while the missing-delivery panel lists all lines that have a stock. Values go back
 * through the setters of DocumentLines, not straight into its table.
 */
#include "trade/IrsFatPanels.h"

#include "db/Query.h"
#include "platform/NumberFormat.h"
#include "platform/NumberInput.h"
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

namespace {

// The boxes and cells take only numbers; an empty one counts as 0.
double typed(const QString& text)
{
    return parseTypedNumber(text).value_or(0);
}

// Prices keep the default four decimals; quantities, rates and discount amounts are passed 2, so
// 12.5 shows as 12.5000 or 12.50.
QString shown(double v, int decimals = 4)
{
    return formatFixed(v, decimals);
}

double cell(DocumentLines& lines, int row, const char* field)
{
    MemTable* t = lines.table();
    return t->valueAt(row, t->fieldIndex(QString::fromLatin1(field))).toDouble();
}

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

// The two editable fields feed recompute on every change, so the read-only discounted price
// follows the typing. Nothing reaches the line until the discount text is finished, when applyText
// stores it. Focus then moves to the discounted price, and finishing that field closes the panel.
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
    // QLineEdit also emits editingFinished when it loses focus, so the visibility test ignores the
    // signal once the panel is closed. An empty text is still applied, but focus stays off the
    // discounted price.
    connect(text_, &QLineEdit::editingFinished, this, [this] {
        if (isVisible() && applyText(text_->text().trimmed()) && !text_->text().trimmed().isEmpty())
            discounted_->setFocus();
    });
    connect(discounted_, &QLineEdit::editingFinished, this, [this] {
        if (isVisible()) {
            hide();
            emit finished();
        }
    });
}

// A line that already has a discount shows the undiscounted price kept with it, not BFIYAT of the
// table row. row_ is set first because each setText can trigger recompute, which reads the
// quantity of that row.
void LineDiscountPanel::open(int row)
{
    row_ = row;
    const LineDiscount* d = lines_.discount(row);
    price_->setText(shown(d ? d->BFIYAT : cell(lines_, row, "BFIYAT")));
    text_->setText(d ? d->ISKONTO : QString());
    quantity_->setText(shown(cell(lines_, row, "MIKTAR"), 2));
    // Needed although setText triggers it too: textChanged is not emitted when the text stays the
    // same, and another line with equal price and discount can have a different quantity.
    recompute();
    show();
    raise();
    price_->setFocus();
}

// Hands the text and the undiscounted price to the lines. A refused text is cleared and false
// returned, so the caller leaves the focus in this field. When the first discount term is zero or
// less there is no discounted price to look at, and the panel closes at once.
bool LineDiscountPanel::applyText(const QString& text)
{
    if (!lines_.setDiscountText(row_, text, typed(price_->text()))) {
        text_->clear();
        text_->setFocus();
        return false;
    }
    if (linepricing::discountTerms(text)[0] <= 0) {
        hide();
        emit finished();
    }
    return true;
}

// A half-typed or malformed discount text counts as rate 0, so the preview then shows the
// undiscounted price. With a price of 100, a discounted price of 90 and a quantity of 3, the line
// discount is 300 - 270 = 30.00. Before the first open() the quantity is taken as 0.
void LineDiscountPanel::recompute()
{
    const double before = typed(price_->text());
    const QString text = text_->text().trimmed();
    const double rate =
        linepricing::discountTextValid(text) ? linepricing::discountChainRate(text) : 0;
    const double after = linepricing::discountedPrice(before, rate);
    const double qty = row_ >= 0 ? cell(lines_, row_, "MIKTAR") : 0;
    discounted_->setText(shown(after));
    amount_->setText(shown(before * qty - after * qty, 2));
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
        // A blank field leaves the line's rate alone. Without this test it would be stored as 0,
        // because typed() turns an empty text into 0; a typed 0 does set the rate to 0.
        if (!rate_->text().trimmed().isEmpty())
            lines_.setVatRate(row_, typed(rate_->text()));
        hide();
        emit finished();
    });
}

// Shows the stock's own rate for the document's TOPE beside the line's current rate, for
// comparison only. The label stays empty when the lookup finds no stock for the line.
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
    : QFrame(parent), lines_(lines), tr_(tr)
{
    framed(this, QStringLiteral(" Renk/Beden Detayı "), QStringLiteral("RenkBedenPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("<b> Renk/Beden Detayı </b>"), this));
    grid_ = new QTableWidget(0, 3, this);
    grid_->setHorizontalHeaderLabels(
        {QStringLiteral("Miktar"), QStringLiteral("Renk"), QStringLiteral("Beden")});
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setItemDelegateForColumn(0, new NumberItemDelegate(NumberRule::decimal(), grid_));
    layout->addWidget(grid_);
    auto* add = new QPushButton(QStringLiteral("+"), this);
    auto* ok = new QPushButton(QStringLiteral("F3 - Tamam"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, [this] { addRow(0, 0, 0); });
    connect(ok, &QPushButton::clicked, this, &ColourSizePanel::confirm);
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    // F3 works only while the focus is inside this panel, so the key remains free for the rest of
    // the window.
    f3->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f3, &QShortcut::activated, this, &ColourSizePanel::confirm);
}

// Both combos begin with a blank entry whose data is 0, meaning no colour or no size. findData
// returns -1 for a key that is not in the list, and qMax turns that into the blank entry.
void ColourSizePanel::addRow(double quantity, int colour, int size)
{
    const int r = grid_->rowCount();
    grid_->insertRow(r);
    grid_->setItem(r, 0, new QTableWidgetItem(shown(quantity, 2)));
    for (int c = 1; c <= 2; ++c) {
        auto* combo = new QComboBox(grid_);
        combo->addItem(QString(), 0);
        for (const auto& item : c == 1 ? colours_ : sizes_)
            combo->addItem(item.second, item.first);
        combo->setCurrentIndex(qMax(0, combo->findData(c == 1 ? colour : size)));
        grid_->setCellWidget(r, c, combo);
    }
}

// The colour and size lists have to be loaded before the first addRow, which fills its combos from
// them. A column the stock does not use is hidden but not removed, so confirm still reads its
// combo and keeps the stored key.
void ColourSizePanel::open(int row, bool colour, bool size)
{
    row_ = row;
    colours_.clear();
    sizes_.clear();
    for (const QVariantMap& r :
         Query::rows(tr_, QStringLiteral("SELECT REFNO, RENK FROM STKRENK ORDER BY RENK")))
        colours_.append(
            {r.value(QStringLiteral("REFNO")).toInt(), r.value(QStringLiteral("RENK")).toString()});
    for (const QVariantMap& r :
         Query::rows(tr_, QStringLiteral("SELECT REFNO, BEDEN FROM STKBEDEN ORDER BY BEDEN")))
        sizes_.append({r.value(QStringLiteral("REFNO")).toInt(),
                       r.value(QStringLiteral("BEDEN")).toString()});
    grid_->setRowCount(0);
    for (const StoredColourSize& s : lines_.colourSize(row))
        addRow(s.MIKTAR, s.RENKREFNO, s.BEDENREFNO);
    if (grid_->rowCount() == 0)
        addRow(0, 0, 0);
    grid_->setColumnHidden(1, !colour);
    grid_->setColumnHidden(2, !size);
    show();
    raise();
    grid_->setFocus();
    grid_->setCurrentCell(0, 0);
}

// Collects the grid into the line's split and closes. A row with no quantity, colour or size is
// dropped, so the blank row that open() adds to an empty grid stores nothing; a row with a colour
// but quantity 0 is kept. The casts rely on addRow having put a combo in columns 1 and 2 of every
// row.
void ColourSizePanel::confirm()
{
    QList<StoredColourSize> rows;
    for (int r = 0; r < grid_->rowCount(); ++r) {
        StoredColourSize s;
        s.MIKTAR = grid_->item(r, 0) ? typed(grid_->item(r, 0)->text()) : 0;
        s.RENKREFNO = qobject_cast<QComboBox*>(grid_->cellWidget(r, 1))->currentData().toInt();
        s.BEDENREFNO = qobject_cast<QComboBox*>(grid_->cellWidget(r, 2))->currentData().toInt();
        if (s.MIKTAR != 0 || s.RENKREFNO > 0 || s.BEDENREFNO > 0)
            rows.append(s);
    }
    hide();
    lines_.setColourSize(row_, rows);
    emit finished();
}

MissingDeliveryPanel::MissingDeliveryPanel(DocumentLines& lines, QWidget* parent)
    : QFrame(parent), lines_(lines)
{
    framed(this, QStringLiteral(" Eksis Teslimat Bilgileri "),
           QStringLiteral("EksikTeslimatPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("<b> Eksis Teslimat Bilgileri </b>"), this));
    grid_ = new QTableWidget(0, 5, this);
    grid_->setHorizontalHeaderLabels({QStringLiteral("Barkodu"), QStringLiteral("Stok Adı"),
                                      QStringLiteral("Miktar"), QStringLiteral("Birim"),
                                      QStringLiteral("Eksik Miktar")});
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setItemDelegateForColumn(4, new NumberItemDelegate(NumberRule::decimal(), grid_));
    layout->addWidget(grid_);
    auto* ok = new QPushButton(QStringLiteral("Tamam"), this);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QWidget::hide);
    // Only the missing quantity column writes back, and rows_ translates the grid row into the
    // line row.
    connect(grid_, &QTableWidget::cellChanged, this, [this](int r, int c) {
        if (c == 4 && r < rows_.size())
            lines_.setMissingQuantity(rows_[r], typed(grid_->item(r, 4)->text()));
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

// Setting the cell's text fires cellChanged, whose handler stores the quantity in the line. A row
// that the grid does not list, or any row before the first open(), is ignored.
void MissingDeliveryPanel::setMissing(int row, double quantity)
{
    const int r = rows_.indexOf(row);
    if (r >= 0)
        grid_->item(r, 4)->setText(shown(quantity, 2));
}
