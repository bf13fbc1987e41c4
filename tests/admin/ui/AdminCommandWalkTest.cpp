// Every item of Ravon's menu, run in turn: each ends in a window or in a message that says
// what happened; none does nothing.
#include "AdminMenuFixture.h"
#include "admin/ui/MainUn.h"
#include "admin/ui/RavonStart.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace {

class AdminCommandWalk : public AdminMenuFixture
{
};

} // namespace

TEST_F(AdminCommandWalk, EveryMenuItemReachesAWindowOrAMessage)
{
    ravon::TMainFrm main;
    main.show();
    int windows = 0;
    for (const ravon::AdminMenuItem& item : ravon::adminMenuItems()) {
        QAction* act = main.action(item.caption);
        ASSERT_NE(act, nullptr) << item.caption.toStdString();
        box.clear();
        for (int i = 0; i < 10; ++i)
            box.answer(core::mrNo);
        QStringList shown;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&shown] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            shown << QString::fromLatin1(modal->metaObject()->className());
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        const QWidgetList before = QApplication::topLevelWidgets();
        timer.start(20);
        act->trigger();
        timer.stop();
        // A window shown without blocking is a window too; it is closed for the next item.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!before.contains(w) && w->isVisible()) {
                shown << QString::fromLatin1(w->metaObject()->className());
                w->close();
            }
        }
        const QStringList messages = box.texts();
        EXPECT_FALSE(shown.isEmpty() && messages.isEmpty()) << item.caption.toStdString();
        for (const QString& m : messages)
            EXPECT_FALSE(m.trimmed().isEmpty()) << item.caption.toStdString();
        if (!shown.isEmpty())
            ++windows;
    }
    EXPECT_EQ(windows, ravon::adminMenuItems().size());
}
