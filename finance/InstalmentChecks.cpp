/*
 * Holds the comparisons and message texts used around instalment plans and collections; nothing
 * here reads or writes the database.
 */
#include "finance/InstalmentChecks.h"

#include "core/Rounding.h"

namespace finance {

namespace instalment {

QString planTotalQuestion()
{
    return QStringLiteral(" Taksitler Toplamı Olması Gereken Tutar Değil. \rYinede Bu "
                          "Şekilde Kayıt Yapmak İstiyormusunuz ?");
}

// An amount of 1000.00 with 200.00 down needs a plan of 800.00; a plan of 799.99 fails.
bool planAddsUp(const db::Decimal& amount, const db::Decimal& downPayment,
                const db::Decimal& planTotal)
{
    return core::RoundToHundredths(amount) - core::RoundToHundredths(downPayment) ==
           core::RoundToHundredths(planTotal);
}

db::Decimal collectedAmount(const db::Decimal& typed, const db::Decimal& due)
{
    // A typed amount that rounds to 0 cents counts as not typed. A negative one is kept, so a
    // later check has to refuse it.
    return core::RoundToHundredths(typed) != 0 ? typed : due;
}

AgainstDue compareWithDue(const db::Decimal& amount, const db::Decimal& due)
{
    const qint64 cents = core::RoundToHundredths(amount);
    const qint64 dueCents = core::RoundToHundredths(due);
    if (cents > dueCents)
        return AgainstDue::Above;
    return cents < dueCents ? AgainstDue::Below : AgainstDue::Equal;
}

QString aboveDueMessage()
{
    return QStringLiteral("Taksit Tutarından Fazla Tahsilat Yapamazsınız.");
}

QString nothingCollectedMessage()
{
    return QStringLiteral("TAHSİLAT TUTARI SIFIRDAN BÜYÜK OLMALIDIR");
}

QString belowDueQuestion()
{
    return QStringLiteral("Taksit Tutarından Düşük Bir Tutar Tahsil Ediyorsunuz. Eminmisiniz ?");
}

int earlierUnpaid(const QList<Instalment>& rows, int row)
{
    // Bounded by the list as well as by row, so a row past the end is harmless, and row 0 or -1
    // gives -1. The result is the earliest only if the list is in due order.
    for (int i = 0; i < row && i < rows.size(); ++i)
        if (!rows.at(i).isPaid())
            return i;
    return -1;
}

QString earlierUnpaidMessage()
{
    return QStringLiteral("Bu Taksitten Önce Tahsil Edilmemiş Taksit Var!\r  Lütfen "
                          "İlk Ödenmemiş Taksitten Başlayınız   ");
}

} // namespace instalment

} // namespace finance
