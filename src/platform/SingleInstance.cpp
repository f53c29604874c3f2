#include "platform/SingleInstance.h"

namespace abarrix::platform {

SingleInstance::SingleInstance(const QString& lockFile) : m_lock(lockFile)
{
    // Never stale by age: a lock is stale only when the program that wrote it has ended.
    m_lock.setStaleLockTime(0);
}

SingleInstance::Result SingleInstance::tryAcquire()
{
    if (m_lock.tryLock(0))
        return Result::Acquired;
    return m_lock.error() == QLockFile::LockFailedError ? Result::HeldElsewhere : Result::Failed;
}

}  // namespace abarrix::platform
