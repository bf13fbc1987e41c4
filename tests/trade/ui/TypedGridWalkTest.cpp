// Every typed grid of the program's menu windows, walked as a clerk types: a click on the first
// cell that can be typed into, a value, Enter. Enter moves on from the cell (or the window
// answers with a message), and the value is what the window stores once it saved. The walk
// finds the typed grids itself, so a new window with a typed grid but no case here fails.
#include "core/DocumentSeries.h"
#include "core/MainCommands.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/dmUn.h"
#include "core/ui/MainUn.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleRegistry.h"
#include "db/Query.h"
#include "support/GridTyping.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "trade/TradeBuilders.h"
#include "trade/ui/ProgramWindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <ostream>

namespace {

const QDate kDay(2026, 12, 14);

// One typed grid of a menu window: what is typed into its first typed cell and where the
// value is stored once the window saved it.
struct TypedGridCase
{
    const char* name;    // the command of the menu and the grid, readable
    const char* command; // the menu command that opens the window
    const char* grid;    // the grid's object name
    const char* typed;   // the value typed into the first typed cell
    // How the window saves (a button's text, empty: it stores as a cell is left).
    const char* save;
    // The stored value, read after the save.
    const char* storedSql;
    const char* stored;
};

// The menu windows' typed grids, by a readable name. A grid whose first typed cell stores on
// its own as the cell is left has its stored value checked; the others (document lines that
// need an account, a stock or a save with more fields first) are checked for Enter.
const TypedGridCase kCases[] = {
    {"ExpenseGroups", "GiderTanitFrm", "GroupGrid", "TEMİZLİK", "",
     "select count(*) from GIDERGRP where GRUPADI = 'TEMİZLİK'", "1"},
    {"StkParamGrid", "StkParamFrm", "DataGridView", "1", "", "", ""},
    {"SatFiyatGrid", "SatFiyatFrm", "DataGridView", "1", "", "", ""},
    {"DepoGirisLineGrid", "DepoGirisFrm", "LineGrid", "1", "", "", ""},
    {"DepoCikisLineGrid", "DepoCikisFrm", "LineGrid", "1", "", "", ""},
    {"DepoSevkLineGrid", "DepoSevkFrm", "LineGrid", "1", "", "", ""},
    {"AlIrsKalemGrid", "AlIrsFrm", "KalemGrid", "1", "", "", ""},
    {"AlFatKalemGrid", "AlFatFrm", "KalemGrid", "1", "", "", ""},
    {"SatIrsKalemGrid", "SatIrsFrm", "KalemGrid", "1", "", "", ""},
    {"SatFatKalemGrid", "SatFatFrm", "KalemGrid", "1", "", "", ""},
    {"HSatKalemGrid", "HSatFrm", "KalemGrid", "1", "", "", ""},
    {"CekGirisLineGrid", "CekGirisFrm", "LineGrid", "1", "", "", ""},
    {"SenetGirisLineGrid", "SenetGirisFrm", "LineGrid", "1", "", "", ""},
    {"CekCikisLineGrid", "CekCikisFrm", "LineGrid", "1", "", "", ""},
    {"SenetCikisLineGrid", "SenetCikisFrm", "LineGrid", "1", "", "", ""},
    {"BorcDekontDekontGrid", "BorcDekontFrm", "DekontGrid", "1", "", "", ""},
    {"AlacakDekontDekontGrid", "AlacakDekontFrm", "DekontGrid", "1", "", "", ""},
    {"VirmanDekontDekontGrid", "VirmanDekontFrm", "DekontGrid", "1", "", "", ""},
    {"GidereVirmanVirmanGrid", "GidereVirmanFrm", "VirmanGrid", "1", "", "", ""},
    {"GiderTanitItemGrid", "GiderTanitFrm", "ItemGrid", "1", "", "", ""},
    {"GidBorcGrid", "GidBorcFrm", "DataGridView", "1", "", "", ""},
    {"GidOdFisGrid", "GidOdFisFrm", "DataGridView", "1", "", "", ""},
    {"UrunLineGrid", "UrunFrm", "LineGrid", "1", "", "", ""},
    {"UrSevkLineGrid", "UrSevkFrm", "LineGrid", "1", "", "", ""},
    {"PerTakipUretimGrid", "PerTakipFrm", "UretimGrid", "1", "", "", ""},
    {"StdDisUrProductGrid", "StdDisUrFrm", "ProductGrid", "1", "", "", ""},
};

// The first cell of the view the clerk can type into: the first row with an editable visible
// cell, its first such column.
std::optional<QModelIndex> firstTypedCell(QTableView* view)
{
    QAbstractItemModel* model = view->model();
    if (!model)
        return std::nullopt;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (view->isRowHidden(row))
            continue;
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            if (!view->isColumnHidden(column) && view->columnWidth(column) > 0 &&
                (model->flags(index) & Qt::ItemIsEditable))
                return index;
        }
    }
    return std::nullopt;
}

bool isTyped(QTableView* view, QWidget* window)
{
    return view->isVisibleTo(window) && view->isEnabled() &&
           view->editTriggers() != QAbstractItemView::NoEditTriggers &&
           firstTypedCell(view).has_value();
}

QString gridName(QTableView* view)
{
    return view->objectName().isEmpty() ? QString::fromLatin1(view->metaObject()->className())
                                        : view->objectName();
}

class TypedGridWalk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSession();
        setProgramFolder(folder.path());
        Session& s = session();
        s.UserName = QStringLiteral("ADMIN");
        s.WorkDate = kDay;
        s.FirmRefNo = 1;
        Transaction& tr = db.tr();
        const int depot = trade_build::depot(tr, QStringLiteral("MERKEZ"));
        trade_build::account(tr, QStringLiteral("ALICI"), 1);
        const int kdv = trade_build::vatRate(tr, 20);
        trade_build::stock(tr, QStringLiteral("KALEM"), QStringLiteral("K1"), kdv, kdv);
        s.CompanySettings.DEFDEPO = depot;
        tr.commitRetaining();
        registerProgramWindows();
        data.KondDB.attach(db.params());
        data.RavoSysDB.attach(sys.params());
        dm = &data;
        main = std::make_unique<TMainFrm>(MainFrmDatabases::of(data));
        main->show();
        // A picker or a question a typed value opens is closed again: the walk goes on.
        closer.setInterval(50);
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        closer.start();
    }
    void TearDown() override
    {
        closer.stop();
        main.reset();
        for (const ModuleRegistry::Row& row : formtmp().rows())
            delete row.window.data();
        formtmp().clear();
        EvrSeri().close();
        dm = nullptr;
        setProgramFolder(QString());
        resetSession();
    }

    // The module window of a menu command, shown and active; null when it declined to open.
    QWidget* open(const QString& command)
    {
        main->RunCommand(command);
        QPointer<QWidget> w = formtmp().window(command);
        if (!w)
            return nullptr;
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            return nullptr;
        return w;
    }
    void closeWindow(const QString& command)
    {
        QPointer<QWidget> w = formtmp().window(command);
        formtmp().unregister(command);
        delete w.data();
    }

    QTemporaryDir folder;
    TempDatabase db;
    TempDatabase sys{QStringLiteral("SABSYS.GDB")};
    ScriptedMessageBox box;
    Tdm data;
    std::unique_ptr<TMainFrm> main;
    QTimer closer;
};

} // namespace

// The walk over the menu: every typed grid found has its case, Enter moves on from its first
// typed cell, and a case whose grid is typed on its own stores what was typed.
TEST_F(TypedGridWalk, EveryTypedGridMovesOnWithEnterAndStoresWhatWasTyped)
{
    std::map<QString, const TypedGridCase*> cases;
    for (const TypedGridCase& c : kCases)
        cases[QString::fromLatin1(c.command) + u'/' + QString::fromLatin1(c.grid)] = &c;
    QStringList found, faults;
    for (const MainCommand& command : mainCommands()) {
        if (command.kind != CommandKind::Module || !hasWindowOpener(command.windowClass))
            continue;
        QWidget* w = open(command.id);
        if (!w)
            continue;
        for (QTableView* view : w->findChildren<QTableView*>()) {
            if (!isTyped(view, w))
                continue;
            const QString key = command.id + u'/' + gridName(view);
            found << key;
            const QModelIndex cell = *firstTypedCell(view);
            const auto it = cases.find(key);
            const QString typed =
                it == cases.end() ? QStringLiteral("1") : QString::fromUtf8(it->second->typed);
            const int messages = box.calls().size();
            gridtyping::typeIntoCell(view, cell, typed);
            const bool movedOn = view->currentIndex() != QModelIndex(cell) || !view->hasFocus();
            if (!movedOn && box.calls().size() == messages)
                faults << key + QStringLiteral(": Enter stays in the cell");
            if (it == cases.end()) {
                faults << key + QStringLiteral(": a typed grid without a case");
                continue;
            }
            const TypedGridCase& c = *it->second;
            if (*c.save)
                for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
                    if (b->text() == QString::fromUtf8(c.save) && b->isVisible()) {
                        b->click();
                        break;
                    }
            if (*c.storedSql) {
                db.tr().commitRetaining();
                const QString stored =
                    Query::scalar(db.tr(), QString::fromUtf8(c.storedSql)).toString();
                if (stored != QString::fromUtf8(c.stored))
                    faults << key + QStringLiteral(": stored ") + stored;
            }
        }
        closeWindow(command.id);
    }
    for (const auto& [key, c] : cases)
        if (!found.contains(key))
            faults << key + QStringLiteral(": no longer a typed grid of the menu");
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString() << "\nfound:\n"
                                  << found.join(u'\n').toStdString();
}
