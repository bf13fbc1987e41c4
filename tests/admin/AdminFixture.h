#pragma once
// An installation (program folder, data folder with the system database) with the
// administration program's data module connected to it, and the scripted message box.
#include "admin/ui/AdminLinkCfg.h"
#include "admin/ui/dmUn.h"
#include "core/Session.h"
#include "db/Query.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestInstallation.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

class AdminFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installation = std::make_unique<TestInstallation>();
        ravon::ReadLinkCfg();
        dm = std::make_unique<ravon::Tdm>();
        dm->ConnectSystemDB();
    }
    void TearDown() override
    {
        dm.reset();
        installation.reset();
    }

    db::Transaction& tr() { return dm->RavonTR; }
    QString dataDir() const { return installation->dataDir(); }
    QString programDir() const { return installation->programDir(); }

    // Rows as another connection sees them (committed ones only).
    QList<QVariantMap> committed(const QString& sql, const QVariantMap& params = {})
    {
        DirectDatabase other(installation->demo().systemDatabase);
        return db::Query::rows(other.tr, sql, params);
    }

    ScriptedMessageBox box;
    std::unique_ptr<TestInstallation> installation;
    std::unique_ptr<ravon::Tdm> dm;
};
