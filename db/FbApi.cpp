#include "FbApi.h"

#include "EngineSettings.h"
#include "ErrorText.h"

#include <ibase.h>

namespace fbapi {

Firebird::IMaster* master()
{
    // The installation's engine settings must be in place before the engine reads any.
    static Firebird::IMaster* m =
        (engine_settings::prepareEngine(), Firebird::fb_get_master_interface());
    return m;
}

Firebird::IUtil* util()
{
    return master()->getUtilInterface();
}

db::DbError toDbError(const Firebird::FbException& e, const QString& secret)
{
    char buffer[2048];
    util()->formatStatus(buffer, sizeof buffer, e.getStatus());
    QString text = QString::fromLocal8Bit(buffer).trimmed();
    if (!secret.isEmpty())
        text.replace(secret, QStringLiteral("***"));

    QVector<qint64> codes;
    db::SystemErrors systemErrors; // the operating system's numbers behind an I/O failure
    QString uniqueConstraint;
    bool takeName = false; // the first argument of a unique-key violation is its constraint
    // The two arguments of a foreign-key violation: its constraint, then the table checked.
    db::ForeignKeyNames foreignKey;
    int foreignKeyArgs = 0;
    const intptr_t* v = e.getStatus()->getErrors();
    while (v && *v != isc_arg_end) {
        const intptr_t kind = *v++;
        const intptr_t value = *v++;
        if (kind == isc_arg_gds) {
            codes << static_cast<qint64>(value);
            takeName = value == isc_unique_key_violation && uniqueConstraint.isEmpty();
            foreignKeyArgs = value == isc_foreign_key && foreignKey.constraint.isEmpty() ? 2 : 0;
            continue;
        }
        if (kind == isc_arg_unix || kind == isc_arg_win32) {
            (kind == isc_arg_unix ? systemErrors.posix : systemErrors.windows)
                << static_cast<qint64>(value);
            takeName = false;
            foreignKeyArgs = 0;
            continue;
        }
        QString argument;
        if (kind == isc_arg_cstring) {
            // A counted string: the length, then the text in one more slot.
            argument =
                QString::fromUtf8(reinterpret_cast<const char*>(*v), static_cast<int>(value));
            ++v;
        } else if (kind == isc_arg_string) {
            argument = QString::fromUtf8(reinterpret_cast<const char*>(value));
        }
        if (takeName)
            uniqueConstraint = argument;
        if (foreignKeyArgs == 2)
            foreignKey.constraint = argument;
        else if (foreignKeyArgs == 1)
            foreignKey.table = argument;
        if (foreignKeyArgs > 0)
            --foreignKeyArgs;
        takeName = false;
    }
    // The clerk reads the failure in Turkish where its codes name one; the engine's words stay
    // with the error as its detail.
    const QString told = db::engineErrorText(codes, systemErrors, text, foreignKey);
    return db::DbError(told.isEmpty() ? text : told, codes, uniqueConstraint, text, foreignKey);
}

} // namespace fbapi
