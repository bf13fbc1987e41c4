/*
 * Edits one consignment slip, exit or entry, in a window with a header and a line grid, and lists
 * the stored slips of that kind in a dialog to pick one. The header travels between slip_ and the
 * boxes through showHeader() and readHeader(), while the lines live in the grid cells alone until
 * lines() collects them. The flag loading_ marks cell and box changes made by the code, so that
 * only the clerk's changes set editing_, without which save() writes nothing. guard_ is armed when
 * a slip is loaded or started and disarmed after a save. prepare() has to run before slips are
 * shown, because it fills the customer and depot boxes they are matched against.
 */
#include "trade/ui/KonsinyeUn.h"

#include "core/DateRange.h"
#include "core/DocumentSeries.h"
#include "core/MasterLookups.h"
#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/TurkishText.h"
#include "core/ui/DocumentHeadBoxes.h"
#include "core/ui/HideRequestButton.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/ReportPreviewing.h"
#include "core/ui/SeriesNumberEdits.h"
#include "core/ui/TypedNumberBox.h"
#include "core/ui/UnsavedTyping.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/NumberInput.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DocumentNavigator.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/EnterTableWidget.h"
#include "platform/ui/NumberEditing.h"
#include "platform/ui/report/Report.h"
#include "stock/StockLookups.h"
#include "stock/ui/StkListUn.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The slip's number as typed into "Evrak Seri -Sıra No": a whole number.
core::NumberField slipNumberField()
{
    // The same field serves the box's input rule, its guard and both places that read the number,
    // so they agree on what is accepted.
    return core::documentNumberField(QStringLiteral("Evrak Seri -Sıra No"),
                                     platform::NumberRule::whole());
}

// The values are the grid's column indexes and follow the order of its header labels. The kBarcode
// cell also carries the line's stock key under Qt::UserRole.
enum Column { kBarcode = 0, kStock = 1, kUnit = 2, kQuantity = 3 };

// The "Stok" column offers the stock list by name; the chosen name goes into the cell and the
// window takes the stock from it.
class StockNameDelegate : public QStyledItemDelegate
{
public:
    StockNameDelegate(db::Transaction& tr, QObject* parent) : QStyledItemDelegate(parent), tr_(tr)
    {
    }

    // The names are read again each time an editor opens, so the list is as fresh as the
    // transaction allows.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override
    {
        auto* box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("StockNameBox"));
        try {
            box->addItems(StockLookups::stockNames(tr_));
        } catch (const db::DbError& e) {
            // After an error the box has no entries, its text is empty, and setModelData()
            // therefore leaves the cell alone.
            core::showError(e);
        }
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(editor);
        // A name that is not in the list gives -1, which selects nothing; closing the editor then
        // writes nothing.
        box->setCurrentIndex(box->findText(index.data().toString()));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        const QString name = static_cast<QComboBox*>(editor)->currentText();
        // Writing the cell fires itemChanged and with it a stock lookup by name, so an unchanged
        // choice is not written.
        if (!name.isEmpty() && name != index.data().toString())
            model->setData(index, name);
    }

private:
    db::Transaction& tr_;
};

// Used for the unit, which follows the chosen stock and is not typed.
QTableWidgetItem* readOnlyItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

// Builds the boxes and connects them, but reads no customers, depots or slip yet; prepare() does
// that at the first showing.
TKonsinyeFrm::TKonsinyeFrm(db::Transaction& tr, stock::DocKind docKind, QWidget* parent,
                           const QString& registryKey)
    : ModuleWindow(parent, registryKey), tr_(tr), docKind_(docKind)
{
    setObjectName(QStringLiteral("KonsinyeFrm"));
    setWindowFlags(Qt::Window);
    // The window deletes itself when closed, so it must live on the heap.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    auto* title = new QLabel(QStringLiteral("Konsinye Stok Çıkış / Giriş İşlemleri"), this);
    title->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    titles->addWidget(title);
    titles->addWidget(new QLabel(
        QStringLiteral("Emanet olarak verilen stokların çıkış ve giriş işlemleri"), this));
    head->addLayout(titles);
    head->addStretch();
    head->addWidget(makeHideRequestButton(this, this));
    layout->addLayout(head);

    auto* form = new QGridLayout;
    date_ = new EnterDateEdit(this);
    date_->setObjectName(QStringLiteral("SlipDate"));
    date_->setToolTip(QStringLiteral("Tarihi Giriniz"));
    series_ = core::makeSeriesBox(this);
    number_ = new EnterLineEdit(this);
    number_->setObjectName(QStringLiteral("NumberEdit"));
    setNumberInput(number_, slipNumberField().rule);
    core::guardTypedNumber(number_, slipNumberField());
    account_ = new EnterComboBox(this);
    account_->setObjectName(QStringLiteral("AccountCombo"));
    account_->setMinimumWidth(260);
    depotLabel_ = new QLabel(this);
    depot_ = new EnterComboBox(this);
    depot_->setObjectName(QStringLiteral("DepotCombo"));
    note_ = new EnterLineEdit(this);
    note_->setObjectName(QStringLiteral("NoteEdit"));
    note_->setMaxLength(50);
    form->addWidget(new QLabel(QStringLiteral("Evrak Tarihi"), this), 0, 0);
    form->addWidget(date_, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("Evrak Seri -Sıra No"), this), 0, 2);
    auto* sn = new QHBoxLayout;
    sn->addWidget(series_);
    sn->addWidget(number_);
    form->addLayout(sn, 0, 3);
    form->addWidget(new QLabel(QStringLiteral("Cari"), this), 1, 0);
    form->addWidget(account_, 1, 1);
    form->addWidget(depotLabel_, 1, 2);
    form->addWidget(depot_, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("Açıklama"), this), 2, 0);
    form->addWidget(note_, 2, 1, 1, 3);
    layout->addLayout(form);

    grid_ = new EnterTableWidget(0, 4, this);
    grid_->setObjectName(QStringLiteral("LineGrid"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Barkod"), QStringLiteral("Stok"),
                                      QStringLiteral("Birim"), QStringLiteral("Miktar")});
    // The grid does not take ownership of a delegate set for a column; passing grid_ as parent is
    // what gets both delegates deleted with it.
    grid_->setItemDelegateForColumn(kStock, new StockNameDelegate(tr_, grid_));
    grid_->setItemDelegateForColumn(kQuantity,
                                    new NumberItemDelegate(platform::NumberRule::decimal(), grid_));
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setColumnWidth(kBarcode, 140);
    grid_->setColumnWidth(kStock, 300);
    grid_->setColumnWidth(kUnit, 80);
    layout->addWidget(grid_, 1);

    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("&Ekle"), this);
    auto* del = new QPushButton(QStringLiteral("&Sil"), this);
    auto* save = new QPushButton(QStringLiteral("&Kaydet"), this);
    save->setObjectName(QStringLiteral("KaydetBtn"));
    auto* newLine = new QPushButton(QStringLiteral("+"), this);
    newLine->setToolTip(QStringLiteral("Ekle"));
    auto* navigator = new DocumentNavigator(this);
    auto* print = new QPushButton(QStringLiteral("Yazdır"), this);
    auto* ok = new QPushButton(QStringLiteral("Tamam"), this);
    for (QPushButton* b : {add, del, save, newLine})
        buttons->addWidget(b);
    buttons->addWidget(navigator);
    for (QPushButton* b : {print, ok})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->addWidget(new QLabel(QStringLiteral("F6 - Evrak Listesi"), status));
    layout->addWidget(status);

    connect(add, &QPushButton::clicked, this, &TKonsinyeFrm::newSlip);
    connect(del, &QPushButton::clicked, this, &TKonsinyeFrm::remove);
    connect(save, &QPushButton::clicked, this, &TKonsinyeFrm::save);
    connect(newLine, &QPushButton::clicked, this, [this] { appendLine(); });
    connect(navigator, &DocumentNavigator::editRequested, this, &TKonsinyeFrm::editSlip);
    connect(navigator, &DocumentNavigator::cancelRequested, this, &TKonsinyeFrm::cancelEdit);
    connect(navigator, &DocumentNavigator::refreshRequested, this, &TKonsinyeFrm::refresh);
    connect(print, &QPushButton::clicked, this, &TKonsinyeFrm::print);
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    auto* f6 = new QShortcut(QKeySequence(Qt::Key_F6), this);
    f6->setContext(Qt::WindowShortcut);
    connect(f6, &QShortcut::activated, this, &TKonsinyeFrm::slipList);
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), grid_);
    // F10 opens the stock list only while the focus is in the grid or in one of its children, such
    // as an open cell editor.
    f10->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f10, &QShortcut::activated, this, [this] {
        const std::optional<int> stock = TStkListFrm::pickStock(tr_, this);
        if (!stock)
            return;
        // Without a current cell the row is -1, and the picked stock goes into a new line.
        int row = grid_->currentRow();
        if (row < 0)
            row = appendLine();
        chooseStock(row, *stock);
    });
    // itemChanged also fires when code fills a cell, so without the loading_ test showing a slip
    // would look up every barcode and mark the slip as edited. A quantity needs no lookup and goes
    // straight to changed().
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (loading_)
            return;
        if (item->column() == kBarcode)
            enterBarcode(item->row(), item->text());
        else if (item->column() == kStock)
            chooseStockByName(item->row(), item->text());
        else
            changed();
    });
    connect(series_, &QLineEdit::editingFinished, this, [this] { setSeries(series_->text()); });
    connect(number_, &QLineEdit::editingFinished, this, [this] {
        // A number the box refuses is told by the box and kept there for correction.
        if (const auto n = core::typedDocumentNumber(number_->text(), slipNumberField()))
            setNumber(*n);
    });
    // activated fires only on a choice by the user, not on setCurrentIndex(), so showing a slip
    // does not need the loading_ test here.
    for (QComboBox* box : {account_, depot_})
        connect(box, QOverload<int>::of(&QComboBox::activated), this, [this] { changed(); });
    // textEdited likewise stays silent when setText() fills the note.
    connect(note_, &QLineEdit::textEdited, this, [this] { changed(); });
    // dateChanged does fire on setDate(), which is why this handler has to test loading_.
    connect(date_, &QDateEdit::dateChanged, this, [this] {
        if (!loading_)
            changed();
    });
    // The callbacks read slip_ when they are called, so after a load or a save they see the
    // current key. Next number and lookup both pass tipi(), which keeps them to this window's kind
    // of slip.
    numbering_ = new SeriesNumberEdits(series_, this);
    numbering_->isNew = [this] { return slip_.REFNO == 0; };
    numbering_->shownKey = [this] { return slip_.REFNO; };
    numbering_->nextNumber = [this](const QString& series) {
        return trade::Consignment::nextNumber(tr_, series, tipi());
    };
    numbering_->findByNumber = [this](const QString& series, double number) {
        return trade::Consignment::find(tr_, series, number, tipi());
    };
    numbering_->takeSeries = [this](const QString& series) { setSeries(series); };
    resize(900, 560);
    // newSlip(), openSlip() and save() answer to this with core::typingStored(), once the boxes no
    // longer hold typing that waits to be saved.
    core::askBeforeLeavingTyping(this);
}

QString TKonsinyeFrm::tipi() const
{
    // docKind_ is const, so the kind stays the same for the life of the window: "Ç" is an exit,
    // "G" an entry.
    return trade::Consignment::tipiOf(docKind_);
}

void TKonsinyeFrm::prepare()
{
    // This is public and is also called by every showEvent(); a second run would throw away the
    // slip in the window by starting a new one.
    if (prepared_)
        return;
    prepared_ = true;
    setWindowTitle(stock::docKindText(docKind_));
    // An exit takes goods out of a source depot, an entry puts them into a target depot. One box
    // serves both, and only its label and the field behind it change.
    const bool exit = tipi() == QStringLiteral("Ç");
    depotLabel_->setText(exit ? QStringLiteral("Kaynak Depo") : QStringLiteral("Hedef Depo"));
    account_->clear();
    // Row 0 is the blank choice with key 0. The code that selects by key falls back to it, so it
    // has to stay first, here and in the depot box.
    account_->addItem(QString(), 0);
    for (const core::NamedKey& a : lookups::accountsByName(tr_))
        account_->addItem(a.name, a.refNo);
    depot_->clear();
    depot_->addItem(QString(), 0);
    for (const core::NamedKey& d : lookups::depotsByName(tr_))
        depot_->addItem(d.name, d.refNo);
    // A default series that is already there is kept and not read again.
    if (numbering_->DefaultSeries.isEmpty())
        numbering_->loadDefaultSeries(stock::docKindText(docKind_));
    // This has to come last, because newSlip() takes its depot from the box filled above.
    newSlip();
}

void TKonsinyeFrm::showEvent(QShowEvent* event)
{
    prepare();
    QWidget::showEvent(event);
}

QString TKonsinyeFrm::defaultSeries() const
{
    return numbering_->DefaultSeries;
}

// Starts from an empty ConsignmentSlip, so the key of the slip shown before is gone and the next
// save stores a new one. What is in the window is replaced without a question.
void TKonsinyeFrm::newSlip()
{
    slip_ = trade::ConsignmentSlip();
    // The session's work date goes first; today's date is used only when none is set.
    slip_.TARIH =
        core::session().WorkDate.isValid() ? core::session().WorkDate : QDate::currentDate();
    slip_.TIPI = tipi();
    // Index 0 is the blank row, so the first depot sits at index 1. With depots 3 and 7 the box
    // has three rows and this gives 3; with no depots it has one row and this gives 0.
    const int firstDepot = depot_->count() > 1 ? depot_->itemData(1).toInt() : 0;
    if (slip_.TIPI == QStringLiteral("Ç"))
        slip_.KAYNAKDEPO = firstDepot;
    else
        slip_.HEDEFDEPO = firstDepot;
    showHeader();
    showLines({});
    core::typingStored(this);
    guard_.arm();
    editing_ = true; // a new slip is being inserted
    date_->setFocus();
}

// Shows a stored slip in place of the current one. A key that is not found changes nothing and
// gives no message.
void TKonsinyeFrm::openSlip(int refNo)
{
    // Header and lines are read into locals first, so a database error leaves the slip in the
    // window whole.
    std::optional<trade::ConsignmentSlip> loaded;
    QList<trade::ConsignmentLine> lines;
    try {
        loaded = trade::Consignment::load(tr_, refNo);
        // The lines are read with the kind stored in the slip itself, not with the window's.
        if (loaded)
            lines = trade::Consignment::loadLines(tr_, refNo, loaded->TIPI);
    } catch (const db::DbError& e) {
        core::showError(e);
        return;
    }
    if (!loaded)
        return;
    slip_ = *loaded;
    showHeader();
    showLines(lines);
    core::typingStored(this);
    guard_.arm();
    // A loaded slip is not in edit: save() writes nothing until a box or cell changes or
    // editSlip() is called.
    editing_ = false;
}

void TKonsinyeFrm::editSlip()
{
    // A stored slip goes into edit, so "&Kaydet" writes it even before anything is changed.
    if (slip_.REFNO <= 0 || !core::allowSave(guard_, true))
        return;
    editing_ = true;
    date_->setFocus();
}

void TKonsinyeFrm::cancelEdit()
{
    // openSlip() and newSlip() both arm the guard, so its state has to be noted before either
    // runs. After a save it is disarmed, and "Vazgeç" or "Yenile" then leaves it disarmed.
    const bool armed = guard_.armed();
    if (slip_.REFNO > 0)
        openSlip(slip_.REFNO);
    else
        newSlip();
    if (!armed)
        guard_.disarm(); // going back to what was saved does not make it a loaded slip
}

void TKonsinyeFrm::refresh()
{
    // Reading the stored slip again is what going back to it does.
    cancelEdit();
}

void TKonsinyeFrm::showHeader()
{
    loading_ = true;
    date_->setDate(slip_.TARIH);
    series_->setText(slip_.EVRSERI);
    // The 'f' format with no decimals writes the number out in full: 1234567 shows as "1234567",
    // where the default format would give "1.23457e+06".
    number_->setText(slip_.EVRNO.isNull() ? QString()
                                          : QString::number(slip_.EVRNO.toDouble(), 'f', 0));
    // findData() gives -1 for a key that is not in the box, and qMax turns that into 0, the blank
    // row.
    account_->setCurrentIndex(qMax(0, account_->findData(slip_.CARIREFNO)));
    // Only the depot that belongs to the slip's kind is shown.
    const int depot = slip_.TIPI == QStringLiteral("Ç") ? slip_.KAYNAKDEPO : slip_.HEDEFDEPO;
    depot_->setCurrentIndex(qMax(0, depot_->findData(depot)));
    note_->setText(slip_.ACK);
    loading_ = false;
}

// Copies the boxes into slip_ but leaves its key, its kind and slip_.loaded as they are, since no
// box shows them.
void TKonsinyeFrm::readHeader()
{
    slip_.TARIH = date_->date();
    slip_.EVRSERI = core::seriesAsStored(series_->text());
    // A number the box refuses is not read: a save first asks the box.
    if (const auto n = core::typedDocumentNumber(number_->text(), slipNumberField()))
        slip_.EVRNO = *n;
    slip_.CARIREFNO = account_->currentData().toInt();
    const int depot = depot_->currentData().toInt();
    // One depot is filled and the other cleared: with depot 3 chosen, an exit gets KAYNAKDEPO 3
    // and HEDEFDEPO 0, an entry the reverse.
    slip_.KAYNAKDEPO = slip_.TIPI == QStringLiteral("Ç") ? depot : 0;
    slip_.HEDEFDEPO = slip_.TIPI == QStringLiteral("G") ? depot : 0;
    slip_.ACK = note_->text();
}

void TKonsinyeFrm::showLines(const QList<trade::ConsignmentLine>& lines)
{
    // Kept set over the whole fill, so that no cell written here is taken for typing and looked up
    // again.
    loading_ = true;
    grid_->setRowCount(0);
    for (const trade::ConsignmentLine& l : lines) {
        const int row = appendLine();
        // Barcode, name and unit are read from the stock by its key; from the line itself come
        // only that key and the quantity.
        setLineStock(row, l.STKREFNO);
        grid_->item(row, kQuantity)->setText(platform::formatPlain(l.MIKTAR.toDouble())); // shown
    }
    loading_ = false;
}

// Adds an empty line at the end and returns its row. It does not mark the slip as edited, since
// nothing has been entered yet.
int TKonsinyeFrm::appendLine()
{
    // The old value is put back at the end instead of false, because showLines() calls this while
    // loading_ is set and goes on filling cells afterwards.
    const bool wasLoading = loading_;
    loading_ = true;
    const int row = grid_->rowCount();
    grid_->insertRow(row);
    // All four cells get an item at once; the other methods use grid_->item() without testing it
    // for null.
    grid_->setItem(row, kBarcode, new QTableWidgetItem);
    grid_->setItem(row, kStock, new QTableWidgetItem);
    grid_->setItem(row, kUnit, readOnlyItem(QString()));
    grid_->setItem(row, kQuantity, new QTableWidgetItem);
    loading_ = wasLoading;
    return row;
}

// Fills the cells of a line from a stock key without marking the slip as edited; chooseStock()
// adds that for a choice by the clerk.
void TKonsinyeFrm::setLineStock(int row, int stockRefNo)
{
    const auto stock = trade::Consignment::stockByKey(tr_, stockRefNo);
    const bool wasLoading = loading_;
    loading_ = true;
    // This key, not the visible text, is what lines() and buildReport() take as the line's stock.
    // A stock that is not found leaves 0 here and blanks the three texts.
    grid_->item(row, kBarcode)->setData(Qt::UserRole, stock ? stock->REFNO : 0);
    grid_->item(row, kBarcode)->setText(stock ? stock->BARKOD : QString());
    grid_->item(row, kStock)->setText(stock ? stock->STOKADI : QString());
    grid_->item(row, kUnit)->setText(stock ? stock->BIRIM : QString());
    loading_ = wasLoading;
}

void TKonsinyeFrm::chooseStock(int row, int stockRefNo)
{
    if (row < 0 || row >= grid_->rowCount())
        return;
    setLineStock(row, stockRefNo);
    // setLineStock() works under loading_, so the grid reports nothing and the change has to be
    // noted here.
    changed();
}

void TKonsinyeFrm::chooseStockByName(int row, const QString& name)
{
    if (row < 0 || row >= grid_->rowCount())
        return;
    std::optional<trade::ConsignmentStock> stock;
    try {
        stock = trade::Consignment::stockByName(tr_, name);
    } catch (const db::DbError& e) {
        // No return here: with no stock found, the code below puts the line's former stock back,
        // which also removes the name just chosen from the cell.
        core::showError(e);
    }
    if (stock)
        chooseStock(row, stock->REFNO); // the line's barcode follows the stock
    else                                // no such name: the line keeps its stock
        setLineStock(row, grid_->item(row, kBarcode)->data(Qt::UserRole).toInt());
}

void TKonsinyeFrm::enterBarcode(int row, const QString& barcode)
{
    // A blank text starts no lookup and gives no message.
    if (row < 0 || row >= grid_->rowCount() || barcode.trimmed().isEmpty())
        return;
    std::optional<trade::ConsignmentStock> stock;
    try {
        stock = trade::Consignment::stockByBarcode(tr_, barcode.trimmed());
    } catch (const db::DbError& e) {
        core::showError(e);
        return;
    }
    if (!stock) {
        core::ShowMsgBox(QStringLiteral("Bu Barkodlu Ürün Bulunamadı"), QStringLiteral("DİKKAT"));
        const bool wasLoading = loading_;
        // Keeps the clearing of the cell from coming back through itemChanged as another barcode
        // entry.
        loading_ = true;
        grid_->item(row, kBarcode)->setText(QString());
        loading_ = wasLoading;
        return;
    }
    chooseStock(row, stock->REFNO);
    // The cursor moves on to the quantity, the next thing to be entered for this line.
    grid_->setCurrentCell(row, kQuantity);
}

void TKonsinyeFrm::setQuantity(int row, const db::Decimal& quantity)
{
    if (row < 0 || row >= grid_->rowCount())
        return;
    // loading_ is not set here, so the new text reaches changed() through itemChanged and counts
    // as an edit.
    grid_->item(row, kQuantity)->setText(platform::formatPlain(quantity.toDouble())); // shown
}

// Builds the lines from the cells as they stand, so it always reflects the screen, including
// quantities not saved yet.
QList<trade::ConsignmentLine> TKonsinyeFrm::lines() const
{
    QList<trade::ConsignmentLine> lines;
    for (int row = 0; row < grid_->rowCount(); ++row) {
        // Only a row lacking both stock and quantity is skipped. A row with key 0 and quantity "5"
        // comes out as {0, 5}, and save() passes it on to the refusal check; a row with a stock
        // but a blank quantity still goes through typedCellNumber().
        const int stock = grid_->item(row, kBarcode)->data(Qt::UserRole).toInt();
        const QString qtyText = grid_->item(row, kQuantity)->text();
        // The empty line the clerk has not started is no line.
        if (stock <= 0 && qtyText.trimmed().isEmpty())
            continue;
        // A quantity that is no number or does not fit throws core::RefusalError.
        lines.append({stock, core::typedCellNumber(grid_, row, kQuantity)});
    }
    return lines;
}

void TKonsinyeFrm::changed()
{
    // showHeader() and the other fillers set loading_, so their writes do not put the slip into
    // edit.
    if (!loading_)
        editing_ = true;
}

void TKonsinyeFrm::setSeries(const QString& series)
{
    loading_ = true;
    series_->setText(core::seriesAsStored(series));
    loading_ = false;
    // Without a series there is nothing to number, and the number box keeps its text.
    if (!series_->text().isEmpty()) {
        // The helper gets the number already in the box and may propose none, in which case that
        // number stays.
        if (const auto next = numbering_->proposeNumber(series_->text(), number_->text()))
            number_->setText(QString::number(*next));
    }
    changed();
}

void TKonsinyeFrm::setNumber(const QVariant& number)
{
    number_->setText(number.isNull() ? QString() : QString::number(number.toDouble(), 'f', 0));
    changed();
    const QString series = core::seriesAsStored(series_->text());
    // A stored slip is looked for only when both series and number are known.
    if (series.isEmpty() || number.isNull())
        return;
    // A number that belongs to a stored slip brings that slip into the window. This comes after
    // changed(), so that openSlip() has the last word and leaves editing_ false.
    if (const auto found = numbering_->storedDocument(series, number.toDouble()))
        openSlip(*found);
}

void TKonsinyeFrm::setAccount(int cariRefNo)
{
    account_->setCurrentIndex(qMax(0, account_->findData(cariRefNo)));
    // Selecting by code does not fire activated, so the edit is noted by hand; setDepot() does the
    // same.
    changed();
}

void TKonsinyeFrm::setDepot(int depoRefNo)
{
    depot_->setCurrentIndex(qMax(0, depot_->findData(depoRefNo)));
    changed();
}

// Checks from the boxes inward: typed numbers, then quantities, then the slip as a whole, then the
// right to save. Each step that refuses ends the save before anything is written.
void TKonsinyeFrm::save()
{
    if (!core::typedNumbersTaken(this))
        return;
    // The header has to be read before the refusal check, which judges slip_ and not the boxes.
    readHeader();
    QList<trade::ConsignmentLine> current;
    // A refused cell is told and keeps the text for correction.
    if (!core::tellIfRefused([&] { current = lines(); }))
        return;
    if (const auto refusal = trade::Consignment::refusal(slip_, current)) {
        core::showRefusal(*refusal);
        return;
    }
    // A loaded slip that was not touched ends here silently. The checks above have run by then, so
    // their refusals are still shown.
    if (!editing_)
        return;
    if (!core::allowSave(guard_, slip_.REFNO > 0))
        return;
    // The key returned goes into slip_, so a new slip counts as stored from here on and a second
    // save works on the same one. If the save fails, editing_ and the guard stay as they were and
    // it can be tried again.
    if (!core::runSave(
            [&] { slip_.REFNO = trade::Consignment::save(tr_, slip_, current, &slip_.loaded); },
            core::DoneMessage::Skip))
        return;
    // A slip just saved is not treated as a loaded one, so the clerk can go on correcting it; only
    // openSlip() or newSlip() arms the guard again.
    guard_.disarm();
    editing_ = false;
    core::typingStored(this);
    // The message was skipped in runSave() and comes only now, when the window's state is already
    // settled.
    core::showSaveDone();
}

void TKonsinyeFrm::remove()
{
    // A slip that was never saved has no key above 0; the check is told so before the clerk is
    // asked to confirm.
    if (!core::allowDeleteRecord(slip_.REFNO > 0))
        return;
    if (core::ShowMsgBox(QStringLiteral("BU FİŞ SİLİNECEK EMİN MİSİNİZ ?"),
                         QStringLiteral("Dikkat"), 0, 0, core::MsgDlgType::Confirmation,
                         core::MsgDlgButton::Yes | core::MsgDlgButton::No) != core::mrYes)
        return;
    // Refused, the slip and what was typed stay in the window.
    if (!core::runDelete([&] { trade::Consignment::remove(tr_, slip_.REFNO, slip_.loaded); }))
        return;
    // The deleted slip's key must not stay in slip_, so the window goes on with a new slip.
    newSlip();
}

void TKonsinyeFrm::slipList()
{
    TKonEvrListFrm list(tr_, tipi(), this);
    // The dialog lives on the stack, so the runner has to return only when the list is finished
    // with.
    TKonEvrListFrm::runner()(list);
    // A list closed without a pick leaves the slip in the window untouched.
    if (const std::optional<int> slip = list.chosenSlip())
        openSlip(*slip);
}

// Fills the report from the boxes and cells, not from the database, so typing that is not saved
// yet is printed too. Returns false, with the message in error when one is given, if a quantity is
// refused.
bool TKonsinyeFrm::buildReport(Report& report, QString* error) const
{
    ReportDataset lines({QStringLiteral("BARKOD"), QStringLiteral("STOKADI"),
                         QStringLiteral("BIRIM"), QStringLiteral("MIKTAR")});
    const auto refused = core::refusalOf([&] {
        for (int row = 0; row < grid_->rowCount(); ++row) {
            // Unlike in lines(), a row without a stock is left out even when it has a quantity,
            // and that quantity is not checked.
            if (grid_->item(row, kBarcode)->data(Qt::UserRole).toInt() <= 0)
                continue;
            // The values follow the column order given to the ReportDataset above.
            lines.appendRow({grid_->item(row, kBarcode)->text(), grid_->item(row, kStock)->text(),
                             grid_->item(row, kUnit)->text(),
                             core::typedCellNumber(grid_, row, kQuantity).toDouble()});
        }
    });
    if (refused) {
        if (error)
            *error = refused->message; // nothing is printed from a quantity that is refused
        return false;
    }
    return buildFilledTemplate(
        report, QStringLiteral("konsinye.frf"),
        [&](Report& report) {
            const bool entry = tipi() == QStringLiteral("G");
            // The template gets the kind as a number: 1 for an entry, 0 for an exit.
            report.data().setVariable(QStringLiteral("tip"), entry ? 1 : 0);
            report.data().setVariable(QStringLiteral("Baslik"),
                                      core::TrUpperCase(stock::docKindText(docKind_)));
            report.data().setVariable(QStringLiteral("Tarih"),
                                      date_->date().toString(QStringLiteral("dd.MM.yyyy")));
            report.data().setVariable(QStringLiteral("SeriNo"),
                                      series_->text() + QStringLiteral(" - ") + number_->text());
            report.data().setVariable(QStringLiteral("Cari"), account_->currentText());
            report.data().setVariable(QStringLiteral("Depo"), depot_->currentText());
            report.data().setVariable(QStringLiteral("Aciklama"), note_->text());
            // The dataset and variable names are what konsinye.frf can refer to, so a name changed
            // here has to be changed there as well.
            report.data().setDataset(QStringLiteral("StkHrkTmp"), lines);
        },
        error);
}

void TKonsinyeFrm::print()
{
    // The report is built inside the callback, from what the window shows when the callback runs.
    previewBuiltReport(this, stock::docKindText(docKind_), [this](Report& report, QString* error) {
        return buildReport(report, error);
    });
}

TKonEvrListFrm::TKonEvrListFrm(db::Transaction& tr, const QString& slipType, QWidget* parent)
    : QDialog(parent), tr_(tr), slipType_(slipType)
{
    setObjectName(QStringLiteral("KonEvrListFrm"));
    setWindowTitle(QStringLiteral("Konsiye Evrak Listesi"));
    KonEvrTmp.addField(QStringLiteral("TARIH"), platform::MemFieldType::Date).label =
        QStringLiteral("Tarih");
    KonEvrTmp.addField(QStringLiteral("EVRSERI"), platform::MemFieldType::Text, 4).label =
        QStringLiteral("E.Seri");
    platform::MemField& no =
        KonEvrTmp.addField(QStringLiteral("EVRNO"), platform::MemFieldType::Float);
    no.label = QStringLiteral("E.No");
    no.displayFormat = QStringLiteral("0");
    KonEvrTmp.addField(QStringLiteral("ACK"), platform::MemFieldType::Text, 50).label =
        QStringLiteral("Açıklama");
    KonEvrTmp.addField(QStringLiteral("UNVANI"), platform::MemFieldType::Text, 60).label =
        QStringLiteral("Cari");
    // The key is kept in a hidden column, where pick() finds it for the chosen row.
    KonEvrTmp.addField(QStringLiteral("REFNO"), platform::MemFieldType::Integer).visible = false;
    auto* layout = new QVBoxLayout(this);
    auto* range = new QHBoxLayout;
    from_ = new EnterDateEdit(this);
    to_ = new EnterDateEdit(this);
    range->addWidget(new QLabel(QStringLiteral("Tarih Aralığı"), this));
    range->addWidget(from_);
    range->addWidget(to_);
    range->addStretch();
    layout->addLayout(range);
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("KonEvrGrid"));
    grid_->setTable(&KonEvrTmp);
    grid_->setReadOnly(true);
    layout->addWidget(grid_, 1);
    resize(720, 440);
    connect(grid_, &DataGrid::rowActivated, this, &TKonEvrListFrm::pick);
    // A new end date reads the list again at once.
    connect(to_, &QDateEdit::dateChanged, this, [this] { refresh(); });
}

// Returns a reference to one function object shared by the whole program, so a replacement stays
// in force until another is assigned.
std::function<void(TKonEvrListFrm&)>& TKonEvrListFrm::runner()
{
    static std::function<void(TKonEvrListFrm&)> run = [](TKonEvrListFrm& w) { w.exec(); };
    return run;
}

void TKonEvrListFrm::showEvent(QShowEvent* event)
{
    if (!shownOnce_) {
        shownOnce_ = true;
        QDate from, to;
        // The first showing sets its own period, so a range given by setRange() before that is
        // overwritten.
        core::GetPeriodDateRange(0, from, to);
        setRange(from, to);
    }
    QDialog::showEvent(event);
}

void TKonEvrListFrm::setRange(const QDate& from, const QDate& to)
{
    // Without the blocker, a changed end date would already run refresh() and the call below would
    // read the list a second time. That call is needed because setting an unchanged date fires no
    // signal.
    const QSignalBlocker block(to_);
    from_->setDate(from);
    to_->setDate(to);
    refresh();
}

void TKonEvrListFrm::refresh()
{
    // With an invalid date at either end the rows already shown stay.
    if (!from_->date().isValid() || !to_->date().isValid())
        return;
    QVector<QVariantList> values;
    try {
        for (const trade::ConsignmentSlip& k :
             trade::Consignment::list(tr_, slipType_, from_->date(), to_->date())) {
            // The slip holds only the customer's key, so the name is looked up for each row,
            // inside the same try block.
            const QString name = lookups::accountName(tr_, k.CARIREFNO);
            // The order matches the addField() calls in the constructor. An invalid date is passed
            // as a null value.
            values.append({k.TARIH.isValid() ? QVariant(k.TARIH) : QVariant(), k.EVRSERI, k.EVRNO,
                           k.ACK, name, k.REFNO});
        }
    } catch (const db::DbError& e) {
        core::showError(e);
        return;
    }
    // Replaced only after a complete read, so a failed one keeps the former list.
    KonEvrTmp.emptyTable();
    KonEvrTmp.appendRows(values);
}

void TKonEvrListFrm::pick(int row)
{
    if (row < 0 || row >= KonEvrTmp.recordCount())
        return;
    const int refNo = KonEvrTmp.valueAt(row, KonEvrTmp.fieldIndex(QStringLiteral("REFNO"))).toInt();
    chosen_ = refNo > 0 ? std::optional<int>(refNo) : std::nullopt; // no key is no pick
    // The dialog closes in both cases; the slip window looks at chosenSlip(), not at the dialog's
    // result.
    accept();
}
