/*
 * Fills the system database step by step for a test. The calls that create a user, company or
 * period return the new REFNO, which later calls take to link their rows. Writes go through run,
 * which commits at once, so a program under test on another connection sees each row as soon as
 * the call returns.
 */
#pragma once
// Rows of the system database for the users-and-rights tests, written and committed on a
// connection of the test's own, as the administration program would leave them.
#include "core/PasswordHash.h"
#include "db/Query.h"
#include "support/TestInstallation.h"

#include <QDir>
#include <QFile>

class RightsSeed
{
public:
    explicit RightsSeed(const TestInstallation& inst) : RightsSeed(inst, inst.demo().systemDatabase)
    {
    }
    // Rows of another system database of the installation (a second data folder).
    RightsSeed(const TestInstallation& inst, const QString& systemDatabase)
        : inst_(inst), d_(systemDatabase)
    {
    }

    // The password is hashed just as given and verify does not even out case, so it must be passed
    // in upper case for a login that upper-cases what is typed.
    int user(const QString& name, const QString& upperPassword = QStringLiteral("1"))
    {
        const int refNo = static_cast<int>(db::nextKey(d_.tr, QStringLiteral("PRGUSER")));
        run("insert into PRGUSER (REFNO, KADI, PS) values (:R, :K, :P)",
            {{"R", refNo}, {"K", name}, {"P", PasswordHash::hash(upperPassword)}});
        return refNo;
    }
    int company(const QString& name)
    {
        const int refNo = static_cast<int>(db::nextKey(d_.tr, QStringLiteral("SIRKET")));
        run("insert into SIRKET (REFNO, UNVAN) values (:R, :U)", {{"R", refNo}, {"U", name}});
        return refNo;
    }
    // Adds only the row; a test that opens the period's database needs periodFile as well, with
    // the same company and code.
    int period(int company, const QString& code)
    {
        const int refNo = static_cast<int>(db::nextKey(d_.tr, QStringLiteral("DONEM")));
        run("insert into DONEM (REFNO, FIRMAREFNO, DONEM) values (:R, :F, :D)",
            {{"R", refNo}, {"F", company}, {"D", code}});
        return refNo;
    }
    // The period's database file, a copy of the company template as the administration
    // program makes it.
    QString periodFile(int company, const QString& code)
    {
        // Company 3 with code 2024 gives DATA/QK3/2024.GDB under the data folder. QFile::copy does
        // not overwrite, so a second call for the same period keeps the file already there.
        const QString folder =
            QDir(inst_.dataDir()).filePath(QStringLiteral("DATA/QK") + QString::number(company));
        QDir().mkpath(folder);
        const QString file = QDir(folder).filePath(code + QStringLiteral(".GDB"));
        QFile::copy(QDir(inst_.programDir()).filePath(QStringLiteral("CFG/SABLON.GDB")), file);
        // The copy takes over the template's permissions, which may be read-only, while a database
        // has to be writable.
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return file;
    }
    // The user is given by name and the period by its code, unlike in session, where both are
    // REFNO values.
    void companyRight(const QString& user, int company, const QString& period)
    {
        run("insert into FRMHAKLAR (REFNO, FREFNO, DONEM, PRGKUL) "
            "values (gen_id(FRMHAKLAR_REFNO, 1), :F, :D, :U)",
            {{"F", company}, {"D", period}, {"U", user}});
    }
    // The number is a NUMARA of the rights catalogue; the right is stored as open, with ACIK set
    // to '1'.
    void right(const QString& user, int number)
    {
        run("insert into HAKLAR (REFNO, PRGKUL, NESNENO, ACIK) "
            "values (gen_id(HAKLAR_REFGEN, 1), :U, :N, '1')",
            {{"U", user}, {"N", number}});
    }
    // The two flags are QVariant so that a test can also store null in them.
    void restriction(int userRefNo, const QVariant& silme, const QVariant& duzeltme)
    {
        run("insert into KISITLAMA (REFNO, KULREFNO, SILME, DUZELTME) "
            "values (gen_id(KISITLAMA_REFGEN, 1), :K, :S, :D)",
            {{"K", userRefNo}, {"S", silme}, {"D", duzeltme}});
    }
    // The test chooses the id itself, so it can set up a session number that a login will later
    // draw.
    void session(int userRefNo, int company, int period, int id)
    {
        run("insert into PRGSTATUS (KREFNO, FREFNO, DREFNO, SESSIONID) values (:K, :F, :D, :S)",
            {{"K", userRefNo}, {"F", company}, {"D", period}, {"S", id}});
    }
    void run(const char* sql, const QVariantMap& params = {})
    {
        db::Query::run(d_.tr, QString::fromUtf8(sql), params);
        d_.tr.commit();
    }
    // Reads commit too: the next call then starts a new transaction and sees what other
    // connections have committed in the meantime.
    QList<QVariantMap> rows(const char* sql, const QVariantMap& params = {})
    {
        auto result = db::Query::rows(d_.tr, QString::fromUtf8(sql), params);
        d_.tr.commit();
        return result;
    }
    int count(const char* sql, const QVariantMap& params = {})
    {
        const int n = db::Query::scalar(d_.tr, QString::fromUtf8(sql), params).toInt();
        d_.tr.commit();
        return n;
    }

private:
    // Only a reference is held, so the installation must outlive the seed.
    const TestInstallation& inst_;
    DirectDatabase d_;
};
