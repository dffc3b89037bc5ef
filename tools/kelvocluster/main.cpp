// kelvocluster: clusters folders or files of Chinese text with the
// KelvoCluster library; see --help.
#include <exception>
#include <iostream>
#include <new>

#include "CommandLine.h"
#include "RunTool.h"
#include "ToolOptions.h"

int main(int argc, char** argv) {
  // Whatever runs out (memory, threads under an address-space limit) ends
  // the run with a message and the status of a run that could not be made;
  // the working directory and the unfinished output go as the stack unwinds.
  try {
    kelvocluster::ToolOptions options;
    const int status = kelvocluster::ParseCommandLine(argc, argv, &options);
    if (status >= 0) return status;
    return kelvocluster::RunTool(options);
  } catch (const std::bad_alloc&) {
    std::cerr << "kelvocluster: out of memory\n";
  } catch (const std::exception& e) {
    std::cerr << "kelvocluster: " << e.what() << "\n";
  }
  return kelvocluster::kExitCannotRun;
}
