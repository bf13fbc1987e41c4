#pragma once
// The comparer's shared vocabulary: database type, object kinds, server versions and
// statement kinds. Ordinals matter: kinds and statements are compared and stored by them.

#include <QString>
#include <cstdint>
#include <initializer_list>

namespace comparer {

inline const QString kCrLf = QStringLiteral("\r\n");

enum TDatabaseType : std::uint8_t { dbAbstract = 0, dbInterBase = 1 };

enum TCmpObjType : std::uint8_t {
    coDomain,
    coFunction,
    coGenerator,
    coException,
    coTable,
    coView,
    coProcedure,
    coTrigger,
    coIndex,
    coRole,
    coGrant,
    coRoleGrant,
    coUserGrant,
    coObjGrant,
    coPrimaryKey,
    coForeignKey,
    coUnique,
    coCheck,
    coRule,
    coDefault,
    coCtrDefault,
    coPackage,
    coDescription
};
constexpr int kCmpObjTypeCount = 23;

// A set of object kinds; a default-constructed set holds all 23 kinds.
class TCmpObjSetType
{
public:
    TCmpObjSetType() : m_bits((1u << kCmpObjTypeCount) - 1) {}
    TCmpObjSetType(std::initializer_list<TCmpObjType> kinds) : m_bits(0)
    {
        for (auto k : kinds)
            include(k);
    }
    static TCmpObjSetType none() { return TCmpObjSetType({}); }
    bool contains(TCmpObjType k) const { return (m_bits >> k) & 1u; }
    void include(TCmpObjType k) { m_bits |= (1u << k); }
    void exclude(TCmpObjType k) { m_bits &= ~(1u << k); }
    bool operator==(const TCmpObjSetType& o) const { return m_bits == o.m_bits; }
    bool operator!=(const TCmpObjSetType& o) const { return m_bits != o.m_bits; }

private:
    std::uint32_t m_bits;
};

// Compared by ordinal. A Firebird 3 server is classed as st_FireBird_2x.
enum TIBSQLServerVersionType : std::uint8_t {
    st_InterBase_4x,
    st_InterBase_5x,
    st_InterBase_6x,
    st_FireBird_1x,
    st_Yaffil_1x,
    st_FireBird_15,
    st_InterBase_7x,
    st_FireBird_2x,
    st_InterBase_75
};

enum TUpdateDescriptionType : std::uint8_t { udSysTables = 0, udDescribe = 1, udComment = 2 };

enum TDBCProtocol : std::uint8_t { ptTCP = 0, ptSPX = 1, ptNamedPipe = 2, ptLocal = 3 };

enum class TStatementKind : std::uint8_t {
    Connect,
    ReConnect,
    CreateDb,
    Set,
    BlobFile,
    Commit,
    Statement,
    Comment,
    Procedure,
    Trigger,
    SetNames,
    CharSet,
    SqlDialect,
    Description,
    Select,
    Insert,
    Update,
    Delete,
    Package
};

// Statement object types carried by script records.
namespace objtype {
constexpr std::uint8_t None = 0, Table = 1, Procedure = 2, Trigger = 3, Function = 4, Exception = 5,
                       Index = 6, Domain = 7, View = 8, Generator = 9, Field = 11, Parameter = 12,
                       PrimaryKey = 15, ForeignKey = 16, Unique = 17, Check = 18, Role = 21,
                       Grant = 22;
}

// Statement actions carried by script records.
namespace action {
constexpr std::uint8_t Create = 1, Alter = 2, Drop = 3, EmptyBody = 4, RestoreBody = 5,
                       CreateEmpty = 6, EmptyBeforeDrop = 7, Commit = 9, Comment = 10,
                       Description = 11, Insert = 12, Update = 13, Delete = 14;
}

} // namespace comparer
