#pragma once
// The text files the import windows read: rows a spreadsheet program saved as ";"-separated
// values, the first line a header. One reader and one amount rule serve every importer, so
// the account and the stock import read a file and an amount the same way.
//
// The file: code page 1254, or UTF-8 when it starts with the UTF-8 byte-order mark. Lines end
// with LF or CR LF. A field may be enclosed in double quotes (then it may hold ";", and a
// doubled quote stands for one), as spreadsheet programs write fields that need it. Blank
// lines (nothing but separators and spaces) are passed over.
//
// The amount rule (readImportAmount). Spaces around the value are ignored; a leading "-" makes
// it negative; otherwise only digits, "." and "," are allowed.
// - Both "." and "," present: the one that comes last is the decimal mark and appears once;
//   the other separates thousands: "1,200.00" and "1.200,00" are both 1200.
// - One of them, several times: it separates thousands and there are no decimals:
//   "1.200.000" is 1200000.
// - A comma once: it is the decimal mark ("1,5", "0,125", "0,500"), except when exactly three
//   digits follow it and the whole part is not 0: "12,345" could be either, so the value is
//   refused rather than guessed.
// - A point once: refused. A point is the boxes' thousands separator ("1.200" is 1200 there)
//   and a decimal mark elsewhere ("1200.50", "0.500"): the text could mean two numbers, as a
//   box refuses "1.25" and "0.500".
// - Thousands groups have three digits after a first group of one to three that does not start
//   with 0 ("0.500.000" is no grouping).
// - At most MaxImportDigits significant digits, at most MaxImportWholeDigits before the mark,
//   at most four decimals (trailing zeros aside): more than a stored number keeps would be
//   stored as another number. The value is read exactly from its digits, never rounded.
// Anything else ("12 TL", "1e3", "1.2.3,4", "12.") is refused. A refused value rejects its line.
//
// A UTF-8 file's line with bytes that are no UTF-8 (read as U+FFFD) is an error of its line.
// So is a line with a character code page 1254 has no byte for (a byte it leaves undefined,
// such as 0x81, or a character of a UTF-8 file it lacks): the databases would drop it.
#include "db/Decimal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace core {

struct ImportLine
{
    int number = 0;     // 1-based line number in the file
    QStringList fields; // exactly the expected count, trimmed
};

struct ImportLineError
{
    int line = 0;
    QString message;
};

struct ImportTable
{
    QVector<ImportLine> lines;
    QVector<ImportLineError> errors;
};

// The file's text: UTF-8 after its byte-order mark, else code page 1254.
QString decodeImportFile(const QByteArray& bytes);

// The data lines of the text (the header line left out), each with fieldCount fields: missing
// fields at the end are empty; a line with more non-empty fields, an unclosed quote or a
// control character is an error of its line.
ImportTable splitImportText(const QString& text, int fieldCount);

constexpr int MaxImportDigits = 15;
// The exact decimal holds up to 922 337 203 685 477 (with four decimals): 14 whole digits.
constexpr int MaxImportWholeDigits = 14;

enum class AmountState { Empty, Number, Invalid };
struct ImportAmount
{
    AmountState state = AmountState::Empty;
    db::Decimal value; // exact, as written (never rounded)
};

ImportAmount readImportAmount(const QString& text);

// The row with every text field trimmed as the file reader trims them, for rows that come from
// elsewhere (a preview grid edited by hand, a caller): " 8690001" is the barcode 8690001.
// `fields` lists the row's text members (a `member` pointer each).
template <class Row, class Fields> Row withTrimmedTexts(Row row, const Fields& fields)
{
    for (const auto& f : fields)
        row.*f.member = (row.*f.member).trimmed();
    return row;
}

// "<line>. satır: <message>" for one error.
QString importErrorText(const ImportLineError& error);
// The first `limit` errors, one per line ("\r" separated, as the message box breaks lines),
// and how many more there are.
QString importErrorsText(const QVector<ImportLineError>& errors, int limit = 10);

// An import that stops at a line: the line and what is wrong with it.
class ImportError : public std::exception
{
public:
    ImportError(int line, QString message);
    const ImportLineError& error() const { return error_; }
    QString text() const { return importErrorText(error_); }
    const char* what() const noexcept override { return what_.constData(); }

private:
    ImportLineError error_;
    QByteArray what_;
};

} // namespace core
