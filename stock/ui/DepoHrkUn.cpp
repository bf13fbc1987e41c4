/*
 * Runs the entry window for warehouse slips around a stock::DepoHrkEditor, which holds the header
 * and the lines and does the storing. Typed values go through readHeader or typeCell into the
 * editor, and showHeader and showLines then draw the boxes and the grid again from it. The editor
 * is created by prepare on the first show, so opening, saving and the line actions need that to
 * have happened. filling_ is true while the code itself writes into the header boxes. After a
 * load, a save or a new slip the window is marked as stored, so that just later typing counts as
 * unsaved.
 */
#include "stock/ui/DepoHrkUn.h"
#include "core/DocumentSeries.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/RowDeleteKey.h"
#include "core/ui/TypedNumberBox.h"
#include "core/ui/UnsavedTyping.h"
#include "platform/NumberFormat.h"
#include "stock/StockNameEntry.h"
#include "stock/ui/TomrukUn.h"

#include "core/AmountOverflow.h"
#include "core/MasterLookups.h"
#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/HideRequestButton.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ReportPreviewing.h"
#include "core/ui/SeriesNumberEdits.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "platform/DecimalText.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/LineGrid.h"
#include "platform/ui/report/Report.h"
#include "stock/StockLookups.h"
#include "stock/ui/BirimCevirUn.h"
#include "stock/ui/ColourSizeEntry.h"
#include "stock/ui/DepoEvrkUn.h"
#include "stock/ui/SeriNoUn.h"
#include "stock/ui/StkListUn.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Built on the first call and then shared by the number helpers below.
const QLocale& trLocale()
{
    static const QLocale l(QLocale::Turkish, QLocale::Turkey);
    return l;
}

// The exact value grouped the Turkish way with that many decimals (rounded by the rule).
QString groupedText(const db::Decimal& value, int decimals)
{
    // Works on text, not on a double: "-1234.50" is split into the sign, "1234" and "50" and comes
    // out as -1.234,50.
    const QString c = value.toCText(decimals);
    const bool negative = c.startsWith(QLatin1Char('-'));
    const QString digits = negative ? c.mid(1) : c;
    const int point = static_cast<int>(digits.indexOf(QLatin1Char('.')));
    // The sign is taken off first because toULongLong refuses a minus. The whole part must fit in
    // 64 unsigned bits.
    QString text = trLocale().toString((point < 0 ? digits : digits.left(point)).toULongLong());
    if (point >= 0)
        text += trLocale().decimalPoint() + digits.mid(point + 1);
    // A small negative value can round to nothing but zeros; a text such as "-0.00" holds no digit
    // from 1 to 9 and is shown without its minus.
    const bool zero = !digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return negative && !zero ? trLocale().negativeSign() + text : text;
}

// ",0.00###": grouped, two to four decimals (all the value holds): prices and measures;
// quantities are shown as in every document grid (formatQuantity).
QString detailText(const db::Decimal& value)
{
    // Starts with the full number of decimals and drops zeros from the end while more than two
    // remain: 1,2500 becomes 1,25 and 2,0000 stops at 2,00. The length counted from the decimal
    // sign includes the sign itself, hence the 3.
    QString text = groupedText(value, db::Decimal::Places);
    while (text.endsWith(QLatin1Char('0')) &&
           text.size() - text.lastIndexOf(trLocale().decimalPoint()) > 3)
        text.chop(1);
    return text;
}

// A price with every decimal its column holds (",0.00###" widened to them).
QString priceText(const db::ExactDouble& value)
{
    return platform::formatNumber(value, QStringLiteral(",0.00###"));
}

QString moneyText(const db::Decimal& value)
{
    return groupedText(value, 2);
}

// A measure (width, length, count) as typed: none for an empty cell.
QVariant typedMeasure(const QString& text, const core::NumberField& field)
{
    // An empty cell gives a null value, not zero, so showLine leaves it blank instead of writing
    // 0,00.
    if (text.trimmed().isEmpty())
        return {};
    return core::typedNumber(text, field).toVariant();
}

QVector<platform::LineColumn> lineColumns()
{
    using C = TDepoHrkFrm::Column;
    using platform::LineColumn;
    // The measure and formula columns are part of the grid from the start; buildUi hides them and
    // prepare shows them by the company settings. The captions also name the column when typeCell
    // refuses a value. Unit and amount are read-only and have no effect in typeCell.
    return {LineColumn(C::Barcode, QStringLiteral("Barkodu")).fitting(longestBarcodeSample()),
            LineColumn(C::StockName, QStringLiteral("Stok Adı")).stretched(),
            LineColumn(C::Formula, QStringLiteral("Miktar Hesabı")),
            LineColumn(C::Width, QStringLiteral("En")).number(),
            LineColumn(C::Length, QStringLiteral("Boy")).number(),
            LineColumn(C::Count, QStringLiteral("Adet")).number(),
            LineColumn(C::Quantity, QStringLiteral("Miktar")).number(),
            LineColumn(C::Unit, QStringLiteral("Birim")).readOnly(),
            LineColumn(C::Price, QStringLiteral("B.Fiyat")).number(),
            LineColumn(C::Amount, QStringLiteral("Tutar")).number().readOnly()};
}

} // namespace

// Only builds the widgets. The editor and the lookups wait for prepare, so code that runs before
// the first show must allow for a null editor_.
TDepoHrkFrm::TDepoHrkFrm(db::Transaction& tr, const Options& options, QWidget* parent)
    : ModuleWindow(parent, options.registryKey), tr_(tr), docKind_(options.docKind),
      viewer_(options.viewer)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Depo İşlemleri"));
    buildUi();
    core::askBeforeLeavingTyping(this);
}

TDepoHrkFrm::~TDepoHrkFrm() = default;

void TDepoHrkFrm::buildUi()
{
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("TitleLabel"));
    QFont big = title_->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    title_->setFont(big);
    notice_ = new QLabel(this);
    notice_->setObjectName(QStringLiteral("NoticeLabel"));
    notice_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    serialWarning_ = new QLabel(stock::serialsMissingText(), this);
    serialWarning_->setObjectName(QStringLiteral("SerialWarning"));
    serialWarning_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    serialWarning_->hide();
    blink_ = new QTimer(this);
    blink_->setInterval(600);
    // Blinks by swapping the text with an empty one every 600 ms, a full cycle in 1.2 seconds. The
    // label itself is not hidden here, because its visibility belongs to showState.
    connect(blink_, &QTimer::timeout, this, [this] {
        serialWarning_->setText(serialWarning_->text().isEmpty() ? stock::serialsMissingText()
                                                                 : QString());
    });

    head_ = stock::SlipHeaderBoxes::build(this);
    // Lets eventFilter see the focus entering the number box.
    head_.number->installEventFilter(this);

    lines_ = new platform::LineGrid<Column>(lineColumns(), QStringLiteral("LineGrid"), this);
    grid_ = lines_->table();
    // The first function tells which rows may be deleted: the free row at the end is not a line,
    // and before prepare there is no editor to ask.
    core::deleteRowWithControlDelete(
        grid_, [this](int row) { return editor_ && row < editor_->lines().size(); },
        [this](int row) {
            editor_->removeLine(row);
            showLines();
        });
    for (const Column c : {Column::Formula, Column::Width, Column::Length, Column::Count})
        lines_->setHidden(c, true);
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("TotalLabel"));

    // The struct is dropped at the end of this method, so the buttons needed later are kept:
    // showState enables two of them and prepare may hide the third.
    const stock::SlipButtons buttons = stock::SlipButtons::build(this);
    deleteButton_ = buttons.remove;
    saveButton_ = buttons.save;
    hideButton_ = buttons.hide;

    auto* top = new QHBoxLayout;
    top->addWidget(title_);
    top->addWidget(notice_, 1);
    top->addWidget(buttons.hide);
    auto* totals = new QHBoxLayout;
    totals->addWidget(serialWarning_);
    totals->addStretch();
    totals->addWidget(new QLabel(QStringLiteral("Toplam Tutar"), this));
    totals->addWidget(total_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(head_.layout);
    layout->addWidget(grid_, 1);
    layout->addLayout(totals);
    layout->addLayout(buttons.layout);
    layout->addLayout(stock::buildSlipKeyHints(this));
    resize(820, 560);

    // Asks about unsaved typing first, since newDocument itself clears the slip without a
    // question.
    connect(buttons.newDocument, &QPushButton::clicked, this, [this] {
        if (core::mayClearTyping(this))
            newDocument();
    });
    connect(deleteButton_, &QPushButton::clicked, this, &TDepoHrkFrm::deleteDocument);
    connect(saveButton_, &QPushButton::clicked, this, &TDepoHrkFrm::save);
    connect(buttons.print, &QPushButton::clicked, this, &TDepoHrkFrm::print);
    connect(buttons.ok, &QPushButton::clicked, this, &QWidget::close);
    // Entering the empty series box of a new document fills in the default series.
    numbering_ = new SeriesNumberEdits(head_.series, this);
    // The last callback reports filling_, by which a text set by this code can be told from one
    // typed by the clerk.
    numbering_->followBoxes(
        head_.number, [this](const QString& series) { setSeries(series); },
        [this](const QString& number) { setNumber(number); }, [this] { return filling_; });
    // Also tests editor_, as the callback exists before prepare has created it.
    numbering_->isNew = [this] { return editor_ && !editor_->saved(); };
    numbering_->takeSeries = [this](const QString& series) { setSeries(series); };
    lines_->onTyped([this](int row, Column c, const QString& text) { typeCell(row, c, text); });

    // One entry panel serves all lines: cellEntered opens it beside a quantity cell, and
    // splitsConfirmed receives what was typed.
    colourSize_ = new ColourSizeEntry(tr_, QStringLiteral("&Tamam"), this);
    colourSize_->setConfirmOnLeave(true);
    connect(colourSize_, &ColourSizeEntry::confirmed, this, &TDepoHrkFrm::splitsConfirmed);
    lines_->onEntered([this](int row, Column c) { cellEntered(row, c); });

    const QList<QPair<QKeySequence, void (TDepoHrkFrm::*)()>> keys{
        {QKeySequence(Qt::Key_F6), &TDepoHrkFrm::openList},
        {QKeySequence(Qt::Key_F11), &TDepoHrkFrm::serialNumbers},
        {QKeySequence(Qt::Key_F10), &TDepoHrkFrm::pickStock},
        {QKeySequence(Qt::CTRL | Qt::Key_O), &TDepoHrkFrm::logVolumes},
        {QKeySequence(Qt::CTRL | Qt::Key_B), &TDepoHrkFrm::alternativeUnits},
    };
    for (const auto& k : keys) {
        auto* sc = new QShortcut(k.first, this);
        // The key works while the focus is in this window or one of its children, so the same keys
        // in a neighbouring module under one main window do not collide.
        sc->setContext(Qt::WidgetWithChildrenShortcut);
        connect(sc, &QShortcut::activated, this, k.second);
    }
}

// Runs in prepare and again on each show, so warehouses and stocks added in the meantime can be
// chosen.
void TDepoHrkFrm::fillLookups()
{
    filling_ = true;
    try {
        // The chosen keys are read before the boxes are cleared. Each box then starts with a blank
        // entry of key 0, which means no warehouse.
        const int s = head_.source->currentData().toInt(), t = head_.target->currentData().toInt();
        for (QComboBox* box : {head_.source, head_.target}) {
            box->clear();
            box->addItem(QString(), 0);
            for (const core::NamedKey& d : lookups::depotsByName(tr_))
                box->addItem(d.name, d.refNo);
        }
        // If the earlier warehouse is no longer listed, findData gives -1 and qMax turns it into
        // 0, the blank entry.
        head_.source->setCurrentIndex(qMax(0, head_.source->findData(s)));
        head_.target->setCurrentIndex(qMax(0, head_.target->findData(t)));
        // The order matters: typeCell takes the first name in this list that matches the typed
        // beginning.
        stocks_.clear();
        for (const core::NamedKey& s : StockLookups::stocks(tr_))
            stocks_.append({s.refNo, s.name});
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    // Reached after a failed read as well, because the error is caught above; otherwise the boxes
    // would stay marked as being filled.
    filling_ = false;
}

// Does its work once, on the first show, and creates the editor that most other methods use
// without testing it.
void TDepoHrkFrm::prepare()
{
    if (prepared_)
        return;
    prepared_ = true;
    editor_ =
        std::make_unique<stock::DepoHrkEditor>(tr_, docKind_, core::session().CompanySettings);
    if (!viewer_)
        setWindowTitle(stock::docKindText(docKind_));
    else
        hideButton_->hide();
    title_->setText(stock::docKindText(docKind_));
    const core::CompanySettingsRecord& cs = core::session().CompanySettings;
    // Each setting shows its columns and widens the window to make room; with both on it grows by
    // 100 + 183 = 283 pixels.
    if (cs.MIKTARHESABI == 1) {
        lines_->setHidden(Column::Formula, false);
        resize(width() + 100, height());
    }
    if (cs.EBA == 1) {
        for (const Column c : {Column::Width, Column::Length, Column::Count})
            lines_->setHidden(c, false);
        resize(width() + 183, height());
    }
    const stock::DocKind k = editor_->kind();
    // A receipt has no source, an issue has no target, and a transfer has both but no reason.
    // readHeader stores 0 for the box that does not apply.
    head_.sourceLabel->setVisible(k != stock::DocKind::DepoGiris);
    head_.source->setVisible(k != stock::DocKind::DepoGiris);
    head_.targetLabel->setVisible(k != stock::DocKind::DepoCikis);
    head_.target->setVisible(k != stock::DocKind::DepoCikis);
    head_.reasonLabel->setVisible(k != stock::DocKind::DepoSevk);
    head_.reason->setVisible(k != stock::DocKind::DepoSevk);
    const QStringList reasons = depohrk::reasonTexts(k);
    // The stored reason is the position counted from 1, so the first text has the value 1.
    // TDepoEvrkFrm reads it back by subtracting 1.
    for (int i = 0; i < reasons.size(); ++i)
        head_.reason->addItem(reasons[i], i + 1);
    numbering_->loadDefaultSeries(editor_->kindText());
    // The warehouse boxes have to be filled before newDocument, since showHeader looks up the
    // header's keys in them.
    fillLookups();
    newDocument();
}

void TDepoHrkFrm::newDocument()
{
    // Takes the session's work date, or today if that is not valid.
    editor_->newDocument(core::session().WorkDate.isValid() ? core::session().WorkDate
                                                            : QDate::currentDate());
    showHeader();
    showLines();
    // Comes after the boxes are filled, so the proposed values do not count as unsaved typing.
    core::typingStored(this);
    head_.date->setFocus();
}

// Returns false if the editor does not open the slip or the read fails. The boxes and lines are
// drawn in either case, so the window shows what the editor holds, but only a successful load is
// marked as stored.
bool TDepoHrkFrm::openDocument(int refNo)
{
    bool opened = false;
    try {
        opened = editor_->open(refNo);
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    showHeader();
    showLines();
    if (opened)
        core::typingStored(this);
    return opened;
}

void TDepoHrkFrm::showHeader()
{
    filling_ = true;
    const stock::DepoHrkHeader& h = editor_->header();
    head_.date->setDate(h.EVRAKTARIHI);
    head_.series->setText(h.EVRAKSERI);
    // An empty number leaves the box blank. Format 'f' with no decimals writes 1234567 in full,
    // where the default format would give 1.23457e+06.
    head_.number->setText(h.EVRAKNO.isNull() ? QString()
                                             : QString::number(h.EVRAKNO.toDouble(), 'f', 0));
    // A value not in the box falls back to its first entry. For the warehouses that is the blank
    // one, while the reason box has no blank entry.
    head_.reason->setCurrentIndex(qMax(0, head_.reason->findData(h.HRKNEDENI)));
    head_.source->setCurrentIndex(qMax(0, head_.source->findData(h.KAYNAKDEPO)));
    head_.target->setCurrentIndex(qMax(0, head_.target->findData(h.HEDEFDEPO)));
    head_.note->setText(h.ACK);
    filling_ = false;
    showState();
}

// Copies the boxes into the editor's header. Methods about to work on the slip call it first,
// because the editor does not read the boxes itself.
void TDepoHrkFrm::readHeader()
{
    stock::DepoHrkHeader& h = editor_->header();
    h.EVRAKTARIHI = head_.date->date();
    h.EVRAKSERI = head_.series->text().trimmed();
    // A number the box refuses is not read: the header keeps what it had, and a save first
    // asks the box, which tells the clerk and keeps the text for correction.
    if (const auto number =
            core::typedDocumentNumber(head_.number->text(), stock::slipNumberField()))
        h.EVRAKNO = *number;
    h.HRKNEDENI =
        editor_->kind() == stock::DocKind::DepoSevk ? 0 : head_.reason->currentData().toInt();
    // isVisible() is also false while the whole window is hidden, so the kind is tested as well;
    // otherwise a slip not on screen would lose its warehouse. The target below follows the same
    // rule for issues.
    h.KAYNAKDEPO = head_.source->isVisible() || editor_->kind() != stock::DocKind::DepoGiris
                       ? head_.source->currentData().toInt()
                       : 0;
    h.HEDEFDEPO = head_.target->isVisible() || editor_->kind() != stock::DocKind::DepoCikis
                      ? head_.target->currentData().toInt()
                      : 0;
    h.ACK = head_.note->text();
}

// Brings the notice, the buttons and the serial warning in line with the editor. It has to run
// after whatever may change them, so showHeader and showLines both end with it.
void TDepoHrkFrm::showState()
{
    notice_->setText(editor_->notice());
    saveButton_->setEnabled(editor_->editable());
    deleteButton_->setEnabled(editor_->editable());
    const bool warn = editor_->serialWarning();
    serialWarning_->setVisible(warn);
    if (warn)
        blink_->start();
    else
        blink_->stop();
}

// Needs an existing line, as the row is not checked. The amount is worked out by TUTAR() and not
// typed.
void TDepoHrkFrm::showLine(int row)
{
    const stock::DepoHrkGridLine& l = editor_->lines()[row];
    // Tells a missing measure from a zero one: null gives a blank cell, 0 gives 0,00.
    auto optional = [](const QVariant& v) {
        return v.isNull() ? QString() : detailText(db::Decimal::fromVariant(v));
    };
    lines_->setText(row, Column::Barcode, l.BARKOD);
    lines_->setText(row, Column::StockName, l.STOKADILOOK);
    lines_->setText(row, Column::Formula, l.line.MIKTARHESAP);
    lines_->setText(row, Column::Width, optional(l.line.EN));
    lines_->setText(row, Column::Length, optional(l.line.BOY));
    lines_->setText(row, Column::Count, optional(l.line.ADET));
    lines_->setText(row, Column::Quantity, platform::formatQuantity(l.line.MIKTAR));
    lines_->setText(row, Column::Unit, l.BIRIM);
    lines_->setText(row, Column::Price, priceText(l.line.BFIYAT));
    lines_->setText(row, Column::Amount, moneyText(l.TUTAR()));
}

void TDepoHrkFrm::showLines()
{
    {
        // The guard lasts for the inner block, where the cells are written; the totals and the
        // state below touch no cell.
        const auto filling = lines_->filling();
        const int n = editor_->lines().size();
        // With 3 lines the grid has 4 rows, and row 3 is the free one. typeCell and pickStock turn
        // it into a line when it is used.
        lines_->setRowCount(n + 1); // a free row to type a new line into
        for (int row = 0; row < n; ++row)
            showLine(row);
        lines_->setEmptyRow(n);
    }
    showTotals();
    showState();
}

void TDepoHrkFrm::showTotals()
{
    total_->setText(moneyText(editor_->total()));
}

// Does nothing without a warning, so the result of an editor call can be passed straight in.
void TDepoHrkFrm::warn(const std::optional<QString>& warning)
{
    if (warning)
        core::ShowMsgBox(*warning, QStringLiteral("DİKKAT"));
}

// Gives -1 for the free row too, so actions that need an existing line refuse it with the same
// test.
int TDepoHrkFrm::currentLine() const
{
    const int row = grid_->currentRow();
    return row >= 0 && row < editor_->lines().size() ? row : -1;
}

// Takes one typed cell into the editor. An unreadable number is sent back for correction before
// anything changes; the rest runs under an overflow guard that can restore the lines. The grid is
// drawn again at the end, so a refused value gives way to the one the editor holds.
void TDepoHrkFrm::typeCell(int row, Column c, const QString& text)
{
    if (row < 0)
        return;
    // A number the cell cannot read or hold is told, and its editor opens again on the text as
    // typed.
    const bool numberCell = c == Column::Width || c == Column::Length || c == Column::Count ||
                            c == Column::Quantity || c == Column::Price;
    const core::NumberField field{lines_->caption(c), platform::NumberRule::signedDecimal()};
    const QString& number = text;
    // The shown price left as it is changes nothing, even with more decimals than a typed one.
    if (c == Column::Price && row < editor_->lines().size() &&
        text == priceText(editor_->lines()[row].line.BFIYAT))
        return;
    if (numberCell && !core::typedTextTaken(number, field)) {
        // The lines are shown again once the cell's editor has handed its text over.
        QTimer::singleShot(0, this, [this] { showLines(); });
        core::reopenForCorrection(grid_, row, lines_->index(c), text);
        return;
    }
    bool stockFound = false;
    try {
        // A value whose amount or the document's total would not fit is refused here: the
        // lines are put back and the clerk reads which column's value was not taken.
        const QVector<stock::DepoHrkGridLine> before = editor_->lines();
        // Takes the column's caption, the work to do and the way back. Putting the copied lines
        // back also removes a line that the work had just appended.
        core::refuseAmountOverflow(
            lines_->caption(c),
            [&] {
                readHeader();
                // Typing in the free row creates the line, but leaving it blank does not. From
                // here row is the index of the new line, which the later steps use as well.
                if (row >= editor_->lines().size()) {
                    if (text.trimmed().isEmpty())
                        return;
                    row = editor_->appendLine();
                }
                // Taken after appendLine, because adding a line can move the others in memory and
                // leave an earlier reference dangling.
                stock::DepoHrkLine& l = editor_->lines()[row].line;
                switch (c) {
                case Column::Barcode:
                    if (!editor_->barcodeEntered(row, text.trimmed()))
                        core::ShowMsgBox(QStringLiteral("Bu Barkodlu Ürün Bulunamadı"),
                                         QStringLiteral("DİKKAT"));
                    else
                        stockFound = true;
                    break;
                case Column::StockName: {
                    // As every document grid takes it (stock/StockNameEntry.h); the name the
                    // line shows, left as it is, keeps its stock.
                    const QString typed = text.trimmed();
                    if (typed.isEmpty() ||
                        (l.STOKREFNO > 0 && typed == editor_->lines()[row].STOKADILOOK.trimmed()))
                        break;
                    int named = 0;
                    // The first stock whose name begins with the typed text wins. If none does,
                    // the text is tried as a barcode, and the message appears only when that fails
                    // too.
                    for (const auto& s : stocks_)
                        if (stock::nameStartsWith(s.second, typed)) {
                            named = s.first;
                            break;
                        }
                    if (named <= 0)
                        named = editor_->stockOfBarcode(typed);
                    if (named > 0)
                        warn(editor_->chooseStock(row, named));
                    else
                        core::ShowMsgBox(stock::stockNotFoundMessage(typed),
                                         QStringLiteral("DİKKAT"));
                    break;
                }
                case Column::Formula:
                    editor_->setFormula(row, text.trimmed());
                    break;
                case Column::Width:
                case Column::Length:
                case Column::Count: {
                    // The three measures go to the editor together, so the two not typed are
                    // passed on unchanged. With width 2, length 3 and no count, typing 4 under the
                    // count calls setMeasures with 2, 3 and 4.
                    QVariant en = l.EN, boy = l.BOY, adet = l.ADET;
                    (c == Column::Width    ? en
                     : c == Column::Length ? boy
                                           : adet) = typedMeasure(number, field);
                    editor_->setMeasures(row, en, boy, adet);
                    break;
                }
                case Column::Quantity:
                    warn(editor_->setQuantity(row, core::typedNumber(number, field)));
                    break;
                case Column::Price:
                    editor_->setPrice(row, core::typedNumber(number, field));
                    break;
                case Column::Unit:
                case Column::Amount:
                    break;
                }
                // The result is not used. Adding up here lets a total that does not fit be refused
                // inside the guard, while the old lines can still be put back, and not later in
                // showTotals.
                editor_->total();
            },
            [&] { editor_->lines() = before; });
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    // Runs after success, refusal and error alike, so the cells and the free row match the editor
    // again.
    showLines();
    // A known barcode goes on to the line's first entry.
    if (stockFound)
        lines_->table()->goOnAfterEditing([this, row] {
            if (row < grid_->rowCount())
                lines_->setCurrent(row, entryColumnAfterStock());
        });
}

// Opens the colour and size panel when the focus enters the quantity of an existing line for which
// the editor names split columns. In other cases, a failed read included, the panel is hidden.
void TDepoHrkFrm::cellEntered(int row, Column c)
{
    if (!editor_)
        return;
    if (c != Column::Quantity || row < 0 || row >= editor_->lines().size()) {
        colourSize_->hide();
        return;
    }
    std::optional<stock::DepoHrkEditor::SplitColumns> columns;
    try {
        columns = editor_->splitColumns(row);
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    if (!columns) {
        colourSize_->hide();
        return;
    }
    // Remembered because the confirmation arrives later, when the grid's current cell may no
    // longer be this one.
    splitRow_ = row;
    // Beside the line: right of its quantity cell, clamped into the window.
    const QRect cell = grid_->visualRect(grid_->model()->index(row, lines_->index(c)));
    QPoint at = grid_->viewport()->mapTo(this, cell.topRight() + QPoint(4, 0));
    colourSize_->adjustSize();
    // In a window 820 wide, a panel 200 wide wanted at 700 moves to 620. If the panel is wider
    // than the window, the outer qMax keeps its left edge at 0.
    at.setX(qMax(0, qMin(at.x(), width() - colourSize_->width())));
    at.setY(qMax(0, qMin(at.y(), height() - colourSize_->height())));
    colourSize_->move(at);
    const QVector<stock::ColourSizeSplit>& splits = editor_->lines()[row].line.splits;
    colourSize_->open(splits, columns->colour, columns->size);
    if (!splits.isEmpty())
        colourSize_->appendSplit();
}

void TDepoHrkFrm::splitsConfirmed(const QVector<stock::ColourSizeSplit>& splits)
{
    const int row = splitRow_;
    // Reset before anything else, so a second confirmation without a newly opened panel finds -1
    // and is ignored. The next test also covers a line deleted in the meantime.
    splitRow_ = -1;
    if (row < 0 || row >= editor_->lines().size())
        return;
    readHeader();
    warn(editor_->setSplits(row, splits));
    showLines();
    // The splits have set the quantity, so entry goes on at the price.
    lines_->setCurrent(row, Column::Price);
    grid_->setFocus();
}

// Puts the series into its box in stored form, reads the header so that the editor knows it, and
// has the slip numbered. The final showHeader brings the resulting number into the box.
void TDepoHrkFrm::setSeries(const QString& series)
{
    filling_ = true;
    head_.series->setText(core::seriesAsStored(series));
    filling_ = false;
    readHeader();
    numbering_->lookUp([this] { editor_->numberDocument(); });
    showHeader();
}

void TDepoHrkFrm::setNumber(const QString& number)
{
    filling_ = true;
    head_.number->setText(number);
    filling_ = false;
    readHeader();
    numbering_->lookUp([this] {
        // A true result means the lines may have changed along with the header, as when the number
        // belongs to a stored slip, so they are drawn again.
        if (editor_->numberEntered())
            showLines();
    });
    showHeader();
    if (editor_->saved())
        core::typingStored(this); // a stored slip came up in place of what was typed
}

// Selects a warehouse from code and passes it on to the editor at once. A key not in the box
// selects the blank entry, which is read as 0.
void TDepoHrkFrm::setSourceDepot(int refNo)
{
    head_.source->setCurrentIndex(qMax(0, head_.source->findData(refNo)));
    readHeader();
}

void TDepoHrkFrm::setTargetDepot(int refNo)
{
    head_.target->setCurrentIndex(qMax(0, head_.target->findData(refNo)));
    readHeader();
}

bool TDepoHrkFrm::save()
{
    // Has to come before readHeader, which skips a number it cannot read; without this check the
    // slip would be stored with its earlier number.
    if (!core::typedNumbersTaken(this))
        return false;
    readHeader();
    const bool saved = editor_->save();
    // What the editor has to tell is shown after success as well as after failure. The redraw that
    // follows brings in values the editor set while saving.
    core::showRefusals(editor_->takeTold());
    showHeader();
    showLines();
    if (saved)
        core::typingStored(this);
    return saved;
}

bool TDepoHrkFrm::deleteDocument()
{
    // The serial notice comes before the question.
    const auto ask = [this](const core::Question& q) {
        core::showRefusals(editor_->takeTold());
        return core::ask(q);
    };
    // A slip that was never stored ends here without a question. Messages not yet shown by ask are
    // shown before leaving.
    if (!editor_->saved() || !editor_->confirmRemove(ask)) {
        core::showRefusals(editor_->takeTold());
        return false;
    }
    const bool removed = editor_->remove();
    core::showRefusals(editor_->takeTold());
    // The removed slip must not stay on screen, so a blank one takes its place.
    if (removed)
        newDocument();
    return removed;
}

void TDepoHrkFrm::openList()
{
    // Not deleted here: the list frees itself when it closes, and as a child of this window it
    // cannot outlive the callback's this pointer.
    auto* list = new TDepoEvrkFrm(tr_, editor_->kind(), this);
    list->OpenDocument = [this](int refNo) {
        if (core::mayLoadOverTyping(this))
            openDocument(refNo);
    };
    list->show();
}

void TDepoHrkFrm::serialNumbers()
{
    // Serials are kept under the slip's key, which exists only after a save.
    if (!editor_->saved())
        return;
    if (editor_->kind() == stock::DocKind::DepoSevk) {
        core::ShowMsgBox(
            QStringLiteral("      Seri Numaralı Ürünlerin Depolar Arası Sevkini           "
                           "\rDepo Çıkış Fişi ve Depo Giriş Fişini Kullanarak "
                           "Yapabilirsiniz"),
            QString());
        return;
    }
    TSeriNoFrm::Options document;
    document.docKind = editor_->serialKind();
    // Receipts use mode 3 and the remaining kind mode 2, as transfers have already been turned
    // away above.
    document.mode = editor_->kind() == stock::DocKind::DepoGiris ? 3 : 2;
    document.docRefNo = editor_->header().REFNO;
    document.depotRefNo = editor_->serialDepot();
    TSeriNoFrm w(tr_.database(), editor_->serialLines(), document, this);
    // The dialog runs only if its data could be loaded. The serials are read again in either case,
    // so showState decides on the warning from the stored ones.
    if (w.load())
        TSeriNoFrm::runner()(w);
    try {
        editor_->rereadSerials();
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    showState();
}

void TDepoHrkFrm::pickStock()
{
    // With no current column the optional is empty and differs from both values, so the key does
    // nothing.
    const std::optional<Column> c = lines_->currentColumn();
    if (c != Column::Barcode && c != Column::StockName)
        return;
    int row = grid_->currentRow();
    const std::optional<int> picked = TStkListFrm::pickStock(tr_, this);
    if (!picked)
        return;
    const int stock = *picked;
    // The line is appended after the choice, so cancelling the stock list leaves no blank line
    // behind.
    if (row < 0 || row >= editor_->lines().size())
        row = editor_->appendLine();
    readHeader();
    warn(editor_->chooseStock(row, stock));
    showLines();
    lines_->setCurrent(row, entryColumnAfterStock());
}

// Picks the first entry column that is visible under the company settings. If both are on, the
// formula goes before the measures; the cursor is never sent to a hidden column.
TDepoHrkFrm::Column TDepoHrkFrm::entryColumnAfterStock() const
{
    const core::CompanySettingsRecord& cs = core::session().CompanySettings;
    return cs.MIKTARHESABI == 1 ? Column::Formula : cs.EBA == 1 ? Column::Width : Column::Quantity;
}

void TDepoHrkFrm::logVolumes()
{
    const int row = currentLine();
    if (row < 0 || lines_->currentColumn() != Column::Quantity ||
        editor_->lines()[row].line.STOKREFNO <= 0)
        return;
    if (!core::typedNumbersTaken(this))
        return;
    readHeader();
    // The log list is opened with the slip's key, so a new slip has to be stored first. If that is
    // declined or fails, the header is drawn again and the line stays as it was.
    const bool keyed = editor_->ensureSavedForLogVolumes(core::ask);
    core::showRefusals(editor_->takeTold());
    if (!keyed) {
        showHeader();
        return;
    }
    showHeader();
    const auto values = TTomrukFrm::run(this, tr_, docKind_, editor_->header().REFNO);
    if (!values)
        return;
    // Quantity and price both come from the log list and replace those of the line the key was
    // pressed on. An empty result has left the line untouched above.
    warn(editor_->setQuantity(row, values->MIKTAR));
    editor_->setPrice(row, values->BFIYAT);
    showLines();
}

void TDepoHrkFrm::alternativeUnits()
{
    const int row = currentLine();
    if (row < 0 || lines_->currentColumn() != Column::Quantity ||
        editor_->lines()[row].line.STOKREFNO <= 0)
        return;
    TBirimCevirFrm dialog(tr_, editor_->lines()[row].line.STOKREFNO,
                          editor_->lines()[row].STOKADILOOK, this);
    // Closing the dialog without a quantity changes nothing; otherwise the quantity alone is
    // replaced.
    if (const std::optional<db::Decimal> quantity = dialog.run()) {
        warn(editor_->setQuantity(row, *quantity));
        showLines();
    }
}

bool TDepoHrkFrm::buildReport(Report& report, QString* error) const
{
    return buildFilledTemplate(
        report, QStringLiteral("DepoHrk.FRF"),
        [&](Report& report) {
            // Names used here and in the dataset are those the template refers to, so renaming one
            // means changing the template as well.
            report.data().setVariable(QStringLiteral("HareketTipi"),
                                      depohrk::movementTypeNumber(editor_->kind()));
            report.data().setVariable(QStringLiteral("Toplam"), editor_->total().toVariant());
            ReportDataset lines({QStringLiteral("SATIRNO"), QStringLiteral("STOKADILOOK"),
                                 QStringLiteral("MIKTAR"), QStringLiteral("BIRIM"),
                                 QStringLiteral("BFIYAT"), QStringLiteral("TUTAR"),
                                 QStringLiteral("BARKOD")});
            // The rows follow the order of the editor's lines, and the free row of the grid is not
            // among them. Quantities, prices and amounts are handed over as doubles.
            for (const stock::DepoHrkGridLine& l : editor_->lines())
                lines.appendRow({l.line.SATIRNO, l.STOKADILOOK, l.line.MIKTAR.toDouble(), l.BIRIM,
                                 l.line.BFIYAT.toDouble(), l.TUTAR().toDouble(), l.BARKOD});
            report.data().setDataset(QStringLiteral("Kalemler"), lines);
        },
        error);
}

// Builds from the lines the editor holds at that moment, so changes not yet stored are printed
// too.
void TDepoHrkFrm::print()
{
    previewBuiltReport(this, stock::docKindText(docKind_), [this](Report& report, QString* error) {
        return buildReport(report, error);
    });
}

bool TDepoHrkFrm::eventFilter(QObject* watched, QEvent* event)
{
    // The proposed number is selected on entry, so typing replaces it instead of adding to it.
    if (watched == head_.number && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, head_.number, [this] { head_.number->selectAll(); });
    return QWidget::eventFilter(watched, event);
}

void TDepoHrkFrm::showEvent(QShowEvent* event)
{
    // The order counts: prepare creates the editor, fillLookups rebuilds the boxes, and showHeader
    // then selects the header's entries in them. On later shows prepare returns at once.
    prepare();
    fillLookups();
    showHeader();
    QWidget::showEvent(event);
}
