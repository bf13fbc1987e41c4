/*
 * Shows how much of one stock came in, went out and remains for each colour and size, in a
 * read-only grid. The constructor only sets up an in-memory table and binds the grid to it; the
 * database is read when the window is shown. load then decides which columns are visible and
 * refills the table, whose balance column is calculated from the other two quantities.
 */
#include "stock/ui/RBDurumUn.h"

#include "db/Query.h"
#include "platform/ui/DataGrid.h"
#include "stock/StockLookups.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TRBDurumFrm::TRBDurumFrm(db::Transaction& tr, int stockRefNo, int depotRefNo, QWidget* parent)
    : QDialog(parent), tr_(tr), stockRefNo_(stockRefNo), depotRefNo_(depotRefNo)
{
    setObjectName(QStringLiteral("RBDurumFrm"));
    setWindowTitle(QStringLiteral("Renk / Beden Dağılımı"));
    resize(520, 360);
    const QString format = QStringLiteral(",0.00###");
    table_.addField(QStringLiteral("RENK"), platform::MemFieldType::Text, 30).label =
        QStringLiteral("Renk");
    table_.addField(QStringLiteral("BEDEN"), platform::MemFieldType::Text, 20).label =
        QStringLiteral("Beden");
    platform::MemField& in =
        table_.addField(QStringLiteral("TOPGMIK"), platform::MemFieldType::Float);
    in.label = QStringLiteral("Top. Giren");
    in.displayFormat = format;
    platform::MemField& out =
        table_.addField(QStringLiteral("TOPCMIK"), platform::MemFieldType::Float);
    out.label = QStringLiteral("Top. Çıkan");
    out.displayFormat = format;
    platform::MemField& balance = table_.addCalculatedField(
        QStringLiteral("BAKIYE"), platform::MemFieldType::Float, [](const platform::MemRecord& r) {
            // The binary sums taken at the decimals they stand for: 0.1 + 0.2 in less 0.3 out
            // is 0, not a residue of 5.55e-17.
            return (db::Decimal::fromVariant(r.value(QStringLiteral("TOPGMIK"))) -
                    db::Decimal::fromVariant(r.value(QStringLiteral("TOPCMIK"))))
                .toDouble();
        });
    balance.label = QStringLiteral("Bakiye");
    balance.displayFormat = format;

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Seçilen Stok :")));
    name_ = new QLabel;
    name_->setObjectName(QStringLiteral("StokAdi"));
    top->addWidget(name_, 1);
    grid_ = new DataGrid;
    grid_->setObjectName(QStringLiteral("cxGrid1"));
    grid_->setTable(&table_);
    grid_->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
}

TRBDurumFrm::~TRBDurumFrm()
{
    // table_ is a member and is destroyed before QDialog deletes its child widgets, so the grid
    // must let go of it first.
    grid_->setTable(nullptr);
}

QString TRBDurumFrm::stockName() const
{
    return name_->text();
}

void TRBDurumFrm::load()
{
    const QVariantMap s = StockLookups::stockTracking(tr_, stockRefNo_);
    name_->setText(s.value(QStringLiteral("STOKADI")).toString());
    // A colour or size column shows only when its tracking value is 1. A missing value reads as 0,
    // so a stock that was not found has an empty name and both columns hidden.
    grid_->setColumnVisible(QStringLiteral("RENK"),
                            s.value(QStringLiteral("RENKTAKIP")).toInt() == 1);
    grid_->setColumnVisible(QStringLiteral("BEDEN"),
                            s.value(QStringLiteral("BEDENTAKIP")).toInt() == 1);

    const auto rows = StockLookups::colourSizeBalances(tr_, stockRefNo_, depotRefNo_);
    QVector<QVariantList> values;
    // The values must keep the order in which the constructor added the fields. BAKIYE is left out
    // because it is calculated: 12.5 in and 4 out give 8.5.
    for (const QVariantMap& r : rows)
        values.append({r["RENK"], r["BEDEN"], r["TOPGMIK"], r["TOPCMIK"]});
    // Emptied first, or a second load would list the rows twice.
    table_.emptyTable();
    table_.appendRows(values);
}

void TRBDurumFrm::showEvent(QShowEvent* event)
{
    // Runs on every show event, so a window hidden and shown again has fresh balances, and the
    // rows are in place before the base class handles the event.
    load();
    QDialog::showEvent(event);
}
