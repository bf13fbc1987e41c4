/*
 * Hands out one process-wide StockOpeners, built empty on first use.
 */
#include "stock/StockOpeners.h"

namespace stock {

StockOpeners& stockOpeners()
{
    static StockOpeners openers;
    return openers;
}

} // namespace stock
