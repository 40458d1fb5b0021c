#pragma once

// Qt hands an event posted from a worker thread to the receiving thread
// under a lock of its own, which ThreadSanitizer cannot see when Qt is not
// built for it. Marking the event where it is posted and where it is
// received tells ThreadSanitizer what the lock already guarantees: what the
// worker wrote before posting is seen by the receiver. Other builds compile
// nothing.

#include <QEvent>

#if defined(__SANITIZE_THREAD__)
#define QEV_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QEV_THREAD_SANITIZER 1
#endif
#endif

#ifdef QEV_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

inline void markPosted([[maybe_unused]] QEvent *event)
{
#ifdef QEV_THREAD_SANITIZER
    __tsan_release(event);
#endif
}

inline void markReceived([[maybe_unused]] QEvent *event)
{
#ifdef QEV_THREAD_SANITIZER
    __tsan_acquire(event);
#endif
}
