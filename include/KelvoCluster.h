/*
 * KelvoCluster: Chinese text clustering by recurring feature words and phrases.
 *
 * The library clusters GB2312 documents. A caller initialises it once, may
 * set two listing limits, adds documents one at a time (each with a signature
 * of its choosing that names the document in the result), and asks for the
 * latest result, which clusters everything added so far and writes an XML
 * file. The library reads its lexicon ("Dict.pdat", "Dict.wordlist",
 * "stop.ung") from the process's working directory and writes its log
 * ("KelvoCluster.log") and temporary index block files there too.
 *
 * The library keeps one global state per process and takes no lock on it:
 * calls must come one at a time. It does lock its working directory from
 * CLUS_Init to CLUS_Exit, so a second process there fails CLUS_Init. Every
 * text is a NUL-terminated byte string owned by the caller; the library keeps
 * no caller pointer beyond a call.
 *
 * Errors: every export that can fail returns false and never lets an
 * exception or a crash reach the caller. Its reason is in the last-error text
 * (CLUS_GetLastErrMsg) and the log, except for the lexicon and engine
 * messages that go to the log only. Running out of memory fails the call
 * with a "memory malloc failed ..." message; the library stays usable
 * (CLUS_CleanData, CLUS_Exit, CLUS_Init again). No call reports success for
 * a partial result: a document that is refused is reported by its call, and
 * a result that cannot be complete is not written.
 *
 * Inside, long texts are condensed and listed clusters labelled on worker
 * threads, and the feature selection of every build runs on threads of its
 * own: as many threads in all as the environment variable KELVO_THREADS
 * says when CLUS_Init reads it (a whole number from 1 to 256), else one per
 * core; 1 means none besides the caller's. Results, return values, last-error
 * texts and log entries are the same for every count. CLUS_AddContent may
 * return while its text is still being condensed; texts join the clusters in
 * the order of the calls, and every other export waits for them first. The
 * one difference: memory running out while such a text is condensed or added
 * is reported by the export running when it is found, and the text is then
 * not added. CLUS_Exit ends the worker threads; a build's threads end with
 * the build.
 */
#ifndef KELVOCLUSTER_H_
#define KELVOCLUSTER_H_

#ifdef __cplusplus
extern "C" {
#else
#include <stdbool.h>
#endif

#if defined(_WIN32)
/* KelvoCluster.dll exports the names listed in its module-definition file
 * (library/KelvoCluster.def); a call through the import library needs no
 * attribute. So the declarations below stay the same whether a program links
 * the DLL or the library's objects, and strlwr and strupr match the C run
 * time's own declarations in <string.h> exactly. */
#define KELVO_API
#else
#define KELVO_API __attribute__((visibility("default")))
#endif

/* Loads the lexicon into both engines. False when a lexicon file does not
 * load; the reason is in the log only. */
KELVO_API bool CLUS_Init(void);

/* Sets the most clusters listed in a result and the most documents listed
 * per cluster (both 2000 at first). False, with a last-error text, when
 * either is not positive; then nothing changes. */
KELVO_API bool CLUS_SetParameter(int nMaxClus, int nMaxDoc);

/* Reads a file whole (cut at its first NUL byte) and adds it as
 * CLUS_AddContent does. False when the name is null, the file cannot be read
 * or is no regular file (a pipe or device is refused without waiting), or it
 * is larger than the longest text (720000 bytes). */
KELVO_API bool CLUS_AddFile(const char *sFileName, const char *sSignature);

/* Adds one document. Texts of 1000 to 720000 bytes are condensed to their
 * heaviest feature names first; longer ones are refused. */
KELVO_API bool CLUS_AddContent(const char *sText, const char *sSignature);

/* Clusters everything added so far and writes the XML result to
 * sResultFile: GB2312, declared GB18030 when a text holds a character GB2312
 * lacks; bytes that are no such character are written as character
 * references, so the file is well-formed for any signature. The file is
 * written under a temporary name beside it and renamed over it when
 * complete. False when the file name is empty or cannot be opened, or the
 * batch could not be built whole (a block file of its index lost); the
 * previous file then stays. */
KELVO_API bool CLUS_GetLatestResult(const char *sResultFile);

/* Drops every document and every kept cluster; the lexicon stays loaded. */
KELVO_API void CLUS_CleanData(void);

/* Releases the lexicon and all data. CLUS_Init may be called again. */
KELVO_API void CLUS_Exit(void);

/* The text of the most recent failure reported by an export; never null,
 * owned by the library. */
KELVO_API const char *CLUS_GetLastErrMsg(void);

/* Convert ASCII letters in place (other bytes, GB2312 ones included, stay)
 * and return the same pointer; a null pointer is returned as it is. */
KELVO_API char *strlwr(char *text);
KELVO_API char *strupr(char *text);

#ifdef __cplusplus
}
#endif

#endif /* KELVOCLUSTER_H_ */
