#pragma once
// A label printer that writes down every call with its arguments, in the order made, and
// answers a chosen failure code for one chosen call, so tests check what a label run sends
// and how it reacts when the printer refuses.
#include "platform/LabelPrinter.h"

#include <QStringList>

namespace platform {

class RecordingLabelPrinter : public LabelPrinter
{
public:
    // Every call as text, e.g. A_Prn_Text_TrueType(20, 8, 24, "Times New Roman", 1, 400, 0,
    // 0, 0, "AB", "ELMA", 1); characters as 'E'.
    QStringList calls;

    // Fails the call number failAt (1 = the first call made), answering failCode.
    int failAt = 0;
    int failCode = LabelPrinterStatus::WriteFailed;

    int A_CreatePrn(int selection, const QString& fileName) override;
    int A_Set_Darkness(int darkness) override;
    int A_Prn_Text_TrueType(int x, int y, int fontHeight, const QString& fontName, int direction,
                            int weight, int italic, int underline, int strikeOut, const QString& id,
                            const QString& text, int memoryMode) override;
    int A_Prn_Barcode(int x, int y, int direction, char type, int narrow, int wide, int height,
                      char mode, int numeric, const QString& data) override;
    int A_Print_Out(int width, int height, int copies, int amount) override;
    int A_ClosePrn() override;

private:
    int record(const QString& call);
};

} // namespace platform
