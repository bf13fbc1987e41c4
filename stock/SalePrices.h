#pragma once
// SFIYAT and SFLIST: the four sale prices of a stock in one currency, the list the price
// editor shows, converting every price into another currency, the editor's one write of its
// edits, and the price the viewer hands back in the base currency. Rates come from the core's
// rate lookup: the base currency is 1, another currency its day's selling rate.
#include "core/StoredState.h"
#include "db/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace db {
class Transaction;
}

namespace stock {

struct SalePriceRow
{
    int REFNO = 0; // 0 while the stock has no price row
    int STOKREFNO = 0;
    std::array<db::Decimal, 4> SF{};
    int DVZREFNO = 0;

    bool anyPrice() const { return SF[0] > 0 || SF[1] > 0 || SF[2] > 0 || SF[3] > 0; }
};

// One row of SFLIST: a stock card with its price row (FREFNO 0 when it has none).
struct SalePriceListRow
{
    int REFNO = 0;
    QString STOKADI;
    QString BARKOD;
    int GRUPREFNO = 0;
    int MARKAREFNO = 0;
    int FREFNO = 0;
    int DVZREFNO = 0;
    std::array<db::Decimal, 4> FSF{}; // empty prices read as 0
    // The stock's price row as the list read it (none: a row without a price row): a save is
    // refused when another clerk changed or deleted it since.
    core::StoredState loaded;

    bool anyPrice() const { return FSF[0] > 0 || FSF[1] > 0 || FSF[2] > 0 || FSF[3] > 0; }
};

// The outcome of converting every price to another currency.
struct PriceConversion
{
    int convertedRows = 0;
    QList<int> currenciesWithoutRate; // counted at rate 1
};

// The price window's two company switches (sale and purchase prices include VAT) as read,
// with the state of their columns in the company's settings row.
struct VatSwitches
{
    bool salesIncludeVat = false;
    bool purchasesIncludeVat = false;
    core::StoredState loaded; // empty: written without a comparison
};

} // namespace stock

namespace SalePrices {
// The first SFIYAT row of the stock.
std::optional<stock::SalePriceRow> forStock(db::Transaction& tr, int stockRefNo);
// Every stock card by name, with its prices.
QList<stock::SalePriceListRow> list(db::Transaction& tr);
// Writes the row of an SFLIST line: a stock without a price row gets one keyed by
// SFIYAT_REFPRC (the key is returned and set as FREFNO); otherwise FREFNO is updated. The
// stock's card is locked first and its price row must read as row.loaded did (refused with
// core::changedMeanwhileMessage naming "<STOKADI> SATIŞ FİYATI" otherwise, an empty state only
// requires the card); row.loaded is then the state written. Joins the caller's unit of work.
int post(db::Transaction& tr, stock::SalePriceListRow& row);
// The editor's "&Kaydet": the two company switches and every edited row in one unit of work,
// committed, or rolled back and thrown (DbError, or core::RefusalError for a row another clerk
// changed or deleted since it was listed: nothing is written). New price rows get their keys
// and every row the state it wrote in `rows`.
void saveEdits(db::Transaction& tr, QList<stock::SalePriceListRow>& rows,
               stock::VatSwitches& switches, bool salesIncludeVat, bool purchasesIncludeVat);
// The rate of a currency on the day: 1 for the base currency (and for none); else the day's
// selling rate (a binary column, at its six-decimal value), or 1 with missing set when there
// is none (or it is 0).
db::Rate dayRate(db::Transaction& tr, int currency, const QDate& day, bool* missing = nullptr);
// Converts every row with a price above 0 to the new currency at the day's rates, each row
// from its own currency (anyPrice()): price x old rate / new rate, exact until the one
// rounding to four decimals. Rows without prices keep their currency. Only the rows change:
// the caller writes them.
stock::PriceConversion convert(db::Transaction& tr, QList<stock::SalePriceListRow>& rows,
                               int newCurrency, const QDate& day);
// The price a viewer returns: SF(index 1..4) of the stock's row times the day's rate of the
// row's currency (1 when missing), exact until its one rounding to four decimals; 0 without a
// row.
db::Decimal viewerPrice(db::Transaction& tr, int stockRefNo, int index, const QDate& day);
// The two company switches as the company's settings row holds them (off without a row).
stock::VatSwitches vatSwitches(db::Transaction& tr);
// Writes the two switches (1 on, 0 off) when they differ from `switches`, which was read
// before: a switch another clerk changed since refuses the write (core::requireUnchanged), so
// a price saved from a window that left the switches as they were never writes them back.
// `switches` becomes what is stored. Nothing is written without a settings row.
void saveVatSwitches(db::Transaction& tr, stock::VatSwitches& switches, bool salesIncludeVat,
                     bool purchasesIncludeVat);
} // namespace SalePrices
