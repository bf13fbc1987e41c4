#pragma once
// The label printer as the label windows see it: the six calls of the PPLA label-printer
// library, with their arguments as the callers pass them. Each call answers 0 when it
// worked and a negative code when it did not, so a caller can stop a run on the first
// failure. The driver (PplaLabelPrinter) turns the calls into the printer's command stream;
// tests put a RecordingLabelPrinter in its place.
#include <QString>

namespace platform {

class LabelPrinter
{
public:
    virtual ~LabelPrinter() = default;

    // Opens a print job on the port chosen by selection; fileName is the job file's name.
    virtual int A_CreatePrn(int selection, const QString& fileName) = 0;
    virtual int A_Set_Darkness(int darkness) = 0;
    // One text field; id names it within the job ("AA", "AB", ...).
    virtual int A_Prn_Text_TrueType(int x, int y, int fontHeight, const QString& fontName,
                                    int direction, int weight, int italic, int underline,
                                    int strikeOut, const QString& id, const QString& text,
                                    int memoryMode) = 0;
    // One barcode; type and mode are the library's character codes ('E' is Code 128).
    virtual int A_Prn_Barcode(int x, int y, int direction, char type, int narrow, int wide,
                              int height, char mode, int numeric, const QString& data) = 0;
    // Prints the row of labels laid out since the job was opened.
    virtual int A_Print_Out(int width, int height, int copies, int amount) = 0;
    virtual int A_ClosePrn() = 0;
};

} // namespace platform

// The codes the calls answer besides 0.
namespace LabelPrinterStatus {
constexpr int NotOpen = -1;     // a drawing or printing call before A_CreatePrn
constexpr int OpenFailed = -2;  // the job file could not be created
constexpr int WriteFailed = -3; // the job could not be written to the printer
constexpr int BadArgument = -4; // a value the printer cannot take
constexpr int TimedOut = -5;    // the printer did not take the job within the time limit
} // namespace LabelPrinterStatus

namespace platform {

// What a code says went wrong, in Turkish, for the messages the user reads.
QString labelPrinterStatusText(int code);

} // namespace platform
