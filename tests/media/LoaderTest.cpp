/*
 * Checks that the media libraries load and unload as one set. The cases are a load from the
 * system, a repeated load, a load from a folder of symbolic links, and the failures when a file or
 * an entry point is missing. Each test starts and ends with everything unloaded and builds its own
 * folder of links, so the loader's global state never carries over from one test to the next. A
 * failed load is checked by its error text and by every module flag and function table being empty
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "media/CodecLibrary.h"
#include "media/FormatLibrary.h"
#include "media/MediaLibraries.h"
#include "media/ResampleLibrary.h"
#include "media/ScaleLibrary.h"
#include "media/SupportLibrary.h"
#include "media/UtilLibrary.h"

namespace fs = std::filesystem;

namespace {

// The six modules the loader manages; the checks below walk all of them.
std::vector<LibraryModule*> AllModules() {
  return {&CodecLibrary(), &FormatLibrary(),   &UtilLibrary(),
          &ScaleLibrary(), &ResampleLibrary(), &SupportLibrary()};
}

// Where the system keeps a library: the folder of any loaded copy of libavutil.
fs::path SystemLibraryFolder() {
  // Tries the usual library folders of both architectures and of common layouts for the versioned
  // libavutil file, and gives an empty path when none has it.
  for (const char* folder :
       {"/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/usr/lib64", "/usr/lib"}) {
    if (fs::exists(fs::path(folder) / "libavutil.so.57")) return folder;
  }
  return {};
}

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Unloading first lets each test begin from nothing, whatever the previous test left loaded.
    UnloadMediaLibraries();
    // The random seed and test name keep the folders of separate runs and tests apart; the folder
    // is cleared first in case a crashed run left it behind.
    folder_ =
        fs::temp_directory_path() /
        ("flarovex-loader-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    UnloadMediaLibraries();
    fs::remove_all(folder_);
  }
  void Link(const std::string& name, const fs::path& target) {
    fs::create_symlink(target, folder_ / name);
  }
  // After a failed load both the per-module flags and the function tables must be empty, since a
  // pointer left set would let callers reach an unloaded library.
  static void ExpectNothingLoaded() {
    EXPECT_FALSE(MediaLibrariesLoaded());
    for (LibraryModule* module : AllModules()) {
      EXPECT_FALSE(module->Loaded()) << module->FileName();
      EXPECT_FALSE(module->Resolved()) << module->FileName();
    }
    EXPECT_EQ(lavc.avcodec_open2, nullptr);
    EXPECT_EQ(lavu.av_log, nullptr);
  }

  fs::path folder_;
};

TEST_F(LoaderTest, LoadsTheSystemLibrariesAndReportsTheirVersions) {
  // An empty folder with true asks the system search for the versioned file names.
  ASSERT_TRUE(LoadMediaLibraries("", true)) << MediaLibrariesError();
  EXPECT_TRUE(MediaLibrariesLoaded());
  EXPECT_EQ(MediaLibrariesError(), "");
  for (LibraryModule* module : AllModules()) EXPECT_TRUE(module->Resolved()) << module->FileName();

  const std::string versions = MediaLibrariesVersions();
  std::printf("media libraries: %s\n", versions.c_str());
  // The version text must report the same major versions as the headers the test was built with.
  EXPECT_NE(versions.find("libavcodec " + std::to_string(LIBAVCODEC_VERSION_MAJOR) + "."),
            std::string::npos);
  EXPECT_NE(versions.find("libswresample " + std::to_string(LIBSWRESAMPLE_VERSION_MAJOR) + "."),
            std::string::npos);

  // The tables call the real libraries, and the support functions the C runtime.
  EXPECT_STREQ(lavc.avcodec_get_name(AV_CODEC_ID_MPEG4), "mpeg4");
  EXPECT_NE(lavf.av_guess_format("flv", nullptr, nullptr), nullptr);
  // The library's log level must match the level the loader reports having set.
  EXPECT_EQ(lavu.av_log_get_level(), MediaLibrariesLogLevel());
  char text[32];
  // These two are resolved from the C runtime; base 0 lets strtol read the 0x prefix, so "0x1f"
  // gives 31.
  myutil.my_snprintf(text, sizeof text, "%s-%d", "pass", 2);
  EXPECT_STREQ(text, "pass-2");
  EXPECT_EQ(myutil.my_strtol("0x1f", nullptr, 0), 31);
}

TEST_F(LoaderTest, SecondLoadIsANoOpWhateverItsArguments) {
  ASSERT_TRUE(LoadMediaLibraries("", true));
  auto* open = lavc.avcodec_open2;
  // The folder holds no libraries, so a real attempt would fail; success with an unchanged pointer
  // shows that the second call returns before searching.
  EXPECT_TRUE(LoadMediaLibraries(folder_.string(), false, LibrarySearch::FolderOnly));
  EXPECT_EQ(lavc.avcodec_open2, open);
  EXPECT_EQ(MediaLibrariesError(), "");
}

TEST_F(LoaderTest, LoadsFromTheGivenFolderAlone) {
  const fs::path system = SystemLibraryFolder();
  ASSERT_FALSE(system.empty());
  // Links the versioned names the loader asks for to the system's copies.
  for (const char* name : {"libavcodec.so.59", "libavformat.so.59", "libavutil.so.57",
                           "libswscale.so.6", "libswresample.so.4"}) {
    Link(name, system / name);
  }
  EXPECT_TRUE(LoadMediaLibraries(folder_.string(), true, LibrarySearch::FolderOnly))
      << MediaLibrariesError();
}

TEST_F(LoaderTest, OnlyTheNameTheFlagChoosesIsTried) {
  // The folder holds the plain names only; a versioned load must not fall back to them.
  const fs::path system = SystemLibraryFolder();
  for (const char* name :
       {"libavcodec", "libavformat", "libavutil", "libswscale", "libswresample"}) {
    for (const auto& entry : fs::directory_iterator(system)) {
      const std::string file = entry.path().filename().string();
      // Keeps only a file with a single version number: for libavcodec the version starts at index
      // 14 (10 + 4 for ".so."), so "libavcodec.so.59" has no later dot and is linked, while
      // "libavcodec.so.59.37.100" is skipped.
      if (file.rfind(std::string(name) + ".so.", 0) == 0 &&
          file.find('.', strlen(name) + 4) == std::string::npos) {
        Link(std::string(name) + ".so", entry.path());
      }
    }
  }
  ASSERT_TRUE(fs::exists(folder_ / "libavcodec.so"));

  // With true the loader asks for libavcodec.so.59 only, so it must fail on that name and not take
  // the plain libavcodec.so beside it.
  EXPECT_FALSE(LoadMediaLibraries(folder_.string(), true, LibrarySearch::FolderOnly));
  EXPECT_EQ(MediaLibrariesError().rfind("Load libraray libavcodec.so.59 error: ", 0), 0u)
      << MediaLibrariesError();
  EXPECT_NE(MediaLibrariesError().find("No such file"), std::string::npos);
  ExpectNothingLoaded();

  // With false the plain names are used, and the same folder loads.
  EXPECT_TRUE(LoadMediaLibraries(folder_.string(), false, LibrarySearch::FolderOnly))
      << MediaLibrariesError();
}

TEST_F(LoaderTest, MissingEntryPointNamesItAndUnloadsTheWholeSet) {
  const fs::path system = SystemLibraryFolder();
  for (const char* name : {"libavcodec.so.59", "libavformat.so.59", "libavutil.so.57"}) {
    Link(name, system / name);
  }
  // The stub library is found under the right name but lacks an entry point that the loader
  // resolves.
  fs::copy_file(STUB_SWSCALE_PATH, folder_ / "libswscale.so.6");

  EXPECT_FALSE(LoadMediaLibraries(folder_.string(), true, LibrarySearch::FolderOnly));
  EXPECT_EQ(MediaLibrariesError().rfind("Load function sws_freeContext@libswscale.so.6 error: ", 0),
            0u)
      << MediaLibrariesError();
  // The failing module keeps the same text as the error of the whole set.
  EXPECT_EQ(ScaleLibrary().Error(), MediaLibrariesError());
  ExpectNothingLoaded();
}

TEST_F(LoaderTest, ModuleLoadReportsTheMissingFile) {
  std::string error;
  // A module can be loaded alone; on failure it writes the text into the out argument and also
  // keeps it as its own error.
  EXPECT_FALSE(UtilLibrary().Load(error, true, folder_.string(), LibrarySearch::FolderOnly));
  EXPECT_EQ(error.rfind("Load libraray libavutil.so.57 error: ", 0), 0u) << error;
  EXPECT_EQ(UtilLibrary().Error(), error);
  EXPECT_FALSE(UtilLibrary().Loaded());
}

}  // namespace
