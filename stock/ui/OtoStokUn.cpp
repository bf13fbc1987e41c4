/*
 * Collects the settings for creating many stocks from one example and hands them to bulkvariants.
 * request reads the whole window into one BulkVariantRequest, which both the preview and the
 * creation use. Changes in the grids and in the alternative-unit fields other than the unit itself
 * run refreshPreview, which shows the first weight and multiplier. createStocks checks the typed
 * numbers, then the request, asks for confirmation and saves. Each grid keeps an empty last row
 * for the next entry, and addSize and addWeight rely on it.
 */
#include "stock/ui/OtoStokUn.h"

#include "core/MsgBox.h"
#include "core/StandardMessages.h"
#include "core/ui/TypedNumberBox.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/NumberInput.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/EnterTableWidget.h"
#include "platform/ui/NumberEditing.h"
#include "stock/StockLookups.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Shared by the guard of the box and by request, so both check the factor as the same field.
const core::NumberField kFactorField{QStringLiteral("İlk Ölçü Alternatif Birim Katsayısı")};

// The number of a cell the window's check took; none for an empty cell.
std::optional<db::Decimal> cellNumber(const QTableWidget* grid, int row, int column)
{
    // item() is null for a cell that was never filled, which counts as empty.
    const QTableWidgetItem* item = grid->item(row, column);
    if (!item || item->text().trimmed().isEmpty())
        return std::nullopt;
    return core::typedCellNumber(grid, row, column);
}

// Multipliers are small fractions: shown with their digits, never in exponent form.
QString shown(const stock::UnitFactor& f)
{
    return platform::formatScaled(f.digits(), f.places(), QStringLiteral("0.##########"),
                                  QLocale());
}

QTableWidget* numberGrid(const QStringList& captions, QWidget* parent)
{
    // Starts with a single row, the empty one that takes the first entry.
    auto* grid = new EnterTableWidget(1, captions.size(), parent);
    grid->setHorizontalHeaderLabels(captions);
    grid->setItemDelegate(new NumberItemDelegate(platform::NumberRule::decimal(), grid));
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return grid;
}

void fill(QComboBox* combo, const core::NamedKeys& rows)
{
    // Key 0 with an empty text stands for no choice; request passes it on as 0.
    combo->addItem(QString(), 0);
    for (const core::NamedKey& r : rows)
        combo->addItem(r.name, r.refNo);
}

} // namespace

TOtoStok::TOtoStok(db::Transaction& tr, QWidget* parent) : QDialog(parent), tr_(tr)
{
    setObjectName(QStringLiteral("OtoStok"));
    setWindowTitle(QStringLiteral("Otomatik Stok Oluşturma"));
    resize(720, 600);

    example_ = new EnterComboBox(this);
    example_->setObjectName(QStringLiteral("OrnekStok"));
    unit_ = new EnterComboBox(this);
    unit_->setObjectName(QStringLiteral("AltBirim"));
    // After a failed read the window still opens, with the lists as far as they were filled.
    try {
        fill(example_, StockLookups::stocks(tr_));
        fill(unit_, StockLookups::units(tr_));
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    start_ = new EnterLineEdit(this);
    start_->setObjectName(QStringLiteral("AdBaslangic"));
    end_ = new EnterLineEdit(this);
    end_->setObjectName(QStringLiteral("AdBitis"));
    for (QLineEdit* e : {start_, end_})
        e->setMaxLength(50);

    sizes_ = numberGrid({QStringLiteral("En"), QStringLiteral("Boy")}, this);
    sizes_->setObjectName(QStringLiteral("Olculer"));
    weights_ = numberGrid({QStringLiteral("Ağırlık")}, this);
    weights_->setObjectName(QStringLiteral("Agirliklar"));
    for (QTableWidget* g : {sizes_, weights_}) {
        // The grid grows before the preview is computed. Adding a row creates no items, so it does
        // not fire itemChanged again.
        connect(g, &QTableWidget::itemChanged, this, [this, g] {
            keepEmptyLastRow(g);
            refreshPreview();
        });
    }

    altUnit_ = new QCheckBox(QStringLiteral("Alternatif Birim Oluşturulsun"), this);
    altUnit_->setObjectName(QStringLiteral("AltBirimVar"));
    factor_ = new EnterLineEdit(this);
    factor_->setObjectName(QStringLiteral("Katsayi"));
    setNumberInput(factor_, platform::NumberRule::decimal());
    factor_->setText(platform::editableNumberText(db::Decimal(1)));
    core::guardTypedNumber(factor_, kFactorField, core::TypedKind::Rate);
    apply_ = new EnterComboBox(this);
    apply_->setObjectName(QStringLiteral("Uygulama"));
    // The order matters: request passes the index on as apply, so 0 is the reciprocal of the
    // weight and 1 the weight itself.
    apply_->addItems({QStringLiteral("1 / Bulunan Ağırlık"), QStringLiteral("Bulunan Ağırlık")});
    weightShown_ = new QLineEdit(this);
    weightShown_->setObjectName(QStringLiteral("IlkAgirlik"));
    multiplierShown_ = new QLineEdit(this);
    multiplierShown_->setObjectName(QStringLiteral("Carpan"));
    for (QLineEdit* e : {weightShown_, multiplierShown_}) {
        e->setReadOnly(true);
        e->setText(QStringLiteral("0"));
    }
    // Connected only now, when the two result boxes exist. Adding the entries to apply_ above
    // already changes its index, which would otherwise run refreshPreview before the window is
    // complete.
    connect(altUnit_, &QCheckBox::toggled, this, &TOtoStok::refreshPreview);
    connect(factor_, &QLineEdit::textChanged, this, &TOtoStok::refreshPreview);
    connect(apply_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TOtoStok::refreshPreview);

    auto* names = new QFormLayout;
    names->addRow(QStringLiteral("Örnek Stok"), example_);
    names->addRow(QStringLiteral("Stok Adı Başlangıcı"), start_);
    names->addRow(QStringLiteral("Stok Adı Bitişi"), end_);

    auto* sizeBox = new QGroupBox(QStringLiteral("Stok Adına Eklenecek Ölçüler"), this);
    (new QVBoxLayout(sizeBox))->addWidget(sizes_);
    auto* weightBox = new QGroupBox(QStringLiteral("Ağırlık Çeşitleri"), this);
    (new QVBoxLayout(weightBox))->addWidget(weights_);
    auto* grids = new QHBoxLayout;
    grids->addWidget(sizeBox, 2);
    grids->addWidget(weightBox, 1);

    auto* unitBox = new QGroupBox(this);
    auto* unitForm = new QFormLayout(unitBox);
    unitForm->addRow(altUnit_);
    unitForm->addRow(QStringLiteral("Alternatif Birim"), unit_);
    unitForm->addRow(QStringLiteral("İlk Ölçü Alternatif Birim Katsayısı"), factor_);
    unitForm->addRow(QStringLiteral(" Alt. Birime Uygulama "), apply_);
    unitForm->addRow(QStringLiteral("İlk Ölçünün Ağırlığı ( En x Boy x Gram x Çarpan )"),
                     weightShown_);
    unitForm->addRow(QStringLiteral("Çarpan"), multiplierShown_);

    auto* create = new QPushButton(QStringLiteral("&Stokları Oluştur"), this);
    create->setObjectName(QStringLiteral("OlusturBtn"));
    auto* ok = new QPushButton(QStringLiteral("Tamam"), this);
    ok->setObjectName(QStringLiteral("TamamBtn"));
    // Keeps Enter in one of the fields from triggering a button.
    for (QPushButton* b : {create, ok})
        b->setAutoDefault(false);
    connect(create, &QPushButton::clicked, this, [this] { createStocks(); });
    // Only closes the window; no stocks are made here.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(create);
    buttons->addStretch();
    buttons->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(names);
    layout->addLayout(grids, 1);
    layout->addWidget(unitBox);
    layout->addLayout(buttons);
}

void TOtoStok::chooseExample(int stockRefNo)
{
    // A key that is not in the list gives -1, which max turns into the empty entry at 0.
    example_->setCurrentIndex(std::max(0, example_->findData(stockRefNo)));
}

void TOtoStok::chooseUnit(int unitRefNo)
{
    unit_->setCurrentIndex(std::max(0, unit_->findData(unitRefNo)));
}

void TOtoStok::addSize(const db::Decimal& en, const db::Decimal& boy)
{
    // The row is taken once, before the cells are set. Filling the first cell can already make the
    // grid grow: from one row, row is 0 and the count becomes 2, so asking again for the second
    // cell would give row 1.
    const int row = sizes_->rowCount() - 1; // the empty last row
    sizes_->setItem(row, 0, new QTableWidgetItem(platform::editableNumberText(en)));
    sizes_->setItem(row, 1, new QTableWidgetItem(platform::editableNumberText(boy)));
}

void TOtoStok::addWeight(const db::Decimal& weight)
{
    // No row needs to be remembered here, as there is just one cell to fill.
    weights_->setItem(weights_->rowCount() - 1, 0,
                      new QTableWidgetItem(platform::editableNumberText(weight)));
}

void TOtoStok::keepEmptyLastRow(QTableWidget* grid)
{
    const int last = grid->rowCount() - 1;
    for (int c = 0; c < grid->columnCount(); ++c) {
        // One number in any column makes the last row count as used. A single new row is enough,
        // so the loop ends there.
        if (last >= 0 && cellNumber(grid, last, c)) {
            grid->setRowCount(grid->rowCount() + 1);
            return;
        }
    }
}

stock::BulkVariantRequest TOtoStok::request() const
{
    stock::BulkVariantRequest r;
    r.exampleStock = example_->currentData().toInt();
    r.nameStart = start_->text();
    r.nameEnd = end_->text();
    for (int row = 0; row < sizes_->rowCount(); ++row) {
        const std::optional<db::Decimal> en = cellNumber(sizes_, row, 0);
        const std::optional<db::Decimal> boy = cellNumber(sizes_, row, 1);
        // A row with only one of the two numbers is kept with 0 for the other: En 120 with an
        // empty Boy gives {120, 0}. Rows without a number, such as the last one, are skipped.
        if (en || boy)
            r.sizes.append({en.value_or(db::Decimal()), boy.value_or(db::Decimal())});
    }
    for (int row = 0; row < weights_->rowCount(); ++row) {
        // Empty rows add nothing, so the list may be empty.
        if (const std::optional<db::Decimal> w = cellNumber(weights_, row, 0))
            r.weights.append(*w);
    }
    r.alternativeUnit = altUnit_->isChecked();
    r.unitRefNo = unit_->currentData().toInt();
    // A factor is read with all its digits (a small fraction); a refused text throws
    // core::RefusalError, an empty box is none.
    if (const std::optional<core::Refusal> refused =
            core::typedCheck(factor_->text(), kFactorField, core::TypedKind::Rate))
        throw core::RefusalError(*refused);
    r.factor = core::typedRate(factor_->text(), kFactorField); // an empty box: 0
    r.apply = apply_->currentIndex();
    return r;
}

// Runs on each change, so input that is still incomplete must not raise a message. With a refused
// factor the figures shown before stay in place.
void TOtoStok::refreshPreview()
{
    stock::BulkVariantRequest r;
    // The factor's box tells its refusal when it is left.
    if (core::refusalOf([&] { r = request(); }))
        return;
    // Both keep their default value when the alternative unit is switched off, and are shown that
    // way.
    stock::UnitFactor weight;
    stock::UnitFactor multiplier;
    try {
        if (r.alternativeUnit) {
            weight = bulkvariants::firstWeight(r);
            multiplier = bulkvariants::firstMultiplier(r);
        }
    } catch (const std::overflow_error&) {
        // A product beyond the digits a multiplier keeps: nothing to preview; the run tells
        // it when the stocks are made.
        weightShown_->clear();
        multiplierShown_->clear();
        return;
    }
    weightShown_->setText(shown(weight));
    multiplierShown_->setText(shown(multiplier));
}

// Returns the keys of the new stocks. An empty list means that nothing was created, whichever of
// the steps ended the run.
QVector<int> TOtoStok::createStocks()
{
    // Has to come before request, which throws on a refused factor and is not caught here.
    if (!core::typedNumbersTaken(this))
        return {};
    // Read once and kept: the request that is checked and counted is the very one that is created.
    const stock::BulkVariantRequest r = request();
    if (const auto refused = bulkvariants::refusal(r)) {
        core::showRefusal(*refused);
        return {};
    }
    // The count goes into the question below. With nothing to create the method ends without
    // asking.
    const int n = bulkvariants::count(r);
    if (n == 0)
        return {};
    if (core::ShowMsgBox(QStringLiteral("Toplam ") + QString::number(n) +
                             QStringLiteral(" Stok Oluşturulacak. Eminmisiniz?"),
                         QStringLiteral("DİKKAT"), 0, 0, core::MsgDlgType::Confirmation,
                         core::MsgDlgButton::Yes | core::MsgDlgButton::No) == core::mrNo)
        return {};
    QVector<int> keys;
    // A refusal of the run is told by runSave under its own caption.
    if (!core::runSave([&] {
            // keys is filled inside the save, so it is returned only after runSave reports
            // success.
            keys = bulkvariants::create(tr_, r);
            return true;
        }))
        return {};
    return keys;
}
