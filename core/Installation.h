#pragma once
// Lays out an installation: the program folder (programs, templates, report templates and
// CFG/LINK.CFG) and a first data folder (the system database with the ADMIN user, one demo
// company and its period database). The set-up tool and the tests both go through here.
#include "core/LinkCfgRecord.h"
#include "core/Refusal.h"

#include <QString>
#include <QStringList>

namespace core {

class Installation
{
public:
    // The programs of an installation; each is copied when the built folder has it.
    static QStringList programNames();

    // Copies the programs, CFG/SABLON.GDB, CFG/SABSYS.GDB, the engine settings folder
    // firebird/ and the FRF folder from the built program folder, replacing older copies, and
    // writes CFG/LINK.CFG with the given settings when the folder has none yet. Throws
    // std::runtime_error.
    static void layOutProgramFolder(const QString& builtDir, const QString& programDir,
                                    const LinkCfgRecord& link);

    // Local settings for a data folder: "Y", the folder, default user "ADMIN", the period.
    static LinkCfgRecord localLink(const QString& dataDir, const QString& period);

    struct DemoData
    {
        int adminRefNo = 0;
        int companyRefNo = 0;
        int periodRefNo = 0;
        QString systemDatabase;
        QString companyDatabase;
    };

    // Why the given first password of ADMIN cannot be used (empty, or longer than
    // PasswordHash::MaxLength once upper-cased); nullopt when it can.
    static std::optional<Refusal> firstPasswordRefusal(const QString& password);

    // Creates CFG/RAVOSYS.GDB from the system template of templatesDir (a program folder's
    // CFG), the ADMIN user with the given first password (stored hashed), the company
    // "ÖRNEK FİRMA" and its period database DATA/QK<key>/<period>.GDB from the company
    // template, filled with the first-run reference rows (core/FirstRunData.h). Refuses a folder
    // that already holds a system database, and a first password firstPasswordRefusal refuses
    // (RefusalError). Throws std::runtime_error (DbError included); files it
    // made are removed again on failure.
    static DemoData createDataFolder(const QString& templatesDir, const QString& dataDir,
                                     const QString& adminPassword, const QString& period);

    // The series every numbered document kind of the demo company starts in.
    static constexpr const char* DemoSeries = "A";
    // Gives the company a general default series (DemoSeries) for every numbered document kind
    // (core/DocumentSeries seriesKindTexts) that has none yet, so that its first document of
    // each kind saves with a proposed number. Throws what the database throws.
    static void giveDemoSeries(const QString& systemDatabase, int companyRefNo);
};

} // namespace core
