#pragma once

#include <QLockFile>
#include <QString>

namespace abarrix::platform {

// One running copy of the program per data root: a lock file held for the life of the object.
class SingleInstance {
public:
    enum class Result { Acquired, HeldElsewhere, Failed };

    explicit SingleInstance(const QString& lockFile);
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock without waiting. A lock left behind by a program that has ended is taken
    // over; Failed means the lock file cannot be written at all.
    Result tryAcquire();

private:
    QLockFile m_lock;
};

}  // namespace abarrix::platform
