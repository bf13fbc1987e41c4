/*
 * Turns each label call into one string and answers it from a single place, so a run can be
 * compared as plain text. Each override builds its text from the call name and its arguments and
 * hands it to record(), which stores it and picks the status. Arguments are not checked and no
 * open job is needed, so a call out of range or out of order is stored too and answers 0 unless it
 * is the chosen one.
 */
#include "platform/RecordingLabelPrinter.h"

namespace platform {

namespace {

QString quoted(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString character(char c)
{
    // Goes through QChar because a number conversion would write the code, 69 for 'E'.
    return QLatin1Char('\'') + QChar::fromLatin1(c) + QLatin1Char('\'');
}

QString list(const QStringList& args)
{
    return QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace

int RecordingLabelPrinter::record(const QString& call)
{
    // Stored before the comparison, so the size is this call's own number, counted from 1: with
    // failAt 2 the second call answers failCode and still stands in calls. A failAt of 0 never
    // matches.
    calls << call;
    return calls.size() == failAt ? failCode : 0;
}

int RecordingLabelPrinter::A_CreatePrn(int selection, const QString& fileName)
{
    return record(QStringLiteral("A_CreatePrn") +
                  list({QString::number(selection), quoted(fileName)}));
}

int RecordingLabelPrinter::A_Set_Darkness(int darkness)
{
    return record(QStringLiteral("A_Set_Darkness") + list({QString::number(darkness)}));
}

int RecordingLabelPrinter::A_Prn_Text_TrueType(int x, int y, int fontHeight,
                                               const QString& fontName, int direction, int weight,
                                               int italic, int underline, int strikeOut,
                                               const QString& id, const QString& text,
                                               int memoryMode)
{
    return record(
        QStringLiteral("A_Prn_Text_TrueType") +
        list({QString::number(x), QString::number(y), QString::number(fontHeight), quoted(fontName),
              QString::number(direction), QString::number(weight), QString::number(italic),
              QString::number(underline), QString::number(strikeOut), quoted(id), quoted(text),
              QString::number(memoryMode)}));
}

int RecordingLabelPrinter::A_Prn_Barcode(int x, int y, int direction, char type, int narrow,
                                         int wide, int height, char mode, int numeric,
                                         const QString& data)
{
    return record(
        QStringLiteral("A_Prn_Barcode") +
        list({QString::number(x), QString::number(y), QString::number(direction), character(type),
              QString::number(narrow), QString::number(wide), QString::number(height),
              character(mode), QString::number(numeric), quoted(data)}));
}

int RecordingLabelPrinter::A_Print_Out(int width, int height, int copies, int amount)
{
    return record(QStringLiteral("A_Print_Out") +
                  list({QString::number(width), QString::number(height), QString::number(copies),
                        QString::number(amount)}));
}

int RecordingLabelPrinter::A_ClosePrn()
{
    return record(QStringLiteral("A_ClosePrn()"));
}

} // namespace platform
