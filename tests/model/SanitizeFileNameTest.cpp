/*
 * Runs a table of names through SanitizeFileName and compares each result whole, printing the
 * input on a mismatch so that the failing row can be told.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/SanitizeFileName.h"

namespace {

TEST(SanitizeFileName, UnfitCharactersBecomeBlanksAndTrailingBlanksGo) {
    struct Case {
        std::string in, out;
    };
    for (const Case& c : {
             // Each unfit character gives one blank, so positions inside the name hold.
             Case{"Stage|Left", "Stage Left"},
             Case{" P03 - A/B?", " P03 - A B"},
             Case{"a\"b*c/d<e>f?g\\h|i", "a b c d e f g h i"},
             Case{"Main:FOH", "Main:FOH"},  // only the listed characters are replaced
             Case{"  lead  ", "  lead"},    // blanks on the left stay
             Case{"???", ""},
             Case{"", ""},
         }) {
        EXPECT_EQ(SanitizeFileName(c.in), c.out) << c.in;
    }
}

}  // namespace
