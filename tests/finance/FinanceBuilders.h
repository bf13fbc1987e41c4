#pragma once
// Builders for finance tests: currencies, rates, accounts and ledger rows in one line each.
#include "db/Query.h"
#include "db/Transaction.h"
#include "finance/CariParams.h"
#include "finance/CariStore.h"
#include "finance/CurrencyList.h"
#include "finance/LedgerWriter.h"

#include <QDate>

namespace fin {

// An exact decimal written as its C text ("1234.56").
inline db::Decimal dec(const char* text)
{
    return *db::Decimal::fromCText(QString::fromLatin1(text));
}

inline int currency(db::Transaction& tr, const QString& abbr, bool active = true)
{
    finance::Currency c;
    c.ADI = abbr + QStringLiteral(" PARA");
    c.KISALTMA = abbr;
    c.AKTIF = active ? QStringLiteral("E") : QStringLiteral("H");
    finance::CurrencyList::save(tr, c);
    return c.REFNO;
}

inline void dailyRate(db::Transaction& tr, const QDate& day, int currency, double satis)
{
    db::Query::run(tr,
                   QStringLiteral("insert into DOVIZKUR (TARIH, DOVIZREFNO, ALIS, SATIS, EFALIS, "
                                  "EFSATIS) values (:T, :D, 0, :S, 0, 0)"),
                   {{"T", day}, {"D", currency}, {"S", satis}});
}

inline void documentRate(db::Transaction& tr, const QString& table, int key, int currency,
                         double kur)
{
    db::Query::run(
        tr,
        QStringLiteral("insert into EVRAKKURU (REFNO, EVRTABLO, EVRREFNO, DOVIZREFNO, KUR) "
                       "values (gen_id(EVRAKKURU_REFGEN, 1), :T, :K, :D, :KUR)"),
        {{"T", table}, {"K", key}, {"D", currency}, {"KUR", kur}});
}

inline int cariType(db::Transaction& tr, const QString& name)
{
    finance::CariType t{0, name};
    finance::CariParams::saveType(tr, t);
    return t.REFNO;
}

inline int cari(db::Transaction& tr, const QString& title, int type = 0)
{
    if (type == 0)
        type = cariType(tr, QStringLiteral("MÜŞTERİ"));
    finance::CariCard c;
    c.UNVANI = title;
    c.TIPREFNO = type;
    return finance::CariStore::save(tr, c, std::nullopt);
}

// A ledger row: positive debit goes to BORC with "B", positive credit to ALACAK with "A".
inline finance::LedgerRow row(int account, const QDate& date, double debit, double credit,
                              const QString& kind = QStringLiteral("Açılış Fişi"), int currency = 0,
                              int docKey = -2)
{
    finance::LedgerRow r;
    r.CARIREFNO = account;
    r.TIPI = debit > 0 ? QStringLiteral("B") : QStringLiteral("A");
    r.EVRAKTIPI = kind;
    r.EVRAKTARIHI = date;
    // The builders' figures are written as binary literals: each enters at its decimal value.
    r.BORC = db::Decimal::fromDouble(debit);
    r.ALACAK = db::Decimal::fromDouble(credit);
    r.EVRAKREFNO = docKey;
    r.DVZREFNO = currency;
    return r;
}

inline int post(db::Transaction& tr, const finance::LedgerRow& r)
{
    return finance::LedgerWriter(tr).insert(r);
}

} // namespace fin
