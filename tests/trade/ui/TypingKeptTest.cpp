// Typed work is not thrown away without a question, by any road that clears or ends a window: a
// walk over every window of the main menu, the module windows and the modal ones. Opened fresh,
// nothing typed, its "Yeni" and Esc ask nothing; typed into, Esc, the title bar's close button,
// "Yeni" and the program's end each ask ("Hayır" answering Enter), and on "Hayır" the window
// stays with its typing; "Evet" lets it go. A window put on the screen without the rule fails
// the same walk.
#include "trade/ui/TypedGridFixture.h"

#include "core/ui/ModuleWindow.h"
#include "core/ui/UnsavedTyping.h"
#include "platform/ui/WindowOwnership.h"
#include "support/InputWalk.h"
#include "support/LeavingRoads.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <algorithm>

using namespace typedgrid;

namespace {

const QString kLeaving = QStringLiteral("Yazılanlar kaydedilmedi. Pencereden çıkılsın mı ?");
// A window that declines to open over the fixture's rows is a fault of the walk: every window
// of the menu is walked.
const QString kDeclined = QStringLiteral("declined to open: ");
const QString kNewRecord = QStringLiteral("Yazılanlar kaydedilmedi. Yeni kayda geçilsin mi ?");

void settle()
{
    Clerk::settle();
}

QAbstractButton* newButton(QWidget* w)
{
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->window() == w && b->isVisibleTo(w) && b->isEnabled() &&
            b->text().remove(u'&') == QLatin1String("Yeni"))
            return b;
    return nullptr;
}

using leaving::pressEsc;
using leaving::roadAsks;

// The roads of a window just opened, nothing typed: "Yeni" and Esc ask nothing, and Esc closes.
QStringList freshRoads(MenuWindows& menu, QPointer<QWidget> w)
{
    QStringList faults;
    ScriptedMessageBox& box = menu.box;
    box.clear();
    if (QAbstractButton* b = newButton(w)) {
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
        if (!box.calls().isEmpty())
            faults << QStringLiteral("\"Yeni\" asked with nothing typed: ") + box.last().Msg;
    }
    box.clear();
    pressEsc(w, box);
    if (!box.calls().isEmpty())
        faults << QStringLiteral("Esc asked with nothing typed: ") + box.last().Msg;
    if (w && w->isVisible()) {
        faults << QStringLiteral("Esc left the window open with nothing typed");
        core::typingStored(w);
        w->close();
        settle();
    }
    box.dropUnusedAnswers();
    return faults;
}

// The roads of a window just opened, typed into: each asks, "Hayır" keeps the window and its
// typing, the last Esc answered "Evet" lets it go. `end` ends the program (null for a modal
// window, which keeps the main window from closing).
QStringList typedRoads(MenuWindows& menu, QPointer<QWidget> w, const std::function<void()>& end)
{
    QStringList faults;
    ScriptedMessageBox& box = menu.box;
    box.clear();
    // The clerk types into the box the window opened in: digits, a whole date in a date box.
    gridtyping::typeKeys(w, QStringLiteral("01122026"));
    settle();
    roadAsks(
        QStringLiteral("Esc"), kLeaving, w, box, [&] { pressEsc(w, box); }, faults);
    if (w)
        roadAsks(
            QStringLiteral("the close button"), kLeaving, w, box, [&] { w->close(); }, faults);
    if (w)
        if (QAbstractButton* b = newButton(w))
            roadAsks(
                QStringLiteral("\"Yeni\""), kNewRecord, w, box,
                [&] { QTest::mouseClick(b, Qt::LeftButton); }, faults);
    if (w && end) {
        roadAsks(QStringLiteral("the program's end"), kLeaving, w, box, end, faults);
        if (!menu.main->isVisible())
            faults << QStringLiteral("the program ended on \"Hayır\"");
    }
    if (!w)
        return faults;
    // "Evet" lets the window go, its typing with it; the questions before kept the typing.
    const auto asked = box.calls().size();
    box.answer(core::mrYes);
    w->activateWindow();
    settle();
    pressEsc(w, box);
    if (box.calls().size() == asked)
        faults << QStringLiteral("the typing was gone after \"Hayır\"");
    if (w && w->isVisible()) {
        faults << QStringLiteral("\"Evet\" kept the window");
        core::typingStored(w);
        w->close();
        settle();
    }
    box.dropUnusedAnswers();
    return faults;
}

// A module window: opened fresh, then opened again and typed into.
QStringList moduleWalk(MenuWindows& menu, const std::function<QWidget*()>& open,
                       const std::function<void()>& discard)
{
    menu.box.clear();
    QWidget* w = open();
    if (!w)
        return {kDeclined + menu.box.texts().join(u' ')};
    QStringList faults = freshRoads(menu, w);
    discard(); // one Esc did not close
    w = open();
    if (!w)
        return faults << QStringLiteral("did not open a second time");
    faults << typedRoads(menu, w, [&] {
        menu.main->close();
        settle();
    });
    discard();
    return faults;
}

QStringList moduleWalk(MenuWindows& menu, const QString& command)
{
    return moduleWalk(
        menu, [&] { return menu.open(command); }, [&] { menu.closeWindow(command); });
}

// A modal window of the menu: the walk runs while the window's own loop runs, the command run
// twice, fresh the first time and typed into the second.
QStringList modalWalk(MenuWindows& menu, const QString& command)
{
    QStringList faults;
    int runs = 0;
    bool walking = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || walking || !w->isActiveWindow())
            return;
        walking = true;
        faults << (runs == 0 ? freshRoads(menu, w) : typedRoads(menu, w, nullptr));
        if (QApplication::activeModalWidget() == w) // a walk that failed to end it
            w->close();
        walking = false;
        ++runs;
    });
    timer.start(20);
    for (int run = 0; run < 2; ++run) {
        const int before = runs;
        menu.box.clear();
        menu.main->RunCommand(command);
        settle();
        if (runs == before) {
            faults << (menu.box.calls().isEmpty() ? QStringLiteral("no window showed")
                                                  : kDeclined + menu.box.texts().join(u' '));
            break;
        }
    }
    timer.stop();
    return faults;
}

class TypingKept : public ::testing::Test
{
protected:
    MenuWindows menu;
};

} // namespace

TEST_F(TypingKept, EveryModuleWindowOfTheMenuAsksBeforeTypingGoes)
{
    ASSERT_TRUE(menu.everyWindowCanOpen());
    QStringList faults;
    int walked = 0;
    for (const core::MainCommand& c : core::mainCommands()) {
        if (c.kind != core::CommandKind::Module)
            continue;
        for (const QString& f : moduleWalk(menu, c.id))
            faults << c.id + QStringLiteral(": ") + f;
        ++walked;
    }
    EXPECT_GT(walked, 40);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(TypingKept, EveryModalWindowOfTheMenuAsksBeforeTypingGoes)
{
    QStringList faults;
    int walked = 0;
    ASSERT_TRUE(menu.systemDatabaseInTheSettings());
    // The connection settings, once changed, end the program: walked last.
    QList<core::MainCommand> modals;
    for (const core::MainCommand& c : core::mainCommands())
        if (c.kind == core::CommandKind::Modal)
            modals << c;
    std::stable_partition(modals.begin(), modals.end(), [](const core::MainCommand& c) {
        return c.id != QLatin1String("TConnectionEditFrm");
    });
    for (const core::MainCommand& c : modals) {
        for (const QString& f : modalWalk(menu, c.id))
            faults << c.id + QStringLiteral(": ") + f;
        ++walked;
    }
    EXPECT_GT(walked, 20);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

namespace {

// A window of the kind the walk is to catch: a box to type into, and a "Yeni" that empties it.
class PlantedWindow : public ModuleWindow
{
public:
    explicit PlantedWindow(bool asksOnNew)
    {
        auto* layout = new QHBoxLayout(this);
        auto* box = new QLineEdit(this);
        auto* clear = new QPushButton(QStringLiteral("&Yeni"), this);
        layout->addWidget(box);
        layout->addWidget(clear);
        connect(clear, &QPushButton::clicked, this, [this, box, asksOnNew] {
            if (asksOnNew && !core::mayClearTyping(this))
                return;
            box->clear();
            core::typingStored(this);
        });
        box->setFocus();
    }
};

// The planted window opened as the menu opens its module windows, or put on the screen by
// itself, past the registry.
QWidget* openPlanted(bool throughRegistry, bool asksOnNew)
{
    QWidget* w = nullptr;
    if (throughRegistry) {
        w = formtmp().openOrShow(QStringLiteral("PlantedFrm"), QStringLiteral("Planted"),
                                 [asksOnNew] { return new PlantedWindow(asksOnNew); });
    } else {
        w = new PlantedWindow(asksOnNew);
        ownBy(w, mainWindow());
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    }
    w->activateWindow();
    return QTest::qWaitForWindowActive(w) ? w : nullptr;
}

} // namespace

TEST_F(TypingKept, AWindowWithoutTheRuleFailsTheWalk)
{
    struct Case
    {
        const char* name;
        bool throughRegistry;
        bool asksOnNew;
        const char* fault; // empty: the walk passes
    };
    const Case cases[] = {
        {"with the rule", true, true, ""},
        {"its Yeni clears without a question", true, false,
         "\"Yeni\": left the typing without a question"},
        {"shown past the registry", false, true, "Esc: left the typing without a question"},
    };
    for (const Case& c : cases) {
        QPointer<QWidget> shown;
        const QStringList faults = moduleWalk(
            menu,
            [&] {
                shown = openPlanted(c.throughRegistry, c.asksOnNew);
                return shown.data();
            },
            [&] {
                formtmp().unregister(QStringLiteral("PlantedFrm"));
                delete shown.data();
            });
        if (*c.fault)
            EXPECT_TRUE(faults.contains(QString::fromUtf8(c.fault)))
                << c.name << ":\n"
                << faults.join(u'\n').toStdString();
        else
            EXPECT_TRUE(faults.isEmpty()) << c.name << ":\n" << faults.join(u'\n').toStdString();
    }
}

namespace {

// The "Ekle" of a card window, which empties the card for a new record.
QAbstractButton* addButton(QWidget* w)
{
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->window() == w && b->isVisibleTo(w) && b->isEnabled() &&
            b->text().remove(u'&') == QLatin1String("Ekle"))
            return b;
    return nullptr;
}

// What the box the clerk typed into shows.
QString shown(QWidget* box)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->text();
    if (auto* list = qobject_cast<QComboBox*>(box))
        return list->currentText();
    return box ? box->property("text").toString() : QString();
}

} // namespace

// The card windows whose "Ekle" empties the card for a new record: with nothing typed it asks
// nothing; typed into, it asks "Yeni kayda geçilsin mi ?" ("Hayır" answering Enter), "Hayır"
// keeps the typing, "Evet" empties the card, after which Esc asks nothing.
TEST_F(TypingKept, ACardsEkleAsksBeforeTypingGoes)
{
    QStringList faults;
    for (const char* command :
         {"CariTanitFrm", "StokTanitFrm", "DepoFrm", "GiderAlacakFrm", "UrunFrm", "UrSonucFrm"}) {
        const QString id = QString::fromLatin1(command);
        const auto fault = [&](const QString& f) { faults << id + QStringLiteral(": ") + f; };
        menu.box.clear();
        QPointer<QWidget> w = menu.open(id);
        if (!w) {
            fault(QStringLiteral("did not open ") + menu.box.texts().join(u' '));
            continue;
        }
        QAbstractButton* add = addButton(w);
        if (!add) {
            fault(QStringLiteral("no \"Ekle\""));
            menu.closeWindow(id);
            continue;
        }
        QTest::mouseClick(add, Qt::LeftButton);
        settle();
        if (!menu.box.calls().isEmpty())
            fault(QStringLiteral("\"Ekle\" asked with nothing typed: ") + menu.box.last().Msg);
        menu.box.clear();
        QPointer<QWidget> box = QApplication::focusWidget();
        gridtyping::typeKeys(w, QStringLiteral("01122026"));
        settle();
        const QString typed = shown(box);
        QStringList roadFaults;
        roadAsks(
            QStringLiteral("\"Ekle\""), kNewRecord, w, menu.box,
            [&] { QTest::mouseClick(add, Qt::LeftButton); }, roadFaults);
        for (const QString& f : roadFaults)
            fault(f);
        if (box && shown(box) != typed)
            fault(QStringLiteral("\"Hayır\" did not keep the typing: ") + shown(box));
        const auto asked = menu.box.calls().size();
        menu.box.answer(core::mrYes);
        QTest::mouseClick(add, Qt::LeftButton);
        settle();
        if (menu.box.calls().size() != asked + 1)
            fault(QStringLiteral("\"Ekle\" asked once more or not at all"));
        if (box && shown(box) == typed && !typed.isEmpty())
            fault(QStringLiteral("\"Evet\" kept the typing"));
        menu.box.dropUnusedAnswers();
        const auto before = menu.box.calls().size();
        pressEsc(w, menu.box);
        if (menu.box.calls().size() != before)
            fault(QStringLiteral("Esc asked after the new card: ") + menu.box.last().Msg);
        if (w && w->isVisible())
            core::typingStored(w);
        menu.closeWindow(id);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}
