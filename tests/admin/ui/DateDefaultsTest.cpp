// The date-range defaults editor and the CustomDate.INI it writes for the main program.
#include "admin/CustomDateFile.h"
#include "admin/ui/TarihSecUn.h"
#include "core/DateRange.h"
#include "core/DateRangeRules.h"
#include "core/Session.h"
#include "db/Cp1254.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedMessageBox.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A missing file and an empty one both come back as an empty array, so a test that compares
// contents has to make sure first that there was something to read.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE leaves this helper but not the test that called it. The bytes are on disk on return,
// because the QFile is closed when it goes out of scope.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The position in dateRangeWindows() serves as the row number of the editor's Moduller list, so
// the two must keep the same order. An unknown key gives -1, which as a current row means no
// selection.
int windowIndex(const QString& key)
{
    const auto& windows = ravon::dateRangeWindows();
    for (int i = 0; i < windows.size(); ++i)
        if (windows[i].windowKey == key)
            return i;
    return -1;
}

// Every test gets its own temporary folder and a fixed work date, so the expected ranges do not
// move with the calendar. The scripted box records the messages for the tests to check.
class DateDefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().WorkDate = QDate(2008, 1, 15);
    }
    void TearDown() override
    {
        // The round-trip test fills this table, which outlives the test; left as it is, its rules
        // would reach the tests that run afterwards.
        core::TarihTmp().clear();
        core::resetSession();
    }

    // Chooses the window and applies its rules as the administrator would.
    static void apply(ravon::TTarihSecFrm& editor, const QString& key, int start, int end,
                      int startX, int endX)
    {
        editor.Moduller->setCurrentRow(windowIndex(key));
        // The rules go in before the counts because choosing a rule is what enables a count: rule
        // 3 opens the month box, rule 4 the day box. startX and endX are offered to both boxes of
        // their side and land in the enabled one; with rules 0 to 2 or -1 they are dropped.
        editor.BasTarih->setCurrentIndex(start);
        editor.SonTarih->setCurrentIndex(end);
        if (editor.BtAy->isEnabled())
            editor.BtAy->setValue(startX);
        if (editor.BtGun->isEnabled())
            editor.BtGun->setValue(startX);
        if (editor.StAy->isEnabled())
            editor.StAy->setValue(endX);
        if (editor.StGun->isEnabled())
            editor.StGun->setValue(endX);
        editor.UygulaClick();
    }

    // The file does not exist when a test begins, so the first editor opened on this path starts
    // without rules unless the test writes the file itself.
    QString path() const { return dir.filePath(QStringLiteral("CustomDate.INI")); }

    QTemporaryDir dir;
    ScriptedMessageBox box;
};

// What the main program makes of each rule written by the editor, on 15 January 2008.
struct RuleCase
{
    const char* name;
    const char* key;
    // start and end are combo box indexes, -1 for no choice. startX and endX count months under
    // rule 3 and days under rule 4, and stay 0 for the other rules.
    int start, end, startX, endX;
    QDate from, to;
};

// GoogleTest finds this overload by the argument's namespace and prints the case name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* os)
{
    *os << c.name;
}

// The dates follow from 15 January 2008. Two months back is November 2007, taken from its first
// day; one month ahead is February, whose last day is the 29th in that leap year. Ten days back
// gives 5 January, and twenty ahead crosses the month end to 4 February. With no rules chosen the
// range is the whole year.
const RuleCase kRuleCases[] = {
    {"TodayToToday", "StkHrkFrm", 0, 0, 0, 0, QDate(2008, 1, 15), QDate(2008, 1, 15)},
    {"YearStartToMonthEnd", "CariHrk", 2, 1, 0, 0, QDate(2008, 1, 1), QDate(2008, 1, 31)},
    {"MonthsBackAndAhead", "KasaRapFrm", 3, 3, 2, 1, QDate(2007, 11, 1), QDate(2008, 2, 29)},
    {"DaysBackAndAhead", "UrRapFrm", 4, 4, 10, 20, QDate(2008, 1, 5), QDate(2008, 2, 4)},
    {"MonthStartToYearEnd", "SatisRapFrm1", 1, 2, 0, 0, QDate(2008, 1, 1), QDate(2008, 12, 31)},
    {"NoRulesChosen", "DepoEvrkFrm", -1, -1, 0, 0, QDate(2008, 1, 1), QDate(2008, 12, 31)},
};

class DateDefaultsRoundTrip : public DateDefaultsTest,
                              public ::testing::WithParamInterface<RuleCase>
{
};

TEST_P(DateDefaultsRoundTrip, MainProgramReadsWhatTheEditorWrote)
{
    const RuleCase& c = GetParam();
    {
        // The inner block destroys this editor before the file is read, so the main program's
        // reader and the second editor further down have nothing but the file to go by.
        ravon::TTarihSecFrm editor(path());
        apply(editor, QString::fromLatin1(c.key), c.start, c.end, c.startX, c.endX);
        EXPECT_EQ(editor.lastHint(), QStringLiteral("Tarih Aralığı Ayarlandı"));
        editor.KapatBtn->click();
        EXPECT_TRUE(box.calls().isEmpty());
    }
    const core::DateRangeRuleTable rules = core::readCustomDateIni(path());
    // A fatal check, since the lines after it read rules[0].
    ASSERT_EQ(rules.size(), 1);
    EXPECT_EQ(rules[0].FORMADI, QString::fromLatin1(c.key));
    EXPECT_EQ(rules[0].BASTARIH, c.start);
    EXPECT_EQ(rules[0].SONTARIH, c.end);

    core::TarihTmp() = rules;
    QDate from, to;
    // The rule is stored as typed, for instance StkHrkFrm, but asked for as STKHRKFRM, so the
    // lookup has to match without regard to case.
    core::GetDefaultDateRange(QString::fromLatin1(c.key).toUpper(), 0, from, to);
    EXPECT_EQ(from, c.from);
    EXPECT_EQ(to, c.to);

    // And the editor shows the same rules when it opens the file again.
    ravon::TTarihSecFrm again(path());
    again.Moduller->setCurrentRow(windowIndex(QString::fromLatin1(c.key)));
    EXPECT_EQ(again.BasTarih->currentIndex(), c.start);
    EXPECT_EQ(again.SonTarih->currentIndex(), c.end);
    // At most one box of each pair holds a count, so the sum can be compared without knowing
    // which: for DaysBackAndAhead it is 0 months + 10 days = 10.
    EXPECT_EQ(again.BtAy->value() + again.BtGun->value(), c.startX);
    EXPECT_EQ(again.StAy->value() + again.StGun->value(), c.endX);
}

INSTANTIATE_TEST_SUITE_P(Rules, DateDefaultsRoundTrip, ::testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DateDefaultsTest, FileBytesAreTheProfileFormInCodePage1254)
{
    ravon::TTarihSecFrm editor(path());
    // The start rule counts months, so the 2 belongs in BTXAy; the end has no rule and is written
    // as -1 with zero counts. In the next window the 7 goes to BTXGun and the 1 to STXAy.
    apply(editor, QStringLiteral("StkHrkFrm"), 3, -1, 2, 0);
    apply(editor, QStringLiteral("SatisRapFrm"), 4, 3, 7, 1);
    editor.KapatBtn->click();
    // In code page 1254 \xFD is ı, \xF6 is ö and \xFE is ş, one byte each, where UTF-8 would take
    // two. The comparison also fixes the CRLF line ends, the order of the keys and the blank line
    // that stands between sections but not after the last.
    const QByteArray expected("[Stok Hareket Kart\xFD]\r\n"
                              "FormAd\xFD=StkHrkFrm\r\n"
                              "BasTarih=3\r\n"
                              "SonTarih=-1\r\n"
                              "BTXAy=2\r\n"
                              "STXAy=0\r\n"
                              "BTXGun=0\r\n"
                              "STXGun=0\r\n"
                              "\r\n"
                              "[D\xF6nemsel Sat\xFD\xFE Raporu]\r\n"
                              "FormAd\xFD=SatisRapFrm\r\n"
                              "BasTarih=4\r\n"
                              "SonTarih=3\r\n"
                              "BTXAy=0\r\n"
                              "STXAy=1\r\n"
                              "BTXGun=7\r\n"
                              "STXGun=0\r\n");
    EXPECT_EQ(readAll(path()), expected);
}

TEST_F(DateDefaultsTest, HandWrittenSectionsStayInTheirOrderAndNewOnesFollow)
{
    // The text is encoded first because the key FormAdı itself contains ı. The first section names
    // a window the program does not have and gives a count without an end rule; both must survive
    // the rewrite.
    writeAll(path(), cp1254::encode(QStringLiteral("[Benim Penceremiz]\r\n"
                                                   "FormAdı=BenimFrm\r\n"
                                                   "BasTarih=2\r\n"
                                                   "STXGun=9\r\n"
                                                   "\r\n"
                                                   "[Kasa Raporları]\r\n"
                                                   "BasTarih=1\r\n")));
    ravon::TTarihSecFrm editor(path());
    ASSERT_EQ(editor.table().rows().size(), 2);
    // A section without FormAdı never matches a window of the main program.
    EXPECT_EQ(editor.table().rows()[1].FORMADI, QStringLiteral("Yok"));
    apply(editor, QStringLiteral("CariHrk"), 0, 0, 0, 0);
    editor.KapatBtn->click();

    // The file is read back after the editor has rewritten it, so these checks cover what was kept
    // as well as the section that was added at the end.
    const core::DateRangeRuleTable rules = core::readCustomDateIni(path());
    ASSERT_EQ(rules.size(), 3);
    EXPECT_EQ(rules[0].FORMADI, QStringLiteral("BenimFrm"));
    EXPECT_EQ(rules[0].BASTARIH, 2);
    EXPECT_EQ(rules[0].STARIHXGUN, 9);
    EXPECT_EQ(rules[1].FORMADI, QStringLiteral("Yok"));
    EXPECT_EQ(rules[2].FORMADI, QStringLiteral("CariHrk"));
}

TEST_F(DateDefaultsTest, RulesDecideWhichCountsCanBeTyped)
{
    ravon::TTarihSecFrm editor(path());
    for (QSpinBox* count : {editor.BtAy, editor.BtGun, editor.StAy, editor.StGun})
        EXPECT_FALSE(count->isEnabled());
    // No row has been chosen by the test, so the title shows that the editor opens with a window
    // already selected.
    EXPECT_EQ(editor.Grup->title(), QStringLiteral(" Stok Hareket Kartı "));
    editor.BasTarih->setCurrentIndex(3);
    EXPECT_TRUE(editor.BtAy->isEnabled());
    EXPECT_FALSE(editor.BtGun->isEnabled());
    // The 5 typed as months must fall back to 0 when the rule changes to days, or a count that no
    // longer applies would stay behind in a disabled box.
    editor.BtAy->setValue(5);
    editor.BasTarih->setCurrentIndex(4);
    EXPECT_EQ(editor.BtAy->value(), 0);
    EXPECT_FALSE(editor.BtAy->isEnabled());
    EXPECT_TRUE(editor.BtGun->isEnabled());
    editor.SonTarih->setCurrentIndex(3);
    EXPECT_TRUE(editor.StAy->isEnabled());
    EXPECT_FALSE(editor.StGun->isEnabled());
}

TEST_F(DateDefaultsTest, ResetsAndClosingWithoutRulesRemoveTheFile)
{
    {
        ravon::TTarihSecFrm editor(path());
        apply(editor, QStringLiteral("CariHrk"), 1, 1, 0, 0);
        apply(editor, QStringLiteral("StkHrkFrm"), 1, 1, 0, 0);
        editor.SifirlaClick(); // the chosen one, StkHrkFrm
        EXPECT_EQ(editor.lastHint(), QStringLiteral("Tarih Aralığı Sıfırlandı"));
        EXPECT_EQ(editor.BasTarih->currentIndex(), -1);
        editor.KapatBtn->click();
    }
    // CariHrk is left, which shows that Sıfırla removed the chosen window's rule and not the whole
    // table.
    ASSERT_EQ(core::readCustomDateIni(path()).size(), 1);
    {
        ravon::TTarihSecFrm editor(path());
        editor.TumunuSifirlaClick();
        EXPECT_FALSE(QFile::exists(path())); // at once
        EXPECT_EQ(editor.lastHint(), QStringLiteral("Tüm Tarih Aralıkları Sıfırlandı"));
        apply(editor, QStringLiteral("CariHrk"), 1, 1, 0, 0);
        editor.Moduller->setCurrentRow(windowIndex(QStringLiteral("CariHrk")));
        editor.SifirlaClick();
        // The rule was applied and taken back in the same sitting, so the table is empty on
        // closing and no file may appear, not even an empty one.
        editor.KapatBtn->click();
    }
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_TRUE(box.calls().isEmpty());
}

TEST_F(DateDefaultsTest, FailedWriteKeepsTheOldFileAndTheWindowOpen)
{
    {
        ravon::TTarihSecFrm editor(path());
        apply(editor, QStringLiteral("CariHrk"), 2, 2, 0, 0);
        editor.KapatBtn->click();
    }
    const QByteArray old = readAll(path());
    // Without this check, two failed reads would compare as equal further down.
    ASSERT_FALSE(old.isEmpty());

    ravon::TTarihSecFrm editor(path());
    editor.show();
    apply(editor, QStringLiteral("StkHrkFrm"), 0, 0, 0, 0);
    {
        // The limit lasts for this block, so the same editor can write when it is closed a second
        // time.
        FileSizeLimit limit(16);
        editor.KapatBtn->click();
    }
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.last().Msg.startsWith(QStringLiteral("Hata :")))
        << box.last().Msg.toStdString();
    EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(readAll(path()), old);
    // The folder listing would show a partly written copy left beside the old file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("CustomDate.INI")});

    editor.KapatBtn->click(); // room again
    EXPECT_FALSE(editor.isVisible());
    // One rule comes from the first editor and one from the second, whose table must have survived
    // the failed write.
    EXPECT_EQ(core::readCustomDateIni(path()).size(), 2);
}

} // namespace
