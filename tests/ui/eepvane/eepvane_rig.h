#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "eepvane/ui/frm_msr.h"
#include "support/support.h"
#include "support/virtual_platform.h"

namespace vane::eepvane::test {

// Eepvane's main window over a 1.7 virtual reader in virtual time; the reader types straight
// into the hook, boxes are scripted and the file system is a temporary folder.
struct Rig : ::vane::test::VirtualPlatform {
  explicit Rig(ReaderState state = FactoryReaderState("1.7")) : VirtualPlatform(std::move(state)) {}

  void Start(PrePostRunner prePost = {}) {
    app = std::make_unique<EepvaneApp>(platform, [this] { ++quits; });
    window = std::make_unique<frmMsr>(*app, std::move(prePost));
    window->Load();
  }

  template <typename T>
  T *Find(const QString &name) const {
    return window->findChild<T *>(name);
  }
  QListWidget *List(int n) const { return Find<QListWidget>(QString("lstItem(%1)").arg(n)); }
  // The row's current value as the person sees it; empty without a selection.
  QString Shown(int n) const {
    const auto sel = List(n)->selectedItems();
    return sel.isEmpty() ? QString() : sel.front()->text();
  }
  QComboBox *Chooser(const QString &name) const { return Find<QComboBox>(name); }
  int Byte(int b) const { return app->Model.EepromImage[static_cast<size_t>(b)]; }

  int quits = 0;  // times the program was ended
  std::unique_ptr<EepvaneApp> app;
  std::unique_ptr<frmMsr> window;
};

// Data bytes of every frame that reached the controller, without introducer, guard pair,
// prefixes and end; a frame may come without its start, as the scan-code mode's third does.
inline std::vector<std::vector<uint8_t>> Frames(const std::vector<uint8_t> &writes) {
  std::vector<std::vector<uint8_t>> frames;
  std::vector<uint8_t> current;
  bool open = false;
  for (size_t i = 0; i < writes.size(); ++i) {
    const uint8_t b = writes[i];
    if (b == 0xE7) {
      current.clear();
      open = true;
      i += 2;  // guard pair
    } else if (b == 0xE3 && i + 1 < writes.size()) {
      if (!open) {
        current.clear();
        open = true;
      }
      current.push_back(writes[++i]);
    } else if (b == 0xE6 && open) {
      frames.push_back(current);
      open = false;
    }
  }
  return frames;
}

}  // namespace vane::eepvane::test
