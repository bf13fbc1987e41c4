/*
 * Turns a label printer's status code into the Turkish sentence the user reads; a code outside the
 * five failures, 0 for success included, falls to the unknown-error text, so it makes sense only
 * after a failed call.
 */
#include "platform/LabelPrinter.h"

namespace platform {

QString labelPrinterStatusText(int code)
{
    switch (code) {
    case LabelPrinterStatus::NotOpen:
        return QStringLiteral("Yazdırma işi açılmadan etiket gönderildi");
    case LabelPrinterStatus::OpenFailed:
        return QStringLiteral("Yazdırma işi oluşturulamadı");
    case LabelPrinterStatus::WriteFailed:
        return QStringLiteral("Etiketler yazıcıya yazılamadı");
    case LabelPrinterStatus::BadArgument:
        return QStringLiteral("Yazıcının alamayacağı bir değer verildi");
    case LabelPrinterStatus::TimedOut:
        return QStringLiteral("Yazıcı etiketleri zamanında almadı (kapalı ya da bağlı değil)");
    default:
        return QStringLiteral("Bilinmeyen yazıcı hatası");
    }
}

} // namespace platform
