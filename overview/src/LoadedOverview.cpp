/*
 * Opens a lexicon and uses it both to build topics from documents and to load saved topic models.
 * Open must succeed first, because the other methods dereference the lexicon it loads. Build
 * passes default settings to BuildTuned, which checks the input, makes term vectors and hands them
 * to BuildTopics. A model, whether just built or read by LoadModel, is made by
 * LexiconTopicModel::Make over the same shared lexicon. Running out of memory is reported as a
 * failure with a reason instead of an exception.
 */
#include "LoadedOverview.h"

#include <cstdio>
#include <new>

#include "LexiconTopicModel.h"
#include "lexicon/BinaryFile.h"

#include "ParallelRanges.h"
#include "TermVectors.h"
#include "WorkerTeam.h"

namespace kelvo_overview {

std::unique_ptr<Overview> Overview::Open(const std::string& lexiconDir, std::string* error) {
  std::string reason;
  // The nothrow form returns null, which is tested below; this allocation lies outside the try
  // block.
  std::unique_ptr<LoadedOverview> overview(new (std::nothrow) LoadedOverview());
  if (overview == nullptr) {
    reason = "out of memory";
  } else {
    try {
      if (overview->Load(lexiconDir, &reason)) return overview;
    } catch (const std::bad_alloc&) {
      reason = "out of memory";
    }
  }
  if (error != nullptr) *error = reason;
  return nullptr;
}

bool LoadedOverview::Build(const std::vector<Document>& documents,
                           const std::vector<PhraseCluster>& clusters, const Options& options,
                           Result* result, std::unique_ptr<TopicModel>* model,
                           std::string* error) const {
  // BuildTuned takes `error` before `model`, the reverse of the order here.
  return BuildTuned(documents, clusters, options, Tuning(), result, error, model);
}

std::unique_ptr<TopicModel> LoadedOverview::LoadModel(const std::string& path,
                                                      std::string* error) const {
  std::string ignored;
  std::string& reason = error != nullptr ? *error : ignored;
  // A model file is far below this; a larger file is no model.
  constexpr int64_t kLargestModel = int64_t{1} << 31;
  try {
    int64_t size = 0;
    kelvo::Status status;
    std::FILE* file = kelvo::OpenRegularFileToRead(path.c_str(), &size, &status);
    if (file == nullptr) {
      reason = "cannot read " + path + ": " + status.error();
      return nullptr;
    }
    kelvo::FileCloser closer(file);
    // Checked before the buffer is allocated, so the file's size cannot demand more than 2^31
    // bytes; exactly that many still pass.
    if (size > kLargestModel) {
      reason = path + " is too large for a topic model";
      return nullptr;
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    // &bytes[0] is valid for an empty file too, as a string always has its terminating null
    // character.
    if (!kelvo::ReadExactly(file, &bytes[0], size)) {
      reason = "cannot read " + path;
      return nullptr;
    }
    TopicModelData data;
    if (!ReadTopicModel(bytes, &data, &reason)) {
      reason = path + ": " + reason;
      return nullptr;
    }
    // The model shares ownership of the lexicon, so it stays usable after this object is gone.
    std::unique_ptr<LexiconTopicModel> model =
        LexiconTopicModel::Make(lexicon_, std::move(data), &reason);
    if (model == nullptr) reason = path + ": " + reason;
    return model;
  } catch (const std::bad_alloc&) {
    reason = "out of memory reading " + path;
    return nullptr;
  }
}

// `*result` and `*model` are assigned only after every step has succeeded, so a failed call leaves
// both as they were. `model` may be null, and then no model data is collected.
bool LoadedOverview::BuildTuned(const std::vector<Document>& documents,
                                const std::vector<PhraseCluster>& clusters, const Options& options,
                                const Tuning& tuning, Result* result, std::string* error,
                                std::unique_ptr<TopicModel>* model) const {
  std::string ignored;
  std::string& reason = error != nullptr ? *error : ignored;
  if (result == nullptr) {
    reason = "no result given";
    return false;
  }
  if (options.topics < 0 || options.minTopicSize < 0) {
    reason = "topics and minimum topic size must not be negative";
    return false;
  }
  // Members are indices into `documents`: with 5 documents, 0 to 4 pass and 5 is refused. This is
  // settled before any costly work starts.
  for (const PhraseCluster& c : clusters) {
    for (const size_t m : c.members) {
      if (m >= documents.size()) {
        reason = "cluster " + std::to_string(c.id) + " names document " + std::to_string(m) +
                 " of " + std::to_string(documents.size());
        return false;
      }
    }
  }
  try {
    // Pointers spare a copy of each text, so `documents` must stay unchanged until the build is
    // done.
    std::vector<const std::string*> texts;
    texts.reserve(documents.size());
    for (const Document& d : documents) texts.push_back(&d.text);
    // One team of threads serves every parallel loop of the build.
    WorkerTeam team(OverviewThreads());
    TermVectors vectors;
    // k-means sees each document's heaviest terms only: the rows are cut
    // as they are made, and the full rows are never held at once.
    if (!vectors.Build(team, *lexicon_, texts, tuning.singleWeight, tuning.assignTerms)) {
      // Joins the failure to the handler below, which reports it as out of memory.
      throw std::bad_alloc();
    }
    Result built;
    TopicModelData data;
    BuildTopics(team, texts, std::move(vectors), clusters, options, tuning, *lexicon_, &built,
                model != nullptr ? &data : nullptr);
    if (model != nullptr) {
      // Comes before either output is assigned, because Make can still fail or throw.
      std::unique_ptr<LexiconTopicModel> made =
          LexiconTopicModel::Make(lexicon_, std::move(data), &reason);
      if (made == nullptr) return false;
      *model = std::move(made);
    }
    *result = std::move(built);
    return true;
  } catch (const std::bad_alloc&) {
    reason = "out of memory";
    return false;
  }
}

}  // namespace kelvo_overview
