/*
 * Builds a dialog with one page that lists what each sales person sold between two dates, and
 * previews that list for printing. The constructor fills the two date edits from
 * core::GetPeriodDateRange but reads no sales, so the grid stays empty until list() runs. list()
 * takes the dates from the edits, has PersonnelProduction work out the totals and puts them into
 * table_, which grid_ displays. print() works on grid_ as it then stands, so a list() has to come
 * first.
 */
#include "expense/ui/PerCiroUn.h"

#include "core/DateRange.h"
#include "core/MsgBox.h"
#include "core/StandardMessages.h"
#include "db/Query.h"
#include "expense/PersonnelProduction.h"
#include "expense/ui/ExpenseWindowParts.h"
#include "platform/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/GridPrinter.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

TPerCiroFrm::TPerCiroFrm(db::Transaction& tr, QWidget* parent) : QDialog(parent), tr_(tr)
{
    setObjectName(QStringLiteral("PerCiroFrm"));
    setWindowTitle(QStringLiteral("Personel Satış Cirosu Analizleri"));
    auto* pages = new QTabWidget(this);
    auto* page = new QWidget(pages);
    from_ = new EnterDateEdit(page);
    to_ = new EnterDateEdit(page);
    table_ = new platform::MemTable(this);
    table_->addField(QStringLiteral("KALEMADI"), platform::MemFieldType::Text, 50);
    table_->addField(QStringLiteral("SATIS"), platform::MemFieldType::Float).displayFormat =
        QStringLiteral(",0.00");
    table_->setFieldLabel(QStringLiteral("KALEMADI"), QStringLiteral("Satış Personeli"));
    table_->setFieldLabel(QStringLiteral("SATIS"), QStringLiteral("Toplam Satış"));
    grid_ = new DataGrid(page);
    grid_->setTable(table_);
    grid_->setReadOnly(true);
    // The footer total uses the same format text as the SATIS column, so both show two decimals.
    grid_->addFooterSum(QStringLiteral("SATIS"), QStringLiteral(",0.00"));
    grid_->setEmptyText(QStringLiteral("<Gösterilecek Veri Yok>"));
    grid_->setColumnWidth(QStringLiteral("KALEMADI"), 300);
    auto* listButton = new QPushButton(QStringLiteral("&Listele"), page);
    auto* printButton = new QPushButton(QStringLiteral("Yazdır"), page);
    connect(listButton, &QPushButton::clicked, this, &TPerCiroFrm::list);
    connect(printButton, &QPushButton::clicked, this, &TPerCiroFrm::print);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Tarih Aralığı"), page));
    top->addWidget(from_);
    top->addWidget(to_);
    top->addWidget(listButton);
    top->addStretch();
    top->addWidget(printButton);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(top);
    // The totals are the persons' sales invoices without VAT.
    pageLayout->addWidget(
        new QLabel(QStringLiteral("Satış faturaları, KDV hariç net tutarlar"), page));
    pageLayout->addWidget(grid_, 1);
    pages->addTab(page, QStringLiteral("Personel Satış Ciroları"));
    (new QVBoxLayout(this))->addWidget(pages);
    resize(560, 480);
    // The date edits have no change handler, so setting them starts no query; the list button does
    // that once both dates are chosen.
    QDate from, to;
    core::GetPeriodDateRange(0, from, to);
    from_->setDate(from);
    to_->setDate(to);
}

// Sets the two dates only; the rows of the former range stay in the grid until list() is called.
void TPerCiroFrm::setRange(const QDate& from, const QDate& to)
{
    from_->setDate(from);
    to_->setDate(to);
}

void TPerCiroFrm::list()
{
    QList<QVariantMap> rows;
    try {
        // The rows are read into a local list before table_ is emptied, so a failing query shows
        // its error and leaves the former list on the screen.
        rows = expense::PersonnelProduction(tr_).salesByPerson(from_->date(), to_->date());
    } catch (const std::exception& e) {
        core::showError(e);
        return;
    }
    table_->emptyTable();
    // Values go in by position, so each row must keep the order of the addField calls: KALEMADI,
    // then SATIS.
    QVector<QVariantList> values;
    for (const QVariantMap& r : rows)
        values.append({r.value(QStringLiteral("KALEMADI")),
                       db::Decimal::fromVariant(r.value(QStringLiteral("SATIS"))).toVariant()});
    table_->appendRows(values);
}

void TPerCiroFrm::print()
{
    GridPrinter printer(*grid_);
    printer.setTitleLines(
        {QStringLiteral("Personel Satış Ciroları"),
         QStringLiteral("Tarih : ") + from_->date().toString(QStringLiteral("dd.MM.yyyy")) +
             QStringLiteral(" - ") + to_->date().toString(QStringLiteral("dd.MM.yyyy")),
         QStringLiteral("Satış faturaları, KDV hariç net tutarlar")});
    printer.setFooter(QStringLiteral("[Date & Time Printed]"), QStringLiteral("Sayfa [Page #]"));
    printer.preview(this, QStringLiteral("Baskı Önizleme"));
}
