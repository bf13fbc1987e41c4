#pragma once
// The printed stock ledger: STKEXT.FRF, or STKEXTEBA.FRF with the count columns, filled with
// the listed ledger (dataset "Hareketler") and the range and totals as variables.
#include "platform/ui/report/Report.h"
#include "stock/StockLedger.h"

struct StockLedgerPrint
{
    QDate from;
    QDate to;
    QString stockName;
    QString depotName;   // empty for every warehouse
    bool counts = false; // CompanySettings.EBA: the template with the count columns
};

// The template's name as the program folder keeps it.
QString stockLedgerTemplateName(bool counts);

// Loads the template under programFolder and fills it; false with error set when the
// template cannot be read.
bool buildStockLedgerReport(Report& report, const QString& programFolder,
                            const stock::StockLedger& ledger, const StockLedgerPrint& print,
                            QString* error);
