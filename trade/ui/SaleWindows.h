#pragma once
// Registers the quick-sale settings window, the collection at sale after a quick sale or an F2
// save, and the document-rate dialog of the vouchers.
void registerSaleWindows();
