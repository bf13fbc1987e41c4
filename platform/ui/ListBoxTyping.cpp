/*
 * An event filter on a list box gathers typed letters into a prefix and moves the box to an item
 * starting with it. Each key first tries to lengthen the prefix; if that is too late or matches
 * nothing, the letter starts a new one. The filter is a child of its box, and a property on the
 * box keeps a second one from being installed.
 */
#include "platform/ui/ListBoxTyping.h"

#include "platform/TurkishText.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>

namespace {

const char* const kInstalledProperty = "ravoChoosesByTypedLetters";
// As long as the lists' incremental search keeps adding to its typed prefix.
constexpr qint64 kPrefixKeptMs = 1000;

class TypedLetters : public QObject
{
public:
    explicit TypedLetters(QComboBox* box) : QObject(box), box_(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != box_ || event->type() != QEvent::KeyPress || box_->isEditable())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (text.isEmpty() || !text.at(0).isPrint() ||
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        const bool adding =
            !typed_.isEmpty() && since_.isValid() && since_.elapsed() < kPrefixKeptMs;
        // Restarted by each letter, so the limit runs between two keys, not from the first.
        since_.start();
        // A growing prefix may stay on the item shown; a fresh letter goes on past it, so the
        // same letter again reaches the next item that starts with it.
        if (adding && choose(typed_ + text, 0)) {
            typed_ += text;
            return true;
        }
        // With "A" typed twice quickly and no item starting with "AA", the prefix falls back to
        // "A" and the search goes past the current item. The key is consumed even if nothing
        // matches.
        typed_ = text;
        choose(typed_, 1);
        return true;
    }

private:
    bool choose(const QString& prefix, int from)
    {
        const QString wanted = turkish::upper(prefix);
        const int count = box_->count();
        const int current = qMax(0, box_->currentIndex());
        for (int i = 0; i < count; ++i) {
            // Wraps round the list: with 5 items, current 3 and from 1 it tries 4, 0, 1, 2, 3.
            const int index = (current + from + i) % count;
            if (!turkish::upper(box_->itemText(index)).startsWith(wanted))
                continue;
            if (index != box_->currentIndex()) {
                // setCurrentIndex alone doesn't emit activated, so both signals are sent by hand.
                box_->setCurrentIndex(index);
                emit box_->activated(index);
                emit box_->textActivated(box_->itemText(index));
            }
            return true;
        }
        return false;
    }

    QComboBox* box_;
    QString typed_;
    QElapsedTimer since_;
};

} // namespace

void chooseByTypedLetters(QComboBox* box)
{
    if (!box || box->property(kInstalledProperty).toBool())
        return;
    box->setProperty(kInstalledProperty, true);
    box->installEventFilter(new TypedLetters(box));
}

void chooseByTypedLettersInEveryListBox(QWidget* window)
{
    if (!window)
        return;
    for (QComboBox* box : window->findChildren<QComboBox*>())
        if (!box->isEditable())
            chooseByTypedLetters(box);
}
