#include "core/TypedNumber.h"
#include "platform/DecimalText.h"
#include "platform/MemTableModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/EnterGrid.h"
#include "platform/ui/NumberEditing.h"
#include "support/ScriptedMessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <ostream>

namespace {

// The program runs in Turkish: a decimal comma, a point between thousands. Set before any
// widget is made, and put back after.
class TurkishLocale
{
public:
    TurkishLocale() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    ~TurkishLocale() { QLocale::setDefault(previous_); }

private:
    QLocale previous_;
};

// Counts the beeps of refused keys while it lives.
class BeepCounter
{
public:
    BeepCounter()
    {
        setRefusedInputHandler([this] { ++count; });
    }
    ~BeepCounter() { setRefusedInputHandler({}); }
    int count = 0;
};

struct TypedCase
{
    const char* name;
    const char* text;
    platform::NumberRule rule;
    QValidator::State state;
    std::optional<double> value; // of the complete text
};

void PrintTo(const TypedCase& c, std::ostream* os)
{
    *os << c.name;
}

class TypedNumber : public ::testing::TestWithParam<TypedCase>
{
protected:
    TurkishLocale turkish;
    BeepCounter beeps;
};

const platform::NumberRule kPlain{};
const platform::NumberRule kSigned = platform::NumberRule::signedDecimal();
const platform::NumberRule kWhole = platform::NumberRule::whole();
const platform::NumberRule kMoney{false, 2};

const TypedCase kTypedCases[] = {
    {"DecimalComma", "12,5", kPlain, QValidator::Acceptable, 12.5},
    {"PointIsNoDecimalMark", "12.5", kPlain, QValidator::Intermediate, std::nullopt},
    {"SinglePointSeparatesThousands", "1.234", kPlain, QValidator::Acceptable, 1234},
    {"ThousandsAndAFraction", "1.250,5", kPlain, QValidator::Acceptable, 1250.5},
    {"PointsNotInThousands", "12.34.56", kPlain, QValidator::Intermediate, std::nullopt},
    {"PointAfterTheComma", "1.250,5.1", kPlain, QValidator::Invalid, std::nullopt},
    {"MoreDecimalsThanTheTypeHolds", "0,00005", kPlain, QValidator::Acceptable, std::nullopt},
    {"LeadingMark", ",5", kPlain, QValidator::Acceptable, 0.5},
    {"ShownWithThousands", "1.234,50", kPlain, QValidator::Acceptable, 1234.5},
    {"ShownMillions", "1.234.567", kPlain, QValidator::Acceptable, 1234567},
    {"Empty", "", kPlain, QValidator::Acceptable, std::nullopt},
    {"BareMark", ",", kPlain, QValidator::Intermediate, std::nullopt},
    {"Letters", "12a", kPlain, QValidator::Invalid, std::nullopt},
    {"TwoCommas", "1,2,3", kPlain, QValidator::Invalid, std::nullopt},
    {"CommaThenPoint", "1,2.3", kPlain, QValidator::Invalid, std::nullopt},
    {"Blank", "1 2", kPlain, QValidator::Invalid, std::nullopt},
    {"Exponent", "1e5", kPlain, QValidator::Invalid, std::nullopt},
    // What the field does not take stays as typed, no beep: its reading tells it (it had been
    // dropped key by key behind a beep, "-5" kept as 5).
    {"MinusKeptForItsRefusal", "-5", kPlain, QValidator::Intermediate, std::nullopt},
    {"MinusWhereAllowed", "-5,25", kSigned, QValidator::Acceptable, -5.25},
    {"BareMinus", "-", kSigned, QValidator::Intermediate, std::nullopt},
    {"MinusInside", "5-", kSigned, QValidator::Invalid, std::nullopt},
    {"WholeNumber", "42", kWhole, QValidator::Acceptable, 42},
    {"WholeKeepsAMarkForItsRefusal", "4,2", kWhole, QValidator::Intermediate, std::nullopt},
    {"WholeKeepsAStrayPoint", "1.2", kWhole, QValidator::Intermediate, std::nullopt},
    {"TwoDecimals", "3,14", kMoney, QValidator::Acceptable, 3.14},
    {"ThirdDecimalKeptForItsRefusal", "3,141", kMoney, QValidator::Intermediate, std::nullopt},
    // A point after a first group of zeros is no thousands separator: "0.500" is not 500.
    {"PointAfterZero", "0.500", kPlain, QValidator::Intermediate, std::nullopt},
    {"PointAfterTwoZeros", "00.250", kPlain, QValidator::Intermediate, std::nullopt},
    {"PointAfterThreeZeros", "000.001", kPlain, QValidator::Intermediate, std::nullopt},
    {"MinusPointAfterZero", "-0.500", kSigned, QValidator::Intermediate, std::nullopt},
    {"PointAfterZeroThenComma", "0.500,5", kPlain, QValidator::Intermediate, std::nullopt},
    {"PointAfterLeadingZero", "01.250", kPlain, QValidator::Intermediate, std::nullopt},
    {"ZeroWithComma", "0,500", kPlain, QValidator::Acceptable, 0.5},
};

} // namespace

TEST_P(TypedNumber, IsAcceptedOrRefusedAsTyped)
{
    const TypedCase& c = GetParam();
    NumberValidator validator(c.rule);
    QString text = QString::fromUtf8(c.text);
    int pos = text.size();
    EXPECT_EQ(validator.validate(text, pos), c.state);
    // A refused key beeps; nothing else does.
    EXPECT_EQ(beeps.count, c.state == QValidator::Invalid ? 1 : 0);
    const std::optional<db::Decimal> exact =
        platform::parseTypedDecimal(QString::fromUtf8(c.text), c.rule);
    ASSERT_EQ(exact.has_value(), c.value.has_value());
    if (exact) {
        EXPECT_EQ(exact->toDouble(), *c.value);
    }
}

TEST(NumberInput, TypedTextIsReadExactly)
{
    TurkishLocale turkish;
    const auto typed = [](const char* text) {
        return platform::parseTypedDecimal(QString::fromLatin1(text)).value();
    };
    EXPECT_EQ(typed("0,1") + typed("0,2"), typed("0,3"));
    EXPECT_EQ(typed("1,005").units(), 10050);
    EXPECT_EQ(typed("1.234.567,8912").units(), Q_INT64_C(12345678912));
    EXPECT_FALSE(platform::parseTypedDecimal(QStringLiteral("-0,00005")).has_value())
        << "more decimals than the type holds are refused, never rounded";
    EXPECT_EQ(platform::editableNumberText(typed("-1.234,50")), QStringLiteral("-1234,5"));
    EXPECT_EQ(platform::editableNumberText(typed("0,0001")), QStringLiteral("0,0001"));
}

INSTANTIATE_TEST_SUITE_P(NumberInput, TypedNumber, ::testing::ValuesIn(kTypedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NumberInput, EditableTextHasNoThousandsAndNoExponent)
{
    TurkishLocale turkish;
    EXPECT_EQ(platform::editableNumberText(db::Decimal::fromHundredths(123450)),
              QStringLiteral("1234,5"));
    EXPECT_EQ(platform::editableNumberText(db::Decimal::fromHundredths(-25)),
              QStringLiteral("-0,25"));
    EXPECT_EQ(platform::editableNumberText(db::Decimal(Q_INT64_C(12345678901))),
              QStringLiteral("12345678901"));
    const db::Decimal sum = db::Decimal::fromScaled(1, 1) + db::Decimal::fromScaled(2, 1);
    EXPECT_EQ(platform::parseTypedDecimal(platform::editableNumberText(sum)), sum);
}

namespace {

// A grid of one line: a name, a quantity, a signed difference, a whole count, a calculated
// total and a read-only code.
class NumberCells : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table.addField(QStringLiteral("ADI"), platform::MemFieldType::Text, 20);
        table.addField(QStringLiteral("MIKTAR"), platform::MemFieldType::Float);
        table.addField(QStringLiteral("FARK"), platform::MemFieldType::Float).allowNegative = true;
        table.addField(QStringLiteral("ADET"), platform::MemFieldType::Integer);
        table.addField(QStringLiteral("TOPLAM"), platform::MemFieldType::Float).calculate =
            [](const platform::MemRecord& r) {
                return r.value(QStringLiteral("MIKTAR")).toDouble() * 2;
            };
        table.append();
        table.setValue(QStringLiteral("MIKTAR"), 3);
        table.setValue(QStringLiteral("FARK"), 0);
        table.post();
        table.addField(QStringLiteral("KOD"), platform::MemFieldType::Text, 5).readOnly = true;
    }

    // Opens the cell's editor, types over it and presses Enter.
    void typeInto(QAbstractItemView* view, const QString& field, const QString& text)
    {
        const auto* model = static_cast<const platform::MemTableModel*>(view->model());
        const QModelIndex cell = model->index(0, model->columnOfField(field));
        view->setCurrentIndex(cell);
        view->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(cell));
        ASSERT_NE(editor, nullptr) << field.toStdString();
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    double value(const QString& field) const { return table.value(field).toDouble(); }

    TurkishLocale turkish;
    BeepCounter beeps;
    ScriptedMessageBox box; // the refusals of the cells' readings
    platform::MemTable table;
};

} // namespace

// Letters never reach the cell: each key is refused with a beep and the value stays as it was.
// A minus where no negative belongs, a comma in a whole number and a point that separates no
// thousands reach the cell's reading, which refuses them: the cell keeps its value and the text
// is told and held for correction. The comma is the decimal mark; a point separates thousands.
TEST_F(NumberCells, EnterGridCellsTakeOnlyNumbers)
{
    platform::MemTableModel model(&table);
    model.setEditable(true);
    EnterGrid grid;
    grid.setModel(&model);
    grid.setUpperCase(true);
    grid.show();

    typeInto(&grid, QStringLiteral("MIKTAR"), QStringLiteral("ab"));
    EXPECT_EQ(beeps.count, 2);
    EXPECT_EQ(value(QStringLiteral("MIKTAR")), 3); // not 0
    typeInto(&grid, QStringLiteral("MIKTAR"), QStringLiteral("-2,5"));
    EXPECT_EQ(value(QStringLiteral("MIKTAR")), 3) << "not 2,5: the minus is no key to drop";
    EXPECT_EQ(beeps.count, 2);
    ASSERT_EQ(model.refusedTexts().size(), 1);
    EXPECT_EQ(model.refusedTexts().first().text, QStringLiteral("-2,5"));
    typeInto(&grid, QStringLiteral("MIKTAR"), QStringLiteral("12,75"));
    EXPECT_EQ(value(QStringLiteral("MIKTAR")), 12.75);
    typeInto(&grid, QStringLiteral("MIKTAR"), QStringLiteral("12.75"));
    EXPECT_EQ(value(QStringLiteral("MIKTAR")), 12.75) << "12.75 could mean two numbers";
    typeInto(&grid, QStringLiteral("MIKTAR"), QStringLiteral("1.250"));
    EXPECT_EQ(value(QStringLiteral("MIKTAR")), 1250);
    typeInto(&grid, QStringLiteral("FARK"), QStringLiteral("-1,5"));
    EXPECT_EQ(value(QStringLiteral("FARK")), -1.5);
    EXPECT_TRUE(model.refusedTexts().isEmpty()) << "a number taken in the cell ends its refusal";
    typeInto(&grid, QStringLiteral("MIKTAR"), QStringLiteral("0.500"));
    EXPECT_EQ(value(QStringLiteral("MIKTAR")), 1250) << "0.500 could mean two numbers";
    typeInto(&grid, QStringLiteral("ADET"), QStringLiteral("7,5"));
    EXPECT_TRUE(table.value(QStringLiteral("ADET")).isNull()) << "not 75: the comma is refused";
    EXPECT_EQ(beeps.count, 2);
    ASSERT_EQ(model.refusedTexts().size(), 2);
    EXPECT_EQ(model.refusedTexts().at(1).text, QStringLiteral("7,5"));
    // Text cells still take text, upper-cased.
    typeInto(&grid, QStringLiteral("ADI"), QStringLiteral("kalem 2"));
    EXPECT_EQ(table.value(QStringLiteral("ADI")).toString(), QStringLiteral("KALEM 2"));
    EXPECT_EQ(beeps.count, 2);
}

TEST_F(NumberCells, ShownValueOpensInTheFormThatIsTyped)
{
    table.edit();
    table.setValue(QStringLiteral("MIKTAR"), 1234.5);
    table.post();
    platform::MemTableModel model(&table);
    model.setEditable(true);
    EnterGrid grid;
    grid.setModel(&model);
    grid.show();
    const QModelIndex cell = model.index(0, model.columnOfField(QStringLiteral("MIKTAR")));
    grid.edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("1234,5"));
    QTest::keyClick(editor, Qt::Key_Return); // unchanged, it stays the same number
    EXPECT_EQ(value(QStringLiteral("MIKTAR")), 1234.5);
}

TEST_F(NumberCells, DataGridCellsTakeOnlyNumbers)
{
    DataGrid grid;
    grid.setTable(&table);
    grid.setReadOnly(false);
    grid.show();
    typeInto(grid.view(), QStringLiteral("MIKTAR"), QStringLiteral("x1,5y"));
    EXPECT_EQ(beeps.count, 2);
    EXPECT_EQ(value(QStringLiteral("MIKTAR")), 1.5);
    EXPECT_TRUE(box.texts().isEmpty());
    grid.setTable(nullptr);
}

// A text a data grid's cell refuses is told where it was typed, naming the column, and the cell
// opens again on it; it is held until the cell takes a number or its editor is left with Esc.
// It had vanished: the cell kept its value and nobody was told.
TEST_F(NumberCells, ADataGridCellTellsWhatItRefusedAndHoldsItUntilCorrected)
{
    DataGrid grid;
    grid.setTable(&table);
    grid.setReadOnly(false);
    grid.show();
    const struct
    {
        const char* field;
        const char* typed;
        QString told;
    } cases[] = {
        {"MIKTAR", "0.500", core::typedNumberStrayPointMessage(QStringLiteral("MIKTAR"))},
        {"MIKTAR", "1.25", core::typedNumberStrayPointMessage(QStringLiteral("MIKTAR"))},
        {"MIKTAR", "2,12345", core::typedNumberDecimalsMessage(QStringLiteral("MIKTAR"), 4)},
        {"MIKTAR", "-5", core::typedNumberNegativeMessage(QStringLiteral("MIKTAR"))},
        {"ADET", "12,5", core::typedNumberDecimalsMessage(QStringLiteral("ADET"), 0)},
    };
    auto* model = grid.model();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        box.clear();
        const QString field = QString::fromLatin1(c.field);
        const QVariant before = table.value(field);
        typeInto(grid.view(), field, QString::fromLatin1(c.typed));
        QTest::qWait(20); // the cell opens again on the text
        EXPECT_EQ(box.texts(), QStringList{c.told});
        EXPECT_EQ(table.value(field), before);
        ASSERT_EQ(model->refusedTexts().size(), 1);
        EXPECT_EQ(model->refusedTexts().first().text, QString::fromLatin1(c.typed));
        const QModelIndex cell = model->index(0, model->columnOfField(field));
        auto* editor = qobject_cast<QLineEdit*>(grid.view()->indexWidget(cell));
        ASSERT_NE(editor, nullptr) << "the cell opens again on the text";
        EXPECT_EQ(editor->text(), QString::fromLatin1(c.typed));
        QTest::keyClick(editor, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(model->refusedTexts().isEmpty()) << "left with Esc, the cell keeps its value";
    }
    // Corrected in the cell: nothing refused is held.
    typeInto(grid.view(), QStringLiteral("MIKTAR"), QStringLiteral("1,5x"));
    box.clear();
    typeInto(grid.view(), QStringLiteral("MIKTAR"), QStringLiteral("1.2"));
    QTest::qWait(20); // the cell opens again on the text
    ASSERT_EQ(model->refusedTexts().size(), 1);
    typeInto(grid.view(), QStringLiteral("MIKTAR"), QStringLiteral("1.250"));
    QTest::qWait(20);
    EXPECT_TRUE(model->refusedTexts().isEmpty());
    EXPECT_EQ(value(QStringLiteral("MIKTAR")), 1250);
    grid.setTable(nullptr);
}

TEST_F(NumberCells, EnterPassesOverReadOnlyCells)
{
    platform::MemTableModel model(&table);
    model.setEditable(true);
    EnterGrid grid;
    grid.setModel(&model);
    grid.setCurrentIndex(model.index(0, model.columnOfField(QStringLiteral("ADET"))));
    // After ADET come the calculated TOPLAM and the read-only KOD: no cell left to type in.
    EXPECT_FALSE(grid.moveToNextCell());
    grid.setCurrentIndex(model.index(0, model.columnOfField(QStringLiteral("ADI"))));
    ASSERT_TRUE(grid.moveToNextCell());
    EXPECT_EQ(grid.currentIndex().column(), model.columnOfField(QStringLiteral("MIKTAR")));
}

TEST(NumberItems, ItemWidgetColumnTakesOnlyNumbersAndStoresThePlainForm)
{
    TurkishLocale turkish;
    BeepCounter beeps;
    QTableWidget grid(1, 2);
    grid.setItemDelegateForColumn(1,
                                  new NumberItemDelegate(platform::NumberRule::decimal(), &grid));
    grid.setItem(0, 0, new QTableWidgetItem(QStringLiteral("USD")));
    grid.setItem(0, 1, new QTableWidgetItem(QStringLiteral("1.234,5")));
    grid.show();
    grid.setCurrentCell(0, 1);
    grid.editItem(grid.item(0, 1));
    auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(grid.model()->index(0, 1)));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("1234,5"));
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("32,5 TL"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the delegate commits on the next turn of the loop
    EXPECT_EQ(beeps.count, 3);     // the blank, "T" and "L"
    EXPECT_EQ(grid.item(0, 1)->text(), QStringLiteral("32,5"));
}

TEST(NumberBoxes, SpinBoxesRefuseLettersAndKeepAMinusBelowTheirMinimum)
{
    TurkishLocale turkish;
    BeepCounter beeps;
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* amount = new EnterDoubleEdit;
    auto* difference = new EnterDoubleEdit;
    difference->setRange(db::Decimal(-1000000000), db::Decimal(1000000000));
    auto* count = new EnterSpinBox;
    for (QWidget* w : std::initializer_list<QWidget*>{amount, difference, count})
        layout->addWidget(w);
    form.show();

    auto typeInto = [](QWidget* box, const QString& text) {
        box->setFocus();
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(box))
            spin->selectAll();
        else
            static_cast<QLineEdit*>(box)->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    };
    // The minus stays as typed (it had been dropped with a beep and 7,5 read): no number of
    // the box, which its guard refuses.
    typeInto(amount, QStringLiteral("-7,5x"));
    EXPECT_EQ(amount->text(), QStringLiteral("-7,5"));
    EXPECT_THROW(amount->decimalValue(), std::invalid_argument);
    EXPECT_EQ(beeps.count, 1);
    typeInto(difference, QStringLiteral("-7,25"));
    EXPECT_EQ(difference->decimalValue(), db::Decimal::fromHundredths(-725));
    typeInto(count, QStringLiteral("1a2"));
    EXPECT_EQ(count->value(), 12);
    EXPECT_EQ(beeps.count, 2);
    // A point or a comma stays as typed: never read as 12, 125 or cut (QSpinBox's fixup drops
    // the locale's group separator).
    for (const QString& typed : {QStringLiteral("1.2"), QStringLiteral("12,5"),
                                 QStringLiteral("0,005"), QStringLiteral("-5")}) {
        typeInto(count, typed);
        count->clearFocus();
        EXPECT_EQ(count->cleanText(), typed);
        EXPECT_TRUE(count->holdsNoNumber() || count->holdsUnfitNumber()) << typed.toStdString();
    }
    EXPECT_EQ(beeps.count, 2);
    // A value the program puts into an amount box shows as itself, a negative too.
    amount->setDecimalValue(db::Decimal(-5));
    EXPECT_EQ(amount->text(), QStringLiteral("-5,00"));
}

// The login's last field: one Enter presses the default button, not two.
TEST(NumberBoxes, EnterInTheLastFieldPressesTheDefaultButton)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* password = new EnterLineEdit;
    password->setEnterPressesDefault(true);
    auto* ok = new QPushButton(QStringLiteral("Tamam"));
    ok->setDefault(true);
    layout->addWidget(password);
    layout->addWidget(ok);
    QSignalSpy clicked(ok, &QPushButton::clicked);
    dialog.show();
    password->setFocus();
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 1);
}

// What the program shows reads back as the same number, over generated values: amounts with two
// decimals, quantities with as many as they have, rates with their six.
TEST(NumberInput, WhatTheProgramShowsReadsBackAsTheSameNumber)
{
    TurkishLocale turkish;
    quint64 seed = 0x9E3779B97F4A7C15ULL;
    const auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    for (int i = 0; i < 20000; ++i) {
        const int digits = static_cast<int>(next() % 15) + 1;
        qint64 units = static_cast<qint64>(next() % 1000000000000000ULL);
        for (int d = digits; d < 15; ++d)
            units /= 10;
        const bool negative = next() % 4 == 0;
        const db::Decimal amount = db::Decimal::fromScaled(negative ? -units : units, 2);
        const QString shown = platform::formatFixed(amount, 2);
        ASSERT_EQ(platform::parseTypedDecimal(shown), amount) << shown.toStdString();
        const db::Decimal quantity = db::Decimal::fromUnits(units);
        const QString shownQuantity = platform::formatQuantity(quantity);
        ASSERT_EQ(platform::parseTypedDecimal(shownQuantity), quantity)
            << shownQuantity.toStdString();
        const db::Rate rate = db::Rate::fromUnits(units / 1000);
        const QString shownRate = platform::formatRate(rate);
        ASSERT_EQ(platform::parseTypedRate(shownRate), rate) << shownRate.toStdString();
    }
}

// The numeric keypad's decimal key types the decimal comma, whatever the layout gives it: a
// point there would be a thousands separator.
TEST(NumberInput, TheKeypadDecimalKeyTypesTheComma)
{
    TurkishLocale turkish;
    QLineEdit edit;
    setNumberInput(&edit, platform::NumberRule{false, 2});
    edit.show();
    QTest::keyClicks(&edit, QStringLiteral("12"));
    QTest::keyClick(&edit, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClicks(&edit, QStringLiteral("5"));
    EXPECT_EQ(edit.text(), QStringLiteral("12,5"));
    EXPECT_EQ(platform::parseTypedDecimal(edit.text()), db::Decimal::fromHundredths(1250));
    // The point of the main keyboard stays a thousands separator.
    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("1.250"));
    EXPECT_EQ(platform::parseTypedDecimal(edit.text()), db::Decimal(1250));
    // A whole-number spin box's keypad key types the comma too, which stays for its guard to
    // refuse, never a point that reads as a thousands separator ("12.5" was 125).
    EnterSpinBox count;
    count.show();
    count.setFocus();
    count.selectAll();
    QTest::keyClicks(&count, QStringLiteral("12"));
    QTest::keyClick(&count, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClicks(&count, QStringLiteral("5"));
    EXPECT_EQ(count.cleanText(), QStringLiteral("12,5"));
    EXPECT_TRUE(count.holdsNoNumber());
}
