#pragma once
// The cost of goods sold and the profit of every sales invoice of a period, by FIFO or by the
// average receipt price, optionally in another currency: the calculator behind the sales
// report's profit page and the income statement. Receipts and issues follow the stock cost's
// rule (stock/StockCost: transfers and consignment left out). Nothing is written.
#include "db/Decimal.h"
#include "finance/IncomeStatement.h"
#include "stock/StockCost.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace db {
class Transaction;
}

namespace trade {

// One row of KarTmp.
struct SalesProfitRow
{
    QDate TARIH;
    QString FATSERI;
    double FATNO = 0;
    QString CARI;
    db::Decimal TUTAR;   // the invoice's net amount in the report currency
    db::Decimal MALIYET; // cost of goods sold
    db::Decimal KAZANC;  // TUTAR - MALIYET
};

struct SalesProfitRequest
{
    QDate start;
    QDate end;
    core::CostMethod method = core::CostMethod::Fifo;
    int currency = 0;     // the report currency; 0 or baseCurrency: no conversion
    int baseCurrency = 0; // TSatisRapFrm.CurrencyRefNo
    // Only FIFO converts receipt by receipt: another currency than the base forces it.
    bool converts() const { return currency != 0 && currency != baseCurrency; }
    core::CostMethod effectiveMethod() const
    {
        return converts() ? core::CostMethod::Fifo : method;
    }
};

struct SalesProfitHooks
{
    // A missing rate: the text and its caption ("DİKKAT (Fatura Tutarı)" or
    // "DİKKAT (Maliyet Hesabı)"), once per document of a run.
    std::function<void(const QString& text, const QString& caption)> warn;
    // After each invoice (the window keeps itself responsive).
    std::function<void()> afterInvoice;
};

// The text of a missing rate of a document.
QString missingRateText(const QString& series, double number);

// The FIFO cost of issuing `quantity` from the first `count` receipts once `issuedBefore` was
// issued, each part priced as quantity x unit cost (the price with every decimal it keeps, less
// the receipt's discount) and summed exactly. roundedCost rounds such a sum once to hundredths.
stock::ExactValue fifoCostExact(const stock::ReceiptHistory& receipts, int count,
                                const db::Decimal& issuedBefore, const db::Decimal& quantity);
db::Decimal roundedCost(const stock::ExactValue& exact);
// One part of a receipt in another currency: quantity x unit cost / the receipt's rate (above
// 0, with all its decimals), to 10^-16 of that currency, for the same one rounding.
stock::ExactValue convertedPartCostExact(const db::Decimal& quantity,
                                         const stock::CostReceipt& receipt, const db::Rate& rate);

// The rows, invoices in date order. Nothing without both dates. Throws DbError.
QList<SalesProfitRow> computeSalesProfit(db::Transaction& tr, const SalesProfitRequest& request,
                                         const SalesProfitHooks& hooks = {});

// The three footer sums of the profit page.
struct SalesProfitTotals
{
    db::Decimal amount; // "Fatura Tutarı"
    db::Decimal cost;   // "Satılan Mal Maliyeti"
    db::Decimal profit; // "Kazanç"
};
SalesProfitTotals salesProfitTotals(const QList<SalesProfitRow>& rows);

// The income statement's sales figures for a range in the base currency (the first active
// currency, baseCurrency()), rate warnings through the hook.
SalesProfitTotals salesProfitFigures(db::Transaction& tr, const QDate& start, const QDate& end,
                                     core::CostMethod method, const SalesProfitHooks& hooks = {});

} // namespace trade
