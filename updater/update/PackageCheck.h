#pragma once
// Every file of an update package is looked into before anything of the installation is
// replaced, so a damaged or wrong file stops the update with the installation as it was:
// the templates must pass the engine's full validation (every page of the file, the system
// tables' included: db/FullValidation.h) and open as databases of their kind (the system template
// holds the users, the company template the stock cards and no users) with the on-disk structure
// version of the installed templates; the programs must be whole programs of this platform that
// start and answer with their own name and the package's version; the report template must read as
// a report template.
#include "core/DbCredentials.h"

#include <QString>
#include <optional>

namespace updater {

class UpdatePaths;

struct PackageProblem
{
    QString file;   // the package file's name
    QString reason; // what is wrong with it, or why it could not be checked
    // False when the file could not be checked for a reason that is not its own (a lock,
    // another process holding a file the engine needs, the engine itself): the update stops
    // all the same, but the file is not called damaged.
    bool fileAtFault = true;
};

// The first package file that is present and not sound; nullopt when every one is.
std::optional<PackageProblem> checkPackage(const UpdatePaths& paths,
                                           const core::DbCredentials& credentials);

} // namespace updater
