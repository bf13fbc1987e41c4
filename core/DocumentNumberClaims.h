#pragma once
// The table of taken document numbers (EVRAKNUMARA): every numbered document holds its series
// and number there under its kind, so the primary key refuses a number another document of the
// kind holds, in the save that takes it, also when two clerks save at once. A save brings the
// table in line with the document's stored row after writing it; a delete does the same once
// the row is gone, which frees the number; a renumbering moves it.
#include "db/DbError.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace db {
class Transaction;
}

namespace core {

// The refusal of a number another document of the kind holds. Its message is the one the
// clerk sees: the invoice's wording ("BU NOLU FATURA VAR...") for invoices and waybills, the
// same wording naming the series and number ("A-12 NOLU MAKBUZ VAR...") for every other kind.
// The codes are those of the engine's refusal.
class DocumentNumberTaken : public db::DbError
{
public:
    DocumentNumberTaken(const QString& message, const db::DbError& cause);
};

// Brings the numbers the document holds in line with its stored row (none once the row is
// gone). Call inside the save's unit of work, after the row is written. Throws
// DocumentNumberTaken when another document of its kind holds the number; the caller's
// unit of work then rolls the whole save back. Prepares its statements for this one call: a
// posting object keeps a DocumentNumberSync instead.
void syncDocumentNumbers(db::Transaction& tr, const QString& table, int refNo);

// The same bringing in line for a posting object: each claim statement is prepared on first
// use and kept for the object's lifetime, as the posting's other statements are, so a posting
// saving many documents prepares them once.
class DocumentNumberSync
{
public:
    explicit DocumentNumberSync(db::Transaction& tr);
    ~DocumentNumberSync();
    DocumentNumberSync(const DocumentNumberSync&) = delete;
    DocumentNumberSync& operator=(const DocumentNumberSync&) = delete;

    // As syncDocumentNumbers.
    void sync(const QString& table, int refNo);
    // The same for a row inserted in this unit of work under a key just drawn: it holds no
    // claim yet, so none is released first.
    void claimNew(const QString& table, int refNo);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The series a program-chosen number is handed out in: the kind as the taken numbers name it
// (TABLO and TURU of EVRAKNUMARA) and the series ('' for none).
struct ChosenNumberSeries
{
    QString table;
    QString kind;
    QString series;
};

// Hands out the series' next program-chosen number in a short transaction of its own on the
// attachment of `tr`, committed before it returns: one past the last number handed out in the
// series, or `floor` when that is further. Terminals asking at once get different numbers and
// none waits for another's save. A number handed out is not handed out again, also when the
// save that took it fails: the series then has a gap. Throws DbError when the series' row is
// busy for seconds on end or another error comes.
qint64 handOutChosenNumber(db::Transaction& tr, const ChosenNumberSeries& series, qint64 floor);

// Saves a document whose number the program chooses rather than the clerk (the receipt of a
// collection at sale, the documents of a detailed collection, the entry slip of an import):
// `next` reads the number the series proposes now (the largest stored plus one), `save`
// writes the document with the number it is given and returns its key. The number is handed
// out by handOutChosenNumber (never below `next`) before the save writes anything, so clerks
// saving into one series at once each save under a number of their own without queueing.
// When another document of the kind holds the number all the same - one a clerk typed, stored
// or in a save still open on another terminal - what that try wrote is undone and the save
// runs again, in the same unit of work, with the next number handed out; so the clerk is
// never refused a number they did not type. One unit of work: joins the caller's, else
// commits retaining on its own. Throws DocumentNumberTaken only after 100 refused tries; any
// other error is thrown on.
int saveWithFreeNumber(db::Transaction& tr, const ChosenNumberSeries& series,
                       const std::function<qint64()>& next, const std::function<int(qint64)>& save);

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
QList<SharedDocumentNumber> sharedDocumentNumbers(db::Transaction& tr);

// Gives every numbered document that holds no claim yet its claims, in the caller's unit of
// work: for documents written in bulk rather than saved one by one (the year-end transfer's
// carried documents). A number two of them share, or one a claimed document holds, fails the
// key (DbError) and the caller's unit of work rolls back.
void claimUnclaimedDocumentNumbers(db::Transaction& tr);

// Fills the table of taken numbers anew from the stored documents (for a database that had
// documents before the table came). Throws DbError when two documents share a number.
void refillDocumentNumbers(db::Transaction& tr);

} // namespace core
