// What the server counts, and its Prometheus text (format 0.0.4) for
// GET /metrics: requests by route and status, the latency of clustering
// requests as a histogram, documents clustered, and the pool's gauges
// (queue length and capacity, busy and running workers, replacements).
#ifndef KELVOCLUSTER_SERVER_SERVERMETRICS_H_
#define KELVOCLUSTER_SERVER_SERVERMETRICS_H_

#include <array>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace kelvocluster_server {

class WorkerPool;

class ServerMetrics {
 public:
  // Counts one finished request on `route` ("/v1/cluster", "/healthz", ...,
  // or "other") with its status and duration; `documents` it clustered.
  void Count(const std::string& route, int status, double seconds, size_t documents);

  // The text for GET /metrics, with the gauges of `pool`.
  std::string Render(WorkerPool& pool);

 private:
  // Upper bounds of the latency buckets, in seconds.
  static constexpr std::array<double, 14> kBuckets = {0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5,
                                                      1,     2.5,  5,     10,   30,  60,   120};
  std::mutex mutex_;                                      // guards everything below
  std::map<std::pair<std::string, int>, long> requests_;  // (route, status) -> count
  std::array<long, kBuckets.size()> buckets_{};  // clustering requests per bucket (not cumulative)
  long clusterCount_ = 0;                        // clustering requests timed
  double clusterSeconds_ = 0;                    // their total time
  long documents_ = 0;                           // documents clustered
};

}  // namespace kelvocluster_server

#endif  // KELVOCLUSTER_SERVER_SERVERMETRICS_H_
