#pragma once
// The checks the instalment windows make before they write: whether a payment plan adds up to
// what is spread, and how a collection stands against what is due and against the due order.
// Amounts are compared at the cent, each rounded by the money rule.
#include "db/Decimal.h"
#include "finance/InstalmentStore.h"

#include <QList>
#include <QString>

namespace finance {

namespace instalment {

// " Taksitler Toplamı Olması Gereken Tutar Değil. \rYinede Bu Şekilde Kayıt Yapmak
// İstiyormusunuz ?": the plan is saved anyway only when the clerk says so.
QString planTotalQuestion();
// Whether the plan's rows add up to the amount less the down payment.
bool planAddsUp(const db::Decimal& amount, const db::Decimal& downPayment,
                const db::Decimal& planTotal);

// The amount a collection takes: the typed one, or what is due when none was typed.
db::Decimal collectedAmount(const db::Decimal& typed, const db::Decimal& due);

// How a collection's amount stands against what is due: above it is refused, below it is
// asked about.
enum class AgainstDue { Equal, Below, Above };
AgainstDue compareWithDue(const db::Decimal& amount, const db::Decimal& due);
QString aboveDueMessage(); // "Taksit Tutarından Fazla Tahsilat Yapamazsınız."
// A collection of nothing or less is refused: it would mark the instalment paid.
QString nothingCollectedMessage(); // "TAHSİLAT TUTARI SIFIRDAN BÜYÜK OLMALIDIR"
QString belowDueQuestion(); // "Taksit Tutarından Düşük Bir Tutar Tahsil Ediyorsunuz. Eminmisiniz ?"

// Instalments are collected in due order: the first unpaid one listed before `row`, -1 when
// there is none.
int earlierUnpaid(const QList<Instalment>& rows, int row);
// "Bu Taksitten Önce Tahsil Edilmemiş Taksit Var!\r  Lütfen İlk Ödenmemiş Taksitten
// Başlayınız   "
QString earlierUnpaidMessage();

} // namespace instalment

} // namespace finance
