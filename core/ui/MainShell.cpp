#include "core/ui/MainShell.h"

#include "core/MainFrmSetup.h"
#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/dmUn.h"
#include "db/DbError.h"
#include "platform/ui/WindowOwnership.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>

MainShell::MainShell(QWidget* parent) : QMainWindow(parent)
{
    const Session& s = session();
    setObjectName(QStringLiteral("MainFrm"));
    setMainWindow(this);
    setWindowTitle(QStringLiteral("R.A.V.O. Ravo <") + s.FirmName + QStringLiteral(">"));
    resize(1000, 700);
    statusBar()->addWidget(new QLabel(QStringLiteral("Dönem"), this));
    statusBar()->addWidget(new QLabel(s.CurrentPeriod, this));
    statusBar()->addWidget(new QLabel(QStringLiteral("Tarih"), this));
    statusBar()->addWidget(new QLabel(
        QLocale(QLocale::Turkish, QLocale::Turkey).toString(s.WorkDate, QLocale::ShortFormat),
        this));
    statusBar()->addWidget(new QLabel(s.UserName, this), 1);
    if (dm) {
        try {
            dm->ConnectSystemDB();
        } catch (const DbError& e) {
            showError(e);
        }
    }
}

void MainShell::closeEvent(QCloseEvent* event)
{
    endSession();
    QMainWindow::closeEvent(event);
}

void MainShell::endSession()
{
    if (ended_ || !dm)
        return;
    ended_ = true;
    try {
        if (!dm->RavoSysDB.isConnected())
            dm->ConnectSystemDB();
        endSessionRow(dm->RavoSysTR);
    } catch (const DbError& e) {
        showError(e);
    }
    dm->DisconnectAll();
}
