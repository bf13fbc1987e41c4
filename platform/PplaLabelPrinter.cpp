#include "platform/PplaLabelPrinter.h"

#include "db/Cp1254.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr char STX = 0x02;
const QByteArray kEnd = QByteArrayLiteral("\r\n");

QByteArray digits(int value, int width)
{
    return QByteArray::number(value).rightJustified(width, '0');
}

// Rotation 1..4 (0, 90, 180, 270 degrees) and a position the record's fields can hold.
bool fits(int x, int y, int direction)
{
    return direction >= 1 && direction <= 4 && x >= 0 && x <= 9999 && y >= 0 && y <= 9999;
}

// Printer data are single bytes: Turkish letters go as code page 1254, line breaks (which
// would end the record) as blanks.
QByteArray printerText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.remove(QChar(STX));
    return cp1254::encode(t);
}

// A reader that goes away in the middle of a job fails the job; the broken pipe's signal
// must not end the program. The signal is held back for this thread while the job is
// written and a pending one is taken away before it is let through again.
class HoldBrokenPipeSignal
{
public:
    HoldBrokenPipeSignal()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    }
    ~HoldBrokenPipeSignal()
    {
        sigset_t pending;
        sigemptyset(&pending);
        if (!sigismember(&previous_, SIGPIPE) && sigpending(&pending) == 0 &&
            sigismember(&pending, SIGPIPE)) {
            const timespec now{0, 0};
            sigtimedwait(&pipe_, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    HoldBrokenPipeSignal(const HoldBrokenPipeSignal&) = delete;
    HoldBrokenPipeSignal& operator=(const HoldBrokenPipeSignal&) = delete;

private:
    sigset_t pipe_;
    sigset_t previous_;
};

// Adds the job to the destination, never waiting past the deadline: the device is opened
// without blocking (a pipe nobody reads yet is tried again until the deadline) and each write
// waits for room only as long as the deadline allows.
int appendWithin(const QString& destination, const QByteArray& job, int timeLimitMs)
{
    const QDeadlineTimer deadline(timeLimitMs);
    const QByteArray path = QFile::encodeName(destination);
    int fd = -1;
    while ((fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC,
                        0666)) < 0) {
        if (errno == EINTR)
            continue;
        if (errno != ENXIO)
            return LabelPrinterStatus::WriteFailed;
        if (deadline.hasExpired())
            return LabelPrinterStatus::TimedOut;
        QThread::msleep(20);
    }
    const HoldBrokenPipeSignal holdBrokenPipe;
    int status = 0;
    qint64 written = 0;
    while (written < job.size() && status == 0) {
        const ssize_t n = ::write(fd, job.constData() + written, size_t(job.size() - written));
        if (n > 0) {
            written += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            status = LabelPrinterStatus::WriteFailed;
            break;
        }
        pollfd wait{fd, POLLOUT, 0};
        const qint64 left = deadline.remainingTime();
        const int ready = left == 0 ? 0 : ::poll(&wait, 1, int(qMin<qint64>(left, 1000)));
        if (ready == 0 && deadline.hasExpired())
            status = LabelPrinterStatus::TimedOut;
        else if (ready < 0 && errno != EINTR)
            status = LabelPrinterStatus::WriteFailed;
        else if (ready > 0 && (wait.revents & (POLLERR | POLLHUP | POLLNVAL)))
            status = LabelPrinterStatus::WriteFailed;
    }
    if (::close(fd) != 0 && status == 0)
        status = LabelPrinterStatus::WriteFailed;
    return status;
}

} // namespace

PplaLabelPrinter::PplaLabelPrinter(const QString& destination, int timeLimitMs)
    : destination_(destination), timeLimitMs_(timeLimitMs)
{
}

PplaLabelPrinter::~PplaLabelPrinter()
{
    discardJob();
}

QString PplaLabelPrinter::jobFilePath() const
{
    return jobFile_ ? jobFile_->fileName() : QString();
}

void PplaLabelPrinter::discardJob()
{
    jobFile_.reset();
    jobFolder_.reset(); // removes the folder with the job file
    records_.clear();
}

int PplaLabelPrinter::A_CreatePrn(int selection, const QString& fileName)
{
    Q_UNUSED(selection); // the port is the destination of the settings
    discardJob();
    // Only the name is taken: the job stays inside its own folder whatever the caller passes.
    const QString name = QFileInfo(fileName).fileName();
    if (name.isEmpty() || name == QLatin1String("..") || destination_.isEmpty())
        return LabelPrinterStatus::OpenFailed;
    jobFolder_ = std::make_unique<QTemporaryDir>(); // created readable by its owner only
    if (!jobFolder_->isValid()) {
        discardJob();
        return LabelPrinterStatus::OpenFailed;
    }
    jobFile_ = std::make_unique<QFile>(jobFolder_->filePath(name));
    if (!jobFile_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        discardJob();
        return LabelPrinterStatus::OpenFailed;
    }
    return 0;
}

int PplaLabelPrinter::A_Set_Darkness(int darkness)
{
    if (!jobFile_)
        return LabelPrinterStatus::NotOpen;
    if (darkness < 0 || darkness > 20)
        return LabelPrinterStatus::BadArgument;
    darkness_ = darkness;
    return 0;
}

int PplaLabelPrinter::A_Prn_Text_TrueType(int x, int y, int fontHeight, const QString& fontName,
                                          int direction, int weight, int italic, int underline,
                                          int strikeOut, const QString& id, const QString& text,
                                          int memoryMode)
{
    // The printer has no TrueType fonts of its own: the text goes in its smooth scalable
    // font (9) at the height asked for; face, weight and styles have no command here.
    Q_UNUSED(fontName);
    Q_UNUSED(weight);
    Q_UNUSED(italic);
    Q_UNUSED(underline);
    Q_UNUSED(strikeOut);
    Q_UNUSED(id);
    Q_UNUSED(memoryMode);
    if (!jobFile_)
        return LabelPrinterStatus::NotOpen;
    if (!fits(x, y, direction) || fontHeight < 1 || fontHeight > 999)
        return LabelPrinterStatus::BadArgument;
    records_ << QByteArray::number(direction) + "911" + digits(fontHeight, 3) + digits(y, 4) +
                    digits(x, 4) + printerText(text);
    return 0;
}

int PplaLabelPrinter::A_Prn_Barcode(int x, int y, int direction, char type, int narrow, int wide,
                                    int height, char mode, int numeric, const QString& data)
{
    Q_UNUSED(mode); // Code 128 picks its code set from the data
    Q_UNUSED(numeric);
    if (!jobFile_)
        return LabelPrinterStatus::NotOpen;
    if (!fits(x, y, direction) || narrow < 1 || narrow > 9 || wide < 1 || wide > 9 || height < 1 ||
        height > 999 || !QChar::fromLatin1(type).isLetter())
        return LabelPrinterStatus::BadArgument;
    // Record: rotation, barcode kind, wide and narrow bar widths, height, row, column, data.
    records_ << QByteArray::number(direction) + type + QByteArray::number(wide) +
                    QByteArray::number(narrow) + digits(height, 3) + digits(y, 4) + digits(x, 4) +
                    printerText(data);
    return 0;
}

int PplaLabelPrinter::A_Print_Out(int width, int height, int copies, int amount)
{
    Q_UNUSED(width);
    Q_UNUSED(height);
    Q_UNUSED(amount);
    if (!jobFile_)
        return LabelPrinterStatus::NotOpen;
    if (copies < 1 || copies > 9999)
        return LabelPrinterStatus::BadArgument;
    // Label formatting mode, dot size, heat, the fields, the quantity and the end of the label.
    QByteArray label;
    label += QByteArray(1, STX) + "L" + kEnd;
    label += "D11" + kEnd;
    label += "H" + digits(darkness_, 2) + kEnd;
    for (const QByteArray& r : records_)
        label += r + kEnd;
    label += "Q" + digits(copies, 4) + kEnd;
    label += "E" + kEnd;
    records_.clear();
    if (jobFile_->write(label) != label.size())
        return LabelPrinterStatus::WriteFailed;
    return 0;
}

int PplaLabelPrinter::A_ClosePrn()
{
    if (!jobFile_)
        return LabelPrinterStatus::NotOpen;
    jobFile_->close();
    int status = 0;
    if (!jobFile_->open(QIODevice::ReadOnly)) {
        status = LabelPrinterStatus::WriteFailed;
    } else {
        const QByteArray job = jobFile_->readAll();
        jobFile_->close();
        // A device takes the bytes as they come; a file collects the jobs one after another.
        status = appendWithin(destination_, job, timeLimitMs_);
    }
    discardJob();
    return status;
}

} // namespace platform
