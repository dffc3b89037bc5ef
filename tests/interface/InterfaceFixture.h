// Fixture for tests of the C interface: a private working directory, and the
// library's global state returned to its load-time form around each test.
#ifndef KELVO_TESTS_INTERFACE_INTERFACEFIXTURE_H_
#define KELVO_TESTS_INTERFACE_INTERFACEFIXTURE_H_

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "KelvoCluster.h"
#include "interface/GlobalState.h"
#include "support/TempWorkdir.h"

namespace kelvo_test {

class InterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    workdir_ = std::make_unique<TempWorkdir>();
    ResetGlobals();
  }
  void TearDown() override {
    CLUS_Exit();
    ResetGlobals();
    workdir_.reset();
    SetThreadCount("");
  }
  // Sets KELVO_THREADS, which the next CLUS_Init reads ("" for the default).
  static void SetThreadCount(const char* value) {
#if defined(_WIN32)
    _putenv_s("KELVO_THREADS", value);
#else
    setenv("KELVO_THREADS", value, 1);
#endif
  }
  static void ResetGlobals() {
    kelvo::GlobalState& g = kelvo::Globals();
    g.nMaxClus = kelvo::kDefaultListLimit;
    g.nMaxDoc = kelvo::kDefaultListLimit;
    g.szLastErrMsg[0] = '\0';
    g.mainEngine.setMaxClus(kelvo::kDefaultListLimit);
    g.mainEngine.setMaxDoc(kelvo::kDefaultListLimit);
  }
  // Texts the intake still condenses on worker threads reach the main
  // engine, as any export but the two adds would make them.
  static void Settle() { kelvo::Globals().intake.Drain(); }
  // The message of the single log entry, without its 22-byte time prefix.
  static std::string LogText() {
    const std::string log = ReadFile("KelvoCluster.log");
    return log.size() >= 22 ? log.substr(22) : std::string("<short log: ") + log + ">";
  }
  void InitWithDefaultLexicon() {
    workdir_->LinkDefaultLexicon();
    ASSERT_TRUE(CLUS_Init()) << LogText();
  }
  std::unique_ptr<TempWorkdir> workdir_;
};

}  // namespace kelvo_test

#endif  // KELVO_TESTS_INTERFACE_INTERFACEFIXTURE_H_
