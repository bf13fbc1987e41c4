#include "Probe.h"

#include <gtest/gtest.h>

namespace {

// The probe's errors are thrown through Qt's own frames (event delivery, signal emission),
// which Qt builds without exception clean-up: the mouse and hover events those frames copied
// are never destroyed. That is what the safety net costs in Qt, not a leak of this program, so
// the sanitizer build's leak check is off for this one process (its other checks stay on).
QProcessEnvironment withoutLeakCheck()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               asan + (asan.isEmpty() ? QString() : QStringLiteral(":")) +
                   QStringLiteral("detect_leaks=0"));
    return env;
}

} // namespace

// An error that escapes a slot is shown and the program goes on: its window still takes clicks
// and it ends normally.
TEST(SafetyNet, AnErrorEscapingASlotIsShownAndTheProgramGoesOn)
{
    Probe probe(QStringLiteral("bare"), {}, withoutLeakCheck());
    ASSERT_FALSE(probe.waitFor(QStringLiteral("READY")).isEmpty()) << probe.transcript();
    const struct
    {
        const char* command;
        const char* message;
    } cases[] = {
        {"throw-db", "MSG|Hata :deneme hatası"},
        {"throw-std", "MSG|Hata :std hatası"},
        {"throw-other", "MSG|Hata :BEKLENMEYEN BİR HATA OLUŞTU"},
    };
    for (const auto& c : cases) {
        probe.send(QString::fromUtf8(c.command));
        EXPECT_EQ(probe.waitFor(QStringLiteral("MSG|")), QString::fromUtf8(c.message)) << c.command;
        probe.send(QStringLiteral("answer ok"));
        probe.send(QStringLiteral("click"));
        EXPECT_EQ(probe.waitFor(QStringLiteral("CLICKED")), QStringLiteral("CLICKED")) << c.command;
    }
    probe.process().closeWriteChannel();
    ASSERT_TRUE(probe.process().waitForFinished(20000));
    EXPECT_EQ(probe.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.process().exitCode(), 0);
}
