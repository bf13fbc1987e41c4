/*
 * Shows sales, purchase and expense invoices and the VAT position of a date range on four tabs,
 * and prints the three lists. Changing a date or tab leads through loadPage to the loader of the
 * visible page, which queries, stores the result and refills the grid or labels. Each invoice side
 * keeps its own series choice in sides_; the VAT page uses both choices. Signals are ignored until
 * the first show has loaded its page. Printing uses the stored results and does not query again,
 * so totals and rows come from the same load.
 */
#include "finance/ui/MuhasebeUn.h"

#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/StandardMessages.h"
#include "core/ui/HelpHook.h"
#include "core/ui/PeriodWindow.h"
#include "core/ui/ReportPreviewing.h"
#include "db/DbError.h"
#include "finance/ui/InvoiceSeriesDialog.h"
#include "platform/DecimalText.h"
#include "platform/MemTable.h"
#include "platform/MemTableModel.h"
#include "platform/NumberFormat.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/report/Report.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// One pattern for the amount columns, their footer sums and the starting zeros of the VAT page.
const QString Money = QStringLiteral(",0.00");

// Adds a column to a table. The order of the calls fixes the position of each value in the rows
// the loaders append. Size is the text length; the other types pass 0.
void field(platform::MemTable* t, const QString& name, platform::MemFieldType type, int size,
           const QString& label, const QString& format = {})
{
    platform::MemField& f = t->addField(name, type, size);
    f.label = label;
    f.displayFormat = format;
}

// Reports the error and returns, so the loader goes on and shows an empty result in place of the
// figures of an earlier range.
void failed(const std::exception& e)
{
    core::showError(e);
}

// Makes a read-only grid with footer sums. The names in sums must be fields of the table already,
// so the pages add their fields before calling this.
DataGrid* sumGrid(platform::MemTable* table, const QStringList& sums, QWidget* parent)
{
    auto* grid = new DataGrid(parent);
    grid->setTable(table);
    grid->setReadOnly(true);
    for (const QString& f : sums)
        grid->addFooterSum(f, Money);
    return grid;
}

QString seriesCaption(finance::InvoiceSide side)
{
    return side == finance::InvoiceSide::Sales ? QStringLiteral("Satış Faturaları Seri Seçimi")
                                               : QStringLiteral("Alış Faturaları Seri Seçimi");
}

} // namespace

// Sets up the window without reading any invoices; showEvent does the first load.
TMuhasebeFrm::TMuhasebeFrm(db::Transaction& tr, QWidget* parent)
    : QDialog(parent, Qt::Tool), tr_(tr)
{
    setObjectName(QStringLiteral("MuhasebeFrm"));
    setWindowTitle(QStringLiteral("Muhasebe Ön Bilgilendirme"));
    setHelpContext(this, 1087);

    from_ = new EnterDateEdit(this);
    to_ = new EnterDateEdit(this);
    for (QDateEdit* d : {from_, to_}) {
        d->setCalendarPopup(true);
        setUpDateBox(d);
        // Connected before the default range is set at the end, but dateChanged returns at once as
        // long as ready_ is not set, so that range triggers no query.
        connect(d, &QDateEdit::dateChanged, this, &TMuhasebeFrm::dateChanged);
    }
    // A tab's position is used as its Page value and, for the first two, as index into sides_. The
    // tabs must therefore be added in the order of both enums.
    tabs_ = new QTabWidget(this);
    tabs_->addTab(buildInvoicePage(finance::InvoiceSide::Sales),
                  QStringLiteral("Satış Faturaları"));
    tabs_->addTab(buildInvoicePage(finance::InvoiceSide::Purchases),
                  QStringLiteral("Alış Faturaları"));
    tabs_->addTab(buildExpensePage(), QStringLiteral("Gider Faturaları"));
    tabs_->addTab(buildVatPage(), QStringLiteral("Genel Değerlendirme ve KDV Durumu"));
    // Connected after the tabs are added, since adding the first one already changes the current
    // tab.
    connect(tabs_, &QTabWidget::currentChanged, this, &TMuhasebeFrm::pageChanged);

    core::layOutPeriodWindow(
        this, QStringLiteral("Muhasebe Ön Bilgilendirme İşlemleri"),
        QStringLiteral("Alış - Satış - Gider Faturaları Listeleri ,KDV Durumu ..."), from_, to_,
        tabs_);
    resize(940, 620);
    core::showDefaultRange(QStringLiteral("MuhasebeFrm"), 0, from_, to_);
}

// Builds the page of one side and stores its table and grid in sides_. Both sides share the
// layout; the side decides which data is loaded, whose series are chosen and which page is
// printed.
QWidget* TMuhasebeFrm::buildInvoicePage(finance::InvoiceSide side)
{
    auto* page = new QWidget(this);
    Side& s = sides_[int(side)];
    s.table = new platform::MemTable(this);
    field(s.table, QStringLiteral("TARIH"), platform::MemFieldType::Date, 0,
          QStringLiteral("Tarih"));
    field(s.table, QStringLiteral("CARI"), platform::MemFieldType::Text, 50,
          QStringLiteral("Cari"));
    field(s.table, QStringLiteral("FATSERI"), platform::MemFieldType::Text, 4,
          QStringLiteral("Fat. Seri"));
    field(s.table, QStringLiteral("FATNO"), platform::MemFieldType::Float, 0,
          QStringLiteral("Fat. No"), QStringLiteral("0"));
    field(s.table, QStringLiteral("ARATOPLAM"), platform::MemFieldType::Float, 0,
          QStringLiteral("Ara Toplam"), Money);
    field(s.table, QStringLiteral("ISKONTO"), platform::MemFieldType::Float, 0,
          QStringLiteral("İskonto"), Money);
    field(s.table, QStringLiteral("TUTAR"), platform::MemFieldType::Float, 0,
          QStringLiteral("Tutar"), Money);
    field(s.table, QStringLiteral("KDV"), platform::MemFieldType::Float, 0, QStringLiteral("KDV"),
          Money);
    field(s.table, QStringLiteral("GTOPLAM"), platform::MemFieldType::Float, 0,
          QStringLiteral("Genel Toplam"), Money);
    s.grid = sumGrid(s.table,
                     {QStringLiteral("ARATOPLAM"), QStringLiteral("ISKONTO"),
                      QStringLiteral("TUTAR"), QStringLiteral("KDV"), QStringLiteral("GTOPLAM")},
                     page);
    // A click on the header of the series column opens the series choice. The clicked column is
    // turned into a field through the model, as a column number need not equal a field number; a
    // negative result means the column has no field.
    connect(s.grid->view()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this, side](int column) {
                const Side& s = sides_[int(side)];
                const int f = s.grid->model()->fieldOfColumn(column);
                if (f >= 0 && s.table->field(f).name == QLatin1String("FATSERI"))
                    chooseSeries(side);
            });
    auto* print = new QPushButton(QStringLiteral("Yazdır"), page);
    const Page p = side == finance::InvoiceSide::Sales ? SalesPage : PurchasePage;
    // this-> is needed because the button variable print hides the method of that name.
    connect(print, &QPushButton::clicked, this, [this, p] { this->print(p); });
    auto* l = new QVBoxLayout(page);
    l->addWidget(s.grid, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(print);
    l->addLayout(bottom);
    return page;
}

// Like the invoice pages, with other meanings: FATNO is text here, and TUTAR is the total
// including KDV, which the invoice tables call GTOPLAM.
QWidget* TMuhasebeFrm::buildExpensePage()
{
    auto* page = new QWidget(this);
    expenses_ = new platform::MemTable(this);
    field(expenses_, QStringLiteral("TARIH"), platform::MemFieldType::Date, 0,
          QStringLiteral("Tarih"));
    field(expenses_, QStringLiteral("KALEM"), platform::MemFieldType::Text, 50,
          QStringLiteral("Gider Kalemi"));
    field(expenses_, QStringLiteral("FATNO"), platform::MemFieldType::Text, 20,
          QStringLiteral("Fatura No"));
    field(expenses_, QStringLiteral("ARATOPLAM"), platform::MemFieldType::Float, 0,
          QStringLiteral("Ara Toplam"), Money);
    field(expenses_, QStringLiteral("KDV"), platform::MemFieldType::Float, 0, QStringLiteral("KDV"),
          Money);
    field(expenses_, QStringLiteral("TUTAR"), platform::MemFieldType::Float, 0,
          QStringLiteral("Genel Toplam"), Money);
    expenseGrid_ = sumGrid(
        expenses_, {QStringLiteral("ARATOPLAM"), QStringLiteral("KDV"), QStringLiteral("TUTAR")},
        page);
    auto* print = new QPushButton(QStringLiteral("Yazdır"), page);
    connect(print, &QPushButton::clicked, this, [this] { this->print(ExpensePage); });
    auto* l = new QVBoxLayout(page);
    l->addWidget(expenseGrid_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(print);
    l->addLayout(bottom);
    return page;
}

// Builds the four VAT figures with their explanation. The labels go into vatValues_ in caption
// order, and loadVat fills them by position, so a new caption needs its value at the same place
// there.
QWidget* TMuhasebeFrm::buildVatPage()
{
    auto* page = new QWidget(this);
    auto* box = new QGroupBox(QStringLiteral(" Katma Değer Vergisi Durum Raporu "), page);
    auto* grid = new QGridLayout(box);
    const QStringList captions{QStringLiteral("Bu Döneme Ait Satış Faturaları Toplam Bedeli"),
                               QStringLiteral("Bu Döneme Ait Hesaplanan KDV"),
                               QStringLiteral("Bu Döneme Ait İndirilecek KDV"),
                               QStringLiteral("Bu Dönem İçin Yüklenilen KDV")};
    for (int i = 0; i < captions.size(); ++i) {
        grid->addWidget(new QLabel(captions[i], box), i, 0);
        auto* value = new QLabel(platform::formatNumber(0, Money), box);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(140);
        grid->addWidget(value, i, 1);
        vatValues_ << value;
    }
    const QStringList note{
        QStringLiteral("Önceki dönemlere ait devreden KDV değerleri olmadığı için belirlenmiş "
                       "döneme ait Ödenmesi Gereken KDV"),
        QStringLiteral("tutarı ile KDV Beyannamesindeki Ödenmesi Gereken Tutarlar aynı "
                       "olmayabilir. Ayrıca yukarıda seçilen tarih"),
        QStringLiteral("aralığı ile KDV beyannamesi dönemleri farklılığı da bu sonucu doğurur."),
        QStringLiteral("Sonuç olarak buradaki değerler sadece yüklenilmekte olan KDV'nin bilinmesi "
                       "açısından BİLGİ AMAÇLIDIR.")};
    // One grid row is left free between figures and note: the four captions take rows 0 to 3, so
    // the note starts at row 5 and ends at row 8, across both columns.
    for (int i = 0; i < note.size(); ++i)
        grid->addWidget(new QLabel(note[i], box), captions.size() + 1 + i, 0, 1, 2);
    auto* l = new QVBoxLayout(page);
    l->addWidget(box);
    l->addStretch(1);
    return page;
}

// Loads the current page on the first show; later shows keep what is there. shownOnce_ is set
// before the load, so another show event during it, such as while an error box is open, does not
// load again. ready_ follows the load, and date or tab changes are ignored until then.
void TMuhasebeFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shownOnce_)
        return;
    // Nothing is read before the window is on screen.
    shownOnce_ = true;
    loadPage(tabs_->currentIndex());
    ready_ = true;
}

bool TMuhasebeFrm::datesFilled() const
{
    return from_->date().isValid() && to_->date().isValid();
}

// Once the window is ready, each date that changes reloads the page by itself. Changing both reads
// twice, the first time with the new start and the old end.
void TMuhasebeFrm::setRange(const QDate& from, const QDate& to)
{
    from_->setDate(from);
    to_->setDate(to);
}

// Before the first show this merely picks the page showEvent will load; afterwards a change of tab
// loads it through pageChanged.
void TMuhasebeFrm::showPage(Page page)
{
    tabs_->setCurrentIndex(page);
}

// Reloads the visible page for the new range. The choices must be cleared before the load, because
// loadInvoices passes the filter to the query.
void TMuhasebeFrm::dateChanged()
{
    if (!ready_ || !datesFilled())
        return;
    // A new range drops both series choices.
    for (Side& s : sides_) {
        s.filter.clear();
        s.all.clear();
        s.chosen.clear();
    }
    const int page = tabs_->currentIndex();
    loadPage(page);
    // The visible side takes the series of this unfiltered load as its list to choose from. The
    // other side's list stays empty until pageChanged visits that tab.
    if (page == SalesPage || page == PurchasePage)
        sides_[page].all = seriTmp_;
}

// Every visit reads the page again, so a range or series choice changed meanwhile is picked up. A
// series list already held is kept, because this load may have run with a filter.
void TMuhasebeFrm::pageChanged(int page)
{
    if (!ready_)
        return;
    loadPage(page);
    if ((page == SalesPage || page == PurchasePage) && sides_[page].all.isEmpty())
        sides_[page].all = seriTmp_;
}

void TMuhasebeFrm::loadPage(int page)
{
    switch (page) {
    case SalesPage:
        loadInvoices(finance::InvoiceSide::Sales);
        break;
    case PurchasePage:
        loadInvoices(finance::InvoiceSide::Purchases);
        break;
    case ExpensePage:
        loadExpenses();
        break;
    default:
        loadVat();
        break;
    }
}

// Loads one side with its filter and refills its grid. After an error the result is empty, so
// grid, report totals and series list are cleared together.
void TMuhasebeFrm::loadInvoices(finance::InvoiceSide side)
{
    Side& s = sides_[int(side)];
    try {
        s.loaded =
            finance::AccountingPreReport(tr_).invoices(side, from_->date(), to_->date(), s.filter);
    } catch (const std::exception& e) {
        s.loaded = {};
        failed(e);
    }
    // Shared by both sides and overwritten by each load, so callers must copy it into the side's
    // list right after loading.
    seriTmp_ = s.loaded.series;
    // The values follow the field order of buildInvoicePage. GTOPLAM is calculated by the row, the
    // other amounts are read as they are.
    QVector<QVariantList> rows;
    for (const finance::PreReportInvoice& i : s.loaded.rows)
        rows << QVariantList{i.TARIH,
                             i.CARI,
                             i.FATSERI,
                             i.FATNO,
                             i.ARATOPLAM.toVariant(),
                             i.ISKONTO.toVariant(),
                             i.TUTAR.toVariant(),
                             i.KDV.toVariant(),
                             i.GTOPLAM().toVariant()};
    s.table->emptyTable();
    s.table->appendRows(rows);
    s.table->first();
}

// With an incomplete range the old rows stay. Here ARATOPLAM is the calculated value and TUTAR the
// stored one. Expenses have no series, so no filter is passed.
void TMuhasebeFrm::loadExpenses()
{
    if (!datesFilled())
        return;
    try {
        expenseRows_ =
            finance::AccountingPreReport(tr_).expenseInvoices(from_->date(), to_->date());
    } catch (const std::exception& e) {
        expenseRows_ = {};
        failed(e);
    }
    QVector<QVariantList> rows;
    for (const finance::PreReportExpenseInvoice& e : expenseRows_.rows)
        rows << QVariantList{e.TARIH,           e.KALEM,
                             e.FATNO,           e.ARATOPLAM().toVariant(),
                             e.KDV.toVariant(), e.TUTAR.toVariant()};
    expenses_->emptyTable();
    expenses_->appendRows(rows);
}

// Both filters go into the query, so a series choice made on an invoice page also narrows the VAT
// figures. They show it on the next visit to this tab, as applySeriesChoice reloads invoice pages
// alone.
void TMuhasebeFrm::loadVat()
{
    try {
        vat_ = finance::AccountingPreReport(tr_).vatPosition(from_->date(), to_->date(),
                                                             sides_[0].filter, sides_[1].filter);
    } catch (const std::exception& e) {
        vat_ = {};
        failed(e);
    }
    // Same order as the captions in buildVatPage; the loop below relies on four values and four
    // labels.
    const db::Decimal values[] = {vat_.salesTotal, vat_.vatCharged, vat_.vatDeductible,
                                  vat_.vatOfPeriod};
    for (int i = 0; i < 4; ++i)
        vatValues_[i]->setText(platform::formatFixed(values[i], 2));
}

// Gives the figures as displayed, so it shows zeros until the VAT page has been loaded.
QStringList TMuhasebeFrm::shownVat() const
{
    QStringList out;
    for (const QLabel* l : vatValues_)
        out << l->text();
    return out;
}

// Takes over a series choice for one side. If its tab is not the current one, nothing is read now;
// the filter waits for the next visit.
void TMuhasebeFrm::applySeriesChoice(finance::InvoiceSide side, const QStringList& all,
                                     const QStringList& chosen)
{
    Side& s = sides_[int(side)];
    s.all = all;
    s.chosen = chosen;
    // The whole choice is in place before the one reload.
    s.filter = chosen;
    if (tabs_->currentIndex() == int(side))
        loadInvoices(side);
}

// Lets the user choose series in a dialog that starts from the present choice. Cancelling leaves
// filter and grid untouched.
void TMuhasebeFrm::chooseSeries(finance::InvoiceSide side)
{
    Side& s = sides_[int(side)];
    TFatSeriSecFrm dialog(seriesCaption(side), s.all, s.chosen, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    applySeriesChoice(side, dialog.all(), dialog.chosen());
}

// Fills the print template of a list page from the data already loaded, so the page must have been
// loaded before. The VAT page has no template: it returns false and leaves error unset.
bool TMuhasebeFrm::buildReport(Page page, Report& report, QString* error)
{
    const bool expenses = page == ExpensePage;
    if (page == VatPage)
        return false;
    return buildFilledTemplate(
        report, expenses ? QStringLiteral("MOBGIFAT.FRF") : QStringLiteral("MOBSAFAT.FRF"),
        [&](Report& report) {
            ReportData& d = report.data();
            d.setVariable(QStringLiteral("BasTarih"), from_->date());
            d.setVariable(QStringLiteral("SonTarih"), to_->date());
            if (expenses) {
                // The totals come from the loaded result and not from the grid footer. The rows
                // below were filled by the same load, so both describe the same invoices.
                d.setVariable(QStringLiteral("AraTop"), expenseRows_.araToplam.toVariant());
                d.setVariable(QStringLiteral("KDV"), expenseRows_.kdv.toVariant());
                d.setVariable(QStringLiteral("GToplam"), expenseRows_.gToplam.toVariant());
                d.setDataset(QStringLiteral("GiderFatTmp"),
                             ReportDataset::fromMemTable(*expenses_));
                return;
            }
            // The VAT and expense pages are dealt with above, so page is 0 or 1 here and valid as
            // an index into sides_. ListeTipi passes the same number on to the template that both
            // sides share.
            const Side& s = sides_[page];
            d.setVariable(QStringLiteral("ListeTipi"), int(page));
            d.setObjectText(QStringLiteral("Baslik"), page == SalesPage
                                                          ? QStringLiteral("SATIŞ FATURALARI")
                                                          : QStringLiteral("ALIŞ FATURALARI"));
            d.setVariable(QStringLiteral("AraTop"), s.loaded.araToplam.toVariant());
            d.setVariable(QStringLiteral("Iskonto"), s.loaded.iskonto.toVariant());
            d.setVariable(QStringLiteral("Tutar"), s.loaded.tutar.toVariant());
            d.setVariable(QStringLiteral("KDV"), s.loaded.kdv.toVariant());
            d.setVariable(QStringLiteral("GToplam"), s.loaded.gToplam.toVariant());
            d.setDataset(QStringLiteral("FaturaTmp"), ReportDataset::fromMemTable(*s.table));
        },
        error);
}

// Previews a page by handing buildReport over as the filling step; its error text goes back
// through the same call. The page is captured by value, so the step does not depend on this call's
// variables.
void TMuhasebeFrm::print(Page page)
{
    previewBuiltReport(this, windowTitle(), [this, page](Report& report, QString* error) {
        return buildReport(page, report, error);
    });
}
