#include "stock/StockOpeners.h"

StockOpeners& stockOpeners()
{
    static StockOpeners openers;
    return openers;
}
