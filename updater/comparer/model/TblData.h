#pragma once
// A table with its columns, its CREATE TABLE text and the create step that holds computed
// columns back until what they use exists.

#include "updater/comparer/model/FldData.h"

namespace comparer {

class TTblData : public TDbObj
{
public:
    explicit TTblData(TCustomObjs* owner) : TDbObj(owner) { KindCode = kind::Table; }

    QString ClassName() const override { return QStringLiteral("TTblData"); }
    QString CreateText() const override;
    QString CreateStatementText() const override { return CreateText(); }
    QString DropText() const override;
    void PrepareDependencies() override;
    void CreateStep() override;
    // Before the table is dropped: its triggers, indexes, the constraints that use it and its
    // computed columns go first.
    void ReleaseDependants() override;

    // Appends a column owned by the table.
    TFldData* AddField(const QString& name);
    TFldData* FindField(const QString& name) const { return FindFieldIn(Fields, name); }
    void SetDeferComputed(bool value) { DeferComputed = value; }
    void SetFieldOrderChanged(bool value);
    // From RDB$RELATION_TYPE: 0 persistent, 4 global temporary preserving its rows on commit,
    // 5 global temporary deleting them.
    void SetRelationType(int relationType);

    bool DeferComputed = false;
    bool FieldOrderChanged = false;
    TFieldList Fields;
    QString ExternalFile;
    bool GlobalTemporary = false;
    std::uint8_t OnCommitAction = 0;
    // False only when the extraction saw the table without a row.
    bool HoldsRows = true;
};

} // namespace comparer
