// The lexicon search: the order of the places, and which count only when
// they hold the three files.
#include <gtest/gtest.h>

#include <string>

#include "FindLexicon.h"
#include "support/TempFolder.h"

namespace {

using demo_test::TempFolder;

TEST(FindLexiconTest, TakesTheFirstPlaceInTheToolsOrder) {
  TempFolder full;
  TempFolder empty;
  for (const char* name : kLexiconFiles) demo_test::WriteBytes(full.Join(name), "");
  const std::string f = full.path();
  const std::string e = empty.path();
  struct Case {
    LexiconPlaces places;  // requested, environment, current, build, installed
    std::string found;
  };
  const Case cases[] = {
      {{e, f, f, f, f}, e},     // --lexicon wins, holding the files or not
      {{"", e, f, f, f}, e},    // then KELVO_LEXICON, taken as given
      {{"", "", f, e, e}, f},   // then the current directory, as the program has always run
      {{"", "", e, f, e}, f},   // then the build tree's lexicon
      {{"", "", e, "", f}, f},  // then the installed one
      {{"", "", e, e, e}, ""},  // none: the library will not start
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindLexicon(c.places), c.found)
        << c.places.requested << "|" << c.places.environment << "|" << c.places.current << "|"
        << c.places.build << "|" << c.places.installed;
  }
  demo_test::WriteBytes(empty.Join("Dict.pdat"), "");  // two of three files are not a lexicon
  EXPECT_FALSE(HoldsLexicon(e));
  EXPECT_TRUE(HoldsLexicon(f));
}

}  // namespace
