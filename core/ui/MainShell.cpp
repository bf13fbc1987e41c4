/*
 * Shows the session's company, period, working date and user, connects the system database on
 * opening and ends the session row on closing. The labels are filled once, so the session must be
 * complete before the window is created.
 */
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
    const core::Session& s = core::session();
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
    if (core::dm) {
        try {
            core::dm->ConnectSystemDB();
        } catch (const db::DbError& e) {
            core::showError(e);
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
    if (ended_ || !core::dm)
        return;
    // Set before the work, so a second close event does not repeat it even if the first attempt
    // failed.
    ended_ = true;
    try {
        if (!core::dm->RavoSysDB.isConnected())
            core::dm->ConnectSystemDB();
        core::endSessionRow(core::dm->RavoSysTR);
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    // Stands outside the try block, so the databases are disconnected even when the session row
    // could not be ended.
    core::dm->DisconnectAll();
}
