#pragma once
// The metadata extractor of Firebird databases: reads the user objects of one database from
// its system tables into a structure holder, one object per database object, and links what
// their bodies use. The kinds are read in a fixed order, since later kinds look up earlier
// ones:
//   IBDBExtract.cpp            the driver, the database facts and the shared step parts
//   ExtractDomainsTables.cpp   external functions, domains, tables and columns
//   ExtractConstraints.cpp     indexes, unique, primary and foreign keys, checks
//   ExtractBodies.cpp          views, generators, procedures, triggers, exceptions and the
//                              parsing of bodies
//   ExtractGrants.cpp          roles and grants
// The connection reads in UTF8, so every text (names, sources, messages, descriptions)
// arrives exactly as stored, Turkish letters included.

#include "updater/comparer/engine/CustomExtract.h"

#include <QStringList>
#include <memory>

namespace comparer {

class TCustomObjs;
class TDBCCustomConnection;
class TDBCQuery;
class TFldData;
class TTblData;

class TIBDBExtract : public TCustomExtract
{
public:
    TIBDBExtract();
    ~TIBDBExtract() override;

    QString ClassName() const override { return QStringLiteral("TIBDBExtract"); }

    void SetDBCConnection(TDBCCustomConnection* value);
    TDBCCustomConnection* DBCConnection() const { return m_connection; }
    void SetDBStructure(TCustomDBStructure* value) override;
    // True when the structure was filled completely; False when a property is missing or a
    // step failed (the structure then keeps what was read before the failure).
    bool ExtractDatabase() override;
    bool HoldsValues(const QString& table, const QString& column) override;

    // What the database has of the optional system columns; set by ReadDatabaseFacts.
    bool HasRoles = false;
    bool HasFieldPrecision = false;
    bool HasArgumentPrecision = false;
    bool HasGeneratorDescription = false;
    bool HasRoleDescription = false;
    bool HasRoleSystemFlag = false;
    bool HasRelationType = false;
    bool HasUpdateRule = false;
    bool HasDeleteRule = false;
    bool HasParameterMechanism = false;

protected:
    void Notification(TComponent* removed) override;

private:
    void openConnection();
    void runSteps();
    void ReadDatabaseFacts();

    // Steps (ExtractDomainsTables.cpp).
    void ExtractFunctions();
    void ExtractDomains();
    void ExtractTables();
    void readTableColumns(TDBCQuery& columns, TTblData& table);
    bool holdsRows(const QString& table);
    // Steps (ExtractConstraints.cpp).
    void ExtractIndexes();
    void ExtractUniques();
    void ExtractPrimaryKeys();
    void ExtractForeignKeys();
    void ExtractChecks();
    // Steps (ExtractBodies.cpp).
    void ExtractViews();
    void ExtractGenerators();
    void ExtractProcedures();
    void ExtractTriggers();
    void ExtractExceptions();
    void ParseBodies();
    // Steps (ExtractGrants.cpp).
    void ExtractRoles();
    void ExtractGrants();

    // Shared parts of the steps.
    TCustomObjs& objs() const;
    bool ignoreIBEObjects() const;
    // The line that leaves out names beginning "IBE$" when the option asks for it.
    QString ibeLine(const QString& column) const;
    // Runs a count query when a step-progress handler listens; -1 when none does.
    int countObjects(const QStringList& lines, const QString& caption);
    void objectDone(const QString& name, int number, int count);
    void fieldType(TFldData& field, const QVariant& rawType) const;
    void decodeNumeric(TFldData& field, const QVariant& fieldType, const QVariant& subType,
                       const QVariant& precision, const QVariant& scale,
                       bool hasPrecisionColumn) const;
    std::unique_ptr<TDBCQuery> newQuery() const;

    TDBCCustomConnection* m_connection = nullptr;
    std::unique_ptr<TDBCQuery> m_query; // the working query of one extraction
};

} // namespace comparer
