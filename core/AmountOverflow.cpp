#include "core/AmountOverflow.h"

#include "core/MsgBox.h"

#include <stdexcept>

QString amountOverflowMessage(const QString& fieldLabel)
{
    return QStringLiteral("\"%1\" ALANINA GİRDİĞİNİZ DEĞERLE TUTAR YA DA BELGE TOPLAMI "
                          "HESAPLANAMAYACAK KADAR BÜYÜK OLUYOR.\rDEĞER ALINMADI.")
        .arg(fieldLabel);
}

QString totalsOverflowMessage()
{
    return QStringLiteral("BELGENİN TUTARLARI HESAPLANAMAYACAK KADAR BÜYÜK.\r"
                          "KAYIT YAPILAMAZ, LÜTFEN MİKTAR VE FİYATLARI KONTROL EDİNİZ.");
}

bool refuseAmountOverflow(const QString& fieldLabel, const std::function<void()>& change,
                          const std::function<void()>& undo)
{
    try {
        change();
        return true;
    } catch (const std::overflow_error&) {
        undo();
    }
    ShowMsgBox(amountOverflowMessage(fieldLabel), QStringLiteral("DİKKAT"));
    return false;
}
