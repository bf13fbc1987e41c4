#pragma once
// Every file of an update package is looked into before anything of the installation is
// replaced, so a damaged or wrong file stops the update with the installation as it was:
// the templates are read whole by a process of their own (TemplateCheck.h: the engine's full
// validation, the structure and every row, a writable database online) and must open as
// databases of their kind (the system template holds the users, the company template the stock
// cards and no users) with the on-disk structure version of the installed templates; a package
// file that is a link to nothing is refused; the programs must be whole programs of this platform
// that start and answer with their own name and the package's version; the report template must
// read as a report template.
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
std::optional<PackageProblem> checkPackage(const UpdatePaths& paths);

} // namespace updater
