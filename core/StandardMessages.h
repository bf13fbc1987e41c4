#pragma once
// The standard outcome messages of every save and delete in the suite, and the words of an
// error, so each window says them the same way.
#include <QString>

#include <exception>
#include <functional>
#include <type_traits>

namespace db {
class Transaction;
}

namespace core {

// The done texts themselves, for a window that shows them in its status line.
QString saveDoneText();   // "KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"
QString deleteDoneText(); // "SİLME İŞLEMİ BAŞARIYLA TAMAMLANDI"

void showSaveDone(); // "KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI" under "Tebrikler"
void showSaveError(const QString& error); // "KAYIT İŞLEMİNDE HATA :" and the text, "Dikkat"
void showDeleteDone(); // "SİLME İŞLEMİ BAŞARIYLA TAMAMLANDI" under "Tebrikler"
void showDeleteError(const QString& error); // "SİLME İŞLEMİNDE HATA :" and the text, "Dikkat"
void showCancelDone(); // "İPTAL İŞLEMİ BAŞARIYLA TAMAMLANDI" under "Tebrikler"
void showCancelError(const QString& error); // "İPTAL İŞLEMİNDE HATA :" and the text, "Dikkat"
// The one way an error is told: "Hata :" and its text. The words themselves, for a box with a
// caption or kind of its own or a text that goes on.
QString errorMessage(const QString& text);
// "Hata :" and the text under "Dikkat".
void showError(const QString& text);
// An error's text as the clerk reads it: an amount too large for the decimal type is
// "TUTARLAR HESAPLANAMAYACAK KADAR BÜYÜK."; otherwise errorText (the engine's message of a
// database error, else what the exception says).
QString shownErrorText(const std::exception& e);
// "Hata :" and the error's text as shownErrorText gives it, under "Dikkat"; a refusal
// (core::RefusalError) is told as showRefusal tells it. Every error box of a window that tells a
// caught exception goes through here.
void showError(const std::exception& e);
// Closing with changes not saved: "    Kaydetmek istermisiniz ?   " under "Değişiklikler
// kaydedilmedi", Yes and No. True when the clerk wants them saved.
bool askSaveChanges();

// Whether a successful run says so; some windows show only their refreshed rows.
enum class DoneMessage { Show, Skip };

// Run a save or a delete and tell its outcome. The work commits or rolls back its own
// transaction; whatever it throws is caught and told, a refusal under its own caption, so no
// failure ends the program. Work that returns a bool may stop on its own by returning false
// (it has told the user why): then no message follows. Returns whether the work finished.
bool runSaveStep(const std::function<bool()>& work, DoneMessage done);
bool runDeleteStep(const std::function<bool()>& work, DoneMessage done);
// A cancellation (of a collection, of a delivery) is told in its own words.
bool runCancelStep(const std::function<bool()>& work, DoneMessage done);

// Commits what a window leaves written in `tr` when its work ends. A failing commit is told as
// the save's error and the rest is rolled back, so nothing half-written stays pending.
void commitPendingWork(db::Transaction& tr);

} // namespace core

namespace outcome_detail {
template <class Work> std::function<bool()> asStep(Work& work)
{
    if constexpr (std::is_same_v<std::invoke_result_t<Work&>, bool>)
        return [&work] { return work(); };
    else
        return [&work] {
            work();
            return true;
        };
}
} // namespace outcome_detail

namespace core {

template <class Work> bool runSave(Work&& work, DoneMessage done = DoneMessage::Show)
{
    return runSaveStep(outcome_detail::asStep(work), done);
}

template <class Work> bool runDelete(Work&& work, DoneMessage done = DoneMessage::Show)
{
    return runDeleteStep(outcome_detail::asStep(work), done);
}

template <class Work> bool runCancel(Work&& work, DoneMessage done = DoneMessage::Show)
{
    return runCancelStep(outcome_detail::asStep(work), done);
}

} // namespace core
