#include "finance/ui/SalesPointChoices.h"

#include "core/Session.h"
#include "core/dmUn.h"
#include "db/Query.h"

KeyChoices companySalesPoints()
{
    KeyChoices out;
    if (!dm || session().SalesPointsExist != 1)
        return out;
    for (const QVariantMap& r :
         Query::rows(dm->RavoSysTR,
                     QStringLiteral("select REFNO, SANOKADI from SANOK where SIRKETREFNO = :F "
                                    "order by SANOKADI"),
                     {{QStringLiteral("F"), session().FirmRefNo}}))
        out << qMakePair(r.value(QStringLiteral("REFNO")).toInt(),
                         r.value(QStringLiteral("SANOKADI")).toString());
    return out;
}
