/*
 * Shows an account's movements in a date range and currency, with the carried balance, totals and
 * closing balance, and prints them. Choosing an account sets its currency but does not calculate;
 * CalcCariStatement() does that and keeps the outcome in result_, from which the table, the totals
 * and the prints are made. From the statement the clerk can open the invoice behind a row, the
 * open waybills, or a new document, and these go through the gate that checks the user's rights.
 * The account and currency boxes are refilled whenever the window becomes active, keeping their
 * choices.
 */
#include "finance/ui/CariHrkUn.h"

#include "core/MainCommands.h"
#include "core/MasterLookups.h"
#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "core/dmUn.h"
#include "core/ui/HelpHook.h"
#include "core/ui/HideRequestButton.h"
#include "core/ui/MainUn.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleRegistry.h"
#include "core/ui/ModuleWindow.h"
#include "core/ui/ReportPreviewing.h"
#include "core/ui/WindowGate.h"
#include "core/ui/WindowShortcuts.h"
#include "db/Query.h"
#include "designer/ui/OpenReportDesigner.h"
#include "finance/LedgerDocKind.h"
#include "finance/LedgerKinds.h"
#include "finance/StatementReport.h"
#include "finance/ui/CariListUn.h"
#include "platform/NumberFormat.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/report/Report.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char* const kNoRight =
    "BU MODÜLÜ KULLANMA YETKİNİZ YOKTUR ! LÜTFEN SİSTEM YÖNETİCİNİZ İLE GÖRÜŞÜNÜZ.";

// An item of "Yeni Hareket Ekle": the window it opens by the key of its main-menu command,
// whose right it needs (so the statement refuses exactly what the menu refuses).
struct NewDocumentItem
{
    const char* caption;
    // The key does three jobs: it finds the main-menu command, names the menu action, and is what
    // newDocument() looks up. It must therefore be unique in the list and equal to a command known
    // to core::findCommand.
    const char* key;
    const char* moduleName;
    // Items with the same text here share one submenu, so the spelling has to be identical in each
    // of them.
    const char* group; // the submenu, or empty
    // Shown when the right is missing, in place of a general text; most items use kNoRight, the
    // receipts have their own.
    const char* refusal;
    bool needsAccount; // receipts and instalments stop silently without an account
    bool separatorBefore;
};

const QList<NewDocumentItem>& newDocumentItems()
{
    // Built once and never changed, so the pointers newDocumentItem() hands out stay valid for the
    // life of the program.
    static const QList<NewDocumentItem> items{
        {"Tahsilat Makbuzu", "TahMakFrm", "TAHSİLAT MAKBUZU", "",
         "TAHSİLAT MAKBUZU MODÜLÜNÜ KULLANMA YETKİNİZ YOKTUR ! LÜTFEN SİSTEM YÖNETİCİNİZ İLE "
         "GÖRÜŞÜNÜZ.",
         true, false},
        {"Çek Giriş Bordrosu", "CekGirisFrm", "ÇEK GİRİŞ BORDROSU", "Çek Girişi", kNoRight, false,
         false},
        {"İade Çek Giriş Bordrosu", "ICekGirisFrm", "İADE ÇEK GİRİŞ BORDROSU", "Çek Girişi",
         kNoRight, false, false},
        {"Tahsilden İade Çek Giriş Bordrosu", "TICekGirisFrm", "TAHSİLDEN İADE ÇEK GİRİŞ BORDROSU",
         "Çek Girişi", kNoRight, false, false},
        {"Teminattan İade Çek Giriş Bordrosu", "TeICekGirisFrm",
         "TEMİNATTAN İADE ÇEK GİRİŞ BORDROSU", "Çek Girişi", kNoRight, false, false},
        {"Senet Giriş Bordrosu", "SenetGirisFrm", "SENET GİRİŞ BORDROSU", "Senet Girişi", kNoRight,
         false, false},
        {"İade Senet Giriş Bordrosu", "ISenetGirisFrm", "İADE SENET GİRİŞ BORDROSU", "Senet Girişi",
         kNoRight, false, false},
        {"Tahsilden İade Senet Giriş Bordrosu", "TISenetGirisFrm",
         "TAHSİLDEN İADE SENET GİRİŞ BORDROSU", "Senet Girişi", kNoRight, false, false},
        {"Teminattan İade Senet Giriş Bordrosu", "TeISenetGirisFrm",
         "TEMİNATTAN İADE SENET GİRİŞ BORDROSU", "Senet Girişi", kNoRight, false, false},
        {"Kredi Kartlı Tahsilat", "KKTahsilatFrm", "KREDİ KARTLI TAHSİLAT", "", kNoRight, false,
         false},
        {"Ödeme Makbuzu", "OdeMakFrm", "ÖDEME MAKBUZU", "",
         "BU MODÜLÜNÜ KULLANMA YETKİNİZ YOKTUR ! LÜTFEN SİSTEM YÖNETİCİNİZ İLE GÖRÜŞÜNÜZ.", true,
         false},
        {"Çek Çıkış Bordrosu", "CekCikisFrm", "ÇEK ÇIKIŞ BORDROSU", "Çek Çıkışı", kNoRight, false,
         false},
        {"İade Çek Çıkış Bordrosu", "ICekCikisFrm", "İADE ÇEK ÇIKIŞ BORDROSU", "Çek Çıkışı",
         kNoRight, false, false},
        {"Tahsile Çek Çıkış Bordrosu", "TCekCikisFrm", "TAHSİLE ÇEK ÇIKIŞ BORDROSU", "Çek Çıkışı",
         kNoRight, false, false},
        {"Teminata Çek Çıkış Bordrosu", "TeCekCikisFrm", "TEMİNATA ÇEK ÇIKIŞ BORDROSU",
         "Çek Çıkışı", kNoRight, false, false},
        {"Senet Çıkış Bordrosu", "SenetCikisFrm", "SENET ÇIKIŞ BORDROSU", "Senet Çıkışı", kNoRight,
         false, false},
        {"İade Senet Çıkış Bordrosu", "ISenetCikisFrm", "İADE SENET ÇIKIŞ BORDROSU", "Senet Çıkışı",
         kNoRight, false, false},
        {"Tahsile Senet Çıkış Bordrosu", "TSenetCikisFrm", "TAHSİLE SENET ÇIKIŞ BORDROSU",
         "Senet Çıkışı", kNoRight, false, false},
        {"Teminata Senet Çıkış Bordrosu", "TeSenetCikisFrm", "TEMİNATA SENET ÇIKIŞ BORDROSU",
         "Senet Çıkışı", kNoRight, false, false},
        {"Borç Dekontu", "BorcDekontFrm", "BORÇ DEKONTU", "Dekont", kNoRight, false, false},
        {"Alacak Dekontu", "AlacakDekontFrm", "ALACAK DEKONTU", "Dekont", kNoRight, false, false},
        {"Virman Dekontu", "VirmanDekontFrm", "VİRMAN DEKONTU", "Dekont", kNoRight, false, false},
        {"Taksit Tahsilatı", "TakTahFrm", "TAKSİT TAHSİLATI", "", kNoRight, true, true},
        {"Satış Faturası", "SatFatFrm", "SATIŞ FATURASI", "", kNoRight, false, true},
    };
    return items;
}

// Null for a key that is not in the list; newDocument() then does nothing.
const NewDocumentItem* newDocumentItem(const QString& key)
{
    for (const NewDocumentItem& item : newDocumentItems())
        if (QLatin1String(item.key) == key)
            return &item;
    return nullptr;
}

QString amountText(qint64 hundredths)
{
    // The statement counts in whole hundredths: 123456 is the amount 1234.56 before the format
    // adds its separators.
    return platform::formatNumber(db::Decimal::fromHundredths(hundredths), QStringLiteral(",0.00"));
}

// The invoice behind a row opens through the menu's invoice command of its kind.
QString invoiceCommandOf(std::optional<finance::LedgerDocKind> kind)
{
    if (kind == finance::LedgerDocKind::SatisFaturasi)
        return QStringLiteral("SatFatFrm");
    if (kind == finance::LedgerDocKind::AlisFaturasi)
        return QStringLiteral("AlFatFrm");
    // An empty command means the row is no sales or purchase invoice, or its kind is unknown, and
    // openRow() takes it as nothing to open.
    return {};
}

} // namespace

// The order matters: the controls must exist before they are filled, and the currency box must be
// filled before its first entry can be taken as the base currency. Nothing is calculated yet, so
// the window opens with an empty list.
TCariHrk::TCariHrk(db::Transaction& tr, QWidget* parent) : QDialog(parent), tr_(tr)
{
    setObjectName(QStringLiteral("CariHrk"));
    setWindowTitle(QStringLiteral("Cari Hareket Kartı"));
    buildUi();
    reloadAccounts();
    const finance::StatementPeriod p = finance::defaultStatementPeriod();
    setRange(p.start, p.end);
    // The first active currency is the fallback that currency() gives when the box has no choice;
    // with no active currency at all it is 0.
    baseCurrency_ = currency_->count() > 0 ? currency_->itemData(0).toInt() : 0;
    setCurrency(baseCurrency_);
    resize(900, 600);
}

TCariHrk::~TCariHrk()
{
    // Runs while the members still exist. They are destroyed after this body, and the child
    // widgets, among them the grid that shows tmp_, go later still with the base class.
    core::silenceWindow(this);
}

void TCariHrk::buildUi()
{
    struct F
    {
        const char* name;
        platform::MemFieldType type;
        const char* label;
        int size;
        const char* format;
    };
    // The order of these fields, with UNVAN put in right after CARIREFNO, is the order in which
    // CalcCariStatement() appends its values.
    const F fields[] = {
        {"CARIREFNO", platform::MemFieldType::Integer, "", 0, ""},
        {"EVRAKTARIHI", platform::MemFieldType::Date, "Tarih", 0, ""},
        {"EVRAKTIPI", platform::MemFieldType::Text, "Evrak", 20, ""},
        {"TIPI", platform::MemFieldType::Text, "Tipi", 1, ""},
        {"ACK", platform::MemFieldType::Text, "Açıklama", 30, ""},
        {"BORC", platform::MemFieldType::Float, "Borç", 0, ",0.00"},
        {"ALACAK", platform::MemFieldType::Float, "Alacak", 0, ",0.00"},
        {"BAKIYE", platform::MemFieldType::Float, "Bakiye", 0, ",0.00"},
        {"BAKIYETIP", platform::MemFieldType::Text, "B.Tipi", 1, ""},
        {"EVRAKREFNO", platform::MemFieldType::Integer, "", 0, ""},
        {"CAPRAZ", platform::MemFieldType::Float, "", 0, ""},
    };
    // The calculated title is added in the middle of this loop, so that it becomes the second
    // field. Its function reads listedTitle_ when asked, and so gives the title of the last
    // listing, the same one for every row.
    for (const F& f : fields) {
        platform::MemField& m = tmp_.addField(QString::fromLatin1(f.name), f.type, f.size);
        m.label = QString::fromUtf8(f.label);
        m.displayFormat = QString::fromLatin1(f.format);
        m.readOnly = true;
        // The title is a lookup of the account, not a value stored with every row.
        if (qstrcmp(f.name, "CARIREFNO") == 0)
            tmp_.addCalculatedField(
                    QStringLiteral("UNVAN"), platform::MemFieldType::Text,
                    [this](const platform::MemRecord&) { return QVariant(listedTitle_); })
                .label = QStringLiteral("Ünvan");
    }
    // Hidden fields are still filled: openRow() needs EVRAKREFNO to find the document behind a
    // row.
    for (const char* hidden : {"CARIREFNO", "UNVAN", "EVRAKREFNO", "CAPRAZ"})
        tmp_.setFieldVisible(QString::fromLatin1(hidden), false);

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("<b>Cari Hareket Kartı</b><br/>Cariye Ait Hesabın "
                                            "Hareket Bilgileri"),
                             this);
    heading->addWidget(title, 1);
    hideButton_ = makeHideRequestButton(this);
    heading->addWidget(hideButton_, 0, Qt::AlignTop);
    layout->addLayout(heading);

    auto* top = new QHBoxLayout;
    auto* accountBox = new QGroupBox(QStringLiteral("Cari"), this);
    auto* accountLayout = new QHBoxLayout(accountBox);
    account_ = new EnterComboBox(accountBox);
    account_->setObjectName(QStringLiteral("CariCombo"));
    account_->setMinimumWidth(260);
    accountLayout->addWidget(account_);
    top->addWidget(accountBox, 1);
    auto* range = new QGroupBox(QStringLiteral("Tarih Aralığı"), this);
    auto* rangeLayout = new QHBoxLayout(range);
    start_ = new EnterDateEdit(range);
    end_ = new EnterDateEdit(range);
    start_->setObjectName(QStringLiteral("BasTarih"));
    end_->setObjectName(QStringLiteral("SonTarih"));
    rangeLayout->addWidget(start_);
    rangeLayout->addWidget(end_);
    top->addWidget(range);
    auto* currencyBox = new QGroupBox(QStringLiteral("Para Birimi"), this);
    auto* currencyLayout = new QHBoxLayout(currencyBox);
    currency_ = new EnterComboBox(currencyBox);
    currency_->setObjectName(QStringLiteral("ParaBr"));
    currencyLayout->addWidget(currency_);
    top->addWidget(currencyBox);
    auto* listButton = new QPushButton(QStringLiteral("&Listele"), this);
    listButton->setObjectName(QStringLiteral("ListeleBtn"));
    // Keeps Enter in the date and choice boxes from pressing this button by way of the dialog's
    // default-button handling.
    listButton->setAutoDefault(false);
    top->addWidget(listButton, 0, Qt::AlignBottom);
    connect(listButton, &QPushButton::clicked, this, &TCariHrk::CalcCariStatement);

    auto* newButton = new QToolButton(this);
    newButton->setObjectName(QStringLiteral("YeniHareketBtn"));
    newButton->setText(QStringLiteral("Yeni Hareket Ekle"));
    // The button has two parts: a click on its face emits clicked and opens the collection
    // receipt, while the arrow beside it opens the menu.
    newButton->setPopupMode(QToolButton::MenuButtonPopup);
    auto* newMenu = new QMenu(newButton);
    newMenu->setObjectName(QStringLiteral("YeniHareketMenu"));
    // A submenu is made when the first item of its group comes up and found here for the later
    // ones. The four items of "Çek Girişi" thus land in one submenu, standing where the first of
    // them is in the list.
    QHash<QString, QMenu*> groups;
    for (const NewDocumentItem& item : newDocumentItems()) {
        if (item.separatorBefore)
            newMenu->addSeparator();
        QMenu* target = newMenu;
        const QString group = QString::fromUtf8(item.group);
        if (!group.isEmpty()) {
            if (!groups.contains(group))
                groups.insert(group, newMenu->addMenu(group));
            target = groups.value(group);
        }
        QAction* a = target->addAction(QString::fromUtf8(item.caption));
        a->setObjectName(QString::fromLatin1(item.key));
        // The lambda keeps its own copy of the key, so it depends neither on the loop variable nor
        // on the action.
        const QString key = QString::fromLatin1(item.key);
        connect(a, &QAction::triggered, this, [this, key] { newDocument(key); });
    }
    newButton->setMenu(newMenu);
    connect(newButton, &QToolButton::clicked, this,
            [this] { newDocument(QStringLiteral("TahMakFrm")); });
    top->addWidget(newButton, 0, Qt::AlignBottom);
    layout->addLayout(top);

    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("HareketGrid"));
    grid_->setTable(&tmp_);
    grid_->setReadOnly(true);
    layout->addWidget(grid_, 1);
    connect(grid_, &DataGrid::rowActivated, this, &TCariHrk::openRow);

    auto* totals = new QGridLayout;
    // Puts a caption in the given column and a read-only box in the next one, so a result takes
    // two columns. The carried balance uses 0 and 1 and its mark 2, the totals 3 to 6, the closing
    // balance 7 and 8 and its mark 9.
    auto addResult = [this, totals](int row, int column, const QString& caption,
                                    const QString& name) {
        totals->addWidget(new QLabel(caption, this), row, column);
        auto* edit = new QLineEdit(this);
        // resultText() finds the boxes and marks by these object names, so they are more than
        // labels for the layout.
        edit->setObjectName(name);
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignRight);
        totals->addWidget(edit, row, column + 1);
        return edit;
    };
    carried_ = addResult(0, 0, QStringLiteral("Devir"), QStringLiteral("CurrencyEdit1"));
    carriedMark_ = new QLabel(this);
    carriedMark_->setObjectName(QStringLiteral("Label7"));
    totals->addWidget(carriedMark_, 0, 2);
    debit_ = addResult(0, 3, QStringLiteral("Toplam Borç"), QStringLiteral("CurrencyEdit2"));
    credit_ = addResult(0, 5, QStringLiteral("Toplam Alacak"), QStringLiteral("CurrencyEdit3"));
    closing_ = addResult(0, 7, QStringLiteral("Bakiye"), QStringLiteral("CurrencyEdit4"));
    closingMark_ = new QLabel(this);
    closingMark_->setObjectName(QStringLiteral("Label8"));
    totals->addWidget(closingMark_, 0, 9);
    layout->addLayout(totals);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    for (const char* text :
         {"F8 - Cari Ekstre Yazdır", "F9 - Fatura Detaylı Cari Ekstre Yazdır",
          "Alış - Satış Faturaları Üzerine Çift Klikleyerek İlgili Evrağa Gidebilirsiniz."})
        status->addWidget(new QLabel(QString::fromUtf8(text), status));
    layout->addWidget(status);

    // Each of these commands is given a caption, a key and an object name. The status bar above
    // mentions F8 and F9, so its texts must follow if those keys change.
    addWindowShortcut(
        this, QStringLiteral("Ekstre Yazdır"), QKeySequence(Qt::Key_F8),
        [this] { printStatement(); }, QStringLiteral("EkstreYazdir"));
    addWindowShortcut(
        this, QStringLiteral("Fatura Detaylı Ekstre Yazdır"), QKeySequence(Qt::Key_F9),
        [this] { printDetailedStatement(); }, QStringLiteral("FaturaDetayli"));
    addWindowShortcut(
        this, QStringLiteral("Cari Listesi"), QKeySequence(Qt::Key_F10), [this] { pickAccount(); },
        QStringLiteral("CariListesi"));
    addWindowShortcut(
        this, QStringLiteral("Sıfır Değerlileri Listeden Çıkar"), QKeySequence(Qt::Key_F12),
        [this] { removeZeroRows(); }, QStringLiteral("SifirDegerli"));
    addWindowShortcut(
        this, QStringLiteral("Ekstre Yazdır (English)"), QKeySequence(Qt::CTRL | Qt::Key_F8),
        [this] { printEnglish(); }, QStringLiteral("English"));
    addWindowShortcut(
        this, QStringLiteral("Ekstre Tasarımını Düzenle"), QKeySequence(Qt::CTRL | Qt::Key_D),
        [this] { designStatement(); }, QStringLiteral("Tasarim"));
    addWindowShortcut(
        this, QStringLiteral("İrsaliye Listesi"), QKeySequence(Qt::CTRL | Qt::Key_I),
        [this] { waybillList(); }, QStringLiteral("IrsaliyeListesi"));
    // Qt then builds the right-click menu from the actions that belong to the window.
    setContextMenuPolicy(Qt::ActionsContextMenu);

    // activated comes from a choice by the user and not from setCurrentIndex, so refilling the box
    // in code does not reset the currency, and setAccount() does not call itself again.
    connect(account_, &QComboBox::activated, this,
            [this] { setAccount(account_->currentData().toInt()); });
    // Shows the still empty result, so the boxes hold formatted zeros or blanks from the start
    // rather than leftovers of the design.
    showResults();
}

// Changes the usage, which setAccount() passes on when it asks for the account's currency and
// which keeps done() from announcing a closed module. Call it before choosing an account, since
// the currency is settled there.
void TCariHrk::setUnregisteredInstance()
{
    usage_ = finance::StatementUnregistered;
    hideButton_->hide();
}

// Refills both boxes from the database and puts the earlier choices back by key, not by position,
// because entries may have been added, renamed or removed meanwhile. The list already calculated
// is not touched.
void TCariHrk::reloadAccounts()
{
    const int account = this->account();
    account_->clear();
    // The empty first entry with key 0 stands for no account, so the real accounts start at index
    // 1; newDocument() counts on that.
    account_->addItem(QString(), 0);
    for (const core::NamedKey& a : lookups::accountsByName(tr_))
        account_->addItem(a.name, a.refNo);
    // If the account is gone, findData gives -1 and qMax makes it 0, the empty entry, so the box
    // always has a choice.
    account_->setCurrentIndex(qMax(0, account_->findData(account)));
    // Read before clear(), which leaves the box without a choice and would lose the key.
    const int currency = this->currency();
    currency_->clear();
    for (const core::NamedKey& c : lookups::activeCurrenciesByKey(tr_))
        currency_->addItem(c.name, c.refNo);
    // Here -1 is let through: a currency no longer active leaves the box without a choice, and
    // currency() falls back to the base currency.
    currency_->setCurrentIndex(currency_->findData(currency));
}

// Chooses an account and its currency without listing; call CalcCariStatement() afterwards to see
// the movements. An unknown key chooses the empty entry.
void TCariHrk::setAccount(int cariRefNo)
{
    account_->setCurrentIndex(qMax(0, account_->findData(cariRefNo)));
    // The currency follows the account, unless this instance is unregistered.
    setCurrency(finance::statementCurrency(tr_, account(), usage_));
}

int TCariHrk::account() const
{
    return account_->currentData().toInt();
}

void TCariHrk::setCurrency(int currencyRefNo)
{
    // An unknown key gives index -1 and clears the choice, after which currency() answers with
    // baseCurrency_.
    currency_->setCurrentIndex(currency_->findData(currencyRefNo));
}

int TCariHrk::currency() const
{
    return currency_->currentIndex() < 0 ? baseCurrency_ : currency_->currentData().toInt();
}

void TCariHrk::setRange(const QDate& start, const QDate& end)
{
    start_->setDate(start);
    end_->setDate(end);
}

// Calculates the statement for the current inputs, stores it in result_ and refills the table and
// the totals from it. Prints and removeZeroRows() work on this stored result, so they show what
// was last calculated.
void TCariHrk::CalcCariStatement()
{
    // A row without a rate is told as it is met, and counts with rate 1. (The account analysis
    // calculates without this window, and stops there.)
    const finance::CariStatement::MissingRateHandler onMissing = [](const QDate& date) {
        core::showRefusal(finance::missingRateWarning(date));
        // True tells the calculation to go on after the warning.
        return true;
    };
    result_ = finance::CariStatement(tr_).CalcCariStatement(account(), start_->date(), end_->date(),
                                                            currency(), onMissing);
    // The title is kept as it was at the moment of listing. If another account is chosen later
    // without listing, the rows and the print still carry the name they belong to.
    listedTitle_ = account_->currentText();
    QVector<QVariantList> rows;
    rows.reserve(result_.rows.size());
    // The empty value in second place stands for the calculated UNVAN; without it the values after
    // it would move one field to the left. Amounts change from hundredths to units, so 123450
    // becomes 1234.5.
    for (const finance::StatementRow& r : std::as_const(result_.rows))
        rows.append({r.CARIREFNO, QVariant(), r.EVRAKTARIHI, r.EVRAKTIPI, r.TIPI, r.ACK,
                     r.BORC / 100.0, r.ALACAK / 100.0, r.BAKIYE / 100.0, r.BAKIYETIP, r.EVRAKREFNO,
                     r.CAPRAZ.toVariant()});
    tmp_.emptyTable();
    tmp_.appendRows(rows);
    showResults();
    // What fits is listed; the clerk is told that the rest and the totals cannot be shown.
    if (result_.tooLarge)
        core::ShowMsgBox(finance::statementTooLargeMessage(), QStringLiteral("DİKKAT"));
}

// The balances are shown without a sign, and the mark beside each carries the side, so a box and
// its mark have to be set from the same result_.
void TCariHrk::showResults()
{
    carried_->setText(amountText(result_.carriedAbs()));
    debit_->setText(amountText(result_.debitTotal));
    credit_->setText(amountText(result_.creditTotal));
    closing_->setText(amountText(result_.closingAbs()));
    carriedMark_->setText(result_.carriedMark());
    closingMark_->setText(result_.closingMark());
}

// Looks for a result box of that name first and then for a mark, as in "CurrencyEdit4" for the
// closing balance and "Label8" for its mark. An unknown name gives an empty text.
QString TCariHrk::resultText(const QString& control) const
{
    if (auto* edit = findChild<QLineEdit*>(control))
        return edit->text();
    if (auto* label = findChild<QLabel*>(control))
        return label->text();
    return {};
}

void TCariHrk::removeZeroRows()
{
    // Only the shown table changes; the results stay those of the calculation.
    QVector<finance::StatementRow> kept;
    // A row goes when both its debit and its credit are zero: 0 and 0 is dropped, 0 and 50 stays.
    // result_.rows is thinned out like the table because the print is made from it; the totals in
    // result_ are not changed.
    for (const finance::StatementRow& r : std::as_const(result_.rows))
        if (r.BORC != 0 || r.ALACAK != 0)
            kept.append(r);
    result_.rows = QList<finance::StatementRow>(kept.begin(), kept.end());
    // The cursor moves on only past a row that is kept. After remove() the loop tests the current
    // record again, which relies on the following record having moved into that place.
    tmp_.first();
    while (!tmp_.eof()) {
        if (db::Decimal::fromVariant(tmp_.value(QStringLiteral("BORC"))).isZero() &&
            db::Decimal::fromVariant(tmp_.value(QStringLiteral("ALACAK"))).isZero())
            tmp_.remove();
        else
            tmp_.next();
    }
}

// Hands the last calculation to the template and does not calculate again, so rows removed by
// removeZeroRows() are missing on paper too.
bool TCariHrk::buildReport(Report& report, bool detailed, QString* error,
                           const QString& language) const
{
    finance::StatementPrint p;
    p.start = start_->date();
    p.end = end_->date();
    p.result = result_;
    p.accountTitle = listedTitle_;
    p.currency = currency();
    p.language = language;
    p.detailed = detailed;
    // The name depends on the program folder and on whether invoice details are wanted. It is used
    // both to load the template and to fill it, so the two cannot speak of different templates.
    const QString name = finance::statementTemplateName(core::programFolder(), detailed);
    return buildFilledTemplate(
        report, name,
        [&](Report& report) { finance::fillStatementReport(report.data(), tr_, p, name); }, error);
}

void TCariHrk::print(bool detailed, const QString& language)
{
    // The builder holds language by reference, so it must run before print() returns; a preview
    // that built its report later would need a copy.
    previewBuiltReport(this, QString(),
                       [this, detailed, &language](Report& report, QString* error) {
                           return buildReport(report, detailed, error, language);
                       });
}

void TCariHrk::printStatement()
{
    print(false, QStringLiteral("Turkish"));
}

void TCariHrk::printDetailedStatement()
{
    print(true, QStringLiteral("Turkish"));
}

void TCariHrk::printEnglish()
{
    print(false, QStringLiteral("English"));
}

void TCariHrk::designStatement()
{
    // Opens the template of the statement without invoice details, the one F8 prints, as the false
    // argument shows.
    openReportDesigner(this, core::programFolder(),
                       finance::statementTemplateName(core::programFolder(), false));
}

void TCariHrk::pickAccount()
{
    const std::optional<int> picked = TCariListFrm::pickCari(tr_, this);
    // No value means nothing was picked, and the present account and currency stay.
    if (!picked)
        return;
    const int chosen = *picked;
    // The picked account may be newer than the box, for instance if it was added after the last
    // refill. Without the reload setAccount() would not find it and would fall back to the empty
    // entry.
    if (account_->findData(chosen) < 0)
        reloadAccounts();
    setAccount(chosen);
}

void TCariHrk::waybillList()
{
    // Key 0 is the empty entry, so without an account nothing opens and no message comes.
    if (account() <= 0)
        return;
    core::MainCommand c;
    c.id = QStringLiteral("TIrsBakiye");
    c.kind = core::CommandKind::Modal;
    c.windowClass = c.id;
    // The variant carries the account's key to the window that is opened.
    c.variant = account();
    // The account's open waybills belong to the statement: its right is the statement's.
    if (QWidget* w = core::openThroughGate(QString::fromLatin1(ModuleKey), c)) {
        // setParent alone would turn the window into a child widget inside this one; passing its
        // flags with Qt::Window keeps it a window of its own, owned by the statement.
        w->setParent(this, w->windowFlags() | Qt::Window);
        showModal(w);
    }
}

// Opens the invoice behind an activated row. It reads the document's kind and key from the shown
// table, so it stays right after removeZeroRows() has shifted the rows.
void TCariHrk::openRow(int row)
{
    if (row < 0 || row >= tmp_.recordCount())
        return;
    const QString kind = tmp_.valueAt(row, tmp_.fieldIndex(QStringLiteral("EVRAKTIPI"))).toString();
    const QString commandId = invoiceCommandOf(finance::ledgerDocKindOf(kind));
    // Receipts, cheque slips and other rows that are no invoice end here silently.
    if (commandId.isEmpty())
        return;
    // Two ids are at work: the command describes the viewer to open, while commandId names the
    // menu command whose right is asked. The kind and the key tell the viewer which document to
    // show.
    core::MainCommand c;
    c.id = QStringLiteral("IrsFatViewFrm");
    c.kind = core::CommandKind::Modal;
    c.windowClass = c.id;
    c.docKind = kind;
    c.variant = tmp_.valueAt(row, tmp_.fieldIndex(QStringLiteral("EVRAKREFNO"))).toInt();
    // The invoice needs the right of its menu command, as anywhere else.
    if (QWidget* viewer = core::openThroughGate(commandId, c)) {
        viewer->setParent(this, viewer->windowFlags() | Qt::Window);
        showModal(viewer);
    }
}

// Opens the window for a new document with the statement's account and currency preset. The checks
// run in a fixed order: known key, available module, the user's right, then the account, and the
// first that fails decides what the user is told, if anything.
void TCariHrk::newDocument(const QString& key)
{
    const NewDocumentItem* item = newDocumentItem(key);
    const core::MainCommand* command = core::findCommand(key);
    // The key has to be known both to this menu and to the main menu; otherwise there is neither a
    // refusal text nor a command to open.
    if (!item || !command)
        return;
    // A module without an opener is reported before the right is asked, so the user is not refused
    // something that could not open anyway.
    if (!hasWindowOpener(command->windowClass)) {
        core::ShowMsgBox(moduleNotAvailableMessage(), moduleNotAvailableCaption());
        return;
    }
    const core::Refusal ownWords{QString::fromUtf8(item->refusal),
                                 QStringLiteral("GÜVENLİK UYARISI")};
    // The right is asked before the account: a user without it hears why nothing opens.
    if (!core::passGate(command->id, ownWords))
        return;
    // The account is asked for just the receipts and the instalment collection; other documents go
    // on with a preset.
    if (item->needsAccount && account() <= 0)
        return;
    // Without a chosen account the preset is the account the list stands on: the first.
    int preset = account();
    // Index 0 is the empty entry, so the first account is at index 1, and a count of 1 means there
    // is none. The preset then stays 0.
    if (preset <= 0 && account_->count() > 1)
        preset = account_->itemData(1).toInt();
    // A copy is filled in, since the command found belongs to the main menu and must not keep this
    // account and currency.
    core::MainCommand c = *command;
    c.variant = preset;
    c.presetCurrency = currency();
    core::reopenThroughGate(c.id, c, QString::fromUtf8(item->moduleName), ownWords);
}

// Refills the boxes when the window becomes active, so that accounts and currencies changed in
// another window appear here. The event also comes when the window loses activation, which the
// second test leaves out.
void TCariHrk::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        reloadAccounts();
}

// Accepting, rejecting and closing the dialog end up here in Qt, so this is the one place to
// announce the closed module. An instance whose usage is not StatementModule stays silent.
void TCariHrk::done(int result)
{
    if (usage_ == finance::StatementModule && !closedOnce_) {
        // Set before the signal goes out, so that a receiver which closes the window again does
        // not cause a second announcement.
        closedOnce_ = true;
        emit moduleClosed(QLatin1String(ModuleKey));
    }
    QDialog::done(result);
}
