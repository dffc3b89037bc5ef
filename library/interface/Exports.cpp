// The ten exports of the library, a thin layer over the two engines.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "KelvoCluster.h"
#include "interface/CondenseText.h"
#include "interface/GlobalState.h"
#include "interface/LogMessage.h"
#include "interface/ResultReport.h"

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
  if (!RequireReady()) return false;
  std::FILE* file = std::fopen(sFileName, "rb");
  if (file == nullptr) {
    ReportFailure("file %s open failed!", sFileName);
    return false;
  }
  // A directory opens for reading here, and on ext4 its end even lies at
  // LONG_MAX; but no byte can be read from it.
  if (std::fgetc(file) == EOF && std::ferror(file)) {
    std::fclose(file);
    ReportFailure("file %s open failed!", sFileName);
    return false;
  }
  long length = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
  if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
    // Not a seekable regular file (a directory, a pipe): it cannot be read whole.
    std::fclose(file);
    ReportFailure("file %s open failed!", sFileName);
    return false;
  }
  char* buffer = static_cast<char*>(std::calloc(static_cast<size_t>(length) + 1, 1));
  if (buffer == nullptr) {
    std::fclose(file);
    ReportFailure("memory malloc failed when reading %s!", sFileName);
    return false;
  }
  const size_t read = std::fread(buffer, 1, static_cast<size_t>(length), file);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    std::free(buffer);
    ReportFailure("file %s open failed!", sFileName);
    return false;
  }
  buffer[read] = '\0';
  const bool added = CLUS_AddContent(buffer, sSignature);
  std::free(buffer);
  return added;
}

bool CLUS_AddContent(const char* sText, const char* sSignature) {
  kelvo::GlobalState& g = Globals();
  if (sText == nullptr) {
    ReportFailure("sText is null!");
    return false;
  }
  if (!RequireReady()) return false;
  const size_t length = std::strlen(sText);
  if (length < kelvo::kCondenseFrom) return AddToMainEngine(sText, sSignature);
  if (length > kelvo::kCondenseUpTo) {
    ReportFailure("the content of %s is too huge!", sSignature != nullptr ? sSignature : "(null)");
    return false;
  }
  const std::string condensed = kelvo::CondenseText(g.scratchEngine, sText);
  return AddToMainEngine(condensed.c_str(), sSignature);
}

bool CLUS_GetLatestResult(const char* sResultFile) {
  kelvo::GlobalState& g = Globals();
  if (!RequireReady()) return false;
  // Built first, even when the file name turns out to be unusable; without
  // new documents the build fails and the kept clusters are written again.
  g.mainEngine.Build();
  return kelvo::WriteResultFile(sResultFile, g.mainEngine, g.scratchEngine, g.nMaxClus,
                                g.nMaxDoc);
}

void CLUS_CleanData(void) {
  if (!LibraryReady()) return;
  Globals().mainEngine.Reset();
  LogMessage("KelvoCluster data reset!");
}

void CLUS_Exit(void) {
  kelvo::GlobalState& g = Globals();
  const bool held = g.mainEngine.initialised() || g.scratchEngine.initialised();
  g.mainEngine.Exit();
  g.scratchEngine.Exit();
  if (held) LogMessage("KelvoCluster exit!");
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
