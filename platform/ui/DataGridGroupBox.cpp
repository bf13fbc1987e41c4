/*
 * Shows the grouping columns as raised labels and turns a label dragged out of the box into a
 * request to remove its grouping. The box changes nothing by itself: it emits removeRequested, and
 * the labels change when setColumns is called with the new list. It watches the labels through an
 * event filter, remembering the pressed one and where the press was until the button comes up.
 */
#include "platform/ui/DataGridGroupBox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

DataGridGroupBox::DataGridGroupBox(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("GroupBox"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Mid);
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(6, 4, 6, 4);
    layout_->setSpacing(6);
    hint_ = new QLabel(hintText(), this);
    hint_->setObjectName(QStringLiteral("GroupBoxHint"));
    layout_->addWidget(hint_);
    // The stretch stays the last item of the layout; setColumns relies on that when it inserts.
    layout_->addStretch();
    // Taken from the hint, so the box keeps its height while the hint is hidden.
    setMinimumHeight(hint_->sizeHint().height() + 14);
}

QString DataGridGroupBox::hintText()
{
    return QStringLiteral("Bir kolona göre gruplamak için grup başlığını buraya sürükleyin");
}

void DataGridGroupBox::setColumns(const QStringList& fields, const QStringList& captions)
{
    // Later: a button may be handing its own drag out when the grouping changes.
    for (QLabel* b : buttons_) {
        // Deletion waits for the event loop, so the old label is taken out of the layout and
        // hidden now; otherwise it would stand beside the new ones for a while.
        layout_->removeWidget(b);
        b->hide();
        b->deleteLater();
    }
    buttons_.clear();
    // The remembered label is among those about to be deleted.
    pressed_ = nullptr;
    for (int i = 0; i < fields.size(); ++i) {
        // A field without a caption shows its own name.
        auto* b = new QLabel(captions.value(i, fields[i]), this);
        b->setObjectName(QStringLiteral("Group") + fields[i]);
        b->setProperty("field", fields[i]);
        b->setFrameShape(QFrame::Panel);
        b->setFrameShadow(QFrame::Raised);
        b->setAutoFillBackground(true);
        b->setBackgroundRole(QPalette::Button);
        b->setMargin(3);
        b->setCursor(Qt::OpenHandCursor);
        b->installEventFilter(this);
        // Inserted just before the stretch: with the hint and the stretch the count is 2 and the
        // first label goes to 1, the next to 2, which keeps the fields' order.
        layout_->insertWidget(layout_->count() - 1, b);
        buttons_.append(b);
    }
    hint_->setVisible(fields.isEmpty());
}

bool DataGridGroupBox::containsGlobal(const QPoint& global) const
{
    return isVisible() && rect().contains(mapFromGlobal(global));
}

bool DataGridGroupBox::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QLabel*>(watched);
    if (!button || !buttons_.contains(button))
        return QFrame::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) {
            pressed_ = button;
            pressedAt_ = e->globalPosition().toPoint();
        }
    } else if (event->type() == QEvent::MouseButtonRelease && pressed_ == button) {
        // Qt sends the release to the label that got the press, even when the pointer has left the
        // box.
        auto* e = static_cast<QMouseEvent*>(event);
        pressed_ = nullptr;
        const QPoint at = e->globalPosition().toPoint();
        // Dropped outside the box after a real drag: the grouping goes.
        if ((at - pressedAt_).manhattanLength() >= QApplication::startDragDistance() &&
            !containsGlobal(at)) {
            const QString field = button->property("field").toString();
            // The label is still alive after the signal, because setColumns deletes it later.
            emit removeRequested(field); // rebuilds the buttons, this one included
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
