/*
 * Registers the function that builds the connection editor under its window name, then has the
 * user-rights openers registered too.
 */
#include "core/CoreOpeners.h"

#include "core/Connection.h"
#include "core/MainCommands.h"
#include "core/ModuleOpeners.h"
#include "core/UserRightsOpeners.h"

void registerCoreWindowOpeners()
{
    registerWindowOpener(QStringLiteral("TConnectionEditFrm"),
                         [](const MainCommand&) -> QWidget* { return new TConnectionEditFrm; });
    registerUserRightsOpeners();
}
