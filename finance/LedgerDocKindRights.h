#pragma once
// Which right writes a ledger document of each kind: the main-window command whose gate guards
// its window, asked by the posting itself (core/PostingRights).
#include "finance/LedgerDocKind.h"

#include <QString>

namespace finance {

// "TahMakFrm", "CekGirisFrm", "TCekOperasyonFrm" (the cheque operations), "THesAcilisFrm",
// "SatFatFrm", ...
QString ledgerDocKindCommand(LedgerDocKind kind);

} // namespace finance
