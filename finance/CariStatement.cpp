#include "finance/CariStatement.h"

#include "core/CurrencyRates.h"
#include "core/Rounding.h"
#include "db/Query.h"
#include "finance/LedgerRates.h"

QString balanceMark(qint64 balanceCents)
{
    return balanceCents < 0 ? QStringLiteral("[B]") : QStringLiteral("[A]");
}

QString missingRateMessage(const QDate& rowDate)
{
    return rowDate.toString(QStringLiteral("dd.MM.yyyy")) +
           QStringLiteral(
               " tarihli kur bilgileri girilmemiş !\n            Kur 1,00 olarak alındı ..");
}

CariStatement::CariStatement(Transaction& tr) : tr_(tr)
{
}

StatementResult CariStatement::CalcCariStatement(int cariRefNo, const QDate& start, const QDate& end,
                                         int targetCurrency,
                                         const MissingRateHandler& onMissingRate)
{
    StatementResult result;
    CurrencyRates rates(tr_);
    Query q(tr_, QStringLiteral("select REFNO, CARIREFNO, TIPI, EVRAKTIPI, EVRAKTARIHI, EVRAKSERI, "
                                "EVRAKNO, BORC, ALACAK, ACK, EVRAKREFNO, DVZREFNO "
                                "from CARIHAREKET where CARIREFNO = :REFNO and "
                                "EVRAKTARIHI <= :SONTARIH "
                                "order by EVRAKTARIHI, REFNO, EVRAKSERI, EVRAKNO"));
    q.bind("REFNO", cariRefNo).bind("SONTARIH", end);
    q.exec();

    // Columns by position: a statement reads every row of the account up to the end date.
    enum { cREFNO, cCARIREFNO, cTIPI, cEVRAKTIPI, cEVRAKTARIHI, cEVRAKSERI, cEVRAKNO, cBORC,
           cALACAK, cACK, cEVRAKREFNO, cDVZREFNO };
    qint64 carriedDebit = 0, carriedCredit = 0, periodDebit = 0, periodCredit = 0;
    while (q.next()) {
        const QDate date = q.value(cEVRAKTARIHI).toDate();
        const QString kind = q.value(cEVRAKTIPI).toString();
        const double borc = q.value(cBORC).toDouble();
        const double alacak = q.value(cALACAK).toDouble();
        const int refNo = q.value(cREFNO).toInt();
        const int rowCurrency = q.value(cDVZREFNO).toInt();
        // The first row that needs rates brings every document rate in one read.
        if (!(rates.isBase(rowCurrency) && rates.isBase(targetCurrency)))
            rates.loadAllDocumentRates();
        double factor = GetRateFactor(rates, kind, date, q.value(cEVRAKREFNO).toInt(), refNo,
                                      rowCurrency, targetCurrency);
        if (factor == 0.0) {
            factor = 1.0;
            if (onMissingRate && !onMissingRate(date)) {
                StatementResult stopped;
                stopped.rows = result.rows;
                stopped.stopped = true;
                return stopped;
            }
        }
        const long double f = factor;
        if (date < start) {
            carriedDebit += RoundToHundredths(borc * f);
            carriedCredit += RoundToHundredths(alacak * f);
            continue;
        }
        StatementRow row;
        row.REFNO = refNo;
        row.CARIREFNO = q.value(cCARIREFNO).toInt();
        row.TIPI = q.value(cTIPI).toString();
        row.EVRAKTIPI = kind;
        row.EVRAKTARIHI = date;
        row.EVRAKSERI = q.value(cEVRAKSERI).toString();
        row.EVRAKNO = q.value(cEVRAKNO).toDouble();
        row.ACK = q.value(cACK).toString();
        row.EVRAKREFNO = q.value(cEVRAKREFNO).toInt();
        // Both columns count: a row carrying a debit and a credit must not lose one of them,
        // or the closing balance would change with the start date.
        row.BORC = RoundToHundredths(borc * f);
        row.ALACAK = RoundToHundredths(alacak * f);
        periodDebit += row.BORC;
        periodCredit += row.ALACAK;
        const qint64 running = (periodCredit - periodDebit) + (carriedCredit - carriedDebit);
        row.BAKIYE = running < 0 ? -running : running;
        row.BAKIYETIP = running < 0 ? QStringLiteral("B") : QStringLiteral("A");
        row.CAPRAZ = factor;
        result.rows.append(row);
    }
    result.carriedBalance = carriedCredit - carriedDebit;
    result.debitTotal = periodDebit;
    result.creditTotal = periodCredit;
    result.closingBalance = result.carriedBalance + periodCredit - periodDebit;
    return result;
}

qint64 CariStatement::balance(int cariRefNo, const QDate& upTo, int targetCurrency,
                              const MissingRateHandler& onMissingRate)
{
    // Everything up to the date is listed from the first possible day; only the end matters.
    return CalcCariStatement(cariRefNo, QDate(1, 1, 1), upTo, targetCurrency, onMissingRate).closingBalance;
}
