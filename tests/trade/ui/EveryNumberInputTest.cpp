// Every number box and number cell of every window of the menu, found by walking the window and
// its pages as the key table does, is typed with the texts a clerk gets wrong: a point after a
// first group of zeros ("0.500", "00.250"), a point that separates no thousands ("1.2", "1.25"),
// a decimal comma ("12,5"), the field emptied after it, a minus ("-5"), seventeen digits, one
// decimal more than the field holds, and (into a box) a paste with spaces around it ("  12,5 ").
// After each refusal the save key F2 is pressed: no save goes on and the text stays where it was
// typed. Every number box of a window is a watched one (core/ui/TypedNumberBox): a box that takes
// numbers without the guard fails the walk.
// What each kind of field makes of each text is written out by hand below: the number it takes, or
// the refusal it tells in Turkish where the text was typed, the text kept for correction (in the
// box, or in the cell's editor opened again on it). Nothing is read as 500, 250, 12 or 125, cut, or
// dropped behind a beep.
#include "trade/ui/KeyConventionsTable.h"

#include "support/InputWalk.h"

#include "core/AmountOverflow.h"
#include "core/TypedNumber.h"
#include "core/ui/TypedNumberBox.h"
#include "db/Decimal.h"
#include "platform/DecimalText.h"
#include "platform/MemTableModel.h"
#include "platform/NumberInput.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/NumberEditing.h"

#include <QAbstractSpinBox>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <optional>

using namespace typedgrid;
using namespace keyconventions;

namespace {

// What a field does with a text.
enum class Told {
    Nothing,    // taken: the field reads the number written beside it
    StrayPoint, // "... İKİ AYRI SAYI OLARAK OKUNABİLİR ..."
    Decimals,   // "... EN FAZLA n ONDALIK HANE ALIR" / "... ONDALIK HANE ALMAZ"
    Negative,   // "... EKSİ DEĞER GİRİLEMEZ"
    TooLarge, // "... SIĞMAYACAK KADAR BÜYÜK" (the field), or "... DEĞER ALINMADI" (its amounts)
    // Emptied: 0 where the field may be empty, else "... SAYI OLARAK OKUNAMADI" with the box
    // left empty; never the number it held before.
    Emptied,
};

struct Expected
{
    Told told = Told::Nothing;
    const char* value = nullptr; // the number taken, as C text
};

// Each text and what it is in the three kinds of field, by hand.
struct TextCase
{
    const char* text;
    bool pasted;            // put in with Ctrl+V (boxes only), not typed key by key
    Expected whole;         // a whole count (instalments, days, a year): no decimals, no minus
    Expected decimal;       // an amount, quantity, rate or percentage that is never negative
    Expected signedDecimal; // one that may be negative
    Expected signedWhole;   // a whole number that may be negative (a chart's height offset)
};

const TextCase kTexts[] = {
    {"0.500",
     false,
     {Told::StrayPoint},
     {Told::StrayPoint},
     {Told::StrayPoint},
     {Told::StrayPoint}},
    {"00.250",
     false,
     {Told::StrayPoint},
     {Told::StrayPoint},
     {Told::StrayPoint},
     {Told::StrayPoint}},
    {"1.2", false, {Told::StrayPoint}, {Told::StrayPoint}, {Told::StrayPoint}, {Told::StrayPoint}},
    {"1.25", false, {Told::StrayPoint}, {Told::StrayPoint}, {Told::StrayPoint}, {Told::StrayPoint}},
    {"12,5",
     false,
     {Told::Decimals},
     {Told::Nothing, "12.5"},
     {Told::Nothing, "12.5"},
     {Told::Decimals}},
    // Emptied after a number was taken.
    {"", false, {Told::Emptied}, {Told::Emptied}, {Told::Emptied}, {Told::Emptied}},
    {"-5", false, {Told::Negative}, {Told::Negative}, {Told::Nothing, "-5"}, {Told::Nothing, "-5"}},
    // Seventeen digits: more than any amount, quantity or count holds.
    {"12345678901234567",
     false,
     {Told::TooLarge},
     {Told::TooLarge},
     {Told::TooLarge},
     {Told::TooLarge}},
    // Pasted into a box: the spaces around it trimmed, then read as typed.
    {"  12,5 ",
     true,
     {Told::Decimals},
     {Told::Nothing, "12.5"},
     {Told::Nothing, "12.5"},
     {Told::Decimals}},
};

// One decimal more than the field holds, by the decimals it holds: always refused, never rounded.
struct TooMany
{
    int held;
    const char* text;
};

const TooMany kOneDecimalTooMany[] = {{0, "1,5"},      {1, "1,05"},    {2, "1,005"},
                                      {3, "1,0005"},   {4, "1,00005"}, {5, "1,000005"},
                                      {6, "1,0000005"}};

// The document number boxes that take the next number when they are left empty (the company's
// first document), as the numbering of their windows does.
struct NextNumber
{
    const char* box; // as the walk names it
    const char* number;
};

const NextNumber kNextNumberWhenEmptied[] = {
    {"DepoGirisFrm box \"Evrak Seri -Sıra No\"", "1"},
    {"DepoCikisFrm box \"Evrak Seri -Sıra No\"", "1"},
    {"DepoSevkFrm box \"Evrak Seri -Sıra No\"", "1"},
};

// The cells that show a figure derived from the line's others: an invoice or order line's
// amount follows its quantity x price, and an amount emptied (or 0) changes neither, so the cell
// shows the line's amount again: the 12,5 typed before it set the price.
struct Derived
{
    const char* cell; // the end of the walk's name of it
    const char* value;
};

const Derived kDerivedWhenEmptied[] = {
    {"grid KalemGrid \"Tutar\"", "12.5"},
};

// A number box or cell the walk found.
struct Input
{
    QString name;    // where it is, for a failure's text
    QString caption; // the field the messages name
    bool whole = false;
    bool negative = false;
    int held = 4; // the decimals it holds
    core::TypedKind kind = core::TypedKind::Number;
    QPointer<QWidget> box;
    QPointer<QAbstractItemView> view;
    int row = -1;
    int column = -1;
};

QString messageOf(Told told, const Input& in)
{
    switch (told) {
    case Told::StrayPoint:
        return core::typedNumberStrayPointMessage(in.caption);
    case Told::Decimals:
        return core::typedNumberDecimalsMessage(in.caption, in.held);
    case Told::Negative:
        return core::typedNumberNegativeMessage(in.caption);
    case Told::TooLarge:
        return core::typedNumberTooLargeMessage(in.caption);
    case Told::Emptied:
        return core::typedNumberNotReadMessage(in.caption);
    case Told::Nothing:
        break;
    }
    return QString();
}

QString textOf(const QWidget* box)
{
    if (const auto* spin = qobject_cast<const QSpinBox*>(box))
        return spin->cleanText();
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    return QString();
}

bool inside(const QWidget* focus, const QWidget* box)
{
    for (; focus; focus = focus->parentWidget())
        if (focus == box)
            return true;
    return false;
}

// The number boxes of the window's shown page a clerk can type into that are not watched: a line
// edit with the number input (or a money box), a whole-number spin box. Each is named.
QStringList unguardedNumberBoxes(QWidget* window)
{
    QStringList found;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisibleTo(window) || !w->isEnabled() ||
            inputwalk::insideGrid(w) || core::watchedNumber(w))
            continue;
        bool number = false;
        if (const auto* line = qobject_cast<const QLineEdit*>(w)) {
            const bool insideSpin = qobject_cast<const QAbstractSpinBox*>(w->parentWidget());
            number = !line->isReadOnly() && !insideSpin &&
                     (qobject_cast<const EnterDoubleEdit*>(w) ||
                      qobject_cast<const NumberValidator*>(line->validator()));
        } else if (const auto* spin = qobject_cast<const QSpinBox*>(w)) {
            number = !spin->isReadOnly();
        }
        if (number)
            found << inputwalk::describe(w);
    }
    return found;
}

// The watched number boxes of the window's shown page that a clerk can type into.
QList<Input> boxesOf(QWidget* window, const QString& where)
{
    QList<Input> found;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const std::optional<core::WatchedNumber> watched = core::watchedNumber(w);
        if (!watched || w->window() != window || !w->isVisibleTo(window) || !w->isEnabled())
            continue;
        if (const auto* line = qobject_cast<const QLineEdit*>(w); line && line->isReadOnly())
            continue;
        if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w); spin && spin->isReadOnly())
            continue;
        Input in;
        in.caption = watched->field.caption;
        in.name = where + QStringLiteral(" box \"") + in.caption + u'"';
        in.kind = watched->kind;
        in.whole = watched->kind == core::TypedKind::Whole || watched->field.rule.decimals == 0;
        in.negative = watched->field.rule.allowNegative;
        const int places = watched->kind == core::TypedKind::Rate ? 6 : 4;
        in.held = in.whole ? 0
                           : (watched->field.rule.decimals >= 0
                                  ? qMin(watched->field.rule.decimals, places)
                                  : places);
        in.box = w;
        found << in;
    }
    return found;
}

std::optional<platform::NumberRule> cellRule(QAbstractItemView* view, const QModelIndex& index)
{
    if (const auto rule = platform::numberRuleOf(index.data(platform::NumberInputRole)))
        return rule;
    if (const auto* numbers =
            qobject_cast<const NumberItemDelegate*>(view->itemDelegateForColumn(index.column())))
        return numbers->rule();
    return std::nullopt;
}

// A grid whose line takes its numbers only once it names its key: the expense slips store a
// line as it is left and refuse one without its expense item, so their amount is walked on a
// line the walk first gives an item, as the clerk does.
struct KeyFirst
{
    const char* command;
    const char* grid;
    const char* keyColumn;
    const char* key;
};

const KeyFirst kKeysFirst[] = {
    {"GidBorcFrm", "SlipGrid", "Gider Kalemi", "KIRA"},
    {"GidOdFisFrm", "SlipGrid", "Gider Kalemi", "KIRA"},
};

// The row of a grid the walk types into: the first, given its key, for a grid of kKeysFirst.
int walkedRow(const QString& command, QTableView* view)
{
    for (const KeyFirst& k : kKeysFirst)
        if (command == QLatin1String(k.command) && gridName(view) == QLatin1String(k.grid))
            return 0;
    return view->model()->rowCount() - 1;
}

// The number cells of the window's typed grids: one per number column, on the grid's last row
// (the new row where it has one).
QList<Input> cellsOf(QWidget* window, const QString& where)
{
    QList<Input> found;
    for (QTableView* view : window->findChildren<QTableView*>()) {
        if (view->window() != window || !isTyped(view, window))
            continue;
        QAbstractItemModel* model = view->model();
        const int row = walkedRow(where, view);
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            if (view->isColumnHidden(column) || view->columnWidth(column) <= 0 ||
                !(model->flags(index) & Qt::ItemIsEditable) || view->indexWidget(index))
                continue;
            const std::optional<platform::NumberRule> rule = cellRule(view, index);
            if (!rule)
                continue;
            Input in;
            in.caption = model->headerData(column, Qt::Horizontal).toString();
            in.name = where + QStringLiteral(" grid ") + gridName(view) + QStringLiteral(" \"") +
                      in.caption + u'"';
            in.whole = rule->decimals == 0;
            in.negative = rule->allowNegative;
            // A cell read as a rate says its six decimals; any other holds four at most.
            in.held = rule->decimals >= 0 ? rule->decimals : 4;
            in.kind = in.whole ? core::TypedKind::Whole : core::TypedKind::Number;
            in.view = view;
            in.row = row;
            in.column = column;
            found << in;
        }
    }
    return found;
}

// The number a box holds, as its window's save reads it.
std::optional<db::Decimal> readBox(const Input& in)
{
    try {
        if (const auto* money = qobject_cast<const EnterDoubleEdit*>(in.box.data()))
            return money->isRateBox() ? db::Decimal::roundedFrom(money->rateValue())
                                      : money->decimalValue();
        if (in.kind == core::TypedKind::Whole)
            return db::Decimal(core::typedWholeOf(in.box));
        if (in.kind == core::TypedKind::Rate)
            return db::Decimal::roundedFrom(core::typedRateOf(in.box));
        return core::typedNumberOf(in.box);
    } catch (...) {
        return std::nullopt;
    }
}

// The number a cell shows, read as the program reads what it shows.
std::optional<db::Decimal> readCell(const Input& in)
{
    const QString shown = in.view->model()->index(in.row, in.column).data().toString();
    if (shown.trimmed().isEmpty())
        return db::Decimal(); // an empty cell is 0
    return platform::parseTypedDecimal(shown, platform::NumberRule::signedDecimal());
}

class Walk
{
public:
    explicit Walk(MenuWindows& menu) : menu_(menu) {}

    // Types one text into the input and compares what came of it with what is expected.
    void type(const Input& in, const QString& text, const Expected& expected, bool pasted = false)
    {
        menu_.box.clear();
        if (in.box && pasted)
            pasteIntoBox(in.box, text);
        else if (in.box)
            typeIntoBox(in.box, text);
        else if (in.view)
            typeIntoCell(in, text);
        else
            return;
        ++typed_;
        // An emptied field that may not be empty refuses it as no number; one that may is 0; a
        // document number box left empty takes the next number.
        if (expected.told == Told::Emptied) {
            for (const NextNumber& n : kNextNumberWhenEmptied)
                if (in.name == QString::fromUtf8(n.box)) {
                    judge(in, text, Expected{Told::Nothing, n.number}, pasted);
                    return;
                }
            for (const Derived& d : kDerivedWhenEmptied)
                if (in.name.endsWith(QString::fromUtf8(d.cell))) {
                    judge(in, text, Expected{Told::Nothing, d.value}, pasted);
                    return;
                }
            static const Expected zero{Told::Nothing, "0"};
            judge(in, text,
                  menu_.box.texts().contains(messageOf(Told::Emptied, in)) ? expected : zero,
                  pasted);
            return;
        }
        judge(in, text, expected, pasted);
    }

    // What came of a text typed into the input, against what is expected.
    void judge(const Input& in, const QString& text, const Expected& expected, bool pasted)
    {
        const QString where = in.name + QStringLiteral(" / \"") + text + QStringLiteral("\": ");
        const QStringList told = menu_.box.texts();
        if (expected.told != Told::Nothing) {
            const QString message = messageOf(expected.told, in);
            // A number too large for the amounts it makes is told so by the reader that
            // computes them.
            const bool toldTooLarge = expected.told == Told::TooLarge &&
                                      told.contains(core::amountOverflowMessage(in.caption));
            if (!told.contains(message) && !toldTooLarge)
                faults << where + QStringLiteral("expected \"") + message +
                              QStringLiteral("\", told: ") + told.join(u'|');
            const QString kept = pasted ? text.trimmed() : text;
            if (in.box) {
                if (textOf(in.box) != kept)
                    faults << where + QStringLiteral("the box shows \"") + textOf(in.box) +
                                  QStringLiteral("\", not the text typed");
                if (!inside(QApplication::focusWidget(), in.box))
                    faults << where + QStringLiteral("the focus is not back in the box");
                else
                    saveByF2(in, kept, where);
            } else if (in.view) {
                auto* editor = openEditor(in);
                if (!editor || editor->text() != text)
                    faults << where + QStringLiteral("the cell is not opened again on the text");
                else
                    saveByF2(in, kept, where);
                editor = openEditor(in);
                if (editor) {
                    // Left with Esc: the cell keeps what it had.
                    QTest::keyClick(editor, Qt::Key_Escape);
                    Clerk::settle();
                }
            }
            return;
        }
        for (const QString& message : told)
            if (message.startsWith(u'"' + in.caption + u'"'))
                faults << where + QStringLiteral("refused: ") + message;
        const std::optional<db::Decimal> read = in.box ? readBox(in) : readCell(in);
        const std::optional<db::Decimal> value =
            db::Decimal::fromCText(QString::fromLatin1(expected.value));
        if (read != value)
            faults << where + QStringLiteral("read as ") +
                          (read ? read->toCText() : QStringLiteral("nothing")) +
                          QStringLiteral(", not ") + QString::fromLatin1(expected.value) +
                          QStringLiteral(" (told: ") + told.join(u'|') + u')';
    }

    // Every text of the table into the input; then the text it had, for the walk to go on.
    void typeAll(const Input& in)
    {
        const QString before = in.box ? textOf(in.box) : QString();
        // What the cell last took, typed again at the end (see below).
        QString taken =
            in.view ? in.view->model()->index(in.row, in.column).data().toString() : QString();
        for (const TextCase& c : kTexts) {
            if (c.pasted && !qobject_cast<QLineEdit*>(in.box.data()))
                continue; // a paste goes into a box's own line
            const Expected& e = in.whole      ? (in.negative ? c.signedWhole : c.whole)
                                : in.negative ? c.signedDecimal
                                              : c.decimal;
            // An emptied cell has its figure typed again afterwards: the cells walked after it
            // on its row (an invoice line's amount) take theirs from it.
            const QString held =
                in.view ? in.view->model()->index(in.row, in.column).data().toString() : QString();
            type(in, QString::fromLatin1(c.text), e, c.pasted);
            if (e.told == Told::Nothing)
                taken = QString::fromLatin1(c.text);
            if (in.view && e.told == Told::Emptied && !held.isEmpty()) {
                typeIntoCell(in, held);
                menu_.box.clear();
            }
        }
        for (const TooMany& c : kOneDecimalTooMany)
            if (c.held == in.held)
                type(in, QString::fromLatin1(c.text), Expected{Told::Decimals});
        if (in.box) {
            typeIntoBox(in.box, before);
            menu_.box.clear();
        }
        // A refused text left with Esc stays in its cell for correction, and a save tells it
        // before any other: the cell is given the figure it last took back, as the clerk
        // corrects it, before the walk goes on to the next.
        if (in.view && in.view->model()->index(in.row, in.column).data().toString() != taken) {
            typeIntoCell(in, taken);
            menu_.box.clear();
        }
    }

    QStringList faults;
    int typed() const { return typed_; }

private:
    static QLineEdit* openEditor(const Input& in)
    {
        return qobject_cast<QLineEdit*>(
            in.view->indexWidget(in.view->model()->index(in.row, in.column)));
    }

    // The window's "Kaydet" button, visible and enabled; null for a window without one.
    static QAbstractButton* saveButton(QWidget* window)
    {
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (b->window() == window && b->isVisibleTo(window) && b->isEnabled() &&
                inputwalk::caption(b) == QLatin1String("Kaydet"))
                return b;
        return nullptr;
    }

    // The save asked for while the refused text waits where it was typed, by F2, then by a
    // mouse click on "Kaydet" (the box or cell left as the click takes the focus): no save goes
    // on and the text stays there (in the box, or in the cell's editor opened again on it).
    void saveByF2(const Input& in, const QString& kept, const QString& where)
    {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return;
        QWidget* window = focus->window();
        menu_.box.clear();
        QTest::keyClick(focus, Qt::Key_F2);
        QTest::qWait(20);
        Clerk::settle();
        judgeSave(in, kept, where + QStringLiteral("F2: "));
        ++saved_;
        QAbstractButton* button = saveButton(window);
        if (!button || QApplication::activeWindow() != window)
            return;
        menu_.box.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::qWait(20);
        Clerk::settle();
        judgeSave(in, kept, where + QStringLiteral("Kaydet: "));
        ++clicked_;
    }

    void judgeSave(const Input& in, const QString& kept, const QString& where)
    {
        if (menu_.box.texts().contains(QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI")))
            faults << where + QStringLiteral("saved while the text waited for correction");
        if (in.box && textOf(in.box) != kept)
            faults << where + QStringLiteral("the box shows \"") + textOf(in.box) + u'"';
        if (in.view) {
            const QLineEdit* editor = openEditor(in);
            if (!editor || editor->text() != kept)
                faults << where + QStringLiteral("the cell is not open on the text");
        }
    }

public:
    int savedByF2() const { return saved_; }
    int savedByKaydet() const { return clicked_; }

private:
    static void typeIntoBox(QWidget* box, const QString& text)
    {
        box->setFocus(Qt::TabFocusReason);
        Clerk::settle();
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(box))
            spin->selectAll();
        else if (auto* line = qobject_cast<QLineEdit*>(box))
            line->selectAll();
        // An empty text (a box restored to what it had) clears the selection, as the clerk's
        // Delete does: typing nothing over it would leave the refused text in the box.
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        else
            QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
        QTest::qWait(20);
        Clerk::settle();
    }
    // The text put on the clipboard and pasted with Ctrl+V over the box's selected text.
    static void pasteIntoBox(QWidget* box, const QString& text)
    {
        box->setFocus(Qt::TabFocusReason);
        Clerk::settle();
        if (auto* line = qobject_cast<QLineEdit*>(box))
            line->selectAll();
        QApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Tab);
        QTest::qWait(20);
        Clerk::settle();
    }
    static void typeIntoCell(const Input& in, const QString& text)
    {
        Clerk::settle();
        in.view->setFocus(Qt::MouseFocusReason);
        const QModelIndex index = in.view->model()->index(in.row, in.column);
        gridtyping::clickCell(in.view, index);
        Clerk::settle();
        if (text.isEmpty()) {
            // Emptied as the clerk does: a key opens the editor, Backspace takes it away.
            gridtyping::typeKeys(in.view, QStringLiteral("1"));
            gridtyping::pressKey(in.view, Qt::Key_Backspace);
        }
        gridtyping::typeKeys(in.view, text);
        gridtyping::pressKey(in.view, Qt::Key_Return);
        QTest::qWait(20);
        Clerk::settle();
    }

    MenuWindows& menu_;
    int typed_ = 0;
    int saved_ = 0;
    int clicked_ = 0;
};

class EveryNumberInput : public ::testing::TestWithParam<WindowCase>
{
};

// Every number box and cell of the window's pages, each typed with every text of the table.
void walkNumbers(MenuWindows& menu, QWidget* w, const QString& name, Walk& walk, int* boxes,
                 int* cells)
{
    QSet<QWidget*> boxesDone;
    QSet<QString> cellsDone;
    throughEveryPage(
        w,
        [&] {
            for (const QString& box : unguardedNumberBoxes(w)) {
                const QString fault =
                    name + QStringLiteral(": a number box without the typed-number guard: ") + box;
                if (!walk.faults.contains(fault))
                    walk.faults << fault;
            }
            for (const Input& in : boxesOf(w, name)) {
                if (boxesDone.contains(in.box))
                    continue;
                boxesDone.insert(in.box);
                ++*boxes;
                walk.typeAll(in);
            }
            for (const Input& in : cellsOf(w, name)) {
                if (cellsDone.contains(in.name))
                    continue;
                cellsDone.insert(in.name);
                ++*cells;
                walk.typeAll(in);
            }
        },
        menu.box);
}

} // namespace

TEST_P(EveryNumberInput, TakesEachTextAsWrittenOrRefusesItWhereTyped)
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
    GridRun run{menu, Clerk(w)};
    for (const PageOpening& opening : pageOpenings())
        if (command == QLatin1String(opening.command))
            opening.step(run);
    for (const KeyFirst& k : kKeysFirst) {
        if (command == QLatin1String(k.command)) {
            ASSERT_TRUE(run.clerk.cell(QLatin1String(k.grid), 0, QString::fromUtf8(k.keyColumn),
                                       QString::fromUtf8(k.key)))
                << menu.box.texts().join(u'\n').toStdString();
        }
    }
    // A discount amount comes off a subtotal: the document windows' totals are walked over a
    // line of 1 x 10.000, as the clerk types a discount under the lines.
    if (const auto* discount = run.clerk.find<QLineEdit>(QStringLiteral("CurrencyEdit2"));
        discount && !discount->isReadOnly() && run.clerk.grid(QStringLiteral("KalemGrid"))) {
        const QString grid = QStringLiteral("KalemGrid");
        ASSERT_TRUE(run.clerk.cell(grid, 0, QStringLiteral("Barkodu"), QStringLiteral("K1")));
        ASSERT_TRUE(run.clerk.cell(grid, 0, QStringLiteral("Miktar"), QStringLiteral("1")));
        ASSERT_TRUE(run.clerk.cell(grid, 0, QStringLiteral("B. Fiyat"), QStringLiteral("10000")));
        menu.box.clear();
    }
    Walk walk(menu);
    int boxes = 0, cells = 0;
    walkNumbers(menu, w, command, walk, &boxes, &cells);
    EXPECT_TRUE(walk.faults.isEmpty()) << walk.faults.join(u'\n').toStdString();
    std::printf("[ number inputs ] %s: %d boxes, %d cells, %d texts typed, %d saved by F2, %d by "
                "Kaydet\n",
                c.command, boxes, cells, walk.typed(), walk.savedByF2(), walk.savedByKaydet());
}

// The walk's look for unwatched number boxes, tried on a planted window: a number box with the
// guard passes, one without it (a line edit with the number input only, a whole-number spin box)
// is named.
TEST(EveryNumberInputPlanted, ANumberBoxWithoutTheGuardIsNamed)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* guarded = new QLineEdit(&window);
    guarded->setObjectName(QStringLiteral("Guarded"));
    setNumberInput(guarded, platform::NumberRule::decimal());
    core::guardTypedNumber(guarded, core::NumberField{QStringLiteral("Tutar")});
    auto* planted = new QLineEdit(&window);
    planted->setObjectName(QStringLiteral("Planted"));
    setNumberInput(planted, platform::NumberRule::decimal());
    auto* plantedSpin = new QSpinBox(&window);
    plantedSpin->setObjectName(QStringLiteral("PlantedSpin"));
    auto* text = new QLineEdit(&window);
    text->setObjectName(QStringLiteral("Text")); // no number box
    for (QWidget* w : std::initializer_list<QWidget*>{guarded, planted, plantedSpin, text})
        layout->addWidget(w);
    window.show();
    EXPECT_EQ(unguardedNumberBoxes(&window), (QStringList{QStringLiteral("QLineEdit Planted"),
                                                          QStringLiteral("QSpinBox PlantedSpin")}));
}

INSTANTIATE_TEST_SUITE_P(Menu, EveryNumberInput, ::testing::ValuesIn(windowCases()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return std::string(info.param.name);
                         });

namespace {

// ---- a valid document saved by every road -------------------------------------------------

// How the clerk saves with a text in a cell: F2 with the cell still open, a mouse click on
// "Kaydet" (the cell left as the click takes the focus), or Tab out of the cell first, then F2.
enum class Road { F2Open, KaydetClick, TabThenF2 };

struct RoadCase
{
    const char* name;
    const char* command;
    Road road;
};

void PrintTo(const RoadCase& c, std::ostream* os)
{
    *os << c.name;
}

// One text typed into a number box of a document's totals or a cell of its line, and what is
// stored afterwards: the line's quantity, price and general discount percentage as another clerk
// reads them, "(no row)" before the first save. A refused text changes nothing stored.
struct SavedText
{
    const char* box;     // the box's object name; none for a cell
    const char* caption; // the field the messages name: the box's, or the cell's column
    int held;            // the decimals the field holds
    const char* text;
    Told told;
    const char* stored; // "MIKTAR BFIYAT ISKONTO" after the save
};

// The line is 1 x 10.000. A discount amount is kept as the percentage of the subtotal it is
// (1.250 of 10.000: 12,5 %), which stays when the line changes.
const SavedText kSavedTexts[] = {
    {"CurrencyEdit5", "İskonto %", 5, "0.500", Told::StrayPoint, "(no row)"},
    {"CurrencyEdit5", "İskonto %", 5, "0,500", Told::Nothing, "1 10000 0.5"},
    {"CurrencyEdit2", "İskonto", 4, "1,00005", Told::Decimals, "1 10000 0.5"},
    {"CurrencyEdit2", "İskonto", 4, "1.250", Told::Nothing, "1 10000 12.5"},
    {nullptr, "Miktar", 4, "0.500", Told::StrayPoint, "1 10000 12.5"},
    {nullptr, "Miktar", 4, "0,500", Told::Nothing, "0.5 10000 12.5"},
    {nullptr, "Miktar", 4, "1.25", Told::StrayPoint, "0.5 10000 12.5"},
    {nullptr, "Miktar", 4, "1,00005", Told::Decimals, "0.5 10000 12.5"},
    {nullptr, "Miktar", 4, "12345678901234567", Told::TooLarge, "0.5 10000 12.5"},
    {nullptr, "B. Fiyat", 4, "1.250", Told::Nothing, "0.5 1250 12.5"},
    {nullptr, "B. Fiyat", 4, "1.2", Told::StrayPoint, "0.5 1250 12.5"},
    {nullptr, "Miktar", 4, "1.250", Told::Nothing, "1250 1250 12.5"},
    {nullptr, "B. Fiyat", 4, "00.250", Told::StrayPoint, "1250 1250 12.5"},
    {nullptr, "B. Fiyat", 4, "0,500", Told::Nothing, "1250 0.5 12.5"},
};

const char* const kStoredLine = "select MIKTAR as A, BFIYAT as B, ISKONTO as C from STKHAREKET";

class NumberSavedByEveryRoad : public ::testing::TestWithParam<RoadCase>
{
};

// A sales or purchase waybill or invoice with its series, number, account and a line of
// 1 x 10.000 (nothing saved yet); each text of the table typed into its box or the line's cell
// and saved by the case's road. A refused text is told, kept in its box or its cell opened again
// on it, and nothing is saved; a text taken is stored as the table has it, read back from the
// database.
TEST_P(NumberSavedByEveryRoad, WhatIsStoredIsWhatWasTyped)
{
    const RoadCase& c = GetParam();
    MenuWindows menu;
    menu.closer.start();
    QWidget* w = menu.open(QString::fromLatin1(c.command));
    ASSERT_NE(w, nullptr) << c.command;
    const Clerk clerk(w);
    const QString grid = QStringLiteral("KalemGrid");
    ASSERT_TRUE(clerk.type(QStringLiteral("SeriesEdit"), QStringLiteral("A")));
    ASSERT_TRUE(clerk.type(QStringLiteral("NumberEdit"), QStringLiteral("1")));
    ASSERT_TRUE(clerk.choose(QStringLiteral("AccountCombo"), QStringLiteral("ALICI")));
    ASSERT_TRUE(clerk.cell(grid, 0, QStringLiteral("Barkodu"), QStringLiteral("K1")));
    ASSERT_TRUE(clerk.cell(grid, 0, QStringLiteral("Miktar"), QStringLiteral("1")));
    ASSERT_TRUE(clerk.cell(grid, 0, QStringLiteral("B. Fiyat"), QStringLiteral("10000")));
    QTableView* view = clerk.grid(grid);
    ASSERT_NE(view, nullptr);
    for (const SavedText& t : kSavedTexts) {
        const QString caption = QString::fromUtf8(t.caption);
        const QString text = QString::fromLatin1(t.text);
        SCOPED_TRACE(std::string(t.caption) + " / " + t.text);
        QLineEdit* box = t.box ? clerk.find<QLineEdit>(QString::fromLatin1(t.box)) : nullptr;
        QModelIndex index;
        menu.box.clear();
        // Typed without Enter: the box or the cell's editor holds the text.
        if (t.box) {
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(clerk.type(QString::fromLatin1(t.box), text, Qt::Key_unknown));
        } else {
            const int column = clerk.column(view, caption);
            ASSERT_GE(column, 0);
            index = view->model()->index(0, column);
            ASSERT_TRUE(clerk.cell(grid, 0, caption, text, Qt::Key_unknown));
        }
        switch (c.road) {
        case Road::F2Open:
            clerk.key(Qt::Key_F2);
            break;
        case Road::KaydetClick:
            ASSERT_TRUE(clerk.press(QStringLiteral("Kaydet")));
            break;
        case Road::TabThenF2:
            clerk.key(Qt::Key_Tab);
            QTest::qWait(20);
            Clerk::settle();
            clerk.key(Qt::Key_F2);
            break;
        }
        QTest::qWait(20);
        Clerk::settle();
        // A sale saved by F2 opens its collection, which the walk closes: the document window is
        // the clerk's again, as the desktop hands it back.
        if (QApplication::activeWindow() != w) {
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        }
        const QStringList told = menu.box.texts();
        if (t.told != Told::Nothing) {
            const QString message =
                t.told == Told::StrayPoint ? core::typedNumberStrayPointMessage(caption)
                : t.told == Told::Decimals ? core::typedNumberDecimalsMessage(caption, t.held)
                                           : core::typedNumberTooLargeMessage(caption);
            EXPECT_TRUE(
                told.contains(message) ||
                (t.told == Told::TooLarge && told.contains(core::amountOverflowMessage(caption))))
                << "told: " << told.join(u'|').toStdString();
            EXPECT_FALSE(told.contains(QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI")));
            if (box) {
                EXPECT_EQ(box->text(), text) << "the box does not keep the text";
                EXPECT_TRUE(inside(QApplication::focusWidget(), box))
                    << "the focus is not back in the box";
            } else {
                auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(index));
                EXPECT_TRUE(editor && editor->text() == text) << "the cell is not open on the text";
                if (editor) {
                    QTest::keyClick(editor, Qt::Key_Escape);
                    Clerk::settle();
                }
            }
        } else {
            for (const QString& m : told)
                EXPECT_FALSE(m.startsWith(u'"' + caption + u'"')) << m.toStdString();
        }
        EXPECT_EQ(menu.stored(QString::fromLatin1(kStoredLine)), t.stored)
            << "told: " << told.join(u'|').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, NumberSavedByEveryRoad,
    ::testing::Values(RoadCase{"SalesInvoiceF2", "SatFatFrm", Road::F2Open},
                      RoadCase{"SalesInvoiceKaydet", "SatFatFrm", Road::KaydetClick},
                      RoadCase{"SalesInvoiceTabF2", "SatFatFrm", Road::TabThenF2},
                      RoadCase{"PurchaseInvoiceF2", "AlFatFrm", Road::F2Open},
                      RoadCase{"PurchaseInvoiceKaydet", "AlFatFrm", Road::KaydetClick},
                      RoadCase{"PurchaseInvoiceTabF2", "AlFatFrm", Road::TabThenF2},
                      RoadCase{"SalesWaybillF2", "SatIrsFrm", Road::F2Open},
                      RoadCase{"SalesWaybillKaydet", "SatIrsFrm", Road::KaydetClick},
                      RoadCase{"SalesWaybillTabF2", "SatIrsFrm", Road::TabThenF2},
                      RoadCase{"PurchaseWaybillF2", "AlIrsFrm", Road::F2Open},
                      RoadCase{"PurchaseWaybillKaydet", "AlIrsFrm", Road::KaydetClick},
                      RoadCase{"PurchaseWaybillTabF2", "AlIrsFrm", Road::TabThenF2}),
    [](const ::testing::TestParamInfo<RoadCase>& info) { return std::string(info.param.name); });

} // namespace

// The windows the menu shows modally (the order windows, the settings and rate dialogs), walked
// the same way as they show; a window a typed value opens over the walk is closed again.
TEST(EveryNumberInputModal, TakesEachTextAsWrittenOrRefusesItWhereTyped)
{
    MenuWindows menu;
    Walk walk(menu);
    QStringList seen;
    int boxes = 0, cells = 0;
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
            if (inputwalk::closeOverWalk(modal, walking))
                return;
            if (!modal->isActiveWindow() && ++waits < 50)
                return;
            waits = 0;
            const QString name = command.id + u'/' + inputwalk::describe(modal);
            if (!seen.contains(name)) {
                seen << name;
                walking = modal;
                walkNumbers(menu, modal, name, walk, &boxes, &cells);
                walking = nullptr;
            }
            // What the walk typed is left unsaved: the window's question whether to leave it
            // anyway is answered yes, once.
            modal = QApplication::activeModalWidget();
            menu.box.answer(core::mrYes);
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else if (modal)
                modal->close();
            menu.box.dropUnusedAnswers();
        });
        timer.start(20);
        menu.main->RunCommand(command.id);
    }
    EXPECT_TRUE(walk.faults.isEmpty()) << walk.faults.join(u'\n').toStdString();
    std::printf("[ number inputs ] %d modal windows: %d boxes, %d cells, %d texts typed\n",
                int(seen.size()), boxes, cells, walk.typed());
}
