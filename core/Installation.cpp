/*
 * Sets up an installation on disk: a program folder filled from a build, and a data folder with a
 * system database and one demo company. layOutProgramFolder copies programs, templates and the
 * connection record. createDataFolder makes the databases from the templates and returns their
 * paths and keys, and giveDemoSeries needs such a system database and company number, so it comes
 * after. Every step reports failure by an exception, and createDataFolder then deletes the
 * database files it had made.
 */
#include "core/Installation.h"

#include "core/DocumentSeries.h"
#include "core/FirstRunData.h"
#include "core/LinkCfg.h"
#include "core/PasswordHash.h"
#include "core/TurkishText.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/report/ReportFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

// QFile::copy does not overwrite, so an existing target has to be removed first.
void replaceFile(const QString& from, const QString& to)
{
    if (QFileInfo::exists(to) && !QFile::remove(to))
        fail(QStringLiteral("%1 silinemedi").arg(to));
    if (!QFile::copy(from, to))
        fail(QStringLiteral("%1, %2 olarak kopyalanamadı").arg(from, to));
}

// mkpath also makes missing parent folders and succeeds when the folder is already there, so
// callers need not check.
void makeFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        fail(QStringLiteral("%1 oluşturulamadı").arg(path));
}

// Copies files only: the folders come from the files' paths, so an empty folder is not made. Files
// that only the target has are left alone, and hidden ones in the source are passed over.
void copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // The path below from is kept: from/a/b.txt goes to to/a/b.txt.
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        makeFolder(QFileInfo(target).absolutePath());
        replaceFile(file, target);
    }
}

// A folder copied as it is: links stay links (the engine folder links to the installed
// engine's modules).
void copyFolderWithLinks(const QString& from, const QString& to)
{
    makeFolder(to);
    // Hidden entries are asked for by name because AllEntries leaves them out, and QDir::System
    // brings in links whose target does not exist.
    const QFileInfoList entries = QDir(from).entryInfoList(QDir::AllEntries | QDir::System |
                                                           QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString target = QDir(to).filePath(entry.fileName());
        // Must be tested before isDir, which follows links: a link to a folder would otherwise be
        // copied as a full folder.
        if (entry.isSymLink()) {
            // QFile::link does not replace an existing entry. The result is not checked because
            // usually there is nothing to remove; a target that could not be removed shows up as a
            // failed link.
            QFile::remove(target);
            if (!QFile::link(entry.symLinkTarget(), target))
                fail(QStringLiteral("%1 bağlantısı oluşturulamadı").arg(target));
        } else if (entry.isDir()) {
            copyFolderWithLinks(entry.filePath(), target);
        } else {
            replaceFile(entry.filePath(), target);
        }
    }
}

// A copy of a template that only its owner may read and write.
void copyDatabase(const QString& from, const QString& to)
{
    // Unlike replaceFile this never replaces a target: the copy fails when a database is already
    // there.
    if (!QFileInfo::exists(from))
        fail(QStringLiteral("%1 bulunamadı").arg(from));
    if (!QFile::copy(from, to))
        fail(QStringLiteral("%1, %2 olarak kopyalanamadı").arg(from, to));
    // QFile::copy carries over the template's rights, so a read-only template would otherwise give
    // a database nobody can write to.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

// The demo company starts with the reference rows its first cards need.
void fillDemoCompany(const QString& database)
{
    db::ConnectParams params;
    params.database = database;
    db::Database db;
    // Declared after db so that it is destroyed before it when something throws. The other
    // functions here keep the same order.
    db::Transaction tr(db);
    db.attach(params);
    core::addFirstRunReferenceData(tr);
    tr.commit();
    db.detach();
}

} // namespace

namespace core {

QStringList Installation::programNames()
{
    // RavoDenetim: the updater's helper that reads a shipped template in a process of its own.
    return {QStringLiteral("Ravo"), QStringLiteral("Ravon"), QStringLiteral("RavoUpdate"),
            QStringLiteral("RavoDenetim"), QStringLiteral("Velunta")};
}

void Installation::layOutProgramFolder(const QString& builtDir, const QString& programDir,
                                       const LinkCfgRecord& link)
{
    const QDir built(builtDir);
    const QDir program(programDir);
    // Made first because both the templates and LINK.CFG go into it.
    makeFolder(program.filePath(QStringLiteral("CFG")));
    // A program that was not built is passed over without an error.
    for (const QString& name : programNames())
        if (QFileInfo(built.filePath(name)).isFile())
            replaceFile(built.filePath(name), program.filePath(name));
    // The two database templates are required, unlike the programs: createDataFolder cannot make a
    // data folder without them.
    for (const QString& name :
         {QStringLiteral("CFG/SABLON.GDB"), QStringLiteral("CFG/SABSYS.GDB")}) {
        if (!QFileInfo::exists(built.filePath(name)))
            fail(QStringLiteral("%1 bulunamadı").arg(built.filePath(name)));
        replaceFile(built.filePath(name), program.filePath(name));
    }
    // Copied with its links kept, where the report templates below go through copyTree. Both
    // folders are optional.
    if (QFileInfo(built.filePath(QStringLiteral("firebird"))).isDir())
        copyFolderWithLinks(built.filePath(QStringLiteral("firebird")),
                            program.filePath(QStringLiteral("firebird")));
    const QString templates = reportTemplateFolderName();
    if (QFileInfo(built.filePath(templates)).isDir())
        copyTree(built.filePath(templates), program.filePath(templates));

    // Written only when it is missing, so laying out the folder again refreshes programs and
    // templates but keeps the connection settings already there.
    const QString linkPath = program.filePath(QStringLiteral("CFG/LINK.CFG"));
    if (!QFileInfo::exists(linkPath)) {
        QString error;
        if (!linkcfg::writeFile(linkPath, linkcfg::cutToFields(link), error))
            fail(error);
    }
}

std::optional<Refusal> Installation::firstPasswordRefusal(const QString& password)
{
    const QString caption = QStringLiteral("DİKKAT");
    // Measured on the upper-cased text because that is what createDataFolder hashes. The limit and
    // the length in the message are both about that form.
    const qsizetype length = TrUpperCase(password).size();
    if (length == 0)
        return Refusal{QStringLiteral("Yönetici şifresi boş olamaz"), caption};
    if (length > PasswordHash::MaxLength)
        return Refusal{QStringLiteral("Yönetici şifresi en çok %1 karakter olabilir (verilen "
                                      "şifre %2 karakter)")
                           .arg(PasswordHash::MaxLength)
                           .arg(length),
                       caption};
    return std::nullopt;
}

LinkCfgRecord Installation::localLink(const QString& dataDir, const QString& period)
{
    LinkCfgRecord link;
    link.ConnType = 'Y';
    link.Protocol = 255;
    // A relative folder is resolved against the current directory now, so the record does not
    // depend on where a program is started later.
    link.DataFolder = QDir::cleanPath(QDir(dataDir).absolutePath());
    // The same name createDataFolder gives the first user in KADI; the two have to change
    // together.
    link.DefaultUser = QStringLiteral("ADMIN");
    link.Period = period;
    return link;
}

// Everything that can be refused from the arguments alone is checked before the disk is touched.
// The system database stays in one open transaction while the company database is made, and is
// committed last. On failure the database files of this call are removed, but the folders stay.
Installation::DemoData Installation::createDataFolder(const QString& templatesDir,
                                                      const QString& dataDir,
                                                      const QString& adminPassword,
                                                      const QString& period)
{
    if (const auto refused = firstPasswordRefusal(adminPassword))
        throw RefusalError(*refused);
    const QString password = TrUpperCase(adminPassword);
    // The period becomes the file name of the company database and the DONEM value of its row.
    if (period.isEmpty() || period.size() > 4)
        fail(QStringLiteral("Dönem 1 ile 4 karakter arasında olmalı"));

    const QDir data(dataDir);
    DemoData demo;
    demo.systemDatabase = data.filePath(QStringLiteral("CFG/RAVOSYS.GDB"));
    // An existing system database stops the call, so a data folder in use is never overwritten.
    if (QFileInfo::exists(demo.systemDatabase))
        fail(QStringLiteral("%1 zaten var").arg(demo.systemDatabase));
    makeFolder(data.filePath(QStringLiteral("CFG")));
    makeFolder(data.filePath(QStringLiteral("DATA")));

    // Holds only files this call has copied, each added after its copy succeeded. The cleanup
    // therefore cannot delete a database that was there before.
    QStringList made;
    try {
        copyDatabase(QDir(templatesDir).filePath(QStringLiteral("SABSYS.GDB")),
                     demo.systemDatabase);
        made << demo.systemDatabase;

        db::ConnectParams params;
        params.database = demo.systemDatabase;
        db::Database db;
        db::Transaction tr(db);
        db.attach(params);

        // The key is fetched before the insert because the caller gets it back in DemoData.
        demo.adminRefNo = static_cast<int>(db::nextKey(tr, QStringLiteral("PRGUSER")));
        db::Query::run(tr,
                       QStringLiteral("insert into PRGUSER (REFNO, KADI, TADI, PS, ZEMRES) "
                                      "values (:REFNO, :KADI, :TADI, :PS, 1)"),
                       {{QStringLiteral("REFNO"), demo.adminRefNo},
                        {QStringLiteral("KADI"), QStringLiteral("ADMIN")},
                        {QStringLiteral("TADI"), QStringLiteral("Yönetici Kullanıcı")},
                        {QStringLiteral("PS"), PasswordHash::hash(password)}});

        demo.companyRefNo = static_cast<int>(db::nextKey(tr, QStringLiteral("SIRKET")));
        db::Query::run(tr,
                       QStringLiteral("insert into SIRKET (REFNO, UNVAN) values (:REFNO, :UNVAN)"),
                       {{QStringLiteral("REFNO"), demo.companyRefNo},
                        {QStringLiteral("UNVAN"), QStringLiteral("ÖRNEK FİRMA")}});

        // The period database is a copy of the company template, as the administration
        // program makes it.
        const QString companyFolder =
            data.filePath(QStringLiteral("DATA/QK") + QString::number(demo.companyRefNo));
        // The company's key names the folder: key 1 and period 2025 give DATA/QK1/2025.GDB. That
        // is why the SIRKET key has to be drawn first.
        makeFolder(companyFolder);
        demo.companyDatabase = QDir(companyFolder).filePath(period + QStringLiteral(".GDB"));
        if (QFileInfo::exists(demo.companyDatabase))
            fail(QStringLiteral("%1 zaten var").arg(demo.companyDatabase));
        copyDatabase(QDir(templatesDir).filePath(QStringLiteral("SABLON.GDB")),
                     demo.companyDatabase);
        made << demo.companyDatabase;
        // Uses a connection of its own and commits there, independent of tr. If a later step
        // fails, deleting the file is what undoes these rows.
        fillDemoCompany(demo.companyDatabase);

        demo.periodRefNo = static_cast<int>(db::nextKey(tr, QStringLiteral("DONEM")));
        // FIRMAREFNO ties the period to the company row inserted above in the same transaction.
        db::Query::run(tr,
                       QStringLiteral("insert into DONEM (REFNO, FIRMAREFNO, DONEM) "
                                      "values (:REFNO, :FIRMAREFNO, :DONEM)"),
                       {{QStringLiteral("REFNO"), demo.periodRefNo},
                        {QStringLiteral("FIRMAREFNO"), demo.companyRefNo},
                        {QStringLiteral("DONEM"), period}});
        // Comes after the company database is complete, so the committed rows never name a period
        // whose file could not be made.
        tr.commit();
        db.detach();
    } catch (...) {
        // db and tr belong to the try block and are already destroyed here, before their files are
        // removed.
        for (const QString& file : made)
            QFile::remove(file);
        // Passes on the original exception, so the caller sees the first cause and not the
        // cleanup.
        throw;
    }
    return demo;
}

// Gives the company one series for each document kind that has none yet. Running it again adds
// nothing, and a series somebody has set up is left as it is.
void Installation::giveDemoSeries(const QString& systemDatabase, int companyRefNo)
{
    db::ConnectParams params;
    params.database = systemDatabase;
    db::Database db;
    db::Transaction tr(db);
    db.attach(params);
    for (const QString& kind : seriesKindTexts()) {
        // Only rows with an empty SANOKREFNO count, the same sort that is inserted below. A kind
        // whose rows all have a SANOKREFNO still gets its row.
        const bool has =
            db::Query::scalar(
                tr,
                QStringLiteral("select count(*) from EVRSERI where FREFNO = :FREFNO "
                               "and SANOKREFNO is null and EVRTIPI = :EVRTIPI"),
                {{QStringLiteral("FREFNO"), companyRefNo}, {QStringLiteral("EVRTIPI"), kind}})
                .toInt() > 0;
        if (has)
            continue;
        db::Query::run(
            tr,
            QStringLiteral("insert into EVRSERI (REFNO, FREFNO, SANOKREFNO, EVRTIPI, SERI) "
                           "values (:REFNO, :FREFNO, null, :EVRTIPI, :SERI)"),
            {{QStringLiteral("REFNO"), db::nextKey(tr, QStringLiteral("EVRSERI"))},
             {QStringLiteral("FREFNO"), companyRefNo},
             {QStringLiteral("EVRTIPI"), kind},
             {QStringLiteral("SERI"), QString::fromLatin1(DemoSeries)}});
    }
    // One commit after the loop, so the new rows for all kinds appear together.
    tr.commit();
    db.detach();
}

} // namespace core
