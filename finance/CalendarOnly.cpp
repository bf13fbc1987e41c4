/*
 * Makes a date box open a calendar popup and drops typed keys through an event filter installed on
 * the box.
 */
#include "finance/CalendarOnly.h"

#include <QDateEdit>
#include <QKeyEvent>

namespace {

class CalendarOnly : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Escape &&
                key != Qt::Key_F4)
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void makeCalendarOnly(QDateEdit* box)
{
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // The box is the filter's parent and deletes it with itself, so the caller has nothing to keep
    // or free.
    box->installEventFilter(new CalendarOnly(box));
}
