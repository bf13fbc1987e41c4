#pragma once
// The files of one update: the installation under the folder the user chose (databases,
// templates, programs, the one report template) and the package files beside the updater.
// The chosen folder is the program folder; when its CFG/LINK.CFG names a local data folder
// (as an installation laid out by the set-up tool does), the system and period databases are
// taken from there, else from the chosen folder itself.
//
// On this platform the programs have no ".Exe": "Ravo", "Ravon" and "Velunta" are shipped as
// "Ravo_", "Ravon_" and "Velunta_", the package's "_" ending kept on the full name.
#include <QList>
#include <QString>

namespace updater {

struct ShippedFile
{
    QString packageName; // in the package folder
    QString targetName;  // under the installation folder
    QString doneLog;     // the log line after the file was replaced
    QString failedLog;   // the log line when it could not be
    QString failedMessage;
    bool reportTemplate = false; // installed so that a user's own copy is kept as .bak
};

class UpdatePaths
{
public:
    UpdatePaths(const QString& root, const QString& packageDir);

    QString root() const { return root_; }
    QString dataRoot() const { return dataRoot_; }
    QString packageDir() const { return packageDir_; }

    QString liveSystemDatabase() const;       // CFG/RAVOSYS.GDB
    QString installedSystemTemplate() const;  // CFG/SABSYS.GDB
    QString installedCompanyTemplate() const; // CFG/SABLON.GDB
    QString shippedSystemTemplate() const;    // RAVOSYS.GD_ in the package
    QString shippedCompanyTemplate() const;   // SABLON.GD_ in the package

    // The period database DATA/QK<company>/<code>.GDB; empty when the code is not 1-4
    // letters or digits (the path would leave the company folder).
    QString periodDatabase(int companyRefNo, const QString& code) const;

    // The programs and the report template, in the order they are replaced.
    static QList<ShippedFile> shippedFiles();
    QString packageFile(const ShippedFile& file) const;
    QString installedFile(const ShippedFile& file) const;

private:
    QString under(const QString& folder, const QString& relative) const;

    QString root_;
    QString dataRoot_;
    QString packageDir_;
};

} // namespace updater
