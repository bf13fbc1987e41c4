/*
 * Ties the connection settings dialog to its class name, making a new parentless one per call, and
 * adds the user rights openers.
 */
#include "core/ui/CoreOpeners.h"

#include "core/MainCommands.h"
#include "core/ui/Connection.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/UserRightsOpeners.h"

void registerCoreWindowOpeners()
{
    registerWindowOpener(
        QStringLiteral("TConnectionEditFrm"),
        [](const core::MainCommand&) -> QWidget* { return new TConnectionEditFrm; });
    registerUserRightsOpeners();
}
