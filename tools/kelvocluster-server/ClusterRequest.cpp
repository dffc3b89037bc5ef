#include "ClusterRequest.h"

#include <climits>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "TextEncoding.h"

namespace kelvocluster_server {

namespace {

using Json = nlohmann::json;

// Deeper than the request's shape needs, so that a misplaced array still
// gets a message about its type, but bounded.
constexpr int kMaxDepth = 8;
// JSON values a request may hold beyond five per document.
constexpr size_t kSpareValues = 64;

// Thrown from the parser's callback to stop reading a body early.
struct TooMuch {
  RequestStatus status;
};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// What a JSON value is, for messages.
std::string TypeName(const Json& value) {
  if (value.is_number_integer()) return "an integer";
  if (value.is_number_float()) return "a number with a fraction";
  switch (value.type()) {
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::null: return "null";
    default: return "a number";
  }
}

RequestStatus WrongType(const std::string& field, const std::string& wanted, const Json& value) {
  return RequestStatus(400, field + " must be " + wanted + ", not " + TypeName(value));
}

// Only `allowed` keys in `object`.
RequestStatus OnlyKnownKeys(const Json& object, const std::string& where,
                            std::initializer_list<const char*> allowed) {
  for (const auto& item : object.items()) {
    bool known = false;
    for (const char* name : allowed) known = known || item.key() == name;
    if (!known) return RequestStatus(400, "unknown field " + Quoted(item.key()) + " in " + where);
  }
  return RequestStatus();
}

// An integer field from `low` to `high`.
RequestStatus ReadInteger(const Json& value, const std::string& field, long low, long high,
                          int* out) {
  const std::string wanted =
      "an integer from " + std::to_string(low) + " to " + std::to_string(high);
  if (!value.is_number_integer()) return WrongType(field, wanted, value);
  long long v = 0;
  if (value.is_number_unsigned()) {
    const unsigned long long u = value.get<unsigned long long>();
    if (u > static_cast<unsigned long long>(high)) return RequestStatus(400, field + " must be " + wanted);
    v = static_cast<long long>(u);
  } else {
    v = value.get<long long>();
  }
  if (v < low || v > high) return RequestStatus(400, field + " must be " + wanted);
  *out = static_cast<int>(v);
  return RequestStatus();
}

bool OnlyWhiteSpace(const std::string& text) {
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return false;
  }
  return true;
}

RequestStatus ReadOptions(const Json& options, ClusterWork* work) {
  if (!options.is_object()) return WrongType("options", "an object", options);
  RequestStatus status = OnlyKnownKeys(options, "options", {"maxClusters", "maxDocs", "overview"});
  if (!status.ok()) return status;
  if (options.contains("maxClusters")) {
    status = ReadInteger(options.at("maxClusters"), "options.maxClusters", 1, INT_MAX,
                         &work->maxClusters);
    if (!status.ok()) return status;
  }
  if (options.contains("maxDocs")) {
    status = ReadInteger(options.at("maxDocs"), "options.maxDocs", 1, INT_MAX, &work->maxDocs);
    if (!status.ok()) return status;
  }
  if (options.contains("overview")) {
    const Json& overview = options.at("overview");
    if (!overview.is_object()) return WrongType("options.overview", "an object", overview);
    status = OnlyKnownKeys(overview, "options.overview", {"topics", "minTopicSize"});
    if (!status.ok()) return status;
    work->overviewTopics = 0;
    if (overview.contains("topics")) {
      status = ReadInteger(overview.at("topics"), "options.overview.topics", 0, kMaxTopics,
                           &work->overviewTopics);
      if (!status.ok()) return status;
    }
    if (overview.contains("minTopicSize")) {
      status = ReadInteger(overview.at("minTopicSize"), "options.overview.minTopicSize", 0, INT_MAX,
                           &work->minTopicSize);
      if (!status.ok()) return status;
    }
  }
  return RequestStatus();
}

// The id of documents[index] in UTF-8: the given string or integer, else
// the index.
RequestStatus ReadId(const Json& document, size_t index, const std::string& field,
                     std::string* id) {
  if (!document.contains("id")) {
    *id = std::to_string(index);
    return RequestStatus();
  }
  const Json& value = document.at("id");
  if (value.is_number_unsigned()) {
    *id = std::to_string(value.get<unsigned long long>());
    return RequestStatus();
  }
  if (!value.is_string()) {
    return WrongType(field, "a string or an integer from 0", value);
  }
  *id = value.get<std::string>();
  if (id->empty()) return RequestStatus(400, field + " is empty");
  if (id->size() > kMaxIdBytes) {
    return RequestStatus(413, field + " is " + std::to_string(id->size()) +
                                  " bytes long; the limit is " + std::to_string(kMaxIdBytes));
  }
  for (const char c : *id) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      return RequestStatus(400, field + " holds a control character");
    }
  }
  return RequestStatus();
}

RequestStatus ReadDocuments(const Json& documents, const RequestLimits& limits,
                            ClusterWork* work) {
  if (!documents.is_array()) return WrongType("documents", "an array", documents);
  if (documents.empty()) return RequestStatus(400, "documents is empty");
  if (documents.size() > limits.maxDocuments) {
    return RequestStatus(413, "documents holds " + std::to_string(documents.size()) +
                                  " documents; the limit is " +
                                  std::to_string(limits.maxDocuments));
  }
  std::unordered_map<std::string, size_t> seen;
  work->documents.resize(documents.size());
  for (size_t i = 0; i < documents.size(); ++i) {
    const std::string where = "documents[" + std::to_string(i) + "]";
    const Json& document = documents[i];
    if (!document.is_object()) return WrongType(where, "an object", document);
    RequestStatus status = OnlyKnownKeys(document, where, {"id", "text"});
    if (!status.ok()) return status;
    std::string id;
    status = ReadId(document, i, where + ".id", &id);
    if (!status.ok()) return status;
    const auto inserted = seen.emplace(id, i);
    if (!inserted.second) {
      return RequestStatus(400, where + ".id " + Quoted(id) + " repeats the id of documents[" +
                                    std::to_string(inserted.first->second) + "]");
    }
    if (!document.contains("text")) return RequestStatus(400, where + ".text is missing");
    const Json& text = document.at("text");
    if (!text.is_string()) return WrongType(where + ".text", "a string", text);
    const std::string& utf8 = text.get_ref<const std::string&>();
    if (OnlyWhiteSpace(utf8)) return RequestStatus(400, where + ".text is empty");
    if (utf8.find('\0') != std::string::npos) {
      return RequestStatus(400, where + ".text holds a NUL character");
    }
    bool converted = true;
    WorkDocument& out = work->documents[i];
    out.text = kelvocluster::PrepareForLibrary(utf8, kelvocluster::InputEncoding::kUtf8, &converted);
    if (!converted) return RequestStatus(400, where + ".text is not valid UTF-8");
    if (out.text.size() > limits.maxDocumentBytes) {
      return RequestStatus(413, where + ".text is " + std::to_string(out.text.size()) +
                                    " bytes in GB18030; the limit is " +
                                    std::to_string(limits.maxDocumentBytes));
    }
    out.signature = kelvocluster::SignatureForLibrary(id);
  }
  return RequestStatus();
}

}  // namespace

RequestStatus ParseClusterRequest(const std::string& body, const RequestLimits& limits,
                                  ClusterWork* work) {
  *work = ClusterWork();
  work->maxClusters = kDefaultMaxClusters;
  work->maxDocs = kDefaultMaxDocs;
  if (!kelvocluster::IsValidUtf8(body)) {
    return RequestStatus(400, "the request body is not valid UTF-8");
  }
  const size_t maxValues = limits.maxDocuments * 5 + kSpareValues;
  size_t values = 0;
  const Json::parser_callback_t guard = [&](int depth, Json::parse_event_t event, Json&) {
    if (depth > kMaxDepth) {
      throw TooMuch{RequestStatus(400, "the JSON is nested deeper than " +
                                           std::to_string(kMaxDepth) + " levels")};
    }
    if (event != Json::parse_event_t::key && event != Json::parse_event_t::object_end &&
        event != Json::parse_event_t::array_end && ++values > maxValues) {
      throw TooMuch{RequestStatus(413, "the request holds more JSON values than " +
                                           std::to_string(limits.maxDocuments) +
                                           " documents need")};
    }
    return true;
  };
  Json root;
  try {
    root = Json::parse(body, guard);
  } catch (const TooMuch& stop) {
    return stop.status;
  } catch (const Json::exception& e) {
    std::string what = e.what();
    const size_t close = what.find("] ");
    if (what.compare(0, 1, "[") == 0 && close != std::string::npos) what.erase(0, close + 2);
    return RequestStatus(400, "malformed JSON: " + what);
  }
  if (!root.is_object()) return WrongType("the request", "a JSON object", root);
  RequestStatus status = OnlyKnownKeys(root, "the request", {"documents", "options"});
  if (!status.ok()) return status;
  if (root.contains("options")) {
    status = ReadOptions(root.at("options"), work);
    if (!status.ok()) return status;
  }
  if (!root.contains("documents")) return RequestStatus(400, "documents is missing");
  return ReadDocuments(root.at("documents"), limits, work);
}

}  // namespace kelvocluster_server
