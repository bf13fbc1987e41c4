// The keys of lists and of list boxes in grid cells, as a clerk presses them: in a cell's list
// box Up and Down move between rows and change no choice (whether the box is the cell's own or
// its open editor), the list opened with Alt+Down and the first letters still choose; a list
// whose row opens on a double-click opens it on Enter and Space, a folder tree whose rows open
// nothing lets Enter move on, and a dialog the window opens itself gets the same keys.
#include "platform/ui/EnterTableWidget.h"
#include "platform/ui/WindowKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QStringList kChoices = {QString(), QStringLiteral("DENİZ TOPTAN"), QStringLiteral("NAKLİYE"),
                              QStringLiteral("YILDIZ")};

void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), modifiers);
    QCoreApplication::processEvents();
}

void show(QWidget* window)
{
    window->resize(500, 300);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// A voucher-like grid: each row an account box and an amount cell, the boxes chosen 1, 2, 3.
struct BoxGrid
{
    BoxGrid()
    {
        auto* layout = new QVBoxLayout(window.get());
        grid = new EnterTableWidget(0, 2, window.get());
        layout->addWidget(grid);
        for (int row = 0; row < 3; ++row) {
            grid->insertRow(row);
            auto* box = new QComboBox;
            box->addItems(kChoices);
            box->setCurrentIndex(row + 1);
            grid->setCellWidget(row, 0, box);
            grid->setItem(row, 1, new QTableWidgetItem(QStringLiteral("99,99")));
        }
    }
    QComboBox* box(int row) const { return qobject_cast<QComboBox*>(grid->cellWidget(row, 0)); }
    QList<int> chosen() const
    {
        return {box(0)->currentIndex(), box(1)->currentIndex(), box(2)->currentIndex()};
    }

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    EnterTableWidget* grid = nullptr;
};

TEST(CellListBox, UpAndDownMoveBetweenRowsAndChangeNoChoice)
{
    BoxGrid g;
    show(g.window.get());
    const QList<int> before = g.chosen();
    g.grid->setCurrentCell(1, 0);
    g.box(1)->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Down);
    EXPECT_EQ(g.chosen(), before) << "Down changed a stored choice";
    EXPECT_EQ(g.grid->currentRow(), 2);
    EXPECT_EQ(QApplication::focusWidget(), g.box(2)) << "the row reached takes the keyboard";
    key(Qt::Key_Down); // past the last row: nowhere to go, nothing chosen
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    key(Qt::Key_PageDown);
    key(Qt::Key_PageUp);
    EXPECT_EQ(g.chosen(), before) << "an arrow changed a stored choice";
    EXPECT_EQ(g.grid->currentRow(), 0);
    EXPECT_EQ(QApplication::focusWidget(), g.box(0));
    // From the amount cell into the box column the box takes the keyboard: letters choose.
    g.grid->setCurrentCell(0, 1);
    g.grid->setFocus();
    key(Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), g.box(0));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Y"));
    EXPECT_EQ(g.box(0)->currentText(), QStringLiteral("YILDIZ")) << "the first letters choose";
    // The list opened with Alt+Down: Down there moves the choice and Enter takes it.
    key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(g.box(0)->view()->isVisible());
    key(Qt::Key_Up);
    key(Qt::Key_Return);
    EXPECT_EQ(g.box(0)->currentText(), QStringLiteral("NAKLİYE"));
}

TEST(CellListBox, TheWheelOverABoxChangesNoChoice)
{
    BoxGrid g;
    show(g.window.get());
    const QList<int> before = g.chosen();
    QWheelEvent wheel(QPointF(5, 5), g.box(1)->mapToGlobal(QPointF(5, 5)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(g.box(1), &wheel);
    EXPECT_EQ(g.chosen(), before);
}

// A grid whose list box is the editor a cell opens (a delegate's).
class BoxEditor : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override
    {
        auto* box = new QComboBox(parent);
        box->addItems(kChoices);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(editor);
        box->setCurrentIndex(box->findText(index.data().toString()));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
};

TEST(CellListBox, AnOpenEditorsBoxGivesUpAndDownToTheGrid)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new EnterTableWidget(3, 1, &window);
    layout->addWidget(grid);
    grid->setItemDelegate(new BoxEditor(grid));
    for (int row = 0; row < 3; ++row)
        grid->setItem(row, 0, new QTableWidgetItem(kChoices.at(row + 1)));
    show(&window);
    grid->setFocus();
    grid->setCurrentCell(0, 0);
    key(Qt::Key_F2);
    ASSERT_TRUE(qobject_cast<QComboBox*>(QApplication::focusWidget()));
    key(Qt::Key_Down);
    EXPECT_EQ(grid->item(0, 0)->text(), kChoices.at(1)) << "Down changed the cell's choice";
    EXPECT_EQ(grid->item(1, 0)->text(), kChoices.at(2));
    EXPECT_EQ(grid->currentRow(), 1);
}

// What a list opened, a row at a time.
struct ListWindow
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QList<int> opened;
};

TEST(ListKeys, EnterAndSpaceOpenTheRowADoubleClickOpens)
{
    ListWindow w;
    auto* layout = new QVBoxLayout(w.window.get());
    auto* list = new QTableWidget(3, 2, w.window.get());
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(list);
    QObject::connect(list, &QTableWidget::cellDoubleClicked,
                     [&](int row, int) { w.opened << row; });
    setUpWindowKeys(w.window.get());
    show(w.window.get());
    list->setFocus();
    list->setCurrentCell(1, 0);
    key(Qt::Key_Return);
    list->setCurrentCell(2, 1);
    key(Qt::Key_Enter, Qt::KeypadModifier);
    key(Qt::Key_Space);
    EXPECT_EQ(w.opened, (QList<int>{1, 2, 2}));
}

TEST(ListKeys, AListOfTicksKeepsSpaceAndSeveralChosenRowsStayTheWindows)
{
    ListWindow w;
    auto* layout = new QVBoxLayout(w.window.get());
    auto* list = new QListWidget(w.window.get());
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    layout->addWidget(list);
    list->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    QObject::connect(list, &QListWidget::itemDoubleClicked,
                     [&](QListWidgetItem* item) { w.opened << list->row(item); });
    setUpWindowKeys(w.window.get());
    show(w.window.get());
    list->setFocus();
    list->setCurrentRow(0);
    key(Qt::Key_Space); // a choice more, not an opening
    EXPECT_TRUE(w.opened.isEmpty());
    list->item(1)->setSelected(true);
    list->item(0)->setSelected(true);
    key(Qt::Key_Return);
    EXPECT_TRUE(w.opened.isEmpty()) << "two rows chosen: Enter took only the one under the cursor";
    list->clearSelection();
    list->setCurrentRow(2);
    key(Qt::Key_Return);
    EXPECT_EQ(w.opened, QList<int>{2});
}

TEST(ListKeys, EnterInATreeThatOpensNothingMovesOnToTheNextList)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* folders = new QTreeWidget(&window);
    folders->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("Raporlar")}));
    auto* files = new QListWidget(&window);
    files->addItem(QStringLiteral("Fatura.FRF"));
    int opened = 0;
    QObject::connect(files, &QListWidget::itemDoubleClicked, [&] { ++opened; });
    layout->addWidget(folders);
    layout->addWidget(files);
    setUpWindowKeys(&window);
    show(&window);
    folders->setFocus();
    folders->setCurrentItem(folders->topLevelItem(0));
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), files);
    files->setCurrentRow(0);
    key(Qt::Key_Return);
    EXPECT_EQ(opened, 1);
}

// A picker the window builds and runs with its own exec(): its list opens on Enter and Enter
// in its box moves on.
TEST(ListKeys, APickerTheWindowRunsItselfGetsTheWindowsKeys)
{
    QWidget window;
    setUpWindowKeys(&window);
    show(&window);
    QDialog picker(&window);
    auto* layout = new QVBoxLayout(&picker);
    auto* account = new QLineEdit(&picker);
    auto* note = new QLineEdit(&picker);
    auto* list = new QTableWidget(2, 1, &picker);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(account);
    layout->addWidget(note);
    layout->addWidget(list);
    int picked = -1;
    QObject::connect(list, &QTableWidget::cellDoubleClicked, &picker, [&](int row, int) {
        picked = row;
        picker.accept();
    });
    QWidget* afterEnter = nullptr;
    QTimer::singleShot(50, &picker, [&] {
        picker.activateWindow();
        if (!QTest::qWaitForWindowActive(&picker))
            return picker.reject();
        account->setFocus();
        QTest::keyClick(account, Qt::Key_Return);
        afterEnter = QApplication::focusWidget();
        list->setFocus();
        list->setCurrentCell(1, 0);
        QTest::keyClick(list, Qt::Key_Return);
        if (picker.isVisible())
            picker.reject();
    });
    picker.exec();
    EXPECT_EQ(afterEnter, note) << "Enter in the picker's box moved on";
    EXPECT_EQ(picked, 1);
}

// Enter from a box to a check box shows the focus frame as Tab does: the window is told the
// keyboard moved the focus, which the style asks before it draws the frame.
TEST(EnterFocusFrame, FocusLandingByEnterIsShownAsByTab)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* name = new QLineEdit(&window);
    auto* approved = new QCheckBox(QStringLiteral("Onay"), &window);
    layout->addWidget(name);
    layout->addWidget(approved);
    setUpWindowKeys(&window);
    show(&window);
    name->setFocus(Qt::MouseFocusReason);
    ASSERT_FALSE(window.testAttribute(Qt::WA_KeyboardFocusChange));
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), approved);
    EXPECT_TRUE(window.testAttribute(Qt::WA_KeyboardFocusChange));
}

} // namespace
