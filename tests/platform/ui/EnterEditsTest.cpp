#include "platform/ui/EnterEdits.h"
#include "platform/MemTableModel.h"
#include "platform/ui/EnterGrid.h"

#include "support/DefaultLocale.h"

#include <QApplication>
#include <QDialog>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Types text as a keyboard would, one character per key event, Turkish letters too.
void type(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QWidget* focused()
{
    return QApplication::focusWidget();
}

// A dialog with one of each control in tab order and a default button that
// Enter must not reach.
class EnterEditsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&dialog);
        for (QWidget* w : std::initializer_list<QWidget*>{line, combo, check, spin, number, money,
                                                          date, grid, last, ok}) {
            layout->addWidget(w);
        }
        combo->addItems({QStringLiteral("Bir"), QStringLiteral("İki")});
        ok->setDefault(true);
        table.addField(QStringLiteral("ADI"), platform::MemFieldType::Text, 20);
        table.addField(QStringLiteral("KOD"), platform::MemFieldType::Text, 5).visible = true;
        table.addField(QStringLiteral("GIZLI"), platform::MemFieldType::Text, 5);
        table.addField(QStringLiteral("MIKTAR"), platform::MemFieldType::Float);
        for (int i = 0; i < 2; ++i) {
            table.append();
            table.post();
        }
        model.setEditable(true);
        grid->setModel(&model);
        grid->setColumnHidden(model.columnOfField(QStringLiteral("GIZLI")), true);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    DefaultLocale numbersAsWritten{QLocale::c()}; // first: the widgets below take it
    QDialog dialog;
    // Owned by the dialog from the start: a fixture built without its SetUp frees them too.
    EnterLineEdit* line = new EnterLineEdit(&dialog);
    EnterComboBox* combo = new EnterComboBox(&dialog);
    EnterCheckBox* check = new EnterCheckBox(QStringLiteral("Seç"), &dialog);
    EnterSpinBox* spin = new EnterSpinBox(&dialog);
    EnterDoubleEdit* number = new EnterDoubleEdit(&dialog);
    EnterMoneyEdit* money = new EnterMoneyEdit(&dialog);
    EnterDateEdit* date = new EnterDateEdit(&dialog);
    EnterGrid* grid = new EnterGrid(&dialog);
    QLineEdit* last = new QLineEdit(&dialog);
    QPushButton* ok = new QPushButton(QStringLiteral("Tamam"), &dialog);
    platform::MemTable table;
    platform::MemTableModel model{&table};
};

} // namespace

// The fixture alone, built the way a test of it is.
class EnterEditsFixture : public EnterEditsTest
{
public:
    using EnterEditsTest::money;

private:
    void TestBody() override {}
};

TEST(EnterEditsLocale, TheFixturesNumberBoxesDoNotDependOnWhatRanBefore)
{
    // A test before this one in the same process left another default locale.
    DefaultLocale earlier(QLocale(QLocale::Turkish, QLocale::Turkey));
    EnterEditsFixture fixture;
    EXPECT_EQ(fixture.money->locale(), QLocale::c());
    // Shown as the program reads it back, whatever the locale.
    fixture.money->setDecimalValue(db::Decimal::fromHundredths(123456));
    EXPECT_EQ(fixture.money->text(), QStringLiteral("1.234,56"));
}

TEST(EnterEditsDecimal, TheBoxValueIsReadExactlyFromItsText)
{
    DefaultLocale turkish(QLocale(QLocale::Turkish, QLocale::Turkey));
    EnterDoubleEdit box;
    box.setDecimals(4);
    box.setRange(db::Decimal(-1000000000), db::Decimal(1000000000));
    box.setText(QStringLiteral("1375,7050"));
    EXPECT_EQ(box.decimalValue(), db::Decimal::fromScaled(13757050, 4));
    EnterMoneyEdit money;
    money.setRange(db::Decimal(), db::Decimal(Q_INT64_C(1000000000000)));
    money.setDecimalValue(db::Decimal::fromScaled(29200000000001, 2));
    EXPECT_EQ(money.decimalValue(), db::Decimal::fromScaled(29200000000001, 2));
    // A text that is no number has no value: never the one the box had before.
    money.setText(QStringLiteral("-"));
    EXPECT_THROW(money.decimalValue(), std::invalid_argument);
}

TEST_F(EnterEditsTest, EnterMovesToTheNextControlWithoutPressingTheDefaultButton)
{
    QSignalSpy clicked(ok, &QPushButton::clicked);
    const QList<QWidget*> chain = {line, combo, check, spin, number, money, date};
    for (int i = 0; i + 1 < chain.size(); ++i) {
        chain[i]->setFocus();
        ASSERT_EQ(focused(), chain[i]);
        QTest::keyClick(chain[i], Qt::Key_Return);
        EXPECT_EQ(focused(), chain[i + 1]) << chain[i]->metaObject()->className();
    }
    QTest::keyClick(date, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(focused(), grid);
    EXPECT_EQ(clicked.count(), 0);

    // Shift+Enter is left to the control.
    line->setFocus();
    QTest::keyClick(line, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(focused(), line);
}

TEST_F(EnterEditsTest, NumberBoxesTakeTheTypedValueOnEnterAndFinishOnce)
{
    money->setFocus();
    money->selectAll();
    // A third decimal stays as typed, no number of the box (it had been dropped with a beep):
    // its guard refuses it, nothing is finished.
    type(money, QStringLiteral("1234,567"));
    QSignalSpy finished(money, &QLineEdit::editingFinished);
    QTest::keyClick(money, Qt::Key_Return);
    EXPECT_EQ(money->text(), QStringLiteral("1234,567"));
    EXPECT_THROW(money->decimalValue(), std::invalid_argument);
    EXPECT_EQ(finished.count(), 0);
    money->setFocus();
    money->selectAll();
    type(money, QStringLiteral("1234,56"));
    QTest::keyClick(money, Qt::Key_Return);
    EXPECT_EQ(money->decimalValue(), db::Decimal::fromHundredths(123456));
    EXPECT_EQ(money->text(), QStringLiteral("1.234,56")); // as the program shows numbers
    EXPECT_EQ(finished.count(), 1);

    spin->setFocus();
    spin->selectAll();
    type(spin, QStringLiteral("123456"));
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_EQ(spin->value(), 123456);

    QSignalSpy lineFinished(line, &QLineEdit::editingFinished);
    QSignalSpy returned(line, &QLineEdit::returnPressed);
    line->setFocus();
    type(line, QStringLiteral("abc"));
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(returned.count(), 1);
    EXPECT_EQ(lineFinished.count(), 1);
}

TEST_F(EnterEditsTest, UpperCaseSwitchTurnsTypedTextIntoTurkishCapitals)
{
    line->setFocus();
    type(line, QStringLiteral("iı "));
    EXPECT_EQ(line->text(), QStringLiteral("iı "));
    line->setUpperCase(true);
    EXPECT_EQ(line->text(), QStringLiteral("İI "));
    type(line, QStringLiteral("çğöşü az"));
    EXPECT_EQ(line->text(), QStringLiteral("İI ÇĞÖŞÜ AZ"));
    line->setUpperCase(false);
    type(line, QStringLiteral("i"));
    EXPECT_EQ(line->text(), QStringLiteral("İI ÇĞÖŞÜ AZi"));

    combo->setEditable(true);
    combo->setUpperCase(true);
    combo->setFocus();
    combo->lineEdit()->clear();
    type(combo, QStringLiteral("şişli"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("ŞİŞLİ"));
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(combo->count(), 2); // the typed text did not become an item
    EXPECT_EQ(focused(), check);
}

TEST_F(EnterEditsTest, GridEnterMovesCellByCellSkippingHiddenColumnsThenLeaves)
{
    grid->setUpperCase(true);
    grid->setFocus();
    grid->setCurrentIndex(model.index(0, 0));

    // Enter in an open editor stores the cell and moves on.
    grid->edit(grid->currentIndex());
    QWidget* editor = focused();
    ASSERT_NE(editor, grid);
    type(editor, QStringLiteral("çiğ köfte"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    table.first();
    EXPECT_EQ(table.value(QStringLiteral("ADI")).toString(), QStringLiteral("ÇİĞ KÖFTE"));
    EXPECT_EQ(grid->currentIndex(), model.index(0, 1));

    const int quantity = model.columnOfField(QStringLiteral("MIKTAR"));
    QTest::keyClick(grid, Qt::Key_Return); // over the hidden column
    EXPECT_EQ(grid->currentIndex(), model.index(0, quantity));
    QTest::keyClick(grid, Qt::Key_Return); // to the next row
    EXPECT_EQ(grid->currentIndex(), model.index(1, 0));

    grid->setCurrentIndex(model.index(1, quantity));
    QTest::keyClick(grid, Qt::Key_Return); // past the last cell
    EXPECT_EQ(focused(), last);
}

// A number beyond what a box takes (its range, or the exact type) is never taken as the range's
// end: the text stays as typed when the box is left and the exact reading refuses it instead of
// handing back the maximum.
TEST_F(EnterEditsTest, ANumberBeyondTheBoxIsNeverTakenAsItsRangesEnd)
{
    money->setRange(db::Decimal(), db::Decimal(Q_INT64_C(1000000000000)));
    money->setFocus();
    money->selectAll();
    type(money, QStringLiteral("99999999999999999"));
    QTest::keyClick(money, Qt::Key_Tab);
    EXPECT_EQ(money->text(), QStringLiteral("99999999999999999"));
    EXPECT_TRUE(money->holdsUnfitNumber());
    EXPECT_THROW(money->decimalValue(), std::overflow_error);
    money->setFocus();
    money->selectAll();
    type(money, QStringLiteral("2000000000000"));
    QTest::keyClick(money, Qt::Key_Return);
    EXPECT_TRUE(money->holdsUnfitNumber()) << "above the box's maximum";
    EXPECT_THROW(money->decimalValue(), std::overflow_error);
    money->setFocus();
    money->selectAll();
    type(money, QStringLiteral("12,5"));
    QTest::keyClick(money, Qt::Key_Tab);
    EXPECT_FALSE(money->holdsUnfitNumber());
    EXPECT_EQ(money->decimalValue(), db::Decimal::fromHundredths(1250));

    spin->setRange(1, 200);
    spin->setFocus();
    spin->selectAll();
    type(spin, QStringLiteral("3"));
    QTest::keyClick(spin, Qt::Key_Tab);
    EXPECT_EQ(spin->value(), 3) << "a count that fits is taken as typed";
    spin->setFocus();
    spin->selectAll();
    type(spin, QStringLiteral("9999"));
    QTest::keyClick(spin, Qt::Key_Tab);
    EXPECT_EQ(spin->cleanText(), QStringLiteral("9999"));
    EXPECT_TRUE(spin->holdsUnfitNumber());
    EXPECT_NE(spin->value(), 200) << "never the range's end";
}
