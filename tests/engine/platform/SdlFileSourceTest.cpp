/*
 * Reads the shipped assets through SdlFileSource and checks the bytes, the existence answers and
 * the status of failed reads. A PlainFileSource over the same root serves as the reference. The
 * last test puts an SDL source behind Assets, loads through it and then goes back to a root
 * directory.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Image.h"
#include "engine/platform/SdlFileSource.h"
#include "tests/support/TestSupport.h"

namespace engine::platform {
namespace {

// The shipped assets read through SDL give the bytes the file system holds.
TEST(SdlFileSourceTest, ReadsTheShippedAssetsAsTheyAreOnDisk) {
  const SdlFileSource sdl(LEAFGAME_TEST_ASSETS);
  const PlainFileSource plain(LEAFGAME_TEST_ASSETS);
  for (const char* file : {"settings/project.json", "templates/Leaf.json", "images/level1_area1.png",
                           "sounds/pickup_tick.wav", "sounds/music_loop.wav"}) {
    SCOPED_TRACE(file);
    FileRead read = sdl.Read(file, Assets::kMaxFileSize);
    ASSERT_TRUE(read.Ok()) << read.Problem(Assets::kMaxFileSize);
    EXPECT_FALSE(read.bytes.empty());
    EXPECT_EQ(read.bytes, plain.Read(file, Assets::kMaxFileSize).bytes);
    EXPECT_TRUE(sdl.Exists(file));
  }
  // The second argument is the size limit in bytes, and a file over it fails with TooLarge.
  EXPECT_EQ(sdl.Read("sounds/music_loop.wav", 1000).status, FileRead::Status::TooLarge);
  EXPECT_EQ(sdl.Read("templates/NoSuchThing.json", 1000).status, FileRead::Status::Missing);
  EXPECT_FALSE(sdl.Exists("templates/NoSuchThing.json"));
  EXPECT_EQ(sdl.Read("templates", 1000).status, FileRead::Status::NotRegular);
  // A package cannot be listed; callers probe names instead.
  EXPECT_FALSE(sdl.List("templates"));
}

// SDL opens files on disk with fopen, which would wait on a FIFO for ever.
TEST(SdlFileSourceTest, RefusesAFifoWithoutOpeningIt) {
  testing_support::TempDir dir;
  ASSERT_EQ(::mkfifo((dir.Path() / "planted.json").c_str(), 0644), 0);
  const SdlFileSource sdl(dir.Path());
  // Had the source opened this FIFO for reading, the test would hang here, as no process opens the
  // other end to write.
  EXPECT_EQ(sdl.Read("planted.json", 1000).status, FileRead::Status::NotRegular);
  EXPECT_FALSE(sdl.Exists("planted.json"));
}

TEST(SdlFileSourceTest, AssetsLoadThroughIt) {
  ASSERT_TRUE(Assets::Get().SetSource(std::make_unique<SdlFileSource>(LEAFGAME_TEST_ASSETS)));
  EXPECT_TRUE(Assets::Get().TemplateExists("ObjectsLevel1"));
  EXPECT_TRUE(Assets::Get().LoadSettings("materials"));
  EXPECT_TRUE(Assets::Get().LoadImage("level1_area1"));
  EXPECT_FALSE(Assets::Get().ListFiles("templates"));
  // The checks above are EXPECTs, so a failed one still gets here and Assets is not left reading
  // through SDL.
  ASSERT_TRUE(Assets::Get().SetRoot(LEAFGAME_TEST_ASSETS));
}

}  // namespace
}  // namespace engine::platform
