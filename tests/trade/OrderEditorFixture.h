#pragma once
// The order tests' fixture: a seeded company and an order editor with one line, for the rules
// without the window (tests/trade) and the windows over them (tests/trade/ui).
#include "OrderBuilders.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "support/TestPaths.h"
#include "trade/OrderEditor.h"

#include <gtest/gtest.h>

#include <memory>

namespace order_test {

class OrderEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = kDay;
        s = seed(db.tr());
        core::setProgramFolder(builtProgramDir());
    }
    void TearDown() override
    {
        core::setProgramFolder(QString());
        core::resetSession();
    }

    // A new order of the customer with one line of KALEM: 2 at 100.
    trade::OrderEditor& editorWithLine(int type = trade::order::kSales)
    {
        editor = std::make_unique<trade::OrderEditor>(db.tr(), type, core::CompanySettingsRecord());
        editor->refreshLookups();
        editor->newOrder(kDay);
        editor->header().CARIREFNO = s.customer;
        editor->header().EVRAKSERI = QStringLiteral("A");
        editor->seriesLeft();
        const int row = editor->appendLine();
        editor->chooseStock(row, s.kalem);
        editor->setQuantity(row, 2);
        editor->setPrice(row, 100);
        return *editor;
    }

    TempDatabase db;
    ScriptedMessageBox box;
    Seed s;
    std::unique_ptr<trade::OrderEditor> editor;
};

} // namespace order_test
