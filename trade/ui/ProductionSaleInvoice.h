#pragma once
// The new sales invoice of "Üretim Satış Listesi": the invoice window opened through its opener
// as a sales invoice, with the production's warehouse and one line per product remainder; the
// production document becomes the source of the invoice once it is saved.
void registerProductionSaleInvoice();
