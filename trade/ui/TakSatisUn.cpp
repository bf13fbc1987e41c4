/*
 * Spreads one sales invoice over a down payment and dated instalments. sale_ holds the record as
 * loaded or last saved plus the keys picked since, the widgets hold the edits, and
 * saleFromScreen() merges the two for saving and printing. An invoice comes in through
 * pickInvoice() or a preset; both end in setAmount(), which opens the existing sale if that
 * invoice was spread before. buildPlan() fills the plan_ table, save() writes sale and plan
 * together, and loadSale() or newSale() replaces the whole screen. loading_ has to be raised while
 * code fills the widgets, since their change signals otherwise mark the sale as edited.
 */
#include "trade/ui/TakSatisUn.h"

#include "core/MasterLookups.h"
#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/FormHeader.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/ReportPreviewing.h"
#include "core/ui/TypedNumberBox.h"
#include "core/ui/WindowGate.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/Query.h"
#include "finance/CariStore.h"
#include "finance/InstalmentChecks.h"
#include "finance/InstalmentStore.h"
#include "finance/ui/CariListUn.h"
#include "finance/ui/FormParts.h"
#include "platform/DecimalText.h"
#include "platform/MemTable.h"
#include "platform/NumberFormat.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DocumentNavigator.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/report/Report.h"
#include "trade/ui/IrsFatListUn.h"
#include "trade/ui/IrsFatUn.h"
#include "trade/ui/TakSatListUn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QToolTip>
#include <QVBoxLayout>

using namespace finance::instalment;

namespace {

const QString kDikkat = QStringLiteral("DİKKAT");
const QDate kNoDate(1900, 1, 1); // the first-date box shows it as empty

// Any answer other than Yes comes back as false, so callers can simply return and leave things as
// they are.
bool askYesNo(const QString& text, const QString& caption)
{
    return core::ShowMsgBox(text, caption, 0, 0, core::MsgDlgType::Confirmation,
                            core::MsgDlgButton::Yes | core::MsgDlgButton::No) == core::mrYes;
}

} // namespace

// buildUi() has to run first because the other two calls write into its widgets. The customer list
// is filled before newSale() selects an entry in it.
TTakSatisFrm::TTakSatisFrm(db::Transaction& tr, QWidget* parent, const QString& registryKey)
    : ModuleWindow(parent, registryKey), tr_(tr)
{
    setObjectName(QStringLiteral("TakSatisFrm"));
    setWindowTitle(QStringLiteral("Taksitli Satış İşlemleri"));
    // The window deletes itself when closed, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    buildUi();
    refreshCustomers();
    newSale();
}

// Creates the widgets, the plan table and the signal wiring. The widgets belong to their Qt
// parents, so the member pointers are not deleted by hand. The change signals are connected after
// ranges and start values are set, so the setup itself does not count as an edit.
void TTakSatisFrm::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    QWidget* band =
        makeHeaderBand(QStringLiteral("Taksitli Satış"),
                       QStringLiteral("Teminat Karşılığı Taksitli Satış İşlemleri"), this);
    auto* hide = new QPushButton(QStringLiteral("Pencereyi Gizle"), band);
    hide->setObjectName(QStringLiteral("HideBtn"));
    hide->setAutoDefault(false);
    hide->setFocusPolicy(Qt::NoFocus); // clicked, never reached by the keys
    headerBandLayout(band)->addWidget(hide);
    connect(hide, &QPushButton::clicked, this, &TTakSatisFrm::hideRequested);
    layout->addWidget(band);

    auto* form = new QFormLayout;
    date_ = new EnterDateEdit(this);
    date_->setObjectName(QStringLiteral("SatisTarihi"));
    date_->setCalendarPopup(true);
    form->addRow(QStringLiteral("Satış Tarihi"), date_);
    customer_ = new EnterComboBox(this);
    customer_->setObjectName(QStringLiteral("Cari"));
    customer_->setMinimumWidth(300);
    auto* pick = new QPushButton(QStringLiteral("&Fatura Listesi"), this);
    pick->setObjectName(QStringLiteral("FaturaListesiBtn"));
    auto* customerRow = new QHBoxLayout;
    customerRow->addWidget(customer_, 1);
    customerRow->addWidget(pick);
    form->addRow(QStringLiteral("Cari"), customerRow);

    auto* invoiceGroup = new QGroupBox(QStringLiteral(" Taksitlendirilecek Satış Faturası "), this);
    auto* invoiceForm = new QFormLayout(invoiceGroup);
    invoiceText_ = new QLineEdit(invoiceGroup);
    invoiceText_->setObjectName(QStringLiteral("SeriSiraNo"));
    invoiceText_->setReadOnly(true);
    amountText_ = new QLineEdit(invoiceGroup);
    amountText_->setObjectName(QStringLiteral("Tutari"));
    amountText_->setReadOnly(true);
    amountText_->setAlignment(Qt::AlignRight);
    amountText_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    invoiceForm->addRow(QStringLiteral("Seri - Sıra No"), invoiceText_);
    invoiceForm->addRow(QStringLiteral("Tutarı"), amountText_);

    down_ = new EnterMoneyEdit(this);
    down_->setObjectName(QStringLiteral("Pesinat"));
    count_ = new EnterSpinBox(this);
    count_->setObjectName(QStringLiteral("TaksitSayisi"));
    // Zero can be entered here; planRequestRefusal() judges the count when a plan is built.
    count_->setRange(0, 999);
    schedule_ = new EnterComboBox(this);
    schedule_->setObjectName(QStringLiteral("VadeSekli"));
    // The item data is the value that goes into VADSEKLI, while showSale() selects by position.
    // Keep this order: the day gap at 0, the same day of the month at 1.
    schedule_->addItem(QStringLiteral("Gün Aralıklı"), EveryNDays);
    schedule_->addItem(QStringLiteral("Her Ayın Aynı Günü"), SameDayEveryMonth);
    days_ = new EnterSpinBox(this);
    days_->setObjectName(QStringLiteral("Gun"));
    days_->setRange(0, 3650);
    rate_ = new EnterDoubleEdit(this);
    rate_->setObjectName(QStringLiteral("VadeFarkiOrani"));
    rate_->setDecimals(2);
    rate_->setRange(db::Decimal(), db::Decimal(1000));
    rate_->setPrefix(QStringLiteral("% "));
    core::guardTypedNumber(down_, {QStringLiteral("Peşinat")});
    core::guardTypedNumber(count_, {QStringLiteral("Taksit Sayısı")}, core::TypedKind::Whole);
    core::guardTypedNumber(days_, {QStringLiteral("Gün")}, core::TypedKind::Whole);
    core::guardTypedNumber(rate_, {QStringLiteral("Vade Farkı Oranı")});
    form->addRow(QStringLiteral("Peşinat"), down_);
    form->addRow(QStringLiteral("Taksit Sayısı"), count_);
    form->addRow(QStringLiteral("Vade Şekli"), schedule_);
    form->addRow(QStringLiteral("Gün"), days_);
    form->addRow(QStringLiteral("Vade Farkı Oranı"), rate_);
    firstTicked_ = new EnterCheckBox(QStringLiteral("İlk Taksit Tarihini"), this);
    firstTicked_->setObjectName(QStringLiteral("IlkTaksitTarihi"));
    firstDate_ = new EnterDateEdit(this);
    firstDate_->setObjectName(QStringLiteral("IlkTarih"));
    // Qt shows the special text only when the date equals the minimum, so the minimum must be
    // kNoDate itself for the box to look empty.
    firstDate_->setMinimumDate(kNoDate);
    // A single blank, because an empty string would switch the special text off and show the 1900
    // date.
    firstDate_->setSpecialValueText(QStringLiteral(" "));
    firstDate_->setCalendarPopup(true);
    firstDate_->setDate(kNoDate);
    firstDate_->setEnabled(false);
    auto* firstRow = new QHBoxLayout;
    firstRow->addWidget(firstTicked_);
    firstRow->addWidget(firstDate_);
    firstRow->addWidget(new QLabel(QStringLiteral("olarak ayarla"), this));
    firstRow->addStretch();
    form->addRow(firstRow);
    auto* build = new QPushButton(QStringLiteral("&Ödeme Planını Oluştur"), this);
    build->setObjectName(QStringLiteral("PlanBtn"));
    form->addRow(build);

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(invoiceGroup);
    left->addStretch();

    // The plan lives in this table until save() hands its rows to the store. Of its three fields
    // only DURUMU is read-only.
    plan_ = new platform::MemTable(this);
    plan_->addField(QStringLiteral("TARIH"), platform::MemFieldType::DateTime).label =
        QStringLiteral("Tarih");
    platform::MemField& taksit =
        plan_->addField(QStringLiteral("TAKSIT"), platform::MemFieldType::Float);
    taksit.label = QStringLiteral("Taksit");
    taksit.displayFormat = QStringLiteral(",0.00");
    platform::MemField& durumu =
        plan_->addField(QStringLiteral("DURUMU"), platform::MemFieldType::Text, 10);
    durumu.label = QStringLiteral("Durumu");
    durumu.readOnly = true;
    auto* planGroup = new QGroupBox(QStringLiteral(" Ödeme Planı "), this);
    auto* planLayout = new QVBoxLayout(planGroup);
    planGrid_ = new DataGrid(planGroup);
    planGrid_->setObjectName(QStringLiteral("PlanGrid"));
    planGrid_->setTable(plan_);
    planGrid_->setFilterRowShortcutEnabled(false);
    planLayout->addWidget(planGrid_, 1);
    total_ = new QLabel(planGroup);
    total_->setObjectName(QStringLiteral("Toplam"));
    total_->setAlignment(Qt::AlignRight);
    auto* totalRow = new QHBoxLayout;
    totalRow->addStretch();
    totalRow->addWidget(new QLabel(QStringLiteral("Toplam"), planGroup));
    totalRow->addWidget(total_);
    planLayout->addLayout(totalRow);
    auto* deleteRow = new QAction(QStringLiteral("Satır Sil"), planGrid_);
    deleteRow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // Ctrl+S deletes a plan row here, it does not save. The context keeps the key to the grid and
    // its children, so it removes no row while the focus is in another field.
    deleteRow->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(deleteRow, &QAction::triggered, this, &TTakSatisFrm::deletePlanRow);
    planGrid_->addAction(deleteRow);
    // Offers the same action in the grid's right-click menu.
    planGrid_->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* middle = new QHBoxLayout;
    middle->addLayout(left, 1);
    middle->addWidget(planGroup, 1);
    layout->addLayout(middle, 1);

    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("&Ekle"), this);
    auto* del = new QPushButton(QStringLiteral("&Sil"), this);
    auto* store = new QPushButton(QStringLiteral("&Kaydet"), this);
    auto* printButton = new QPushButton(QStringLiteral("&Yazdır"), this);
    auto* ok = new QPushButton(QStringLiteral("Tamam"), this);
    add->setObjectName(QStringLiteral("EkleBtn"));
    del->setObjectName(QStringLiteral("SilBtn"));
    store->setObjectName(QStringLiteral("KaydetBtn"));
    printButton->setObjectName(QStringLiteral("YazdirBtn"));
    navigator_ = new DocumentNavigator(this);
    for (QWidget* w :
         {static_cast<QWidget*>(add), static_cast<QWidget*>(del), static_cast<QWidget*>(store),
          static_cast<QWidget*>(navigator_), static_cast<QWidget*>(printButton)})
        buttons->addWidget(w);
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    layout->addWidget(makeStatusPanels({QStringLiteral("F6 - Taksitli Satışlar Listesi")}, this));

    connect(add, &QPushButton::clicked, this, &TTakSatisFrm::newSale);
    connect(del, &QPushButton::clicked, this, &TTakSatisFrm::remove);
    connect(store, &QPushButton::clicked, this, &TTakSatisFrm::save);
    connect(printButton, &QPushButton::clicked, this, &TTakSatisFrm::print);
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    connect(pick, &QPushButton::clicked, this, &TTakSatisFrm::pickInvoice);
    connect(build, &QPushButton::clicked, this, &TTakSatisFrm::buildPlan);
    // Editing needs no more than the flag: save() writes nothing while it is down.
    connect(navigator_, &DocumentNavigator::editRequested, this, [this] { editing_ = true; });
    // A saved sale is read again from the database, an unsaved one starts over. Series and number
    // are cut back out of the shown text for loadSale(): "A - 125" gives "A" and "125", and an
    // empty text gives two empty parts, which loadSale() shows as empty again.
    connect(navigator_, &DocumentNavigator::cancelRequested, this, [this] {
        if (sale_.REFNO > 0)
            loadSale(sale_.REFNO, invoiceText_->text().section(QStringLiteral(" - "), 0, 0),
                     invoiceText_->text().section(QStringLiteral(" - "), 1), amount_);
        else
            newSale();
    });
    // An unsaved sale has no stored row to read again, so what was typed stays.
    connect(navigator_, &DocumentNavigator::refreshRequested, this, [this] {
        if (sale_.REFNO > 0)
            loadSale(sale_.REFNO, invoiceText_->text().section(QStringLiteral(" - "), 0, 0),
                     invoiceText_->text().section(QStringLiteral(" - "), 1), amount_);
    });
    // activated comes from the user's choice, not from setCurrentIndex(), so showing a sale does
    // not run customerChosen(). The same holds for the schedule box below.
    connect(customer_, QOverload<int>::of(&QComboBox::activated), this,
            &TTakSatisFrm::customerChosen);
    connect(schedule_, QOverload<int>::of(&QComboBox::activated), this,
            &TTakSatisFrm::scheduleChosen);
    // Ticking only opens the date box; buildPlan() reads the tick itself as well as the date.
    connect(firstTicked_, &QCheckBox::toggled, firstDate_, &QWidget::setEnabled);
    connect(down_, &QLineEdit::editingFinished, this, &TTakSatisFrm::checkDownPayment);
    connect(rate_, &QLineEdit::editingFinished, this, &TTakSatisFrm::checkDownPayment);
    // Entering the box has no signal to connect to, so eventFilter() looks for its FocusIn event.
    down_->installEventFilter(this);
    // newSale() and loadSale() change these same widgets; loading_ keeps that from counting as an
    // edit. The customer and schedule boxes are not connected here because their own slots raise
    // editing_.
    auto markEdited = [this] {
        if (!loading_)
            editing_ = true;
    };
    connect(date_, &QDateEdit::dateChanged, this, markEdited);
    connect(down_, &EnterDoubleEdit::valueChanged, this, markEdited);
    connect(count_, QOverload<int>::of(&QSpinBox::valueChanged), this, markEdited);
    connect(days_, QOverload<int>::of(&QSpinBox::valueChanged), this, markEdited);
    connect(rate_, &EnterDoubleEdit::valueChanged, this, markEdited);
    // fillPlan() writes through the same table. While loading_ is up, its rows neither mark the
    // sale as edited nor recount the total.
    connect(plan_, &platform::MemTable::rowChanged, this, [this] {
        if (!loading_)
            planChanged();
    });

    auto* list = new QShortcut(QKeySequence(Qt::Key_F6), this);
    list->setContext(Qt::WindowShortcut);
    connect(list, &QShortcut::activated, this, &TTakSatisFrm::showSalesList);
    // F10 belongs to the customer box and works only while the focus is in it, unlike F6, which
    // works in the whole window.
    auto* accounts = new QShortcut(QKeySequence(Qt::Key_F10), customer_);
    accounts->setContext(Qt::WidgetWithChildrenShortcut);
    connect(accounts, &QShortcut::activated, this, [this] {
        const std::optional<int> account = TCariListFrm::pickCari(tr_, this);
        // Refilled even when nothing was picked, since accounts may have changed while the list
        // was open.
        refreshCustomers();
        // The box is disabled for a saved sale, whose customer must not change; a picked account
        // is then ignored.
        if (account && customer_->isEnabled()) {
            setCustomer(*account);
            // setCustomer() blocks the box's signals, so the follow-up of a choice has to be
            // called by hand.
            customerChosen();
        }
    });
    resize(1000, 600);
}

// Refills the box and selects the earlier customer again by key, because positions shift when
// accounts are added. Signals are blocked so the refill does not look like a choice. A customer
// missing from the new list gives -1 from findData(), which qMax turns into 0, the empty entry.
void TTakSatisFrm::refreshCustomers()
{
    const int current = customer();
    const QSignalBlocker block(customer_);
    customer_->clear();
    // Key 0 stands for no customer; pickInvoice() and customerChosen() test for it with <= 0.
    customer_->addItem(QString(), 0);
    try {
        for (const core::NamedKey& a : lookups::accountsByName(tr_))
            customer_->addItem(a.name, a.refNo);
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    customer_->setCurrentIndex(qMax(0, customer_->findData(current)));
}

// A box without a selection gives an invalid QVariant, which toInt() reads as 0, the same as the
// empty entry. The null test covers a call before buildUi() has made the box.
int TTakSatisFrm::customer() const
{
    return customer_ ? customer_->currentData().toInt() : 0;
}

// Selects silently and falls back to the empty entry for an unknown key. It does not touch sale_,
// so a caller that changes the customer must also set CARIREFNO or call customerChosen().
void TTakSatisFrm::setCustomer(int cariRefNo)
{
    const QSignalBlocker block(customer_);
    customer_->setCurrentIndex(qMax(0, customer_->findData(cariRefNo)));
}

// Brings sale_ in line with the customer the user chose, then shows that customer's address as a
// tip for 3.5 seconds. The two parts are independent: choosing the same customer again keeps the
// invoice and still shows the tip.
void TTakSatisFrm::customerChosen()
{
    // A new sale spreads an invoice of its customer: another customer drops the pick.
    if (sale_.REFNO <= 0 && customer() != sale_.CARIREFNO) {
        clearInvoice();
        sale_.CARIREFNO = customer();
        editing_ = true;
    }
    const int account = customer();
    // The tip is placed by the box's position on the screen, so a window not yet shown goes
    // without it.
    if (account <= 0 || !isVisible())
        return;
    const QVariantMap r = finance::CariStore::contactFields(tr_, account);
    if (r.isEmpty())
        return;
    // Address, district and province are joined as "Street 5 District/Province".
    const QString text = r.value("ADRES").toString() + QStringLiteral(" ") +
                         r.value("ILCE").toString() + QStringLiteral("/") +
                         r.value("IL").toString();
    // The tip is rich text because of its bold heading, so the address is escaped; a "<" or "&" in
    // it would otherwise be read as markup.
    QToolTip::showText(customer_->mapToGlobal(QPoint(0, customer_->height())),
                       QStringLiteral("<b>Bilgi</b><br/>") + text.toHtmlEscaped(), customer_,
                       QRect(), 3500);
}

// Key, text and amount must go together. An amount left behind would let buildPlan() spread it
// with no invoice chosen.
void TTakSatisFrm::clearInvoice()
{
    sale_.FATURAREFNO = 0;
    invoiceText_->clear();
    amount_ = db::Decimal();
    amountText_->setText(platform::formatNumber(0, QStringLiteral(",0.00")));
}

// A gap in days has no use when instalments fall on the same day of the month, so it is set to 0
// and locked. Going back to the day gap unlocks the box but does not restore the earlier number:
// 30 becomes 0 and has to be typed again.
void TTakSatisFrm::scheduleChosen()
{
    const bool monthly = schedule_->currentData().toInt() == SameDayEveryMonth;
    if (monthly)
        days_->setValue(0);
    days_->setEnabled(!monthly);
    editing_ = true;
}

// Puts record, screen and plan back to an unsaved sale with a gap of 30 days, dated with the
// session's work date or, if that is not valid, today. Besides the add button, cancelling an
// unsaved sale and remove() end up here.
void TTakSatisFrm::newSale()
{
    loading_ = true;
    sale_ = finance::InstalmentSale();
    sale_.VADSEKLI = EveryNDays;
    sale_.GUN = 30;
    sale_.TARIH =
        core::session().WorkDate.isValid() ? core::session().WorkDate : QDate::currentDate();
    showSale();
    // showSale() does not touch the invoice fields or the plan, so both are cleared separately.
    clearInvoice();
    plan_->emptyTable();
    total_->setText(platform::formatNumber(0, QStringLiteral(",0.00")));
    // loadSale() and save() lock the customer; a new sale has to open it again.
    customer_->setEnabled(true);
    editing_ = true; // a new row is being inserted
    // Drops a notice that is still waiting for a sale no longer on the screen.
    spreadNotice_ = false;
    loading_ = false;
    date_->setFocus();
}

// Copies sale_ into the widgets, apart from invoice text, amount and plan, which the callers set.
// loading_ must be up during the call, or the value changes would mark the sale as edited.
void TTakSatisFrm::showSale()
{
    date_->setDate(sale_.TARIH);
    setCustomer(sale_.CARIREFNO);
    down_->setDecimalValue(sale_.PESTUTARI);
    count_->setValue(sale_.TAKSITSAY);
    schedule_->setCurrentIndex(sale_.VADSEKLI == SameDayEveryMonth ? 1 : 0);
    days_->setValue(sale_.GUN);
    days_->setEnabled(sale_.VADSEKLI != SameDayEveryMonth);
    rate_->setDecimalValue(sale_.VADEORANI);
    // The first date is an input of buildPlan() and no field of sale_, so it starts switched off
    // for whichever sale is shown.
    firstTicked_->setChecked(false);
    firstDate_->setDate(kNoDate);
}

// Reads sale and instalments completely before touching the screen, so a database error or a
// missing sale leaves the current one in place. Invoice text and amount are not looked up here;
// the caller supplies them.
void TTakSatisFrm::loadSale(int refNo, const QString& series, const QString& number,
                            const db::Decimal& amount)
{
    std::optional<finance::InstalmentSale> stored;
    QList<finance::Instalment> rows;
    try {
        finance::InstalmentStore store(tr_);
        stored = store.loadSale(refNo);
        if (stored)
            rows = store.saleInstalments(refNo);
    } catch (const db::DbError& e) {
        core::showError(e);
        return;
    }
    if (!stored)
        return;
    loading_ = true;
    sale_ = *stored;
    showSale();
    // With both parts empty the text stays empty instead of " - ", because checkDownPayment()
    // takes an empty text to mean that there is no invoice.
    invoiceText_->setText(
        series.isEmpty() && number.isEmpty() ? QString() : series + QStringLiteral(" - ") + number);
    amount_ = amount;
    amountText_->setText(platform::formatFixed(amount_, 2));
    fillPlan(rows);
    customer_->setEnabled(false); // the customer of a saved sale stays
    editing_ = false;
    loading_ = false;
}

// Replaces all plan rows and recounts the total once at the end. It does not raise loading_
// itself; both callers do so around the call.
void TTakSatisFrm::fillPlan(const QList<finance::Instalment>& rows)
{
    plan_->emptyTable();
    for (const finance::Instalment& t : rows) {
        plan_->append();
        // The field is a DateTime, so the date is stored at midnight; planRows() takes the date
        // part back out.
        plan_->setValue(QStringLiteral("TARIH"), QDateTime(t.TARIH, QTime(0, 0)));
        plan_->setValue(QStringLiteral("TAKSIT"), t.TUTAR.toVariant());
        plan_->setValue(QStringLiteral("DURUMU"), t.DURUMU);
        plan_->post();
    }
    plan_->first();
    total_->setText(platform::formatNumber(planTotal(), QStringLiteral(",0.00")));
}

// Adds whole hundredths, so no fraction gets lost on the way: 33.33, 33.33 and 33.34 are 3333 +
// 3333 + 3334 = 10000, which gives 100.00.
db::Decimal TTakSatisFrm::planTotal() const
{
    qint64 cents = 0;
    for (const PlanRow& r : planRows())
        cents += r.TAKSIT;
    return db::Decimal::fromHundredths(cents);
}

// Reads the table by row index, which leaves its current record where it is. Amounts come out in
// hundredths, 33.33 as 3333, the unit that planTotal() adds up and buildPlan() gets from the
// planner.
QList<PlanRow> TTakSatisFrm::planRows() const
{
    QList<PlanRow> rows;
    const int tarih = plan_->fieldIndex(QStringLiteral("TARIH"));
    const int taksit = plan_->fieldIndex(QStringLiteral("TAKSIT"));
    const int durumu = plan_->fieldIndex(QStringLiteral("DURUMU"));
    for (int i = 0; i < plan_->recordCount(); ++i)
        rows.append({plan_->valueAt(i, tarih).toDateTime().date(),
                     db::Decimal::fromVariant(plan_->valueAt(i, taksit)).scaled(2),
                     plan_->valueAt(i, durumu).toString()});
    return rows;
}

// Common end of a change to the plan, whether it came from typing in the grid, from
// deletePlanRow() or from buildPlan().
void TTakSatisFrm::planChanged()
{
    editing_ = true;
    total_->setText(platform::formatNumber(planTotal(), QStringLiteral(",0.00")));
}

// Takes over the preset once and then drops it, so a second call does nothing.
void TTakSatisFrm::applyInvoicePreset()
{
    if (!invoicePreset_)
        return;
    const InvoicePreset invoice = *invoicePreset_;
    setCustomer(invoice.cariRefNo);
    sale_.CARIREFNO = invoice.cariRefNo;
    sale_.FATURAREFNO = invoice.refNo;
    invoiceText_->setText(invoice.series + QStringLiteral(" - ") + invoice.number);
    // Must follow the assignments above: setAmount() looks up the invoice by sale_.FATURAREFNO and
    // may replace the whole sale through loadSale().
    setAmount(invoice.amount);
    invoicePreset_.reset();
    // Entering this box also brings up the already-spread notice, if setAmount() has raised it.
    down_->setFocus();
}

void TTakSatisFrm::setAmount(const db::Decimal& amount)
{
    amount_ = amount;
    amountText_->setText(platform::formatFixed(amount_, 2));
    // A sale with a key is already stored, and without an invoice key there is nothing to look up;
    // both cases end with the amount shown.
    if (sale_.REFNO > 0 || sale_.FATURAREFNO <= 0)
        return;
    // An invoice spread before opens its sale instead of a second one.
    try {
        finance::InstalmentStore store(tr_);
        const auto existing = store.saleOfInvoice(sale_.FATURAREFNO);
        if (!existing)
            return;
        const auto stored = store.loadSale(*existing);
        const auto invoice = store.invoiceNumber(sale_.FATURAREFNO);
        QString series, number;
        if (!invoice.isEmpty()) {
            series = invoice.first().value("FATSERI").toString();
            // A null number has to stay empty, since toLongLong() would turn it into 0.
            const QVariant no = invoice.first().value("FATNO");
            number = no.isNull() ? QString() : QString::number(no.toLongLong());
        }
        // The stored sale keeps the amount it was spread with. If it was saved for 1000.00 and the
        // invoice now totals 1200.00, the field shows 1000.00; the amount handed in serves only
        // when the sale could not be loaded.
        loadSale(*existing, series, number, stored ? stored->TUTAR : amount);
        // The message itself waits until the focus enters the down payment, where both callers of
        // setAmount() send it next.
        spreadNotice_ = true;
    } catch (const db::DbError& e) {
        core::showError(e);
    }
}

void TTakSatisFrm::enterDownPayment()
{
    if (!spreadNotice_)
        return;
    // Lowered before the box opens: closing the box returns the focus to the down payment, whose
    // FocusIn calls this method again and would repeat the notice.
    spreadNotice_ = false;
    core::ShowMsgBox(
        QStringLiteral("BU SATIŞ DAHA ÖNCE TAKSİTLENDİRİLMİŞ. BİLGİLERİ GÖRECEKSİNİZ!"), kDikkat);
}

// The down payment must stay below the invoice amount, compared in hundredths. For 1000.00, a
// payment of 999.99 passes as 99999 < 100000, while 1000.00 is refused and set back to 0. Without
// an invoice there is no amount to compare with.
void TTakSatisFrm::checkDownPayment()
{
    if (invoiceText_->text().isEmpty())
        return;
    if (down_->decimalValue().scaled(2) < amount_.scaled(2))
        return;
    core::ShowMsgBox(finance::instalment::nothingLeftToSpreadMessage(), kDikkat);
    down_->setDecimalValue(db::Decimal());
    down_->setFocus();
}

void TTakSatisFrm::pickInvoice()
{
    if (customer() <= 0) {
        core::ShowMsgBox(QStringLiteral("Cari Seçmeden Devam Edemezsiniz."), kDikkat);
        return;
    }
    // A calculator instance of the sales invoice, never shown nor registered: the module
    // window of sales invoices is not touched. It serves the instalment sale, whose right it
    // asks.
    if (!core::passGate(QStringLiteral("TakSatisFrm")))
        return;
    TIrsFatFrm calc(tr_, TIrsFatFrm::Options{stock::DocKind::SatisFaturasi});
    calc.setAttribute(Qt::WA_DontShowOnScreen);
    calc.prepare();
    {
        // The list gets calc to work on, and the result is read from calc's header and total after
        // the list has closed, so calc is declared outside this block and outlives it.
        TIrsFatListFrm list(tr_, &calc, calc.docKind(), this);
        list.prepare();
        list.setAccount(customer());
        list.exec();
    }
    // No key or a total of zero means there is nothing to spread, and the sale keeps the invoice
    // it had.
    if (calc.grandTotal() != 0 && calc.header().REFNO > 0) {
        sale_.FATURAREFNO = calc.header().REFNO;
        sale_.CARIREFNO = customer();
        const QVariant no = calc.header().FATNO;
        invoiceText_->setText(calc.header().FATSERI + QStringLiteral(" - ") +
                              (no.isNull() ? QString() : QString::number(no.toLongLong())));
        // Raised before setAmount(), because for an invoice already spread loadSale() runs in
        // there and must have the last word in lowering it.
        editing_ = true;
        setAmount(calc.grandTotal());
    }
    down_->setFocus();
}

// Runs its checks before changing anything: the typed numbers, then amount and count, then the
// question about replacing existing rows, then the complete request. plan_ keeps its old rows if
// one of them stops the build.
void TTakSatisFrm::buildPlan()
{
    if (!core::typedNumbersTaken(this))
        return;
    if (const auto refused =
            finance::instalment::planRequestRefusal(amount_.scaled(2), count_->value())) {
        core::showRefusal(*refused);
        return;
    }
    if (plan_->recordCount() > 0 &&
        !askYesNo(QStringLiteral("Mevcut Ödeme Planını Değiştirmek İstediğinizden Eminmisiniz ?"),
                  QStringLiteral("Dikkat")))
        return;
    PlanInput in;
    // The planner works in hundredths, so 1250.50 goes in as 125050 and its instalments are turned
    // back with fromHundredths() below.
    in.amount = amount_.scaled(2);
    in.downPayment = down_->decimalValue().scaled(2);
    in.count = count_->value();
    in.schedule = schedule_->currentData().toInt();
    in.days = days_->value();
    in.saleDate = date_->date();
    in.firstDateSet = firstTicked_->isChecked();
    // kNoDate is merely how the box shows an empty date. It becomes an invalid QDate here, so
    // planRefusal() sees a missing date and not the year 1900.
    in.firstDate = firstDate_->date() == kNoDate ? QDate() : firstDate_->date();
    if (const auto refused = finance::instalment::planRefusal(in)) {
        core::showRefusal(*refused);
        return;
    }
    QList<finance::Instalment> rows;
    for (const PlanRow& p : finance::instalment::buildPlan(in)) {
        finance::Instalment t;
        t.TARIH = p.TARIH;
        t.TUTAR = db::Decimal::fromHundredths(p.TAKSIT);
        t.DURUMU = p.DURUMU;
        rows.append(t);
    }
    loading_ = true;
    fillPlan(rows);
    loading_ = false;
    // One call after the fill does what the guarded row signals left out: it marks the sale as
    // edited and shows the new total.
    planChanged();
}

// Starts from a copy of sale_, so values without an input of their own, such as REFNO, FATURAREFNO
// and the loaded state, are carried along. sale_ itself stays unchanged, which lets print() use
// this too.
finance::InstalmentSale TTakSatisFrm::saleFromScreen() const
{
    finance::InstalmentSale s = sale_;
    s.TARIH = date_->date();
    s.CARIREFNO = customer();
    s.TUTAR = amount_;
    s.PESTUTARI = down_->decimalValue();
    s.TAKSITSAY = count_->value();
    s.VADSEKLI = schedule_->currentData().toInt();
    s.GUN = days_->value();
    s.VADEORANI = rate_->decimalValue();
    return s;
}

void TTakSatisFrm::save()
{
    if (!core::allowSaveRecord(sale_.REFNO > 0) || !core::typedNumbersTaken(this))
        return;
    const bool addsUp =
        finance::instalment::planAddsUp(amount_, down_->decimalValue(), planTotal());
    if (!addsUp && !askYesNo(finance::instalment::planTotalQuestion(), kDikkat))
        return;
    // The clerk's Yes is what lets a plan of another total be saved.
    const finance::PlanTotal total =
        addsUp ? finance::PlanTotal::MustAddUp : finance::PlanTotal::ClerkAccepted;
    // An unchanged sale ends here, without a write and without the done message.
    if (!editing_)
        return;
    const finance::InstalmentSale s = saleFromScreen();
    if (!core::runSave(
            [&] {
                finance::InstalmentStore store(tr_);
                const int refNo = store.saveSale(s, planRows(), total);
                // sale_ takes the new values only after saveSale() has returned. If that throws,
                // the key and the loaded state from before remain for the next attempt.
                sale_ = s;
                sale_.REFNO = refNo;
                // The next save and removeSale() pass this state on, so it must be the one after
                // this write.
                sale_.loaded = store.savedState();
            },
            core::DoneMessage::Skip))
        return;
    editing_ = false;
    customer_->setEnabled(false);
    core::showSaveDone();
}

// Checks for paid instalments first, then asks, then deletes. Once the right to delete is given,
// every way out ends in newSale(), so a No or a refusal also clears the screen.
void TTakSatisFrm::remove()
{
    if (!core::allowDeleteRecord(sale_.REFNO > 0))
        return;
    finance::InstalmentStore store(tr_);
    // This first run only reads: the lambda returns false to stop when an instalment is paid. Its
    // done message is skipped because nothing has been deleted yet.
    if (!core::runDelete(
            [&] {
                if (store.hasPaidInstalment(sale_.REFNO)) {
                    core::ShowMsgBox(finance::paidInstalmentsMessage(), kDikkat);
                    return false;
                }
                return true;
            },
            core::DoneMessage::Skip)) {
        newSale();
        return;
    }
    if (!askYesNo(QStringLiteral("BU TAKSİTLİ SATIŞI SİLMEK İSTEDİĞİNİZDEN EMİN MİSİNİZ ?"),
                  QStringLiteral("Dikkat"))) {
        newSale();
        return;
    }
    core::runDelete([&] { store.removeSale(sale_.REFNO, sale_.loaded); });
    newSale();
}

void TTakSatisFrm::deletePlanRow()
{
    if (plan_->recordCount() == 0)
        return;
    // The grid's selected row is made the table's current record, since remove() names no row and
    // acts on the table's own position.
    const int row = planGrid_->currentRow();
    if (row >= 0)
        plan_->moveTo(row);
    // An edit still open in the row is given up before the row is deleted.
    if (plan_->state() != platform::MemTable::State::Browse)
        plan_->cancel();
    plan_->remove();
    planChanged();
}

// Prints what is on the screen, saved or not: the header fields come from saleFromScreen() and the
// instalments straight from plan_.
void TTakSatisFrm::print()
{
    const QString name = QStringLiteral("TakSat.Frf");
    previewFilledTemplate(this, QString(), name, [this](Report& report) {
        const finance::InstalmentSale s = saleFromScreen();
        // The report takes its data as tables, so the single header record is put into a table of
        // one row. Field and dataset names are what the template can refer to; rename them only
        // together with it.
        platform::MemTable header;
        header.addField(QStringLiteral("TARIH"), platform::MemFieldType::Date);
        header.addField(QStringLiteral("UNVANI"), platform::MemFieldType::Text, 60);
        header.addField(QStringLiteral("FATURA"), platform::MemFieldType::Text, 40);
        header.addField(QStringLiteral("TUTAR"), platform::MemFieldType::Money);
        header.addField(QStringLiteral("PESTUTARI"), platform::MemFieldType::Money);
        header.addField(QStringLiteral("TAKSITSAY"), platform::MemFieldType::Integer);
        header.addField(QStringLiteral("VADEORANI"), platform::MemFieldType::Float);
        header.append();
        header.setValue(QStringLiteral("TARIH"), s.TARIH);
        header.setValue(QStringLiteral("UNVANI"), customer_->currentText());
        header.setValue(QStringLiteral("FATURA"), invoiceText_->text());
        header.setValue(QStringLiteral("TUTAR"), s.TUTAR.toVariant());
        header.setValue(QStringLiteral("PESTUTARI"), s.PESTUTARI.toVariant());
        header.setValue(QStringLiteral("TAKSITSAY"), s.TAKSITSAY);
        header.setValue(QStringLiteral("VADEORANI"), s.VADEORANI.toVariant());
        header.post();
        report.data().setDataset(QStringLiteral("TakSat"), ReportDataset::fromMemTable(header));
        report.data().setDataset(QStringLiteral("OPlanTmp"), ReportDataset::fromMemTable(*plan_));
    });
}

void TTakSatisFrm::showSalesList()
{
    TTakSatListFrm list(tr_, this);
    list.prepare();
    if (list.exec() != QDialog::Accepted || list.chosen().sale.REFNO <= 0)
        return;
    const finance::InstalmentSaleListRow r = list.chosen();
    // The list row already holds invoice series, number and amount, which loadSale() expects from
    // its caller.
    loadSale(r.sale.REFNO, r.FATSERI, r.FATNO, r.sale.TUTAR);
}

// A preset is handed over after construction, so it is applied at the first show. shownOnce_ keeps
// later shows from running this step again.
void TTakSatisFrm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        applyInvoicePreset();
    }
}

// The event comes both on gaining and on losing activation; isActiveWindow() picks out the first.
// The refill keeps the selected customer by key, so coming back to the window does not change the
// sale.
void TTakSatisFrm::changeEvent(QEvent* event)
{
    // Accounts added meanwhile by other windows appear.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refreshCustomers();
    QWidget::changeEvent(event);
}

// Watches without consuming: after the possible notice the event goes on to the down payment box
// as usual.
bool TTakSatisFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == down_ && event->type() == QEvent::FocusIn)
        enterDownPayment();
    return QWidget::eventFilter(watched, event);
}
