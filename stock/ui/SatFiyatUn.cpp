/*
 * Shows the sale prices of the stocks in one editable grid and holds the changes in memory until
 * save writes them together. loadList fills the table; a typed row goes through rowEdited, and a
 * new currency through changeCurrency, into edited_, which save hands to SalePrices::saveEdits
 * along with the two VAT switches. changed_ decides whether closing asks first, while loading_
 * marks the window's own writes to the table and the currency box so that they don't come back as
 * edits. After a save the list is read again; cancel drops the waiting rows and reads the stored
 * prices.
 */
#include "stock/ui/SatFiyatUn.h"

#include "core/MasterLookups.h"
#include "core/MsgBox.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/ModuleWindow.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/TypedNumberBox.h"
#include "core/ui/UnsavedTyping.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "platform/MemTableModel.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/GridPrinter.h"
#include "stock/SalePrices.h"
#include "stock/StockLookups.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The position in this array is the index into FSF: rowAt and showRow use one counter for both,
// and loadList appends the prices in the same order.
const char* const kPriceFields[4] = {"FSF1", "FSF2", "FSF3", "FSF4"};

void fillCombo(QComboBox* box, const core::NamedKeys& rows)
{
    box->clear();
    // The empty first entry carries 0, which the filters take as no restriction. It is also where
    // a key missing from the box ends up, through index 0.
    box->addItem(QString(), 0);
    for (const core::NamedKey& r : rows)
        box->addItem(r.name, r.refNo);
}

} // namespace

const char* const TSatFiyatFrm::kNothingToSaveText =
    "KAYDEDİLECEK DEĞİŞİKLİK YOK. FİYATI HÜCREYE YAZIP ENTER'A BASINIZ";

TSatFiyatFrm::TSatFiyatFrm(db::Transaction& tr, QWidget* parent) : QDialog(parent), tr_(tr)
{
    setObjectName(QStringLiteral("SatFiyatFrm"));
    setWindowTitle(QStringLiteral("Stok Satış Fiyatları"));
    // Opened from the menu or elsewhere, the window asks before typed prices go.
    core::askBeforeLeavingTyping(this);
    auto* layout = new QVBoxLayout(this);
    salesVat_ = new EnterCheckBox(
        QStringLiteral(
            "Satış Fiyatlarına ve Faturada Elle Girilen Birim Fiyat veya Tutar'a KDV Dahildir."),
        this);
    purchaseVat_ = new EnterCheckBox(
        QStringLiteral("Alış Faturalarında Elle Girilen Birim Fiyat veya Tutar'a KDV Dahildir."),
        this);
    layout->addWidget(salesVat_);
    layout->addWidget(purchaseVat_);
    auto* filters = new QHBoxLayout;
    group_ = new EnterComboBox(this);
    brand_ = new EnterComboBox(this);
    currencyBox_ = new EnterComboBox(this);
    currencyBox_->setObjectName(QStringLiteral("ParaBirimi"));
    filters->addWidget(new QLabel(QStringLiteral("Grup"), this));
    filters->addWidget(group_);
    filters->addWidget(new QLabel(QStringLiteral("Marka"), this));
    filters->addWidget(brand_);
    filters->addWidget(new QLabel(QStringLiteral("Para Birimi"), this));
    filters->addWidget(currencyBox_);
    layout->addLayout(filters);
    banner_ = new QLabel(QStringLiteral("Lütfen Bekleyiniz Fiyatlar Ayarlanıyor..."), this);
    banner_->setStyleSheet(QStringLiteral("font-weight: bold; color: #a00;"));
    banner_->hide();
    layout->addWidget(banner_);

    // loadList appends its values by position, so the order of these addField calls and the order
    // of the values there have to change together.
    table_.addField(QStringLiteral("REFNO"), platform::MemFieldType::Integer).visible = false;
    platform::MemField& barcode =
        table_.addField(QStringLiteral("BARKOD"), platform::MemFieldType::Text, 30);
    barcode.label = QStringLiteral("Barkod");
    barcode.readOnly = true;
    platform::MemField& name =
        table_.addField(QStringLiteral("STOKADI"), platform::MemFieldType::Text, 50);
    name.label = QStringLiteral("Stok Adı");
    name.readOnly = true;
    for (int i = 0; i < 4; ++i) {
        platform::MemField& f =
            table_.addField(QString::fromLatin1(kPriceFields[i]), platform::MemFieldType::Float);
        f.label = QStringLiteral("Satış Fiyatı (%1)").arg(i + 1);
        f.displayFormat = QStringLiteral(",0.00##");
    }
    // Hidden, but carried with the row: the group and brand keys feed the filters, FREFNO above 0
    // marks a price row that is already stored, and DVZREFNO is the currency the row is priced in.
    for (const char* hidden : {"GRUPREFNO", "MARKAREFNO", "FREFNO", "DVZREFNO"})
        table_.addField(QString::fromLatin1(hidden), platform::MemFieldType::Integer).visible =
            false;
    table_.setFieldVisible(QStringLiteral("REFNO"), false);
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("FiyatGrid"));
    grid_->setTable(&table_);
    // The prices are typed into the grid: a click and typing, a double-click or F2 edit a cell.
    grid_->setReadOnly(false);
    // Every column shows its caption and a usual value whole: a 13-digit barcode, a stock
    // name, a price.
    const auto fit = [this](const QString& field, const QString& sample) {
        grid_->setColumnWidth(
            field, columnWidthFor(grid_->view(), grid_->model()->columnOfField(field), sample));
    };
    fit(QStringLiteral("BARKOD"), longestBarcodeSample());
    fit(QStringLiteral("STOKADI"), textSample(30));
    for (const char* f : kPriceFields)
        fit(QString::fromLatin1(f), QStringLiteral("1.000.000,0000"));
    grid_->markDesignedLayout();
    layout->addWidget(grid_, 1);
    resize(1000, 600);
    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("&Kaydet"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Vazgeç"), this);
    auto* print = new QPushButton(QStringLiteral("Yazdır"), this);
    for (QPushButton* b : {save, cancel, print})
        buttons->addWidget(b);
    // A dialog's buttons take Enter of their own: only the save may.
    cancel->setAutoDefault(false);
    print->setAutoDefault(false);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &TSatFiyatFrm::save);
    connect(cancel, &QPushButton::clicked, this, &TSatFiyatFrm::cancel);
    connect(print, &QPushButton::clicked, this, &TSatFiyatFrm::printList);

    fillCombo(group_, StockLookups::groups(tr_));
    fillCombo(brand_, StockLookups::brands(tr_));
    fillCombo(currencyBox_, lookups::activeCurrencies(tr_));
    // The switches as stored: a save writes them only when the clerk changed them, and only
    // over what this window showed.
    switches_ = SalePrices::vatSwitches(tr_);
    // Set before toggled is connected, so that showing the stored switches doesn't count as a
    // change.
    salesVat_->setChecked(switches_.salesIncludeVat);
    purchaseVat_->setChecked(switches_.purchasesIncludeVat);
    // A toggle marks a change even if the box is switched back later; save compares the boxes with
    // switches_ to see whether the stored values really differ.
    for (QCheckBox* box : {salesVat_, purchaseVat_})
        connect(box, &QCheckBox::toggled, this, [this] { changed_ = true; });
    // In this order, as the starting currency is picked from the listed rows, and before the
    // connections below, so that neither step is taken for the user's work.
    loadList();
    chooseInitialCurrency();

    // activated is sent for the user's choice only, not for an index set by code; setGroupFilter
    // and setBrandFilter therefore call applyFilters themselves.
    connect(group_, QOverload<int>::of(&QComboBox::activated), this, [this] { applyFilters(); });
    connect(brand_, QOverload<int>::of(&QComboBox::activated), this, [this] { applyFilters(); });
    // This signal also comes when code sets the index, so loading_ has to tell showCurrency apart
    // from a choice that asks for a conversion.
    connect(currencyBox_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        if (!loading_)
            changeCurrency(currencyBox_->currentData().toInt());
    });
    // rowEdited posts the row once more through showRow; without this test that post would start
    // rowEdited again.
    connect(&table_, &platform::MemTable::rowChanged, this, [this](int row) {
        if (!loading_)
            rowEdited(row);
    });
}

TSatFiyatFrm::~TSatFiyatFrm()
{
    // The child widgets are destroyed by the base class, after table_ and edited_ are gone. A
    // signal sent by one of them at that point would reach members that no longer exist.
    core::silenceWindow(this);
}

void TSatFiyatFrm::loadList()
{
    // The list and loaded_ are rebuilt together, so that each remembered state belongs to the
    // prices on show. The flag keeps the filling from being taken for edits.
    loading_ = true;
    table_.emptyTable();
    loaded_.clear();
    QVector<QVariantList> rows;
    for (const stock::SalePriceListRow& r : SalePrices::list(tr_)) {
        loaded_.insert(r.REFNO, r.loaded);
        rows.append({r.REFNO, r.BARKOD, r.STOKADI, r.FSF[0].toVariant(), r.FSF[1].toVariant(),
                     r.FSF[2].toVariant(), r.FSF[3].toVariant(), r.GRUPREFNO, r.MARKAREFNO,
                     r.FREFNO, r.DVZREFNO});
    }
    table_.appendRows(rows);
    loading_ = false;
}

void TSatFiyatFrm::chooseInitialCurrency()
{
    // The currency of the first priced row by name, else of the last row, else the first
    // active currency.
    int currency = 0;
    const int count = table_.recordCount();
    for (int row = 0; row < count && currency == 0; ++row) {
        db::Decimal sum;
        for (const char* f : kPriceFields)
            sum += db::Decimal::fromVariant(
                table_.valueAt(row, table_.fieldIndex(QString::fromLatin1(f))));
        // Prices of 0, 0, 12.50 and 0 add up to 12.50, so the row counts as priced and gives its
        // currency. The loop ends at the first key other than 0; a priced row without a currency
        // lets the search go on.
        if (sum != 0)
            currency = table_.valueAt(row, table_.fieldIndex(QStringLiteral("DVZREFNO"))).toInt();
    }
    if (currency == 0 && count > 0)
        currency = table_.valueAt(count - 1, table_.fieldIndex(QStringLiteral("DVZREFNO"))).toInt();
    // Index 0 is the empty entry, so the first real currency sits at 1 and exists only if the box
    // holds more than one entry.
    if (currency == 0 && currencyBox_->count() > 1)
        currency = currencyBox_->itemData(1).toInt();
    // currency_ is what edited rows are priced in, storedCurrency_ what dropEdits goes back to.
    // They differ only between a conversion and the next save or cancel.
    currency_ = currency;
    storedCurrency_ = currency;
    showCurrency(currency);
}

void TSatFiyatFrm::showCurrency(int currency)
{
    loading_ = true;
    // findData gives -1 for a key that is not in the box, and qMax turns that into 0, the empty
    // entry.
    currencyBox_->setCurrentIndex(qMax(0, currencyBox_->findData(currency)));
    loading_ = false;
}

// Builds the record used for saving and converting from the cells of a row, unsaved values
// included, and adds the state remembered for its stock. Barcode, name, group and brand are not
// filled in, so the result can't be used to show a whole row.
stock::SalePriceListRow TSatFiyatFrm::rowAt(int row) const
{
    auto value = [this, row](const QString& f) {
        return table_.valueAt(row, table_.fieldIndex(f));
    };
    stock::SalePriceListRow r;
    r.REFNO = value(QStringLiteral("REFNO")).toInt();
    r.FREFNO = value(QStringLiteral("FREFNO")).toInt();
    r.DVZREFNO = value(QStringLiteral("DVZREFNO")).toInt();
    for (int i = 0; i < 4; ++i)
        r.FSF[i] = db::Decimal::fromVariant(value(QString::fromLatin1(kPriceFields[i])));
    r.loaded = loaded_.value(r.REFNO);
    return r;
}

// Writes a record's prices and currency into a table row by an ordinary edit and post, with
// loading_ raised so that the post doesn't run rowEdited. The other columns keep their values. A
// caller that wants the row saved has to put it into edited_ itself.
void TSatFiyatFrm::showRow(int row, const stock::SalePriceListRow& r)
{
    loading_ = true;
    table_.moveTo(row);
    table_.edit();
    for (int i = 0; i < 4; ++i)
        table_.setValue(QString::fromLatin1(kPriceFields[i]), r.FSF[i].toVariant());
    table_.setValue(QStringLiteral("DVZREFNO"), r.DVZREFNO);
    table_.post();
    loading_ = false;
}

void TSatFiyatFrm::rowEdited(int row)
{
    stock::SalePriceListRow r = rowAt(row);
    r.DVZREFNO = currency_; // an edited row is priced in the list's currency
    // One entry per stock: editing the same stock again replaces the earlier entry, so a save gets
    // the latest values.
    edited_.insert(r.REFNO, r);
    changed_ = true;
    // The currency goes back into the table as well, because a later rowAt, as in a conversion,
    // reads it from there.
    showRow(row, r);
}

void TSatFiyatFrm::applyFilters()
{
    const int group = group_->currentData().toInt();
    const int brand = brand_->currentData().toInt();
    // Each filter is set under its own name, so group and brand can restrict the list together. An
    // empty Filter stands for no restriction.
    grid_->setFilter(QStringLiteral("Grup"),
                     group > 0 ? platform::MemTable::Filter([group](const platform::MemRecord& r) {
                         return r.value(QStringLiteral("GRUPREFNO")).toInt() == group;
                     })
                               : platform::MemTable::Filter());
    grid_->setFilter(QStringLiteral("Marka"),
                     brand > 0 ? platform::MemTable::Filter([brand](const platform::MemRecord& r) {
                         return r.value(QStringLiteral("MARKAREFNO")).toInt() == brand;
                     })
                               : platform::MemTable::Filter());
}

void TSatFiyatFrm::setGroupFilter(int group)
{
    group_->setCurrentIndex(qMax(0, group_->findData(group)));
    applyFilters();
}

void TSatFiyatFrm::setBrandFilter(int brand)
{
    brand_->setCurrentIndex(qMax(0, brand_->findData(brand)));
    applyFilters();
}

// Converts the listed prices into another currency without writing them to the database. When the
// user picks a currency, the box already shows it by the time this runs, so each way out without a
// conversion calls showCurrency(currency_) to put the old one back.
void TSatFiyatFrm::changeCurrency(int currency)
{
    // The empty entry has the key 0 and is no currency to convert into; the current one needs no
    // conversion.
    if (currency == currency_ || currency <= 0) {
        showCurrency(currency_);
        return;
    }
    // currency_ holds for the whole list, so the conversion has to reach every row. With a filter
    // on, some could be left in the old currency.
    if (group_->currentData().toInt() > 0 || brand_->currentData().toInt() > 0) {
        core::ShowMsgBox(
            QStringLiteral("                         PARA BİRİMİNİ DEĞİŞTİREBİLMEK İÇİN\r"
                           "GRUP VE MARKA SEÇİM KRİTERİNİ KALDIRMANIZ GEREKMEKTEDİR."),
            QString(), 0, 0, core::MsgDlgType::Warning, core::MsgDlgButton::OK);
        showCurrency(currency_);
        return;
    }
    const int answer =
        core::ShowMsgBox(QStringLiteral("BU İŞLEM TÜM ÜRÜNLERE AİT GİRİLMİŞ FİYATLARI\r"
                                        " BU GÜNÜN KURU ÜZERİNDEN YENİ PARA BİRİMİNE \r"
                                        "         DÖNÜŞTÜRECEKTİR. EMİNMİSİNİZ ?     "),
                         QString(), 0, 0, core::MsgDlgType::Confirmation,
                         core::MsgDlgButton::Yes | core::MsgDlgButton::No);
    if (answer != core::mrYes) {
        showCurrency(currency_);
        return;
    }
    banner_->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Converted in the list only (no filter is set, so every row is in it); "&Kaydet" writes.
    QList<stock::SalePriceListRow> rows;
    // The rows come from the table, so prices typed but not yet saved are converted too. The list
    // keeps the table's row order, which the loop after the conversion relies on to put each
    // result back.
    for (int row = 0; row < table_.recordCount(); ++row)
        rows.append(rowAt(row));
    stock::PriceConversion result;
    try {
        result = SalePrices::convert(tr_, rows, currency, core::session().WorkDate);
    } catch (const db::DbError& e) {
        // The table has not been touched yet, so putting back the cursor, the banner and the box
        // is enough to undo the attempt.
        QApplication::restoreOverrideCursor();
        banner_->hide();
        core::showError(e);
        showCurrency(currency_);
        return;
    }
    for (int row = 0; row < rows.size(); ++row) {
        // A row without prices has nothing to convert and keeps its old currency key; it takes the
        // new currency in rowEdited once a price is typed.
        if (!rows[row].anyPrice())
            continue;
        showRow(row, rows[row]);
        // showRow keeps rowEdited from running, so a converted row has to be added to the waiting
        // ones here or save would miss it.
        edited_.insert(rows[row].REFNO, rows[row]);
    }
    QApplication::restoreOverrideCursor();
    banner_->hide();
    currency_ = currency;
    // Changes made before the conversion still count, even if no row was converted.
    changed_ = changed_ || result.convertedRows > 0;
    showCurrency(currency_);
    if (!result.currenciesWithoutRate.isEmpty()) {
        QStringList names;
        for (int c : result.currenciesWithoutRate)
            names << currencyBox_->itemText(currencyBox_->findData(c));
        core::ShowMsgBox(
            QStringLiteral("BU GÜNE AİT KURU BULUNMAYAN PARA BİRİMLERİ 1 KURU İLE ÇEVRİLDİ : ") +
                names.join(QStringLiteral(", ")),
            QStringLiteral("DİKKAT"));
    }
}

void TSatFiyatFrm::save()
{
    // A price cell holding a text it refused is told again, never saved over as success.
    if (!core::typedNumbersTaken(this))
        return;
    // A save with nothing to write says so rather than telling of a success.
    if (!changed_ && edited_.isEmpty()) {
        core::ShowMsgBox(QString::fromUtf8(kNothingToSaveText), QStringLiteral("DİKKAT"));
        return;
    }
    QList<stock::SalePriceListRow> rows = edited_.values();
    // Stored prices and the stored VAT switches are changes of saved records.
    const bool changesStored =
        std::any_of(rows.cbegin(), rows.cend(), [](const auto& r) { return r.FREFNO > 0; }) ||
        salesVat_->isChecked() != switches_.salesIncludeVat ||
        purchaseVat_->isChecked() != switches_.purchasesIncludeVat;
    if (!core::allowSaveRecord(changesStored))
        return;
    try {
        // A refusal (another clerk changed or deleted a price row since it was listed, a
        // missing right): nothing was written, and the edits stay in the list, told why.
        if (!core::tellIfRefused([&] {
                SalePrices::saveEdits(tr_, rows, switches_, salesVat_->isChecked(),
                                      purchaseVat_->isChecked());
            }))
            return;
    } catch (const std::exception&) {
        // Rolled back: the edits stay in the list for another try.
        core::ShowMsgBox(QStringLiteral("FİYAT DEĞİŞİMİNDE HATA OLUŞTU.. İŞLEMLER GERİ ALINDI"),
                         QStringLiteral("DİKKAT"));
        return;
    }
    // The session keeps the two switches as 1 or 0. They are set only after the save has gone
    // through, so a refused or failed one leaves them alone.
    core::session().CompanySettings.SFKDVDAHIL = switches_.salesIncludeVat ? 1 : 0;
    core::session().CompanySettings.AFKDVDAHIL = switches_.purchasesIncludeVat ? 1 : 0;
    // These records carry the keys and states from before the save; the list read below brings the
    // new ones.
    edited_.clear();
    storedCurrency_ = currency_;
    changed_ = false;
    // New price rows got their keys: the list shows what is stored now.
    loadList();
    core::typingStored(this);
    core::showSaveDone();
}

void TSatFiyatFrm::cancel()
{
    dropEdits();
    core::ShowMsgBox(QStringLiteral("DEĞİŞİKLİKLERDEN VAZGEÇİLDİ"), QStringLiteral("DİKKAT"));
}

// Reads the prices from the database again instead of undoing edits one by one. After an unsaved
// conversion from currency 1 to 2, storedCurrency_ is still 1, and both the rows and the box
// return to it.
void TSatFiyatFrm::dropEdits()
{
    edited_.clear();
    currency_ = storedCurrency_;
    changed_ = false;
    loadList();
    showCurrency(currency_);
    core::typingStored(this); // the stored prices show again
}

void TSatFiyatFrm::printList()
{
    // Prints from the grid rather than from the database, so prices typed or converted but not
    // saved yet are in the list.
    GridPrinter printer(*grid_);
    printer.setTitleLines({QStringLiteral("Satış Fiyat Listesi")});
    printer.preview(this, QStringLiteral("Satış Fiyat Listesi"));
}

// Closing the window passes here twice: closeEvent asks first, then QDialog::closeEvent ends in
// done through reject. Clearing changed_ after a yes lets the second pass return at once.
bool TSatFiyatFrm::mayClose()
{
    if (!changed_)
        return true;
    // The one question about typing not stored, asked once: a close has asked it already.
    if (!core::mayLeaveTyping(this))
        return false;
    core::typingStored(this);
    edited_.clear();
    changed_ = false;
    return true;
}

void TSatFiyatFrm::closeEvent(QCloseEvent* event)
{
    if (!mayClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TSatFiyatFrm::done(int result)
{
    // Leaving without QDialog::done keeps the dialog open with its edits.
    if (!mayClose())
        return;
    // done can run more than once for the same window; the flag keeps moduleClosed to a single
    // emission.
    if (!closedOnce_) {
        closedOnce_ = true;
        emit moduleClosed(QLatin1String(ModuleKey));
    }
    QDialog::done(result);
}
