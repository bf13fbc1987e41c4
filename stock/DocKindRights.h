#pragma once
// Which right writes a stock document of each kind: the main-window command whose gate guards
// its window, asked by the posting itself (core/PostingRights).
#include "stock/StockDocKind.h"

#include <QString>
#include <optional>

namespace stock {

// "DepoGirisFrm", "SatFatFrm", "KonsinyeFrm", "UrSonucFrm", ...; an invoiced waybill is written
// with its waybill's right.
QString docKindCommand(DocKind kind);
// A window's kind (a waybill or invoice window opened without one has none): empty for none,
// a command no clerk's right covers.
QString docKindCommand(const std::optional<DocKind>& kind);

} // namespace stock
