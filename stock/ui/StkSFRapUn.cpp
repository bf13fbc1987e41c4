/*
 * Values the stock of a depot at a date by one of four sale price lists. A change of date, price
 * list or depot runs refresh(), which gets the rows from stock::salePriceValuation(), replaces the
 * contents of Liste and shows the column of the chosen price. The grid works on Liste directly and
 * the print works on the grid. ready_ keeps refresh() from running before the window is fully
 * built.
 */
#include "stock/ui/StkSFRapUn.h"

#include "core/MasterLookups.h"
#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "db/DbError.h"
#include "platform/NumberFormat.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridActions.h"
#include "platform/ui/GridPrinter.h"
#include "stock/ui/AnalysisBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Used as field names, as the entries of the price box and to pick the visible column. Position i
// stands for price list i + 1 and for SF[i] of a valuation row, so the order matters.
const char* const kPrices[] = {"SF1", "SF2", "SF3", "SF4"};

} // namespace

TStkSFRap::TStkSFRap(db::Transaction& tr, QWidget* parent) : QDialog(parent), tr_(tr)
{
    setObjectName(QStringLiteral("StkSFRap"));
    setWindowTitle(QStringLiteral("Satış Fiyatları ile Stok Değerlendirme"));
    // refresh() appends its values by position, so the order of the fields added here is the order
    // it must follow. REFNO is carried in the rows but hidden.
    Liste.addField(QStringLiteral("REFNO"), platform::MemFieldType::Integer).visible = false;
    Liste.addField(QStringLiteral("GRUP"), platform::MemFieldType::Text, 50).label =
        QStringLiteral("Grup");
    Liste.addField(QStringLiteral("MARKA"), platform::MemFieldType::Text, 50).label =
        QStringLiteral("Marka");
    Liste.addField(QStringLiteral("STOKADI"), platform::MemFieldType::Text, 50).label =
        QStringLiteral("Stok");
    platform::MemField& qty =
        Liste.addField(QStringLiteral("MIKTAR"), platform::MemFieldType::Float);
    qty.label = QStringLiteral("Stok Miktarı");
    qty.displayFormat = QStringLiteral(",0.00##");
    for (const char* name : kPrices) {
        platform::MemField& f = Liste.addField(QLatin1String(name), platform::MemFieldType::Float);
        f.displayFormat = QStringLiteral(",0.00##");
    }
    platform::MemField& amount =
        Liste.addField(QStringLiteral("TUTAR"), platform::MemFieldType::Float);
    amount.label = QStringLiteral("Tutar");
    amount.displayFormat = QStringLiteral(",0.00");

    date_ = analysis::dateBox(this, QStringLiteral("DateBox"));
    price_ = new QComboBox(this);
    price_->setObjectName(QStringLiteral("PriceBox"));
    for (const char* name : kPrices)
        price_->addItem(QLatin1String(name));
    depot_ = new QComboBox(this);
    depot_->setObjectName(QStringLiteral("DepotBox"));
    // If the depots can't be read, the error is shown and the window opens without them.
    try {
        analysis::fillKeyedBox(depot_, lookups::depotsByName(tr_));
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("StkSFRapGrid"));
    // The grid gets the address of Liste, a member, so refresh() changes the rows in place and
    // never sets the table again.
    grid_->setTable(&Liste);
    grid_->setReadOnly(true);
    grid_->setColumnWidth(QStringLiteral("STOKADI"), 260);
    grid_->addFooterSum(QStringLiteral("TUTAR"), QStringLiteral(",0.00"));
    grid_->setGroupFooters(platform::GroupedRowsModel::Footers::Always);
    // The grouping box with its hint stays in view: grouping is what this list is for.
    grid_->setGroupBoxVisible(true);
    addGridToggleActions(this, grid_);
    auto* printButton = new QPushButton(QStringLiteral("Yazdır"), this);
    auto* okButton = new QPushButton(QStringLiteral("Tamam"), this);

    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("Tarih"), this), 0, 0);
    boxes->addWidget(date_, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("Değerlendirme Fiyat Listesi"), this), 0, 2);
    boxes->addWidget(price_, 0, 3);
    boxes->addWidget(new QLabel(QStringLiteral("Depo"), this), 0, 4);
    boxes->addWidget(depot_, 0, 5);
    boxes->setColumnStretch(6, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(printButton);
    buttons->addWidget(okButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("<b>Satış Fiyatları Üzerinden Stok "
                                                "Değerlendirmesi</b><br>Stokların Mali "
                                                "Kıymetinin Satış Fiyatları Üzerinden "
                                                "Değerlendirilmesi"),
                                 this));
    layout->addLayout(boxes);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    resize(980, 620);

    // The starting values are set before the signals are connected, so they cause no calculation
    // each. ready_ must be true before the single refresh() below, which would otherwise return at
    // once.
    price_->setCurrentIndex(0);
    date_->setDate(core::session().WorkDate);
    ready_ = true;
    refresh();
    connect(date_, &QDateEdit::dateChanged, this, &TStkSFRap::refresh);
    connect(price_, qOverload<int>(&QComboBox::currentIndexChanged), this, &TStkSFRap::refresh);
    connect(depot_, qOverload<int>(&QComboBox::currentIndexChanged), this, &TStkSFRap::refresh);
    connect(printButton, &QPushButton::clicked, this, &TStkSFRap::print);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
}

// Has no call to refresh(): the box's dateChanged signal does it, and it isn't sent when the date
// stays the same.
void TStkSFRap::setDate(const QDate& date)
{
    date_->setDate(date);
}

// Price lists count from 1 and box entries from 0: setPriceList(3) selects entry 2, SF3.
void TStkSFRap::setPriceList(int index)
{
    price_->setCurrentIndex(index - 1);
}

void TStkSFRap::setDepot(int depotRefNo)
{
    analysis::setBoxKey(depot_, depotRefNo);
}

void TStkSFRap::refresh()
{
    if (!ready_)
        return;
    // Back to counting from 1, as the valuation and the column test below expect.
    const int index = price_->currentIndex() + 1;
    stock::SalePriceValuation valuation;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        valuation = stock::salePriceValuation(tr_, analysis::boxKey(depot_), date_->date(), index);
    } catch (const db::DbError& e) {
        // Restored before the message, so it doesn't open under the wait cursor. Liste has not
        // been touched yet, so the previous valuation stays in the grid.
        QApplication::restoreOverrideCursor();
        core::showError(e);
        return;
    }
    QApplication::restoreOverrideCursor();
    QVector<QVariantList> values;
    // All four prices go into each row, though the grid shows one; the amount in TUTAR comes ready
    // from the valuation.
    for (const stock::SalePriceValuationRow& r : valuation.rows)
        values.append({r.REFNO, r.GRUP, r.MARKA, r.STOKADI, r.MIKTAR.toVariant(),
                       r.SF[0].toVariant(), r.SF[1].toVariant(), r.SF[2].toVariant(),
                       r.SF[3].toVariant(), r.TUTAR.toVariant()});
    // appendRows() adds to what is there, so the old rows have to go first.
    Liste.emptyTable();
    Liste.appendRows(values);
    // With list 3 chosen, i + 1 == index holds for i = 2 alone, so SF3 is shown and the other
    // three are hidden.
    for (int i = 0; i < 4; ++i)
        grid_->setColumnVisible(QLatin1String(kPrices[i]), i + 1 == index);
    // Comes after the grid is filled, so the clerk has the rows in view. One message covers all
    // currencies without a rate for that date.
    if (!valuation.currenciesWithoutRate.isEmpty())
        core::ShowMsgBox(
            date_->date().toString(QStringLiteral("dd.MM.yyyy")) +
                QStringLiteral(" tarihli kur bilgileri girilmemiş !\n            Kur 1,00 "
                               "olarak alındı .."),
            QStringLiteral("DİKKAT"));
}

// Prints from the grid, with no new valuation, so it belongs to the last successful refresh().
void TStkSFRap::print()
{
    GridPrinter printer(*grid_);
    printer.setTitleLines({QStringLiteral("Satış Fiyatları Üzerinden Stok Değerlendirmesi")});
    printer.preview(this, windowTitle());
}
