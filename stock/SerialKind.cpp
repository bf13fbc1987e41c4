/*
 * Translates between serial kinds and the texts stored for them, and tells entries from exits. The
 * switch in kindText is the single list of texts, and kindOf compares against it by going through
 * kKinds, so a kind added to the switch but not to kKinds could be written and never read back.
 */
#include "stock/SerialKind.h"

#include "stock/StockKinds.h"

namespace serial {

namespace {

constexpr std::array<Kind, 8> kKinds{Kind::Purchase,
                                     Kind::Sales,
                                     Kind::Entry,
                                     Kind::Exit,
                                     Kind::ConsignmentExit,
                                     Kind::ConsignmentEntry,
                                     Kind::ProductionResult,
                                     Kind::NonStandardProduction};

} // namespace

QString kindText(Kind kind)
{
    switch (kind) {
    case Kind::Purchase:
        return QStringLiteral("Alış İrs./Fat.");
    case Kind::Sales:
        return QStringLiteral("Satış İrs./Fat.");
    case Kind::Entry:
        return stockkind::depoGiris();
    case Kind::Exit:
        return stockkind::depoCikis();
    case Kind::ConsignmentExit:
        return stockkind::konsinyeCikis();
    case Kind::ConsignmentEntry:
        return stockkind::konsinyeGiris();
    case Kind::ProductionResult:
        return stockkind::uretimSonuc();
    case Kind::NonStandardProduction:
        return stockkind::standartDisiUretim();
    }
    // Reached only by a value outside the enumeration, as the switch has a case for each kind.
    return QString();
}

std::optional<Kind> kindOf(const QString& text)
{
    // The one place a stored serial kind text is compared: it is read into a value here.
    for (const Kind kind : kKinds) {
        if (kindText(kind) == text)
            return kind;
    }
    return std::nullopt;
}

const std::array<Kind, 8>& allKinds()
{
    return kKinds;
}

bool isEntryKind(Kind kind)
{
    // ProductionResult and NonStandardProduction are exits here: their units are materials the
    // production takes out of stock.
    return kind == Kind::Purchase || kind == Kind::Entry || kind == Kind::ConsignmentEntry;
}

} // namespace serial
