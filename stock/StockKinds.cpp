/*
 * Gathers the kind texts into lists, built anew on each call from the header's functions, so that
 * a text is spelled in one place.
 */
#include "stock/StockKinds.h"

namespace stockkind {

QStringList all()
{
    return {depoGiris(),          depoCikis(),           depoSevk(),
            alisIrsaliyesi(),     alisFaturasi(),        faturalasmisAlisIrsaliyesi(),
            satisIrsaliyesi(),    satisFaturasi(),       faturalasmisSatisIrsaliyesi(),
            konsinyeCikis(),      konsinyeGiris(),       uretimSonuc(),
            standartDisiUretim(), standartDisiUretimHm()};
}

// A subset of all(): a further trade kind belongs in both lists.
QStringList tradeKinds()
{
    return {alisIrsaliyesi(),  alisFaturasi(),  faturalasmisAlisIrsaliyesi(),
            satisIrsaliyesi(), satisFaturasi(), faturalasmisSatisIrsaliyesi()};
}

} // namespace stockkind
