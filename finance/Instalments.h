#pragma once
// The rules of instalment sales and their collections without the database: the payment plan
// (dates, equal amounts cut to the cent, the cents left over on the last row), the late fee of
// an overdue instalment and the spreading of one collected amount over open instalments.
// Money is held in hundredths (qint64) so sums and comparisons are exact.
#include "core/Refusal.h"
#include "db/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace finance {

namespace instalment {

QString unpaid(); // "Ödenmedi"
QString paid();   // "Ödendi"

// The schedule of a sale (TAKSAT.VADSEKLI).
enum Schedule { EveryNDays = 0, SameDayEveryMonth = 1 };

struct PlanInput
{
    qint64 amount = 0;      // the invoice amount, hundredths
    qint64 downPayment = 0; // PESTUTARI, hundredths
    int count = 0;          // TAKSITSAY
    int schedule = EveryNDays;
    int days = 30;             // GUN, for EveryNDays
    QDate saleDate;            // TARIH
    bool firstDateSet = false; // "İlk Taksit Tarihini" ticked
    QDate firstDate;           // its date box; invalid = empty
};

struct PlanRow
{
    QDate TARIH;
    qint64 TAKSIT = 0; // hundredths
    QString DURUMU;
};

// "Peşinattan Sonra Taksitlendirilecek Bir Tutar Kalmıyor ...": nothing left to spread.
QString nothingLeftToSpreadMessage();

// Why no plan is built for the amount (hundredths) and count: none to spread ("Taksitlendirilecek
// Tutar Yok"), no count ("Taksit Sayısı Girilmeden Ödeme Planı Oluşturulamaz"); nullopt when
// one may be.
std::optional<core::Refusal> planRequestRefusal(qint64 amount, int count);

// The refusal of a plan with nothing left to spread: a down payment at or above the amount,
// or a negative one. nullopt when the plan may be built (or has no instalments at all).
std::optional<core::Refusal> planRefusal(const PlanInput& in);

// One row per instalment, every one (amount − down payment) / count cut toward zero to the
// cent, the last one carrying what the cut left over. Empty when count is not above 0.
// Throws planRefusal's refusal (core::RefusalError) for a refused plan.
QList<PlanRow> buildPlan(const PlanInput& in);

// The late fee of an instalment overdue by that many days at a monthly rate in percent,
// spread over 30-day months, rounded to the cent (halves up). 0 when not overdue.
qint64 lateFee(qint64 amount, const db::Decimal& monthlyRatePercent, int daysOverdue);

// An unpaid instalment as the allocation sees it.
struct OpenInstalment
{
    int REFNO = 0;
    qint64 TUTAR = 0; // hundredths
};

// What the allocation does to one instalment: pay it in full, or split off a paid part of
// `paidAmount` and leave the rest unpaid.
struct AllocationStep
{
    int REFNO = 0;
    qint64 paidAmount = 0;
    bool split = false;
};

// Spreads the amount over the open instalments in their order (earliest due first): each one
// not above what is left is paid in full; the first one above it is split. The open list is
// left as the instalments stand afterwards. The amount that found no instalment is returned.
qint64 allocate(QList<OpenInstalment>& open, qint64 amount, QList<AllocationStep>& steps);

} // namespace instalment

} // namespace finance
