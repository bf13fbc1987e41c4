#pragma once
// The text import of stock cards: the eleven fields of a line by position, and the run that
// creates the cards with their missing groups, brands, units and VAT rates, a first sale price
// and the opening quantities on one warehouse entry document. The run is one unit of work: a
// bad row or a database error leaves nothing of it behind.
#include "core/ImportText.h"
#include "db/Decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace db {
class Transaction;
}

namespace stock {

struct StockImportRow
{
    int line = 0; // the file's line number, named in errors
    QString BARKOD;
    QString STOK;
    QString GRUBU;
    QString MARKA;
    QString BIRIMI;
    // Each read from its text; empty when the field was empty.
    std::optional<db::Decimal> TKDV;
    std::optional<db::Decimal> PKDV;
    std::optional<db::Decimal> GS;
    std::optional<db::Decimal> SFIYAT;
    std::optional<db::Decimal> MIKTAR;
    std::optional<db::Decimal> MFIYAT;
};

} // namespace stock

namespace stockimport {

constexpr int FieldCount = 11;
constexpr int TextFieldCount = 5;

struct TextField
{
    const char* name;
    int width;
    QString stock::StockImportRow::*member;
};
const QVector<TextField>& textFields(); // the five texts in file order

struct NumberField
{
    const char* name;
    std::optional<db::Decimal> stock::StockImportRow::*member;
};
const QVector<NumberField>& numberFields(); // the six numbers in file order

struct ParsedFile
{
    QVector<stock::StockImportRow> rows;
    QVector<core::ImportLineError> errors;
};

ParsedFile parse(const QByteArray& bytes);

// The error of a line with a price when no currency is active.
QString noPriceCurrencyMessage();

// What is wrong with the row (a text longer than its column, a VAT rate outside 0 to 100, a
// negative warranty, price or quantity), or nullopt.
std::optional<QString> rowProblem(const stock::StockImportRow& row);

struct Outcome
{
    QVector<int> stocks;   // the new cards in row order
    int depotDocument = 0; // the warehouse entry document, 0 when no row had a quantity
};

// The import's warehouse entry document: series "DVA", "Dış Veri Alımı".
inline const QString DocumentSeries = QStringLiteral("DVA");
inline const QString DocumentNote = QStringLiteral("Dış Veri Alımı");

// The rights the rows need, by command id: the stock card's always, the sale prices' for a
// row with a price, the warehouse entry slip's for a row with a quantity, the stock
// parameters' for rows naming a group, brand, unit or VAT rate the lists lack (the import adds
// it). Only reads.
QStringList rightsNeeded(db::Transaction& tr, const QVector<stock::StockImportRow>& rows);

// Creates everything in row order as one unit of work on tr; quantities go into `warehouse`
// on a document dated `date`; the texts of a row are taken trimmed. Throws ImportError for a
// bad row (a quantity without a warehouse, too long a text, a price with no active currency),
// DbError for the database's refusals; nothing of the run stays. A session user without one of
// rightsNeeded is refused whole (core::RefusalError naming each missing one) before anything
// is written.
Outcome run(db::Transaction& tr, const QVector<stock::StockImportRow>& rows, int warehouse,
            const QDate& date);

} // namespace stockimport
