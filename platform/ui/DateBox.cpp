#include "platform/ui/DateBox.h"

#include "platform/ui/EnterMovesOn.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

const char* const kIncompleteDateText = "Tarih eksik ya da hatalı girildi: gün.ay.yıl giriniz";

namespace {

// The typing in progress is kept on the box itself: what was typed and the date before it.
const char* const kTypedProperty = "ravoTypedDate";
const char* const kBeforeProperty = "ravoDateBeforeTyping";
// Set when the last typing was refused, until the next one starts.
const char* const kRefusedProperty = "ravoTypedDateRefused";

bool isSeparatorKey(const QKeyEvent* key)
{
    const QString text = key->text();
    return text == QLatin1String(".") || text == QLatin1String("/") || text == QLatin1String(",") ||
           text == QLatin1String("-");
}

bool isDigitKey(const QKeyEvent* key)
{
    return key->text().size() == 1 && key->text().at(0).isDigit();
}

bool isDateStepKey(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_PageUp ||
           key->key() == Qt::Key_PageDown;
}

bool plainKey(const QKeyEvent* key)
{
    return !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool isDateOnly(const QDateTimeEdit* box)
{
    return box->displayedSections() == (QDateTimeEdit::DaySection | QDateTimeEdit::MonthSection |
                                        QDateTimeEdit::YearSection) &&
           box->sectionCount() == 3 && box->sectionAt(0) == QDateTimeEdit::DaySection;
}

bool typing(const QDateTimeEdit* box)
{
    return box->property(kTypedProperty).isValid();
}

QString typedText(const QDateTimeEdit* box)
{
    return box->property(kTypedProperty).toString();
}

void setTypedText(QDateTimeEdit* box, const QString& typed)
{
    box->setProperty(kTypedProperty, typed);
}

// The box leaves a complete section by itself ("20" in the day); the separator the clerk types
// after it would otherwise be taken as a new value of the next section.
void moveToNextSection(QDateTimeEdit* box)
{
    auto* line = box->findChild<QLineEdit*>();
    if (!line)
        return;
    const int at = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    const QString text = line->text();
    const bool justMovedOn = at > 0 && at <= text.size() && !text.at(at - 1).isDigit();
    if (!justMovedOn && box->currentSectionIndex() + 1 < box->sectionCount()) {
        box->setCurrentSectionIndex(box->currentSectionIndex() + 1);
        box->setSelectedSection(box->currentSection());
    }
}

// The first digit: a new date begins at the day, whatever part the cursor was in.
void startTyping(QDateTimeEdit* box)
{
    box->setProperty(kBeforeProperty, box->date());
    box->setProperty(kRefusedProperty, false);
    setTypedText(box, QString());
    box->setCurrentSectionIndex(0);
    box->setSelectedSection(box->sectionAt(0));
}

// The clerk is done with the box: the typed date as a whole, or the date before it.
void finishTyping(QDateTimeEdit* box)
{
    if (!typing(box))
        return;
    const QString typed = typedText(box);
    const QDate before = box->property(kBeforeProperty).toDate();
    box->setProperty(kTypedProperty, QVariant());
    box->setProperty(kBeforeProperty, QVariant());
    const QDate date = platform::parseTypedDate(typed);
    if (date.isValid() && date >= box->minimumDate() && date <= box->maximumDate()) {
        box->setDate(date);
        return;
    }
    box->setDate(before);
    box->setProperty(kRefusedProperty, true);
    QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())),
                       QString::fromUtf8(kIncompleteDateText), box);
}

// Tab and Shift+Tab leave the box for the next or the one before it, as from every other box;
// the box's own Tab would step through the day, month and year, and a Down pressed there then
// changed the year.
bool leaveBox(QDateTimeEdit* box, bool forward)
{
    QWidget* window = box->window();
    for (QWidget* w = forward ? box->nextInFocusChain() : box->previousInFocusChain();
         w && w != box; w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (box->isAncestorOf(w) || w->window() != window || w->focusProxy() ||
            !(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled())
            continue;
        w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return false;
}

// True when the key was taken here.
bool typeKey(QDateTimeEdit* box, QKeyEvent* key)
{
    const bool tab = key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier;
    // A key that changes the date by other means (Up, Down) ends what a refusal said.
    if (!typing(box) && isDateStepKey(key))
        box->setProperty(kRefusedProperty, false);
    if (plainKey(key) && isDigitKey(key)) {
        if (!typing(box))
            startTyping(box);
        setTypedText(box, typedText(box) + key->text());
        return false;
    }
    if (plainKey(key) && isSeparatorKey(key)) {
        if (typing(box))
            setTypedText(box, typedText(box) + QLatin1Char('.'));
        moveToNextSection(box);
        return true;
    }
    if (typing(box) && tab && !platform::parseTypedDate(typedText(box)).isValid() &&
        box->currentSectionIndex() + 1 < box->sectionCount()) {
        setTypedText(box, typedText(box) + QLatin1Char('.'));
        moveToNextSection(box);
        return true;
    }
    if (typing(box) && key->key() == Qt::Key_Backspace && key->modifiers() == Qt::NoModifier) {
        setTypedText(box, typedText(box).chopped(qMin(1, int(typedText(box).size()))));
        return false;
    }
    if (key->key() == Qt::Key_Shift || key->key() == Qt::Key_Control || key->key() == Qt::Key_Alt)
        return false;
    finishTyping(box);
    if (tab)
        return leaveBox(box, true);
    if (key->key() == Qt::Key_Backtab ||
        (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ShiftModifier))
        return leaveBox(box, false);
    return false;
}

class WholeDateFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (auto* box = dateBox(watched))
                return typeKey(box, static_cast<QKeyEvent*>(event));
            break;
        case QEvent::FocusOut:
            if (auto* box = dateBox(watched))
                finishTyping(box);
            break;
        case QEvent::MouseButtonPress:
            // A click into the box while typing ends the typing; the box's text is its line.
            if (auto* box = dateBox(watched ? watched->parent() : nullptr))
                finishTyping(box);
            else if (auto* box = dateBox(watched))
                finishTyping(box);
            break;
        default:
            break;
        }
        return false;
    }

private:
    static QDateTimeEdit* dateBox(QObject* object)
    {
        auto* box = qobject_cast<QDateTimeEdit*>(object);
        return box && isDateOnly(box) ? box : nullptr;
    }
};

} // namespace

void setUpDateBox(QDateEdit* box)
{
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // A plain date box took Enter and kept the cursor: the next box stayed empty and what was
    // typed for it went into the date.
    moveOnWithEnter(box);
}

void typeWholeDates(QCoreApplication& app)
{
    app.installEventFilter(new WholeDateFilter(&app));
}

bool typedDateRefused(const QDateTimeEdit* box)
{
    return box->property(kRefusedProperty).toBool();
}
