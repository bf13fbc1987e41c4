#pragma once
// Opening the document of a stock movement from the stock ledger (double-click): the
// warehouse documents through the opener "DepoHrkViewFrm", the waybills and invoices through
// "IrsFatViewFrm", each as a modal viewer of the stored document (the command's variant is
// the document key, its docKind the kind to show). The user needs the main-menu right of
// that document's kind first.
#include "stock/StockDocKind.h"

#include <QString>
#include <optional>

class QWidget;

struct LedgerDocumentTarget
{
    QString commandId;         // the main-menu command whose right is tested
    QString windowClass;       // the opener
    stock::DocKind viewerKind; // the kind the viewer shows the document as
};

// nullopt for kinds without a viewer (nothing happens for them).
std::optional<LedgerDocumentTarget> ledgerDocumentTarget(stock::DocKind kind);

// Tests the right, then opens the viewer modally in front of parent. Says the rights message
// or that the module is not in this version when it cannot. evrakTipi: the movement's stored
// EVRAKTIPI; a text that is no kind opens nothing.
void openLedgerDocument(QWidget* parent, const QString& evrakTipi, int evrakRefNo);
