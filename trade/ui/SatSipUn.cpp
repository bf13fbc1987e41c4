/*
 * Runs the order window for sales and purchase orders: what is typed into the boxes and the line
 * grid goes into an OrderEditor, and the window is redrawn from that editor. The widgets exist
 * from the constructor on, the editor only from prepare, which the first show or an earlier
 * opening call runs. An action typically reads the header boxes into the editor, lets the editor
 * work, shows the messages from takeTold and redraws header and lines. While code fills the boxes,
 * filling_ keeps the handlers that check it from taking the new text as typing. typingStored marks
 * the moments when nothing typed is pending.
 */
#include "trade/ui/SatSipUn.h"
#include "stock/ui/LedgerDocuments.h"

#include "core/DocumentSeries.h"
#include "core/ui/ReportPreviewing.h"
#include "core/ui/RowDeleteKey.h"
#include "core/ui/TypedNumberBox.h"
#include "core/ui/UnsavedTyping.h"
#include "core/ui/WindowGate.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/DocumentNavigator.h"

#include "core/MasterLookups.h"
#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/SeriesNumberEdits.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "finance/CrmStore.h"
#include "finance/ui/CariListUn.h"
#include "finance/ui/CrmUn.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/LineGrid.h"
#include "platform/ui/NumberEditing.h"
#include "platform/ui/WindowOwnership.h"
#include "platform/ui/report/Report.h"
#include "stock/ui/GeometriUn.h"
#include "stock/ui/StkListUn.h"
#include "trade/ui/IrsFatUn.h"
#include "trade/ui/OrderPrint.h"
#include "trade/ui/SipKapatUn.h"
#include "trade/ui/SiparisListUn.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

using finance::CariMemo;
namespace CrmStore = finance::CrmStore;
namespace order = trade::order;
using trade::IrsFatDocument;
using trade::LineAccount;
using trade::LineDepot;
using trade::LineStock;
using trade::OrderEditor;
using trade::OrderGridLine;
using trade::OrderHeader;
using trade::OrderTotals;

namespace {

// The order's number as typed into "Sipariş Seri -Sıra No": a whole number.
core::NumberField orderNumberField()
{
    return core::documentNumberField(QStringLiteral("Sipariş Seri -Sıra No"),
                                     platform::NumberRule::whole());
}

const QString kDikkat = QStringLiteral("Dikkat");

// Prices and measures: ",0.00###"; quantities as in every document grid (formatQuantity).
QString detailText(const db::Decimal& v)
{
    return platform::formatNumber(v, QStringLiteral(",0.00###"));
}

// A line's price with every decimal it holds (one derived from a typed amount has more).
QString priceText(const db::ExactDouble& v)
{
    return platform::formatNumber(v, QStringLiteral(",0.00###"));
}

// A null measure gives an empty cell, so it stays distinct from a measure of zero, which is shown
// as a number.
QString optionalText(const QVariant& v)
{
    return v.isNull() ? QString() : detailText(db::Decimal::fromVariant(v));
}

// The rate box shows four decimals; the order keeps its rate whole (a day's rate may have six).
QString rateBoxText(const db::Rate& rate)
{
    // A rate of zero or less leaves the box empty. A rate of 32.123456 is shown rounded to four
    // decimals, as 32.1235, so the box text alone cannot give the order's rate back; the rate
    // handler in buildUi compares texts for that reason.
    return rate > db::Rate() ? platform::editableNumberText(db::Decimal::roundedFrom(rate))
                             : QString();
}

// A measure cell's text the cell has taken (core::typedTextTaken): null when empty.
QVariant typedOptional(const QString& text, const core::NumberField& field)
{
    // Text of blanks only counts as empty and clears the measure, where reading it as a number
    // would store a value instead.
    if (text.trimmed().isEmpty())
        return {};
    return core::typedNumber(text, field).toDouble();
}

// The columns for every company setting are listed, including those a company does not use.
// prepare hides the unused ones, so the rest of the window can address a cell by its Column
// whether or not it is on screen.
QVector<platform::LineColumn> lineColumns()
{
    using C = TSatSipFrm::Column;
    using platform::LineColumn;
    return {LineColumn(C::Barcode, QStringLiteral("Barkodu")).fitting(longestBarcodeSample()),
            LineColumn(C::StockName, QStringLiteral("Stok Adı")).stretched(),
            LineColumn(C::Formula, QStringLiteral("Miktar Hesabı")),
            LineColumn(C::Width, QStringLiteral("En (cm)")).typedAs(platform::NumberRule{}),
            LineColumn(C::Length, QStringLiteral("Boy (cm)")).typedAs(platform::NumberRule{}),
            LineColumn(C::Count, QStringLiteral("Adet (mm)")).typedAs(platform::NumberRule{}),
            LineColumn(C::Quantity, QStringLiteral("Miktar")).typedAs(platform::NumberRule{}),
            LineColumn(C::CurrencyPrice, QStringLiteral("Döviz B.Fiyat"))
                .typedAs(platform::NumberRule{}),
            LineColumn(C::Price, QStringLiteral("Birim Fiyat")).typedAs(platform::NumberRule{}),
            // Typed as in the invoice: Enter in the price stops here before the next line.
            LineColumn(C::Amount, QStringLiteral("Tutar")).typedAs(platform::NumberRule{}),
            LineColumn(C::Discount, QStringLiteral("S. İskontosu")).readOnly()};
}

} // namespace

// Only builds widgets and connects them; the editor and the lookups wait for prepare.
// WA_DeleteOnClose makes closing destroy the window, so it has to be created with new, and a
// caller must not use its pointer after the close.
TSatSipFrm::TSatSipFrm(db::Transaction& tr, int orderType, QWidget* parent)
    : QWidget(parent), tr_(tr), orderType_(orderType)
{
    setObjectName(QStringLiteral("SatSipFrm"));
    setWindowTitle(QStringLiteral("Sipariş İşlemleri"));
    setWindowFlags(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    buildUi();
    core::askBeforeLeavingTyping(this);
}

// Defined here, where OrderEditor is a complete type, because the std::unique_ptr in editor_ needs
// the whole type to delete it.
TSatSipFrm::~TSatSipFrm() = default;

// The column where typing goes on once a line has its stock. It follows the same settings by which
// prepare hides columns, in the order formula, width, quantity, so the cursor does not land in a
// hidden cell. With both MIKTARHESABI and EBA at 1, the formula wins.
TSatSipFrm::Column TSatSipFrm::firstEntryColumn() const
{
    const core::CompanySettingsRecord& cs = core::session().CompanySettings;
    return cs.MIKTARHESABI == 1 ? Column::Formula : cs.EBA == 1 ? Column::Width : Column::Quantity;
}

// Starts at 860 pixels and adds room for the optional columns that prepare leaves visible. With
// EBA and DVZKULLANIM at 1 and MIKTARHESABI at 0 the width is 860 + 183 + 90 = 1133; with the
// three of them on it is 1233. A change of the columns shown in prepare needs its counterpart
// here.
int TSatSipFrm::designedWidth(const core::CompanySettingsRecord& cs)
{
    int width = 860;
    if (cs.MIKTARHESABI == 1)
        width += 100;
    if (cs.EBA == 1)
        width += 183;
    if (cs.DVZKULLANIM == 1)
        width += 90;
    return width;
}

// Builds the window from top to bottom; the order of the calls is both the order on screen and the
// order in which the widgets are created. Handlers connected here may use editor_, which is still
// null at this point, so nothing in this method may call into it directly.
void TSatSipFrm::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    const trade::OrderMenu menu = trade::OrderMenu::build(this);
    labelAction_ = menu.labels;
    connect(menu.list, &QAction::triggered, this, &TSatSipFrm::orderList);
    connect(menu.closing, &QAction::triggered, this, &TSatSipFrm::orderClosing);
    layout->setMenuBar(menu.bar);

    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("TitleLabel"));
    title_->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold; color: #1f3b73;"));
    subtitle_ = new QLabel(this);
    layout->addWidget(title_);
    layout->addWidget(subtitle_);

    head_ = trade::OrderHeaderBoxes::build(this);
    layout->addLayout(head_.layout);

    lines_ = new platform::LineGrid<Column>(lineColumns(), QStringLiteral("KalemGrid"), this);
    grid_ = lines_->table();
    layout->addWidget(grid_, 1);

    discount_ = trade::OrderDiscountGroup::build(this);
    layout->addWidget(discount_.box);
    // Finishing the discount text applies it to the line for which the group was opened, not to
    // the grid's current line, which may have changed since. A hidden group or a row of -1 applies
    // nothing.
    connect(discount_.text, &QLineEdit::editingFinished, this, [this] {
        if (discountRow_ >= 0 && discount_.box->isVisible())
            discountEntered(discountRow_, discount_.text->text());
    });

    totals_ = trade::OrderTotalBoxes::build(this);
    layout->addLayout(totals_.totals);
    layout->addWidget(totals_.currencyBox);
    totals_.currencyBox->hide();

    const trade::OrderButtons buttons = trade::OrderButtons::build(this);
    layout->addLayout(buttons.layout);
    connect(buttons.navigator, &DocumentNavigator::editRequested, this, &TSatSipFrm::editOrder);
    connect(buttons.navigator, &DocumentNavigator::cancelRequested, this, &TSatSipFrm::cancelEdit);
    connect(buttons.navigator, &DocumentNavigator::refreshRequested, this, &TSatSipFrm::refresh);
    // newOrder itself replaces the order without asking, so the question about unsaved typing has
    // to come first, here at the button.
    connect(buttons.newOrder, &QPushButton::clicked, this, [this] {
        if (core::mayClearTyping(this))
            newOrder();
    });
    connect(buttons.remove, &QPushButton::clicked, this, &TSatSipFrm::deleteOrder);
    connect(buttons.save, &QPushButton::clicked, this, &TSatSipFrm::save);
    connect(buttons.print, &QPushButton::clicked, this, &TSatSipFrm::print);
    connect(buttons.invoice, &QPushButton::clicked, this, [this] { invoice(); });
    connect(buttons.ok, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(trade::buildOrderStatusBar(this));

    // The combo boxes are connected to activated, which Qt sends only for a choice by the user.
    // Setting an index from code, as showHeader and fillLookups do, therefore does not run these
    // handlers.
    connect(head_.account, QOverload<int>::of(&QComboBox::activated), this,
            [this] { setAccount(head_.account->currentData().toInt()); });
    connect(head_.tope, QOverload<int>::of(&QComboBox::activated), this, [this] { readHeader(); });
    connect(head_.vatMode, QOverload<int>::of(&QComboBox::activated), this,
            [this] { setVatMode(head_.vatMode->currentData().toInt()); });
    connect(totals_.rate, &QLineEdit::editingFinished, this, [this] {
        if (filling_)
            return;
        // Leaving the box unchanged keeps the order's whole rate.
        const db::Rate current = editor_->header().KUR;
        const QString text = totals_.rate->text();
        const core::NumberField field{QStringLiteral("Alternatif Döviz Kuru"),
                                      platform::NumberRule{false, 4}};
        // The text is compared with the shown form of the rate before it is read. With a rate of
        // 32.123456 the box holds 32.1235; passing through it without typing keeps 32.123456,
        // where reading the text would make the rate 32.1235 and bring up the question about
        // changed prices.
        if (text == rateBoxText(current)) {
            setAlternateRate(current);
        } else if (core::typedTextTaken(text, field, core::TypedKind::Rate)) {
            setAlternateRate(core::typedRate(text, field));
        } else {
            totals_.rate->setFocus(); // the text stays for correction
        }
    });
    lines_->onTyped([this](int row, Column c, const QString& text) { typeCell(row, c, text); });
    // Enter in the price cell, as opposed to typing a price, which goes through typeCell. If the
    // line still carries a discount after the editor has taken the price, the discount group opens
    // for it. The row check leaves out the free row at the bottom, which has no line behind it.
    lines_->onEntered([this](int row, Column c) {
        if (row < 0 || row >= editor_->lines().size())
            return;
        if (c == Column::Price) {
            editor_->enterPriceCell(row);
            showLines();
            if (editor_->lines()[row].line.ORAN > db::Decimal())
                lineCommand(QStringLiteral("İskonto"));
        }
    });
    grid_->installEventFilter(this);
    // The first function says which rows may be deleted: those with a line in the editor. The free
    // last row is not one of them, and before prepare there is no editor and so no row to delete.
    core::deleteRowWithControlDelete(
        grid_, [this](int row) { return editor_ && row < editor_->lines().size(); },
        [this](int row) {
            editor_->removeLine(row);
            showLines();
        });
    core::guardTypedNumber(head_.number, orderNumberField());
    // The boxes for series and number are watched by numbering_, which calls back into setSeries
    // and setNumber. The last function passed to followBoxes reports filling_, so that text set by
    // the window is not treated as typed.
    numbering_ = new SeriesNumberEdits(head_.series, this);
    numbering_->followBoxes(
        head_.number, [this](const QString& series) { setSeries(series); },
        [this](const QString& number) { setNumber(number); }, [this] { return filling_; });
    numbering_->isNew = [this] { return editor_ && !editor_->saved(); };
    numbering_->takeSeries = [this](const QString& series) { setSeries(series); };
    title_->installEventFilter(this);

    // F10 is bound twice, to the stock list in the grid and to the account list in the account
    // box. The context limits each to its own widget and that widget's children, which keeps the
    // two from clashing and lets the grid's one work while a cell editor is open.
    auto* stockList = new QShortcut(QKeySequence(Qt::Key_F10), grid_);
    stockList->setContext(Qt::WidgetWithChildrenShortcut);
    connect(stockList, &QShortcut::activated, this,
            [this] { lineCommand(QStringLiteral("Stok Listesi")); });
    auto* geometry = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_C), grid_);
    geometry->setContext(Qt::WidgetWithChildrenShortcut);
    connect(geometry, &QShortcut::activated, this,
            [this] { lineCommand(QStringLiteral("Alan - Çevre Hesabı")); });
    auto* accountList = new QShortcut(QKeySequence(Qt::Key_F10), head_.account);
    accountList->setContext(Qt::WidgetWithChildrenShortcut);
    // Shared by F10 in the account box and the menu command. The lookups are filled again before
    // the account is set, because an account added while the list was open would not be found in
    // the old box and setAccount would fall back to the blank entry.
    auto pickAccount = [this] {
        const std::optional<int> account = TCariListFrm::pickCari(tr_, this);
        fillLookups();
        if (account)
            setAccount(*account);
    };
    connect(accountList, &QShortcut::activated, this, pickAccount);
    connect(menu.accounts, &QAction::triggered, this, pickAccount);
}

// Does the work that needs the database and the company settings, once per window. It runs on the
// first show, and also from newOrder, openOrder, editOrder, cancelEdit and refresh, so an order
// can be opened in a window that has not been shown yet.
void TSatSipFrm::prepare()
{
    if (prepared_)
        return;
    // Set before the work starts, since newOrder at the end calls prepare again; with the flag set
    // later the two would call each other without end.
    prepared_ = true;
    const core::CompanySettingsRecord& cs = core::session().CompanySettings;
    editor_ = std::make_unique<OrderEditor>(tr_, orderType_, cs);
    const bool purchase = orderType_ == order::kPurchase;
    title_->setText(purchase ? QStringLiteral("Satınalma Sipariş İşlemleri")
                             : QStringLiteral("Satış Sipariş İşlemleri"));
    subtitle_->setText(purchase
                           ? QStringLiteral("Tedarikçilerden Ürün Temini Siparişi Giriş İşlemleri")
                           : QStringLiteral("Carilere Ait Sipariş Giriş İşlemleri"));
    head_.depotLabel->setText(purchase ? QStringLiteral("Siparişin Girileceği Depoyu Seçiniz")
                                       : QStringLiteral("Siparişin Çıkılacağı Depoyu Seçiniz"));
    // The default series of orders is kept under the administration program's order kind.
    numbering_->loadDefaultSeries(purchase ? QStringLiteral("Satınalma Sipariş İşlemleri")
                                           : QStringLiteral("Satış Sipariş İşlemleri"));
    lines_->setHidden(Column::Formula, cs.MIKTARHESABI != 1);
    for (const Column c : {Column::Width, Column::Length, Column::Count})
        lines_->setHidden(c, cs.EBA != 1);
    lines_->setHidden(Column::CurrencyPrice, cs.DVZKULLANIM != 1);
    // The discount column starts hidden, whatever the settings; showLines brings it in when the
    // editor reports a discount to show.
    lines_->setHidden(Column::Discount, true);
    totals_.currencyBox->setVisible(cs.DVZKULLANIM == 1);
    if (cs.DVZKULLANIM == 1 && cs.ALTERDVZ > 0) {
        // Without the abbreviation only the caption stays empty, so an error is told and the
        // window goes on opening.
        try {
            totals_.currencyName->setText(lookups::currencyAbbreviation(tr_, cs.ALTERDVZ));
        } catch (const db::DbError& e) {
            core::showError(e);
        }
    }
    resize(designedWidth(cs), 620);
    fillLookups();
    // The warehouse box starts on the first warehouse by name, or on the quick-sale one at a
    // point of sale.
    head_.depot->setCurrentIndex(head_.depot->count() > 1 ? 1 : 0);
    if (core::session().SalesPointRefNo > 0 && cs.HSDEPOREFNO > 0)
        setDepot(cs.HSDEPOREFNO);
    newOrder();
}

// Reads the lookups again and rebuilds the account and warehouse boxes. The choice is remembered
// by reference number, not by position, since added or renamed records shift the positions. On a
// database error the boxes are still rebuilt, from whatever lookups the editor holds.
void TSatSipFrm::fillLookups()
{
    filling_ = true;
    try {
        editor_->refreshLookups();
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    const int account = head_.account->currentData().toInt();
    const int depot = head_.depot->currentData().toInt();
    head_.account->clear();
    head_.account->addItem(QString(), 0);
    for (const LineAccount& a : editor_->lookups().accounts())
        head_.account->addItem(a.UNVANI, a.REFNO);
    head_.depot->clear();
    head_.depot->addItem(QString(), 0);
    for (const LineDepot& d : editor_->lookups().depots())
        head_.depot->addItem(d.DEPOADI, d.REFNO);
    // findData gives -1 for a record that is no longer in the list; qMax turns that into 0, the
    // blank entry with reference number 0.
    head_.account->setCurrentIndex(qMax(0, head_.account->findData(account)));
    head_.depot->setCurrentIndex(qMax(0, head_.depot->findData(depot)));
    filling_ = false;
}

void TSatSipFrm::showEvent(QShowEvent* event)
{
    prepare();
    QWidget::showEvent(event);
}

// Before this window goes, it gives up the invoice windows it owns. As its children they would be
// destroyed with it, since the window is deleted on close.
void TSatSipFrm::closeEvent(QCloseEvent* event)
{
    // Invoices made from this order stay open: they go over to the main window.
    for (const QPointer<TIrsFatFrm>& w : invoices_) {
        // The pointer is empty when the user has already closed that invoice window.
        if (!w)
            continue;
        QWidget* owner = moduleWindowOwner();
        // The owner offered may be this very window or something inside it, which is about to be
        // destroyed too. The invoice then becomes a window without a parent.
        if (owner == this || (owner && isAncestorOf(owner)))
            owner = nullptr;
        if (owner)
            ownBy(w, owner);
        else
            w->setParent(nullptr, w->windowFlags());
        // Qt hides a widget when setParent gives it a new parent, so the window has to be shown
        // again.
        w->show();
    }
    invoices_.clear();
    QWidget::closeEvent(event);
}

// Copies the boxes into the editor's header, and has to run before the editor acts on the order,
// or it would work with the old header. Three boxes are left out: price mode and rate go through
// setVatMode and setAlternateRate, because changing them can touch the lines, and the warehouse is
// read only when an invoice is made.
void TSatSipFrm::readHeader()
{
    // The boxes can be reached before prepare has made the editor.
    if (!editor_)
        return;
    OrderHeader& h = editor_->header();
    h.TARIH = head_.date->date();
    h.EVRAKSERI = core::seriesAsStored(head_.series->text());
    // A number the box refuses is not read: the header keeps what it had, and a save first
    // asks the box, which tells the clerk and keeps the text for correction.
    if (const auto number = core::typedDocumentNumber(head_.number->text(), orderNumberField()))
        h.EVRAKNO = *number;
    h.CARIREFNO = head_.account->currentData().toInt();
    h.ONAY = head_.approved->isChecked() ? 1 : 0;
    h.TOPE = head_.tope->currentData().toString();
    h.ACK = head_.note->text();
}

// The way back from readHeader: fills the boxes from the editor's header, including price mode and
// rate, which readHeader does not take. filling_ is held for the whole run, so the watched series,
// number and rate boxes do not report these texts as typed.
void TSatSipFrm::showHeader()
{
    filling_ = true;
    const OrderHeader& h = editor_->header();
    head_.date->setDate(h.TARIH.isValid() ? h.TARIH : QDate::currentDate());
    head_.series->setText(h.EVRAKSERI);
    // Written with 'f' and no decimals, because the default format of QString::number keeps six
    // digits and would turn 1234567 into 1.23457e+06.
    head_.number->setText(h.EVRAKNO.isNull() ? QString()
                                             : QString::number(h.EVRAKNO.toDouble(), 'f', 0));
    head_.account->setCurrentIndex(qMax(0, head_.account->findData(h.CARIREFNO)));
    head_.approved->setChecked(h.ONAY == 1);
    // The index stands for the stored value, so this line and the next depend on the order in
    // which the header boxes were filled: entry 1 is "T" here and KDVDAHIL = 1 below.
    head_.tope->setCurrentIndex(h.TOPE == QLatin1String("T") ? 1 : 0);
    head_.vatMode->setCurrentIndex(h.KDVDAHIL == 1 ? 1 : 0);
    head_.note->setText(h.ACK);
    totals_.rate->setText(rateBoxText(h.KUR));
    filling_ = false;
}

// Redraws the whole grid from the editor, followed by the totals. Grid row and index in the
// editor's lines are the same number, which typeCell, lineCommand and the row deletion rely on.
void TSatSipFrm::showLines()
{
    {
        // Held until the end of the inner block, so it covers the filling of the cells and is gone
        // before the totals are shown.
        const auto filling = lines_->filling();
        const auto& lines = editor_->lines();
        const int n = lines.size();
        lines_->setRowCount(n + 1); // a free row to type a new line into
        for (int row = 0; row < n; ++row) {
            const OrderGridLine& l = lines[row];
            lines_->setText(row, Column::Barcode, l.BARKOD);
            lines_->setText(row, Column::StockName, l.STOKADI);
            lines_->setText(row, Column::Formula, l.line.MIKTARHESAP);
            lines_->setText(row, Column::Width, optionalText(l.line.EN));
            lines_->setText(row, Column::Length, optionalText(l.line.BOY));
            lines_->setText(row, Column::Count, optionalText(l.line.ADET));
            lines_->setText(row, Column::Quantity, platform::formatQuantity(l.line.MIKTAR));
            lines_->setText(row, Column::CurrencyPrice, detailText(l.DVZTUTAR));
            lines_->setText(row, Column::Price, priceText(l.line.BFIYAT));
            lines_->setText(row, Column::Amount, platform::formatFixed(l.TUTAR(), 2));
            lines_->setText(row, Column::Discount, l.line.ORANTEXT);
        }
        lines_->setEmptyRow(n);
        // The window is widened by 80 only when the column changes from hidden to shown; later
        // redraws with the column already visible leave the width alone.
        if (editor_->discountShown() && lines_->isHidden(Column::Discount)) {
            lines_->setHidden(Column::Discount, false);
            resize(width() + 80, height());
        }
    }
    showTotals();
}

void TSatSipFrm::showTotals()
{
    const OrderTotals t = editor_->totals();
    totals_.subtotal->setText(platform::formatFixed(t.araToplam, 2));
    totals_.vat->setText(platform::formatFixed(t.kdv, 2));
    totals_.total->setText(platform::formatFixed(t.toplam, 2));
    totals_.alternateTotal->setText(platform::formatFixed(t.alternate, 4));
}

// Gives a total as it stands on screen, by its caption. A name other than the first two gives the
// order total.
QString TSatSipFrm::totalText(const QString& name) const
{
    if (name == QLatin1String("Ara Toplam"))
        return totals_.subtotal->text();
    if (name == QLatin1String("KDV"))
        return totals_.vat->text();
    return totals_.total->text();
}

void TSatSipFrm::newOrder()
{
    prepare();
    discount_.box->hide();
    // Orders are dated with the session's work date; today's date stands in when no valid work
    // date is set.
    editor_->newOrder(core::session().WorkDate.isValid() ? core::session().WorkDate
                                                         : QDate::currentDate());
    showHeader();
    showLines();
    // Comes after the boxes are filled, so that the fresh order counts as the starting point and
    // not as unsaved typing.
    core::typingStored(this);
    head_.date->setFocus();
}

// Shows a stored order in place of the current one, without asking about unsaved typing; the
// caller has to do that first, as orderList does. If the editor does not open the order, or the
// database fails, the window stays as it was.
void TSatSipFrm::openOrder(int refNo)
{
    prepare();
    try {
        if (!editor_->open(refNo))
            return;
    } catch (const db::DbError& e) {
        core::showError(e);
        return;
    }
    // Hidden before the redraw, so that the column shown for the previous order does not remain;
    // showLines shows it again if this order needs it.
    lines_->setHidden(Column::Discount, true);
    showHeader();
    showLines();
    core::typingStored(this);
}

// Asks the editor whether the order may be changed. Its messages are shown in either case, but the
// cursor moves to the date only when the answer is yes.
void TSatSipFrm::editOrder()
{
    prepare();
    const bool allowed = editor_->allowEdit();
    core::showRefusals(editor_->takeTold());
    if (allowed)
        head_.date->setFocus();
}

// Gives up what was typed and goes back to the editor's reverted order. On a database error the
// method returns before redrawing, so the typed text stays in the boxes and still counts as
// unsaved.
void TSatSipFrm::cancelEdit()
{
    prepare();
    discount_.box->hide();
    try {
        editor_->revert(core::session().WorkDate.isValid() ? core::session().WorkDate
                                                           : QDate::currentDate());
    } catch (const db::DbError& e) {
        core::showError(e);
        return;
    }
    if (editor_->saved())
        lines_->setHidden(Column::Discount, true);
    showHeader();
    showLines();
    core::typingStored(this);
}

// Reads accounts and warehouses again, then reverts the order through cancelEdit, so unsaved
// changes are dropped as well. The lookups come first, because showHeader can only select an
// account that is already in the box.
void TSatSipFrm::refresh()
{
    prepare();
    fillLookups();
    cancelEdit();
}

// Takes a series and lets the editor look for an order under it. The text is put in its stored
// form first and the header read from the boxes, so that the editor searches with the new series.
// The search may replace the whole order, which is why header and lines are both redrawn.
void TSatSipFrm::setSeries(const QString& series)
{
    filling_ = true;
    head_.series->setText(core::seriesAsStored(series));
    filling_ = false;
    readHeader();
    numbering_->lookUp([this] { editor_->seriesLeft(); });
    showHeader();
    showLines();
    if (editor_->saved())
        core::typingStored(this); // a stored order came up in place of what was typed
}

// The same path as setSeries, for the number. A text the number box refuses is not read by
// readHeader, so the search then runs with the number the header already had.
void TSatSipFrm::setNumber(const QString& number)
{
    filling_ = true;
    head_.number->setText(number);
    filling_ = false;
    readHeader();
    numbering_->lookUp([this] { editor_->numberLeft(); });
    showHeader();
    showLines();
    if (editor_->saved())
        core::typingStored(this);
}

// Chooses the account and, in a visible window, shows its active notes as a tooltip under the
// title. The account is already in the header when the notes are read, so an error there costs
// only the notes. An account missing from the box selects the blank entry.
void TSatSipFrm::setAccount(int cariRefNo)
{
    head_.account->setCurrentIndex(qMax(0, head_.account->findData(cariRefNo)));
    readHeader();
    if (cariRefNo <= 0 || !isVisible())
        return;
    // The customer's active notes, newest first.
    QStringList notes;
    try {
        for (const CariMemo& m : CrmStore::activeMemos(tr_, cariRefNo))
            notes << m.MEMTIPI + QLatin1Char(' ') + m.TARIH.toString(QStringLiteral("dd.MM.yyyy")) +
                         QLatin1Char(' ') + m.MEMO;
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    // The notes are joined with plain line breaks, escaped, and only then given <br/>. In the
    // other order the escaping would turn the breaks into visible text; without it, a "<" in a
    // note would be read as markup. The tooltip stays for four seconds.
    if (!notes.isEmpty())
        QToolTip::showText(title_->mapToGlobal(QPoint(0, title_->height())),
                           QStringLiteral("<b>Bilgi</b><br/>") +
                               notes.join(QLatin1Char('\n'))
                                   .toHtmlEscaped()
                                   .replace(QLatin1Char('\n'), QStringLiteral("<br/>")),
                           title_, QRect(), 4000);
}

void TSatSipFrm::setDepot(int depoRefNo)
{
    head_.depot->setCurrentIndex(qMax(0, head_.depot->findData(depoRefNo)));
}

void TSatSipFrm::setApproved(bool approved)
{
    head_.approved->setChecked(approved);
    readHeader();
}

// Switches the price mode through the editor, which gets core::ask for its question. When the
// editor does not take the change, the box, which already shows the clerk's choice, is set back to
// the mode in the header.
void TSatSipFrm::setVatMode(int mode)
{
    readHeader();
    if (!editor_->setVatIncluded(mode == 1, core::ask)) {
        filling_ = true;
        head_.vatMode->setCurrentIndex(editor_->header().KDVDAHIL == 1 ? 1 : 0);
        filling_ = false;
    }
    showLines();
}

// Takes a new rate for the alternative currency. With a stocked line, a rate above zero and a real
// change, the clerk chooses what follows it: Yes adjusts the unit prices, No the currency unit
// prices. Otherwise there is nothing to convert and the rate just goes into the header.
void TSatSipFrm::setAlternateRate(const db::Rate& rate)
{
    readHeader();
    const bool anyLine = std::any_of(editor_->lines().begin(), editor_->lines().end(),
                                     [](const OrderGridLine& l) { return l.line.STOKREFNO > 0; });
    if (anyLine && rate > db::Rate() && rate != editor_->header().KUR) {
        const int answer = core::ShowMsgBox(
            QStringLiteral("ALTERNATİF DÖVİZ KURUNDA DEĞİŞİKLİK YAPTINIZ\r YENİ KURA GÖRE BİRİM "
                           "FİYATLAR AYARLANACAK  \r   EVET   - BİRİM FİYATLARI DEĞİŞTİR        \r"
                           "   HAYIR - DÖVİZ BİRİM FİYATLARI DEĞİŞTİR   "),
            QStringLiteral("DİKKAT"), 0, 0, core::MsgDlgType::Confirmation,
            core::MsgDlgButton::Yes | core::MsgDlgButton::No);
        editor_->changeAlternateRate(rate, answer == core::mrYes);
        core::showRefusals(editor_->takeTold());
    } else {
        editor_->header().KUR = rate;
    }
    showLines();
}

// Takes a typed cell into the editor. The steps are ordered so that a refused or unchanged text
// leaves the lines alone: the number is checked before a line is added, and the grid is redrawn
// from the editor at the end, which also replaces the raw text with the formatted value.
void TSatSipFrm::typeCell(int row, Column c, const QString& text)
{
    if (row < 0)
        return;
    readHeader();
    // A number the cell cannot take is told, and its editor opens again on the text as typed.
    const bool numberCell = c == Column::Quantity || c == Column::CurrencyPrice ||
                            c == Column::Price || c == Column::Amount || c == Column::Width ||
                            c == Column::Length || c == Column::Count;
    const core::NumberField field{lines_->caption(c)};
    // The shown price left as it is changes nothing, even with more decimals than a typed one.
    if (c == Column::Price && row < editor_->lines().size() &&
        text == priceText(editor_->lines()[row].line.BFIYAT))
        return;
    if (numberCell && !core::typedTextTaken(text, field)) {
        // The redraw puts the old value back in the cell; only then is the editor opened again
        // with the refused text, since a redraw afterwards would work against the open editor.
        showLines();
        core::reopenForCorrection(grid_, row, lines_->index(c), text);
        return;
    }
    bool stockFound = false;
    try {
        // A row past the last line is the free row. Leaving it empty adds nothing; text in it adds
        // a line first, and row then becomes the index of that line for the rest of the method.
        if (row >= editor_->lines().size()) {
            if (text.trimmed().isEmpty())
                return;
            row = editor_->appendLine();
        }
        switch (c) {
        case Column::Barcode:
            stockFound = editor_->barcodeEntered(row, text.trimmed());
            break;
        case Column::StockName:
            editor_->stockNameEntered(row, text);
            break;
        case Column::Formula:
            editor_->setFormula(row, text.trimmed());
            break;
        case Column::Width:
            editor_->setMeasure(row, QStringLiteral("EN"), typedOptional(text, field));
            break;
        case Column::Length:
            editor_->setMeasure(row, QStringLiteral("BOY"), typedOptional(text, field));
            break;
        case Column::Count:
            editor_->setMeasure(row, QStringLiteral("ADET"), typedOptional(text, field));
            break;
        case Column::Quantity:
            editor_->setQuantity(row, core::typedNumber(text, field));
            break;
        case Column::CurrencyPrice:
            editor_->setCurrencyPrice(row, core::typedNumber(text, field));
            break;
        case Column::Price:
            editor_->setPrice(row, core::typedNumber(text, field));
            break;
        case Column::Amount:
            editor_->typeAmount(row, core::typedNumber(text, field));
            break;
        case Column::Discount:
            break;
        }
    } catch (const db::DbError& e) {
        // The method goes on after an error, because a line may already have been added and the
        // grid has to show what the editor now holds.
        core::showError(e);
    }
    core::showRefusals(editor_->takeTold()); // a value that did not fit was undone
    showLines();
    // A known barcode goes on to the line's first entry column.
    if (stockFound)
        lines_->table()->goOnAfterEditing([this, row] {
            // This runs only after the cell editor has finished, so the row is checked again in
            // case the grid has become shorter in the meantime.
            if (row < grid_->rowCount())
                lines_->setCurrent(row, firstEntryColumn());
        });
}

// Applies a discount text to one line. The undiscounted price comes from its own box, or from the
// editor when that box is empty. A discount the editor refuses is cleared for another try, and the
// line is not redrawn.
void TSatSipFrm::discountEntered(int row, const QString& text)
{
    if (row < 0 || row >= editor_->lines().size())
        return;
    // An empty box leaves the line's own price undiscounted; a refused text is corrected first.
    const core::NumberField grossField{QStringLiteral("İskontosuz B. Fiyat")};
    if (!core::typedTextTaken(discount_.gross->text(), grossField)) {
        discount_.gross->setFocus();
        return;
    }
    const db::Decimal gross = discount_.gross->text().trimmed().isEmpty()
                                  ? editor_->grossPrice(row)
                                  : core::typedNumber(discount_.gross->text(), grossField);
    const bool taken = editor_->setDiscountText(row, text, gross);
    core::showRefusals(editor_->takeTold());
    if (!taken) {
        discount_.text->clear();
        discount_.text->setFocus();
        return;
    }
    const trade::OrderLine& l = editor_->lines()[row].line;
    discount_.discounted->setText(priceText(l.BFIYAT));
    // The line's price is rounded to a Decimal before the subtraction, so that both sides have the
    // same precision. A gross price of 120 and a discounted price of 108 show 12.
    discount_.amount->setText(detailText(gross - l.BFIYAT.rounded()));
    showLines();
}

// Runs a command named by its text on the grid's current row. The stock list also works on the
// free row, where it adds a line; the other two need a line that already has a stock.
void TSatSipFrm::lineCommand(const QString& command)
{
    const int row = grid_->currentRow();
    const std::optional<Column> c = lines_->currentColumn();
    if (command == QLatin1String("Stok Listesi")) {
        // With no current column the optional is empty and differs from both values, so the
        // command ends here in that case too.
        if (c != Column::Barcode && c != Column::StockName)
            return;
        const std::optional<int> stock = TStkListFrm::pickStock(tr_, this);
        // Done even when nothing was picked, since the records may have been changed while the
        // list was open.
        fillLookups();
        if (!stock || row < 0)
            return;
        readHeader();
        const int line = row < editor_->lines().size() ? row : editor_->appendLine();
        editor_->chooseStock(line, *stock);
        core::showRefusals(editor_->takeTold());
        showLines();
        lines_->setCurrent(line, firstEntryColumn());
        return;
    }
    if (row < 0 || row >= editor_->lines().size() || editor_->lines()[row].line.STOKREFNO <= 0)
        return;
    if (command == QLatin1String("Alan - Çevre Hesabı")) {
        if (c != Column::Quantity)
            return;
        const trade::OrderLine& l = editor_->lines()[row].line;
        std::optional<GeometryChoice> g;
        {
            // A line without a stored shape or calculation kind passes -1, which keeps it apart
            // from a stored 0. The dialog lives only in this block and is gone before its result
            // is applied.
            TGeometriFrm geo(l.GEOMETRI.isNull() ? -1 : l.GEOMETRI.toInt(),
                             l.ALCEV.isNull() ? -1 : l.ALCEV.toInt(), this);
            g = geo.run();
        }
        // The dialog hands binary values: they enter at their four decimals.
        if (g)
            editor_->applyGeometry(row, g->calcKind, g->shape, g->dim1, g->dim2,
                                   measure::measured(g->area), measure::measured(g->perimeter));
        core::showRefusals(editor_->takeTold());
        showLines();
    } else if (command == QLatin1String("İskonto")) {
        // Remembered for the discount box, whose handler applies the text to this row even if the
        // current row has moved by then.
        discountRow_ = row;
        const trade::OrderLine& l = editor_->lines()[row].line;
        const db::Decimal gross = editor_->grossPrice(row);
        discount_.gross->setText(platform::editableNumberText(gross));
        discount_.text->setText(l.ORANTEXT);
        discount_.quantity->setText(platform::formatQuantity(l.MIKTAR));
        discount_.discounted->setText(priceText(l.BFIYAT));
        // A line without a gross price shows zero. Subtracting anyway would give a negative
        // discount: 0 - 50 = -50 for a price of 50.
        discount_.amount->setText(
            detailText(l.GBFIYAT > db::Decimal() ? l.GBFIYAT - l.BFIYAT.rounded() : db::Decimal()));
        // The cursor goes to the discount text if the line already has a discount, otherwise to
        // the gross price.
        discount_.box->show();
        (l.ORAN > db::Decimal() ? discount_.text : discount_.gross)->setFocus();
    }
}

bool TSatSipFrm::eventFilter(QObject* watched, QEvent* event)
{
    // A double-click on the header opens the customer's notes.
    if (watched == title_ && event->type() == QEvent::MouseButtonDblClick && editor_ &&
        editor_->header().CARIREFNO > 0) {
        TCrmFrm notes(tr_, editor_->header().CARIREFNO, this);
        notes.exec();
        return true;
    }
    // An asterisk on the price cell opens the discount group. The test is on the typed text, not
    // the key code, so it holds for the number pad and for other keyboard layouts. Returning true
    // keeps the character from reaching the grid and starting an edit.
    if (watched == grid_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->text() == QLatin1String("*") &&
        lines_->currentColumn() == Column::Price) {
        lineCommand(QStringLiteral("İskonto"));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Stores the order and tells whether it worked. The number boxes are checked first, because
// readHeader passes over a refused number in silence and the order would be saved with the old
// one. Header and lines are redrawn after a failure too, but the typing counts as stored only
// after a success.
bool TSatSipFrm::save()
{
    discount_.box->hide();
    if (!core::typedNumbersTaken(this))
        return false;
    readHeader();
    const bool saved = editor_->save();
    core::showRefusals(editor_->takeTold());
    showHeader();
    showLines();
    if (saved)
        core::typingStored(this);
    return saved;
}

// The editor asks for confirmation through core::ask. When nothing was removed the boxes are left
// as they are, so header text not yet read by the editor is not overwritten.
void TSatSipFrm::deleteOrder()
{
    discount_.box->hide();
    const bool removed = editor_->remove(
        core::session().WorkDate.isValid() ? core::session().WorkDate : QDate::currentDate(),
        core::ask);
    core::showRefusals(editor_->takeTold());
    if (removed) {
        showHeader();
        showLines();
        core::typingStored(this);
        head_.date->setFocus();
    }
}

// The report is built from the editor itself, so the header is read first to bring in what has
// been typed but not saved.
void TSatSipFrm::print()
{
    readHeader();
    previewBuiltReport(this, windowTitle(), [this](Report& report, QString* error) {
        return OrderPrint::build(report, tr_, *editor_, error);
    });
}

// Makes an invoice or waybill from the order and opens it in its own window. Returns null when the
// database fails, when the editor gives no document, or when the user does not pass the gate;
// otherwise the returned window belongs to this one until closeEvent hands it on.
TIrsFatFrm* TSatSipFrm::invoice()
{
    readHeader();
    std::optional<IrsFatDocument> doc;
    const QDate day =
        core::session().WorkDate.isValid() ? core::session().WorkDate : QDate::currentDate();
    try {
        doc = editor_->invoice(head_.depot->currentData().toInt(), day);
    } catch (const db::DbError& e) {
        core::showError(e);
        return nullptr;
    }
    // Told before the document is tested, so the clerk learns the reason when there is none.
    core::showRefusals(editor_->takeTold());
    if (!doc)
        return nullptr;
    // The waybill or invoice is written by those who may use its menu command.
    const auto target = doc->windowKind ? ledgerDocumentTarget(*doc->windowKind) : std::nullopt;
    if (!core::passGate(target ? target->commandId : QString()))
        return nullptr;
    // Owned by this window, so it can be worked in while the order window is up.
    auto* w = new TIrsFatFrm(tr_, TIrsFatFrm::Options{doc->windowKind}, this);
    ownBy(w, this);
    w->setWindowTitle(trade::windowKindText(doc->windowKind));
    // The window is prepared before it is given the document and shown last, so it comes up
    // already filled.
    w->prepare();
    w->showPreparedDocument(*doc);
    // Kept so that closeEvent can find the window and pass it to another owner.
    invoices_.append(w);
    w->show();
    return w;
}

void TSatSipFrm::orderList()
{
    TSiparisListFrm list(tr_, orderType_, this);
    list.exec();
    // The question about unsaved typing comes only after an order was picked; closing the list
    // without a choice asks nothing and changes nothing.
    if (list.selectedRefNo() > 0 && core::mayLoadOverTyping(this))
        openOrder(list.selectedRefNo());
}

void TSatSipFrm::orderClosing()
{
    // The closing window works by the order's reference number, so an order that has not been
    // saved cannot be opened in it.
    if (!editor_ || !editor_->saved())
        return;
    TSipKapatFrm closing(tr_, editor_->header().REFNO, this);
    closing.exec();
}
