// Which folders of DRM devices count as "the machine has a GPU for compositing".

#include "platform/linux/render_nodes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zentrova::platform::has_render_node;

class RenderNodes : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("zentrova-dri-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  void add(const std::string& name) const { std::ofstream(folder_ / name).put('\0'); }

  fs::path folder_;
};

TEST_F(RenderNodes, OnlyANumberedRenderNodeCounts) {
  struct Case {
    std::vector<std::string> entries;
    bool expected;
  };
  const std::vector<Case> cases = {
      {{}, false},                        // no devices at all
      {{"card0"}, false},                 // a display controller without rendering
      {{"card0", "renderD128"}, true},    // the usual GPU
      {{"renderD129"}, true},             // a second GPU's node alone
      {{"renderD"}, false},               // the prefix without a number
      {{"renderDx1", "by-path"}, false},  // not a number
      {{"xrenderD128"}, false},           // the prefix not at the start
  };
  for (const Case& each : cases) {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::string label;
    for (const std::string& entry : each.entries) {
      add(entry);
      label += entry + " ";
    }
    EXPECT_EQ(has_render_node(folder_), each.expected) << "entries: " << label;
  }
}

TEST_F(RenderNodes, AMissingFolderMeansNoGpu) {
  EXPECT_FALSE(has_render_node(folder_ / "absent"));
}

}  // namespace
