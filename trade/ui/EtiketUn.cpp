/*
 * Builds the label list once from the order lines and keeps it in labels_, which the grid, the
 * sorting and the report all share. Grid row i shows labels_[i]: a typed note goes straight back
 * into the list, and a sort reorders the list and then redraws the grid from it. The report is
 * filled from the list and not from the cells, so it carries the order and the notes as they are
 * at that moment.
 */
#include "trade/ui/EtiketUn.h"

#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ReportPreviewing.h"
#include "designer/ui/OpenReportDesigner.h"
#include "platform/NumberFormat.h"
#include "platform/ui/EnterTableWidget.h"
#include "platform/ui/report/Report.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QTableWidget>
#include <QVBoxLayout>

TEtiketFrm::TEtiketFrm(const QList<trade::OrderLabelSource>& lines, const QString& customer,
                       const QString& series, double number, QWidget* parent)
    : QDialog(parent), labels_(trade::OrderLabels::build(lines, customer, series, number))
{
    setObjectName(QStringLiteral("EtiketFrm"));
    setWindowTitle(QStringLiteral("Etiket Basımı"));
    auto* layout = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    QMenu* m = menu->addMenu(QStringLiteral("Etiket"));
    QAction* print = m->addAction(QStringLiteral("Etiket Yazdır"));
    print->setObjectName(QStringLiteral("EtiketYazdir"));
    print->setShortcut(QKeySequence(Qt::Key_F8));
    QAction* design = m->addAction(QStringLiteral("Etiket Tasarım"));
    design->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F8));
    // Both actions are added to the dialog as well as to the menu, so F8 and Ctrl+F8 work anywhere
    // in the window, also while the grid has the focus.
    for (QAction* a : {print, design}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    connect(print, &QAction::triggered, this, &TEtiketFrm::print);
    connect(design, &QAction::triggered, this, &TEtiketFrm::design);
    layout->setMenuBar(menu);
    auto* title = new QLabel(QStringLiteral("Etiket Basımı"), this);
    title->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("Ölçü etiketleri basımı"), this));
    grid_ = new EnterTableWidget(0, 4, this);
    grid_->setObjectName(QStringLiteral("EtiketGrid"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Stok"), QStringLiteral("En"),
                                      QStringLiteral("Boy"), QStringLiteral("Açıklama")});
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    layout->addWidget(grid_, 1);
    resize(560, 420);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section == 1)
            sortByTitle(QStringLiteral("EN"));
        else if (section == 2)
            sortByTitle(QStringLiteral("BOY"));
    });
    // Only the note column is taken back, cut to 30 characters: of a note of 34 the last 4 are not
    // kept in the label. filling_ holds off the changes showLabels makes itself.
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!filling_ && item->column() == 3 && item->row() < labels_.size())
            labels_[item->row()].ACK = item->text().left(30);
    });
    showLabels();
}

void TEtiketFrm::showLabels()
{
    // Setting an item raises itemChanged just as typing does, so filling_ must be on before the
    // first cell is set and off only after the last.
    filling_ = true;
    grid_->setRowCount(labels_.size());
    for (int i = 0; i < labels_.size(); ++i) {
        const trade::OrderLabel& l = labels_[i];
        const QStringList cells{l.STOK, platform::formatNumber(l.EN, QStringLiteral(",0.##")),
                                platform::formatNumber(l.BOY, QStringLiteral(",0.##")), l.ACK};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Stock, width and length are read-only, because only column 3 has a way back into
            // labels_.
            if (c < 3)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grid_->setItem(i, c, item);
        }
    }
    filling_ = false;
}

void TEtiketFrm::sortByTitle(const QString& field)
{
    // Each column keeps its own direction. Clicking "En", "Boy", "En" sorts by width ascending
    // (false to true), by length ascending, then by width descending (true to false).
    bool& flag = field == QLatin1String("EN") ? widthAscending_ : lengthAscending_;
    flag = !flag;
    trade::OrderLabels::sortBy(labels_, field, flag);
    showLabels();
}

bool TEtiketFrm::buildReport(Report& report, QString* error) const
{
    return buildFilledTemplate(
        report, QStringLiteral("Etiket.fr3"),
        [&](Report& report) {
            // The values of a row go in by position, so the list in appendRow must keep the order
            // of these names.
            ReportDataset rows({QStringLiteral("STOK"), QStringLiteral("EN"), QStringLiteral("BOY"),
                                QStringLiteral("CARI"), QStringLiteral("SIPSERI"),
                                QStringLiteral("SIPNO"), QStringLiteral("ACK")});
            for (const trade::OrderLabel& l : labels_)
                rows.appendRow(
                    {l.STOK, l.EN.toDouble(), l.BOY.toDouble(), l.CARI, l.SIPSERI, l.SIPNO, l.ACK});
            report.data().setDataset(QStringLiteral("frxDBDataset1"), rows);
        },
        error);
}

void TEtiketFrm::print()
{
    previewBuiltReport(this, windowTitle(), [this](Report& report, QString* error) {
        return buildReport(report, error);
    });
}

void TEtiketFrm::design()
{
    openReportDesigner(this, core::programFolder(), QStringLiteral("Etiket.fr3"));
}
