#pragma once
// Ravon's menu with its windows registered as the program registers them, for the tests that
// run every item of it; the openers registered before a test come back after it.
#include "admin/AdminFixture.h"
#include "admin/ui/MainUn.h"
#include "admin/ui/RavonStart.h"

#include <QHash>

class AdminMenuFixture : public AdminFixture
{
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        ravon::dm = AdminFixture::dm.get();
        // The openers are the process's: the ones before this test come back after it.
        for (const ravon::AdminMenuItem& item : ravon::adminMenuItems())
            previous_.insert(item.windowClass, ravon::adminWindowOpener(item.windowClass));
        ravon::registerAdminWindows();
    }
    void TearDown() override
    {
        for (auto it = previous_.cbegin(); it != previous_.cend(); ++it)
            ravon::registerAdminWindow(it.key(), it.value());
        ravon::dm = nullptr;
        AdminFixture::TearDown();
    }

    QHash<QString, ravon::AdminWindowOpener> previous_;
};
