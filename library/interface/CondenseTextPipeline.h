// CondenseTextPipeline: the intake of CLUS_AddContent when there are worker
// threads. Long texts are condensed by the workers while the caller goes on
// adding; every text reaches the main engine in input order, on the calling
// thread, so the main engine, its automatic builds and the log see exactly
// the sequence of a synchronous intake. At most a window of texts is
// pending; a caller that finds it full condenses the oldest itself.
//
// What a synchronous call would know only after condensing is the main
// engine's answer for that text. The caller decides everything else before
// a text is taken (a null text or signature, a text too long, a library not
// ready), and the main engine refuses a condensed text only when memory runs
// out; such a failure, or one while condensing, is raised when that text
// reaches the main engine, in whichever export that happens.
#ifndef KELVO_INTERFACE_CONDENSETEXTPIPELINE_H_
#define KELVO_INTERFACE_CONDENSETEXTPIPELINE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/CParserCore.h"
#include "interface/OrderedTasks.h"
#include "interface/ScratchWorkers.h"

namespace kelvo {

class CondenseTextPipeline {
 public:
  // Adds a text to `main`; a refusal reaches the log only. The one way a
  // text enters the main engine, with workers or without, except that a
  // text a worker already cut into ids enters as those ids
  // (CParserCore::AddSegmentedDocument: the same batch, the same answers).
  static bool AddToMainEngine(CParserCore& main, const char* text, const char* signature);

  // `own` is the calling thread's scratch engine, `main` the main engine.
  CondenseTextPipeline(ScratchWorkers& workers, CParserCore& own, CParserCore& main)
      : workers_(workers), main_(main), pending_(workers, own) {}
  CondenseTextPipeline(const CondenseTextPipeline&) = delete;
  CondenseTextPipeline& operator=(const CondenseTextPipeline&) = delete;
  ~CondenseTextPipeline() { Discard(); }

  // Takes a copy of a text and its signature (not null), condensed first
  // when `condense`. Before the text is taken, the texts that are ready go
  // to the main engine and a full window is waited for, so a failure raised
  // then leaves this text untaken. A text not to be condensed, with none
  // pending before it, goes to the main engine at once: the result is then
  // the main engine's answer, else true.
  bool Submit(const char* text, const char* signature, bool condense);
  // Adds every pending text to the main engine, in order.
  void Drain();
  // Forgets the pending texts (after the workers are done with them).
  void Discard() noexcept;
  bool empty() const { return pending_.empty(); }

 private:
  struct Job {
    // The text as given; its buffer stays with the job from text to text.
    std::string text;
    std::string condensed;  // when condensed, the condensed text once done
    std::string signature;
    bool condense = false;  // condensed before it is added, else added as it is
    // The (condensed) text cut into ids by the worker, so that the main
    // engine does not segment it; idCount -1: not cut.
    std::vector<int32_t> ids;
    int32_t idCount = -1;
    // What goes to the main engine: the condensed text, or the text.
    const std::string& added() const { return condense ? condensed : text; }
  };

  // A job's work on a worker: condenses the text when asked, cuts it into ids.
  static void Condense(CParserCore& engine, Job& job);
  // Adds the finished texts at the front of the window to the main engine.
  void AddReady();
  // Adds the oldest text, once condensed, to the main engine.
  void AddOldest();
  // Texts pending at most: deep enough that a caller busy with the main
  // engine a while (a long text's postings) finds the workers still fed
  // and seldom has to condense one itself.
  size_t window() const { return 16 * (static_cast<size_t>(workers_.count()) + 1); }

  ScratchWorkers& workers_;
  CParserCore& main_;
  OrderedTasks<Job> pending_;  // in input order
};

}  // namespace kelvo

#endif  // KELVO_INTERFACE_CONDENSETEXTPIPELINE_H_
