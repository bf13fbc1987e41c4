// The keys every window of the menu answers one way, checked over a table of the windows, their
// typed grids and their header boxes: a window opens with the cursor in a box (never on a
// button), Enter presses no button but the one that saves or confirms, Enter in every date,
// series and number box moves on to the next box, and in a typed grid two rows are typed with
// Enter through every column, the second on a new row, from a grid with a stored row and from
// an empty one. The walk finds the grids and boxes itself; one missing from the table, or a
// table entry no longer found, fails.
#include "trade/ui/KeyConventionsTable.h"

#include "support/InputWalk.h"

#include "core/ui/UnsavedTyping.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/FirstBoxFocus.h"

#include <QAbstractSpinBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QPushButton>

#include <cstdio>
#include <map>
#include <set>

using namespace inputwalk;
using namespace typedgrid;
using namespace keyconventions;

namespace {

// The window opened with the cursor in a box a clerk types into; a window with no box (a list)
// in a widget that is no button.
QStringList openingFaults(QWidget* window)
{
    QWidget* focus = boxOf(QApplication::focusWidget());
    if (!focus || focus->window() != window)
        return {QStringLiteral("opens with the cursor outside the window (in %1)")
                    .arg(describe(focus))};
    if (qobject_cast<QAbstractButton*>(focus))
        return {QStringLiteral("opens on the button \"%1\"")
                    .arg(caption(qobject_cast<QAbstractButton*>(focus)))};
    bool anyBox = false;
    for (QWidget* w : window->findChildren<QWidget*>())
        anyBox = anyBox || (isTypedBox(w) && w->isVisibleTo(window) && w->isEnabled() &&
                            (w->focusPolicy() & Qt::TabFocus));
    if (anyBox && !isTypedBox(focus))
        return {QStringLiteral("opens in %1, not in a box").arg(describe(focus))};
    return {};
}

// No button but the one that saves or confirms is pressed by Enter: neither the dialog's
// default button nor one that takes Enter when it has the focus.
QStringList defaultButtonFaults(QWidget* window)
{
    QStringList faults;
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        if (!b->isVisibleTo(window) || b->window() != window)
            continue;
        if ((b->isDefault() || b->autoDefault()) && !isConfirmCaption(caption(b)))
            faults << QStringLiteral("Enter presses \"%1\"").arg(caption(b));
    }
    return faults;
}

bool isDateBox(const QWidget* w)
{
    const auto* box = qobject_cast<const QDateTimeEdit*>(w);
    return box && !box->isReadOnly() &&
           box->displayedSections() == (QDateTimeEdit::DaySection | QDateTimeEdit::MonthSection |
                                        QDateTimeEdit::YearSection);
}

// The series box of a document (four Turkish capitals, core::makeSeriesBox) and the number box
// that follows it in the tab order.
bool isSeriesBox(const QWidget* w)
{
    const auto* box = qobject_cast<const EnterLineEdit*>(w);
    return box && box->maxLength() == 4 && box->upperCase() && !box->isReadOnly();
}

struct HeaderBox
{
    QString kind; // "date", "series", "number"
    QPointer<QWidget> box;
};

QList<HeaderBox> headerBoxes(QWidget* window)
{
    QList<HeaderBox> out;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (w->window() != window || !w->isVisibleTo(window) || !w->isEnabled())
            continue;
        if (isDateBox(w)) {
            out << HeaderBox{QStringLiteral("date"), w};
        } else if (isSeriesBox(w)) {
            out << HeaderBox{QStringLiteral("series"), w};
            for (QWidget* n = w->nextInFocusChain(); n && n != window; n = n->nextInFocusChain())
                if (auto* line = qobject_cast<QLineEdit*>(n);
                    line && line->isVisibleTo(window) && !line->focusProxy()) {
                    if (!line->isReadOnly())
                        out << HeaderBox{QStringLiteral("number"), line};
                    break;
                }
        }
    }
    return out;
}

QString boxName(const HeaderBox& b)
{
    const QString name = b.box->objectName();
    return b.kind + u':' +
           (name.isEmpty() ? QString::fromLatin1(b.box->metaObject()->className()) : name);
}

// Enter in the box, clicked into as a clerk does, moves the cursor on (or the window answers
// with a message).
bool enterMovesOn(QWidget* window, QWidget* box, const ScriptedMessageBox& messages)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(4, box->height() / 2));
    Clerk::settle();
    if (boxOf(QApplication::focusWidget()) != box)
        box->setFocus(Qt::MouseFocusReason); // a box a click does not focus (a read-only look)
    const auto told = messages.calls().size();
    QTest::keyClick(gridtyping::focused(box), Qt::Key_Return);
    Clerk::settle();
    QWidget* now = boxOf(QApplication::focusWidget());
    return messages.calls().size() != told || (now != box && (!now || now->window() == window));
}

// One typed row: the column captions and what was typed into them.
using TypedRow = QList<QPair<QString, QString>>;

// Types one row from the current cell with Enter through every column: true when the cursor
// reached a row below it. At most one Enter more than the grid has columns.
bool typeRow(QTableView* view, TypedRow* typed, QString* where)
{
    const int start = view->currentIndex().row();
    const int columns = view->model()->columnCount();
    for (int i = 0; i <= columns; ++i) {
        const QModelIndex at = view->currentIndex();
        if (!view->hasFocus() && !view->isAncestorOf(QApplication::focusWidget()))
            break;
        const QString caption = view->model()->headerData(at.column(), Qt::Horizontal).toString();
        const QString value = typedValue(caption, start);
        if (view->model()->flags(at) & Qt::ItemIsEditable)
            *typed << qMakePair(caption, value);
        gridtyping::typeKeys(view, value);
        gridtyping::pressKey(view, Qt::Key_Return);
        Clerk::settle();
        if (view->currentIndex().row() > start)
            return true;
    }
    const QModelIndex at = view->currentIndex();
    *where = QStringLiteral("row %1 \"%2\", focus in %3")
                 .arg(at.row() + 1)
                 .arg(view->model()->headerData(at.column(), Qt::Horizontal).toString())
                 .arg(describe(QApplication::focusWidget()));
    return false;
}

// Two rows typed from the grid's last row (its new row): each with Enter through every column,
// the second on a new row.
QStringList twoRowFaults(QTableView* view, QList<TypedRow>* rows)
{
    QAbstractItemModel* model = view->model();
    std::optional<QModelIndex> first;
    for (int column = 0; column < model->columnCount() && !first; ++column) {
        const QModelIndex index = model->index(model->rowCount() - 1, column);
        if (!view->isColumnHidden(column) && view->columnWidth(column) > 0 &&
            (model->flags(index) & Qt::ItemIsEditable))
            first = index;
    }
    if (!first)
        return {QStringLiteral("no typed cell in its last row")};
    gridtyping::clickCell(view, *first);
    Clerk::settle();
    for (const char* which : {"first", "second"}) {
        TypedRow typed;
        QString where;
        if (!typeRow(view, &typed, &where))
            return {QStringLiteral("Enter through the %1 row stays on it (%2)")
                        .arg(QLatin1String(which), where)};
        *rows << typed;
    }
    return {};
}

// Ctrl+Delete on the grid's first row, a line once two rows were typed, asks the question every
// grid asks before a row goes; "Hayır" keeps every row.
QStringList deleteKeyFaults(QTableView* view, ScriptedMessageBox& box)
{
    QAbstractItemModel* model = view->model();
    // The clerk's keys go to the window in front.
    view->window()->activateWindow();
    (void)QTest::qWaitForWindowActive(view->window()); // looked at below, by what Ctrl+Delete did
    for (int column = 0; column < model->columnCount(); ++column)
        if (!view->isColumnHidden(column) && view->columnWidth(column) > 0 &&
            (model->flags(model->index(0, column)) & Qt::ItemIsEditable)) {
            gridtyping::clickCell(view, model->index(0, column));
            break;
        }
    Clerk::settle();
    const int rows = model->rowCount();
    const qsizetype from = box.calls().size();
    box.answer(core::mrNo);
    QTest::keyClick(gridtyping::focused(view), Qt::Key_Delete, Qt::ControlModifier);
    Clerk::settle();
    QStringList faults;
    bool asked = false;
    for (qsizetype i = from; i < box.calls().size(); ++i)
        asked = asked || box.calls().at(i).Msg == QStringLiteral("Kayıt silinsin mi ?");
    if (!asked)
        faults << QStringLiteral("Ctrl+Delete on a line asked nothing (the keyboard in %1)")
                      .arg(describe(QApplication::focusWidget()));
    else if (view->model()->rowCount() != rows)
        faults << QStringLiteral("\"Hayır\" to Ctrl+Delete took a row");
    box.dropUnusedAnswers();
    return faults;
}

// The same number, however the grid shows it ("2" and "2,00").
bool sameValue(const QString& shown, const QString& typed)
{
    if (shown == typed)
        return true;
    bool a = false, b = false;
    const double x = QString(shown).remove(u'.').replace(u',', u'.').toDouble(&a);
    const double y = typed.toDouble(&b);
    return a && b && x == y;
}

// A row of the grid shows every value typed into the row.
bool shows(QTableView* view, const TypedRow& typed)
{
    QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        bool all = true;
        for (const auto& [caption, value] : typed) {
            int column = -1;
            for (int c = 0; c < model->columnCount() && column < 0; ++c)
                if (model->headerData(c, Qt::Horizontal).toString() == caption)
                    column = c;
            all =
                all && column >= 0 && sameValue(model->index(row, column).data().toString(), value);
        }
        if (all)
            return true;
    }
    return false;
}

// What the walk met in a window.
struct Found
{
    QStringList grids;
    QStringList boxes;
    QStringList faults;
    QMap<QString, QList<TypedRow>> typed; // by grid
};

// A grid that shows rows once the clerk chose something in its window: the step before it is
// typed (the expense items are those of the group chosen above them).
struct GridOpening
{
    const char* command;
    const char* grid;
    void (*step)(GridRun&);
};

void chooseFirstGroup(GridRun& r)
{
    r.clerk.cell(QStringLiteral("GroupGrid"), 0, QStringLiteral("Grup Adı"), {}, Qt::Key_unknown);
}

const std::vector<GridOpening>& gridOpenings()
{
    static const std::vector<GridOpening> openings = {
        {"GiderTanitFrm", "ItemGrid", chooseFirstGroup},
    };
    return openings;
}

// The grid shows the rows of what was chosen above it; the window opened again chooses
// its first row, which after sorting may be another.
bool opensOnAChoice(const QString& command, const QString& grid)
{
    for (const GridOpening& opening : gridOpenings())
        if (command == QLatin1String(opening.command) && grid == QLatin1String(opening.grid))
            return true;
    return false;
}

Found walkWindow(MenuWindows& menu, const QString& command, QWidget* w, bool typeGrids,
                 bool storedRows = true)
{
    Found f;
    f.faults << openingFaults(w) << defaultButtonFaults(w);
    GridRun run{menu, Clerk(w)};
    // The stock card's units page needs a stored unit, which a new installation has not.
    for (const PageOpening& opening : pageOpenings())
        if (command == QLatin1String(opening.command) && storedRows)
            opening.step(run);
    QSet<QWidget*> seen;
    const auto visit = [&] {
        for (const HeaderBox& b : headerBoxes(w)) {
            if (seen.contains(b.box))
                continue;
            seen.insert(b.box);
            f.boxes << boxName(b);
            if (!enterMovesOn(w, b.box, menu.box))
                f.faults << boxName(b) + QStringLiteral(": Enter stays in the box");
        }
        for (QTableView* view : w->findChildren<QTableView*>()) {
            if (seen.contains(view))
                continue;
            for (const GridOpening& opening : gridOpenings())
                if (typeGrids && command == QLatin1String(opening.command) &&
                    gridName(view) == QLatin1String(opening.grid) && view->isVisibleTo(w))
                    opening.step(run);
            if (!isTyped(view, w))
                continue;
            seen.insert(view);
            f.grids << gridName(view);
            if (typeGrids && !isLeftOut(command, gridName(view))) {
                QStringList faults = twoRowFaults(view, &f.typed[gridName(view)]);
                if (faults.isEmpty())
                    faults = deleteKeyFaults(view, menu.box);
                for (const QString& fault : faults)
                    f.faults << gridName(view) + QStringLiteral(": ") + fault;
            }
        }
    };
    for (const QString& tab : throughEveryPage(w, visit, menu.box))
        f.faults << QStringLiteral("a click on the tab \"%1\" does not open it").arg(tab);
    f.faults << defaultButtonFaults(w);
    f.faults.removeDuplicates();
    return f;
}

// The grid is stored as its cells (or lines) are left, so the window opened again shows it;
// a document's grid is stored by its save and shown again through its list.
bool storesAsTyped(const QString& command, const QString& grid)
{
    for (const TypedGridCase& c : typedGridCases())
        if (command == QLatin1String(c.command) && grid == QLatin1String(c.grid))
            return QString::fromLatin1(c.stores).contains(QLatin1String("is left"));
    return false;
}

std::vector<WindowCase> moduleCases()
{
    return windowCases();
}

class KeyConventions : public ::testing::TestWithParam<std::tuple<WindowCase, bool>>
{
};

} // namespace

TEST_P(KeyConventions, EnterFocusAndTwoTypedRows)
{
    const auto& [c, stored] = GetParam();
    MenuWindows menu(stored ? StoredRows::All : StoredRows::NoDefinitions);
    menu.closer.start();
    // Without definitions the point-of-sale machines have no bank to name and rightly decline:
    // a bank's account would also give the account types' grid a row it must show empty.
    ASSERT_TRUE(stored ? menu.everyWindowCanOpen() : menu.systemDatabaseInTheSettings());
    QWidget* w = menu.open(QString::fromLatin1(c.command));
    if (!w && !stored && QLatin1String(c.command) == QLatin1String("PosMakFrm"))
        GTEST_SKIP() << c.command << " has no bank to name without definitions";
    if (!w)
        FAIL() << c.command
               << " declined to open here: " << menu.box.texts().join(u'\n').toStdString();
    const QString command = QString::fromLatin1(c.command);
    const Found f = walkWindow(menu, command, w, true, stored);
    EXPECT_TRUE(f.faults.isEmpty()) << f.faults.join(u'\n').toStdString();
    // Every grid of the window is typed, an empty one too: it shows a row to type into.
    for (const QString& grid : QString::fromLatin1(c.grids).split(u' ', Qt::SkipEmptyParts)) {
        if (isLeftOut(command, grid)) {
            for (const LeftOutGrid& g : leftOutGrids())
                if (command == QLatin1String(g.command) && grid == QLatin1String(g.grid))
                    std::printf("[ left out ] %s/%s: %s\n", g.command, g.grid, g.reason);
            continue;
        }
        EXPECT_TRUE(f.grids.contains(grid)) << grid.toStdString() << ": no row to type into";
    }
    // Closed and opened again, a grid stored as its cells are left shows the rows typed.
    QStringList reopened;
    for (auto it = f.typed.cbegin(); it != f.typed.cend(); ++it) {
        const char* notReopened = nullptr;
        if (!storesAsTyped(command, it.key()))
            notReopened = "stored by its save; a saved document shows again through its list "
                          "(TypedGridStores reads it back from the database)";
        else if (opensOnAChoice(command, it.key()))
            notReopened = "shows the rows of the row chosen above it, which the window opened "
                          "again chooses afresh";
        if (notReopened)
            std::printf("[ not reopened ] %s/%s: %s\n", c.command, qPrintable(it.key()),
                        notReopened);
        else if (!it.value().isEmpty())
            reopened << it.key();
    }
    for (const QString& grid : reopened)
        std::printf("[ reopened ] %s/%s\n", c.command, qPrintable(grid));
    if (reopened.isEmpty())
        return;
    w->close();
    menu.closeWindow(command);
    w = menu.open(command);
    ASSERT_NE(w, nullptr) << "opened again";
    GridRun run{menu, Clerk(w)};
    for (const PageOpening& opening : pageOpenings())
        if (command == QLatin1String(opening.command))
            opening.step(run);
    QStringList missing = reopened;
    throughEveryPage(
        w,
        [&] {
            for (QTableView* view : w->findChildren<QTableView*>()) {
                const QString name = gridName(view);
                if (!view->isVisibleTo(w) || !missing.contains(name))
                    continue;
                bool all = true;
                for (const TypedRow& row : f.typed.value(name))
                    all = all && shows(view, row);
                if (all)
                    missing.removeAll(name);
            }
        },
        menu.box);
    EXPECT_TRUE(missing.isEmpty()) << "opened again, these grids do not show the rows typed: "
                                   << missing.join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Menu, KeyConventions,
                         ::testing::Combine(::testing::ValuesIn(moduleCases()), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<WindowCase, bool>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_StoredRows" : "_Empty");
                         });

namespace {

class EveryInput : public ::testing::TestWithParam<WindowCase>
{
};

} // namespace

// Every input of every page of the window, in tab order: the window opens in the first, Enter
// moves on from each to another input and what is typed next lands there. The inputs left out
// are named with the reason.
TEST_P(EveryInput, EnterMovesOnAndTypingLandsInTheNextInput)
{
    const WindowCase& c = GetParam();
    MenuWindows menu;
    menu.closer.start();
    ASSERT_TRUE(menu.everyWindowCanOpen());
    const QString command = QString::fromLatin1(c.command);
    QWidget* w = menu.open(command);
    if (!w)
        FAIL() << c.command
               << " declined to open here: " << menu.box.texts().join(u'\n').toStdString();
    QStringList faults = firstInputFaults(w), walked, leftOut;
    GridRun run{menu, Clerk(w)};
    for (const PageOpening& opening : pageOpenings())
        if (command == QLatin1String(opening.command))
            opening.step(run);
    QSet<QWidget*> done;
    for (const QString& tab : throughEveryPage(
             w, [&] { faults << enterWalkFaults(w, menu.box, &walked, &leftOut, &done); },
             menu.box))
        faults << QStringLiteral("a click on the tab \"%1\" does not open it").arg(tab);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    for (const QString& input : leftOut)
        std::printf("[ left out ] %s/%s\n", c.command, qPrintable(input));
    std::printf("[ walked ] %s: %d inputs\n", c.command, int(walked.size()));
}

INSTANTIATE_TEST_SUITE_P(Menu, EveryInput, ::testing::ValuesIn(moduleCases()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return std::string(info.param.name);
                         });

// Every module window of the menu has its case naming the typed grids and header boxes the walk
// finds in it, and every case is a window of the menu: a new window, grid or box fails here
// until the table names it (the line to add is in the failure's text).
TEST(KeyConventionsTable, NamesEveryWindowGridAndBoxOfTheMenu)
{
    MenuWindows menu;
    menu.closer.start();
    std::map<std::string, const WindowCase*> table;
    for (const WindowCase& c : windowCases())
        table[c.command] = &c;
    QStringList faults, lines;
    std::set<std::string> inMenu;
    int grids = 0, boxes = 0;
    for (const core::MainCommand& command : core::mainCommands()) {
        if (command.kind != core::CommandKind::Module || !hasWindowOpener(command.windowClass))
            continue;
        const std::string id = command.id.toStdString();
        inMenu.insert(id);
        QWidget* w = menu.open(command.id);
        Found f;
        if (w)
            f = walkWindow(menu, command.id, w, false);
        menu.closeWindow(command.id);
        grids += int(f.grids.size());
        boxes += int(f.boxes.size());
        const QString line = QStringLiteral("        {\"%1\", \"%1\", \"%2\", \"%3\"},")
                                 .arg(command.id, f.grids.join(u' '), f.boxes.join(u' '));
        lines << line;
        const auto it = table.find(id);
        if (it == table.end()) {
            faults << command.id + QStringLiteral(": a window of the menu not in the table");
            continue;
        }
        if (f.grids.join(u' ') != QString::fromLatin1(it->second->grids) ||
            f.boxes.join(u' ') != QString::fromLatin1(it->second->boxes))
            faults << command.id + QStringLiteral(": found ") + line.trimmed();
    }
    for (const auto& [id, c] : table)
        if (!inMenu.count(id))
            faults << QString::fromStdString(id) +
                          QStringLiteral(": no longer a window of the menu");
    for (const LeftOutGrid& g : leftOutGrids())
        if (!table.count(g.command) || !QString::fromLatin1(table[g.command]->grids)
                                            .split(u' ')
                                            .contains(QLatin1String(g.grid)))
            faults << QStringLiteral("%1/%2: left out, but not a grid of the table")
                          .arg(QLatin1String(g.command), QLatin1String(g.grid));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString() << "\nthe table:\n"
                                  << lines.join(u'\n').toStdString();
    std::printf(
        "[ table ] %d windows, %d typed grids (%d left out of the typing), %d header boxes\n",
        int(inMenu.size()), grids, int(leftOutGrids().size()), boxes);
}

namespace keyconventions {

const std::vector<WindowCase>& windowCases()
{
    static const std::vector<WindowCase> cases = {
        {"StkParam", "StkParamFrm", "KdvGrid BirimGrid RenkGrid BedenGrid", ""},
        {"CariParam", "CariParamFrm", "TipGrid", ""},
        {"Depo", "DepoFrm", "", ""},
        {"PosMak", "PosMakFrm", "", ""},
        {"GDvzKurGir", "GDvzKurGirFrm", "", "date:Tarih"},
        {"Kullanici", "KullaniciFrm", "", ""},
        {"Net", "NetFrm", "Gruplar Cariler", ""},
        {"StokTanit", "StokTanitFrm", "AltBirimGrid", ""},
        {"SatFiyat", "SatFiyatFrm", "FiyatGrid", ""},
        {"StkHrk", "StkHrkFrm", "", "date:BasTarih date:SonTarih"},
        {"UrunTakip", "UrunTakipFrm", "", ""},
        {"DepoGiris", "DepoGirisFrm", "LineGrid",
         "date:DateEdit series:SeriesEdit number:NumberEdit"},
        {"DepoCikis", "DepoCikisFrm", "LineGrid",
         "date:DateEdit series:SeriesEdit number:NumberEdit"},
        {"DepoSevk", "DepoSevkFrm", "LineGrid",
         "date:DateEdit series:SeriesEdit number:NumberEdit"},
        {"Konsinye", "KonsinyeFrm", "", "date:SlipDate series:SeriesEdit number:NumberEdit"},
        {"KonGir", "KonGirFrm", "", "date:SlipDate series:SeriesEdit number:NumberEdit"},
        {"KonAnaliz", "KonAnalizFrm", "", ""},
        {"CariTanit", "CariTanitFrm", "", ""},
        {"CariHrk", "CariHrk", "", "date:BasTarih date:SonTarih"},
        {"AlIrs", "AlIrsFrm", "KalemGrid",
         "date:DocDate date:SecondDate series:SeriesEdit number:NumberEdit"},
        {"AlFat", "AlFatFrm", "KalemGrid",
         "date:DocDate date:SecondDate series:SeriesEdit number:NumberEdit"},
        {"SatIrs", "SatIrsFrm", "KalemGrid",
         "date:DocDate date:SecondDate series:SeriesEdit number:NumberEdit"},
        {"SatFat", "SatFatFrm", "KalemGrid",
         "date:DocDate date:SecondDate series:SeriesEdit number:NumberEdit"},
        {"HSat", "HSatFrm", "KalemGrid",
         "date:DocDate date:SecondDate series:SeriesEdit number:NumberEdit"},
        {"Teslimat", "TeslimatFrm", "", ""},
        {"TakSatis", "TakSatisFrm", "", "date:SatisTarihi"},
        {"TakTah", "TakTahFrm", "", "date:TahTarihi"},
        {"TahMak", "TahMakFrm", "", "date:EvrakTarihi series:EvrakSeri number:EvrakNo"},
        {"CekGiris", "CekGirisFrm", "LineGrid",
         "date:DateEdit series:SeriesEdit number:NumberEdit"},
        {"ICekGiris", "ICekGirisFrm", "", "date:DateEdit series:SeriesEdit number:NumberEdit"},
        {"TICekGiris", "TICekGirisFrm", "", "date:DateEdit series:SeriesEdit number:NumberEdit"},
        {"TeICekGiris", "TeICekGirisFrm", "", "date:DateEdit series:SeriesEdit number:NumberEdit"},
        {"SenetGiris", "SenetGirisFrm", "LineGrid",
         "date:DateEdit series:SeriesEdit number:NumberEdit"},
        {"ISenetGiris", "ISenetGirisFrm", "", "date:DateEdit series:SeriesEdit number:NumberEdit"},
        {"TISenetGiris", "TISenetGirisFrm", "",
         "date:DateEdit series:SeriesEdit number:NumberEdit"},
        {"TeISenetGiris", "TeISenetGirisFrm", "",
         "date:DateEdit series:SeriesEdit number:NumberEdit"},
        {"KKTahsilat", "KKTahsilatFrm", "", "date:TARIH"},
        {"OdeMak", "OdeMakFrm", "", "date:EvrakTarihi series:EvrakSeri number:EvrakNo"},
        {"CekCikis", "CekCikisFrm", "LineGrid",
         "date:DateEdit series:SeriesEdit number:NumberEdit"},
        {"ICekCikis", "ICekCikisFrm", "", "date:DateEdit series:SeriesEdit number:NumberEdit"},
        {"TCekCikis", "TCekCikisFrm", "", "date:DateEdit series:SeriesEdit number:NumberEdit"},
        {"TeCekCikis", "TeCekCikisFrm", "", "date:DateEdit series:SeriesEdit number:NumberEdit"},
        {"SenetCikis", "SenetCikisFrm", "LineGrid",
         "date:DateEdit series:SeriesEdit number:NumberEdit"},
        {"ISenetCikis", "ISenetCikisFrm", "", "date:DateEdit series:SeriesEdit number:NumberEdit"},
        {"TSenetCikis", "TSenetCikisFrm", "", "date:DateEdit series:SeriesEdit number:NumberEdit"},
        {"TeSenetCikis", "TeSenetCikisFrm", "",
         "date:DateEdit series:SeriesEdit number:NumberEdit"},
        {"BorcDekont", "BorcDekontFrm", "DekontGrid", "date:TARIH series:EVRAKSERI number:EVRAKNO"},
        {"AlacakDekont", "AlacakDekontFrm", "DekontGrid",
         "date:TARIH series:EVRAKSERI number:EVRAKNO"},
        {"VirmanDekont", "VirmanDekontFrm", "DekontGrid",
         "date:TARIH series:EVRAKSERI number:EVRAKNO"},
        {"GidereVirman", "GidereVirmanFrm", "VirmanGrid",
         "date:TARIH series:EVRAKSERI number:EVRAKNO"},
        {"GiderTanit", "GiderTanitFrm", "GroupGrid ItemGrid", ""},
        {"GiderAlacak", "GiderAlacakFrm", "", "date:TARIH date:EnterDateEdit"},
        {"GidBorc", "GidBorcFrm", "SlipGrid", "date:TARIH"},
        {"GidOdFis", "GidOdFisFrm", "SlipGrid", "date:TARIH"},
        {"GiderHrk", "GiderHrkFrm", "", "date:EnterDateEdit date:EnterDateEdit"},
        {"CariRap", "CariRapFrm", "", "date:Tarih"},
        {"Urun", "UrunFrm", "LineGrid", ""},
        {"UrSevk", "UrSevkFrm", "LineGrid", "date:QDateEdit series:SeriesEdit number:NumberEdit"},
        {"UrSonuc", "UrSonucFrm", "", "date:QDateEdit series:SeriesEdit number:NumberEdit"},
        {"PerBarkod", "PerBarkodFrm", "PersonelGrid", ""},
        {"PerTakip", "PerTakipFrm", "UretimGrid",
         "date:TARIH date:EnterDateEdit date:EnterDateEdit"},
        {"StdDisUr", "StdDisUrFrm", "ProductGrid",
         "date:QDateEdit series:SeriesEdit number:NumberEdit"},
    };
    return cases;
}

const std::vector<LeftOutGrid>& leftOutGrids()
{
    // A line stands once it names its expense item; the walk's plain values name none (a new
    // installation has none), so the slip refuses the line and the grid stays on it.
    static const char* const kNeedsItem =
        "a slip line needs an expense item, which the plain values do not name";
    static const std::vector<LeftOutGrid> grids = {
        {"NetFrm", "Gruplar",
         "its rows are the stock groups: a new row is a new stock group, made on its own card"},
        {"NetFrm", "Cariler", "its rows are the accounts: a new row is a new account card"},
        {"StokTanitFrm", "AltBirimGrid",
         "a unit row is added with Insert and needs a saved card "
         "and a stored unit; Enter past it leaves the grid"},
        {"SatFiyatFrm", "FiyatGrid", "its rows are the stocks: a new row is a new stock card"},
        {"GidBorcFrm", "SlipGrid", kNeedsItem},
        {"GidOdFisFrm", "SlipGrid", kNeedsItem},
        {"PerBarkodFrm", "PersonelGrid",
         "its rows are the personnel group's items; the last "
         "row's Enter leaves the grid"},
        {"StdDisUrFrm", "ProductGrid",
         "a product stands on one line only and the fixture holds one recipe: the second row "
         "repeats it and is refused"},
        {"PerTakipFrm", "UretimGrid",
         "a line names a person of the personnel group, which a new installation has none of"},
    };
    return grids;
}

bool isLeftOut(const QString& command, const QString& grid)
{
    for (const LeftOutGrid& g : leftOutGrids())
        if (command == QLatin1String(g.command) && grid == QLatin1String(g.grid))
            return true;
    return false;
}

bool isConfirmCaption(const QString& caption)
{
    // What a window is for: a save, a confirmation, a choice, a report run.
    static const QStringList captions = {
        QStringLiteral("Kaydet"),  QStringLiteral("Tamam"),    QStringLiteral("Onay"),
        QStringLiteral("Onayla"),  QStringLiteral("Evet"),     QStringLiteral("Seç"),
        QStringLiteral("Kabul"),   QStringLiteral("Uygula"),   QStringLiteral("Listele"),
        QStringLiteral("Raporla"), QStringLiteral("Filtrele"), QStringLiteral("Analizi Başlat")};
    return captions.contains(caption, Qt::CaseInsensitive);
}

QString typedValue(const QString& columnCaption, int row)
{
    // A document's line is a line once it has a stock: its barcode is one the fixture stores.
    if (columnCaption == QLatin1String("Barkodu"))
        return QStringLiteral("K1");
    // A list box of stocks in a cell: the first letters choose one the fixture stores (a
    // product with a recipe where the list holds products).
    if (columnCaption == QLatin1String("Stok"))
        return QStringLiteral("VİDA");
    if (columnCaption == QStringLiteral("Ürün"))
        return QStringLiteral("TABLA");
    // A due date cell takes a date; any other text stays in it for correction.
    if (columnCaption == QLatin1String("Vade"))
        return QStringLiteral("%1.01.2027").arg(row + 1, 2, 10, QLatin1Char('0'));
    return QString::number(row + 1);
}

} // namespace keyconventions

// The windows the menu shows modally (lists, pickers, settings dialogs): each opens with the
// cursor in a box and Enter presses no button but the one that confirms. Met as they show,
// then closed.
TEST(KeyConventionsTable, ModalWindowsOfTheMenuOpenInABoxAndEnterConfirmsOnly)
{
    MenuWindows menu;
    QStringList faults, seen;
    for (const core::MainCommand& command : core::mainCommands()) {
        if (command.kind != core::CommandKind::Modal || !hasWindowOpener(command.windowClass))
            continue;
        QTimer timer;
        int waits = 0;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            // Looked at once the window system has made it active, as the clerk sees it.
            if (!modal->isActiveWindow() && ++waits < 50)
                return;
            waits = 0;
            const QString name = command.id + u'/' + describe(modal);
            if (!seen.contains(name)) {
                seen << name;
                for (const QString& fault : openingFaults(modal) + defaultButtonFaults(modal))
                    faults << name + QStringLiteral(": ") + fault;
            }
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        timer.start(20);
        menu.main->RunCommand(command.id);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    std::printf("[ modal ] %d modal windows met\n", int(seen.size()));
}

// The windows the menu shows modally, the order windows among them: each opens in its first
// input, and Enter moves on from every input to another and what is typed next lands there.
// A window another opens while the walk stands in it (a picker) is closed again.
TEST(KeyConventionsTable, ModalWindowsOfTheMenuMoveOnWithEnterFromEveryInput)
{
    MenuWindows menu;
    QStringList faults, seen, leftOut;
    int inputs = 0;
    for (const core::MainCommand& command : core::mainCommands()) {
        if (command.kind != core::CommandKind::Modal || !hasWindowOpener(command.windowClass))
            continue;
        QTimer timer;
        int waits = 0;
        QPointer<QWidget> walking;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (closeOverWalk(modal, walking))
                return;
            if (!modal->isActiveWindow() && ++waits < 50)
                return;
            waits = 0;
            const QString name = command.id + u'/' + describe(modal);
            if (!seen.contains(name)) {
                seen << name;
                walking = modal;
                QStringList walked, found = firstInputFaults(modal);
                QSet<QWidget*> done;
                found << enterWalkFaults(modal, menu.box, &walked, &leftOut, &done);
                inputs += int(walked.size());
                for (const QString& fault : found)
                    faults << name + QStringLiteral(": ") + fault;
                walking = nullptr;
            }
            modal = QApplication::activeModalWidget();
            // What the walk typed is no clerk's work: the window is left without its question.
            core::typingStored(modal);
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else if (modal)
                modal->close();
        });
        timer.start(20);
        menu.main->RunCommand(command.id);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    leftOut.removeDuplicates();
    for (const QString& input : leftOut)
        std::printf("[ left out ] %s\n", qPrintable(input));
    std::printf("[ modal ] %d modal windows, %d inputs walked\n", int(seen.size()), inputs);
}

namespace {

// What a grid shows: the text of every shown cell of the rows with anything in them.
QStringList shownRows(QTableView* view)
{
    QStringList rows;
    QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        bool any = false;
        for (int column = 0; column < model->columnCount(); ++column) {
            if (view->isColumnHidden(column))
                continue;
            const QString text = model->index(row, column).data().toString();
            any = any || !text.trimmed().isEmpty();
            cells << text;
        }
        if (any)
            rows << cells.join(u'|');
    }
    return rows;
}

// A click into the box, its text selected, the keys, Enter.
void typeInto(QWidget* box, const QString& text)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(4, box->height() / 2));
    QTest::keyClick(gridtyping::focused(box), Qt::Key_A, Qt::ControlModifier);
    gridtyping::typeKeys(box, text);
    gridtyping::pressKey(box, Qt::Key_Return);
    Clerk::settle();
}

class TypedDocumentReopens : public ::testing::TestWithParam<TypedGridCase>
{
protected:
    void SetUp() override { menu.closer.start(); }
    MenuWindows menu;
};

} // namespace

// A document typed and saved by its window (the table of stored values' clerk), closed, opened
// again and found by its series and number typed into their boxes, shows what it showed when
// it was saved.
TEST_P(TypedDocumentReopens, ByItsSeriesAndNumber)
{
    const TypedGridCase& c = GetParam();
    if (!QString::fromLatin1(c.stores).contains(QLatin1String("by Kaydet")))
        GTEST_SKIP() << "stored as its cells are left; the key table opens it again";
    const QString command = QString::fromLatin1(c.command);
    if (command == QLatin1String("AlIrsFrm") || command == QLatin1String("AlFatFrm"))
        GTEST_SKIP() << "a purchase document carries its supplier's series and number, found "
                        "with the supplier chosen first";
    QWidget* w = menu.open(command);
    ASSERT_NE(w, nullptr);
    GridRun run{menu, Clerk(w)};
    c.run(run);
    if (::testing::Test::HasFatalFailure())
        return;
    QPointer<QWidget> series, number;
    for (const HeaderBox& b : headerBoxes(w)) {
        if (b.kind == QLatin1String("series") && !series)
            series = b.box;
        else if (b.kind == QLatin1String("number") && !number)
            number = b.box;
    }
    if (!series || !number)
        GTEST_SKIP() << "no series and number boxes: the window opens its rows another way";
    const QString seriesText = qobject_cast<QLineEdit*>(series.data())->text();
    const QString numberText = qobject_cast<QLineEdit*>(number.data())->text();
    ASSERT_FALSE(numberText.isEmpty()) << "the saved document shows its number";
    const QStringList saved = shownRows(run.clerk.grid(QString::fromLatin1(c.grid)));
    ASSERT_FALSE(saved.isEmpty());

    menu.closeWindow(command);
    w = menu.open(command);
    ASSERT_NE(w, nullptr) << "opened again";
    Clerk clerk(w);
    for (const HeaderBox& b : headerBoxes(w)) {
        if (b.kind == QLatin1String("series"))
            series = b.box;
        else if (b.kind == QLatin1String("number"))
            number = b.box;
    }
    typeInto(series, seriesText);
    typeInto(number, numberText);
    QTableView* grid = clerk.grid(QString::fromLatin1(c.grid));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(shownRows(grid).join(u'\n').toStdString(), saved.join(u'\n').toStdString())
        << menu.box.texts().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Menu, TypedDocumentReopens, ::testing::ValuesIn(typedGridCases()),
                         [](const ::testing::TestParamInfo<TypedGridCase>& info) {
                             return std::string(info.param.name);
                         });
