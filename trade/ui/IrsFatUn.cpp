/*
 * Runs the window in which waybills, invoices and quick sales are entered, with one document at a
 * time held in the header boxes, the line table and the totals. Setup that depends on the document
 * kind waits for prepare(), which runs once and ends in an empty new document. From there
 * numberAndFind() either proposes a number or finds a stored document for openDocument() to load.
 * Changes to the lines flow through linesChanged into the totals and their bar. Both ways of
 * showing a document finish with documentShown(), whose snapshot decides what counts as unsaved.
 * The alternate rate is held in three places, the line context, the totals and the bar, which must
 * agree.
 */
#include "trade/ui/IrsFatUn.h"

#include "core/BoxTeller.h"
#include "core/CurrencyRates.h"
#include "core/DocumentSeries.h"
#include "core/MasterLookups.h"
#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/TurkishText.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/RowDeleteKey.h"
#include "core/ui/SeriesNumberEdits.h"
#include "core/ui/TypedNumberBox.h"
#include "core/ui/UnsavedTyping.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "designer/ui/OpenReportDesigner.h"
#include "expense/ExpenseDefinitions.h"
#include "finance/CrmStore.h"
#include "finance/ui/CariListUn.h"
#include "platform/MemTableModel.h"
#include "platform/ui/EnterGrid.h"
#include "platform/ui/NumberEditing.h"
#include "stock/SerialNumbers.h"
#include "stock/ui/BirimCevirUn.h"
#include "stock/ui/FiyatGorUn.h"
#include "stock/ui/GeometriUn.h"
#include "stock/ui/SeriNoUn.h"
#include "stock/ui/StkDetayUn.h"
#include "stock/ui/StkListUn.h"
#include "stock/ui/TomrukUn.h"
#include "trade/EvrakKuru.h"
#include "trade/InvoicePrint.h"
#include "trade/TradeKinds.h"
#include "trade/ui/EvrKurUn.h"
#include "trade/ui/IrsFatBoxes.h"
#include "trade/ui/IrsFatLineGrid.h"
#include "trade/ui/IrsFatPanels.h"
#include "trade/ui/IrsSecUn.h"
#include "trade/ui/TotalsBar.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

using core::CompanySettingsRecord;
using core::CurrencyRates;
using core::mrYes;
using core::MsgDlgButton;
using core::MsgDlgType;
using core::NamedKey;
using core::Percent5;
using core::programFolder;
using core::session;
using core::showError;
using core::ShowMsgBox;
using core::TrUpperCase;
using db::DbError;
using db::Decimal;
using db::Rate;
using db::Transaction;
using expense::ExpenseDefinitions;
using finance::CariMemo;
using platform::MemTable;
using stock::SerialSourceLine;
namespace CrmStore = finance::CrmStore;
namespace EvrakKuru = trade::EvrakKuru;
namespace IrsFatStore = trade::IrsFatStore;
using trade::DocumentLines;
using Column = trade::IrsFatColumn;
using trade::DocumentTotals;
using trade::invoiceTemplateName;
using trade::IrsFatHeader;
using trade::LineAccount;
using trade::LineContext;
using trade::LineDepot;
using trade::LineStock;

namespace {

// The document's number as typed into "Seri / No": a whole number.
core::NumberField invoiceNumberField()
{
    // Used both to guard the box and to read it in numberValue(), so what the box accepts and what
    // is read follow the same rule.
    return core::documentNumberField(QStringLiteral("Seri / No"), platform::NumberRule::whole());
}

} // namespace

// The order matters: buildUi() dereferences lines_, and refreshLookups() fills combo boxes that
// buildUi() creates. Closing deletes the window, so a caller must not keep a plain pointer to it
// past that.
TIrsFatFrm::TIrsFatFrm(Transaction& tr, const Options& options, QWidget* parent)
    : ModuleWindow(parent, options.registryKey), tr_(tr), QuickSale(options.quickSale),
      DocKind(options.docKind), PresetCariRefNo(options.presetCariRefNo)
{
    setObjectName(QStringLiteral("IrsFatFrm"));
    setWindowTitle(QStringLiteral("Satınalma ve Satış Yönetimi"));
    setWindowFlags(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    quick_ = trade::QuickSaleDefaults::fromCompany(session().CompanySettings);
    lines_ = new DocumentLines(tr_, lookups_, core::boxTeller(), this);
    buildUi();
    refreshLookups();
    // Typing asks on leaving only while the document differs from what was shown or saved.
    core::askBeforeLeavingTyping(this, [this] { return documentState() != shownState_; });
    // Every change of the lines is carried into the totals here; code that changes lines through
    // DocumentLines need not refresh them itself. The price basis is set before the lines, the
    // same order that openDocument() uses.
    connect(lines_, &DocumentLines::linesChanged, this, [this] {
        totals_.setPriceBasis(lines_->priceBasis());
        totals_.setLines(lines_->totalsLines());
        showTotals();
        // The first line discount of the window brings the "S.İskontosu" column.
        trade::IrsFatLineGrid::Controller& grid = lineGrid_->controller();
        // The column is hidden once, in applyKindLayout(), and shown at the first discount found.
        // Nothing hides it again while the window lives, even when that discount is removed.
        if (grid.isHidden(Column::LineDiscount)) {
            for (int row = 0; row < lines_->table()->recordCount(); ++row) {
                if (lines_->discount(row)) {
                    grid.setHidden(Column::LineDiscount, false);
                    break;
                }
            }
        }
    });
}

// Creates the boxes, grid, totals bar and panels and connects them. The kind's own look is left to
// applyKindLayout(). Widgets made with the window as parent are deleted with it.
void TIrsFatFrm::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    const trade::IrsFatHeaderBoxes head = trade::buildIrsFatHeader(this, layout);
    titleLabel_ = head.title;
    dateEdit_ = head.date;
    date2Label_ = head.date2Label;
    date2Edit_ = head.date2;
    seriesEdit_ = head.series;
    numberEdit_ = head.number;
    accountCombo_ = head.account;
    depotCombo_ = head.depot;
    topeCombo_ = head.tope;
    noteEdit_ = head.note;
    noteLabel_ = head.noteLabel;
    personLabel_ = head.personLabel;
    personCombo_ = head.person;
    dispatchLabel_ = head.dispatchLabel;
    dispatchEdit_ = head.dispatch;

    lineGrid_ = std::make_unique<trade::IrsFatLineGrid>(*lines_, lookups_, this);
    layout->addWidget(lineGrid_->view(), 1);

    totalsBar_ = new TotalsBar(this);
    layout->addWidget(totalsBar_);

    const trade::IrsFatButtons buttons = trade::buildIrsFatButtons(this, layout);
    printButton_ = buttons.print;
    saveButton_ = buttons.save;
    deleteButton_ = buttons.remove;
    serialWarning_ = buttons.serialWarning;
    serialLock_ = buttons.serialLock;
    hideButton_ = buttons.hide;
    // The lambda keeps the button's checked flag away from printInvoice(), whose own bool chooses
    // direct printing.
    connect(printButton_, &QPushButton::clicked, this, [this] { printInvoice(); });
    connect(saveButton_, &QPushButton::clicked, this, &TIrsFatFrm::save);
    connect(deleteButton_, &QPushButton::clicked, this, &TIrsFatFrm::deleteDocument);
    auto* saveKey = new QShortcut(QKeySequence(Qt::Key_F2), this);
    saveKey->setContext(Qt::WindowShortcut);
    // F2 saves and then collects, while the button just saves. For a quick sale there is no
    // difference, as save() collects that in either case.
    connect(saveKey, &QShortcut::activated, this, &TIrsFatFrm::saveAndCollect);
    connect(hideButton_, &QPushButton::clicked, this, &TIrsFatFrm::hideRequested);
    const trade::IrsFatHints hints = trade::buildIrsFatStatusBar(this, layout);
    waybillHint_ = hints.waybill;
    priceHint_ = hints.price;

    connect(buttons.newDocument, &QPushButton::clicked, this, [this] {
        if (core::mayClearTyping(this))
            newDocument();
    });
    connect(buttons.ok, &QPushButton::clicked, this, &QWidget::close);
    // Chooses the next cell after a stock was entered. Moving at once would clash with the editor
    // that is still closing, so the move is handed to goOnAfterEditing().
    connect(lines_, &DocumentLines::stockEntered, this, [this](int row) {
        // The cursor goes where the next entry is, as the cell's editor closes.
        lineGrid_->view()->goOnAfterEditing([this, row] {
            const CompanySettingsRecord& cs = session().CompanySettings;
            Column column = Column::Quantity;
            // A quick sale skips to the price, since cellEntered() moves on from there to the next
            // line. A stock tracked by colour or size stops at the quantity instead, where the
            // panel for its splits opens.
            if (QuickSale) {
                const LineStock* s = lookups_.stock(
                    lines_->table()
                        ->valueAt(row, lines_->table()->fieldIndex(QStringLiteral("STOKREFNO")))
                        .toInt());
                const bool tracked = s && (s->RENKTAKIP == 1 || s->BEDENTAKIP == 1);
                column = (cs.RENKVAR == 1 || cs.BEDENVAR == 1) && tracked ? Column::Quantity
                                                                          : Column::Price;
            } else {
                // The first optional column that is switched on wins. With the note off and both
                // the quantity formula and the measures on, the cursor goes to the formula; with
                // all three off it goes to the quantity.
                column = cs.FTDETAYACK == 1     ? Column::Note
                         : cs.MIKTARHESABI == 1 ? Column::QuantityFormula
                         : cs.EBA == 1          ? Column::Width
                                                : Column::Quantity;
            }
            lineGrid_->controller().setCurrent(row, column);
        });
    });
    // Each taker tells the bar whether the typed value was accepted. setAlternateRate() returns
    // nothing, so the answer is read from the line context: after a refusal it still holds the
    // previous rate and the comparison gives false.
    totalsBar_->setTakers({[this](const db::ExactDouble& p) { return setDiscountPercent(p); },
                           [this](const Decimal& amount) { return setDiscountAmount(amount); },
                           [this](const Rate& rate) {
                               setAlternateRate(rate);
                               return lines_->context().alternateRate == rate;
                           }});
    // The text is first put into the form in which series are stored, so the box shows the same
    // series that the search uses.
    connect(seriesEdit_, &QLineEdit::editingFinished, this, [this] {
        seriesEdit_->setText(core::seriesAsStored(seriesEdit_->text()));
        numberAndFind();
    });
    core::guardTypedNumber(numberEdit_, invoiceNumberField());
    connect(numberEdit_, &QLineEdit::editingFinished, this, &TIrsFatFrm::numberAndFind);
    // activated is sent for the user's choice and not when code sets the index. refreshLookups()
    // and showHeader() can therefore refill the box without starting a search for a document.
    connect(accountCombo_, QOverload<int>::of(&QComboBox::activated), this, [this] {
        lines_->context().cariRefNo = accountCombo_->currentData().toInt();
        numberAndFind();
    });
    connect(depotCombo_, QOverload<int>::of(&QComboBox::activated), this,
            [this] { lines_->context().depoRefNo = depotCombo_->currentData().toInt(); });
    connect(topeCombo_, QOverload<int>::of(&QComboBox::activated), this,
            [this] { lines_->setTradeType(topeCombo_->currentData().toString()); });
    // dateChanged also fires when code sets the date, so the context follows showHeader() as well
    // as the clerk.
    connect(dateEdit_, &QDateEdit::dateChanged, this,
            [this](const QDate& d) { lines_->context().documentDate = d; });
    // A line left empty goes before the cell the cursor came to is entered.
    connect(lineGrid_->view()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                // The last row is left out because it is the free line for the next entry. With
                // three rows, leaving row 1 empty removes it, while leaving row 2 does not. Moving
                // between cells of one row removes nothing.
                if (previous.isValid() && previous.row() != current.row() &&
                    previous.row() < lines_->table()->recordCount() - 1)
                    lines_->discardEmptyLine(previous.row());
            });
    lineGrid_->controller().onEntered([this](int row, Column column) { cellEntered(row, column); });
    // Enter past the last cell of a line opens the next one at once: the queued append below
    // would come after the keys typed ahead, which would leave the grid.
    lineGrid_->view()->setNewRowPastEnd([this] {
        ensureTrailingLine();
        return lineGrid_->view()->currentIndex().row() + 1 < lines_->table()->recordCount();
    });
    // Queued: the row that changed is posted before the next one is appended.
    connect(
        lines_->table(), &MemTable::rowChanged, this, [this] { ensureTrailingLine(); },
        Qt::QueuedConnection);
    // The helper reaches the window through these three callbacks. A series it hands over goes
    // through numberAndFind(), just like one typed by hand.
    numbering_ = new SeriesNumberEdits(seriesEdit_, this);
    numbering_->isNew = [this] { return header_.REFNO == 0; };
    numbering_->shownSeries = [this] { return seriesText(); };
    numbering_->takeSeries = [this](const QString& series) {
        seriesEdit_->setText(series);
        numberAndFind();
    };
    // eventFilter() handles both: the "*" and "+" keys of the grid, and the account box losing the
    // focus.
    lineGrid_->view()->installEventFilter(this);
    accountCombo_->installEventFilter(this);
    // The free line after the lines is no line; a line left without its stock above it is.
    core::deleteRowWithControlDelete(
        lineGrid_->view(),
        [this](int row) {
            const MemTable* t = lines_->table();
            return row >= 0 && row < t->recordCount() &&
                   (row < t->recordCount() - 1 ||
                    t->valueAt(row, t->fieldIndex(QStringLiteral("STOKREFNO"))).toInt() > 0);
        },
        [this](int row) {
            // Removing the last row with a stock could leave the table without a free line, so one
            // is ensured at once.
            lines_->removeLine(row);
            ensureTrailingLine();
        });

    // The panels float over the grid: placeOver() positions one before it is opened for a row.
    // They are made once and reused for every line.
    discountPanel_ = new LineDiscountPanel(*lines_, this);
    vatPanel_ = new LineVatPanel(*lines_, lookups_, this);
    colourSizePanel_ = new ColourSizePanel(*lines_, tr_, this);
    missingPanel_ = new MissingDeliveryPanel(*lines_, this);
    connect(discountPanel_, &LineDiscountPanel::finished, this,
            [this] { lineGrid_->returnTo(Column::Price); });
    connect(vatPanel_, &LineVatPanel::finished, this,
            [this] { lineGrid_->returnTo(Column::Price); });
    connect(colourSizePanel_, &ColourSizePanel::finished, this, [this] {
        // This must stay the same condition that applyKindLayout() uses to show the currency price
        // column. If the two differed, the cursor would be sent to a hidden cell or would pass
        // over a visible one.
        const bool currency = session().CompanySettings.DVZKULLANIM == 1 && !QuickSale &&
                              tradekind::isInvoiceWindowKind(DocKind);
        lineGrid_->returnTo(currency ? Column::CurrencyPrice : Column::Price);
    });
    // currentIndexChanged, unlike activated above, also reports changes made by code, so the line
    // context learns of an account however it was set.
    connect(accountCombo_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TIrsFatFrm::accountChanged);
    // These keys work wherever the focus is in the window. F10 is not among them because it has
    // two meanings, the account list in the account box and the stock list in the grid; each is
    // bound to its own widget, so they do not compete.
    const QList<QPair<QKeySequence, std::function<void()>>> windowKeys{
        {QKeySequence(Qt::Key_F9), [this] { documentRates(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_T), [this] { missingDeliveries(); }},
        {QKeySequence(Qt::Key_F6), [this] { documentList(); }},
        {QKeySequence(Qt::Key_F7), [this] { laterCommand(QStringLiteral("İrsaliye Seçimi")); }},
        {QKeySequence(Qt::Key_F11), [this] { serialNumbers(); }},
        {QKeySequence(Qt::Key_F12), [this] { instalmentSale(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_D),
         [this] {
             openReportDesigner(this, programFolder(), invoiceTemplateName(programFolder()));
         }},
    };
    for (const auto& k : windowKeys) {
        auto* sc = new QShortcut(k.first, this);
        sc->setContext(Qt::WindowShortcut);
        connect(sc, &QShortcut::activated, this, k.second);
    }
    auto* accountList = new QShortcut(QKeySequence(Qt::Key_F10), accountCombo_);
    accountList->setContext(Qt::WidgetWithChildrenShortcut);
    connect(accountList, &QShortcut::activated, this, [this] {
        // The lists are read again even when nothing was picked, because the list window may have
        // changed the accounts. It has to happen before setAccount(), which finds the account by
        // its key in the refilled box.
        const std::optional<int> account = TCariListFrm::pickCari(tr_, this);
        refreshLookups();
        if (account)
            setAccount(*account);
    });

    // lineCommand() compares these texts literally, so a changed text needs the same change there,
    // or the key does nothing. The discount and VAT rate commands are missing here because
    // eventFilter() sends them.
    const QList<QPair<QKeySequence, QString>> commands{
        {QKeySequence(Qt::CTRL | Qt::Key_A), QStringLiteral("Vergi Ayır")},
        {QKeySequence(Qt::CTRL | Qt::Key_F), QStringLiteral("Fiyat Gör")},
        {QKeySequence(Qt::CTRL | Qt::Key_E), QStringLiteral("Orman Emvali İşlemleri")},
        {QKeySequence(Qt::CTRL | Qt::Key_B), QStringLiteral("Alternatif Birimli Miktar")},
        {QKeySequence(Qt::CTRL | Qt::Key_C), QStringLiteral("Alan - Çevre Hesabı")},
        {QKeySequence(Qt::CTRL | Qt::Key_O), QStringLiteral("Stok Detay Bilgisi")},
        {QKeySequence(Qt::Key_F10), QStringLiteral("Stok Listesi")},
    };
    for (const auto& c : commands) {
        auto* sc = new QShortcut(c.first, lineGrid_->view());
        sc->setContext(Qt::WidgetWithChildrenShortcut);
        const QString name = c.second;
        connect(sc, &QShortcut::activated, this, [this, name] { lineCommand(name); });
    }
}

// Refills the boxes and keeps the clerk's choices: the selected keys are read before the boxes are
// cleared and looked up again afterwards. findData() gives -1 for an entry that is gone, and qMax
// turns that into the blank first row with key 0.
void TIrsFatFrm::refreshLookups()
{
    lookups_.refresh(tr_);
    const int account = accountCombo_->currentData().toInt();
    const int depot = depotCombo_->currentData().toInt();
    // Clearing makes accountChanged() put 0 into the line context for a moment. Restoring the
    // index further down calls it again with the kept account, so that step must not be dropped.
    accountCombo_->clear();
    accountCombo_->addItem(QString(), 0);
    for (const LineAccount& a : lookups_.accounts())
        accountCombo_->addItem(a.UNVANI, a.REFNO);
    depotCombo_->clear();
    depotCombo_->addItem(QString(), 0);
    for (const LineDepot& d : lookups_.depots())
        depotCombo_->addItem(d.DEPOADI, d.REFNO);
    accountCombo_->setCurrentIndex(qMax(0, accountCombo_->findData(account)));
    depotCombo_->setCurrentIndex(qMax(0, depotCombo_->findData(depot)));
    // Sales persons are the items of the expense group the settings name; the expense tables
    // may not be in this company's database yet.
    const int person = personCombo_->currentData().toInt();
    personCombo_->clear();
    personCombo_->addItem(QString(), 0);
    for (const NamedKey& p :
         ExpenseDefinitions(tr_).salesPersons(session().CompanySettings.PERGRPREFNO))
        personCombo_->addItem(p.name, p.refNo);
    personCombo_->setCurrentIndex(qMax(0, personCombo_->findData(person)));
}

// Wider than the test for an invoice window: an invoiced waybill counts here too.
bool TIrsFatFrm::isInvoiceKind() const
{
    return tradekind::isInvoiceWindowKind(DocKind) || tradekind::isInvoicedWaybill(DocKind);
}

bool TIrsFatFrm::isSalesKind() const
{
    return tradekind::isSales(DocKind);
}

QDate TIrsFatFrm::documentDate() const
{
    return dateEdit_->date();
}

// Fits titles, labels, columns and width to the document kind and the company settings. It runs
// once, from prepare(), so settings changed later do not reach a window that is already prepared.
void TIrsFatFrm::applyKindLayout()
{
    const bool invoice = tradekind::isInvoiceWindowKind(DocKind);
    titleLabel_->setText(
        trade::windowKindText(QuickSale ? stock::DocKind::SatisFaturasi : DocKind));
    if (QuickSale)
        setWindowTitle(QStringLiteral("Hızlı Satış"));
    else if (DocKind.has_value())
        setWindowTitle(trade::windowKindText(DocKind));
    if (invoice || QuickSale)
        date2Label_->setText(QStringLiteral("Vade Tarihi"));
    else if (isSalesKind())
        date2Label_->setText(QStringLiteral("Sevk Tarihi"));
    else
        date2Label_->setText(QStringLiteral("Kabul Tarihi"));
    noteLabel_->setVisible(!QuickSale);
    noteEdit_->setVisible(!QuickSale);
    totalsBar_->setQuickSale(QuickSale);
    const CompanySettingsRecord& cs = session().CompanySettings;
    // The currency parts need all three: an invoice window, foreign currency switched on, and no
    // quick sale. The totals bar and the price column follow the same value.
    const bool currency = invoice && cs.DVZKULLANIM == 1 && !QuickSale;
    totalsBar_->setCurrencyVisible(currency);
    // The company's settings choose the optional columns.
    trade::IrsFatLineGrid::Controller& grid = lineGrid_->controller();
    grid.setHidden(Column::CurrencyPrice, !currency);
    grid.setHidden(Column::QuantityFormula, !(cs.MIKTARHESABI == 1 && !QuickSale));
    for (const Column c : {Column::Width, Column::Length, Column::Count})
        grid.setHidden(c, !(cs.EBA == 1 && !QuickSale));
    grid.setHidden(Column::Note, cs.FTDETAYACK != 1);
    grid.setHidden(Column::VatRate, cs.KDVORANGOSTER != 1);
    // Starts hidden whatever the settings say; the linesChanged handler in the constructor shows
    // it when a line has a discount.
    grid.setHidden(Column::LineDiscount, true);
    personLabel_->setVisible(isSalesKind());
    personCombo_->setVisible(isSalesKind());
    const bool dispatch =
        DocKind == stock::DocKind::SatisFaturasi && !QuickSale && cs.FSEVKGOS == 1;
    dispatchLabel_->setVisible(dispatch);
    dispatchEdit_->setVisible(dispatch);
    printButton_->setEnabled(isSalesKind());
    waybillHint_->setVisible(invoice || QuickSale);
    priceHint_->setEnabled(DocKind != stock::DocKind::AlisIrsaliyesi);
    hideButton_->setVisible(!registryKey().isEmpty()); // viewers cannot be hidden away
    // The columns are fitted last, once it is settled which of them are shown and how wide the
    // window is.
    resize(designedWidth(DocKind, QuickSale, cs), 640);
    lineGrid_->fitColumns();
}

TIrsFatFrm::~TIrsFatFrm()
{
    // The lines and their table are children of the window and go after this part of it is
    // gone; the grid's model resets when the table goes and must not call back in here then.
    disconnect(lineGrid_->model(), nullptr, this, nullptr);
}

// An invoice window with currency, VAT rate and note columns gets 960 + 98 + 53 + 170 = 1281. With
// every option on it comes to 1566, still within 1600. A quick sale is 960 wide, or 1130 with the
// note.
int TIrsFatFrm::designedWidth(trade::WindowKind kind, bool quickSale,
                              const CompanySettingsRecord& cs)
{
    // Wide enough for the default columns and the totals at 1600x1000; each optional column
    // widens the window by its own width.
    int width = 960;
    if (!quickSale) {
        if (cs.DVZKULLANIM == 1 && tradekind::isInvoiceWindowKind(kind))
            width += 98;
        if (cs.MIKTARHESABI == 1)
            width += 100;
        if (cs.EBA == 1)
            width += 185;
        if (cs.KDVORANGOSTER == 1)
            width += 53;
    }
    // The line text is the quick sale's only optional column.
    if (cs.FTDETAYACK == 1)
        width += 170;
    return width;
}

// Runs its setup once, from showEvent() or earlier from showPreparedDocument(), which needs a
// working window before it is on screen. Later calls return at once, so showing the window again
// does not throw away the document in it.
void TIrsFatFrm::prepare()
{
    if (prepared_)
        return;
    prepared_ = true;
    // The context must be complete before newDocument() below, which works on the lines.
    LineContext& c = lines_->context();
    c.kind = DocKind;
    c.quickSale = QuickSale;
    c.settings = session().CompanySettings;
    c.workDate = session().WorkDate;
    applyKindLayout();
    if (isSalesKind() && !QuickSale)
        numbering_->loadDefaultSeries(windowTitle());
    newDocument();
    // The preset account comes after newDocument(), which resets the header and would wipe it. It
    // is set to 0 afterwards, as it is meant for the first document.
    if (PresetCariRefNo > 0) {
        setAccount(PresetCariRefNo);
        applyDefaultSeries();
        accountCombo_->setFocus();
        PresetCariRefNo = 0;
    }
}

void TIrsFatFrm::showEvent(QShowEvent* event)
{
    prepare();
    QWidget::showEvent(event);
}

// Resets everything a document consists of, then shows it and takes the snapshot. It does not ask
// about unsaved typing; the button that starts a new document does that before calling.
void TIrsFatFrm::newDocument()
{
    missingPanel_->hide();
    editGuard_.arm();
    header_ = IrsFatHeader();
    loaded_ = {};
    const CompanySettingsRecord& cs = session().CompanySettings;
    header_.TOPE = QStringLiteral("P");
    // The default depot applies unless the session belongs to a sales point, whose own depot
    // setting then replaces it, even when that setting is 0.
    header_.DEPOREFNO = cs.DEFDEPO > 0 ? cs.DEFDEPO : 0;
    if (session().SalesPointRefNo > 0)
        header_.DEPOREFNO = cs.HSDEPOREFNO;
    // The session's work date goes first; the computer's date is used when no valid one is set.
    const QDate today = session().WorkDate.isValid() ? session().WorkDate : QDate::currentDate();
    header_.VADTAR = today;
    header_.FSEVKTAR = today;
    if (tradekind::isInvoiceWindowKind(DocKind))
        header_.FATTARIHI = today;
    else
        header_.IRTARIHI = today;
    lines_->clear();
    lines_->context().newDocument = true;
    lines_->context().tope = header_.TOPE;
    totals_.clearDiscount();
    Rate rate;
    // A window without a kind also gets the day's rate. If there is none for that day, or no
    // alternate currency is set, the rate stays at its default, which cellar code such as
    // setAlternateRate() treats as no rate to reprice with.
    if (cs.DVZKULLANIM == 1 && (tradekind::isInvoiceWindowKind(DocKind) || !DocKind.has_value()) &&
        cs.ALTERDVZ > 0) {
        rate = CurrencyRates(tr_).dailyRate(today, cs.ALTERDVZ).value_or(Rate());
        totalsBar_->setCurrencyName(lookups::currencyAbbreviation(tr_, cs.ALTERDVZ));
    }
    lines_->context().alternateRate = rate;
    totalsBar_->setRate(rate);
    totals_.setAlternateRate(rate, cs.DVZKULLANIM == 1);
    // The quick sale's defaults overwrite those set above, and they must be in header_ before
    // showHeader() copies it into the boxes.
    if (QuickSale)
        quick_.applyTo(header_);
    showHeader();
    ensureTrailingLine();
    showTotals();
    refreshSerialState();
    // With a series already given, the first number can be proposed right away, without waiting
    // for the clerk to leave the box.
    if (QuickSale && !header_.FATSERI.isEmpty())
        numberAndFind();
    // Comes after the proposed number was entered, so an untouched new document does not count as
    // changed.
    documentShown();
    dateEdit_->setFocus();
}

// Copies header_ into the boxes and the line context. An invoice uses one set of date, series,
// number and note and a waybill the other, matching what postingDocument() reads back.
void TIrsFatFrm::showHeader()
{
    const bool invoice = tradekind::isInvoiceWindowKind(DocKind) ||
                         (QuickSale && DocKind == stock::DocKind::SatisFaturasi);
    const QDate docDate = invoice ? header_.FATTARIHI : header_.IRTARIHI;
    // A missing document date is replaced by the work date, and a missing second date by the
    // document date. The first box must therefore be set before the second is worked out.
    dateEdit_->setDate(docDate.isValid() ? docDate : session().WorkDate);
    const QDate second = invoice ? header_.VADTAR : header_.IRHRKTAR;
    date2Edit_->setDate(second.isValid() ? second : dateEdit_->date());
    seriesEdit_->setText(invoice ? header_.FATSERI : header_.IRSERI);
    const QVariant number = invoice ? header_.FATNO : header_.IRNO;
    // Format 'f' with no decimals keeps long numbers whole: 1234567 stays 1234567, where the
    // default format would give 1.23457e+06. A null number leaves the box empty rather than
    // showing 0.
    numberEdit_->setText(number.isNull() ? QString() : QString::number(number.toDouble(), 'f', 0));
    accountCombo_->setCurrentIndex(qMax(0, accountCombo_->findData(header_.CARIREFNO)));
    depotCombo_->setCurrentIndex(qMax(0, depotCombo_->findData(header_.DEPOREFNO)));
    // Anything other than "T" shows the first entry, so an empty value is shown like "P", and the
    // context below gets "P" for it as well.
    topeCombo_->setCurrentIndex(header_.TOPE == QLatin1String("T") ? 1 : 0);
    noteEdit_->setText(invoice ? header_.FATACK : header_.IRSACK);
    personCombo_->setCurrentIndex(qMax(0, personCombo_->findData(header_.PERREFNO)));
    dispatchEdit_->setDate(header_.FSEVKTAR.isValid() ? header_.FSEVKTAR : dateEdit_->date());
    LineContext& c = lines_->context();
    // Set by hand because the handlers for account, depot and trade type listen to activated,
    // which filling the boxes from code does not send.
    c.cariRefNo = header_.CARIREFNO;
    c.depoRefNo = header_.DEPOREFNO;
    c.tope = header_.TOPE.isEmpty() ? QStringLiteral("P") : header_.TOPE;
    c.documentDate = dateEdit_->date();
}

QString TIrsFatFrm::seriesText() const
{
    return core::seriesAsStored(seriesEdit_->text());
}

QVariant TIrsFatFrm::numberValue() const
{
    // A number the box refuses is not read: the document keeps the number it had, and a save
    // first asks the box, which tells the clerk and keeps the text for correction.
    if (const auto typed = core::typedDocumentNumber(numberEdit_->text(), invoiceNumberField()))
        return *typed;
    // The kept number is taken from the side this window numbers by, the same test that
    // postingDocument() uses to store it.
    return trade::IrsFatPosting::invoiceNumbered(DocKind) ? header_.FATNO : header_.IRNO;
}

void TIrsFatFrm::setSeries(const QString& series)
{
    seriesEdit_->setText(core::seriesAsStored(series));
    numberAndFind();
}

// Acts as if the clerk had typed the number and left the box, so it may open the stored document
// that has this number.
void TIrsFatFrm::setNumber(const QVariant& number)
{
    numberEdit_->setText(number.isNull() ? QString() : QString::number(number.toDouble(), 'f', 0));
    numberAndFind();
}

// Header and line context are set directly, as choosing an index from code does not run the
// handler for the clerk's choice. An account that the box does not list shows as the blank row.
void TIrsFatFrm::setAccount(int cariRefNo)
{
    accountCombo_->setCurrentIndex(qMax(0, accountCombo_->findData(cariRefNo)));
    header_.CARIREFNO = cariRefNo;
    lines_->context().cariRefNo = cariRefNo;
    numberAndFind();
}

// No search follows here, unlike for the account, because the depot plays no part in finding a
// document.
void TIrsFatFrm::setDepot(int depoRefNo)
{
    depotCombo_->setCurrentIndex(qMax(0, depotCombo_->findData(depoRefNo)));
    header_.DEPOREFNO = depoRefNo;
    lines_->context().depoRefNo = depoRefNo;
}

void TIrsFatFrm::applyDefaultSeries()
{
    numbering_->enterSeries();
}

QString TIrsFatFrm::defaultSeries() const
{
    return numbering_->DefaultSeries;
}

// Called whenever series, number or account may have changed. It either proposes a number, and
// then searches for nothing, or looks for a stored document with these values. It can run many
// times for one entry, for instance at each loss of focus, so repeated calls must do no harm.
void TIrsFatFrm::numberAndFind()
{
    const QString series = seriesText();
    const int account = accountCombo_->currentData().toInt();
    // A new sales document proposes the next number of its series, again when the series
    // changes, unless the clerk typed a number of his own.
    if (header_.REFNO == 0 && isSalesKind() && !series.isEmpty() &&
        numbering_->Proposal.proposesFor(series, numberEdit_->text())) {
        const auto next = IrsFatStore::nextNumber(tr_, DocKind, series);
        if (next) {
            numberEdit_->setText(QString::number(*next));
            // Remembering the pair lets a later call tell a proposed number, which may be replaced
            // when the series changes, from one the clerk typed.
            numbering_->Proposal.remember(series, *next);
        }
        return;
    }
    // A number the box refuses is looked for nowhere: the box tells the clerk.
    if (core::holdsRefusedNumber(numberEdit_))
        return;
    const QVariant number = numberValue();
    if (series.isEmpty() || number.isNull())
        return;
    const auto found = IrsFatStore::find(tr_, DocKind, series, number.toDouble(), account);
    // Finding the document that is already open ends here. Without this test, leaving the account
    // box would reload it and drop the changes made in it.
    if (!found || *found == header_.REFNO)
        return;
    // Typed lines are not thrown away without asking; kept, the number is given up instead.
    if (hasUnsavedLines() &&
        ShowMsgBox(QStringLiteral("BU SERİ VE NUMARA İLE KAYITLI BİR EVRAK VAR.\r"
                                  "EVRAK AÇILIRSA GİRDİĞİNİZ KAYDEDİLMEMİŞ KALEMLER SİLİNECEK.\r"
                                  "KAYITLI EVRAĞI AÇMAK İSTEDİĞİNİZE EMİN MİSİNİZ ?"),
                   QStringLiteral("DİKKAT"), 0, 0, MsgDlgType::Confirmation,
                   MsgDlgButton::Yes | MsgDlgButton::No) != mrYes) {
        // The number is emptied so that the next call does not find the same document and ask
        // again.
        numberEdit_->clear();
        numberEdit_->setFocus();
        return;
    }
    openDocument(*found);
}

// Loads a stored document in place of the current one without asking; numberAndFind() asks
// beforehand. When the header cannot be loaded it returns before anything was changed, so the
// window keeps what it showed.
void TIrsFatFrm::openDocument(int refNo)
{
    // Read before the rows are loaded: a change committed in between makes the save refuse
    // rather than write over it.
    core::StoredState state = trade::IrsFatPosting::storedState(tr_, refNo, DocKind);
    const auto loaded = IrsFatStore::load(tr_, refNo);
    if (!loaded)
        return;
    header_ = *loaded;
    loaded_ = std::move(state);
    // The number now belongs to a stored document, so the remembered proposal must no longer
    // count.
    numbering_->Proposal.forget();
    editGuard_.arm();
    const CompanySettingsRecord& cs = session().CompanySettings;
    lines_->clear();
    LineContext& c = lines_->context();
    c.newDocument = false;
    // Has to come before the rate: documentDate() reads the date box, which would still hold the
    // previous document's date.
    showHeader();
    Rate rate;
    // Waybill windows, and companies not using foreign currency, keep the default rate. So does an
    // invoice for which no rate is found.
    if (tradekind::isInvoiceWindowKind(DocKind) && cs.DVZKULLANIM == 1)
        rate = EvrakKuru::invoiceRate(tr_, refNo, cs.ALTERDVZ, documentDate()).value_or(Rate());
    c.alternateRate = rate;
    totalsBar_->setRate(rate);
    totals_.setAlternateRate(rate, cs.DVZKULLANIM == 1);
    // The lines are those of the kind the header is stored as (an invoiced waybill's own).
    const std::optional<stock::DocKind> storedKind = stock::docKindOf(header_.TIPI);
    // A stored type that matches no known kind gives an empty list of lines instead of lines read
    // under the wrong kind.
    lines_->loadStored(storedKind
                           ? IrsFatStore::loadLines(tr_, refNo, *storedKind, cs.FTDETAYACK == 1,
                                                    cs.RENKVAR == 1 || cs.BEDENVAR == 1)
                           : QList<trade::StoredLine>{});
    totals_.setPriceBasis(lines_->priceBasis());
    totals_.setLines(lines_->totalsLines());
    // Every load takes its own stored discount; nothing carries over from the last document.
    totals_.setDiscountPercent(header_.ISKONTO);
    // The free line added here does not count as a change: postingDocument() skips rows with
    // nothing typed, so the snapshot below leaves it out.
    ensureTrailingLine();
    showTotals();
    documentShown();
    refreshSerialState();
}

// Works out afresh whether the document is locked and whether serial numbers are missing. A new
// document has REFNO 0, skips the queries and so gets its save and delete buttons back after a
// locked one was shown.
void TIrsFatFrm::refreshSerialState()
{
    bool locked = false;
    bool incomplete = false;
    if (header_.REFNO > 0 && DocKind.has_value()) {
        try {
            const bool purchase = tradekind::isPurchase(DocKind);
            const serial::Kind kind = purchase ? serial::Kind::Purchase : serial::Kind::Sales;
            // Only purchases can be locked: once serial numbers they brought in have left the
            // stock, saving and deleting are both switched off.
            locked = purchase && serial::anyLeftStock(tr_, kind, header_.REFNO);
            if (session().CompanySettings.SERIKONTROL == 1) {
                // Collects the quantities of the lines whose stock is tracked by serial number. Of
                // three lines with 5 tracked, 3 untracked and 2 tracked, the list is 5 and 2, to
                // be compared with the count of numbers entered.
                QVector<Decimal> tracked;
                const MemTable* t = lines_->table();
                const int stock = t->fieldIndex(QStringLiteral("STOKREFNO"));
                const int qty = t->fieldIndex(QStringLiteral("MIKTAR"));
                const int flag = t->fieldIndex(QStringLiteral("SERITAKIP"));
                for (int row = 0; row < t->recordCount(); ++row)
                    if (t->valueAt(row, stock).toInt() > 0 && t->valueAt(row, flag).toInt() == 1)
                        tracked.append(Decimal::fromVariant(t->valueAt(row, qty)));
                incomplete = serial::incomplete(
                    serial::documentSerialCount(tr_, kind, header_.REFNO), tracked);
            }
        } catch (const DbError& e) {
            // The error is shown and the method goes on, with the flags as far as they were worked
            // out. A lock found before the failing query stays in force.
            showError(e);
        }
    }
    serialLock_->setVisible(locked);
    saveButton_->setEnabled(!locked);
    deleteButton_->setEnabled(!locked);
    serialWarning_->setVisible(incomplete);
}

// Needs a stored document, since the serial numbers are tied to its REFNO. For an unsaved one or a
// window without a kind the key does nothing.
void TIrsFatFrm::serialNumbers()
{
    if (header_.REFNO <= 0 || !DocKind.has_value())
        return;
    const bool purchase = tradekind::isPurchase(DocKind);
    QVector<SerialSourceLine> source;
    const MemTable* t = lines_->table();
    const int stock = t->fieldIndex(QStringLiteral("STOKREFNO"));
    const int name = t->fieldIndex(QStringLiteral("STOKADILOOK"));
    const int qty = t->fieldIndex(QStringLiteral("MIKTAR"));
    const int flag = t->fieldIndex(QStringLiteral("SERITAKIP"));
    for (int row = 0; row < t->recordCount(); ++row)
        source.append({t->valueAt(row, stock).toInt(), t->valueAt(row, name).toString(),
                       Decimal::fromVariant(t->valueAt(row, qty)),
                       t->valueAt(row, flag).toInt() == 1});
    TSeriNoFrm::Options document;
    document.mode = 1;
    document.docKind = purchase ? serial::Kind::Purchase : serial::Kind::Sales;
    document.docRefNo = header_.REFNO;
    document.depotRefNo = header_.DEPOREFNO;
    // The first test wins: a window without a registry key gets 9 whatever its kind. After that
    // the kind decides, and 8 is what remains for all others.
    document.docTypeCode = registryKey().isEmpty()                      ? 9
                           : DocKind == stock::DocKind::AlisIrsaliyesi  ? 5
                           : DocKind == stock::DocKind::AlisFaturasi    ? 6
                           : DocKind == stock::DocKind::SatisIrsaliyesi ? 7
                                                                        : 8;
    TSeriNoFrm w(tr_.database(), source, document, this);
    if (w.load())
        TSeriNoFrm::runner()(w);
    // Runs even if the window could not load, so the lock and the warning always match the stored
    // numbers.
    refreshSerialState();
}

void TIrsFatFrm::RecalcDocumentDiscount()
{
    totals_.recalcDocumentDiscount();
    showTotals();
}

// The result tells the totals bar whether the value was taken. On a refusal showTotals() puts the
// discount still in force back into the boxes.
bool TIrsFatFrm::setDiscountPercent(const db::ExactDouble& percent)
{
    if (const auto refused = DocumentTotals::discountRefusal(percent)) {
        core::showRefusal(*refused);
        showTotals();
        return false;
    }
    totals_.setDiscountPercent(percent);
    showTotals();
    return true;
}

// Tries the amount on a copy, and totals_ is replaced when both checks have passed. An amount of
// 50 off a base of 200 is held as 25 percent.
bool TIrsFatFrm::setDiscountAmount(const Decimal& amount)
{
    const bool vatInclusive = lines_->vatInclusive();
    // The amount is held as the percentage it comes to: that is what must stay below 100. An
    // amount whose percentage cannot be computed is told in Turkish, and nothing changes.
    DocumentTotals tried = totals_;
    if (!core::refuseAmountOverflow(
            QStringLiteral("İskonto"), [&] { tried.setDiscountAmount(amount, vatInclusive); },
            [this] { showTotals(); }))
        return false;
    // An amount off a subtotal of 0 is at or above it: refused, never read as no discount.
    const db::ExactDouble percent = amount.sign() > 0 && !(tried.discountPercent().sign() > 0)
                                        ? db::ExactDouble(100)
                                        : tried.discountPercent();
    // An amount of 10 on a base of 0 arrives here as 100 and is refused like any discount that
    // takes the whole sum. An amount of 0 gives 0 percent and passes, which is how a discount is
    // removed.
    if (const auto refused = DocumentTotals::discountRefusal(percent)) {
        core::showRefusal(*refused);
        showTotals();
        return false;
    }
    totals_ = tried;
    showTotals();
    return true;
}

void TIrsFatFrm::showTotals()
{
    totalsBar_->showTotals(totals_);
}

// Keeps one free line at the end for the next entry. It may be called as often as needed: the row
// it adds has no stock yet, so a second call finds it and adds nothing.
void TIrsFatFrm::ensureTrailingLine()
{
    MemTable* t = lines_->table();
    const int count = t->recordCount();
    if (count == 0 ||
        t->valueAt(count - 1, t->fieldIndex(QStringLiteral("STOKREFNO"))).toInt() > 0) {
        lines_->appendLine();
    }
}

void TIrsFatFrm::logVolumes(int row)
{
    // The log list belongs to a stored document: an unsaved one is saved by the user first,
    // so the list never points at a header that may not be kept.
    if (header_.REFNO <= 0) {
        ShowMsgBox(logVolumesNeedSavedDocumentMessage(), QStringLiteral("Dikkat"));
        return;
    }
    if (!DocKind)
        return; // a stored document always has its kind
    // An empty result means there is nothing to take over, and the line keeps its quantity and
    // price.
    const auto values = TTomrukFrm::run(this, tr_, *DocKind, header_.REFNO);
    if (!values)
        return;
    lines_->setQuantity(row, values->MIKTAR);
    lines_->setLinePrice(row, values->BFIYAT);
}

// Carries out a command for the current line, chosen by its text. Most commands need a stock on
// the line; without it their test fails, no other branch matches and nothing happens. Separating
// the VAT and the stock list work without one.
void TIrsFatFrm::lineCommand(const QString& command)
{
    const QModelIndex index = lineGrid_->view()->currentIndex();
    if (!index.isValid())
        return;
    const int row = index.row();
    MemTable* t = lines_->table();
    const int stock = t->valueAt(row, t->fieldIndex(QStringLiteral("STOKREFNO"))).toInt();
    if (command == QStringLiteral("Vergi Ayır")) {
        lines_->separateVat(row);
    } else if (command == QStringLiteral("Fiyat Gör") && isSalesKind() && stock > 0) {
        if (const std::optional<Decimal> price = TFiyatGorFrm::askPrice(tr_, stock, this))
            lines_->applyViewerPrice(row, *price); // a zero price changes nothing
    } else if (command == QLatin1String("Alternatif Birimli Miktar") && stock > 0) {
        const LineStock* s = lookups_.stock(stock);
        TBirimCevirFrm converter(tr_, stock, s ? s->STOKADI : QString(), this);
        if (const std::optional<Decimal> quantity = converter.run())
            lines_->applyDialogQuantity(row, *quantity);
    } else if (command == QStringLiteral("Alan - Çevre Hesabı") && stock > 0) {
        // A line with no shape or calculation chosen passes -1, because 0 could be a real choice.
        const QVariant kind = t->valueAt(row, t->fieldIndex(QStringLiteral("ALCEV")));
        const QVariant shape = t->valueAt(row, t->fieldIndex(QStringLiteral("GEO")));
        TGeometriFrm geo(shape.isNull() ? -1 : shape.toInt(), kind.isNull() ? -1 : kind.toInt(),
                         this);
        if (const std::optional<GeometryChoice> g = geo.run())
            lines_->applyGeometry(row, g->calcKind, g->shape, g->dim1, g->dim2,
                                  measure::measured(g->area), measure::measured(g->perimeter));
    } else if (command == QStringLiteral("İskonto") && stock > 0) {
        lineGrid_->placeOver(discountPanel_);
        discountPanel_->open(row);
    } else if (command == QStringLiteral("KDV Oranı") && stock > 0) {
        lineGrid_->placeOver(vatPanel_);
        vatPanel_->open(row);
    } else if (command == QStringLiteral("Orman Emvali İşlemleri") && stock > 0) {
        // The log list fills in the quantity, so it opens from the quantity cell alone.
        if (lineGrid_->controller().columnAt(index.column()) == Column::Quantity)
            logVolumes(row);
    } else if (command == QLatin1String("Stok Detay Bilgisi") && stock > 0) {
        TStkDetayFrm detail(tr_, stock, this);
        detail.exec();
    } else if (command == QLatin1String("Stok Listesi")) {
        // The stock list opens from the barcode and the name cells; in any other column the key
        // does nothing.
        const std::optional<Column> column = lineGrid_->controller().columnAt(index.column());
        if (column != Column::Barcode && column != Column::StockName)
            return;
        const std::optional<int> picked = TStkListFrm::pickStock(tr_, this);
        // Read again before the picked stock is used, so one that was just added in the list is
        // known when chooseStock() looks at it.
        lookups_.refresh(tr_);
        if (picked)
            lines_->chooseStock(row, *picked); // the cursor follows stockEntered
    }
}

// Leaving the account box starts the search, and that event still goes on to the box. The two keys
// in the price cell are swallowed instead, so "*" and "+" do not end up as typed text.
bool TIrsFatFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == accountCombo_ && event->type() == QEvent::FocusOut)
        numberAndFind();
    if (watched == lineGrid_->view() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool inPrice = lineGrid_->controller().currentColumn() == Column::Price;
        // Comparing the text rather than the key code accepts the sign from the main keyboard and
        // from the number pad alike.
        if (inPrice && key->text() == QLatin1String("*")) {
            lineCommand(QStringLiteral("İskonto"));
            return true;
        }
        if (inPrice && key->text() == QLatin1String("+")) {
            lineCommand(QStringLiteral("KDV Oranı"));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Decides what opens when the cursor comes to a cell: the discount panel at a price that has one,
// the colour/size panel at a quantity that needs splits.
void TIrsFatFrm::cellEntered(int row, Column column)
{
    MemTable* t = lines_->table();
    const int stock = t->valueAt(row, t->fieldIndex(QStringLiteral("STOKREFNO"))).toInt();
    if (column == Column::Price) {
        lines_->enterPriceCell(row);
        const db::ExactDouble price =
            db::ExactDouble::fromVariant(t->valueAt(row, t->fieldIndex(QStringLiteral("BFIYAT"))));
        // The move waits until the current change of cell is finished. The free line is ensured
        // first, so that row + 1 exists: from row 4 the cursor goes to the barcode of row 5. A
        // price of 0 stops here so that the clerk can type one.
        if (QuickSale && price.sign() > 0) {
            // The quick sale takes the list price as it is and goes on to the next line.
            QTimer::singleShot(0, this, [this, row] {
                ensureTrailingLine();
                lineGrid_->controller().setCurrent(row + 1, Column::Barcode);
            });
            return;
        }
        if (lines_->discount(row)) {
            lineGrid_->placeOver(discountPanel_);
            discountPanel_->open(row);
        }
        return;
    }
    const CompanySettingsRecord& cs = session().CompanySettings;
    if (column == Column::Quantity && stock > 0 && (cs.RENKVAR == 1 || cs.BEDENVAR == 1)) {
        const LineStock* s = lookups_.stock(stock);
        // Both the company setting and the stock's own flag must be on. A stock tracked by size
        // alone opens the panel with sizes and no colours.
        const bool colour = s && s->RENKTAKIP == 1 && cs.RENKVAR == 1;
        const bool size = s && s->BEDENTAKIP == 1 && cs.BEDENVAR == 1;
        if (colour || size) {
            lineGrid_->placeOver(colourSizePanel_);
            colourSizePanel_->open(row, colour, size);
            return;
        }
    }
    colourSizePanel_->hide();
}

// The new rate reaches the line context and the totals after the lines have accepted it. The bar
// shows it from the start and is set back on a refusal.
void TIrsFatFrm::setAlternateRate(const Rate& rate)
{
    const Rate previous = lines_->context().alternateRate;
    totalsBar_->setRate(rate);
    if (rate == previous)
        return;
    // With no lines, or with a rate that is not above zero, there is nothing to convert, so the
    // rate is taken without a question.
    if (!lines_->totalsLines().isEmpty() && rate > Rate()) {
        const int answer = ShowMsgBox(
            QStringLiteral("ALTERNATİF DÖVİZ KURUNDA DEĞİŞİKLİK YAPTINIZ\r YENİ KURA GÖRE BİRİM "
                           "FİYATLAR AYARLANACAK  \r   EVET   - BİRİM FİYATLARI DEĞİŞTİR        \r"
                           "   HAYIR - DÖVİZ BİRİM FİYATLARI DEĞİŞTİR   "),
            QStringLiteral("DİKKAT"), 0, 0, MsgDlgType::Confirmation,
            MsgDlgButton::Yes | MsgDlgButton::No);
        // Yes changes the unit prices and keeps the currency prices; every other answer, closing
        // the box included, does the reverse.
        if (!lines_->changeAlternateRate(rate, answer == mrYes)) {
            totalsBar_->setRate(previous); // the refused rate is not kept
            return;
        }
    } else {
        lines_->context().alternateRate = rate;
    }
    totals_.setAlternateRate(rate, session().CompanySettings.DVZKULLANIM == 1);
    showTotals();
}

// The rates belong to a stored invoice, so waybills and unsaved documents are turned away with a
// message. With an empty number box it returns without one.
void TIrsFatFrm::documentRates()
{
    if (!tradekind::isInvoiceWindowKind(DocKind)) {
        ShowMsgBox(
            QStringLiteral("İrsaliye İçin Kur Bilgisi Girilemez. Faturasını Oluşturunca Giriniz !"),
            QStringLiteral("Dikkat"));
        return;
    }
    if (numberEdit_->text().trimmed().isEmpty())
        return;
    if (header_.REFNO == 0) {
        ShowMsgBox(QStringLiteral("Evrak Kayıt Edilmeden Kur Bilgisi Girilemez"),
                   QStringLiteral("Dikkat"));
        return;
    }
    {
        TEvrKurFrm rates(tr_, QStringLiteral("IRSFAT"), header_.REFNO, this);
        rates.exec();
    }
    const CompanySettingsRecord& cs = session().CompanySettings;
    if (cs.DVZKULLANIM != 1)
        return;
    // The rate is read back after the window has closed, as the clerk may have changed it. A new
    // one goes through setAlternateRate(), which asks how the prices should follow; if none is
    // found the current rate stays.
    const auto rate = EvrakKuru::invoiceRate(tr_, header_.REFNO, cs.ALTERDVZ, documentDate());
    if (rate && *rate != lines_->context().alternateRate)
        setAlternateRate(*rate);
}

void TIrsFatFrm::laterCommand(const QString& command)
{
    const bool invoiceWindow = tradekind::isInvoiceWindowKind(DocKind) || QuickSale;
    if (command == QStringLiteral("İrsaliye Seçimi")) {
        if (!invoiceWindow)
            return; // the waybill windows do not offer it
        // Judged by the stored type in header_, not by the window's kind: an invoice that came
        // from a waybill cannot take another.
        if (tradekind::isInvoicedWaybill(stock::docKindOf(header_.TIPI))) {
            ShowMsgBox(QStringLiteral("Bu fatura'nın irsaliyesi zaten mevcut"),
                       QStringLiteral("Dikkat"));
            return;
        }
        openWaybillSelection(*this, tr_);
        return;
    }
    // Serial numbers work on a saved document only.
    if (command == QStringLiteral("Ürün Seri No Bilgileri") && header_.REFNO <= 0)
        return;
    ShowMsgBox(moduleNotAvailableMessage(), moduleNotAvailableCaption());
}

// Works for sales invoices that have at least one line; otherwise the key does nothing.
void TIrsFatFrm::missingDeliveries()
{
    if (DocKind != stock::DocKind::SatisFaturasi || lines_->totalsLines().isEmpty())
        return;
    lineGrid_->placeOver(missingPanel_);
    missingPanel_->open();
}

// Gives one row of text per active memo, in the form type, arrow, date as dd.MM.yyyy, memo text.
// With no memos the result is empty, and accountChanged() shows no tip.
QString TIrsFatFrm::accountMemos(int cariRefNo) const
{
    QStringList memos;
    for (const CariMemo& m : CrmStore::activeMemos(tr_, cariRefNo))
        memos << m.MEMTIPI + QStringLiteral(" -> ") +
                     m.TARIH.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" ") + m.MEMO;
    return memos.join(QLatin1Char('\n'));
}

// The context is updated on every change, but the memos are read and shown only for a real account
// in a visible window, so filling the boxes before the window opens brings up no tip.
void TIrsFatFrm::accountChanged()
{
    const int account = accountCombo_->currentData().toInt();
    lines_->context().cariRefNo = account;
    if (account <= 0 || !isVisible())
        return;
    const QString memos = accountMemos(account);
    // Escaping comes before the line breaks are turned into markup; the other way round the breaks
    // themselves would be escaped and shown as text. A "<" in a memo thus appears as typed.
    if (!memos.isEmpty())
        QToolTip::showText(
            accountCombo_->mapToGlobal(QPoint(0, accountCombo_->height())),
            QStringLiteral("<b>Bilgi</b><br/>") +
                memos.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br/>")),
            accountCombo_, QRect(), 4000);
}

void TIrsFatFrm::closeEvent(QCloseEvent* event)
{
    // Only a registered instance gives up its row, by its own key.
    ModuleWindow::closeEvent(event);
    QuickSale = false;
}

void TIrsFatFrm::changeEvent(QEvent* event)
{
    // The lookups follow what other windows changed while this one was in the background.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && prepared_)
        refreshLookups();
    QWidget::changeEvent(event);
}
