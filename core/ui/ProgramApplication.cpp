#include "core/ui/ProgramApplication.h"

#include "core/ProgramEnd.h"
#include "core/SafetyNet.h"
#include "core/ui/MsgBoxDialog.h"
#include "core/ui/ReportMessages.h"
#include "core/ui/TypedNumberBox.h"
#include "db/TerminationSignal.h"
#include "platform/ui/ApplicationSetup.h"
#include "platform/ui/ScreenFit.h"

// The machine's locale is taken as Turkish before the application object reads it; then the
// Turkish locale and Qt's Turkish texts, whatever the machine is set to.
ProgramApplication::ProgramApplication(int& argc, char** argv)
    : QApplication((useTurkishSystemLocale(), argc), argv)
{
    setUpTurkishDesktop(*this);
    db::handTerminationSignalsTo([] { core::endProgramInOrder(); });
    core::setMsgBoxDialog(&showMsgBoxDialog);
    core::tellRefusedCellsInTurkish();
    routeReportMessagesToMsgBox();
    fitWindowsIntoScreen(this);
}

bool ProgramApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        core::reportEscapedError(std::current_exception());
    }
    return false;
}
