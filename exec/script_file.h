// The script that carries the command to the terminal.
//
// Contract: a rewrite never follows a link at the path and never writes into anything it did not
// just create. The new text goes to a fresh file beside the path (exclusive create, owner only,
// mode 0700 before the first byte, close-on-exec) and replaces the path by rename() on Close, so a
// terminal still reading an older script keeps its own file and a failed write leaves the path as
// it was.
// Every failure discards the new text and leaves the handle closed.
#pragma once

#include <string>
#include <utility>

// Where the script lies. Only the script's writer names it: the program-wide ScriptFile is bound
// to it from the start, and whatever else needs the path asks ScriptFile for it.
inline constexpr char kScriptPath[] = "/tmp/Kestrova.sh";

class TScriptFile {
 public:
  explicit TScriptFile(std::string path = "") : path_(std::move(path)) {}
  TScriptFile(const TScriptFile&) = delete;
  TScriptFile& operator=(const TScriptFile&) = delete;
  ~TScriptFile();  // discards an unfinished rewrite

  // Binds the handle to a path. Changes nothing while the handle is open.
  void Assign(const std::string& path);
  const std::string& Path() const { return path_; }

  // Starts a new text for the bound path. A rewrite still open is discarded first.
  // Throws ScriptCreateError when the file cannot be created.
  void Rewrite();
  // Stores `line` in ScriptLine and appends it and a line feed. Throws InOutError.
  void WriteLine(const std::string& line);
  // Writes what is buffered and puts the new text in place at the path. Throws InOutError on a
  // failed write or close, ScriptCreateError when the path refuses to be replaced.
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

 private:
  void Flush();
  void WriteOut(const char* bytes, size_t size);
  void Discard();

  std::string path_;
  std::string temp_path_;
  int fd_ = -1;
  static constexpr size_t kBufferSize = 256;
  char buffer_[kBufferSize] = {};
  size_t buffered_ = 0;
};

// Bound to kScriptPath.
extern TScriptFile ScriptFile;
extern std::string ScriptLine;

// Binds ScriptFile to kScriptPath and writes the one-line start-up form.
void WriteStartupScript();
// Writes the eight-line run form for `command` through the bound ScriptFile.
void WriteRunScript(const std::string& command);

// `text` as one single-quoted bash word: 'it'\''s' for it's.
std::string ShellQuote(const std::string& text);

// `text` with its control characters shown instead of acted on by a terminal: C0 and DEL in
// caret notation (ESC as ^[, CR as ^M, DEL as ^?), C1 as \u0080 to \u009f, and a byte 0x80 to
// 0x9f outside any UTF-8 sequence as \x80 to \x9f. Tab stays; everything else is unchanged.
std::string VisibleText(const std::string& text);

// Throws ScriptNotExecutable when the script at `path` cannot be run where it lies (a file
// system mounted noexec, say), so that no terminal is started only to say so.
void CheckScriptExecutable(const std::string& path);
