#include <QMenu>
#include <QToolButton>
#include <QtTest>

#include "eepvane_rig.h"
#include "settings/verification.h"
#include "ui/tools_steps.h"

using vane::eepvane::test::Rig;

namespace vane::eepvane {

namespace {

constexpr int kBuzzerItem = 4;  // "Sound Buzzer When Good Read", YES from the factory

using vane::test::ChooseFromTools;

QAction *Entry(Rig &rig, const char *name) {
  return rig.Find<QMenu>("mnuTools")->findChild<QAction *>(QString::fromLatin1(name));
}

// "NO" or "YES" chosen in the row as a person's click does, then "WRITE EEPROM".
void ChooseAndWrite(Rig &rig, int item, int position) {
  rig.app->Model.ChooseInRow(item, position);
  rig.Find<QToolButton>("Command4")->click();
}

}  // namespace

// Verification after eepvane's "WRITE EEPROM"; the Tools menu's switch and history window are
// tested with both programs in ui/settings/tools_menu_test.cpp.
class HistoryWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { vane::test::ForgetTheVerifyChoice(); }

  void aWriteTheReaderIgnoresReportsTheSettingInsteadOfSuccess() {
    ReaderState state = FactoryReaderState("1.7");
    state.faults = "ignore-program";
    Rig rig(state);
    rig.Start();
    QVERIFY(Entry(rig, "mnuVerify")->isChecked());
    rig.dialogs.Clear();
    ChooseAndWrite(rig, kBuzzerItem, 0);
    QCOMPARE(rig.dialogs.boxes.size(), size_t(1));
    const std::string &text = rig.dialogs.boxes[0].text;
    QVERIFY(text.rfind(settings::kMismatchIntro, 0) == 0);
    QVERIFY(text.find("\n" + Item(kBuzzerItem).label + ": NO (the reader holds: YES)") !=
            std::string::npos);

    // Switched off, the write says what it always said.
    ChooseFromTools(rig.window.get(), "mnuVerify");
    QVERIFY(!rig.app->Operations.VerifyAfterWrite);
    rig.dialogs.Clear();
    rig.Find<QToolButton>("Command4")->click();
    QCOMPARE(rig.dialogs.Texts(), std::vector<std::string>{kWriteSuccess});
    Entry(rig, "mnuVerify")->trigger();  // back on for the other tests
  }
};

}  // namespace vane::eepvane

QTEST_MAIN(vane::eepvane::HistoryWindowTest)
#include "eepvane_history_test.moc"
