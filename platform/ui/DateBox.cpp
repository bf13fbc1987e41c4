#include "platform/ui/DateBox.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

bool isSeparatorKey(const QKeyEvent* key)
{
    const QString text = key->text();
    return text == QLatin1String(".") || text == QLatin1String("/") || text == QLatin1String(",") ||
           text == QLatin1String("-");
}

// The box leaves a complete section by itself ("20" in the day); the separator the clerk types
// after it would otherwise be taken as a new value of the next section.
bool typeSeparator(QDateTimeEdit* box, QKeyEvent* key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier) || !isSeparatorKey(key))
        return false;
    auto* line = box->findChild<QLineEdit*>();
    if (!line)
        return false;
    const int at = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    const QString text = line->text();
    const bool justMovedOn = at > 0 && at <= text.size() && !text.at(at - 1).isDigit();
    if (!justMovedOn && box->currentSectionIndex() + 1 < box->sectionCount()) {
        box->setCurrentSectionIndex(box->currentSectionIndex() + 1);
        box->setSelectedSection(box->currentSection());
    }
    return true;
}

class DateSeparatorFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            if (auto* box = qobject_cast<QDateTimeEdit*>(watched))
                return typeSeparator(box, static_cast<QKeyEvent*>(event));
        return false;
    }
};

} // namespace

void setUpDateBox(QDateEdit* box)
{
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
}

void typeDatesWithSeparators(QCoreApplication& app)
{
    app.installEventFilter(new DateSeparatorFilter(&app));
}
