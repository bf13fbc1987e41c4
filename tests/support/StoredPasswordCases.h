#pragma once
// The forms a stored PRGUSER.PS takes (NULL, empty, a plain value left by an older program, a
// hash) against what is typed at a login: one table that the main program's login and the
// administration program's login are both run through.
#include "core/PasswordHash.h"

#include <QString>
#include <QVariant>
#include <vector>

enum class StoredForm { Null, Empty, Plain, Hashed, OtherHash };

struct StoredPasswordCase
{
    const char* name;
    StoredForm stored;
    const char* typed; // as typed: the login upper-cases it
    bool accepted;
};

// The plain value and the password behind the hash.
inline const QString kPlainPassword = QStringLiteral("ESKİ");
inline const QString kHashedPassword = QStringLiteral("GİZLİ");

inline const std::vector<StoredPasswordCase>& storedPasswordCases()
{
    static const std::vector<StoredPasswordCase> cases{
        {"null, nothing typed", StoredForm::Null, "", false},
        {"null, a password typed", StoredForm::Null, "gizli", false},
        {"empty, nothing typed", StoredForm::Empty, "", false},
        {"empty, a password typed", StoredForm::Empty, "gizli", false},
        {"plain, its password", StoredForm::Plain, "eski", true},
        {"plain, dotless i", StoredForm::Plain, "ESKI", false},
        {"plain, nothing typed", StoredForm::Plain, "", false},
        {"hashed, its password", StoredForm::Hashed, "gizli", true},
        {"hashed, another", StoredForm::Hashed, "yanlış", false},
        {"hashed, nothing typed", StoredForm::Hashed, "", false},
        // A hash of another form is not a plain password, not even typed as it is stored.
        {"another hash form, typed as stored", StoredForm::OtherHash, "$6$tuz$özet", false},
    };
    return cases;
}

// The value to store for a form (bound as a parameter: an invalid variant is NULL).
inline QVariant storedPasswordValue(StoredForm form)
{
    switch (form) {
    case StoredForm::Null:
        return QVariant();
    case StoredForm::Empty:
        return QStringLiteral("");
    case StoredForm::Plain:
        return kPlainPassword;
    case StoredForm::OtherHash:
        return QStringLiteral("$6$TUZ$ÖZET");
    case StoredForm::Hashed: {
        static const QString hashed = PasswordHash::hash(kHashedPassword); // hashing is slow
        return hashed;
    }
    }
    return QVariant();
}
