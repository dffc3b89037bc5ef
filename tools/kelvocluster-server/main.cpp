// kelvocluster-server: clustering over HTTP with a JSON API and a web page;
// see --help.
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <thread>

#include "HttpService.h"
#include "LexiconLocation.h"
#include "ServerCommandLine.h"
#include "ServerOptions.h"
#include "WorkerMain.h"
#include "WorkerPool.h"

namespace {

using namespace kelvocluster_server;

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return "/";
  return buffer;
}

// The server's own executable, started again as each worker.
std::string OwnProgram() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return std::string();
  return std::string(buffer, static_cast<size_t>(n));
}

// Each connection is a descriptor: the soft limit is raised to the hard
// one, and the connections allowed are kept below it (some descriptors
// are the workers' sockets and the server's own).
void FitDescriptorLimit(ServerOptions* options) {
  constexpr rlim_t kKept = 64;
  rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  if (limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    getrlimit(RLIMIT_NOFILE, &limit);
  }
  const rlim_t workers = static_cast<rlim_t>(options->workers) * 2;
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur <= kKept + workers) return;
  const rlim_t room = limit.rlim_cur - kKept - workers;
  if (options->http.maxConnections > room) {
    std::cerr << "kelvocluster-server: the descriptor limit (" << limit.rlim_cur << ") allows "
              << room << " connections, not " << options->http.maxConnections << std::endl;
    options->http.maxConnections = static_cast<size_t>(room);
  }
}

int Serve(ServerOptions options) {
  signal(SIGPIPE, SIG_IGN);
  FitDescriptorLimit(&options);
  // The stop signals are taken by one thread with sigwait; every other
  // thread inherits the blocked mask (workers get the default back).
  sigset_t stops;
  sigemptyset(&stops);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&stops, sig);
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);

  PoolOptions pool;
  pool.program = OwnProgram();
  pool.lexiconDir = kelvocluster::LocateLexicon(options.lexicon, CurrentDirectory());
  pool.workers = options.workers;
  pool.queueCapacity = options.queue;
  pool.timeoutMs = static_cast<int>(options.timeoutSeconds * 1000 + 0.5);
  if (pool.timeoutMs < 1) pool.timeoutMs = 1;
  if (pool.program.empty()) {
    std::cerr << "kelvocluster-server: cannot find its own program in /proc/self/exe\n";
    return kExitCannotRun;
  }

  WorkerPool workers;
  HttpService service(options, &workers);
  std::string error;
  if (!service.Bind(&error)) {
    std::cerr << "kelvocluster-server: " << error << "\n";
    return kExitCannotRun;
  }
  if (!workers.Start(pool, &error)) {
    std::cerr << "kelvocluster-server: the workers cannot start: " << error << "\n";
    return kExitCannotRun;
  }
  std::thread stopper([&service, stops] {
    int sig = 0;
    sigwait(&stops, &sig);
    std::cerr << "kelvocluster-server: " << sigabbrev_np(sig)
              << ": answering the requests taken, then stopping" << std::endl;
    service.Stop();
  });
  // The stop signal is the only way out of Run, so the stopper has ended
  // (or is about to) when Run returns: it is waited for before the service
  // goes. Should anything throw first, it is woken with a signal of its own.
  struct JoinStopper {
    std::thread& thread;
    ~JoinStopper() {
      if (!thread.joinable()) return;
      pthread_kill(thread.native_handle(), SIGTERM);
      thread.join();
    }
  } joinStopper{stopper};
  std::cerr << "kelvocluster-server: listening on http://" << options.http.host << ":"
            << service.boundPort() << " with " << options.workers
            << (options.workers == 1 ? " worker" : " workers") << " (lexicon " << pool.lexiconDir
            << ")" << std::endl;

  service.Run();
  stopper.join();
  workers.Shutdown();
  std::cerr << "kelvocluster-server: stopped" << std::endl;
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  ServerOptions options;
  const int status = ParseServerCommandLine(argc, argv, &options);
  if (status >= 0) return status;
  if (options.workerFd >= 0) {
    return RunWorker(options.workerFd,
                     kelvocluster::LocateLexicon(options.lexicon, CurrentDirectory()));
  }
  // Threads and buffers are made at start: under a tight address-space
  // limit, the server ends here with the reason rather than aborting.
  try {
    return Serve(options);
  } catch (const std::bad_alloc&) {
    std::cerr << "kelvocluster-server: out of memory (is the address-space limit, ulimit -v, "
                 "too low?)"
              << std::endl;
  } catch (const std::exception& e) {
    std::cerr << "kelvocluster-server: cannot run: " << e.what() << std::endl;
  }
  return kExitCannotRun;
}
