/*
 * Parses the answer's JSON, swaps the document names for the request's ids and titles, cuts the
 * overview's lists, and writes the text back. NeedsRequestTerms is the cheap test a caller makes
 * first, because a rewrite prints the whole JSON anew. Names are looked up by signature, so each
 * DocumentTerms must carry the signature that the answer uses.
 */
#include "AnswerInRequestTerms.h"

#include <nlohmann/json.hpp>
#include <unordered_map>

namespace kelvocluster_server {

namespace {

using Json = nlohmann::ordered_json;

}  // namespace

bool NeedsRequestTerms(const std::vector<DocumentTerms>& documents, const RequestOptions& options) {
  if (options.overviewTopics >= 0) return true;
  for (const DocumentTerms& d : documents) {
    // The id is kept as JSON text, so a string id starts with a quote and the number 7 does not.
    // Only a string id can stand as the answer already has it.
    if (d.hasTitle || d.idJson.empty() || d.idJson[0] != '"') return true;
  }
  return false;
}

bool PutInRequestTerms(const std::vector<DocumentTerms>& documents, const RequestOptions& options,
                       std::string* json, std::string* error) {
  Json root;
  try {
    root = Json::parse(*json);
  } catch (const Json::exception& e) {
    *error = e.what();
    return false;
  }
  std::unordered_map<std::string, const DocumentTerms*> bySignature;
  bool titles = false;
  for (const DocumentTerms& d : documents) {
    // The map points into `documents`, which must not change during the call. If two documents
    // share a signature, the first one counts.
    bySignature.emplace(d.signature, &d);
    titles = titles || d.hasTitle;
  }
  const auto find = [&bySignature](const Json& signature) -> const DocumentTerms* {
    if (!signature.is_string()) return nullptr;
    const auto found = bySignature.find(signature.get<std::string>());
    return found == bySignature.end() ? nullptr : found->second;
  };
  const auto idOf = [&find](const Json& signature) {
    const DocumentTerms* d = find(signature);
    // A name that belongs to no document stays as it is.
    return d != nullptr ? Json::parse(d->idJson) : signature;
  };
  const auto titleOf = [&find](const Json& signature) {
    const DocumentTerms* d = find(signature);
    // A document without a title gives null, which keeps the titles in step with the ids: ids [7,
    // 8] may have titles ["A", null].
    return d != nullptr && d->hasTitle ? Json(d->title) : Json(nullptr);
  };
  // A list of names as ids, with their titles beside it under `titlesKey`.
  const auto renameList = [&](Json& holder, const char* key, const char* titlesKey) {
    if (!holder.contains(key) || !holder[key].is_array()) return;
    Json ids = Json::array();
    Json listTitles = Json::array();
    for (const Json& name : holder[key]) {
      ids.push_back(idOf(name));
      listTitles.push_back(titleOf(name));
    }
    // Replaced only after the loop, which still reads the old list.
    holder[key] = std::move(ids);
    if (titles) holder[titlesKey] = std::move(listTitles);
  };

  renameList(root, "unclustered", "unclusteredTitles");
  if (root.contains("clusters")) {
    for (Json& cluster : root["clusters"]) renameList(cluster, "documents", "titles");
  }
  if (root.contains("overview") && root["overview"].is_object()) {
    Json& overview = root["overview"];
    const size_t maxDocs = static_cast<size_t>(options.maxDocs);
    Json& topics = overview["topics"];
    if (topics.is_array() && topics.size() > static_cast<size_t>(options.maxClusters)) {
      topics.erase(topics.begin() + options.maxClusters, topics.end());
    }
    // (A new key moves an ordered object's members: each is added last.)
    const size_t listedTopics = topics.is_array() ? topics.size() : 0;
    for (Json& topic : topics) {
      Json& members = topic["documents"];
      if (members.size() > maxDocs) members.erase(members.begin() + maxDocs, members.end());
      // Counted after the cut: 12 members with a maxDocs of 10 give 10.
      const size_t listed = members.size();
      for (Json& member : members) {
        // "id" names the document as in the request; "signature", its old
        // name here, stays for the clients that read it.
        const Json signature = member.value("signature", Json());
        // Built anew because an ordered object keeps insertion order: id and title come first,
        // then the old fields in their order.
        Json renamed;
        renamed["id"] = idOf(signature);
        if (titles) renamed["title"] = titleOf(signature);
        for (auto& field : member.items()) renamed[field.key()] = field.value();
        member = std::move(renamed);
      }
      topic["listed"] = listed;
    }
    Json& other = overview["other"];
    if (other.is_object() && other["documents"].is_array()) {
      Json& members = other["documents"];
      // Cut before the renaming, so that the ids and the titles come out equally long.
      if (members.size() > maxDocs) members.erase(members.begin() + maxDocs, members.end());
      const size_t listed = members.size();
      renameList(other, "documents", "titles");
      other["listed"] = listed;
    }
    overview["listedTopics"] = listedTopics;
  }
  *json = root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  return true;
}

}  // namespace kelvocluster_server
