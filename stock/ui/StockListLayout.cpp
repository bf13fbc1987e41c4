/*
 * Keeps the stock list's look between runs by copying it between the grid, an ini file and the
 * session. load and save handle the column layout and the filter row; store adds the window width,
 * which travels through core::session() into CP.INI; reset removes both files. The filter row's
 * section sits among the column sections, so load has to step over it.
 */
#include "stock/ui/StockListLayout.h"

#include "core/CpIni.h"
#include "core/IniFile.h"
#include "core/Session.h"
#include "core/SettingsFolder.h"
#include "platform/ui/DataGrid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace stocklistlayout {

namespace {

const QString kFilterSection = QStringLiteral("Filtre Satırı");
const QString kFilterKey = QStringLiteral("Filtre");

// Booleans are read as the profile functions and the grid's own storage write them.
bool readBool(const core::IniFile& ini, const QString& section, const QString& key,
              bool defaultValue)
{
    // A missing key reads as empty text, which is no number, so it ends at defaultValue. Of the
    // numbers 0 is false and any other is true, so "1" and "-1" both show a column.
    const QString v = ini.readString(section, key, QString()).trimmed();
    if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n != 0 : defaultValue;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

QString filesFolder(const QString& programFolder)
{
    return core::settingsFilesFolder(programFolder);
}

QString layoutPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("StkList.INI"));
}

// Columns are applied in the order of the file's sections, and the filter row after them.
bool load(const QString& path, DataGrid& grid)
{
    core::IniFile ini;
    if (!QFileInfo::exists(path) || !ini.load(path))
        return false;
    const QStringList sections = ini.sections();
    for (int i = 0; i < sections.size(); ++i) {
        const QString& section = sections[i];
        if (section.compare(kFilterSection, Qt::CaseInsensitive) == 0)
            continue;
        // A section naming no column of the grid is passed over.
        DataGrid::ColumnLayout l;
        l.id = section;
        l.visible = readBool(ini, section, QStringLiteral("Visible"), true);
        // Without an "Index" the section's place in the file is used: the third section gets 2.
        l.index = ini.readInteger(section, QStringLiteral("Index"), i);
        l.width = ini.readInteger(section, QStringLiteral("Width"), 100);
        grid.applyColumnLayout(l);
    }
    grid.setFilterRowVisible(readBool(ini, kFilterSection, kFilterKey, false));
    return true;
}

// Starts from an empty IniFile, so sections of columns the grid no longer has are not carried
// over.
bool save(const QString& path, const DataGrid& grid)
{
    core::IniFile ini;
    for (const DataGrid::ColumnLayout& l : grid.columnLayout()) {
        ini.writeString(l.id, QStringLiteral("Visible"), boolText(l.visible));
        ini.writeInteger(l.id, QStringLiteral("Width"), l.width);
        ini.writeInteger(l.id, QStringLiteral("Index"), l.index);
    }
    ini.writeString(kFilterSection, kFilterKey, boolText(grid.isFilterRowVisible()));
    return ini.save(path);
}

bool store(const QString& folder, const DataGrid& grid, int windowWidth)
{
    const bool layoutSaved = save(layoutPath(folder), grid);
    // writeCpIni gets only the folder, so the width has to be in the session before the call.
    core::session().StockListWidth = static_cast<qint16>(windowWidth);
    QDir(folder).mkpath(QStringLiteral("CFG"));
    // A width file that cannot be opened is made again.
    if (!core::writeCpIni(folder)) {
        QFile::remove(core::cpIniPath(folder));
        QFile create(core::cpIniPath(folder));
        create.open(QIODevice::WriteOnly);
        create.close();
        if (!core::writeCpIni(folder))
            return false;
    }
    // A failed layout save does not keep the width from being written, but still makes the result
    // false.
    return layoutSaved;
}

// A width file that does not exist counts as done; the session's width becomes 0 even when the
// file could not be deleted.
ResetResult reset(const QString& folder)
{
    QFile::remove(layoutPath(folder));
    ResetResult result = ResetResult::Done;
    const QString cp = core::cpIniPath(folder);
    if (QFileInfo::exists(cp) && !QFile::remove(cp))
        result = ResetResult::WidthFileNotDeleted;
    core::session().StockListWidth = 0;
    return result;
}

} // namespace stocklistlayout
