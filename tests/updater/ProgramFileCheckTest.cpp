// A shipped program's answer to "--version": the suite's program of that name and version
// passes, any other answer is refused; the check and the programs' own answer agree.
#include "updater/update/ProgramFileCheck.h"
#include "core/ProgramVersion.h"
#include "updater/update/UpdatePaths.h"

#include <gtest/gtest.h>

using updater::packageVersion;
using updater::ShippedFile;
using updater::UpdatePaths;
using updater::versionAnswerProblem;

namespace {

// What a program of the suite prints when started with "--version" alone.
QString answerOf(const QString& programName)
{
    // A named array, because the constData() pointer handed over below must stay valid through the
    // call.
    const QByteArray name = programName.toUtf8();
    // Writable arrays, since argv takes char* and a string literal is const in C++.
    char program[] = "program";
    char version[] = "--version";
    // Ends in a null as main's argv does; the count passed below is 2 and leaves it out.
    char* argv[] = {program, version, nullptr};
    ::testing::internal::CaptureStdout();
    // The result is kept and checked only after the capture ends, because a failure message
    // printed earlier would land in the captured answer.
    const bool printed = core::printVersionIfAsked(2, argv, name.constData());
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(printed);
    return QString::fromStdString(out);
}

} // namespace

TEST(ProgramVersionAnswer, EveryShippedProgramsOwnAnswerPasses)
{
    for (const ShippedFile& file : UpdatePaths::shippedFiles()) {
        // A report template is no program and has no answer to give.
        if (file.reportTemplate)
            continue;
        EXPECT_EQ(
            versionAnswerProblem(answerOf(file.targetName), file.targetName, packageVersion()),
            std::nullopt)
            << file.targetName.toStdString();
    }
}

struct WrongAnswer
{
    // Also the test's name in the suite, so letters and digits only.
    const char* name;
    const char* answer;
    const char* reason;
};

void PrintTo(const WrongAnswer& c, std::ostream* os)
{
    *os << c.name;
}

class ProgramVersionWrongAnswer : public ::testing::TestWithParam<WrongAnswer>
{
};

TEST_P(ProgramVersionWrongAnswer, IsRefusedAsNoProgramOfThePackage)
{
    const WrongAnswer& c = GetParam();
    // A fixed name and version keep the expected sentences the same when the package's own version
    // moves on.
    const auto problem = versionAnswerProblem(QString::fromUtf8(c.answer), QStringLiteral("Ravo"),
                                              QStringLiteral("2.4"));
    // Stops here when the answer passed, as the next line reads the optional.
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(*problem, QString::fromUtf8(c.reason));
}

// "Ravon 2.4" starts with the program's name and "Ravo 2.4 (deneme)" with the whole expected
// answer, so comparing beginnings would not do. Of an answer of two lines the reason quotes the
// first; a blank one has a reason of its own.
INSTANTIATE_TEST_SUITE_P(
    Answers, ProgramVersionWrongAnswer,
    ::testing::Values(
        WrongAnswer{"AnotherProgramOfTheSuite", "Ravon 2.4\n",
                    "bu paketin Ravo programı değil: sürüm sorusuna \"Ravon 2.4\" dedi, "
                    "beklenen \"Ravo 2.4\""},
        WrongAnswer{"AnotherVersion", "Ravo 2.3\n",
                    "bu paketin Ravo programı değil: sürüm sorusuna \"Ravo 2.3\" dedi, "
                    "beklenen \"Ravo 2.4\""},
        WrongAnswer{"TheNameInsideAnother", "Ravo 2.4 (deneme)\n",
                    "bu paketin Ravo programı değil: sürüm sorusuna \"Ravo 2.4 (deneme)\" dedi, "
                    "beklenen \"Ravo 2.4\""},
        WrongAnswer{"ASystemTool", "true (GNU coreutils) 9.1\nCopyright (C) 2022\n",
                    "bu paketin Ravo programı değil: sürüm sorusuna \"true (GNU coreutils) 9.1\" "
                    "dedi, beklenen \"Ravo 2.4\""},
        WrongAnswer{"Nothing", " \n", "program sürümünü yazmadı"}),
    [](const ::testing::TestParamInfo<WrongAnswer>& info) { return std::string(info.param.name); });
