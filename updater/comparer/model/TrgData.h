#pragma once
// A trigger: its type encoding, CREATE/ALTER/DROP texts and its empty body.

#include "updater/comparer/model/DbObj.h"

namespace comparer {

class TTrgData : public TDbObj
{
public:
    explicit TTrgData(TCustomObjs* owner) : TDbObj(owner) { KindCode = kind::Trigger; }

    QString ClassName() const override { return QStringLiteral("TTrgData"); }
    QString CreateText() const override { return HeaderText() + Source; }
    QString DropText() const override { return QStringLiteral("DROP TRIGGER ") + FullName(); }
    QString AlterText() const override;
    QString BaselineText() const override;
    // Before a trigger of a view is dropped, the other triggers that use that view get the
    // empty body; then what the generic release does.
    void ReleaseDependants() override;

    // "BEFORE INSERT OR UPDATE" and the like, computed from a Firebird trigger type code.
    static QString TypeTextOf(int triggerType);
    QString TypeText() const;
    QString HeaderText() const;
    static QString EmptyBodyText();
    QString EmptyCreateText() const;
    void SetRelationName(const QString& name);
    void SetEmptied(bool value);
    void EmptyBodyStep();

    QString RelationName;
    TDbObj* Relation = nullptr; // not owned
    bool Emptied = false;
    QString SavedSource;
    QString CreatedSource;
    bool Active = true;
    std::uint8_t Timing = 0;
    std::uint8_t Events = 0;
    int Position = 0;
    int TriggerType = 0;
    QString EventText;
};

} // namespace comparer
