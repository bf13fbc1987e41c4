// Every window of Ravon's menu keeps what the administrator typed until asked: opened fresh,
// Esc closes it without a question; typed into (digits, or a whole date in a date box), Esc and
// the title bar's close button each ask "Yazılanlar kaydedilmedi. Pencereden çıkılsın mı ?"
// with "Hayır" answering Enter, the window stays on "Hayır" and goes on "Evet".
#include "AdminMenuFixture.h"
#include "admin/ui/MainUn.h"
#include "support/GridTyping.h"
#include "support/LeavingRoads.h"
#include "support/TypingWalk.h"

#include "core/ui/UnsavedTyping.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {

const QString kLeaving = QStringLiteral("Yazılanlar kaydedilmedi. Pencereden çıkılsın mı ?");
using leaving::pressEsc;
using leaving::settle;

// The roads of one window: fresh, nothing typed, Esc asks nothing and closes it; typed into,
// Esc and the close button ask (answered "Hayır": the window stays), then "Evet" lets it go.
QStringList roads(QPointer<QWidget> w, ScriptedMessageBox& box, bool typed)
{
    QStringList faults;
    box.clear();
    if (!typed) {
        pressEsc(w, box);
        if (!box.calls().isEmpty())
            faults << QStringLiteral("Esc asked with nothing typed: ") + box.last().Msg;
        if (w && w->isVisible())
            faults << QStringLiteral("Esc left the window open with nothing typed");
        return faults;
    }
    gridtyping::typeKeys(w, QStringLiteral("01122026"));
    settle();
    const auto asks = [&](const QString& road, const std::function<void()>& take) {
        leaving::roadAsks(road, kLeaving, w, box, take, faults);
    };
    asks(QStringLiteral("Esc"), [&] { pressEsc(w, box); });
    if (w && w->isVisible())
        asks(QStringLiteral("the close button"), [&] { w->close(); });
    if (w && w->isVisible()) {
        const auto asked = box.calls().size();
        box.answer(core::mrYes);
        pressEsc(w, box);
        if (box.calls().size() == asked)
            faults << QStringLiteral("the typing was gone after \"Hayır\"");
        if (w && w->isVisible())
            faults << QStringLiteral("\"Evet\" kept the window");
    }
    box.dropUnusedAnswers();
    return faults;
}

class AdminTypingKept : public AdminMenuFixture
{
};

} // namespace

TEST_F(AdminTypingKept, EveryWindowOfTheMenuAsksBeforeTypingGoes)
{
    ravon::TMainFrm main;
    main.show();
    QStringList faults;
    int walked = 0;
    for (const ravon::AdminMenuItem& item : ravon::adminMenuItems()) {
        if (item.windowClass.isEmpty())
            continue;
        QAction* act = main.action(item.caption);
        ASSERT_NE(act, nullptr) << item.caption.toStdString();
        bool opened = false;
        for (const bool typed : {false, true}) {
            // A modal window is walked while its own loop runs; another once it shows.
            QPointer<QWidget> walking;
            bool seen = false; // a modal window is gone once its loop ends
            QStringList found;
            QTimer timer;
            QObject::connect(&timer, &QTimer::timeout, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                if (!modal || seen || modal == main.window())
                    return;
                seen = true;
                walking = modal;
                found = roads(walking, box, typed);
                if (walking && walking->isVisible())
                    walking->close();
            });
            const QWidgetList before = QApplication::topLevelWidgets();
            box.clear();
            timer.start(20);
            act->trigger();
            settle();
            timer.stop();
            if (!seen) {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (!before.contains(w) && w->isVisible() && w->isWindow()) {
                        walking = w;
                        seen = true;
                        w->activateWindow();
                        settle();
                        found = roads(walking, box, typed);
                        if (walking && walking->isVisible()) {
                            box.answer(core::mrYes);
                            walking->close();
                            box.dropUnusedAnswers();
                        }
                        break;
                    }
            }
            if (!seen) {
                std::printf("[ not walked ] %s %s\n", qPrintable(item.windowClass),
                            qPrintable(box.texts().join(u' ')));
                break;
            }
            opened = true;
            for (const QString& f : found)
                faults << item.windowClass +
                              (typed ? QStringLiteral(" typed: ") : QStringLiteral(" fresh: ")) + f;
        }
        if (opened)
            ++walked;
    }
    EXPECT_GT(walked, 5);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

namespace {

// The window of the menu item opened and handed to walk: a modal one while its own loop runs,
// another once it shows; closed after, past its question. False when no window showed.
bool whileShown(ravon::TMainFrm& main, QAction* act, ScriptedMessageBox& box,
                const std::function<void(QPointer<QWidget>)>& walk)
{
    QPointer<QWidget> walking;
    bool seen = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || seen || modal == main.window())
            return;
        seen = true;
        walking = modal;
        walk(walking);
        if (walking && walking->isVisible()) {
            core::typingStored(walking);
            walking->close();
        }
    });
    const QWidgetList before = QApplication::topLevelWidgets();
    timer.start(20);
    act->trigger();
    settle();
    timer.stop();
    if (seen)
        return true;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!before.contains(w) && w->isVisible() && w->isWindow()) {
            walking = w;
            w->activateWindow();
            settle();
            walk(walking);
            if (walking && walking->isVisible()) {
                core::typingStored(walking);
                walking->close();
                settle();
            }
            return true;
        }
    return false;
}

} // namespace

// Every input of every window of the menu, found by the walk itself over the window's pages, is
// typed into in a window opened afresh for it alone: the close button and Esc each ask, "Hayır"
// keeping the window and the typing in its input, and Esc answered "Evet" lets it go.
TEST_F(AdminTypingKept, EveryInputOfEveryWindowAsksBeforeTypingGoes)
{
    ravon::TMainFrm main;
    main.show();
    QStringList faults;
    int walked = 0, typed = 0;
    for (const ravon::AdminMenuItem& item : ravon::adminMenuItems()) {
        if (item.windowClass.isEmpty())
            continue;
        QAction* act = main.action(item.caption);
        ASSERT_NE(act, nullptr) << item.caption.toStdString();
        QStringList inputs;
        box.clear();
        if (!whileShown(main, act, box, [&](QPointer<QWidget> w) {
                inputs = typingwalk::inputsOf(w);
                core::typingStored(w);
            })) {
            std::printf("[ not walked ] %s %s\n", qPrintable(item.windowClass),
                        qPrintable(box.texts().join(u' ')));
            continue;
        }
        ++walked;
        for (int i = 0; i < inputs.size(); ++i) {
            QStringList found;
            box.clear();
            const bool shown = whileShown(main, act, box, [&](QPointer<QWidget> w) {
                const QList<typingwalk::Road> roads{
                    {QStringLiteral("the close button"), kLeaving,
                     [w] {
                         if (w)
                             w->close();
                     }},
                    {QStringLiteral("Esc"), kLeaving, [w, this] { pressEsc(w, box); }, true}};
                found = typingwalk::typedInputFaults(w, i, inputs[i], box, roads);
                found << typingwalk::letGo(w, box);
            });
            if (!shown)
                found << QStringLiteral("the window did not show again");
            for (const QString& f : found)
                faults << item.windowClass + QStringLiteral(" ") + inputs[i] +
                              QStringLiteral(": ") + f;
            ++typed;
        }
        std::printf("[ typed inputs ] %s: %s\n", qPrintable(item.windowClass),
                    qPrintable(inputs.join(QStringLiteral(", "))));
    }
    EXPECT_GT(walked, 5);
    EXPECT_GT(typed, 10);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}
