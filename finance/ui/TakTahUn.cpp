/*
 * Shows an account's instalments, works out what is owed on the chosen one, and collects, cancels
 * or prints its collection. A change of account or filter runs reload(), which refills rows_ and
 * the grid and ends in selectRow(); that reads the sale's rate and calls showFigures(), which sets
 * the figures_ that collect() relies on. selected_ is an index into rows_, so code that reloads
 * must find its instalment again by REFNO. busy_ is raised while code fills the list or moves the
 * grid, so that the signals this causes do not start another pass.
 */
#include "finance/ui/TakTahUn.h"

#include "core/MainCommands.h"
#include "core/MasterLookups.h"
#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/FormHeader.h"
#include "core/ui/HelpHook.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/ReportPreviewing.h"
#include "core/ui/TypedNumberBox.h"
#include "core/ui/WindowGate.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/Transaction.h"
#include "finance/CariStore.h"
#include "finance/InstalmentChecks.h"
#include "finance/InstalmentReceiptReport.h"
#include "finance/ui/CariListUn.h"
#include "finance/ui/DetTahUn.h"
#include "finance/ui/FormParts.h"
#include "platform/DecimalText.h"
#include "platform/MemTable.h"
#include "platform/NumberFormat.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/WindowOwnership.h"
#include "platform/ui/report/Report.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace finance::instalment;

namespace {

const QString kDikkat = QStringLiteral("DİKKAT");

QString money(const db::Decimal& v)
{
    return platform::formatFixed(v, 2);
}

// TTakTahYazSec ("Yazdırılacak Taksitler"): which receipts to print.
class TTakTahYazSec : public QDialog
{
public:
    explicit TTakTahYazSec(QWidget* parent) : QDialog(parent)
    {
        setWindowTitle(QStringLiteral("Yazdırılacak Taksitler"));
        auto* group = new QGroupBox(QStringLiteral(" Taksit Tahsilat Makbuzu Döküm Biçimi "), this);
        auto* g = new QVBoxLayout(group);
        sameDay_ = new QRadioButton(
            QStringLiteral("Seçili takside ait tahsilat tarihinde yapılan tahsilatları yaz"),
            group);
        // Radio buttons with the same parent exclude each other in Qt, so one of the three is
        // checked at a time. Checking this one at the start means "Tamam" has an answer to read
        // from the beginning.
        sameDay_->setChecked(true);
        previous_ = new QRadioButton(QStringLiteral("Seçili taksit ve önceki"), group);
        count_ = new EnterSpinBox(group);
        // The range starts at 1 so that a count cannot be mistaken for 0 or -1, the two special
        // answers carried in the same integer.
        count_->setRange(1, 200);
        count_->setValue(1);
        core::guardTypedNumber(
            count_, {QStringLiteral("Seçili taksit ve önceki"), platform::NumberRule::whole()},
            core::TypedKind::Whole);
        auto* row = new QHBoxLayout;
        row->addWidget(previous_);
        row->addWidget(count_);
        row->addWidget(new QLabel(QStringLiteral("tahsilatı yaz"), group));
        row->addStretch();
        only_ = new QRadioButton(QStringLiteral("Sadece seçili taksiti yaz"), group);
        g->addWidget(sameDay_);
        g->addLayout(row);
        g->addWidget(only_);
        auto* ok = new QPushButton(QStringLiteral("Tamam"), this);
        connect(ok, &QPushButton::clicked, this, [this] {
            // A number that was not taken keeps the dialog open with choice_ still empty, so
            // closing it afterwards counts as no choice.
            if (!core::typedNumbersTaken(this))
                return;
            // With the middle button checked and 3 in the box, the answer is 3: the selected
            // receipt and three before it. only_ needs no test, being what remains when the other
            // two are unchecked.
            choice_ = sameDay_->isChecked() ? -1 : previous_->isChecked() ? count_->value() : 0;
            accept();
        });
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(group);
        layout->addWidget(ok, 0, Qt::AlignRight);
    }

    // -1 the collection day, n the selected and n before it, 0 the selected only; nullopt when
    // closed without "Tamam".
    std::optional<int> choice() const { return choice_; }

private:
    std::optional<int> choice_;
    QRadioButton* sameDay_;
    QRadioButton* previous_;
    QRadioButton* only_;
    QSpinBox* count_;
};

} // namespace

// Returns the static function by reference, so a caller can put another in its place and replace
// the dialog for every window of this class. The default blocks in exec() until the collection
// window closes; detailedCollection() counts on that, since it stops listening for events as soon
// as the runner returns.
std::function<void(TTakTahFrm&, db::Transaction&, int)>& TTakTahFrm::detailedRunner()
{
    static std::function<void(TTakTahFrm&, db::Transaction&, int)> runner =
        [](TTakTahFrm& opener, db::Transaction& tr, int cariRefNo) {
            TDetTahFrm::Options collection;
            collection.cariRefNo = cariRefNo;
            collection.allocateInstalments = true;
            TDetTahFrm w(tr, collection, &opener);
            w.exec();
        };
    return runner;
}

// Replaceable in the same way as detailedRunner(). A replacement must return the codes of
// TTakTahYazSec::choice(), with nullopt meaning that nothing is to be printed.
std::function<std::optional<int>(TTakTahFrm&)>& TTakTahFrm::printChoiceRunner()
{
    static std::function<std::optional<int>(TTakTahFrm&)> runner = [](TTakTahFrm& opener) {
        TTakTahYazSec dialog(&opener);
        dialog.exec();
        return dialog.choice();
    };
    return runner;
}

TTakTahFrm::TTakTahFrm(db::Transaction& tr, QWidget* parent, int presetCariRefNo,
                       const QString& registryKey)
    : ModuleWindow(parent, registryKey), tr_(tr), presetCariRefNo_(presetCariRefNo)
{
    setObjectName(QStringLiteral("TakTahFrm"));
    setWindowTitle(QStringLiteral("Taksit Tahsilatı"));
    setAttribute(Qt::WA_DeleteOnClose);
    setHelpContext(this, 1037);
    buildUi();
    refreshAccounts();
    // Entry 0 is the blank one, so the first real account is at 1. Choosing it already fires the
    // change handler, which shows the contact details and loads the instalments.
    if (account_->count() > 1)
        account_->setCurrentIndex(1);
    // A starting rate for a window with no instalment selected. It has to be set before the
    // reload() below: selectRow() replaces it with the rate of the selected instalment's sale, and
    // in the other order 10 would overwrite that rate.
    rate_->setDecimalValue(db::Decimal(10));
    reload();
}

// Defined here, where db/Database.h is included, so that the connection held in events_ is
// destroyed with its full type known.
TTakTahFrm::~TTakTahFrm() = default;

void TTakTahFrm::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    QWidget* band = makeHeaderBand(
        QStringLiteral("Taksit Tahsilatı"),
        QStringLiteral("Taksitli Satış modülünde oluşturulan taksitlerin tahsilat işlemleri"),
        this);
    auto* hide = new QPushButton(QStringLiteral("Pencereyi Gizle"), band);
    hide->setObjectName(QStringLiteral("HideBtn"));
    hide->setAutoDefault(false);
    hide->setFocusPolicy(Qt::NoFocus); // clicked, never reached by the keys
    headerBandLayout(band)->addWidget(hide);
    connect(hide, &QPushButton::clicked, this, &TTakTahFrm::hideRequested);
    layout->addWidget(band);

    auto* top = new QHBoxLayout;
    account_ = new EnterComboBox(this);
    account_->setObjectName(QStringLiteral("Cari"));
    account_->setMinimumWidth(320);
    filter_ = new EnterComboBox(this);
    filter_->setObjectName(QStringLiteral("Filtre"));
    filter_->addItem(QStringLiteral("Tamamı"));
    filter_->addItem(QStringLiteral("Ödenmemişler"));
    top->addWidget(new QLabel(QStringLiteral("Cari"), this));
    top->addWidget(account_, 1);
    top->addWidget(filter_);
    layout->addLayout(top);
    auto* infoGroup = new QGroupBox(QStringLiteral(" Cari Bilgisi "), this);
    auto* infoLayout = new QVBoxLayout(infoGroup);
    info_ = new QLabel(infoGroup);
    info_->setObjectName(QStringLiteral("CariBilgisi"));
    infoLayout->addWidget(info_);
    layout->addWidget(infoGroup);

    list_ = new platform::MemTable(this);
    list_->addField(QStringLiteral("REFNO"), platform::MemFieldType::Integer).visible = false;
    list_->addField(QStringLiteral("TARIH"), platform::MemFieldType::Date).label =
        QStringLiteral("Tarih");
    platform::MemField& tutar =
        list_->addField(QStringLiteral("TUTAR"), platform::MemFieldType::Money);
    tutar.label = QStringLiteral("Tutar");
    tutar.displayFormat = QStringLiteral(",0.00");
    list_->addField(QStringLiteral("DURUMU"), platform::MemFieldType::Text, 10).label =
        QStringLiteral("Durumu");
    list_->addField(QStringLiteral("TAHTIPI"), platform::MemFieldType::Text, 30).label =
        QStringLiteral("Tahsilat Tipi");
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("TaksitGrid"));
    grid_->setTable(list_);
    grid_->setReadOnly(true);
    grid_->setFilterRowShortcutEnabled(false);
    // The grid's row number is used directly as an index into rows_, which holds because reload()
    // appends the list in the order of rows_.
    connect(grid_, &DataGrid::currentRowChanged, this, [this](int row) {
        if (!busy_)
            selectRow(row);
    });
    auto* saleInvoice = new QAction(QStringLiteral("Takside Ait Satış Faturası"), grid_);
    saleInvoice->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // Ctrl+F acts only while the focus is in the grid.
    saleInvoice->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(saleInvoice, &QAction::triggered, this, &TTakTahFrm::showSaleInvoice);
    auto* detailed = new QAction(QStringLiteral("Detaylı Tahsilat"), grid_);
    connect(detailed, &QAction::triggered, this, &TTakTahFrm::detailedCollection);
    grid_->addAction(saleInvoice);
    grid_->addAction(detailed);
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Ctrl+T is a shortcut of the window rather than of the menu action, so it works from the
    // other boxes too. Giving the action the same key as well would make it ambiguous, and Qt then
    // triggers neither normally.
    auto* detailedKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
    detailedKey->setContext(Qt::WindowShortcut);
    connect(detailedKey, &QShortcut::activated, this, &TTakTahFrm::detailedCollection);

    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(grid_, 1);
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("Toplam"));
    auto* totalRow = new QHBoxLayout;
    totalRow->addStretch();
    totalRow->addWidget(new QLabel(QStringLiteral("Toplam"), this));
    totalRow->addWidget(total_);
    listColumn->addLayout(totalRow);

    auto* figures = new QGroupBox(QStringLiteral(" Seçilen Taksit'e Ait Bilgiler "), this);
    auto* form = new QFormLayout(figures);
    auto label = [figures](const char* name) {
        auto* l = new QLabel(figures);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignRight);
        return l;
    };
    dueDate_ = label("VadeTarihi");
    days_ = label("GecenGun");
    amount_ = label("Taksit");
    fee_ = label("VadeFarki");
    due_ = label("TahsilEdilmesiGereken");
    status_ = label("Durum");
    form->addRow(QStringLiteral("Vade Tarihi"), dueDate_);
    form->addRow(QStringLiteral("Geçen Gün"), days_);
    form->addRow(QStringLiteral("Taksit "), amount_);
    form->addRow(QStringLiteral("Vade Farkı"), fee_);
    form->addRow(QStringLiteral("Tahsil Edilmesi Gereken Tutar"), due_);
    form->addRow(status_);
    rate_ = new EnterDoubleEdit(this);
    rate_->setObjectName(QStringLiteral("VadeFarkiOrani"));
    rate_->setDecimals(2);
    // Also the bounds for setRate(), as both typing and code go through this box.
    rate_->setRange(db::Decimal(), db::Decimal(1000));
    rate_->setPrefix(QStringLiteral("% "));
    collectAmount_ = new EnterMoneyEdit(this);
    collectAmount_->setObjectName(QStringLiteral("TahsilatTutari"));
    core::guardTypedNumber(rate_, {QStringLiteral("Vade Farkı Oranı")});
    core::guardTypedNumber(collectAmount_, {QStringLiteral("Tahsilat Tutarı")});
    collectDate_ = new EnterDateEdit(this);
    collectDate_->setObjectName(QStringLiteral("TahTarihi"));
    collectDate_->setCalendarPopup(true);
    form->addRow(QStringLiteral("Vade Farkı Oranı"), rate_);
    form->addRow(QStringLiteral("Tahsilat Tutarı"), collectAmount_);
    form->addRow(QStringLiteral("Tah. Tarihi"), collectDate_);

    auto* middle = new QHBoxLayout;
    middle->addLayout(listColumn, 3);
    middle->addWidget(figures, 2);
    layout->addLayout(middle, 1);

    auto* buttons = new QHBoxLayout;
    collectButton_ = new QPushButton(QStringLiteral("&Tahsil Et"), this);
    collectButton_->setObjectName(QStringLiteral("TahsilEtBtn"));
    cancelButton_ = new QPushButton(QStringLiteral("&Tahsilatı İptal Et"), this);
    cancelButton_->setObjectName(QStringLiteral("IptalBtn"));
    auto* printButton = new QPushButton(QStringLiteral("Yazdır"), this);
    printButton->setObjectName(QStringLiteral("YazdirBtn"));
    auto* ok = new QPushButton(QStringLiteral("Tamam"), this);
    buttons->addWidget(collectButton_);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(printButton);
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    layout->addWidget(makeStatusPanels(
        {QStringLiteral("F10 - Cari Listesi"), QStringLiteral("Ctrl+T - Detaylı Tahsilat")}, this));

    connect(collectButton_, &QPushButton::clicked, this, &TTakTahFrm::collect);
    connect(cancelButton_, &QPushButton::clicked, this, &TTakTahFrm::cancelCollection);
    connect(printButton, &QPushButton::clicked, this, &TTakTahFrm::print);
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    // This handler and the filter's are connected last. Adding the first entry to an empty combo
    // box changes its index, and a handler already in place would call reload() before the list
    // and the figure labels exist.
    connect(account_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        showAccountInfo();
        reload();
    });
    connect(filter_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        // Without an account, "Tamamı" is not accepted: the box is put back to "Ödenmemişler", so
        // the list across accounts is limited to unpaid instalments. The signal is blocked because
        // the reload() below already covers the corrected choice; otherwise it would run twice.
        if (account() <= 0 && filter_->currentIndex() == 0) {
            const QSignalBlocker block(filter_);
            filter_->setCurrentIndex(1);
        }
        reload();
    });
    // A rate typed here reworks the late fee and the amount to collect on screen; it is not
    // written back to the sale.
    connect(rate_, &EnterDoubleEdit::valueChanged, this, [this] {
        if (!busy_)
            showFigures();
    });
    auto* accounts = new QShortcut(QKeySequence(Qt::Key_F10), account_);
    accounts->setContext(Qt::WidgetWithChildrenShortcut);
    connect(accounts, &QShortcut::activated, this, [this] {
        const std::optional<int> account = TCariListFrm::pickCari(tr_, this);
        // The box is filled again before the choice is applied, because the account picked may
        // have been added in the list window just now. setAccount() falls back to the blank entry
        // for an account the box does not hold.
        refreshAccounts();
        if (account)
            setAccount(*account);
    });
    resize(1000, 620);
}

// Rebuilds the box and returns to the same account by its key, since its position may have
// shifted. Signals are blocked throughout: clearing and refilling change the index, and each
// change would otherwise reload the instalments and lose the selected row.
void TTakTahFrm::refreshAccounts()
{
    const int current = account();
    const QSignalBlocker block(account_);
    account_->clear();
    account_->addItem(QString(), 0);
    try {
        for (const core::NamedKey& a : lookups::accountsByName(tr_))
            account_->addItem(a.name, a.refNo);
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    account_->setCurrentIndex(qMax(0, account_->findData(current)));
}

// 0 stands for no account: the blank entry carries it, and it is also the answer before buildUi()
// has made the box.
int TTakTahFrm::account() const
{
    return account_ ? account_->currentData().toInt() : 0;
}

// findData() gives -1 for an unknown account, which becomes 0, the blank entry. The details and
// the list follow through the box's signal, so choosing the account already shown reloads nothing.
void TTakTahFrm::setAccount(int cariRefNo)
{
    account_->setCurrentIndex(qMax(0, account_->findData(cariRefNo)));
}

void TTakTahFrm::setUnpaidOnly(bool unpaidOnly)
{
    filter_->setCurrentIndex(unpaidOnly ? 1 : 0);
}

db::Decimal TTakTahFrm::rate() const
{
    return rate_->decimalValue();
}

void TTakTahFrm::showAccountInfo()
{
    info_->clear();
    if (account() <= 0)
        return;
    const QVariantMap r = finance::CariStore::contactFields(tr_, account());
    if (r.isEmpty())
        return;
    info_->setText(r.value("ADRES").toString() + QStringLiteral("  ") + r.value("ILCE").toString() +
                   QStringLiteral(" / ") + r.value("IL").toString() + QStringLiteral("  Tel: ") +
                   r.value("TEL1").toString() + QStringLiteral("  GSM: ") +
                   r.value("GSM").toString());
}

// Reads the instalments for the account and filter now chosen and selects a row afresh. The
// earlier selection is not kept; callers that want it back note the REFNO beforehand and search
// rows_ afterwards.
void TTakTahFrm::reload()
{
    try {
        rows_ = finance::InstalmentStore(tr_).accountInstalments(account(),
                                                                 filter_->currentIndex() == 1);
    } catch (const db::DbError& e) {
        // rows_ is assigned only by a read that succeeds, so after an error the grid, the total
        // and the selection still belong together.
        core::showError(e);
        return;
    }
    // Emptying and filling the list can move the grid's current row; without the flag each move
    // would select a row while the list is half filled, and read its sale from the database.
    busy_ = true;
    list_->emptyTable();
    qint64 total = 0;
    int firstUnpaid = -1;
    for (int i = 0; i < rows_.size(); ++i) {
        const finance::Instalment& t = rows_.at(i);
        list_->append();
        list_->setValue(QStringLiteral("REFNO"), t.REFNO);
        list_->setValue(QStringLiteral("TARIH"), t.TARIH);
        list_->setValue(QStringLiteral("TUTAR"), t.TUTAR.toVariant());
        list_->setValue(QStringLiteral("DURUMU"), t.DURUMU);
        list_->setValue(QStringLiteral("TAHTIPI"), t.TAHTIPI);
        list_->post();
        // Summed as whole hundredths, so no rounding builds up: 100.50 and 49.50 add as 10050 +
        // 4950 = 15000, shown as 150.00.
        total += t.TUTAR.scaled(2);
        if (firstUnpaid < 0 && !t.isPaid())
            firstUnpaid = i;
    }
    total_->setText(money(db::Decimal::fromHundredths(total)));
    busy_ = false;
    // The first unpaid instalment is the next to collect: with two paid rows ahead of it, row 2 is
    // selected. When all are paid it is row 0, and for an empty list -1, which clears the figures.
    selectRow(firstUnpaid >= 0 ? firstUnpaid : (rows_.isEmpty() ? -1 : 0));
}

// Hands out a copy, so an instalment obtained before reload() stays readable after rows_ has been
// replaced. Nothing is returned for -1 or for an index past the end.
std::optional<finance::Instalment> TTakTahFrm::selected() const
{
    if (selected_ < 0 || selected_ >= rows_.size())
        return std::nullopt;
    return rows_.at(selected_);
}

// The single way to change the selection, from the grid or from code. It brings the grid, the
// sale's total and rate, and the figures into line with the row; -1 means no selection.
void TTakTahFrm::selectRow(int row)
{
    selected_ = row;
    if (row >= 0 && grid_->currentRow() != row) {
        // Moving the grid emits currentRowChanged, whose handler would call this method again for
        // the same row.
        busy_ = true;
        grid_->setCurrentRow(row);
        busy_ = false;
    }
    const auto t = selected();
    saleTotal_ = 0;
    if (t) {
        // The late fee follows the sale's own rate; a carried-over instalment has none. A sale
        // that cannot be read is told: the fee shown without its rate would be a wrong figure.
        std::optional<finance::InstalmentSale> sale;
        try {
            if (t->TAKSATREFNO > 0)
                sale = finance::InstalmentStore(tr_).loadSale(t->TAKSATREFNO);
        } catch (const db::DbError& e) {
            core::showError(e);
        }
        saleTotal_ = sale ? sale->TUTAR : db::Decimal();
        // Blocked so that the new rate does not run showFigures() by itself; the call at the end
        // does it once. With no sale the rate becomes 0.
        const QSignalBlocker block(rate_);
        rate_->setDecimalValue(sale ? sale->VADEORANI : db::Decimal());
    }
    showFigures();
}

// Works out the figures from the selected instalment, the rate in the box and the session's work
// date, not the computer's clock. Every pass also overwrites the amount and date in the collection
// boxes, so a change of rate replaces what was typed there.
void TTakTahFrm::showFigures()
{
    const auto t = selected();
    collectButton_->setEnabled(true);
    cancelButton_->setEnabled(true);
    // With nothing selected both buttons stay enabled, but collect() and cancelCollection() return
    // at once. figures_ is reset so that no amounts of an earlier instalment linger.
    if (!t) {
        figures_ = finance::CollectionFigures();
        for (QLabel* l : {dueDate_, days_, amount_, fee_, due_, status_})
            l->clear();
        collectAmount_->setDecimalValue(db::Decimal());
        return;
    }
    if (core::holdsRefusedNumber(rate_))
        return; // refused where it was typed: the figures stay those of the rate last taken
    figures_ = finance::collectionFigures(*t, rate_->decimalValue(), core::session().WorkDate);
    dueDate_->setText(t->TARIH.toString(QStringLiteral("dd.MM.yyyy")));
    days_->setText(QString::number(figures_.daysOverdue));
    amount_->setText(money(t->TUTAR));
    fee_->setText(money(figures_.lateFee));
    due_->setText(money(figures_.due));
    collectAmount_->setDecimalValue(figures_.toCollect);
    collectDate_->setDate(figures_.collectionDate);
    status_->setText(QStringLiteral("[ ") + t->DURUMU + QStringLiteral(" ]"));
    status_->setStyleSheet(t->isPaid() ? QStringLiteral("color: blue; font-weight: bold;")
                                       : QStringLiteral("color: red; font-weight: bold;"));
    // The two buttons exclude each other: an unpaid instalment can be collected, a paid one
    // cancelled.
    collectButton_->setEnabled(!t->isPaid());
    cancelButton_->setEnabled(t->isPaid());
}

void TTakTahFrm::setRate(const db::Decimal& rate)
{
    rate_->setDecimalValue(rate);
}

void TTakTahFrm::setCollectAmount(const db::Decimal& amount)
{
    collectAmount_->setDecimalValue(amount);
}

void TTakTahFrm::setCollectDate(const QDate& date)
{
    collectDate_->setDate(date);
}

// Collects the selected instalment after a chain of checks, each of which leaves the database
// untouched when it stops: already paid, a number not taken, an earlier one unpaid, an amount
// above what is due, or a smaller amount the clerk does not confirm.
void TTakTahFrm::collect()
{
    const auto t = selected();
    if (!t || t->isPaid() || !core::typedNumbersTaken(this))
        return;
    // In due order: an earlier unpaid instalment is collected first.
    const int earlier = finance::instalment::earlierUnpaid(rows_, selected_);
    if (earlier >= 0) {
        // The earlier instalment is selected for the clerk but not collected; the button has to be
        // pressed again, with the figures of that row now showing.
        selectRow(earlier);
        core::ShowMsgBox(finance::instalment::earlierUnpaidMessage(), kDikkat);
        return;
    }
    const db::Decimal amount =
        finance::instalment::collectedAmount(collectAmount_->decimalValue(), figures_.due);
    // Compared with the due figure last shown, late fee and all, rather than with the bare
    // instalment. If 105 is due on an instalment of 100, then 110 is turned away and 100 is put to
    // the clerk as a question.
    const finance::instalment::AgainstDue against =
        finance::instalment::compareWithDue(amount, figures_.due);
    if (against == finance::instalment::AgainstDue::Above) {
        core::ShowMsgBox(finance::instalment::aboveDueMessage(), kDikkat);
        return;
    }
    if (against == finance::instalment::AgainstDue::Below &&
        core::ShowMsgBox(finance::instalment::belowDueQuestion(), QStringLiteral("Dikkat"), 0, 0,
                         core::MsgDlgType::Confirmation,
                         core::MsgDlgButton::Yes | core::MsgDlgButton::No) != core::mrYes)
        return;
    // Kept because the reload() below replaces rows_ and may shift or drop this row.
    const int refNo = t->REFNO;
    // Message boxes can appear during the save and let grid signals through; the flag keeps them
    // from changing the selection or the figures_ that the save reads.
    busy_ = true;
    // A refusal is told in its own words; the collection has its own done text.
    const bool done = core::runSave(
        [&] {
            finance::InstalmentStore(tr_).collect(refNo, amount, figures_.due, collectDate_->date(),
                                                  money(saleTotal_), t->loaded);
        },
        core::DoneMessage::Skip);
    busy_ = false;
    if (done)
        core::ShowMsgBox(QStringLiteral("TAHSİLAT İŞLEMİ BAŞARIYLA TAMAMLANDI"),
                         QStringLiteral("Tebrikler"));
    // Done after a refused save as well, so the grid shows what is stored now rather than what was
    // loaded earlier.
    reload();
    // When the instalment is no longer in the filtered list, the loop finds nothing and the first
    // unpaid one chosen by reload() stays selected.
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_.at(i).REFNO == refNo)
            selectRow(i);
}

// Takes back a collection, with the checks that can rule it out made before the clerk is asked to
// confirm. The instalment must be paid and must not carry a document: one with an EVRAKREFNO is
// cancelled by deleting that document.
void TTakTahFrm::cancelCollection()
{
    const auto t = selected();
    if (!t || !t->isPaid())
        return;
    if (!core::allowDeleteRecord(true))
        return;
    if (t->EVRAKREFNO > 0) {
        core::ShowMsgBox(
            QStringLiteral("Bu tahsilat, karşılığı girilen evrağın silinmesi ile iptal "
                           "edilebilir."),
            QString());
        return;
    }
    if (core::ShowMsgBox(QStringLiteral("Bu Tahsilatı İptal Etmek İstediğinizden Eminmisiniz ?"),
                         QStringLiteral("Dikkat"), 0, 0, core::MsgDlgType::Confirmation,
                         core::MsgDlgButton::Yes | core::MsgDlgButton::No) != core::mrYes)
        return;
    // Collected after its due date, for example due on the 1st and paid on the 5th, so a late fee
    // may be part of it. The clerk is told to restore the payment plan by hand; the message does
    // not stop the cancellation.
    if (t->TARIH < t->TAHTARIHI)
        core::ShowMsgBox(
            QStringLiteral("  Bu tahsilatınızda vade farkıda tahsil edildi ise   \rTaksitli "
                           "Satış modülündeki ödeme planından bu taksidi\r   eski haline "
                           "-vade farksız- getirmeniz gerekir.    "),
            kDikkat);
    const int refNo = t->REFNO;
    // A cancellation that did not go through leaves the list and selection as they are; only a
    // completed one is read again.
    if (!core::runCancel([&] { finance::InstalmentStore(tr_).cancelCollection(refNo, t->loaded); }))
        return;
    reload();
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_.at(i).REFNO == refNo)
            selectRow(i);
}

// Prints receipts for paid instalments only. Typed numbers are checked first because the rate in
// the box goes into the report along with the account's name.
void TTakTahFrm::print()
{
    const auto t = selected();
    if (!t || !t->isPaid() || !core::typedNumbersTaken(this))
        return;
    // The dialog hands its choice back.
    const std::optional<int> choice = printChoiceRunner()(*this);
    if (!choice)
        return; // closed without "Tamam"
    // The choice is applied to rows_, the list as loaded, so instalments hidden by the filter are
    // not candidates for printing.
    const QList<finance::Instalment> receipts = finance::receiptsToPrint(rows_, selected_, *choice);
    previewFilledTemplate(this, QString(), finance::instalmentReceiptTemplateName(),
                          [&](Report& report) {
                              finance::fillInstalmentReceiptReport(report.data(), tr_, account(),
                                                                   account_->currentText(),
                                                                   rate_->decimalValue(), receipts);
                          });
}

// Opens the invoice of the sale behind the instalment. The same message covers an instalment
// without a sale, a sale that is not found and a sale without an invoice.
void TTakTahFrm::showSaleInvoice()
{
    const auto t = selected();
    if (!t)
        return;
    std::optional<finance::InstalmentSale> sale;
    if (t->TAKSATREFNO > 0)
        sale = finance::InstalmentStore(tr_).loadSale(t->TAKSATREFNO);
    if (!sale || sale->FATURAREFNO <= 0) {
        core::ShowMsgBox(
            QStringLiteral("TAKSİDE AİT SATIŞ FATURASI BULUNAMADI.\rSATIŞI DEVİR ÖNCESİNE "
                           "AİT OLABİLİR"),
            kDikkat);
        return;
    }
    core::MainCommand c;
    c.windowClass = QStringLiteral("IrsFatViewFrm");
    c.docKind = QStringLiteral("Satış Faturası");
    c.variant = sale->FATURAREFNO;
    // The invoice is shown to those who may use the sales invoices.
    QWidget* w = core::openThroughGate(QStringLiteral("SatFatFrm"), c);
    if (!w)
        return;
    w->setAttribute(Qt::WA_DeleteOnClose);
    ownBy(w, this);
    // Set before show(), since Qt does not apply a change of modality to a window already visible.
    // show() returns at once, so it is WA_DeleteOnClose that frees the window later.
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
}

void TTakTahFrm::listenForInstalmentEvents()
{
    // An attachment of its own for the alert, given up when the detailed collection closes:
    // what else listens on the company attachment is left alone.
    try {
        events_ = std::make_unique<db::Database>();
        events_->attach(tr_.database().params());
        // Connected before listenForEvents(), so that an alert posted right after registration
        // already has a receiver. Names other than TAK are ignored.
        connect(events_.get(), &db::Database::eventPosted, this, [this](const QString& name, int) {
            if (name == QStringLiteral("TAK"))
                instalmentsChanged();
        });
        events_->listenForEvents({QStringLiteral("TAK")});
    } catch (const db::DbError& e) {
        // A failed attachment costs only the live updates: the error is shown and
        // detailedCollection() goes on to open its window.
        events_.reset();
        core::showError(e);
    }
}

// The alerts arrive while the runner's dialog is open, through the event loop of its exec(), so
// the list behind it follows each one. Dropping events_ afterwards ends the extra connection.
void TTakTahFrm::detailedCollection()
{
    listenForInstalmentEvents();
    detailedRunner()(*this, tr_, account());
    events_.reset();
}

// Refreshes after an alert while keeping the clerk's place: the instalment is looked up by REFNO
// and the first match is taken. With nothing selected the key is 0, and unless a row matches, the
// choice made by reload() stands.
void TTakTahFrm::instalmentsChanged()
{
    const auto t = selected();
    const int refNo = t ? t->REFNO : 0;
    reload();
    for (int i = 0; i < rows_.size(); ++i) {
        if (rows_.at(i).REFNO == refNo) {
            selectRow(i);
            break;
        }
    }
    // showFigures() enables both buttons before it can stop at a refused rate, so the collect
    // button is matched to the paid state once more.
    if (const auto now = selected())
        collectButton_->setEnabled(!now->isPaid());
}

// Applies the preset account at the first show, over the one the constructor chose. A window that
// is hidden and shown again keeps the account the clerk has moved to since.
void TTakTahFrm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        if (presetCariRefNo_ > 0) {
            setAccount(presetCariRefNo_);
            presetCariRefNo_ = 0;
        }
    }
}

// Accounts may have been added or renamed in another window, so the box is refilled when this one
// becomes active. Qt sends the same event on losing activation, which isActiveWindow() filters
// out.
void TTakTahFrm::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refreshAccounts();
    QWidget::changeEvent(event);
}
