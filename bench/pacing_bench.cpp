// How much CPU the program burns while it waits, and how closely a paced write sequence keeps
// its nominal time, on the real Qt event loop.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QApplication>
#include <array>
#include <chrono>
#include <cstdlib>

#include "common/delay.h"
#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_keyboard_hook.h"

#include "magvane/channel/transaction.h"
#include "magvane/commands/device_commands.h"

namespace {

using vane::DelayMs;
using vane::QtClock;

// At 50 ms a write, one block takes 267 × 50 / 1000 = 13.35 s nominal.
constexpr int kBlockProgramWrites = 267;  // frame of ten bytes and 257 raw bytes
constexpr int kWriteDelayMs = 50;

// CPU time of all the process's threads; near zero against wall time means waiting sleeps in the
// event loop rather than spinning.
double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A port that takes every byte and does nothing with it.
class NullPort : public vane::PortIo {
 public:
  bool InitializeWinIo() override { return true; }
  void ShutdownWinIo() override {}
  // Writes are counted so the benchmark can report writes per iteration, expected to match
  // kBlockProgramWrites.
  bool SetPortVal(uint16_t, uint32_t, int) override {
    ++writes;
    return true;
  }
  bool GetPortVal(uint16_t, uint32_t &value, int) override {
    value = 0;
    return true;
  }
  int writes = 0;
};

// A 3 s pause: cpu_over_wall shows whether the loop spins, and wall_over_nominal of 1.003 means
// 3.009 s measured.
void BM_DelayMs3s(benchmark::State &state) {
  QtClock clock;
  double cpu = 0;
  double wall = 0;
  for (auto _ : state) {
    const double c0 = ProcessCpuSeconds();
    const double w0 = WallSeconds();
    DelayMs(clock, 3000);
    cpu += ProcessCpuSeconds() - c0;
    wall += WallSeconds() - w0;
  }
  state.counters["cpu_over_wall"] = cpu / wall;
  state.counters["wall_over_nominal"] = wall / (3.0 * static_cast<double>(state.iterations()));
}

void BM_BlockProgram267At50ms(benchmark::State &state) {
  QtClock clock;
  vane::QtKeyboardHook hook;
  NullPort port;
  double cpu = 0;
  double wall = 0;
  for (auto _ : state) {
    const double c0 = ProcessCpuSeconds();
    const double w0 = WallSeconds();
    // The engine is built inside the timed span, so its construction counts toward both the CPU
    // and the wall figures.
    vane::magvane::TransactionEngine engine(port, hook, clock);
    engine.WriteDelayMs = kWriteDelayMs;
    std::array<int32_t, 257> table{};
    vane::magvane::WriteConfigBlock(engine, 0, table, vane::magvane::kProgramCount);
    cpu += ProcessCpuSeconds() - c0;
    wall += WallSeconds() - w0;
  }
  // Anything over 1 in wall_over_nominal is time lost beyond the paced delays, summed over all
  // iterations.
  const double nominal =
      kBlockProgramWrites * kWriteDelayMs / 1000.0 * static_cast<double>(state.iterations());
  state.counters["cpu_over_wall"] = cpu / wall;
  state.counters["wall_over_nominal"] = wall / nominal;
  state.counters["writes"] =
      static_cast<double>(port.writes) / static_cast<double>(state.iterations());
}

// One iteration each, since a run lasts seconds; real time makes the reported figure wall-clock.
BENCHMARK(BM_DelayMs3s)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BlockProgram267At50ms)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
  // Defaults to the offscreen platform so the benchmark runs without a display; a setting already
  // present is kept.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // The application object must exist before any benchmark uses the Qt clock or keyboard hook.
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
