// Every window of Ravon's menu, as the clerk reaches it with the keyboard: it opens in its first
// input, Enter moves on from every input to another and what is typed next lands there
// (support/InputWalk finds the inputs in the window's tab order). The inputs left out are
// named with the reason.
#include "AdminMenuFixture.h"
#include "admin/ui/MainUn.h"
#include "admin/ui/RavonStart.h"
#include "core/ui/UnsavedTyping.h"
#include "support/InputWalk.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

class AdminKeyWalk : public AdminMenuFixture
{
};

} // namespace

TEST_F(AdminKeyWalk, EveryWindowOfTheMenuMovesOnWithEnterFromEveryInput)
{
    ravon::TMainFrm main;
    main.show();
    QStringList faults, leftOut;
    int windows = 0, inputs = 0;
    for (const ravon::AdminMenuItem& item : ravon::adminMenuItems()) {
        QAction* act = main.action(item.caption);
        ASSERT_NE(act, nullptr) << item.caption.toStdString();
        box.clear();
        for (int i = 0; i < 10; ++i)
            box.answer(core::mrNo);
        QPointer<QWidget> walking;
        bool walked = false;
        const auto walk = [&](QWidget* w) {
            walked = true;
            walking = w;
            ++windows;
            QStringList names;
            QSet<QWidget*> done;
            QStringList found = inputwalk::firstInputFaults(w);
            found << inputwalk::enterWalkFaults(w, box, &names, &leftOut, &done);
            inputs += int(names.size());
            for (const QString& fault : found)
                faults << item.caption + QStringLiteral(": ") + fault;
            walking = nullptr;
        };
        QTimer timer;
        int waits = 0;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (inputwalk::closeOverWalk(modal, walking))
                return;
            if (!walked) {
                if (!modal->isActiveWindow() && ++waits < 50)
                    return;
                walk(modal);
            }
            modal = QApplication::activeModalWidget();
            // What the walk typed is not kept: the window goes without its question.
            core::typingStored(modal);
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else if (modal)
                modal->close();
        });
        const QWidgetList before = QApplication::topLevelWidgets();
        timer.start(20);
        act->trigger();
        // A window shown without blocking is walked as it shows, then closed for the next item.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (before.contains(w) || !w->isVisible())
                continue;
            if (!walked) {
                w->activateWindow();
                if (QTest::qWaitForWindowActive(w))
                    walk(w);
            }
            core::typingStored(w);
            w->close();
        }
        timer.stop();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    leftOut.removeDuplicates();
    for (const QString& input : leftOut)
        std::printf("[ left out ] %s\n", qPrintable(input));
    std::printf("[ admin ] %d windows, %d inputs walked\n", windows, inputs);
}
