#include "core/TurkishText.h"

QString TrUpperCase(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            c = QChar(u == u'i' ? u'İ' : char16_t(u - u'a' + u'A'));
        else if (u == u'ı')
            c = QChar(u'I');
        else if (u == u'ç')
            c = QChar(u'Ç');
        else if (u == u'ğ')
            c = QChar(u'Ğ');
        else if (u == u'ö')
            c = QChar(u'Ö');
        else if (u == u'ş')
            c = QChar(u'Ş');
        else if (u == u'ü')
            c = QChar(u'Ü');
    }
    return result;
}

QString CommaToPoint(const QString& text)
{
    QString result = text;
    return result.replace(u',', u'.');
}
