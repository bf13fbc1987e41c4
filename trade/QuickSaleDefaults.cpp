/*
 * Works out quick-sale starting values in memory, from the settings and the last saved header
 * passed in, and copies them into a new header on request.
 */
#include "trade/QuickSaleDefaults.h"

#include "core/CompanySettings.h"
#include "trade/IrsFatStore.h"

namespace trade {

QuickSaleDefaults QuickSaleDefaults::fromCompany(const core::CompanySettingsRecord& settings)
{
    QuickSaleDefaults d;
    d.series = settings.HSFATSERI.left(4);
    d.account = settings.HSCARIREFNO > 0 ? settings.HSCARIREFNO : -1;
    d.depot = settings.HSDEPOREFNO > 0 ? settings.HSDEPOREFNO : -1;
    return d;
}

QuickSaleDefaults QuickSaleDefaults::afterSave(const trade::IrsFatHeader& saved,
                                               const core::CompanySettingsRecord& settings)
{
    QuickSaleDefaults d;
    d.series = saved.FATSERI.left(4);
    d.account = saved.CARIREFNO;
    d.depot = saved.DEPOREFNO;
    // Presets overwrite the saved values last: saved customer 12 with preset 7 gives 7, with
    // preset 0 it stays 12.
    if (settings.HSCARIREFNO > 0)
        d.account = settings.HSCARIREFNO;
    if (settings.HSDEPOREFNO > 0)
        d.depot = settings.HSDEPOREFNO;
    if (!settings.HSFATSERI.isEmpty())
        d.series = settings.HSFATSERI.left(4);
    return d;
}

void QuickSaleDefaults::applyTo(trade::IrsFatHeader& header) const
{
    // An empty series is written too, replacing whatever the header held.
    header.FATSERI = series;
    if (account > 0)
        header.CARIREFNO = account;
    if (depot > 0)
        header.DEPOREFNO = depot;
}

} // namespace trade
