#include <QMenu>

#include "magvane_rig.h"

using namespace vane;
using namespace vane::magvane;
using vane::magvane::test::MagvaneRig;

// Magvane's own side of the Tools menu; the menu itself is tested with both programs in
// ui/settings/tools_menu_test.cpp.
class ToolsTest : public QObject {
  Q_OBJECT

 private slots:
  void theMenuBarHoldsOnlyToolsAboveTheClientArea() {
    MagvaneRig rig(MagvaneRig::Reader("2.00"));
    rig.Connect();
    mainqv310 &m = rig.Main();
    QCOMPARE(m.MenuBar->actions().size(), 1);
    QCOMPARE(m.MenuBar->actions()[0]->menu(), m.mnuTools);
    // The client area lies below the menu bar.
    QVERIFY(m.MenuBar->geometry().bottom() < m.Label1->geometry().top());
  }

  void aBadFileIsReportedAsOpenReportsIt() {
    MagvaneRig rig(MagvaneRig::Reader("2.00"));
    rig.Connect();
    rig.Main().Command1->click();  // "Read Device"
    rig.dialogs.Clear();
    const std::string path = rig.system.WriteFile(rig.folder.File("short.DAT"), "1 2 3");
    rig.dialogs.QueueFileName(path);
    rig.Main().mnuTools->findChild<QAction *>(QStringLiteral("mnuCompareFile"))->trigger();
    QCOMPARE(rig.dialogs.Texts(),
             std::vector<std::string>{"The file \"" + path +
                                      "\" is not a configuration file: it holds only 3 of 2050 "
                                      "values."});
    QVERIFY(rig.windows.Comparison() == nullptr);
  }
};

QTEST_MAIN(ToolsTest)
#include "magvane_tools_test.moc"
