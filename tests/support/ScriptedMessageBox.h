#pragma once
// Stands in for the message box while it lives: records every message and answers the
// questions from a queue. A box with only the OK button answers OK without using the queue;
// a question with no answer queued fails the test and is answered as Escape would.
#include "core/MsgBox.h"

#include <QList>
#include <QQueue>
#include <QStringList>

class ScriptedMessageBox
{
public:
    ScriptedMessageBox();
    ~ScriptedMessageBox();
    ScriptedMessageBox(const ScriptedMessageBox&) = delete;
    ScriptedMessageBox& operator=(const ScriptedMessageBox&) = delete;

    // Queues the modal result for the next question (mrYes, mrNo, ...).
    void answer(int modalResult) { m_answers.enqueue(modalResult); }

    const QList<core::MsgBoxRequest>& calls() const { return m_calls; }
    QStringList texts() const;
    QStringList captions() const;
    // The last request; an empty one when no box was shown.
    core::MsgBoxRequest last() const
    {
        return m_calls.isEmpty() ? core::MsgBoxRequest() : m_calls.last();
    }
    int unusedAnswers() const { return m_answers.size(); }
    // The answers no question took are dropped (the next question is not answered by them).
    void dropUnusedAnswers() { m_answers.clear(); }
    void clear();

private:
    int handle(const core::MsgBoxRequest& request);

    QList<core::MsgBoxRequest> m_calls;
    QQueue<int> m_answers;
    core::MsgBoxHandler m_previous;
};
