#include "FbApi.h"

namespace fbapi {

Firebird::IMaster* master()
{
    static Firebird::IMaster* m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil* util()
{
    return master()->getUtilInterface();
}

DbError toDbError(const Firebird::FbException& e, const QString& secret)
{
    char buffer[2048];
    util()->formatStatus(buffer, sizeof buffer, e.getStatus());
    QString text = QString::fromLocal8Bit(buffer).trimmed();
    if (!secret.isEmpty())
        text.replace(secret, QStringLiteral("***"));

    QVector<qint64> codes;
    const intptr_t* v = e.getStatus()->getErrors();
    while (v && *v != isc_arg_end) {
        const intptr_t kind = *v++;
        const intptr_t value = *v++;
        if (kind == isc_arg_gds)
            codes << static_cast<qint64>(value);
        else if (kind == isc_arg_cstring)
            ++v; // a counted string takes one more slot
    }
    return DbError(text, codes);
}

} // namespace fbapi
