/*
 * Computes payment plans, late fees and the spreading of a collected amount purely from the values
 * passed in, with no shared state. buildPlan runs planRefusal itself and throws what it returns,
 * so a caller that wants the message without an exception asks planRefusal first. Amounts go in
 * and out as whole hundredths.
 */
#include "finance/Instalments.h"

#include "core/Rounding.h"

#include <stdexcept>

namespace finance {

namespace instalment {

QString unpaid()
{
    return QStringLiteral("Ödenmedi");
}

QString paid()
{
    return QStringLiteral("Ödendi");
}

QString nothingLeftToSpreadMessage()
{
    return QStringLiteral("Peşinattan Sonra Taksitlendirilecek Bir Tutar Kalmıyor\r      "
                          "Lütfen Uygun Bir Peşinat Değeri Giriniz.        ");
}

std::optional<core::Refusal> planRequestRefusal(qint64 amount, int count)
{
    if (amount == 0)
        return core::Refusal{QStringLiteral("Taksitlendirilecek Tutar Yok"),
                             QStringLiteral("DİKKAT")};
    if (count <= 0)
        return core::Refusal{QStringLiteral("Taksit Sayısı Girilmeden Ödeme Planı Oluşturulamaz"),
                             QStringLiteral("DİKKAT")};
    return std::nullopt;
}

std::optional<core::Refusal> planRefusal(const PlanInput& in)
{
    // A count of 0 or less passes because buildPlan returns an empty plan for it. Equality is
    // refused: 10000 down on 10000 leaves 0 to spread.
    if (in.count <= 0 || (in.downPayment >= 0 && in.downPayment < in.amount))
        return std::nullopt;
    return core::Refusal{nothingLeftToSpreadMessage(), QStringLiteral("DİKKAT")};
}

QList<PlanRow> buildPlan(const PlanInput& in)
{
    QList<PlanRow> rows;
    if (in.count <= 0)
        return rows;
    if (const auto refused = planRefusal(in))
        throw core::RefusalError(*refused);
    const qint64 spread = in.amount - in.downPayment;
    // Integer division cuts toward zero, as the plan wants: the cents go to the last row.
    const qint64 each = spread / in.count;
    const bool ticked = in.firstDateSet && in.firstDate.isValid();
    QDate s = ticked ? in.firstDate : in.saleDate;
    for (int i = 1; i <= in.count; ++i) {
        if (in.schedule == SameDayEveryMonth) {
            // Each move starts from the previous result, so a day cut at a short month stays
            // cut afterwards.
            if (i == 1 && in.firstDateSet)
                s = s.addMonths(-1);
            s = s.addMonths(1);
        } else {
            // Offsets the step forward below, so the first row falls on the starting date itself,
            // which is the sale date when the date box is empty. Unticked, a sale on 1 March with
            // 30 days starts on 31 March.
            if (i == 1 && in.firstDateSet)
                s = s.addDays(-in.days);
            s = s.addDays(in.days);
        }
        rows.append({s, each, unpaid()});
    }
    // 1000 over 3 instalments gives 333, 333 and 334.
    rows.last().TAKSIT += spread - each * in.count;
    return rows;
}

qint64 lateFee(qint64 amount, const db::Decimal& monthlyRatePercent, int daysOverdue)
{
    if (daysOverdue <= 0)
        return 0;
    // amount x rate / 100 / 30 x days, exact until the one rounding to hundredths.
    return core::RoundToHundredths(
        db::Decimal::mulMulDiv(db::Decimal::fromHundredths(amount), monthlyRatePercent,
                               db::Decimal(daysOverdue), db::Decimal(3000), 2));
}

// With 300 and 500 open and 600 collected, the first is paid in full, the second is split at 300
// and stays open at 200, and 0 is returned.
qint64 allocate(QList<OpenInstalment>& open, qint64 amount, QList<AllocationStep>& steps)
{
    while (amount > 0 && !open.isEmpty()) {
        OpenInstalment& t = open.first();
        if (t.TUTAR <= amount) {
            steps.append({t.REFNO, t.TUTAR, false});
            // Has to precede removeFirst(), which destroys the element t refers to.
            amount -= t.TUTAR;
            open.removeFirst();
        } else {
            steps.append({t.REFNO, amount, true});
            t.TUTAR -= amount;
            amount = 0;
        }
    }
    return amount;
}

} // namespace instalment

} // namespace finance
