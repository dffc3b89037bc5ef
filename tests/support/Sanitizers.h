// Which sanitizer runtime a test binary is built with, for the few tests a
// runtime cannot take part in (a fork with threads running, address-space
// limits): KELVO_ADDRESS_SANITIZER and KELVO_THREAD_SANITIZER are 1 when so.
#ifndef KELVO_TESTS_SUPPORT_SANITIZERS_H_
#define KELVO_TESTS_SUPPORT_SANITIZERS_H_

#if defined(__SANITIZE_ADDRESS__)
#define KELVO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVO_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define KELVO_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KELVO_THREAD_SANITIZER 1
#endif
#endif

#endif  // KELVO_TESTS_SUPPORT_SANITIZERS_H_
