/*
 * Edits which users may use which modules and company periods and, if the options ask for it, who
 * is kept from deleting and correcting. open() connects, builds the pages and loads them, in that
 * order. The lists moduleGrants_, periods_, companyGrants_ and restrictions_ run parallel to the
 * rows of their widgets, so a row number is also a list index and both must change together. Store
 * calls go through report(), which shows a failure and returns false. While filling_ is set,
 * signals caused by filling the grids are ignored.
 */
#include "core/ui/HakUn.h"
#include "core/Refusal.h"
#include "core/StandardMessages.h"
#include "core/ui/ModuleWindow.h"

#include "core/DatabaseNames.h"
#include "core/MsgBox.h"
#include "core/ui/FormHeader.h"
#include "core/ui/HelpHook.h"
#include "db/DbError.h"
#include "db/IntCount.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Data role under which load() keeps the NUMARA of a tree node; selectObject() takes the number
// from the node's text instead.
constexpr int kNumberRole = Qt::UserRole;

// Adding inside to the layout makes the group box its parent, whatever parent it was created with.
QGroupBox* framed(const QString& title, QWidget* inside, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(inside);
    return box;
}

QListWidget* userList(const char* name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    return list;
}

} // namespace

// The default options without the restrictions page. Kisitlama is then never built, which is why
// load(), appendRestriction() and removeRestriction() test it first.
RightsEditorOptions RightsEditorOptions::administration()
{
    RightsEditorOptions o;
    o.restrictionsPage = false;
    return o;
}

// build() and load() run only after a successful connection, because load() reads through store_,
// which connectDatabase() creates. On failure the window is deleted before it has any pages, and
// the caller gets nullptr.
THakFrm* THakFrm::open(const RightsEditorOptions& options, QWidget* parent)
{
    auto* window = new THakFrm(options, parent);
    if (!window->connectDatabase()) {
        core::ShowMsgBox(QStringLiteral("BAĞLANTI SAĞLANAMADI"), QStringLiteral("DİKKAT"));
        delete window;
        return nullptr;
    }
    window->build();
    window->load();
    return window;
}

THakFrm::THakFrm(const RightsEditorOptions& options, QWidget* parent)
    : QDialog(parent), options_(options)
{
    setObjectName(QStringLiteral("HakFrm"));
    setWindowTitle(QStringLiteral("Kullanıcı Güvenlik Ayarları"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setHelpContext(this, 1010);
}

// Runs before the members and child widgets are destroyed, so the call still finds the whole
// window in place.
THakFrm::~THakFrm()
{
    core::silenceWindow(this);
}

// The store works on the transaction of sys_, so it is made only once that connection is open. The
// other methods use store_ without testing it.
bool THakFrm::connectDatabase()
{
    if (!sys_.open(options_.connect))
        return false;
    store_ = std::make_unique<core::RightsStore>(sys_.tr());
    return true;
}

// Runs work and tells whether it finished without an exception. Callers change their lists or
// reread them only on true, so a failed write leaves the screen's data as it was. Steps done
// before the exception are not undone here.
bool THakFrm::report(const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        // A database error, or the store's own refusal (it asks the editor's right itself):
        // showError tells each in its own form.
        core::showError(e);
        return false;
    }
}

void THakFrm::build()
{
    resize(760, 520);
    auto* header = makeHeaderBand(QStringLiteral("Kullanıcı Güvenlik Ayarları"),
                                  QStringLiteral("Kullanıcıların uygulama ile ilgili görebileceği "
                                                 "menüler"),
                                  this);
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    Pages->addTab(buildModulePage(), QStringLiteral("Kullanılabilir Modül Hakları"));
    Pages->addTab(buildCompanyPage(), QStringLiteral("Firma ve Dönem Çalışabilirlik Hakları"));
    if (options_.restrictionsPage)
        Pages->addTab(buildRestrictionPage(), QStringLiteral("Silme / Düzeltme Hakları"));
    Pages->setCurrentIndex(0);

    auto* tamam = new QPushButton(QStringLiteral("Tamam"), this);
    tamam->setObjectName(QStringLiteral("TamamBtn"));
    // Without this Enter elsewhere in the dialog could press Tamam and close the editor.
    tamam->setAutoDefault(false);
    connect(tamam, &QPushButton::clicked, this, &THakFrm::TamamClick);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(tamam);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 8);
    body->addWidget(Pages, 1);
    body->addLayout(bottom);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    layout->addLayout(body, 1);
}

QWidget* THakFrm::buildModulePage()
{
    auto* page = new QWidget(this);
    NesneTree = new QTreeWidget(page);
    NesneTree->setObjectName(QStringLiteral("NesneTree"));
    NesneTree->setHeaderHidden(true);
    // The signal also carries the previous node, which is dropped. Emptying the tree can deliver a
    // null node, and selectObject() accepts that.
    connect(NesneTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { selectObject(node); });

    IzinliKullanicilar = userList("IzinliKullanicilar", page);
    TumKullanicilar = userList("TumKullanicilar", page);
    // A double click in the list of all users grants by name, while one in the list of permitted
    // users revokes by row, since the row leads to the REFNO in moduleGrants_.
    connect(TumKullanicilar, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { grantModuleTo(item->text()); });
    connect(IzinliKullanicilar, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { revokeModuleRow(IzinliKullanicilar->row(item)); });

    auto* granted = new QWidget(page);
    auto* grantedLayout = new QVBoxLayout(granted);
    grantedLayout->setContentsMargins(0, 0, 0, 0);
    grantedLayout->addWidget(new QLabel(QStringLiteral("Kullanıcı Adı"), granted));
    grantedLayout->addWidget(IzinliKullanicilar);

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(NesneTree, 3);
    layout->addWidget(framed(QStringLiteral("İzin Verilen Kullanıcılar"), granted, page), 2);
    layout->addWidget(framed(QStringLiteral("Tüm Kullanıcıların Listesi"), TumKullanicilar, page),
                      2);
    return page;
}

QWidget* THakFrm::buildCompanyPage()
{
    auto* page = new QWidget(this);
    FirmaDonem = new QTableWidget(0, 2, page);
    FirmaDonem->setObjectName(QStringLiteral("FirmaDonem"));
    FirmaDonem->setHorizontalHeaderLabels({QStringLiteral("Firma"), QStringLiteral("Dönem")});
    FirmaDonem->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FirmaDonem->setSelectionBehavior(QAbstractItemView::SelectRows);
    FirmaDonem->setSelectionMode(QAbstractItemView::SingleSelection);
    FirmaDonem->verticalHeader()->hide();
    FirmaDonem->verticalHeader()->setDefaultSectionSize(22);
    FirmaDonem->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Only the first argument of the signal, the new row, is taken. It is -1 when no cell is
    // current.
    connect(FirmaDonem, &QTableWidget::currentCellChanged, this,
            [this](int row) { selectCompanyPeriod(row); });

    FirmaIzinliKullanicilar = userList("FirmaIzinliKullanicilar", page);
    FirmaTumKullanicilar = userList("FirmaTumKullanicilar", page);
    connect(FirmaTumKullanicilar, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { grantCompanyTo(item->text()); });
    connect(
        FirmaIzinliKullanicilar, &QListWidget::itemDoubleClicked, this,
        [this](QListWidgetItem* item) { revokeCompanyRow(FirmaIzinliKullanicilar->row(item)); });

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(FirmaDonem, 3);
    layout->addWidget(
        framed(QStringLiteral("İzin Verilen Kullanıcılar"), FirmaIzinliKullanicilar, page), 2);
    layout->addWidget(
        framed(QStringLiteral("Tüm Kullanıcıların Listesi"), FirmaTumKullanicilar, page), 2);
    return page;
}

QWidget* THakFrm::buildRestrictionPage()
{
    auto* page = new QWidget(this);
    Kisitlama = new QTableWidget(0, 3, page);
    Kisitlama->setObjectName(QStringLiteral("Kisitlama"));
    Kisitlama->setHorizontalHeaderLabels({QStringLiteral("Kullanıcı"),
                                          QStringLiteral("Silme Yapamasın"),
                                          QStringLiteral("Düzeltme Yapamasın")});
    Kisitlama->verticalHeader()->hide();
    Kisitlama->verticalHeader()->setDefaultSectionSize(26);
    Kisitlama->setSelectionBehavior(QAbstractItemView::SelectRows);
    Kisitlama->setSelectionMode(QAbstractItemView::SingleSelection);
    Kisitlama->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Kisitlama->setColumnWidth(0, 180);
    Kisitlama->setColumnWidth(1, 140);
    Kisitlama->horizontalHeader()->setStretchLastSection(true);
    // Lets eventFilter() see the grid gain the focus.
    Kisitlama->installEventFilter(this);
    // itemChanged also fires when code fills the cells, so showRestrictions() has to keep filling_
    // set while it works.
    connect(Kisitlama, &QTableWidget::itemChanged, this, &THakFrm::restrictionItemChanged);

    auto* add = new QToolButton(page);
    add->setObjectName(QStringLiteral("KisitlamaEkle"));
    add->setText(QStringLiteral("+"));
    add->setToolTip(QStringLiteral("Ekle"));
    auto* remove = new QToolButton(page);
    remove->setObjectName(QStringLiteral("KisitlamaSil"));
    remove->setText(QStringLiteral("−"));
    remove->setToolTip(QStringLiteral("Sil"));
    connect(add, &QToolButton::clicked, this, &THakFrm::appendRestriction);
    // With no current row this passes -1, which removeRestriction() turns away.
    connect(remove, &QToolButton::clicked, this,
            [this] { removeRestriction(Kisitlama->currentRow()); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();

    auto* note = new QLabel(QStringLiteral("  Burada belirlenen silme ve düzeltme kısıtlamaları,\n"
                                           "           Alış İrsaliyesi ve Faturası,\n"
                                           "           Satış İrsaliyesi ve Faturası,\n"
                                           "           Taksitli Satış ve Taksit Tahsilatı,\n"
                                           "           Tahsilat ve Ödeme Evrakları ile Dekontlar \n"
                                           "  için geçerlidir."),
                            page);
    note->setObjectName(QStringLiteral("KisitlamaNotu"));
    QFont bold = note->font();
    bold.setBold(true);
    note->setFont(bold);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Kisitlama, 1);
    layout->addLayout(buttons);
    layout->addWidget(note);
    return page;
}

// Reads all pages inside one report() call, so an error is told once and the parts after it are
// left unfilled. The row counts are tested afterwards for that reason, as a grid or tree may still
// be empty.
void THakFrm::load()
{
    report([this] {
        // Read before the widget is cleared, so a failing read does not empty the tree.
        QList<core::RightsNode> tree = store_->tree();
        NesneTree->clear();
        for (const core::RightsNode& top : tree) {
            auto* item = new QTreeWidgetItem(NesneTree, {top.text()});
            item->setData(0, kNumberRole, top.object.NUMARA);
            for (const core::RightsNode& child : top.children) {
                auto* sub = new QTreeWidgetItem(item, {child.text()});
                sub->setData(0, kNumberRole, child.object.NUMARA);
            }
        }
        NesneTree->expandAll();

        const QStringList names = store_->userNames();
        TumKullanicilar->clear();
        TumKullanicilar->addItems(names);
        FirmaTumKullanicilar->clear();
        FirmaTumKullanicilar->addItems(names);

        periods_ = store_->companyPeriods();
        // Keeps selectCompanyPeriod() from asking for grants while the rows are only partly
        // filled.
        filling_ = true;
        FirmaDonem->setRowCount(0);
        FirmaDonem->setRowCount(counts::asInt(periods_.size()));
        for (int row = 0; row < periods_.size(); ++row) {
            FirmaDonem->setItem(row, 0, new QTableWidgetItem(periods_[row].UNVAN));
            FirmaDonem->setItem(row, 1, new QTableWidgetItem(periods_[row].DONEM));
        }
        filling_ = false;
        // The users are read before the rows are shown, because each row's box is filled from
        // users_.
        if (Kisitlama) {
            users_ = store_->usersWithKeys();
            restrictions_ = store_->restrictions();
            showRestrictions();
        }
    });
    // Selecting comes last, with filling_ off again: the signals of these two calls are what load
    // the grants of the first module and the first company period.
    if (NesneTree->topLevelItemCount() > 0)
        NesneTree->setCurrentItem(NesneTree->topLevelItem(0));
    if (FirmaDonem->rowCount() > 0)
        FirmaDonem->setCurrentCell(0, 0);
}

// Without a node object_ becomes -1, which showModuleGrants() and grantModuleTo() take as no
// module chosen.
void THakFrm::selectObject(QTreeWidgetItem* node)
{
    // The number is the one between "[" and "]" of the node's text.
    object_ = node ? core::rightsNumberOfText(node->text(0)) : -1;
    showModuleGrants();
}

void THakFrm::showModuleGrants()
{
    // The widget and the list are emptied together before reading. If the read fails, both stay
    // empty, and the grants of the module chosen before are not shown under the new one.
    IzinliKullanicilar->clear();
    moduleGrants_.clear();
    if (object_ < 0)
        return;
    report([this] { moduleGrants_ = store_->moduleGrants(object_); });
    for (const core::Grant& g : moduleGrants_)
        IzinliKullanicilar->addItem(g.PRGKUL);
}

// After a grant the list is read again and not just extended by the name, because revoking needs
// the REFNO of the new row.
void THakFrm::grantModuleTo(const QString& user)
{
    if (object_ < 0)
        return;
    if (report([&] { store_->grantModule(object_, user); }))
        showModuleGrants();
}

// The row counts only as an index into moduleGrants_; the store is given the REFNO found there.
// The reread afterwards brings rows and list back into step.
void THakFrm::revokeModuleRow(int row)
{
    if (row < 0 || row >= moduleGrants_.size())
        return;
    const int refNo = moduleGrants_[row].REFNO;
    if (report([&] { store_->revokeModule(refNo); }))
        showModuleGrants();
}

void THakFrm::selectCompanyPeriod(int row)
{
    if (filling_)
        return;
    FirmaIzinliKullanicilar->clear();
    // Emptied here as well as in the widget, so that a failing read in showCompanyGrants() does
    // not list the grants of the row left behind.
    companyGrants_.clear();
    if (row < 0 || row >= periods_.size())
        return;
    showCompanyGrants();
}

// Takes the row from the grid and not as an argument, so it serves both a new selection and the
// refresh after a grant or a revocation.
void THakFrm::showCompanyGrants()
{
    FirmaIzinliKullanicilar->clear();
    const int row = FirmaDonem->currentRow();
    if (row < 0 || row >= periods_.size())
        return;
    const core::CompanyPeriod& p = periods_[row];
    report([&] { companyGrants_ = store_->companyGrants(p.FRMREFNO, p.DONEM); });
    for (const core::Grant& g : companyGrants_)
        FirmaIzinliKullanicilar->addItem(g.PRGKUL);
}

void THakFrm::grantCompanyTo(const QString& user)
{
    const int row = FirmaDonem->currentRow();
    if (row < 0 || row >= periods_.size())
        return;
    // A company grant is keyed by company and period together, so the same user needs a separate
    // grant for each period of a company.
    const core::CompanyPeriod& p = periods_[row];
    if (report([&] { store_->grantCompany(p.FRMREFNO, p.DONEM, user); }))
        showCompanyGrants();
}

void THakFrm::revokeCompanyRow(int row)
{
    if (row < 0 || row >= companyGrants_.size())
        return;
    const int refNo = companyGrants_[row].REFNO;
    if (report([&] { store_->revokeCompany(refNo); }))
        showCompanyGrants();
}

// Rebuilds the whole grid from restrictions_. Going through zero rows drops the old boxes and
// items, so none of them keeps a place that belongs to another row after a removal.
void THakFrm::showRestrictions()
{
    filling_ = true;
    Kisitlama->setRowCount(0);
    Kisitlama->setRowCount(counts::asInt(restrictions_.size()));
    for (int row = 0; row < restrictions_.size(); ++row) {
        const core::RestrictionRow& r = restrictions_[row];
        auto* user = new QComboBox(Kisitlama);
        user->setObjectName(QStringLiteral("KisitlamaKullanici%1").arg(row));
        // Stays -1, a blank box, for a row that has no user yet or whose user is not in users_.
        int selected = -1;
        for (const auto& [refNo, name] : std::as_const(users_)) {
            user->addItem(name, refNo);
            // The entry was added just above, so its index is count() - 1: with the users 7 and 9
            // and a KULREFNO of 9, the match comes at a count of 2 and selects index 1.
            if (!r.KULREFNO.isNull() && r.KULREFNO.toInt() == refNo)
                selected = user->count() - 1;
        }
        user->setCurrentIndex(selected);
        // activated answers the user's choice and not setCurrentIndex above. The row is found by
        // looking for this box in the grid at the moment of the choice, not taken from the loop
        // variable.
        connect(user, qOverload<int>(&QComboBox::activated), this, [this, user] {
            for (int i = 0; i < Kisitlama->rowCount(); ++i) {
                if (Kisitlama->cellWidget(i, 0) == user)
                    setRestrictionUser(i, user->currentData().toInt());
            }
        });
        Kisitlama->setCellWidget(row, 0, user);
        for (int column : {1, 2}) {
            auto* check = new QTableWidgetItem;
            check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            // Column 1 shows SILME and column 2 DUZELTME. A tick means the restriction holds: 1 is
            // ticked and any other value is not.
            check->setCheckState((column == 1 ? r.SILME : r.DUZELTME) == 1 ? Qt::Checked
                                                                           : Qt::Unchecked);
            Kisitlama->setItem(row, column, check);
        }
    }
    filling_ = false;
}

// The row added here makes restrictions_ non-empty, so coming back to the grid adds no second one.
// The event is passed on in either case, and the grid still handles its focus.
bool THakFrm::eventFilter(QObject* watched, QEvent* event)
{
    // Entering an empty grid offers a row to fill in.
    if (watched == Kisitlama && event->type() == QEvent::FocusIn && restrictions_.isEmpty())
        appendRestriction();
    return QDialog::eventFilter(watched, event);
}

void THakFrm::appendRestriction()
{
    if (!Kisitlama)
        return;
    // One row waiting for its user at a time; it is written once the user is chosen.
    for (const core::RestrictionRow& r : std::as_const(restrictions_)) {
        // A REFNO of 0 or less marks a row not yet stored; finding one ends the call with the list
        // unchanged.
        if (r.REFNO <= 0)
            return;
    }
    restrictions_ << core::RestrictionRow{};
    showRestrictions();
    // Moves to the new row, which is the last: with three rows that is row 2.
    Kisitlama->setCurrentCell(counts::asInt(restrictions_.size()) - 1, 0);
}

// A stored row leaves the list only after the store has removed it; a row still waiting for its
// user has nothing in the database and is simply dropped.
void THakFrm::removeRestriction(int row)
{
    if (!Kisitlama || row < 0 || row >= restrictions_.size())
        return;
    const core::RestrictionRow& stored = restrictions_[row];
    if (stored.REFNO > 0 &&
        !report([&] { store_->removeRestriction(stored.REFNO, stored.loaded); }))
        return;
    // stored refers into this list and must not be used after this line.
    restrictions_.removeAt(row);
    showRestrictions();
}

// Works on a copy that replaces the list's row only when the save succeeds. Boxes ticked while the
// row was waiting for its user are already in that copy, so they are saved along with the user.
void THakFrm::setRestrictionUser(int row, int userRefNo)
{
    if (row < 0 || row >= restrictions_.size())
        return;
    core::RestrictionRow r = restrictions_[row];
    r.KULREFNO = userRefNo;
    if (report([&] { store_->saveRestriction(r); }))
        restrictions_[row] = r;
}

void THakFrm::restrictionItemChanged(QTableWidgetItem* item)
{
    // Ignores the changes made by showRestrictions() itself, which would otherwise be saved back
    // as if the user had clicked.
    if (filling_ || !item || item->row() >= restrictions_.size())
        return;
    // The change goes into a copy, so when the save fails restrictions_ keeps the earlier value.
    // For a row without a user the copy is stored in the list alone, and setRestrictionUser()
    // saves it later.
    core::RestrictionRow r = restrictions_[item->row()];
    const qint16 value = item->checkState() == Qt::Checked ? 1 : 0;
    if (item->column() == 1)
        r.SILME = value;
    else if (item->column() == 2)
        r.DUZELTME = value;
    else
        return;
    // Each click is posted at once; a row without a user waits for one.
    if (r.KULREFNO.isNull() || report([&] { store_->saveRestriction(r); }))
        restrictions_[item->row()] = r;
}

// Grants, revocations and restrictions were already sent to the store one by one, so no page has
// to be collected here. The transaction is handled before close(), which queues the deletion of
// the window and of sys_ with it.
void THakFrm::TamamClick()
{
    core::commitPendingWork(sys_.tr());
    close();
}
