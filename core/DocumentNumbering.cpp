/*
 * Proposes the next number of a document series and tells whether a sales number is already
 * stored. A fixed table of rules gives each document kind its table, columns and conditions;
 * nextDocumentNumber turns the rule into one SELECT MAX and adds one. The sales check does not use
 * the rules: it runs its own two statements on IRSFAT. Both only read, so a number proposed here
 * is not reserved, and two transactions asking at once can get the same one.
 */
#include "core/DocumentNumbering.h"

#include "db/Query.h"

#include <QHash>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// A rule with an empty kind condition numbers the whole table as one sequence per series. Where
// the condition holds :KIND, the caller's kind picks the rows, so callers of those documents must
// pass one.
QHash<core::NumberedDocument, core::NumberingRule> buildRules()
{
    using D = core::NumberedDocument;
    const QString evrakno = QStringLiteral("EVRAKNO");
    const QString evrakseri = QStringLiteral("EVRAKSERI");
    QHash<D, core::NumberingRule> r;
    r.insert(D::CollectionReceipt, {QStringLiteral("CARIHAREKET"), evrakno, evrakseri,
                                    QStringLiteral("EVRAKTIPI = 'Tahsilat Makbuzu'"), true, true});
    r.insert(D::PaymentReceipt, {QStringLiteral("CARIHAREKET"), evrakno, evrakseri,
                                 QStringLiteral("EVRAKTIPI LIKE '%deme Makbuzu'"), true, true});
    r.insert(D::ChequeBordereau, {QStringLiteral("CEKBORDRO"), evrakno, evrakseri,
                                  QStringLiteral("BRDTIPI LIKE :KIND"), true, true});
    r.insert(D::NoteBordereau, {QStringLiteral("SENETBORDRO"), evrakno, evrakseri,
                                QStringLiteral("BRDTIPI LIKE :KIND"), true, true});
    r.insert(D::Voucher, {QStringLiteral("DEKONT"), evrakno, evrakseri,
                          QStringLiteral("EVRAKTIPI = :KIND"), true, true});
    r.insert(D::CashToExpense,
             {QStringLiteral("GIDEREVIRMAN"), evrakno, evrakseri, {}, true, true});
    r.insert(D::WarehouseSlip, {QStringLiteral("DEPOHRK"), evrakno, evrakseri,
                                QStringLiteral("TIPI = :KIND"), false, true});
    // The pattern also matches 'Faturalaşmış Satış İrsaliyesi', so a waybill already invoiced
    // still counts towards the largest IRNO. The second invoice pattern below takes the same row
    // for its FATNO.
    r.insert(D::SalesWaybill,
             {QStringLiteral("IRSFAT"), QStringLiteral("IRNO"), QStringLiteral("IRSERI"),
              QStringLiteral("TIPI LIKE '%Sat%rsa%'"), false, false});
    r.insert(D::SalesInvoice,
             {QStringLiteral("IRSFAT"), QStringLiteral("FATNO"), QStringLiteral("FATSERI"),
              QStringLiteral("(TIPI LIKE '%Sat%Fat%' OR TIPI LIKE 'Fatura%Sat%')"), false, false});
    r.insert(D::NonStandardProduction, {QStringLiteral("DURETIM"),
                                        QStringLiteral("EVRNO"),
                                        QStringLiteral("EVRSERI"),
                                        {},
                                        false,
                                        true});
    r.insert(D::ConsignmentSlip,
             {QStringLiteral("KONSINYE"), QStringLiteral("EVRNO"), QStringLiteral("EVRSERI"),
              QStringLiteral("TIPI = :KIND"), false, true});
    r.insert(D::Order, {QStringLiteral("SIPARIS"), evrakno, evrakseri,
                        QStringLiteral("TIP = :KIND"), false, true});
    r.insert(D::ProductionOrder, {QStringLiteral("URSEVK"), evrakno, evrakseri, {}, false, true});
    r.insert(D::ProductionResult, {QStringLiteral("URSONUC"),
                                   QStringLiteral("EVRNO"),
                                   QStringLiteral("EVRSERI"),
                                   {},
                                   true,
                                   true});
    return r;
}

// The series part of the condition; binds :SERI unless the empty series selects nulls.
QString seriesCondition(const core::NumberingRule& rule, const QString& series, QVariantMap& params)
{
    // This test has to come first: in SQL neither LIKE nor = matches a null column, so rows stored
    // without a series would be missed and numbering would start again at 1.
    if (series.isEmpty() && rule.emptySeriesIsNull)
        return rule.seriesColumn + QStringLiteral(" IS NULL");
    if (rule.likeSeries) {
        params.insert(QStringLiteral("SERI"), core::likeLiteral(series));
        return rule.seriesColumn + QStringLiteral(" LIKE :SERI ESCAPE '\\'");
    }
    params.insert(QStringLiteral("SERI"), series);
    return rule.seriesColumn + QStringLiteral(" = :SERI");
}

} // namespace

namespace core {

const NumberingRule& numberingRule(NumberedDocument document)
{
    // Built on the first call and not changed afterwards, so the returned reference stays valid
    // while the program runs. A new document kind needs an entry in buildRules, or the lookup
    // below throws.
    static const QHash<NumberedDocument, NumberingRule> rules = buildRules();
    const auto found = rules.constFind(document);
    if (found == rules.constEnd())
        throw std::invalid_argument("no numbering rule for document kind " +
                                    std::to_string(static_cast<int>(document)));
    return *found;
}

QString likeLiteral(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        // The backslash is the ESCAPE character of the condition, so it must be escaped along with
        // the wildcards. Series "A_" becomes "A\_"; unescaped it would also match "AB" and take
        // that series' largest number.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

std::optional<qint64> nextDocumentNumber(db::Transaction& tr, NumberedDocument document,
                                         const QString& series, const QVariant& kind)
{
    const NumberingRule& rule = numberingRule(document);
    QVariantMap params;
    QStringList where{seriesCondition(rule, series, params)};
    // The kind is added to the parameters only when the text has the placeholder, so fixed
    // conditions ignore what the caller passed. Under LIKE :KIND the value is not escaped, and
    // wildcards in it act as a pattern.
    if (!rule.kindCondition.isEmpty()) {
        where << rule.kindCondition;
        if (rule.kindCondition.contains(QStringLiteral(":KIND")))
            params.insert(QStringLiteral("KIND"), kind);
    }
    // Table and column names cannot be SQL parameters, so they are put in as text from the fixed
    // rules; the series and kind are bound.
    const QString sql =
        QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3")
            .arg(rule.numberColumn, rule.table, where.join(QStringLiteral(" AND ")));
    // MAX skips null numbers and gives null when no number is left. Gaps are not refilled: stored
    // numbers 1, 2 and 9 give 10, and a largest of 12.5 gives 13.
    const QVariant max = db::Query::scalar(tr, sql, params);
    // The first document of a series is number 1, of every kind alike.
    if (max.isNull())
        return 1;
    // Numbers are whole in practice; a stray fraction still gives a number above the largest.
    return static_cast<qint64>(std::floor(max.toDouble())) + 1;
}

bool salesNumberTaken(db::Transaction& tr, NumberedDocument document, const QString& series,
                      double number)
{
    // The temporary check prepares its statement for this one call; a caller testing many numbers
    // should keep a SalesNumberCheck.
    return SalesNumberCheck(tr).taken(document, series, number);
}

SalesNumberCheck::SalesNumberCheck(db::Transaction& tr) : tr_(tr)
{
}

SalesNumberCheck::~SalesNumberCheck() = default;

bool SalesNumberCheck::taken(NumberedDocument document, const QString& series, double number)
{
    // Any kind other than SalesInvoice is treated as a waybill, so only the two sales kinds make
    // sense here.
    const bool invoice = document == NumberedDocument::SalesInvoice;
    std::unique_ptr<db::Query>& slot = invoice ? invoice_ : waybill_;
    // Each statement is created on first use and kept, so later calls only bind new values. The
    // types are compared exactly, unlike the patterns of the numbering rules: an invoiced waybill
    // counts for the invoice check but not for the waybill check.
    if (!slot)
        slot = std::make_unique<db::Query>(
            tr_, invoice ? QStringLiteral("SELECT COUNT(*) FROM IRSFAT WHERE TIPI IN ('Satış "
                                          "Faturası', 'Faturalaşmış Satış İrsaliyesi') AND "
                                          "FATSERI = :SERI AND FATNO = :NO")
                         : QStringLiteral("SELECT COUNT(*) FROM IRSFAT WHERE TIPI = 'Satış "
                                          "İrsaliyesi' AND IRSERI = :SERI AND IRNO = :NO"));
    db::Query& q = *slot;
    q.bind(QStringLiteral("SERI"), series).bind(QStringLiteral("NO"), number);
    q.exec();
    // The count must be read before the query is closed for its next use. No document is left out
    // of it, so a stored document finds its own number taken.
    const bool held = q.next() && q.value(0).toInt() > 0;
    q.close();
    return held;
}

QString duplicateNumberMessage(NumberedDocument document)
{
    return document == NumberedDocument::SalesInvoice
               ? QStringLiteral("BU NOLU FATURA VAR... LÜTFEN FATURA NUMARASINI DEĞİŞTİRİNİZ")
               : QStringLiteral("BU NOLU İRSALİYE VAR... LÜTFEN İRSALİYE NUMARASINI "
                                "DEĞİŞTİRİNİZ");
}

} // namespace core
