// The log file "KelvoCluster.log" in the working directory. It holds exactly
// one entry, the latest: a 22-byte local-time prefix "[YYYY-MM-DD hh:mm:ss] "
// followed by the message, no line end, written in binary mode.
#ifndef KELVO_INTERFACE_LOGMESSAGE_H_
#define KELVO_INTERFACE_LOGMESSAGE_H_

namespace kelvo {

// Recreates the log with one entry for `text`. Does nothing for a null text;
// a log that cannot be written is ignored.
void LogMessage(const char* text);

// Empties the last-error text.
void ClearLastError();

// Formats an interface failure into the last-error text (cut to fit its
// buffer) and logs it. The formats are the library's own texts.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void ReportFailure(const char* format, ...);

}  // namespace kelvo

#endif  // KELVO_INTERFACE_LOGMESSAGE_H_
