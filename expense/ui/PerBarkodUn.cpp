/*
 * Lists the people of one expense group with their barcodes and stores each row as soon as a cell
 * changes. showRows fills the grid and keeps the full items in listed_; an edit raises
 * itemChanged, and postRow checks the barcode, saves the item and then has the rows built again.
 * filling_ marks changes made by code, which must not be posted. Rebuilding waits until an open
 * cell editor has closed.
 */
#include "expense/ui/PerBarkodUn.h"

#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/ReportPreviewing.h"
#include "expense/ExpenseDefinitions.h"
#include "expense/PersonnelProduction.h"
#include "platform/ui/EnterTableWidget.h"
#include "platform/ui/report/Report.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Follows the order of the header labels. The name cell also carries the item's REFNO as user
// data, which is how postRow knows whom a row belongs to.
enum Column { ColName, ColBarcode };

} // namespace

TPerBarkodFrm::TPerBarkodFrm(db::Transaction& tr, QWidget* parent, const QString& registryKey)
    : ExpenseWindow(tr, QStringLiteral("Personel Barkod Tanıtımı"), parent, registryKey)
{
    setObjectName(QStringLiteral("PerBarkodFrm"));
    addHeader(QStringLiteral("Personel Barkod Tanıtımı"),
              QStringLiteral("Gider Yönetiminde Tanımlanmış Personellere Barkod Numarası Verilme "
                             "İşlemi"));
    group_ = new QComboBox(this);
    group_->setObjectName(QStringLiteral("PersonelGrubu"));
    // chooseGroup sets the box itself under filling_, so its own index change doesn't call it a
    // second time.
    connect(group_, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            chooseGroup(chosenKey(group_));
    });
    grid_ = new EnterTableWidget(0, 2, this);
    grid_->setObjectName(QStringLiteral("PersonelGrid"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Personel Adı"), QStringLiteral("Barkodu")});
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Without the filling_ test, building the rows would post every cell as it is put in.
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) {
        if (!filling_)
            postRow(i->row());
    });
    auto* generate = new QAction(QStringLiteral("Otomatik Barkod Oluştur"), grid_);
    generate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    // Ctrl+B acts only while the grid itself has the focus, and the handler ignores it outside the
    // barcode column.
    generate->setShortcutContext(Qt::WidgetShortcut);
    connect(generate, &QAction::triggered, this, [this] {
        if (grid_->currentColumn() == ColBarcode)
            generateBarcode(grid_->currentRow());
    });
    grid_->addAction(generate);
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    addWindowAction(QStringLiteral("Listeyi Yazdır"), Qt::Key_F8, [this] { print(); });

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Personel Gider Grubu"), this));
    top->addWidget(group_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* save = new QPushButton(QStringLiteral("&Kaydet"), this);
    auto* ok = new QPushButton(QStringLiteral("Tamam"), this);
    for (QPushButton* b : {save, ok}) {
        // In a dialog an auto-default button can be pressed by Enter, the key that also commits a
        // cell here.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    connect(save, &QPushButton::clicked, this, &TPerBarkodFrm::saveAll);
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    body_->addLayout(top);
    body_->addWidget(grid_, 1);
    body_->addLayout(buttons);
    addStatusPanels({QStringLiteral("F8 - Listeyi Yazdır")});
    resize(560, 520);

    // The personnel group is chosen under the guard and the rows are built once at the end. After
    // a read error the window still opens, with whatever group the box then holds.
    filling_ = true;
    try {
        fillKeyChoices(group_, expenseGroupChoices(tr_), true);
        chooseKey(group_, expense::ExpenseDefinitions(tr_).personnelGroup());
    } catch (const std::exception& e) {
        core::showError(e);
    }
    filling_ = false;
    showRows();
}

void TPerBarkodFrm::chooseGroup(int group)
{
    filling_ = true;
    chooseKey(group_, group);
    filling_ = false;
    showRows();
    grid_->setCurrentCell(0, ColBarcode);
}

void TPerBarkodFrm::showRows()
{
    // Rows built again under an open cell editor (a barcode being stored as Enter commits it)
    // would take the editor away: they are built once it has closed.
    if (grid_->isEditing()) {
        grid_->runWhenNotEditing([this] { showRows(); });
        return;
    }
    const int group = chosenKey(group_);
    QList<expense::ExpenseItem> items;
    try {
        // If reading fails, the list stays empty and a chosen group shows just its blank row.
        if (group > 0)
            items = expense::ExpenseDefinitions(tr_).items(group);
    } catch (const std::exception& e) {
        core::showError(e);
    }
    filling_ = true;
    // The whole items are kept because the grid shows two of their fields; postRow starts from the
    // kept item so that the others survive a save.
    listed_.clear();
    for (const expense::ExpenseItem& item : items)
        listed_.insert(item.REFNO, item);
    // One row more than there are people, for entering a new one: three items give four rows, the
    // last filled from a default item. Without a chosen group there are no rows at all.
    grid_->setRowCount(group > 0 ? items.size() + 1 : 0);
    for (int i = 0; i <= items.size() && group > 0; ++i) {
        const expense::ExpenseItem item = i < items.size() ? items[i] : expense::ExpenseItem();
        auto* name = new QTableWidgetItem(item.KALEMADI);
        name->setData(Qt::UserRole, item.REFNO);
        grid_->setItem(i, ColName, name);
        grid_->setItem(i, ColBarcode, new QTableWidgetItem(item.BARKOD));
    }
    filling_ = false;
}

// Sets both cells before posting once, since each setText would otherwise post a half-changed row.
// The row must already exist: its cells are used before postRow checks the range.
void TPerBarkodFrm::setRow(int row, const QString& name, const QString& barcode)
{
    filling_ = true;
    grid_->item(row, ColName)->setText(name);
    grid_->item(row, ColBarcode)->setText(barcode);
    filling_ = false;
    postRow(row);
}

// Returns true only when the row was stored. A bad row number, no chosen group, a refused barcode
// and an untouched new row all give false.
bool TPerBarkodFrm::postRow(int row)
{
    const int group = chosenKey(group_);
    if (group <= 0 || row < 0 || row >= grid_->rowCount())
        return false;
    const int key = grid_->item(row, ColName)->data(Qt::UserRole).toInt();
    bool written = false;
    if (!core::saveGridRow(
            key > 0, [this] { showRows(); },
            [&] {
                expense::ExpenseDefinitions defs(tr_);
                expense::ExpenseItem item = listed_.value(key);
                item.REFNO = key;
                // A known person keeps the group stored with the item; a new one joins the group
                // chosen in the box.
                item.GREFNO = item.REFNO > 0 ? item.GREFNO : group;
                item.KALEMADI = cellText(grid_, row, ColName).left(50);
                QString message;
                item.BARKOD = expense::PersonnelProduction(tr_).checkedBarcode(
                    cellText(grid_, row, ColBarcode).trimmed(), item.REFNO, &message);
                // A message from the check means the barcode is refused: it is shown and nothing
                // of the row is saved, not even a changed name.
                if (!message.isEmpty()) {
                    core::ShowMsgBox(message, QStringLiteral("DİKKAT"));
                    return false;
                }
                if (item.REFNO <= 0 && item.KALEMADI.isEmpty() && item.BARKOD.isEmpty())
                    return true; // an untouched new row is no row
                defs.saveItem(item);
                listed_.insert(item.REFNO, item);
                written = true;
                return true;
            }))
        return false;
    // The save step succeeded but wrote nothing, as for a blank new row, so the grid is not
    // rebuilt and the cursor stays.
    if (!written)
        return false;
    // The next person's barcode is next, once the cell's editor (if Enter committed it) closed.
    const int current = grid_->currentRow();
    // The row is noted before the rebuild and the move is capped at the last row. With four rows,
    // row 1 leads to 2; when a new person in row 3 makes it five, the cursor lands on the blank
    // row 4.
    grid_->runWhenNotEditing([this, current] {
        showRows();
        grid_->setCurrentCell(qMin(current + 1, grid_->rowCount() - 1), ColBarcode);
    });
    return true;
}

// Returns true once a code is in the cell. The storing is done by postRow, whose result is not
// passed on.
bool TPerBarkodFrm::generateBarcode(int row)
{
    if (row < 0 || row >= grid_->rowCount())
        return false;
    QString code;
    try {
        code = expense::PersonnelProduction(tr_).generateBarcode();
    } catch (const std::exception& e) {
        core::showError(e);
        return false;
    }
    grid_->item(row, ColBarcode)->setText(code); // posted through itemChanged
    return true;
}

void TPerBarkodFrm::saveAll()
{
    // Every row was written as it was posted; the outcome is told all the same.
    core::showSaveDone();
}

bool TPerBarkodFrm::buildReport(Report& report, QString* error) const
{
    return buildFilledTemplate(
        report, QStringLiteral("PERBARKOD.FRF"),
        [&](Report& report) {
            ReportDataset rows(
                {QStringLiteral("KALEMADI"), QStringLiteral("BARKOD"), QStringLiteral("NBARKOD")});
            // Reads the grid's cells as they stand, skipping rows with neither name nor barcode,
            // such as the blank entry row.
            for (int r = 0; r < grid_->rowCount(); ++r) {
                const QString barcode = cellText(grid_, r, ColBarcode);
                if (cellText(grid_, r, ColName).isEmpty() && barcode.isEmpty())
                    continue;
                // NBARKOD is the barcode as a number, or null if it isn't one: "0012" gives 12
                // while BARKOD keeps the zeros, and "AB12" gives null.
                bool number = false;
                const qlonglong n = barcode.toLongLong(&number);
                rows.appendRow(
                    {cellText(grid_, r, ColName), barcode, number ? QVariant(n) : QVariant()});
            }
            report.data().setDataset(QStringLiteral("Personel"), rows);
        },
        error);
}

void TPerBarkodFrm::print()
{
    previewBuiltReport(this, windowTitle(), [this](Report& report, QString* error) {
        return buildReport(report, error);
    });
}
