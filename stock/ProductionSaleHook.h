#pragma once
// The new sales invoice that "Üretim Satış Listesi" starts for the products of a non-standard
// production. The invoice window belongs to the trade documents, which register the opener at
// start-up; without one the command says the module is not in this version.
#include "stock/NonStandardProduction.h"

#include <functional>

class QWidget;

namespace stock {

struct ProductionSaleInvoiceRequest
{
    int depotRefNo = 0; // the document's target warehouse
    int docRefNo = 0;   // the document, the invoice's source (KAYNAKEVRREFNO)
    QVector<productionsale::InvoiceLine> lines;
};

// Creates the invoice window with the request filled in and shows it; nullptr when it did not
// open (it said why).
using ProductionSaleInvoiceOpener =
    std::function<QWidget*(QWidget* parent, const ProductionSaleInvoiceRequest& request)>;

void setProductionSaleInvoiceOpener(ProductionSaleInvoiceOpener opener);
const ProductionSaleInvoiceOpener& productionSaleInvoiceOpener();

} // namespace stock
