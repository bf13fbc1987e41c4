/*
 * Shows the stock cards with their quantities for one warehouse or all up to a date, and hands
 * back the one picked. The warehouse and date boxes reload table_ through loadList, while the
 * name, group, brand and in-stock boxes only set filters on the grid over the rows already loaded.
 * A pick stores the key in chosen_ and closes the dialog, and pickStock reads it after exec
 * returns. The menu commands work on the current row or on the grid as it stands. Construction
 * order matters, because the first load needs the warehouse box filled.
 */
#include "stock/ui/StkListUn.h"

#include "core/CpIni.h"
#include "core/MasterLookups.h"
#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/XlsExport.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/WindowGate.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/GridPrinter.h"
#include "stock/StockList.h"
#include "stock/StockLookups.h"
#include "stock/StockOnHand.h"
#include "stock/StockOpeners.h"
#include "stock/ui/RBDurumUn.h"
#include "stock/ui/StkDetayUn.h"
#include "stock/ui/StockListLayout.h"
#include "stock/ui/StokTanitUn.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Put before the field name to form a column's id: STOKADI becomes cxGrid1DBTableView1STOKADI.
const QString kColumnPrefix = QStringLiteral("cxGrid1DBTableView1");

// Refills a box while keeping its choice by key, not by position. If key 7 was chosen and is still
// among the rows, it is selected again wherever it now stands; if it is gone, the blank entry is
// selected.
void fillCombo(QComboBox* combo, const core::NamedKeys& rows)
{
    const QVariant kept = combo->currentData();
    // Clearing and refilling change the current index several times. Without the block, each
    // change would run the handlers connected in buildUi, which set filters or reload the list.
    combo->blockSignals(true);
    combo->clear();
    // The blank entry carries key 0, which is what chosenWarehouse() returns when no warehouse is
    // selected.
    combo->addItem(QString(), 0); // no choice
    for (const core::NamedKey& r : rows)
        combo->addItem(r.name, r.refNo);
    const int at = combo->findData(kept);
    combo->setCurrentIndex(at >= 0 ? at : 0);
    combo->blockSignals(false);
}

} // namespace

TStkListFrm::TStkListFrm(db::Transaction& tr, QWidget* parent) : QDialog(parent), tr_(tr)
{
    setObjectName(QStringLiteral("StkListFrm"));
    setWindowTitle(QStringLiteral("Stok Listesi"));
    buildUi();

    // The stored layout is applied to columns that buildUi has already created and given their
    // ids, so this can't move above buildUi.
    const QString folder = stocklistlayout::filesFolder(core::programFolder());
    stocklistlayout::load(stocklistlayout::layoutPath(folder), *grid_);

    // Has to precede the first load, because loadList looks for the sales point's warehouse in
    // this box.
    fillWarehouses();
    // QDateEdit emits dateChanged only when the date really changes. If the work date is the one
    // already in the box, or is invalid, no signal comes and loadedOnce_ stays false, so the check
    // below loads the list directly.
    date_->setDate(core::session().WorkDate); // loads the list
    if (!loadedOnce_)
        loadList();
}

// table_ is a member and is destroyed before the QWidget base deletes its child widgets, the grid
// among them. Detaching it here keeps the grid from pointing at a table that no longer exists.
TStkListFrm::~TStkListFrm()
{
    // The grid's model goes before the table it shows.
    grid_->setTable(nullptr);
}

void TStkListFrm::buildUi()
{
    resize(900, 560);
    // The widgets below are created without a parent. They get this window as parent when the
    // layouts holding them are attached to it at the end of the method.
    auto* top = new QHBoxLayout;
    auto addLabelled = [&](const QString& caption, QWidget* w) {
        auto* label = new QLabel(caption);
        label->setBuddy(w);
        top->addWidget(label);
        top->addWidget(w);
    };
    search_ = new EnterLineEdit;
    search_->setObjectName(QStringLiteral("AraEdit"));
    search_->setUpperCase(true);
    addLabelled(QStringLiteral("Stok Adı"), search_);
    groups_ = new QComboBox;
    groups_->setObjectName(QStringLiteral("GrupLook"));
    addLabelled(QStringLiteral("Grup"), groups_);
    brands_ = new QComboBox;
    brands_->setObjectName(QStringLiteral("MarkaLook"));
    addLabelled(QStringLiteral("Marka"), brands_);
    warehouses_ = new QComboBox;
    warehouses_->setObjectName(QStringLiteral("DepoLook"));
    addLabelled(QStringLiteral("Depo"), warehouses_);
    date_ = new EnterDateEdit;
    date_->setObjectName(QStringLiteral("TarihEdit"));
    addLabelled(QStringLiteral("Tarih"), date_);
    inStock_ = new QCheckBox(QStringLiteral("Stokta Olanlar Görünsün"));
    inStock_->setObjectName(QStringLiteral("StoktaOlanlar"));
    top->addWidget(inStock_);

    // The fields must exist before the grid takes the table and before the loop below, which gives
    // a column id to each field found in table_.
    stocklist::defineFields(table_);
    grid_ = new DataGrid;
    grid_->setObjectName(QStringLiteral("cxGrid1"));
    grid_->setTable(&table_);
    for (int f = 0; f < table_.fieldCount(); ++f)
        grid_->setColumnId(table_.field(f).name, kColumnPrefix + table_.field(f).name);
    // These stay fields of table_ and are only hidden in the grid. exportToExcel goes by
    // visibility, so it leaves them out as long as they are hidden.
    const QStringList hidden{QStringLiteral("MARKAREFNO"), QStringLiteral("GRUPREFNO"),
                             QStringLiteral("ALTMIKTAR"),  QStringLiteral("ALTBIRIM"),
                             QStringLiteral("GIRADET"),    QStringLiteral("CIKADET"),
                             QStringLiteral("BAKADET")};
    for (const QString& f : hidden)
        grid_->setColumnVisible(f, false);
    grid_->setColumnWidth(QStringLiteral("BARKOD"), 110);
    grid_->setColumnWidth(QStringLiteral("STOKADI"), 280);
    grid_->setColumnWidth(QStringLiteral("BIRIM"), 60);
    // The columns fill the grid: the last one takes the width the others leave.
    grid_->view()->horizontalHeader()->setStretchLastSection(true);
    grid_->setColumnHighlight(QStringLiteral("BAKIYE"), QColor(255, 255, 200));
    grid_->setEmptyText(QStringLiteral("<Gösterilecek Veri Yok>"));
    grid_->setReadOnly(true);
    grid_->setFilterRowShortcutEnabled(false); // the window's command carries Ctrl+F
    grid_->markDesignedLayout();

    menu_ = new QMenu(this);
    // Adds a command to the popup menu and to the window itself. The second step makes the
    // shortcut work while the menu is closed, and lets action() find the command by its object
    // name.
    auto add = [&](const QString& name, const QString& caption, const QKeySequence& keys,
                   void (TStkListFrm::*slot)()) {
        QAction* a = menu_->addAction(caption);
        a->setObjectName(name);
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QAction* filterRow = menu_->addAction(QStringLiteral("Filtreleme Satırı"));
    filterRow->setObjectName(QStringLiteral("FiltreSatiri"));
    filterRow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    filterRow->setCheckable(true);
    filterRow->setChecked(grid_->isFilterRowVisible());
    addAction(filterRow);
    // The menu entry and the filter row follow each other without a loop: triggered comes from the
    // user's choice, while setChecked, called when the grid reports a change, doesn't emit it.
    connect(filterRow, &QAction::triggered, grid_, &DataGrid::setFilterRowVisible);
    connect(grid_, &DataGrid::filterRowVisibleChanged, filterRow, &QAction::setChecked);
    add(QStringLiteral("ExceleGonder"), QStringLiteral("Excel'e Gönder"), QKeySequence(),
        &TStkListFrm::exportToExcel);
    add(QStringLiteral("Yazdir"), QStringLiteral("Stok Listesi ( Envanter ) Yazdır"),
        QKeySequence(Qt::Key_F8), &TStkListFrm::printList);
    add(QStringLiteral("StokHareketKarti"), QStringLiteral("Stok Hareket Kartı"),
        QKeySequence(Qt::Key_F10), &TStkListFrm::openStockLedger);
    add(QStringLiteral("StokDetay"), QStringLiteral("Stok Detay Bilgisi"),
        QKeySequence(Qt::CTRL | Qt::Key_O), &TStkListFrm::openStockDetail);
    add(QStringLiteral("RenkBeden"), QStringLiteral("Renk Beden Dağılımı"),
        QKeySequence(Qt::CTRL | Qt::Key_R), &TStkListFrm::openColourSizeBalance);
    add(QStringLiteral("YeniStok"), QStringLiteral("Yeni Stok Ekle"), QKeySequence(Qt::Key_Insert),
        &TStkListFrm::addNewStock);
    menu_->addSeparator();
    add(QStringLiteral("ListeSakla"), QStringLiteral("Liste Yapısını Sakla"),
        QKeySequence(Qt::CTRL | Qt::Key_S), &TStkListFrm::storeLayout);
    add(QStringLiteral("ListeOrjinal"), QStringLiteral("Liste Yapısını Orjinale Döndür"),
        QKeySequence(), &TStkListFrm::resetLayout);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(mapToGlobal(at)); });
    // The grid's view needs its own connection because a scroll area reports the position relative
    // to its viewport. Mapping it through the window, as above, would open the menu in the wrong
    // place.
    grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(grid_->view()->viewport()->mapToGlobal(at)); });

    auto* status = new QStatusBar;
    status->setSizeGripEnabled(false);
    auto* actions = new QToolButton;
    actions->setObjectName(QStringLiteral("IslemlerButton"));
    actions->setText(QStringLiteral("İşlemler"));
    actions->setToolTip(QStringLiteral("Liste İşlemleri"));
    actions->setMenu(menu_);
    actions->setPopupMode(QToolButton::InstantPopup);
    status->addWidget(actions);
    for (const QString& text : {QStringLiteral("F8 - Stok Listesi ( Envanter ) Yazdır"),
                                QStringLiteral("F10 - Stok Hareket Kartı"),
                                QStringLiteral(" Ctrl+O - Stok Detay Bilgisi  ")}) {
        auto* panel = new QLabel(text);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        status->addWidget(panel);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addWidget(status);

    // Each of the four filters has its own name on the grid, so changing one box replaces only
    // that box's filter and leaves the other three in force.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        grid_->setFilter(QStringLiteral("search"), stocklist::namePrefix(text));
    });
    // When what was typed leaves one stock, Enter picks it at once; otherwise Enter goes on to
    // the next box as usual.
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        if (table_.recordCount() == 1)
            pick(0);
    });
    connect(groups_, &QComboBox::currentIndexChanged, this, [this] {
        grid_->setFilter(QStringLiteral("group"), stocklist::group(groups_->currentData().toInt()));
    });
    connect(brands_, &QComboBox::currentIndexChanged, this, [this] {
        grid_->setFilter(QStringLiteral("brand"), stocklist::brand(brands_->currentData().toInt()));
    });
    connect(inStock_, &QCheckBox::toggled, this, [this](bool on) {
        // Passing nullptr takes the filter off again.
        grid_->setFilter(QStringLiteral("inStock"), on ? stocklist::inStock() : nullptr);
    });
    connect(date_, &QDateEdit::dateChanged, this, &TStkListFrm::loadList);
    // A warehouse change needs a new query because the quantities depend on it. The flag is set
    // while loadList itself selects the first warehouse, since that load is already under way.
    connect(warehouses_, &QComboBox::currentIndexChanged, this, [this] {
        if (!settingFirstWarehouse_)
            loadList();
    });
    connect(grid_, &DataGrid::rowActivated, this, &TStkListFrm::pick);
    connect(grid_, &DataGrid::escapePressed, this, &TStkListFrm::cancelPick);
}

// Searches the actions added to the window in buildUi and returns null when none has that object
// name.
QAction* TStkListFrm::action(const QString& objectName) const
{
    for (QAction* a : actions()) {
        if (a->objectName() == objectName)
            return a;
    }
    return nullptr;
}

void TStkListFrm::fillWarehouses()
{
    fillCombo(warehouses_, lookups::depotsByName(tr_));
}

// Runs at every show, unlike fillWarehouses, which runs once in the constructor. Groups and brands
// added since the last show appear, and fillCombo keeps the current choices.
void TStkListFrm::fillLookups()
{
    fillCombo(groups_, StockLookups::groups(tr_));
    fillCombo(brands_, StockLookups::brands(tr_));
}

void TStkListFrm::showEvent(QShowEvent* event)
{
    fillLookups();
    const QScreen* shownOn = screen();
    // A screen width of 0 is passed when the screen is unknown. A result of 0 or less leaves the
    // window as wide as it is; the height isn't changed in either case.
    const int width = core::stockListWidthOnScreen(
        core::session().StockListWidth, shownOn ? shownOn->availableGeometry().width() : 0);
    if (width > 0)
        resize(width, height());
    QDialog::showEvent(event);
}

void TStkListFrm::loadList()
{
    // Handles waiting events, such as repaints, before the query holds up the interface. Other
    // handlers of this window can therefore run before the lines below.
    QCoreApplication::processEvents();
    // A clerk at a sales point starts with the point's quick-sale warehouse.
    if (!loadedOnce_ && core::session().SalesPointRefNo > 0) {
        const int at = warehouses_->findData(core::session().CompanySettings.HSDEPOREFNO);
        // findData gives -1 when the warehouse isn't in the box; the selection then stays as it
        // is.
        if (at >= 0) {
            // Without the flag, selecting the warehouse would call loadList from inside loadList
            // and the list would be read twice.
            settingFirstWarehouse_ = true;
            warehouses_->setCurrentIndex(at);
            settingFirstWarehouse_ = false;
        }
    }
    // Set before the read, not after it. A failed first load then isn't repeated by the
    // constructor, and later loads don't overwrite the warehouse chosen by the user.
    loadedOnce_ = true;
    try {
        stocklist::load(tr_, table_, stock::depotArgument(chosenWarehouse()), date_->date());
    } catch (const db::DbError& e) {
        // No exception may leave an event handler: the error box stands in for the
        // application's own.
        core::showError(e);
    }
}

int TStkListFrm::chosenWarehouse() const
{
    return warehouses_->currentData().toInt();
}

// The commands that need a stock take a result of 0 or less as no current stock and return without
// doing anything.
int TStkListFrm::currentStock() const
{
    return grid_->currentValue(QStringLiteral("REFNO")).toInt();
}

std::optional<int> TStkListFrm::pickStock(db::Transaction& tr, QWidget* parent)
{
    // The list's command asks no right today; the picker follows it if it ever does.
    if (!core::passGate(QStringLiteral("TStkListFrm")))
        return std::nullopt;
    // A new picker starts with no pick, so closing it without one gives an empty result. The
    // caller gets the same empty result when the gate refuses, and can't tell the two apart.
    TStkListFrm picker(tr, parent);
    picker.exec();
    return picker.chosenStock();
}

void TStkListFrm::pick(int row)
{
    const int refNo = table_.valueAt(row, table_.fieldIndex(QStringLiteral("REFNO"))).toInt();
    chosen_ = refNo > 0 ? std::optional<int>(refNo) : std::nullopt; // no key is no pick
    // Closes the window even when the row had no valid key, so a caller must go by chosenStock()
    // and not by the dialog's result code.
    accept();
}

void TStkListFrm::cancelPick()
{
    // Drops a pick left from an earlier opening of the same instance, which chosenStock() would
    // otherwise still return.
    chosen_.reset();
    reject();
}

void TStkListFrm::keyPressEvent(QKeyEvent* event)
{
    // Covers Escape typed in the search box; from the grid it arrives through escapePressed.
    // Elsewhere QDialog handles the key and rejects the dialog itself.
    if (event->key() == Qt::Key_Escape && search_->hasFocus()) {
        cancelPick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TStkListFrm::exportToExcel()
{
    // The grid as shown: its visible columns in their order and the rows that pass its filters.
    platform::MemTable shown;
    QStringList fields;
    for (const QString& f : grid_->fieldsInViewOrder()) {
        if (!grid_->isColumnVisible(f))
            continue;
        // Builds a second table with the same field types and sizes, holding just the visible
        // columns in the order the user sees them. fields keeps that order for the row loop below,
        // so values and columns match by position.
        platform::MemField& copy = shown.addField(f, table_.field(f).type, table_.field(f).size);
        copy.label = table_.field(f).caption();
        fields << f;
    }
    QVector<QVariantList> rows;
    for (int r = 0; r < table_.recordCount(); ++r) {
        QVariantList values;
        for (const QString& f : fields)
            values << table_.valueAt(r, table_.fieldIndex(f));
        rows << values;
    }
    shown.appendRows(rows);
    const QString base = QDir(stocklistlayout::filesFolder(core::programFolder()))
                             .filePath(QStringLiteral("StokListesi"));
    try {
        core::ExportDataSetToXls(shown, base);
        // The list's own file keeps its lower-case extension.
        QFile::remove(base + QStringLiteral(".xls"));
        QFile::rename(base + QStringLiteral(".XLS"), base + QStringLiteral(".xls"));
    } catch (const std::exception& e) {
        core::showError(e);
        // Leaves before the message below, which reports that the export is complete.
        return;
    }
    core::ShowMsgBox(QStringLiteral("EXCEL'E GÖNDERME TAMAMLANDI : ") + base +
                         QStringLiteral(".xls"),
                     QStringLiteral("Dikkat"));
}

void TStkListFrm::printList()
{
    GridPrinter printer(*grid_);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setTitleLines({QStringLiteral("STOK ENVANTER LİSTESİ")});
    printer.setFooter(QStringLiteral("Baskı Zamanı : [Date & Time Printed]"),
                      QStringLiteral("Sayfa [Page #]"));
    printer.preview(this, QStringLiteral("Baskı Önizleme"));
}

// The opener is set from outside, by registerStockLedgerWindows, so this window doesn't depend
// directly on the ledger's class. The right is checked before the current row, so a user without
// it is refused even when no stock is selected.
void TStkListFrm::openStockLedger()
{
    // A missing ledger window is said to be missing, not refused for want of a right.
    if (!stock::stockOpeners().stockLedger) {
        core::ShowMsgBox(moduleNotAvailableMessage(), moduleNotAvailableCaption());
        return;
    }
    if (!core::passGate(QStringLiteral("StkHrkFrm")))
        return;
    const int stock = currentStock();
    if (stock <= 0)
        return;
    stock::stockOpeners().stockLedger(this, tr_, stock,
                                      core::session().CompanySettings.DVZKULLANIM == 1 ? 110 : 0);
}

void TStkListFrm::openStockDetail()
{
    const int stock = currentStock();
    if (stock <= 0)
        return;
    TStkDetayFrm detail(tr_, stock, this);
    detail.exec();
}

void TStkListFrm::openColourSizeBalance()
{
    const int stock = currentStock();
    if (stock <= 0)
        return;
    // Opens for the warehouse chosen in this window; with the blank entry selected the key passed
    // is 0.
    TRBDurumFrm balance(tr_, stock, chosenWarehouse(), this);
    balance.exec();
}

void TStkListFrm::addNewStock()
{
    // A full stock card: only for users who may use the stock card.
    if (!core::passGate(QStringLiteral("StokTanitFrm")))
        return;
    {
        // The inner block destroys the card before the list is read again. The reload follows
        // whatever the card's result was, so a cancelled card costs one extra query.
        TStokTanitFrm card(tr_, this, TStokTanitFrm::OpenedBy::Picker);
        card.exec();
    }
    loadList();
}

void TStkListFrm::storeLayout()
{
    // The window's width is stored together with the grid's layout.
    stocklistlayout::store(stocklistlayout::filesFolder(core::programFolder()), *grid_, width());
}

void TStkListFrm::resetLayout()
{
    // Works on the stored files only and leaves the open grid as it is. If the width file can't be
    // deleted, that message comes first and the one about the next opening still follows.
    if (stocklistlayout::reset(stocklistlayout::filesFolder(core::programFolder())) ==
        stocklistlayout::ResetResult::WidthFileNotDeleted)
        core::ShowMsgBox(QStringLiteral("SİLME YAPILAMADI"), QString());
    core::ShowMsgBox(QStringLiteral("LİSTENİN BİR SONRAKİ AÇILIŞINDA ORJİNALE DÖNÜLECEK"),
                     QStringLiteral("DİKKAT"));
}
