// Test programs run with a QApplication (offscreen) so windows can be driven.
#include "core/ui/MsgBoxDialog.h"
#include "core/ui/TypedNumberBox.h"
#include "db/EngineSettings.h"
#include "platform/ui/ApplicationSetup.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    useTurkishSystemLocale();
    // The built program folder's engine settings, as the programs themselves use them.
    engine_settings::useEngineFolder(builtProgramDir() + QStringLiteral("/firebird"));
    QApplication app(argc, argv);
    // The programs' own start: Turkish locale and Qt's Turkish texts.
    setUpTurkishDesktop(app);
    core::setMsgBoxDialog(&showMsgBoxDialog);
    core::tellRefusedCellsInTurkish();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
