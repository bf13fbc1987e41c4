// Test programs run with a QApplication (offscreen) so windows can be driven.
#include "platform/ApplicationSetup.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    useTurkishSystemLocale();
    QApplication app(argc, argv);
    // The programs' own start: Turkish locale and Qt's Turkish texts.
    setUpTurkishDesktop(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
