// kelvocluster: clusters folders or files of Chinese text with the
// KelvoCluster library; see --help.
#include "CommandLine.h"
#include "RunTool.h"

int main(int argc, char** argv) {
  kelvocluster::ToolOptions options;
  const int status = kelvocluster::ParseCommandLine(argc, argv, &options);
  if (status >= 0) return status;
  return kelvocluster::RunTool(options);
}
