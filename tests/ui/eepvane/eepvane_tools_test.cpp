#include <QMenuBar>
#include <QtTest>

#include "eepvane_rig.h"

using vane::eepvane::test::Rig;

namespace vane::eepvane {

// Eepvane's own side of the Tools menu; the menu itself is tested with both programs in
// ui/settings/tools_menu_test.cpp.
class EepvaneToolsTest : public QObject {
  Q_OBJECT

 private slots:
  void theToolsMenuStandsBeforeHelp() {
    Rig rig;
    rig.Start();
    QStringList titles;
    for (QAction *a : rig.window->menuBar()->actions()) {
      titles << a->text();
    }
    QCOMPARE(titles, (QStringList{"&File", "&Define", "&Tools", "&Help"}));
  }
};

}  // namespace vane::eepvane

QTEST_MAIN(vane::eepvane::EepvaneToolsTest)
#include "eepvane_tools_test.moc"
