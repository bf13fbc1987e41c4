/*
 * Shows monthly production as a chart drawn from an in-memory table. list() queries the database
 * and replaces the table, while draw() turns the table into chart series without touching the
 * database. That split lets the diagram type and the pieces box redraw at once from the rows
 * already read. Printing takes a picture of the chart view and puts title lines built from the
 * current boxes with it.
 */
#include "stock/ui/UrGrfUn.h"

#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "db/DbError.h"
#include "platform/NumberFormat.h"
#include "stock/StockLookups.h"
#include "stock/ui/AnalysisBoxes.h"
#include "stock/ui/MonthlySeriesChart.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TUrGrfFrm::TUrGrfFrm(db::Transaction& tr, QWidget* parent) : QDialog(parent), tr_(tr)
{
    setObjectName(QStringLiteral("UrGrfFrm"));
    setWindowTitle(QStringLiteral("Üretimin Aylara Göre Dağılımı"));
    // The field order is a contract: list() appends its values in this order, and draw() reads the
    // columns by the fixed indexes 0, 1 and 2.
    Tmp.addField(QStringLiteral("AYADI"), platform::MemFieldType::Text, 15);
    Tmp.addField(QStringLiteral("TOPMIK"), platform::MemFieldType::Float);
    Tmp.addField(QStringLiteral("TOPADET"), platform::MemFieldType::Float);

    group_ = new QComboBox(this);
    group_->setObjectName(QStringLiteral("GroupBox"));
    stock_ = new QComboBox(this);
    stock_->setObjectName(QStringLiteral("StockBox"));
    // A failed lookup is reported and the window is still built; if the groups fail, the stock box
    // stays unfilled as well.
    try {
        analysis::fillKeyedBox(group_, StockLookups::groups(tr_));
        analysis::fillKeyedBox(stock_, StockLookups::stocks(tr_));
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    type_ = new QComboBox(this);
    // The position matters: draw() takes index 0 as bars and any other index as lines, and
    // setDiagramType() passes its number straight to this box.
    type_->addItems({QStringLiteral("Sütun"), QStringLiteral("Çizgi")});
    pieces_ = new QCheckBox(QStringLiteral("Ür. Mik. (Adet)"), this);
    auto* listButton = new QPushButton(QStringLiteral("Listele"), this);
    auto* printButton = new QPushButton(QStringLiteral("Yazdır"), this);
    chart_ = new QChart;
    chart_->setTitle(QStringLiteral("Aylara Göre Üretim"));
    // The chart has no parent of its own; QChartView takes ownership of it and deletes it.
    view_ = new QChartView(chart_, this);
    view_->setRenderHint(QPainter::Antialiasing);

    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("Stok Grubu"), this), 0, 0);
    boxes->addWidget(group_, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("Stok"), this), 1, 0);
    boxes->addWidget(stock_, 1, 1);
    boxes->addWidget(listButton, 1, 2);
    boxes->addWidget(type_, 0, 3);
    boxes->addWidget(pieces_, 1, 3);
    boxes->setColumnStretch(1, 1);
    auto* title = new QLabel(
        QStringLiteral("<b>Üretimin Aylara Göre Dağılımı (Bu Raporda Standart Dışı Üretimler "
                       "Gösterilmez )</b><br>Seçilen Ürün Grubu veya Ürünün Yıl İçerisindeki "
                       "Üretim Miktarları"),
        this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(printButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(boxes);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons);
    resize(900, 600);

    connect(listButton, &QPushButton::clicked, this, &TUrGrfFrm::list);
    connect(printButton, &QPushButton::clicked, this, &TUrGrfFrm::print);
    // These signals are connected last on purpose. Adding the first items to the type box already
    // changes its current index, and a connected draw() would then run before the pieces box and
    // the chart exist.
    connect(type_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { draw(); });
    connect(pieces_, &QCheckBox::toggled, this, [this] { draw(); });
}

void TUrGrfFrm::setGroup(int groupRefNo)
{
    analysis::setBoxKey(group_, groupRefNo);
}

void TUrGrfFrm::setStock(int stockRefNo)
{
    analysis::setBoxKey(stock_, stockRefNo);
}

void TUrGrfFrm::setDiagramType(int type)
{
    // The redraw comes from the box's change signal, so setting the type that is already current
    // draws nothing new.
    type_->setCurrentIndex(type);
}

void TUrGrfFrm::setPiecesShown(bool shown)
{
    // As with the type, the chart is redrawn through the toggled signal, and only when the state
    // really changes.
    pieces_->setChecked(shown);
}

// Collects the whole result in a local list first and replaces the table only after the query has
// succeeded. On a database error the method returns early, so the previous rows and the chart stay
// as they were.
void TUrGrfFrm::list()
{
    stock::ProductionFilter filter;
    filter.groupRefNo = analysis::boxKey(group_);
    filter.stockRefNo = analysis::boxKey(stock_);
    QVector<QVariantList> values;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The year comes from the session's working date, not from the computer's clock: with a
        // working date of 15.03.2023 the chart covers 2023.
        for (const stock::MonthlyProductionRow& r :
             stock::monthlyProduction(tr_, core::session().WorkDate.year(), filter))
            values.append({r.AYADI, r.TOPMIK.toVariant(), r.TOPADET.toVariant()});
    } catch (const db::DbError& e) {
        // Qt stacks override cursors, so each set needs its own restore on both the error path and
        // the normal one. Here it comes before the message, which would otherwise appear under the
        // wait cursor.
        QApplication::restoreOverrideCursor();
        core::showError(e);
        return;
    }
    QApplication::restoreOverrideCursor();
    Tmp.emptyTable();
    Tmp.appendRows(values);
    draw();
}

// Rebuilds all series from the table. Before the first list() the table is empty, so a change of
// type or pieces then draws a chart without months.
void TUrGrfFrm::draw()
{
    QStringList months;
    QVector<double> qty, pieces;
    for (int i = 0; i < Tmp.recordCount(); ++i) {
        // The value captions go under the month: the number in the one Turkish format.
        months << Tmp.valueAt(i, 0).toString() + QLatin1Char('\n') +
                      platform::formatNumber(Tmp.valueAt(i, 1).toDouble(),
                                             QStringLiteral(",0.00####"));
        // The two value lists run parallel to the months, one entry per table row. The caption
        // above uses column 1, so it shows the main unit quantity even while the pieces series is
        // visible.
        qty << Tmp.valueAt(i, 1).toDouble();
        pieces << Tmp.valueAt(i, 2).toDouble();
    }
    QList<MonthlySeries> series{{QStringLiteral("Ür. Mik. (Ana Birim)"), qty}};
    // The pieces are collected in any case and only added as a second series when the box is
    // ticked.
    if (pieces_->isChecked())
        series.append({QStringLiteral("Ür. Mik. (Adet)"), pieces});
    drawMonthlySeries(chart_, months, QStringLiteral("Aylar"), series, type_->currentIndex() == 0);
}

// The first line is always there; a box adds its line only when its key is not 0, the value that
// stands for no choice. With a group chosen and no stock, the result is two lines.
QStringList TUrGrfFrm::printTitleLines() const
{
    QStringList lines{QStringLiteral("Üretimin Aylara Göre Dağılımı") +
                      QString(10, QLatin1Char(' ')) +
                      core::session().WorkDate.toString(QStringLiteral("dd.MM.yyyy"))};
    if (analysis::boxKey(group_) != 0)
        lines << QStringLiteral("Ürün Grubu : ") + group_->currentText();
    if (analysis::boxKey(stock_) != 0)
        lines << QStringLiteral("Ürün : ") + stock_->currentText();
    return lines;
}

// The picture is taken from the view as it stands, so the diagram type and the visible series
// print as shown on screen.
void TUrGrfFrm::print()
{
    analysis::previewPicture(this, printTitleLines(), analysis::chartPicture(view_));
}
