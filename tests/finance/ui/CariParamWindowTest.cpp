/*
 * Drives the window of account groups and types against a temporary database and compares what its
 * widgets show with what is stored. One test walks a single clerk through adding and deleting; the
 * other puts a second clerk on another connection between the moment the window reads a group and
 * the moment it saves it. A scripted message box takes the place of the real one, so the tests can
 * check which texts the clerk gets and that some steps show none.
 */
#include "core/StoredState.h"
#include "db/Database.h"
#include "db/Query.h"
#include "finance/FinanceBuilders.h"
#include "finance/ui/CariParamUn.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>

// One window is used from start to end, so the steps build on each other: the type stored in the
// middle is the one an account then uses, and the group from the beginning is deleted at the end.
TEST(CariParamWindow, GroupsAndTypesAreStoredAsTheyAreEnteredAndAUsedTypeStays)
{
    TempDatabase t;
    ScriptedMessageBox box;
    TCariParamFrm w(t.tr());
    QSignalSpy closed(&w, &TCariParamFrm::moduleClosed);

    w.appendGroup();
    w.groupName()->setText(QStringLiteral("BAYİLER"));
    // The stored number is the list position plus one: index 2 becomes SFGRUBU 3, which the group
    // list shows as SF3.
    w.priceList()->setCurrentIndex(2);
    w.saveGroup();
    QList<finance::CariGroup> groups = finance::CariParams::groups(t.tr());
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].SFGRUBU, 3);
    EXPECT_EQ(w.groupList()->item(0, 2)->text(), QStringLiteral("SF3"));
    EXPECT_TRUE(box.calls().isEmpty()); // no success message for groups

    w.appendType();
    // Setting the cell's text is enough to store the type, with no save call, and the name is put
    // in capitals on the way.
    w.typeGrid()->item(0, 0)->setText(QStringLiteral("banka"));
    const QList<finance::CariType> types = finance::CariParams::types(t.tr());
    ASSERT_EQ(types.size(), 1);
    EXPECT_EQ(types[0].TIPI, QStringLiteral("BANKA"));

    // An account of this type now exists, so the deletion below must fail with a message and leave
    // the type in place.
    fin::cari(t.tr(), QStringLiteral("ZİRAAT"), types[0].REFNO);
    // deleteType works on the grid's current row, so the row has to be chosen first.
    w.typeGrid()->setCurrentCell(0, 0);
    w.deleteType();
    EXPECT_TRUE(box.last().Msg.startsWith(QStringLiteral("SİLME İŞLEMİNDE HATA :")));
    EXPECT_EQ(finance::CariParams::types(t.tr()).size(), 1);

    w.deleteGroup();
    EXPECT_TRUE(finance::CariParams::groups(t.tr()).isEmpty());

    w.accept();
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.first().first().toString(), QStringLiteral("CariParamFrm"));
}

// Clerk A has the group TOPTAN on screen; clerk B, on a connection of its own, changes its
// note or deletes it. A types a note into the group's field and clicks "&Kaydet": refused
// naming the group, B's work stays as B left it, and A's typing stays in the field. Opened
// again, A's save goes through.
TEST(CariParamWindow, AGroupAnotherClerkChangedMeanwhileIsNotWrittenOver)
{
    const struct
    {
        const char* name;
        // What clerk B does, run in a transaction of B's own.
        std::function<void(db::Transaction&, int group)> b;
        const char* storedAfterB; // the group's note, empty when it is gone
    } cases[] = {
        {"B changes the note",
         [](db::Transaction& tr, int group) {
             // B reads the group anew before changing it, so B's own save starts from the current
             // state and is not refused.
             for (finance::CariGroup g : finance::CariParams::groups(tr))
                 if (g.REFNO == group) {
                     g.ACK = QStringLiteral("BAYİ");
                     finance::CariParams::saveGroup(tr, g);
                 }
         },
         "BAYİ"},
        {"B deletes the group",
         [](db::Transaction& tr, int group) {
             for (const finance::CariGroup& g : finance::CariParams::groups(tr))
                 if (g.REFNO == group)
                     finance::CariParams::removeGroup(tr, g.REFNO, g.loaded);
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDatabase t;
        ScriptedMessageBox box;
        // The 0 stands for a group not stored yet; saveGroup fills in the REFNO, which the query
        // and B's step use below.
        finance::CariGroup made{0, QStringLiteral("TOPTAN"), {}, 1};
        finance::CariParams::saveGroup(t.tr(), made);
        // Reads in a new transaction each time, so it sees what other connections have committed.
        // A group without a note gives "-" and a deleted group gives an empty text, which keeps
        // the two apart.
        const auto stored = [&] {
            db::Transaction fresh(t.db());
            const QString text = db::Query::scalar(fresh,
                                                   QStringLiteral("SELECT COALESCE(ACK, '-') "
                                                                  "FROM CRGRP WHERE REFNO = :R"),
                                                   {{QStringLiteral("R"), made.REFNO}})
                                     .toString();
            fresh.commit();
            return text;
        };
        // Uses real clicks and keys, so the focus and the button take part as they do for a clerk.
        // End puts the cursor behind the text already there: the note is added to, not replaced.
        const auto typeNoteAndSave = [](TCariParamFrm& w, const QString& note) {
            QTest::mouseClick(w.groupNote(), Qt::LeftButton);
            QWidget* field = QApplication::focusWidget();
            ASSERT_EQ(field, w.groupNote());
            QTest::keyClick(field, Qt::Key_End);
            QTest::keyClicks(field, note);
            for (QPushButton* b : w.findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("&Kaydet"))
                    QTest::mouseClick(b, Qt::LeftButton);
        };

        TCariParamFrm w(t.tr());
        w.show();
        w.activateWindow();
        // Without an active window there is no focus widget, and the typing could not start.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // A's window has read the group by now. This has to come before B's step, or there would
        // be nothing outdated to refuse.
        ASSERT_EQ(w.groupName()->text(), QStringLiteral("TOPTAN"));
        {
            // The block closes B's transaction and connection before A saves, so A meets finished
            // work and not a lock.
            db::Database otherDb;
            otherDb.attach(t.params());
            db::Transaction other(otherDb);
            c.b(other, made.REFNO);
            other.commit();
        }
        const QString afterB = *c.storedAfterB ? QString::fromUtf8(c.storedAfterB) : QString();
        ASSERT_EQ(stored(), afterB);

        typeNoteAndSave(w, QStringLiteral("ANKARA"));
        EXPECT_EQ(box.last().Msg,
                  core::changedMeanwhileMessage(QStringLiteral("TOPTAN CARİ GRUBU")));
        EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
        EXPECT_EQ(stored(), afterB);
        EXPECT_EQ(w.groupNote()->text(), QStringLiteral("ANKARA"));
        EXPECT_EQ(w.groupName()->text(), QStringLiteral("TOPTAN"));
        // A deleted group cannot be opened again, so the second half applies only to the changed
        // note.
        if (afterB.isEmpty())
            continue;

        // Opened again, the clerk's saves follow one another.
        box.clear();
        TCariParamFrm again(t.tr());
        again.show();
        again.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&again));
        typeNoteAndSave(again, QStringLiteral(" ANKARA"));
        // Saved from the same window without opening it again. The window has to take over the new
        // state after its own save, or it would refuse this one as somebody else's change.
        typeNoteAndSave(again, QStringLiteral(" MERKEZ"));
        EXPECT_TRUE(box.calls().isEmpty()) << box.last().Msg.toStdString();
        EXPECT_EQ(stored(), QStringLiteral("BAYİ ANKARA MERKEZ"));
    }
}
