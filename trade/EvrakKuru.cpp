#include "trade/EvrakKuru.h"

#include "core/CurrencyRates.h"
#include "core/PostingRights.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "finance/LedgerDocKindRights.h"
#include "finance/PortfolioKinds.h"
#include "stock/DocKindRights.h"

#include <QStringList>

namespace trade {

namespace {
const QString kInvoiceTable = QStringLiteral("IRSFAT");
// One rate per currency on a document.
const QString kOneRatePerCurrency = QStringLiteral("UQ_EVRAKKURU_EVRAK");

// What an edit of a rate row compares: the row as the rates window read it.
core::StoredShape rateShape()
{
    return {QStringLiteral("EVRAKKURU"),
            QStringLiteral("REFNO"),
            {{QStringLiteral("SELECT EVRTABLO, EVRREFNO, DOVIZREFNO, KUR FROM EVRAKKURU WHERE "
                             "REFNO = :R"),
              {}}}};
}

QString rateName(const QString& abbreviation)
{
    return QStringLiteral("%1 EVRAK KURU").arg(abbreviation.trimmed());
}

QString abbreviationOf(db::Transaction& tr, int currency)
{
    return db::Query::scalar(tr, QStringLiteral("SELECT KISALTMA FROM DOVIZTIP WHERE REFNO = :R"),
                             {{QStringLiteral("R"), currency}})
        .toString()
        .trimmed();
}

// The currency's rate is on the document already: committed by another clerk, or being saved
// by one (the key held by a transaction still open), or typed on a second row.
core::RefusalError secondRateOf(const QString& abbreviation)
{
    return core::RefusalError(
        QStringLiteral("BU EVRAKTA %1 KURU ZATEN VAR (BAŞKA BİR KULLANICI GİRMİŞ OLABİLİR). "
                       "EVRAK KURLARINI YENİDEN AÇIP KONTROL EDİNİZ.")
            .arg(abbreviation),
        QStringLiteral("DİKKAT"));
}

QString storedText(db::Transaction& tr, const QString& sql, int refNo)
{
    return db::Query::scalar(tr, sql, {{QStringLiteral("R"), refNo}}).toString();
}

// The right of the window whose document the rates belong to, as that document's own posting
// asks it: the kind is read from the stored document (an invoice, a receipt, a voucher or a
// bordereau), not taken from the window that shows the rates. Empty when the document or its
// kind is not there.
QString documentCommand(db::Transaction& tr, const QString& table, int refNo)
{
    using finance::portfolio::Family;
    if (table == kInvoiceTable)
        return stock::docKindCommand(stock::docKindOf(
            storedText(tr, QStringLiteral("SELECT TIPI FROM IRSFAT WHERE REFNO = :R"), refNo)));
    if (table == QLatin1String("CARIHAREKET") || table == QLatin1String("DEKONT")) {
        const auto kind = finance::ledgerDocKindOf(storedText(
            tr, QStringLiteral("SELECT EVRAKTIPI FROM %1 WHERE REFNO = :R").arg(table), refNo));
        return kind ? finance::ledgerDocKindCommand(*kind) : QString();
    }
    for (const Family family : {Family::Cheque, Family::Note}) {
        const finance::portfolio::Tables& t = finance::portfolio::tables(family);
        if (table != t.rateTable)
            continue;
        const int kind = finance::portfolio::kindOfTitle(
            family,
            storedText(tr, QStringLiteral("SELECT BRDTIPI FROM %1 WHERE REFNO = :R").arg(t.header),
                       refNo));
        return finance::portfolio::isKind(kind)
                   ? finance::ledgerDocKindCommand(finance::portfolio::ledgerKind(family, kind))
                   : QString();
    }
    return {};
}
} // namespace

namespace EvrakKuru {

QList<EvrakKuruRow> rows(db::Transaction& tr, const QString& table, int refNo)
{
    QList<EvrakKuruRow> result;
    const auto found = db::Query::rows(
        tr,
        QStringLiteral("SELECT K.REFNO, K.EVRTABLO, K.EVRREFNO, K.DOVIZREFNO, K.KUR, D.KISALTMA "
                       "FROM EVRAKKURU K LEFT JOIN DOVIZTIP D ON D.REFNO = K.DOVIZREFNO WHERE "
                       "K.EVRTABLO = :T AND K.EVRREFNO = :R ORDER BY K.DOVIZREFNO, K.REFNO"),
        {{QStringLiteral("T"), table}, {QStringLiteral("R"), refNo}});
    for (const QVariantMap& r : found) {
        // The state of the columns the comparison reads, from the row as listed.
        QVariantMap compared;
        for (const char* column : {"EVRTABLO", "EVRREFNO", "DOVIZREFNO", "KUR"})
            compared.insert(QLatin1String(column), r.value(QLatin1String(column)));
        result.append(
            {r.value(QStringLiteral("REFNO")).toInt(),
             r.value(QStringLiteral("EVRTABLO")).toString(),
             r.value(QStringLiteral("EVRREFNO")).toInt(),
             r.value(QStringLiteral("DOVIZREFNO")).toInt(),
             db::Rate::fromVariant(r.value(QStringLiteral("KUR"))),
             core::StoredState::ofRows({{compared}},
                                       rateName(r.value(QStringLiteral("KISALTMA")).toString()))});
    }
    return result;
}

void post(db::Transaction& tr, EvrakKuruRow& row)
{
    QVariantMap params{{QStringLiteral("T"), row.EVRTABLO},
                       {QStringLiteral("R"), row.EVRREFNO},
                       {QStringLiteral("D"), row.DOVIZREFNO},
                       {QStringLiteral("K"), row.KUR.toVariant()}};
    const QString abbreviation = abbreviationOf(tr, row.DOVIZREFNO);
    const bool stored = row.REFNO > 0;
    if (stored)
        core::requireUnchanged(tr, rateShape(), row.REFNO, row.loaded, rateName(abbreviation));
    const int key =
        stored ? row.REFNO : static_cast<int>(db::nextKey(tr, QStringLiteral("EVRAKKURU")));
    params.insert(QStringLiteral("REFNO"), key);
    try {
        db::Query::run(tr,
                       stored ? QStringLiteral("UPDATE EVRAKKURU SET EVRTABLO = :T, EVRREFNO = :R, "
                                               "DOVIZREFNO = :D, KUR = :K WHERE REFNO = :REFNO")
                              : QStringLiteral("INSERT INTO EVRAKKURU (REFNO, EVRTABLO, EVRREFNO, "
                                               "DOVIZREFNO, KUR) VALUES (:REFNO, :T, :R, :D, :K)"),
                       params);
    } catch (const db::DbError& e) {
        if (e.violatedUniqueConstraint() == kOneRatePerCurrency || e.isLockConflict())
            throw secondRateOf(abbreviation);
        throw;
    }
    row.REFNO = key;
    row.loaded = core::StoredState::read(tr, rateShape(), key, rateName(abbreviation));
}

QList<EvrakKuruRow> postRows(db::Transaction& tr, QList<EvrakKuruRow> rows,
                             const QList<int>& indexes)
{
    // The rates of a document are part of it: written with the right of its window, whichever
    // window typed them, and never for a document that is not there.
    QStringList commands;
    for (int index : indexes) {
        const EvrakKuruRow& row = rows.at(index);
        const QString command = documentCommand(tr, row.EVRTABLO, row.EVRREFNO);
        if (command.isEmpty())
            throw core::RefusalError(
                QStringLiteral("Evrak bulunamadı (başka bir kullanıcı silmiş olabilir)"),
                QStringLiteral("DİKKAT"));
        if (!commands.contains(command))
            commands << command;
    }
    core::requireRights(commands);
    db::TransactionScope scope(tr);
    for (int index : indexes)
        post(tr, rows[index]);
    scope.commit();
    return rows;
}

std::optional<db::Rate> invoiceRate(db::Transaction& tr, int invoiceRefNo, int currency,
                                    const QDate& documentDate)
{
    const auto all = rows(tr, kInvoiceTable, invoiceRefNo);
    if (all.isEmpty())
        return std::nullopt;
    for (const EvrakKuruRow& r : all) {
        if (r.DOVIZREFNO == currency)
            return r.KUR;
    }
    return core::CurrencyRates(tr).dailyRate(documentDate, currency).value_or(db::Rate());
}

void storeInvoiceRate(db::Transaction& tr, int invoiceRefNo, int currency, const db::Rate& rate)
{
    EvrakKuruRow row{0, kInvoiceTable, invoiceRefNo, currency, rate};
    for (const EvrakKuruRow& r : rows(tr, kInvoiceTable, invoiceRefNo)) {
        if (r.DOVIZREFNO == currency) {
            row = r;
            row.KUR = rate;
            break;
        }
    }
    post(tr, row);
}

} // namespace EvrakKuru

} // namespace trade
