/*
 * Checks how QtRuntime chooses its port from the environment variable named by
 * kVirtualReaderVariable. Without it, the platform's port is the machine's own port type. With it
 * set to a state file, a VirtualReader is made, the file is written with defaults, and the
 * platform's port is that reader. The second test writes a whole command frame to the port and
 * turns the clock until the reader's reply reaches the installed hook as key releases.
 */
#include <QWidget>
#include <QtTest>
#include <cstdlib>
#include <vector>

#include "common/protocol.h"
#ifdef _WIN32
#include "platform/win32/winio_library.h"
#else
#include "platform/linux/hardware_port.h"
#endif
#include "runtime/qt_runtime.h"
#include "support/support.h"
#include "virtualreader/virtual_reader.h"

using namespace vane;

class RuntimeTest : public QObject {
  Q_OBJECT

 private slots:
  // Unsetting after each test keeps a path one test set from choosing the port in the next.
  void cleanup() { qunsetenv(QtRuntime::kVirtualReaderVariable); }

  void withoutTheVariableTheMachinesPortsAreUsed() {
    qunsetenv(QtRuntime::kVirtualReaderVariable);
    QtRuntime runtime("Magvane");
    QVERIFY(runtime.virtualReader() == nullptr);
#ifdef _WIN32
    QVERIFY(dynamic_cast<WinIoLibrary *>(&runtime.platform().port) != nullptr);
#else
    QVERIFY(dynamic_cast<HardwarePort *>(&runtime.platform().port) != nullptr);
#endif
  }

  void virtualReaderAnswersThroughQtKeyEvents() {
    test::TempFolder tmp;
    const std::string state = tmp.File("reader.txt");
    qputenv(QtRuntime::kVirtualReaderVariable, QByteArray::fromStdString(state));
    QtRuntime runtime("Magvane");
    QVERIFY(runtime.virtualReader() != nullptr);
    QVERIFY(QFile::exists(QString::fromStdString(state)));  // created with factory defaults
    Platform p = runtime.platform();
    // Compared by address: the platform's port must be the very reader object.
    QCOMPARE(&p.port, static_cast<PortIo *>(runtime.virtualReader()));

    QWidget window;
    window.show();
    std::vector<uint32_t> releases;
    QVERIFY(p.hook.Install([&](int32_t, uint32_t, uint32_t lParam) {
      // Only releases are kept, and each one's scan code is taken from bits 16 to 23 of lParam.
      if (lParam & kKeyReleaseBit) {
        releases.push_back((lParam >> 16) & 0xFF);
      }
      // Returning 1 swallows the reply keys, so the shown window never gets them.
      return 1;
    }));
    // The detection command; a reader that knows it answers with one byte.
    const uint8_t frame[] = {
        kFrameIntroducer, kGuardPair[0], kGuardPair[1], kDataPrefix, 0x78,     kDataPrefix, 0x04,
        kDataPrefix,      0x00,          kDataPrefix,   0x01,        kFrameEnd};
    // Each frame byte goes to the keyboard data port with width 1, between InitializeWinIo and
    // ShutdownWinIo.
    QVERIFY(p.port.InitializeWinIo());
    for (uint8_t b : frame) {
      p.port.SetPortVal(kKbdDataPort, b, 1);
    }
    p.port.ShutdownWinIo();
    const uint32_t start = p.clock.TickCount();
    // Up to 3 s of 50 ms turns; the loop ends early once two releases have arrived.
    while (releases.size() < 2 && p.clock.TickCount() - start < 3000) {
      p.clock.Turn(50);
    }
    p.hook.Remove();
    QCOMPARE(releases.size(), size_t{2});
    for (uint32_t scan : releases) {
      // Each reply scan code must lie in the sixteen codes that start at kReplyScanBase.
      QVERIFY(scan >= kReplyScanBase && scan <= kReplyScanBase + 0x0F);
    }
  }
};

QTEST_MAIN(RuntimeTest)
#include "runtime_test.moc"
