/*
 * Carries two display settings between the session and a small binary file, where reading restores
 * only the list width.
 */
#include "core/CpIni.h"

#include "core/Session.h"

#include <QFile>
#include <QtEndian>

namespace {
const int kRecordSize = 4;
}

namespace core {

QString cpIniPath(const QString& programFolder)
{
    return programFolder + QStringLiteral("/CFG/CP.INI");
}

void readCpIni(const QString& programFolder)
{
    QFile file(cpIniPath(programFolder));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray record = file.read(kRecordSize);
    if (record.size() < kRecordSize)
        return;
    // The low byte comes first: F4 01 at offset 2 reads as 500.
    session().StockListWidth = qFromLittleEndian<qint16>(record.constData() + 2);
}

int stockListWidthOnScreen(int storedWidth, int screenWidth)
{
    if (storedWidth <= 0)
        return 0;
    // A stored 1500 on a screen of 1280 opens at 1280; a screen width of 0 or less sets no limit.
    return screenWidth > 0 ? qMin(storedWidth, screenWidth) : storedWidth;
}

bool writeCpIni(const QString& programFolder)
{
    QByteArray record(kRecordSize, '\0');
    record[0] = session().ShowBackground ? 1 : 0;
    qToLittleEndian<qint16>(session().StockListWidth, record.data() + 2);

    // The record is written over the start of the file; anything after it stays.
    QFile file(cpIniPath(programFolder));
    // ReadWrite creates a file that is not there and keeps an existing one's content, where
    // WriteOnly alone would empty it.
    if (!file.open(QIODevice::ReadWrite))
        return false;
    return file.seek(0) && file.write(record) == kRecordSize;
}

} // namespace core
