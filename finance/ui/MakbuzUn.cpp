/*
 * Edits one collection or payment receipt in a dialog, and finds stored ones through a date-range
 * list. receipt_ holds the row as last loaded, saved or reset; showReceipt copies it into the
 * boxes and typedReceipt builds the row to save from them. loaded_ belongs to receipt_ and goes
 * with it into save and delete, so the two must change together. The kind decides which side
 * carries the amount: ALACAK for a collection, BORC for a payment. prepare must run before the
 * window is used, on show or by a direct call. The list dialog hands back a key, which showList
 * passes to loadReceipt.
 */
#include "finance/ui/MakbuzUn.h"

#include "core/Clock.h"
#include "core/MasterLookups.h"
#include "core/MsgBox.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/AmountCell.h"
#include "core/ui/DocumentHeadBoxes.h"
#include "core/ui/HelpHook.h"
#include "core/ui/HideRequestButton.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleWindow.h"
#include "core/ui/PeriodWindow.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/ReportPreviewing.h"
#include "core/ui/SeriesNumberEdits.h"
#include "core/ui/TypedNumberBox.h"
#include "core/ui/UnsavedTyping.h"
#include "core/ui/WindowShortcuts.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/Query.h"
#include "finance/ReceiptReport.h"
#include "finance/Receipts.h"
#include "finance/StatementCalc.h"
#include "finance/ui/CariListUn.h"
#include "finance/ui/DocumentRatesOpener.h"
#include "platform/MemTable.h"
#include "platform/NumberFormat.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridActions.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/NumberEditing.h"
#include "platform/ui/report/Report.h"

#include <QAction>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

// The order of the calls matters: the boxes must exist before the lists are filled, and the lists
// before the base currency can be read from them. Captions that depend on the kind wait for
// prepare.
TMakbuzFrm::TMakbuzFrm(db::Transaction& tr, const Options& options, QWidget* parent)
    : QDialog(parent), tr_(tr), DocKind(options.docKind), PresetCariRefNo(options.presetCariRefNo),
      PresetCurrencyRefNo(options.presetCurrencyRefNo), registryKey_(options.registryKey)
{
    setObjectName(QStringLiteral("MakbuzFrm"));
    setWindowTitle(QStringLiteral("Makbuz İşlemleri"));
    buildUi();
    reloadLookups();
    // The first active currency serves as base currency, 0 when the list is empty. newReceipt
    // copies it into the blank row, so it must be known before that call.
    baseCurrency_ = currency_->count() > 0 ? currency_->itemData(0).toInt() : 0;
    newReceipt();
    core::askBeforeLeavingTyping(this);
}

TMakbuzFrm::~TMakbuzFrm()
{
    // The child boxes are destroyed later, by the QWidget base, when receipt_ and amountTaken_ are
    // already gone. A signal from a box at that point would run a slot on destroyed members.
    core::silenceWindow(this);
}

// Builds the boxes, buttons and shortcuts and ties their events to the methods below. It reads no
// data; amountLabel_ and kindLabel_ stay empty until prepare.
void TMakbuzFrm::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    kindLabel_ = new QLabel(this);
    kindLabel_->setObjectName(QStringLiteral("KindLabel"));
    QFont bold = kindLabel_->font();
    bold.setBold(true);
    kindLabel_->setFont(bold);
    texts->addWidget(kindLabel_);
    texts->addWidget(new QLabel(QStringLiteral("Çalışılan cari hesap ile yapılan para alışverişi "
                                               "karşılığı makbuz tanzim işlemleri"),
                                this));
    heading->addLayout(texts, 1);
    hideButton_ = makeHideRequestButton(this);
    heading->addWidget(hideButton_, 0, Qt::AlignTop);
    layout->addLayout(heading);

    auto* form = new QFormLayout;
    date_ = new EnterDateEdit(this);
    date_->setObjectName(QStringLiteral("EvrakTarihi"));
    form->addRow(QStringLiteral("Evrak Tarihi"), date_);
    auto* numberRow = new QHBoxLayout;
    series_ = core::makeSeriesBox(this, QStringLiteral("EvrakSeri"));
    number_ = new EnterLineEdit(this);
    number_->setObjectName(QStringLiteral("EvrakNo"));
    setNumberInput(number_, core::documentNumberField().rule);
    core::guardTypedNumber(number_, core::documentNumberField());
    numberRow->addWidget(series_);
    numberRow->addWidget(new QLabel(QStringLiteral("-"), this));
    numberRow->addWidget(number_, 1);
    form->addRow(QStringLiteral("Evrak Seri -Sıra No"), numberRow);
    account_ = new EnterComboBox(this);
    account_->setObjectName(QStringLiteral("CariCombo"));
    account_->setMinimumWidth(280);
    form->addRow(QStringLiteral("Cari"), account_);
    auto* amountRow = new QHBoxLayout;
    amount_ = new EnterMoneyEdit(this); // starts at 0: a minus cannot be typed
    amount_->setObjectName(QStringLiteral("Tutar"));
    // An amount beyond what an amount can hold is refused when the box is left (the box is
    // watched once its caption is known, in prepare); one that fits is taken then.
    connect(amount_, &QLineEdit::editingFinished, this, [this] { takeAmount(); });
    currency_ = new EnterComboBox(this);
    currency_->setObjectName(QStringLiteral("ParaBr"));
    amountRow->addWidget(amount_, 1);
    amountRow->addWidget(currency_);
    amountLabel_ = new QLabel(this);
    amountLabel_->setObjectName(QStringLiteral("Label8"));
    form->addRow(amountLabel_, amountRow);
    note_ = new EnterLineEdit(this);
    note_->setObjectName(QStringLiteral("Aciklama"));
    note_->setMaxLength(30);
    form->addRow(QStringLiteral("Açıklama"), note_);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    // The slot is a template parameter, so a member function and a lambda both fit. Auto-default
    // is off because QDialog would otherwise press such a button when Enter is hit in a box, and
    // Enter could then start a new receipt or delete one.
    auto addButton = [this, buttons](const QString& caption, const QString& name, auto slot) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
    };
    // newReceipt overwrites the boxes without asking, so the question has to come first. remove
    // calls newReceipt directly, since the receipt on screen is gone by then.
    addButton(QStringLiteral("&Yeni"), QStringLiteral("YeniBtn"), [this] {
        if (core::mayClearTyping(this))
            newReceipt();
    });
    addButton(QStringLiteral("&Sil"), QStringLiteral("SilBtn"), &TMakbuzFrm::remove);
    addButton(QStringLiteral("&Kaydet"), QStringLiteral("KaydetBtn"), &TMakbuzFrm::save);
    // Closes without saving. On a visible dialog, close leads through reject to done, where
    // moduleClosed is emitted.
    addButton(QStringLiteral("Tamam"), QStringLiteral("TamamBtn"), &QDialog::close);
    layout->addLayout(buttons);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    for (const char* text :
         {"F6 - Evrak Listesi", "F8 - Makbuz Yazdır", "F9 - Evrak Kur Bilgileri"})
        status->addWidget(new QLabel(QString::fromUtf8(text), status));
    layout->addWidget(status);

    addWindowShortcut(
        this, QStringLiteral("Makbuz Listesi"), QKeySequence(Qt::Key_F6), [this] { showList(); },
        QStringLiteral("MakbuzListesi"));
    addWindowShortcut(
        this, QStringLiteral("Evrak Kur Bilgileri"), QKeySequence(Qt::Key_F9),
        [this] { documentRates(); }, QStringLiteral("EvrakKur"));
    addWindowShortcut(
        this, QStringLiteral("Makbuz Yazdır"), QKeySequence(Qt::Key_F8), [this] { printReceipt(); },
        QStringLiteral("MakbuzYazdir"));
    addWindowShortcut(
        this, QStringLiteral("Cari Listesi"), QKeySequence(Qt::Key_F10), [this] { pickAccount(); },
        QStringLiteral("CariListesi"));
    setContextMenuPolicy(Qt::ActionsContextMenu);

    // Leaving the two boxes is caught as a focus event in eventFilter. Text set by code causes no
    // such event, which is why takeSeries below calls seriesLeft itself to fetch the number.
    series_->installEventFilter(this);
    number_->installEventFilter(this);
    numbering_ = new SeriesNumberEdits(series_, this);
    numbering_->isNew = [this] { return receipt_.REFNO <= 0; };
    numbering_->takeSeries = [this](const QString& series) {
        series_->setText(series);
        seriesLeft();
    };
    // activated comes from a choice by the user and not from setCurrentIndex. Refilling the list
    // or showing a stored receipt therefore does not run setAccount, which could replace the
    // currency of a new receipt.
    connect(account_, &QComboBox::activated, this,
            [this] { setAccount(account_->currentData().toInt()); });
}

// Runs the leaving steps of the series and number boxes, then passes the event on. Returning true
// instead would keep the focus event from the box itself.
bool TMakbuzFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && watched == series_)
        seriesLeft();
    else if (event->type() == QEvent::FocusOut && watched == number_)
        numberLeft();
    return QDialog::eventFilter(watched, event);
}

// Refills both lists and puts the selection back by key, because an index may point to another
// entry after the refill. An account no longer listed falls to the blank first row with key 0.
void TMakbuzFrm::reloadLookups()
{
    const int account = this->account();
    const int currency = currency_->currentData().toInt();
    account_->clear();
    account_->addItem(QString(), 0);
    for (const core::NamedKey& a : lookups::accountsByName(tr_))
        account_->addItem(a.name, a.refNo);
    account_->setCurrentIndex(qMax(0, account_->findData(account)));
    currency_->clear();
    for (const core::NamedKey& c : lookups::activeCurrenciesByKey(tr_))
        currency_->addItem(c.name, c.refNo);
    // A currency that is no longer active gives index -1 and an empty box; currency() then answers
    // with baseCurrency_.
    currency_->setCurrentIndex(currency_->findData(currency));
}

// Finishes what depends on the kind and applies the presets. An instance that is never shown gets
// no show event, so its user has to call this. The flag is set at the start, so a later show does
// not put the presets over typed work.
void TMakbuzFrm::prepare()
{
    if (prepared_)
        return;
    prepared_ = true;
    kindLabel_->setText(finance::ledgerDocKindText(DocKind));
    const bool collection = finance::Receipts::isCollection(DocKind);
    amountLabel_->setText(collection ? QStringLiteral("Tahsilat Tutarı")
                                     : QStringLiteral("Ödeme Tutarı"));
    core::guardTypedNumber(amount_, {amountLabel_->text()});
    // A default series that is already set is kept.
    if (numbering_->DefaultSeries.isEmpty())
        numbering_->loadDefaultSeries(finance::ledgerDocKindText(DocKind));
    if (PresetCariRefNo > 0) {
        // The account is set by index and not through setAccount, so its own currency is not
        // looked up. The preset currency decides; when that one is not listed, setCurrency falls
        // back to the base currency.
        account_->setCurrentIndex(qMax(0, account_->findData(PresetCariRefNo)));
        setCurrency(PresetCurrencyRefNo);
        seriesEntered();
        // On show the window already counts as visible here, so the cursor goes to the amount, the
        // next thing to type. A hidden instance leaves the focus alone.
        if (isVisible())
            amount_->setFocus();
        PresetCariRefNo = 0;
    }
}

void TMakbuzFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    prepare();
}

void TMakbuzFrm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The event comes both when the window gains and when it loses activation; the second test
    // keeps the gain. Accounts or currencies changed in another window appear on return, with the
    // current selections kept.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        reloadLookups();
}

// Replaces the open receipt with a blank one without asking. loaded_ is emptied too, so no state
// of an earlier receipt reaches the next save. typingStored follows showReceipt because the boxes
// must already hold the values that count as stored.
void TMakbuzFrm::newReceipt()
{
    receipt_ = finance::LedgerRow();
    loaded_ = {};
    receipt_.DVZREFNO = baseCurrency_;
    showReceipt();
    core::typingStored(this);
    guard_.arm();
    date_->setFocus();
}

// Writes receipt_ into the boxes and changes nothing in it. Accounts and currencies are found by
// key in the lists, so reloadLookups must have run before.
void TMakbuzFrm::showReceipt()
{
    // A receipt without a date takes today's when it is edited.
    date_->setDate(receipt_.EVRAKTARIHI.isValid() ? receipt_.EVRAKTARIHI : core::Clock::today());
    series_->setText(receipt_.EVRAKSERI);
    // The number of a new receipt stays empty while it is 0, where a stored one shows even a 0. A
    // value of 125.0 appears as "125".
    number_->setText(receipt_.REFNO > 0 || receipt_.EVRAKNO != 0
                         ? QString::number(qint64(receipt_.EVRAKNO))
                         : QString());
    account_->setCurrentIndex(qMax(0, account_->findData(receipt_.CARIREFNO)));
    const bool collection = finance::Receipts::isCollection(DocKind);
    setAmount(collection ? receipt_.ALACAK : receipt_.BORC);
    setCurrency(receipt_.DVZREFNO > 0 ? receipt_.DVZREFNO : baseCurrency_);
    note_->setText(receipt_.ACK);
}

// Starts from a copy of receipt_, so fields without a box, REFNO among them, keep their values.
// The amount goes to one side and the other is reset: a collection of 250 gives ALACAK 250 and an
// empty BORC. amount() can throw, so save calls takeAmount first.
finance::LedgerRow TMakbuzFrm::typedReceipt() const
{
    finance::LedgerRow r = receipt_;
    r.EVRAKTARIHI = date_->date();
    r.EVRAKSERI = series();
    r.EVRAKNO = core::typedNumberOf(number_).toDouble(); // an empty box: 0
    r.CARIREFNO = account();
    r.ALACAK = finance::Receipts::isCollection(DocKind) ? amount() : db::Decimal();
    r.BORC = finance::Receipts::isCollection(DocKind) ? db::Decimal() : amount();
    r.DVZREFNO = currency();
    r.ACK = note_->text();
    return r;
}

// Hands over to numbering_, which works through the isNew and takeSeries hooks set in buildUi.
void TMakbuzFrm::seriesEntered()
{
    numbering_->enterSeries();
}

// Puts the next number of the typed series into the box, replacing what stood there.
void TMakbuzFrm::seriesLeft()
{
    // A stored receipt keeps its number whatever the series field says.
    if (receipt_.REFNO > 0)
        return;
    setNumber(finance::Receipts::nextNumber(tr_, DocKind, series()));
}

// Opens the stored receipt that has the typed series and number. With receipt 12 open, leaving its
// own number finds 12 and changes nothing; typing a number that belongs to receipt 15 loads 15,
// after a question if there is unsaved work. A number nobody uses yet simply stays in the box.
void TMakbuzFrm::numberLeft()
{
    if (series().isEmpty() && number_->text().isEmpty())
        return;
    // A number the box refuses is told by the box and looked for nowhere.
    const std::optional<QVariant> number =
        core::typedDocumentNumber(number_->text(), core::documentNumberField());
    if (!number || number->isNull())
        return;
    const auto found = finance::Receipts::find(tr_, DocKind, series(), number->toDouble());
    if (!found || *found == receipt_.REFNO)
        return;
    // Typed work is not thrown away without asking; kept, the number is given up instead.
    if (hasUnsavedWork() &&
        core::ShowMsgBox(
            QStringLiteral("BU SERİ VE NUMARA İLE KAYITLI BİR MAKBUZ VAR.\r"
                           "MAKBUZ AÇILIRSA GİRDİĞİNİZ KAYDEDİLMEMİŞ BİLGİLER SİLİNECEK.\r"
                           "KAYITLI MAKBUZU AÇMAK İSTEDİĞİNİZE EMİN MİSİNİZ ?"),
            QStringLiteral("DİKKAT"), 0, 0, core::MsgDlgType::Confirmation,
            core::MsgDlgButton::Yes | core::MsgDlgButton::No) != core::mrYes) {
        // The typed number belongs to another receipt and must not stay beside the kept work. An
        // empty box is not looked up, so leaving it again does not repeat the question.
        number_->clear();
        return;
    }
    loadReceipt(*found);
}

// Compares the boxes with receipt_. Date, series, number and currency do not count: numberLeft
// asks right after a number was typed, so counting that would raise the question every time.
bool TMakbuzFrm::hasUnsavedWork() const
{
    db::Decimal typedAmount;
    try {
        typedAmount = amount();
    } catch (const std::overflow_error&) {
        return true; // a text the box does not take is typed work all the same
    } catch (const std::invalid_argument&) {
        return true; // so is a text that is no number yet
    }
    // Each side is compared with what typedReceipt would store there. For a collection loaded with
    // ALACAK 100, a box of 150 counts as work, while 100 with an empty BORC does not.
    const bool collection = finance::Receipts::isCollection(DocKind);
    return account() != receipt_.CARIREFNO ||
           (collection ? typedAmount : db::Decimal()) != receipt_.ALACAK ||
           (collection ? db::Decimal() : typedAmount) != receipt_.BORC ||
           note_->text() != receipt_.ACK;
}

// Replaces the boxes with a stored receipt and does not ask about unsaved typing; numberLeft does
// that before it calls.
void TMakbuzFrm::loadReceipt(int refNo)
{
    // Read first: a change committed while the receipt is read makes the save refuse.
    core::StoredState state = finance::Receipts::storedState(tr_, refNo);
    const finance::LedgerRow r = finance::Receipts::load(tr_, refNo);
    // The receipt is not there any more. The state read above is still a local, so receipt_,
    // loaded_ and the boxes stay as they were.
    if (r.REFNO == 0)
        return;
    receipt_ = r;
    loaded_ = std::move(state);
    showReceipt();
    core::typingStored(this);
    guard_.arm();
}

// Stores the boxes as the receipt and keeps the dialog open on it. When a check or the save itself
// fails, receipt_ and loaded_ are unchanged and the typed text stays for another try.
void TMakbuzFrm::save()
{
    // takeAmount is called here as well, because a save can start while the amount box has not
    // been left and editingFinished has not run. Once it succeeds, typedReceipt can read the
    // amount.
    if (!core::allowSave(guard_, receipt_.REFNO > 0) || !core::typedNumbersTaken(this) ||
        !takeAmount())
        return;
    finance::LedgerRow r = typedReceipt();
    core::StoredState written;
    if (!core::runSave([&] { finance::Receipts::save(tr_, DocKind, r, loaded_, &written); },
                       core::DoneMessage::Skip))
        return;
    // The state just written replaces the one from loading. With the old one kept, the next save
    // would take this clerk's own change for somebody else's and be refused.
    loaded_ = written;
    receipt_ = r;
    // In this class newReceipt and loadReceipt arm the guard again.
    guard_.disarm();
    core::typingStored(this);
    // runSave is told to skip its own message, so the user sees it when receipt_, loaded_ and the
    // guard already agree.
    core::showSaveDone();
}

// Deletes the stored receipt after a question and goes on with a blank one. loaded_ is passed
// along so that a receipt changed by someone else is refused; in that case it stays on screen.
void TMakbuzFrm::remove()
{
    if (!core::allowDeleteRecord(receipt_.REFNO > 0))
        return;
    if (core::ShowMsgBox(QStringLiteral("BU MAKBUZU SİLMEK İSTEDİĞİNİZDEN EMİN MİSİNİZ ?"),
                         QStringLiteral("Dikkat"), 0, 0, core::MsgDlgType::Confirmation,
                         core::MsgDlgButton::Yes | core::MsgDlgButton::No) != core::mrYes)
        return;
    if (!core::runDelete([&] { finance::Receipts::remove(tr_, receipt_.REFNO, loaded_); },
                         core::DoneMessage::Skip))
        return;
    newReceipt();
    core::showDeleteDone();
}

void TMakbuzFrm::showList()
{
    // The inner block destroys the list dialog before the chosen receipt is loaded. Leaving the
    // list with Esc gives 0, and the open receipt stays.
    int chosen = 0;
    {
        TMakbuzListFrm list(tr_, !finance::Receipts::isCollection(DocKind), this);
        list.exec();
        chosen = list.chosenRefNo();
    }
    if (chosen > 0)
        loadReceipt(chosen);
}

// Rates are kept per table name and key, so a receipt needs a REFNO before they can be opened. The
// opener is a hook that may be unset, in which case a message is shown.
void TMakbuzFrm::documentRates()
{
    if (number_->text().isEmpty() || receipt_.REFNO <= 0)
        return;
    if (!documentRatesOpener()) {
        core::ShowMsgBox(moduleNotAvailableMessage(), moduleNotAvailableCaption());
        return;
    }
    documentRatesOpener()(this, tr_, QStringLiteral("CARIHAREKET"), receipt_.REFNO);
}

// The report is filled by key from the database, not from the boxes, so a receipt must be saved
// first and later typing does not appear on the print.
void TMakbuzFrm::printReceipt()
{
    if (receipt_.REFNO <= 0) {
        core::ShowMsgBox(QStringLiteral("Kaydetmeden yazdırma yapamazsınız!"),
                         QStringLiteral("Dikkat"));
        return;
    }
    previewFilledTemplate(this, QString(), finance::receiptTemplateName(), [this](Report& report) {
        core::showRefusals(finance::fillReceiptReport(report.data(), tr_, DocKind, receipt_.REFNO));
    });
}

void TMakbuzFrm::pickAccount()
{
    const std::optional<int> account = TCariListFrm::pickCari(tr_, this);
    // Reloading comes before setAccount, which searches the combo: an account added while the list
    // was open would otherwise not be found and the blank row would be chosen. It also runs when
    // nothing was picked.
    reloadLookups();
    if (account)
        setAccount(*account);
}

void TMakbuzFrm::setDate(const QDate& date)
{
    date_->setDate(date);
}

// Changes the text alone. Setting it by code does not fetch a number; seriesLeft does that.
void TMakbuzFrm::setSeries(const QString& series)
{
    series_->setText(series);
}

void TMakbuzFrm::setNumber(double number)
{
    // Going through qint64 keeps the digits whole: 1234567.0 becomes "1234567", where the default
    // text of a double would be "1.23457e+06".
    number_->setText(QString::number(qint64(number)));
}

// An unknown key selects the blank row, and account() is then 0. A stored receipt keeps its
// currency when its account is changed.
void TMakbuzFrm::setAccount(int cariRefNo)
{
    account_->setCurrentIndex(qMax(0, account_->findData(cariRefNo)));
    // A new receipt is kept in the account's own currency when that one is active.
    if (receipt_.REFNO == 0)
        setCurrency(finance::statementCurrency(tr_, account(), finance::StatementModule));
}

// Box and amountTaken_ are set together, so that takeAmount starts from the value on display and
// not from that of the receipt before.
void TMakbuzFrm::setAmount(const db::Decimal& amount)
{
    amount_->setDecimalValue(amount);
    amountTaken_ = amount;
}

bool TMakbuzFrm::takeAmount()
{
    return takeTypedAmountBox(amount_, amountLabel_->text(), amountTaken_);
}

// Selects a currency by key. With 1 as base and 1 and 3 in the list, asking for 2 selects 1. If
// the base is not listed either, the box is left without a selection.
void TMakbuzFrm::setCurrency(int currencyRefNo)
{
    const int i = currency_->findData(currencyRefNo);
    currency_->setCurrentIndex(i >= 0 ? i : currency_->findData(baseCurrency_));
}

void TMakbuzFrm::setNote(const QString& note)
{
    note_->setText(note);
}

// Trimmed here, so that numbering, lookup and saving work with the same series text.
QString TMakbuzFrm::series() const
{
    return series_->text().trimmed();
}

QString TMakbuzFrm::numberText() const
{
    return number_->text();
}

db::Decimal TMakbuzFrm::amount() const
{
    // A text beyond the box throws std::overflow_error: a save takes the box first.
    return amount_->decimalValue();
}

int TMakbuzFrm::currency() const
{
    return currency_->currentIndex() < 0 ? baseCurrency_ : currency_->currentData().toInt();
}

int TMakbuzFrm::account() const
{
    return account_->currentData().toInt();
}

// Accept, reject and the closing of a visible dialog all end here. closedOnce_ keeps moduleClosed
// to one signal even if done runs again; a window without a registry key sends none.
void TMakbuzFrm::done(int result)
{
    if (!registryKey_.isEmpty() && !closedOnce_) {
        closedOnce_ = true;
        emit moduleClosed(registryKey_);
    }
    QDialog::done(result);
}

// The receipt list.

TMakbuzListFrm::TMakbuzListFrm(db::Transaction& tr, bool paymentMode, QWidget* parent)
    : QDialog(parent), tr_(tr), paymentMode_(paymentMode), table_(new platform::MemTable(this))
{
    setObjectName(QStringLiteral("MakbuzListFrm"));
    setWindowTitle(QStringLiteral("Makbuz Listesi"));
    setModal(true);
    resize(760, 480);
    struct F
    {
        const char* name;
        platform::MemFieldType type;
        const char* label;
        const char* format;
    };
    // The order of these fields is the order in which reopen lists the values of a row; a field
    // added or moved here must be changed there too. Captions are read as UTF-8 for their Turkish
    // letters.
    const F fields[] = {
        {"REFNO", platform::MemFieldType::Integer, "", ""},
        {"UNVAN", platform::MemFieldType::Text, "Cari Ünvanı", ""},
        {"EVRAKTARIHI", platform::MemFieldType::Date, "E.Tarihi", ""},
        {"EVRAKSERI", platform::MemFieldType::Text, "Seri", ""},
        {"EVRAKNO", platform::MemFieldType::Float, "Evrak No", "0.#"},
        {"BORC", platform::MemFieldType::Float, "Borç", ",0.00"},
        {"ALACAK", platform::MemFieldType::Float, "Alacak", ",0.00"},
        {"KISALTMA", platform::MemFieldType::Text, "Para Br.", ""},
        {"SANOKREFNO", platform::MemFieldType::Integer, "Şube", ""},
    };
    for (const F& f : fields) {
        platform::MemField& m = table_->addField(QString::fromLatin1(f.name), f.type);
        m.label = QString::fromUtf8(f.label);
        m.displayFormat = QString::fromLatin1(f.format);
        m.readOnly = true;
    }
    // Hidden from view but still in the table: choose reads REFNO from it.
    table_->setFieldVisible(QStringLiteral("REFNO"), false);
    table_->setFieldVisible(QStringLiteral("SANOKREFNO"), false);

    auto* layout = new QVBoxLayout(this);
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("Tarih Aralığı"), this));
    from_ = new EnterDateEdit(this);
    to_ = new EnterDateEdit(this);
    from_->setObjectName(QStringLiteral("BasTarih"));
    to_->setObjectName(QStringLiteral("SonTarih"));
    range->addWidget(from_);
    range->addWidget(to_);
    range->addStretch();
    layout->addLayout(range);
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("MakbuzGrid"));
    grid_->setTable(table_);
    grid_->setReadOnly(true);
    layout->addWidget(grid_, 1);
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->addWidget(new QLabel(QStringLiteral("Ctrl+F - Filtreleme Satırı"), status));
    status->addWidget(new QLabel(QStringLiteral("Ctrl+G - Gruplama Alanı"), status));
    layout->addWidget(status);
    addGridToggleActions(this, grid_);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(grid_, &DataGrid::rowActivated, this, &TMakbuzListFrm::choose);
    connect(grid_, &DataGrid::escapePressed, this, &QDialog::reject);

    // The default range is set before the signals are connected, so setting it reads nothing. The
    // first read comes with the show event.
    core::showDefaultRange(QStringLiteral("MakbuzListFrm"), 0, from_, to_);
    connect(from_, &QDateEdit::dateChanged, this, &TMakbuzListFrm::reopen);
    connect(to_, &QDateEdit::dateChanged, this, &TMakbuzListFrm::reopen);
}

void TMakbuzListFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    reopen();
}

// Each setDate that changes a date already triggers a reopen through dateChanged. The call at the
// end covers a range equal to the present one, which sends no signal but should still be read
// again.
void TMakbuzListFrm::setRange(const QDate& from, const QDate& to)
{
    from_->setDate(from);
    to_->setDate(to);
    reopen();
}

// Reads the receipts of the session's sales point for the range. The rows are collected before the
// table is emptied, so an exception from the query leaves the old list standing. An incomplete
// range is ignored.
void TMakbuzListFrm::reopen()
{
    if (!from_->date().isValid() || !to_->date().isValid())
        return;
    QVector<QVariantList> rows;
    for (const finance::Receipts::ListRow& r : finance::Receipts::list(
             tr_, paymentMode_, from_->date(), to_->date(), core::session().SalesPointRefNo))
        rows.append({r.REFNO, r.UNVAN, r.EVRAKTARIHI, r.EVRAKSERI, r.EVRAKNO, r.BORC.toVariant(),
                     r.ALACAK.toVariant(), r.KISALTMA, r.SANOKREFNO});
    table_->emptyTable();
    table_->appendRows(rows);
}

// Takes the key of the row and closes the list. A row outside the table is ignored. The key is set
// before accept, because the caller reads it as soon as exec returns.
void TMakbuzListFrm::choose(int row)
{
    if (row < 0 || row >= table_->recordCount())
        return;
    chosenRefNo_ = table_->valueAt(row, table_->fieldIndex(QStringLiteral("REFNO"))).toInt();
    accept();
}
