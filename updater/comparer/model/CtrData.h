#pragma once
// A primary key, unique, foreign key or check constraint of a user table. A changed
// constraint is never altered: it is dropped and added again. A constraint the server named
// (INTEG_n) has no name of its own, so it is matched by its unquoted text.

#include "updater/comparer/model/DbObj.h"

#include <QStringList>

namespace comparer {

namespace ctr {
constexpr std::uint8_t PrimaryKey = 0, Unique = 1, ForeignKey = 2, Check = 3;
// A set of constraint types, one bit per type.
constexpr unsigned bit(std::uint8_t type)
{
    return 1u << type;
}
constexpr unsigned AllTypes = bit(PrimaryKey) | bit(Unique) | bit(ForeignKey) | bit(Check);
} // namespace ctr

class TCtrData : public TDbObj
{
public:
    explicit TCtrData(TCustomObjs* owner) : TDbObj(owner) { KindCode = kind::Constraint; }

    QString ClassName() const override { return QStringLiteral("TCtrData"); }
    QString CreateText() const override;
    QString DropText() const override;
    QString ListKey() const override;
    void PrepareDependencies() override;
    void ReleaseDependants() override;

    void SetConstraintType(std::uint8_t type);
    // The part after ADD: optional CONSTRAINT name, then the definition; a check keeps the
    // spacing its source had after CHECK unless told not to.
    QString ConstraintDef(bool withCheckGap = true) const;
    // The text two constraints are compared by: the spacing after CHECK is no difference.
    QString ComparedText() const;

    std::uint8_t ConstraintType = ctr::ForeignKey;
    QString TableName;
    QString RefTableName;
    QStringList Columns;
    QStringList RefColumns;
    std::uint8_t UpdateRule = 0; // 0 none, 1 RESTRICT, 2 CASCADE, 3 SET DEFAULT, 4 SET NULL
    std::uint8_t DeleteRule = 0;
    bool IndexDescending = false;
    QString IndexName;
    QString CheckGap; // what stood between CHECK and the condition in the source
    // The same unnamed constraint made more than once: each copy after the first has its own
    // key (its number), so copies are counted and paired one to one.
    int Copy = 0;

private:
    QString columnList(const QStringList& columns) const;
    QString ruleClauses() const;
};

} // namespace comparer
