#pragma once
// Builders for cheque and note tests: bordereaux saved through the posting in one line each.
#include "FinanceBuilders.h"
#include "finance/BordereauPosting.h"

#include <QDate>

#include <ostream>

namespace finance::portfolio {
// Parameterised tests over the family print its name.
inline void PrintTo(Family family, std::ostream* os)
{
    *os << (family == Family::Cheque ? "Cheque" : "Note");
}
} // namespace finance::portfolio

namespace pf {

inline finance::Instrument instrument(const QString& number, double amount, const QDate& due,
                                      const QString& bank = QStringLiteral("ZİRAAT"))
{
    finance::Instrument i;
    i.NUMBER = number;
    i.TUTAR = db::Decimal::fromDouble(amount); // the builders' figures are binary literals
    i.VADTARIHI = due;
    i.BANKA = bank;
    i.SUBE = QStringLiteral("MERKEZ");
    i.BANKHESNO = QStringLiteral("123-4");
    i.KESIDEYERI = QStringLiteral("İSTANBUL");
    i.ASILBORCLU = QStringLiteral("BORÇLU A.Ş.");
    return i;
}

inline finance::Bordereau bordereau(finance::portfolio::Family family, int kind, int account,
                                    const QDate& date, const QString& series = QStringLiteral("A"),
                                    double number = 1)
{
    finance::Bordereau b;
    b.family = family;
    b.kind = kind;
    b.header.TARIH = date;
    b.header.EVRAKSERI = series;
    b.header.EVRAKNO = number;
    b.header.CARIREFNO = account;
    return b;
}

// A typed line (kinds 1 and 5).
inline void typed(finance::Bordereau& b, const finance::Instrument& i)
{
    finance::BordereauLine l;
    l.data = i;
    b.lines.append(l);
}

// A picked line of an existing instrument, filled from its row as the picker's caller does.
inline void picked(db::Transaction& tr, finance::Bordereau& b, int refNo)
{
    finance::BordereauLine l;
    l.data = finance::PortfolioStore(tr, b.family).load(refNo).value_or(finance::Instrument());
    l.loaded = false;
    b.lines.append(l);
}

// The instrument keys of a stored bordereau, in line order.
inline QList<int> instrumentsOf(db::Transaction& tr, finance::portfolio::Family family,
                                int bordereau)
{
    QList<int> keys;
    const std::optional<finance::Bordereau> b =
        finance::BordereauPosting(tr, family).load(bordereau);
    if (b)
        for (const finance::BordereauLine& l : b->lines)
            keys.append(l.data.REFNO);
    return keys;
}

} // namespace pf
