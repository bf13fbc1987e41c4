#pragma once
// One running copy of a program per user: a lock file stands in for a named mutex. The lock
// is held until the object goes (or the process ends); a lock left by a process that died
// is taken over.
#include <QLockFile>
#include <QString>
#include <memory>

namespace platform {

class SingleInstance
{
public:
    // The lock file of the name in the user's runtime folder (else the temporary folder).
    static QString lockPathFor(const QString& name);

    explicit SingleInstance(const QString& lockPath);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process now holds the lock; false when another live process does.
    bool acquire();
    bool held() const;

private:
    std::unique_ptr<QLockFile> lock_;
};

} // namespace platform
