#pragma once
// The map of every column of the company and system templates that holds another record's key
// or number, with what a change or delete of the record it points at does while a stored row
// points at it. A stored document must never change under its clerk nor point at nothing: each
// reference is either refused (the target cannot be deleted or changed while it is held, and
// the message names the holder), carried along (the holder keeps its stored figures, or
// follows the change in the same unit of work), owned (the holder is part of the target and
// goes with it) or not applicable (the reason is given).
//
// The test ReferenceMap.EveryReferenceColumnOfTheTemplatesHasARow reads the template scripts:
// a reference column without a row here fails it. docs/architecture.md ("What a stored
// document rests on") tells the rule and the choices.
#include "core/Refusal.h"

#include <QList>
#include <QString>
#include <optional>

namespace db {
class DbError;
class Transaction;
} // namespace db

namespace core {

// What a delete or change of the target does while a stored row points at it.
enum class TargetEffect {
    Refused,      // refused with a message naming the holder
    CarriedAlong, // the holder keeps its stored figures, or follows in the same unit of work
    Owned,        // the holder is part of the target: written, rewritten and deleted with it
    NotApplicable // the target is never deleted or changed that way (see the note)
};

// Who keeps the row's behaviour.
enum class ReferenceGuard {
    Map,      // inUseRefusal below, called by the target's store before its delete
    Store,    // the target's own store (named in `where`)
    Database, // a constraint, cascade or trigger of the template
    Open,     // a known gap: the behaviour the row asks for is not built yet (see the note)
    None      // nothing to guard (see the note)
};

struct Reference
{
    const char* table;  // the holding table
    const char* column; // the column holding the key
    const char* target; // the table pointed at ("IRSFAT,URSONUC,..." where a kind column tells)
    const char* holder; // the holder in a refusal, in capitals ("RENK/BEDEN HAREKETİNDE")
    TargetEffect onDelete;
    TargetEffect onChange;
    ReferenceGuard guard;
    const char* where; // the logic that keeps it
    const char* note;  // why this choice
    // A select of one NAME for :K naming the holding document; empty when the holder is enough.
    const char* nameSql = "";
};

// Every row, in template order.
const QList<Reference>& referenceMap();

// The rows whose target is `table` (a kind list counts when it names the table).
QList<Reference> referencesTo(const QString& table);

// Columns that look like references by the naming rule but hold none, with the reason.
struct ReferenceException
{
    const char* table;
    const char* column;
    const char* reason;
};
const QList<ReferenceException>& referenceExceptions();

// The refusal of deleting row `key` of `table` while a row the map guards (ReferenceGuard::Map)
// points at it: "BU <what> <holder> KULLANILIYOR (<document>), SİLİNEMEZ!" under "DİKKAT";
// nullopt when nothing holds it. Table and column names come from the map, never from input.
std::optional<Refusal> inUseRefusal(db::Transaction& tr, const QString& table, int key,
                                    const QString& what);

// The refusal of a delete of a row of `table` that a foreign key of the template refused, since
// a stored row names it (a row the map leaves to the engine, or one another clerk's save wrote
// meanwhile, not yet seen by inUseRefusal): "BU <what> <holder> KULLANILIYOR, SİLİNEMEZ!" under
// "DİKKAT", the holder taken from the map by the holding table the engine named; nullopt for
// any other error.
std::optional<Refusal> foreignKeyRefusal(const db::DbError& e, const QString& table,
                                         const QString& what);

// Deletes row `key` of `table` (a target of the map: CARI, STOK, DEPO, DOVIZTIP, ...): a foreign
// key of the template that refuses it is told as foreignKeyRefusal (core::RefusalError). The
// table name comes from the caller's code, never from input.
void deleteReferencedRow(db::Transaction& tr, const QString& table, int key, const QString& what);

} // namespace core
