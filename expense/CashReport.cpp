/*
 * Computes the cash report of a date range for one point of sale, or for the moves that belong to
 * none. compute reads ledger receipts and expense payments up to the end date, converts each into
 * the report currency and splits them at the start date into the opening balance and the listed
 * rows. On the way it gathers totals per currency, from which the exchange difference is worked
 * out exactly and rounded once. A separate set of reads gives the cash held in each currency,
 * unconverted. Money is summed as whole hundredths, so the order of adding does not matter.
 */
#include "expense/CashReport.h"

#include "core/CurrencyRates.h"
#include "core/Rounding.h"
#include "db/Query.h"
#include "finance/CariStatement.h"
#include "finance/LedgerKinds.h"
#include "finance/LedgerRates.h"
#include "platform/NumberFormat.h"

#include <QHash>
#include <QMap>
#include <QVector>

#include <algorithm>
#include <vector>

namespace expense {

namespace {

// Expense payments are read without a document kind, so this text fills EVRAKTIPI in their rows.
const QString PaymentKind = QStringLiteral("Gider Ödeme Fişi");

// The point-of-sale condition of every read, bound: a point's own moves, or those of none.
QString salesPointCondition(const QString& alias, int salesPoint)
{
    // The text names :SANOK only for a positive sales point, so the parameters must contain SANOK
    // under the same condition. It starts with " and", hence the query needs a where clause before
    // it, and the alias brings its own dot, as in "H.".
    return salesPoint > 0 ? QStringLiteral(" and %1SANOKREFNO = :SANOK").arg(alias)
                          : QStringLiteral(" and %1SANOKREFNO is null").arg(alias);
}

QVariantMap baseParams(const CashReportParams& p)
{
    // Carries no start date: the reads go back to the first move because the opening balance needs
    // everything before the range.
    QVariantMap params{{QStringLiteral("SONTARIH"), p.to},
                       {QStringLiteral("K1"), finance::LedgerKind::TahsilatMakbuzu},
                       {QStringLiteral("K2"), finance::LedgerKind::OdemeMakbuzu},
                       {QStringLiteral("K3"), finance::LedgerKind::TaksitTahsilati},
                       {QStringLiteral("K4"), finance::LedgerKind::TaksitliSatis}};
    if (p.salesPoint > 0)
        params.insert(QStringLiteral("SANOK"), p.salesPoint);
    return params;
}

// A ledger row as read, with BORC and ALACAK in the row's own currency DVZREFNO. REFNO is kept
// because a rate may be fixed on that very row.
struct LedgerMove
{
    int REFNO = 0;
    QDate TARIH;
    QString EVRAKTIPI;
    int CARIREFNO = 0;
    QString CARI;
    QString ACK;
    db::Decimal BORC;
    db::Decimal ALACAK;
    int DVZREFNO = 0;
};

// An expense payment. It has no currency field; the conversion takes TUTAR as an amount in the
// base currency.
struct PaymentMove
{
    QDate TARIH;
    QString GIDER;
    QString ACK;
    db::Decimal TUTAR;
};

} // namespace

db::Decimal CashCurrencyCheck::KASDVZTUT() const
{
    // Values DVZFARK at the average rate of the cash taken in, BORC / DVZBORC. With BORC 3000,
    // DVZBORC 100 and DVZFARK 40 this is 3000 x 40 / 100 = 1200. hasKasDvzTut() is tested first
    // because DVZBORC is the divisor.
    return hasKasDvzTut() ? db::Decimal::mulDiv(BORC, DVZFARK(), DVZBORC) : db::Decimal();
}

qint64 CashCurrencyCheck::kurFarkiHundredths() const
{
    // Works from the unrounded fraction instead of KASDVZTUT(), which is already rounded. With
    // BORC 3000, DVZFARK 40, DVZBORC 100 and FARK 1300 the result is 1200 - 1300 = -100.00,
    // returned as -10000. The products need 128 bits, as two 64-bit factors can overflow 64.
    if (!hasKasDvzTut())
        return 0;
    // (BORC x DVZFARK - FARK x DVZBORC) / DVZBORC, all in ten-thousandths: the numerator is
    // in 10^-8, the quotient in 10^-4, so hundredths divide once more by 100.
    const __int128 numerator = static_cast<__int128>(BORC.units()) * DVZFARK().units() -
                               static_cast<__int128>(FARK().units()) * DVZBORC.units();
    return decimalmath::narrow(
        decimalmath::divideHalfUp(numerator, static_cast<__int128>(DVZBORC.units()) * 100));
}

namespace {

// A nonnegative integer of any size as 32-bit limbs, least significant first: only what the
// exact comparison of a sum of fractions needs.
class Wide
{
public:
    // Zero gives no limbs at all; 2^32 + 5 gives the limbs {5, 1}.
    explicit Wide(unsigned __int128 value)
    {
        for (; value != 0; value >>= 32)
            limbs_.push_back(static_cast<quint32>(value));
    }
    Wide& operator*=(quint64 factor)
    {
        // By the two 32-bit halves of the factor: x * (hi 2^32 + lo).
        Wide high = *this;
        // The copy is taken before the low half changes this number, since both halves must
        // multiply the original value. The zero limb put in front then shifts the high part up by
        // 2^32.
        high.multiplySmall(static_cast<quint32>(factor >> 32));
        high.limbs_.insert(high.limbs_.begin(), 0u);
        multiplySmall(static_cast<quint32>(factor));
        return *this += high;
    }
    Wide& operator+=(const Wide& other)
    {
        quint64 carry = 0;
        // Runs past the longer number while a carry is left, so the sum may grow by a limb;
        // missing limbs of the other number count as 0.
        for (size_t i = 0; i < std::max(limbs_.size(), other.limbs_.size()) || carry; ++i) {
            if (i == limbs_.size())
                limbs_.push_back(0);
            carry += quint64(limbs_[i]) + (i < other.limbs_.size() ? other.limbs_[i] : 0);
            limbs_[i] = static_cast<quint32>(carry);
            carry >>= 32;
        }
        return *this;
    }
    // Takes copies because trimming changes them. Comparing lengths is valid only without leading
    // zero limbs, and multiplying leaves such limbs: {7} times 3 becomes {21, 0}.
    friend bool operator>=(Wide a, Wide b)
    {
        a.trim();
        b.trim();
        if (a.limbs_.size() != b.limbs_.size())
            return a.limbs_.size() > b.limbs_.size();
        // From the most significant limb down, the first difference decides; with none the numbers
        // are equal, which counts as true.
        for (size_t i = a.limbs_.size(); i-- > 0;)
            if (a.limbs_[i] != b.limbs_[i])
                return a.limbs_[i] > b.limbs_[i];
        return true;
    }

private:
    void multiplySmall(quint32 factor)
    {
        quint64 carry = 0;
        for (quint32& limb : limbs_) {
            // Cannot overflow: a product of two 32-bit values plus a 32-bit carry still fits in 64
            // bits. For the same reason one extra limb is enough for the final carry.
            carry += quint64(limb) * factor;
            limb = static_cast<quint32>(carry);
            carry >>= 32;
        }
        if (carry)
            limbs_.push_back(static_cast<quint32>(carry));
    }
    void trim()
    {
        while (!limbs_.empty() && limbs_.back() == 0)
            limbs_.pop_back();
    }

    // May have zero limbs at the top between operations; they do not affect the arithmetic, and
    // the comparison trims its own copies.
    std::vector<quint32> limbs_;
};

} // namespace

qint64 exchangeDifferenceHundredths(const QList<CashCurrencyCheck>& currencies)
{
    // Each difference is n / d in ten-thousandths: n = BORC x DVZFARK - FARK x DVZBORC (in
    // 10^-8), d = DVZBORC (in 10^-4, above 0). Split into its floor q and the fraction r / d
    // (0 <= r < d), the sum is Q + F with F = sum r / d below the number of currencies. The
    // hundredths are floor((Q + F) / 100 + 1/2), which only asks for floor(F): counted by
    // comparing sum r_i x prod_(j != i) d_j with m x prod d_j exactly.
    __int128 whole = 0;
    QVector<std::pair<quint64, quint64>> fractions; // (r, d)
    for (const CashCurrencyCheck& c : currencies) {
        // Skipped currencies add nothing, matching kurFarkiHundredths(), which returns 0 for them;
        // this also keeps a zero divisor out of the division below.
        if (!c.hasKasDvzTut())
            continue;
        const __int128 n = static_cast<__int128>(c.BORC.units()) * c.DVZFARK().units() -
                           static_cast<__int128>(c.FARK().units()) * c.DVZBORC.units();
        const __int128 d = c.DVZBORC.units();
        __int128 q = n / d;
        __int128 r = n % d;
        // C++ division truncates toward zero, so a negative n needs this step to reach the floor.
        // For -7 / 4 it gives q = -1 and r = -3, corrected to q = -2 and r = 1, and -2 + 1/4 is
        // -1.75 again.
        if (r < 0) {
            --q;
            r += d;
        }
        whole += q;
        if (r != 0)
            fractions.append({static_cast<quint64>(r), static_cast<quint64>(d)});
    }
    int floorOfFractions = 0;
    if (!fractions.isEmpty()) {
        Wide sum(0);
        // Brings the fractions to the common denominator prod d. For 1/2 and 2/3 the sum is 1 x 3
        // + 2 x 2 = 7 over a product of 6.
        for (int i = 0; i < fractions.size(); ++i) {
            Wide term(fractions[i].first);
            for (int j = 0; j < fractions.size(); ++j)
                if (j != i)
                    term *= fractions[j].second;
            sum += term;
        }
        Wide product(1);
        for (const auto& f : fractions)
            product *= f.second;
        // F < the number of fractions: find the largest m with F >= m.
        Wide bound = product;
        // The bound steps through 1, 2, 3... times the product. With 7 over 6, 7 >= 6 counts one
        // whole and the limit of two fractions stops the loop, so floor(7/6) = 1.
        while (floorOfFractions + 1 < fractions.size() && sum >= bound) {
            ++floorOfFractions;
            bound += product;
        }
    }
    // The fractions can tip the rounding: 49 1/2 and 1/2 ten-thousandths have floors summing to
    // 49, which would round to 0 hundredths, but with the one whole from the halves it is 50 and
    // rounds to 1.
    return decimalmath::narrow(
        decimalmath::divideHalfUp(whole + floorOfFractions, static_cast<__int128>(100)));
}

CashReport::CashReport(db::Transaction& tr) : tr_(tr)
{
}

CashReportResult CashReport::compute(const CashReportParams& p, const CashWarning& warn)
{
    CashReportResult res;
    // An invalid or reversed range gives an empty result without any read. Both end dates belong
    // to the range, so equal dates report a single day.
    if (!p.from.isValid() || !p.to.isValid() || p.to < p.from)
        return res;
    // The callback is optional. Each move is converted once, so a payment warns at most once,
    // while a ledger row can warn twice, for its own rate and for the report currency's.
    const auto say = [&](const QString& text) {
        if (warn)
            warn(text);
    };

    core::CurrencyRates rates(tr_);
    const int base = rates.baseCurrency();
    const int report = p.reportCurrency > 0 ? p.reportCurrency : base;
    const bool reportIsBase = rates.isBase(report);
    QHash<int, QString> abbreviations;
    // Reads active currencies only; a move in an inactive one still counts but shows with an empty
    // abbreviation.
    for (const QVariantMap& r : db::Query::rows(
             tr_, QStringLiteral(
                      "select REFNO, KISALTMA from DOVIZTIP where AKTIF = 'E' order by REFNO")))
        abbreviations.insert(r.value(QStringLiteral("REFNO")).toInt(),
                             r.value(QStringLiteral("KISALTMA")).toString());

    // Reads.
    const QVariantMap params = baseParams(p);
    // Rows with CARIREFNO -1 come in whatever their document kind. The left join keeps rows that
    // have no matching CARI record. The order by date and REFNO is what the listed rows keep
    // within a day.
    QList<LedgerMove> ledger;
    for (const QVariantMap& r : db::Query::rows(
             tr_,
             QStringLiteral("select H.REFNO, H.EVRAKTARIHI, H.EVRAKTIPI, H.CARIREFNO, C.UNVANI, "
                            "H.ACK, H.BORC, H.ALACAK, H.DVZREFNO from CARIHAREKET H left join "
                            "CARI C on C.REFNO = H.CARIREFNO where H.EVRAKTARIHI <= :SONTARIH and "
                            "(H.EVRAKTIPI in (:K1, :K2, :K3, :K4) or H.CARIREFNO = -1)") +
                 salesPointCondition(QStringLiteral("H."), p.salesPoint) +
                 QStringLiteral(" order by H.EVRAKTARIHI, H.REFNO"),
             params))
        ledger << LedgerMove{r.value(QStringLiteral("REFNO")).toInt(),
                             r.value(QStringLiteral("EVRAKTARIHI")).toDate(),
                             r.value(QStringLiteral("EVRAKTIPI")).toString(),
                             r.value(QStringLiteral("CARIREFNO")).toInt(),
                             r.value(QStringLiteral("UNVANI")).toString(),
                             r.value(QStringLiteral("ACK")).toString(),
                             db::Decimal::fromVariant(r.value(QStringLiteral("BORC"))),
                             db::Decimal::fromVariant(r.value(QStringLiteral("ALACAK"))),
                             r.value(QStringLiteral("DVZREFNO")).toInt()};
    QVariantMap paymentParams{{QStringLiteral("SONTARIH"), p.to}};
    if (p.salesPoint > 0)
        paymentParams.insert(QStringLiteral("SANOK"), p.salesPoint);
    // The date order matters beyond display: the loop for the opening balance stops at the first
    // payment inside the range.
    QList<PaymentMove> payments;
    for (const QVariantMap& r : db::Query::rows(
             tr_,
             QStringLiteral(
                 "select O.ODTARIHI, K.KALEMADI, O.ACK, O.ODTUTAR from GIDODEME O left "
                 "join GIDERKALEM K on K.REFNO = O.GIDREFNO where O.ODTARIHI <= :SONTARIH") +
                 salesPointCondition(QStringLiteral("O."), p.salesPoint) +
                 QStringLiteral(" order by O.ODTARIHI, O.REFNO"),
             paymentParams))
        payments << PaymentMove{r.value(QStringLiteral("ODTARIHI")).toDate(),
                                r.value(QStringLiteral("KALEMADI")).toString(),
                                r.value(QStringLiteral("ACK")).toString(),
                                db::Decimal::fromVariant(r.value(QStringLiteral("ODTUTAR")))};

    // Payments need no check of their own, as they use a rate only when the report currency is not
    // the base, and that already sets the flag.
    bool foreign = !reportIsBase;
    for (const LedgerMove& m : ledger)
        foreign = foreign || !rates.isBase(m.DVZREFNO);
    if (foreign)
        rates.loadAllDocumentRates(); // one read instead of one per row

    // A stored rate as an exact decimal; one too small to show at four decimals is missing.
    const auto exactRate = [](const std::optional<db::Rate>& stored) -> std::optional<db::Rate> {
        return stored && stored->sign() > 0 ? stored : std::nullopt;
    };
    // A payment in hundredths of the report currency: the amount / the report currency's day
    // rate, rounded once; a missing (or 0) rate is 1 with W1.
    const auto paymentHundredths = [&](const PaymentMove& m) {
        // With a day rate of 40, a payment of 1000 becomes 25.00, that is 2500 hundredths.
        db::Rate rate = 1;
        if (!reportIsBase) {
            if (const auto r = exactRate(rates.dailyRate(m.TARIH, report)))
                rate = *r;
            else
                say(finance::missingRateMessage(m.TARIH));
        }
        return db::Decimal::mulDiv(m.TUTAR, db::Decimal(1), rate, 2).scaled(2);
    };
    // A ledger row's conversion: own rate / report rate (the rate fixed on the row, else the
    // day's).
    const auto ledgerConversionOf = [&](const LedgerMove& m) {
        // An amount of 100 at a row rate of 30 and a report rate of 40 becomes 75. For a row
        // already in the report currency both lookups ask for the same rate, which cancels out, so
        // a missing one is not reported.
        finance::LedgerConversion conversion;
        if (!rates.isBase(m.DVZREFNO)) {
            if (const auto r = exactRate(
                    rates.storedRate(m.DVZREFNO, m.TARIH, QStringLiteral("CARIHAREKET"), m.REFNO)))
                conversion.rowRate = *r;
            else if (report != m.DVZREFNO)
                say(finance::missingRateMessage(m.TARIH));
        }
        if (!reportIsBase) {
            if (const auto r = exactRate(
                    rates.storedRate(report, m.TARIH, QStringLiteral("CARIHAREKET"), m.REFNO)))
                conversion.targetRate = *r;
            else if (report != m.DVZREFNO)
                say(finance::missingRateMessage(m.TARIH));
        }
        return conversion;
    };

    // Everything before the first date only makes the opening balance; sums in hundredths.
    qint64 opening = 0, debit = 0, credit = 0;
    QList<CashReportRow> tmp;
    for (const PaymentMove& m : payments) {
        if (m.TARIH >= p.from)
            break;
        // Cash out counts as positive in the opening balance and cash in as negative, so cash in
        // hand is a negative signedValue here. The position further down uses the opposite sign.
        opening += paymentHundredths(m);
    }
    QMap<int, CashCurrencyCheck> checks;
    for (const LedgerMove& m : ledger) {
        const finance::LedgerConversion conversion = ledgerConversionOf(m);
        // Each row's figures are its exact amount converted and rounded once.
        const db::Decimal cashIn =
            db::Decimal::mulDiv(m.ALACAK, conversion.rowRate, conversion.targetRate);
        const db::Decimal cashOut =
            db::Decimal::mulDiv(m.BORC, conversion.rowRate, conversion.targetRate);
        // Converted again from the original amount, not from cashIn. An exact 1.00496 is 1.0050 at
        // four decimals and would then round to 1.01, while rounding it once gives 1.00.
        const qint64 cashInHundredths = conversion.convertToHundredths(m.ALACAK);
        const qint64 cashOutHundredths = conversion.convertToHundredths(m.BORC);
        // Gathered before the date test, so the totals per currency cover moves older than the
        // range too, as the exchange difference is over the whole history up to the end date.
        CashCurrencyCheck& c = checks[m.DVZREFNO];
        c.DVZREFNO = m.DVZREFNO;
        c.BORC += cashIn;
        c.ALACAK += cashOut;
        c.DVZBORC += m.ALACAK;
        c.DVZALACAK += m.BORC;
        if (m.TARIH < p.from) {
            opening += cashOutHundredths - cashInHundredths;
            continue;
        }
        CashReportRow row;
        row.TARIH = m.TARIH;
        row.EVRAKTIPI = m.EVRAKTIPI;
        row.CARI = m.CARI;
        row.ACK = m.ACK;
        row.BORC = db::Decimal::fromHundredths(cashInHundredths);
        row.ALACAK = db::Decimal::fromHundredths(cashOutHundredths);
        tmp << row;
    }
    // The payments are appended after the ledger rows, and the stable sort below depends on this
    // to keep them last within a day.
    for (const PaymentMove& m : payments) {
        if (m.TARIH < p.from)
            continue;
        CashReportRow row;
        row.TARIH = m.TARIH;
        row.EVRAKTIPI = PaymentKind;
        row.CARI = m.GIDER;
        row.ACK = m.ACK;
        row.ALACAK = db::Decimal::fromHundredths(paymentHundredths(m));
        tmp << row;
    }
    // Added up from the rounded figures of the rows, so the totals agree with the columns as
    // listed.
    for (const CashReportRow& r : tmp) {
        debit += core::RoundToHundredths(r.BORC);
        credit += core::RoundToHundredths(r.ALACAK);
    }
    // By date; on one day the ledger moves keep their order before the payments.
    std::stable_sort(tmp.begin(), tmp.end(), [](const CashReportRow& a, const CashReportRow& b) {
        return a.TARIH < b.TARIH;
    });
    res.rows = tmp;
    res.opening.signedValue = db::Decimal::fromHundredths(opening);
    res.debitTotal = db::Decimal::fromHundredths(debit);
    res.creditTotal = db::Decimal::fromHundredths(credit);
    // With 500.00 in hand at the start (-50000), 300.00 received (debit 30000) and 200.00 paid
    // (credit 20000), the sum is -60000, meaning 600.00 in hand.
    res.balance.signedValue = db::Decimal::fromHundredths(opening + credit - debit);

    for (CashCurrencyCheck& c : checks) {
        c.DVZADI = abbreviations.value(c.DVZREFNO);
        res.currencies << c;
    }
    // The unrounded differences summed, the sum rounded once.
    res.exchangeDifference =
        db::Decimal::fromHundredths(exchangeDifferenceHundredths(res.currencies));
    res.result = res.balance.shown() + res.exchangeDifference;

    // "Kasa Son Durumu": the cash held per currency, unconverted. A receipt without a currency
    // is in the base currency, as everywhere in the ledger.
    QVariantMap positionParams = params;
    positionParams.insert(QStringLiteral("C1"), finance::LedgerKind::SenetTahsilati);
    positionParams.insert(QStringLiteral("C2"), finance::LedgerKind::SenetOdemesi);
    positionParams.insert(QStringLiteral("C3"), finance::LedgerKind::CekTahsilati);
    positionParams.insert(QStringLiteral("C4"), finance::LedgerKind::CekOdemesi);
    // Net cash by currency in hundredths, received minus paid. The map is ordered by currency
    // number, which also sets the order of the text built from it.
    QMap<int, qint64> held;
    for (const QVariantMap& r : db::Query::rows(
             tr_,
             QStringLiteral("select coalesce(DVZREFNO, 0) as DVZ, sum(coalesce(ALACAK, 0) - "
                            "coalesce(BORC, 0)) as NET from CARIHAREKET where EVRAKTARIHI <= "
                            ":SONTARIH and EVRAKTIPI in (:K1, :K2, :K3, :K4)") +
                 salesPointCondition(QString(), p.salesPoint) +
                 QStringLiteral(" group by coalesce(DVZREFNO, 0)"),
             params)) {
        const int dvz = r.value(QStringLiteral("DVZ")).toInt();
        // Rows without a currency were grouped under 0 and may sit beside a group for the base
        // currency itself; adding both to the one base entry keeps the base from appearing twice.
        held[rates.isBase(dvz) ? base : dvz] +=
            core::RoundToHundredths(db::Decimal::fromVariant(r.value(QStringLiteral("NET"))));
    }
    // These kinds count only for CARIREFNO -1, and their sum goes to the base currency without
    // looking at DVZREFNO.
    held[base] += core::RoundToHundredths(db::Decimal::fromVariant(db::Query::scalar(
        tr_,
        QStringLiteral("select sum(coalesce(ALACAK, 0) - coalesce(BORC, 0)) from "
                       "CARIHAREKET where EVRAKTARIHI <= :SONTARIH and CARIREFNO = -1 "
                       "and EVRAKTIPI in (:C1, :C2, :C3, :C4)") +
            salesPointCondition(QString(), p.salesPoint),
        positionParams)));
    // Expense payments are not in the ledger reads above, so they are taken off here, as base
    // currency amounts.
    held[base] -= core::RoundToHundredths(db::Decimal::fromVariant(db::Query::scalar(
        tr_,
        QStringLiteral("select sum(ODTUTAR) from GIDODEME where ODTARIHI <= :SONTARIH") +
            salesPointCondition(QString(), p.salesPoint),
        paymentParams)));
    QStringList parts;
    const QString firstAbbreviation =
        abbreviations.isEmpty() ? QString() : abbreviations.value(base);
    // The base currency leads and the others follow, joined by " + "; currencies with a net of
    // zero are left out, so the text is empty when no cash is held. A negative net is kept.
    if (held.value(base) != 0)
        parts << platform::formatNumber(db::Decimal::fromHundredths(held.value(base)), ",0.00") +
                     QLatin1Char(' ') + firstAbbreviation;
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        if (it.key() != base && it.value() != 0)
            parts << platform::formatNumber(db::Decimal::fromHundredths(it.value()), ",0.00") +
                         QLatin1Char(' ') + abbreviations.value(it.key());
    res.position = parts.join(QStringLiteral(" + "));
    return res;
}

} // namespace expense
