// Trace lines for watching the program from outside (test drivers): with the
// environment variable KELVO_DEMO_TRACE set to 1, the platform layer writes
// one line per event of note to the standard error, "kelvo-demo: " followed
// by the event. Without it nothing is written.
#ifndef KELVO_DEMO_PLATFORM_TRACE_H_
#define KELVO_DEMO_PLATFORM_TRACE_H_

namespace platform {

// True when tracing is switched on (read once).
bool TraceEnabled();

// Writes one trace line (printf format, no line end needed) when enabled.
#if defined(__MINGW32__)
// MinGW's C++ run time formats as the GNU C library does (%zu included).
void Trace(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
#else
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
#endif

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_TRACE_H_
