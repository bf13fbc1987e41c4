/*
 * Lets a clerk enter production counts for one day and product in a grid or through a barcode
 * dialog, and shows a report over a date range. rows_ mirrors the stored counts by grid row, and
 * the grid has one more row than rows_, the empty one for a new count. Edits and scans are stored
 * through PersonnelProduction, after which refresh() reads rows_ again and showRows() rebuilds the
 * grid. Changing the day or product, or a posted PER_EVENT, leads to the same refresh(). filling_
 * is raised while code writes to the widgets, so that their change signals are not taken for the
 * clerk's input.
 */
#include "expense/ui/PerTakipUn.h"

#include "core/DateRange.h"
#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/AmountCell.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/RowDeleteKey.h"
#include "core/ui/TypedNumberBox.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "expense/ExpenseDefinitions.h"
#include "expense/PersonnelProduction.h"
#include "platform/DecimalText.h"
#include "platform/MemTable.h"
#include "platform/NumberFormat.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/EnterMovesOn.h"
#include "platform/ui/EnterTableWidget.h"
#include "platform/ui/GridPrinter.h"
#include "platform/ui/NumberEditing.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolTip>

namespace {

// The values are the grid's column indexes, so their order must match the header labels, and the
// grid must be created with as many columns.
enum Column { ColBarcode, ColPerson, ColQuantity };

const QString PerEvent = QStringLiteral("PER_EVENT");

} // namespace

TPerTakipFrm::TPerTakipFrm(db::Transaction& tr, QWidget* parent, const QString& registryKey)
    : ExpenseWindow(tr, QStringLiteral("Personel Üretim Takibi"), parent, registryKey)
{
    setObjectName(QStringLiteral("PerTakipFrm"));
    addHeader(QStringLiteral("Personel Üretim Takibi"),
              QStringLiteral("Seçili Tarihteki Personele Ait Üretim Miktarı Giriş ve Raporlama "
                             "İşlemleri"));
    pages_ = new QTabWidget(this);

    auto* entry = new QWidget(pages_);
    day_ = new EnterDateEdit(entry);
    day_->setObjectName(QStringLiteral("TARIH"));
    product_ = new QComboBox(entry);
    product_->setObjectName(QStringLiteral("Urun"));
    grid_ = new EnterTableWidget(0, 3, entry);
    grid_->setObjectName(QStringLiteral("UretimGrid"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Barkod"), QStringLiteral("Personel Adı"),
                                      QStringLiteral("Üretim Miktarı")});
    grid_->horizontalHeader()->setSectionResizeMode(ColPerson, QHeaderView::Stretch);
    grid_->setColumnWidth(ColBarcode, 130);
    grid_->setItemDelegateForColumn(ColQuantity,
                                    new NumberItemDelegate(platform::NumberRule::decimal(), grid_));
    // itemChanged also fires when code writes a cell, hence the test of filling_. Only the
    // quantity column posts from here: a new person posts from its combo box, which also writes
    // the barcode cell, and reacting to that write would post the row twice.
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) {
        // A text the column does not take is told where typed and kept for correction.
        if (!filling_ && i->column() == ColQuantity && typedCellTaken(grid_, i->row(), i->column()))
            postRow(i->row());
    });
    auto* del = new QAction(QStringLiteral("Sil"), grid_);
    del->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // The shortcut works while the grid or a widget inside it has the focus, such as a person box,
    // and not from the date or product edits.
    del->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    core::letEditorsPassControlDelete(grid_);
    connect(del, &QAction::triggered, this, [this] {
        if (core::confirmRowDelete())
            deleteRow(grid_->currentRow());
    });
    grid_->addAction(del);
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(day_, &QDateEdit::dateChanged, this, [this] {
        if (!filling_)
            refresh();
    });
    connect(product_, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            refresh();
    });
    auto* entryTop = new QHBoxLayout;
    entryTop->addWidget(new QLabel(QStringLiteral("Tarih"), entry));
    entryTop->addWidget(day_);
    entryTop->addWidget(new QLabel(QStringLiteral("Ürün"), entry));
    entryTop->addWidget(product_, 1);
    auto* entryLayout = new QVBoxLayout(entry);
    entryLayout->addLayout(entryTop);
    entryLayout->addWidget(grid_, 1);
    pages_->addTab(entry, QStringLiteral("Üretim Bilgi Girişi"));

    auto* reportPage = new QWidget(pages_);
    from_ = new EnterDateEdit(reportPage);
    to_ = new EnterDateEdit(reportPage);
    report_ = new platform::MemTable(this);
    report_->addField(QStringLiteral("TARIH"), platform::MemFieldType::Date);
    report_->addField(QStringLiteral("URUN"), platform::MemFieldType::Text, 50);
    report_->addField(QStringLiteral("PERSONEL"), platform::MemFieldType::Text, 50);
    report_->addField(QStringLiteral("MIKTAR"), platform::MemFieldType::Float).displayFormat =
        QStringLiteral(",0.00##");
    report_->setFieldLabel(QStringLiteral("TARIH"), QStringLiteral("Tarih"));
    report_->setFieldLabel(QStringLiteral("URUN"), QStringLiteral("Üretilen Ürün"));
    report_->setFieldLabel(QStringLiteral("PERSONEL"), QStringLiteral("Personel"));
    report_->setFieldLabel(QStringLiteral("MIKTAR"), QStringLiteral("Üretim Miktarı"));
    reportGrid_ = new DataGrid(reportPage);
    reportGrid_->setTable(report_);
    reportGrid_->setReadOnly(true);
    reportGrid_->setObjectName(QStringLiteral("RaporGrid"));
    reportGrid_->addFooterSum(QStringLiteral("MIKTAR"), QStringLiteral(",0.00##"));
    // The report is grouped by dragging titles into its grouping box (Ctrl+G hides it).
    reportGrid_->setGroupBoxVisible(true);
    // Both edges share one handler, so changing either date by hand loads the report again at
    // once.
    for (QDateEdit* d : {from_, to_})
        connect(d, &QDateEdit::dateChanged, this, [this] {
            if (!filling_)
                reloadReport();
        });
    auto* reportTop = new QHBoxLayout;
    reportTop->addWidget(new QLabel(QStringLiteral("Tarih Aralığı"), reportPage));
    reportTop->addWidget(from_);
    reportTop->addWidget(to_);
    reportTop->addStretch();
    auto* reportLayout = new QVBoxLayout(reportPage);
    reportLayout->addLayout(reportTop);
    reportLayout->addWidget(reportGrid_, 1);
    pages_->addTab(reportPage, QStringLiteral("Personel Üretim Raporu"));
    // The report page, index 1, gets its dates and its first rows when it is first opened. A range
    // already given through setReportRange() has set reportDatesSet_ and is kept, as is a range
    // the clerk chose on an earlier visit.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1 && !reportDatesSet_) {
            QDate from, to;
            core::GetPeriodDateRange(0, from, to);
            setReportRange(from, to);
        }
    });

    addWindowAction(QStringLiteral("Barkodlu Giriş"), Qt::Key_F9, [this] { openScanner(); });
    addWindowAction(QStringLiteral("Rapor Yazdır"), Qt::Key_F8, [this] { printReport(); });
    body_->addWidget(pages_, 1);
    addStatusPanels({QStringLiteral("F9 - Barkodlu Giriş"), QStringLiteral("F8 - Rapor Yazdır")});
    resize(720, 560);

    // Filling the product box and setting the day would each fire a change signal and read the
    // counts with the window half set up. The flag holds these back, and the single refresh()
    // below reads them once.
    filling_ = true;
    try {
        const int group = expense::ExpenseDefinitions(tr_).personnelGroup();
        persons_ = group > 0 ? expenseItemChoices(tr_, group) : KeyChoices();
        // The barcodes are kept by the person's REFNO, so that choosing a person in a row can fill
        // the barcode cell without a query.
        for (const expense::ExpenseItem& i :
             expense::ExpenseDefinitions(tr_).items(group > 0 ? group : -1))
            barcodes_.insert(i.REFNO, i.BARKOD);
        fillKeyChoices(product_, keyChoicesOf(expense::PersonnelProduction(tr_).products()), false);
    } catch (const std::exception& e) {
        core::showError(e);
    }
    day_->setDate(core::session().WorkDate.isValid() ? core::session().WorkDate
                                                     : QDate::currentDate());
    filling_ = false;
    refresh();

    try {
        tr_.database().listenForEvents({PerEvent});
        // Set only after listenForEvents() has returned, so the destructor ends only a
        // registration that was really made.
        listening_ = true;
        connect(&tr_.database(), &db::Database::eventPosted, this, [this](const QString& name) {
            // Another clerk's count shows at once, but not in the middle of this clerk's
            // typing: the rows built again would drop the open cell. Leaving the cell stores
            // it and shows the rows again.
            if (name == PerEvent && !grid_->isEditing())
                refresh();
        });
    } catch (const std::exception&) {
        // Without the event the rows still refresh with every change made here.
    }
}

TPerTakipFrm::~TPerTakipFrm()
{
    if (listening_)
        tr_.database().stopListening({PerEvent});
}

int TPerTakipFrm::product() const
{
    return chosenKey(product_);
}

QDate TPerTakipFrm::day() const
{
    return day_->date();
}

void TPerTakipFrm::setDay(const QDate& day)
{
    day_->setDate(day);
}

void TPerTakipFrm::chooseProduct(int product)
{
    chooseKey(product_, product);
}

// Reads the counts of the chosen day and product again and rebuilds the grid around the clerk's
// cell. It is the one way rows_ is brought in line with the database, so it follows each
// successful save, delete and scan.
void TPerTakipFrm::refresh()
{
    // Rows built again under an open cell editor would take it away, with what is typed in it
    // (another station's count while the clerk types, or the clerk's own count being stored as
    // Enter commits it): they are read again once the editor has closed.
    if (grid_->isEditing()) {
        grid_->runWhenNotEditing([this] { refresh(); });
        return;
    }
    // The clerk's cell stays current through the rows read again (another station's count
    // arrives between the click on a cell and the first key): the same count's row, or the
    // empty row.
    const int row = grid_->currentRow();
    const int column = grid_->currentColumn();
    // The row is remembered by its count's REFNO and not by its index, because rows may have been
    // added or removed elsewhere. Zero stands for the empty row or for no current row.
    const int count = row >= 0 && row < rows_.size() ? rows_[row].REFNO : 0;
    // When the read fails, rows_ and the grid both keep their former content and so still match
    // row by row.
    try {
        rows_ = expense::PersonnelProduction(tr_).counts(day(), product());
    } catch (const std::exception& e) {
        core::showError(e);
        return;
    }
    showRows();
    if (row < 0 || column < 0)
        return;
    // The search starts from the empty row's index and moves to the count if it is still there.
    // With the cursor on REFNO 7 in row 1 and a new count read in ahead of it, the cursor goes to
    // row 2; if 7 was deleted elsewhere, it goes to the empty row.
    int newRow = static_cast<int>(rows_.size());
    for (int i = 0; count > 0 && i < rows_.size(); ++i)
        if (rows_[i].REFNO == count)
            newRow = i;
    grid_->setCurrentCell(newRow, column);
}

// Adds one row with a person box, a barcode cell and a quantity cell, all without values.
// showRows() uses it for stored counts too and fills them afterwards.
void TPerTakipFrm::appendEmptyRow()
{
    const int row = grid_->rowCount();
    grid_->insertRow(row);
    auto* box = new QComboBox(grid_);
    // The box is filled before its signal is connected, so loading the choices cannot post the
    // row.
    fillKeyChoices(box, persons_, true);
    connect(box, &QComboBox::currentIndexChanged, this, [this, box] {
        if (filling_)
            return;
        // The handler looks its row up by the box itself, since an index captured at creation
        // would be tied to the row's position at that time. The barcode is written first, then the
        // row is posted with the new person.
        for (int r = 0; r < grid_->rowCount(); ++r)
            if (grid_->cellWidget(r, ColPerson) == box) {
                grid_->item(r, ColBarcode)->setText(barcodes_.value(chosenKey(box)));
                postRow(r);
            }
    });
    grid_->setCellWidget(row, ColPerson, box);
    auto* barcode = new QTableWidgetItem;
    // The barcode follows from the person chosen and cannot be typed in the grid.
    barcode->setFlags(barcode->flags() & ~Qt::ItemIsEditable);
    grid_->setItem(row, ColBarcode, barcode);
    grid_->setItem(row, ColQuantity, new QTableWidgetItem);
}

// Rebuilds the grid from rows_ so that grid row i shows rows_[i] and the last row is empty: three
// counts give four rows, with row 3 free for a new one. postRow() and deleteRow() rely on this
// match to tell a stored row from the new one.
void TPerTakipFrm::showRows()
{
    filling_ = true;
    grid_->setRowCount(0);
    // A day and product without rows gets one empty row ready for typing; there is always one.
    for (int i = 0; i <= rows_.size(); ++i)
        appendEmptyRow();
    for (int i = 0; i < rows_.size(); ++i) {
        chooseKey(personBox(i), rows_[i].PERREFNO);
        grid_->item(i, ColBarcode)->setText(rows_[i].BARKOD);
        grid_->item(i, ColQuantity)->setText(platform::formatNumber(rows_[i].MIKTAR, ",0.00##"));
    }
    filling_ = false;
}

QComboBox* TPerTakipFrm::personBox(int row) const
{
    return qobject_cast<QComboBox*>(grid_->cellWidget(row, ColPerson));
}

// Both cells are written under filling_, so the row is posted once with its final person and
// quantity rather than once per cell. The row must be one the grid already has.
void TPerTakipFrm::setRow(int row, int person, const db::Decimal& quantity)
{
    filling_ = true;
    chooseKey(personBox(row), person);
    grid_->item(row, ColQuantity)->setText(platform::formatNumber(quantity, ",0.00##"));
    filling_ = false;
    postRow(row);
}

// Stores one grid row, as a change of rows_[row] or, for the last row, as a new count. Returns
// false when the row does not exist, the quantity is refused, a new row has no person yet, or the
// save does not go through.
bool TPerTakipFrm::postRow(int row)
{
    if (row < 0 || row >= grid_->rowCount())
        return false;
    // A stored row starts from a copy of its record, so REFNO and loaded go along with the save;
    // only person, day, product and quantity are replaced from the widgets.
    expense::ProductionCount c = row < rows_.size() ? rows_[row] : expense::ProductionCount();
    c.PERREFNO = chosenKey(personBox(row));
    c.TARIH = day();
    c.URUNREFNO = product();
    // A refused quantity is told; the cell's editor opens again on the text, for correction.
    if (!core::tellIfRefused([&] { c.MIKTAR = core::typedCellNumber(grid_, row, ColQuantity); })) {
        const QTableWidgetItem* typed = grid_->item(row, ColQuantity);
        core::reopenForCorrection(grid_, row, ColQuantity, typed ? typed->text() : QString());
        return false;
    }
    // A quantity typed before the person stays in the cell, as nothing is rebuilt here; choosing
    // the person then posts both together. A stored count, with REFNO above zero, passes this test
    // even if its person was cleared.
    if (c.REFNO <= 0 && c.PERREFNO <= 0)
        return false; // a row without a person waits for one
    if (!core::saveGridRow(
            c.REFNO > 0, [this] { refresh(); },
            [&] {
                expense::PersonnelProduction(tr_).saveCount(c);
                return true;
            }))
        return false;
    // This has to come before refresh(), which looks in rows_ for the count under the cursor.
    if (row == rows_.size())
        rows_.append(c); // the empty row holds this count now; the cursor stays with it
    refresh();
    return true;
}

// The empty row has no entry in rows_ and is turned away by the range test, as is -1, which the
// grid gives when no cell is current.
bool TPerTakipFrm::deleteRow(int row)
{
    if (row < 0 || row >= rows_.size() || !core::allowDeleteRecord(rows_[row].REFNO > 0))
        return false;
    if (!core::runDelete(
            [&] {
                // The loaded state goes along with the key, so removeCount() is told which version
                // of the row the clerk was looking at.
                expense::PersonnelProduction(tr_).removeCount(rows_[row].REFNO, rows_[row].loaded);
            },
            core::DoneMessage::Skip))
        return false;
    refresh();
    return true;
}

// Passes one scanned code on with the window's current day and product, which a person's code is
// counted under. If the save fails, the result is returned with no refresh.
expense::ScanResult TPerTakipFrm::scan(const QString& code, const db::Decimal& increment)
{
    expense::ScanResult r;
    if (!core::runSave(
            [&] {
                r = expense::PersonnelProduction(tr_).scan(
                    code, expense::ExpenseDefinitions(tr_).personnelGroup(), day(), product(),
                    increment);
            },
            core::DoneMessage::Skip))
        return r;
    // Choosing a different product already refreshes through the combo box signal. The refresh()
    // below is still needed for a counted person, where the product stays the same and only the
    // quantity has changed.
    if (r.outcome == expense::ScanOutcome::ProductChosen)
        chooseProduct(r.productRefNo);
    refresh();
    return r;
}

void TPerTakipFrm::openScanner()
{
    // The dialog is modal and lives on the stack, so it ends with this call. Each scan goes back
    // through scan(), which keeps the grid behind it up to date.
    TPBarkodGirFrm scanner(this);
    scanner.exec();
}

void TPerTakipFrm::setReportRange(const QDate& from, const QDate& to)
{
    // Set first, so that opening the report page later does not replace this range with the
    // default period.
    reportDatesSet_ = true;
    // Without the flag each setDate could load the report, the first time with one new and one old
    // date.
    filling_ = true;
    from_->setDate(from);
    to_->setDate(to);
    filling_ = false;
    reloadReport();
}

void TPerTakipFrm::reloadReport()
{
    QList<expense::ProductionCount> counts;
    try {
        // Read before the table is emptied, so that an error leaves the former report standing.
        counts = expense::PersonnelProduction(tr_).report(from_->date(), to_->date());
    } catch (const std::exception& e) {
        core::showError(e);
        return;
    }
    report_->emptyTable();
    QVector<QVariantList> rows;
    // The values follow the order of the addField calls: date, product, person, quantity.
    for (const expense::ProductionCount& c : counts)
        rows.append({c.TARIH, c.URUN, c.PERSONEL, c.MIKTAR.toVariant()});
    report_->appendRows(rows);
}

// Prints the report grid whichever page is in front, with the rows reloadReport() last put there;
// it does not read them again.
void TPerTakipFrm::printReport()
{
    GridPrinter printer(*reportGrid_);
    printer.setTitleLines({QStringLiteral("Personel Üretim Raporu")});
    printer.preview(this, QStringLiteral("Baskı Önizleme"));
}

// The entry window is both the Qt parent and the target of the scans, so it must be a real window
// that outlives the dialog.
TPBarkodGirFrm::TPBarkodGirFrm(TPerTakipFrm* entry) : QDialog(entry), entry_(entry)
{
    setObjectName(QStringLiteral("PBarkodGirFrm"));
    setWindowTitle(QStringLiteral("Barkodlu Giriş"));
    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("Barkod"));
    increment_ = new QSpinBox(this);
    // The lower bound of 1 means a scan from this dialog adds to a count and cannot pass zero or a
    // negative step.
    increment_->setRange(1, 999999);
    increment_->setValue(1);
    connect(code_, &QLineEdit::returnPressed, this, [this] { enter(code_->text()); });
    keepEnterInBox(code_); // the next barcode is scanned into the same box
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Ürün/Personel Barkodu"), code_);
    form->addRow(QStringLiteral("Artırım Miktarı"), increment_);
    resize(380, 100);
}

void TPBarkodGirFrm::enter(const QString& code)
{
    // Blanks around the code are cut off before the lookup. A code that is typed and ended with
    // Enter takes the same path as one from a scanner that sends Enter.
    const expense::ScanResult r = entry_->scan(code.trimmed(), db::Decimal(increment_->value()));
    const QPoint at = code_->mapToGlobal(QPoint(0, code_->height()));
    // Only a chosen product and an unknown code get a tip, placed just under the box. It closes by
    // itself after 2 or 2.5 seconds, so the clerk need not leave the scanner to dismiss a message.
    if (r.outcome == expense::ScanOutcome::ProductChosen)
        QToolTip::showText(at, QStringLiteral("Bilgi\nÜrün Seçildi"), code_, QRect(), 2000);
    else if (r.outcome == expense::ScanOutcome::NotFound)
        QToolTip::showText(at, QStringLiteral("Bilgi\nBu Barkodlu Personel Bulunamadı"), code_,
                           QRect(), 2500);
    // The box is emptied whatever the outcome; otherwise the next code would be appended to this
    // one.
    code_->clear();
    code_->setFocus(); // the next scan follows at once
}
