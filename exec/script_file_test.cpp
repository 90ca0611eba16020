#include "exec/script_file.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <functional>

#include "exec/errors.h"
#include "tests/test_support.h"

namespace {

using test_support::ListDir;
using test_support::ReadFile;
using test_support::RunBash;
using test_support::RunInChild;
using test_support::TempDir;
using test_support::WriteFile;

// The run form as the terminal reads it, with the command quoted as one word for line 6 and as
// line 4 shows it (the same unless it holds control characters).
std::string RunForm(const std::string& quoted, const std::string& shown) {
  const std::string lines[] = {
      "#!/bin/bash",
      "# 03.10.2014 - Freiheit   ><>",
      "echo Start Skript Kestrova.sh - Bitte haben Sie etwas Geduld!",
      "echo Befehl: " + shown,
      "echo",
      "eval -- " + quoted,
      "echo",
      "echo Ende Skript Kestrova.sh - Danke f\xC3\xBCr die Benutzung!",
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}
std::string RunForm(const std::string& quoted) { return RunForm(quoted, quoted); }

// What bash prints for the run form up to the command's own output.
std::string ShownBefore(const std::string& command) {
  return "Start Skript Kestrova.sh - Bitte haben Sie etwas Geduld!\nBefehl: " + command + "\n\n";
}

const std::string kShownAfter = "\nEnde Skript Kestrova.sh - Danke f\xC3\xBCr die Benutzung!\n";

const std::string kStartupForm = "#!/bin/bash\n";

// WriteRunScript through the program-wide handle, bound to `path` for the call only.
void WriteRunScriptAt(const std::string& path, const std::string& command) {
  const std::string bound = ScriptFile.Path();
  ScriptFile.Assign(path);
  try {
    WriteRunScript(command);
  } catch (...) {
    ScriptFile.Assign(bound);
    throw;
  }
  ScriptFile.Assign(bound);
}

void WriteStartupScriptAt(const std::string& path) {
  TScriptFile file;
  file.Assign(path);
  file.Rewrite();
  file.WriteLine("#!/bin/bash");
  file.Close();
}

std::string Repeat(const std::string& piece, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// The descriptor this process holds on a file in `dir` whose name starts with `prefix`, or -1.
int DescriptorInto(const std::string& dir, const std::string& prefix) {
  for (const std::string& entry : test_support::OpenDescriptors()) {
    const size_t arrow = entry.find(" -> ");
    if (entry.compare(arrow + 4, dir.size() + 1 + prefix.size(), dir + "/" + prefix) == 0) {
      return std::stoi(entry.substr(0, arrow));
    }
  }
  return -1;
}

// ---------------------------------------------------------------------------------------------
// ShellQuote: bash must give back exactly the text, whatever it holds.

TEST(ShellQuoteTest, BashPrintsTheQuotedTextExactly) {
  TempDir dir;
  WriteFile(dir / "a.none", "");  // something for a stray glob to find
  const std::string texts[] = {
      "",
      "plain",
      "it's",
      "'",
      "''",
      "a'b'c",
      "'\\''",
      "\"double\" and \"",
      "a;b; echo injected",
      "a | cat",
      "a > out",
      "$(echo injected)",
      "`echo injected`",
      "$HOME ${x:-y} $1 $$",
      "*",
      "*.none ? [a-z]*",
      "~ ~root",
      "<Paketname>",
      "sudo snap remove <Paketname> --revision <Rev.-Nr.>",
      "trailing   ",
      "\ttab\tinside\t",
      "Grüße äöü €",
      "back\\slash\\",
      "\\n \\t \\\\",
      "! !! #no comment",
      "a && b || c & { d; }",
      "x=1 {a,b} (sub)",
      "%s %d %%",
      "two\nlines",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE("text: [" + text + "]");
    WriteFile(dir / "print.sh", "printf %s " + ShellQuote(text) + "\n");
    const test_support::BashResult result = RunBash(dir / "print.sh", dir.Path());
    EXPECT_EQ(result.out, text);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
  }
  EXPECT_EQ(ListDir(dir.Path()), (std::vector<std::string>{"a.none", "print.sh"}));
}

// ---------------------------------------------------------------------------------------------
// The bytes, the mode and the life of the temporary file.

class ScriptFileTest : public testing::Test {
 protected:
  std::string ScriptPath() const { return dir_ / "Kestrova.sh"; }

  TempDir dir_;
};

TEST_F(ScriptFileTest, RunFormHoldsTheCommandByteForByte) {
  struct Case {
    const char* name{};
    std::string command;
    std::string quoted;
  };
  const std::string long_command = "echo " + Repeat("Grüße \t", 7500);
  ASSERT_GT(long_command.size(), 60000u);
  const Case cases[] = {
      {"preset", "sudo snap refresh", "'sudo snap refresh'"},
      {"trailing blanks and a tab", "snap list --all   \t", "'snap list --all   \t'"},
      {"umlauts", "echo äöüß €", "'echo äöüß €'"},
      {"single quotes", "echo 'a' it's", "'echo '\\''a'\\'' it'\\''s'"},
      {"shell syntax", "snap list | grep -v x > /dev/null; echo $(date) `id` *",
       "'snap list | grep -v x > /dev/null; echo $(date) `id` *'"},
      {"blanks only", "   ", "'   '"},
      {"far longer than the buffer", long_command, "'" + long_command + "'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRunScriptAt(ScriptPath(), c.command);
    EXPECT_EQ(ReadFile(ScriptPath()), RunForm(c.quoted));
    EXPECT_EQ(ScriptLine, "echo Ende Skript Kestrova.sh - Danke f\xC3\xBCr die Benutzung!");
    EXPECT_EQ(ListDir(dir_.Path()), std::vector<std::string>{"Kestrova.sh"});
  }
}

TEST_F(ScriptFileTest, LinesCrossingTheBufferEdgeArriveWhole) {
  const std::vector<std::vector<std::string>> texts = {
      {},
      {""},
      {std::string(255, 'a')},  // line end fills the buffer exactly
      {std::string(256, 'b')},  // line end is the first byte past it
      {std::string(254, 'c'), "", "d"},
      {"h", std::string(254, 'i'), "j"},  // the line's end would be the first byte past it
      {std::string(256, 'k'), "l"},       // a line of the buffer's size, then more
      {std::string(511, 'e'), std::string(513, 'f'), "g"},
      {Repeat("\xC3\xBC", 200), Repeat("x\xE2\x82\xAC", 300)},  // multibyte across the edge
  };
  for (const std::vector<std::string>& lines : texts) {
    std::string expected;
    for (const std::string& line : lines) expected += line + "\n";
    SCOPED_TRACE(expected.size());
    TScriptFile file;
    file.Assign(ScriptPath());
    file.Rewrite();
    for (const std::string& line : lines) file.WriteLine(line);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ReadFile(ScriptPath()), expected);
  }
}

// Every command length from none to past two buffers: each line of the run form once ends on
// the buffer's last byte, once just before and once just past it, and lines 4 and 6 once are as
// long as the buffer; the bytes must arrive whole every time.
TEST_F(ScriptFileTest, RunFormsOfEveryLengthAcrossTheBufferArriveWhole) {
  std::string pattern;  // no two neighbours alike, so that a lost or doubled byte shows
  for (size_t i = 0; i < 600; ++i) pattern += static_cast<char>('a' + i % 26);
  for (size_t length = 0; length <= pattern.size(); ++length) {
    SCOPED_TRACE(testing::Message() << "a command of " << length << " bytes");
    const std::string command = pattern.substr(0, length);
    WriteRunScriptAt(ScriptPath(), command);
    ASSERT_EQ(ReadFile(ScriptPath()), RunForm("'" + command + "'"));
  }
}

TEST_F(ScriptFileTest, StartupFormReplacesALongerScriptWhole) {
  WriteRunScriptAt(ScriptPath(), "echo " + std::string(5000, 'x'));
  WriteStartupScriptAt(ScriptPath());
  EXPECT_EQ(ReadFile(ScriptPath()), kStartupForm);
  struct stat st {};
  ASSERT_EQ(stat(ScriptPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 12);
}

TEST_F(ScriptFileTest, EveryRewriteIsTheUsersWithMode0700) {
  struct Case {
    mode_t umask_value;
    mode_t previous_mode;
  };
  const Case cases[] = {{022, 0644}, {077, 0600}, {0, 0777}, {0777, 0700}, {022, 04755}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << std::oct << "umask " << c.umask_value << " previous " << c.previous_mode);
    WriteRunScriptAt(ScriptPath(), "echo before");
    chmod(ScriptPath().c_str(), c.previous_mode);
    const mode_t old_umask = umask(c.umask_value);
    WriteRunScriptAt(ScriptPath(), "echo after");
    umask(old_umask);
    struct stat st {};
    ASSERT_EQ(lstat(ScriptPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(st.st_nlink, 1u);
  }
}

// Until Close the path keeps the old text, and the new file is private and close-on-exec.
TEST_F(ScriptFileTest, NewTextStaysPrivateUntilClose) {
  WriteStartupScriptAt(ScriptPath());
  TScriptFile file;
  file.Assign(ScriptPath());
  file.Rewrite();
  const int fd = DescriptorInto(dir_.Path(), ".Kestrova.sh.");
  ASSERT_GE(fd, 0) << "no descriptor on a temporary file beside the path";
  struct stat st {};
  ASSERT_EQ(fstat(fd, &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(st.st_uid, geteuid());
  EXPECT_EQ(st.st_size, 0);
  EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);

  file.WriteLine(std::string(1000, 'n'));
  EXPECT_EQ(ReadFile(ScriptPath()), kStartupForm);
  file.Close();
  EXPECT_EQ(ReadFile(ScriptPath()), std::string(1000, 'n') + "\n");
  EXPECT_EQ(ListDir(dir_.Path()), std::vector<std::string>{"Kestrova.sh"});
}

// A terminal that still runs the old script reads the old text to its end.
TEST_F(ScriptFileTest, ReaderOfTheOldScriptIsNotDisturbed) {
  const std::string old_text = RunForm("'echo old'");
  WriteRunScriptAt(ScriptPath(), "echo old");
  const int reader = open(ScriptPath().c_str(), O_RDONLY | O_CLOEXEC);
  // A failed assertion leaves at most this one descriptor open, in a test that has failed.
  // cppcheck-suppress resourceLeak
  ASSERT_GE(reader, 0);
  char first[40];
  // cppcheck-suppress resourceLeak
  ASSERT_EQ(read(reader, first, sizeof first), static_cast<ssize_t>(sizeof first));

  WriteRunScriptAt(ScriptPath(), "echo new and much longer than the old one was");
  std::string rest(4096, '\0');
  const ssize_t got = read(reader, rest.data(), rest.size());
  close(reader);
  ASSERT_GE(got, 0);
  EXPECT_EQ(std::string(first, sizeof first) + rest.substr(0, static_cast<size_t>(got)), old_text);
}

TEST_F(ScriptFileTest, AbandonedOrFailedRewritesLeaveThePathAsItWas) {
  const std::vector<std::string> fds_before = test_support::OpenDescriptors();
  WriteStartupScriptAt(ScriptPath());

  {  // destroyed while open
    TScriptFile file;
    file.Assign(ScriptPath());
    file.Rewrite();
    file.WriteLine(std::string(600, 'x'));
  }
  EXPECT_EQ(ReadFile(ScriptPath()), kStartupForm);
  EXPECT_EQ(ListDir(dir_.Path()), std::vector<std::string>{"Kestrova.sh"});

  {  // rewritten while open: only the second text counts
    TScriptFile file;
    file.Assign(ScriptPath());
    file.Rewrite();
    file.WriteLine(std::string(600, 'x'));
    file.Assign(dir_ / "elsewhere.sh");  // no effect while open
    file.Rewrite();
    file.WriteLine("second");
    file.Close();
  }
  EXPECT_EQ(ReadFile(ScriptPath()), "second\n");
  EXPECT_EQ(ListDir(dir_.Path()), std::vector<std::string>{"Kestrova.sh"});

  {  // a directory at the path refuses the rename
    mkdir((dir_ / "taken").c_str(), 0755);
    TScriptFile file;
    file.Assign(dir_ / "taken");
    file.Rewrite();
    file.WriteLine(std::string(600, 'x'));
    try {
      file.Close();
      ADD_FAILURE() << "Close replaced a directory";
    } catch (const ScriptCreateError& e) {
      EXPECT_EQ(e.ErrorNumber(), EISDIR);
    }
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ListDir(dir_.Path()), (std::vector<std::string>{"Kestrova.sh", "taken"}));
    EXPECT_EQ(ListDir(dir_ / "taken"), std::vector<std::string>{});
  }

  {  // no directory to create the file in
    TScriptFile file;
    file.Assign(dir_ / "missing/Kestrova.sh");
    try {
      file.Rewrite();
      ADD_FAILURE() << "Rewrite created a file in a missing directory";
    } catch (const ScriptCreateError& e) {
      EXPECT_EQ(e.ErrorNumber(), ENOENT);
    }
    EXPECT_FALSE(file.IsOpen());
    EXPECT_THROW(file.WriteLine("x"), InOutError);
    EXPECT_THROW(file.Close(), InOutError);
  }
  EXPECT_EQ(test_support::OpenDescriptors(), fds_before);
}

// The program's own entry points on the machine-wide path; the test run restores it afterwards.
TEST_F(ScriptFileTest, EntryPointsWriteTheMachineWidePath) {
  const auto TempsInTmp = [] {
    std::vector<std::string> temps;
    for (const std::string& name : ListDir("/tmp")) {
      if (name.rfind(".Kestrova.sh.", 0) == 0) temps.push_back(name);
    }
    return temps;
  };
  const std::vector<std::string> temps_before = TempsInTmp();

  WriteStartupScript();
  EXPECT_EQ(ScriptFile.Path(), kScriptPath);
  EXPECT_EQ(ReadFile(kScriptPath), kStartupForm);
  WriteRunScript("sudo snap refresh");
  EXPECT_EQ(ReadFile(kScriptPath), RunForm("'sudo snap refresh'"));
  struct stat st {};
  ASSERT_EQ(lstat(kScriptPath, &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  WriteStartupScript();
  EXPECT_EQ(ReadFile(kScriptPath), kStartupForm);
  EXPECT_EQ(TempsInTmp(), temps_before);
}

// ---------------------------------------------------------------------------------------------
// Line 4 shows the command; only line 6 runs it.

class RunScriptTest : public testing::Test {
 protected:
  std::string ScriptPath() const { return dir_ / "Kestrova.sh"; }
  TempDir dir_;
};

TEST_F(RunScriptTest, EveryPartOfTheCommandRunsOnce) {
  WriteFile(dir_ / "a.none", "");
  WriteFile(dir_ / "b.none", "");
  const std::string command =
      "echo one >> LOG; echo two | cat >> LOG; x=$(echo three >> LOG); y=`echo four >> LOG`; "
      "ls *.none >> LOG 2>&1; echo 'five' \"six\" >> LOG";
  WriteRunScriptAt(ScriptPath(), command);
  const test_support::BashResult result = RunBash(ScriptPath(), dir_.Path());
  EXPECT_EQ(ReadFile(dir_ / "LOG"), "one\ntwo\nthree\nfour\na.none\nb.none\nfive six\n");
  EXPECT_EQ(result.out, ShownBefore(command) + kShownAfter);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

// A preset with a placeholder is shown as it is; the shell stumbles only where it runs it, and
// the closing lines still run.
TEST_F(RunScriptTest, PlaceholderPresetsAreShownAndRefusedAlone) {
  for (const std::string& command :
       std::vector<std::string>{"sudo snap install <Paketname>", "snap find <Paketname>",
                                "sudo snap remove <Paketname> --revision <Rev.-Nr.>"}) {
    SCOPED_TRACE(command);
    WriteRunScriptAt(ScriptPath(), command);
    const test_support::BashResult result = RunBash(ScriptPath(), dir_.Path());
    EXPECT_EQ(result.out, ShownBefore(command) + kShownAfter);
    EXPECT_NE(result.err.find("eval: line 6: syntax error"), std::string::npos) << result.err;
  }
}

// A command that is not complete by itself ends where it ends: it runs as bash reads it alone, or
// bash refuses it whole, and the closing lines run either way.
TEST_F(RunScriptTest, AnIncompleteCommandNeverTakesTheClosingLinesIntoIt) {
  struct Case {
    const char* name{};
    std::string command;
    std::string output;  // the command's own, between the opening and the closing lines
    std::string error;   // part of what bash says
  };
  const Case cases[] = {
      {"trailing backslash", "printf '[%s]' a b \\", "[a][b][\\]", ""},
      {"trailing pipe", "printf ran |", "", "syntax error: unexpected end of file"},
      {"trailing and", "printf ran &&", "", "syntax error: unexpected end of file"},
      {"trailing or", "printf ran ||", "", "syntax error: unexpected end of file"},
      {"open double quote", "printf \"ran", "", "unexpected EOF while looking for matching `\"'"},
      {"open single quote", "printf 'ran", "", "unexpected EOF while looking for matching `''"},
      {"open brace", "{ printf ran;", "", "syntax error: unexpected end of file"},
      {"here-document", "cat <<END", "", "here-document at line 6 delimited by end-of-file"},
      {"removal with a trailing backslash", "rm -f victim \\", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Line 7's word: a command that took it in would remove it.
    WriteFile(dir_ / "echo", "");
    WriteFile(dir_ / "victim", "");
    WriteRunScriptAt(ScriptPath(), c.command);
    const test_support::BashResult result = RunBash(ScriptPath(), dir_.Path());
    EXPECT_EQ(result.out, ShownBefore(c.command) + c.output + kShownAfter);
    if (c.error.empty()) {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    }
    EXPECT_TRUE(ReadFile(dir_ / "echo").has_value()) << "line 7 was taken into the command";
  }
  EXPECT_FALSE(ReadFile(dir_ / "victim").has_value()) << "the removal ran as typed";
}

// What runs is what line 4 shows: a control character there would be acted on by the terminal
// (hiding text, moving the cursor back over it), so it is shown instead. Line 6 is untouched.
TEST_F(RunScriptTest, ControlCharactersAreShownOnTheCommandLineNotActedOn) {
  struct Case {
    const char* name{};
    std::string command;
    std::string shown;  // what line 4 prints after "Befehl: "
  };
  const Case cases[] = {
      {"escape sequence hiding what runs", "echo HIDDEN-RAN >/dev/null; \x1b[2K\rsnap list",
       "echo HIDDEN-RAN >/dev/null; ^[[2K^Msnap list"},
      {"bell, backspace, NUL-free C0 and DEL",
       "a\x07"
       "b\x08"
       "c\x01\x1f\x7f"
       "d",
       "a^Gb^Hc^A^_^?d"},
      {"tab stays", "echo\ta\t", "echo\ta\t"},
      {"C1 control as UTF-8",
       "echo \xc2\x9b"
       "2J \xc2\x85",
       "echo \\u009b2J \\u0085"},
      {"a lone byte of C1's range",
       "echo \x9b"
       "2J",
       "echo \\x9b2J"},
      {"printable text beyond ASCII", "echo äöü € \xc2\xa0 \xf0\x9f\x90\x9f",
       "echo äöü € \xc2\xa0 \xf0\x9f\x90\x9f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRunScriptAt(ScriptPath(), c.command);
    EXPECT_EQ(ReadFile(ScriptPath()), RunForm(ShellQuote(c.command), ShellQuote(c.shown)));
    const test_support::BashResult result = RunBash(ScriptPath(), dir_.Path());
    EXPECT_EQ(
        result.out.substr(0, result.out.find('\n', 60) + 1),
        "Start Skript Kestrova.sh - Bitte haben Sie etwas Geduld!\nBefehl: " + c.shown + "\n");
  }
}

// ---------------------------------------------------------------------------------------------
// What another user may have put at the path first.

constexpr uid_t kAttacker = 41233;
constexpr uid_t kWriter = 41234;
constexpr uid_t kOther = 41235;
constexpr uid_t kRoot = 0;

enum class Outcome : std::uint8_t { kRefusedOrReplaced, kReplaced, kRefused };

class ScriptRefusalTest : public testing::Test {
 public:
  void SetUp() override {
    if (!test_support::CanActAsOtherUsers()) GTEST_SKIP() << "acting as other users needs root";
    // /tmp's stand-in: sticky and writable by all. The victim's home holds a file that the
    // writer may write, and would create files in.
    chmod(root_.Path().c_str(), 0755);
    mkdir(Shared().c_str(), 0777);
    chmod(Shared().c_str(), 01777);
    mkdir(Home().c_str(), 0755);
  }

  std::string Shared() const { return root_ / "shared"; }
  std::string Home() const { return root_ / "home"; }
  std::string Path() const { return Shared() + "/Kestrova.sh"; }
  std::string Victim() const { return Home() + "/victim"; }
  std::string LinkTarget() const { return Home() + "/created-through-link"; }

  TempDir root_;
};

struct Entry {
  bool exists = false;
  mode_t mode = 0;
  uid_t uid = 0;
  ino_t inode = 0;
  std::string bytes;
};

Entry Look(const std::string& path) {
  Entry entry;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return entry;
  entry.exists = true;
  entry.mode = st.st_mode;
  entry.uid = st.st_uid;
  entry.inode = st.st_ino;
  if (S_ISREG(st.st_mode)) entry.bytes = ReadFile(path).value_or("<unreadable>");
  return entry;
}

TEST_F(ScriptRefusalTest, ForeignEntriesAreNeverWrittenThrough) {
  struct Case {
    const char* name{};
    uid_t writer{};
    uid_t victim_owner{};
    Outcome outcome{};
    std::function<void(const ScriptRefusalTest&)> plant;
  };
  const auto AttackersFile = [](mode_t mode) {
    return [mode](const ScriptRefusalTest& t) {
      WriteFile(t.Path(), "attacker's\n", mode);
      lchown(t.Path().c_str(), kAttacker, kAttacker);
    };
  };
  const auto Symlink = [](const ScriptRefusalTest& t) {
    symlink(t.Victim().c_str(), t.Path().c_str());
    lchown(t.Path().c_str(), kAttacker, kAttacker);
  };
  const auto Dangling = [](const ScriptRefusalTest& t) {
    symlink(t.LinkTarget().c_str(), t.Path().c_str());
    lchown(t.Path().c_str(), kAttacker, kAttacker);
  };
  const auto Directory = [](const ScriptRefusalTest& t) {
    mkdir(t.Path().c_str(), 0777);
    chmod(t.Path().c_str(), 0777);
    lchown(t.Path().c_str(), kAttacker, kAttacker);
  };
  const auto Fifo = [](const ScriptRefusalTest& t) {
    mkfifo(t.Path().c_str(), 0666);
    chmod(t.Path().c_str(), 0666);
    lchown(t.Path().c_str(), kAttacker, kAttacker);
  };
  const auto HardLink = [](const ScriptRefusalTest& t) {
    link(t.Victim().c_str(), t.Path().c_str());
  };
  const Case cases[] = {
      {"attacker's file 0666", kWriter, kWriter, Outcome::kRefusedOrReplaced, AttackersFile(0666)},
      {"attacker's file 0644", kWriter, kWriter, Outcome::kRefusedOrReplaced, AttackersFile(0644)},
      {"symlink to the writer's file", kWriter, kWriter, Outcome::kRefusedOrReplaced, Symlink},
      {"dangling symlink", kWriter, kWriter, Outcome::kRefusedOrReplaced, Dangling},
      {"directory", kWriter, kWriter, Outcome::kRefused, Directory},
      {"FIFO", kWriter, kWriter, Outcome::kRefusedOrReplaced, Fifo},
      {"hard link to the writer's file", kWriter, kWriter, Outcome::kRefusedOrReplaced, HardLink},
      {"root: attacker's file 0644", kRoot, kOther, Outcome::kReplaced, AttackersFile(0644)},
      {"root: symlink to a victim's file", kRoot, kOther, Outcome::kReplaced, Symlink},
      {"root: dangling symlink", kRoot, kOther, Outcome::kReplaced, Dangling},
      {"root: FIFO", kRoot, kOther, Outcome::kReplaced, Fifo},
      {"root: hard link to a victim's file", kRoot, kOther, Outcome::kReplaced, HardLink},
      {"root: directory", kRoot, kOther, Outcome::kRefused, Directory},
  };
  const std::string command = "echo mine";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Path());
    std::filesystem::remove_all(LinkTarget());
    WriteFile(Victim(), "the victim's own text\n", 0644);
    chown(Victim().c_str(), c.victim_owner, c.victim_owner);
    chown(Home().c_str(), c.victim_owner, c.victim_owner);
    c.plant(*this);
    const Entry planted = Look(Path());
    ASSERT_TRUE(planted.exists);
    const Entry victim = Look(Victim());

    const std::string result = RunInChild([&]() -> std::string {
      if (c.writer != kRoot && !test_support::BecomeUser(c.writer)) return "cannot change user";
      // A writer that cannot even reach the directory would refuse every case for no reason.
      if (access(Shared().c_str(), W_OK | X_OK) != 0) return "cannot write the directory";
      try {
        WriteRunScriptAt(Path(), command);
        return "replaced";
      } catch (const ScriptCreateError& e) {
        return "refused";
      } catch (const std::exception& e) {
        return std::string("failed: ") + e.what();
      }
    });

    switch (c.outcome) {
      case Outcome::kRefusedOrReplaced:
        EXPECT_TRUE(result == "refused" || result == "replaced") << result;
        break;
      case Outcome::kReplaced:
        EXPECT_EQ(result, "replaced");
        break;
      case Outcome::kRefused:
        EXPECT_EQ(result, "refused");
        break;
    }
    const Entry victim_after = Look(Victim());
    EXPECT_EQ(victim_after.bytes, victim.bytes);
    EXPECT_EQ(victim_after.mode, victim.mode);
    EXPECT_EQ(victim_after.uid, victim.uid);
    EXPECT_FALSE(Look(LinkTarget()).exists) << "a file was created where the link points";
    const Entry at_path = Look(Path());
    if (result == "replaced") {
      EXPECT_TRUE(S_ISREG(at_path.mode));
      EXPECT_EQ(at_path.mode & 07777, 0700u);
      EXPECT_EQ(at_path.uid, c.writer);
      EXPECT_EQ(at_path.bytes, RunForm("'" + command + "'"));
    } else {
      EXPECT_EQ(at_path.mode, planted.mode);
      EXPECT_EQ(at_path.uid, planted.uid);
      EXPECT_EQ(at_path.inode, planted.inode);
      EXPECT_EQ(at_path.bytes, planted.bytes);
    }
    EXPECT_EQ(ListDir(Shared()), std::vector<std::string>{"Kestrova.sh"});
  }
}

// ---------------------------------------------------------------------------------------------
// A full or read-only file system, in a mount namespace of a child's own.

TEST(ScriptDiskFullTest, FailedWritesKeepThePreviousScript) {
  TempDir dir;
  const std::string path = dir / "Kestrova.sh";
  const std::string long_command = "echo " + std::string(60000, 'x');
  const std::string report = RunInChild([&]() -> std::string {
    if (unshare(CLONE_NEWNS) != 0) return "no mount namespace: " + std::string(strerror(errno));
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", dir.Path().c_str(), "tmpfs", 0, "size=16k,mode=1777") != 0) {
      return "no tmpfs: " + std::string(strerror(errno));
    }
    const std::string old_text = RunForm("'echo old'");
    std::string lines;
    const auto Attempt = [&](const char* name, const std::string& command) {
      std::string outcome;
      try {
        WriteRunScriptAt(path, command);
        outcome = "written";
      } catch (const InOutError& e) {
        outcome = e.what();
      } catch (const ScriptCreateError& e) {
        outcome = std::string("refused ") + e.what();
      }
      const bool kept = ReadFile(path) == old_text;
      std::string names;
      for (const std::string& n : ListDir(dir.Path())) names += " " + n;
      lines += std::string(name) + ": " + outcome + (kept ? ", old script kept," : ", changed,") +
               names + "\n";
    };
    WriteRunScriptAt(path, "echo old");
    Attempt("room for a part", long_command);
    const int filler = open((dir / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const std::string block(4096, 'f');
    while (write(filler, block.data(), block.size()) > 0) {
    }
    while (write(filler, block.data(), 1) > 0) {
    }
    close(filler);
    Attempt("full", "echo new");
    if (mount(nullptr, dir.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
      return lines + "no read-only remount: " + strerror(errno);
    }
    Attempt("read-only", "echo new");
    return lines;
  });
  if (report.rfind("no mount namespace", 0) == 0) GTEST_SKIP() << report;
  EXPECT_EQ(report,
            "room for a part: Disk Full, old script kept, Kestrova.sh\n"
            "full: Disk Full, old script kept, Kestrova.sh filler\n"
            "read-only: refused Access denied, old script kept, Kestrova.sh filler\n");
}

}  // namespace
