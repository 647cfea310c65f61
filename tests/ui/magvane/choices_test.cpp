/*
 * Checks that choices in the magvane settings window reach the matching MsrTable cell whatever the
 * input route: an accessibility toggle, an arrow key or the space bar. It also checks that the
 * language combo box follows keyboard presses. Each row seeds one cell, opens the settings window
 * from the main menu and makes the choice through Choose. It then compares that cell with its
 * expected value and every other cell with a snapshot taken just before. The data function crosses
 * every route with every row, so each option is tried three ways.
 */
#include <QComboBox>
#include <QRadioButton>

#include "magvane_rig.h"

using namespace vane;
using namespace vane::magvane;
using vane::magvane::test::Find;
using vane::magvane::test::MagvaneRig;

namespace {

// These are the three input routes. Q_DECLARE_METATYPE below lets a Way sit in a QTest data
// column.
enum class Way { Toggle, ArrowKey, Space };

void Choose(QRadioButton *button, Way way) {
  switch (way) {
    case Way::Toggle:
      vane::magvane::test::ToggleByAccessibility(button);
      break;
    case Way::ArrowKey:
      vane::magvane::test::ChooseByArrowKey(button);
      break;
    case Way::Space:
      vane::magvane::test::ChooseBySpace(button);
      break;
  }
}

}  // namespace

Q_DECLARE_METATYPE(Way)

// A choice in the settings window reaches MsrTable however the person makes it, not only by a
// mouse click.
class ChoicesTest : public QObject {
  Q_OBJECT

 private slots:
  void optionReachesItsCell_data() {
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");

    // before and after are whole cell values, so a row also checks which bits the option keeps or
    // clears. For example, optTrack1(1) takes 0x0F to 0x0E, clearing only the lowest bit.
    struct Row {
      const char *name;
      const char *button;
      int cell, before, after;
    };
    const Row rows[] = {
        {"track 2 enabled", "optTrack2(0)", 49, 0x05, 0x07},
        {"track 1 disabled", "optTrack1(1)", 49, 0x0F, 0x0E},
        {"sentinels sent", "optSentinels(0)", 49, 0x07, 0x0F},
        {"good-read beep off", "optGoodBeep(1)", 2, 0x84, 0x04},
        {"error beep on", "optErrorBeep(0)", 70, 0x00, 0x01},
        {"LRC on", "optLrc(0)", 128, 0x01, 0x09},
        {"send as character clears the high bits", "optFormat(0)", 128, 0xF1, 0x00},
        {"send as scancode", "optFormat(1)", 128, 0x02, 0x03},
        {"make code only", "optOutputWay(1)", 128, 0x05, 0x03},
        {"break code only", "optOutputWay(2)", 128, 0x00, 0x04},
    };
    const std::pair<const char *, Way> ways[] = {
        {"accessibility toggle", Way::Toggle},
        {"arrow key", Way::ArrowKey},
        {"space", Way::Space},
    };
    for (const auto &[wayName, way] : ways) {
      for (const Row &r : rows) {
        // Each row name joins the option and the route, giving thirty rows.
        QTest::addRow("%s by %s", r.name, wayName)
            << way << QString::fromLatin1(r.button) << r.cell << r.before << r.after;
      }
    }
  }

  void optionReachesItsCell() {
    QFETCH(Way, way);
    QFETCH(QString, button);
    QFETCH(int, cell);
    QFETCH(int, before);
    QFETCH(int, after);

    MagvaneRig rig(MagvaneRig::Reader("2.00"));
    rig.Connect();
    // The cell is seeded before the window opens so that the window shows the seeded value. The
    // target must start unchecked so the choice is a real change.
    rig.app.Tables.MsrTable[cell] = before;
    rig.Main().CmdSettings->click();
    MSRP1 *settings = rig.windows.Settings();
    QVERIFY(settings != nullptr && settings->isVisible());
    auto *target = Find<QRadioButton>(settings, button);
    QVERIFY(target != nullptr && !target->isChecked());
    const auto others = rig.app.Tables.MsrTable;

    Choose(target, way);
    // The Choose helpers can record failures of their own; checking stops if they did.
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(rig.app.Tables.MsrTable[cell], after);
    for (int i = 0; i < int(others.size()); ++i) {
      if (i != cell) {
        QCOMPARE(rig.app.Tables.MsrTable[i], others[i]);
      }
    }
    QVERIFY(rig.dialogs.boxes.empty());
  }

  // A click on the button already selected applies its effect again, once.
  void clickOnTheSelectedButtonAppliesItAgain() {
    MagvaneRig rig(MagvaneRig::Reader("2.00"));
    rig.Connect();
    rig.app.Tables.MsrTable[128] = 0x00;
    rig.Main().CmdSettings->click();
    MSRP1 *settings = rig.windows.Settings();
    auto *character = Find<QRadioButton>(settings, "optFormat(0)");
    QVERIFY(character->isChecked());
    // Changing the cell after the window opened leaves the button checked. The press must apply
    // its effect even though the selection stays the same.
    rig.app.Tables.MsrTable[128] = 0xF0;  // as the advanced window's scan codes could leave it
    vane::magvane::test::ChooseBySpace(character);
    QCOMPARE(rig.app.Tables.MsrTable[128], 0x00);
  }

  void languageByKeyboard_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("cell");
    QTest::newRow("two down from US is FRANCE") << int('0') << int(Qt::Key_Down) << 2 << int('2');
    QTest::newRow("one up from ITALY is SPAIN") << int('5') << int(Qt::Key_Up) << 1 << int('4');
  }

  void languageByKeyboard() {
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, presses);
    QFETCH(int, cell);
    MagvaneRig rig(MagvaneRig::Reader("2.00"));
    rig.Connect();
    // Cell 68 holds the language as a digit character, and the combo's index is that digit. So '0'
    // is index 0, two Down presses reach index 2, and the cell stores '2'.
    rig.app.Tables.MsrTable[68] = start;
    rig.Main().CmdSettings->click();
    MSRP1 *settings = rig.windows.Settings();
    QCOMPARE(settings->cboLanguage->currentIndex(), start - '0');
    vane::magvane::test::FocusByKeyboard(settings->cboLanguage);
    for (int i = 0; i < presses; ++i) {
      QTest::keyClick(settings->cboLanguage, Qt::Key(key));
    }
    // The form's position is checked at once; the table is checked after leaving through
    // cmdPrevious.
    QCOMPARE(settings->Form().LanguagePosition(), cell - '0');
    settings->cmdPrevious->click();
    QCOMPARE(rig.app.Tables.MsrTable[68], cell);
  }
};

QTEST_MAIN(ChoicesTest)
#include "choices_test.moc"
