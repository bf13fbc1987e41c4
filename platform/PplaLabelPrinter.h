#pragma once
// The label-printer driver: turns the six label calls into the PPLA command stream. A job is
// gathered in its job file inside a private temporary folder of its own (never the current
// folder, where another user or program could read or replace it) and, when the job is
// closed, written to the printer's device or to a file, as the settings name it. The device
// is opened and written without blocking and within a time limit: a printer that is off, or
// a device nobody reads, fails the job instead of holding the program.
#include "platform/LabelPrinter.h"

#include <QByteArray>
#include <QStringList>

#include <memory>

class QFile;
class QTemporaryDir;

namespace platform {

class PplaLabelPrinter : public LabelPrinter
{
public:
    static constexpr int DefaultTimeLimitMs = 5000;

    // destination: the printer's device (e.g. /dev/usb/lp0) or a file the jobs are added to;
    // timeLimitMs: how long closing a job may wait for the device to take it.
    explicit PplaLabelPrinter(const QString& destination, int timeLimitMs = DefaultTimeLimitMs);
    ~PplaLabelPrinter() override;

    int A_CreatePrn(int selection, const QString& fileName) override;
    int A_Set_Darkness(int darkness) override;
    int A_Prn_Text_TrueType(int x, int y, int fontHeight, const QString& fontName, int direction,
                            int weight, int italic, int underline, int strikeOut, const QString& id,
                            const QString& text, int memoryMode) override;
    int A_Prn_Barcode(int x, int y, int direction, char type, int narrow, int wide, int height,
                      char mode, int numeric, const QString& data) override;
    int A_Print_Out(int width, int height, int copies, int amount) override;
    int A_ClosePrn() override;

    // The job file of the open job (empty when none is open), for the tests.
    QString jobFilePath() const;

private:
    void discardJob();

    QString destination_;
    int timeLimitMs_;
    std::unique_ptr<QTemporaryDir> jobFolder_;
    std::unique_ptr<QFile> jobFile_;
    int darkness_ = 10;
    QList<QByteArray> records_; // the fields of the label row being laid out
};

} // namespace platform
