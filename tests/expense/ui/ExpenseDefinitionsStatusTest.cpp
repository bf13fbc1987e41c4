// The expense groups and items window writes each row as it is left: the line under the
// grids tells how the last write went.
#include "core/Session.h"
#include "db/Query.h"
#include "expense/ui/GiderTanitUn.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"

#include <QTableWidget>
#include <gtest/gtest.h>

TEST(ExpenseDefinitionsStatus, EachRowWrittenOrDeletedIsTold)
{
    core::resetSession();
    core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    TempDatabase t;
    ScriptedMessageBox box;
    TGiderTanitFrm w(t.tr());
    EXPECT_TRUE(w.statusText().isEmpty());
    QTableWidget* groups = w.groupGrid();
    groups->item(groups->rowCount() - 1, 0)->setText(QStringLiteral("KİRA"));
    EXPECT_EQ(db::Query::scalar(t.tr(), QStringLiteral("select count(*) from GIDERGRP")).toInt(),
              1);
    EXPECT_EQ(w.statusText(), QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));

    box.answer(core::mrYes);
    EXPECT_TRUE(w.deleteGroupRow(0));
    EXPECT_EQ(db::Query::scalar(t.tr(), QStringLiteral("select count(*) from GIDERGRP")).toInt(),
              0);
    EXPECT_EQ(w.statusText(), QStringLiteral("SİLME İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    core::resetSession();
}
