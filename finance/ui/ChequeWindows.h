#pragma once
// Registers the openers of the cheque and note bordereau windows with the core. The document-rate
// dialog lives with the trade documents, so the program hands in how to open it.
#include <functional>

class QWidget;
class Transaction;

void registerChequeWindows(std::function<void(QWidget*, Transaction&)> openDocumentRates = {});
