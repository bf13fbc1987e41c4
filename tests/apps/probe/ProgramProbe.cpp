// A program for the tests of the programs' conduct as real processes. It runs with the
// programs' application object: "ravo" and "ravon" run their start-up on the program folder
// given as the second argument, the probe typing ADMIN's password into the login; "bare"
// shows one window. It prints "READY" once the main window is up, then runs the commands it
// reads on standard input, one a line, and prints every message box as "MSG|<text>", taking
// the answer from an input line "answer yes|no|ok" while the box stays open.
#include "admin/ui/LogonUn.h"
#include "admin/ui/MainUn.h"
#include "admin/ui/RavonStart.h"
#include "admin/ui/dmUn.h"
#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/Refusal.h"
#include "core/dmUn.h"
#include "core/ui/LogonUnit.h"
#include "core/ui/MainUn.h"
#include "core/ui/ProgramApplication.h"
#include "core/ui/ProgramStart.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/TerminationSignal.h"
#include "support/TestInstallation.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <deque>
#include <signal.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

template <class Window> Window* visible()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* typed = qobject_cast<Window*>(w); typed && typed->isVisible())
            return typed;
    return nullptr;
}

QString mode;
std::deque<QString> commands;
QString answer;
QString toThrow;

void throwOne()
{
    if (toThrow == QLatin1String("db"))
        throw db::DbError(QStringLiteral("deneme hatası"));
    if (toThrow == QLatin1String("std"))
        throw std::runtime_error("std hatası");
    if (toThrow == QLatin1String("refusal"))
        throw core::RefusalError(QStringLiteral("BU İŞLEM YAPILAMAZ"), QStringLiteral("UYARI"));
    throw 42;
}

db::Transaction& workTransaction()
{
    if (mode == QLatin1String("ravon"))
        return ravon::dm->RavonTR;
    return core::dm->KondTR;
}

void run(const QString& command)
{
    if (command == QLatin1String("alive")) {
        say(QStringLiteral("ALIVE"));
    } else if (command == QLatin1String("click") || command.startsWith(QLatin1String("throw-"))) {
        // A click as the user makes it: the events go through the application object.
        toThrow = command.mid(6);
        const QString name =
            command == QLatin1String("click") ? QStringLiteral("Deneme") : QStringLiteral("Hatali");
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* button = w->findChild<QPushButton*>(name))
                QTest::mouseClick(button, Qt::LeftButton);
    } else if (command == QLatin1String("filedialog")) {
        // Qt's own file dialog over a folder with a subfolder: what its list and buttons say.
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("ALT"));
        QFileDialog dialog(nullptr, QStringLiteral("Dosya"), dir.path());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        auto* model = dialog.findChild<QFileSystemModel*>();
        QEventLoop loop;
        QObject::connect(model, &QFileSystemModel::directoryLoaded, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        dialog.show();
        loop.exec();
        // The kinds and dates of the entries come in after the names.
        const QModelIndex folder = model->index(dir.path());
        QElapsedTimer waited;
        waited.start();
        while ((model->rowCount(folder) == 0 ||
                model->index(0, 3, folder).data().toString().isEmpty() ||
                model->index(0, 2, folder).data().toString().isEmpty()) &&
               !waited.hasExpired(10000))
            QTest::qWait(20);
        QStringList texts;
        for (int r = 0; r < model->rowCount(folder); ++r)
            for (int c = 0; c < model->columnCount(folder); ++c)
                texts << model->index(r, c, folder).data().toString();
        for (int c = 0; c < model->columnCount(folder); ++c)
            texts << model->headerData(c, Qt::Horizontal).toString();
        for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
            texts << b->text() << b->toolTip();
        for (QLabel* l : dialog.findChildren<QLabel*>())
            texts << l->text();
        say(QStringLiteral("FILEDIALOG ") + texts.join(u'|'));
    } else if (command == QLatin1String("signals")) {
        say(db::terminationSignalsHeld() ? QStringLiteral("SIGNALS held")
                                         : QStringLiteral("SIGNALS lost"));
    } else if (command == QLatin1String("query")) {
        say(QStringLiteral("RAN query"));
        db::Query::scalar(workTransaction(), QStringLiteral("select count(*) from RDB$DATABASE"));
        say(QStringLiteral("DONE query"));
    } else if (command == QLatin1String("pending")) {
        // Written and never committed: the end must roll it back.
        db::Query::run(workTransaction(),
                       mode == QLatin1String("ravon")
                           ? QStringLiteral("insert into SIRKET (REFNO, UNVAN) "
                                            "values (987654, 'BEKLEYEN')")
                           : QStringLiteral("insert into STKGRP (REFNO, GRUPADI) "
                                            "values (987654, 'BEKLEYEN')"));
        say(QStringLiteral("DONE pending"));
    }
}

void runNext()
{
    if (commands.empty())
        return;
    const QString command = commands.front();
    commands.pop_front();
    run(command);
}

// Lines of standard input: answers go to the open message box, commands run one per event
// (each through the application's event delivery, as a slot of the program would).
void readInput(QSocketNotifier* notifier)
{
    static QByteArray buffer;
    char chunk[4096];
    const ssize_t n = ::read(0, chunk, sizeof chunk);
    if (n <= 0) {
        notifier->setEnabled(false);
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        return;
    }
    buffer.append(chunk, static_cast<int>(n));
    int end;
    while ((end = buffer.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(buffer.left(end)).trimmed();
        buffer.remove(0, end + 1);
        if (line.startsWith(QLatin1String("answer ")))
            answer = line.mid(7);
        else if (!line.isEmpty()) {
            commands.push_back(line);
            QTimer::singleShot(0, runNext);
        }
    }
}

int showMessage(const core::MsgBoxRequest& request)
{
    QString text = request.Msg;
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    // The caption first: the message line stays the last one a test waits for.
    say(QStringLiteral("CAPTION|") + request.Caption);
    say(QStringLiteral("MSG|") + text);
    // The box is modal: the program's events go on underneath while it is open.
    answer.clear();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&loop] {
        if (!answer.isEmpty())
            loop.quit();
    });
    poll.start(10);
    loop.exec();
    const QString given = answer;
    answer.clear();
    say(QStringLiteral("ANSWERED ") + given);
    if (given == QLatin1String("yes"))
        return core::mrYes;
    if (given == QLatin1String("no"))
        return core::mrNo;
    return core::mrOk;
}

// Types the password into the login and says when the main window is up.
template <class Logon, class Main> void driveLogin()
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        static bool typed = false;
        if (auto* logon = visible<Logon>(); logon && !typed) {
            typed = true;
            logon->EnterEdit2->setText(TestInstallation::adminPassword());
            logon->BitBtn1->click();
        } else if (visible<Main>()) {
            timer->stop();
            say(QStringLiteral("READY"));
        }
    });
    timer->start(20);
}

} // namespace

int main(int argc, char* argv[])
{
    // A probe left behind by a killed test would hold the engine's machine-wide lock and stall
    // every other test: it dies with its test and never outlives a few minutes.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::alarm(300);
    ProgramApplication app(argc, argv);
    if (argc < 2)
        return 2;
    mode = QString::fromLocal8Bit(argv[1]);
    if (argc > 2)
        core::setProgramFolder(QString::fromLocal8Bit(argv[2]));
    core::setMsgBoxHandler(showMessage);
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] { readInput(&input); });

    if (mode == QLatin1String("ravo")) {
        app.setApplicationName(QStringLiteral("Ravo"));
        driveLogin<TLogonFrm, TMainFrm>();
        return RunRavo([]() -> QWidget* { return new TMainFrm(MainFrmDatabases::of(*core::dm)); });
    }
    if (mode == QLatin1String("ravon")) {
        app.setApplicationName(QStringLiteral("Ravon"));
        driveLogin<ravon::TLogonFrm, ravon::TMainFrm>();
        return ravon::RunRavon(
            QDir(QString::fromLocal8Bit(argv[2])).filePath(QStringLiteral("PROJE_MUTEX.lock")));
    }
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("Deneme"), &window);
    button->setObjectName(QStringLiteral("Deneme"));
    QObject::connect(button, &QPushButton::clicked, [] { say(QStringLiteral("CLICKED")); });
    auto* failing = new QPushButton(QStringLiteral("Hatalı"), &window);
    failing->setObjectName(QStringLiteral("Hatali"));
    failing->move(0, 40);
    QObject::connect(failing, &QPushButton::clicked, throwOne);
    window.show();
    say(QStringLiteral("READY"));
    return app.exec();
}
