/*
 * Runs whole label jobs and checks the bytes that reach the destination, the status codes and how
 * long a close may take. Calls follow one order: A_CreatePrn opens a job, the setting and drawing
 * calls add to it, A_Print_Out ends a label and A_ClosePrn delivers everything. Destinations are
 * plain files or a named pipe in a temporary folder, so no real printer is needed.
 */
#include "platform/PplaLabelPrinter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as empty, so a comparison with the expected job bytes fails
// instead of crashing.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(PplaLabelPrinter, JobIsGatheredPrivatelyAndAddedToTheDestination)
{
    // Declared before the printer so that the folder outlives it; locals are destroyed in reverse
    // order.
    QTemporaryDir out;
    const QString destination = out.filePath(QStringLiteral("yazici.prn"));
    platform::PplaLabelPrinter p(destination);
    ASSERT_EQ(p.A_CreatePrn(1, QStringLiteral("ppla.txt")), 0);
    // Taken while the job is open, because the path is needed again after the close to see that
    // its folder is gone.
    const QFileInfo job(p.jobFilePath());
    EXPECT_EQ(job.fileName(), QStringLiteral("ppla.txt"));
    EXPECT_NE(job.absolutePath(), QDir::current().absolutePath());
    // Masks out the owner's bits: what remains must be empty, so neither the group nor others may
    // read or write the folder.
    EXPECT_EQ(QFileInfo(job.absolutePath()).permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_EQ(p.A_Set_Darkness(12), 0);
    EXPECT_EQ(p.A_Prn_Text_TrueType(20, 8, 24, QStringLiteral("Times New Roman"), 1, 400, 0, 0, 0,
                                    QStringLiteral("AB"), QStringLiteral("ŞEKER\nPAKET"), 1),
              0);
    EXPECT_EQ(p.A_Prn_Barcode(16, 32, 2, 'E', 2, 5, 30, 'b', 1, QStringLiteral("869001")), 0);
    EXPECT_EQ(p.A_Print_Out(1, 1, 1, 1), 0);
    EXPECT_EQ(p.A_ClosePrn(), 0);
    EXPECT_FALSE(QFileInfo::exists(job.absolutePath())); // the private folder goes with the job

    // In the text record the second argument comes before the first, in four digits each: 8 and 20
    // end it as 0008 0020. The barcode's 16 and 32 likewise become 0032 0016. Ş is sent as the
    // single byte DE and the line feed as a space. The literal is split after \xDE because the E
    // that follows is a hex digit and would be taken into the escape.
    const QByteArray expected = QByteArray("\x02L\r\nD11\r\nH12\r\n") + "191102400080020" +
                                QByteArray("\xDE"
                                           "EKER PAKET") +
                                "\r\n" + "2E5203000320016869001\r\n" + "Q0001\r\nE\r\n";
    EXPECT_EQ(readAll(destination), expected);

    // A second job follows the first in a file destination; the darkness stays as last set.
    ASSERT_EQ(p.A_CreatePrn(1, QStringLiteral("ppla.txt")), 0);
    ASSERT_EQ(p.A_Print_Out(1, 1, 1, 1), 0);
    ASSERT_EQ(p.A_ClosePrn(), 0);
    EXPECT_EQ(readAll(destination), expected + "\x02L\r\nD11\r\nH12\r\nQ0001\r\nE\r\n");
}

TEST(PplaLabelPrinter, FailuresAnswerACode)
{
    QTemporaryDir out;
    platform::PplaLabelPrinter p(out.filePath(QStringLiteral("x.prn")));
    // No job has been created yet, so a setting, the end of a label and a close all answer
    // NotOpen.
    EXPECT_EQ(p.A_Set_Darkness(12), LabelPrinterStatus::NotOpen);
    EXPECT_EQ(p.A_Print_Out(1, 1, 1, 1), LabelPrinterStatus::NotOpen);
    EXPECT_EQ(p.A_ClosePrn(), LabelPrinterStatus::NotOpen);
    // The job name never leaves the private folder.
    ASSERT_EQ(p.A_CreatePrn(1, QStringLiteral("../../kaçak.txt")), 0);
    EXPECT_EQ(QFileInfo(p.jobFilePath()).fileName(), QStringLiteral("kaçak.txt"));
    // A refused argument does not end the job: the calls that follow are still judged on their own
    // arguments, and the close below answers 0.
    EXPECT_EQ(p.A_Set_Darkness(99), LabelPrinterStatus::BadArgument);
    EXPECT_EQ(p.A_Prn_Barcode(-1, 0, 1, 'E', 2, 5, 30, 'b', 1, QStringLiteral("1")),
              LabelPrinterStatus::BadArgument);
    EXPECT_EQ(p.A_Prn_Text_TrueType(0, 0, 24, QString(), 7, 400, 0, 0, 0, QString(), QString(), 1),
              LabelPrinterStatus::BadArgument);
    EXPECT_EQ(p.A_ClosePrn(), 0);

    // A destination that cannot be written fails the close, not silently.
    platform::PplaLabelPrinter missing(out.filePath(QStringLiteral("yok/yazici.prn")));
    ASSERT_EQ(missing.A_CreatePrn(1, QStringLiteral("ppla.txt")), 0);
    ASSERT_EQ(missing.A_Print_Out(1, 1, 1, 1), 0);
    EXPECT_EQ(missing.A_ClosePrn(), LabelPrinterStatus::WriteFailed);
    // The braces matter: with round brackets this line would declare a function. An empty
    // destination is refused at the create, before there is a job to close.
    platform::PplaLabelPrinter unset{QString()};
    EXPECT_EQ(unset.A_CreatePrn(1, QStringLiteral("ppla.txt")), LabelPrinterStatus::OpenFailed);
}

// A device that does not take the job (nobody reads the pipe, a printer that is off) fails the
// close within the time limit instead of blocking the program; one that reads gets the job.
TEST(PplaLabelPrinter, ADeviceThatDoesNotReadFailsTheCloseWithinTheTimeLimit)
{
    constexpr int limitMs = 300;
    const struct
    {
        const char* name;
        bool reader;
        int labels; // a job larger than the pipe holds when the reader never reads
        int status;
    } cases[] = {
        {"nobody opens the device", false, 1, LabelPrinterStatus::TimedOut},
        {"the reader never reads", true, 3000, LabelPrinterStatus::TimedOut},
        {"the reader takes a small job", true, 1, 0},
    };
    for (const auto& c : cases) {
        // A new folder per case, since mkfifo fails when the path already exists.
        QTemporaryDir dir;
        const QString device = dir.filePath(QStringLiteral("lp0"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(device).constData(), 0600), 0) << c.name;
        // Opening a pipe for reading waits for a writer unless O_NONBLOCK is given. Reader and
        // writer share this one thread, so a waiting open would hang the test.
        const int reader =
            c.reader ? ::open(QFile::encodeName(device).constData(), O_RDONLY | O_NONBLOCK) : -1;
        ASSERT_EQ(reader >= 0, c.reader) << c.name;

        platform::PplaLabelPrinter p(device, limitMs);
        ASSERT_EQ(p.A_CreatePrn(1, QStringLiteral("ppla.txt")), 0) << c.name;
        // 3000 labels with 60 characters of text come to more than 180,000 bytes, above the 65,536
        // a Linux pipe holds by default, so the close cannot finish without a reader.
        for (int i = 0; i < c.labels; ++i) {
            ASSERT_EQ(p.A_Prn_Text_TrueType(10, 10, 24, QString(), 1, 400, 0, 0, 0,
                                            QStringLiteral("AA"), QString(60, QLatin1Char('X')), 1),
                      0);
            ASSERT_EQ(p.A_Print_Out(1, 1, 1, 1), 0);
        }
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(p.A_ClosePrn(), c.status) << c.name;
        // With a limit of 300 ms the close must return within 3300 ms, and a timeout may not be
        // reported before 250 ms.
        EXPECT_LT(clock.elapsed(), limitMs + 3000) << c.name;
        if (c.status == LabelPrinterStatus::TimedOut) {
            EXPECT_GE(clock.elapsed(), limitMs - 50) << c.name;
        }
        if (c.status == 0) {
            char buffer[4096];
            // The close has already returned 0, so the job is waiting in the pipe. With nothing
            // there, the non-blocking read would give 0 or -1 and fail the next check.
            const ssize_t n = ::read(reader, buffer, sizeof buffer);
            ASSERT_GT(n, 0) << c.name;
            EXPECT_TRUE(QByteArray(buffer, int(n)).startsWith("\x02L\r\n")) << c.name;
        }
        if (reader >= 0)
            ::close(reader);
    }
}

// The last entry, -99, is no known status and checks the fallback text. The literals are UTF-8 and
// are decoded as such before comparing.
TEST(PplaLabelPrinter, EveryCodeHasATurkishText)
{
    const struct
    {
        int code;
        const char* text;
    } cases[] = {
        {LabelPrinterStatus::NotOpen, "Yazdırma işi açılmadan etiket gönderildi"},
        {LabelPrinterStatus::OpenFailed, "Yazdırma işi oluşturulamadı"},
        {LabelPrinterStatus::WriteFailed, "Etiketler yazıcıya yazılamadı"},
        {LabelPrinterStatus::BadArgument, "Yazıcının alamayacağı bir değer verildi"},
        {LabelPrinterStatus::TimedOut,
         "Yazıcı etiketleri zamanında almadı (kapalı ya da bağlı değil)"},
        {-99, "Bilinmeyen yazıcı hatası"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::labelPrinterStatusText(c.code), QString::fromUtf8(c.text)) << c.code;
}
