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
// and it ends normally. A refusal that escapes is told in its own words under its own caption,
// not as an error.
TEST(SafetyNet, AnErrorEscapingASlotIsShownAndTheProgramGoesOn)
{
    Probe probe(QStringLiteral("bare"), {}, withoutLeakCheck());
    ASSERT_FALSE(probe.waitFor(QStringLiteral("READY")).isEmpty()) << probe.transcript();
    const struct
    {
        const char* command;
        const char* caption;
        const char* message;
    } cases[] = {
        {"throw-db", "CAPTION|Dikkat", "MSG|Hata :deneme hatası"},
        {"throw-std", "CAPTION|Dikkat", "MSG|Hata :std hatası"},
        {"throw-other", "CAPTION|Dikkat", "MSG|Hata :BEKLENMEYEN BİR HATA OLUŞTU"},
        {"throw-refusal", "CAPTION|UYARI", "MSG|BU İŞLEM YAPILAMAZ"},
    };
    for (const auto& c : cases) {
        probe.send(QString::fromUtf8(c.command));
        EXPECT_EQ(probe.waitFor(QStringLiteral("CAPTION|")), QString::fromUtf8(c.caption))
            << c.command;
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

// A program speaks Turkish on a machine set to another language: Qt's own file dialog names
// folders and dates the Turkish way, and its buttons are Turkish.
TEST(ProgramLanguage, QtsOwnWindowsSpeakTurkishOnAMachineSetToAnotherLanguage)
{
    for (const char* machine : {"C", "en_US.UTF-8"}) {
        QProcessEnvironment env = withoutLeakCheck();
        for (const char* name : {"LC_ALL", "LANG", "LC_TIME", "LC_MESSAGES", "LANGUAGE"})
            env.insert(QString::fromLatin1(name), QString::fromLatin1(machine));
        Probe probe(QStringLiteral("bare"), {}, env);
        ASSERT_FALSE(probe.waitFor(QStringLiteral("READY")).isEmpty()) << probe.transcript();
        probe.send(QStringLiteral("filedialog"));
        const QString line = probe.waitFor(QStringLiteral("FILEDIALOG "));
        ASSERT_FALSE(line.isEmpty()) << probe.transcript();
        const QStringList texts = line.mid(11).split(u'|');
        EXPECT_TRUE(texts.contains(QStringLiteral("ALT"))) << line.toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("Klasör")) ||
                    texts.contains(QStringLiteral("Dosya Klasörü")))
            << machine << " " << line.toStdString();
        // The folder's date as dd.MM.yyyy, not "14 Dec 2026".
        EXPECT_FALSE(
            texts.filter(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}"))).isEmpty())
            << machine << " " << line.toStdString();
        for (const char* english :
             {"Folder", "File Folder", "Date Modified", "Name", "Size", "Type", "Open", "Cancel",
              "Look in:", "File name:", "Files of type:", "Back", "Forward", "Detail View"})
            EXPECT_FALSE(texts.contains(QString::fromLatin1(english)))
                << machine << " " << english << " in " << line.toStdString();
        probe.process().closeWriteChannel();
        EXPECT_TRUE(probe.process().waitForFinished(20000));
    }
}
