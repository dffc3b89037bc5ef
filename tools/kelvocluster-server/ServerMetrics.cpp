/*
 * Keeps running totals of finished requests and writes them, together with the pool's current
 * figures, as Prometheus text. Count adds one request under mutex_, and Render reads the same
 * totals under the same mutex, so the text never shows a request half counted. Latencies are
 * stored as one count per range and become cumulative only while rendering. The pool's figures are
 * read from the WorkerPool on each Render and are not kept here.
 */
#include "ServerMetrics.h"

#include <cstdio>

#include "WorkerPool.h"

namespace kelvocluster_server {

namespace {

constexpr char kClusterRoute[] = "/v1/cluster";

std::string Number(double value) {
  char text[64];
  snprintf(text, sizeof text, "%.9g", value);
  return text;
}

void Header(std::string* out, const char* name, const char* type, const char* help) {
  *out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

}  // namespace

constexpr std::array<double, 14> ServerMetrics::kBuckets;

void ServerMetrics::Count(const std::string& route, int status, double seconds, size_t documents) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++requests_[{route, status}];
  // Other routes stop after the request count: the histogram and the document total cover
  // clustering alone.
  if (route != kClusterRoute) return;
  // A bound includes its own value: 0.01 s goes to index 1 (bound 0.01), 0.011 s to index 2 (bound
  // 0.025). Above 120 s no bucket is raised, and the request shows only in clusterCount_, which
  // Render prints as +Inf.
  size_t bucket = 0;
  while (bucket < kBuckets.size() && seconds > kBuckets[bucket]) ++bucket;
  if (bucket < kBuckets.size()) ++buckets_[bucket];
  ++clusterCount_;
  clusterSeconds_ += seconds;
  if (status == 200) documents_ += static_cast<long>(documents);
}

std::string ServerMetrics::Render(WorkerPool& pool) {
  std::string out;
  std::lock_guard<std::mutex> lock(mutex_);
  Header(&out, "kelvo_http_requests_total", "counter",
         "HTTP requests answered, by route and status.");
  for (const auto& entry : requests_) {
    out += "kelvo_http_requests_total{route=\"" + entry.first.first + "\",status=\"" +
           std::to_string(entry.first.second) + "\"} " + std::to_string(entry.second) + "\n";
  }
  Header(&out, "kelvo_cluster_request_duration_seconds", "histogram",
         "Time from reading a clustering request to its answer.");
  // Prometheus buckets are cumulative: stored counts of 2, 0, 3 are printed as 2, 2, 5.
  long cumulative = 0;
  for (size_t i = 0; i < kBuckets.size(); ++i) {
    cumulative += buckets_[i];
    out += "kelvo_cluster_request_duration_seconds_bucket{le=\"" + Number(kBuckets[i]) + "\"} " +
           std::to_string(cumulative) + "\n";
  }
  out += "kelvo_cluster_request_duration_seconds_bucket{le=\"+Inf\"} " +
         std::to_string(clusterCount_) + "\n";
  out += "kelvo_cluster_request_duration_seconds_sum " + Number(clusterSeconds_) + "\n";
  out += "kelvo_cluster_request_duration_seconds_count " + std::to_string(clusterCount_) + "\n";
  Header(&out, "kelvo_documents_clustered_total", "counter",
         "Documents of answered clustering requests.");
  out += "kelvo_documents_clustered_total " + std::to_string(documents_) + "\n";
  Header(&out, "kelvo_queue_length", "gauge", "Clustering requests waiting for a worker.");
  // queueLength takes the pool's own mutex while mutex_ is still held here, so code holding the
  // pool's mutex must not call Count or Render, or the two locks could deadlock.
  out += "kelvo_queue_length " + std::to_string(pool.queueLength()) + "\n";
  Header(&out, "kelvo_queue_capacity", "gauge", "Clustering requests that may wait.");
  out += "kelvo_queue_capacity " + std::to_string(pool.queueCapacity()) + "\n";
  Header(&out, "kelvo_workers_busy", "gauge", "Worker processes on a request.");
  out += "kelvo_workers_busy " + std::to_string(pool.busyWorkers()) + "\n";
  Header(&out, "kelvo_workers_running", "gauge", "Worker processes running.");
  out += "kelvo_workers_running " + std::to_string(pool.liveWorkers()) + "\n";
  Header(&out, "kelvo_worker_restarts_total", "counter",
         "Worker processes started to replace one.");
  out += "kelvo_worker_restarts_total " + std::to_string(pool.restarts()) + "\n";
  Header(&out, "kelvo_worker_crashes_total", "counter",
         "Worker processes that ended during a request.");
  out += "kelvo_worker_crashes_total " + std::to_string(pool.crashes()) + "\n";
  Header(&out, "kelvo_request_timeouts_total", "counter", "Requests stopped at the time limit.");
  out += "kelvo_request_timeouts_total " + std::to_string(pool.timeouts()) + "\n";
  return out;
}

}  // namespace kelvocluster_server
