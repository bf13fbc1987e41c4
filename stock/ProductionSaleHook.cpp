/*
 * Keeps one opener for the whole program in a function-local static; it is empty until the setter
 * is called.
 */
#include "stock/ProductionSaleHook.h"

namespace stock {

namespace {

ProductionSaleInvoiceOpener& slot()
{
    static ProductionSaleInvoiceOpener opener;
    return opener;
}

} // namespace

void setProductionSaleInvoiceOpener(ProductionSaleInvoiceOpener opener)
{
    slot() = std::move(opener);
}

const ProductionSaleInvoiceOpener& productionSaleInvoiceOpener()
{
    return slot();
}

} // namespace stock
