#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

ScriptedMessageBox::ScriptedMessageBox()
{
    m_previous = setMsgBoxHandler([this](const MsgBoxRequest& r) { return handle(r); });
}

ScriptedMessageBox::~ScriptedMessageBox()
{
    setMsgBoxHandler(m_previous);
}

QStringList ScriptedMessageBox::texts() const
{
    QStringList result;
    for (const MsgBoxRequest& call : m_calls)
        result << call.Msg;
    return result;
}

QStringList ScriptedMessageBox::captions() const
{
    QStringList result;
    for (const MsgBoxRequest& call : m_calls)
        result << call.Caption;
    return result;
}

void ScriptedMessageBox::clear()
{
    m_calls.clear();
    m_answers.clear();
}

int ScriptedMessageBox::handle(const MsgBoxRequest& request)
{
    m_calls.append(request);
    if (request.Buttons == MsgDlgButtons(MsgDlgButton::OK))
        return mrOk;
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    ADD_FAILURE() << "unexpected question: " << request.Msg.toStdString();
    if (request.Buttons.testFlag(MsgDlgButton::Cancel))
        return mrCancel;
    return request.Buttons.testFlag(MsgDlgButton::No) ? mrNo : mrOk;
}
