/*
 * Checks how Assets works on top of a FileSource, and how the source for the plain file system
 * sorts paths into statuses. MemorySource serves texts or planted faults from a map and records
 * each request, so a test can compare the exact sequence Assets asked for. SetSource takes
 * ownership, so a source is filled first, then moved in, and afterwards only looked at through a
 * const reference. The plain source is tested against a temporary folder with real files, a link
 * and a FIFO.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/FileSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "tests/support/TestSupport.h"

namespace engine {
namespace {

// SetSource reads the project settings at once and fails if the source reports a fault for them,
// so a source meant to be accepted carries this minimal document.
const char* const kProject = R"({"tags": [], "layers": {}})";

// Files held in memory, as a package would give them. Every path asked for
// is recorded, in order.
class MemorySource : public FileSource {
 public:
  void Put(const std::string& path, const std::string& text) { files_[path] = {FileRead::Status::Ok, text}; }
  // Gives a path a fault in place of a text; Exists then denies the path and Read returns the
  // status with no bytes.
  void Plant(const std::string& path, FileRead::Status status) { files_[path] = {status, ""}; }

  bool Exists(const std::string& relative) const override {
    Record("exists " + relative);
    auto it = files_.find(relative);
    return it != files_.end() && it->second.first == FileRead::Status::Ok;
  }
  // An unknown path returns the default FileRead, which counts as Missing. The limit is inclusive:
  // a text of exactly limit bytes is still read.
  FileRead Read(const std::string& relative, std::size_t limit) const override {
    Record("read " + relative);
    FileRead read;
    auto it = files_.find(relative);
    if (it == files_.end()) return read;
    read.status = it->second.first;
    // Has to come before the copy below, so that a text over the limit leaves the bytes empty.
    if (read.Ok() && it->second.second.size() > limit) read.status = FileRead::Status::TooLarge;
    if (read.Ok()) read.bytes.assign(it->second.second.begin(), it->second.second.end());
    return read;
  }
  std::optional<std::vector<std::string>> List(const std::string&) const override { return std::nullopt; }
  const std::filesystem::path& Root() const override { return root_; }

  // Returns a copy made under the lock, so the caller's list does not change with later requests.
  std::vector<std::string> Asked() const {
    std::lock_guard lock(mutex_);
    return asked_;
  }

 private:
  // Const because Exists and Read are const in the interface; that is why the mutex and the list
  // are mutable.
  void Record(std::string what) const {
    std::lock_guard lock(mutex_);
    asked_.push_back(std::move(what));
  }

  std::map<std::string, std::pair<FileRead::Status, std::string>> files_;
  // Not a folder on disk: Root returns it, and the message for a missing file ends with it.
  std::filesystem::path root_ = "the package";
  mutable std::mutex mutex_;
  mutable std::vector<std::string> asked_;
};

class AssetsThroughSourceTest : public ::testing::Test {
 protected:
  // Assets keeps its source from one test to the next, so the real test assets are put back. This
  // also ends the life of the MemorySource and of the view on it.
  void TearDown() override { Assets::Get().SetRoot(LEAFGAME_TEST_ASSETS); }

  // Installs the source and hands back a view of it that stays valid while
  // Assets holds it.
  const MemorySource& Install(std::unique_ptr<MemorySource> source) {
    // Taken before the move: moving the unique_ptr hands over the pointer, while the source itself
    // stays where it is.
    const MemorySource& view = *source;
    EXPECT_TRUE(Assets::Get().SetSource(std::move(source)));
    return view;
  }
};

TEST_F(AssetsThroughSourceTest, DocumentsAndPicturesComeFromTheInstalledSource) {
  auto source = std::make_unique<MemorySource>();
  source->Put("settings/project.json", kProject);
  source->Put("templates/Box.json", R"({"name": "Box"})");
  const MemorySource& view = Install(std::move(source));

  auto box = Assets::Get().LoadTemplate("Box");
  ASSERT_TRUE(box);
  EXPECT_TRUE(Assets::Get().TemplateExists("Box"));
  EXPECT_FALSE(Assets::Get().SceneExists("Yard"));
  EXPECT_EQ(Assets::Get().LoadImage("nothing"), nullptr);
  EXPECT_EQ(Assets::Get().Root(), "the package");
  // Installing reads the settings, a template is looked up before it is read, and TemplateExists
  // asks the source again even though Box is loaded. A picture is read straight away, with no
  // exists request.
  const std::vector<std::string> expected = {"read settings/project.json", "exists templates/Box.json",
                                             "read templates/Box.json",    "exists templates/Box.json",
                                             "exists scenes/Yard.json",    "read images/nothing.png"};
  EXPECT_EQ(view.Asked(), expected);
}

// Whatever the source says is wrong reaches the log once, naming the file.
TEST_F(AssetsThroughSourceTest, FaultsOfTheSourceNameTheFile) {
  struct Case {
    const char* name;
    FileRead::Status status;  // of scenes/Yard.json; Ok reads text
    const char* text;
    std::string expected;
  };
  const Case cases[] = {
      {"missing", FileRead::Status::Missing, "", "scenes/Yard.json: file not found in the package"},
      {"a FIFO", FileRead::Status::NotRegular, "", "scenes/Yard.json: not a regular file"},
      {"too large", FileRead::Status::TooLarge, "",
       "scenes/Yard.json: larger than " + std::to_string(Assets::kMaxFileSize) + " bytes"},
      {"unreadable", FileRead::Status::Unreadable, "", "scenes/Yard.json: cannot be read"},
      {"broken JSON", FileRead::Status::Ok, R"({"objects": )", "scenes/Yard.json: [json.exception.parse_error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto source = std::make_unique<MemorySource>();
    source->Put("settings/project.json", kProject);
    // A Missing status puts nothing in the source, so that case goes through the lookup of an
    // unknown path.
    if (c.status == FileRead::Status::Ok)
      source->Put("scenes/Yard.json", c.text);
    else if (c.status != FileRead::Status::Missing)
      source->Plant("scenes/Yard.json", c.status);
    Install(std::move(source));
    // Made after the install, so it hears only what LoadScene logs.
    LogRecorder log;
    Scene scene("yard");
    EXPECT_FALSE(Assets::Get().LoadScene("Yard", scene));
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    // rfind from position 0 is a test for a prefix; the parser's own wording after it is left
    // open.
    EXPECT_EQ(lines[0].rfind(c.expected, 0), 0u) << lines[0];
  }
}

// The first failure is remembered, so the second load returns null without another line in the
// log.
TEST_F(AssetsThroughSourceTest, APictureThatIsNoFileIsReportedOnceAndStaysMissing) {
  auto source = std::make_unique<MemorySource>();
  source->Put("settings/project.json", kProject);
  source->Plant("images/pic.png", FileRead::Status::NotRegular);
  Install(std::move(source));
  LogRecorder log;
  EXPECT_EQ(Assets::Get().LoadImage("pic"), nullptr);
  EXPECT_EQ(Assets::Get().LoadImage("pic"), nullptr);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"images/pic.png: not a regular file"});
}

TEST_F(AssetsThroughSourceTest, ProjectSettingsTheSourceCannotGiveRefuseTheSource) {
  auto source = std::make_unique<MemorySource>();
  source->Plant("settings/project.json", FileRead::Status::NotRegular);
  // Made before SetSource here, because the fault is logged during that call.
  LogRecorder log;
  EXPECT_FALSE(Assets::Get().SetSource(std::move(source)));
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"settings/project.json: not a regular file"});
}

// The plain file system, as headless runs and tests read it.
class PlainFileSourceTest : public ::testing::Test {
 protected:
  // Creates the parent folders first, since a file stream does not, and writes in binary so that
  // the size on disk equals the length of the text.
  void Write(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((dir.Path() / rel).parent_path());
    std::ofstream(dir.Path() / rel, std::ios::binary) << text;
  }
  testing_support::TempDir dir;
};

TEST_F(PlainFileSourceTest, ReadsRegularFilesOnlyAndWithinTheLimit) {
  Write("a/ten.txt", "0123456789");
  std::filesystem::create_directories(dir.Path() / "a/folder");
  // A FIFO with no writer: opening it the ordinary way would never return.
  ASSERT_EQ(::mkfifo((dir.Path() / "a/fifo").c_str(), 0644), 0);
  ASSERT_EQ(::symlink((dir.Path() / "a/ten.txt").c_str(), (dir.Path() / "a/link").c_str()), 0);
  struct Case {
    const char* path;
    std::size_t limit;
    FileRead::Status status;
  };
  // Ten bytes pass a limit of 10 and fail one of 9. The link is followed to its target, and a path
  // whose folder is absent too is Missing like any other.
  const Case cases[] = {
      {"a/ten.txt", 10, FileRead::Status::Ok},        {"a/ten.txt", 9, FileRead::Status::TooLarge},
      {"a/link", 100, FileRead::Status::Ok},          {"a/none.txt", 100, FileRead::Status::Missing},
      {"b/none.txt", 100, FileRead::Status::Missing}, {"a/folder", 100, FileRead::Status::NotRegular},
      {"a/fifo", 100, FileRead::Status::NotRegular},
  };
  const PlainFileSource source(dir.Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    FileRead read = source.Read(c.path, c.limit);
    EXPECT_EQ(read.status, c.status);
    EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), read.Ok() ? "0123456789" : "");
    // Exists does not look at the size, so a file that is too large to read still exists, while a
    // folder or a FIFO does not.
    EXPECT_EQ(source.Exists(c.path), c.status == FileRead::Status::Ok || c.status == FileRead::Status::TooLarge);
  }
}

TEST_F(PlainFileSourceTest, ListsTheRegularFilesOfAFolderSorted) {
  // Written in reverse order, so the expected list cannot come from the order of creation.
  Write("templates/ObjectsLevel2.json", "{}");
  Write("templates/ObjectsLevel1.json", "{}");
  std::filesystem::create_directories(dir.Path() / "templates/inner");
  const PlainFileSource source(dir.Path());
  EXPECT_EQ(source.List("templates"), (std::vector<std::string>{"ObjectsLevel1.json", "ObjectsLevel2.json"}));
  // A folder that is absent gives an empty list, not nullopt.
  EXPECT_EQ(source.List("nowhere"), std::vector<std::string>{});
}

}  // namespace
}  // namespace engine
