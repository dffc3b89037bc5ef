#include "ClusterJob.h"

#include <unistd.h>

#include <system_error>
#include <thread>

#include "AnswerInRequestTerms.h"
#include "ErrorBody.h"
#include "FileBytes.h"
#include "ClusterSession.h"
#include "DocumentQueue.h"
#include "ResultDocument.h"
#include "ResultFormats.h"
#include "RunOverview.h"
#include "RunResult.h"
#include "TextEncoding.h"

namespace kelvocluster_server {

namespace {

// Documents read ahead of the library, at most: enough that the reader is
// never held back by a slow stretch of the library's intake.
constexpr size_t kQueuedDocuments = 4096;

ClusterReply Error(int status, const std::string& message) {
  return ClusterReply{static_cast<uint32_t>(status), 0, ErrorBody(status, message)};
}

}  // namespace

ClusterReply OutOfMemory() {
  return Error(503,
               "the worker ran out of memory clustering this request (its memory or "
               "address-space limit); try fewer or shorter documents");
}

ClusterReply ClusterJob::Run(const RequestLimits& limits, const ArrivingBody& body) {
  ClusterReply reply;
  outOfMemory_ = false;
  try {
    reply = Cluster(limits, body);
  } catch (const std::bad_alloc&) {
    outOfMemory_ = true;
    reply = OutOfMemory();
  } catch (const std::system_error&) {
    // No thread to be had for the reader: memory again, in address space.
    outOfMemory_ = true;
    reply = OutOfMemory();
  }
  session_->Clear();
  unlink(resultPath_.c_str());
  return reply;
}

ClusterReply ClusterJob::Cluster(const RequestLimits& limits, const ArrivingBody& body) {
  std::string message;
  if (!session_->SetLimits(kelvocluster::kReportAll, kelvocluster::kReportAll, &message)) {
    return Error(500, message);
  }

  // The body is read on its own thread as it arrives; this one adds what it
  // has read.
  DocumentQueue queue(kQueuedDocuments);
  RequestOptions options;
  RequestStatus status;
  bool stopped = false;
  std::thread reader([&] {
    try {
      status = ReadClusterRequest(
          body, limits, &options,
          [&queue](RequestDocument&& document) { return queue.Push(std::move(document)); },
          &stopped);
    } catch (const std::bad_alloc&) {
      outOfMemory_ = true;
      status = RequestStatus(503, "out of memory");
    }
    queue.Close();
  });
  // Out of memory here, the reader is stopped and waited for before the
  // error leaves.
  struct JoinReader {
    std::thread& thread;
    DocumentQueue& queue;
    ~JoinReader() {
      if (thread.joinable()) {
        queue.Cancel();
        thread.join();
      }
    }
  } joinReader{reader, queue};
  std::vector<std::string> texts;
  std::vector<kelvocluster::RunDocument> documents;
  std::vector<DocumentTerms> terms;
  std::string refused;
  RequestDocument document;
  while (queue.Pop(&document)) {
    if (!session_->Add(document.text, document.signature, &message)) {
      refused = "documents[" + std::to_string(texts.size()) + "] (id \"" +
                kelvocluster::GbToUtf8(document.signature) +
                "\") was refused by the library: " + message;
      queue.Cancel();
      break;
    }
    documents.push_back(
        kelvocluster::RunDocument{kelvocluster::GbToUtf8(session_->signatures().back()), ""});
    terms.push_back(DocumentTerms{documents.back().signature, std::move(document.idJson),
                                  document.hasTitle, std::move(document.title)});
    texts.push_back(std::move(document.text));
  }
  reader.join();
  if (outOfMemory_) return OutOfMemory();
  if (!status.ok()) return Error(status.status(), status.error());
  if (!refused.empty()) return Error(422, refused);
  const uint64_t count = texts.size();

  if (!session_->WriteResult(resultPath_, &message)) return Error(500, "no result: " + message);
  std::string gb;
  if (!kelvocluster::ReadFileBytes(resultPath_, &gb, &message)) {
    return Error(500, "cannot read the result: " + message);
  }
  kelvocluster::ResultDocument all;
  if (!kelvocluster::ParseResultXml(kelvocluster::ResultXmlToUtf8(gb), &all, &message)) {
    return Error(500, "the result file does not parse: " + message);
  }
  const kelvocluster::RunResult run =
      kelvocluster::MakeRunResult(all, std::move(documents), options.maxClusters, options.maxDocs);
  std::string json = kelvocluster::FormatJson(run);
  if (options.overviewTopics >= 0) {
    kelvo_overview::Result overview;
    if (!kelvocluster::BuildRunOverview(*overview_, run, std::move(texts), options.overviewTopics,
                                        options.minTopicSize, &overview, &message)) {
      return Error(500, "the overview cannot be built: " + message);
    }
    if (!kelvocluster::AddOverviewToJson(run, overview, &json, &message)) {
      return Error(500, "the overview cannot be added: " + message);
    }
  }
  if (NeedsRequestTerms(terms, options) && !PutInRequestTerms(terms, options, &json, &message)) {
    return Error(500, "the answer cannot be put in the request's terms: " + message);
  }
  return ClusterReply{200, count, std::move(json)};
}

}  // namespace kelvocluster_server
