#pragma once
// What a new quick-sale document starts with: the series, customer and warehouse of the last
// one saved in the window, each replaced by the company's quick-sale preset where it has one
// (AYARLAR's HSFATSERI, HSCARIREFNO, HSDEPOREFNO).
#include <QString>

namespace core {
struct CompanySettingsRecord;
}

namespace trade {

struct IrsFatHeader;

struct QuickSaleDefaults
{
    QString series;   // at most 4 characters
    int account = -1; // none when not above 0
    int depot = -1;   // none when not above 0

    // Before any save: the company's presets alone.
    static QuickSaleDefaults fromCompany(const core::CompanySettingsRecord& settings);
    // After a save: the saved document's, each replaced by the company's preset where set.
    static QuickSaleDefaults afterSave(const IrsFatHeader& saved,
                                       const core::CompanySettingsRecord& settings);

    // A new document's header takes the series always, the customer and the warehouse when set.
    void applyTo(IrsFatHeader& header) const;
};

} // namespace trade
