/*
 * Header signals, sideways scrolling and the strip's own resize and show all lead to place(),
 * which works out the cells afresh from the header's present state.
 */
#include "platform/ui/ColumnStrip.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

ColumnStrip::ColumnStrip(QTableView* view, QWidget* parent) : QWidget(parent), view_(view)
{
    setFixedHeight(QLineEdit().sizeHint().height());
    QHeaderView* header = view->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, &ColumnStrip::place);
    connect(header, &QHeaderView::sectionMoved, this, &ColumnStrip::place);
    connect(header, &QHeaderView::geometriesChanged, this, &ColumnStrip::place);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ColumnStrip::place);
}

void ColumnStrip::setCells(const QVector<QWidget*>& cells)
{
    // Pointers got from cell() before are dead after this, and none of the old cells may be passed
    // in again.
    qDeleteAll(cells_);
    cells_ = cells;
    for (QWidget* w : cells_) {
        if (w) {
            w->setParent(this);
            w->show();
        }
    }
    place();
}

void ColumnStrip::place()
{
    QHeaderView* header = view_->horizontalHeader();
    // The strip and the view are siblings under the grid.
    const int offset = view_->viewport()->mapTo(parentWidget(), QPoint(0, 0)).x() - x();
    // Cells go by logical column, so a moved column keeps its widget.
    for (int column = 0; column < cells_.size(); ++column) {
        QWidget* w = cells_[column];
        if (!w)
            continue;
        const bool shown = !header->isSectionHidden(column);
        w->setVisible(shown);
        // With an offset of 20, a section at 150 puts its cell at 170; scrolled 60 pixels on, at
        // 110.
        if (shown)
            w->setGeometry(offset + header->sectionViewportPosition(column), 0,
                           header->sectionSize(column), height());
    }
}
