#pragma once
// The programs of an update replaced as one: each previous program is kept beside the new one
// ("<name>.bak") before it is replaced, and when any file of the replacement fails, every
// program replaced so far is put back from it, so the installation never runs a mix.
#include <QString>
#include <QStringList>
#include <vector>

namespace updater {

class ProgramReplacement
{
public:
    // Keeps the previous program and puts the new one in place. False with *error when either
    // could not be written; the installed program is then as it was.
    bool replace(const QString& source, const QString& target, QString* error);
    // Puts back the previous program of every one replaced (removes one that was new); the
    // lines to log.
    QStringList putBack();

    static QString previousOf(const QString& target);

private:
    struct Replaced
    {
        QString target;
        bool hadPrevious = false;
    };
    std::vector<Replaced> replaced_;
};

} // namespace updater
