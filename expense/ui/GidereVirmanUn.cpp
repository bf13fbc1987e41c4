/*
 * Edits a voucher that pays expense items from a current account, prints it, and lists such
 * vouchers over a date range. The record in voucher_ is the centre: showVoucher writes it into the
 * boxes and the grid, readLines takes the grid back into its lines after each change, and save
 * adds the head fields, checks it and posts it through VoucherPosting. While filling_ is set, grid
 * and box signals are not taken as typing; editing_ tells whether saving is allowed. The list
 * dialog hands back only a key, which openVoucher loads.
 */
#include "expense/ui/GidereVirmanUn.h"

#include "core/AmountOverflow.h"
#include "core/DateRange.h"
#include "core/DocumentSeries.h"
#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/AmountCell.h"
#include "core/ui/DocumentHeadBoxes.h"
#include "core/ui/FormHeader.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/ReportPreviewing.h"
#include "core/ui/RowDeleteKey.h"
#include "core/ui/SeriesNumberEdits.h"
#include "core/ui/TypedNumberBox.h"
#include "core/ui/UnsavedTyping.h"
#include "designer/ui/OpenReportDesigner.h"
#include "expense/ExpenseDefinitions.h"
#include "finance/LedgerDocKind.h"
#include "finance/ui/FormParts.h"
#include "finance/ui/VoucherNumberBoxes.h"
#include "platform/DecimalText.h"
#include "platform/MemTable.h"
#include "platform/NumberFormat.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridActions.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/EnterTableWidget.h"
#include "platform/ui/NumberEditing.h"
#include "platform/ui/report/Report.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QToolTip>

namespace {

// The order must match the header captions set in the constructor.
enum Column { ColItem, ColText, ColAmount };

} // namespace

TGidereVirmanFrm::TGidereVirmanFrm(db::Transaction& tr, QWidget* parent, const QString& registryKey)
    : ExpenseWindow(tr, QStringLiteral("Cariden Gidere Virman Dekontu"), parent, registryKey)
{
    setObjectName(QStringLiteral("GidereVirmanFrm"));
    addHeader(QStringLiteral("Cariden Gidere Virman"),
              QStringLiteral("Giderin Cari Hesaptan Ödenmesi İşlemleri"));
    date_ = new EnterDateEdit(this);
    date_->setObjectName(QStringLiteral("TARIH"));
    series_ = core::makeSeriesBox(this, QStringLiteral("EVRAKSERI"));
    number_ = new QLineEdit(this);
    number_->setObjectName(QStringLiteral("EVRAKNO"));
    setNumberInput(number_, voucherNumberField().rule);
    core::guardTypedNumber(number_, voucherNumberField());
    numbering_ = new SeriesNumberEdits(series_, this);
    numbering_->followBoxes(
        number_, [this](const QString& series) { setSeries(series); },
        [this](const QString& number) { setNumber(number); });
    // Only a voucher being written and not saved yet takes a new number.
    numbering_->isNew = [this] { return voucher_.REFNO == 0 && editing_; };
    numbering_->shownKey = [this] { return voucher_.REFNO; };
    // Numbers are looked up per document kind and series, so the same number in another series or
    // kind of voucher does not count.
    numbering_->nextNumber = [this](const QString& series) {
        return finance::VoucherPosting(tr_).nextNumber(finance::LedgerDocKind::GidereVirmanDek,
                                                       series);
    };
    numbering_->findByNumber = [this](const QString& series, double number) {
        return finance::VoucherPosting(tr_).findByNumber(finance::LedgerDocKind::GidereVirmanDek,
                                                         series, number);
    };
    account_ = new QComboBox(this);
    account_->setObjectName(QStringLiteral("CARIREFNO"));
    connect(account_, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            voucher_.CARIREFNO = chosenKey(account_);
    });

    grid_ = new EnterTableWidget(0, 3, this);
    grid_->setObjectName(QStringLiteral("VirmanGrid"));
    grid_->setHorizontalHeaderLabels(
        {QStringLiteral("Gider Kalemi"), QStringLiteral("Açıklama"), QStringLiteral("Borç")});
    grid_->setColumnWidth(ColItem, 240);
    grid_->horizontalHeader()->setSectionResizeMode(ColText, QHeaderView::Stretch);
    // The amount is posted to the kuruş: a third decimal is refused where typed, never rounded.
    grid_->setItemDelegateForColumn(ColAmount,
                                    new NumberItemDelegate(platform::NumberRule{false, 2}, grid_));
    // The amount column goes through takeTypedAmountCell with the amount the line had before. On
    // the free row voucher_.lines has no entry, so value() gives an empty line's amount instead of
    // reading past the end.
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (filling_)
            return;
        if (item->column() == ColAmount) {
            takeTypedAmountCell(grid_, item, voucher_.lines.value(item->row()).BORC,
                                [this] { readLines(); });
            return;
        }
        readLines();
    });
    auto* autoTextAction = new QAction(QStringLiteral("Otomatik Açıklama"), grid_);
    autoTextAction->setShortcut(Qt::Key_F11);
    autoTextAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(autoTextAction, &QAction::triggered, this, &TGidereVirmanFrm::autoText);
    grid_->addAction(autoTextAction);
    // The free row after the lines is no line.
    core::deleteRowWithControlDelete(
        grid_, [this](int row) { return row >= 0 && row < voucher_.lines.size(); },
        [this](int row) {
            // Grid row and line are removed at the same index before readLines, which falls back
            // on the old line's amount for a refused text. After row 1 of three is deleted, the
            // former row 2 is row 1 and must find its own amount in lines[1].
            grid_->removeRow(row);
            voucher_.lines.removeAt(row); // the rows below keep their lines
            readLines();
        });
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);

    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("Toplam"));

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const QString& text, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button(QStringLiteral("&Yeni"), [this] {
        if (core::mayClearTyping(this))
            newVoucher();
    });
    button(QStringLiteral("&Sil"), [this] { deleteVoucher(); });
    button(QStringLiteral("&Kaydet"), [this] { save(); });
    button(QStringLiteral("Düzelt"), [this] { edit(); });
    button(QStringLiteral("Vazgeç"), [this] { cancelEdit(); });
    // The choices come first, because reopening the voucher builds its rows' item boxes from
    // items_.
    button(QStringLiteral("Yenile"), [this] {
        reloadChoices();
        cancelEdit();
    });
    buttons->addStretch();
    button(QStringLiteral("Tamam"), [this] { close(); });
    addWindowAction(QStringLiteral("Dekont Listesi"), Qt::Key_F6, [this] { openList(); });
    addWindowAction(QStringLiteral("Yazdır"), Qt::Key_F8, [this] { print(); });
    // Opens the same template that print fills.
    addWindowAction(QStringLiteral("Form Tasarımı"), QKeySequence(Qt::CTRL | Qt::Key_D), [this] {
        openReportDesigner(this, core::programFolder(), QStringLiteral("GidereVirman.fr3"));
    });

    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Evrak Tarihi"), this));
    head->addWidget(date_);
    head->addSpacing(12);
    head->addWidget(new QLabel(QStringLiteral("Evrak Seri -Sıra No"), this));
    head->addWidget(series_);
    head->addWidget(new QLabel(QStringLiteral("-"), this));
    head->addWidget(number_);
    head->addSpacing(12);
    head->addWidget(new QLabel(QStringLiteral("Cari"), this));
    head->addWidget(account_, 1);
    auto* totals = new QHBoxLayout;
    totals->addStretch();
    totals->addWidget(new QLabel(QStringLiteral("Toplam"), this));
    totals->addWidget(total_);
    body_->addLayout(head);
    body_->addWidget(grid_, 1);
    body_->addLayout(totals);
    body_->addLayout(buttons);
    addStatusPanels({QStringLiteral("F6 - Dekont Listesi"),
                     QStringLiteral("F11 - Otomatik Açıklama"), QStringLiteral("F8 - Yazdır"),
                     QStringLiteral("Ctrl+D - Form Tasarımı")});
    resize(760, 500);
    // The order matters: newVoucher builds the free row's item box from the choices just read, and
    // the watch for unsaved typing starts once the empty voucher is shown.
    reloadChoices();
    newVoucher();
    core::askBeforeLeavingTyping(this);
}

// Reads accounts, items and each item's group before touching a box, so a failed read shows the
// error and leaves the boxes as they were.
void TGidereVirmanFrm::reloadChoices()
{
    try {
        accounts_ = accountChoices(tr_);
        items_ = expenseItemChoices(tr_);
        // Item key to group key. readLines uses it to give each line the group of its item, which
        // the clerk does not choose.
        itemGroups_.clear();
        for (const expense::ExpenseItem& i : expense::ExpenseDefinitions(tr_).items())
            itemGroups_.insert(i.REFNO, i.GREFNO);
    } catch (const std::exception& e) {
        core::showError(e);
        return;
    }
    // The earlier value is put back rather than false, so a call made during another filling does
    // not end it.
    const bool was = filling_;
    filling_ = true;
    fillKeyChoices(account_, accounts_, true);
    // The account is chosen again from voucher_, since refilling the box runs with filling_ set
    // and must not change the voucher.
    chooseKey(account_, voucher_.CARIREFNO);
    for (int row = 0; row < grid_->rowCount(); ++row)
        fillKeyChoices(itemBox(row), items_, true);
    filling_ = was;
}

// Starts an unsaved voucher (REFNO 0) dated with the session's work date, or today if none is set.
// It is open for editing at once, and typingStored follows showVoucher so that the values just
// filled in are not the clerk's typing.
void TGidereVirmanFrm::newVoucher()
{
    voucher_ = finance::Voucher();
    voucher_.kind = finance::LedgerDocKind::GidereVirmanDek;
    voucher_.TARIH =
        core::session().WorkDate.isValid() ? core::session().WorkDate : QDate::currentDate();
    editing_ = true;
    guard_.arm();
    showVoucher();
    core::typingStored(this);
    date_->setFocus();
}

// Returns false when the read fails or nothing is stored under the key; voucher_ and the boxes are
// then unchanged, as the result is held apart until it is known. A loaded voucher is open for
// editing, which cancelEdit turns off again.
bool TGidereVirmanFrm::openVoucher(int refNo)
{
    std::optional<finance::Voucher> loaded;
    try {
        loaded = finance::VoucherPosting(tr_).load(finance::LedgerDocKind::GidereVirmanDek, refNo);
    } catch (const std::exception& e) {
        core::showError(e);
        return false;
    }
    if (!loaded)
        return false;
    voucher_ = *loaded;
    editing_ = true;
    guard_.arm();
    showVoucher();
    core::typingStored(this);
    return true;
}

void TGidereVirmanFrm::showVoucher()
{
    filling_ = true;
    date_->setDate(voucher_.TARIH);
    series_->setText(voucher_.EVRAKSERI);
    // A voucher without a number shows an empty box, not 0.
    number_->setText(voucher_.EVRAKNO.isNull() ? QString()
                                               : QString::number(voucher_.EVRAKNO.toLongLong()));
    chooseKey(account_, voucher_.CARIREFNO);
    grid_->setRowCount(0);
    // One row more than there are lines: three lines make four rows, and an empty voucher has the
    // single free row.
    for (int i = 0; i <= voucher_.lines.size(); ++i)
        appendEmptyRow();
    for (int i = 0; i < voucher_.lines.size(); ++i) {
        const finance::VoucherLine& l = voucher_.lines[i];
        chooseKey(itemBox(i), l.GIDKALREFNO);
        grid_->item(i, ColText)->setText(l.ACK);
        grid_->item(i, ColAmount)->setText(platform::formatFixed(l.BORC, 2));
    }
    filling_ = false;
    showTotal();
}

// Puts filling_ back as it found it. Were it simply cleared, the first row added by showVoucher
// would end the filling, and the cell texts set after it would run readLines and replace
// voucher_.lines in the middle of the loop over them.
void TGidereVirmanFrm::appendEmptyRow()
{
    const bool was = filling_;
    filling_ = true;
    appendKeyChoiceRow(grid_, ColItem, items_, [this] {
        if (!filling_)
            readLines();
    });
    filling_ = was;
}

// Null when the row does not exist or holds no combo box in its item column.
QComboBox* TGidereVirmanFrm::itemBox(int row) const
{
    return qobject_cast<QComboBox*>(grid_->cellWidget(row, ColItem));
}

// Rebuilds voucher_.lines from the whole grid, so that line i always belongs to grid row i. The
// new list is kept apart until every amount and the total are known to fit; an overflow leaves the
// voucher's lines as they were.
void TGidereVirmanFrm::readLines()
{
    QList<finance::VoucherLine> lines;
    for (int row = 0; row < grid_->rowCount(); ++row) {
        finance::VoucherLine l;
        l.GIDKALREFNO = chosenKey(itemBox(row));
        l.GIDGRPREFNO = itemGroups_.value(l.GIDKALREFNO);
        l.GIDLOOK = itemBox(row) ? itemBox(row)->currentText() : QString();
        l.ACK = cellText(grid_, row, ColText).left(50);
        // A text its column refused waits in its cell for correction: the line keeps the amount
        // it had (a number beyond the range throws std::overflow_error).
        l.BORC = typedCellAmount(grid_, row, ColAmount).value_or(voucher_.lines.value(row).BORC);
        lines << l;
    }
    // A total that does not fit refuses the lines before anything changes
    // (std::overflow_error).
    finance::Voucher typed = voucher_;
    typed.lines = lines;
    // Called only for the exception it throws on overflow; the result is not needed here.
    typed.debitTotal();
    // Tested before the blank end is cut off. Afterwards the last line is never blank, and each
    // change would add another free row.
    if (!lines.isEmpty() && !lines.last().blank())
        appendEmptyRow();
    while (!lines.isEmpty() && lines.last().blank())
        lines.removeLast();
    voucher_.lines = lines;
    showTotal();
}

void TGidereVirmanFrm::showTotal()
{
    // The total is counted in whole hundredths: 1250 shows as 12 and 50 hundredths.
    total_->setText(platform::formatFixed(db::Decimal::fromHundredths(voucher_.debitTotal()), 2));
}

// The key is read back from the box, so the voucher holds what the box shows.
void TGidereVirmanFrm::setAccount(int account)
{
    chooseKey(account_, account);
    voucher_.CARIREFNO = chosenKey(account_);
}

// Adds rows until the asked one exists: from a grid of one row, row 2 takes two more. The three
// cells are set under filling_, so readLines runs once on the finished line and not on a
// half-written one.
void TGidereVirmanFrm::setLine(int row, int item, const QString& text, const db::Decimal& amount)
{
    while (grid_->rowCount() <= row)
        appendEmptyRow();
    filling_ = true;
    chooseKey(itemBox(row), item);
    grid_->item(row, ColText)->setText(text);
    grid_->item(row, ColAmount)->setText(platform::formatFixed(amount, 2));
    filling_ = false;
    readLines();
}

void TGidereVirmanFrm::setSeries(const QString& series)
{
    takeVoucherSeries(voucher_, *numbering_, number_, series);
}

// When the typed number belongs to a stored voucher, its key comes back and that voucher is opened
// in place of the one shown.
void TGidereVirmanFrm::setNumber(const QString& number)
{
    if (const auto found = takeVoucherNumber(voucher_, *numbering_, number_, number))
        openVoucher(*found);
}

// Saves only while editing, with the right to save and with typed numbers that can be taken. The
// lines are read again, the head fields follow, and check refuses an unfit voucher before anything
// is written. A refusal at any step returns false and leaves editing on.
bool TGidereVirmanFrm::save()
{
    if (!editing_ || !core::allowSave(guard_, voucher_.REFNO > 0) || !core::typedNumbersTaken(this))
        return false;
    if (!core::totalsComputable([this] { readLines(); })) {
        core::ShowMsgBox(core::totalsOverflowMessage(), QStringLiteral("DİKKAT"));
        return false;
    }
    voucher_.TARIH = date_->date();
    voucher_.EVRAKSERI = core::seriesAsStored(series_->text());
    // Asked above: the box holds a number it takes, or nothing (the next number is picked).
    if (const auto typed = core::typedDocumentNumber(number_->text(), voucherNumberField()))
        voucher_.EVRAKNO = *typed;
    voucher_.CARIREFNO = chosenKey(account_);
    voucher_.KREFNO = core::session().UserRefNo;
    if (const auto refusal = finance::VoucherPosting::check(voucher_)) {
        core::showRefusal(*refusal);
        return false;
    }
    if (!core::runSave(
            [&] {
                finance::VoucherPosting posting(tr_);
                // The same posting object gives the key and then the state its save left. Both
                // stay in voucher_, so a later deletion goes by this save and not by the earlier
                // reading.
                voucher_.REFNO = posting.save(voucher_);
                voucher_.loaded = posting.savedState();
            },
            core::DoneMessage::Skip))
        return false;
    // Reached only after a successful save. The voucher is closed for editing, so save does
    // nothing until edit opens it again.
    guard_.disarm();
    editing_ = false;
    core::typingStored(this);
    core::showSaveDone();
    return true;
}

bool TGidereVirmanFrm::deleteVoucher()
{
    // A voucher never saved is no voucher to delete.
    if (!core::allowDeleteRecord(voucher_.REFNO > 0))
        return false;
    // Anything but Yes leaves the voucher as it is.
    if (core::ShowMsgBox(QStringLiteral("BU DEKONT SİLİNECEK EMİN MİSİNİZ ?"),
                         QStringLiteral("Dikkat"), 0, 0, core::MsgDlgType::Confirmation,
                         core::MsgDlgButton::Yes | core::MsgDlgButton::No) != core::mrYes)
        return false;
    if (!core::runDelete([&] {
            finance::VoucherPosting(tr_).remove(finance::LedgerDocKind::GidereVirmanDek,
                                                voucher_.REFNO, voucher_.loaded);
        }))
        return false;
    // The deleted record must not stay on screen with its old key, so an empty voucher takes its
    // place.
    newVoucher();
    return true;
}

// Drops the typing: a stored voucher is read again from the database, while one never saved, or no
// longer readable, gives way to a new one.
void TGidereVirmanFrm::cancelEdit()
{
    if (voucher_.REFNO <= 0 || !openVoucher(voucher_.REFNO)) {
        newVoucher();
        return;
    }
    // openVoucher has just turned editing on; after a cancel the voucher is only shown until edit
    // is called.
    editing_ = false;
}

// A voucher not saved yet is already open for editing, so only a stored one needs this.
void TGidereVirmanFrm::edit()
{
    if (voucher_.REFNO > 0)
        editing_ = true;
}

void TGidereVirmanFrm::openList()
{
    TGidVirListFrm list(tr_, this);
    if (list.exec() == QDialog::Accepted && list.chosenRefNo() > 0)
        openVoucher(list.chosenRefNo());
}

// Works only in the text column of a voucher being edited. At most 25 characters of the account
// plus the 8 of the ending make 33, within the 50 that readLines keeps. Setting the cell text
// raises itemChanged, which carries it into the line.
void TGidereVirmanFrm::autoText()
{
    const int row = grid_->currentRow();
    if (row < 0 || grid_->currentColumn() != ColText || !editing_)
        return;
    grid_->item(row, ColText)
        ->setText(account_->currentText().left(25) + QStringLiteral(". Virman"));
}

// Fills two datasets: one row for the head, and one row for each voucher line. The template finds
// them by the dataset and field names given here, so renaming one means changing the template too.
void TGidereVirmanFrm::print()
{
    const QString name = QStringLiteral("GidereVirman.fr3");
    previewFilledTemplate(this, windowTitle(), name, [this](Report& report) {
        ReportDataset head({QStringLiteral("TARIH"), QStringLiteral("EVRAKSERI"),
                            QStringLiteral("EVRAKNO"), QStringLiteral("CARILOOK")});
        head.appendRow(
            {voucher_.TARIH, voucher_.EVRAKSERI, voucher_.EVRAKNO, account_->currentText()});
        ReportDataset lines(
            {QStringLiteral("GIDLOOK"), QStringLiteral("ACK"), QStringLiteral("BORC")});
        for (const finance::VoucherLine& l : voucher_.lines)
            lines.appendRow({l.GIDLOOK, l.ACK, l.BORC.toVariant()});
        report.data().setDataset(QStringLiteral("frxDBDataset1"), head);
        report.data().setDataset(QStringLiteral("frxDBDataset2"), lines);
    });
}

void TGidereVirmanFrm::changeEvent(QEvent* event)
{
    // The event comes on losing activation as well, hence the second test. Accounts and items
    // defined in another window meanwhile appear when the clerk comes back.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        reloadChoices();
    ExpenseWindow::changeEvent(event);
}

TGidVirListFrm::TGidVirListFrm(db::Transaction& tr, QWidget* parent) : QDialog(parent), tr_(tr)
{
    setObjectName(QStringLiteral("GidVirListFrm"));
    setWindowTitle(QStringLiteral("Cariden Gidere Virman Dekontu Listesi"));
    from_ = new EnterDateEdit(this);
    to_ = new EnterDateEdit(this);
    table_ = new platform::MemTable(this);
    table_->addField(QStringLiteral("REFNO"), platform::MemFieldType::Integer);
    table_->addField(QStringLiteral("TARIH"), platform::MemFieldType::Date);
    table_->addField(QStringLiteral("CARI"), platform::MemFieldType::Text, 50);
    table_->addField(QStringLiteral("EVRAKSERI"), platform::MemFieldType::Text, 4);
    table_->addField(QStringLiteral("EVRAKNO"), platform::MemFieldType::LargeInt);
    // Hidden from the clerk but kept in the table, since choose and showSummary read the voucher's
    // key from it.
    table_->setFieldVisible(QStringLiteral("REFNO"), false);
    table_->setFieldLabel(QStringLiteral("TARIH"), QStringLiteral("Tarih"));
    table_->setFieldLabel(QStringLiteral("CARI"), QStringLiteral("Cari"));
    table_->setFieldLabel(QStringLiteral("EVRAKSERI"), QStringLiteral("Evrak Seri"));
    table_->setFieldLabel(QStringLiteral("EVRAKNO"), QStringLiteral("Evrak No"));
    grid_ = new DataGrid(this);
    grid_->setTable(table_);
    grid_->setReadOnly(true);
    grid_->setColumnWidth(QStringLiteral("CARI"), 300);
    connect(grid_, &DataGrid::rowActivated, this, [this](int row) { choose(row); });
    connect(grid_->view(), &QTableView::clicked, this,
            [this](const QModelIndex& index) { showSummary(index.row()); });

    addGridToggleActions(this, grid_);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Tarih Aralığı"), this));
    top->addWidget(from_);
    top->addWidget(to_);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        makeHeaderBand(QStringLiteral("Cariden Gidere Virman Dekontu Listesi"),
                       QStringLiteral("Virman ile yapılan gider ödemelerine ait liste"), this));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 4);
    body->addLayout(top);
    body->addWidget(grid_, 1);
    layout->addLayout(body, 1);
    layout->addWidget(makeStatusPanels(
        {QStringLiteral("Ctrl+F - Filtreleme Satırı"), QStringLiteral("Ctrl+G - Gruplama Alanı")},
        this));
    resize(700, 440);
    QDate from, to;
    core::GetDefaultDateRange(QStringLiteral("GidVirListFrm"), 0, from, to);
    // Loads the list for the default range. The date signals are connected only afterwards, so
    // opening the dialog reads it once.
    setRange(from, to);
    connect(from_, &QDateEdit::dateChanged, this, &TGidVirListFrm::reload);
    connect(to_, &QDateEdit::dateChanged, this, &TGidVirListFrm::reload);
}

void TGidVirListFrm::setRange(const QDate& from, const QDate& to)
{
    // Both boxes are silent while set. Otherwise the first date would load a range made of the new
    // start and the old end, and the second would load again.
    const QSignalBlocker a(from_), b(to_);
    from_->setDate(from);
    to_->setDate(to);
    reload();
}

// An invalid date leaves the list as it is. The rows are read before the table is emptied, so a
// failed read keeps the old list on screen.
void TGidVirListFrm::reload()
{
    if (!from_->date().isValid() || !to_->date().isValid())
        return;
    try {
        rows_ = finance::VoucherPosting(tr_).expenseList(from_->date(), to_->date());
    } catch (const std::exception& e) {
        core::showError(e);
        return;
    }
    table_->emptyTable();
    QVector<QVariantList> rows;
    // The values must follow the order in which the constructor added the fields. A missing
    // document number becomes an empty cell, not 0.
    for (const finance::ExpenseVoucherListRow& r : rows_)
        rows.append({r.REFNO, r.TARIH, r.CARI, r.EVRAKSERI,
                     r.EVRAKNO.isNull() ? QVariant() : QVariant(r.EVRAKNO.toLongLong())});
    table_->appendRows(rows);
}

// Keeps the key and closes the dialog as accepted; openList then reads it through chosenRefNo. A
// row outside the table does nothing, and the dialog stays open.
void TGidVirListFrm::choose(int row)
{
    if (row < 0 || row >= table_->recordCount())
        return;
    chosen_ = table_->valueAt(row, table_->fieldIndex(QStringLiteral("REFNO"))).toInt();
    accept();
}

void TGidVirListFrm::showSummary(int row)
{
    if (row < 0 || row >= table_->recordCount())
        return;
    const int key = table_->valueAt(row, table_->fieldIndex(QStringLiteral("REFNO"))).toInt();
    QString text;
    try {
        text = finance::VoucherPosting(tr_).expenseSummary(key);
    } catch (const std::exception&) {
        return; // the balloon is a courtesy; the list goes on without it
    }
    // Shown at the mouse for 2000 milliseconds, two seconds.
    QToolTip::showText(QCursor::pos(), QStringLiteral("Dekont İçerik Özeti\n") + text, this,
                       QRect(), 2000);
}
