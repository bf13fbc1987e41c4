/*
 * Routes message box requests to a test's script: construction swaps the handler in, each request
 * is recorded and then answered, and destruction puts back the handler found before.
 */
#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

ScriptedMessageBox::ScriptedMessageBox()
{
    m_previous = core::setMsgBoxHandler([this](const core::MsgBoxRequest& r) { return handle(r); });
}

ScriptedMessageBox::~ScriptedMessageBox()
{
    // Nested instances must go in reverse order of creation, or a handler capturing a destroyed
    // object is put back.
    core::setMsgBoxHandler(m_previous);
}

QStringList ScriptedMessageBox::texts() const
{
    QStringList result;
    for (const core::MsgBoxRequest& call : m_calls)
        result << call.Msg;
    return result;
}

QStringList ScriptedMessageBox::captions() const
{
    QStringList result;
    for (const core::MsgBoxRequest& call : m_calls)
        result << call.Caption;
    return result;
}

void ScriptedMessageBox::clear()
{
    m_calls.clear();
    m_answers.clear();
}

int ScriptedMessageBox::handle(const core::MsgBoxRequest& request)
{
    // Recorded before any answer is chosen, so an unexpected question still shows in calls().
    m_calls.append(request);
    if (request.Buttons == core::MsgDlgButtons(core::MsgDlgButton::OK))
        return core::mrOk;
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    ADD_FAILURE() << "unexpected question: " << request.Msg.toStdString();
    // Yes/No/Cancel gives mrCancel, Yes/No gives mrNo.
    if (request.Buttons.testFlag(core::MsgDlgButton::Cancel))
        return core::mrCancel;
    return request.Buttons.testFlag(core::MsgDlgButton::No) ? core::mrNo : core::mrOk;
}
