// A test engine over a tiny lexicon whose words are made of characters that
// no other word uses, so a text written as a sequence of word names segments
// back into exactly those words. Texts are given as names separated by
// spaces; "," stands for an unknown token (a comma, id -1).
#ifndef KELVO_TESTS_ENGINE_TINYENGINE_H_
#define KELVO_TESTS_ENGINE_TINYENGINE_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/CParserCore.h"
#include "support/TempWorkdir.h"
#include "support/TinyLexicon.h"

namespace kelvo_test {

class TinyEngine {
 public:
  TinyEngine() : workdir_(std::make_unique<TempWorkdir>()) {
    // The first word's first character gets character index 0 and so must
    // begin a word of more than one character.
    Word("pad", 2);
  }

  // Adds a word of `characters` fresh GB2312 characters; returns its id.
  int32_t Word(const std::string& name, int characters = 4, int32_t wordClass = 0) {
    std::string text;
    for (int k = 0; k < characters; ++k, ++nextCharacter_) {
      text += static_cast<char>(0xB0 + nextCharacter_ / 94);
      text += static_cast<char>(0xA1 + nextCharacter_ % 94);
    }
    const int32_t id = static_cast<int32_t>(words_.size());
    words_.push_back(TinyWord{text, wordClass});
    ids_[name] = id;
    return id;
  }
  // Adds every name of a space-separated list that is not a word yet.
  void Words(const std::string& names, int characters = 4) {
    for (const std::string& name : Split(names)) {
      if (name != "," && ids_.count(name) == 0) Word(name, characters);
    }
  }
  void SetClass(const std::string& name, int32_t wordClass) {
    words_[static_cast<size_t>(ids_.at(name))].wordClass = wordClass;
  }

  // Writes the lexicon files into the working directory and initialises.
  kelvo::CParserCore& Start() {
    WriteTinyLexicon(words_);
    engine_ = std::make_unique<kelvo::CParserCore>();
    EXPECT_TRUE(engine_->Init()) << engine_->message();
    return *engine_;
  }
  kelvo::CParserCore& engine() { return *engine_; }

  int32_t Id(const std::string& name) const { return ids_.at(name); }
  // The GB2312 text of a space-separated list of names.
  std::string Text(const std::string& names) const {
    std::string text;
    for (const std::string& name : Split(names)) {
      text += name == "," ? std::string(",") : words_[static_cast<size_t>(ids_.at(name))].text;
    }
    return text;
  }
  // The ids of a space-separated list of names (-1 for ",").
  std::vector<int32_t> Ids(const std::string& names) const {
    std::vector<int32_t> ids;
    for (const std::string& name : Split(names)) ids.push_back(name == "," ? -1 : ids_.at(name));
    return ids;
  }
  // Adds the text of the names under a signature; expects success.
  void Add(const std::string& names, const std::string& signature) {
    ASSERT_TRUE(engine_->AddDocument(Text(names).c_str(), signature.c_str())) << engine_->message();
  }

  // The engine's clusters as (name list, weight) with names spelled back.
  std::vector<std::pair<std::string, float>> Clusters() const {
    std::vector<std::pair<std::string, float>> out;
    for (const kelvo::ClusterRecord& c : engine_->clusters())
      out.emplace_back(Spell(c.name), c.weight);
    return out;
  }
  // A cluster name spelled as the word names it joins ("A+B"), or "?".
  std::string Spell(const std::string& text) const {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
      bool found = false;
      for (const auto& [name, id] : ids_) {
        const std::string& w = words_[static_cast<size_t>(id)].text;
        if (text.compare(at, w.size(), w) == 0) {
          out += (out.empty() ? "" : "+") + name;
          at += w.size();
          found = true;
          break;
        }
      }
      if (!found) return out + "?";
    }
    return out;
  }
  // A cluster's members as "signature:hits ...", in their order.
  std::string Members(const kelvo::ClusterRecord& c) const {
    std::string out;
    for (const kelvo::MemberEntry& entry : c.members) {
      out += (out.empty() ? "" : " ") +
             std::string(engine_->documentTable().Signature(entry.document)) + ":" +
             std::to_string(entry.hits);
    }
    return out;
  }
  // The word ids kept for the member signed `signature` (fails without one).
  std::vector<int32_t> WordIds(const kelvo::ClusterRecord& c, const std::string& signature) const {
    const kelvo::DocumentTable& table = engine_->documentTable();
    for (const kelvo::MemberEntry& entry : c.members) {
      if (table.Signature(entry.document) != signature) continue;
      std::vector<int32_t> ids;
      table.WordIds(entry.document, &ids);
      return ids;
    }
    ADD_FAILURE() << "no member " << signature;
    return {};
  }
  // The cluster spelled `name`, or nullptr.
  const kelvo::ClusterRecord* Find(const std::string& spelled) const {
    for (const kelvo::ClusterRecord& c : engine_->clusters()) {
      if (Spell(c.name) == spelled) return &c;
    }
    return nullptr;
  }

  static std::vector<std::string> Split(const std::string& names) {
    std::vector<std::string> out;
    std::istringstream in(names);
    for (std::string name; in >> name;) out.push_back(name);
    return out;
  }

 private:
  std::unique_ptr<TempWorkdir> workdir_;
  std::vector<TinyWord> words_;
  std::map<std::string, int32_t> ids_;
  int nextCharacter_ = 0;
  std::unique_ptr<kelvo::CParserCore> engine_;
};

}  // namespace kelvo_test

#endif  // KELVO_TESTS_ENGINE_TINYENGINE_H_
