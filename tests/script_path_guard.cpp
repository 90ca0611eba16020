#include "tests/script_path_guard.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "exec/script_file.h"

ScriptPathGuard::ScriptPathGuard() {
  struct stat st {};
  if (lstat(kScriptPath, &st) == 0 && S_ISREG(st.st_mode)) {
    std::ifstream in(kScriptPath, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    saved_ = Saved{bytes.str(), static_cast<mode_t>(st.st_mode & 07777)};
  }
}

ScriptPathGuard::~ScriptPathGuard() {
  std::error_code ignored;
  std::filesystem::remove_all(kScriptPath, ignored);
  if (!saved_) return;
  std::ofstream(kScriptPath, std::ios::binary) << saved_->bytes;
  chmod(kScriptPath, saved_->mode);
}
