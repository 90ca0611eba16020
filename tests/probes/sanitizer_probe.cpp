// Commits one fault on purpose, so that scripts/check-sanitizers.sh can see each sanitizer report
// in the very build and environment that the test suite runs in. A sanitizer that stays silent
// here (LeakSanitizer does under ptrace, for one) would let the whole suite pass unchecked.
//   sanitizer_probe leak      GTK is up and a window drawn, then two blocks of our own are lost
//   sanitizer_probe overflow  signed integer overflow
//   sanitizer_probe heap      read past the end of a heap block
#include <gtk/gtk.h>

#include <climits>
#include <cstdio>
#include <cstring>

// Where the lost blocks pass through; volatile, so the compiler keeps every allocation.
void* volatile probe_last_block = nullptr;

namespace {

// Both blocks must still be reported with tests/lsan.supp in force: one from GLib's allocator,
// one from operator new. Their sizes make them easy to find in the report.
void LeakOnPurpose() {
  probe_last_block = g_malloc(4242);
  probe_last_block = new char[1717];
  probe_last_block = nullptr;
}

int Leak(int* argc, char*** argv) {
  if (!gtk_init_check(argc, argv)) {
    std::fprintf(stderr, "sanitizer_probe: no X display\n");
    return 2;
  }
  // Load fonts the way the program does, so the suppressed font caches are in place too.
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(window), gtk_label_new("Kestrova"));
  gtk_widget_show_all(window);
  while (gtk_events_pending()) gtk_main_iteration();
  gtk_widget_destroy(window);
  LeakOnPurpose();
  return 0;
}

// The volatile operands keep the compiler from folding the faults away or seeing them coming.
int Overflow() {
  volatile int big = INT_MAX;
  volatile int one = 1;
  volatile int sum = big + one;
  return sum < 0 ? 0 : 1;
}

int Heap() {
  char* volatile block = new char[8];
  volatile int past = 8;
  // The bad read is the point, and so is reading what was never written, past the end.
  // cppcheck-suppress [arrayIndexOutOfBounds, uninitdata]
  // NOLINTNEXTLINE(clang-analyzer-core.uninitialized.Assign,clang-analyzer-security.ArrayBound)
  const int value = static_cast<unsigned char>(block[past]);
  delete[] block;
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "";
  if (std::strcmp(mode, "leak") == 0) return Leak(&argc, &argv);
  if (std::strcmp(mode, "overflow") == 0) return Overflow();
  if (std::strcmp(mode, "heap") == 0) return Heap();
  std::fprintf(stderr, "usage: sanitizer_probe leak|overflow|heap\n");
  return 2;
}
