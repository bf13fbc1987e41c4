#include "finance/ui/FinanceCardWindows.h"

#include "core/ui/CompanyModuleOpener.h"
#include "finance/ui/CarAlUn.h"
#include "finance/ui/CariParamUn.h"
#include "finance/ui/CariTanitUn.h"
#include "finance/ui/GDvzKurGirUn.h"
#include "finance/ui/HesAcilisUn.h"

void registerFinanceCardWindows()
{
    registerCompanyModule<TCariParamFrm>(QStringLiteral("TCariParamFrm"));
    registerCompanyModule<TCariTanitFrm>(QStringLiteral("TCariTanitFrm"));
    registerCompanyModule<TGDvzKurGirFrm>(QStringLiteral("TGDvzKurGirFrm"));
    registerWindowOpener(QStringLiteral("THesAcilisFrm"), [](const core::MainCommand&) -> QWidget* {
        return core::dm ? new THesAcilisFrm(core::dm->KondTR) : nullptr;
    });
    // The card's own window opens in front of it, owned by it, and goes when it closes.
    TCariTanitFrm::OpenTextImport = [](db::Transaction& tr, QWidget* card) {
        TCarAlFrm(tr, card).exec();
    };
}
