
#include "magvane_rig.h"
#include "ui/tools_steps.h"

using namespace vane;
using namespace vane::magvane;
using vane::magvane::test::MagvaneRig;

// Verification after magvane's "Program  Device"; the Tools menu's switch and history window are
// tested with both programs in ui/settings/tools_menu_test.cpp.
class HistoryWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { vane::test::ForgetTheVerifyChoice(); }

  void aMismatchIsAnErrorNamingTheSetting() {
    ReaderState state = MagvaneRig::Reader("2.00");
    state.faults = "ignore-program";
    MagvaneRig rig(state);
    rig.Connect();
    rig.Main().Command1->click();  // "Read Device"
    rig.dialogs.Clear();
    rig.app.Tables.MsrTable[kCellLanguage] = '1';
    rig.Main().CmdProAll->click();  // "Program  Device"
    QCOMPARE(rig.dialogs.boxes.size(), size_t(1));
    QVERIFY(rig.dialogs.boxes[0].text.find("Language Settings: UK (the reader holds: US)") !=
            std::string::npos);
    QVERIFY(rig.windows.Waiting() == nullptr);
  }
};

QTEST_MAIN(HistoryWindowTest)
#include "magvane_history_test.moc"
