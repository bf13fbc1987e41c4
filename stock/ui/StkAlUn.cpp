/*
 * Brings stock cards in from a text file in two steps. Loading reads and parses the file into
 * rows_ and previews them in the grid; creating hands those same rows, with the chosen warehouse
 * and today's date, to stockimport::run. rows_ is the state both steps share, and the grid is only
 * a view of it that is not read back. The create button is enabled only while rows_ holds
 * something.
 */
#include "stock/ui/StkAlUn.h"

#include "core/Clock.h"
#include "core/MasterLookups.h"
#include "core/MsgBox.h"
#include "core/StandardMessages.h"
#include "core/ui/ImportFileBox.h"
#include "db/DbError.h"
#include "platform/NumberFormat.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TStkAlFrm::TStkAlFrm(db::Transaction& tr, QWidget* parent) : QDialog(parent), tr_(tr)
{
    setObjectName(QStringLiteral("StkAlFrm"));
    setWindowTitle(QStringLiteral("Dış Veri Alımı"));
    resize(1100, 600);

    file_ = new ImportFileBox(this);
    auto* load = new QPushButton(QStringLiteral("Verileri Getir"), this);
    load->setObjectName(QStringLiteral("GetirBtn"));
    auto* top = new QHBoxLayout;
    top->addWidget(file_, 1);
    top->addWidget(load, 0, Qt::AlignBottom);

    // The headings follow the order in which showRows fills the cells, text fields first and then
    // number fields, so a field added to the import needs its heading at the matching place.
    grid_ = new QTableWidget(0, stockimport::FieldCount, this);
    grid_->setObjectName(QStringLiteral("Grid"));
    grid_->setHorizontalHeaderLabels(
        {QStringLiteral("Barkodu"), QStringLiteral("Stok Adı"), QStringLiteral("Grubu"),
         QStringLiteral("Marka"), QStringLiteral("Birim"), QStringLiteral("Toptan KDV"),
         QStringLiteral("Perakende KDV"), QStringLiteral("Garanti Sür."),
         QStringLiteral("Satış Fiyatı"), QStringLiteral("Miktar"), QStringLiteral("Maliyet Fi.")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setColumnWidth(1, 220);

    warehouse_ = new QComboBox(this);
    warehouse_->setObjectName(QStringLiteral("Depo"));
    // A failed lookup is reported and the dialog still opens. Each depot's key is stored as item
    // data, which createStocks reads back.
    try {
        for (const core::NamedKey& d : lookups::depotsByName(tr_))
            warehouse_->addItem(d.name, d.refNo);
    } catch (const db::DbError& e) {
        core::showError(e);
    }

    create_ = new QPushButton(QStringLiteral("&Stokları Oluştur"), this);
    create_->setObjectName(QStringLiteral("OlusturBtn"));
    create_->setEnabled(false);
    auto* ok = new QPushButton(QStringLiteral("Tamam"), this);
    ok->setObjectName(QStringLiteral("TamamBtn"));
    // In a dialog Enter presses an auto-default button; switching that off keeps Enter from
    // starting a load or an import, or closing the window.
    for (QPushButton* b : {load, create_, ok})
        b->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Stok Miktarları Giriş Deposu"), this));
    bottom->addWidget(warehouse_);
    bottom->addWidget(create_);
    bottom->addStretch();
    bottom->addWidget(ok);

    connect(load, &QPushButton::clicked, this, &TStkAlFrm::loadFile);
    connect(create_, &QPushButton::clicked, this, &TStkAlFrm::createStocks);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(bottom);
}

// A file that cannot be read leaves the earlier rows and grid untouched, whereas a file with
// refused lines replaces them with nothing.
void TStkAlFrm::loadFile()
{
    QByteArray bytes;
    if (!readImportFileOrTell(file_->fileName(), bytes))
        return;
    const stockimport::ParsedFile parsed = stockimport::parse(bytes);
    // One refused line among 100 drops the other 99 too, so createStocks cannot work on part of a
    // file.
    rows_ = parsed.errors.isEmpty() ? parsed.rows : QVector<stock::StockImportRow>{};
    showRows();
    if (!parsed.errors.isEmpty())
        showRefusedImportLines(parsed.errors);
}

void TStkAlFrm::showRows()
{
    grid_->setRowCount(0);
    grid_->setRowCount(rows_.size());
    for (int r = 0; r < rows_.size(); ++r) {
        const stock::StockImportRow& row = rows_.at(r);
        // The column counter runs on through both loops, so the numbers start where the texts end.
        int c = 0;
        for (const stockimport::TextField& f : stockimport::textFields())
            grid_->setItem(r, c++, new QTableWidgetItem(row.*f.member));
        for (const stockimport::NumberField& f : stockimport::numberFields()) {
            // A number missing from the file shows as a blank cell, which keeps it apart from a
            // real zero.
            const std::optional<db::Decimal>& v = row.*f.member;
            // Display only: a four-decimal value shown to four decimals.
            auto* item = new QTableWidgetItem(
                v ? platform::formatNumber(*v, QStringLiteral(",0.####")) : QString());
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(r, c++, item);
        }
    }
    create_->setEnabled(!rows_.isEmpty());
}

void TStkAlFrm::createStocks()
{
    if (rows_.isEmpty())
        return;
    const QString failed = QStringLiteral("STOK OLUŞTURMADA HATA :");
    // The success message is reached only when the step returns true.
    if (!runImportStep(failed, [&] {
            stockimport::run(tr_, rows_, warehouse_->currentData().toInt(), core::Clock::today());
        }))
        return;
    core::ShowMsgBox(QStringLiteral("STOK OLUŞTURMA BAŞARIYLA TAMAMLANDI"),
                     QStringLiteral("Tebrikler"));
}
