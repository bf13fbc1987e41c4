#include "TurkishText.h"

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
    const int index = alphabet().indexOf(u);
    return index >= 0 ? 'A' + index : 0x100 + u.unicode();
}

} // namespace

QChar upper(QChar c)
{
    if (c == QLatin1Char('i'))
        return QChar(0x0130);
    if (c == QChar(0x0131))
        return QLatin1Char('I');
    // Only letters of the Latin blocks: the micro sign's capital is Greek and
    // has no byte in the Turkish code page.
    if (c.unicode() < 0x0180 && c != QChar(0x00B5))
        return c.toUpper();
    return c;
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
    const int n = qMin(a.size(), b.size());
    for (int i = 0; i < n; ++i) {
        const int d = weight(a[i]) - weight(b[i]);
        if (d != 0)
            return d;
    }
    return a.size() - b.size();
}

} // namespace turkish
