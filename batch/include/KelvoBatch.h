/*
 * KelvoBatch: the steps of a clustering run, one batch at a time, for runs
 * spread over several processes or machines. Each step's output is a byte
 * string (versioned, stamped with the lexicon's fingerprint) that another
 * process with the same lexicon reads:
 *
 *   1. KB_PartitionAdd: a document condensed and cut into word ids as the
 *      library adds it, packed into a partition; its token count returned.
 *   2. KB_BatchEnds: where the library's automatic builds end its batches,
 *      from the token counts alone.
 *   3. KB_BuildBatch: one batch built alone; its clusters before trimming,
 *      members as input number and hits.
 *   4. KB_FoldBatch: a batch's clusters merged, capped and trimmed into the
 *      kept list, in batch order, as the library merges its builds.
 *   5. KB_ListClusters, KB_PartitionWordIds, KB_LabelClusters: the listed
 *      clusters labelled where their members' word ids lie.
 *   6. KB_WriteLabelledResult: the result file, byte for byte the
 *      library's for the same documents.
 *
 * One state per process, as in the library: KB_Init reads the lexicon files
 * "Dict.pdat", "Dict.wordlist" and "stop.ung" of the current directory, and
 * builds write index block files there. Not thread-safe.
 */
#ifndef KELVO_BATCH_H_
#define KELVO_BATCH_H_

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#else
#include <stdbool.h>
#endif

#if defined(_WIN32)
#define KB_API __declspec(dllexport)
#else
#define KB_API __attribute__((visibility("default")))
#endif

/* The version of the byte formats; a string of another version is refused. */
#define KB_FORMAT_VERSION 1

/* The tokens of the library's automatic build: a batch ends with the
 * document that takes it beyond this many tokens. */
#define KB_DEFAULT_BATCH_TOKENS 50000000

/* A byte string made by this library; freed with KB_BytesFree. */
typedef struct KB_Bytes KB_Bytes;
KB_API const unsigned char* KB_BytesData(const KB_Bytes* bytes);
KB_API size_t KB_BytesSize(const KB_Bytes* bytes);
KB_API void KB_BytesFree(KB_Bytes* bytes);

/* Loads the lexicon of the current directory and empties the kept list.
 * False, with the reason in KB_GetLastErrMsg, when a file does not load. */
KB_API bool KB_Init(void);
/* Releases everything. */
KB_API void KB_Exit(void);
/* The reason of the last failure ("" when none). */
KB_API const char* KB_GetLastErrMsg(void);
/* The lexicon's fingerprint (0 before KB_Init). */
KB_API uint64_t KB_LexiconFingerprint(void);

/* The listing limits, as CLUS_SetParameter sets them (both positive). They
 * govern the kept list (a build keeps at least 2000 of each) and the
 * result file, and must be set before the first KB_FoldBatch. */
KB_API bool KB_SetParameter(int nMaxClus, int nMaxDoc);

/* An empty partition. */
KB_API KB_Bytes* KB_PartitionStart(void);
/* Appends one document (GB bytes, NUL-terminated; signature not empty):
 * condensed when the library would condense it, then cut into word ids.
 * Returns its token count, or -1 when the library would refuse it (it is
 * kept in the partition as refused, so numbers stay those of the input). */
KB_API int32_t KB_PartitionAdd(KB_Bytes* partition, const char* text, const char* signature);

/* Where the batches end: for `count` token counts (-1: refused, not part of
 * any batch), writes to ends[] the index one past each batch's last
 * document and returns the number of batches (the last ends at `count`
 * when any document is left). `batchTokens` < 1 means the default. */
KB_API int32_t KB_BatchEnds(const int32_t* tokenCounts, int32_t count, int32_t batchTokens,
                            int32_t* ends);

/* Builds one batch alone: documents [first[k], end[k]) of partition k for
 * k = 0..parts-1, in that order; number[k] is the input number of
 * partition k's document 0. Returns its clusters (before trimming; members
 * as input number and hits), or NULL with the reason set (also for a
 * signature that repeats within the batch). */
KB_API KB_Bytes* KB_BuildBatch(const unsigned char* const* partitions, const size_t* sizes,
                               const int32_t* first, const int32_t* end, const int32_t* number,
                               int32_t parts);

/* Merges a batch's clusters into the kept list; batches are folded in
 * their order. False, the kept list unchanged, when the bytes are not a
 * batch of this lexicon and these limits. */
KB_API bool KB_FoldBatch(const unsigned char* data, size_t size);
/* Empties the kept list. */
KB_API void KB_ResetFold(void);
/* How many clusters the result file lists. */
KB_API int32_t KB_ListedCount(void);
/* The listed clusters [first, first + count) with their members, for
 * KB_LabelClusters in any process; NULL when out of range. */
KB_API KB_Bytes* KB_ListClusters(int32_t first, int32_t count);
/* The input numbers of the members of listed clusters [first, first +
 * count), ascending and each once: writes up to `capacity` into numbers[]
 * and returns how many there are (-1 when out of range). */
KB_API int32_t KB_ListedNumbers(int32_t first, int32_t count, int32_t* numbers, int32_t capacity);
/* The word ids the library keeps for labelling of the documents numbered
 * numbers[0..count) of a partition whose document 0 is input number
 * `firstNumber`; NULL when one is not there. */
KB_API KB_Bytes* KB_PartitionWordIds(const unsigned char* partition, size_t size,
                                     int32_t firstNumber, const int32_t* numbers, int32_t count);
/* Labels listed clusters (KB_ListClusters) with their members' word ids
 * (strings of KB_PartitionWordIds); returns their result file entries, or
 * NULL. */
KB_API KB_Bytes* KB_LabelClusters(const unsigned char* data, size_t size,
                                  const unsigned char* const* wordIds, const size_t* sizes,
                                  int32_t count);
/* Writes the result file of the kept list from the entries of every listed
 * cluster (byte strings of KB_LabelClusters, in cluster order). False, with
 * the reason set, when one is missing or the file cannot be written. */
KB_API bool KB_WriteLabelledResult(const char* path, const unsigned char* const* entries,
                                   const size_t* sizes, int32_t count);

#ifdef __cplusplus
}
#endif

#endif /* KELVO_BATCH_H_ */
