#include "tests/script_path_guard.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "exec/script_file.h"
#include "tests/test_support.h"

namespace {

// A directory named by the file system it lies on and its path within that file system, so
// that two mount tables can be compared.
struct Place {
  std::string device;  // major:minor
  std::string path;
  bool operator==(const Place&) const = default;
};

bool Covers(const std::string& mount_point, const std::string& path) {
  if (mount_point == "/") return true;
  return path.rfind(mount_point, 0) == 0 &&
         (path.size() == mount_point.size() || path[mount_point.size()] == '/');
}

// Where `path` lies by a mount table in /proc/PID/mountinfo form: under the mount with the
// longest covering mount point, the last of those (the one on top).
std::optional<Place> Locate(const std::string& mountinfo, const std::string& path) {
  std::optional<Place> place;
  size_t best = 0;
  std::istringstream lines(mountinfo);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string id, parent, device, root, mount_point;
    if (!(fields >> id >> parent >> device >> root >> mount_point)) continue;
    if (!Covers(mount_point, path) || mount_point.size() < best) continue;
    best = mount_point.size();
    const std::string below = mount_point == "/" ? path : path.substr(mount_point.size());
    place = Place{device, root == "/" ? (below.empty() ? "/" : below) : root + below};
  }
  return place;
}

}  // namespace

bool TmpDiffersFrom(pid_t other) {
  // By file system and path, not by mount id: a copied namespace has new ids for the same /tmp.
  const std::string theirs_table = "/proc/" + std::to_string(other) + "/mountinfo";
  const std::optional<Place> ours =
      Locate(test_support::ReadFile("/proc/self/mountinfo").value_or(""), "/tmp");
  const std::optional<Place> theirs =
      Locate(test_support::ReadFile(theirs_table).value_or(""), "/tmp");
  return ours && theirs && !(*ours == *theirs);
}

bool TmpIsPrivate() { return TmpDiffersFrom(1); }

std::string ScriptPathSkipReason() {
  if (TmpIsPrivate()) return "";
  return "/tmp is the machine's own, and /tmp/Kestrova.sh may be somebody's script: run the "
         "tests through scripts/test.sh, which gives them a /tmp of their own";
}

ScriptPathGuard::ScriptPathGuard() {
  struct stat st {};
  if (lstat(kScriptPath, &st) == 0 && S_ISREG(st.st_mode)) {
    saved_ = Saved{test_support::ReadFile(kScriptPath).value_or(""), st.st_uid, st.st_gid,
                   static_cast<mode_t>(st.st_mode & 07777)};
  }
}

ScriptPathGuard::~ScriptPathGuard() {
  std::error_code ignored;
  std::filesystem::remove_all(kScriptPath, ignored);
  if (!saved_) return;
  const int fd = open(kScriptPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  size_t done = 0;
  while (done < saved_->bytes.size()) {
    const ssize_t n = write(fd, saved_->bytes.data() + done, saved_->bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // The owner before the mode: a change of owner clears the set-user-ID and set-group-ID bits.
  // Without root the file stays the tests' own, as only the user's own run could have left it.
  [[maybe_unused]] const int owned = fchown(fd, saved_->owner, saved_->group);
  fchmod(fd, saved_->mode);
  close(fd);
}
