/*
 * Holds the one shared hook, created empty on first use and returned by reference so that an
 * assignment lasts.
 */
#include "finance/ui/DocumentRatesOpener.h"

DocumentRatesOpener& documentRatesOpener()
{
    static DocumentRatesOpener opener;
    return opener;
}
