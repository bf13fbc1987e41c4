/*
 * Shows the ledger of one stock for a date range and an optional depot, with totals below the
 * grid. list() runs the query into ledger_ and copies it row by row into table_ for display; the
 * totals, the print and the jump to a document read ledger_, so both must keep the same row order.
 * The first show applies the company settings, and each activation reloads the boxes and, if the
 * window was opened for a given stock, lists again. The window runs either through the window
 * registry or as a modal dialog of the stock list.
 */
#include "stock/ui/StkHrkUn.h"

#include "core/DateRange.h"
#include "core/MainCommands.h"
#include "core/MasterLookups.h"
#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/dmUn.h"
#include "core/ui/HideRequestButton.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleRegistry.h"
#include "core/ui/ModuleWindow.h"
#include "core/ui/ReportPreviewing.h"
#include "core/ui/WindowShortcuts.h"
#include "db/Query.h"
#include "platform/DecimalText.h"
#include "platform/MemTableModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/report/Report.h"
#include "stock/StockLookups.h"
#include "stock/StockOpeners.h"
#include "stock/ui/LedgerDocuments.h"
#include "stock/ui/StkListUn.h"
#include "stock/ui/StockLedgerReport.h"

#include <QAction>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The width of the two currency columns set in firstShow(): 45 + 65 = 110.
constexpr int kCurrencyExtra = 110;
// The width of the two count columns set in setCountsVisible(): 65 + 65 = 130. Change these
// constants along with the column widths.
constexpr int kCountsExtra = 130;

// Totals have two fixed decimals, while the quantity columns of the grid can show up to four.
QString shownNumber(const db::Decimal& value)
{
    return platform::formatFixed(value, 2);
}

} // namespace

TStkHrkFrm::TStkHrkFrm(db::Transaction& tr, QWidget* parent, int stockRefNo)
    : QDialog(parent), tr_(tr), stockRefNo_(stockRefNo)
{
    setObjectName(QStringLiteral("StkHrkFrm"));
    setWindowTitle(QStringLiteral("Stok Hareket Kartı"));
    // Has to come first: setRange() below writes into the date boxes created here.
    buildUi();
    QDate from, to;
    core::GetDefaultDateRange(QLatin1String(ModuleKey), 0, from, to);
    setRange(from, to);
    resize(900, 560);
}

TStkHrkFrm::~TStkHrkFrm()
{
    // Done in the destructor body, while table_, the labels and the other children still exist;
    // they are destroyed after it.
    core::silenceWindow(this);
}

void TStkHrkFrm::buildUi()
{
    // The order of this list is the column order, and list() appends its values by position. A
    // field added, moved or removed here needs the same change there.
    const auto fields = [] {
        struct F
        {
            const char* name;
            platform::MemFieldType type;
            const char* label;
            const char* format;
            int width;
        };
        return QList<F>{
            {"EVRAKTARIHI", platform::MemFieldType::Date, "Tarihi", "", 10},
            {"EVRAKSERI", platform::MemFieldType::Text, "Seri", "", 4},
            {"EVRAKNO", platform::MemFieldType::Float, "No", "0.#", 8},
            {"EVRAKTIPI", platform::MemFieldType::Text, "Evrak Tipi", "", 24},
            {"TIPI", platform::MemFieldType::Text, "G/Ç", "", 3},
            {"CARI", platform::MemFieldType::Text, "Cari", "", 24},
            {"KUR", platform::MemFieldType::Float, "Kur", ",0.0000", 7},
            {"DVZFIYAT", platform::MemFieldType::Float, "Döviz Fiyatı", ",0.00##", 10},
            {"BFIYAT", platform::MemFieldType::Float, "B. Fiyat", ",0.00##", 10},
            {"GIREN", platform::MemFieldType::Float, "Giren Miktar", ",0.00##", 11},
            {"CIKAN", platform::MemFieldType::Float, "Çıkan Miktar", ",0.00##", 11},
            {"GADET", platform::MemFieldType::Float, "Giren Adet", ",0.##", 10},
            {"CADET", platform::MemFieldType::Float, "Çıkan Adet", ",0.##", 10},
            {"EVRAKREFNO", platform::MemFieldType::Integer, "", "", 0},
        };
    }();
    for (const auto& f : fields) {
        platform::MemField& m = table_.addField(QString::fromLatin1(f.name), f.type);
        // Labels contain Turkish letters and must be read as UTF-8; the field names and formats
        // are plain ASCII.
        m.label = QString::fromUtf8(f.label);
        m.displayFormat = QString::fromLatin1(f.format);
        m.displayWidth = f.width;
        m.readOnly = true;
    }
    table_.setFieldVisible(QStringLiteral("EVRAKREFNO"), false);

    auto* layout = new QVBoxLayout(this);
    hideButton_ = makeHideRequestButton(this);
    layout->addWidget(hideButton_, 0, Qt::AlignRight);

    auto* top = new QHBoxLayout;
    auto* range = new QGroupBox(QStringLiteral("Tarih Aralığı"), this);
    auto* rangeLayout = new QHBoxLayout(range);
    from_ = new EnterDateEdit(range);
    to_ = new EnterDateEdit(range);
    from_->setObjectName(QStringLiteral("BasTarih"));
    to_->setObjectName(QStringLiteral("SonTarih"));
    rangeLayout->addWidget(from_);
    rangeLayout->addWidget(to_);
    top->addWidget(range);
    auto* stockBox = new QGroupBox(QStringLiteral("Stok"), this);
    auto* stockLayout = new QHBoxLayout(stockBox);
    stock_ = new EnterComboBox(stockBox);
    stock_->setObjectName(QStringLiteral("StokCombo"));
    stock_->setMinimumWidth(260);
    stockLayout->addWidget(stock_);
    top->addWidget(stockBox, 1);
    auto* depotBox = new QGroupBox(QStringLiteral("Depo"), this);
    auto* depotLayout = new QHBoxLayout(depotBox);
    depot_ = new EnterComboBox(depotBox);
    depot_->setObjectName(QStringLiteral("DepoCombo"));
    depot_->setMinimumWidth(160);
    depotLayout->addWidget(depot_);
    top->addWidget(depotBox);
    auto* listButton = new QPushButton(QStringLiteral("&Listele"), this);
    listButton->setObjectName(QStringLiteral("ListeleBtn"));
    // Push buttons in a QDialog are auto-default, so without this Enter in a date or combo box
    // could click the button.
    listButton->setAutoDefault(false);
    top->addWidget(listButton, 0, Qt::AlignBottom);
    layout->addLayout(top);
    connect(listButton, &QPushButton::clicked, this, &TStkHrkFrm::list);

    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("HareketGrid"));
    grid_->setTable(&table_);
    grid_->setReadOnly(true);
    layout->addWidget(grid_, 1);
    connect(grid_, &DataGrid::rowActivated, this, &TStkHrkFrm::openMovement);

    // Totals: base units, then the counts beside them.
    auto* totalsRow = new QHBoxLayout;
    // Builds one block of totals and registers each value label in totals_ under its name plus the
    // suffix. With "Adet" the keys are DevirAdet, GirenAdet, CikanAdet and KalanAdet, which must
    // match the names showTotals() looks up. The unit label is returned so that the caller can
    // change it later.
    auto addTotals = [this](QWidget* box, const QString& suffix, const QString& unit) {
        auto* g = new QGridLayout(box);
        const QList<QPair<QString, QString>> lines{
            {QStringLiteral("Devir"), QStringLiteral("Devir")},
            {QStringLiteral("Giren"), QStringLiteral("Toplam Giren / Çıkan")},
            {QStringLiteral("Kalan"), QStringLiteral("Kalan Miktar")}};
        int row = 0;
        for (const auto& l : lines) {
            g->addWidget(new QLabel(l.second, box), row, 0);
            auto* value = new QLabel(box);
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            value->setMinimumWidth(90);
            value->setObjectName(l.first + suffix);
            totals_.insert(l.first + suffix, value);
            g->addWidget(value, row, 1);
            // Incoming and outgoing totals share one line, so this line gets a second value label
            // in column 2.
            if (l.first == QLatin1String("Giren")) {
                auto* out = new QLabel(box);
                out->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                out->setMinimumWidth(90);
                out->setObjectName(QStringLiteral("Cikan") + suffix);
                totals_.insert(QStringLiteral("Cikan") + suffix, out);
                g->addWidget(out, row, 2);
            }
            ++row;
        }
        auto* unitLabel = new QLabel(unit, box);
        // After the three lines row is 3, which puts the unit below them, spanning both value
        // columns.
        g->addWidget(unitLabel, row, 1, 1, 2, Qt::AlignRight);
        return unitLabel;
    };
    auto* baseTotals = new QWidget(this);
    unit_ = addTotals(baseTotals, QString(), stock::emptyUnitLabel());
    unit_->setObjectName(QStringLiteral("BirimLabel"));
    countTotals_ = new QWidget(this);
    // The returned label is not kept, because the unit of the counts does not change with the
    // stock.
    addTotals(countTotals_, QStringLiteral("Adet"), QStringLiteral("[ADET]"));
    totalsRow->addStretch();
    totalsRow->addWidget(baseTotals);
    totalsRow->addWidget(countTotals_);
    layout->addLayout(totalsRow);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->addWidget(new QLabel(QStringLiteral("F8 - Hareket Kartını Yazdır"), status));
    status->addWidget(new QLabel(
        QStringLiteral("Harekete Ait Satıra Çift Klikleyere İlgili Evrağa Gidebilirsiniz."),
        status));
    layout->addWidget(status);

    addWindowShortcut(
        this, QStringLiteral("Hareket Kartını Yazdır"), QKeySequence(Qt::Key_F8),
        [this] { printLedger(); }, QStringLiteral("Yazdir"));
    addWindowShortcut(
        this, QStringLiteral("Stok Listesi"), QKeySequence(Qt::Key_F10), [this] { pickStock(); },
        QStringLiteral("StokListesi"));
    addWindowShortcut(
        this, QStringLiteral("Adetsel Girişler Görünsün"), QKeySequence(Qt::CTRL | Qt::Key_A),
        [this] { toggleCounts(); }, QStringLiteral("Adetsel"));
    // Qt builds the context menu from the actions attached to this window.
    setContextMenuPolicy(Qt::ActionsContextMenu);

    // Hidden until firstShow() finds that the company works with foreign currency.
    for (const char* hidden : {"KUR", "DVZFIYAT"})
        grid_->setColumnVisible(QString::fromLatin1(hidden), false);
    countsShown_ = true; // so that the first call hides them
    setCountsVisible(false);
    showTotals();
}

// Call it before the dialog runs: with moduleInstance_ off, done() no longer reports the closing
// of a module window.
void TStkHrkFrm::setStockListInstance()
{
    moduleInstance_ = false;
    hideButton_->hide();
}

void TStkHrkFrm::setRange(const QDate& from, const QDate& to)
{
    from_->setDate(from);
    to_->setDate(to);
}

// findData() gives -1 for an unknown key, and qMax turns that into 0, the blank first entry. A
// missing stock therefore shows as "none" instead of leaving the box without a current item.
void TStkHrkFrm::setStock(int stockRefNo)
{
    stock_->setCurrentIndex(qMax(0, stock_->findData(stockRefNo)));
}

void TStkHrkFrm::setDepot(int depotRefNo)
{
    depot_->setCurrentIndex(qMax(0, depot_->findData(depotRefNo)));
}

// An empty box has no current data, which converts to 0, the same value as the blank entry.
int TStkHrkFrm::stock() const
{
    return stock_->currentData().toInt();
}

int TStkHrkFrm::depot() const
{
    return depot_->currentData().toInt();
}

// The setup of firstShow() runs once, since it leaves firstShowState_ at 2; activated() runs on
// each show.
void TStkHrkFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (firstShowState_ == 0)
        firstShow();
    activated();
}

void TStkHrkFrm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Qt sends ActivationChange both when the window gains and when it loses focus, so
    // isActiveWindow() picks out the gain. The state check holds activations back until
    // firstShow() has begun.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && firstShowState_ > 0)
        activated();
}

void TStkHrkFrm::firstShow()
{
    const auto& cs = core::session().CompanySettings;
    if (cs.EBA == 1)
        setCountsVisible(true);
    firstShowState_ = 1;
    if (cs.DVZKULLANIM == 1) {
        grid_->setColumnVisible(QStringLiteral("KUR"), true);
        grid_->setColumnVisible(QStringLiteral("DVZFIYAT"), true);
        grid_->setColumnWidth(QStringLiteral("KUR"), 45);
        grid_->setColumnWidth(QStringLiteral("DVZFIYAT"), 65);
    }
    firstShowState_ = 2;
}

// The boxes must be reloaded first, because the setters can select just what is in them. A default
// depot above 0 then replaces the depot that reloadLookups() restored.
void TStkHrkFrm::activated()
{
    reloadLookups();
    if (core::session().CompanySettings.DEFDEPO > 0)
        setDepot(core::session().CompanySettings.DEFDEPO);
    // Index 0 is the blank entry and -1 means not found, so just a result above 0 is a real stock.
    // Without one the ledger is not listed.
    if (stockRefNo_ > 0 && stock_->findData(stockRefNo_) > 0) {
        setStock(stockRefNo_);
        list();
    }
}

// Remembers the keys, not the positions, since entries may have moved after the reload. A key that
// is gone falls back to the blank entry.
void TStkHrkFrm::reloadLookups()
{
    const int stock = this->stock();
    const int depot = this->depot();
    stock_->clear();
    stock_->addItem(QString(), 0);
    for (const core::NamedKey& s : StockLookups::stocks(tr_))
        stock_->addItem(s.name, s.refNo);
    depot_->clear();
    depot_->addItem(QString(), 0);
    for (const core::NamedKey& d : lookups::depotsByName(tr_))
        depot_->addItem(d.name, d.refNo);
    setStock(stock);
    setDepot(depot);
}

void TStkHrkFrm::list()
{
    // Without a chosen stock nothing is queried, and the current rows and totals stay.
    if (stock() <= 0)
        return;
    const auto& cs = core::session().CompanySettings;
    stock::StockLedgerQuery q;
    q.stockRefNo = stock();
    q.depotRefNo = depot();
    q.from = from_->date();
    q.to = to_->date();
    // 0 is passed unless the company uses foreign currency.
    q.alternateCurrency = cs.DVZKULLANIM == 1 ? cs.ALTERDVZ : 0;
    ledger_ = stock::listStockLedger(tr_, q);

    // appendRows() adds to what is there, so the old rows have to go first.
    table_.emptyTable();
    QVector<QVariantList> rows;
    rows.reserve(ledger_.rows.size());
    for (const stock::StockLedgerRow& r : ledger_.rows) {
        const QVariantMap& m = r.movement;
        // The 14 values follow the field list in buildUi(). Some come straight from the movement
        // record, while the account, rate, currency price, quantities and counts are fields of the
        // ledger row.
        rows.append({m.value(QStringLiteral("EVRAKTARIHI")), m.value(QStringLiteral("EVRAKSERI")),
                     m.value(QStringLiteral("EVRAKNO")), m.value(QStringLiteral("EVRAKTIPI")),
                     m.value(QStringLiteral("TIPI")), r.CARI, stock::shownFigure(r.KUR),
                     stock::shownFigure(r.DVZFIYAT), m.value(QStringLiteral("BFIYAT")),
                     stock::shownFigure(r.GIREN), stock::shownFigure(r.CIKAN),
                     stock::shownFigure(r.GADET), stock::shownFigure(r.CADET),
                     m.value(QStringLiteral("EVRAKREFNO"))});
    }
    table_.appendRows(rows);
    unit_->setText(ledger_.unitLabel);
    showTotals();
}

// Every name here must have been registered by addTotals(): the lookup yields a null pointer for
// an unknown one, and it is used unchecked. The remaining amounts are computed by calls on the
// totals, not stored beside them.
void TStkHrkFrm::showTotals()
{
    const stock::StockLedgerTotals& t = ledger_.totals;
    const QList<QPair<QString, db::Decimal>> values{
        {QStringLiteral("Devir"), t.Devir},         {QStringLiteral("Giren"), t.Giren},
        {QStringLiteral("Cikan"), t.Cikan},         {QStringLiteral("Kalan"), t.Kalan()},
        {QStringLiteral("DevirAdet"), t.DevirAdet}, {QStringLiteral("GirenAdet"), t.GirenAdet},
        {QStringLiteral("CikanAdet"), t.CikanAdet}, {QStringLiteral("KalanAdet"), t.KalanAdet()}};
    for (const auto& v : values)
        totals_.value(v.first)->setText(shownNumber(v.second));
}

// An unknown name gives an empty string.
QString TStkHrkFrm::totalText(const QString& name) const
{
    QLabel* l = totals_.value(name);
    return l ? l->text() : QString();
}

QString TStkHrkFrm::unitLabel() const
{
    return unit_->text();
}

void TStkHrkFrm::setCountsVisible(bool visible)
{
    // The width changes by a fixed step below, so a repeated call with the same value would widen
    // or narrow the window again.
    if (visible == countsShown_)
        return;
    countsShown_ = visible;
    for (const char* f : {"GADET", "CADET"}) {
        grid_->setColumnVisible(QString::fromLatin1(f), visible);
        if (visible)
            grid_->setColumnWidth(QString::fromLatin1(f), 65);
    }
    countTotals_->setVisible(visible);
    // No resizing while the window is still being built. Later the step works both ways: 900 grows
    // to 1030 when the counts appear and returns to 900 when they go.
    if (firstShowState_ > 0 || isVisible())
        resize(width() + (visible ? kCountsExtra : -kCountsExtra), height());
}

void TStkHrkFrm::toggleCounts()
{
    setCountsVisible(!countsShown_);
}

void TStkHrkFrm::pickStock()
{
    // Nothing changes if the list is left without a choice. Otherwise the box is reloaded first,
    // so that a stock it did not yet contain can be selected. The ledger itself is not listed
    // here.
    if (const std::optional<int> stock = TStkListFrm::pickStock(tr_, this)) {
        reloadLookups();
        setStock(*stock);
    }
}

void TStkHrkFrm::printLedger()
{
    // Prints the rows that list() last fetched, so there is nothing to print before a listing or
    // after one without movements.
    if (ledger_.rows.isEmpty())
        return;
    StockLedgerPrint p;
    p.from = from_->date();
    p.to = to_->date();
    p.stockName = stock_->currentText();
    // An empty name tells the report that no single depot was chosen.
    p.depotName = depot() > 0 ? depot_->currentText() : QString();
    // The counts on paper follow the company setting, not the on-screen switch of toggleCounts().
    p.counts = core::session().CompanySettings.EBA == 1;
    // p is a local captured by reference, so the callback may run just while this method is
    // active.
    previewBuiltReport(this, QString(), [this, &p](Report& report, QString* error) {
        return buildStockLedgerReport(report, core::programFolder(), ledger_, p, error);
    });
}

// The grid row is used directly as an index into ledger_.rows, which works because list() fills
// both in the same order. The bounds check covers a row without a ledger entry.
void TStkHrkFrm::openMovement(int row)
{
    if (row < 0 || row >= ledger_.rows.size())
        return;
    const QVariantMap& m = ledger_.rows[row].movement;
    openLedgerDocument(this, m.value(QStringLiteral("EVRAKTIPI")).toString(),
                       m.value(QStringLiteral("EVRAKREFNO")).toInt());
}

// QDialog brings accept, reject and the close button together here, so this one place reports the
// closing. closedOnce_ keeps the signal from going out again if done() is called twice.
void TStkHrkFrm::done(int result)
{
    if (moduleInstance_ && !closedOnce_) {
        closedOnce_ = true;
        emit moduleClosed(QLatin1String(ModuleKey));
    }
    QDialog::done(result);
}

void registerStockLedgerWindows()
{
    registerWindowOpener(QStringLiteral("TStkHrkFrm"), [](const core::MainCommand&) -> QWidget* {
        // The window needs the transaction of core::dm; without it no window is created and the
        // caller gets null.
        if (!core::dm)
            return nullptr;
        // Opened without a parent and without a stock, so it starts with an empty grid until the
        // user lists one.
        auto* w = new TStkHrkFrm(core::dm->KondTR);
        // The currency columns need the room (the stock list asks for it the same way).
        if (core::session().CompanySettings.DVZKULLANIM == 1)
            w->resize(w->width() + kCurrencyExtra, w->height());
        tieWindowToRegistry(w);
        return w;
    });
    // Here the dialog lives on the stack and exec() blocks until it is closed, so the caller's
    // transaction is needed just that long. The given stock is listed on the first show, and the
    // caller decides the extra width.
    stock::stockOpeners().stockLedger = [](QWidget* parent, db::Transaction& tr, int stockRefNo,
                                           int extraWidth) {
        TStkHrkFrm w(tr, parent, stockRefNo);
        w.setStockListInstance();
        w.resize(w.width() + extraWidth, w.height());
        w.exec();
    };
}
