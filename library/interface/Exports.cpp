// The ten exports of the library, a thin layer over the two engines. Each
// export that does work runs it inside the one guard of ExportGuard.h.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "KelvoCluster.h"
#include "interface/CondenseText.h"
#include "interface/ExportGuard.h"
#include "interface/GlobalState.h"
#include "interface/LogMessage.h"
#include "interface/ResultReport.h"
#include "lexicon/BinaryFile.h"

using kelvo::Globals;
using kelvo::LibraryReady;
using kelvo::LogMessage;
using kelvo::ReportFailure;

namespace {

// Exports that need the lexicon refuse to run without it.
bool RequireReady() {
  if (LibraryReady()) return true;
  ReportFailure("KelvoCluster is not initialised!");
  return false;
}

// Adds a text to the main engine; an engine refusal reaches the log only.
bool AddToMainEngine(const char* text, const char* signature) {
  kelvo::CParserCore& engine = Globals().mainEngine;
  if (engine.AddDocument(text, signature)) return true;
  LogMessage(engine.message());
  return false;
}

}  // namespace

extern "C" {

bool CLUS_Init(void) {
  return kelvo::Guarded(
      [] {
        kelvo::GlobalState& g = Globals();
        g.szLastErrMsg[0] = '\0';
        if (!g.mainEngine.Init()) {
          LogMessage(g.mainEngine.message());
          return false;
        }
        if (!g.scratchEngine.Init()) {
          LogMessage(g.scratchEngine.message());
          return false;
        }
        g.mainEngine.setTrackDocuments(true);
        LogMessage("KelvoCluster init success!");
        return true;
      },
      [] { ReportFailure("memory malloc failed when initialising!"); });
}

bool CLUS_SetParameter(int nMaxClus, int nMaxDoc) {
  kelvo::GlobalState& g = Globals();
  if (nMaxClus <= 0) {
    ReportFailure("parameter nMaxClus is not big than zero!");
    return false;
  }
  if (nMaxDoc <= 0) {
    ReportFailure("parameter nMaxDoc is not big than zero!");
    return false;
  }
  g.nMaxClus = nMaxClus;
  g.nMaxDoc = nMaxDoc;
  // The engine's own limits only ever grow beyond their initial value.
  if (nMaxClus > kelvo::kDefaultListLimit) g.mainEngine.setMaxClus(nMaxClus);
  if (nMaxDoc > kelvo::kDefaultListLimit) g.mainEngine.setMaxDoc(nMaxDoc);
  return true;
}

bool CLUS_AddFile(const char* sFileName, const char* sSignature) {
  if (sFileName == nullptr) return false;
  return kelvo::Guarded(
      [&] {
        if (!RequireReady()) return false;
        // A pipe, a device or a folder is refused without waiting on it, and
        // no more is read than a text may hold, whatever the file's size.
        int64_t length = 0;
        std::FILE* file = kelvo::OpenRegularFile(sFileName, &length);
        if (file == nullptr) {
          ReportFailure("file %s open failed!", sFileName);
          return false;
        }
        const kelvo::FileCloser closer(file);
        if (length > static_cast<int64_t>(kelvo::kCondenseUpTo)) {
          ReportFailure("the content of %s is too huge!",
                        sSignature != nullptr ? sSignature : "(null)");
          return false;
        }
        std::string buffer(static_cast<size_t>(length), '\0');
        const size_t read = std::fread(&buffer[0], 1, buffer.size(), file);
        if (std::ferror(file) != 0) {
          ReportFailure("file %s open failed!", sFileName);
          return false;
        }
        buffer.resize(read);
        // Cut at the first NUL, as the text is handed on.
        return CLUS_AddContent(buffer.c_str(), sSignature);
      },
      [&] { ReportFailure("memory malloc failed when reading %s!", sFileName); });
}

bool CLUS_AddContent(const char* sText, const char* sSignature) {
  return kelvo::Guarded(
      [&] {
        kelvo::GlobalState& g = Globals();
        if (sText == nullptr) {
          ReportFailure("sText is null!");
          return false;
        }
        if (!RequireReady()) return false;
        const size_t length = std::strlen(sText);
        if (length < kelvo::kCondenseFrom) return AddToMainEngine(sText, sSignature);
        if (length > kelvo::kCondenseUpTo) {
          ReportFailure("the content of %s is too huge!",
                        sSignature != nullptr ? sSignature : "(null)");
          return false;
        }
        const std::string condensed = kelvo::CondenseText(g.scratchEngine, sText);
        return AddToMainEngine(condensed.c_str(), sSignature);
      },
      [] { ReportFailure("memory malloc failed when adding content!"); });
}

bool CLUS_GetLatestResult(const char* sResultFile) {
  return kelvo::Guarded(
      [&] {
        kelvo::GlobalState& g = Globals();
        if (!RequireReady()) return false;
        // Built first, even when the file name turns out to be unusable;
        // without new documents the build fails and the kept clusters are
        // written again.
        // A batch that could not be built (a block of its index lost) fails
        // the call, and no result file is written.
        if (!g.mainEngine.Build() && g.mainEngine.lostBatch()) {
          ReportFailure("%s", g.mainEngine.message());
          return false;
        }
        return kelvo::WriteResultFile(sResultFile, g.mainEngine, g.scratchEngine, g.nMaxClus,
                                      g.nMaxDoc);
      },
      [&] {
        ReportFailure("memory malloc failed when writing %s!",
                      sResultFile != nullptr ? sResultFile : "(null)");
      });
}

void CLUS_CleanData(void) {
  kelvo::Guarded(
      [] {
        if (!LibraryReady()) return false;
        Globals().mainEngine.Reset();
        LogMessage("KelvoCluster data reset!");
        return true;
      },
      [] { ReportFailure("memory malloc failed when resetting data!"); });
}

void CLUS_Exit(void) {
  kelvo::Guarded(
      [] {
        kelvo::GlobalState& g = Globals();
        const bool held = g.mainEngine.initialised() || g.scratchEngine.initialised();
        g.mainEngine.Exit();
        g.scratchEngine.Exit();
        if (held) LogMessage("KelvoCluster exit!");
        return true;
      },
      [] { ReportFailure("memory malloc failed when releasing data!"); });
}

const char* CLUS_GetLastErrMsg(void) { return Globals().szLastErrMsg; }

char* strlwr(char* text) {
  if (text == nullptr) return nullptr;
  for (char* p = text; *p != '\0'; ++p) {
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
  }
  return text;
}

char* strupr(char* text) {
  if (text == nullptr) return nullptr;
  for (char* p = text; *p != '\0'; ++p) {
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  }
  return text;
}

}  // extern "C"
