#pragma once
// The table of taken document numbers (EVRAKNUMARA): every numbered document holds its series
// and number there under its kind, so the primary key refuses a number another document of the
// kind holds, in the save that takes it, also when two clerks save at once. A save brings the
// table in line with the document's stored row after writing it; a delete does the same once
// the row is gone, which frees the number; a renumbering moves it.
#include "db/DbError.h"

#include <QList>
#include <QString>

class Transaction;

// The refusal of a number another document of the kind holds. Its message is the one the
// clerk sees: the invoice's wording ("BU NOLU FATURA VAR...") for invoices and waybills, the
// same wording naming the series and number ("A-12 NOLU MAKBUZ VAR...") for every other kind.
// The codes are those of the engine's refusal.
class DocumentNumberTaken : public DbError
{
public:
    DocumentNumberTaken(const QString& message, const DbError& cause);
};

// Brings the numbers the document holds in line with its stored row (none once the row is
// gone). Call inside the save's unit of work, after the row is written. Throws
// DocumentNumberTaken when another document of its kind holds the number; the caller's
// unit of work then rolls the whole save back.
void syncDocumentNumbers(Transaction& tr, const QString& table, int refNo);

// One number held by more than one document of a kind, as found in the stored documents.
struct SharedDocumentNumber
{
    QString table;
    QString kind;
    QString series;
    QString number;
    QList<int> refNos;
};

// Every number two or more stored documents of one kind share; tables the database does not
// have yet are skipped.
QList<SharedDocumentNumber> sharedDocumentNumbers(Transaction& tr);

// Fills the table of taken numbers anew from the stored documents (for a database that had
// documents before the table came). Throws DbError when two documents share a number.
void refillDocumentNumbers(Transaction& tr);
