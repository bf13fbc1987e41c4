/*
 * Shows, per customer and stock, the quantities that went out on consignment, those that came back
 * and the difference, in a read-only grid. The constructor defines the columns of the in-memory
 * table KonFarkTmp and lays the grid over it. The first showing then runs refresh(), which reads
 * the balances through the caller's transaction and replaces the table's rows.
 */
#include "trade/ui/KonAnalizUn.h"

#include "core/MsgBox.h"
#include "core/StandardMessages.h"
#include "core/ui/HideRequestButton.h"
#include "db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridActions.h"
#include "trade/Consignment.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TKonAnalizFrm::TKonAnalizFrm(db::Transaction& tr, QWidget* parent)
    : ModuleWindow(parent, QLatin1String(ModuleKey)), tr_(tr)
{
    setObjectName(QStringLiteral("KonAnalizFrm"));
    setWindowTitle(QStringLiteral("Konsinye Stok Analiz İşlemi"));
    setWindowFlags(Qt::Window);
    // Closing deletes the window, so it has to be created with new and no pointer to it may be
    // used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    KonFarkTmp.addField(QStringLiteral("UNVANI"), platform::MemFieldType::Text, 60).label =
        QStringLiteral("Cari");
    KonFarkTmp.addField(QStringLiteral("STOKADI"), platform::MemFieldType::Text, 50).label =
        QStringLiteral("Stok");
    for (const auto& [name, label] :
         {std::pair{"TOPCMIK", "Çıkış Mik."}, std::pair{"TOPGMIK", "Giriş Mik."},
          std::pair{"FARK", "Fark Miktar"}}) {
        platform::MemField& f =
            KonFarkTmp.addField(QString::fromLatin1(name), platform::MemFieldType::Float);
        // The labels hold Turkish letters outside Latin-1, such as "ı" and "ş", so they are
        // decoded as UTF-8.
        f.label = QString::fromUtf8(label);
        f.displayFormat = QStringLiteral(",0.00###");
    }
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Konsinye Stok Analiz İşlemi"), this);
    title->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    head->addWidget(title);
    head->addStretch();
    head->addWidget(makeHideRequestButton(this, this));
    layout->addLayout(head);
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("KonAnalizGrid"));
    grid_->setTable(&KonFarkTmp);
    grid_->setReadOnly(true);
    grid_->setColumnWidth(QStringLiteral("UNVANI"), 240);
    grid_->setColumnWidth(QStringLiteral("STOKADI"), 240);
    // The rows are read per customer and stock: the grouping box is there from the start, to
    // group them by either; typing in the grid searches the current column.
    grid_->setGroupBoxVisible(true);
    layout->addWidget(grid_, 1);
    addGridToggleActions(this, grid_);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    resize(900, 520);
}

TKonAnalizFrm::~TKonAnalizFrm()
{
    core::silenceWindow(this);
}

void TKonAnalizFrm::showEvent(QShowEvent* event)
{
    // Later showings keep the rows already read; only refresh() reads them again.
    if (!shownOnce_) {
        shownOnce_ = true;
        refresh();
    }
    QWidget::showEvent(event);
}

void TKonAnalizFrm::refresh()
{
    QVector<QVariantList> values;
    try {
        // The values follow the order of the addField() calls. A missing TOPGMIK becomes a null
        // value, not 0.
        for (const trade::ConsignmentBalance& b : trade::Consignment::analysis(tr_))
            values.append({b.UNVANI, b.STOKADI, b.TOPCMIK.toVariant(),
                           b.TOPGMIK ? b.TOPGMIK->toVariant() : QVariant(), b.FARK().toVariant()});
    } catch (const db::DbError& e) {
        core::showError(e);
        return;
    }
    // The old rows go only after the whole read succeeded, so a database error leaves them
    // standing.
    KonFarkTmp.emptyTable();
    KonFarkTmp.appendRows(values);
}
