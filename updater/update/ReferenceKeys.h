#pragma once
// The foreign keys the company template keeps between a stored row and the record it names,
// held against a firm's period database before its structure is brought up to the template:
// a key the database lacks while some of its rows name a record that is gone cannot be added
// (the engine would refuse it and the update would fail). Such a key is left out of that
// database's update and its rows are listed by document, number and date; none is changed.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Transaction;
}

namespace updater {

// One single-column foreign key of the template.
struct TemplateForeignKey
{
    QString name;
    QString table;
    QString column;
    QString refTable;
    QString refColumn;
};

// A stored row naming a record that is gone.
struct UnnamedRow
{
    QString document; // the document's kind, else the table
    QString number;   // series-number, else empty
    QDate date;       // null when the table has none
    int refNo = 0;    // the row's own key
    QString named;    // the value naming nothing
};

struct UnnamedReference
{
    TemplateForeignKey key;
    QList<UnnamedRow> rows;
};

// The single-column foreign keys of a database (the template's, or a firm's).
QList<TemplateForeignKey> foreignKeysOf(db::Transaction& tr);

// The template's keys the firm's database lacks for which the database holds rows naming
// nothing. A key on a column fed by another (CARIHAREKET.CARIBAG by CARIREFNO, the cash box -1
// naming nothing) is judged by the column that feeds it; a key on a table or column the
// database lacks has no rows.
QList<UnnamedReference> unnamedReferences(db::Transaction& firm,
                                          const QList<TemplateForeignKey>& templateKeys);

// The lines of the update's log telling one such key: what it names, that it was not added and
// the rows, none of them changed.
QStringList unnamedReferenceLines(const UnnamedReference& reference);

// After the structure update: CARIBAG, new to a firm's ledger, takes the account of every row
// whose account exists (rows naming an account that is gone keep it empty and unchanged).
int fillLedgerAccountKeys(db::Transaction& firm);

} // namespace updater
