// The ten exports of the library, a thin layer over the two engines. Each
// export that does work runs it inside the one guard of ExportGuard.h.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "KelvoCluster.h"
#include "base/LibraryThreads.h"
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
  return kelvo::CondenseTextPipeline::AddToMainEngine(Globals().mainEngine, text, signature);
}

// Texts still being condensed reach the main engine before an export does
// anything else that the caller could see, so every export behaves as after
// a synchronous intake.
void Settle() { Globals().intake.Drain(); }

// Drops the documents, the workers, both engines' lexicons and the hold on
// the working directory; true when an engine held a lexicon. In a forked
// child this forgets the parent's state: no worker runs there, dropping an
// engine deletes no block file, and an inherited hold is only closed.
bool ReleaseState() {
  kelvo::GlobalState& g = Globals();
  const bool held = g.mainEngine.initialised() || g.scratchEngine.initialised();
  g.intake.Discard();
  g.workers.Stop();
  g.mainEngine.Exit();
  g.scratchEngine.Exit();
  g.workdirLock.Release();
  return held;
}

// CLUS_AddContent's work, also CLUS_AddFile's last step.
bool AddContent(const char* sText, const char* sSignature) {
  kelvo::GlobalState& g = Globals();
  if (sText == nullptr) {
    Settle();
    ReportFailure("sText is null!");
    return false;
  }
  if (!RequireReady()) return false;
  const size_t length = std::strlen(sText);
  if (length > kelvo::kCondenseUpTo) {
    Settle();
    ReportFailure("the content of %s is too huge!", sSignature != nullptr ? sSignature : "(null)");
    return false;
  }
  const bool condense = length >= kelvo::kCondenseFrom;
  if (g.workers.count() > 0 && sSignature != nullptr) {
    // The main engine takes a text with a signature unless memory runs
    // out, so the answer is known now; the text follows in order.
    return g.intake.Submit(sText, sSignature, condense);
  }
  Settle();
  if (!condense) return AddToMainEngine(sText, sSignature);
  const std::string condensed = kelvo::CondenseText(g.scratchEngine, sText);
  return AddToMainEngine(condensed.c_str(), sSignature);
}

void ReportAddMemory() { ReportFailure("memory malloc failed when adding content!"); }

}  // namespace

extern "C" {

bool CLUS_Init(void) {
  return kelvo::Guarded(
      [] {
        kelvo::GlobalState& g = Globals();
        if (kelvo::InheritedState()) {
          // A forked child starts from nothing of the parent's.
          ReleaseState();
          kelvo::EndInheritedState();
        }
        Settle();
        g.workers.Stop();
        kelvo::ClearLastError();
        // One live process per working directory: the block files have
        // fixed names there.
        const kelvo::Status locked = g.workdirLock.Acquire();
        if (!locked.ok()) {
          ReportFailure("%s!", locked.error().c_str());
          return false;
        }
        if (!g.mainEngine.Init()) {
          LogMessage(g.mainEngine.message());
          if (!g.scratchEngine.initialised()) g.workdirLock.Release();
          return false;
        }
        if (!g.scratchEngine.Init()) {
          LogMessage(g.scratchEngine.message());
          return false;
        }
        g.mainEngine.setTrackDocuments(true);
        // Without workers (one thread) the intake is synchronous.
        g.workers.Start(kelvo::LibraryThreads() - 1, g.scratchEngine);
        // The builds run on the workers (and the caller), not on threads
        // and heaps of their own.
        g.mainEngine.setBuildThreads(kelvo::LibraryThreads(), &g.workers);
        LogMessage("KelvoCluster init success!");
        return true;
      },
      [] { ReportFailure("memory malloc failed when initialising!"); });
}

bool CLUS_SetParameter(int nMaxClus, int nMaxDoc) {
  return kelvo::Guarded(
      [&] {
        kelvo::GlobalState& g = Globals();
        if (kelvo::RefuseInheritedState()) return false;
        // The limits govern the automatic builds of the texts added before.
        Settle();
        // "not big than" is part of the interface: callers match these
        // texts. Keep them as they are.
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
      },
      ReportAddMemory);
}

bool CLUS_AddFile(const char* sFileName, const char* sSignature) {
  if (sFileName == nullptr) return false;
  return kelvo::Guarded(
      [&] {
        if (kelvo::RefuseInheritedState() || !RequireReady()) return false;
        // A pipe, a device or a folder is refused without waiting on it, and
        // no more is read than a text may hold, whatever the file's size.
        int64_t length = 0;
        std::FILE* file = kelvo::OpenRegularFileToRead(sFileName, &length);
        if (file == nullptr) {
          Settle();
          ReportFailure("file %s open failed!", sFileName);
          return false;
        }
        const kelvo::FileCloser closer(file);
        if (length > static_cast<int64_t>(kelvo::kCondenseUpTo)) {
          Settle();
          ReportFailure("the content of %s is too huge!",
                        sSignature != nullptr ? sSignature : "(null)");
          return false;
        }
        std::string buffer(static_cast<size_t>(length), '\0');
        const size_t read = std::fread(&buffer[0], 1, buffer.size(), file);
        if (std::ferror(file) != 0) {
          Settle();
          ReportFailure("file %s open failed!", sFileName);
          return false;
        }
        buffer.resize(read);
        // Cut at the first NUL, as the text is handed on.
        const char* text = buffer.c_str();
        return kelvo::Catching([&] { return AddContent(text, sSignature); }, ReportAddMemory);
      },
      [&] { ReportFailure("memory malloc failed when reading %s!", sFileName); });
}

bool CLUS_AddContent(const char* sText, const char* sSignature) {
  return kelvo::Guarded(
      [&] { return !kelvo::RefuseInheritedState() && AddContent(sText, sSignature); },
      ReportAddMemory);
}

bool CLUS_GetLatestResult(const char* sResultFile) {
  return kelvo::Guarded(
      [&] {
        kelvo::GlobalState& g = Globals();
        if (kelvo::RefuseInheritedState()) return false;
        Settle();
        if (!RequireReady()) return false;
        // Built first, even when the file name turns out to be unusable;
        // without new documents the build fails and the kept clusters are
        // written again.
        // A batch that could not be built (a block of its index lost) fails
        // the call, and no result file is written.
        // The workers' heaps give back what condensing freed before the
        // build, and the build's before labelling on the workers.
        g.workers.GiveBackMemory();
        if (!g.mainEngine.Build() && g.mainEngine.lostBatch()) {
          ReportFailure("%s", g.mainEngine.message());
          return false;
        }
        g.workers.GiveBackMemory();
        return kelvo::WriteResultFile(sResultFile, g.mainEngine, g.scratchEngine, g.nMaxClus,
                                      g.nMaxDoc, &g.workers);
      },
      [&] {
        ReportFailure("memory malloc failed when writing %s!",
                      sResultFile != nullptr ? sResultFile : "(null)");
      });
}

void CLUS_CleanData(void) {
  kelvo::Guarded(
      [] {
        if (kelvo::RefuseInheritedState() || !LibraryReady()) return false;
        // Texts still pending would be added only to be dropped.
        Globals().intake.Discard();
        Globals().mainEngine.Reset();
        LogMessage("KelvoCluster data reset!");
        return true;
      },
      [] { ReportFailure("memory malloc failed when resetting data!"); });
}

void CLUS_Exit(void) {
  kelvo::Guarded(
      [] {
        if (ReleaseState()) LogMessage("KelvoCluster exit!");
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
