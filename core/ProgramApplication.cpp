/*
 * Installs the program-wide hooks once QApplication exists, and stops exceptions from event
 * handlers before they unwind through Qt's event loop, which does not support that.
 */
#include "core/ProgramApplication.h"

#include "core/ProgramEnd.h"
#include "core/ReportMessages.h"
#include "core/SafetyNet.h"
#include "db/TerminationSignal.h"
#include "platform/ScreenFit.h"

ProgramApplication::ProgramApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    handTerminationSignalsTo([] { endProgramInOrder(); });
    routeReportMessagesToMsgBox();
    fitWindowsIntoScreen(this);
}

bool ProgramApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportEscapedError(std::current_exception());
    }
    // Reached only after an exception: the event counts as unhandled.
    return false;
}
