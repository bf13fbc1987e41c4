/*
 * Edits the exchange rates of one day and the list of currencies, in two tabs of one dialog over a
 * single transaction. Typed rates are collected in lines_ and written together by the save button
 * or on closing, while a currency row is saved cell by cell once it has a name. The alternative
 * currency settings are stored when their tab is left or the window closes. Filling a table fires
 * the same signals as typing, so the loading code raises filling_ and the edit handlers return
 * while it is up. changed_, storedChanged_ and settingsModified_ tell what still has to be
 * written.
 */
#include "finance/ui/GDvzKurGirUn.h"

#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/FormHeader.h"
#include "core/ui/HelpHook.h"
#include "core/ui/HideRequestButton.h"
#include "core/ui/ModuleWindow.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/TypedNumberBox.h"
#include "db/DbError.h"
#include "finance/RateText.h"
#include "finance/ui/FormParts.h"
#include "finance/ui/KurAyarlaUn.h"
#include "platform/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/EnterTableWidget.h"
#include "platform/ui/GridPrinter.h"
#include "platform/ui/NumberEditing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The values are the table's column indexes and must keep the order of the header labels and of
// the field list in printRates().
enum RateColumn { ColName, ColAlis, ColSatis, ColEfAlis, ColEfSatis };
enum CurrencyColumn { ColKisaltma, ColAdi, ColAktif };

const QColor InactiveBorder(0xD4, 0xD0, 0xC8);
const QColor InfoBackground(0xFF, 0xFF, 0xE1);

// Returns a reference into the line, so the caller can read or replace the rate in place. Every
// column not named here ends at EFSATIS, ColName included, so callers must keep the name column
// out.
std::optional<db::Rate>& rateOf(finance::DailyRateLine& line, int column)
{
    switch (column) {
    case ColAlis:
        return line.ALIS;
    case ColSatis:
        return line.SATIS;
    case ColEfAlis:
        return line.EFALIS;
    default:
        return line.EFSATIS;
    }
}

} // namespace

TGDvzKurGirFrm::TGDvzKurGirFrm(db::Transaction& tr, QWidget* parent) : QDialog(parent), tr_(tr)
{
    setObjectName(QStringLiteral("GDvzKurGirFrm"));
    setWindowTitle(QStringLiteral("Günlük Döviz Kurları Giriş"));
    setHelpContext(this, 1007);
    resize(620, 460);

    auto* header = makeHeaderBand(QStringLiteral("Günlük Döviz Kurları"),
                                  QStringLiteral("Yeni kayıt - Düzeltme işlemleri"), this);
    auto* hide = makeHideRequestButton(this, header);
    headerBandLayout(header)->addWidget(hide, 0, Qt::AlignTop);

    tabs_ = new QTabWidget(this);
    tabs_->addTab(buildRatesTab(), QStringLiteral("Döviz Kurları"));
    tabs_->addTab(buildCurrencyTab(), QStringLiteral("Para Birimleri"));
    // Connected after both tabs are in: QTabWidget reports a change of the current tab when the
    // first one is added, and that would load data while the window is half built. The constructor
    // fills the first tab itself at the end.
    connect(tabs_, &QTabWidget::currentChanged, this, &TGDvzKurGirFrm::tabChanged);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 8);
    body->addWidget(tabs_);
    layout->addLayout(body, 1);
    enterRatesTab();
}

// The body runs before the base class deletes the child widgets, so the window and its tables are
// still whole when it is silenced.
TGDvzKurGirFrm::~TGDvzKurGirFrm()
{
    core::silenceWindow(this);
}

QWidget* TGDvzKurGirFrm::buildRatesTab()
{
    auto* page = new QWidget(this);
    tarih_ = new EnterDateEdit(page);
    tarih_->setObjectName(QStringLiteral("Tarih"));
    // A date the user picks loads that day at once; a date set by enterRatesTab() is skipped here
    // because that method loads the rates itself.
    connect(tarih_, &QDateEdit::dateChanged, this, [this] {
        if (!filling_)
            loadRates();
    });
    auto* kaydet = new QPushButton(QStringLiteral("&Kaydet"), page);
    kaydet->setObjectName(QStringLiteral("KaydetBtn"));
    auto* yazdir = new QPushButton(QStringLiteral("&Yazdır"), page);
    auto* ayarla = new QPushButton(QStringLiteral("&Kur Ayarla"), page);
    // Buttons in a dialog are auto-default, so Enter pressed in a field could otherwise click one
    // of them.
    for (QPushButton* b : {kaydet, yazdir, ayarla})
        b->setAutoDefault(false);
    connect(kaydet, &QPushButton::clicked, this, &TGDvzKurGirFrm::saveRates);
    connect(yazdir, &QPushButton::clicked, this, &TGDvzKurGirFrm::printRates);
    connect(ayarla, &QPushButton::clicked, this, &TGDvzKurGirFrm::adjustRange);

    rates_ = new EnterTableWidget(0, 5, page);
    rates_->setObjectName(QStringLiteral("KurGrid"));
    rates_->setHorizontalHeaderLabels({QStringLiteral("Döviz Adı"), QStringLiteral("ALIŞ"),
                                       QStringLiteral("SATIŞ"), QStringLiteral("EF.ALIŞ"),
                                       QStringLiteral("EF.SATIŞ")});
    rates_->verticalHeader()->hide();
    rates_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Columns 1 to 4 take numbers. The table does not take ownership of a delegate, so each one
    // gets the table as its parent and is deleted with it.
    for (int column = ColName + 1; column < rates_->columnCount(); ++column)
        rates_->setItemDelegateForColumn(
            column, new NumberItemDelegate(platform::NumberRule::decimal(), rates_));
    connect(rates_, &QTableWidget::itemChanged, this, &TGDvzKurGirFrm::rateEdited);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Tarih"), page));
    top->addWidget(tarih_);
    top->addStretch();
    top->addWidget(kaydet);
    top->addWidget(yazdir);
    top->addWidget(ayarla);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(rates_, 1);
    return page;
}

QWidget* TGDvzKurGirFrm::buildCurrencyTab()
{
    auto* page = new QWidget(this);
    auto* note = new QLabel(QStringLiteral("İlk Tanımlanan Para Birimi Kullanılan Resmi Para "
                                           "Birimi Olarak Değerlendirilecektir."),
                            page);
    note->setWordWrap(true);
    currencies_ = new EnterTableWidget(0, 3, page);
    currencies_->setObjectName(QStringLiteral("DovizTipGrid"));
    currencies_->setHorizontalHeaderLabels(
        {QStringLiteral("Kısaltma"), QStringLiteral("Adı"), QStringLiteral("A")});
    currencies_->verticalHeader()->hide();
    currencies_->horizontalHeader()->setSectionResizeMode(ColAdi, QHeaderView::Stretch);
    connect(currencies_, &QTableWidget::itemChanged, this, &TGDvzKurGirFrm::currencyEdited);
    auto* add = new QToolButton(page);
    add->setText(QStringLiteral("+"));
    add->setToolTip(QStringLiteral("Ekle"));
    auto* del = new QToolButton(page);
    del->setText(QStringLiteral("−"));
    del->setToolTip(QStringLiteral("Sil"));
    connect(add, &QToolButton::clicked, this, &TGDvzKurGirFrm::addCurrency);
    connect(del, &QToolButton::clicked, this, &TGDvzKurGirFrm::deleteCurrency);

    dvzKullanim_ = new EnterCheckBox(QStringLiteral("Faturalarda Alternatif Döviz Kullanımı "
                                                    "Görünsün"),
                                     page);
    dvzKullanim_->setObjectName(QStringLiteral("DVZKULLANIM"));
    alterLabel_ = new QLabel(QStringLiteral("Alternatif Döviz"), page);
    alterDvz_ = new EnterComboBox(page);
    alterDvz_->setObjectName(QStringLiteral("ALTERDVZ"));
    // toggled also fires when loadCurrencies() sets the box, so the visibility follows in both
    // cases but only a change outside filling marks the settings as modified.
    connect(dvzKullanim_, &QCheckBox::toggled, this, [this](bool on) {
        alterLabel_->setVisible(on);
        alterDvz_->setVisible(on);
        if (!filling_)
            settingsModified_ = true;
    });
    // activated fires only for a choice made by the user, not for setCurrentIndex(), so no
    // filling_ test is needed.
    connect(alterDvz_, qOverload<int>(&QComboBox::activated), this,
            [this] { settingsModified_ = true; });

    auto* navigator = new QHBoxLayout;
    navigator->addWidget(add);
    navigator->addWidget(del);
    navigator->addStretch();
    auto* alternate = new QHBoxLayout;
    alternate->addWidget(alterLabel_);
    alternate->addWidget(alterDvz_);
    alternate->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(note);
    layout->addWidget(currencies_, 1);
    layout->addLayout(navigator);
    layout->addWidget(dvzKullanim_);
    layout->addLayout(alternate);
    return page;
}

// Goes back to the session's work date each time the tab is entered. The load is called directly
// because setDate() gives no signal when the date stays the same, and the guard keeps a changed
// date from loading twice.
void TGDvzKurGirFrm::enterRatesTab()
{
    filling_ = true;
    tarih_->setDate(core::session().WorkDate);
    filling_ = false;
    changed_ = false;
    loadRates();
}

// Reads the lines of the chosen date and rebuilds the table from them. Row n of the table is
// lines_[n] from here on, and rateEdited() relies on that match.
void TGDvzKurGirFrm::loadRates()
{
    lines_ = finance::DailyRates::load(tr_, tarih_->date());
    storedChanged_ = false;
    filling_ = true;
    rates_->setRowCount(0);
    rates_->setRowCount(lines_.size());
    for (int row = 0; row < lines_.size(); ++row) {
        finance::DailyRateLine& line = lines_[row];
        auto* name = new QTableWidgetItem(line.ADI);
        // Without the editable flag the currency name can be selected but not typed over.
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        name->setBackground(line.AKTIF == QLatin1String("H") ? InactiveBorder : InfoBackground);
        rates_->setItem(row, ColName, name);
        for (int column = ColAlis; column <= ColEfSatis; ++column) {
            auto* cell = new QTableWidgetItem(finance::formatRate(rateOf(line, column)));
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (column == ColEfSatis)
                cell->setBackground(InfoBackground);
            rates_->setItem(row, column, cell);
        }
    }
    filling_ = false;
}

// Takes a typed cell into lines_. The stored line changes only after the text has passed every
// test, so a refused text leaves the earlier rate in memory while the cell is opened again with
// what was typed.
void TGDvzKurGirFrm::rateEdited(QTableWidgetItem* item)
{
    if (filling_ || item->column() == ColName || item->row() >= lines_.size())
        return;
    std::optional<db::Rate>& rate = rateOf(lines_[item->row()], item->column());
    // An empty cell is no rate; a text the cell refuses is told and stays for correction, never
    // replaced by the rate it had.
    const QString text = item->text();
    const QTableWidgetItem* header = rates_->horizontalHeaderItem(item->column());
    // A rate is never below 0: a minus is refused where it is typed (0 is refused by the save).
    const core::NumberField field{header ? header->text() : QString(),
                                  platform::NumberRule{false, db::Rate::Places}};
    if (text.trimmed().isEmpty()) {
        rate.reset();
    } else if (core::typedTextTaken(text, field, core::TypedKind::Rate)) {
        // The number rule lets 0 through, since it only refuses a minus, so 0 needs its own test:
        // "0" is refused here, "1,5" or any other accepted positive rate goes on.
        const db::Rate typed = core::typedRate(text, field);
        // A rate typed is above 0.
        if (!(typed > db::Rate())) {
            core::showRefusal(core::Refusal{
                finance::DailyRates::rateNotAboveZeroMessage(lines_[item->row()].KISALTMA),
                QStringLiteral("DİKKAT")});
            core::reopenForCorrection(rates_, item->row(), item->column(), text);
            return;
        }
        rate = typed;
    } else {
        core::reopenForCorrection(rates_, item->row(), item->column(), text);
        return;
    }
    changed_ = true;
    // Stays true once a line that was already stored has been touched. Editing a new line and then
    // a stored one gives true, and a further new line does not turn it back.
    storedChanged_ = storedChanged_ || lines_.at(item->row()).stored;
    // Writing the formatted rate back changes the item again; without the guard this handler would
    // call itself.
    filling_ = true;
    item->setText(finance::formatRate(rate));
    filling_ = false;
}

// Writes all lines of the date in one save. Permission is asked with storedChanged_, so changing
// stored rates is told apart from entering new ones. When the save is refused or fails, both flags
// stay as they were and the button can be used again.
void TGDvzKurGirFrm::saveRates()
{
    if (!changed_ || !core::allowSaveRecord(storedChanged_))
        return;
    // The flag is cleared and the clerk told only once the rates are committed.
    if (!core::runSave([&] { finance::DailyRates::save(tr_, tarih_->date(), lines_); },
                       core::DoneMessage::Skip))
        return;
    changed_ = false;
    storedChanged_ = false;
    core::ShowMsgBox(QStringLiteral("     KAYDEDİLDİ     "), QStringLiteral("Döviz"));
}

// Prints what the cells show, formatted as on the screen, and not the values in lines_. Every cell
// must hold an item, which loadRates() sees to.
void TGDvzKurGirFrm::printRates()
{
    // The shown grid goes through the shared grid printer as a list of its texts.
    platform::MemTable table;
    const QStringList fields{QStringLiteral("ADI"), QStringLiteral("ALIS"), QStringLiteral("SATIS"),
                             QStringLiteral("EFALIS"), QStringLiteral("EFSATIS")};
    for (int c = 0; c < fields.size(); ++c)
        table.addField(fields.at(c), platform::MemFieldType::Text).label =
            rates_->horizontalHeaderItem(c)->text();
    for (int r = 0; r < rates_->rowCount(); ++r) {
        table.append();
        for (int c = 0; c < fields.size(); ++c)
            table.setValue(fields.at(c), rates_->item(r, c)->text());
        table.post();
    }
    // The grid points to the table and the printer to the grid, so they are declared in this order
    // and destroyed in reverse.
    DataGrid grid;
    grid.setTable(&table);
    GridPrinter printer(grid);
    printer.setTitleLines({QString(26, QLatin1Char(' ')) +
                           tarih_->date().toString(QStringLiteral("dd.MM.yyyy")) +
                           QStringLiteral(" TARİHLİ DÖVİZ KURLARI")});
    printer.preview(this, windowTitle());
}

void TGDvzKurGirFrm::adjustRange()
{
    TKurAyarlaFrm dialog(tr_, this);
    dialog.exec();
    // The dialog works on the same transaction, so the day is read again however it was closed,
    // and the table shows the rates as they now stand.
    loadRates();
}

// Rebuilds the currency table, the alternative currency box and the settings from the database.
// settingsModified_ is cleared after the widgets are set, because filling them is no edit by the
// user.
void TGDvzKurGirFrm::loadCurrencies()
{
    currencyRows_ = finance::CurrencyList::currencies(tr_);
    filling_ = true;
    currencies_->setRowCount(0);
    currencies_->setRowCount(currencyRows_.size());
    for (int row = 0; row < currencyRows_.size(); ++row) {
        const finance::Currency& c = currencyRows_.at(row);
        currencies_->setItem(row, ColKisaltma, new QTableWidgetItem(c.KISALTMA));
        currencies_->setItem(row, ColAdi, new QTableWidgetItem(c.ADI));
        auto* active = new QTableWidgetItem(c.AKTIF);
        active->setTextAlignment(Qt::AlignCenter);
        currencies_->setItem(row, ColAktif, active);
    }
    const finance::CurrencySettings settings =
        finance::CurrencyList::loadSettings(tr_, &settingsLoaded_);
    alterDvz_->clear();
    for (const finance::Currency& c : currencyRows_)
        if (c.REFNO > 0)
            alterDvz_->addItem(c.KISALTMA, c.REFNO);
    // findData() gives -1 when the stored currency is not in the list, and the box then shows no
    // selection.
    alterDvz_->setCurrentIndex(alterDvz_->findData(settings.ALTERDVZ));
    dvzKullanim_->setChecked(settings.DVZKULLANIM == 1);
    // Set directly as well, because setChecked() fires no signal when the box already has that
    // state, as with a box that starts unchecked and stays so.
    alterLabel_->setVisible(settings.DVZKULLANIM == 1);
    alterDvz_->setVisible(settings.DVZKULLANIM == 1);
    settingsModified_ = false;
    filling_ = false;
}

// Works on a copy of the row, which replaces the one in currencyRows_ only after a successful save
// or while the name is still empty. In a new row "USD" typed as the abbreviation is just kept; the
// name typed next saves both together.
void TGDvzKurGirFrm::currencyEdited(QTableWidgetItem* item)
{
    if (filling_ || item->row() >= currencyRows_.size())
        return;
    const int row = item->row();
    finance::Currency c = currencyRows_.at(row);
    const QString text = item->text().trimmed();
    switch (item->column()) {
    case ColKisaltma:
        // Longer text is cut to what is kept: "DOLAR" becomes "DOLA" in the record.
        c.KISALTMA = text.left(4);
        break;
    case ColAdi:
        c.ADI = text.left(20);
        break;
    default:
        // The flag has two values: "h" or "H" gives "H", and any other text, an empty one
        // included, gives "E".
        c.AKTIF = text.toUpper() == QLatin1String("H") ? QStringLiteral("H") : QStringLiteral("E");
        break;
    }
    if (c.ADI.isEmpty()) { // the name is required: the row waits for it
        currencyRows_[row] = c;
        return;
    }
    if (!core::allowSaveRecord(c.REFNO > 0)) { // the stored currency shows again as it is
        const finance::Currency& stored = currencyRows_.at(row);
        filling_ = true;
        item->setText(item->column() == ColKisaltma ? stored.KISALTMA
                      : item->column() == ColAdi    ? stored.ADI
                                                    : stored.AKTIF);
        filling_ = false;
        return;
    }
    if (!core::runSave([&] { finance::CurrencyList::save(tr_, c); }, core::DoneMessage::Skip))
        return;
    currencyRows_[row] = c;
    filling_ = true;
    item->setText(item->column() == ColAktif ? c.AKTIF : item->text().trimmed());
    // The choice box follows the saved row without a reload: a currency not listed yet is added,
    // and one already there gets its new abbreviation while keeping its place and the current
    // selection.
    if (alterDvz_->findData(c.REFNO) < 0)
        alterDvz_->addItem(c.KISALTMA, c.REFNO);
    else
        alterDvz_->setItemText(alterDvz_->findData(c.REFNO), c.KISALTMA);
    filling_ = false;
}

// Adds an empty row to the list and the table together so their indexes stay equal. Nothing is
// written yet; currencyEdited() saves the row once it has a name.
void TGDvzKurGirFrm::addCurrency()
{
    currencyRows_.append(finance::Currency{});
    filling_ = true;
    const int row = currencies_->rowCount();
    currencies_->insertRow(row);
    currencies_->setItem(row, ColKisaltma, new QTableWidgetItem);
    currencies_->setItem(row, ColAdi, new QTableWidgetItem);
    auto* active = new QTableWidgetItem(QStringLiteral("E"));
    active->setTextAlignment(Qt::AlignCenter);
    currencies_->setItem(row, ColAktif, active);
    filling_ = false;
    currencies_->setCurrentCell(row, ColKisaltma);
}

// A REFNO above 0 marks a stored currency. Such a row needs permission and a delete in the
// database, and if that fails the list stays as it is. A row never saved only needs the question,
// and the reload leaves it out.
void TGDvzKurGirFrm::deleteCurrency()
{
    const int row = currencies_->currentRow();
    if (row < 0 || row >= currencyRows_.size())
        return;
    if (currencyRows_.at(row).REFNO > 0 && !core::allowDeleteRecord(true))
        return;
    if (core::ShowMsgBox(QStringLiteral("PARA BİRİMİ SİLİNECEK EMİN MİSİNİZ ?"),
                         QStringLiteral("Dikkat"), 0, 0, core::MsgDlgType::Confirmation,
                         core::MsgDlgButton::Yes | core::MsgDlgButton::No) != core::mrYes)
        return;
    if (currencyRows_.at(row).REFNO > 0) {
        if (!core::runDelete(
                [&] {
                    finance::CurrencyList::remove(tr_, currencyRows_.at(row).REFNO,
                                                  currencyRows_.at(row).loaded);
                },
                core::DoneMessage::Skip))
            return;
    }
    loadCurrencies();
}

// Does nothing unless the user changed the settings. After a failed store the flag stays set, so
// closing the window tries again if the tab has not been loaded anew in between.
void TGDvzKurGirFrm::storeSettings()
{
    if (!settingsModified_)
        return;
    if (!core::allowSaveRecord(true)) { // the settings row is stored: it stays as it is
        settingsModified_ = false;
        return;
    }
    finance::CurrencySettings s;
    s.DVZKULLANIM = dvzKullanim_->isChecked() ? 1 : 0;
    // With no currency selected the data is an invalid QVariant, which toInt() turns into 0.
    s.ALTERDVZ = alterDvz_->currentData().toInt();
    if (!core::runSave([&] { finance::CurrencyList::storeSettings(tr_, s, &settingsLoaded_); },
                       core::DoneMessage::Skip))
        return;
    settingsModified_ = false;
}

// Index 1 is the currency tab. currentTab_ still holds the tab being left, so the settings are
// stored before it is updated and before the new tab loads its data.
void TGDvzKurGirFrm::tabChanged(int index)
{
    if (currentTab_ == 1 && index != 1)
        storeSettings();
    currentTab_ = index;
    if (index == 1)
        loadCurrencies();
    else
        enterRatesTab();
}

// Closing by button, Escape or the title bar ends here. The first pass asks about unsaved rates,
// stores the settings and reports the close; closedOnce_ keeps a second call from asking or
// reporting again.
void TGDvzKurGirFrm::done(int result)
{
    if (!closedOnce_) {
        if (changed_ && core::askSaveChanges())
            saveRates();
        storeSettings();
        closedOnce_ = true;
        emit moduleClosed(QLatin1String(ModuleKey));
    }
    QDialog::done(result);
}
