/*
 * Checks that each chooser in eepvane's main window, changed by arrow keys, by typing or through
 * the accessibility interface, shows its entry in the chooser and in its row. It also checks that
 * the right bits of the EEPROM image change while nothing is written to the reader, and that a
 * later WRITE EEPROM carries those bits to the reader. Two more tests cover picking the entry a
 * chooser already shows, and a refresh that must not count as a choice. ClearDataWrites after
 * Start keeps start-up traffic apart from what the choice causes.
 */
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QToolButton>
#include <QtTest>

#include "eepvane_rig.h"

using vane::eepvane::test::Rig;

namespace vane::eepvane {

namespace {

// Stored in the data table as an int and cast back in the test.
enum class Way { ArrowKeys, Typing, Accessibility };

// Makes the choice the way a person does: arrow keys on the closed chooser, the first letters of
// the entry, or a screen reader that opens the list and selects the entry in it.
void Choose(QComboBox *chooser, Way way, const QString &entry, const QString &typed) {
  const int target = chooser->findText(entry);
  QVERIFY(target >= 0);
  // Arrow keys step towards the target index one click at a time. The guard allows at most count()
  // clicks, so a chooser that does not move cannot loop for ever; the caller's compare of
  // currentText reports the miss. The screen-reader way opens the popup, finds the list cell whose
  // accessible name is the entry and toggles it.
  switch (way) {
    case Way::ArrowKeys:
      for (int guard = 0; chooser->currentText() != entry && guard < chooser->count(); ++guard) {
        QTest::keyClick(chooser, chooser->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
      }
      break;
    case Way::Typing:
      QTest::keyClicks(chooser, typed);
      break;
    case Way::Accessibility: {
      QAccessibleInterface *combo = QAccessible::queryAccessibleInterface(chooser);
      QVERIFY(combo && combo->actionInterface());
      combo->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
      QAccessibleInterface *list = combo->child(0);
      QVERIFY(list);
      QAccessibleInterface *cell = nullptr;
      for (int i = 0; i < list->childCount() && !cell; ++i) {
        if (list->child(i)->text(QAccessible::Name) == entry) {
          cell = list->child(i);
        }
      }
      QVERIFY(cell && cell->actionInterface());
      cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
      break;
    }
  }
}

}  // namespace

class ChoicesTest : public QObject {
  Q_OBJECT

 private slots:
  void everyWayOfChoosingReachesImageAndReader_data();
  void everyWayOfChoosingReachesImageAndReader();
  void pickingTheShownEntryAgainAppliesIt();
  void aRefreshChoosesNothing();
};

// Every case is paired with every way, giving 27 rows. item is 0 where the chooser has no row, so
// Shown is not checked for it. The row's byte, mask and value give the expected image bits; for
// example cb(60) set to NO must clear mask 0x04 in byte 2, so the masked value is 0.
void ChoicesTest::everyWayOfChoosingReachesImageAndReader_data() {
  QTest::addColumn<QString>("chooser");
  QTest::addColumn<int>("item");  // the row the chooser stands for; 0: none
  QTest::addColumn<QString>("entry");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("way");
  QTest::addColumn<int>("byte");
  QTest::addColumn<int>("mask");
  QTest::addColumn<int>("value");
  struct Case {
    const char *chooser;
    int item;
    const char *entry;
    const char *typed;
    int byte;
    int mask;
    int value;
  };
  // Each chooser from the factory setting to another entry.
  const Case cases[] = {
      {"cb(60)", 60, "NO", "n", 2, 0x04, 0x00},
      {"cb(4)", 4, "NO", "n", 2, 0x80, 0x00},
      {"cb(8)", 8, "Auto Detect", "a", 126, 0xFF, 0x31},
      {"cb(47)", 47, "5", "5", 16, 0xFF, 5},
      {"Combo1", 5, "UK", "u", 68, 0xFF, 0x31},
      {"Combo2", 6, "TK12", "tttt", 69, 0xFF, 0x34},
      {"Combo3", 19, "$", "$", 9, 0xFF, '$'},
      {"Combo4", 20, "/", "/", 10, 0xFF, '/'},
      {"Combo5", 0, "YES", "y", 49, 0x10, 0x10},
  };
  const std::pair<Way, const char *> ways[] = {{Way::ArrowKeys, "arrow keys"},
                                               {Way::Typing, "typing"},
                                               {Way::Accessibility, "screen reader"}};
  for (const Case &c : cases) {
    for (const auto &[way, wayName] : ways) {
      QTest::addRow("%s %s by %s", c.chooser, c.entry, wayName)
          << QString(c.chooser) << c.item << QString(c.entry) << QString(c.typed)
          << static_cast<int>(way) << c.byte << c.mask << c.value;
    }
  }
}

void ChoicesTest::everyWayOfChoosingReachesImageAndReader() {
  QFETCH(QString, chooser);
  QFETCH(int, item);
  QFETCH(QString, entry);
  QFETCH(QString, typed);
  QFETCH(int, way);
  QFETCH(int, byte);
  QFETCH(int, mask);
  QFETCH(int, value);
  Rig rig;
  rig.Start();
  rig.reader.ClearDataWrites();
  QComboBox *combo = rig.Chooser(chooser);
  QVERIFY(combo);
  // The start value must differ from the entry, or the test would pass without any change.
  QVERIFY(combo->currentText() != entry);

  Choose(combo, static_cast<Way>(way), entry, typed);

  QCOMPARE(combo->currentText(), entry);
  if (item != 0) {
    QCOMPARE(rig.Shown(item), entry);
  }
  QCOMPARE(rig.Byte(byte) & mask, value);
  // A choice changes the image only; the reader learns it from the next write.
  QVERIFY(rig.reader.DataWrites().empty());
  QVERIFY(rig.dialogs.boxes.empty());

  // "WRITE EEPROM" must report success and put the same masked bits into the reader's memory.
  rig.Find<QToolButton>("Command4")->click();
  QCOMPARE(rig.dialogs.Texts(), std::vector<std::string>{"Write to EEPROM Successful!"});
  QCOMPARE(rig.reader.State().memory[static_cast<size_t>(byte)] & mask, value);
}

// ImageOnly is cleared after start-up so that only the re-pick can set it again.
void ChoicesTest::pickingTheShownEntryAgainAppliesIt() {
  Rig rig;
  rig.Start();
  // Selecting in the list changes the row alone; picking the entry the chooser still shows
  // applies it.
  rig.List(60)->setCurrentRow(0);
  QCOMPARE(rig.Shown(60), QString("NO"));
  QCOMPARE(rig.Byte(2) & 0x04, 0x04);
  QComboBox *combo = rig.Chooser("cb(60)");
  QCOMPARE(combo->currentText(), QString("YES"));
  rig.app->Model.ImageOnly = false;  // as the maker's default leaves it

  QTest::keyClicks(combo, "y");

  QCOMPARE(rig.Shown(60), QString("YES"));
  QCOMPARE(rig.Byte(2) & 0x04, 0x04);
  QVERIFY(rig.app->Model.ImageOnly);
}

// gorefresh brings the chooser in line with the row (NO) but must not act as a choice. ImageOnly
// stays false, byte 2 keeps 0x04 and nothing is written.
void ChoicesTest::aRefreshChoosesNothing() {
  Rig rig;
  rig.Start();
  rig.app->Model.ImageOnly = false;  // a leaked choice would set it and touch the image
  rig.List(60)->setCurrentRow(0);
  rig.reader.ClearDataWrites();

  rig.window->gorefresh();

  QCOMPARE(rig.Chooser("cb(60)")->currentText(), QString("NO"));
  QCOMPARE(rig.Byte(2) & 0x04, 0x04);
  QVERIFY(!rig.app->Model.ImageOnly);
  QVERIFY(rig.reader.DataWrites().empty());
}

}  // namespace vane::eepvane

QTEST_MAIN(vane::eepvane::ChoicesTest)
#include "eepvane_choices_test.moc"
