/*
 * Fills an in-memory table with the accounts, shows it in a read-only grid and gives the key of
 * one of them back to the opener. reopen() copies the rows from CariStore into cari_, and the
 * grid, the search and the export work on that table. The current row's hidden REFNO ties the grid
 * to the actions. The result lives in chosen_: chooseCurrent() sets it before accepting, reject()
 * clears it, and pickCari() reads it once the modal loop has ended. Keys pressed in the grid pass
 * through eventFilter() first, which builds the search text in search_.
 */
#include "finance/ui/CariListUn.h"

#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/StandardMessages.h"
#include "core/XlsExport.h"
#include "core/ui/FormHeader.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/WindowGate.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "finance/CariStore.h"
#include "finance/IncrementalSearch.h"
#include "finance/ui/CariTanitUn.h"
#include "finance/ui/FormParts.h"
#include "platform/MemTable.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

// Starts out empty, and showStatement() tests for that before it calls it.
std::function<void(db::Transaction&, int, QWidget*)> TCariListFrm::OpenStatement;

// The grid must exist before the last two calls: buildActions() hangs its actions on the grid's
// view, and reopen() asks the grid for the current row before it loads anything.
TCariListFrm::TCariListFrm(db::Transaction& tr, QWidget* parent)
    : QDialog(parent), tr_(tr), cari_(new platform::MemTable(this)), searchReset_(new QTimer(this))
{
    setObjectName(QStringLiteral("CariListFrm"));
    setWindowTitle(QStringLiteral("Cari Listesi"));
    setModal(true);
    resize(760, 520);

    // Hidden, yet needed: currentRefNo() reads the key of the current row from this column.
    cari_->addField(QStringLiteral("REFNO"), platform::MemFieldType::Integer).visible = false;
    cari_->addField(QStringLiteral("UNVANI"), platform::MemFieldType::Text, 50).label =
        QStringLiteral("Ünvanı");
    cari_->addField(QStringLiteral("TIPI"), platform::MemFieldType::Text, 25).label =
        QStringLiteral("Cari Tipi");
    cari_->addField(QStringLiteral("TEL1"), platform::MemFieldType::Text, 11).label =
        QStringLiteral("Telefon (1)");
    cari_->addField(QStringLiteral("TEL2"), platform::MemFieldType::Text, 11).label =
        QStringLiteral("Telefon (2)");
    cari_->addField(QStringLiteral("YETKILI"), platform::MemFieldType::Text, 50).label =
        QStringLiteral("Yetkili");
    for (const auto& [name, label] :
         {std::pair{"FAX", "Fax"}, {"GSM", "Gsm"}, {"EMAIL", "e-mail"}}) {
        platform::MemField& f =
            cari_->addField(QLatin1String(name), platform::MemFieldType::Text, 30);
        f.label = QString::fromUtf8(label);
        f.visible = false;
    }

    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("CariGrid"));
    grid_->setTable(cari_);
    grid_->setReadOnly(true);
    grid_->setColumnWidth(QStringLiteral("UNVANI"), 260);
    grid_->setColumnWidth(QStringLiteral("TIPI"), 110);
    grid_->setColumnWidth(QStringLiteral("YETKILI"), 200);
    grid_->markDesignedLayout();
    // With this policy the view's right-click menu is made of the actions added to the view, so
    // buildActions() fills the menu without building one.
    grid_->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Typed text searches the titles here, by TrUpperCase, whatever column is current.
    grid_->view()->installEventFilter(this);
    connect(grid_, &DataGrid::rowActivated, this, [this] { chooseCurrent(); });
    connect(grid_, &DataGrid::escapePressed, this, &TCariListFrm::reject);

    // Each search() starts the 1500 ms anew. After a longer pause the text is forgotten, and the
    // next letter begins a new search instead of extending the old one.
    searchReset_->setSingleShot(true);
    searchReset_->setInterval(1500);
    connect(searchReset_, &QTimer::timeout, this, [this] { search_.clear(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeaderBand(QStringLiteral("Cari Listesi"),
                                     QStringLiteral("Çalışılan Carilerin Listesi ve Durumları"),
                                     this));
    layout->addWidget(grid_, 1);
    layout->addWidget(makeStatusPanels(
        {QStringLiteral("F10 - Cari Hareket Kartı"), QStringLiteral("Insert - Yeni Cari Ekle")},
        this));
    buildActions();
    reopen();
}

QTableView* TCariListFrm::grid() const
{
    return grid_->view();
}

// Each action is added to the view for its context menu and to the dialog as well. It is one
// QAction in both places, so its shortcut does not become ambiguous. The export has an empty key
// sequence and is reached from the menu only.
void TCariListFrm::buildActions()
{
    auto add = [this](const QString& text, const QKeySequence& key, void (TCariListFrm::*slot)()) {
        auto* a = new QAction(text, this);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, slot);
        grid_->view()->addAction(a);
        addAction(a);
    };
    add(QStringLiteral("Cari Hareket Kartı"), QKeySequence(Qt::Key_F10),
        &TCariListFrm::showStatement);
    add(QStringLiteral("Yeni Cari Ekle"), QKeySequence(Qt::Key_Insert), &TCariListFrm::addNewCari);
    add(QStringLiteral("Excel'e Gönder"), QKeySequence(), &TCariListFrm::exportToSpreadsheet);
}

// Rebuilds the whole table from the store and tries to stay on the same account. The account is
// remembered by key, because its row number may change when accounts are added.
void TCariListFrm::reopen()
{
    // Must come before emptyTable(), since the key is read from the row that is about to go. It is
    // 0 when no row is current, and then no account is looked for below.
    const int keep = currentRefNo();
    cari_->emptyTable();
    for (const finance::CariListRow& r : finance::CariStore::list(tr_)) {
        cari_->append();
        cari_->setValue(QStringLiteral("REFNO"), r.REFNO);
        cari_->setValue(QStringLiteral("UNVANI"), r.UNVANI);
        cari_->setValue(QStringLiteral("TIPI"), r.TIPI);
        cari_->setValue(QStringLiteral("TEL1"), r.TEL1);
        cari_->setValue(QStringLiteral("TEL2"), r.TEL2);
        cari_->setValue(QStringLiteral("YETKILI"), r.YETKILI);
        cari_->setValue(QStringLiteral("FAX"), r.FAX);
        cari_->setValue(QStringLiteral("GSM"), r.GSM);
        cari_->setValue(QStringLiteral("EMAIL"), r.EMAIL);
        cari_->post();
    }
    cari_->first();
    if (keep > 0)
        cari_->locate(QStringLiteral("REFNO"), keep);
    if (!cari_->isEmpty())
        grid_->setCurrentRow(cari_->recNo());
}

// The picker lives on the stack, so the choice is copied out before the window is destroyed.
std::optional<int> TCariListFrm::pickCari(db::Transaction& tr, QWidget* parent)
{
    TCariListFrm picker(tr, parent);
    picker.exec();
    return picker.chosenCari();
}

// 0 stands for "no row is current"; callers take only a key above 0 as an account.
int TCariListFrm::currentRefNo() const
{
    return grid_->currentRow() < 0 ? 0 : grid_->currentValue(QStringLiteral("REFNO")).toInt();
}

// Without a current account the list stays open, so Enter on an empty list does not close it with
// a meaningless key.
void TCariListFrm::chooseCurrent()
{
    const int refNo = currentRefNo();
    if (refNo <= 0)
        return;
    chosen_ = refNo;
    QDialog::accept();
}

void TCariListFrm::reject()
{
    chosen_.reset();
    QDialog::reject();
}

void TCariListFrm::showStatement()
{
    // Without the statement window there is nothing to refuse: it is not in this version.
    if (!OpenStatement) {
        core::ShowMsgBox(moduleNotAvailableMessage(), moduleNotAvailableCaption());
        return;
    }
    // The right is asked for before the row is looked at. After it is granted, a list with no
    // current row still opens nothing.
    if (!core::passGate(QStringLiteral("CariHrk")))
        return;
    const int refNo = currentRefNo();
    if (refNo > 0)
        OpenStatement(tr_, refNo, this);
}

void TCariListFrm::addNewCari()
{
    // A new card is written by those who may use the account cards, whoever opened the list.
    if (!core::passGate(QStringLiteral("CariTanitFrm")))
        return;
    // The card is a child of the list, so without the delete below each card opened would stay in
    // memory until the list itself goes.
    auto* card = new TCariTanitFrm(tr_, this, TCariTanitFrm::OpenedBy::Picker);
    card->exec();
    delete card;
    // Reloads however the card was left. The account that was current is looked for again, so a
    // new one appears in the list without being selected.
    reopen();
}

void TCariListFrm::exportToSpreadsheet()
{
    // Into the program folder, as the other lists' exports.
    const QString base = QDir(core::programFolder()).filePath(QStringLiteral("CariListesi"));
    try {
        core::ExportDataSetToXls(*cari_, base);
        // The export names the file ".XLS"; the list's file is announced as ".xls".
        QFile::remove(base + QStringLiteral(".xls"));
        QFile::rename(base + QStringLiteral(".XLS"), base + QStringLiteral(".xls"));
    } catch (const std::exception& e) {
        // Leaves before the completion box, which would otherwise announce an export that failed.
        core::showError(e);
        return;
    }
    core::ShowMsgBox(QStringLiteral("EXCEL'E GÖNDERME TAMAMLANDI : ") +
                         QDir::toNativeSeparators(base) + QStringLiteral(".xls"),
                     QStringLiteral("Dikkat"));
}

// Takes the whole search text, not just the new letter. Titles are collected in table order, so
// the index of the match serves directly as the grid row. Without a match the current row stays,
// and the text is kept.
void TCariListFrm::search(const QString& text)
{
    search_ = text;
    searchReset_->start();
    QStringList titles;
    const int field = cari_->fieldIndex(QStringLiteral("UNVANI"));
    for (int row = 0; row < cari_->recordCount(); ++row)
        titles.append(cari_->valueAt(row, field).toString());
    const int found = finance::incrementalMatch(titles, search_);
    if (found >= 0)
        grid_->setCurrentRow(found);
}

// Typing "a" and then "b" searches for "a" and then "ab"; Backspace returns to "a". These keys are
// consumed by returning true, otherwise the table view's own keyboard search would move the row
// too.
bool TCariListFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_->view() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Backspace && !search_.isEmpty()) {
            search(search_.left(search_.size() - 1));
            return true;
        }
        const QString text = key->text();
        if (!text.isEmpty() && text.at(0).isPrint() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            search(search_ + text);
            return true;
        }
        // Keys that are not search text, such as an arrow or Enter, end the search and go on to
        // the grid, which still has to act on them.
        search_.clear();
    }
    return QDialog::eventFilter(watched, event);
}
