#pragma once
// DONEM: the periods of a company, each with a database file of its own made from the
// company template. A period is opened file first (the row only once the file is in place)
// and removed database first (dropped through the engine, which refuses while someone works
// in it).
#include "core/LinkCfgRecord.h"
#include "core/Refusal.h"

#include <QList>
#include <QString>
#include <stdexcept>

namespace db {
class Transaction;
}

namespace ravon {

struct DonemRow
{
    int REFNO = 0;
    int FIRMAREFNO = 0;
    QString DONEM;
};

// A period database file could not be made; the text says why.
class PeriodFileError : public std::runtime_error
{
public:
    explicit PeriodFileError(const QString& text)
        : std::runtime_error(text.toStdString()), text_(text)
    {
    }
    QString text() const { return text_; }

private:
    QString text_;
};

// 1 to 4 letters or digits in Turkish upper case (A-Z, Ç, Ğ, İ, Ö, Ş, Ü, 0-9).
bool isValidPeriodCode(const QString& code);

// The company template next to the programs: CFG/SABLON.GDB under the program folder.
QString companyTemplatePath();

// <data folder>/DATA/QK<company>/<code>.GDB as a path of this machine; empty when the code is
// not valid, there is no data folder, or the path would leave the company folder.
QString periodDatabasePath(const core::LinkCfgRecord& cfg, int firmRefNo, const QString& code);

// "BU DÖNEM ZATEN MEVCUT": a period of that code is there already (its file or its row).
QString periodExistsMessage();

class DonemStore
{
public:
    explicit DonemStore(db::Transaction& tr) : tr_(tr) {}

    QList<DonemRow> periodsOf(int firmRefNo) const; // by DONEM
    bool hasPeriod(int firmRefNo, const QString& code) const;

    // Copies the template to a temporary name in the company folder and links it into place
    // (never over an existing file); only then inserts the row and commits retaining. A row
    // that cannot be saved takes the new file with it. A period whose file or row is there
    // already is refused (core::RefusalError, periodExistsMessage), nothing made. Throws
    // PeriodFileError or DbError.
    DonemRow open(const core::LinkCfgRecord& cfg, int firmRefNo, const QString& code,
                  const QString& templatePath) const;

    enum class DropResult { Dropped, FileMissing };
    // Drops the period database through the engine by the connection rule. A local file that
    // is not there is left to the caller (FileMissing). Throws DbError when the engine
    // refuses (another attachment is open) or cannot reach the database.
    static DropResult dropDatabase(const core::LinkCfgRecord& cfg, int firmRefNo,
                                   const QString& code);

    // Deletes the row with the company and period rights granted on it (FRMHAKLAR of its
    // company and code) and commits retaining. Throws DbError.
    void removeRow(int refNo) const;

private:
    db::Transaction& tr_;
};

} // namespace ravon
