/*
 * Scores texts against the centroids of a finished topic model and writes that model to disk. Make
 * turns the topics' centroids into lists per term, so that Place visits the topics sharing a term
 * with the text and no others. Assign splits the texts into ranges for threads and calls Place for
 * each text. Place turns words into terms, weighs them, adds up a score per topic and picks the
 * best. Save needs only data_, since the other tables are derived again by Make.
 */
#include "LexiconTopicModel.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "ParallelRanges.h"
#include "PortableLog.h"

namespace kelvo_overview {

namespace {

// Fewest texts a thread places.
constexpr size_t kTextsPerPart = 128;

}  // namespace

// `error` is written without a null check, so callers must pass a string. `data` and `lexicon` are
// read throughout and moved into the model only at the end.
std::unique_ptr<LexiconTopicModel> LexiconTopicModel::Make(
    std::shared_ptr<const OverviewLexicon> lexicon, TopicModelData data, std::string* error) {
  if (data.lexiconFingerprint != lexicon->fingerprint()) {
    *error = "the topic model was made with another lexicon";
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<LexiconTopicModel> model(new LexiconTopicModel());
  model->termOfWord_.assign(static_cast<size_t>(lexicon->wordCount()), -1);
  for (size_t t = 0; t < data.terms.size(); ++t) {
    const int32_t id = lexicon->WordId(data.terms[t]);
    // The range check keeps a term without a valid word id from indexing outside termOfWord_; such
    // a term is never matched in a text.
    if (id >= 0 && id < lexicon->wordCount()) {
      model->termOfWord_[static_cast<size_t>(id)] = static_cast<int32_t>(t);
    }
  }
  // Each term's entries are counted one slot late, so that the running sum below yields start
  // offsets. Terms with 2, 0 and 1 entries give 0, 2, 0, 1 and then 0, 2, 2, 3: term 1 is the
  // empty range from 2 to 2. Every e.term must be below data.terms.size().
  model->postingStart_.assign(data.terms.size() + 1, 0);
  for (const ModelTopic& topic : data.topics) {
    for (const CentroidEntry& e : topic.centroid) ++model->postingStart_[e.term + 1];
  }
  for (size_t t = 1; t < model->postingStart_.size(); ++t) {
    model->postingStart_[t] += model->postingStart_[t - 1];
  }
  model->postings_.resize(model->postingStart_.back());
  // A separate write position per term leaves postingStart_ intact. Topics are visited in
  // ascending order, so each term's entries ascend by topic.
  std::vector<size_t> next(model->postingStart_.begin(), model->postingStart_.end() - 1);
  for (size_t k = 0; k < data.topics.size(); ++k) {
    for (const CentroidEntry& e : data.topics[k].centroid) {
      model->postings_[next[e.term]++] = {static_cast<uint32_t>(k), e.weight};
    }
  }
  model->lexicon_ = std::move(lexicon);
  model->data_ = std::move(data);
  return model;
}

// The bytes go to a ".part" file beside the target first, so a failed write leaves an existing
// file at `path` as it was.
bool LexiconTopicModel::Save(const std::string& path, std::string* error) const {
  std::string ignored;
  std::string& reason = error != nullptr ? *error : ignored;
  try {
    const std::string bytes = WriteTopicModel(data_);
    const std::string temporary = path + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
      reason = "cannot write " + temporary + ": " + std::strerror(errno);
      return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing flushes buffered bytes, so a full disk may show up only here; its result counts as
    // much as that of fwrite.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
      reason = "cannot write " + temporary + ": " + std::strerror(errno);
      std::remove(temporary.c_str());
      return false;
    }
#if defined(_WIN32)
    std::remove(path.c_str());  // rename does not replace a file there
#endif
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
      reason = "cannot rename " + temporary + " to " + path + ": " + std::strerror(errno);
      std::remove(temporary.c_str());
      return false;
    }
    return true;
  } catch (const std::bad_alloc&) {
    reason = "out of memory";
    return false;
  }
}

Placement LexiconTopicModel::Place(const std::string& text, OverviewLexicon::Scratch* scratch,
                                   std::vector<int32_t>* words,
                                   std::vector<std::pair<uint32_t, float>>* row,
                                   std::vector<double>* scores) const {
  Placement placement;
  if (!lexicon_->ContentWords(text.c_str(), scratch, words)) throw std::bad_alloc();
  // The text's distinct weighed words with their counts, by ascending term
  // (terms ascend with word ids).
  std::vector<int32_t>& w = *words;
  // Compacts in place: `kept` never passes the read position, so no unread id is overwritten.
  // Entries from `kept` on are leftovers and must not be read.
  size_t kept = 0;
  for (const int32_t id : w) {
    const int32_t t = termOfWord_[static_cast<size_t>(id)];
    if (t >= 0) w[kept++] = t;
  }
  std::sort(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(kept));
  // Weighed as the build weighed its rows: (1 + ln tf) * idf in floats,
  // unit length, cut to the heaviest terms.
  row->clear();
  double norm = 0;
  // Sorting put equal terms side by side, so each run is one term and its length the count. Terms
  // 3, 3, 7 give counts 2 and 1, hence factors 1 + ln 2 = 1.693 and 1.
  for (size_t i = 0; i < kept;) {
    size_t j = i;
    while (j < kept && w[j] == w[i]) ++j;
    const double weight =
        (1 + PortableLog(static_cast<double>(j - i))) * data_.idf[static_cast<size_t>(w[i])];
    if (weight > 0) {
      row->push_back({static_cast<uint32_t>(w[i]), static_cast<float>(weight)});
      norm += weight * weight;
    }
    i = j;
  }
  if (row->empty()) return placement;
  // The length covers all weighed terms and is not taken again after the cut, so a row that loses
  // terms ends up shorter than 1.
  const double scale = 1 / std::sqrt(norm);
  for (auto& e : *row) e.second = static_cast<float>(e.second * scale);
  if (data_.keepTerms > 0 && row->size() > data_.keepTerms) {
    auto heavier = [](const std::pair<uint32_t, float>& x, const std::pair<uint32_t, float>& y) {
      // Terms are distinct, so breaking ties by term makes the order strict and the set kept by
      // nth_element well defined; the order within that set is not.
      return x.second != y.second ? x.second > y.second : x.first < y.first;
    };
    std::nth_element(row->begin(), row->begin() + data_.keepTerms, row->end(), heavier);
    row->resize(data_.keepTerms);
  }
  // Clears the previous text's scores. The loop then builds the dot product of the row with every
  // centroid; a topic sharing no term stays at 0.
  scores->assign(data_.topics.size(), 0.0);
  for (const auto& e : *row) {
    for (size_t p = postingStart_[e.first]; p < postingStart_[e.first + 1]; ++p) {
      (*scores)[postings_[p].first] += static_cast<double>(e.second) * postings_[p].second;
    }
  }
  size_t best = 0;
  for (size_t k = 1; k < scores->size(); ++k) {
    if ((*scores)[k] > (*scores)[best]) best = k;
  }
  // The empty test must come first, as `best` is 0 even without topics. The unrounded score is
  // compared: with otherBelow at 0.2, a score of 0.19996 is turned down although it would round to
  // 0.2.
  if (scores->empty() || (*scores)[best] <= 0 || (*scores)[best] < data_.topics[best].otherBelow) {
    return placement;
  }
  placement.topic = static_cast<int>(best);
  // Keeps four decimals: 0.73456 becomes 0.7346.
  placement.score = std::min(1.0, std::round((*scores)[best] * 10000) / 10000);
  return placement;
}

// Results are gathered in `out` and moved at the end, so `*placements` is unchanged when the call
// fails. Entry i belongs to texts[i].
bool LexiconTopicModel::Assign(const std::vector<std::string>& texts,
                               std::vector<Placement>* placements, std::string* error) const {
  std::string ignored;
  std::string& reason = error != nullptr ? *error : ignored;
  if (placements == nullptr) {
    reason = "no placements given";
    return false;
  }
  try {
    std::vector<Placement> out(texts.size());
    // A team for this call alone, no larger than its parts.
    WorkerTeam team(std::min(OverviewThreads(), texts.size() / kTextsPerPart));
    ParallelRanges(team, texts.size(), team.threads(), kTextsPerPart,
                   [&](size_t, size_t begin, size_t end) {
                     // Each range has buffers of its own, and each text writes only its own
                     // out[i], so the threads need no lock here.
                     OverviewLexicon::Scratch scratch;
                     std::vector<int32_t> words;
                     std::vector<std::pair<uint32_t, float>> row;
                     std::vector<double> scores;
                     for (size_t i = begin; i < end; ++i) {
                       out[i] = Place(texts[i], &scratch, &words, &row, &scores);
                     }
                   });
    *placements = std::move(out);
    return true;
  } catch (const std::bad_alloc&) {
    reason = "out of memory";
    return false;
  }
}

}  // namespace kelvo_overview
