#include "finance/StatementReport.h"

#include "core/DocumentSums.h"
#include "core/FormulaQuantity.h"
#include "core/Rounding.h"
#include "core/Session.h"
#include "db/Decimal.h"
#include "db/Query.h"
#include "finance/LedgerDocKind.h"
#include "finance/LedgerKinds.h"
#include "platform/report/ReportFiles.h"

namespace finance {

namespace {

bool isInvoiceKind(std::optional<LedgerDocKind> kind)
{
    return kind == LedgerDocKind::AlisFaturasi || kind == LedgerDocKind::SatisFaturasi;
}

// The basis an invoice's prices were typed on: its side's switch of the company.
core::PriceBasis invoiceBasis(std::optional<LedgerDocKind> kind)
{
    return core::priceBasisOf(kind == LedgerDocKind::SatisFaturasi,
                              core::session().CompanySettings);
}

// An amount in hundredths as the report engine takes it exactly: a double would print a wrong
// kuruş on large amounts.
QVariant cents(qint64 hundredths)
{
    return db::Decimal::fromHundredths(hundredths).toVariant();
}

ReportDataset rowsDataset(const StatementPrint& p)
{
    ReportDataset ds({QStringLiteral("CARIREFNO"), QStringLiteral("UNVAN"), QStringLiteral("TIPI"),
                      QStringLiteral("EVRAKTIPI"), QStringLiteral("EVRAKTARIHI"),
                      QStringLiteral("EVRAKSERI"), QStringLiteral("EVRAKNO"), QStringLiteral("ACK"),
                      QStringLiteral("EVRAKREFNO"), QStringLiteral("BORC"),
                      QStringLiteral("ALACAK"), QStringLiteral("BAKIYE"),
                      QStringLiteral("BAKIYETIP"), QStringLiteral("CAPRAZ")});
    for (const StatementRow& r : p.result.rows)
        ds.appendRow({r.CARIREFNO, p.accountTitle, r.TIPI, r.EVRAKTIPI, r.EVRAKTARIHI, r.EVRAKSERI,
                      r.EVRAKNO, r.ACK, r.EVRAKREFNO, cents(r.BORC), cents(r.ALACAK),
                      cents(r.BAKIYE), r.BAKIYETIP, r.CAPRAZ.toDouble()});
    return ds;
}

ReportDataset currencyDataset(db::Transaction& tr, int currency)
{
    ReportDataset ds({QStringLiteral("REFNO"), QStringLiteral("ADI"), QStringLiteral("KISALTMA")});
    const auto rows = db::Query::rows(
        tr, QStringLiteral("select REFNO, ADI, KISALTMA from DOVIZTIP where REFNO = :R"),
        {{QStringLiteral("R"), currency}});
    for (const QVariantMap& r : rows)
        ds.appendRow({r.value(QStringLiteral("REFNO")), r.value(QStringLiteral("ADI")),
                      r.value(QStringLiteral("KISALTMA"))});
    return ds;
}

QString markLetter(const QString& mark, bool english)
{
    const bool debit = mark == QLatin1String("[B]");
    if (english)
        return debit ? QStringLiteral("D") : QStringLiteral("C");
    return debit ? QStringLiteral("B") : QStringLiteral("A");
}

} // namespace

QString statementTemplateName(const QString& programFolder, bool detailed)
{
    const QString newer =
        detailed ? QStringLiteral("CariEkstreFD.fr3") : QStringLiteral("CariEkstre.fr3");
    const QString found = findReportTemplate(programFolder, newer);
    if (found.endsWith(QStringLiteral(".fr3"), Qt::CaseInsensitive))
        return newer;
    return detailed ? QStringLiteral("CEXTFD.FRF") : QStringLiteral("CEXT.FRF");
}

bool isNewerStatementTemplate(const QString& name)
{
    return name.endsWith(QStringLiteral(".fr3"), Qt::CaseInsensitive);
}

namespace {

// The fields of "ToplamTmp".
QStringList totalsFields()
{
    return {QStringLiteral("TUTAR"), QStringLiteral("ISKONTO"), QStringLiteral("KDV"),
            QStringLiteral("GENTOPLAM")};
}

// The invoice's general discount percentage with every digit its column holds (one that follows
// a typed amount gives that amount back only whole); the document counts only one above 0.
db::ExactDouble invoiceDiscount(const QVariant& stored)
{
    const db::ExactDouble percent = db::ExactDouble::fromVariant(stored);
    return percent.sign() > 0 ? percent : db::ExactDouble();
}

// The document's one totals calculation over the lines' amounts and rates, as the invoice
// window, its save and its ledger row take them.
core::DocumentSums sumsOf(const QList<db::Decimal>& amounts, const QList<db::Decimal>& rates,
                          const db::ExactDouble& percent, core::PriceBasis basis)
{
    core::LineSums lineSums;
    for (qsizetype i = 0; i < amounts.size(); ++i)
        lineSums.add(amounts[i], rates[i]);
    return core::documentSums(lineSums.s0(), lineSums.s1(), percent, basis);
}

} // namespace

ReportDataset statementInvoiceLines(db::Transaction& tr, int irsfatRefNo, const db::Rate& factor,
                                    core::PriceBasis basis)
{
    ReportDataset ds({QStringLiteral("REFNO"), QStringLiteral("FATSERI"), QStringLiteral("FATNO"),
                      QStringLiteral("ISKONTO"), QStringLiteral("STOKREFNO"),
                      QStringLiteral("STOKADI"), QStringLiteral("MIKTAR"), QStringLiteral("BFIYAT"),
                      QStringLiteral("KDVORAN"), QStringLiteral("EN"), QStringLiteral("BOY"),
                      QStringLiteral("ADET"), QStringLiteral("CAPRAZ"), QStringLiteral("DVZBFIYAT"),
                      QStringLiteral("TUTAR"), QStringLiteral("KDV")});
    const auto rows = db::Query::rows(
        tr,
        QStringLiteral("select I.REFNO, I.FATSERI, I.FATNO, I.ISKONTO, H.STOKREFNO, S.STOKADI, "
                       "H.MIKTAR, H.BFIYAT, H.KDVORAN, H.EN, H.BOY, H.ADET, H.MIKTARHESAP "
                       "from STKHAREKET H join IRSFAT I on H.EVRAKREFNO = I.REFNO "
                       "left join STOK S on S.REFNO = H.STOKREFNO "
                       "where I.REFNO = :REFNO and H.EVRAKTIPI like '%Fatura%' order by H.REFNO"),
        {{QStringLiteral("REFNO"), irsfatRefNo}});
    QList<db::Decimal> prices;
    QList<db::Decimal> amounts;
    QList<db::Decimal> rates;
    for (const QVariantMap& r : rows) {
        // As its DOUBLE PRECISION column holds it (a price derived from a typed amount keeps more
        // than four decimals).
        const db::ExactDouble unitPrice =
            db::ExactDouble::fromVariant(r.value(QStringLiteral("BFIYAT")));
        const db::Decimal quantity = db::Decimal::fromVariant(r.value(QStringLiteral("MIKTAR")));
        // The price in the statement's currency and the line amount, each exact until its one
        // rounding to four decimals. A formula quantity's line starts from the amount the
        // invoice gave it.
        const core::LineFactors line = core::storedLineFactors(
            unitPrice, quantity, r.value(QStringLiteral("MIKTARHESAP")).toString());
        prices.append(unitPrice.times(factor));
        amounts.append(db::Decimal::mulMulDiv(line.quantity, line.price, factor, db::Decimal(1)));
        rates.append(db::Decimal::fromVariant(r.value(QStringLiteral("KDVORAN"))));
    }
    // Each line's VAT is its share of the invoice's VAT (its exact VAT less the general discount,
    // to hundredths), and the rounding remainder goes to the line of the largest VAT: the lines
    // add up to the VAT under them, which is the invoice's own.
    QList<qint64> vats;
    if (!rows.isEmpty()) {
        const db::ExactDouble percent =
            invoiceDiscount(rows.first().value(QStringLiteral("ISKONTO")));
        const core::DocumentSums sums = sumsOf(amounts, rates, percent, basis);
        const core::KeptShare share = core::keptShare(percent);
        const __int128 step = static_cast<__int128>(100000000) * share.scale; // one hundredth
        qint64 shown = 0;
        qsizetype largest = 0;
        __int128 largestVat = -1;
        for (qsizetype i = 0; i < amounts.size(); ++i) {
            const __int128 exact = core::exactLineVat(amounts[i], rates[i]) * share.kept;
            vats.append(decimalmath::narrow(decimalmath::divideHalfUp(exact, step)));
            shown += vats.last();
            const __int128 size = exact < 0 ? -exact : exact;
            if (size > largestVat) {
                largestVat = size;
                largest = i;
            }
        }
        vats[largest] += core::RoundToHundredths(sums.vat) - shown;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QVariantMap& r = rows[i];
        ds.appendRow({r.value(QStringLiteral("REFNO")), r.value(QStringLiteral("FATSERI")),
                      r.value(QStringLiteral("FATNO")), r.value(QStringLiteral("ISKONTO")),
                      r.value(QStringLiteral("STOKREFNO")), r.value(QStringLiteral("STOKADI")),
                      r.value(QStringLiteral("MIKTAR")), r.value(QStringLiteral("BFIYAT")),
                      r.value(QStringLiteral("KDVORAN")), r.value(QStringLiteral("EN")),
                      r.value(QStringLiteral("BOY")), r.value(QStringLiteral("ADET")),
                      factor.toVariant(), prices[i].toVariant(), amounts[i].toVariant(),
                      db::Decimal::fromHundredths(vats[i]).toVariant()});
    }
    return ds;
}

ReportDataset statementInvoiceTotals(db::Transaction& tr, int irsfatRefNo,
                                     const ReportDataset& lines, core::PriceBasis basis)
{
    ReportDataset ds(totalsFields());
    QList<db::Decimal> amounts;
    QList<db::Decimal> rates;
    for (int i = 0; i < lines.rowCount(); ++i) {
        amounts.append(db::Decimal::fromVariant(lines.value(i, QStringLiteral("TUTAR"))));
        rates.append(db::Decimal::fromVariant(lines.value(i, QStringLiteral("KDVORAN"))));
    }
    const db::ExactDouble percent = invoiceDiscount(
        db::Query::scalar(tr, QStringLiteral("select ISKONTO from IRSFAT where REFNO = :R"),
                          {{QStringLiteral("R"), irsfatRefNo}}));
    // The document's own sums: its lines' exact VATs summed and rounded once, as the invoice
    // and its ledger row hold them, so the statement shows the invoice's discount, VAT and total.
    const core::DocumentSums sums = sumsOf(amounts, rates, percent, basis);
    ds.appendRow({sums.subtotal.toVariant(), core::RoundedMoney(sums.discount).toVariant(),
                  sums.vat.toVariant(), sums.grand.toVariant()});
    return ds;
}

void fillStatementReport(ReportData& d, db::Transaction& tr, const StatementPrint& p,
                         const QString& name)
{
    const bool english = p.language == QLatin1String("English");
    d.setVariable(QStringLiteral("BasTarih"), p.start);
    d.setVariable(QStringLiteral("SonTarih"), p.end);
    d.setVariable(QStringLiteral("Devir"), cents(p.result.carriedAbs()));
    d.setVariable(QStringLiteral("Bakiye"), cents(p.result.closingAbs()));
    d.setDataset(QStringLiteral("Hareketler"), rowsDataset(p));
    if (isNewerStatementTemplate(name)) {
        d.setObjectText(QStringLiteral("Memo8"), markLetter(p.result.carriedMark(), english));
        d.setObjectText(QStringLiteral("Memo22"), markLetter(p.result.closingMark(), english));
        d.setVariable(QStringLiteral("dil"), p.language);
        d.setDataset(QStringLiteral("ParaBr"), currencyDataset(tr, p.currency));
    } else {
        d.setVariable(QStringLiteral("Borc"), cents(p.result.debitTotal));
        d.setVariable(QStringLiteral("Alacak"), cents(p.result.creditTotal));
        d.setVariable(QStringLiteral("DevirTipi"),
                      p.result.carriedMark() == QLatin1String("[B]") ? 1 : 0);
        d.setVariable(QStringLiteral("BakiyeTipi"),
                      p.result.closingMark() == QLatin1String("[B]") ? 1 : 0);
    }
    // Each row the detailed print moves to brings its invoice's lines (none for other kinds)
    // and their totals; the plain print has them empty.
    auto linesOf = [&tr, detailed = p.detailed](const ReportMasterRow& m) {
        const auto kind = ledgerDocKindOf(m.value(QStringLiteral("EVRAKTIPI")).toString());
        const int key = m.value(QStringLiteral("EVRAKREFNO")).toInt();
        if (!detailed || !isInvoiceKind(kind))
            return statementInvoiceLines(tr, -1000, 1);
        // The factor travels in the rows as the double nearest to its six decimals, which
        // names them exactly.
        return statementInvoiceLines(
            tr, key, db::Rate::fromVariant(m.value(QStringLiteral("CAPRAZ"))), invoiceBasis(kind));
    };
    d.setDataset(QStringLiteral("StokHareket"), statementInvoiceLines(tr, -1000, 1));
    d.setDetailFill(QStringLiteral("StokHareket"), linesOf);
    d.setDataset(QStringLiteral("ToplamTmp"), ReportDataset(totalsFields()));
    d.setDetailFill(QStringLiteral("ToplamTmp"), [&tr, linesOf,
                                                  detailed = p.detailed](const ReportMasterRow& m) {
        const auto kind = ledgerDocKindOf(m.value(QStringLiteral("EVRAKTIPI")).toString());
        if (!detailed || !isInvoiceKind(kind))
            return ReportDataset(totalsFields());
        return statementInvoiceTotals(tr, m.value(QStringLiteral("EVRAKREFNO")).toInt(), linesOf(m),
                                      invoiceBasis(kind));
    });
}

} // namespace finance
