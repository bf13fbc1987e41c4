/*
 * Window for recording what a production order yielded, with a barcode dialog for counting
 * products and a list of stored results. Choosing an order loads its lines; the produced
 * quantities are then typed or scanned. header_ and lines_ hold the result and the grid mirrors
 * lines_ row by row, so a quantity goes from the cell through takeProduced into its line.
 * currentResult lays the boxes over header_ for saving and printing. loading_ keeps the code's own
 * cell writes from being taken as typing.
 */
#include "stock/ui/UrSonucUn.h"

#include "core/AmountOverflow.h"
#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/AmountCell.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/ReportPreviewing.h"
#include "core/ui/TypedNumberBox.h"
#include "core/ui/UnsavedTyping.h"
#include "db/DbError.h"
#include "platform/DecimalText.h"
#include "platform/ui/EnterMovesOn.h"
#include "platform/ui/report/Report.h"
#include "stock/ProductionLists.h"
#include "stock/ui/UrSevkUn.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Shows a tip just below the widget for the given milliseconds. Title and text are escaped because
// the tip is rich text, where a < or & in them would be read as markup. The empty rectangle ties
// the tip to no mouse area.
void balloon(QWidget* at, const QString& title, const QString& text, int ms)
{
    QToolTip::showText(
        at->mapToGlobal(QPoint(0, at->height())),
        QStringLiteral("<b>%1</b><br>%2").arg(title.toHtmlEscaped(), text.toHtmlEscaped()), at,
        QRect(), ms);
}

} // namespace

// The lists are read last and in one try: an error is told, the lists after it stay unread, and
// the window still opens.
TUrSonucFrm::TUrSonucFrm(db::Transaction& tr, QWidget* parent)
    : ProductionDocumentWindow(parent, ModuleKey, QStringLiteral("Üretim Sonuç Fişi")), tr_(tr)
{
    auto* header = new QLabel(QStringLiteral("<b>Üretim Sonuç Girişi</b><br>Üretime Sevk Emri "
                                             "Sonucu Üretilen Ürünlerin Giriş İşlemleri"),
                              this);
    order_ = new QComboBox(this);
    order_->setObjectName(QStringLiteral("OrderBox"));
    orderNumber_ = new QLineEdit(this);
    // Only mirrors the text of the chosen order, so it takes no typing.
    orderNumber_->setEnabled(false);
    ack_ = new QLineEdit(this);
    ack_->setMaxLength(50);
    source_ = new QComboBox(this);
    target_ = new QComboBox(this);
    auto* form = new QGridLayout;
    addNumberRows(form);
    form->addWidget(new QLabel(QStringLiteral("Sevk No"), this), 2, 0);
    auto* orderRow = new QHBoxLayout;
    orderRow->addWidget(order_);
    orderRow->addWidget(orderNumber_);
    form->addLayout(orderRow, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("Açıklama"), this), 3, 0);
    form->addWidget(ack_, 3, 1);
    form->addWidget(new QLabel(QStringLiteral("Kaynak Depo"), this), 0, 2);
    form->addWidget(source_, 0, 3);
    form->addWidget(new QLabel(QStringLiteral("Hedef Depo"), this), 1, 2);
    form->addWidget(target_, 1, 3);

    grid_ = production::makeGrid(this,
                                 {QStringLiteral("Barkod"), QStringLiteral("Stok"),
                                  QStringLiteral("Sevk Miktarı"), QStringLiteral("Sonuç Miktarı")},
                                 {ColSonuc});
    grid_->setObjectName(QStringLiteral("LineGrid"));

    auto* addButton = new QPushButton(QStringLiteral("&Ekle"), this);
    auto* deleteButton = new QPushButton(QStringLiteral("&Sil"), this);
    auto* saveButton = new QPushButton(QStringLiteral("&Kaydet"), this);
    auto* closeButton = new QPushButton(QStringLiteral("Tamam"), this);
    QHBoxLayout* buttons = buttonRow({addButton, deleteButton, saveButton, closeButton});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(form);
    layout->addWidget(grid_);
    layout->addLayout(buttons);
    layout->addWidget(
        new QLabel(QStringLiteral("F6 - Evrak Listesi    F10 - Üretime Sevk Listesi"), this));
    resize(760, 520);

    production::addKey(this, this, QStringLiteral("Barkodlu Giriş"), Qt::Key_F9,
                       [this] { barcodeEntry(); });
    production::addKey(this, this, QStringLiteral("Evrak Yazdır"), Qt::Key_F8, [this] { print(); });
    production::addKey(this, this, QStringLiteral("Evrak Listesi"), Qt::Key_F6,
                       [this] { resultList(); });
    production::addKey(this, order_, QStringLiteral("Üretime Sevk Listesi"), Qt::Key_F10,
                       [this] { orderList(); });
    order_->setContextMenuPolicy(Qt::ActionsContextMenu);

    // newResult drops the present entry without asking, so unsaved typing is asked about first.
    connect(addButton, &QPushButton::clicked, this, [this] {
        if (core::mayClearTyping(this))
            newResult();
    });
    connect(deleteButton, &QPushButton::clicked, this, &TUrSonucFrm::remove);
    connect(saveButton, &QPushButton::clicked, this, &TUrSonucFrm::save);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // activated is raised by the user's choice alone, so filling the box or setting its index by
    // code does not load order lines.
    connect(order_, qOverload<int>(&QComboBox::activated), this,
            [this] { chooseOrder(production::comboKey(order_)); });
    // After either warehouse is chosen, the cursor goes on to the first produced quantity, the
    // next thing to enter.
    for (QComboBox* box : {source_, target_})
        connect(box, qOverload<int>(&QComboBox::activated), this, [this] {
            modified_ = true;
            grid_->setFocus();
            grid_->setCurrentCell(0, ColSonuc);
        });
    connect(ack_, &QLineEdit::textEdited, this, [this] { modified_ = true; });
    connect(grid_, &QTableWidget::cellChanged, this, [this](int row, int column) {
        // Produced quantity is the one column with typing to take. A row beyond lines_ has no line
        // to receive it, and takeProduced indexes lines_ without checking.
        if (loading_ || column != ColSonuc || row >= lines_.size())
            return;
        // A text the column does not take is told where typed and kept for correction.
        if (typedCellTaken(grid_, row, column))
            takeProduced(row);
    });

    try {
        stocks_ = ProductionLists::stocks(tr_);
        production::fillDepotCombo(source_, ProductionLists::depots(tr_));
        production::fillDepotCombo(target_, ProductionLists::depots(tr_));
        loadOrders();
    } catch (const db::DbError& e) {
        production::showDbError(e);
    }
    // Comes after the lists, because the default warehouse is taken from the filled box.
    newResult();
}

// Refills the order box with the blank choice, key 0, in front. Clearing loses the selection, so a
// caller that needs an order selected must choose it again. If the read throws, the box is left
// with just the blank choice.
void TUrSonucFrm::loadOrders()
{
    order_->clear();
    order_->addItem(QString(), 0);
    for (const ProductionLists::ListRow& r : ProductionLists::shipmentChoiceRows(tr_))
        order_->addItem(r.cells.value(0), r.key);
}

bool TUrSonucFrm::orderBoxEnabled() const
{
    return order_->isEnabled();
}

// Grid row i shows lines_[i], and the other methods rely on that match. It ends with loading_
// false, so showResult calls it after its own loading is over.
void TUrSonucFrm::showLines()
{
    loading_ = true;
    grid_->setRowCount(lines_.size());
    for (int i = 0; i < lines_.size(); ++i) {
        const stock::ResultLine& l = lines_[i];
        production::setCell(grid_, i, ColBarkod, l.BARKOD);
        production::setCell(grid_, i, ColStok, production::stockName(stocks_, l.STKREFNO));
        production::setNumberCell(grid_, i, ColSevk, l.SEVKMIKTAR);
        // The last argument makes this the editable cell; the three before it come from the order
        // and the stock list and are for reading.
        production::setNumberCell(grid_, i, ColSonuc, l.SONUCMIKTAR, true);
    }
    loading_ = false;
}

// Moves a produced quantity from the cell into its line if the amounts worked out from it fit. The
// row must be a valid index of lines_.
void TUrSonucFrm::takeProduced(int row)
{
    stock::ResultLine& line = lines_[row];
    const db::Decimal before = line.SONUCMIKTAR;
    // A copy takes the date on screen, so header_ keeps its own values until a save succeeds.
    stock::ResultHeader header = header_;
    header.EVRTARIHI = date_->date(); // costed as of the date the result would be saved with
    const QTableWidgetItem* caption = grid_->horizontalHeaderItem(ColSonuc);
    // The check works on the whole line, so the quantity is put in before it and taken out again
    // on refusal. With 10 in the line and a number too large typed, the line goes back to 10, the
    // cell shows 10 and the editor opens on the typed text.
    const bool took = core::refuseAmountOverflow(
        caption ? caption->text() : QString(),
        [&] {
            line.SONUCMIKTAR = production::cellNumber(grid_, row, ColSonuc);
            stock::checkResultLineAmounts(tr_, header, line);
        },
        [&] { line.SONUCMIKTAR = before; });
    if (took) {
        modified_ = true;
        return;
    }
    // Told; the cell shows the quantity the line kept and its editor opens again on the text as
    // typed, so a save asked meanwhile stores nothing of it.
    const QString typed = grid_->item(row, ColSonuc)->text();
    // Without the flag, writing the old quantity back would raise cellChanged and run this method
    // again.
    loading_ = true;
    grid_->item(row, ColSonuc)->setText(platform::editableNumberText(before));
    loading_ = false;
    core::reopenForCorrection(grid_, row, ColSonuc, typed);
}

// Fills header_, lines_ and the widgets from one document, replacing whatever was entered. The
// change flag is cleared after the fill, so that the result shown counts as unchanged.
void TUrSonucFrm::showResult(const stock::ProductionResultDoc& d)
{
    loading_ = true;
    header_ = d.header;
    lines_ = d.lines;
    date_->setDate(header_.EVRTARIHI);
    series_->setText(header_.EVRSERI);
    number_->setText(production::documentNumberText(header_.EVRNO));
    ack_->setText(header_.ACIKLAMA);
    production::setComboKey(order_, header_.SEVKREFNO);
    // A result without an order has to show the blank first choice, whatever was selected before.
    if (header_.SEVKREFNO <= 0)
        order_->setCurrentIndex(0);
    orderNumber_->setText(header_.SEVKREFNO > 0 ? order_->currentText() : QString());
    production::setComboKey(source_, header_.KAYNAKDEPO);
    production::setComboKey(target_, header_.DEPOREFNO);
    // A result with a number is already stored for its order, so the order can be chosen only
    // while REFNO is 0 or less.
    order_->setEnabled(header_.REFNO <= 0);
    loading_ = false;
    showLines();
    modified_ = false;
    core::typingStored(this);
    guard_.arm();
}

// showResult clears modified_, so it is set again afterwards; that lets a new result be saved
// before anything is typed.
void TUrSonucFrm::newResult()
{
    stock::ProductionResultDoc d;
    d.header.EVRTARIHI = newDocumentDate();
    // Both warehouses start on the first one of the list.
    d.header.KAYNAKDEPO = source_->count() > 0 ? source_->itemData(0).toInt() : 0;
    d.header.DEPOREFNO = d.header.KAYNAKDEPO;
    showResult(d);
    modified_ = true;
    date_->setFocus();
}

// The document is read in full before the second callback can show it; numberFound uses the
// returned value to learn whether it was opened.
bool TUrSonucFrm::openResult(int refNo)
{
    return openLoaded([&] { return stock::ProductionResultStore(tr_).load(refNo); },
                      [this](const stock::ProductionResultDoc& d) { showResult(d); });
}

// header_ takes the text from the box after the base class has set it, so the two agree.
void TUrSonucFrm::setSeries(const QString& series)
{
    ProductionDocumentWindow::setSeries(series);
    header_.EVRSERI = series_->text();
}

qint64 TUrSonucFrm::nextNumber(const QString& series)
{
    return stock::ProductionResultStore(tr_).nextNumber(series);
}

std::optional<int> TUrSonucFrm::findByNumber(const QString& series, double number)
{
    return stock::ProductionResultStore(tr_).findByNumber(series, number);
}

// A typed number that already belongs to a stored result brings that result up, and the balloon
// says so only if it could be opened.
void TUrSonucFrm::numberFound(int key)
{
    if (openResult(key))
        balloon(number_, QStringLiteral("Bilgi"), QStringLiteral("Girilmiş Dönüş Fişi"), 2500);
}

// Makes this the order the result is for and replaces the lines by the order's own, so quantities
// entered so far are lost. A stored result keeps its order. Key 0, the blank choice, empties the
// lines.
void TUrSonucFrm::chooseOrder(int orderRefNo)
{
    if (header_.REFNO > 0)
        return;
    header_.SEVKREFNO = orderRefNo;
    // The call may come from the order list and not from the box, so the box is brought in line
    // first; the number text is then read from it.
    production::setComboKey(order_, orderRefNo);
    orderNumber_->setText(orderRefNo > 0 ? order_->currentText() : QString());
    try {
        lines_ = orderRefNo > 0 ? stock::ProductionResultStore(tr_).orderLines(orderRefNo)
                                : QVector<stock::ResultLine>{};
    } catch (const db::DbError& e) {
        production::showDbError(e);
    }
    modified_ = true;
    showLines();
}

// The boxes' handlers answer only to the user's choice, so the change is marked here.
void TUrSonucFrm::setDepots(int source, int target)
{
    production::setComboKey(source_, source);
    production::setComboKey(target_, target);
    modified_ = true;
}

// Writes just the cell; cellChanged then carries the number to takeProduced, so a quantity set by
// code passes the same check as a typed one. This depends on loading_ being false. A row without a
// line is ignored.
void TUrSonucFrm::setProduced(int row, const db::Decimal& quantity)
{
    if (row < 0 || row >= lines_.size())
        return;
    grid_->item(row, ColSonuc)->setText(platform::editableNumberText(quantity));
}

// Raises the produced quantity of the first line with this barcode, upper and lower case alike: a
// line at 4 with an increment of 3 goes to 7. An empty barcode matches nothing, or it would hit
// lines that have none. False means no line has it.
bool TUrSonucFrm::addByBarcode(const QString& barcode, int increment)
{
    for (int i = 0; i < lines_.size(); ++i) {
        if (lines_[i].BARKOD.compare(barcode, Qt::CaseInsensitive) == 0 && !barcode.isEmpty()) {
            setProduced(i, lines_[i].SONUCMIKTAR + db::Decimal(increment));
            return true;
        }
    }
    return false;
}

// header_ supplies what has no box of its own, such as REFNO and the loaded state, and the boxes
// overwrite the rest. The lines come from lines_ and not from the grid, so a text that was refused
// is not among them.
stock::ProductionResultDoc TUrSonucFrm::currentResult() const
{
    stock::ProductionResultDoc d;
    d.header = header_;
    d.header.EVRTARIHI = date_->date();
    d.header.EVRSERI = series_->text();
    d.header.EVRNO = production::typedDocumentNumber(number_->text());
    d.header.ACIKLAMA = ack_->text();
    d.header.KAYNAKDEPO = production::comboKey(source_);
    d.header.DEPOREFNO = production::comboKey(target_);
    d.lines = lines_;
    return d;
}

// Stores the result if something changed. A refusal or a failure returns with modified_ still set,
// so the save can be tried again.
void TUrSonucFrm::save()
{
    if (!modified_)
        return;
    if (!core::allowSave(guard_, header_.REFNO > 0) || !core::typedNumbersTaken(this))
        return;
    const stock::ProductionResultDoc d = currentResult();
    // The new number and state wait in local variables and reach header_ only after runSave
    // succeeds; until then the window still describes the result as it was.
    int key = 0;
    core::StoredState written;
    if (!core::runSave(
            [&] {
                stock::ProductionResultStore store(tr_);
                key = store.save(d);
                written = store.savedState();
            },
            core::DoneMessage::Skip))
        return;
    // From here the header is the one just written, with its number, so the next save or delete
    // goes to that record.
    header_ = d.header;
    header_.REFNO = key;
    header_.loaded = written;
    // The result is now stored, so its order is fixed, just as when a stored one is opened.
    order_->setEnabled(false);
    modified_ = false;
    guard_.disarm();
    core::typingStored(this);
    core::showSaveDone();
}

// A result not yet stored stops at the first check, and the store is not asked before the user has
// confirmed.
void TUrSonucFrm::remove()
{
    if (!core::allowDeleteRecord(header_.REFNO > 0))
        return;
    if (!production::confirmDelete(QStringLiteral("BU SONUÇ FİŞİ SİLİNECEK EMİN MİSİNİZ ?")))
        return;
    core::runDelete(
        [&] { stock::ProductionResultStore(tr_).remove(header_.REFNO, header_.loaded); });
    newResult();
}

void TUrSonucFrm::resultList()
{
    TUrSonListFrm list(tr_, this);
    openFromList(list);
}

// Picks the order from a dated list instead of the box. With the box disabled the result is
// stored, and its order may not change.
void TUrSonucFrm::orderList()
{
    if (!order_->isEnabled())
        return;
    TSevkListFrm list(tr_, this);
    if (const std::optional<int> order = list.pickKey()) {
        // The list picked from may have gained an order: a list that cannot be read again is
        // told.
        try {
            loadOrders();
        } catch (const db::DbError& e) {
            production::showDbError(e);
        }
        // loadOrders has cleared the selection, so this call also selects the picked order again,
        // besides loading its lines.
        chooseOrder(*order);
    }
}

// The dialog works on this window directly: each scan changes a line at once, so nothing is left
// to take over when it closes.
void TUrSonucFrm::barcodeEntry()
{
    TBarkodGirFrm dialog(this, this);
    dialog.exec();
}

// Prints the entry as it stands, saved or not. The document holds just numbers for the order and
// the warehouses, so their texts are read from the widgets.
bool TUrSonucFrm::buildReport(Report& report, QString* error) const
{
    return buildFilledTemplate(
        report, QStringLiteral("URSONUC.FRF"),
        [&](Report& report) {
            const stock::ProductionResultDoc d = currentResult();
            ReportDataset head({QStringLiteral("EVRTARIHI"), QStringLiteral("EVRSERI"),
                                QStringLiteral("EVRNO"), QStringLiteral("ACIKLAMA"),
                                QStringLiteral("SEVKNO"), QStringLiteral("KAYNAKDEPO"),
                                QStringLiteral("HEDEFDEPO")});
            head.appendRow({d.header.EVRTARIHI, d.header.EVRSERI,
                            production::documentNumberText(d.header.EVRNO), d.header.ACIKLAMA,
                            orderNumber_->text(), source_->currentText(), target_->currentText()});
            ReportDataset lines({QStringLiteral("BARKOD"), QStringLiteral("STOK"),
                                 QStringLiteral("SEVKMIKTAR"), QStringLiteral("SONUCMIKTAR")});
            for (const stock::ResultLine& l : d.lines)
                lines.appendRow({l.BARKOD, production::stockName(stocks_, l.STKREFNO),
                                 l.SEVKMIKTAR.toVariant(), l.SONUCMIKTAR.toVariant()});
            report.data().setDataset(QStringLiteral("UrSonuc"), head);
            report.data().setDataset(QStringLiteral("DonusTmp"), lines);
            // The rows are copied into the callback, which may run after this function's variables
            // are gone.
            report.data().setDetailFill(QStringLiteral("DonusTmp"),
                                        [lines](const ReportMasterRow&) { return lines; });
        },
        error);
}

// Scanning box for the result window. result_ is used, not owned, and must outlive the dialog;
// barcodeEntry ensures that by running it from its own stack.
TBarkodGirFrm::TBarkodGirFrm(TUrSonucFrm* result, QWidget* parent)
    : QDialog(parent), result_(result)
{
    setWindowTitle(QStringLiteral("Ürün Barkod Girişi"));
    barcode_ = new QLineEdit(this);
    barcode_->setObjectName(QStringLiteral("BarcodeEdit"));
    increment_ = new QSpinBox(this);
    // The smallest step is 1, so a scan can raise a quantity but not lower it.
    increment_->setRange(1, 999999);
    increment_->setValue(1);
    auto* form = new QGridLayout(this);
    form->addWidget(new QLabel(QStringLiteral("Ürün Barkodu"), this), 0, 0);
    form->addWidget(barcode_, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("Artırım Miktarı"), this), 1, 0);
    form->addWidget(increment_, 1, 1);
    connect(barcode_, &QLineEdit::returnPressed, this, [this] { scan(barcode_->text()); });
    keepEnterInBox(barcode_); // the next barcode is scanned into the same box
}

// Handles one barcode, with the spaces around it removed; a blank one is ignored without a
// message. Found or not, the box is then emptied and focused again, so scanning can go on without
// the mouse. The message that no line matched stays longer, 2.5 seconds against 1.
void TBarkodGirFrm::scan(const QString& barcode)
{
    if (barcode.trimmed().isEmpty())
        return;
    if (result_->addByBarcode(barcode.trimmed(), increment_->value())) {
        notice_ = QStringLiteral("Ürün İşlendi");
        balloon(barcode_, QStringLiteral("Bilgi"), notice_, 1000);
    } else {
        notice_ = QStringLiteral("Bu Evrakta Bu Barkodlu Ürün Yok");
        balloon(barcode_, QStringLiteral("Bilgi"), notice_, 2500);
    }
    barcode_->clear();
    barcode_->setFocus();
}

// Lists stored results together with the date, series and number of their order. The callback
// holds a reference to the transaction, which must outlive the dialog.
TUrSonListFrm::TUrSonListFrm(db::Transaction& tr, QWidget* parent)
    : ProductionListDialog(
          QStringLiteral("Üretim Sonuç Fişi Listesi"),
          {QStringLiteral("Tarih"), QStringLiteral("E. Seri"), QStringLiteral("E. No"),
           QStringLiteral("Açıklama"), QStringLiteral("Sevk Tar."), QStringLiteral("Sevk Seri"),
           QStringLiteral("Sevk No")},
          QStringLiteral("UrSonListFrm"),
          [&tr](const QDate& from, const QDate& to) {
              return ProductionLists::resultRows(tr, from, to);
          },
          parent)
{
}
