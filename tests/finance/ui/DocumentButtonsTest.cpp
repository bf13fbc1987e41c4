#include "finance/ui/FormParts.h"
#include "finance/ui/KeyChoices.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

// The document windows' button row: the captions in their order, none a default button, each
// running its own action, and "Tamam" closing the window.
TEST(DocumentButtons, EachButtonRunsItsActionAndTamamCloses)
{
    QWidget window;
    QStringList ran;
    const auto note = [&ran](const char* what) { return [&ran, what] { ran << what; }; };
    QHBoxLayout* row = makeDocumentButtons(
        &window, {note("new"), note("delete"), note("save"), note("cancel"), note("refresh")});
    window.setLayout(row);
    window.show();
    QStringList captions;
    QList<QPushButton*> buttons;
    for (int i = 0; i < row->count(); ++i)
        if (auto* b = qobject_cast<QPushButton*>(row->itemAt(i)->widget())) {
            captions << b->text();
            buttons << b;
            EXPECT_FALSE(b->autoDefault()) << b->text().toStdString();
        }
    EXPECT_EQ(captions, (QStringList{"&Yeni", "&Sil", "&Kaydet", "Vazgeç", "Yenile", "Tamam"}));
    ASSERT_EQ(buttons.size(), 6);
    EXPECT_EQ(buttons[2]->objectName(), QStringLiteral("SaveButton"));
    for (int i = 0; i < 5; ++i)
        buttons[i]->click();
    EXPECT_EQ(ran, (QStringList{"new", "delete", "save", "cancel", "refresh"}));
    EXPECT_TRUE(window.isVisible());
    buttons[5]->click();
    EXPECT_FALSE(window.isVisible());
}

// A voucher grid row: the key box in its column with an empty first choice, text cells in the
// others, and a choice made in the box reported.
TEST(DocumentButtons, VoucherRowsHaveAKeyBoxAndTextCells)
{
    QTableWidget grid(0, 3);
    int changes = 0;
    QComboBox* box = appendKeyChoiceRow(&grid, 1, {{7, QStringLiteral("KIRA")}, {9, "YAKIT"}},
                                        [&changes] { ++changes; });
    ASSERT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.cellWidget(0, 1), box);
    EXPECT_NE(grid.item(0, 0), nullptr);
    EXPECT_EQ(grid.item(0, 1), nullptr);
    EXPECT_NE(grid.item(0, 2), nullptr);
    EXPECT_EQ(chosenKey(box), 0);
    EXPECT_EQ(changes, 0);
    box->setCurrentIndex(2);
    EXPECT_EQ(chosenKey(box), 9);
    EXPECT_EQ(changes, 1);
}
