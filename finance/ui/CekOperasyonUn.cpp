/*
 * Lists the cheques or notes due in a date range and runs the operations the selected one allows.
 * relist() is the centre: it reads rows_ for the range and filter, refills the grid in the same
 * order, then brings the summary and the menu up to date. Grid row n therefore stands for
 * rows_[n], and current() turns the selected grid row into its record for the commands and the
 * receipt. Menu commands pass through runCommand(), and those that collect, pay, cancel or undo
 * end in another relist(). The first show loads the list with default dates, unless a range or
 * filter was set before it.
 */
#include "finance/ui/CekOperasyonUn.h"

#include "core/DateRange.h"
#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/HelpHook.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/ReportPreviewing.h"
#include "db/DbError.h"
#include "designer/ui/OpenReportDesigner.h"
#include "finance/BordereauEditor.h"
#include "finance/ui/CekHrkKartUn.h"
#include "finance/ui/CekTahsilatUn.h"
#include "finance/ui/OperationReports.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/report/Report.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace finance::portfolio;

// Returns nothing, so collect() cannot tell how the dialog was closed and lists again in either
// case. A replacement must finish its work with the dialog before returning, because collect()
// destroys it right after.
std::function<void(TCekTahsilatFrm&)> TCekOperasyonFrm::RunCollection = [](TCekTahsilatFrm& d) {
    d.exec();
};

TCekOperasyonFrm::TCekOperasyonFrm(db::Transaction& tr, QWidget* parent, Family family)
    : QDialog(parent), tr_(tr), family_(family)
{
    buildUi();
}

void TCekOperasyonFrm::buildUi()
{
    const bool cheque = family_ == Family::Cheque;
    // The object name is also the key prepare() hands to GetDefaultDateRange(), so renaming the
    // window changes which date defaults are asked for.
    setObjectName(cheque ? QStringLiteral("CekOperasyonFrm") : QStringLiteral("SenetOperasyonFrm"));
    setWindowTitle(cheque ? QStringLiteral("Çek Operasyonları")
                          : QStringLiteral("Senet Operasyonları"));
    setHelpContext(this, cheque ? 1079 : 1080);

    heading_ = new QLabel(windowTitle(), this);
    heading_->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt;"));
    auto* subheading = new QLabel(
        cheque ? QStringLiteral("Portföydeki, Tahsildeki ve Firmamıza Ait Çeklerin Tahsilatı veya "
                                "Ödenmesi İşlemleri")
               : QStringLiteral("Portföydeki, Tahsildeki ve Firmamıza Ait Senetlerin Tahsilatı "
                                "veya Ödenmesi İşlemleri"),
        this);

    from_ = new QDateEdit(this);
    to_ = new QDateEdit(this);
    for (QDateEdit* d : {from_, to_})
        setUpDateBox(d);
    filter_ = new QComboBox(this);
    // The combo index is cast to ListFilter in relist(), so these texts must stand in the order of
    // that enum. Filling the box before the signals are connected keeps addItems() from starting a
    // query.
    filter_->addItems(listFilterTexts(family_));
    auto* range = new QGridLayout;
    range->addWidget(new QLabel(QStringLiteral("Tarih Aralığı"), this), 0, 0);
    range->addWidget(from_, 0, 1);
    range->addWidget(to_, 0, 2);
    range->addWidget(new QLabel(cheque ? QStringLiteral("( Vade Tarihi  Bu Aralığa Giren Çekler "
                                                        "Gösterilir )")
                                       : QStringLiteral("( Vade Tarihi Bu Aralığa Giren Senetler "
                                                        "Gösterilir )"),
                                this),
                     0, 3);
    range->addWidget(
        new QLabel(cheque ? QStringLiteral("Çek Pozisyonu") : QStringLiteral("Senet Pozisyonu"),
                   this),
        1, 0);
    range->addWidget(filter_, 1, 1, 1, 2);
    range->setColumnStretch(4, 1);

    // relist() builds its cells in exactly this order and right-aligns the amount by its index, 4
    // for cheques and 2 for notes. A column added or moved here needs the same change there.
    const QStringList columns = cheque
                                    ? QStringList{QStringLiteral("Vade Tarihi"),
                                                  QStringLiteral("Banka"),
                                                  QStringLiteral("Bank. Hesap No"),
                                                  QStringLiteral("Çek No"),
                                                  QStringLiteral("Çek Tutarı"),
                                                  QStringLiteral("Çek Tipi"),
                                                  QStringLiteral("Son Pozisyonu"),
                                                  QStringLiteral("İlk Cari"),
                                                  QStringLiteral("Çekin İşlem Gördüğü Son Cari")}
                                    : QStringList{QStringLiteral("Vade Tarihi"),
                                                  QStringLiteral("Senet No"),
                                                  QStringLiteral("Senet Tutarı"),
                                                  QStringLiteral("Senet Tipi"),
                                                  QStringLiteral("Son Pozisyonu"),
                                                  QStringLiteral("İlk Cari"),
                                                  QStringLiteral("Senedin İşlem Gördüğü Son Cari")};
    grid_ = new QTableWidget(0, columns.size(), this);
    grid_->setObjectName(QStringLiteral("OperationGrid"));
    grid_->setHorizontalHeaderLabels(columns);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setWordWrap(false);
    grid_->verticalHeader()->setDefaultSectionSize(22);
    // With its own custom policy the grid answers a right-click with the operations menu, so the
    // click does not reach the dialog's window menu set up further down.
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Set widths for the short columns; the account titles get the rest, the last stretching.
    const QList<int> widths = cheque ? QList<int>{90, 120, 110, 90, 100, 95, 100, 210}
                                     : QList<int>{90, 100, 100, 100, 100, 260};
    // Each width list is one shorter than its columns, 8 for 9 and 6 for 7. The last column has no
    // width of its own because it stretches.
    for (int c = 0; c < widths.size(); ++c)
        grid_->setColumnWidth(c, widths[c]);

    count_ = new QLabel(this);
    total_ = new QLabel(this);
    days_ = new QLabel(this);
    date_ = new QLabel(this);
    auto* summary = new QHBoxLayout;
    const auto addFigure = [&](const QString& caption, QLabel* value) {
        summary->addWidget(new QLabel(caption, this));
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
        value->setMinimumWidth(90);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        summary->addWidget(value);
    };
    addFigure(cheque ? QStringLiteral("Çek Sayısı") : QStringLiteral("Senet Sayısı"), count_);
    addFigure(QStringLiteral("Toplam"), total_);
    addFigure(QStringLiteral("Ortalama Gün"), days_);
    addFigure(QStringLiteral("Ortalama Tarih"), date_);
    summary->addStretch();
    auto* ok = new QPushButton(QStringLiteral("Tamam"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    summary->addWidget(ok);

    if (cheque)
        status_ << QStringLiteral("F8 - Listeyi Yazdır") << QStringLiteral("Ctrl+D - Form Tasarımı")
                << QStringLiteral("Operasyon Yapmak İstediğiniz Çekin Üzerinde Mouse'un Sağ "
                                  "Tuşuna Basınız");
    else
        status_ << QStringLiteral("Operasyon Yapmak İstediğiniz Senedin Üzerinde Mouse'un Sağ "
                                  "Tuşuna Basınız");
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    // The same texts stay in status_, from which statusTexts() answers, so a hint belongs in that
    // list and not directly in the bar.
    for (const QString& text : status_)
        status->addWidget(new QLabel(text, status));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(subheading);
    layout->addLayout(range);
    layout->addWidget(grid_, 1);
    layout->addLayout(summary);
    layout->addWidget(status);
    resize(1280, 620);

    operations_ = new QMenu(this);
    const QStringList texts = commandTexts(family_);
    // The loop index is the Command value: texts, actions_ and the cast in the handler all rely on
    // commandTexts() following the enum order. c is captured by value, since the handler runs long
    // after the loop has ended.
    for (int c = 0; c < CommandCount; ++c) {
        QAction* a = operations_->addAction(texts[c]);
        actions_[static_cast<size_t>(c)] = a;
        connect(a, &QAction::triggered, this, [this, c] { runCommand(static_cast<Command>(c)); });
    }
    windowMenu_ = new QMenu(this);
    if (cheque) {
        auto addWindowAction = [this](const QString& caption, const QKeySequence& keys,
                                      void (TCekOperasyonFrm::*slot)()) {
            QAction* a = windowMenu_->addAction(caption);
            a->setShortcut(keys);
            a->setShortcutContext(Qt::WindowShortcut);
            // The action is added to the dialog as well as to the menu. An action that sits in a
            // closed popup menu alone would not react to its shortcut.
            QWidget::addAction(a);
            connect(a, &QAction::triggered, this, slot);
        };
        addWindowAction(QStringLiteral("Listeyi Yazdır"), QKeySequence(Qt::Key_F8),
                        &TCekOperasyonFrm::printList);
        addWindowAction(QStringLiteral("Form Tasarımı"), QKeySequence(Qt::CTRL | Qt::Key_D),
                        &TCekOperasyonFrm::formDesign);
        setContextMenuPolicy(Qt::CustomContextMenu);
        connect(this, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& p) { windowMenu_->popup(mapToGlobal(p)); });
    }
    // The clicked row is selected before the menu opens, which runs updateCommands() through
    // currentCellChanged, so the enabled items match the row under the mouse. Below the last row
    // rowAt() gives -1: the selection stays and the menu opens for it. The point is in viewport
    // coordinates, hence the mapping through viewport().
    connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        const int row = grid_->rowAt(p.y());
        if (row >= 0)
            selectRow(row);
        operations_->popup(grid_->viewport()->mapToGlobal(p));
    });

    // Connected after the boxes are set up, so building the window does not query the database.
    // From here on, a change of either date or of the position lists again at once.
    connect(from_, &QDateEdit::dateChanged, this, &TCekOperasyonFrm::relist);
    connect(to_, &QDateEdit::dateChanged, this, &TCekOperasyonFrm::relist);
    connect(filter_, &QComboBox::currentIndexChanged, this, &TCekOperasyonFrm::relist);
    connect(grid_, &QTableWidget::currentCellChanged, this, &TCekOperasyonFrm::updateCommands);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // No row exists yet, so this leaves History as the one enabled command until a list is loaded.
    updateCommands();
}

void TCekOperasyonFrm::showEvent(QShowEvent* event)
{
    // Preparing before the base class handles the event means the list is filled by the time the
    // window appears. Later shows keep the current list, as prepare() works once.
    prepare();
    QDialog::showEvent(event);
}

QString TCekOperasyonFrm::headingText() const
{
    return heading_->text();
}

QStringList TCekOperasyonFrm::statusTexts() const
{
    return status_;
}

void TCekOperasyonFrm::prepare()
{
    if (prepared_)
        return;
    prepared_ = true;
    QDate from, to;
    core::GetDefaultDateRange(objectName(), 1, from, to);
    // Without the blockers each of the three changes could run its own query, one of them with the
    // new start date and the old end date. One relist() at the end replaces them.
    const QSignalBlocker a(from_), b(to_), c(filter_);
    filter_->setCurrentIndex(static_cast<int>(ListFilter::All));
    from_->setDate(from);
    to_->setDate(to);
    relist();
}

void TCekOperasyonFrm::setRange(const QDate& from, const QDate& to)
{
    // Counts as preparation, so a first show after this call does not overwrite the range with the
    // defaults.
    prepared_ = true;
    const QSignalBlocker a(from_), b(to_);
    from_->setDate(from);
    to_->setDate(to);
    relist();
}

void TCekOperasyonFrm::setFilter(ListFilter filter)
{
    // Set for the same reason as in setRange(): the first show would otherwise put the filter back
    // to All.
    prepared_ = true;
    filter_->setCurrentIndex(static_cast<int>(filter)); // lists again
}

void TCekOperasyonFrm::relist()
{
    // An invalid date at either end leaves rows_ and the grid untouched, so the two still match.
    if (!from_->date().isValid() || !to_->date().isValid())
        return;
    // Emptied before the query, so after a database error the grid ends up empty too instead of
    // showing rows from the previous range. This also ends the life of any pointer obtained from
    // current().
    rows_.clear();
    try {
        // currentIndex() is -1 when the box has no choice; qMax turns that into 0 before the cast,
        // so no negative value becomes a ListFilter.
        rows_ = finance::PortfolioOperations(tr_, family_)
                    .list(from_->date(), to_->date(),
                          static_cast<ListFilter>(qMax(0, filter_->currentIndex())),
                          core::session().WorkDate);
    } catch (const db::DbError& e) {
        if (family_ == Family::Cheque)
            core::ShowMsgBox(QStringLiteral("ÇEK LİSTESİ GETİRMEDE HATA :") + e.message(),
                             QStringLiteral("Dikkat"));
        else
            core::showError(e);
    }
    // Rebuilding moves the current cell, and each move would run updateCommands() on a half-filled
    // grid. The call at the end of the method replaces them. The model is a separate object whose
    // signals still pass, so the view repaints normally.
    const QSignalBlocker block(grid_);
    grid_->clearContents();
    grid_->setRowCount(rows_.size());
    const bool cheque = family_ == Family::Cheque;
    for (int row = 0; row < rows_.size(); ++row) {
        const finance::OperationListRow& r = rows_[row];
        const finance::Instrument& i = r.data;
        const QString due = i.VADTARIHI.toString(QStringLiteral("dd.MM.yyyy"));
        const QString amount = platform::formatNumber(i.TUTAR, QStringLiteral(",0.00"));
        const QStringList cells =
            cheque
                ? QStringList{due,    i.BANKA,    i.BANKHESNO,  i.NUMBER,   amount,
                              i.TYPE, i.POZISYON, r.firstTitle, r.lastTitle}
                : QStringList{due, i.NUMBER, amount, i.TYPE, i.POZISYON, r.firstTitle, r.lastTitle};
        const int amountColumn = cheque ? 4 : 2;
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == amountColumn)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // setItem() hands the item to the grid, which deletes it when it is replaced or
            // cleared.
            grid_->setItem(row, c, item);
        }
    }
    // Puts the selection back on the first row after every successful fill, even if another row
    // was selected before. Code that needs the same instrument after a relist must look it up
    // again.
    if (!rows_.isEmpty())
        grid_->setCurrentCell(0, 0);
    updateSummary();
    updateCommands();
}

void TCekOperasyonFrm::updateSummary()
{
    // The days are weighted by amount: 100.00 due in 10 days and 300.00 due in 30 days give (1000
    // + 9000) / 400 = 25, and the average date is the working date plus 25 days.
    QList<QPair<QDate, db::Decimal>> values;
    db::Decimal sum;
    for (const finance::OperationListRow& r : rows_) {
        const db::Decimal amount = r.data.TUTAR;
        values.append({r.data.VADTARIHI, amount});
        sum += amount;
    }
    // The average of the amount-weighted days from the working date; without a positive total
    // the last average stays.
    if (const std::optional<int> days = finance::averageDueDays(values, core::session().WorkDate))
        averageDays_ = *days;
    // Must start from the same working date the days were measured from. The result is kept as a
    // member because buildListReport() prints it.
    averageDate_ = core::session().WorkDate.addDays(averageDays_);
    count_->setText(QString::number(rows_.size()));
    total_->setText(platform::formatFixed(sum, 2));
    days_->setText(QString::number(averageDays_));
    date_->setText(averageDate_.toString(QStringLiteral("dd.MM.yyyy")));
}

QString TCekOperasyonFrm::summaryText() const
{
    // Read back from the labels, so it shows exactly what is displayed. Before the first list the
    // four labels are empty and the result is "|||".
    return count_->text() + QLatin1Char('|') + total_->text() + QLatin1Char('|') + days_->text() +
           QLatin1Char('|') + date_->text();
}

void TCekOperasyonFrm::selectRow(int row)
{
    // A row outside the grid is ignored and the selection stays. Moving to another row updates the
    // menu through currentCellChanged.
    if (row >= 0 && row < grid_->rowCount())
        grid_->setCurrentCell(row, 0);
}

// Null when no row is current, for example after an empty list. The pointer leads into rows_ and
// holds only until the next relist(), so copy out what is needed beyond that.
const finance::OperationListRow* TCekOperasyonFrm::current() const
{
    const int row = grid_->currentRow();
    return row >= 0 && row < rows_.size() ? &rows_[row] : nullptr;
}

void TCekOperasyonFrm::updateCommands()
{
    // Starts from everything disabled, so a command allowed for the previous row cannot stay
    // enabled for this one.
    for (QAction* a : actions_)
        a->setEnabled(false);
    // Enabled whatever the position is, even with no row selected. That is why runCommand() checks
    // current() in addition to the enabled state.
    action(Command::History)->setEnabled(true);
    const finance::OperationListRow* r = current();
    if (!r)
        return;
    for (Command c : allowedCommands(family_, r->data.POZISYON, r->enteredFrom))
        action(c)->setEnabled(true);
}

void TCekOperasyonFrm::runCommand(Command c)
{
    // This is the guard for the handlers below: collect(), cancelInstrument(), undoLast() and
    // showHistory() use current() without testing it for null. Call them through here.
    if (!action(c)->isEnabled() || !current())
        return;
    switch (c) {
    case Command::CashCollection:
        collect(Operation::CashCollection);
        break;
    case Command::BankCollected:
        collect(Operation::BankCollection);
        break;
    case Command::CashPaid:
        collect(Operation::CashPayment);
        break;
    case Command::BankPaid:
        collect(Operation::BankPayment);
        break;
    case Command::Cancel:
        cancelInstrument();
        break;
    case Command::Undo:
        undoLast();
        break;
    case Command::Receipt:
        printReceipt();
        break;
    case Command::History:
        showHistory();
        break;
    }
}

void TCekOperasyonFrm::collect(Operation op)
{
    TCekTahsilatFrm::Options operation;
    operation.cekRefNo = current()->data.REFNO;
    // The dialog takes the operation as a plain number, so its modes have to agree with the values
    // of Operation.
    operation.mode = static_cast<int>(op);
    operation.loaded = current()->loaded;
    // Both dialogs are held through the cheque type, as the note dialog derives from it. The
    // window is also their parent, but a QObject destroyed earlier leaves its parent's child list,
    // so nothing is deleted twice.
    std::unique_ptr<TCekTahsilatFrm> dialog;
    if (family_ == Family::Cheque)
        dialog = std::make_unique<TCekTahsilatFrm>(tr_, operation, this);
    else
        dialog = std::make_unique<TSenetTahsilatFrm>(tr_, operation, this);
    RunCollection(*dialog);
    dialog.reset();
    relist();
}

// Asked before the confirmation question, so a restricted user is not asked to confirm something
// that will be refused. The second check is skipped once the first has refused.
bool TCekOperasyonFrm::allowChange() const
{
    // Cancelling and undoing change a stored instrument and take back what was posted: a
    // clerk restricted from deleting or from changing saved records may do neither.
    return core::allowDeleteRecord(true) && core::allowSaveRecord(true);
}

void TCekOperasyonFrm::cancelInstrument()
{
    if (!allowChange())
        return;
    const QString question =
        family_ == Family::Cheque
            ? QStringLiteral("BU ÇEKİ İPTAL ETMEK İSTEDİĞİNİZE EMİNMİSİNİZ ?")
            : QStringLiteral("BU SENEDİ İPTAL ETMEK İSTEDİĞİNİZE EMİNMİSİNİZ ?");
    // Anything but an explicit Yes leaves the instrument as it is, including closing the box.
    if (core::ShowMsgBox(question, QStringLiteral("ONAY"), 0, 0, core::MsgDlgType::Confirmation,
                         core::MsgDlgButton::Yes | core::MsgDlgButton::No) != core::mrYes)
        return;
    // current() is read inside the save step and still names the confirmed row, because rows_ is
    // replaced only by the relist() that follows.
    core::runSave(
        [&] {
            finance::PortfolioOperations(tr_, family_)
                .cancel(current()->data.REFNO, current()->loaded);
        },
        core::DoneMessage::Skip);
    relist();
}

void TCekOperasyonFrm::undoLast()
{
    if (!allowChange())
        return;
    const QString question =
        family_ == Family::Cheque
            ? QStringLiteral("BU ÇEKLE İLGİLİ SON İŞLEMİ İPTAL ETMEK İSTEDİĞİNİZDEN EMİNMİSİNİZ ?")
            : QStringLiteral(
                  "BU SENETLE İLGİLİ SON İŞLEMİ İPTAL ETMEK İSTEDİĞİNİZDEN EMİNMİSİNİZ ?");
    if (core::ShowMsgBox(question, QStringLiteral("ONAY"), 0, 0, core::MsgDlgType::Confirmation,
                         core::MsgDlgButton::Yes | core::MsgDlgButton::No) != core::mrYes)
        return;
    // Unlike cancelling, undoing also passes the position shown in the list, so the row must not
    // be relisted between the question and this call.
    core::runSave(
        [&] {
            finance::PortfolioOperations(tr_, family_)
                .undo(current()->data.REFNO, current()->data.POZISYON, current()->loaded);
        },
        core::DoneMessage::Skip);
    relist();
}

bool TCekOperasyonFrm::buildReceipt(Report& report, QString* error) const
{
    // With no row selected this returns false and leaves *error as the caller set it, so an
    // unchanged error text does not mean success.
    const finance::OperationListRow* r = current();
    if (!r)
        return false;
    return buildOperationReceipt(report, core::programFolder(), family_, *r, error);
}

void TCekOperasyonFrm::printReceipt()
{
    previewBuiltReport(this, windowTitle(), [this](Report& report, QString* error) {
        return buildReceipt(report, error);
    });
}

void TCekOperasyonFrm::showHistory()
{
    // The history window gets the key rather than the row, so it does not depend on rows_ when the
    // list is reloaded while it is open.
    const int refNo = current()->data.REFNO;
    TCekHrkKartFrm* w = family_ == Family::Cheque ? new TCekHrkKartFrm(tr_, refNo, this)
                                                  : new TSenetHrkFrm(tr_, refNo, this);
    // Follows the newest window only; an earlier one may still be open. As a QPointer it turns
    // null when that window is destroyed.
    lastHistory_ = w;
    w->show();
}

bool TCekOperasyonFrm::buildListReport(Report& report, QString* error) const
{
    // Prints the rows already listed, without a new query, together with the range, filter text
    // and average date now on the window.
    return buildChequeList(report, core::programFolder(), rows_, from_->date(), to_->date(),
                           filter_->currentText(), averageDate_, error);
}

void TCekOperasyonFrm::printList()
{
    // The note window gets no action for this, but the method is public, so the family is checked
    // here as well.
    if (family_ != Family::Cheque)
        return;
    previewBuiltReport(this, windowTitle(), [this](Report& report, QString* error) {
        return buildListReport(report, error);
    });
}

void TCekOperasyonFrm::formDesign()
{
    // Only the cheque list has a designable form.
    if (family_ == Family::Cheque)
        openReportDesigner(this, core::programFolder(), QStringLiteral("CekList.fr3"));
}
