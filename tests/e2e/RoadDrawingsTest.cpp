// The in-process replay of the roads shows its checks the drawing the shell wrote, so that what they find about the
// views behind a drawing holds for the transcript a person reads.

#include <gtest/gtest.h>

#include <string>

#include "e2e/RoadDrawings.h"

namespace selvaro::e2e {
namespace {

class RoadDrawingsTest : public ::testing::TestWithParam<std::string> {};

TEST_P(RoadDrawingsTest, EachCheckSeesTheDrawingTheShellWrote) {
  size_t drawings = 0;
  size_t last = 0;
  replayRoad(GetParam(), [&](const RoadDrawing& d) {
    ++drawings;
    EXPECT_TRUE(d.line == 0 || d.line > last) << "drawings out of the script's order";
    last = d.line;
    if (d.line > 0) {
      // Echoed first (a password as ***).
      const std::string verb = d.command.substr(0, d.command.find(' '));
      EXPECT_EQ(d.text.rfind("> " + verb, 0), 0u) << d.text;
    }
    // Written whole, or said to be as it was: either way the screen the check sees is the one the person read.
    const bool unchanged = d.text.find("(screen unchanged)") != std::string::npos;
    if (!unchanged && d.text.find("== ") != std::string::npos) {
      EXPECT_NE(d.text.find(d.rendering.text), std::string::npos)
          << "drawn:\n" << d.text << "\nseen by the check:\n" << d.rendering.text;
    }
  });
  EXPECT_GT(drawings, 1u);
}

INSTANTIATE_TEST_SUITE_P(Roads, RoadDrawingsTest, ::testing::ValuesIn(roadNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return roadTestName(info.param); });

}  // namespace
}  // namespace selvaro::e2e
