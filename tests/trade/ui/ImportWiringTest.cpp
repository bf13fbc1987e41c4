// The commands that open the opening slip, the imports and the bulk stock creation: each
// reaches its window, in front of the card that opened it.
#include "core/Session.h"
#include "core/dmUn.h"
#include "core/ui/ModuleOpeners.h"
#include "finance/ui/CariTanitUn.h"
#include "stock/StockOpeners.h"
#include "stock/ui/StokTanitUn.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "trade/ui/IrsFatUn.h"
#include "trade/ui/ProgramWindows.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The modal windows that showed while `open` ran (each closed again), with their owners.
QList<QPair<QString, QWidget*>> closingModals(const std::function<void()>& open)
{
    // A modal dialog holds `open` inside its own event loop, so the closing has to come from a
    // timer that fires in that loop. The timer repeats, so several dialogs in a row are each
    // recorded and rejected. If no modal window shows, the list comes back empty.
    QList<QPair<QString, QWidget*>> seen;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&seen] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            // Name and owner are read before the reject. The owner is taken as the top-level
            // window, so a dialog whose parent is a control inside a card still counts as the
            // card's.
            seen.append({dialog->objectName(),
                         dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr});
            dialog->reject();
        }
    });
    timer.start(20);
    open();
    return seen;
}

// Finds the first action of the widget itself, not of its children, by object name or by exact
// text. An empty argument switches its criterion off; without that check it would match an action
// that has no name or text.
QAction* actionNamed(QWidget* w, const QString& objectName, const QString& text)
{
    for (QAction* a : w->actions()) {
        if ((!objectName.isEmpty() && a->objectName() == objectName) ||
            (!text.isEmpty() && a->text() == text))
            return a;
    }
    return nullptr;
}

TEST(ImportWiring, TheCardsAndTheMenuReachTheirWindows)
{
    core::resetSession();
    core::session().UserName = QStringLiteral("ADMIN");
    TempDatabase db;
    ScriptedMessageBox box;
    registerProgramWindows();
    // The program's windows bring the sale collection hook; later tests save without it.
    struct NoCollectionAfterwards
    {
        // A destructor rather than a last statement, so that it also runs when an ASSERT leaves
        // the test early.
        ~NoCollectionAfterwards() { setSaleCollectionHandler({}); }
    } noCollectionAfterwards;
    // Checks the registration only; these two windows are not opened here.
    for (const char* windowClass : {"THesAcilisFrm", "THStokFrm"})
        EXPECT_TRUE(hasWindowOpener(QString::fromLatin1(windowClass))) << windowClass;

    TStokTanitFrm stockCard(db.tr());
    stockCard.show();
    const struct
    {
        const char* action;
        const char* window;
    } stockCommands[] = {{"OtomatikStok", "OtoStok"}, {"DisVeriAl", "StkAlFrm"}};
    for (const auto& c : stockCommands) {
        QAction* a = actionNamed(&stockCard, QString::fromLatin1(c.action), QString());
        ASSERT_TRUE(a) << c.action;
        // Exactly one modal window is expected per command: none means the action led nowhere, two
        // that something else came up as well.
        const auto seen = closingModals([a] { a->trigger(); });
        ASSERT_EQ(seen.size(), 1) << c.action;
        EXPECT_EQ(seen[0].first, QString::fromLatin1(c.window));
        EXPECT_EQ(seen[0].second, &stockCard);
    }

    TCariTanitFrm accountCard(db.tr());
    accountCard.show();
    // Looked up by its caption alone, so the text has to match to the letter, spaces inside the
    // brackets included.
    QAction* import = actionNamed(&accountCard, QString(), QStringLiteral("Dış Veri Al ( Excel )"));
    ASSERT_TRUE(import);
    const auto seen = closingModals([import] { import->trigger(); });
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].first, QStringLiteral("CarAlFrm"));
    EXPECT_EQ(seen[0].second, &accountCard);
    EXPECT_FALSE(box.texts().contains(moduleNotAvailableMessage()));
    core::resetSession();
}

} // namespace
