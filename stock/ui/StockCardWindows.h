#pragma once
// Registers the openers of the stock cards, settings and lists with the core's window openers:
// the stock settings ("TStkParamFrm"), warehouses ("TDepoFrm"), the stock card
// ("TStokTanitFrm") with its import and bulk variant creation, the sale prices ("TSatFiyatFrm"),
// the stock list ("TStkListFrm") and the quick stock entry ("THStokFrm"); called once by the
// program's registration.
void registerStockCardWindows();
