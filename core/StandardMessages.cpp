/*
 * Runs the work of a save, delete or cancellation and turns its outcome into a message box and a
 * bool. The three step functions differ only in the pair of message functions they hand to
 * runTold, which does the catching. Errors told outside such a step go through showError, and
 * shownErrorText words the exception on both paths. commitPendingWork is for writes still open
 * when a window's work ends.
 */
#include "core/StandardMessages.h"

#include "core/AmountOverflow.h"
#include "core/MsgBox.h"
#include "core/Refusal.h"
#include "db/ErrorText.h"
#include "db/Transaction.h"
#include "db/TransactionEnd.h"

#include <exception>
#include <stdexcept>

namespace core {

// Chosen by the exception's type, not its text: std::overflow_error, which RoundToHundredths
// throws for a value such as 10^17, gets the amount message, and the rest goes to db::errorText.
QString shownErrorText(const std::exception& e)
{
    // An amount that does not fit is told in the clerk's words, never as the decimal type's
    // English text.
    if (dynamic_cast<const std::overflow_error*>(&e))
        return amountOutOfRangeText();
    return db::errorText(e);
}

} // namespace core

namespace {

// False covers both work that stopped by itself and work that threw; only work that returned true
// gives true. Handlers are tried in order, so the refusal handler has to stay ahead of the general
// one.
bool runTold(const std::function<bool()>& work, core::DoneMessage done, void (*showDone)(),
             void (*showError)(const QString&))
{
    try {
        if (!work())
            return false;
    } catch (const core::RefusalError& refused) {
        // What the data does not allow is told in its own words under its own caption, never
        // as the save's error.
        core::showRefusal(refused.refusal());
        return false;
    } catch (const std::exception& e) {
        showError(core::shownErrorText(e));
        return false;
    } catch (...) {
        // Something other than a std::exception has no text to read, so the box shows its fixed
        // words alone.
        showError(QString());
        return false;
    }
    // This stands outside the try, so an exception from showing the message is not told as a
    // failure of work that has already finished.
    if (done == core::DoneMessage::Show)
        showDone();
    return true;
}

} // namespace

namespace core {

QString saveDoneText()
{
    return QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI");
}

QString deleteDoneText()
{
    return QStringLiteral("SİLME İŞLEMİ BAŞARIYLA TAMAMLANDI");
}

void showSaveDone()
{
    ShowMsgBox(saveDoneText(), QStringLiteral("Tebrikler"));
}

void showSaveError(const QString& error)
{
    ShowMsgBox(QStringLiteral("KAYIT İŞLEMİNDE HATA :") + error, QStringLiteral("Dikkat"));
}

void showDeleteDone()
{
    ShowMsgBox(deleteDoneText(), QStringLiteral("Tebrikler"));
}

void showDeleteError(const QString& error)
{
    ShowMsgBox(QStringLiteral("SİLME İŞLEMİNDE HATA :") + error, QStringLiteral("Dikkat"));
}

void showCancelDone()
{
    ShowMsgBox(QStringLiteral("İPTAL İŞLEMİ BAŞARIYLA TAMAMLANDI"), QStringLiteral("Tebrikler"));
}

void showCancelError(const QString& error)
{
    ShowMsgBox(QStringLiteral("İPTAL İŞLEMİNDE HATA :") + error, QStringLiteral("Dikkat"));
}

QString errorMessage(const QString& text)
{
    return QStringLiteral("Hata :") + text;
}

void showError(const QString& text)
{
    ShowMsgBox(errorMessage(text), QStringLiteral("Dikkat"));
}

void showError(const std::exception& e)
{
    // A refusal says what the data does not allow, in its own words under its own caption.
    if (const auto* refused = dynamic_cast<const RefusalError*>(&e)) {
        showRefusal(refused->refusal());
        return;
    }
    showError(shownErrorText(e));
}

bool askSaveChanges()
{
    // An answer other than Yes gives false.
    return ShowMsgBox(QStringLiteral("    Kaydetmek istermisiniz ?   "),
                      QStringLiteral("Değişiklikler kaydedilmedi"), 0, 0, MsgDlgType::Confirmation,
                      MsgDlgButton::Yes | MsgDlgButton::No) == mrYes;
}

bool runSaveStep(const std::function<bool()>& work, DoneMessage done)
{
    return runTold(work, done, showSaveDone, showSaveError);
}

bool runDeleteStep(const std::function<bool()>& work, DoneMessage done)
{
    return runTold(work, done, showDeleteDone, showDeleteError);
}

bool runCancelStep(const std::function<bool()>& work, DoneMessage done)
{
    return runTold(work, done, showCancelDone, showCancelError);
}

void commitPendingWork(db::Transaction& tr)
{
    // With no active transaction there is nothing to commit, so a window may call this whether or
    // not it wrote anything.
    if (!tr.isActive())
        return;
    try {
        db::commitOrRollBack(tr);
    } catch (const std::exception& e) {
        // The failure is told here and goes no further; the caller gets no sign of it.
        showSaveError(shownErrorText(e));
    }
}

} // namespace core
