/*
 * Each call runs on the object's own transaction and ends it: read() commits after fetching, and
 * save() leaves committing or rolling back to BarcodeLabels::saveLayout.
 */
#include "stock/BarcodeLayoutWork.h"

namespace stock {

BarcodeLayoutWork::BarcodeLayoutWork(db::Database& companyDb) : tr_(companyDb)
{
}

BarcodeLabelLayout BarcodeLayoutWork::read()
{
    const BarcodeLabelLayout layout = BarcodeLabels::readLayout(tr_).value_or(BarcodeLabelLayout{});
    tr_.commit();
    return layout;
}

void BarcodeLayoutWork::save(BarcodeLabelLayout& layout)
{
    BarcodeLabels::saveLayout(tr_, layout);
}

} // namespace stock
