// Every typed grid of the program's menu windows, walked as a clerk types: a click on the first
// cell that can be typed into, a value, Enter, on every page of the window's tabs, each page
// opened by a click on its tab. Enter moves on from the cell (or the window answers with a
// message). The walk finds the typed grids itself, so a new window with a typed grid but no case
// in the table of stored values fails here.
#include "trade/ui/TypedGridCases.h"

#include <map>

using namespace typedgrid;

namespace {

class TypedGridWalk : public ::testing::Test
{
protected:
    void SetUp() override { menu.closer.start(); }
    MenuWindows menu;
};

} // namespace

TEST_F(TypedGridWalk, EveryTypedGridMovesOnWithEnterAndHasItsStoredValueCase)
{
    std::map<QString, const TypedGridCase*> cases;
    for (const TypedGridCase& c : typedGridCases())
        cases[QString::fromLatin1(c.command) + u'/' + QString::fromLatin1(c.grid)] = &c;
    QStringList found, faults;
    for (const core::MainCommand& command : core::mainCommands()) {
        if (command.kind != core::CommandKind::Module || !hasWindowOpener(command.windowClass))
            continue;
        QWidget* w = menu.open(command.id);
        if (!w)
            continue;
        GridRun run{menu, Clerk(w)};
        for (const PageOpening& opening : pageOpenings())
            if (command.id == QLatin1String(opening.command))
                opening.step(run);
        // Grids on every page of the window's tabs, each walked once.
        QSet<QTableView*> walked;
        const auto walkShownGrids = [&] {
            for (QTableView* view : w->findChildren<QTableView*>()) {
                if (walked.contains(view) || !isTyped(view, w))
                    continue;
                walked.insert(view);
                const QString key = command.id + u'/' + gridName(view);
                found << key;
                const QModelIndex cell = *firstTypedCell(view);
                const int messages = menu.box.calls().size();
                gridtyping::typeIntoCell(view, cell, QStringLiteral("1"));
                const bool movedOn = view->currentIndex() != QModelIndex(cell) || !view->hasFocus();
                if (!movedOn && menu.box.calls().size() == messages)
                    faults << key + QStringLiteral(": Enter stays in the cell");
                for (const QString& warning : menu.warnings.take())
                    faults << key + QStringLiteral(": ") + warning;
                if (cases.find(key) == cases.end())
                    faults << key + QStringLiteral(": a typed grid without a case");
            }
        };
        for (const QString& tab : throughEveryPage(w, walkShownGrids, menu.box))
            faults << command.id + QStringLiteral(": a click on the tab \"") + tab +
                          QStringLiteral("\" does not open it");
        menu.closeWindow(command.id);
    }
    for (const auto& [key, c] : cases)
        if (!found.contains(key))
            faults << key + QStringLiteral(": no longer a typed grid of the menu");
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString() << "\nfound:\n"
                                  << found.join(u'\n').toStdString();
}
