/*
 * Lists quantities in, out and remaining by colour and size in a read-only grid grouped by stock
 * name. The constructor defines the fields of Liste and wires the controls, but queries only the
 * warehouses; the rows come when list() runs for the warehouse chosen in the box. The remainder
 * filter works on rows already loaded, so switching it needs no new query. Printing starts from
 * the same grid.
 */
#include "stock/ui/StkListRBUn.h"

#include "core/MasterLookups.h"
#include "core/MsgBox.h"
#include "core/StandardMessages.h"
#include "db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridActions.h"
#include "platform/ui/GridPrinter.h"
#include "stock/ui/AnalysisBoxes.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// Name under which the remainder filter is set on the grid. Setting and clearing must use the same
// name, or the old filter would stay in force.
const QString kFilter = QStringLiteral("KalanMik");

} // namespace

TStkListRB::TStkListRB(db::Transaction& tr, QWidget* parent) : QDialog(parent), tr_(tr)
{
    setObjectName(QStringLiteral("StkListRB"));
    setWindowTitle(QStringLiteral("Stok Listesi ( Detaylı )"));
    // The order of the addField calls is a contract with list(), which appends its values by
    // position: REFNO first, BAKIYE last.
    Liste.addField(QStringLiteral("REFNO"), platform::MemFieldType::Integer).visible = false;
    Liste.addField(QStringLiteral("STOKADI"), platform::MemFieldType::Text, 50).label =
        QStringLiteral("Stok");
    Liste.addField(QStringLiteral("GRUPADI"), platform::MemFieldType::Text, 50).label =
        QStringLiteral("Grup");
    Liste.addField(QStringLiteral("MARKAADI"), platform::MemFieldType::Text, 50).label =
        QStringLiteral("Marka");
    Liste.addField(QStringLiteral("RENK"), platform::MemFieldType::Text, 30).label =
        QStringLiteral("Renk");
    Liste.addField(QStringLiteral("BEDEN"), platform::MemFieldType::Text, 20).label =
        QStringLiteral("Beden");
    // The labels go through fromUtf8 because "Çıkan" has letters outside ASCII; the field names
    // are plain ASCII, so QLatin1String is enough.
    for (const auto& [name, label] :
         {std::pair{"TOPGMIK", "Giren Mik."}, std::pair{"TOPCMIK", "Çıkan Mik."},
          std::pair{"BAKIYE", "Kalan Mik."}}) {
        platform::MemField& f = Liste.addField(QLatin1String(name), platform::MemFieldType::Float);
        f.label = QString::fromUtf8(label);
        f.displayFormat = QStringLiteral(",0.00##");
        f.allowNegative = true;
    }

    depot_ = new QComboBox(this);
    depot_->setObjectName(QStringLiteral("DepotBox"));
    try {
        analysis::fillKeyedBox(depot_, lookups::depotsByName(tr_));
    } catch (const db::DbError& e) {
        // A failed read of the warehouses is reported here and the window is still built, since
        // the exception doesn't leave the constructor.
        core::showError(e);
    }
    auto* listButton = new QPushButton(QStringLiteral("&Listele"), this);
    filter_ = new QCheckBox(QStringLiteral("Kalan Mik. <> 0"), this);
    filter_->setObjectName(QStringLiteral("RemainderFilter"));
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("StkListRBGrid"));
    grid_->setTable(&Liste);
    grid_->setReadOnly(true);
    grid_->setColumnVisible(QStringLiteral("GRUPADI"), false);
    grid_->setColumnVisible(QStringLiteral("MARKAADI"), false);
    grid_->setColumnVisible(QStringLiteral("STOKADI"), false);
    grid_->addFooterSum(QStringLiteral("BAKIYE"), QStringLiteral(",0.00##"));
    grid_->setGroupFooters(platform::GroupedRowsModel::Footers::Always);
    grid_->groupBy({QStringLiteral("STOKADI")});
    addGridToggleActions(this, grid_);

    auto* menu = new QMenuBar(this);
    auto* printAction = menu->addAction(QStringLiteral("Yazdır"));
    printAction->setShortcut(Qt::Key_F8);
    addAction(printAction);
    auto* status = new QStatusBar(this);
    status->showMessage(QStringLiteral("F8 - Yazdır"));
    status->setSizeGripEnabled(false);

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(new QLabel(QStringLiteral("Depo"), this));
    boxes->addWidget(depot_, 1);
    boxes->addWidget(listButton);
    boxes->addWidget(filter_);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(new QLabel(QStringLiteral("<b>Renk / Beden Dağılımlı Stok Listesi</b><br>"
                                                "Stoklarımızın Renk ve Beden Dağılımlı "
                                                "Durumlarına Ait Liste"),
                                 this));
    layout->addLayout(boxes);
    layout->addWidget(grid_, 1);
    layout->addWidget(status);
    resize(820, 620);

    connect(listButton, &QPushButton::clicked, this, &TStkListRB::list);
    connect(printAction, &QAction::triggered, this, &TStkListRB::print);
    connect(filter_, &QCheckBox::toggled, this, &TStkListRB::setRemainderFilter);
    // Must come after the connect above. The box starts unchecked, so this call only checks it,
    // and the toggled signal then calls setRemainderFilter again to install the filter.
    setRemainderFilter(true);
}

// Only selects the warehouse in the box. The rows shown stay as they are until list() runs again.
void TStkListRB::setDepot(int depotRefNo)
{
    analysis::setBoxKey(depot_, depotRefNo);
}

void TStkListRB::setRemainderFilter(bool on)
{
    if (filter_->isChecked() != on) {
        filter_->setChecked(on); // comes back here through toggled
        return;
    }
    // Looked up once and captured by value, so the filter doesn't search for the field by name on
    // each row.
    const int field = Liste.fieldIndex(QStringLiteral("BAKIYE"));
    if (on)
        grid_->setFilter(kFilter, [field](const platform::MemRecord& r) {
            // Compared as a decimal against exact zero: a remainder of -2 or 0.01 stays in the
            // list, 0 is hidden.
            return !db::Decimal::fromVariant(r.value(field)).isZero();
        });
    else
        grid_->setFilter(kFilter, nullptr);
}

void TStkListRB::list()
{
    // The rows are gathered here first and Liste is emptied only after the whole read succeeded,
    // so a database error leaves the previous list on screen.
    QVector<QVariantList> values;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        for (const stock::ColourSizeRow& r : stock::colourSizeList(tr_, analysis::boxKey(depot_)))
            values.append({r.REFNO, r.STOKADI, r.GRUPADI, r.MARKAADI, r.RENK, r.BEDEN, r.TOPGMIK,
                           r.TOPCMIK, r.BAKIYE});
    } catch (const db::DbError& e) {
        // Override cursors stack in Qt, so the one set above needs its own restore on this path
        // too, before the error box opens.
        QApplication::restoreOverrideCursor();
        core::showError(e);
        return;
    }
    Liste.emptyTable();
    Liste.appendRows(values);
    // Comes after appendRows, so that it reaches the groups formed by the new rows.
    grid_->expandAllGroups();
    QApplication::restoreOverrideCursor();
}

void TStkListRB::print()
{
    GridPrinter printer(*grid_);
    printer.setTitleLines({QStringLiteral("Renk / Beden Dağılımlı Stok Listesi")});
    printer.setFooter(QStringLiteral("[Date & Time Printed]"), QStringLiteral("Sayfa [Page #]"));
    printer.preview(this, windowTitle());
}
