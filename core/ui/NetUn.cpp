/*
 * Builds the dialog in which the web shop's groups, stock switches, account logins and open orders
 * are kept, one tab each for stock, accounts and orders. Each load method reads a list through
 * WebShopStore into a member list and fills a grid from it, so that a grid row and a list index
 * mean the same record. An edited cell raises itemChanged, and the handler checks permission,
 * writes that one record at once and updates the member list only when the write succeeded. The
 * filling_ flag marks changes the code makes itself, which the handlers must ignore. The records
 * carry a loaded state that goes back to the store with the next write.
 */
#include "core/ui/NetUn.h"
#include "core/StandardMessages.h"

#include "core/MsgBox.h"
#include "core/ui/FormHeader.h"
#include "core/ui/ModuleRegistry.h"
#include "core/ui/ModuleWindow.h"
#include "core/ui/RefusalBoxes.h"
#include "db/DbError.h"
#include "db/IntCount.h"
#include "db/Transaction.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/EnterTableWidget.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace {

// Stands in the grid for a password that is set. accountEdited also compares cell text with it, so
// the shown text and the compared text must stay this one constant.
const QString kMask = QStringLiteral("******");

// The column count comes from the headings, so two headings make a two-column grid with no rows
// yet. The order of the headings must match the column constants used to fill the grid. Editing is
// switched on here for every grid; the pages that only show data switch it off again.
QTableWidget* grid(const char* name, const QStringList& headers, QWidget* parent)
{
    auto* g = new EnterTableWidget(0, counts::asInt(headers.size()), parent);
    g->setObjectName(QLatin1String(name));
    g->setHorizontalHeaderLabels(headers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(22);
    g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed);
    return g;
}

// The flags leave out ItemIsEditable, so the cell can be selected but no editor opens on it,
// whatever edit triggers the grid has.
QTableWidgetItem* readOnly(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QTableWidgetItem* editable(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    return item;
}

// Only the value 1 shows as ticked; 0 and any other number show as unticked. The cell has no text
// and is not editable, so a click on the box is what changes it, and that too raises itemChanged.
QTableWidgetItem* check(qint16 value)
{
    auto* item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(value == 1 ? Qt::Checked : Qt::Unchecked);
    return item;
}

QGroupBox* framed(const QString& title, QWidget* inside, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(inside);
    return box;
}

// Text cells of limited length. The cells' editors are plain: the grid itself moves on with
// Enter once the editor has closed.
class TextDelegate : public QStyledItemDelegate
{
public:
    // The limit counts characters and applies while typing; a longer text already in the cell is
    // cut to it when the editor opens.
    TextDelegate(int maxLength, QObject* parent) : QStyledItemDelegate(parent), max_(maxLength) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override
    {
        auto* e = new QLineEdit(parent);
        e->setMaxLength(max_);
        return e;
    }

private:
    int max_;
};

// The web password: typed masked into an empty box; the cell only shows that one is set.
// Leaving the box untouched changes nothing.
class PasswordDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override
    {
        auto* e = new QLineEdit(parent);
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(15);
        return e;
    }
    // Left empty on purpose: the base class would copy the cell's text into the editor, and the
    // user would start typing behind the mask's asterisks.
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        // The cast holds because createEditor above makes nothing but a QLineEdit. isModified
        // turns true only through the user's typing, so opening and leaving the box writes
        // nothing, while typing and then erasing it again hands on an empty text.
        auto* e = static_cast<QLineEdit*>(editor);
        if (e->isModified())
            model->setData(index, e->text(), Qt::EditRole);
    }
};

// The shop order of a group: a small whole number.
class SequenceDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override
    {
        auto* e = new QSpinBox(parent);
        // 32767 is the largest value of a signed 16-bit number. Reading and writing the cell is
        // left to the base class, which uses the spin box's value property.
        e->setRange(0, 32767);
        return e;
    }
};

} // namespace

// The transaction is kept by reference and used until the destructor has run, so the caller must
// keep it alive longer than this dialog.
TNetFrm::TNetFrm(db::Transaction& companyTr, QWidget* parent) : QDialog(parent), tr_(companyTr)
{
    setObjectName(QStringLiteral("NetFrm"));
    setWindowTitle(QStringLiteral("R.A.V.O. NET Yapılandırma"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    resize(900, 560);

    auto* header = makeHeaderBand(QStringLiteral("R.A.V.O. NET Yapılandırma"),
                                  QStringLiteral("RavoNET Çalışma Parametrelerinin Belirlenmesi "
                                                 "İşlemleri"),
                                  this);
    headerBandLayout(header)->addWidget(ModuleRegistry::makeHideButton(this), 0, Qt::AlignTop);

    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    Pages->addTab(buildStockPage(), QStringLiteral("Stok Ayarları"));
    Pages->addTab(buildAccountPage(), QStringLiteral("Cari Ayarları"));
    Pages->addTab(buildOrderPage(), QStringLiteral("Açık Sipariş İşlemleri"));
    // Opens on the third tab, the orders, since tab indexes start at 0.
    Pages->setCurrentIndex(2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 8);
    body->addWidget(Pages, 1);
    layout->addLayout(body, 1);

    // The loads come after the pages are built because they write straight into the grids made
    // there. The edit signals are connected by then, which is why the loads that fill editable
    // grids raise filling_.
    loadGroups();
    loadStocks();
    loadAccounts();
    loadCustomers();
}

QWidget* TNetFrm::buildStockPage()
{
    auto* page = new QWidget(this);
    Gruplar = grid("Gruplar", {QStringLiteral("Grup Adı"), QStringLiteral("Sıra No")}, page);
    // A view does not take ownership of its delegates, so the grid is passed as their parent and
    // deletes them with itself.
    Gruplar->setItemDelegateForColumn(GroupName, new TextDelegate(50, Gruplar));
    Gruplar->setItemDelegateForColumn(GroupSequence, new SequenceDelegate(Gruplar));
    Gruplar->horizontalHeader()->setSectionResizeMode(GroupName, QHeaderView::Stretch);
    Gruplar->horizontalHeader()->setSectionsClickable(true);
    connect(Gruplar->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TNetFrm::groupHeaderClicked);
    // itemChanged is raised for changes made by code as well as by the user; groupEdited tells
    // them apart by filling_.
    connect(Gruplar, &QTableWidget::itemChanged, this, &TNetFrm::groupEdited);

    Stoklar = grid("Stoklar",
                   {QStringLiteral("Stok Adı"), QStringLiteral("Grubu"), QStringLiteral("Görünsün"),
                    QStringLiteral("Önerilen Ü.")},
                   page);
    Stoklar->horizontalHeader()->setSectionResizeMode(StockName, QHeaderView::Stretch);
    Stoklar->setColumnWidth(StockGroup, 150);
    connect(Stoklar, &QTableWidget::itemChanged, this, &TNetFrm::stockEdited);

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(framed(QStringLiteral("Ürün Grupları Parametreleri"), Gruplar, page), 2);
    layout->addWidget(framed(QStringLiteral("Stok Parametreleri"), Stoklar, page), 3);
    return page;
}

QWidget* TNetFrm::buildAccountPage()
{
    auto* page = new QWidget(this);
    Cariler =
        grid("Cariler",
             {QStringLiteral("Ünvanı"), QStringLiteral("NET Kullanıcı Adı"),
              QStringLiteral("NET Parola"), QStringLiteral("Yetkili"), QStringLiteral("Adres"),
              QStringLiteral("İl"), QStringLiteral("Telefon"), QStringLiteral("e-mail")},
             page);
    Cariler->setItemDelegateForColumn(AccountUser, new TextDelegate(15, Cariler));
    Cariler->setItemDelegateForColumn(AccountPassword, new PasswordDelegate(Cariler));
    // Seven widths for eight columns: the loop stops before AccountMail, which takes the remaining
    // width as the stretched last section. A column added before it needs a width here too, or the
    // index runs past the array.
    const int widths[] = {200, 130, 90, 120, 170, 90, 100};
    for (int column = AccountTitle; column < AccountMail; ++column)
        Cariler->setColumnWidth(column, widths[column]);
    Cariler->horizontalHeader()->setStretchLastSection(true);
    connect(Cariler, &QTableWidget::itemChanged, this, &TNetFrm::accountEdited);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Cariler);
    return page;
}

QWidget* TNetFrm::buildOrderPage()
{
    auto* page = new QWidget(this);
    Musteriler = grid("Musteriler",
                      {QStringLiteral("Ad Soyad / Ünvan"), QStringLiteral("Telefon"),
                       QStringLiteral("Faks"), QStringLiteral("Adres")},
                      page);
    // Nothing is written back from this page's two grids, so no itemChanged handler is connected
    // and their filling needs no filling_ guard.
    Musteriler->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Musteriler->setColumnWidth(0, 220);
    Musteriler->horizontalHeader()->setStretchLastSection(true);
    // The signal carries four numbers; the lambda takes only the first, the new current row, which
    // is -1 when no cell is current.
    connect(Musteriler, &QTableWidget::currentCellChanged, this,
            [this](int row) { selectCustomer(row); });
    Sepet = grid("Sepet",
                 {QStringLiteral("Stok"), QStringLiteral("Miktar"), QStringLiteral("Birim Fiyat"),
                  QStringLiteral("Dvz.")},
                 page);
    Sepet->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Sepet->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);

    SilBtn = new QPushButton(QStringLiteral("&Sil"), page);
    SilBtn->setObjectName(QStringLiteral("SilBtn"));
    // A push button in a dialog is an auto-default button unless told otherwise, and Enter could
    // then press this one and start a deletion.
    SilBtn->setAutoDefault(false);
    connect(SilBtn, &QPushButton::clicked, this, &TNetFrm::SilClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SilBtn);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(framed(QStringLiteral("Sipariş Geçen Son Kullanıcılar"), Musteriler, page),
                      3);
    layout->addWidget(framed(QStringLiteral("Sipariş Listesi"), Sepet, page), 2);
    layout->addLayout(buttons);
    return page;
}

// Reads and writes alike pass through here, without a message on success. The edit handlers rely
// on the result: they change their member list only on true. The loads ignore it and fill the grid
// from whatever the member list then holds.
bool TNetFrm::store(const std::function<void()>& work)
{
    return core::runSave(work, core::DoneMessage::Skip);
}

void TNetFrm::loadGroups()
{
    store([this] { groups_ = WebShopStore::groups(tr_, groupOrder_); });
    // Raised before the first setItem and lowered after the last; otherwise groupEdited would take
    // each filled cell for a user's edit and try to save it.
    filling_ = true;
    Gruplar->setRowCount(0);
    Gruplar->setRowCount(counts::asInt(groups_.size()));
    for (int row = 0; row < groups_.size(); ++row) {
        Gruplar->setItem(row, GroupName, editable(groups_[row].GRUPADI));
        auto* sequence = editable(QString());
        // A group without a sequence number keeps an empty cell, which is different from 0. A
        // number is stored as an int, not as text, so the spin box editor receives it directly.
        if (!groups_[row].NETSIRANO.isNull())
            sequence->setData(Qt::EditRole, groups_[row].NETSIRANO.toInt());
        Gruplar->setItem(row, GroupSequence, sequence);
    }
    filling_ = false;
}

// Name and group are shown for reading only; the two switches are the cells that stockEdited
// writes.
void TNetFrm::loadStocks()
{
    store([this] { stocks_ = WebShopStore::stocks(tr_); });
    filling_ = true;
    Stoklar->setRowCount(0);
    Stoklar->setRowCount(counts::asInt(stocks_.size()));
    for (int row = 0; row < stocks_.size(); ++row) {
        const core::WebStock& s = stocks_[row];
        Stoklar->setItem(row, StockName, readOnly(s.STOKADI));
        Stoklar->setItem(row, StockGroup, readOnly(s.GRUPADI));
        Stoklar->setItem(row, StockShown, check(s.NETKONTROL));
        Stoklar->setItem(row, StockRecommended, check(s.ONERI));
    }
    filling_ = false;
}

void TNetFrm::loadAccounts()
{
    store([this] { accounts_ = WebShopStore::accounts(tr_); });
    filling_ = true;
    Cariler->setRowCount(0);
    Cariler->setRowCount(counts::asInt(accounts_.size()));
    for (int row = 0; row < accounts_.size(); ++row) {
        const core::WebAccount& a = accounts_[row];
        Cariler->setItem(row, AccountTitle, readOnly(a.UNVANI));
        Cariler->setItem(row, AccountUser, editable(a.NETKULADI));
        // The record tells only whether a password is set, so the cell gets the mask or stays
        // empty.
        Cariler->setItem(row, AccountPassword, editable(a.hasPassword ? kMask : QString()));
        Cariler->setItem(row, AccountContact, readOnly(a.YETKILI));
        Cariler->setItem(row, AccountAddress, readOnly(a.ADRES));
        Cariler->setItem(row, AccountCity, readOnly(a.IL));
        Cariler->setItem(row, AccountPhone, readOnly(a.TEL1));
        Cariler->setItem(row, AccountMail, readOnly(a.EMAIL));
    }
    filling_ = false;
}

void TNetFrm::loadCustomers()
{
    store([this] { customers_ = WebShopStore::customers(tr_); });
    Musteriler->setRowCount(0);
    Musteriler->setRowCount(counts::asInt(customers_.size()));
    for (int row = 0; row < customers_.size(); ++row) {
        const core::WebCustomer& c = customers_[row];
        Musteriler->setItem(row, 0, readOnly(c.UNVAN));
        Musteriler->setItem(row, 1, readOnly(c.TEL));
        Musteriler->setItem(row, 2, readOnly(c.FAX));
        Musteriler->setItem(row, 3, readOnly(c.ADRES));
    }
    // With no customers the row is -1, which leaves no current cell.
    Musteriler->setCurrentCell(customers_.isEmpty() ? -1 : 0, 0);
    // Called directly because currentCellChanged stays silent when the current cell does not
    // change, as when the list was empty before and still is. The basket grid must be emptied or
    // refilled in that case too.
    selectCustomer(Musteriler->currentRow());
}

void TNetFrm::selectCustomer(int row)
{
    // Stays empty for a row outside the list, such as -1, so the code below then simply clears the
    // basket grid.
    QList<core::BasketLine> lines;
    if (row >= 0 && row < customers_.size()) {
        const int refNo = customers_[row].REFNO;
        store([&] { lines = WebShopStore::basket(tr_, refNo); });
    }
    Sepet->setRowCount(0);
    Sepet->setRowCount(counts::asInt(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        const core::BasketLine& l = lines[i];
        Sepet->setItem(i, 0, readOnly(l.STOKADI));
        auto* amount = readOnly(platform::formatFixed(l.MIKTAR, 2));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Sepet->setItem(i, 1, amount);
        auto* price = readOnly(platform::formatFixed(l.FIYAT, 2));
        price->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Sepet->setItem(i, 2, price);
        Sepet->setItem(i, 3, readOnly(l.KISALTMA));
    }
}

// Sorting is done by reading the list again in the new order, not by the grid. Moving rows in the
// grid alone would break the match between row and index in groups_ that groupEdited depends on.
void TNetFrm::groupHeaderClicked(int column)
{
    groupOrder_ = column == GroupName ? WebShopStore::GroupOrder::ByName
                                      : WebShopStore::GroupOrder::BySequence;
    loadGroups();
}

void TNetFrm::groupEdited(QTableWidgetItem* item)
{
    if (filling_ || !item || item->row() >= groups_.size())
        return;
    // A copy is edited, so a refused or failed save leaves the entry in groups_ as it was last
    // stored.
    core::WebGroup g = groups_[item->row()];
    if (!core::allowSaveRecord(true)) { // the stored group shows again as it is
        filling_ = true;
        item->setData(Qt::EditRole,
                      item->column() == GroupName ? QVariant(g.GRUPADI) : g.NETSIRANO);
        filling_ = false;
        return;
    }
    if (item->column() == GroupName) {
        g.GRUPADI = item->text().trimmed();
    } else {
        // An emptied cell becomes a null value, so the group has no number; a 0 has the text "0",
        // is not empty, and is kept as the number 0.
        const QVariant v = item->data(Qt::EditRole);
        g.NETSIRANO = v.toString().isEmpty() ? QVariant() : QVariant(v.toInt());
    }
    // saveGroup's result replaces the loaded state along with the fields, so the next edit of the
    // same group starts from what has just been written.
    if (store([&] { g.loaded = WebShopStore::saveGroup(tr_, g); }))
        groups_[item->row()] = g;
}

void TNetFrm::stockEdited(QTableWidgetItem* item)
{
    if (filling_ || !item || item->row() >= stocks_.size())
        return;
    // The other columns hold no switch; without this test the choice below would treat any of them
    // as ONERI.
    if (item->column() != StockShown && item->column() != StockRecommended)
        return;
    core::WebStock s = stocks_[item->row()];
    if (!core::allowSaveRecord(true)) { // the stored switch shows again as it is
        filling_ = true;
        const qint16 stored = item->column() == StockShown ? s.NETKONTROL : s.ONERI;
        item->setCheckState(stored == 1 ? Qt::Checked : Qt::Unchecked);
        filling_ = false;
        return;
    }
    // Both switches are written together, the untouched one from the copy. With NETKONTROL 0 and
    // ONERI 1, ticking the StockShown cell writes 1 and 1.
    const qint16 value = item->checkState() == Qt::Checked ? 1 : 0;
    (item->column() == StockShown ? s.NETKONTROL : s.ONERI) = value;
    // Written only over what the list showed: another clerk's change since is refused.
    if (store([&] {
            s.loaded = WebShopStore::setStockFlags(tr_, s.REFNO, s.NETKONTROL, s.ONERI, s.loaded);
        }))
        stocks_[item->row()] = s;
}

void TNetFrm::accountEdited(QTableWidgetItem* item)
{
    if (filling_ || !item || item->row() >= accounts_.size())
        return;
    // A reference into the list, unlike the copies in the other two handlers, so its fields may
    // change only after a successful store, and accounts_ must not be reloaded while it is in use.
    core::WebAccount& a = accounts_[item->row()];
    // Permission is asked only for a real change to the user name or password. The mask coming
    // back over a set password is not one, so it brings up no question.
    if ((item->column() == AccountUser || item->column() == AccountPassword) &&
        !(item->column() == AccountPassword && item->text() == kMask && a.hasPassword) &&
        !core::allowSaveRecord(true)) { // the stored account shows again as it is
        filling_ = true;
        item->setText(item->column() == AccountUser ? a.NETKULADI
                                                    : (a.hasPassword ? kMask : QString()));
        filling_ = false;
        return;
    }
    if (item->column() == AccountUser) {
        const QString name = item->text().trimmed();
        // Takes the new state outside the record, so that a.loaded moves on only together with the
        // name it belongs to.
        core::StoredState written;
        if (store([&] {
                written = WebShopStore::setAccountUserName(tr_, a.REFNO, name, a.loaded);
            })) {
            a.NETKULADI = name;
            a.loaded = written;
        }
    } else if (item->column() == AccountPassword) {
        const QString typed = item->text();
        if (typed == kMask && a.hasPassword)
            return; // our own mask put back
        core::StoredState written;
        if (store([&] {
                written = WebShopStore::setAccountPassword(tr_, a.REFNO, typed, a.loaded);
            })) {
            // An empty text counts as no password: hasPassword turns false and the cell below goes
            // blank. Any other text turns it true and the mask appears. If the store fails, the
            // flag keeps its old value and the cell returns to what it showed before.
            a.hasPassword = !typed.isEmpty();
            a.loaded = written;
        }
        // The typed text leaves the grid at once: only the mask is shown.
        filling_ = true;
        item->setText(a.hasPassword ? kMask : QString());
        filling_ = false;
    }
}

// The checks run from cheap to final: a valid row, then the permission, then the question, where
// anything but Yes ends it. So nobody is asked about a deletion that could not take place.
void TNetFrm::SilClick()
{
    const int row = Musteriler->currentRow();
    if (row < 0 || row >= customers_.size() || !core::allowDeleteRecord(true))
        return;
    if (core::ShowMsgBox(QStringLiteral("BU SİPARİŞ SİLİNECEK EMİN MİSİNİZ ?"),
                         QStringLiteral("Dikkat"), 0, 0, core::MsgDlgType::Confirmation,
                         core::MsgDlgButton::Yes | core::MsgDlgButton::No) != core::mrYes)
        return;
    if (!core::runDelete([&] {
            // The loaded state goes along with the key, as in the writes of the other pages. The
            // row is still valid here because customers_ is replaced only by the reload after the
            // deletion.
            WebShopStore::removeCustomer(tr_, customers_[row].REFNO, customers_[row].loaded);
        }))
        return;
    // Reached only after a successful deletion. The reload makes the first remaining customer
    // current and refreshes the basket, or empties it when none is left.
    loadCustomers();
}

TNetFrm::~TNetFrm()
{
    // This dialog is not a ModuleWindow, so it has to do this itself, and first: an edit committed
    // while the grids are torn down would otherwise reach the handlers above.
    core::silenceWindow(this);
    // Every change was committed as it was made; this ends what the grids left open.
    core::runSave(
        [&] {
            // The transaction belongs to the caller and may already have ended, in which case
            // there is nothing to commit.
            if (tr_.isActive())
                tr_.commitRetaining();
        },
        core::DoneMessage::Skip);
}
