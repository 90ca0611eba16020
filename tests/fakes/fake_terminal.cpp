// Stands in for a terminal in tests. Linked under a program's name (xterm) in a folder of its
// own, it records how it was started there and then behaves as that folder's "mode" file says:
//   stay         wait until killed (the default)
//   exit         end at once with code 0
//   run          run the last argument with bash (its output into NAME.out), then wait until
//                killed
//   ignore-term  ignore SIGTERM, then wait until killed
// The last argument is opened twice, as a real terminal's child does (see below).
// Records, in the same folder: NAME.argv (the arguments, NUL-terminated, argument zero as given),
// NAME.env (the environment, NUL-terminated), NAME.script (a copy of the file named by the last
// argument), NAME.pid, and NAME.started, written last.
#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

extern char** environ;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

int main(int argc, char** argv) {
  // getauxval hands every entry over as an integer, this one the address of the exec'd path.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  const std::string exec_path = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  const std::string dir = exec_path.substr(0, exec_path.rfind('/'));
  const std::string name = exec_path.substr(exec_path.rfind('/') + 1);
  const std::string base = dir + "/" + name;

  std::string mode = ReadFile(dir + "/mode");
  while (!mode.empty() && (mode.back() == '\n' || mode.back() == ' ')) mode.pop_back();
  if (mode == "ignore-term") signal(SIGTERM, SIG_IGN);

  std::string args;
  for (int i = 0; i < argc; ++i) args += std::string(argv[i]) + '\0';
  WriteFile(base + ".argv", args);
  std::string env;
  for (char** e = environ; *e != nullptr; ++e) env += std::string(*e) + '\0';
  WriteFile(base + ".env", env);
  if (argc > 1) WriteFile(base + ".script", ReadFile(argv[argc - 1]));
  // A real terminal's child opens the script twice, in its execve and once more in bash, which
  // then reads it; a window waits for the second before it rewrites the script. "run" has bash.
  if (argc > 1 && mode != "run") ReadFile(argv[argc - 1]);
  WriteFile(base + ".pid", std::to_string(getpid()));

  if (mode == "run" && argc > 1) {
    pid_t child = fork();
    if (child == 0) {
      int out = open((base + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, 1);
      dup2(out, 2);
      execl("/bin/bash", "bash", argv[argc - 1], static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    WriteFile(base + ".ran", std::to_string(WEXITSTATUS(status)));
  }
  WriteFile(base + ".started", "");
  if (mode == "exit") return 0;
  for (;;) pause();
}
