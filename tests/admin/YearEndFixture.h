#pragma once
// A company with its old period (the installation's demo period, with the first-run reference
// rows) and a new period opened from the template, for the year-end transfer tests. Rows are
// seeded into the old period through a connection of the test's own.
#include "AdminFixture.h"
#include "admin/DonemStore.h"
#include "admin/YearEndTransfer.h"
#include "support/TableRows.h"

#include <QDate>
#include <QMap>

class YearEndFixture : public AdminFixture
{
protected:
    static QString oldPeriod() { return TestInstallation::period(); }
    static QString newPeriod() { return QStringLiteral("2012"); }

    void SetUp() override
    {
        AdminFixture::SetUp();
        // The documents of the periods are posted as a logged-in clerk posts them: the postings
        // ask the user's rights.
        core::session().UserName = QStringLiteral("ADMIN");
        core::session().WorkDate = QDate(2011, 1, 15);
        ravon::DonemStore(tr()).open(core::session().LinkCfg, company(), newPeriod(),
                                     ravon::companyTemplatePath());
        old = std::make_unique<DirectDatabase>(installation->demo().companyDatabase);
    }
    void TearDown() override
    {
        old.reset();
        AdminFixture::TearDown();
    }

    int company() const { return installation->demo().companyRefNo; }
    QString newPeriodPath() const
    {
        return QDir(dataDir()).filePath(
            QStringLiteral("DATA/QK%1/%2.GDB").arg(company()).arg(newPeriod()));
    }
    db::Transaction& src() { return old->tr; }

    int add(const QString& table, const QVariantMap& values)
    {
        return testrows::row(src(), table, values);
    }
    // One stock movement line of the old period.
    int move(const QString& tipi, const QString& kind, int kabul, int veren, int stock, double qty,
             double price, const QDate& date, int document, QVariant emiktar = {},
             QVariant iskonto = {})
    {
        return add(QStringLiteral("STKHAREKET"),
                   {{"TIPI", tipi},
                    {"EVRAKTIPI", kind},
                    {"EVRAKSERI", QStringLiteral("A")},
                    {"EVRAKNO", document},
                    {"KABULDEPO", kabul > 0 ? QVariant(kabul) : QVariant()},
                    {"VERENDEPO", veren > 0 ? QVariant(veren) : QVariant()},
                    {"STOKREFNO", stock},
                    {"MIKTAR", qty},
                    {"BFIYAT", price},
                    {"EVRAKTARIHI", date},
                    {"EVRAKREFNO", document},
                    {"EMIKTAR", emiktar},
                    {"ISKONTO", iskonto}});
    }
    int ledger(int account, const QDate& date, double debit, double credit, int currency = 0)
    {
        return add(QStringLiteral("CARIHAREKET"),
                   {{"CARIREFNO", account},
                    {"TIPI", debit > 0 ? QStringLiteral("B") : QStringLiteral("A")},
                    {"EVRAKTIPI", QStringLiteral("Açılış Fişi")},
                    {"EVRAKTARIHI", date},
                    {"BORC", debit},
                    {"ALACAK", credit},
                    {"EVRAKREFNO", 1},
                    {"DVZREFNO", currency > 0 ? QVariant(currency) : QVariant()}});
    }

    // Runs the transfer from the old period into the new one, straight through the plain class.
    ravon::YearEndResult transfer(const ravon::YearEndOptions& options,
                                  ravon::YearEndProgress progress = {})
    {
        src().commit();
        DirectDatabase target(newPeriodPath());
        ravon::YearEndTransfer run(src(), target.tr, options, progress);
        return run.run();
    }

    static ravon::YearEndOptions defaults()
    {
        ravon::YearEndOptions o;
        o.transferDate = QDate(2012, 1, 1);
        return o;
    }

    // Every user table's row count and every user generator's value of the new period.
    QMap<QString, qint64> newPeriodState()
    {
        DirectDatabase target(newPeriodPath());
        QMap<QString, qint64> state;
        for (const QVariantMap& r : db::Query::rows(
                 target.tr, QStringLiteral("select trim(RDB$RELATION_NAME) as N from RDB$RELATIONS "
                                           "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
                                           "and RDB$VIEW_BLR is null")))
            state.insert(QStringLiteral("table ") + r.value("N").toString(),
                         db::Query::scalar(target.tr, QStringLiteral("select count(*) from ") +
                                                          r.value("N").toString())
                             .toLongLong());
        for (const QVariantMap& r : db::Query::rows(
                 target.tr,
                 QStringLiteral("select trim(RDB$GENERATOR_NAME) as N from "
                                "RDB$GENERATORS where coalesce(RDB$SYSTEM_FLAG, 0) = 0")))
            state.insert(QStringLiteral("generator ") + r.value("N").toString(),
                         db::Query::scalar(target.tr, QStringLiteral("select gen_id(") +
                                                          r.value("N").toString() +
                                                          QStringLiteral(", 0) from RDB$DATABASE"))
                             .toLongLong());
        return state;
    }

    std::unique_ptr<DirectDatabase> old;
};
