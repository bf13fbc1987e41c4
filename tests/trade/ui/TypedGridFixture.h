#pragma once
// The program's main window over a fresh pair of databases with a few rows every typed grid
// needs (a depot, an account, a stock, an expense item), and a clerk who reaches the menu
// windows' fields and grids with the mouse and the keyboard only.
#include "core/DocumentSeries.h"
#include "core/MainCommands.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/dmUn.h"
#include "core/ui/MainUn.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleRegistry.h"
#include "db/Query.h"
#include "support/DesktopTabFocus.h"
#include "support/GridTyping.h"
#include "support/ScriptedMessageBox.h"
#include "support/TableRows.h"
#include "support/TempDatabase.h"
#include "support/TestPaths.h"
#include "support/ViewWarnings.h"
#include "trade/TradeBuilders.h"
#include "trade/ui/ProgramWindows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace typedgrid {

inline const QDate kDay(2026, 12, 14);

// The rows the fixture stores before a window opens.
struct Rows
{
    int depot = 0;
    int otherDepot = 0;
    int account = 0;
    int stock = 0;
    int material = 0; // a stock a recipe is made of
    int product = 0;  // a stock with a recipe, ready for a production order
    int expenseGroup = 0;
    int expenseItem = 0;
    int stockGroup = 0;
    int colour = 0;
    int size = 0;
    int unit = 0;
};

// The first cell of the view the clerk can type into: the first row with an editable visible
// cell, its first such column.
inline std::optional<QModelIndex> firstTypedCell(QTableView* view)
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

inline bool isTyped(QTableView* view, QWidget* window)
{
    return view->isVisibleTo(window) && view->isEnabled() &&
           view->editTriggers() != QAbstractItemView::NoEditTriggers &&
           firstTypedCell(view).has_value();
}

// A grid by its object name; the program's data grid by the name its window gave it.
inline QString gridName(QTableView* view)
{
    QWidget* parent = view->parentWidget();
    if (view->objectName() == QLatin1String("DataGridView") && parent &&
        !parent->objectName().isEmpty())
        return parent->objectName();
    return view->objectName().isEmpty() ? QString::fromLatin1(view->metaObject()->className())
                                        : view->objectName();
}

// What a clerk does in one window: clicks on fields, buttons and cells, keys into whatever
// has the focus. Nothing here sets a value on a widget or a model.
class Clerk
{
public:
    explicit Clerk(QWidget* window) : w_(window) {}
    QWidget* window() const { return w_; }

    template <typename T = QWidget> T* find(const QString& name) const
    {
        for (T* child : w_->findChildren<T*>(name))
            if (child->isVisibleTo(w_))
                return child;
        return nullptr;
    }
    // A click into a line edit or date box, its text selected as a clerk's Ctrl+A does, the
    // keys typed, then Enter (or the key given).
    bool type(const QString& field, const QString& text, Qt::Key then = Qt::Key_Return) const
    {
        QWidget* box = find(field);
        if (!box)
            return false;
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(4, box->height() / 2));
        QTest::keyClick(gridtyping::focused(box), Qt::Key_A, Qt::ControlModifier);
        gridtyping::typeKeys(box, text);
        if (then != Qt::Key_unknown)
            gridtyping::pressKey(box, then);
        return true;
    }
    // A click on a list box, the first letters of the choice typed into the open list, Enter.
    bool choose(const QString& field, const QString& text) const
    {
        auto* box = find<QComboBox>(field);
        if (!box)
            return false;
        gridtyping::chooseInBox(box, text);
        return box->currentText().startsWith(text, Qt::CaseInsensitive);
    }
    // The list box a grid shows in a cell, chosen as above. The window may build its cells
    // again on the choice: the cell's box is looked at afresh.
    bool chooseInCell(const QString& gridName, int row, const QString& caption,
                      const QString& text) const
    {
        QTableView* view = grid(gridName);
        const int c = view ? column(view, caption) : -1;
        if (c < 0)
            return false;
        const auto box = [&] {
            return qobject_cast<QComboBox*>(view->indexWidget(view->model()->index(row, c)));
        };
        if (!box())
            return false;
        gridtyping::chooseInBox(box(), text);
        return box() && box()->currentText().startsWith(text, Qt::CaseInsensitive);
    }

public:
    QTableView* grid(const QString& name) const
    {
        for (QTableView* view : w_->findChildren<QTableView*>())
            if (view->isVisibleTo(w_) && gridName(view) == name)
                return view;
        return nullptr;
    }
    int column(QTableView* view, const QString& caption) const
    {
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (!view->isColumnHidden(c) &&
                view->model()->headerData(c, Qt::Horizontal).toString() == caption)
                return c;
        return -1;
    }
    // A click on the cell of the column with that caption, the text, then Enter (or the key
    // given; none for Qt::Key_unknown). A cell showing a list box: the choice, as chooseInCell.
    bool cell(const QString& gridName, int row, const QString& caption, const QString& text,
              Qt::Key then = Qt::Key_Return) const
    {
        QTableView* view = grid(gridName);
        if (!view)
            return false;
        const int c = column(view, caption);
        if (c < 0 || row >= view->model()->rowCount())
            return false;
        settle();
        // A cell that shows a list box is chosen in it.
        if (qobject_cast<QComboBox*>(view->indexWidget(view->model()->index(row, c))))
            return chooseInCell(gridName, row, caption, text);
        gridtyping::clickCell(view, view->model()->index(row, c));
        gridtyping::typeKeys(view, text);
        if (then != Qt::Key_unknown)
            gridtyping::pressKey(view, then);
        return true;
    }
    // Enter took the cursor on from that cell of the grid.
    bool movedOnFrom(const QString& gridName, int row, const QString& caption) const
    {
        QTableView* view = grid(gridName);
        return view && view->currentIndex() != view->model()->index(row, column(view, caption));
    }
    // A click on the tab with that caption (its & left out), as a clerk opens a page of the
    // window; true when the page shows.
    bool openTab(const QString& caption) const
    {
        for (QTabBar* bar : w_->findChildren<QTabBar*>()) {
            if (!bar->isVisibleTo(w_))
                continue;
            for (int i = 0; i < bar->count(); ++i)
                if (bar->tabText(i).remove(u'&') == caption)
                    return clickTab(bar, i);
        }
        return false;
    }
    // A click in the middle of the tab; true when its page is the one shown.
    static bool clickTab(QTabBar* bar, int index)
    {
        const QRect tab = bar->tabRect(index);
        if (tab.isEmpty())
            return false;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, tab.center());
        settle();
        return bar->currentIndex() == index;
    }
    // A click on the visible button with that caption (its & left out).
    bool press(const QString& caption) const
    {
        for (QAbstractButton* b : w_->findChildren<QAbstractButton*>())
            if (b->isVisibleTo(w_) && b->text().remove(u'&') == caption) {
                QTest::mouseClick(b, Qt::LeftButton);
                QCoreApplication::processEvents();
                return true;
            }
        return false;
    }
    // What the window queued after the last key (a cursor moved on) is done before the next
    // click, as it is between a clerk's keys.
    static void settle()
    {
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) const
    {
        QTest::keyClick(gridtyping::focused(w_), k, m);
        QCoreApplication::processEvents();
    }

private:
    QWidget* w_;
};

// The window as it shows, then every page of its tabs, each opened as a clerk clicks its tab;
// visit looks at the window each time. The tabs of a page are opened when the page shows.
// Returns the captions of the tabs a click did not open without the window saying why.
inline QStringList throughEveryPage(QWidget* window, const std::function<void()>& visit,
                                    const ScriptedMessageBox& box, QSet<QTabBar*>* opened = nullptr)
{
    QSet<QTabBar*> done;
    if (!opened) {
        opened = &done;
        visit();
    }
    QStringList refused;
    for (const QPointer<QTabBar> bar : window->findChildren<QTabBar*>()) {
        if (!bar || opened->contains(bar) || !bar->isVisibleTo(window))
            continue;
        opened->insert(bar);
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar || !bar->isTabEnabled(i) || !bar->isTabVisible(i))
                continue;
            const auto messages = box.calls().size();
            if (!Clerk::clickTab(bar, i)) {
                if (box.calls().size() == messages)
                    refused << bar->tabText(i);
                continue;
            }
            visit();
            refused << throughEveryPage(window, visit, box, opened);
        }
    }
    return refused;
}

// The rows the fixture stores: all of them, or none of the definitions a clerk types into a
// definition grid (expense groups and items, colours, sizes, stock groups, units, account
// types), as in a new installation.
enum class StoredRows { All, NoDefinitions };

// The main window over a fresh template copy and its rows; menu windows open through it.
class MenuWindows
{
public:
    explicit MenuWindows(StoredRows stored = StoredRows::All)
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::setProgramFolder(folder.path());
        core::Session& s = core::session();
        s.UserName = QStringLiteral("ADMIN");
        s.WorkDate = kDay;
        s.FirmRefNo = 1;
        db::Transaction& tr = db.tr();
        rows.depot = trade_build::depot(tr, QStringLiteral("MERKEZ"));
        rows.otherDepot = trade_build::depot(tr, QStringLiteral("ŞUBE"));
        rows.account = trade_build::account(tr, QStringLiteral("ALICI"), 1);
        testrows::row(tr, QStringLiteral("CRTIP"),
                      {{QStringLiteral("TIPI"), QStringLiteral("BAYİ")}});
        // A colour and a size type, so their grids on the stock parameters' tabs have a row.
        // A stock group, so the web shop's group grid has a row.
        rows.stockGroup = testrows::row(tr, QStringLiteral("STKGRP"),
                                        {{QStringLiteral("GRUPADI"), QStringLiteral("KIRTASİYE")}});
        rows.colour = testrows::row(tr, QStringLiteral("STKRENK"),
                                    {{QStringLiteral("RENK"), QStringLiteral("MAVİ")}});
        rows.size = testrows::row(tr, QStringLiteral("STKBEDEN"),
                                  {{QStringLiteral("BEDEN"), QStringLiteral("STANDART")}});
        // A unit, so a stock card's alternative unit has one to choose.
        rows.unit = testrows::row(tr, QStringLiteral("STKBIRIM"),
                                  {{QStringLiteral("BIRIM"), QStringLiteral("PAKET")}});
        const int kdv = trade_build::vatRate(tr, 20);
        rows.stock =
            trade_build::stock(tr, QStringLiteral("KALEM"), QStringLiteral("K1"), kdv, kdv);
        rows.material =
            trade_build::stock(tr, QStringLiteral("VİDA"), QStringLiteral("V1"), kdv, kdv);
        rows.product =
            trade_build::stock(tr, QStringLiteral("TABLA"), QStringLiteral("T1"), kdv, kdv);
        const int recipe = testrows::row(
            tr, QStringLiteral("URUN"),
            {{QStringLiteral("STOKREFNO"), rows.product}, {QStringLiteral("URETIMMIKTARI"), 1}});
        testrows::row(tr, QStringLiteral("HAMMADDE"),
                      {{QStringLiteral("URUNREFNO"), recipe},
                       {QStringLiteral("KALEMSTKREFNO"), rows.material},
                       {QStringLiteral("KALEMSIRANO"), 1},
                       {QStringLiteral("KALEMTUKMIKTARI"), 4}});
        // The expense group's key comes from its own generator, as the window's saves do.
        rows.expenseGroup =
            static_cast<int>(db::generatorNext(tr, QStringLiteral("GIRDERGRP_REFGEN")));
        db::Query::run(tr,
                       QStringLiteral("insert into GIDERGRP (REFNO, GRUPADI) values (:R, 'OFİS')"),
                       {{QStringLiteral("R"), rows.expenseGroup}});
        rows.expenseItem = testrows::row(tr, QStringLiteral("GIDERKALEM"),
                                         {{QStringLiteral("GREFNO"), rows.expenseGroup},
                                          {QStringLiteral("KALEMADI"), QStringLiteral("KIRA")}});
        // The expense group's items are the personnel whose output is counted.
        db::Query::run(tr, QStringLiteral("delete from AYARLAR"));
        db::Query::run(
            tr,
            QStringLiteral("insert into AYARLAR (REFNO, DEFDEPO, PERGRPREFNO) values "
                           "(1, :D, :G)"),
            {{QStringLiteral("D"), rows.depot}, {QStringLiteral("G"), rows.expenseGroup}});
        s.CompanySettings.DEFDEPO = rows.depot;
        if (stored == StoredRows::NoDefinitions)
            emptyDefinitions(tr);
        tr.commitRetaining();
        registerProgramWindows();
        data.KondDB.attach(db.params());
        data.RavoSysDB.attach(sys.params());
        core::dm = &data;
        main = std::make_unique<TMainFrm>(MainFrmDatabases::of(data));
        main->show();
        // A picker or a question a typed value opens is closed again: the walk goes on.
        closer.setInterval(50);
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
    }
    ~MenuWindows()
    {
        closer.stop();
        main.reset();
        for (const ModuleRegistry::Row& row : formtmp().rows())
            delete row.window.data();
        formtmp().clear();
        core::EvrSeri().close();
        core::dm = nullptr;
        core::setProgramFolder(QString());
        core::resetSession();
    }
    // The definitions a new installation has none of; the stocks and the recipe keep their unit
    // and group columns empty.
    void emptyDefinitions(db::Transaction& tr)
    {
        db::Query::run(tr, QStringLiteral("update AYARLAR set PERGRPREFNO = null"));
        db::Query::run(tr, QStringLiteral("update STOK set BIRIMREFNO = null"));
        for (const char* table :
             {"GIDERKALEM", "GIDERGRP", "STKRENK", "STKBEDEN", "STKGRP", "STKBIRIM", "CRTIP"})
            db::Query::run(tr, QStringLiteral("delete from ") + QLatin1String(table));
        rows.expenseGroup = rows.expenseItem = rows.stockGroup = 0;
        rows.colour = rows.size = rows.unit = 0;
    }
    MenuWindows(const MenuWindows&) = delete;
    MenuWindows& operator=(const MenuWindows&) = delete;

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
    // A bank's account, so the point-of-sale machines' window has a bank to name and opens.
    void bankAccount()
    {
        db::Transaction& tr = db.tr();
        const int bank = testrows::row(tr, QStringLiteral("CRTIP"),
                                       {{QStringLiteral("TIPI"), QStringLiteral("BANKA")}});
        testrows::row(tr, QStringLiteral("CARI"),
                      {{QStringLiteral("UNVANI"), QStringLiteral("ZİRAAT BANKASI")},
                       {QStringLiteral("TIPREFNO"), bank}});
        tr.commitRetaining();
    }
    // A system database where the settings name it, so the windows that work on it (users,
    // rights, the company and period change) open as they do in a shop.
    bool systemDatabaseInTheSettings()
    {
        QDir data(folder.filePath(QStringLiteral("VERI")));
        const QString system = data.filePath(QStringLiteral("CFG/RAVOSYS.GDB"));
        if (!QFile::exists(system) &&
            (!data.mkpath(QStringLiteral("CFG")) ||
             !QFile::copy(builtTemplate(QStringLiteral("SABSYS.GDB")), system)))
            return false;
        QFile::setPermissions(system, QFile::ReadOwner | QFile::WriteOwner);
        core::session().LinkCfg.ConnType = 'Y';
        core::session().LinkCfg.DataFolder = data.path();
        return true;
    }
    // What every window of the menu needs to open here, as in a shop: a bank's account and the
    // system database. A walk that calls this fails on a window that declines to open.
    bool everyWindowCanOpen()
    {
        bankAccount();
        return systemDatabaseInTheSettings();
    }
    void closeWindow(const QString& command)
    {
        QPointer<QWidget> w = formtmp().window(command);
        formtmp().unregister(command);
        delete w.data();
    }
    // The first row another clerk reads from the database (committed rows only), its values
    // joined by a space in the order of their names (A, B, C...): numbers as short as they are
    // ("2.5"), dates as yyyy-MM-dd.
    std::string stored(const QString& sql, const QVariantMap& params = {})
    {
        db.tr().commitRetaining();
        db::Database other;
        other.attach(db.params());
        db::Transaction tr(other);
        const QList<QVariantMap> rows = db::Query::rows(tr, sql, params);
        if (rows.isEmpty())
            return "(no row)";
        QStringList values;
        for (const QVariant& v : rows.first()) {
            if (v.typeId() == QMetaType::Double)
                values << QString::number(v.toDouble(), 'g', 15);
            else if (v.typeId() == QMetaType::QDate)
                values << v.toDate().toString(Qt::ISODate);
            else
                values << v.toString();
        }
        return values.join(u' ').toStdString();
    }

    DesktopTabFocus desktop; // Tab and a window's first focus reach buttons too
    QTemporaryDir folder;
    TempDatabase db;
    TempDatabase sys{QStringLiteral("SABSYS.GDB")};
    ScriptedMessageBox box;
    ViewWarnings warnings; // the item views' complaints while the clerk types
    core::Tdm data;
    Rows rows;
    std::unique_ptr<TMainFrm> main;
    QTimer closer;
};

} // namespace typedgrid
