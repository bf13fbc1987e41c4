#include "platform/PplaLabelPrinter.h"

#include "db/Cp1254.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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

} // namespace

PplaLabelPrinter::PplaLabelPrinter(const QString& destination) : destination_(destination)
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
        QFile out(destination_);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Append) || out.write(job) != job.size() ||
            !out.flush())
            status = LabelPrinterStatus::WriteFailed;
    }
    discardJob();
    return status;
}
