#pragma once
// Registers the openers of the vouchers, the credit-card collections and the POS terminals
// with the core's window openers.
void registerFinanceDocumentWindows();
