#pragma once

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "common/ui/prepost_dialog.h"
#include "magvane/app/magvane_app.h"
#include "magvane/model/config_files.h"
#include "magvane/ui/magvane_windows.h"
#include "support/support.h"
#include "support/virtual_platform.h"

namespace vane::magvane::test {

// Magvane's windows over a virtual reader in virtual time: the reader types into the direct
// hook, boxes are scripted, the program folder is a temporary one holding the data files the
// test writes, and the pre/postamble dialog answers from a queue.
class MagvaneRig : public ::vane::test::VirtualPlatform {
 public:
  explicit MagvaneRig(const ReaderState &state, const ImageCells &defaults = {})
      : VirtualPlatform(state),
        app(platform),
        windows(
            app, [this] { ++quits; },
            [this](const PrePostSetup &setup, QWidget *) {
              prePostShown.push_back(setup);
              PrePostOutcome answer = prePostAnswers.front();
              prePostAnswers.pop_front();
              return answer;
            }) {
    WriteDataFile(kDefaultFile, defaults);
    // Progress of the waiting dialog as a person would see it, turn by turn.
    clock.OnTurn([this] {
      if (WaitingDialog *w = windows.Waiting(); w != nullptr && w->ProgressShown()) {
        auto *bar = w->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
        progressMaximum = std::max(progressMaximum, bar->maximum());
        lastProgress = bar->value();
        peakProgress = std::max(peakProgress, bar->value());
      }
    });
  }

  static ReaderState Reader(const std::string &firmware) { return FactoryReaderState(firmware); }

  void WriteDataFile(const std::string &name, const ImageCells &cells) {
    system.WriteFile(system.JoinPath(system.programFolder, name), FormatImageText(cells));
  }

  // Starts with the launcher and connects; the main menu is then shown.
  void Connect() {
    windows.Start();
    QVERIFY(windows.Launcher() != nullptr);
    windows.Launcher()->Command1->click();
    QVERIFY(windows.MainMenu() != nullptr);
    QVERIFY(windows.MainMenu()->isVisible());
  }

  mainqv310 &Main() { return *windows.MainMenu(); }
  VirtualReader &Reader() { return reader; }
  std::vector<uint8_t> ReaderMemory() const { return reader.State().memory; }
  std::vector<uint8_t> MsrBytes() const {
    return std::vector<uint8_t>(app.Tables.MsrTable.begin(), app.Tables.MsrTable.begin() + 256);
  }

  MagvaneApp app;
  std::deque<PrePostOutcome> prePostAnswers;
  std::vector<PrePostSetup> prePostShown;
  int quits = 0;
  int progressMaximum = 0;
  int lastProgress = 0;
  int peakProgress = 0;
  MagvaneWindows windows;
};

template <typename T>
T *Find(QWidget *window, const QString &name) {
  T *child = window->findChild<T *>(name);
  if (child == nullptr) {
    qWarning("no control %s", qPrintable(name));
  }
  return child;
}

// What a screen reader does to choose an option button: its "Toggle" action, which selects
// the button without clicking it.
inline void ToggleByAccessibility(QAbstractButton *button) {
  QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button);
  QVERIFY(face != nullptr && face->actionInterface() != nullptr);
  QVERIFY(
      face->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
  face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
}

// Gives the keyboard focus to widget, as a person tabbing to it would.
inline void FocusByKeyboard(QWidget *widget) {
  widget->window()->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(widget->window()));
  widget->setFocus(Qt::TabFocusReason);
  QVERIFY(widget->hasFocus());
}

// Chooses target with the arrow keys from the selected button of its frame.
inline void ChooseByArrowKey(QRadioButton *target) {
  QRadioButton *from = nullptr;
  for (QRadioButton *b : target->parentWidget()->findChildren<QRadioButton *>()) {
    if (b->isChecked()) {
      from = b;
    }
  }
  QVERIFY2(from != nullptr && from != target, "the frame needs another button selected");
  FocusByKeyboard(from);
  const QPoint a = from->geometry().center();
  const QPoint b = target->geometry().center();
  Qt::Key key = b.y() < a.y() ? Qt::Key_Up : Qt::Key_Down;
  if (std::abs(b.x() - a.x()) > std::abs(b.y() - a.y())) {
    key = b.x() < a.x() ? Qt::Key_Left : Qt::Key_Right;
  }
  // Buttons between the two are passed over, one key each.
  for (int i = 0; i < 4 && !target->isChecked(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), key);
  }
  QVERIFY(target->isChecked());
}

// Chooses button with Space, after tabbing to it.
inline void ChooseBySpace(QRadioButton *button) {
  FocusByKeyboard(button);
  QTest::keyClick(button, Qt::Key_Space);
  QVERIFY(button->isChecked());
}

}  // namespace vane::magvane::test
