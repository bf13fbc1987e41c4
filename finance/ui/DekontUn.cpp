/*
 * Edits one debit, credit or mixed voucher: a head with date, series, number and note, and a grid
 * of lines with one free row at the end. voucher_ is the document being worked on; showVoucher()
 * carries it to the widgets, and readLines() brings the grid back into it after each edit and
 * before saving. filling_ marks the first direction so that it does not set off the second.
 * prepare() has to run before the window is used, since it fits the columns to the voucher kind
 * and loads the account choices. guard_ records whether the voucher was loaded or started, as
 * opposed to just saved here, and is consulted on saving.
 */
#include "finance/ui/DekontUn.h"

#include "core/AmountOverflow.h"
#include "core/Clock.h"
#include "core/DocumentSeries.h"
#include "core/MsgBox.h"
#include "core/StandardMessages.h"
#include "core/ui/AmountCell.h"
#include "core/ui/DocumentHeadBoxes.h"
#include "core/ui/FormHeader.h"
#include "core/ui/HideRequestButton.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/RowDeleteKey.h"
#include "core/ui/SeriesNumberEdits.h"
#include "core/ui/TypedNumberBox.h"
#include "core/ui/UnsavedTyping.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "finance/LedgerDocKind.h"
#include "finance/LedgerKinds.h"
#include "finance/ui/DekontListUn.h"
#include "finance/ui/DocumentRatesOpener.h"
#include "finance/ui/FormParts.h"
#include "finance/ui/VoucherNumberBoxes.h"
#include "platform/DecimalText.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/EnterTableWidget.h"
#include "platform/ui/NumberEditing.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Used as grid column indexes, so the order must stay that of the header labels.
enum Column { ColCari, ColAck, ColBorc, ColAlacak };

} // namespace

TDekontFrm::TDekontFrm(db::Transaction& tr, const Options& options, QWidget* parent)
    : ModuleWindow(parent, options.registryKey), tr_(tr), DocKind(options.docKind),
      PresetCariRefNo(options.presetCariRefNo)
{
    setObjectName(QStringLiteral("DekontFrm"));
    setWindowTitle(QStringLiteral("Dekont İşlemleri"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildUi();
    // Comes after buildUi(), when the boxes to be watched exist.
    core::askBeforeLeavingTyping(this);
}

void TDekontFrm::buildUi()
{
    auto* header = makeHeaderBand(QString(),
                                  QStringLiteral("Borçlandırma veya Alacaklandırma "
                                                 "İşlemleri"),
                                  this);
    // The band is created with an empty title, which prepare() fills once the kind's text is
    // known. value(0) yields null instead of failing when the band has no label, hence the test
    // there.
    title_ = header->findChildren<QLabel*>().value(0);
    headerBandLayout(header)->addWidget(makeHideRequestButton(this, header), 0, Qt::AlignTop);

    date_ = new EnterDateEdit(this);
    date_->setObjectName(QStringLiteral("TARIH"));
    series_ = core::makeSeriesBox(this, QStringLiteral("EVRAKSERI"));
    number_ = new QLineEdit(this);
    number_->setObjectName(QStringLiteral("EVRAKNO"));
    setNumberInput(number_, voucherNumberField().rule);
    core::guardTypedNumber(number_, voucherNumberField());
    numbering_ = new SeriesNumberEdits(series_, this);
    // Both callbacks end in setSeries() and setNumber(), so typed and programmatic values take the
    // same path.
    numbering_->followBoxes(
        number_, [this](const QString& series) { setSeries(series); },
        [this](const QString& number) { setNumber(number); });
    // These callbacks read voucher_ when they are called and hold no copy of the key, because
    // voucher_ is replaced whenever a document is started or opened.
    numbering_->isNew = [this] { return voucher_.REFNO == 0; };
    numbering_->shownKey = [this] { return voucher_.REFNO; };
    numbering_->nextNumber = [this](const QString& series) {
        return finance::VoucherPosting(tr_).nextNumber(DocKind, series);
    };
    numbering_->findByNumber = [this](const QString& series, double number) {
        return finance::VoucherPosting(tr_).findByNumber(DocKind, series, number);
    };
    numbering_->takeSeries = [this](const QString& series) { setSeries(series); };

    noteToggle_ = new QToolButton(this);
    noteToggle_->setText(QStringLiteral("Açıklama"));
    noteToggle_->setCheckable(true);
    note_ = new QPlainTextEdit(this);
    note_->setObjectName(QStringLiteral("EVRACK"));
    note_->setMaximumHeight(60);
    connect(noteToggle_, &QToolButton::toggled, note_, &QWidget::setVisible);

    grid_ = new EnterTableWidget(0, 4, this);
    grid_->setObjectName(QStringLiteral("DekontGrid"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Cari Ünvanı"), QStringLiteral("Açıklama"),
                                      QStringLiteral("Borç"), QStringLiteral("Alacak")});
    grid_->horizontalHeader()->setSectionResizeMode(ColCari, QHeaderView::Stretch);
    grid_->setColumnWidth(ColAck, 200);
    // The free row after the lines is no line.
    core::deleteRowWithControlDelete(
        grid_, [this](int row) { return row < grid_->rowCount() - 1; },
        [this](int row) { removeLine(row); });
    // The amounts are posted to the kuruş: a third decimal is refused where typed, never rounded.
    for (int c : {ColBorc, ColAlacak})
        grid_->setItemDelegateForColumn(
            c, new NumberItemDelegate(platform::NumberRule{false, 2}, grid_));
    // Raised for each text change in a cell, including those made by showLine(); filling_ keeps
    // the latter from being read back half-finished.
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (filling_)
            return;
        if (item->column() == ColBorc || item->column() == ColAlacak) {
            // value() returns an empty line for the free row, which has no counterpart in
            // voucher_.lines yet.
            const finance::VoucherLine was = voucher_.lines.value(item->row());
            // The cell helper gets the amount the line had before this typing, along with
            // readLines() as the way to take over the new one.
            takeTypedAmountCell(grid_, item, item->column() == ColBorc ? was.BORC : was.ALACAK,
                                [this] { readLines(); });
            return;
        }
        readLines();
    });

    debitTotal_ = new QLabel(this);
    debitTotal_->setObjectName(QStringLiteral("BorcToplam"));
    creditTotal_ = new QLabel(this);
    creditTotal_->setObjectName(QStringLiteral("AlacakToplam"));

    auto* list = new QAction(QStringLiteral("Evrak Listesi"), this);
    list->setShortcut(Qt::Key_F6);
    connect(list, &QAction::triggered, this, &TDekontFrm::openList);
    auto* rates = new QAction(QStringLiteral("Evrak Kur Bilgileri"), this);
    rates->setShortcut(Qt::Key_F9);
    connect(rates, &QAction::triggered, this, &TDekontFrm::documentRates);
    // Adding the actions to the window makes F6 and F9 work without a menu bar; the context menu
    // policy below shows the same actions on a right click.
    for (QAction* a : {list, rates}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Evrak Tarihi"), this));
    head->addWidget(date_);
    head->addSpacing(12);
    head->addWidget(new QLabel(QStringLiteral("Evrak Seri -Sıra No"), this));
    head->addWidget(series_);
    head->addWidget(new QLabel(QStringLiteral("-"), this));
    head->addWidget(number_);
    head->addStretch();
    head->addWidget(noteToggle_);
    auto* totals = new QHBoxLayout;
    totals->addStretch();
    totals->addWidget(new QLabel(QStringLiteral("Toplam"), this));
    totals->addWidget(debitTotal_);
    totals->addWidget(creditTotal_);
    // The callbacks are matched by position: new, delete, save, cancel, refresh.
    QHBoxLayout* buttons = makeDocumentButtons(
        this, {[this] { newDocument(); }, [this] { deleteDocument(); }, [this] { save(); },
               [this] { cancelEdit(); }, [this] { refresh(); }});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 4);
    body->addLayout(head);
    body->addWidget(note_);
    body->addWidget(grid_, 1);
    body->addLayout(totals);
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    layout->addWidget(makeStatusPanels({QStringLiteral("F6 - Dekont Listesi")}, this));
    resize(720, 480);
}

// Can run again on an open window: the default series is loaded if still missing, the preset
// account is used up by the first run, and the window ends with a new document each time.
void TDekontFrm::prepare()
{
    const QString kindText = finance::ledgerDocKindText(DocKind);
    setWindowTitle(kindText);
    if (title_)
        title_->setText(kindText);
    const bool debit = DocKind == finance::LedgerDocKind::BorcDekontu;
    const bool credit = DocKind == finance::LedgerDocKind::AlacakDekontu;
    // A debit voucher hides the credit column and a credit voucher the debit column; any other
    // kind shows both. Hidden columns keep their items, so readLines() can read both amounts
    // without asking for the kind.
    grid_->setColumnHidden(ColAlacak, debit);
    grid_->setColumnHidden(ColBorc, credit);
    // A credit voucher shows its credit total where the debit total stands.
    debitTotal_->setVisible(!credit);
    creditTotal_->setVisible(!debit);
    // Must come before newDocument(), because the free row it creates fills its account box from
    // accounts_.
    accounts_ = accountChoices(tr_);
    if (numbering_->DefaultSeries.isEmpty())
        numbering_->loadDefaultSeries(kindText);
    newDocument();
    if (PresetCariRefNo > 0) {
        enterSeries();
        grid_->setFocus();
        // Goes into row 0, the free row newDocument() has just made. Reading it back opens the
        // next free row if the line is not blank.
        setLine(0, PresetCariRefNo, {}, 0, 0);
        PresetCariRefNo = 0;
    }
}

// Replaces the document on screen without asking; callers that could lose typing have to ask
// first.
void TDekontFrm::newDocument()
{
    guard_.arm();
    voucher_ = finance::Voucher();
    voucher_.kind = DocKind;
    voucher_.TARIH = core::Clock::today();
    showVoucher();
    // Called after the boxes are filled, so that the values just shown do not count as unsaved
    // typing.
    core::typingStored(this);
    date_->setFocus();
}

// Loads into a local first. On an error, a missing key or a voucher of another kind it returns
// false, and the document on screen stays untouched.
bool TDekontFrm::openDocument(int refNo)
{
    std::optional<finance::Voucher> loaded;
    try {
        loaded = finance::VoucherPosting(tr_).load(DocKind, refNo);
    } catch (const db::DbError& e) {
        core::showError(e);
        return false;
    }
    if (!loaded || loaded->kind != DocKind)
        return false;
    voucher_ = *loaded;
    guard_.arm();
    showVoucher();
    core::typingStored(this);
    return true;
}

// Rebuilds the whole window from voucher_. Each line is shown in the row of the same index, and
// one free row follows, so two lines give three rows.
void TDekontFrm::showVoucher()
{
    filling_ = true;
    date_->setDate(voucher_.TARIH.isValid() ? voucher_.TARIH : core::Clock::today());
    series_->setText(voucher_.EVRAKSERI);
    number_->setText(voucher_.EVRAKNO.isNull() ? QString()
                                               : QString::number(voucher_.EVRAKNO.toLongLong()));
    note_->setPlainText(voucher_.EVRACK);
    grid_->setRowCount(0);
    for (int i = 0; i < voucher_.lines.size(); ++i) {
        appendEmptyRow();
        showLine(i, voucher_.lines[i]);
    }
    appendEmptyRow();
    filling_ = false;
    showTotals();
    showNotePanel();
}

// Opens the note panel when there is a note and folds it otherwise.
void TDekontFrm::showNotePanel()
{
    const bool hasNote = !voucher_.EVRACK.isEmpty();
    noteToggle_->setChecked(hasNote);
    // Set directly as well, because toggled is not raised when the state stays the same: on the
    // first empty voucher the button is already unchecked and the panel would remain visible.
    note_->setVisible(hasNote);
    // The hint appears at most three times per window. While the window is still hidden it is
    // neither shown nor counted.
    if (!hasNote && noteHints_ < 3 && isVisible()) {
        ++noteHints_;
        QToolTip::showText(noteToggle_->mapToGlobal(QPoint(0, noteToggle_->height())),
                           QStringLiteral("Dekonta açıklama eklemek için burayı tıklatın"),
                           noteToggle_, QRect(), 3000);
    }
}

void TDekontFrm::appendEmptyRow()
{
    // The former value is restored instead of false, because showVoucher() calls this in the
    // middle of its own filling and must stay protected afterwards.
    const bool was = filling_;
    filling_ = true;
    appendKeyChoiceRow(grid_, ColCari, accounts_, [this] {
        if (!filling_)
            readLines();
    });
    filling_ = was;
}

QComboBox* TDekontFrm::accountBox(int row) const
{
    return qobject_cast<QComboBox*>(grid_->cellWidget(row, ColCari));
}

// Zero amounts are shown as empty cells, so a line with just a debit does not carry a 0 in its
// credit column.
void TDekontFrm::showLine(int row, const finance::VoucherLine& line)
{
    const bool was = filling_;
    filling_ = true;
    chooseKey(accountBox(row), line.CARIREFNO);
    grid_->item(row, ColAck)->setText(line.ACK);
    grid_->item(row, ColBorc)
        ->setText(!line.BORC.isZero() ? platform::formatFixed(line.BORC, 2) : QString());
    grid_->item(row, ColAlacak)
        ->setText(!line.ALACAK.isZero() ? platform::formatFixed(line.ALACAK, 2) : QString());
    filling_ = was;
}

// Builds the lines anew from the grid and takes them over as a whole. Until the totals have been
// computed voucher_ is unchanged, so an overflow leaves the last good lines in place.
void TDekontFrm::readLines()
{
    QList<finance::VoucherLine> lines;
    for (int row = 0; row < grid_->rowCount(); ++row) {
        finance::VoucherLine l;
        l.CARIREFNO = chosenKey(accountBox(row));
        // The voucher takes the first 30 characters; the cell itself is not shortened here.
        l.ACK = grid_->item(row, ColAck)->text().left(30);
        // A text its column refused waits in its cell for correction: the line keeps the amount
        // it had (a number beyond the range throws std::overflow_error).
        const finance::VoucherLine was = voucher_.lines.value(row);
        l.BORC = typedCellAmount(grid_, row, ColBorc).value_or(was.BORC);
        l.ALACAK = typedCellAmount(grid_, row, ColAlacak).value_or(was.ALACAK);
        lines << l;
    }
    // Totals that do not fit refuse the lines before anything changes (std::overflow_error).
    finance::Voucher typed = voucher_;
    typed.lines = lines;
    typed.debitTotal();
    typed.creditTotal();
    // Lines typed on the last row open a new empty one.
    if (!lines.isEmpty() && !lines.last().blank())
        appendEmptyRow();
    // Just the blank lines at the end go. A blank one in between stays, so that row and line
    // indexes agree: filled, blank, filled, free gives three lines, the second of them blank.
    while (!lines.isEmpty() && lines.last().blank())
        lines.removeLast();
    voucher_.lines = lines;
    showTotals();
}

// The totals come as whole hundredths, so 12345 stands for 123.45; fromHundredths() turns them
// into a decimal without passing through floating point here.
void TDekontFrm::showTotals()
{
    debitTotal_->setText(
        platform::formatFixed(db::Decimal::fromHundredths(voucher_.debitTotal()), 2));
    creditTotal_->setText(
        platform::formatFixed(db::Decimal::fromHundredths(voucher_.creditTotal()), 2));
}

void TDekontFrm::setLine(int row, int account, const QString& text, const db::Decimal& debit,
                         const db::Decimal& credit)
{
    // Asking for row 2 in a grid with one row appends two. showLine() then fills the row silently,
    // and the single readLines() afterwards takes it over.
    while (grid_->rowCount() <= row)
        appendEmptyRow();
    showLine(row, finance::VoucherLine{account, text, debit, credit});
    readLines();
}

void TDekontFrm::removeLine(int row)
{
    // The last row is the free one and cannot be removed, so the grid never loses its place for
    // the next line.
    if (row < 0 || row >= grid_->rowCount() - 1)
        return;
    grid_->removeRow(row);
    // readLines() falls back on the old line of the same index when a cell holds a refused text.
    // With amounts 100, 50 and 20, removing row 1 moves 20 up; without this step its fallback
    // would be 50.
    if (row < voucher_.lines.size())
        voucher_.lines.removeAt(row); // the rows below keep their lines
    readLines();
}

void TDekontFrm::enterSeries()
{
    numbering_->enterSeries();
}

void TDekontFrm::setSeries(const QString& series)
{
    takeVoucherSeries(voucher_, *numbering_, number_, series);
}

// If the number already belongs to a voucher, its key comes back and that voucher is opened in
// place of the current one.
void TDekontFrm::setNumber(const QString& number)
{
    if (const auto found = takeVoucherNumber(voucher_, *numbering_, number_, number))
        openDocument(*found);
}

// Works from the cheapest test to the database: permission and typed numbers, then the totals,
// then the voucher's own check, then the save. Each refusal returns false with the window still
// open for correction.
bool TDekontFrm::save()
{
    if (!core::allowSave(guard_, voucher_.REFNO > 0) || !core::typedNumbersTaken(this))
        return false;
    // Reads the grid once more, since the last edit may not have reached voucher_. An overflow
    // thrown by readLines() becomes a message here.
    if (!core::totalsComputable([this] { readLines(); })) {
        core::ShowMsgBox(core::totalsOverflowMessage(), QStringLiteral("DİKKAT"));
        return false;
    }
    voucher_.kind = DocKind;
    voucher_.TARIH = date_->date();
    voucher_.EVRACK = note_->toPlainText();
    // The head is taken over before check(), which sees nothing but voucher_.
    voucher_.EVRAKSERI = core::seriesAsStored(series_->text());
    // Asked above: the box holds a number it takes, or nothing (the next number is picked).
    if (const auto typed = core::typedDocumentNumber(number_->text(), voucherNumberField()))
        voucher_.EVRAKNO = *typed;
    if (const auto refusal = finance::VoucherPosting::check(voucher_)) {
        core::showRefusal(*refusal);
        return false;
    }
    if (!core::runSave([&] {
            // Kept as a named object because savedState() has to be asked of the same posting that
            // did the saving. The new state lets a later save or deletion compare against this
            // version and not the one first loaded.
            finance::VoucherPosting posting(tr_);
            voucher_.REFNO = posting.save(voucher_);
            voucher_.loaded = posting.savedState();
        }))
        return false;
    // Reached after a successful save alone: the voucher now counts as this window's own work and
    // its typing as stored.
    guard_.disarm();
    core::typingStored(this);
    return true;
}

bool TDekontFrm::deleteDocument()
{
    // A voucher without a REFNO was never stored, so there is nothing to delete.
    if (!core::allowDeleteRecord(voucher_.REFNO > 0))
        return false;
    if (core::ShowMsgBox(QStringLiteral("BU DEKONT SİLİNECEK EMİN MİSİNİZ ?"),
                         QStringLiteral("Dikkat"), 0, 0, core::MsgDlgType::Confirmation,
                         core::MsgDlgButton::Yes | core::MsgDlgButton::No) != core::mrYes)
        return false;
    // Passes the state read or saved last, so the removal can be checked against it. On failure
    // the voucher stays on screen.
    if (!core::runDelete(
            [&] { finance::VoucherPosting(tr_).remove(DocKind, voucher_.REFNO, voucher_.loaded); }))
        return false;
    // The deleted voucher's key must not linger in voucher_, or a following save would refer to
    // it.
    newDocument();
    return true;
}

void TDekontFrm::openList()
{
    guard_.arm();
    TDekontListFrm list(tr_, DocKind, this);
    // The conditions run from left to right, so the question about unsaved typing comes up when a
    // voucher was really chosen, not when the list was just closed.
    if (list.exec() == QDialog::Accepted && list.chosenRefNo() > 0 && core::mayLoadOverTyping(this))
        openDocument(list.chosenRefNo());
}

void TDekontFrm::documentRates()
{
    // Rates are attached to the voucher's REFNO, which exists after the first save.
    if (voucher_.REFNO <= 0) {
        core::ShowMsgBox(QStringLiteral("DEKONT KAYIT EDİLMEDEN KUR BİLGİSİ GİRİLEMEZ"),
                         QStringLiteral("DİKKAT"));
        return;
    }
    if (number_->text().isEmpty())
        return;
    // The opener is a replaceable function and may be unset; the key then does nothing.
    if (documentRatesOpener())
        documentRatesOpener()(this, tr_, QStringLiteral("DEKONT"), voucher_.REFNO);
}

void TDekontFrm::cancelEdit()
{
    // Remembered first, because openDocument() and newDocument() both arm the guard.
    const bool armed = guard_.armed();
    // A voucher never saved, or one that can no longer be loaded, gives way to an empty one.
    if (voucher_.REFNO <= 0 || !openDocument(voucher_.REFNO))
        newDocument();
    if (!armed)
        guard_.disarm(); // going back to what was saved does not make it a loaded voucher
}

// Reads the accounts before the document, because the rows are rebuilt from accounts_. If that
// fails, the voucher and its unsaved typing stay as they are.
void TDekontFrm::refresh()
{
    try {
        accounts_ = accountChoices(tr_);
    } catch (const db::DbError& e) {
        core::showError(e);
        return;
    }
    cancelEdit();
}

void TDekontFrm::changeEvent(QEvent* event)
{
    // Accounts opened meanwhile in another window become choosable.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        try {
            accounts_ = accountChoices(tr_);
        } catch (const db::DbError&) {
            // The choices shown stay; the next activation tries again.
        }
        // Refilling the boxes can raise their change signals; without the flag each row would be
        // read back while others still hold the old choices.
        const bool was = filling_;
        filling_ = true;
        for (int row = 0; row < grid_->rowCount(); ++row)
            fillKeyChoices(accountBox(row), accounts_, true);
        filling_ = was;
    }
    QWidget::changeEvent(event);
}
