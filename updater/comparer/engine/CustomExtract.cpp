/*
 * Keeps the two-way link between an extractor and the structure it fills, and passes progress,
 * text and errors to whichever handlers are set. Errors are also stored in the message list, where
 * the comparer later looks for them.
 */
#include "updater/comparer/engine/CustomExtract.h"

#include "updater/comparer/base/ComparerUi.h"
#include "updater/comparer/engine/CustomDBStructure.h"

namespace comparer {

TCustomExtract::~TCustomExtract()
{
    if (m_structure && m_structure->Extractor == this)
        m_structure->Extractor = nullptr;
}

void TCustomExtract::SetDBStructure(TCustomDBStructure* value)
{
    // The old structure may have been taken over by another extractor meanwhile; its back pointer
    // is cleared only while it still names this one.
    if (m_structure && m_structure->Extractor == this && value != m_structure)
        m_structure->Extractor = nullptr;
    if (m_structure)
        m_structure->RemoveFreeNotification(this);
    m_structure = value;
    if (m_structure) {
        m_structure->FreeNotification(this);
        m_structure->Extractor = this;
    }
}

void TCustomExtract::Notification(TComponent* removed)
{
    if (removed == m_structure)
        m_structure = nullptr;
}

void TCustomExtract::DoProgressUpdate(int value, int maxValue)
{
    if (OnProgressUpdate)
        OnProgressUpdate(this, value, maxValue);
}

void TCustomExtract::DoStepProgress(int kind, const QString& text, int value, int maxValue)
{
    if (OnStepProgress)
        OnStepProgress(this, kind, text, value, maxValue);
}

void TCustomExtract::DoTextNotify(const QString& text)
{
    if (OnTextNotify)
        OnTextNotify(this, text);
}

void TCustomExtract::DoLogNextLine(const QString& text)
{
    if (OnLogNextLine)
        OnLogNextLine(this, text);
}

void TCustomExtract::DoErrorMessage(const QString& text)
{
    if (OnErrorMessage)
        OnErrorMessage(this, text);
    else
        ShowText(text);
    // Recorded whether or not a handler took the text, since the message list decides if
    // extraction counts as failed.
    Messages.Add(text, TMsgManager::kError);
}

} // namespace comparer
