#include <QtTest>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_fd_watcher.h"

using namespace vane;

class QtFdWatcherTest : public QObject {
  Q_OBJECT

 private slots:
  // The helper's key channel is watched this way: what arrives is read from a clock turn, and the
  // watch may end from its own callback (the keyboard went away) without harm.
  void readyRunsFromATurnAndTheWatchMayEndInside() {
#ifdef _WIN32
    QSKIP("descriptor watches serve the Linux helper only");
#else
    int fds[2];
    QCOMPARE(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
    QtClock clock;
    QtFdWatcher watcher;
    int calls = 0;
    watcher.Watch(fds[0], [&] {
      char byte = 0;
      while (read(fds[0], &byte, 1) == 1) {
      }
      if (++calls == 2) {
        watcher.Unwatch(fds[0]);
      }
    });
    clock.Turn(0);
    QCOMPARE(calls, 0);
    for (int round = 1; round <= 3; ++round) {
      QCOMPARE(write(fds[1], "k", 1), ssize_t{1});
      for (int turn = 0; turn < 50 && calls < round && calls < 2; ++turn) {
        clock.Turn(100);
      }
    }
    clock.Turn(0);
    QCOMPARE(calls, 2);
    close(fds[0]);
    close(fds[1]);
#endif
  }
};

QTEST_MAIN(QtFdWatcherTest)
#include "qt_fd_watcher_test.moc"
