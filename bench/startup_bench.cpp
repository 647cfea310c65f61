// How long programs take from their start to their first window on the screen, and how much
// memory they hold then: each program started in turn, several times, on the X display of the
// environment (a private Xvfb without a window manager is the fair place), its first MapNotify
// on the root window waited for without polling. Not a test: it prints figures.
//
//   xvfb-run -a build/bin/vane_startup_bench [--runs N] build/bin/vane_bare_window
//       build/bin/magvane build/bin/eepvane   (one line)
//
// The programs inherit the environment (set VANE_VIRTUAL_READER so that neither asks about a
// port driver first). Each is ended once its window is up.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMapTimeoutMs = 60000;  // a program that shows nothing in this time has failed

long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) {
      return std::strtol(line.c_str() + 6, nullptr, 10);
    }
  }
  return -1;
}

// Waits for a top-level window to be mapped; false on time-out or a broken connection.
bool WaitForMap(xcb_connection_t *c) {
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(kMapTimeoutMs);
  for (;;) {
    while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
      const bool mapped = (e->response_type & 0x7F) == XCB_MAP_NOTIFY;
      std::free(e);
      if (mapped) {
        return true;
      }
    }
    if (xcb_connection_has_error(c) != 0) {
      return false;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) {
      return false;
    }
    pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left));
  }
}

struct Run {
  double ms;
  long kb;
};

bool StartOnce(xcb_connection_t *c, const std::string &program, Run &run) {
  char *argv[] = {const_cast<char *>(program.c_str()), nullptr};
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
    std::fprintf(stderr, "startup-bench: cannot start %s\n", program.c_str());
    return false;
  }
  const bool mapped = WaitForMap(c);
  run.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  run.kb = ResidentKb(pid);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  if (!mapped) {
    std::fprintf(stderr, "startup-bench: %s showed no window\n", program.c_str());
  }
  return mapped;
}

template <typename T>
T Median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv) {
  int runs = 9;
  std::vector<std::string> programs;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      programs.push_back(a);
    }
  }
  if (programs.empty()) {
    std::fprintf(stderr, "usage: vane_startup_bench [--runs N] PROGRAM...\n");
    return 2;
  }
  int screenNumber = 0;
  xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c) != 0) {
    std::fprintf(stderr, "startup-bench: no X display\n");
    return 2;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int s = 0; s < screenNumber; ++s) {
    xcb_screen_next(&it);
  }
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, it.data->root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c);

  std::printf("%-40s %10s %10s %10s %12s\n", "program", "min ms", "median ms", "max ms",
              "median RSS");
  double baseline = 0;
  long baselineKb = 0;
  for (const std::string &program : programs) {
    std::vector<double> ms;
    std::vector<long> kb;
    // One start first, not counted, so that every program meets warm caches.
    Run run{};
    if (!StartOnce(c, program, run)) {
      return 1;
    }
    for (int r = 0; r < runs; ++r) {
      if (!StartOnce(c, program, run)) {
        return 1;
      }
      ms.push_back(run.ms);
      kb.push_back(run.kb);
    }
    const double median = Median(ms);
    const long medianKb = Median(kb);
    if (baseline == 0) {
      baseline = median;
      baselineKb = medianKb;
    }
    std::printf("%-40s %10.1f %10.1f %10.1f %9.1f MB   %.2f x time, %.2f x memory\n",
                program.c_str(), *std::min_element(ms.begin(), ms.end()), median,
                *std::max_element(ms.begin(), ms.end()), static_cast<double>(medianKb) / 1024,
                median / baseline, static_cast<double>(medianKb) / static_cast<double>(baselineKb));
  }
  xcb_disconnect(c);
  return 0;
}
