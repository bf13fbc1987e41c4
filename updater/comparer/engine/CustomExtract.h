#pragma once
// Base of the metadata extractor: its events, the structure it fills and its message list.

#include "updater/comparer/base/ComparerTypes.h"
#include "updater/comparer/base/Component.h"
#include "updater/comparer/base/ComponentEvents.h"
#include "updater/comparer/base/MsgManager.h"

#include <QStringList>

namespace comparer {

class TCustomDBStructure;

class TCustomExtract : public TComponent
{
public:
    TCustomExtract() = default;
    ~TCustomExtract() override;

    QString ClassName() const override { return QStringLiteral("TCustomExtract"); }

    virtual void SetDBStructure(TCustomDBStructure* value);
    TCustomDBStructure* DBStructure() const { return m_structure; }
    virtual TCmpObjSetType GetExtractObjects() const { return ExtractObjects; }
    virtual void DoProgressUpdate(int value, int maxValue);
    virtual void DoStepProgress(int kind, const QString& text, int value, int maxValue);
    virtual TMsgManager* GetMessages() { return &Messages; }
    virtual void DoTextNotify(const QString& text);
    virtual void DoErrorMessage(const QString& text);
    void DoLogNextLine(const QString& text);
    virtual bool ExtractDatabase() { return false; }
    // Whether a row of the extracted database's table holds a value in the column; an extractor
    // that cannot tell says false (only one that reads the database can).
    virtual bool HoldsValues(const QString& table, const QString& column)
    {
        (void)table;
        (void)column;
        return false;
    }

    TProgressUpdateEvent OnProgressUpdate;
    TStepProgressEvent OnStepProgress;
    TLogNextLineEvent OnLogNextLine;
    TErrorMessageEvent OnErrorMessage;
    std::function<void(TComponent*, const QString&)> OnTextNotify;
    int ProgressMax = 0;
    int ProgressPos = 0;
    bool ShowFullLog = true;
    TDatabaseType DatabaseType = dbAbstract;
    TCmpObjSetType ExtractObjects;
    TMsgManager Messages;

protected:
    void Notification(TComponent* removed) override;

private:
    TCustomDBStructure* m_structure = nullptr;
};

} // namespace comparer
