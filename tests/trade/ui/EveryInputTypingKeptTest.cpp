// Typing into any input of a window is typing the window keeps until asked: every window of the
// main menu, module and modal, is walked input by input, each input found by the walk itself
// over every page of the window (support/TypingWalk) and typed into in a window opened afresh
// for it alone. Then Esc, the title bar's close button, the window's "Yeni" and (for a module
// window) the program's end each ask, "Hayır" answering Enter, and on "Hayır" the window stays
// with the typing in its input; Esc answered "Evet" lets it go.
#include "trade/ui/KeyConventionsTable.h"

#include "core/ui/UnsavedTyping.h"
#include "platform/ui/EscapeCloses.h"
#include "support/InputWalk.h"
#include "support/LeavingRoads.h"
#include "support/TypingWalk.h"

#include <QDialog>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <cstdio>

using namespace typedgrid;
using keyconventions::WindowCase;
using typingwalk::Road;

namespace {

const QString kLeaving = QStringLiteral("Yazılanlar kaydedilmedi. Pencereden çıkılsın mı ?");
const QString kNewRecord = QStringLiteral("Yazılanlar kaydedilmedi. Yeni kayda geçilsin mi ?");

// The inputs that take a text of their own, and why; the others take the walk's own.
struct OwnText
{
    const char* input;   // the input's name as the walk gives it
    const char* caption; // the column's caption of a grid's cell; empty for a box
    const char* text;
    const char* reason;
};
const OwnText kOwnTexts[] = {
    {"grid SlipGrid", "Gider Kalemi", "KIRA", "the cell chooses among the stored expense items"},
    {"grid QTableWidget Grid", "1", "12", "the planted window's cell takes any text"},
};

QString textFor(QWidget*, const QString& name, const QModelIndex& cell)
{
    const QString caption = cell.isValid()
                                ? cell.model()->headerData(cell.column(), Qt::Horizontal).toString()
                                : QString();
    for (const OwnText& own : kOwnTexts)
        if (name == QLatin1String(own.input) && caption == QString::fromUtf8(own.caption))
            return QString::fromUtf8(own.text);
    // A cell takes what its column takes as the key walk types it: a stored barcode, a date.
    return cell.isValid() ? keyconventions::typedValue(caption, cell.row()) : QString();
}

QAbstractButton* newButton(QWidget* w)
{
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->window() == w && b->isVisibleTo(w) && b->isEnabled() &&
            b->text().remove(u'&') == QLatin1String("Yeni"))
            return b;
    return nullptr;
}

// The roads of a typed window: the close button, its "Yeni", the program's end when given (a
// modal window keeps the main window from closing), Esc once Tab left the input, and Esc.
QList<Road> roadsOf(QPointer<QWidget> w, ScriptedMessageBox& box, const std::function<void()>& end)
{
    QList<Road> roads{{QStringLiteral("the close button"), kLeaving, [w] {
                           if (w)
                               w->close();
                       }}};
    if (QAbstractButton* b = newButton(w))
        roads << Road{QStringLiteral("\"Yeni\""), kNewRecord, [b = QPointer<QAbstractButton>(b)] {
                          if (b)
                              QTest::mouseClick(b, Qt::LeftButton);
                      }};
    if (end)
        roads << Road{QStringLiteral("the program's end"), kLeaving, end};
    // The clerk leaves the input with Tab first: what the window took from it is still typing.
    roads << Road{QStringLiteral("Tab, then Esc"), kLeaving,
                  [w, &box] {
                      if (!w)
                          return;
                      QTest::keyClick(gridtyping::focused(w), Qt::Key_Tab);
                      Clerk::settle();
                      leaving::pressEsc(w, box);
                  },
                  false, true};
    // Esc last: in an open cell it first gives up the cell's edit.
    roads << Road{QStringLiteral("Esc"), kLeaving, [w, &box] { leaving::pressEsc(w, box); }, true};
    return roads;
}

// One input of the window walked: its faults prefixed by its name.
void judge(const QString& input, const QStringList& found, QStringList& faults)
{
    for (const QString& f : found)
        faults << input + QStringLiteral(": ") + f;
}

class EveryInputTypingKept : public ::testing::TestWithParam<WindowCase>
{
};

} // namespace

TEST_P(EveryInputTypingKept, EachInputTypedAsksBeforeEveryRoad)
{
    const WindowCase& c = GetParam();
    const QString command = QString::fromLatin1(c.command);
    MenuWindows menu;
    menu.bankAccount();
    ASSERT_TRUE(menu.systemDatabaseInTheSettings());
    menu.closer.start();
    QPointer<QWidget> w = menu.open(command);
    ASSERT_TRUE(w) << "declined to open: " << menu.box.texts().join(u' ').toStdString();
    const QStringList inputs = typingwalk::inputsOf(w);
    core::typingStored(w);
    menu.closeWindow(command);
    QStringList faults;
    for (int i = 0; i < inputs.size(); ++i) {
        menu.box.clear();
        w = menu.open(command);
        if (!w) {
            faults << inputs[i] + QStringLiteral(": the window did not open again");
            continue;
        }
        const auto end = [&menu] {
            menu.main->close();
            Clerk::settle();
        };
        QStringList found = typingwalk::typedInputFaults(w, i, inputs[i], menu.box,
                                                         roadsOf(w, menu.box, end), textFor);
        if (!menu.main->isVisible())
            found << QStringLiteral("the program ended on \"Hayır\"");
        found << typingwalk::letGo(w, menu.box);
        judge(inputs[i], found, faults);
        menu.main->show();
        menu.closeWindow(command);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    std::printf("[ typed inputs ] %s: %d inputs: %s\n", c.command, int(inputs.size()),
                qPrintable(inputs.join(QStringLiteral(", "))));
}

INSTANTIATE_TEST_SUITE_P(Menu, EveryInputTypingKept,
                         ::testing::ValuesIn(keyconventions::windowCases()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return std::string(info.param.name);
                         });

namespace {

std::vector<std::string> modalCommands()
{
    std::vector<std::string> ids;
    for (const core::MainCommand& c : core::mainCommands())
        if (c.kind == core::CommandKind::Modal)
            ids.push_back(c.id.toStdString());
    return ids;
}

class EveryModalInputTypingKept : public ::testing::TestWithParam<std::string>
{
};

// The modal window of the command, walked while its own loop runs: walk gets it once it is the
// active window; a window a key of the walk opened over it is closed. False when none showed.
bool whileShown(MenuWindows& menu, const QString& command,
                const std::function<void(QWidget*)>& walk)
{
    QPointer<QWidget> walking;
    bool seen = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || seen || inputwalk::closeOverWalk(modal, walking) || !modal->isActiveWindow())
            return;
        seen = true;
        walking = modal;
        walk(modal);
        if (walking &&
            QApplication::activeModalWidget() == walking) { // a walk that failed to end it
            core::typingStored(walking);
            walking->close();
        }
        walking = nullptr;
    });
    timer.start(20);
    menu.main->RunCommand(command);
    Clerk::settle();
    timer.stop();
    return seen;
}

} // namespace

TEST_P(EveryModalInputTypingKept, EachInputTypedAsksBeforeEveryRoad)
{
    const QString command = QString::fromStdString(GetParam());
    MenuWindows menu;
    menu.bankAccount();
    ASSERT_TRUE(menu.systemDatabaseInTheSettings());
    QStringList inputs;
    const bool shown = whileShown(menu, command, [&](QWidget* w) {
        inputs = typingwalk::inputsOf(w);
        core::typingStored(w);
    });
    if (!shown)
        GTEST_SKIP() << "no window showed: " << menu.box.texts().join(u' ').toStdString();
    QStringList faults;
    for (int i = 0; i < inputs.size(); ++i) {
        menu.box.clear();
        QStringList found;
        if (!whileShown(menu, command, [&](QWidget* w) {
                found = typingwalk::typedInputFaults(w, i, inputs[i], menu.box,
                                                     roadsOf(w, menu.box, nullptr), textFor);
                found << typingwalk::letGo(w, menu.box);
            }))
            found << QStringLiteral("the window did not show again");
        judge(inputs[i], found, faults);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    std::printf("[ typed inputs ] %s: %d inputs: %s\n", qPrintable(command), int(inputs.size()),
                qPrintable(inputs.join(QStringLiteral(", "))));
}

INSTANTIATE_TEST_SUITE_P(Menu, EveryModalInputTypingKept, ::testing::ValuesIn(modalCommands()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

namespace {

// A window of the kind the walk is to catch: its own idea of what is stored leaves out its second
// box, so typing left there is let go without a question once the cursor moved on.
class PlantedDocument : public QWidget
{
public:
    explicit PlantedDocument(bool seesEveryInput)
    {
        auto* layout = new QVBoxLayout(this);
        auto* first = new QLineEdit(this);
        first->setObjectName(QStringLiteral("Seen"));
        auto* second = new QLineEdit(this);
        second->setObjectName(QStringLiteral("Unseen"));
        auto* grid = new QTableWidget(1, 1, this);
        grid->setObjectName(QStringLiteral("Grid"));
        grid->setItem(0, 0, new QTableWidgetItem);
        for (QWidget* w : std::initializer_list<QWidget*>{first, second, grid})
            layout->addWidget(w);
        closeOnEscape(this);
        core::askBeforeLeavingTyping(this, [=] {
            return !first->text().isEmpty() || !grid->item(0, 0)->text().isEmpty() ||
                   (seesEveryInput && !second->text().isEmpty());
        });
    }
};

} // namespace

// The walk finds every input of a planted window by itself and names each whose typing the
// window lets go without a question; a window that sees all of its inputs passes.
TEST(EveryInputTypingKeptPlanted, AnInputTheWindowDoesNotSeeFailsTheWalk)
{
    ScriptedMessageBox box;
    for (const bool seesEveryInput : {true, false}) {
        SCOPED_TRACE(seesEveryInput ? "sees every input" : "leaves out its second box");
        QStringList inputs;
        {
            PlantedDocument w(seesEveryInput);
            w.show();
            inputs = typingwalk::inputsOf(&w);
        }
        ASSERT_EQ(inputs,
                  (QStringList{QStringLiteral("QLineEdit Seen"), QStringLiteral("QLineEdit Unseen"),
                               QStringLiteral("grid QTableWidget Grid")}));
        QStringList failed;
        for (int i = 0; i < inputs.size(); ++i) {
            auto* w = new PlantedDocument(seesEveryInput);
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->show();
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            const QPointer<QWidget> shown(w);
            QStringList faults = typingwalk::typedInputFaults(
                w, i, inputs[i], box, roadsOf(shown, box, nullptr), textFor);
            faults << typingwalk::letGo(shown, box);
            if (!faults.isEmpty())
                failed << inputs[i];
            delete shown.data();
        }
        if (seesEveryInput)
            EXPECT_TRUE(failed.isEmpty()) << failed.join(u'\n').toStdString();
        else
            EXPECT_EQ(failed, QStringList{QStringLiteral("QLineEdit Unseen")});
    }
}
