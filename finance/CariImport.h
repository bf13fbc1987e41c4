#pragma once
// The text import of current accounts: the sixteen fields of a line by position, and the run
// that creates the cards and posts their opening balances as "Açılış Fişi" rows. The run is
// one unit of work: a bad row or a database error leaves nothing of it behind.
#include "core/ImportText.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace db {
class Transaction;
}

namespace finance {

struct CariImportRow
{
    int line = 0; // the file's line number, named in errors
    QString UNVANI;
    QString YETKILI;
    QString TIPI;
    QString ADRES;
    QString ILCE;
    QString IL;
    QString TEL;
    QString TEL2;
    QString FAX;
    QString GSM;
    QString EMAIL;
    QString VDAIRESI;
    QString VNO;
    QString NOTLAR;
    std::optional<db::Decimal> BBAKIYE; // empty when the field was empty
    std::optional<db::Decimal> ABAKIYE;

    // Whether the row would post an opening balance (one above 0).
    bool hasBalance() const;
};

namespace cariimport {

constexpr int FieldCount = 16;

// The text fields in file order with their widths (the columns they fill).
struct TextField
{
    const char* name;
    int width;
    QString CariImportRow::*member;
};
const QVector<TextField>& textFields();

struct ParsedFile
{
    QVector<CariImportRow> rows;
    QVector<core::ImportLineError> errors;
};

// Reads the file's bytes: every data line becomes a row or an error of its line.
ParsedFile parse(const QByteArray& bytes);

// What is wrong with the row (a text longer than its column, a negative balance), or nullopt.
std::optional<QString> rowProblem(const CariImportRow& row);

struct Outcome
{
    int accounts = 0;
    int ledgerRows = 0;
};

// The rights the rows need, by command id: the account card's always, the opening slips' for a
// row with a balance.
QStringList rightsNeeded(const QVector<CariImportRow>& rows);

// Creates the cards and their opening rows dated `date`, in row order, as one unit of work on
// tr; the texts of a row are taken trimmed. Throws ImportError for a bad row, DbError for the
// database's refusals; either way nothing of the run stays. A session user without one of
// rightsNeeded is refused whole (core::RefusalError naming each missing one) before anything
// is written.
Outcome run(db::Transaction& tr, const QVector<CariImportRow>& rows, const QDate& date);

} // namespace cariimport

} // namespace finance
