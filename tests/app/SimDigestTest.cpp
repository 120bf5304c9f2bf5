// The seeded bot run of the first three levels must hash to the checked-in digest in every
// build: release, debug, the sanitizers and another compiler.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/SimDigest.h"
#include "app/SimRun.h"
#include "platform/store/Store.h"
#include "support/SceneHarness.h"

namespace vornak::app {
namespace {

// Plays a fixed bot run with a digest attached and compares the digest's text with the checked-in
// text file. A second test feeds short made-up texts to the comparison itself, so that a mismatch
// in the first can be believed.
constexpr const char* DIGEST_FILE = VORNAK_SOURCE_DIR "/tests/app/SimDigest.txt";

TEST(SimDigestTest, SeededBotRunMatchesTheCheckedInDigest) {
    vornak::test::FreshEngine fresh;
    SimSettings s;
    s.seed = 1;
    s.skill = 1.0f;
    s.levels = 3;
    s.print = false;
    SimDigest digest;
    // The run fills this through the pointer, so it is hooked in before the run and outlives it.
    s.digest = &digest;
    const SimStats st = RunGameSim(s);
    // Checked first, so that a bot that got stuck is reported as that and not as a changed digest.
    ASSERT_EQ(st.levelsCompleted, 3);

    std::ifstream in(DIGEST_FILE);
    ASSERT_TRUE(in) << "no digest at " << DIGEST_FILE;
    std::stringstream expected;
    expected << in.rdbuf();
    const std::string actual = digest.Text(DigestCommand(s), st.frames);
    // The checked-in text goes first: the message calls that side "expected". An empty result
    // means the two match.
    const std::string difference = SimDigest::FirstDifference(expected.str(), actual);
    EXPECT_TRUE(difference.empty())
        << "The simulation no longer matches the checked-in digest (" << difference << ").\n"
        << "If the change to the simulation is meant, pin the new digest from a release build:\n"
        << "  build/release/" << DigestCommand(s) << " --digest tests/app/SimDigest.txt\n"
        << "and commit tests/app/SimDigest.txt with the change.";
}

TEST(SimDigestTest, FirstDifferenceNamesTheFirstLineThatMovedAndSkipsComments) {
    EXPECT_EQ(SimDigest::FirstDifference("# a\nframe 60 1\nframe 120 2\n", "# b\nframe 60 1\nframe 120 2\n"),
              "");
    EXPECT_EQ(SimDigest::FirstDifference("frame 60 1\nframe 120 2\n", "frame 60 1\nframe 120 3\n"),
              "expected \"frame 120 2\", got \"frame 120 3\"");
    // When one text ends early, the absent line reads "(nothing)", so a longer run still counts as
    // a difference.
    EXPECT_EQ(SimDigest::FirstDifference("frame 60 1\n", "frame 60 1\nframes 70\n"),
              "expected \"(nothing)\", got \"frames 70\"");
}

}  // namespace
}  // namespace vornak::app
