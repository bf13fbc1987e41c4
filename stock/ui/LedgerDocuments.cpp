#include "stock/ui/LedgerDocuments.h"

#include "core/MainCommands.h"
#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/ui/MainUn.h"
#include "core/ui/ModuleOpeners.h"
#include "stock/StockKinds.h"

#include <QWidget>

std::optional<LedgerDocumentTarget> ledgerDocumentTarget(const QString& kind)
{
    using namespace stockkind;
    const QString depot = QStringLiteral("DepoHrkViewFrm");
    const QString trade = QStringLiteral("IrsFatViewFrm");
    if (kind == depoGiris())
        return LedgerDocumentTarget{QStringLiteral("DepoGirisFrm"), depot, kind};
    if (kind == depoCikis())
        return LedgerDocumentTarget{QStringLiteral("DepoCikisFrm"), depot, kind};
    if (kind == depoSevk())
        return LedgerDocumentTarget{QStringLiteral("DepoSevkFrm"), depot, kind};
    if (kind == alisIrsaliyesi())
        return LedgerDocumentTarget{QStringLiteral("AlIrsFrm"), trade, kind};
    if (kind == satisIrsaliyesi())
        return LedgerDocumentTarget{QStringLiteral("SatIrsFrm"), trade, kind};
    if (kind == alisFaturasi() || kind == faturalasmisAlisIrsaliyesi())
        return LedgerDocumentTarget{QStringLiteral("AlFatFrm"), trade, alisFaturasi()};
    if (kind == satisFaturasi() || kind == faturalasmisSatisIrsaliyesi())
        return LedgerDocumentTarget{QStringLiteral("SatFatFrm"), trade, satisFaturasi()};
    return std::nullopt;
}

void openLedgerDocument(QWidget* parent, const QString& evrakTipi, int evrakRefNo)
{
    const auto target = ledgerDocumentTarget(evrakTipi);
    if (!target || evrakRefNo <= 0)
        return;
    const core::MainCommand* menu = core::findCommand(target->commandId);
    if (!menu ||
        !core::commandAllowed(*menu, core::session().UserName, core::session().RightsList)) {
        core::ShowMsgBox(core::rightsMessage(), core::rightsCaption());
        return;
    }
    const WindowOpener opener = windowOpener(target->windowClass);
    if (!opener) {
        core::ShowMsgBox(moduleNotAvailableMessage(), moduleNotAvailableCaption());
        return;
    }
    core::MainCommand c;
    c.id = target->windowClass;
    c.kind = core::CommandKind::Modal;
    c.windowClass = target->windowClass;
    c.docKind = target->viewerKind;
    c.variant = evrakRefNo;
    QWidget* viewer = opener(c);
    if (!viewer)
        return;
    // In front of the ledger, which owns it.
    viewer->setParent(parent, viewer->windowFlags() | Qt::Window);
    showModal(viewer);
}
