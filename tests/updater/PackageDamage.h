#pragma once
// Damage done to a package's database file as a disk or a copy gone wrong leaves it, and what a
// test compares of an installation before and after an update that must change nothing.
#include "UpdaterFixture.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>

// Every file under the folder by its path there, with a digest of its bytes (to tell bytes that
// changed, not to guard against forgery: a quick one).
inline QMap<QString, QByteArray> filesUnder(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Md5);
        if (file.open(QIODevice::ReadOnly))
            hash.addData(&file);
        files.insert(QDir(folder).relativeFilePath(path), hash.result());
    }
    return files;
}

// The page size: a 16-bit number at offset 16 of the header page (page 0); 0 when unreadable.
inline int pageSizeOf(const QString& database)
{
    QFile file(database);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = file.read(18);
    if (header.size() < 18)
        return 0;
    return static_cast<unsigned char>(header[16]) | (static_cast<unsigned char>(header[17]) << 8);
}

// The engine's page types (the first byte of every page).
enum PageType : int {
    kHeaderPage = 1,
    kPageInventoryPage = 2,
    kTransactionInventoryPage = 3,
    kPointerPage = 4,
    kDataPage = 5,
    kIndexRootPage = 6,
    kBTreePage = 7,
    kGeneratorPage = 9,
    kScnInventoryPage = 10,
};

// The numbers of the file's pages of the type, in file order.
inline QList<int> pagesOfType(const QString& database, int type)
{
    const int pageSize = pageSizeOf(database);
    QList<int> pages;
    QFile file(database);
    if (pageSize < 1024 || !file.open(QIODevice::ReadOnly))
        return pages;
    const QByteArray bytes = file.readAll();
    for (qsizetype at = 0, page = 0; at + pageSize <= bytes.size(); at += pageSize, ++page)
        if (static_cast<unsigned char>(bytes[at]) == type)
            pages << static_cast<int>(page);
    return pages;
}

// Overwrites bytes [from, to) of each page with bytes of a fixed seed.
inline void scrambleRange(const QString& database, const QList<int>& pages, int from, int to,
                          quint32 seed = 85)
{
    const int pageSize = pageSizeOf(database);
    ASSERT_GE(pageSize, 1024);
    ASSERT_LT(from, to);
    ASSERT_LE(to, pageSize);
    QFile file(database);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QRandomGenerator random(seed);
    for (const int page : pages) {
        ASSERT_GE(page, 0);
        QByteArray bytes(to - from, Qt::Uninitialized);
        for (char& b : bytes)
            b = static_cast<char>(random.bounded(256));
        ASSERT_TRUE(file.seek(static_cast<qint64>(page) * pageSize + from));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
}

inline void scramble(const QString& database, const QList<int>& pages)
{
    scrambleRange(database, pages, 0, pageSizeOf(database));
}

// Runs one of the engine's own tools on this program's engine settings; its output on failure.
inline QString runEngineTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, arguments);
    if (!process.waitForFinished(60000))
        return tool + QStringLiteral(" did not finish");
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return tool + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll());
    return {};
}

// A backup of the database and a restore of that backup, as the firm's backup takes it; the
// tool's words when either fails.
inline QString backupAndRestoreProblem(const QString& database)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("kopya.gdb"));
    const QString backup = dir.filePath(QStringLiteral("yedek.fbk"));
    const QString restored = dir.filePath(QStringLiteral("geri.gdb"));
    if (!QFile::copy(database, copy))
        return QStringLiteral("no copy");
    const QString user = QStringLiteral("SYSDBA");
    if (QString problem =
            runEngineTool(QStringLiteral("gbak"),
                          {QStringLiteral("-b"), QStringLiteral("-user"), user, copy, backup});
        !problem.isEmpty())
        return problem;
    return runEngineTool(QStringLiteral("gbak"),
                         {QStringLiteral("-c"), QStringLiteral("-user"), user, backup, restored});
}
