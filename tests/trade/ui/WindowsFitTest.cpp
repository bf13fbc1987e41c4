// Every window of the main menu, the main window itself included, fits a 1366 x 768 screen with a
// panel of the desktop's below it: the window manager's frame and the window's own smallest
// size (what its layout will not go under) lie within the free area, so the fitting done when a
// window shows (`fitIntoScreen`) can bring it in whole, its status bar and buttons included.
#include "trade/ui/TypedGridFixture.h"

#include "core/ui/UnsavedTyping.h"
#include "platform/ui/ScreenFit.h"

#include <QMainWindow>
#include <QMargins>
#include <QStatusBar>
#include <QTimer>

using namespace typedgrid;

namespace {

// 1366 x 768 less a panel of 40 pixels along the bottom, as the usual desktops leave it.
const QRect kFreeArea(0, 0, 1366, 768 - 40);

// The window fitted into the small screen's free area as it would be when shown there: what
// of it then lies outside, empty when nothing does. The frame the window manager adds counts.
QString misfit(QWidget* w)
{
    const QRect before = w->geometry();
    fitIntoArea(w, kFreeArea);
    Clerk::settle();
    const QMargins m = assumedFrame();
    const QRect framed =
        w->frameGeometry() == w->geometry() ? w->geometry().marginsAdded(m) : w->frameGeometry();
    QString fault;
    if (!kFreeArea.contains(framed))
        fault = QStringLiteral("%1 x %2 at %3,%4 with its frame, at least %5 x %6 without")
                    .arg(framed.width())
                    .arg(framed.height())
                    .arg(framed.x())
                    .arg(framed.y())
                    .arg(w->minimumWidth())
                    .arg(w->minimumHeight());
    else
        for (QStatusBar* bar : w->findChildren<QStatusBar*>())
            if (bar->window() == w && bar->isVisibleTo(w) &&
                !w->rect().contains(QRect(bar->mapTo(w, QPoint(0, 0)), bar->size())))
                fault = QStringLiteral("its status bar lies outside it");
    w->setGeometry(before);
    return fault;
}

class WindowsFit : public ::testing::Test
{
protected:
    MenuWindows menu;
};

} // namespace

TEST_F(WindowsFit, EveryWindowOfTheMenuFitsASmallScreen)
{
    ASSERT_TRUE(menu.systemDatabaseInTheSettings());
    menu.bankAccount();
    QStringList faults;
    if (const QString f = misfit(menu.main.get()); !f.isEmpty())
        faults << QStringLiteral("the main window: ") + f;
    int measured = 0;
    for (const core::MainCommand& c : core::mainCommands()) {
        if (c.kind == core::CommandKind::Module) {
            menu.box.clear();
            QWidget* w = menu.open(c.id);
            if (!w) {
                faults << c.id + QStringLiteral(": declined to open: ") +
                              menu.box.texts().join(u' ');
                continue;
            }
            if (const QString f = misfit(w); !f.isEmpty())
                faults << c.id + QStringLiteral(": ") + f;
            core::typingStored(w);
            menu.closeWindow(c.id);
            ++measured;
        } else if (c.kind == core::CommandKind::Modal) {
            bool seen = false;
            QTimer timer;
            QObject::connect(&timer, &QTimer::timeout, [&] {
                QWidget* w = QApplication::activeModalWidget();
                if (!w || seen)
                    return;
                seen = true;
                if (const QString f = misfit(w); !f.isEmpty())
                    faults << c.id + QStringLiteral(": ") + f;
                core::typingStored(w);
                w->close();
            });
            timer.start(20);
            menu.box.clear();
            menu.main->RunCommand(c.id);
            Clerk::settle();
            timer.stop();
            if (seen)
                ++measured;
            else
                faults << c.id + QStringLiteral(": no window showed ") +
                              menu.box.texts().join(u' ');
        }
    }
    EXPECT_GT(measured, 60);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// A window whose layout will not go under the small screen's height is named.
TEST_F(WindowsFit, AWindowTallerThanTheSmallScreenIsNamed)
{
    struct Case
    {
        const char* name;
        int least; // the height its contents will not go under
        bool fits;
    };
    for (const Case c : {Case{"fits", 500, true}, Case{"too tall", 760, false}}) {
        SCOPED_TRACE(c.name);
        QMainWindow w;
        auto* body = new QWidget(&w);
        body->setMinimumHeight(c.least);
        w.setCentralWidget(body);
        w.statusBar()->showMessage(QStringLiteral("Hazır"));
        w.resize(900, c.least + 40);
        w.show();
        Clerk::settle();
        EXPECT_EQ(misfit(&w).isEmpty(), c.fits) << misfit(&w).toStdString();
    }
}
