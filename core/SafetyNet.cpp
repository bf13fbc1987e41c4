#include "core/SafetyNet.h"

#include "core/AmountOverflow.h"
#include "core/MsgBox.h"
#include "core/ProgramEnd.h"
#include "core/Refusal.h"
#include "core/StandardMessages.h"
#include "db/AllConnections.h"
#include "db/DbError.h"
#include "db/ErrorText.h"

#include <stdexcept>

namespace {

// An error no window caught: the standard words, in an error box.
void showEscapedError(const QString& text)
{
    core::ShowMsgBox(core::errorMessage(text), QStringLiteral("Dikkat"), 0, 0,
                     core::MsgDlgType::Error);
}

} // namespace

namespace core {

void reportEscapedError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const db::DbError& e) {
        if (e.isConnectionLost())
            tellLostConnection(e);
        else
            showEscapedError(e.message());
    } catch (const RefusalError& e) {
        // A refusal is no failure: its own words under its own caption, wherever it surfaced.
        showRefusal(e.refusal());
    } catch (const std::overflow_error&) {
        showEscapedError(amountOutOfRangeText());
    } catch (const std::exception& e) {
        showEscapedError(db::errorText(e));
    } catch (...) {
        showEscapedError(QStringLiteral("BEKLENMEYEN BİR HATA OLUŞTU"));
    }
}

void tellLostConnection(const db::DbError& error)
{
    // Every call on the lost connection fails while the question is open: one question.
    static bool telling = false;
    if (telling)
        return;
    telling = true;
    QString reason = error.message();
    for (;;) {
        if (ShowMsgBox(QStringLiteral("VERİTABANI BAĞLANTISI KOPTU :\r") + reason +
                           QStringLiteral("\r\rAYNI AYARLARLA YENİDEN BAĞLANILSIN MI ?"),
                       QStringLiteral("DİKKAT"), 0, 0, MsgDlgType::Confirmation,
                       MsgDlgButton::Yes | MsgDlgButton::No) != mrYes)
            break;
        try {
            allconnections::reattachAll();
            telling = false;
            return;
        } catch (const db::DbError& again) {
            reason = again.message();
        }
    }
    endProgramInOrder();
}

} // namespace core
