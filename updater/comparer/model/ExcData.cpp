/*
 * Builds the CREATE and ALTER statements of an exception, which differ only in their verb and
 * share the quoting of the message.
 */
#include "updater/comparer/model/ExcData.h"

namespace comparer {

QString TExcData::quotedMessage() const
{
    QString text = Message;
    // A quote inside an SQL literal is doubled: it's becomes 'it''s'.
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString TExcData::CreateText() const
{
    return QStringLiteral("CREATE EXCEPTION ") + FullName() + QLatin1Char(' ') + quotedMessage();
}

QString TExcData::AlterText() const
{
    return QStringLiteral("ALTER EXCEPTION ") + FullName() + QLatin1Char(' ') + quotedMessage();
}

} // namespace comparer
