#pragma once
// The application object of every program. It is the safety net: an error that escapes a
// slot or an event handler is shown ("Hata :" and its text) and the window stays usable; a
// lost connection is told once and taken up again or the program ends in order. It also
// takes the termination signals back from the Firebird client library: SIGTERM and SIGINT
// end the program in order (core/ProgramEnd). It speaks Turkish from the start, whatever the
// machine's language (platform/ApplicationSetup).
#include <QApplication>

class ProgramApplication : public QApplication
{
    Q_OBJECT
public:
    ProgramApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
