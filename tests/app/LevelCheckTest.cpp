/*
 * Runs CheckLevel and UnplayedTemplates against a private copy of the assets. For each test the
 * fixture copies the asset tree into its own directory and points the global asset root and data
 * path there, so that a test can overwrite or delete templates without touching the originals.
 * TearDown sets the asset root back for whatever runs next in the process.
 */
#include "app/LevelCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "game/flow/ILevelCheck.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Stands in for a level of another kind: it reports whatever the test sets.
class ReportingLevel : public engine::Component, public game::ILevelCheck {
 public:
  // Static because the template creates the component and the test never holds the instance. The
  // values outlive a test, so a user resets them first.
  static inline game::LevelCheckFigures figures;
  game::LevelCheckFigures CheckFigures() const override { return figures; }
};

// Matches part of a problem's text, so a test does not depend on the wording around it.
bool Has(const std::vector<std::string>& problems, const std::string& part) {
  return std::any_of(problems.begin(), problems.end(),
                     [&](const std::string& p) { return p.find(part) != std::string::npos; });
}

// The shipped assets, copied so that templates can be replaced or removed.
class LevelCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(LEAFGAME_TEST_ASSETS, assets(), fs::copy_options::recursive);
    fs::create_directories(data());
    // A failed switch ends the set-up here, before a test can run on the wrong assets.
    ASSERT_TRUE(engine::Assets::Get().SetRoot(assets()));
    engine::Application::SetPersistentDataPath(data());
  }
  // The root is global, and dir is destroyed after this call, so the root must not go on pointing
  // into it.
  void TearDown() override { engine::Assets::Get().SetRoot(LEAFGAME_TEST_ASSETS); }

  fs::path assets() const { return dir.Path() / "assets"; }
  fs::path data() const { return dir.Path() / "data"; }
  fs::path TemplateFile(int n) const { return assets() / "templates" / ("ObjectsLevel" + std::to_string(n) + ".json"); }

  testing_support::TempDir dir;
};

TEST_F(LevelCheckTest, ALevelOfAnotherKindShowsTheFiguresItReports) {
  // The template written below names this type, so it has to be registered before CheckLevel loads
  // it.
  engine::ComponentRegistry::Register<ReportingLevel>();
  ReportingLevel::figures = {};
  ReportingLevel::figures.bombsThrown = 2;
  ReportingLevel::figures.enemiesKilled = 9;
  ReportingLevel::figures.alliesLeft = 4;
  ReportingLevel::figures.alliesTotal = 6;
  ReportingLevel::figures.problem = "enemy spot 3 is off the ground";
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before CheckLevel reads it.
  std::ofstream(TemplateFile(1)) << R"({"name": "ObjectsLevel1", "components": [{"type": "ReportingLevel"}]})";

  app::LevelCheckRow row = app::CheckLevel(1, 7);
  EXPECT_EQ(row.templateName, "ObjectsLevel1");
  EXPECT_EQ(row.kind, "rescue");
  ASSERT_TRUE(row.figures);
  EXPECT_EQ(row.figures->bombsThrown, 2);
  EXPECT_EQ(row.figures->enemiesKilled, 9);
  EXPECT_EQ(row.figures->alliesLeft, 4);
  EXPECT_FALSE(row.finished);
  EXPECT_TRUE(Has(row.problems, "enemy spot 3 is off the ground"));
  // Nothing in the built-in player plays such a level yet: it says so rather
  // than waiting out the time limit.
  EXPECT_TRUE(Has(row.problems, "never started the level"));
}

TEST_F(LevelCheckTest, TemplatesPastAGapOrThatDoNotLoadAreNamed) {
  // Counts upward from 1 to the first missing number, so the test keeps working when levels are
  // added.
  int shipped = 0;
  while (fs::exists(TemplateFile(shipped + 1))) ++shipped;
  // The checks below need levels 4 and 5 to exist behind the gap made at 3.
  ASSERT_GE(shipped, 5);
  fs::remove(TemplateFile(3));
  auto unplayed = app::UnplayedTemplates(2);
  // The missing level 3 gets no entry itself; with 5 shipped, only 4 and 5 are listed, 5 - 3 = 2.
  ASSERT_EQ(unplayed.size(), static_cast<size_t>(shipped - 3));
  EXPECT_EQ(unplayed[0],
            "ObjectsLevel4 is never played: ObjectsLevel3 is missing or broken, and levels count from 1 "
            "without a gap");
  EXPECT_EQ(unplayed[1].rfind("ObjectsLevel5 is never played", 0), 0u);
  // With every shipped number counted as played, none is left to report, even though file 3 is
  // gone.
  EXPECT_TRUE(app::UnplayedTemplates(shipped).empty());
  // With 1 as the last played level, 2 comes directly after it and its file is present, so it is
  // reported as not loading and not as cut off by a gap.
  EXPECT_EQ(app::UnplayedTemplates(1).front().rfind("ObjectsLevel2 does not load", 0), 0u);
}

}  // namespace
