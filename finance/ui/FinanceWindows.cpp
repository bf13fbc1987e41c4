/*
 * Turns menu and statement commands into finance document windows. Each opener registered here
 * checks at the moment of the call that the data module exists, builds its window on the KondTR
 * transaction, prepares it where its class needs that, and ties it to the registry last, so a
 * window that is given up is never tied. The account statement can also be shown modally from the
 * account list, without the registry.
 */
#include "finance/ui/FinanceWindows.h"

#include "core/MainCommands.h"
#include "core/Session.h"
#include "core/dmUn.h"
#include "core/ui/MainUn.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleRegistry.h"
#include "finance/LedgerDocKind.h"
#include "finance/ui/CariHrkUn.h"
#include "finance/ui/CariListUn.h"
#include "finance/ui/DekontUn.h"
#include "finance/ui/KKTahsilatUn.h"
#include "finance/ui/MakbuzUn.h"
#include "finance/ui/PosMakUn.h"
#include "finance/ui/TakTahUn.h"

// Builds the window without a parent and hands it to the caller. The kind is read from docKind, or
// from the title when docKind is empty.
TMakbuzFrm* openReceiptWindow(db::Transaction& tr, const core::MainCommand& c)
{
    TMakbuzFrm::Options options;
    // A command for anything but a collection opens the payment receipt.
    const QString kind = c.docKind.isEmpty() ? c.title : c.docKind;
    options.docKind = finance::ledgerDocKindOf(kind) == finance::LedgerDocKind::TahsilatMakbuzu
                          ? finance::LedgerDocKind::TahsilatMakbuzu
                          : finance::LedgerDocKind::OdemeMakbuzu;
    // Only a number above 0 names an account; with 0 or less the option keeps its default.
    if (c.variant > 0)
        options.presetCariRefNo = c.variant;
    options.presetCurrencyRefNo = c.presetCurrency;
    options.registryKey = c.id;
    auto* w = new TMakbuzFrm(tr, options);
    tieWindowToRegistry(w);
    return w;
}

TDekontFrm* openVoucherWindow(db::Transaction& tr, const core::MainCommand& c)
{
    using K = finance::LedgerDocKind;
    // The result is empty when the text names no known kind. An empty optional differs from every
    // value, so it too fails the test below, and *kind is read only when it holds one of the three
    // vouchers.
    const std::optional<K> kind = finance::ledgerDocKindOf(c.docKind);
    if (kind != K::BorcDekontu && kind != K::AlacakDekontu && kind != K::VirmanDekontu)
        return nullptr;
    TDekontFrm::Options options;
    options.docKind = *kind;
    if (c.variant > 0)
        options.presetCariRefNo = c.variant;
    options.registryKey = c.id;
    auto* w = new TDekontFrm(tr, options);
    w->prepare();
    tieWindowToRegistry(w);
    return w;
}

// The window lives on the stack: exec() blocks until it closes, and it is destroyed on return. The
// account must be set before the statement is calculated.
void showAccountStatement(db::Transaction& tr, int cariRefNo, QWidget* parent)
{
    // The account's own currency is chosen before the instance becomes unregistered.
    TCariHrk w(tr, parent);
    w.setAccount(cariRefNo);
    w.CalcCariStatement();
    w.setUnregisteredInstance();
    w.exec();
}

void registerFinanceDocumentWindows()
{
    registerWindowOpener(QStringLiteral("TCariHrk"), [](const core::MainCommand&) -> QWidget* {
        if (!core::dm)
            return nullptr;
        auto* w = new TCariHrk(core::dm->KondTR);
        tieWindowToRegistry(w);
        return w;
    });
    // Menu commands and the statement's new-document items; a command from the statement
    // carries the account to preset in its variant.
    registerWindowOpener(QStringLiteral("TMakbuzFrm"), [](const core::MainCommand& c) -> QWidget* {
        return core::dm ? openReceiptWindow(core::dm->KondTR, c) : nullptr;
    });
    TCariListFrm::OpenStatement = showAccountStatement;

    registerWindowOpener(QStringLiteral("TDekontFrm"), [](const core::MainCommand& c) -> QWidget* {
        return core::dm ? openVoucherWindow(core::dm->KondTR, c) : nullptr;
    });
    registerWindowOpener(
        QStringLiteral("TKKTahsilatFrm"), [](const core::MainCommand& c) -> QWidget* {
            if (!core::dm)
                return nullptr;
            // A variant of 0 or below becomes 0: with 25 the window receives 25, with -1 it
            // receives 0.
            auto* w = new TKKTahsilatFrm(core::dm->KondTR, c.variant > 0 ? c.variant : 0);
            w->prepare();
            tieWindowToRegistry(w);
            return w;
        });
    registerWindowOpener(QStringLiteral("TTakTahFrm"), [](const core::MainCommand& c) -> QWidget* {
        if (!core::dm)
            return nullptr;
        // A command without an id falls back to the fixed key "TakTahFrm".
        auto* w = new TTakTahFrm(core::dm->KondTR, nullptr, c.variant > 0 ? c.variant : 0,
                                 c.id.isEmpty() ? QStringLiteral("TakTahFrm") : c.id);
        tieWindowToRegistry(w);
        return w;
    });
    registerWindowOpener(QStringLiteral("TPosMakFrm"), [](const core::MainCommand&) -> QWidget* {
        if (!core::dm)
            return nullptr;
        auto* w = new TPosMakFrm(core::dm->KondTR);
        // Here prepare() can refuse; the window is then deleted, since nobody else owns it yet,
        // and the caller gets null.
        if (!w->prepare()) {
            delete w;
            return nullptr;
        }
        tieWindowToRegistry(w);
        return w;
    });
}
