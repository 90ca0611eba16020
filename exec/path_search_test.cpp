/*
 * Tests FindExecutable against a temporary tree in which each directory holds a different kind of
 * prog: nothing, a directory, a plain file, an executable, a dangling link, a link to the
 * executable, or a link to the directory. The cases check that the first entry holding a
 * non-directory wins, that empty entries never mean the current directory, and that a name with a
 * slash comes back unchanged.
 */
#include "exec/path_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/test_support.h"

namespace {

using test_support::TempDir;
using test_support::WriteFile;

class PathSearchTest : public testing::Test {
 protected:
  void SetUp() override {
    // Each of these starts empty; nowhere is never made, so the dangling link and the nowhere
    // entry point at nothing.
    for (const char* dir : {"empty", "dir", "plain", "exe", "dangling", "link", "dirlink", "cwd"}) {
      mkdir((root_ / dir).c_str(), 0755);
    }
    mkdir((root_ / "dir/prog").c_str(), 0755);        // a directory of the name
    WriteFile(root_ / "plain/prog", "data\n", 0644);  // found although not executable
    WriteFile(root_ / "exe/prog", "#!/bin/sh\n", 0755);
    symlink((root_ / "nowhere/prog").c_str(), (root_ / "dangling/prog").c_str());
    symlink((root_ / "exe/prog").c_str(), (root_ / "link/prog").c_str());
    symlink((root_ / "dir/prog").c_str(), (root_ / "dirlink/prog").c_str());
    WriteFile(root_ / "cwd/prog", "#!/bin/sh\n", 0755);
  }

  std::string Dir(const char* name) const { return root_ / name; }

  TempDir root_;
};

TEST_F(PathSearchTest, FirstDirectoryHoldingANonDirectoryWins) {
  struct Case {
    std::string path_list;
    std::string found;
  };
  const Case cases[] = {
      {Dir("exe"), Dir("exe") + "/prog"},
      {Dir("empty") + ":" + Dir("exe"), Dir("exe") + "/prog"},
      {Dir("dir") + ":" + Dir("exe"), Dir("exe") + "/prog"},
      {Dir("dirlink") + ":" + Dir("exe"), Dir("exe") + "/prog"},
      {Dir("dangling") + ":" + Dir("exe"), Dir("exe") + "/prog"},
      {Dir("plain") + ":" + Dir("exe"), Dir("plain") + "/prog"},
      {Dir("exe") + ":" + Dir("plain"), Dir("exe") + "/prog"},
      {Dir("link") + ":" + Dir("plain"), Dir("link") + "/prog"},
      {Dir("exe") + "/", Dir("exe") + "/prog"},
      {"::" + Dir("exe") + ":", Dir("exe") + "/prog"},
      {Dir("nowhere") + ":" + Dir("exe"), Dir("exe") + "/prog"},
      {Dir("empty"), ""},
      {Dir("dir") + ":" + Dir("dangling") + ":" + Dir("dirlink"), ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path_list);
    EXPECT_EQ(FindExecutable("prog", c.path_list.c_str()), c.found);
  }
  // A null PATH finds nothing, and so does a name that no entry holds.
  EXPECT_EQ(FindExecutable("prog", nullptr), "");
  EXPECT_EQ(FindExecutable("other", Dir("exe").c_str()), "");
}

// A shell takes an empty entry as the current directory; the search here never does.
TEST_F(PathSearchTest, EmptyEntriesNeverMeanTheCurrentDirectory) {
  const std::filesystem::path old_cwd = std::filesystem::current_path();
  // The current directory holds an executable prog, so finding nothing shows that empty entries
  // were skipped rather than read as this directory.
  std::filesystem::current_path(Dir("cwd"));
  for (const char* path_list : {":", "::", ":/nonexistent-dir", "/nonexistent-dir:"}) {
    SCOPED_TRACE(path_list);
    EXPECT_EQ(FindExecutable("prog", path_list), "");
  }
  std::filesystem::current_path(old_cwd);
}

TEST_F(PathSearchTest, NameWithSlashIsTakenAsItIs) {
  EXPECT_EQ(FindExecutable("/bin/sh", Dir("exe").c_str()), "/bin/sh");
  // With a slash the name comes back as given, although PATH is null and ./prog need not exist.
  EXPECT_EQ(FindExecutable("./prog", nullptr), "./prog");
}

}  // namespace
