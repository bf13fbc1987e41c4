#include "core/SafetyNet.h"

#include "core/AmountOverflow.h"
#include "core/MsgBox.h"
#include "core/ProgramEnd.h"
#include "db/AllConnections.h"
#include "db/DbError.h"
#include "db/ErrorText.h"

#include <stdexcept>

namespace {

void showError(const QString& text)
{
    ShowMsgBox(QStringLiteral("Hata :") + text, QStringLiteral("Dikkat"), 0, 0, MsgDlgType::Error);
}

} // namespace

void reportEscapedError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const DbError& e) {
        if (e.isConnectionLost())
            tellLostConnection(e);
        else
            showError(e.message());
    } catch (const std::overflow_error&) {
        showError(amountOutOfRangeText());
    } catch (const std::exception& e) {
        showError(errorText(e));
    } catch (...) {
        showError(QStringLiteral("BEKLENMEYEN BİR HATA OLUŞTU"));
    }
}

void tellLostConnection(const DbError& error)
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
        } catch (const DbError& again) {
            reason = again.message();
        }
    }
    endProgramInOrder();
}
