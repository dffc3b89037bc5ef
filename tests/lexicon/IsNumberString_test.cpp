// The whole-string number test, on the listed examples both ways.
#include "lexicon/IsNumberString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// GB2312 bytes of the characters used below.
const std::string kPlusMinus = "\xA1\xC0", kDi = "\xB5\xDA", kDash = "\xA1\xAA",
                  kWidePlus = "\xA3\xAB", kWide1 = "\xA3\xB1", kWide2 = "\xA3\xB2",
                  kWide5 = "\xA3\xB5", kWideDot = "\xA3\xAE", kRatio = "\xA1\xC3",
                  kMiddleDot = "\xA1\xA4", kWideSlash = "\xA3\xAF", kWidePercent = "\xA3\xA5",
                  kPerMille = "\xA1\xEB", kHundred = "\xB0\xD9", kThousand = "\xC7\xA7",
                  kTenThousand = "\xCD\xF2", kYi = "\xD2\xDA", kYuan = "\xD4\xAA",
                  kTrillion = "\xD5\xD7";

// The accepted strings outline one shape, read left to right: an optional sign or kDi, digits, at
// most one separator with optional digits after it, then either one percent or per-mille sign or a
// run of magnitudes. Each part may be missing, so the empty string, a lone "+" and a lone "%" all
// count as numbers; a caller that needs a digit must check for one itself.
TEST(IsNumberStringTest, Numbers) {
  // One-byte and two-byte forms may mix within a string: kWide1 + "2" is the bytes A3 B1 32, two
  // digits of different width.
  const std::vector<std::string> numbers = {"12",
                                            kWide1 + kWide2,
                                            "+3.5",
                                            kDi + "3",
                                            kWide1 + kWideDot + kWide5,
                                            "3/4",
                                            "3/",
                                            "3.14%",
                                            "50" + kWidePercent,
                                            "2.5" + kTenThousand,
                                            "3" + kThousand + kTenThousand,
                                            "5" + kTenThousand + kYi,
                                            "",
                                            "+",
                                            kDi,
                                            "%",
                                            kHundred,
                                            "-7",
                                            kPlusMinus + "2",
                                            kDash + "1",
                                            kWidePlus + kWide1,
                                            "1" + kRatio + "2",
                                            kWide1 + kMiddleDot + kWide2,
                                            "3" + kWideSlash + "4",
                                            "7" + kPerMille,
                                            kWide1 + "2",
                                            kWide1 + kWideDot + "5",
                                            "2" + kTrillion,
                                            "+.5"};
  // EXPECT rather than ASSERT lets the loop go on after a failure, so one run names each string
  // that fails.
  for (const std::string& s : numbers) EXPECT_TRUE(kelvo::IsNumberString(s.c_str())) << s;
}

// These strings break the order or the counts of that shape. A second separator ("1.2.3"), a
// second sign or a second percent sign fails, and so does anything after the suffix: "5" +
// kTenThousand passes up to there, but kYuan is no magnitude. ".5" fails although "+.5" is
// accepted above, so a change to how the leading part is read must keep both results.
TEST(IsNumberStringTest, NotNumbers) {
  const std::vector<std::string> others = {"12a",
                                           ".5",
                                           "/4",
                                           "1..2",
                                           "5" + kTenThousand + kYuan,
                                           "1.5x",
                                           "12.c",
                                           "50" + kWidePercent + kTenThousand,
                                           "3%%",
                                           "++1",
                                           "1 2",
                                           "a",
                                           kYuan,
                                           "1" + kHundred + "2",
                                           "%5",
                                           kWideDot + "5",
                                           "1.2.3"};
  for (const std::string& s : others) EXPECT_FALSE(kelvo::IsNumberString(s.c_str())) << s;
}

TEST(IsNumberStringTest, TrailingLeadByteIsNotAWholeCharacter) {
  // The first byte of a full-width digit, a magnitude or a percent sign at
  // the very end is a one-byte character of no set; nothing past the NUL is
  // read (each case sits in an exactly sized heap string under ASan).
  for (const std::string& s :
       {std::string("1\xA3"), std::string("\xA3"), std::string("5\xCD"), kWide1 + "\xA3"}) {
    // The extra byte holds the NUL. A short std::string usually keeps spare bytes behind its text,
    // which could hide a read past the end.
    std::unique_ptr<char[]> exact(new char[s.size() + 1]);
    std::memcpy(exact.get(), s.c_str(), s.size() + 1);
    // For kWide1 + "\xA3" the bytes are A3 B1 A3 00: the first pair is a digit, and the last A3
    // must not pair with the NUL.
    EXPECT_FALSE(kelvo::IsNumberString(exact.get())) << s;
  }
}

}  // namespace
