/*
 * Turns the kind of a stock movement into the command that shows its document.
 * ledgerDocumentTarget maps the kind to a menu command, an opener window and the kind to show;
 * openLedgerDocument puts these into a MainCommand, passes it through the rights gate and shows
 * the resulting window modally.
 */
#include "stock/ui/LedgerDocuments.h"

#include "core/MainCommands.h"
#include "core/ui/MainUn.h"
#include "core/ui/WindowGate.h"

#include <QWidget>

std::optional<LedgerDocumentTarget> ledgerDocumentTarget(stock::DocKind kind)
{
    using stock::DocKind;
    const QString depot = QStringLiteral("DepoHrkViewFrm");
    const QString trade = QStringLiteral("IrsFatViewFrm");
    switch (kind) {
    case DocKind::DepoGiris:
        return LedgerDocumentTarget{QStringLiteral("DepoGirisFrm"), depot, kind};
    case DocKind::DepoCikis:
        return LedgerDocumentTarget{QStringLiteral("DepoCikisFrm"), depot, kind};
    case DocKind::DepoSevk:
        return LedgerDocumentTarget{QStringLiteral("DepoSevkFrm"), depot, kind};
    case DocKind::AlisIrsaliyesi:
        return LedgerDocumentTarget{QStringLiteral("AlIrsFrm"), trade, kind};
    case DocKind::SatisIrsaliyesi:
        return LedgerDocumentTarget{QStringLiteral("SatIrsFrm"), trade, kind};
    // An invoiced waybill opens as the invoice: it takes the invoice's command for the right and
    // the invoice's kind for the viewer.
    case DocKind::AlisFaturasi:
    case DocKind::FaturalasmisAlisIrsaliyesi:
        return LedgerDocumentTarget{QStringLiteral("AlFatFrm"), trade, DocKind::AlisFaturasi};
    case DocKind::SatisFaturasi:
    case DocKind::FaturalasmisSatisIrsaliyesi:
        return LedgerDocumentTarget{QStringLiteral("SatFatFrm"), trade, DocKind::SatisFaturasi};
    // These kinds are listed without a default label, so a compiler that checks enum switches can
    // report a kind added later.
    case DocKind::KonsinyeCikis:
    case DocKind::KonsinyeGiris:
    case DocKind::UretimSonuc:
    case DocKind::StandartDisiUretim:
    case DocKind::StandartDisiUretimHm:
        break;
    }
    return std::nullopt;
}

void openLedgerDocument(QWidget* parent, const QString& evrakTipi, int evrakRefNo)
{
    const std::optional<stock::DocKind> kind = stock::docKindOf(evrakTipi);
    const auto target = kind ? ledgerDocumentTarget(*kind) : std::nullopt;
    if (!target || evrakRefNo <= 0)
        return;
    core::MainCommand c;
    // The command names the opener, while the right is tested on commandId, which goes to the gate
    // separately.
    c.id = target->windowClass;
    c.kind = core::CommandKind::Modal;
    c.windowClass = target->windowClass;
    // The command carries its kind as text (core knows no stock kinds); the opener reads it.
    c.docKind = stock::docKindText(target->viewerKind);
    c.variant = evrakRefNo;
    // The document needs the right of its menu command, as anywhere else.
    QWidget* viewer = core::openThroughGate(target->commandId, c);
    if (!viewer)
        return;
    // In front of the ledger, which owns it.
    viewer->setParent(parent, viewer->windowFlags() | Qt::Window);
    // setParent hides the widget, so it can be shown only after that call.
    showModal(viewer);
}
