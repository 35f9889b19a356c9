/*
 * Implements the recursive lock on a heap-held pthread mutex, which keeps pthread types out of the
 * header. The constructor must set the recursive type before the mutex is created from the
 * attributes. ScopedLock ties a lock to a scope, and its destructor takes the unlock path that
 * cannot throw, so it can run during stack unwinding.
 */
#include "zvlMutex.h"

#include "zvlAssert.h"

#include <pthread.h>

namespace zvl {

class MutexImpl
{
public:
    pthread_mutex_t m_mutex;
};

Mutex::Mutex()
    : m_impl(new MutexImpl)
{
    pthread_mutexattr_t attr;
    int errCode = pthread_mutexattr_init(&attr);
    ZVL_ASSERT(errCode == 0);
    errCode = pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    ZVL_ASSERT(errCode == 0);
    errCode = pthread_mutex_init(&m_impl->m_mutex, &attr);
    ZVL_ASSERT(errCode == 0);
    // The mutex does not depend on the attributes once it is initialised.
    errCode = pthread_mutexattr_destroy(&attr);
    ZVL_ASSERT(errCode == 0);
}

Mutex::~Mutex()
{
    const int errCode = pthread_mutex_destroy(&m_impl->m_mutex);
    ZVL_ASSERT_NOTHROW(errCode == 0);
    delete m_impl;
    m_impl = nullptr;
}

void Mutex::lock()
{
    const int errCode = pthread_mutex_lock(&m_impl->m_mutex);
    ZVL_ASSERT(errCode == 0);
}

void Mutex::unlock()
{
    const int errCode = pthread_mutex_unlock(&m_impl->m_mutex);
    ZVL_ASSERT(errCode == 0);
}

void Mutex::unlockNoThrow() noexcept
{
    const int errCode = pthread_mutex_unlock(&m_impl->m_mutex);
    ZVL_ASSERT_NOTHROW(errCode == 0);
}

Mutex::ScopedLock::ScopedLock(Mutex& mutex)
    : m_mutex(&mutex)
{
    m_mutex->lock();
}

Mutex::ScopedLock::~ScopedLock()
{
    m_mutex->unlockNoThrow();
}

} // namespace zvl
