#pragma once
// What a save, delete or operation the data does not allow tells the clerk, the one form of
// it for every posting: a check returns it (std::optional<core::Refusal>, nullopt when the
// work may go on), a unit of work throws it (core::RefusalError, nothing of the work stays
// written), and a window tells it with showRefusal.
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace core {

struct Refusal
{
    QString message;
    QString caption;          // the box's title; empty for none
    bool clearNumber = false; // the window empties its document number field (a taken number)
};

class RefusalError : public std::runtime_error
{
public:
    explicit RefusalError(Refusal refusal);
    RefusalError(const QString& message, const QString& caption);

    const Refusal& refusal() const { return refusal_; }
    QString message() const { return refusal_.message; }
    QString caption() const { return refusal_.caption; }

private:
    Refusal refusal_;
};

// The refusal of a clerk who lacks the right of what is written (core::requireRights): no
// later try of the same clerk goes through, so a grid shows the stored row again after it.
class MissingRightError : public RefusalError
{
public:
    using RefusalError::RefusalError;
};

// The message under its caption, with OK.
void showRefusal(const Refusal& refusal);
// Each in turn, in the order given.
void showRefusals(const QList<Refusal>& refusals);

// Runs work that may refuse before anything is written (a window reading what was typed into
// its boxes and cells): the refusal it threw, nullopt when it went through. The one place
// outside runSave, runDelete and runCancel where a refusal is caught.
std::optional<Refusal> refusalOf(const std::function<void()>& work);
// The same, the refusal told at once with showRefusal; true when work went through.
bool tellIfRefused(const std::function<void()>& work);

} // namespace core
