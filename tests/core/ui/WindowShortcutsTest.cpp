#include "core/ui/WindowShortcuts.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

// A window's command is in its context menu under its name and its keys work from any field
// of the window.
TEST(WindowShortcuts, TheKeysRunTheCommandFromAnyFieldOfTheWindow)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    layout->addWidget(field);
    int runs = 0;
    QAction* a = addWindowShortcut(
        &window, QStringLiteral("Makbuz Yazdır"), QKeySequence(Qt::Key_F8), [&runs] { ++runs; },
        QStringLiteral("MakbuzYazdir"));
    EXPECT_TRUE(window.actions().contains(a));
    EXPECT_EQ(window.findChild<QAction*>(QStringLiteral("MakbuzYazdir")), a);
    EXPECT_EQ(a->text(), QStringLiteral("Makbuz Yazdır"));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_F8);
    EXPECT_EQ(runs, 1);
    QTest::keyClick(field, Qt::Key_F9);
    EXPECT_EQ(runs, 1);
}
