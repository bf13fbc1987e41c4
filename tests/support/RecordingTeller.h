#pragma once
// Stands in for the teller a window hands its logic: records in one list, in order, each
// message told, each error and each question asked, with the steps the test notes between them
// (a dialog opened). Questions are answered from a queue; one with no answer queued fails the
// test and is answered No.
#include "core/Teller.h"

#include <QQueue>
#include <QStringList>
#include <gtest/gtest.h>

class RecordingTeller final : public core::Teller
{
public:
    void tell(const core::Refusal& message) override
    {
        log_ << QStringLiteral("tell: ") + message.message;
    }
    void tellError(const QString& text) override { log_ << QStringLiteral("error: ") + text; }
    bool ask(const core::Question& question) override
    {
        log_ << QStringLiteral("ask: ") + question.message;
        if (answers_.isEmpty()) {
            ADD_FAILURE() << "a question with no answer queued: " << question.message.toStdString();
            return false;
        }
        return answers_.dequeue();
    }

    void answer(bool yes) { answers_.enqueue(yes); }
    void note(const QString& step) { log_ << step; }
    const QStringList& log() const { return log_; }

private:
    QStringList log_;
    QQueue<bool> answers_;
};
