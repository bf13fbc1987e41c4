#include "trade/ui/SatSipUn.h"

#include "core/ui/ReportPreviewing.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/DocumentNavigator.h"

#include "core/MasterLookups.h"
#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/TurkishText.h"
#include "core/ui/SeriesNumberEdits.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "finance/CrmStore.h"
#include "finance/ui/CariListUn.h"
#include "finance/ui/CrmUn.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/EnterTableWidget.h"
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
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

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

const QString kDikkat = QStringLiteral("Dikkat");

// Prices and measures: ",0.00###"; quantities as in every document grid (formatQuantity).
QString detailText(const Decimal& v)
{
    return formatNumber(v, QStringLiteral(",0.00###"));
}

QString optionalText(const QVariant& v)
{
    return v.isNull() ? QString() : detailText(Decimal::fromVariant(v));
}

// A typed number read exactly from its text; 0 for empty or refused text.
Decimal typed(const QString& text)
{
    return parseTypedDecimal(text).value_or(Decimal());
}

// The rate box shows four decimals; the order keeps its rate whole (a day's rate may have six).
QString rateBoxText(const Rate& rate)
{
    return rate > Rate() ? editableNumberText(Decimal::roundedFrom(rate)) : QString();
}

QVariant typedOptional(const QString& text)
{
    if (text.trimmed().isEmpty())
        return {};
    const auto v = parseTypedNumber(text);
    return v ? QVariant(*v) : QVariant();
}

} // namespace

TSatSipFrm::TSatSipFrm(Transaction& tr, int orderType, QWidget* parent)
    : QWidget(parent), tr_(tr), orderType_(orderType)
{
    setObjectName(QStringLiteral("SatSipFrm"));
    setWindowTitle(QStringLiteral("Sipariş İşlemleri"));
    setWindowFlags(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    columns_ = QStringList{
        QStringLiteral("Barkodu"), QStringLiteral("Stok Adı"),      QStringLiteral("Miktar Hesabı"),
        QStringLiteral("En (cm)"), QStringLiteral("Boy (cm)"),      QStringLiteral("Adet (mm)"),
        QStringLiteral("Miktar"),  QStringLiteral("Döviz B.Fiyat"), QStringLiteral("Birim Fiyat"),
        QStringLiteral("Tutar"),   QStringLiteral("S. İskontosu")};
    buildUi();
}

TSatSipFrm::~TSatSipFrm() = default;

int TSatSipFrm::column(const QString& caption) const
{
    return columns_.indexOf(caption);
}

QString TSatSipFrm::firstEntryColumn() const
{
    const CompanySettingsRecord& cs = session().CompanySettings;
    return cs.MIKTARHESABI == 1 ? QStringLiteral("Miktar Hesabı")
           : cs.EBA == 1        ? QStringLiteral("En (cm)")
                                : QStringLiteral("Miktar");
}

int TSatSipFrm::designedWidth(const CompanySettingsRecord& cs)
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

void TSatSipFrm::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    QMenu* window = menu->addMenu(QStringLiteral("İşlemler"));
    QAction* list = window->addAction(QStringLiteral("Sipariş Listesi"));
    list->setShortcut(QKeySequence(Qt::Key_F6));
    QAction* closing = window->addAction(QStringLiteral("Sipariş Kapatma İşlemleri"));
    closing->setShortcut(QKeySequence(Qt::Key_F7));
    labelAction_ = window->addAction(QStringLiteral("Etiket Listesi"));
    labelAction_->setObjectName(QStringLiteral("EtiketListesi"));
    labelAction_->setShortcut(QKeySequence(Qt::Key_F8));
    labelAction_->setEnabled(false);
    QAction* accounts = window->addAction(QStringLiteral("Cari Listesi"));
    for (QAction* a : {list, closing, labelAction_, accounts}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    connect(list, &QAction::triggered, this, &TSatSipFrm::orderList);
    connect(closing, &QAction::triggered, this, &TSatSipFrm::orderClosing);
    layout->setMenuBar(menu);

    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("TitleLabel"));
    title_->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold; color: #1f3b73;"));
    subtitle_ = new QLabel(this);
    layout->addWidget(title_);
    layout->addWidget(subtitle_);

    auto* head = new QGridLayout;
    date_ = new EnterDateEdit(this);
    date_->setObjectName(QStringLiteral("OrderDate"));
    date_->setToolTip(QStringLiteral("Tarihi Giriniz"));
    date_->setCalendarPopup(true);
    auto* series = new EnterLineEdit(this);
    series->setObjectName(QStringLiteral("SeriesEdit"));
    series->setMaxLength(4);
    series->setUpperCase(true);
    series_ = series;
    number_ = new EnterLineEdit(this);
    number_->setObjectName(QStringLiteral("NumberEdit"));
    setNumberInput(number_, NumberRule::whole());
    account_ = new EnterComboBox(this);
    account_->setObjectName(QStringLiteral("AccountCombo"));
    account_->setMinimumWidth(260);
    approved_ = new QCheckBox(QStringLiteral("Onay"), this);
    approved_->setObjectName(QStringLiteral("OnayCheck"));
    tope_ = new EnterComboBox(this);
    tope_->setObjectName(QStringLiteral("TopeCombo"));
    tope_->addItem(QStringLiteral("Perakende"), QStringLiteral("P"));
    tope_->addItem(QStringLiteral("Toptan"), QStringLiteral("T"));
    vatMode_ = new EnterComboBox(this);
    vatMode_->setObjectName(QStringLiteral("VatModeCombo"));
    vatMode_->addItem(QStringLiteral("KDV Hariç"), 0);
    vatMode_->addItem(QStringLiteral("KDV Dahil"), 1);
    note_ = new EnterLineEdit(this);
    note_->setObjectName(QStringLiteral("NoteEdit"));
    note_->setMaxLength(120);
    depot_ = new EnterComboBox(this);
    depot_->setObjectName(QStringLiteral("DepotCombo"));
    depotLabel_ = new QLabel(this);
    head->addWidget(new QLabel(QStringLiteral("Sipariş Tarihi"), this), 0, 0);
    head->addWidget(date_, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("Sipariş Seri -Sıra No"), this), 1, 0);
    auto* sn = new QHBoxLayout;
    sn->addWidget(series_);
    sn->addWidget(number_);
    head->addLayout(sn, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("Cari"), this), 2, 0);
    head->addWidget(account_, 2, 1);
    head->addWidget(approved_, 0, 2);
    head->addWidget(new QLabel(QStringLiteral("Ticaret Tipi"), this), 1, 2);
    head->addWidget(tope_, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("Birim Fiyatlar"), this), 2, 2);
    head->addWidget(vatMode_, 2, 3);
    head->addWidget(new QLabel(QStringLiteral("Açıklama"), this), 3, 0);
    head->addWidget(note_, 3, 1, 1, 3);
    head->addWidget(depotLabel_, 4, 0);
    head->addWidget(depot_, 4, 1);
    layout->addLayout(head);

    grid_ = new EnterTableWidget(0, columns_.size(), this);
    grid_->setObjectName(QStringLiteral("KalemGrid"));
    grid_->setHorizontalHeaderLabels(columns_);
    fitColumnTo(grid_, column(QStringLiteral("Barkodu")), longestBarcodeSample());
    grid_->horizontalHeader()->setSectionResizeMode(column(QStringLiteral("Stok Adı")),
                                                    QHeaderView::Stretch);
    for (const QString& c :
         {QStringLiteral("En (cm)"), QStringLiteral("Boy (cm)"), QStringLiteral("Adet (mm)"),
          QStringLiteral("Miktar"), QStringLiteral("Döviz B.Fiyat"), QStringLiteral("Birim Fiyat")})
        grid_->setItemDelegateForColumn(column(c), new NumberItemDelegate(NumberRule{}, grid_));
    layout->addWidget(grid_, 1);

    discount_ = new QGroupBox(QStringLiteral(" İskonto İşlemleri "), this);
    discount_->setObjectName(QStringLiteral("DiscountGroup"));
    auto* dg = new QGridLayout(discount_);
    gross_ = new EnterLineEdit(discount_);
    setNumberInput(gross_, NumberRule::decimal());
    discountText_ = new EnterLineEdit(discount_);
    discountText_->setObjectName(QStringLiteral("DiscountText"));
    discountQty_ = new QLabel(discount_);
    discounted_ = new QLabel(discount_);
    discountAmount_ = new QLabel(discount_);
    dg->addWidget(new QLabel(QStringLiteral("İskontosuz B. Fiyat"), discount_), 0, 0);
    dg->addWidget(gross_, 0, 1);
    dg->addWidget(new QLabel(QStringLiteral("İskonto Oranı (%)"), discount_), 1, 0);
    dg->addWidget(discountText_, 1, 1);
    dg->addWidget(new QLabel(QStringLiteral("Miktar"), discount_), 2, 0);
    dg->addWidget(discountQty_, 2, 1);
    dg->addWidget(new QLabel(QStringLiteral("İskontolu B. Fiyat"), discount_), 3, 0);
    dg->addWidget(discounted_, 3, 1);
    dg->addWidget(new QLabel(QStringLiteral("Satır İskonto Tutarı"), discount_), 4, 0);
    dg->addWidget(discountAmount_, 4, 1);
    discount_->hide();
    layout->addWidget(discount_);
    connect(discountText_, &QLineEdit::editingFinished, this, [this] {
        if (discountRow_ >= 0 && discount_->isVisible())
            discountEntered(discountRow_, discountText_->text());
    });

    auto* totals = new QHBoxLayout;
    subtotal_ = new QLabel(this);
    subtotal_->setObjectName(QStringLiteral("AraToplam"));
    vat_ = new QLabel(this);
    vat_->setObjectName(QStringLiteral("Kdv"));
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("SiparisToplami"));
    totals->addStretch();
    for (const auto& [caption, label] : {std::pair{QStringLiteral("Ara Toplam"), subtotal_},
                                         std::pair{QStringLiteral("KDV"), vat_},
                                         std::pair{QStringLiteral("Sipariş Toplamı"), total_}}) {
        totals->addWidget(new QLabel(caption, this));
        totals->addWidget(label);
    }
    layout->addLayout(totals);
    currencyBox_ = new QWidget(this);
    auto* cur = new QHBoxLayout(currencyBox_);
    currencyName_ = new QLabel(currencyBox_);
    rate_ = new EnterLineEdit(currencyBox_);
    rate_->setObjectName(QStringLiteral("RateEdit"));
    setNumberInput(rate_, NumberRule{false, 4});
    alternateTotal_ = new QLabel(currencyBox_);
    cur->addStretch();
    cur->addWidget(new QLabel(QStringLiteral("Alternatif Döviz"), currencyBox_));
    cur->addWidget(currencyName_);
    cur->addWidget(new QLabel(QStringLiteral("Alternatif Döviz Kuru"), currencyBox_));
    cur->addWidget(rate_);
    cur->addWidget(new QLabel(QStringLiteral("Sipariş Toplamı (Alt. Döviz)"), currencyBox_));
    cur->addWidget(alternateTotal_);
    layout->addWidget(currencyBox_);
    currencyBox_->hide();

    auto* buttons = new QHBoxLayout;
    auto* yeni = new QPushButton(QStringLiteral("&Yeni"), this);
    auto* sil = new QPushButton(QStringLiteral("&Sil"), this);
    auto* kaydet = new QPushButton(QStringLiteral("&Kaydet"), this);
    auto* yazdir = new QPushButton(QStringLiteral("Yazdır"), this);
    auto* fatura = new QPushButton(QStringLiteral("Faturalaştır"), this);
    auto* tamam = new QPushButton(QStringLiteral("Tamam"), this);
    kaydet->setObjectName(QStringLiteral("KaydetBtn"));
    fatura->setObjectName(QStringLiteral("FaturaBtn"));
    for (QPushButton* b : {yeni, sil, kaydet, yazdir, fatura})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* navigator = new DocumentNavigator(this);
    buttons->addWidget(navigator);
    buttons->addWidget(tamam);
    layout->addLayout(buttons);
    connect(navigator, &DocumentNavigator::editRequested, this, &TSatSipFrm::editOrder);
    connect(navigator, &DocumentNavigator::cancelRequested, this, &TSatSipFrm::cancelEdit);
    connect(navigator, &DocumentNavigator::refreshRequested, this, &TSatSipFrm::refresh);
    connect(yeni, &QPushButton::clicked, this, &TSatSipFrm::newOrder);
    connect(sil, &QPushButton::clicked, this, &TSatSipFrm::deleteOrder);
    connect(kaydet, &QPushButton::clicked, this, &TSatSipFrm::save);
    connect(yazdir, &QPushButton::clicked, this, &TSatSipFrm::print);
    connect(fatura, &QPushButton::clicked, this, [this] { invoice(); });
    connect(tamam, &QPushButton::clicked, this, &QWidget::close);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->addWidget(new QLabel(QStringLiteral("F6 - Sipariş Listesi"), status));
    status->addWidget(new QLabel(QStringLiteral("F7 - Sipariş Kapatma İşlemleri"), status));
    layout->addWidget(status);

    connect(series_, &QLineEdit::editingFinished, this, [this] {
        if (!filling_)
            setSeries(series_->text());
    });
    connect(number_, &QLineEdit::editingFinished, this, [this] {
        if (!filling_)
            setNumber(number_->text());
    });
    connect(account_, QOverload<int>::of(&QComboBox::activated), this,
            [this] { setAccount(account_->currentData().toInt()); });
    connect(tope_, QOverload<int>::of(&QComboBox::activated), this, [this] { readHeader(); });
    connect(vatMode_, QOverload<int>::of(&QComboBox::activated), this,
            [this] { setVatMode(vatMode_->currentData().toInt()); });
    connect(rate_, &QLineEdit::editingFinished, this, [this] {
        if (filling_)
            return;
        // Leaving the box unchanged keeps the order's whole rate.
        const Rate current = editor_->header().KUR;
        const QString text = rate_->text();
        setAlternateRate(text == rateBoxText(current) ? current
                                                      : parseTypedRate(text).value_or(Rate()));
    });
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!filling_)
            typeCell(item->row(), columns_.value(item->column()), item->text());
    });
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int col) {
        if (filling_ || row < 0 || row >= editor_->lines().size())
            return;
        if (col == column(QStringLiteral("Birim Fiyat"))) {
            editor_->enterPriceCell(row);
            showLines();
            if (editor_->lines()[row].line.ORAN > Decimal())
                lineCommand(QStringLiteral("İskonto"));
        }
    });
    grid_->installEventFilter(this);
    numbering_ = new SeriesNumberEdits(series_, this);
    numbering_->isNew = [this] { return editor_ && !editor_->saved(); };
    numbering_->takeSeries = [this](const QString& series) { setSeries(series); };
    numbering_->afterDefault = [this] { account_->setFocus(); };
    title_->installEventFilter(this);

    auto* stockList = new QShortcut(QKeySequence(Qt::Key_F10), grid_);
    stockList->setContext(Qt::WidgetWithChildrenShortcut);
    connect(stockList, &QShortcut::activated, this,
            [this] { lineCommand(QStringLiteral("Stok Listesi")); });
    auto* geometry = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_C), grid_);
    geometry->setContext(Qt::WidgetWithChildrenShortcut);
    connect(geometry, &QShortcut::activated, this,
            [this] { lineCommand(QStringLiteral("Alan - Çevre Hesabı")); });
    auto* accountList = new QShortcut(QKeySequence(Qt::Key_F10), account_);
    accountList->setContext(Qt::WidgetWithChildrenShortcut);
    auto pickAccount = [this] {
        const std::optional<int> account = TCariListFrm::pickCari(tr_, this);
        fillLookups();
        if (account)
            setAccount(*account);
    };
    connect(accountList, &QShortcut::activated, this, pickAccount);
    connect(accounts, &QAction::triggered, this, pickAccount);
}

void TSatSipFrm::prepare()
{
    if (prepared_)
        return;
    prepared_ = true;
    const CompanySettingsRecord& cs = session().CompanySettings;
    editor_ = std::make_unique<OrderEditor>(tr_, orderType_, cs);
    const bool purchase = orderType_ == order::kPurchase;
    title_->setText(purchase ? QStringLiteral("Satınalma Sipariş İşlemleri")
                             : QStringLiteral("Satış Sipariş İşlemleri"));
    subtitle_->setText(purchase
                           ? QStringLiteral("Tedarikçilerden Ürün Temini Siparişi Giriş İşlemleri")
                           : QStringLiteral("Carilere Ait Sipariş Giriş İşlemleri"));
    depotLabel_->setText(purchase ? QStringLiteral("Siparişin Girileceği Depoyu Seçiniz")
                                  : QStringLiteral("Siparişin Çıkılacağı Depoyu Seçiniz"));
    // The default series of orders is kept under the administration program's order kind.
    numbering_->loadDefaultSeries(purchase ? QStringLiteral("Satınalma Sipariş İşlemleri")
                                           : QStringLiteral("Satış Sipariş İşlemleri"));
    grid_->setColumnHidden(column(QStringLiteral("Miktar Hesabı")), cs.MIKTARHESABI != 1);
    for (const QString& c :
         {QStringLiteral("En (cm)"), QStringLiteral("Boy (cm)"), QStringLiteral("Adet (mm)")})
        grid_->setColumnHidden(column(c), cs.EBA != 1);
    grid_->setColumnHidden(column(QStringLiteral("Döviz B.Fiyat")), cs.DVZKULLANIM != 1);
    grid_->setColumnHidden(column(QStringLiteral("S. İskontosu")), true);
    currencyBox_->setVisible(cs.DVZKULLANIM == 1);
    if (cs.DVZKULLANIM == 1 && cs.ALTERDVZ > 0) {
        try {
            currencyName_->setText(lookups::currencyAbbreviation(tr_, cs.ALTERDVZ));
        } catch (const DbError& e) {
            showError(e);
        }
    }
    resize(designedWidth(cs), 620);
    fillLookups();
    // The warehouse box starts on the first warehouse by name, or on the quick-sale one at a
    // point of sale.
    depot_->setCurrentIndex(depot_->count() > 1 ? 1 : 0);
    if (session().SalesPointRefNo > 0 && cs.HSDEPOREFNO > 0)
        setDepot(cs.HSDEPOREFNO);
    newOrder();
}

void TSatSipFrm::fillLookups()
{
    filling_ = true;
    try {
        editor_->refreshLookups();
    } catch (const DbError& e) {
        showError(e);
    }
    const int account = account_->currentData().toInt();
    const int depot = depot_->currentData().toInt();
    account_->clear();
    account_->addItem(QString(), 0);
    for (const LineAccount& a : editor_->lookups().accounts())
        account_->addItem(a.UNVANI, a.REFNO);
    depot_->clear();
    depot_->addItem(QString(), 0);
    for (const LineDepot& d : editor_->lookups().depots())
        depot_->addItem(d.DEPOADI, d.REFNO);
    account_->setCurrentIndex(qMax(0, account_->findData(account)));
    depot_->setCurrentIndex(qMax(0, depot_->findData(depot)));
    filling_ = false;
}

void TSatSipFrm::showEvent(QShowEvent* event)
{
    prepare();
    QWidget::showEvent(event);
}

void TSatSipFrm::closeEvent(QCloseEvent* event)
{
    // Invoices made from this order stay open: they go over to the main window.
    for (const QPointer<TIrsFatFrm>& w : invoices_) {
        if (!w)
            continue;
        QWidget* owner = moduleWindowOwner();
        if (owner == this || (owner && isAncestorOf(owner)))
            owner = nullptr;
        if (owner)
            ownBy(w, owner);
        else
            w->setParent(nullptr, w->windowFlags());
        w->show();
    }
    invoices_.clear();
    QWidget::closeEvent(event);
}

void TSatSipFrm::readHeader()
{
    if (!editor_)
        return;
    OrderHeader& h = editor_->header();
    h.TARIH = date_->date();
    h.EVRAKSERI = TrUpperCase(series_->text().trimmed());
    const auto n = parseTypedNumber(number_->text(), NumberRule::whole());
    h.EVRAKNO = n ? QVariant(*n) : QVariant();
    h.CARIREFNO = account_->currentData().toInt();
    h.ONAY = approved_->isChecked() ? 1 : 0;
    h.TOPE = tope_->currentData().toString();
    h.ACK = note_->text();
}

void TSatSipFrm::showHeader()
{
    filling_ = true;
    const OrderHeader& h = editor_->header();
    date_->setDate(h.TARIH.isValid() ? h.TARIH : QDate::currentDate());
    series_->setText(h.EVRAKSERI);
    number_->setText(h.EVRAKNO.isNull() ? QString()
                                        : QString::number(h.EVRAKNO.toDouble(), 'f', 0));
    account_->setCurrentIndex(qMax(0, account_->findData(h.CARIREFNO)));
    approved_->setChecked(h.ONAY == 1);
    tope_->setCurrentIndex(h.TOPE == QLatin1String("T") ? 1 : 0);
    vatMode_->setCurrentIndex(h.KDVDAHIL == 1 ? 1 : 0);
    note_->setText(h.ACK);
    rate_->setText(rateBoxText(h.KUR));
    filling_ = false;
}

void TSatSipFrm::showLines()
{
    filling_ = true;
    const auto& lines = editor_->lines();
    const int n = lines.size();
    grid_->setRowCount(n + 1); // a free row to type a new line into
    // Numbers stand right-aligned, as in every grid of the program.
    static const QStringList numbers{QStringLiteral("En (cm)"),       QStringLiteral("Boy (cm)"),
                                     QStringLiteral("Adet (mm)"),     QStringLiteral("Miktar"),
                                     QStringLiteral("Döviz B.Fiyat"), QStringLiteral("Birim Fiyat"),
                                     QStringLiteral("Tutar")};
    auto set = [this](int row, const QString& c, const QString& text, bool editable = true) {
        auto* item = new QTableWidgetItem(text);
        if (!editable)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        if (numbers.contains(c))
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_->setItem(row, column(c), item);
    };
    for (int row = 0; row < n; ++row) {
        const OrderGridLine& l = lines[row];
        set(row, QStringLiteral("Barkodu"), l.BARKOD);
        set(row, QStringLiteral("Stok Adı"), l.STOKADI);
        set(row, QStringLiteral("Miktar Hesabı"), l.line.MIKTARHESAP);
        set(row, QStringLiteral("En (cm)"), optionalText(l.line.EN));
        set(row, QStringLiteral("Boy (cm)"), optionalText(l.line.BOY));
        set(row, QStringLiteral("Adet (mm)"), optionalText(l.line.ADET));
        set(row, QStringLiteral("Miktar"), formatQuantity(l.line.MIKTAR));
        set(row, QStringLiteral("Döviz B.Fiyat"), detailText(l.DVZTUTAR));
        set(row, QStringLiteral("Birim Fiyat"), detailText(l.line.BFIYAT));
        set(row, QStringLiteral("Tutar"), formatFixed(l.TUTAR(), 2), false);
        set(row, QStringLiteral("S. İskontosu"), l.line.ORANTEXT, false);
    }
    for (int c = 0; c < columns_.size(); ++c)
        set(n, columns_.at(c), QString());
    if (editor_->discountShown() && grid_->isColumnHidden(column(QStringLiteral("S. İskontosu")))) {
        grid_->setColumnHidden(column(QStringLiteral("S. İskontosu")), false);
        resize(width() + 80, height());
    }
    filling_ = false;
    showTotals();
}

void TSatSipFrm::showTotals()
{
    const OrderTotals t = editor_->totals();
    subtotal_->setText(formatFixed(t.araToplam, 2));
    vat_->setText(formatFixed(t.kdv, 2));
    total_->setText(formatFixed(t.toplam, 2));
    alternateTotal_->setText(formatFixed(t.alternate, 4));
}

QString TSatSipFrm::totalText(const QString& name) const
{
    if (name == QLatin1String("Ara Toplam"))
        return subtotal_->text();
    if (name == QLatin1String("KDV"))
        return vat_->text();
    return total_->text();
}

void TSatSipFrm::newOrder()
{
    prepare();
    discount_->hide();
    editor_->newOrder(session().WorkDate.isValid() ? session().WorkDate : QDate::currentDate());
    showHeader();
    showLines();
    date_->setFocus();
}

void TSatSipFrm::openOrder(int refNo)
{
    prepare();
    try {
        if (!editor_->open(refNo))
            return;
    } catch (const DbError& e) {
        showError(e);
        return;
    }
    grid_->setColumnHidden(column(QStringLiteral("S. İskontosu")), true);
    showHeader();
    showLines();
}

void TSatSipFrm::editOrder()
{
    prepare();
    if (editor_->allowEdit())
        date_->setFocus();
}

void TSatSipFrm::cancelEdit()
{
    prepare();
    discount_->hide();
    try {
        editor_->revert(session().WorkDate.isValid() ? session().WorkDate : QDate::currentDate());
    } catch (const DbError& e) {
        showError(e);
        return;
    }
    if (editor_->saved())
        grid_->setColumnHidden(column(QStringLiteral("S. İskontosu")), true);
    showHeader();
    showLines();
}

void TSatSipFrm::refresh()
{
    prepare();
    fillLookups();
    cancelEdit();
}

void TSatSipFrm::setSeries(const QString& series)
{
    filling_ = true;
    series_->setText(TrUpperCase(series.trimmed()));
    filling_ = false;
    readHeader();
    numbering_->lookUp([this] { editor_->seriesLeft(); });
    showHeader();
    showLines();
}

void TSatSipFrm::setNumber(const QString& number)
{
    filling_ = true;
    number_->setText(number);
    filling_ = false;
    readHeader();
    numbering_->lookUp([this] { editor_->numberLeft(); });
    showHeader();
    showLines();
}

void TSatSipFrm::setAccount(int cariRefNo)
{
    account_->setCurrentIndex(qMax(0, account_->findData(cariRefNo)));
    readHeader();
    if (cariRefNo <= 0 || !isVisible())
        return;
    // The customer's active notes, newest first.
    QStringList notes;
    try {
        for (const CariMemo& m : CrmStore::activeMemos(tr_, cariRefNo))
            notes << m.MEMTIPI + QLatin1Char(' ') + m.TARIH.toString(QStringLiteral("dd.MM.yyyy")) +
                         QLatin1Char(' ') + m.MEMO;
    } catch (const DbError& e) {
        showError(e);
    }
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
    depot_->setCurrentIndex(qMax(0, depot_->findData(depoRefNo)));
}

void TSatSipFrm::setApproved(bool approved)
{
    approved_->setChecked(approved);
    readHeader();
}

void TSatSipFrm::setVatMode(int mode)
{
    readHeader();
    if (!editor_->setVatIncluded(mode == 1, core::ask)) {
        filling_ = true;
        vatMode_->setCurrentIndex(editor_->header().KDVDAHIL == 1 ? 1 : 0);
        filling_ = false;
    }
    showLines();
}

void TSatSipFrm::setAlternateRate(const Rate& rate)
{
    readHeader();
    const bool anyLine = std::any_of(editor_->lines().begin(), editor_->lines().end(),
                                     [](const OrderGridLine& l) { return l.line.STOKREFNO > 0; });
    if (anyLine && rate > Rate() && rate != editor_->header().KUR) {
        const int answer = ShowMsgBox(
            QStringLiteral("ALTERNATİF DÖVİZ KURUNDA DEĞİŞİKLİK YAPTINIZ\r YENİ KURA GÖRE BİRİM "
                           "FİYATLAR AYARLANACAK  \r   EVET   - BİRİM FİYATLARI DEĞİŞTİR        \r"
                           "   HAYIR - DÖVİZ BİRİM FİYATLARI DEĞİŞTİR   "),
            QStringLiteral("DİKKAT"), 0, 0, MsgDlgType::Confirmation,
            MsgDlgButton::Yes | MsgDlgButton::No);
        editor_->changeAlternateRate(rate, answer == mrYes);
    } else {
        editor_->header().KUR = rate;
    }
    showLines();
}

void TSatSipFrm::typeCell(int row, const QString& c, const QString& text)
{
    if (row < 0)
        return;
    readHeader();
    try {
        if (row >= editor_->lines().size()) {
            if (text.trimmed().isEmpty())
                return;
            row = editor_->appendLine();
        }
        if (c == QLatin1String("Barkodu")) {
            // A known barcode goes on to the line's first entry column.
            if (editor_->barcodeEntered(row, text.trimmed()))
                QTimer::singleShot(0, this, [this, row] {
                    if (row < grid_->rowCount())
                        grid_->setCurrentCell(row, column(firstEntryColumn()));
                });
        } else if (c == QLatin1String("Stok Adı")) {
            for (const LineStock& s : editor_->lookups().stocks())
                if (TrUpperCase(s.STOKADI).startsWith(TrUpperCase(text.trimmed()))) {
                    editor_->chooseStock(row, s.REFNO);
                    break;
                }
        } else if (c == QLatin1String("Miktar Hesabı")) {
            editor_->setFormula(row, text.trimmed());
        } else if (c == QLatin1String("En (cm)")) {
            editor_->setMeasure(row, QStringLiteral("EN"), typedOptional(text));
        } else if (c == QLatin1String("Boy (cm)")) {
            editor_->setMeasure(row, QStringLiteral("BOY"), typedOptional(text));
        } else if (c == QLatin1String("Adet (mm)")) {
            editor_->setMeasure(row, QStringLiteral("ADET"), typedOptional(text));
        } else if (c == QLatin1String("Miktar")) {
            editor_->setQuantity(row, typed(text));
        } else if (c == QLatin1String("Döviz B.Fiyat")) {
            editor_->setCurrencyPrice(row, typed(text));
        } else if (c == QLatin1String("Birim Fiyat")) {
            editor_->setPrice(row, typed(text));
        }
    } catch (const DbError& e) {
        showError(e);
    }
    showLines();
}

void TSatSipFrm::discountEntered(int row, const QString& text)
{
    if (row < 0 || row >= editor_->lines().size())
        return;
    const Decimal gross = parseTypedDecimal(gross_->text()).value_or(editor_->grossPrice(row));
    const bool taken = editor_->setDiscountText(row, text, gross);
    core::showRefusals(editor_->takeTold());
    if (!taken) {
        discountText_->clear();
        discountText_->setFocus();
        return;
    }
    const trade::OrderLine& l = editor_->lines()[row].line;
    discounted_->setText(detailText(l.BFIYAT));
    discountAmount_->setText(detailText(gross - l.BFIYAT));
    showLines();
}

void TSatSipFrm::lineCommand(const QString& command)
{
    const int row = grid_->currentRow();
    const QString c = columns_.value(grid_->currentColumn());
    if (command == QLatin1String("Stok Listesi")) {
        if (c != QLatin1String("Barkodu") && c != QLatin1String("Stok Adı"))
            return;
        const std::optional<int> stock = TStkListFrm::pickStock(tr_, this);
        fillLookups();
        if (!stock || row < 0)
            return;
        readHeader();
        const int line = row < editor_->lines().size() ? row : editor_->appendLine();
        editor_->chooseStock(line, *stock);
        showLines();
        grid_->setCurrentCell(line, column(firstEntryColumn()));
        return;
    }
    if (row < 0 || row >= editor_->lines().size() || editor_->lines()[row].line.STOKREFNO <= 0)
        return;
    if (command == QLatin1String("Alan - Çevre Hesabı")) {
        if (c != QLatin1String("Miktar"))
            return;
        const trade::OrderLine& l = editor_->lines()[row].line;
        std::optional<GeometryChoice> g;
        {
            TGeometriFrm geo(l.GEOMETRI.isNull() ? -1 : l.GEOMETRI.toInt(),
                             l.ALCEV.isNull() ? -1 : l.ALCEV.toInt(), this);
            g = geo.run();
        }
        // The dialog hands binary values: they enter at their four decimals.
        if (g)
            editor_->applyGeometry(row, g->calcKind, g->shape, Decimal::fromDouble(g->dim1),
                                   Decimal::fromDouble(g->dim2), Decimal::fromDouble(g->area),
                                   Decimal::fromDouble(g->perimeter));
        showLines();
    } else if (command == QLatin1String("İskonto")) {
        discountRow_ = row;
        const trade::OrderLine& l = editor_->lines()[row].line;
        const Decimal gross = editor_->grossPrice(row);
        gross_->setText(editableNumberText(gross));
        discountText_->setText(l.ORANTEXT);
        discountQty_->setText(formatQuantity(l.MIKTAR));
        discounted_->setText(detailText(l.BFIYAT));
        discountAmount_->setText(
            detailText(l.GBFIYAT > Decimal() ? l.GBFIYAT - l.BFIYAT : Decimal()));
        discount_->show();
        (l.ORAN > Decimal() ? discountText_ : gross_)->setFocus();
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
    if (watched == grid_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->text() == QLatin1String("*") &&
        grid_->currentColumn() == column(QStringLiteral("Birim Fiyat"))) {
        lineCommand(QStringLiteral("İskonto"));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool TSatSipFrm::save()
{
    discount_->hide();
    readHeader();
    const bool saved = editor_->save();
    core::showRefusals(editor_->takeTold());
    showHeader();
    showLines();
    return saved;
}

void TSatSipFrm::deleteOrder()
{
    discount_->hide();
    if (editor_->remove(session().WorkDate.isValid() ? session().WorkDate : QDate::currentDate(),
                        core::ask)) {
        showHeader();
        showLines();
        date_->setFocus();
    }
}

void TSatSipFrm::print()
{
    readHeader();
    previewBuiltReport(this, windowTitle(), [this](Report& report, QString* error) {
        return OrderPrint::build(report, tr_, *editor_, error);
    });
}

TIrsFatFrm* TSatSipFrm::invoice()
{
    readHeader();
    std::optional<IrsFatDocument> doc;
    const QDate day = session().WorkDate.isValid() ? session().WorkDate : QDate::currentDate();
    try {
        doc = editor_->invoice(depot_->currentData().toInt(), day);
    } catch (const DbError& e) {
        showError(e);
        return nullptr;
    }
    core::showRefusals(editor_->takeTold());
    if (!doc)
        return nullptr;
    // Owned by this window, so it can be worked in while the order window is up.
    auto* w = new TIrsFatFrm(tr_, TIrsFatFrm::Options{doc->windowKind}, this);
    ownBy(w, this);
    w->setWindowTitle(doc->windowKind);
    w->prepare();
    w->showPreparedDocument(*doc);
    invoices_.append(w);
    w->show();
    return w;
}

void TSatSipFrm::orderList()
{
    TSiparisListFrm list(tr_, orderType_, this);
    list.exec();
    if (list.selectedRefNo() > 0)
        openOrder(list.selectedRefNo());
}

void TSatSipFrm::orderClosing()
{
    if (!editor_ || !editor_->saved())
        return;
    TSipKapatFrm closing(tr_, editor_->header().REFNO, this);
    closing.exec();
}
