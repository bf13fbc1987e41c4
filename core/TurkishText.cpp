#include "core/TurkishText.h"

#include "platform/TurkishText.h"

namespace core {

QString TrUpperCase(const QString& text)
{
    // One rule for the whole suite: the edit controls below the core use it too.
    return turkish::upper(text);
}

QString CommaToPoint(const QString& text)
{
    QString result = text;
    return result.replace(u',', u'.');
}

} // namespace core
