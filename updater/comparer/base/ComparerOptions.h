#pragma once
// Option records that travel between the comparer, the structures, the executor and the
// connection. Plain value holders; assign() copies as each record's rules say.

#include "updater/comparer/base/ComparerTypes.h"

namespace comparer {

struct TIBCompareOptions
{
    bool DbCharsetCompare = false;
    bool FldCharsetCompare = false;
    TUpdateDescriptionType UpdateDescriptionMode = udSysTables;
    bool ModifySystemTables = false;
    bool GenerateCOMMIT = false;
    bool UseRECONNECT = true;
    bool AllowDataTypeConversion = false;
    bool UpdateFieldPosition = true;
    bool ExtractOnlyComparedObjects = true;
    bool IgnoreIBEObjects = true;

    // Every field except UseRECONNECT, which keeps the destination's value.
    void assign(const TIBCompareOptions& src);
    // Leaves ModifySystemTables, GenerateCOMMIT and AllowDataTypeConversion alone.
    void reset();
};

// Facts of an opened database, filled by the connection layer.
struct TIBDatabaseOptions
{
    QString ServerVersion;
    int ODSMajor = 0;
    int ODSMinor = 0;
    int PageSize = 0;
    int ForcedWrites = 0;
    int SweepInterval = 0;
    int ReadOnly = 0;
    int CachePages = 0;
    int SQLDialect = 0;
    int ImplementationNumber = 0;
    int ImplementationClass = 0;
    QString ImplementationText;

    void clear() { *this = TIBDatabaseOptions(); }
    void assign(const TIBDatabaseOptions& src) { *this = src; }
};

class TIBServerOptions
{
public:
    TIBSQLServerVersionType SQLServerVersion = st_FireBird_15;
    int SQLDialect = 3;
    TIBCompareOptions IBCompareOptions;
    TIBDatabaseOptions IBDatabaseOptions;

    const QString& DBCharSet() const { return m_dbCharSet; }
    // Held in upper case whatever case it is given in.
    void setDBCharSet(const QString& value) { m_dbCharSet = value.toUpper(); }

    void assign(const TIBServerOptions& src);
    // SQLServerVersion does not change.
    void reset();
    bool supportsDialect3() const;

private:
    QString m_dbCharSet;
};

// The published variants differ only in what a window would show; here they are the same.
using TIBComparerOptions = TIBServerOptions;
using TIBSQLExecOptions = TIBServerOptions;
using TIBEngineOptions = TIBServerOptions;

// How to reach a database. Password is a secret: it only travels between these records and
// the connection and is never written into a script text or a log.
struct TConnectionOptions
{
    QString DatabaseName;
    QString UserName;
    QString Password;
    QString RoleName;
    int Port = 0;
    QString HostName;
    TDBCProtocol Protocol = ptTCP;
    bool UseWindowsAuthentication = false;
    QString ConnectionString;
    QString ClientLibrary;

    void clear()
    {
        *this = TConnectionOptions();
        Protocol = ptLocal;
    }
    void assign(const TConnectionOptions& src) { *this = src; }
};

struct TScriptOptions
{
    bool GenerateScript = true;
    bool Connect = true;
    bool SQLDialect = true;
    bool DBCharSet = true;
    bool LocalSQL = false;
    QString FloatFormat;
    QString DateFormat;
    QString TimeFormat;
    QString DateTimeFormat;

    void assign(const TScriptOptions& src) { *this = src; }
};

} // namespace comparer
