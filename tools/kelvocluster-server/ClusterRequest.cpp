/*
 * Turns the bytes of a request body into checked documents and options. The parser pulls its input
 * through ArrivingCursor, which waits for bytes not there yet, and reports each JSON event to
 * RequestHandler, whose current place and latest key decide what may come next. A document is
 * checked, converted and handed to the sink at its closing brace, before the rest of the body is
 * known. The first failure is kept as the status and stops the parser; a sink that refuses a
 * document stops it too, but with the status still ok.
 */
#include "ClusterRequest.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <vector>

#include "TextEncoding.h"

namespace kelvocluster_server {

namespace {

using Json = nlohmann::json;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Also true for an empty string, so one test catches both "" and " \n". Only ASCII white space
// counts: a text of U+3000 spaces passes as text.
bool OnlyWhiteSpace(const std::string& text) {
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return false;
  }
  return true;
}

// What the reader is inside of.
enum class Place {
  kTop,        // before the root value
  kRoot,       // the root object
  kDocuments,  // the documents array
  kDocument,   // one document object
  kOptions,    // the options object
  kOverview,   // options.overview
  kWords,      // options.userWords or options.stopWords
  kDone,       // after the root value
};

// The SAX handler: a small state machine over the request's fixed shape.
// Anything out of place is an error at once, so nothing nests deeper than
// the shape (three levels), whatever the body holds.
class RequestHandler {
 public:
  RequestHandler(const ArrivingBody& body, const RequestLimits& limits, RequestOptions* options,
                 const DocumentSink& take)
      : body_(body), limits_(limits), options_(options), take_(take) {}

  const RequestStatus& status() const { return status_; }
  bool stopped() const { return stopped_; }
  // Called after a successful parse: what must have been there.
  void Finish() {
    // A body such as {} or one with options alone parses without error, so the missing field shows
    // only here.
    if (status_.ok() && !stopped_ && !sawDocuments_) Fail(400, "documents is missing");
  }

  // The nlohmann SAX interface.
  bool null() { return Value("null", nullptr, nullptr, nullptr); }
  bool boolean(bool) { return Value("a boolean", nullptr, nullptr, nullptr); }
  bool number_integer(Json::number_integer_t v) {
    const long long value = v;
    return Value("an integer", &value, nullptr, nullptr);
  }
  bool number_unsigned(Json::number_unsigned_t v) {
    const unsigned long long value = v;
    return Value("an integer", nullptr, &value, nullptr);
  }
  // Forms such as 1e3 and integers beyond 64 bits are floats to the parser too, so they end here
  // and no integer option takes them.
  bool number_float(Json::number_float_t, const std::string&) {
    return Value("a number with a fraction", nullptr, nullptr, nullptr);
  }
  bool string(std::string& v) { return Value("a string", nullptr, nullptr, &v); }
  bool binary(Json::binary_t&) { return Value("binary", nullptr, nullptr, nullptr); }

  bool start_object(std::size_t) {
    switch (place_) {
      case Place::kTop:
        return Enter(Place::kRoot);
      case Place::kDocuments:
        // index_ counts finished documents, so with a limit of 50000 the object that would be
        // documents[50000] is refused at its opening brace, before its content is read.
        if (index_ >= limits_.maxDocuments) {
          return Fail(413, "documents holds more than " + std::to_string(limits_.maxDocuments) +
                               " documents, the limit");
        }
        // The previous document's strings may have been moved from, and EndDocument takes an empty
        // idJson_ to mean that no integer id came, so everything is reset here.
        id_.clear();
        idJson_.clear();
        text_.clear();
        title_.clear();
        hasId_ = hasText_ = hasTitle_ = false;
        return Enter(Place::kDocument);
      case Place::kRoot:
        if (key_ == "options") return Enter(Place::kOptions);
        break;
      case Place::kOptions:
        if (key_ == "overview") {
          // The object alone asks for an overview: {} changes the topics from -1 (none) to 0, and
          // a "topics" key inside then overwrites the 0.
          options_->overviewTopics = 0;
          return Enter(Place::kOverview);
        }
        break;
      default:
        break;
    }
    return WrongType("an object");
  }

  bool start_array(std::size_t) {
    if (place_ == Place::kRoot && key_ == "documents") {
      sawDocuments_ = true;
      return Enter(Place::kDocuments);
    }
    if (place_ == Place::kOptions && (key_ == "userWords" || key_ == "stopWords")) {
      // key_ keeps the list's name through the whole array, since its strings bring no key event;
      // Field() and Word() rely on that for their messages.
      words_ = key_ == "userWords" ? &options_->userWords : &options_->stopWords;
      return Enter(Place::kWords);
    }
    return WrongType("an array");
  }

  bool key(std::string& name) {
    key_ = name;
    static const char* const kRootKeys[] = {"documents", "options"};
    static const char* const kDocumentKeys[] = {"id", "title", "text"};
    static const char* const kOptionKeys[] = {"maxClusters", "maxDocs", "overview", "userWords",
                                              "stopWords"};
    static const char* const kOverviewKeys[] = {"topics", "minTopicSize"};
    const char* const* keys = nullptr;
    size_t count = 0;
    switch (place_) {
      case Place::kRoot:
        keys = kRootKeys;
        count = 2;
        break;
      case Place::kDocument:
        keys = kDocumentKeys;
        count = 3;
        break;
      case Place::kOptions:
        keys = kOptionKeys;
        count = 5;
        break;
      // Keys come only inside objects and the other object places are handled above, so this is
      // options.overview.
      default:
        keys = kOverviewKeys;
        count = 2;
        break;
    }
    for (size_t i = 0; i < count; ++i) {
      if (name == keys[i]) {
        // Enter gave this object a string of its own, so "id" in the next document is no repeat.
        // After "id" and "text" it holds "|id||text|"; the bars let only whole names match.
        std::string& seen = seenKeys_.back();
        if (seen.find("|" + name + "|") != std::string::npos) {
          return Fail(400, Where() + " holds " + Quoted(name) + " twice");
        }
        seen += "|" + name + "|";
        return true;
      }
    }
    return Fail(400, "unknown field " + Quoted(name) + " in " + Where());
  }

  bool end_object() {
    const Place place = place_;
    // Leave restores the outer place, so kDone has to be set after it, or the root's end would put
    // the reader back at kTop.
    Leave();
    if (place == Place::kDocument) return EndDocument();
    if (place == Place::kRoot) place_ = Place::kDone;
    return true;
  }

  bool end_array() {
    const Place place = place_;
    Leave();
    if (place == Place::kDocuments && index_ == 0) return Fail(400, "documents is empty");
    return true;
  }

  // Called by the parser on a syntax error. It waits for the rest of the body, so a bad byte
  // anywhere in it is reported in preference to the syntax error, even one further on.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    // The whole body is judged, as far as it arrives.
    const std::string all(body_.data, body_.arrive(body_.size));
    if (!kelvocluster::IsValidUtf8(all)) return Fail(400, "the request body is not valid UTF-8");
    std::string what = e.what();
    // The library's messages begin with a bracketed tag, as in "[json.exception.parse_error.101]
    // parse error at ..."; only what follows the tag goes into the answer.
    const size_t close = what.find("] ");
    if (what.compare(0, 1, "[") == 0 && close != std::string::npos) what.erase(0, close + 2);
    return Fail(400, "malformed JSON: " + what);
  }

 private:
  // Arrays push a key string as well, though they never use it, so that both stacks keep the same
  // depth and Leave can pop them together.
  bool Enter(Place place) {
    stack_.push_back(place_);
    seenKeys_.emplace_back();
    place_ = place;
    return true;
  }

  void Leave() {
    place_ = stack_.back();
    stack_.pop_back();
    seenKeys_.pop_back();
  }

  // Keeps the first failure only. The false it returns must be passed on to the parser, since that
  // is what ends the reading.
  bool Fail(int status, std::string message) {
    if (status_.ok()) status_ = RequestStatus(status, std::move(message));
    return false;
  }

  // The name of the object being read, for messages.
  std::string Where() const {
    switch (place_) {
      case Place::kDocument:
        return "documents[" + std::to_string(index_) + "]";
      case Place::kOptions:
        return "options";
      case Place::kOverview:
        return "options.overview";
      default:
        return "the request";
    }
  }

  // The field whose value comes next, for messages.
  std::string Field() const {
    switch (place_) {
      case Place::kTop:
        return "the request";
      case Place::kRoot:
        return key_;
      case Place::kWords:
        // A word is appended only after its checks, so the list's size is the index of the word
        // being read: the third one fails as options.userWords[2].
        return "options." + key_ + "[" + std::to_string(words_->size()) + "]";
      case Place::kDocuments:
        return "documents[" + std::to_string(index_) + "]";
      default:
        return Where() + "." + key_;
    }
  }

  std::string Wanted() const {
    if (place_ == Place::kTop) return "a JSON object";
    if (place_ == Place::kDocuments) return "an object";
    if (place_ == Place::kRoot) return key_ == "documents" ? "an array" : "an object";
    if (place_ == Place::kDocument) {
      return key_ == "id" ? "a string or an integer from 0" : "a string";
    }
    if (place_ == Place::kOptions && key_ == "overview") return "an object";
    if (place_ == Place::kOptions && (key_ == "userWords" || key_ == "stopWords")) {
      return "an array of strings";
    }
    if (place_ == Place::kWords) return "a string";
    // Only the integer fields are left here: maxClusters gives "from 1 to 2147483647", topics
    // "from 0 to 1000".
    return "an integer from " + std::to_string(Low()) + " to " + std::to_string(High());
  }

  long Low() const { return place_ == Place::kOptions ? 1 : 0; }
  // The option fields are int, so no bound may exceed INT_MAX; the assignments in Value() rely on
  // this to keep the number unchanged.
  long High() const {
    return place_ == Place::kOverview && key_ == "topics" ? kMaxTopics : INT_MAX;
  }

  bool WrongType(const std::string& got) {
    return Fail(400, Field() + " must be " + Wanted() + ", not " + got);
  }

  // A scalar value: an integer option, an id or a text.
  bool Value(const char* type, const long long* integer, const unsigned long long* natural,
             std::string* text) {
    // The calling event sets at most one of the three pointers, and none for null, a boolean or a
    // fraction, so a null test on them is the type test.
    if (place_ == Place::kDocument) {
      if (key_ == "text" && text != nullptr) {
        text_ = std::move(*text);
        hasText_ = true;
        return true;
      }
      if (key_ == "title" && text != nullptr) {
        title_ = std::move(*text);
        hasTitle_ = true;
        return true;
      }
      if (key_ == "id" && text != nullptr) {
        id_ = std::move(*text);
        hasId_ = true;
        return CheckId();
      }
      // The parser reports integers from 0 as unsigned and negative ones as signed, so -1 falls
      // through to WrongType. Plain digits need no CheckId, and the filled idJson_ makes the
      // answer give the id back as a number.
      if (key_ == "id" && natural != nullptr) {
        id_ = std::to_string(*natural);
        idJson_ = id_;
        hasId_ = true;
        return true;
      }
      return WrongType(type);
    }
    if (place_ == Place::kWords) return text != nullptr ? Word(text) : WrongType(type);
    if (place_ == Place::kOptions && (key_ == "userWords" || key_ == "stopWords")) {
      return WrongType(type);
    }
    if ((place_ == Place::kOptions && key_ != "overview") || place_ == Place::kOverview) {
      long long value = 0;
      if (natural != nullptr) {
        // Compared before the cast: 18446744073709551615 would turn into -1 as a long long.
        // Negative input comes through `integer` and is caught by the range check below.
        if (*natural > static_cast<unsigned long long>(High())) {
          return Fail(400, Field() + " must be " + Wanted());
        }
        value = static_cast<long long>(*natural);
      } else if (integer != nullptr) {
        value = *integer;
      } else {
        return WrongType(type);
      }
      if (value < Low() || value > High()) return Fail(400, Field() + " must be " + Wanted());
      if (key_ == "maxClusters") options_->maxClusters = value;
      if (key_ == "maxDocs") options_->maxDocs = value;
      if (key_ == "topics") options_->overviewTopics = value;
      if (key_ == "minTopicSize") options_->minTopicSize = value;
      return true;
    }
    // Reached by a scalar where an object or array belongs: as the root, as "documents" or
    // "options", as an entry of the documents array or as "overview".
    return WrongType(type);
  }

  // One own word or stop word; false, with the failure, for one that no
  // lexicon file could hold, or one too many.
  bool Word(std::string* text) {
    if (words_->size() >= kMaxWords) {
      return Fail(413, "options." + key_ + " holds more than " + std::to_string(kMaxWords) +
                           " words, the limit");
    }
    // Counts UTF-8 bytes, not characters: 256 bytes hold 85 Chinese characters of three bytes
    // each.
    if (text->size() > kMaxWordBytes) {
      return Fail(413, Field() + " is longer than " + std::to_string(kMaxWordBytes) + " bytes");
    }
    for (const char c : *text) {
      // Where char is signed, a byte of a multi-byte character such as 0xE4 would be negative and
      // so pass for a control character without this cast.
      const unsigned char byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte == 0x7f) return Fail(400, Field() + " holds a control character");
    }
    words_->push_back(std::move(*text));
    return true;
  }

  // Runs as soon as the id is read, while place_ is still kDocument, so Where() names the document
  // and a bad id ends the reading before the fields after it.
  bool CheckId() {
    const std::string field = Where() + ".id";
    if (id_.empty()) return Fail(400, field + " is empty");
    if (id_.size() > kMaxIdBytes) {
      return Fail(413, field + " is " + std::to_string(id_.size()) + " bytes long; the limit is " +
                           std::to_string(kMaxIdBytes));
    }
    for (const char c : id_) {
      const unsigned char byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte == 0x7f) return Fail(400, field + " holds a control character");
    }
    return true;
  }

  bool EndDocument() {
    // Leave has already put place_ back to kDocuments, for which Where() would say "the request",
    // so the name is built here.
    const std::string where = "documents[" + std::to_string(index_) + "]";
    // A document without an id takes its index: the third one becomes "2".
    if (!hasId_) id_ = std::to_string(index_);
    // A string id comes back a string, an integer one (or none) a number.
    if (idJson_.empty()) idJson_ = hasId_ ? Json(id_).dump() : id_;
    // Ids are compared as text, since the signature is made from that text: "7", 7 and a document
    // without an id at index 7 all clash. The stored index serves the message.
    const auto inserted = seenIds_.emplace(id_, index_);
    if (!inserted.second) {
      return Fail(400, where + ".id " + Quoted(id_) + " repeats the id of documents[" +
                           std::to_string(inserted.first->second) + "]");
    }
    if (!hasText_) return Fail(400, where + ".text is missing");
    if (OnlyWhiteSpace(text_)) return Fail(400, where + ".text is empty");
    if (text_.find('\0') != std::string::npos) {
      return Fail(400, where + ".text holds a NUL character");
    }
    if (title_.find('\0') != std::string::npos) {
      return Fail(400, where + ".title holds a NUL character");
    }
    bool converted = true;
    RequestDocument document;
    // The title has to be joined in before title_ is moved away below. The size limit then applies
    // to the converted whole: a title of 4 bytes and a text of 10 count as 15 with the line break.
    document.text = kelvocluster::PrepareForLibrary(hasTitle_ ? title_ + "\n" + text_ : text_,
                                                    kelvocluster::InputEncoding::kUtf8, &converted);
    if (!converted) return Fail(400, where + ".text is not valid UTF-8");
    document.idJson = std::move(idJson_);
    document.hasTitle = hasTitle_;
    document.title = std::move(title_);
    if (document.text.size() > limits_.maxDocumentBytes) {
      return Fail(413, where + (hasTitle_ ? ".title and .text are " : ".text is ") +
                           std::to_string(document.text.size()) +
                           " bytes in GB18030; the limit is " +
                           std::to_string(limits_.maxDocumentBytes));
    }
    document.signature = kelvocluster::SignatureForLibrary(id_);
    ++index_;
    // A false from the sink is no error of the request: the status stays ok, and stopped_ tells
    // the caller why the reading ended early.
    if (!take_(std::move(document))) {
      stopped_ = true;
      return false;
    }
    return true;
  }

  // The references and the options pointer are borrowed, so what they name must outlive the
  // handler, which lives for one ReadClusterRequest call.
  const ArrivingBody& body_;
  const RequestLimits& limits_;
  RequestOptions* options_;
  std::vector<std::string>* words_ = nullptr;  // the list kWords reads into
  const DocumentSink& take_;
  RequestStatus status_;
  bool stopped_ = false;
  Place place_ = Place::kTop;
  std::vector<Place> stack_;           // the places around this one
  std::vector<std::string> seenKeys_;  // per open object: the keys read, as "|key|"
  std::string key_;                    // the latest key
  bool sawDocuments_ = false;          // whether "documents" was there
  size_t index_ = 0;                   // documents handed on so far
  std::string id_;                     // the current document's id (UTF-8)
  std::string idJson_;                 // an integer id as JSON; else empty until the end
  std::string text_;                   // its text (UTF-8)
  std::string title_;                  // its title (UTF-8)
  bool hasId_ = false;
  bool hasText_ = false;
  bool hasTitle_ = false;
  std::unordered_map<std::string, size_t> seenIds_;  // id -> its document's index
};

// A position in an arriving body, for the parser: comparing it with the end
// waits for the byte at it when that has not arrived yet.
class ArrivingCursor {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  // `arrived` is shared by the cursor and its end: how many bytes are there.
  ArrivingCursor(const ArrivingBody* body, size_t* arrived, size_t at)
      : body_(body), arrived_(arrived), at_(at) {}
  // Valid only once a comparison with the end has given true at this position, as that is what
  // makes sure the byte has arrived.
  reference operator*() const { return body_->data[at_]; }
  ArrivingCursor& operator++() {
    ++at_;
    return *this;
  }
  ArrivingCursor operator++(int) {
    ArrivingCursor before = *this;
    ++at_;
    return before;
  }
  // Only ever compared with the end (at the body's size).
  bool operator!=(const ArrivingCursor& end) const {
    // Spares a call to arrive for bytes known to be there: if arrive(1) returns 4096, the next
    // 4095 positions pass without asking again.
    if (at_ < *arrived_) return true;
    if (at_ >= end.at_) return false;
    *arrived_ = std::min(body_->arrive(at_ + 1), end.at_);
    // When the body stops short, arrive returns no more than at_, so the cursor equals the end and
    // the parser sees its input finish there.
    return at_ < *arrived_;
  }
  bool operator==(const ArrivingCursor& end) const { return !(*this != end); }

 private:
  const ArrivingBody* body_;
  size_t* arrived_;
  size_t at_;
};

}  // namespace

// "options" may follow "documents" in the body, so the sink can be called before the options are
// read; they are complete only when this returns with an ok status and `*stopped` false.
RequestStatus ReadClusterRequest(const ArrivingBody& body, const RequestLimits& limits,
                                 RequestOptions* options, const DocumentSink& take, bool* stopped) {
  *options = RequestOptions();
  RequestHandler handler(body, limits, options, take);
  size_t arrived = 0;
  // By default sax_parse also refuses anything but white space after the root value, so success
  // means that the body was read to its end.
  const bool parsed = Json::sax_parse(ArrivingCursor(&body, &arrived, 0),
                                      ArrivingCursor(&body, &arrived, body.size), &handler);
  if (parsed) handler.Finish();
  *stopped = handler.stopped();
  // Keeps a failed parse from being returned as ok when the handler has recorded no reason for it.
  if (!parsed && handler.status().ok() && !handler.stopped()) {
    return RequestStatus(400, "malformed JSON");
  }
  return handler.status();
}

RequestStatus ReadClusterRequest(const std::string& body, const RequestLimits& limits,
                                 RequestOptions* options, const DocumentSink& take, bool* stopped) {
  const size_t size = body.size();
  // Gives the full size whatever is asked, so the cursor never waits and asks once at most.
  // `whole` only points into `body`, which stays alive for the call.
  const ArrivingBody whole{body.data(), size, [size](size_t) { return size; }};
  return ReadClusterRequest(whole, limits, options, take, stopped);
}

}  // namespace kelvocluster_server
