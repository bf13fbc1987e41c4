#include "platform/TypedDate.h"

#include <QRegularExpression>

namespace platform {

QDate parseTypedDate(const QString& typed)
{
    QString text = typed.trimmed();
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    static const QRegularExpression digitsOnly(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4})$"));
    static const QRegularExpression separated(
        QStringLiteral("^(\\d{1,2})[./,-](\\d{1,2})[./,-](\\d{4})$"));
    // Eight digits, or day, month and a four-digit year between separators (. / , -, as the
    // box takes them while they are typed).
    QRegularExpressionMatch m = digitsOnly.match(text);
    if (!m.hasMatch())
        m = separated.match(text);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

} // namespace platform
