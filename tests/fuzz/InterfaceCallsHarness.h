// Fuzz harness of the C interface: a byte string read as a sequence of
// export calls (CLUS_Init, CLUS_SetParameter with any integers,
// CLUS_AddContent and CLUS_AddFile with any text and signature,
// CLUS_GetLatestResult, CLUS_CleanData, CLUS_Exit, CLUS_GetLastErrMsg,
// strlwr, strupr) in a private working directory that holds a lexicon.
//
// A small model follows the calls and checks what a caller can see: the
// result of every call, the last-error text and the log entry of every
// failure the interface reports, the stored limits, whether the library is
// initialised, and every result file, which must read back exactly (see
// ResultFileCheck.h), list at most nMaxClus clusters of at most nMaxDoc
// documents, name only signatures that were added since the last clean, and
// come out byte for byte the same when asked for twice without a change.
//
// Each input starts from the same state: lexicon loaded, no documents, no
// clusters, limits 2000, empty last-error text.
#ifndef KELVO_TESTS_FUZZ_INTERFACECALLSHARNESS_H_
#define KELVO_TESTS_FUZZ_INTERFACECALLSHARNESS_H_

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "KelvoCluster.h"
#include "fuzz/FixedLexicon.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ResultFileCheck.h"
#include "fuzz/WordListLoadHarness.h"
#include "interface/GlobalState.h"

namespace kelvo_fuzz {

inline bool DefaultLexiconPresent() {
  return kelvo_test::LexiconPresent(kelvo_test::DefaultLexiconDir());
}

// Writes the lexicon triple of FixedWords() into `dir`, with a few stop
// words and words of the other classes.
inline void WriteFixedLexicon(const std::string& dir) {
  KELVO_FUZZ_CHECK(FixedTrie().Save((dir + "/" + kelvo::kTrieFileName).c_str()));
  kelvo_test::WriteFile(dir + "/" + kelvo::kWordListFileName, FixedWordListFile());
  const size_t n = FixedWords().size();
  std::vector<int32_t> table = {0, static_cast<int32_t>(n), 0};
  for (size_t i = 0; i <= n; ++i) table.push_back(i == n ? 0 : static_cast<int32_t>(i % 6));
  kelvo_test::WriteFile(dir + "/" + kelvo::kClassFileName,
                        std::string(reinterpret_cast<const char*>(table.data()), 4 * table.size()));
}

// A private working directory with a lexicon, entered for the session's
// lifetime; the library is released and the directory removed at its end.
class InterfaceSession {
 public:
  // The default lexicon (linked) when `useDefault`, else the fixed one.
  explicit InterfaceSession(bool useDefault) {
    if (useDefault) {
      workdir_.LinkDefaultLexicon();
    } else {
      WriteFixedLexicon(workdir_.path());
    }
  }
  ~InterfaceSession() { CLUS_Exit(); }  // before the directory goes
  InterfaceSession(const InterfaceSession&) = delete;
  InterfaceSession& operator=(const InterfaceSession&) = delete;

 private:
  kelvo_test::TempWorkdir workdir_;
};

// The operations an input is read as.
enum class Operation : uint8_t {
  kInit,             // CLUS_Init
  kSetParameter,     // CLUS_SetParameter with any integers
  kAddShortContent,  // CLUS_AddContent with a short text of the input's bytes
  kAddLongContent,   // CLUS_AddContent with a long text of a repeated piece
  kAddFile,          // CLUS_AddFile
  kGetResult,        // CLUS_GetLatestResult
  kCleanData,        // CLUS_CleanData
  kExit,             // CLUS_Exit
  kCaseChange,       // strlwr or strupr
  kSmallLimits,      // CLUS_SetParameter with limits 1 to 4
};

namespace calls_detail {

// The message of the log's one entry, without its 22-byte time prefix.
inline std::string LogText() {
  const std::string log = kelvo_test::ReadFile("KelvoCluster.log");
  return log.size() >= 22 ? log.substr(22) : std::string();
}

inline std::string LastError() {
  const char* text = CLUS_GetLastErrMsg();
  KELVO_FUZZ_CHECK(text != nullptr);
  const size_t n = std::strlen(text);
  KELVO_FUZZ_CHECK(n < kelvo::kMessageSize);
  return std::string(text, n);
}

// An interface failure: its text (cut to 9999 bytes) in both channels.
inline void ExpectReported(const std::string& message) {
  const std::string cut = message.substr(0, kelvo::kMessageSize - 1);
  KELVO_FUZZ_CHECK(LastError() == cut);
  KELVO_FUZZ_CHECK(LogText() == cut);
}

// A signature as the input chooses it: absent, empty, raw bytes, a number,
// a small number (so that signatures repeat), or a long run of one byte.
struct Signature {
  bool absent = false;
  std::string text;
  const char* get() const { return absent ? nullptr : text.c_str(); }
  std::string shown() const { return absent ? "(null)" : text; }
};

inline Signature ReadSignature(ByteReader& in) {
  Signature s;
  switch (in.U8() % 6) {
    case 0:
      s.absent = true;
      break;
    case 1:
      break;
    case 2:
      s.text = CutAtNul(in.Bytes(in.U8() % 24));
      break;
    case 3:
      s.text = std::to_string(in.I32());
      break;
    case 4:
      s.text = std::to_string(in.U8() % 8);
      break;
    default: {
      const size_t n = in.U16() % 12000 + 1;
      const uint8_t b = in.U8();
      s.text.assign(n, b == 0 ? 'x' : static_cast<char>(b));
    }
  }
  return s;
}

// `piece` repeated and cut to `length` bytes.
inline std::string Repeat(std::string piece, size_t length) {
  if (piece.empty()) piece = "\xD6\xD0\xB9\xFA";
  std::string text;
  text.reserve(length);
  while (text.size() < length) text += piece;
  text.resize(length);
  return text;
}

}  // namespace calls_detail

// Returns the library to the state every input starts from.
inline void PrepareLibrary() {
  if (!kelvo::LibraryReady()) KELVO_FUZZ_CHECK(CLUS_Init());
  CLUS_CleanData();
  kelvo::GlobalState& g = kelvo::Globals();
  g.nMaxClus = 2000;
  g.nMaxDoc = 2000;
  g.szLastErrMsg[0] = '\0';
  g.mainEngine.setMaxClus(2000);
  g.mainEngine.setMaxDoc(2000);
  std::error_code ec;
  for (const char* name : {"doc.txt", "empty.txt", "r.xml"}) std::filesystem::remove(name, ec);
}

// The fuzz entry; a session must be open.
inline void FuzzInterfaceCalls(const uint8_t* data, size_t size) {
  using namespace calls_detail;
  PrepareLibrary();
  ByteReader in(data, size);
  bool ready = true;
  int32_t maxClus = 2000, maxDoc = 2000, engineClus = 2000, engineDoc = 2000;
  std::set<std::string> signatures;  // signed documents since the last clean
  std::string lastResult;            // the previous result file, while nothing changed
  bool unchanged = false;
  int inits = 0, results = 0;
  size_t budget = 400000;  // bytes of text an input may add

  // A document added with `sig` when the call says it was.
  auto added = [&](bool ok, const Signature& sig) {
    if (ok && !sig.absent && !sig.text.empty()) signatures.insert(sig.text);
  };

  for (int op = 0; op < 48 && !in.empty(); ++op) {
    // A byte modulo 16 picks the call: 0 to 9 the ten operations in their
    // order, the other six repeat the cheap ones, so that the costly
    // CLUS_Init and CLUS_Exit come less often. The saved inputs rely on
    // this table: keep it.
    static constexpr Operation kCalls[16] = {Operation::kInit,
                                             Operation::kSetParameter,
                                             Operation::kAddShortContent,
                                             Operation::kAddLongContent,
                                             Operation::kAddFile,
                                             Operation::kGetResult,
                                             Operation::kCleanData,
                                             Operation::kExit,
                                             Operation::kCaseChange,
                                             Operation::kSmallLimits,
                                             Operation::kAddShortContent,
                                             Operation::kAddShortContent,
                                             Operation::kAddLongContent,
                                             Operation::kAddFile,
                                             Operation::kGetResult,
                                             Operation::kSmallLimits};
    const Operation code = kCalls[in.U8() % 16];
    if (code != Operation::kGetResult && code != Operation::kCaseChange) unchanged = false;
    switch (code) {
      case Operation::kInit: {  // CLUS_Init; it reloads the lexicon, so only a few times
        if (++inits > 2) break;
        KELVO_FUZZ_CHECK(CLUS_Init());
        KELVO_FUZZ_CHECK(LastError().empty());
        KELVO_FUZZ_CHECK(LogText() == "KelvoCluster init success!");
        ready = true;
        break;
      }
      case Operation::kSetParameter: {  // CLUS_SetParameter with any integers
        const int32_t clus = in.I32(), doc = in.I32();
        const bool ok = CLUS_SetParameter(clus, doc);
        KELVO_FUZZ_CHECK(ok == (clus > 0 && doc > 0));
        if (clus <= 0) {
          ExpectReported("parameter nMaxClus is not big than zero!");
        } else if (doc <= 0) {
          ExpectReported("parameter nMaxDoc is not big than zero!");
        } else {
          maxClus = clus;
          maxDoc = doc;
          // A value above 2000 becomes the engine's limit; others leave it.
          if (clus > 2000) engineClus = clus;
          if (doc > 2000) engineDoc = doc;
        }
        const kelvo::GlobalState& g = kelvo::Globals();
        KELVO_FUZZ_CHECK(g.nMaxClus == maxClus && g.nMaxDoc == maxDoc);
        KELVO_FUZZ_CHECK(g.mainEngine.maxClus() == engineClus);
        KELVO_FUZZ_CHECK(g.mainEngine.maxDoc() == engineDoc);
        KELVO_FUZZ_CHECK(g.scratchEngine.maxClus() == 2000 && g.scratchEngine.maxDoc() == 2000);
        break;
      }
      case Operation::kAddShortContent:
      case Operation::kAddLongContent: {  // CLUS_AddContent: a short text, or a long repeated one
        std::string text;
        bool absentText = false;
        if (code == Operation::kAddShortContent) {
          const uint8_t n = in.U8();
          absentText = n == 255;
          text = CutAtNul(in.Bytes(n));
        } else {
          const std::string piece = CutAtNul(in.Bytes(in.U8() % 32 + 1));
          const uint8_t pick = in.U8() % 8;
          const size_t length = pick == 0   ? 720001
                                : pick == 1 ? 1000
                                : pick == 2 ? 999
                                            : in.U16() % 60000;
          if (length != 720001 && length > budget) break;
          if (length != 720001) budget -= length;
          text = Repeat(piece, length);
        }
        const Signature sig = ReadSignature(in);
        const std::string errorBefore = LastError();
        const bool ok = CLUS_AddContent(absentText ? nullptr : text.c_str(), sig.get());
        if (absentText) {
          KELVO_FUZZ_CHECK(!ok);
          ExpectReported("sText is null!");
        } else if (!ready) {
          KELVO_FUZZ_CHECK(!ok);
        } else if (text.size() > 720000) {
          KELVO_FUZZ_CHECK(!ok);
          ExpectReported("the content of " + sig.shown() + " is too huge!");
        } else if (sig.absent) {
          KELVO_FUZZ_CHECK(!ok);
          KELVO_FUZZ_CHECK(LastError() == errorBefore);
          KELVO_FUZZ_CHECK(LogText() == "signature is null!");
        } else {
          KELVO_FUZZ_CHECK(ok);
          KELVO_FUZZ_CHECK(LastError() == errorBefore);
        }
        added(ok, sig);
        break;
      }
      case Operation::kAddFile: {  // CLUS_AddFile: a file of any bytes, a missing one, no name, a
                                   // folder
        const uint8_t kind = in.U8() % 5;
        std::string content;
        const char* name = nullptr;
        switch (kind) {
          case 0:
            content = in.Bytes(in.U8());
            kelvo_test::WriteFile("doc.txt", content);
            name = "doc.txt";
            break;
          case 1:
            name = "missing.txt";
            break;
          case 2:
            name = nullptr;
            break;
          case 3:
            name = ".";
            break;
          default:
            kelvo_test::WriteFile("empty.txt", "");
            name = "empty.txt";
            break;
        }
        const Signature sig = ReadSignature(in);
        const std::string errorBefore = LastError();
        const std::string logBefore = kelvo_test::ReadFile("KelvoCluster.log");
        const bool ok = CLUS_AddFile(name, sig.get());
        if (name == nullptr) {
          KELVO_FUZZ_CHECK(!ok);
          KELVO_FUZZ_CHECK(LastError() == errorBefore);
          KELVO_FUZZ_CHECK(kelvo_test::ReadFile("KelvoCluster.log") == logBefore);
        } else if (!ready) {
          KELVO_FUZZ_CHECK(!ok);
        } else if (kind == 1 || kind == 3) {
          KELVO_FUZZ_CHECK(!ok);
          ExpectReported(std::string("file ") + name + " open failed!");
        } else {
          KELVO_FUZZ_CHECK(ok == !sig.absent);
        }
        added(ok, sig);
        break;
      }
      case Operation::kGetResult: {  // CLUS_GetLatestResult to a good, empty, absent or unusable
                                     // name
        if (++results > 6) break;
        const uint8_t kind = in.U8() % 5;
        const char* names[] = {"r.xml", "", nullptr, "no/such/dir/r.xml", "."};
        const char* name = names[kind];
        const bool ok = CLUS_GetLatestResult(name);
        if (!ready) {
          KELVO_FUZZ_CHECK(!ok);
        } else if (kind == 1 || kind == 2) {
          KELVO_FUZZ_CHECK(!ok);
          ExpectReported("result filename if empty!");
        } else if (kind == 3 || kind == 4) {
          KELVO_FUZZ_CHECK(!ok);
          ExpectReported(std::string("result file ") + name + " open failed!");
        } else {
          KELVO_FUZZ_CHECK(ok);
          const std::string bytes = kelvo_test::ReadFile("r.xml");
          ResultFile result;
          std::string error;
          if (!ParseResultFile(bytes, &result, &error)) {
            std::fprintf(stderr, "bad result file (%s):\n%s\n", error.c_str(), bytes.c_str());
            KELVO_FUZZ_CHECK(!"result file reads back");
          }
          KELVO_FUZZ_CHECK(result.clusnum <= maxClus);
          for (const ResultCluster& c : result.clusters) {
            KELVO_FUZZ_CHECK(static_cast<long>(c.docs.size()) <= maxDoc);
            for (const std::string& doc : c.docs) KELVO_FUZZ_CHECK(signatures.count(doc) == 1);
          }
          if (unchanged) KELVO_FUZZ_CHECK(bytes == lastResult);
          lastResult = bytes;
          unchanged = true;
        }
        break;
      }
      case Operation::kCleanData:
        CLUS_CleanData();
        if (ready) KELVO_FUZZ_CHECK(LogText() == "KelvoCluster data reset!");
        signatures.clear();
        break;
      case Operation::kExit:  // everything is released, clusters too
        CLUS_Exit();
        ready = false;
        signatures.clear();
        break;
      case Operation::kCaseChange: {  // strlwr / strupr on any bytes change ASCII letters only
        std::string text = CutAtNul(in.Bytes(in.U8() % 64));
        std::string copy = text;
        const bool lower = (in.U8() & 1) != 0;
        char* result = lower ? strlwr(copy.data()) : strupr(copy.data());
        KELVO_FUZZ_CHECK(result == copy.data());
        for (size_t i = 0; i < text.size(); ++i) {
          char want = text[i];
          if (lower && want >= 'A' && want <= 'Z') want = static_cast<char>(want - 'A' + 'a');
          if (!lower && want >= 'a' && want <= 'z') want = static_cast<char>(want - 'a' + 'A');
          KELVO_FUZZ_CHECK(copy[i] == want);
        }
        LastError();
        break;
      }
      case Operation::kSmallLimits:  // CLUS_SetParameter with small values, so limits bite
        unchanged = false;
        {
          const int32_t clus = in.U8() % 4 + 1, doc = in.U8() % 4 + 1;
          KELVO_FUZZ_CHECK(CLUS_SetParameter(clus, doc));
          maxClus = clus;
          maxDoc = doc;
        }
        break;
    }
    KELVO_FUZZ_CHECK(kelvo::LibraryReady() == ready);
  }
  // Texts still condensed on worker threads reach the main engine inside
  // this input, so no allocation of one input is freed in the next.
  kelvo::Globals().intake.Drain();
}

}  // namespace kelvo_fuzz

#endif  // KELVO_TESTS_FUZZ_INTERFACECALLSHARNESS_H_
