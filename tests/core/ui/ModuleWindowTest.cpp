// The shared conduct of a module window: it gives up its registry row once when it closes,
// a viewer without a key says nothing, and the hide button asks to be hidden and hides.
#include "core/ui/ModuleWindow.h"
#include "core/ui/HideRequestButton.h"

#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>

TEST(ModuleWindow, ClosingGivesUpTheRegistryRowOnce)
{
    ModuleWindow w(nullptr, QStringLiteral("DekontFrm"));
    QSignalSpy closed(&w, &ModuleWindow::moduleClosed);
    w.show();
    EXPECT_TRUE(w.close());
    w.show();
    EXPECT_TRUE(w.close());
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.first().first().toString(), QStringLiteral("DekontFrm"));
}

TEST(ModuleWindow, KeyGivenByTheOpener)
{
    ModuleWindow w(nullptr, QStringLiteral("IrsFatFrm2"));
    QSignalSpy closed(&w, &ModuleWindow::moduleClosed);
    w.show();
    EXPECT_TRUE(w.close());
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.first().first().toString(), QStringLiteral("IrsFatFrm2"));
}

TEST(ModuleWindow, ViewerWithoutKeySaysNothing)
{
    ModuleWindow w;
    QSignalSpy closed(&w, &ModuleWindow::moduleClosed);
    w.show();
    EXPECT_TRUE(w.close());
    EXPECT_EQ(closed.count(), 0);
}

TEST(ModuleWindow, HideButtonAsksAndHides)
{
    ModuleWindow w(nullptr, QStringLiteral("DepoFrm"));
    QToolButton* hide = makeHideRequestButton(&w, &w);
    QSignalSpy asked(&w, &ModuleWindow::hideRequested);
    QSignalSpy closed(&w, &ModuleWindow::moduleClosed);
    w.show();
    hide->click();
    EXPECT_EQ(asked.count(), 1);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(closed.count(), 0);
}
