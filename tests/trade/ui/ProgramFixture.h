#pragma once
// The program as the main window runs it, for the tests that go through its menu: a session of
// firm 1 on a working day with its program folder, the program's windows registered and the
// data module on a company database and the system database. Each test seeds its company in
// between; the module windows it left open are closed at its end.
#include "core/DocumentSeries.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/dmUn.h"
#include "core/ui/ModuleRegistry.h"
#include "support/TempDatabase.h"
#include "trade/ui/ProgramWindows.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class ProgramFixture : public ::testing::Test
{
protected:
    // A fresh session of firm 1 working on the day, its program files in the folder.
    core::Session& startSession(const QDate& day)
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::setProgramFolder(folder.path());
        core::Session& s = core::session();
        s.WorkDate = day;
        s.FirmRefNo = 1;
        return s;
    }

    // The program's windows registered and the data module on the two databases.
    void attachProgram()
    {
        registerProgramWindows();
        data.KondDB.attach(db.params());
        data.RavoSysDB.attach(sys.params());
        core::dm = &data;
    }

    static void closeModules()
    {
        for (const ModuleRegistry::Row& row : formtmp().rows())
            delete row.window.data();
        formtmp().clear();
    }

    void endSession()
    {
        core::EvrSeri().close();
        core::dm = nullptr;
        core::setProgramFolder(QString());
        core::resetSession();
    }

    QTemporaryDir folder;
    TempDatabase db;
    TempDatabase sys{QStringLiteral("SABSYS.GDB")};
    core::Tdm data;
};
