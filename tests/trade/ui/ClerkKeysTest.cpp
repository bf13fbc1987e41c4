// The keys a clerk presses in the grids, lists and document windows of the menu, typed as a
// clerk types them: an arrow in a grid cell's list box moves between rows and changes no stored
// account or material, a list opens its row on Enter as on a double-click, a document's typed
// work is not left without a question, the expense groups and items are typed end to end.
#include "trade/ui/KeyConventionsTable.h"
#include "trade/ui/TypedGridCases.h"

#include "core/ui/UnsavedTyping.h"
#include "finance/LedgerDocKind.h"
#include "platform/ui/DataGrid.h"
#include "stock/ProductionSaleHook.h"
#include "stock/StockDocKind.h"
#include "support/InputWalk.h"
#include "trade/TradeBuilders.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTableWidget>

#include <cstdio>

using namespace typedgrid;
using namespace keyconventions;

namespace {

void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), k, m);
    Clerk::settle();
}

// The list boxes the grids of the window show in their cells.
QList<QPointer<QComboBox>> cellBoxes(QWidget* window)
{
    QList<QPointer<QComboBox>> boxes;
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        if (view->window() != window || !view->isVisibleTo(window))
            continue;
        for (QComboBox* box :
             view->viewport()->findChildren<QComboBox*>(Qt::FindDirectChildrenOnly))
            if (box->isVisibleTo(window))
                boxes << box;
    }
    return boxes;
}

// What every grid of the window shows and holds: its cells' texts and its list boxes' choices.
QStringList shownInGrids(QWidget* window)
{
    QStringList shown;
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        if (view->window() != window || !view->isVisibleTo(window) || !view->model())
            continue;
        QAbstractItemModel* model = view->model();
        for (int r = 0; r < model->rowCount(view->rootIndex()); ++r)
            for (int c = 0; c < model->columnCount(view->rootIndex()); ++c) {
                const QModelIndex index = model->index(r, c, view->rootIndex());
                const auto* box = qobject_cast<QComboBox*>(view->indexWidget(index));
                shown << (box ? box->currentText() : index.data().toString());
            }
    }
    return shown;
}

std::vector<WindowCase> windowsWithGrids()
{
    std::vector<WindowCase> out;
    for (const WindowCase& c : windowCases())
        if (*c.grids)
            out.push_back(c);
    return out;
}

class EveryListCell : public ::testing::TestWithParam<WindowCase>
{
};

} // namespace

// In every grid of every window, on every list box a cell shows: Down, Up and Down again, the
// list not opened, change nothing the grid shows or holds.
TEST_P(EveryListCell, UpAndDownWithoutOpeningItChangeNothing)
{
    const WindowCase& c = GetParam();
    MenuWindows menu;
    menu.closer.start();
    ASSERT_TRUE(menu.everyWindowCanOpen());
    const QString command = QString::fromLatin1(c.command);
    QWidget* w = menu.open(command);
    if (!w)
        FAIL() << c.command << " declined to open here";
    GridRun run{menu, Clerk(w)};
    for (const PageOpening& opening : pageOpenings())
        if (command == QLatin1String(opening.command))
            opening.step(run);
    QStringList faults;
    QSet<QComboBox*> walked;
    throughEveryPage(
        w,
        [&] {
            for (const QPointer<QComboBox>& box : cellBoxes(w)) {
                if (!box || walked.contains(box))
                    continue;
                walked.insert(box);
                const QStringList before = shownInGrids(w);
                const QString was = box->currentText();
                box->setFocus(Qt::TabFocusReason);
                Clerk::settle();
                for (Qt::Key k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Down, Qt::Key_Up})
                    key(k);
                if (shownInGrids(w) != before)
                    faults << QStringLiteral("the list box showing \"%1\": an arrow changed the "
                                             "grid")
                                  .arg(was);
            }
        },
        menu.box);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    std::printf("[ walked ] %s: %d list cells\n", c.command, int(walked.size()));
}

INSTANTIATE_TEST_SUITE_P(Menu, EveryListCell, ::testing::ValuesIn(windowsWithGrids()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return std::string(info.param.name);
                         });

namespace {

// Whether the window listens to a signal of the list (asked through a member pointer).
struct SignalListeners : QObject
{
    static bool connected(const QObject* object, const QMetaMethod& signal)
    {
        return (object->*(&SignalListeners::isSignalConnected))(signal);
    }
};

// The row of the list opens something on a double-click: the window listens to it.
bool opensOnDoubleClick(const QAbstractItemView* list)
{
    if (qobject_cast<const QTableWidget*>(list))
        return SignalListeners::connected(
                   list, QMetaMethod::fromSignal(&QTableWidget::cellDoubleClicked)) ||
               SignalListeners::connected(
                   list, QMetaMethod::fromSignal(&QTableWidget::itemDoubleClicked));
    if (qobject_cast<const QListWidget*>(list))
        return SignalListeners::connected(list,
                                          QMetaMethod::fromSignal(&QListWidget::itemDoubleClicked));
    return SignalListeners::connected(list,
                                      QMetaMethod::fromSignal(&QAbstractItemView::doubleClicked));
}

class EveryList : public ::testing::TestWithParam<WindowCase>
{
};

} // namespace

// Every list of every window whose row opens on a double-click opens it on Enter: Enter on its
// first row does what the double-click does (the window's own answer to the double-click runs).
// The typed grids and the DataGrid lists keep their own Enter (the grids move on, the DataGrid
// opens its row itself); lists whose rows open nothing are printed with that reason.
TEST_P(EveryList, EnterOpensWhatADoubleClickOpens)
{
    const WindowCase& c = GetParam();
    MenuWindows menu;
    menu.closer.start();
    ASSERT_TRUE(menu.everyWindowCanOpen());
    const QString command = QString::fromLatin1(c.command);
    QPointer<QWidget> w = menu.open(command);
    if (!w)
        FAIL() << c.command << " declined to open here";
    QStringList faults, opened, leftOut;
    QSet<QAbstractItemView*> walked;
    throughEveryPage(
        w,
        [&] {
            for (QAbstractItemView* list : w->findChildren<QAbstractItemView*>()) {
                if (!w || walked.contains(list) || list->window() != w || !list->isVisibleTo(w) ||
                    !list->model() || list->model()->rowCount() == 0 ||
                    (list->editTriggers() & QAbstractItemView::AnyKeyPressed) ||
                    qobject_cast<DataGrid*>(list->parentWidget()))
                    continue;
                walked.insert(list);
                auto* table = qobject_cast<QTableView*>(list);
                const QString name = table ? gridName(table) : inputwalk::describe(list);
                if (!opensOnDoubleClick(list)) {
                    leftOut << name;
                    continue;
                }
                QSignalSpy opening(list, &QAbstractItemView::doubleClicked);
                list->setFocus(Qt::TabFocusReason);
                list->setCurrentIndex(list->model()->index(0, 0));
                QTest::keyClick(list, Qt::Key_Return);
                Clerk::settle();
                if (opening.count() != 1)
                    faults << name + QStringLiteral(": Enter did not open its row");
                else
                    opened << name;
                if (!w || !w->isVisible())
                    return;
            }
        },
        menu.box);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    for (const QString& list : opened)
        std::printf("[ opens on Enter ] %s/%s\n", c.command, qPrintable(list));
    for (const QString& list : leftOut)
        std::printf("[ left out ] %s/%s: nothing opens on a double-click\n", c.command,
                    qPrintable(list));
}

INSTANTIATE_TEST_SUITE_P(Menu, EveryList, ::testing::ValuesIn(windowCases()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return std::string(info.param.name);
                         });

namespace {

class ClerkKeys : public ::testing::Test
{
protected:
    void SetUp() override { menu.closer.start(); }
    MenuWindows menu;
};

} // namespace

// The debit voucher typed by keyboard, then back to the account cell with Shift+Tab and Down
// and Up pressed there and on the empty new row: the voucher stores the account typed and no
// row for the empty one.
TEST_F(ClerkKeys, AnArrowInTheVouchersAccountCellChangesNoAccount)
{
    const int other = trade_build::account(menu.db.tr(), QStringLiteral("YILDIZ"), 1);
    menu.db.tr().commitRetaining();
    ASSERT_GT(other, 0);
    QWidget* w = menu.open(QStringLiteral("BorcDekontFrm"));
    ASSERT_NE(w, nullptr);
    Clerk clerk(w);
    ASSERT_TRUE(clerk.type(QStringLiteral("EVRAKSERI"), QStringLiteral("A")));
    const QString grid = QStringLiteral("DekontGrid");
    ASSERT_TRUE(clerk.cell(grid, 0, QStringLiteral("Cari Ünvanı"), QStringLiteral("ALICI")));
    ASSERT_TRUE(clerk.cell(grid, 0, QStringLiteral("Açıklama"), QStringLiteral("NAKLİYE")));
    ASSERT_TRUE(
        clerk.cell(grid, 0, QStringLiteral("Borç"), QStringLiteral("99,99"), Qt::Key_unknown));
    QTableView* view = clerk.grid(grid);
    const int account = clerk.column(view, QStringLiteral("Cari Ünvanı"));
    // Back to the account cell as the clerk does, whatever took the keyboard on the way.
    for (int i = 0; i < 4 && view->currentIndex().column() != account; ++i)
        key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(view->currentIndex().column(), account);
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Down, Qt::Key_Up})
        key(k);
    auto* box = qobject_cast<QComboBox*>(view->indexWidget(view->model()->index(0, account)));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), QStringLiteral("ALICI"));
    ASSERT_TRUE(clerk.press(QStringLiteral("Kaydet")));
    EXPECT_EQ(menu.stored(QStringLiteral("select count(*) as A from CARIHAREKET")), "1")
        << menu.box.texts().join(u'\n').toStdString();
    EXPECT_EQ(menu.stored(QStringLiteral("select CARIREFNO as A, ACK as B, BORC as C from "
                                         "CARIHAREKET")),
              QStringLiteral("%1 NAKLİYE 99.99").arg(menu.rows.account).toStdString());
}

// The voucher list (F6): Enter on the chosen row opens the voucher, as a double-click does.
TEST_F(ClerkKeys, TheVoucherListOpensItsRowOnEnter)
{
    QWidget* w = menu.open(QStringLiteral("BorcDekontFrm"));
    ASSERT_NE(w, nullptr);
    Clerk clerk(w);
    ASSERT_TRUE(clerk.type(QStringLiteral("EVRAKSERI"), QStringLiteral("A")));
    const QString grid = QStringLiteral("DekontGrid");
    ASSERT_TRUE(clerk.cell(grid, 0, QStringLiteral("Cari Ünvanı"), QStringLiteral("ALICI")));
    ASSERT_TRUE(clerk.cell(grid, 0, QStringLiteral("Açıklama"), QStringLiteral("NAKLİYE")));
    ASSERT_TRUE(clerk.cell(grid, 0, QStringLiteral("Borç"), QStringLiteral("99,99")));
    ASSERT_TRUE(clerk.press(QStringLiteral("Kaydet")));
    auto* number = clerk.find<QLineEdit>(QStringLiteral("EVRAKNO"));
    ASSERT_NE(number, nullptr);
    const QString saved = number->text();
    ASSERT_FALSE(saved.isEmpty());
    // A new voucher, then the list.
    ASSERT_TRUE(clerk.press(QStringLiteral("Yeni")));
    ASSERT_NE(number->text(), saved);
    menu.closer.stop();
    bool listShown = false;
    int waits = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || listShown)
            return;
        // Looked at once the window system has made it active, as the clerk sees it.
        if (!modal->isActiveWindow() && ++waits < 50)
            return;
        listShown = true;
        auto* list = modal->findChild<QTableWidget*>();
        if (!list || list->rowCount() == 0) {
            modal->close();
            return;
        }
        list->setFocus();
        list->setCurrentCell(0, 0);
        QTest::keyClick(list, Qt::Key_Return);
        if (modal->isVisible())
            modal->close();
    });
    timer.start(20);
    key(Qt::Key_F6);
    EXPECT_TRUE(listShown);
    EXPECT_EQ(number->text(), saved) << "Enter in the list opened the voucher";
}

// The order typed and not saved: Esc asks, "Hayır" answering Enter; on "Hayır" the order
// stays with what was typed, on "Evet" the window goes.
TEST_F(ClerkKeys, EscOnATypedOrderAsksBeforeLeavingIt)
{
    menu.closer.stop();
    QStringList faults;
    bool walked = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || walked || !w->isActiveWindow())
            return;
        walked = true;
        QTableView* view = nullptr;
        for (QTableView* v : w->findChildren<QTableView*>())
            if (v->isVisibleTo(w) && (v->editTriggers() & QAbstractItemView::AnyKeyPressed))
                view = v;
        if (!view) {
            faults << QStringLiteral("no typed grid");
            w->close();
            return;
        }
        // The first cell the clerk fills, reached by Tab.
        view->setFocus(Qt::TabFocusReason);
        Clerk::settle();
        gridtyping::typeKeys(view, QStringLiteral("K1"));
        gridtyping::pressKey(view, Qt::Key_Return);
        Clerk::settle();
        if (!core::holdsUnsavedTyping(w))
            faults << QStringLiteral("the typed line is not held as typing");
        const auto asked = menu.box.calls().size();
        menu.box.answer(core::mrNo);
        // The first Esc may be an open cell's; the second is the window's.
        for (int i = 0; i < 2 && menu.box.calls().size() == asked; ++i)
            key(Qt::Key_Escape);
        if (menu.box.calls().size() != asked + 1) {
            faults << QStringLiteral("Esc asked nothing");
        } else {
            if (menu.box.last().Msg != QStringLiteral("Yazılanlar kaydedilmedi. Pencereden "
                                                      "çıkılsın mı ?"))
                faults << QStringLiteral("asked: ") + menu.box.last().Msg;
            if (!menu.box.last().NoIsDefault)
                faults << QStringLiteral("Enter answers \"Evet\"");
        }
        if (!w->isVisible())
            faults << QStringLiteral("\"Hayır\" left the window");
        menu.box.answer(core::mrYes);
        QPointer<QWidget> order(w);
        w->activateWindow();
        key(Qt::Key_Escape);
        Clerk::settle();
        if (order && order->isVisible()) {
            faults << QStringLiteral("\"Evet\" kept the window");
            core::typingStored(order);
            order->close();
        }
    });
    timer.start(20);
    menu.main->RunCommand(QStringLiteral("TSatSipFrm.Satis"));
    EXPECT_TRUE(walked) << "the order window did not show";
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    EXPECT_EQ(menu.box.unusedAnswers(), 0);
}

// The expense groups and items typed end to end by keyboard: a new group's name, Tab, its
// description, Ctrl+Tab over to the items of that group, two items each with Enter through the
// row; every row stored as typed, and no stored group typed over on the way.
TEST_F(ClerkKeys, TheExpenseGroupAndTwoItemsAreTypedByKeyboard)
{
    QWidget* w = menu.open(QStringLiteral("GiderTanitFrm"));
    ASSERT_NE(w, nullptr);
    Clerk clerk(w);
    QTableView* groups = clerk.grid(QStringLiteral("GroupGrid"));
    QTableView* items = clerk.grid(QStringLiteral("ItemGrid"));
    ASSERT_NE(groups, nullptr);
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), groups) << "the window opens in the group grid";
    // Down to the free row after the stored groups.
    for (int i = 0; i < groups->model()->rowCount(); ++i)
        key(Qt::Key_Down);
    ASSERT_EQ(groups->currentIndex().row(), groups->model()->rowCount() - 1);
    gridtyping::typeKeys(groups, QStringLiteral("TEMİZLİK"));
    key(Qt::Key_Tab);
    gridtyping::typeKeys(groups, QStringLiteral("BİNA"));
    key(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(items->hasFocus() || items->isAncestorOf(QApplication::focusWidget()))
        << "Ctrl+Tab went to " << inputwalk::describe(QApplication::focusWidget()).toStdString();
    for (const char* item : {"SU", "ELEKTRİK"}) {
        gridtyping::typeKeys(items, QString::fromUtf8(item));
        key(Qt::Key_Return);
        gridtyping::typeKeys(items, QStringLiteral("AYLIK"));
        key(Qt::Key_Return);
    }
    EXPECT_EQ(menu.stored(QStringLiteral("select GRUPADI as A, ACK as B from GIDERGRP where "
                                         "GRUPADI = 'TEMİZLİK'")),
              "TEMİZLİK BİNA")
        << menu.box.texts().join(u'\n').toStdString();
    for (const char* item : {"SU", "ELEKTRİK"})
        EXPECT_EQ(menu.stored(QStringLiteral("select K.KALEMADI as A, K.ACK as B from GIDERKALEM "
                                             "K join GIDERGRP G on G.REFNO = K.GREFNO where "
                                             "G.GRUPADI = 'TEMİZLİK' and K.KALEMADI = :I"),
                              {{QStringLiteral("I"), QString::fromUtf8(item)}}),
                  std::string(item) + " AYLIK");
    EXPECT_EQ(menu.stored(QStringLiteral("select count(*) as A from GIDERGRP")), "2");
    EXPECT_EQ(menu.stored(QStringLiteral("select GRUPADI as A from GIDERGRP where REFNO = :R"),
                          {{QStringLiteral("R"), menu.rows.expenseGroup}}),
              "OFİS")
        << "a stored group was typed over";
}

// Ctrl+Delete on a voucher's line asks the grid's question; "Hayır" keeps the line, "Evet"
// takes it away and the voucher saves what is left.
TEST_F(ClerkKeys, ControlDeleteTakesAVouchersLineAfterTheQuestion)
{
    QWidget* w = menu.open(QStringLiteral("BorcDekontFrm"));
    ASSERT_NE(w, nullptr);
    Clerk clerk(w);
    ASSERT_TRUE(clerk.type(QStringLiteral("EVRAKSERI"), QStringLiteral("A")));
    const QString grid = QStringLiteral("DekontGrid");
    for (int row = 0; row < 2; ++row) {
        ASSERT_TRUE(clerk.cell(grid, row, QStringLiteral("Cari Ünvanı"), QStringLiteral("ALICI")));
        ASSERT_TRUE(clerk.cell(grid, row, QStringLiteral("Açıklama"),
                               row == 0 ? QStringLiteral("NAKLİYE") : QStringLiteral("KİRA")));
        ASSERT_TRUE(clerk.cell(grid, row, QStringLiteral("Borç"), QStringLiteral("10")));
    }
    QTableView* view = clerk.grid(grid);
    gridtyping::clickCell(view,
                          view->model()->index(0, clerk.column(view, QStringLiteral("Açıklama"))));
    Clerk::settle();
    const auto asked = menu.box.calls().size();
    menu.box.answer(core::mrNo);
    key(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(menu.box.calls().size(), asked + 1);
    EXPECT_EQ(menu.box.last().Msg.toStdString(), "Kayıt silinsin mi ?");
    EXPECT_EQ(view->model()->rowCount(), 3) << "\"Hayır\" took the line";
    menu.box.answer(core::mrYes);
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(view->model()->rowCount(), 2);
    ASSERT_TRUE(clerk.press(QStringLiteral("Kaydet")));
    EXPECT_EQ(menu.stored(QStringLiteral("select count(*) as A, min(ACK) as B from CARIHAREKET")),
              "1 KİRA")
        << menu.box.texts().join(u'\n').toStdString();
}

namespace {

const QString kLeaveQuestion = QStringLiteral("Yazılanlar kaydedilmedi. Pencereden çıkılsın mı ?");

// The document windows of the menu: those whose header numbers a document (the walk finds a
// series box in them), and those whose grid a save stores as one document (the recipe) or
// whose rows are stored as each is left (the expense slips).
std::vector<WindowCase> documentWindows()
{
    std::vector<WindowCase> out;
    for (const WindowCase& c : windowCases()) {
        const QString command = QString::fromLatin1(c.command);
        if (QString::fromLatin1(c.boxes).contains(QLatin1String("series:")) ||
            command == QLatin1String("UrunFrm") || command == QLatin1String("GidOdFisFrm") ||
            command == QLatin1String("GidBorcFrm"))
            out.push_back(c);
    }
    return out;
}

// The leave questions among the messages from `from` on.
int leaveQuestions(const ScriptedMessageBox& box, qsizetype from)
{
    int asked = 0;
    for (qsizetype i = from; i < box.calls().size(); ++i)
        asked += box.calls().at(i).Msg == kLeaveQuestion ? 1 : 0;
    return asked;
}

class EveryDocumentWindow : public ::testing::TestWithParam<WindowCase>
{
};

} // namespace

// Every document window, typed into as the clerk starts a document (its series box; the
// first cell of its grid where it has no series), then Esc: the window asks, "Hayır" answering
// Enter; on "Hayır" it stays, on "Evet" it goes.
TEST_P(EveryDocumentWindow, EscAfterTypingAsksBeforeLeavingIt)
{
    const WindowCase& c = GetParam();
    MenuWindows menu;
    menu.closer.start();
    ASSERT_TRUE(menu.everyWindowCanOpen());
    QPointer<QWidget> w = menu.open(QString::fromLatin1(c.command));
    if (!w)
        FAIL() << c.command << " declined to open here";
    Clerk clerk(w);
    QString series;
    for (const QString& box : QString::fromLatin1(c.boxes).split(u' ', Qt::SkipEmptyParts))
        if (box.startsWith(QLatin1String("series:")))
            series = box.mid(7);
    if (!series.isEmpty()) {
        ASSERT_TRUE(clerk.type(series, QStringLiteral("B"), Qt::Key_unknown));
    } else {
        const QString grid = QString::fromLatin1(c.grids).section(u' ', 0, 0);
        QTableView* view = clerk.grid(grid);
        ASSERT_NE(view, nullptr) << grid.toStdString();
        view->setFocus(Qt::TabFocusReason);
        Clerk::settle();
        gridtyping::typeKeys(view, QStringLiteral("KIRA"));
        key(Qt::Key_Return);
    }
    ASSERT_TRUE(w && w->isVisible());
    const qsizetype from = menu.box.calls().size();
    menu.box.answer(core::mrNo);
    // The first Esc may be an open list's or cell's; the second is the window's.
    for (int i = 0; i < 2 && leaveQuestions(menu.box, from) == 0; ++i) {
        w->activateWindow();
        key(Qt::Key_Escape);
    }
    ASSERT_EQ(leaveQuestions(menu.box, from), 1)
        << c.command << ": Esc after typing asked nothing\n"
        << menu.box.texts().join(u'\n').toStdString();
    EXPECT_TRUE(menu.box.last().NoIsDefault) << "Enter answers \"Evet\"";
    ASSERT_TRUE(w && w->isVisible()) << "\"Hayır\" left the window";
    menu.box.answer(core::mrYes);
    w->activateWindow();
    key(Qt::Key_Escape);
    EXPECT_EQ(leaveQuestions(menu.box, from), 2);
    EXPECT_TRUE(!w || !w->isVisible()) << "\"Evet\" kept the window";
    EXPECT_EQ(menu.box.unusedAnswers(), 0);
}

INSTANTIATE_TEST_SUITE_P(Menu, EveryDocumentWindow, ::testing::ValuesIn(documentWindows()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return std::string(info.param.name);
                         });

namespace {

// The stock names a grid's lines show, the free row after them left out.
QStringList stockNames(const Clerk& clerk, const QString& grid)
{
    QTableView* view = clerk.grid(grid);
    const int column = clerk.column(view, QStringLiteral("Stok Adı"));
    QStringList names;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QString name = view->model()->index(row, column).data().toString();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

} // namespace

// Ctrl+Delete on an invoice's line asks the grid's question; "Hayır" keeps the line, "Evet"
// takes it away, the other line and the free row staying.
TEST_F(ClerkKeys, ControlDeleteTakesAnInvoicesLineAfterTheQuestion)
{
    QWidget* w = menu.open(QStringLiteral("SatFatFrm"));
    ASSERT_NE(w, nullptr);
    Clerk clerk(w);
    const QString grid = QStringLiteral("KalemGrid");
    for (int row = 0; row < 2; ++row) {
        ASSERT_TRUE(clerk.cell(grid, row, QStringLiteral("Barkodu"),
                               row == 0 ? QStringLiteral("K1") : QStringLiteral("V1")));
        ASSERT_TRUE(clerk.cell(grid, row, QStringLiteral("Miktar"), QStringLiteral("1")));
        ASSERT_TRUE(clerk.cell(grid, row, QStringLiteral("B. Fiyat"), QStringLiteral("4")));
    }
    ASSERT_EQ(stockNames(clerk, grid),
              (QStringList{QStringLiteral("KALEM"), QStringLiteral("VİDA")}))
        << menu.box.texts().join(u'\n').toStdString();
    QTableView* view = clerk.grid(grid);
    const int rows = view->model()->rowCount();
    gridtyping::clickCell(view,
                          view->model()->index(0, clerk.column(view, QStringLiteral("Stok Adı"))));
    Clerk::settle();
    const auto asked = menu.box.calls().size();
    menu.box.answer(core::mrNo);
    key(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(menu.box.calls().size(), asked + 1);
    EXPECT_EQ(menu.box.last().Msg.toStdString(), "Kayıt silinsin mi ?");
    EXPECT_EQ(view->model()->rowCount(), rows) << "\"Hayır\" took the line";
    menu.box.answer(core::mrYes);
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(stockNames(clerk, grid), QStringList{QStringLiteral("VİDA")});
    EXPECT_EQ(view->model()->rowCount(), rows - 1);
    core::typingStored(w);
}

// The warehouse slip's "Stok Adı" takes what the invoice's takes: the start of a name, or a
// barcode typed into it; a text that is neither is told. Its total counts only the lines with
// a stock.
TEST_F(ClerkKeys, TheWarehouseSlipsStockNameTakesANameOrABarcodeAsTheInvoices)
{
    QWidget* w = menu.open(QStringLiteral("DepoGirisFrm"));
    ASSERT_NE(w, nullptr);
    Clerk clerk(w);
    const QString grid = QStringLiteral("LineGrid");
    ASSERT_TRUE(clerk.cell(grid, 0, QStringLiteral("Stok Adı"), QStringLiteral("K1")));
    ASSERT_TRUE(clerk.cell(grid, 0, QStringLiteral("Miktar"), QStringLiteral("2")));
    ASSERT_TRUE(clerk.cell(grid, 0, QStringLiteral("B.Fiyat"), QStringLiteral("10")));
    ASSERT_TRUE(clerk.cell(grid, 1, QStringLiteral("Stok Adı"), QStringLiteral("vid")));
    EXPECT_EQ(stockNames(clerk, grid),
              (QStringList{QStringLiteral("KALEM"), QStringLiteral("VİDA")}))
        << menu.box.texts().join(u'\n').toStdString();
    const auto told = menu.box.calls().size();
    ASSERT_TRUE(clerk.cell(grid, 2, QStringLiteral("Stok Adı"), QStringLiteral("XYZ")));
    ASSERT_EQ(menu.box.calls().size(), told + 1);
    EXPECT_EQ(menu.box.last().Msg.toStdString(), "\"XYZ\" ADLI YA DA BARKODLU STOK BULUNAMADI");
    // A row without its stock, a quantity and a price typed into it, adds nothing to the total.
    QTableView* view = clerk.grid(grid);
    const int free = view->model()->rowCount() - 1;
    ASSERT_TRUE(clerk.cell(grid, free, QStringLiteral("Miktar"), QStringLiteral("3")));
    ASSERT_TRUE(clerk.cell(grid, free, QStringLiteral("B.Fiyat"), QStringLiteral("5")));
    auto* total = clerk.find<QLabel>(QStringLiteral("TotalLabel"));
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->text().toStdString(), "20,00") << menu.box.texts().join(u'\n').toStdString();
    core::typingStored(w);
}

namespace {

// A document window whose header takes a default series as the cursor enters the empty series
// box: its menu command, the document kind the series is kept under, and what the clerk types
// after Enter on the date (each text, then Enter; the first two pass the series and number).
struct HeaderCase
{
    const char* name;
    const char* command;
    QString (*kind)();
    std::vector<const char*> typed;
};

void PrintTo(const HeaderCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<HeaderCase>& headerCases()
{
    static const std::vector<HeaderCase> cases = {
        {"WarehouseEntry",
         "DepoGirisFrm",
         [] { return stock::docKindText(stock::DocKind::DepoGiris); },
         {"", "", "s", "m", "aralik"}},
        {"WarehouseTransfer",
         "DepoSevkFrm",
         [] { return stock::docKindText(stock::DocKind::DepoSevk); },
         {"", "", "m", "s", "aralik"}},
        {"ChequeEntry",
         "CekGirisFrm",
         [] { return finance::ledgerDocKindText(finance::LedgerDocKind::CekGirisBrd); },
         {"", "", "a"}},
        {"ProductionDispatch",
         "UrSevkFrm",
         [] { return QStringLiteral("Üretime Sevk"); },
         {"", "", "aralik"}},
        {"NonStandardProduction",
         "StdDisUrFrm",
         [] { return QStringLiteral("Standart Dışı Üretim"); },
         {"", "", "m", "m"}},
    };
    return cases;
}

// What a clerk's burst of keys leaves in the header's boxes, and where the cursor went on the
// way. With `between`, the window has time between the keys; without it, each key follows the
// one before at once, as keys typed ahead arrive.
QString headerTypedByEnter(MenuWindows& menu, const HeaderCase& c, bool between)
{
    const QString command = QString::fromLatin1(c.command);
    QWidget* w = menu.open(command);
    if (!w)
        return QStringLiteral("the window did not open");
    QStringList path;
    const auto press = [&](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k);
        if (between)
            Clerk::settle();
        path << inputwalk::describe(QApplication::focusWidget());
    };
    auto* date = w->findChild<QDateEdit*>();
    if (!date)
        return QStringLiteral("no date box");
    QTest::mouseClick(date, Qt::LeftButton, Qt::NoModifier, QPoint(4, date->height() / 2));
    Clerk::settle();
    path << inputwalk::describe(QApplication::focusWidget());
    press(Qt::Key_Return); // the date as it is: the series takes its default
    for (const char* text : c.typed) {
        for (const char ch : std::string(text)) {
            QTest::keyClick(QApplication::focusWidget(), ch);
            if (between)
                Clerk::settle();
        }
        press(Qt::Key_Return);
    }
    Clerk::settle();
    QStringList shown;
    for (QWidget* box : w->findChildren<QWidget*>()) {
        bool inGrid = false;
        for (QWidget* p = box->parentWidget(); p && p != w; p = p->parentWidget())
            inGrid = inGrid || qobject_cast<QAbstractItemView*>(p);
        if (inGrid || !box->isVisibleTo(w))
            continue;
        auto* line = qobject_cast<QLineEdit*>(box);
        if (line && !qobject_cast<QComboBox*>(line->parentWidget()) &&
            !qobject_cast<QAbstractSpinBox*>(line->parentWidget()))
            shown << line->objectName() + u'=' + line->text();
        else if (auto* list = qobject_cast<QComboBox*>(box))
            shown << list->objectName() + u'=' + list->currentText();
    }
    core::typingStored(w);
    menu.closeWindow(command);
    return shown.join(u'|') + QStringLiteral("\n  through ") + path.join(QStringLiteral(" > "));
}

class HeaderByEnter : public ::testing::TestWithParam<HeaderCase>
{
protected:
    void SetUp() override { menu.closer.start(); }
    MenuWindows menu;
};

} // namespace

// The header typed by Enter with a default series for the document's kind: Enter on the date
// goes into the series box, which takes the default and keeps the cursor, and the keys typed
// next land in the same boxes whether the window had time between them or not.
TEST_P(HeaderByEnter, TakesTheSameKeysIntoTheSameBoxesEveryTime)
{
    const HeaderCase& c = GetParam();
    db::Query::run(menu.sys.tr(),
                   QStringLiteral("insert into EVRSERI (REFNO, FREFNO, EVRTIPI, SERI) values "
                                  "(1, 1, :K, 'DS')"),
                   {{QStringLiteral("K"), c.kind()}});
    core::EvrSeri().open(menu.sys.tr(), 1, 0);
    const QString settled = headerTypedByEnter(menu, c, true);
    EXPECT_TRUE(settled.contains(QStringLiteral("Edit=DS|"))) << settled.toStdString();
    EXPECT_TRUE(settled.contains(QStringLiteral("SeriesEdit > "))) << settled.toStdString();
    const QString fast = headerTypedByEnter(menu, c, false);
    EXPECT_EQ(fast.toStdString(), settled.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Menu, HeaderByEnter, ::testing::ValuesIn(headerCases()),
                         [](const ::testing::TestParamInfo<HeaderCase>& info) {
                             return std::string(info.param.name);
                         });

// The warehouse slip's header in full, with a default series: the series and number passed by
// Enter, the reason and the depot chosen by their first letters, the note typed, and Enter on it
// reaches the grid.
TEST_F(ClerkKeys, TheWarehouseSlipsHeaderLeadsByEnterIntoTheGrid)
{
    db::Query::run(menu.sys.tr(),
                   QStringLiteral("insert into EVRSERI (REFNO, FREFNO, EVRTIPI, SERI) values "
                                  "(1, 1, :K, 'DG')"),
                   {{QStringLiteral("K"), stock::docKindText(stock::DocKind::DepoGiris)}});
    core::EvrSeri().open(menu.sys.tr(), 1, 0);
    QWidget* w = menu.open(QStringLiteral("DepoGirisFrm"));
    ASSERT_NE(w, nullptr);
    Clerk clerk(w);
    ASSERT_EQ(QApplication::focusWidget(), clerk.find(QStringLiteral("DateEdit")));
    key(Qt::Key_Return);
    key(Qt::Key_Return); // the series as it took its default
    key(Qt::Key_Return); // the number as proposed
    key(Qt::Key_S);
    key(Qt::Key_Return);
    key(Qt::Key_M);
    key(Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("aralik"));
    key(Qt::Key_Return);
    EXPECT_EQ(clerk.find<QLineEdit>(QStringLiteral("SeriesEdit"))->text().toStdString(), "DG");
    EXPECT_EQ(clerk.find<QComboBox>(QStringLiteral("ReasonBox"))->currentText().toStdString(),
              "Sayım Neticesi Çıkan Fazla");
    EXPECT_EQ(clerk.find<QComboBox>(QStringLiteral("TargetBox"))->currentText().toStdString(),
              "MERKEZ");
    EXPECT_EQ(clerk.find<QLineEdit>(QStringLiteral("NoteEdit"))->text().toStdString(), "aralik");
    QTableView* grid = clerk.grid(QStringLiteral("LineGrid"));
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(QApplication::focusWidget() == grid ||
                grid->isAncestorOf(QApplication::focusWidget()))
        << inputwalk::describe(QApplication::focusWidget()).toStdString();
    core::typingStored(w);
}

namespace {

const QString kSavedText = QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI");

// The list a key opened over its window, worked as the clerk works it: Tab from the box it
// opens in until the list named `listName` (the first list when empty) has the cursor, PageUp
// and Home to its first row, Enter. Returns what went wrong; empty when Enter closed the list.
QString enterOnTheFirstRow(QWidget* dialog, const QString& listName)
{
    QAbstractItemView* list = nullptr;
    for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>())
        if (!list && view->isVisibleTo(dialog) &&
            (listName.isEmpty() || view->objectName() == listName))
            list = view;
    if (!list)
        return QStringLiteral("no list ") + listName;
    if (!list->model() || list->model()->rowCount() == 0)
        return QStringLiteral("the list is empty");
    for (int i = 0; i < 12 && QApplication::focusWidget() != list; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (QApplication::focusWidget() != list)
        return QStringLiteral("Tab does not reach the list, it stays in ") +
               inputwalk::describe(QApplication::focusWidget());
    QTest::keyClick(list, Qt::Key_PageUp);
    QTest::keyClick(list, Qt::Key_Home);
    if (list->currentIndex().row() != 0)
        return QStringLiteral("PageUp and Home do not reach the first row");
    QTest::keyClick(list, Qt::Key_Return);
    Clerk::settle();
    return {};
}

// `open` done in `window` (a key pressed where the cursor stands, a button clicked); the list it
// opens over the window is worked as enterOnTheFirstRow does. Returns what went wrong; empty
// when Enter closed the list, or, for a list that stays (it shows the row in a window of its
// own), when `afterEnter` finds nothing wrong with the open list.
QString enterInTheListOf(QWidget* window, const std::function<void()>& open,
                         const QString& listName = {},
                         const std::function<QString(QWidget*)>& afterEnter = {})
{
    QString fault = QStringLiteral("no list showed");
    bool shown = false;
    int waits = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (shown || !modal || modal == window)
            return;
        // Looked at once the window system has made it active, as the clerk sees it.
        if (!modal->isActiveWindow() && ++waits < 50)
            return;
        shown = true;
        fault = enterOnTheFirstRow(modal, listName);
        if (fault.isEmpty() && afterEnter)
            fault = afterEnter(modal);
        else if (fault.isEmpty() && modal && modal->isVisible())
            fault = QStringLiteral("Enter left the list open");
        if (modal && modal->isVisible())
            modal->close();
    });
    timer.start(20);
    open();
    timer.stop();
    Clerk::settle();
    return fault;
}

QString enterInTheListOf(QWidget* window, Qt::Key key, const QString& listName = {})
{
    return enterInTheListOf(
        window, [key] { QTest::keyClick(QApplication::focusWidget(), key); }, listName);
}

} // namespace

// An order typed and saved in "Sipariş İşlemleri", a new one started and typed into, the order
// list opened with F6: Enter on the saved order's row asks before it is shown over the typing,
// and on "Evet" shows it in the window again.
TEST_F(ClerkKeys, TheOrderListOpensTheSavedOrderOnEnter)
{
    menu.closer.stop();
    QStringList faults;
    bool walked = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || walked || !w->isActiveWindow() || w->objectName() != QLatin1String("SatSipFrm"))
            return;
        walked = true;
        Clerk clerk(w);
        const QString grid = QStringLiteral("KalemGrid");
        if (!clerk.type(QStringLiteral("SeriesEdit"), QStringLiteral("A")) ||
            !clerk.choose(QStringLiteral("AccountCombo"), QStringLiteral("ALICI")) ||
            !clerk.cell(grid, 0, QStringLiteral("Barkodu"), QStringLiteral("K1")) ||
            !clerk.cell(grid, 0, QStringLiteral("Miktar"), QStringLiteral("2")) ||
            !clerk.cell(grid, 0, QStringLiteral("Birim Fiyat"), QStringLiteral("10")) ||
            !clerk.press(QStringLiteral("Kaydet")))
            faults << QStringLiteral("the order could not be typed");
        auto* number = clerk.find<QLineEdit>(QStringLiteral("NumberEdit"));
        const QString saved = number ? number->text() : QString();
        if (menu.box.calls().isEmpty() || menu.box.last().Msg != kSavedText)
            faults << QStringLiteral("not saved: ") + menu.box.texts().join(u'\n');
        clerk.press(QStringLiteral("Yeni"));
        Clerk::settle();
        if (!number || number->text() == saved)
            faults << QStringLiteral("a new order shows the saved one's number");
        // Typed into, the new order asks before the chosen one is shown over it: "Hayır" keeps
        // the new order, "Evet" below shows the saved one.
        if (!clerk.type(QStringLiteral("NoteEdit"), QStringLiteral("YENİ"), Qt::Key_unknown))
            faults << QStringLiteral("no note box to type into");
        menu.box.clear();
        menu.box.answer(core::mrNo);
        if (QApplication::focusWidget() == nullptr)
            faults << QStringLiteral("the cursor is nowhere after the typing");
        if (const QString fault = enterInTheListOf(w, Qt::Key_F6, QStringLiteral("ListGrid"));
            !fault.isEmpty())
            faults << fault;
        if (menu.box.texts() !=
            QStringList{QStringLiteral("Yazılanlar kaydedilmedi. Başka kayıt açılsın mı ?")})
            faults << QStringLiteral("the list over typing asked: ") + menu.box.texts().join(u'|');
        else if (!menu.box.last().NoIsDefault)
            faults << QStringLiteral("Enter answers \"Evet\" over typing");
        if (number && number->text() == saved)
            faults << QStringLiteral("\"Hayır\" showed the saved order over the typing");
        menu.box.clear();
        menu.box.answer(core::mrYes);
        // The clerk is back in the order, the cursor in its note.
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            faults << QStringLiteral("the order did not come back in front");
        if (QWidget* note = clerk.find(QStringLiteral("NoteEdit")))
            QTest::mouseClick(note, Qt::LeftButton);
        const QString fault = enterInTheListOf(w, Qt::Key_F6, QStringLiteral("ListGrid"));
        if (!fault.isEmpty())
            faults << fault;
        else if (number->text() != saved)
            faults << QStringLiteral("Enter in the list did not open the saved order, the window "
                                     "shows ") +
                          number->text();
        core::typingStored(w);
        w->close();
    });
    timer.start(20);
    // Nothing typed ahead stays open for ever: the walk ends in a failure, not a hang.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        while (QWidget* modal = QApplication::activeModalWidget()) {
            core::typingStored(modal);
            modal->close();
            Clerk::settle();
        }
    });
    guard.start(30000);
    menu.main->RunCommand(QStringLiteral("TSatSipFrm.Satis"));
    EXPECT_TRUE(walked) << "the order window did not show";
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// A cheque taken in on a bordereau, due within the year; an outgoing bordereau to the same
// account, its cheque picker opened with F10: Enter on the cheque's row takes it into the
// bordereau's lines.
TEST_F(ClerkKeys, TheChequePickerOfAnOutgoingBordereauTakesTheChequeOnEnter)
{
    QWidget* in = menu.open(QStringLiteral("CekGirisFrm"));
    ASSERT_NE(in, nullptr);
    {
        Clerk clerk(in);
        const QString grid = QStringLiteral("LineGrid");
        ASSERT_TRUE(clerk.type(QStringLiteral("SeriesEdit"), QStringLiteral("A")));
        ASSERT_TRUE(clerk.choose(QStringLiteral("AccountBox"), QStringLiteral("ALICI")));
        ASSERT_TRUE(clerk.cell(grid, 0, QStringLiteral("Vade"), QStringLiteral("20122026")));
        ASSERT_TRUE(clerk.cell(grid, 0, QStringLiteral("Banka"), QStringLiteral("ZİRAAT")));
        ASSERT_TRUE(clerk.cell(grid, 0, QStringLiteral("Çek No"), QStringLiteral("C-7")));
        ASSERT_TRUE(clerk.cell(grid, 0, QStringLiteral("Tutar"), QStringLiteral("100,25")));
        ASSERT_TRUE(clerk.press(QStringLiteral("Kaydet")));
        ASSERT_EQ(menu.box.last().Msg, kSavedText) << menu.box.texts().join(u'\n').toStdString();
    }
    menu.closeWindow(QStringLiteral("CekGirisFrm"));
    QWidget* out = menu.open(QStringLiteral("CekCikisFrm"));
    ASSERT_NE(out, nullptr);
    Clerk clerk(out);
    ASSERT_TRUE(clerk.type(QStringLiteral("SeriesEdit"), QStringLiteral("A")));
    ASSERT_TRUE(clerk.choose(QStringLiteral("AccountBox"), QStringLiteral("ALICI")));
    ASSERT_FALSE(shownInGrids(out).contains(QStringLiteral("C-7")));
    menu.closer.stop();
    const QString fault = enterInTheListOf(out, Qt::Key_F10, QStringLiteral("ChequeGrid"));
    EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    EXPECT_TRUE(shownInGrids(out).contains(QStringLiteral("C-7")))
        << "Enter did not take the cheque: " << shownInGrids(out).join(u'|').toStdString();
    core::typingStored(out);
}

// An expense accrual saved through its window, a new one started, the list opened with F6:
// Enter on the saved slip's row shows it in the window again.
TEST_F(ClerkKeys, TheAccrualListOpensTheSavedSlipOnEnter)
{
    QWidget* w = menu.open(QStringLiteral("GiderAlacakFrm"));
    ASSERT_NE(w, nullptr);
    Clerk clerk(w);
    ASSERT_TRUE(clerk.choose(QStringLiteral("GIDERGRPREFNO"), QStringLiteral("OFİS")));
    ASSERT_TRUE(clerk.choose(QStringLiteral("GIDERREFNO"), QStringLiteral("KIRA")));
    ASSERT_TRUE(clerk.type(QStringLiteral("TUTAR"), QStringLiteral("100,25")));
    ASSERT_TRUE(clerk.press(QStringLiteral("Kaydet")));
    ASSERT_EQ(menu.box.last().Msg, kSavedText) << menu.box.texts().join(u'\n').toStdString();
    auto* amount = clerk.find<QLineEdit>(QStringLiteral("TUTAR"));
    ASSERT_NE(amount, nullptr);
    const QString saved = amount->text();
    ASSERT_TRUE(clerk.press(QStringLiteral("Ekle")));
    Clerk::settle();
    ASSERT_NE(amount->text(), saved) << "a new slip shows the saved one's amount";
    menu.closer.stop();
    const QString fault = enterInTheListOf(w, Qt::Key_F6);
    EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    EXPECT_EQ(amount->text(), saved) << "Enter in the list did not open the saved slip";
}

// A card typed into, then the card list opened over it by its key (F10) and a stored card
// chosen there by Enter: the card asks "Başka kayıt açılsın mı ?" before the chosen one is shown
// over the typing; "Hayır" keeps what was typed, "Evet" shows the chosen card.
TEST_F(ClerkKeys, ACardListAsksBeforeShowingAnotherCardOverTyping)
{
    const struct
    {
        const char* command;
        const char* box;
    } cards[] = {{"CariTanitFrm", "UNVANI"}, {"StokTanitFrm", "STOKADI"}};
    for (const auto& card : cards) {
        SCOPED_TRACE(card.command);
        const QString command = QString::fromLatin1(card.command);
        QWidget* w = menu.open(command);
        ASSERT_NE(w, nullptr);
        Clerk clerk(w);
        ASSERT_TRUE(clerk.press(QStringLiteral("Ekle"))); // a new card to type
        Clerk::settle();
        ASSERT_TRUE(clerk.type(QString::fromLatin1(card.box), QStringLiteral("YENİ KART")));
        auto* box = clerk.find<QLineEdit>(QString::fromLatin1(card.box));
        ASSERT_NE(box, nullptr);
        menu.closer.stop();
        for (const core::ModalResult answer : {core::mrNo, core::mrYes}) {
            menu.box.clear();
            menu.box.answer(answer);
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            box->setFocus();
            Clerk::settle();
            const QString fault = enterInTheListOf(w, [box] { QTest::keyClick(box, Qt::Key_F10); });
            ASSERT_TRUE(fault.isEmpty()) << fault.toStdString();
            ASSERT_EQ(menu.box.calls().size(), 1) << menu.box.texts().join(u'\n').toStdString();
            EXPECT_EQ(menu.box.last().Msg.toStdString(),
                      "Yazılanlar kaydedilmedi. Başka kayıt açılsın mı ?");
            EXPECT_TRUE(menu.box.last().NoIsDefault);
            if (answer == core::mrNo)
                EXPECT_EQ(box->text().toStdString(), "YENİ KART");
            else
                EXPECT_NE(box->text().toStdString(), "YENİ KART");
        }
        menu.box.dropUnusedAnswers();
        menu.closer.start();
        core::typingStored(w);
        menu.closeWindow(command);
    }
}

// A voucher saved, a new one started and typed into, then the voucher list opened over it (F6)
// and the saved voucher chosen there by Enter: the window asks "Başka kayıt açılsın mı ?"
// before the saved one is shown over the typing; "Hayır" keeps what was typed, "Evet" shows the
// saved voucher.
TEST_F(ClerkKeys, AVoucherListAsksBeforeShowingAnotherVoucherOverTyping)
{
    QWidget* w = menu.open(QStringLiteral("BorcDekontFrm"));
    ASSERT_NE(w, nullptr);
    Clerk clerk(w);
    ASSERT_TRUE(clerk.type(QStringLiteral("EVRAKSERI"), QStringLiteral("A")));
    const QString grid = QStringLiteral("DekontGrid");
    ASSERT_TRUE(clerk.cell(grid, 0, QStringLiteral("Cari Ünvanı"), QStringLiteral("ALICI")));
    ASSERT_TRUE(clerk.cell(grid, 0, QStringLiteral("Borç"), QStringLiteral("99,99")));
    ASSERT_TRUE(clerk.press(QStringLiteral("Kaydet")));
    auto* number = clerk.find<QLineEdit>(QStringLiteral("EVRAKNO"));
    ASSERT_NE(number, nullptr);
    const QString saved = number->text();
    ASSERT_FALSE(saved.isEmpty());
    ASSERT_TRUE(clerk.press(QStringLiteral("Yeni")));
    Clerk::settle();
    ASSERT_NE(number->text(), saved);
    ASSERT_TRUE(clerk.cell(grid, 0, QStringLiteral("Açıklama"), QStringLiteral("YENİ")));
    menu.closer.stop();
    for (const core::ModalResult answer : {core::mrNo, core::mrYes}) {
        menu.box.clear();
        menu.box.answer(answer);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        const QString fault = enterInTheListOf(w, Qt::Key_F6);
        ASSERT_TRUE(fault.isEmpty()) << fault.toStdString();
        ASSERT_EQ(menu.box.calls().size(), 1) << menu.box.texts().join(u'\n').toStdString();
        EXPECT_EQ(menu.box.last().Msg.toStdString(),
                  "Yazılanlar kaydedilmedi. Başka kayıt açılsın mı ?");
        EXPECT_TRUE(menu.box.last().NoIsDefault);
        if (answer == core::mrNo)
            EXPECT_NE(number->text(), saved) << "\"Hayır\" showed the saved voucher";
        else
            EXPECT_EQ(number->text(), saved) << "\"Evet\" did not show the saved voucher";
    }
    menu.box.dropUnusedAnswers();
    menu.closer.start();
    core::typingStored(w);
    menu.closeWindow(QStringLiteral("BorcDekontFrm"));
}

namespace {

// What the box the clerk typed into shows.
QString shownIn(QWidget* box)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->text();
    if (auto* list = qobject_cast<QComboBox*>(box))
        return list->currentText();
    return box ? box->property("text").toString() : QString();
}

// A road that shows another record, or the stored one again, in a card window: its "Yenile"
// (the button, or the tool button it is the tip of) clicked, a click on another row of the
// list the window shows its records in, or Enter on the first row of its F6 list. What went
// wrong; empty when the road was taken.
QString takeRoad(QWidget* w, const QString& road)
{
    if (road == QLatin1String("another row")) {
        QWidget* list = w->findChild<QWidget*>(QStringLiteral("DepoGrid"));
        auto* view = list ? list->findChild<QTableView*>() : nullptr;
        if (!view || view->model()->rowCount() < 2)
            return QStringLiteral("no list of two rows");
        const int row = view->currentIndex().row() == 0 ? 1 : 0;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualRect(view->model()->index(row, 0)).center());
        Clerk::settle();
        return {};
    }
    if (road != QLatin1String("Yenile"))
        return enterInTheListOf(w, Qt::Key_F6);
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->window() == w && b->isVisibleTo(w) &&
            (b->text().remove(u'&') == road || b->toolTip() == road)) {
            QTest::mouseClick(b, Qt::LeftButton);
            Clerk::settle();
            return {};
        }
    return QStringLiteral("no \"Yenile\"");
}

} // namespace

// The card windows' other roads to another record, or to the stored one again: with nothing
// typed they ask nothing; over typing they ask "Başka kayıt açılsın mı ?" ("Hayır" answering
// Enter), and "Hayır" keeps the typing.
TEST_F(ClerkKeys, ACardsOtherRoadsAskBeforeLoadingOverTyping)
{
    // A stored expense credit slip, so its list has a row to choose; the recipe list has the
    // fixture's recipe.
    testrows::row(menu.db.tr(), QStringLiteral("GIDERHRK"),
                  {{QStringLiteral("GIDERREFNO"), menu.rows.expenseItem},
                   {QStringLiteral("GIDERGRPREFNO"), menu.rows.expenseGroup},
                   {QStringLiteral("TARIH"), kDay},
                   {QStringLiteral("TUTAR"), 10},
                   {QStringLiteral("ACK"), QStringLiteral("KİRA")}});
    // A stored production order and result, so the production windows' lists have a row.
    const int order = testrows::row(menu.db.tr(), QStringLiteral("URSEVK"),
                                    {{QStringLiteral("EVRAKSERI"), QStringLiteral("A")},
                                     {QStringLiteral("EVRAKNO"), 1},
                                     {QStringLiteral("TARIH"), kDay}});
    testrows::row(menu.db.tr(), QStringLiteral("URSONUC"),
                  {{QStringLiteral("EVRSERI"), QStringLiteral("A")},
                   {QStringLiteral("EVRNO"), 1},
                   {QStringLiteral("EVRTARIHI"), kDay},
                   {QStringLiteral("SEVKREFNO"), order},
                   {QStringLiteral("DEPOREFNO"), menu.rows.depot}});
    menu.db.tr().commitRetaining();
    const struct
    {
        const char* command;
        const char* road;
    } roads[] = {
        {"CariTanitFrm", "Yenile"}, {"StokTanitFrm", "Yenile"}, {"GiderAlacakFrm", "Yenile"},
        {"GiderAlacakFrm", "F6"},   {"UrunFrm", "F6"},          {"UrSonucFrm", "F6"},
        {"UrSevkFrm", "F6"},        {"DepoFrm", "another row"},
    };
    menu.closer.stop();
    QStringList faults;
    for (const auto& r : roads) {
        const QString id = QString::fromLatin1(r.command);
        const QString road = QString::fromLatin1(r.road);
        const auto fault = [&](const QString& f) {
            faults << id + u' ' + road + QStringLiteral(": ") + f;
        };
        QPointer<QWidget> w = menu.open(id);
        if (!w) {
            fault(QStringLiteral("did not open"));
            continue;
        }
        Clerk clerk(w);
        menu.box.clear();
        clerk.press(QStringLiteral("Ekle"));
        Clerk::settle();
        QString taken = takeRoad(w, road);
        if (!taken.isEmpty())
            fault(taken);
        if (!menu.box.calls().isEmpty())
            fault(QStringLiteral("asked with nothing typed: ") + menu.box.last().Msg);
        menu.box.clear();
        clerk.press(QStringLiteral("Ekle"));
        Clerk::settle();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            fault(QStringLiteral("not active"));
        QPointer<QWidget> box = QApplication::focusWidget();
        gridtyping::typeKeys(w, QStringLiteral("01122026"));
        Clerk::settle();
        const QString typed = shownIn(box);
        menu.box.clear();
        menu.box.answer(core::mrNo);
        taken = takeRoad(w, road);
        if (!taken.isEmpty())
            fault(taken);
        if (menu.box.calls().size() != 1) {
            fault(QStringLiteral("asked %1 times").arg(menu.box.calls().size()));
        } else {
            if (menu.box.last().Msg !=
                QStringLiteral("Yazılanlar kaydedilmedi. Başka kayıt açılsın mı ?"))
                fault(QStringLiteral("asked ") + menu.box.last().Msg);
            if (!menu.box.last().NoIsDefault)
                fault(QStringLiteral("Enter answers \"Evet\""));
        }
        if (!box || shownIn(box) != typed)
            fault(QStringLiteral("\"Hayır\" did not keep the typing: ") + shownIn(box));
        menu.box.dropUnusedAnswers();
        if (w)
            core::typingStored(w);
        menu.closeWindow(id);
    }
    menu.closer.start();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// A non-standard production saved through its window and a sales invoice of its product
// saved through the invoice window, recorded as sold from that production; the production's
// sales list ("Üretim Satışları"): Enter on the invoice's row shows the invoice, as a
// double-click does.
TEST_F(ClerkKeys, TheProductionSalesListShowsTheInvoiceOnEnter)
{
    QWidget* invoice = menu.open(QStringLiteral("SatFatFrm"));
    ASSERT_NE(invoice, nullptr);
    {
        Clerk clerk(invoice);
        const QString grid = QStringLiteral("KalemGrid");
        ASSERT_TRUE(clerk.type(QStringLiteral("SeriesEdit"), QStringLiteral("F")));
        ASSERT_TRUE(clerk.type(QStringLiteral("NumberEdit"), QStringLiteral("77")));
        ASSERT_TRUE(clerk.choose(QStringLiteral("AccountCombo"), QStringLiteral("ALICI")));
        ASSERT_TRUE(clerk.cell(grid, 0, QStringLiteral("Barkodu"), QStringLiteral("K1")));
        ASSERT_TRUE(clerk.cell(grid, 0, QStringLiteral("Miktar"), QStringLiteral("2")));
        ASSERT_TRUE(clerk.cell(grid, 0, QStringLiteral("B. Fiyat"), QStringLiteral("4")));
        ASSERT_TRUE(clerk.press(QStringLiteral("Kaydet")));
        ASSERT_EQ(menu.box.last().Msg, kSavedText) << menu.box.texts().join(u'\n').toStdString();
    }
    menu.closeWindow(QStringLiteral("SatFatFrm"));
    QWidget* production = menu.open(QStringLiteral("StdDisUrFrm"));
    ASSERT_NE(production, nullptr);
    {
        Clerk clerk(production);
        ASSERT_TRUE(clerk.type(QStringLiteral("SeriesEdit"), QStringLiteral("A")));
        ASSERT_TRUE(clerk.chooseInCell(QStringLiteral("ProductGrid"), 0, QStringLiteral("Ürün"),
                                       QStringLiteral("KALEM")));
        ASSERT_TRUE(clerk.cell(QStringLiteral("ProductGrid"), 0, QStringLiteral("Üretim Miktarı"),
                               QStringLiteral("5")));
        ASSERT_TRUE(clerk.press(QStringLiteral("Kaydet")));
        ASSERT_EQ(menu.box.last().Msg, kSavedText) << menu.box.texts().join(u'\n').toStdString();
    }
    // What the list's own "Yeni Satış Evrağı" records of the invoice it opens.
    db::Query::run(menu.db.tr(),
                   QStringLiteral("update IRSFAT set KAYNAKEVRREFNO = (select max(REFNO) from "
                                  "DURETIM) where FATSERI = 'F'"));
    menu.db.tr().commitRetaining();
    menu.closer.stop();
    QString shownNumber;
    const QString fault = enterInTheListOf(
        production, [&] { Clerk(production).press(QStringLiteral("Üretim Satışları")); },
        QStringLiteral("SalesGrid"),
        [&](QWidget* list) -> QString {
            QWidget* shown = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top != list && top->isVisible() &&
                    top->objectName() == QLatin1String("IrsFatFrm"))
                    shown = top;
            if (!shown)
                return QStringLiteral("Enter showed no invoice");
            if (auto* number = shown->findChild<QLineEdit*>(QStringLiteral("NumberEdit")))
                shownNumber = number->text();
            core::typingStored(shown);
            shown->close();
            Clerk::settle();
            return {};
        });
    EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    EXPECT_EQ(shownNumber.toStdString(), "77");
}

// The production sales list opened from its saved production as the program opens it (its own
// exec(), the program's keys): Enter in the product grid moves the cursor on, as in every list
// whose rows open nothing, and never answers for the dialog's button "Seçili Ürünler İçin Yeni
// Satış Evrağı Oluştur", which starts a sales invoice only when it is pressed itself.
TEST_F(ClerkKeys, EnterInTheProductionSalesListsProductGridStartsNoInvoice)
{
    QWidget* production = menu.open(QStringLiteral("StdDisUrFrm"));
    ASSERT_NE(production, nullptr);
    {
        Clerk clerk(production);
        ASSERT_TRUE(clerk.type(QStringLiteral("SeriesEdit"), QStringLiteral("A")));
        ASSERT_TRUE(clerk.chooseInCell(QStringLiteral("ProductGrid"), 0, QStringLiteral("Ürün"),
                                       QStringLiteral("KALEM")));
        ASSERT_TRUE(clerk.cell(QStringLiteral("ProductGrid"), 0, QStringLiteral("Üretim Miktarı"),
                               QStringLiteral("5")));
        ASSERT_TRUE(clerk.press(QStringLiteral("Kaydet")));
        ASSERT_EQ(menu.box.last().Msg, kSavedText) << menu.box.texts().join(u'\n').toStdString();
    }
    int started = 0;
    const auto previous = stock::productionSaleInvoiceOpener();
    stock::setProductionSaleInvoiceOpener(
        [&](QWidget*, const stock::ProductionSaleInvoiceRequest&) -> QWidget* {
            ++started;
            return nullptr;
        });
    menu.closer.stop();
    QStringList seen;
    bool shown = false;
    int waits = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QPointer<QWidget> list = QApplication::activeModalWidget();
        if (shown || !list || list == production)
            return;
        if (!list->isActiveWindow() && ++waits < 50)
            return;
        shown = true;
        auto* grid = list->findChild<QTableWidget*>(QStringLiteral("ProductGrid"));
        if (!grid || grid->rowCount() != 1) {
            seen << QStringLiteral("no product row");
            list->close();
            return;
        }
        for (const Qt::Key k : {Qt::Key_Return, Qt::Key_Enter}) {
            gridtyping::clickCell(grid, grid->model()->index(0, 0));
            Clerk::settle();
            QTest::keyClick(QApplication::focusWidget(), k);
            Clerk::settle();
            QWidget* focus = QApplication::focusWidget();
            seen << QStringLiteral("%1 started, %2, the cursor in %3")
                        .arg(started)
                        .arg(list && list->isVisible() ? "open" : "closed",
                             focus ? focus->objectName() : QStringLiteral("nothing"));
        }
        if (list && Clerk(list).press(QStringLiteral("Seçili Ürünler İçin Yeni Satış Evrağı "
                                                     "Oluştur")))
            seen << QStringLiteral("the button: %1 started").arg(started);
        if (list)
            list->close();
    });
    timer.start(20);
    Clerk(production).press(QStringLiteral("Üretim Satışları"));
    timer.stop();
    stock::setProductionSaleInvoiceOpener(previous);
    EXPECT_TRUE(shown) << "the list did not show";
    EXPECT_EQ(seen.join(u'\n').toStdString(), "0 started, open, the cursor in SalesGrid\n"
                                              "0 started, open, the cursor in SalesGrid\n"
                                              "the button: 1 started");
}

namespace {

// A list a document window opens (F6) over its stored documents: the typed grid's case that
// saves one through the window, the button that starts a new one, the box showing the number.
struct ListCase
{
    const char* name;
    const char* savedBy; // a TypedGridCase's name
    const char* newCaption;
    const char* numberBox;
};

void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<ListCase>& listCases()
{
    static const std::vector<ListCase> cases = {
        {"WarehouseSlips", "WarehouseEntry", "Yeni", "NumberEdit"},
        {"Bordereaux", "ChequeEntry", "Yeni", "NumberEdit"},
        {"ProductionDispatches", "ProductionDispatch", "Ekle", "NumberEdit"},
        {"ExpenseTransfers", "ExpenseTransfer", "Yeni", "EVRAKNO"},
    };
    return cases;
}

// Enter on the first row of the window's list, reached by the keys (enterOnTheFirstRow); the
// window closed after if Enter left it open.
QString enterOnFirstRow(QWidget* list)
{
    // A list that deletes itself once its row is taken is gone after the events Enter started.
    QPointer<QWidget> window = list;
    QString fault = enterOnTheFirstRow(list, {});
    if (window && window->isVisible()) {
        if (fault.isEmpty())
            fault = QStringLiteral("Enter left the list open");
        window->close();
    }
    return fault;
}

class ListThroughItsWindow : public ::testing::TestWithParam<ListCase>
{
};

} // namespace

// A document saved through its window, a new one started, the list opened with F6: Enter on
// the saved document's row opens it in the window, as a double-click does.
TEST_P(ListThroughItsWindow, EnterOnTheSavedRowOpensIt)
{
    const ListCase& c = GetParam();
    const TypedGridCase* saving = nullptr;
    for (const TypedGridCase& g : typedGridCases())
        if (QLatin1String(g.name) == QLatin1String(c.savedBy))
            saving = &g;
    ASSERT_NE(saving, nullptr) << c.savedBy;
    MenuWindows menu;
    menu.closer.start();
    QPointer<QWidget> w = menu.open(QString::fromLatin1(saving->command));
    ASSERT_TRUE(w) << saving->command;
    GridRun run{menu, Clerk(w)};
    saving->run(run);
    if (HasFatalFailure())
        return;
    auto* number = run.clerk.find<QLineEdit>(QString::fromLatin1(c.numberBox));
    ASSERT_NE(number, nullptr);
    const QString saved = number->text();
    ASSERT_FALSE(saved.isEmpty());
    ASSERT_TRUE(run.clerk.press(QString::fromLatin1(c.newCaption)));
    Clerk::settle();
    ASSERT_NE(number->text(), saved) << "a new document shows the saved one's number";
    menu.closer.stop();
    const QWidgetList before = QApplication::topLevelWidgets();
    bool listShown = false;
    QString fault;
    int waits = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || listShown)
            return;
        // Looked at once the window system has made it active, as the clerk sees it.
        if (!modal->isActiveWindow() && ++waits < 50)
            return;
        listShown = true;
        fault = enterOnFirstRow(modal);
    });
    timer.start(20);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    key(Qt::Key_F6);
    timer.stop();
    // A list the window shows beside itself rather than over it.
    if (!listShown)
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != w && top->isVisible() && !before.contains(top) && !listShown) {
                listShown = true;
                (void)QTest::qWaitForWindowActive(top); // the list is looked at either way
                fault = enterOnFirstRow(top);
            }
    EXPECT_TRUE(listShown) << "F6 showed no list";
    EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    ASSERT_TRUE(w);
    EXPECT_EQ(number->text(), saved) << "Enter in the list did not open the saved document";
}

INSTANTIATE_TEST_SUITE_P(Menu, ListThroughItsWindow, ::testing::ValuesIn(listCases()),
                         [](const ::testing::TestParamInfo<ListCase>& info) {
                             return std::string(info.param.name);
                         });
