#include "admin/YearEndTransfer.h"

#include "admin/YearEndBalances.h"
#include "admin/YearEndContext.h"
#include "admin/YearEndMasterData.h"
#include "admin/YearEndOpenItems.h"
#include "core/DocumentNumberClaims.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QMap>

namespace ravon {

namespace {

// Generator names come from the database's own catalogue; quoted all the same.
QString quoted(const QString& name)
{
    QString n = name;
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// The value of every user generator of the database.
QMap<QString, qint64> generatorValues(db::Transaction& tr)
{
    QMap<QString, qint64> values;
    const QList<QVariantMap> names = db::Query::rows(
        tr, QStringLiteral("select trim(RDB$GENERATOR_NAME) as N from RDB$GENERATORS "
                           "where coalesce(RDB$SYSTEM_FLAG, 0) = 0"));
    for (const QVariantMap& r : names) {
        const QString name = r.value(QStringLiteral("N")).toString();
        values.insert(name, db::Query::scalar(tr, QStringLiteral("select gen_id(") + quoted(name) +
                                                      QStringLiteral(", 0) from RDB$DATABASE"))
                                .toLongLong());
    }
    return values;
}

void setGenerator(db::Transaction& tr, const QString& name, qint64 value)
{
    db::Query::run(tr, QStringLiteral("SET GENERATOR ") + quoted(name) + QStringLiteral(" TO ") +
                           QString::number(value));
}

// The database file a connection works on, as the server names it: two connections to one
// file name it alike, however each was opened.
QString databaseFile(db::Transaction& tr)
{
    return db::Query::scalar(tr, QStringLiteral("select trim(MON$DATABASE_NAME) from MON$DATABASE"))
        .toString();
}

// Tables a new period may hold rows in before its transfer: the settings row every period
// starts with (the run updates it), and the account types and currencies the run replaces whole.
bool keptOrReplacedByTheRun(const QString& table)
{
    return table == QLatin1String("AYARLAR") || table == QLatin1String("CRTIP") ||
           table == QLatin1String("DOVIZTIP");
}

// The first table of the new period holding a row the run would not replace; empty when none.
QString firstTableWithRows(db::Transaction& tr)
{
    const QList<QVariantMap> tables = db::Query::rows(
        tr, QStringLiteral("select trim(RDB$RELATION_NAME) as N from RDB$RELATIONS "
                           "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null "
                           "order by RDB$RELATION_NAME"));
    for (const QVariantMap& r : tables) {
        const QString name = r.value(QStringLiteral("N")).toString();
        if (keptOrReplacedByTheRun(name))
            continue;
        if (!db::Query::rows(tr, QStringLiteral("select first 1 1 from ") + quoted(name)).isEmpty())
            return name;
    }
    return QString();
}

} // namespace

QString samePeriodMessage()
{
    return QStringLiteral("DEVREDİLECEK DÖNEM İLE YENİ DÖNEM AYNI VERİTABANI, DEVİR YAPILAMAZ");
}

QString targetNotEmptyMessage(const QString& table)
{
    return QStringLiteral("YENİ DÖNEMDE KAYIT VAR (%1), BU DÖNEME DAHA ÖNCE DEVİR YAPILMIŞ VEYA "
                          "KAYIT GİRİLMİŞ. DEVİR YALNIZCA BOŞ BİR DÖNEME YAPILABİLİR")
        .arg(table);
}

YearEndFailure::YearEndFailure(const QString& step, const QString& message)
    : std::runtime_error((step + QStringLiteral(": ") + message).toStdString()), step_(step),
      message_(message)
{
}

QString transferCompletedText()
{
    return QStringLiteral("Devir Tamamlandı");
}

const QStringList& yearEndStepTexts()
{
    static const QStringList texts = {
        QStringLiteral("Markalar Devrediliyor"),
        QStringLiteral("Stok Grupları Devrediliyor"),
        QStringLiteral("Birimler Devrediliyor"),
        QStringLiteral("KDV Oranları Devrediliyor"),
        QStringLiteral("Temel Ayarlar Devrediliyor"),
        QStringLiteral("Barkod Ayarı Devrediliyor"),
        QStringLiteral("Satış Noktası Ayarları Devrediliyor"),
        QStringLiteral("Cari Grupları Devrediliyor"),
        QStringLiteral("Cari Tipleri Devrediliyor"),
        QStringLiteral("Depo Tanımları Devrediliyor"),
        QStringLiteral("Döviz Tipleri Devrediliyor"),
        QStringLiteral("Stok Kartları Devrediliyor"),
        QStringLiteral("Stok Detayları Devrediliyor"),
        QStringLiteral("Stok Alternatif Bilgileri Devrediliyor"),
        QStringLiteral("Satış Fiyatları Devrediliyor"),
        QStringLiteral("Cari Tanımları Devrediliyor"),
        QStringLiteral("Cari Ek Bilgiler Devrediliyor"),
        QStringLiteral("Konsinye Hareketleri Devrediliyor"),
        QStringLiteral("POS Makinaları Devrediliyor"),
        QStringLiteral("POS Makinaları Oranları Devrediliyor"),
        QStringLiteral("Stok Bedenleri Devrediliyor"),
        QStringLiteral("Stok Renkleri Devrediliyor"),
        QStringLiteral("Gider Grupları Devrediliyor"),
        QStringLiteral("Gider Kalemleri Devrediliyor"),
        QStringLiteral("Taksitli Satış Devrediliyor"),
        QStringLiteral("Ürün Tanımlamaları Devrediliyor"),
        QStringLiteral("Ürün Kalemleri Devrediliyor"),
        QStringLiteral("Çekler Devrediliyor"),
        QStringLiteral("Senetler Devrediliyor"),
        QStringLiteral("Stok Bakiyeleri ve Maliyetleri Hesaplanıyor"),
        QStringLiteral("Seriler Devrediliyor"),
        QStringLiteral("Gider Kalemleri Bakiyeleri Hesaplanıyor"),
        QStringLiteral("Cari Bakiyeleri Hesaplanıyor ve Devrediliyor"),
        transferCompletedText(),
    };
    return texts;
}

QString missingInformationMessage(const QStringList& missing)
{
    return QStringLiteral("DEVİR BAŞLATILAMADI, EKSİK BİLGİLER :\r") +
           missing.join(QLatin1Char('\r'));
}

struct YearEndTransfer::Impl
{
    Impl(db::Transaction& source, db::Transaction& target, const YearEndOptions& options,
         const YearEndProgress& progress)
        : snapshot(source.database(), db::Transaction::Isolation::Snapshot),
          ctx(snapshot, target, options, progress)
    {
    }
    // Every figure is read from one picture of the old period: a clerk still posting there
    // while the run goes on must not land in the stock balances but miss the account ones.
    db::Transaction snapshot;
    YearEndContext ctx;
    bool checked = false;
    QStringList missing;
};

YearEndTransfer::YearEndTransfer(db::Transaction& source, db::Transaction& target,
                                 const YearEndOptions& options, YearEndProgress progress)
    : d(new Impl(source, target, options, progress))
{
}

YearEndTransfer::~YearEndTransfer()
{
    delete d;
}

QStringList YearEndTransfer::missing()
{
    if (!d->checked) {
        d->missing = yearend::checkAccountBalances(d->ctx);
        d->checked = true;
    }
    return d->missing;
}

std::optional<core::Refusal> YearEndTransfer::refusal()
{
    const QString caption = QStringLiteral("DİKKAT");
    if (databaseFile(d->ctx.source) == databaseFile(d->ctx.target))
        return core::Refusal{samePeriodMessage(), caption};
    const QString table = firstTableWithRows(d->ctx.target);
    if (!table.isEmpty())
        return core::Refusal{targetNotEmptyMessage(table), caption};
    return std::nullopt;
}

YearEndResult YearEndTransfer::run()
{
    if (const std::optional<core::Refusal> refused = refusal())
        throw core::RefusalError(*refused);
    YearEndContext& ctx = d->ctx;
    const YearEndOptions& o = ctx.options;
    QMap<QString, qint64> before;
    QMap<QString, qint64> setByRun; // generators the run set to a value of its own
    try {
        const QStringList lacking = missing();
        if (!lacking.isEmpty())
            throw YearEndFailure(QString(), missingInformationMessage(lacking));
        // Generators move outside the transaction: their values are kept to be put back.
        before = generatorValues(ctx.target);

        yearend::copyReferenceData(ctx);
        yearend::copyStockCards(ctx);
        yearend::copyCardDetailsAndAccounts(ctx);
        yearend::carryInstalments(ctx);
        yearend::copyRecipes(ctx);
        yearend::carryCheques(ctx);
        yearend::carryNotes(ctx);
        if (o.stockOption == 1 || o.stockOption == 2)
            yearend::carryStockBalances(ctx);
        yearend::carrySerials(ctx);
        if (o.expenseOption == 0)
            yearend::carryExpenseBalances(ctx);
        if (o.accountOption == 1 || o.accountOption == 2)
            yearend::carryAccountBalances(ctx);

        // The numbered documents the run carried (the carry-over warehouse entries, the
        // consignment slips, whatever else it writes) hold their numbers as a saved one does,
        // so a clerk's document of the same number is refused in the new period.
        core::claimUnclaimedDocumentNumbers(ctx.target);

        // Once every row is written: the copied tables' generators follow their keys.
        for (auto it = ctx.generatorsToSet().constBegin(); it != ctx.generatorsToSet().constEnd();
             ++it) {
            setGenerator(ctx.target, it.key(), it.value());
            setByRun.insert(it.key(), it.value());
        }
        ctx.target.commit();
    } catch (const std::exception& e) {
        const QString step = ctx.currentStep();
        QString message;
        if (const auto* f = dynamic_cast<const YearEndFailure*>(&e))
            message = f->message();
        else
            message = db::errorText(e);
        try {
            if (ctx.target.isActive())
                ctx.target.rollback();
        } catch (const db::DbError&) {
        }
        // Generators the run drew keys from or set are put back where they were, but only one
        // that still holds the run's own value: when another user drew a key from it meanwhile,
        // putting it back would hand that key out a second time. It is left as it is then (the
        // keys the run drew stay unused).
        if (!before.isEmpty()) {
            try {
                const QMap<QString, qint64> now = generatorValues(ctx.target);
                for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
                    const qint64 own = setByRun.contains(it.key())
                                           ? setByRun.value(it.key())
                                           : it.value() + ctx.keysDrawn().value(it.key());
                    const qint64 current = now.value(it.key());
                    if (current != it.value() && current == own)
                        setGenerator(ctx.target, it.key(), it.value());
                }
                ctx.target.commit();
            } catch (const db::DbError&) {
            }
        }
        throw YearEndFailure(step, message);
    }
    ctx.step(transferCompletedText());
    return ctx.result;
}

} // namespace ravon
