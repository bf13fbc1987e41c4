/*
 * Runs the account analysis for the criteria in its boxes and shows the result as two linked
 * grids, accounts above and the chosen account's documents below. list() is the centre: it reads
 * the controls through criteria(), keeps the answer in result_, copies it into the memory tables
 * behind the grids and puts the cursor on the first account. Moving the cursor calls
 * showAccount(), which sets shownAccount_; the documents' filter and footer both go by that
 * number. The footers are worked out from result_, not from the grids, so result_, the tables and
 * shownAccount_ must change together.
 */
#include "finance/ui/CariRapUn.h"

#include "core/CurrencyRates.h"
#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/XlsExport.h"
#include "core/ui/FormHeader.h"
#include "core/ui/HideRequestButton.h"
#include "core/ui/ModuleWindow.h"
#include "core/ui/TypedNumberBox.h"
#include "core/ui/WindowGate.h"
#include "db/Query.h"
#include "finance/FinanceLookups.h"
#include "finance/ui/FinanceWindows.h"
#include "finance/ui/FormParts.h"
#include "finance/ui/KeyChoices.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridActions.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/GridPrinter.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>

// The tables get their fields before the grids are bound to them, because buildUi() sets column
// widths by field name. created_ turns true last: fillLookups() sets the date, and the date box's
// handler would otherwise run a whole analysis before the currency is chosen and before the caller
// has set its own criteria.
TCariRapFrm::TCariRapFrm(db::Transaction& tr, QWidget* parent, const QString& registryKey)
    : QDialog(parent), tr_(tr), registryKey_(registryKey)
{
    setObjectName(QStringLiteral("CariRapFrm"));
    setWindowTitle(QStringLiteral("Cari Hesap Analizleri ve Raporları"));
    buildTables();
    buildUi();
    fillLookups();
    created_ = true;
}

TCariRapFrm::~TCariRapFrm()
{
    // The tables and the other members are destroyed before the QDialog base deletes the child
    // widgets, so a grid or box still sending signals at that point would reach into members that
    // are gone.
    core::silenceWindow(this);
}

void TCariRapFrm::buildTables()
{
    // The size is given for the text fields and is 0 for the rest. A field with visible false is
    // still in the table and can be read, sorted and filtered by; only the grid leaves it out.
    struct F
    {
        const char* name;
        platform::MemFieldType type;
        const char* label;
        int size;
        const char* format;
        bool visible;
    };
    // list() appends its rows by position, so this order must stay that of the values given there,
    // from CREFNO to ALACAK. CREFNO is hidden but needed: showAccount() and showStatement() read
    // it to learn which account a row stands for.
    const F accountFields[] = {
        {"CREFNO", platform::MemFieldType::Integer, "", 0, "", false},
        {"UNVANI", platform::MemFieldType::Text, "Cari", 50, "", true},
        {"BAKIYE", platform::MemFieldType::Float, "Bakiye", 0, ",0.00", true},
        {"TIPI", platform::MemFieldType::Text, "Bakiye Tipi", 6, "", true},
        {"YETKILI", platform::MemFieldType::Text, "Yetkilisi", 50, "", true},
        {"TELEFON", platform::MemFieldType::Text, "Telefon", 11, "", true},
        {"BORC", platform::MemFieldType::Float, "Borç", 0, ",0.00", false},
        {"ALACAK", platform::MemFieldType::Float, "Alacak", 0, ",0.00", false},
    };
    // The same rule of position holds here, with twelve values to a row. NO is what list() sorts
    // the documents by, and CREFNO ties a document to its account in the grid's filter.
    const F documentFields[] = {
        {"NO", platform::MemFieldType::Integer, "", 0, "", false},
        {"CREFNO", platform::MemFieldType::Integer, "", 0, "", false},
        {"EVRTIPI", platform::MemFieldType::Text, "Evrak Tipi", 20, "", true},
        {"EVRTARIHI", platform::MemFieldType::Date, "Tarihi", 0, "", true},
        {"EVRSERI", platform::MemFieldType::Text, "Seri", 4, "", true},
        {"EVRNO", platform::MemFieldType::Float, "No", 0, "0", true},
        {"TUTAR", platform::MemFieldType::Float, "Evrak Tutarı", 0, ",0.00", true},
        {"VADETAR", platform::MemFieldType::Date, "Vade Tarihi", 0, "", true},
        {"BAKIYE", platform::MemFieldType::Float, "Bakiye", 0, ",0.00", true},
        {"GUN", platform::MemFieldType::Integer, "Geçen Gün", 0, "", true},
        {"VGBAK", platform::MemFieldType::Float, "", 0, ",0.00", false},
        {"CARPIM", platform::MemFieldType::Float, "", 0, "", false},
    };
    const auto add = [](platform::MemTable& table, const F& f) {
        platform::MemField& m = table.addField(QString::fromLatin1(f.name), f.type, f.size);
        // The labels hold Turkish letters such as the ç of "Borç", which take two bytes in UTF-8
        // and would come out as two wrong characters through fromLatin1. The field names are plain
        // ASCII.
        m.label = QString::fromUtf8(f.label);
        m.displayFormat = QString::fromLatin1(f.format);
        m.readOnly = true;
        if (!f.visible)
            table.setFieldVisible(QString::fromLatin1(f.name), false);
    };
    for (const F& f : accountFields)
        add(accounts_, f);
    for (const F& f : documentFields)
        add(documents_, f);
}

void TCariRapFrm::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* band =
        makeHeaderBand(QStringLiteral("Cari Hesap Raporları"),
                       QStringLiteral("Carilerin Belli Kriterlerle İncelenmesi ve Raporlanması "
                                      "İşlemleri"),
                       this);
    hideButton_ = makeHideRequestButton(this, band);
    headerBandLayout(band)->addWidget(hideButton_, 0, Qt::AlignTop);
    layout->addWidget(band);

    auto* criteria = new QHBoxLayout;
    criteria->setContentsMargins(8, 4, 8, 0);
    auto* grouping = new QGroupBox(QStringLiteral(" Gruplandırma Kriterleri "), this);
    auto* groupingLayout = new QGridLayout(grouping);
    type_ = new EnterComboBox(grouping);
    type_->setObjectName(QStringLiteral("CariTipi"));
    group_ = new EnterComboBox(grouping);
    group_->setObjectName(QStringLiteral("CariGrubu"));
    groupingLayout->addWidget(new QLabel(QStringLiteral("Cari Tipi"), grouping), 0, 0);
    groupingLayout->addWidget(type_, 0, 1);
    groupingLayout->addWidget(new QLabel(QStringLiteral("Cari Grubu"), grouping), 1, 0);
    groupingLayout->addWidget(group_, 1, 1);
    criteria->addWidget(grouping, 1);

    auto* financial = new QGroupBox(QStringLiteral(" Finansal Kriterler "), this);
    auto* financialLayout = new QGridLayout(financial);
    side_ = new EnterComboBox(financial);
    side_->setObjectName(QStringLiteral("Durumu"));
    // criteria() casts the row number straight to Side and setSide() casts it back, so these rows
    // must keep the order of the enum's values. The rows of the size box below are tied to Size in
    // the same way.
    side_->addItems({QStringLiteral("Hepsi"), QStringLiteral("Borç Bakiyesi Olanlar"),
                     QStringLiteral("Alacak Bakiyesi Olanlar")});
    size_ = new EnterComboBox(financial);
    size_->setObjectName(QStringLiteral("Bakiyesi"));
    size_->addItems({QString(), QStringLiteral("Büyük"), QStringLiteral("Küçük")});
    amount_ = new EnterMoneyEdit(financial);
    amount_->setObjectName(QStringLiteral("Tutar"));
    core::guardTypedNumber(amount_, {QStringLiteral("Tutar")});
    amount_->setEnabled(false);
    // An amount counts only together with a comparison. On the blank row 0, or with no row at all
    // (-1), the box is disabled and its amount goes back to zero, so a figure typed for an earlier
    // comparison does not reach criteria().
    connect(size_, &QComboBox::currentIndexChanged, this, [this](int index) {
        amount_->setEnabled(index > 0);
        if (index <= 0)
            amount_->setDecimalValue(db::Decimal());
    });
    financialLayout->addWidget(new QLabel(QStringLiteral("Durumu"), financial), 0, 0);
    financialLayout->addWidget(side_, 0, 1, 1, 3);
    financialLayout->addWidget(new QLabel(QStringLiteral("Bakiyesi"), financial), 1, 0);
    financialLayout->addWidget(size_, 1, 1);
    financialLayout->addWidget(amount_, 1, 2);
    financialLayout->addWidget(new QLabel(QStringLiteral("Olanlar"), financial), 1, 3);
    criteria->addWidget(financial, 1);

    auto* regional = new QGroupBox(QStringLiteral(" Bölgesel Kriterler "), this);
    auto* regionalLayout = new QGridLayout(regional);
    district_ = new EnterLineEdit(regional);
    district_->setObjectName(QStringLiteral("Ilce"));
    district_->setMaxLength(25);
    province_ = new EnterLineEdit(regional);
    province_->setObjectName(QStringLiteral("Il"));
    province_->setMaxLength(25);
    regionalLayout->addWidget(new QLabel(QStringLiteral("İlçe"), regional), 0, 0);
    regionalLayout->addWidget(district_, 0, 1);
    regionalLayout->addWidget(new QLabel(QStringLiteral("İl"), regional), 1, 0);
    regionalLayout->addWidget(province_, 1, 1);
    criteria->addWidget(regional, 1);

    auto* run = new QGridLayout;
    currency_ = new EnterComboBox(this);
    currency_->setObjectName(QStringLiteral("ParaBirimi"));
    date_ = new EnterDateEdit(this);
    date_->setObjectName(QStringLiteral("Tarih"));
    date_->setCalendarPopup(true);
    auto* listButton = new QPushButton(QStringLiteral("&Listele"), this);
    listButton->setObjectName(QStringLiteral("ListeleBtn"));
    // Push buttons in a QDialog are auto-default, so without this Enter in one of the boxes could
    // press the button and start the analysis.
    listButton->setAutoDefault(false);
    connect(listButton, &QPushButton::clicked, this, &TCariRapFrm::list);
    run->addWidget(new QLabel(QStringLiteral("Para Birimi"), this), 0, 0);
    run->addWidget(currency_, 0, 1);
    run->addWidget(new QLabel(QStringLiteral("Tarih"), this), 1, 0);
    run->addWidget(date_, 1, 1);
    run->addWidget(listButton, 2, 0, 1, 2);
    criteria->addLayout(run);
    layout->addLayout(criteria);

    accountGrid_ = new DataGrid(this);
    accountGrid_->setObjectName(QStringLiteral("CariGrid"));
    accountGrid_->setTable(&accounts_);
    accountGrid_->setReadOnly(true);
    accountGrid_->setColumnWidth(QStringLiteral("UNVANI"), 320);
    accountGrid_->setColumnWidth(QStringLiteral("YETKILI"), 200);
    accountGrid_->markDesignedLayout();
    documentGrid_ = new DataGrid(this);
    documentGrid_->setObjectName(QStringLiteral("EvrakGrid"));
    documentGrid_->setTable(&documents_);
    documentGrid_->setReadOnly(true);
    documentGrid_->setColumnWidth(QStringLiteral("EVRTIPI"), 160);
    documentGrid_->markDesignedLayout();
    // Under the accounts, the documents of the account the cursor is on.
    documentGrid_->setFilter(QStringLiteral("Cari"), [this](const platform::MemRecord& r) {
        return r.value(QStringLiteral("CREFNO")).toInt() == shownAccount_;
    });
    connect(accountGrid_, &DataGrid::currentRowChanged, this, &TCariRapFrm::showAccount);
    connect(accountGrid_, &DataGrid::rowActivated, this, &TCariRapFrm::showStatement);
    accountFooter_ = new QLabel(this);
    accountFooter_->setObjectName(QStringLiteral("CariToplam"));
    accountFooter_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    documentFooter_ = new QLabel(this);
    documentFooter_->setObjectName(QStringLiteral("EvrakToplam"));
    documentFooter_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* upper = new QWidget(this);
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->addWidget(accountGrid_, 1);
    upperLayout->addWidget(accountFooter_);
    auto* lower = new QWidget(this);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(24, 0, 0, 0);
    lowerLayout->addWidget(documentGrid_, 1);
    lowerLayout->addWidget(documentFooter_);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(upper);
    split->addWidget(lower);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 4);
    body->addWidget(split, 1);
    layout->addLayout(body, 1);
    layout->addWidget(makeStatusPanels(
        {QStringLiteral("F8 - Raporu Yazdır"), QStringLiteral("Ctrl+E - Excel'e Gönder")}, this));

    // The commands are actions of the window itself, so their shortcuts are not tied to one
    // control having the focus, and the ActionsContextMenu policy set below offers the same
    // entries on a right click.
    const auto addCommand = [this](const QString& name, const QString& caption,
                                   const QKeySequence& keys, void (TCariRapFrm::*slot)()) {
        auto* a = new QAction(caption, this);
        a->setObjectName(name);
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
    };
    addCommand(QStringLiteral("RaporuYazdir"), QStringLiteral("Raporu Yazdır"),
               QKeySequence(Qt::Key_F8), &TCariRapFrm::printGrid);
    addCommand(QStringLiteral("ExceleGonder"), QStringLiteral("Excel'e Gönder"),
               QKeySequence(Qt::CTRL | Qt::Key_E), &TCariRapFrm::exportToSpreadsheet);
    addGridToggleActions(this, accountGrid_);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // A new date lists at once, while a change of the other criteria waits for the button.
    connect(date_, &QDateEdit::dateChanged, this, [this] {
        if (created_)
            list();
    });
    // result_ is still empty, so the footers start with zero totals instead of blank labels. date_
    // must exist by now, because the documents' footer reads it.
    updateFooters();
    resize(1100, 720);
}

void TCariRapFrm::fillLookups()
{
    // Set outside the try, so the date stands even when the lists cannot be read.
    date_->setDate(core::session().WorkDate);
    try {
        // The reads share one try: the first that fails leaves its own box and the later ones
        // unfilled, the error is shown, and the window still opens. The base currency is chosen
        // last because its key has to be among the choices by then.
        fillKeyChoices(type_, keyChoicesOf(finance::FinanceLookups::accountTypes(tr_)), true);
        fillKeyChoices(group_, keyChoicesOf(finance::FinanceLookups::accountGroups(tr_)), true);
        fillKeyChoices(currency_, keyChoicesOf(lookups::activeCurrenciesByKey(tr_)), false);
        chooseKey(currency_, core::baseCurrency(tr_));
    } catch (const std::exception& e) {
        core::showError(e);
    }
}

finance::AccountAnalysisCriteria TCariRapFrm::criteria() const
{
    finance::AccountAnalysisCriteria c;
    c.typeRefNo = chosenKey(type_);
    c.groupRefNo = chosenKey(group_);
    c.district = district_->text().trimmed();
    c.province = province_->text().trimmed();
    // A box with no row chosen answers -1, which qMax turns into 0, the first row. Row 1 of the
    // side box, "Borç Bakiyesi Olanlar", becomes Side(1).
    c.side = finance::AccountAnalysisCriteria::Side(qMax(0, side_->currentIndex()));
    c.size = finance::AccountAnalysisCriteria::Size(qMax(0, size_->currentIndex()));
    c.amount = amount_->decimalValue();
    c.currency = chosenKey(currency_);
    c.date = date_->date();
    return c;
}

void TCariRapFrm::setTypeRefNo(int type)
{
    chooseKey(type_, type);
}

void TCariRapFrm::setGroupRefNo(int group)
{
    chooseKey(group_, group);
}

void TCariRapFrm::setDistrict(const QString& district)
{
    district_->setText(district);
}

void TCariRapFrm::setProvince(const QString& province)
{
    province_->setText(province);
}

void TCariRapFrm::setSide(finance::AccountAnalysisCriteria::Side side)
{
    side_->setCurrentIndex(int(side));
}

// The row is set first because its change signal runs at once and enables or disables the amount
// box. With Size(1) and 500 the box is enabled and takes the 500; with Size(0) it is disabled, the
// amount stays at zero and the one passed in is ignored. In the opposite order the amount would be
// refused while the box is still disabled.
void TCariRapFrm::setSize(finance::AccountAnalysisCriteria::Size size, const db::Decimal& amount)
{
    size_->setCurrentIndex(int(size));
    if (amount_->isEnabled())
        amount_->setDecimalValue(amount);
}

void TCariRapFrm::setCurrency(int currency)
{
    chooseKey(currency_, currency);
}

// The listing comes from the box's dateChanged signal, so setting the date it already shows does
// not list again.
void TCariRapFrm::setDate(const QDate& date)
{
    date_->setDate(date);
}

void TCariRapFrm::list()
{
    // Leaves before anything is touched, so the earlier result stays in the grids and footers.
    if (!core::typedNumbersTaken(this))
        return;
    // Override cursors form a stack: each one set here needs its own restore, or the wait cursor
    // stays on for the whole program.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    finance::AccountAnalysis analysis(tr_);
    try {
        result_ = analysis.run(criteria());
        core::showRefusals(analysis.takeTold());
    } catch (const std::exception& e) {
        // The earlier result is dropped, and the code below then empties both grids and the
        // footers. Old figures would otherwise stand under criteria they were not worked out for.
        result_ = {};
        core::showRefusals(analysis.takeTold()); // the warnings came before the failure
        // The wait cursor is taken off while the error box waits for the user, then put back so
        // that the single restore at the end of list() still has one to remove.
        QApplication::restoreOverrideCursor();
        core::showError(e);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    QVector<QVariantList> accountRows;
    for (const finance::AnalysedAccount& a : result_.accounts)
        accountRows.append({a.CREFNO, a.UNVANI, a.BAKIYE.toVariant(), a.TIPI, a.YETKILI, a.TELEFON,
                            a.BORC.toVariant(), a.ALACAK.toVariant()});
    QVector<QVariantList> documentRows;
    for (const finance::AgedDocument& d : result_.documents)
        documentRows.append({d.NO, d.CREFNO, d.EVRTIPI, d.EVRTARIHI, d.EVRSERI, d.EVRNO,
                             d.TUTAR.toVariant(), d.VADETAR, d.BAKIYE.toVariant(), d.GUN,
                             d.VGBAK.toVariant(), d.CARPIM.toVariant()});
    // The documents are in place before the accounts, so when an account row becomes current its
    // documents are already there to be filtered.
    documents_.emptyTable();
    documents_.appendRows(documentRows);
    documents_.sortBy(QStringList{QStringLiteral("NO")});
    accounts_.emptyTable();
    accounts_.appendRows(accountRows);
    accounts_.sortBy(QStringList{QStringLiteral("UNVANI")});
    // No account shown: showAccount() returns early when the account has not changed, and after a
    // new run the first account may well be the same one with new figures. With -1 here it filters
    // again and redoes the footers. An empty result works too, since it leads to account 0, which
    // also differs from -1.
    shownAccount_ = -1;
    if (!accounts_.isEmpty())
        accountGrid_->setCurrentRow(0);
    // Called directly as well, so the documents and footers are refreshed even when setting the
    // row sends no signal. If the signal has already done the work, this call finds the same
    // account and returns.
    showAccount(accounts_.isEmpty() ? -1 : 0);
    QApplication::restoreOverrideCursor();
}

// Turns a row into its account number and refreshes the lower grid only when that number changes.
// A row outside the table, such as -1 for an empty list, gives account 0.
void TCariRapFrm::showAccount(int row)
{
    int account = 0;
    if (row >= 0 && row < accounts_.recordCount())
        account = accounts_.valueAt(row, accounts_.fieldIndex(QStringLiteral("CREFNO"))).toInt();
    if (account == shownAccount_)
        return;
    shownAccount_ = account;
    // The filter reads the account when it runs: setting it again applies it.
    documentGrid_->setFilter(QStringLiteral("Cari"), [this](const platform::MemRecord& r) {
        return r.value(QStringLiteral("CREFNO")).toInt() == shownAccount_;
    });
    updateFooters();
}

void TCariRapFrm::updateFooters()
{
    accountFooter_->setText(accountFooterText());
    documentFooter_->setText(documentFooterText());
}

// Adds up the debit and credit of the whole result and nets them at the end, so accounts with
// opposite balances offset each other. Debits of 1500 against credits of 2000 give a difference of
// -500, shown as 500 with "Alacak": the sign is carried by the word and not by the figure. A
// difference of zero is shown as "Borç".
QString TCariRapFrm::accountFooterText() const
{
    db::Decimal debit, credit;
    for (const finance::AnalysedAccount& a : result_.accounts) {
        debit += a.BORC;
        credit += a.ALACAK;
    }
    const db::Decimal difference = debit - credit;
    return QStringLiteral("Borç : %1   Alacak : %2   Bakiye : %3 %4")
        .arg(platform::formatFixed(debit, 2), platform::formatFixed(credit, 2),
             platform::formatFixed(difference.abs(), 2),
             difference.sign() >= 0 ? QStringLiteral("Borç") : QStringLiteral("Alacak"));
}

// Picks the shown account's documents out of result_ by CREFNO and has them aged as of the date in
// the box. The average due date is left out when there is none to show, and an account without
// documents passes an empty list.
QString TCariRapFrm::documentFooterText() const
{
    QList<finance::AgedDocument> docs;
    for (const finance::AgedDocument& d : result_.documents)
        if (d.CREFNO == shownAccount_)
            docs.append(d);
    const finance::AgeingFooter f = finance::ageingFooter(docs, date_->date());
    QString text = QStringLiteral("Vadesi Geçmiş ") + platform::formatFixed(f.overdue, 2);
    if (f.averageDueDate.isValid())
        text += QStringLiteral("   Ort.Vade:") +
                f.averageDueDate.toString(QStringLiteral("dd.MM.yyyy"));
    return text;
}

void TCariRapFrm::printGrid()
{
    // Only the accounts grid is printed; the documents of the chosen account are not part of the
    // report. The account totals go into the title lines, above the rows.
    GridPrinter printer(*accountGrid_);
    printer.setTitleLines({QStringLiteral("Cari Hesap Raporları"),
                           date_->date().toString(QStringLiteral("dd.MM.yyyy")) +
                               QStringLiteral("   ") + currency_->currentText(),
                           accountFooterText()});
    printer.setFooter(QStringLiteral("Baskı Zamanı : [Date & Time Printed]"),
                      QStringLiteral("Sayfa [Page #]"));
    printer.preview(this, QStringLiteral("Baskı Önizleme"));
}

void TCariRapFrm::exportToSpreadsheet()
{
    const QString base = QDir(core::programFolder()).filePath(QStringLiteral("CariRapor"));
    try {
        core::ExportDataSetToXls(accounts_, base);
        // The export names the file ".XLS"; the report's file is announced as ".xls".
        QFile::remove(base + QStringLiteral(".xls"));
        QFile::rename(base + QStringLiteral(".XLS"), base + QStringLiteral(".xls"));
    } catch (const std::exception& e) {
        core::showError(e);
        // The message below announces a finished export, so it must not follow an error.
        return;
    }
    core::ShowMsgBox(QStringLiteral("EXCEL'E GÖNDERME TAMAMLANDI : ") +
                         QDir::toNativeSeparators(base) + QStringLiteral(".xls"),
                     QStringLiteral("Dikkat"));
}

void TCariRapFrm::showStatement(int row)
{
    // Takes a row number from outside, so it is checked against the table before a value is read.
    if (row < 0 || row >= accounts_.recordCount())
        return;
    const int account =
        accounts_.valueAt(row, accounts_.fieldIndex(QStringLiteral("CREFNO"))).toInt();
    // The statement has a gate key of its own: being allowed into this report does not by itself
    // open it.
    if (!core::passGate(QStringLiteral("CariHrk")))
        return;
    // This runs as a slot of the grid's signal, and an exception must not travel out through Qt's
    // event handling, so it ends here as a message.
    try {
        showAccountStatement(tr_, account, this);
    } catch (const std::exception& e) {
        core::showError(e);
    }
}

void TCariRapFrm::done(int result)
{
    // A dialog can come through done() more than once, by a button, Esc or closing the window, but
    // its opener is told once. The flag is set before the signal, so a listener that closes the
    // window again does not cause a second one.
    if (!closedOnce_) {
        closedOnce_ = true;
        emit moduleClosed(registryKey_);
    }
    QDialog::done(result);
}
