// Clang's thread-safety attributes under short names, so that the compiler
// checks which lock guards which state (-Wthread-safety). Other compilers
// see nothing. Used with the annotated Mutex of base/Mutex.h; the standard
// library's own mutex carries no attributes.
#ifndef KELVO_BASE_THREADANNOTATIONS_H_
#define KELVO_BASE_THREADANNOTATIONS_H_

#if defined(__clang__)
#define KELVO_THREAD_ATTRIBUTE(x) __attribute__((x))
#else
#define KELVO_THREAD_ATTRIBUTE(x)
#endif

#define CAPABILITY(x) KELVO_THREAD_ATTRIBUTE(capability(x))
#define SCOPED_CAPABILITY KELVO_THREAD_ATTRIBUTE(scoped_lockable)
#define GUARDED_BY(x) KELVO_THREAD_ATTRIBUTE(guarded_by(x))
#define PT_GUARDED_BY(x) KELVO_THREAD_ATTRIBUTE(pt_guarded_by(x))
#define REQUIRES(...) KELVO_THREAD_ATTRIBUTE(requires_capability(__VA_ARGS__))
#define EXCLUDES(...) KELVO_THREAD_ATTRIBUTE(locks_excluded(__VA_ARGS__))
#define ACQUIRE(...) KELVO_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define RELEASE(...) KELVO_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))
#define TRY_ACQUIRE(...) KELVO_THREAD_ATTRIBUTE(try_acquire_capability(__VA_ARGS__))
#define NO_THREAD_SAFETY_ANALYSIS KELVO_THREAD_ATTRIBUTE(no_thread_safety_analysis)

#endif  // KELVO_BASE_THREADANNOTATIONS_H_
