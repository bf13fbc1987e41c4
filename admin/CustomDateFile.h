#pragma once
// The date-range defaults the administrator sets for the main program's list and report
// windows, and the file CustomDate.INI that carries them: one section per window, named by
// its display name, with the keys FormAdı, BasTarih, SonTarih, BTXAy, STXAy, BTXGun, STXGun
// in that order, in code page 1254 (the codec the main program's reader uses).
#include "core/IniFile.h"

#include <QList>
#include <QString>

namespace ravon {

// A window the editor offers: its display name (the section) and the main program's key.
struct DateRangeWindow
{
    QString displayName;
    QString windowKey;
};

// The 33 windows, in the order the editor lists them.
const QList<DateRangeWindow>& dateRangeWindows();

// The rule texts of the editor's two lists; the index is the value stored.
const QStringList& startRuleTexts();
const QStringList& endRuleTexts();

// One section of the file (the editor's in-memory table).
struct DateDefaultRow
{
    QString MODULAD;  // the display name, the section
    QString FORMADI;  // the window key
    int BASTARIH = 0; // -1 when no rule was chosen
    int SONTARIH = 0;
    int BTARIHXAY = 0;
    int BTARIHXGUN = 0;
    int STARIHXAY = 0;
    int STARIHXGUN = 0;
};

class CustomDateTable
{
public:
    // Empties the table, then one row per section of the file in file order (a missing
    // FormAdı reads "Yok", a missing or non-numeric number 0). A missing file gives no rows.
    void load(const QString& path);

    const QList<DateDefaultRow>& rows() const { return rows_; }
    // The row of that display name, compared without regard to case; -1 when none.
    int find(const QString& displayName) const;
    // Replaces the row of the same display name, or appends it.
    void apply(const DateDefaultRow& row);
    // Removes the row of that display name when there is one.
    void reset(const QString& displayName);
    void clear() { rows_.clear(); }

    // The file's content: every row in table order.
    core::IniFile toIni() const;

    // Writes the table over the file through a temporary file renamed over it, so a failed
    // write leaves the old file as it was; an empty table removes the file. False with the
    // reason in *error when that could not be done.
    bool write(const QString& path, QString* error) const;

private:
    QList<DateDefaultRow> rows_;
};

// Removes the file when it exists; false with the reason when it stays.
bool removeCustomDateFile(const QString& path, QString* error);

} // namespace ravon
