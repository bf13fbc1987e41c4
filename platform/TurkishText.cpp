#include "TurkishText.h"
#include "db/IntCount.h"

namespace turkish {

namespace {

const QString& alphabet()
{
    static const QString letters = QStringLiteral("ABCÇDEFGĞHIİJKLMNOÖPQRSŞTUÜVWXYZ");
    return letters;
}

// Signs and digits keep their code and sort before letters; anything outside
// the alphabet sorts after it by code.
int weight(QChar c)
{
    const QChar u = upper(c);
    if (u.unicode() < 'A')
        return u.unicode();
    const qsizetype index = alphabet().indexOf(u);
    return index >= 0 ? 'A' + counts::asInt(index) : 0x100 + u.unicode();
}

} // namespace

QChar upper(QChar c)
{
    const char16_t u = c.unicode();
    if (u == 'i')
        return QChar(0x0130);
    if (u >= 'a' && u <= 'z')
        return QChar(u - 'a' + 'A');
    switch (u) {
    case 0x0131: // ı
        return QLatin1Char('I');
    case 0x00E7: // ç
        return QChar(0x00C7);
    case 0x011F: // ğ
        return QChar(0x011E);
    case 0x00F6: // ö
        return QChar(0x00D6);
    case 0x015F: // ş
        return QChar(0x015E);
    case 0x00FC: // ü
        return QChar(0x00DC);
    default:
        return c;
    }
}

QString upper(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        c = upper(c);
    return result;
}

int compare(const QString& a, const QString& b)
{
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int d = weight(a[i]) - weight(b[i]);
        if (d != 0)
            return d;
    }
    // The shorter text first; only the sign is meant.
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

} // namespace turkish
