#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/waiting_view.h"
#include "eepvane/app/image_operations.h"
#include "eepvane/channel/controller.h"
#include "eepvane/channel/eeprom_transfer.h"
#include "eepvane/model/eeprom_model.h"
#include "eepvane/model/row_model.h"
#include "platform/platform.h"

namespace vane::eepvane {

// Eepvane's program-wide state and the operations its window wires to controls: the controller
// channel with Timer1, the EEPROM transfer, the rows, the image model and the whole-image
// operations. One per run; the window holds a reference and fills in the seams below.
class EepvaneApp {
 public:
  // quit ends the program once the window has unloaded.
  EepvaneApp(Platform &platform, std::function<void()> quit);
  ~EepvaneApp();
  EepvaneApp(const EepvaneApp &) = delete;
  EepvaneApp &operator=(const EepvaneApp &) = delete;

  Platform &platform;
  std::unique_ptr<Timer> Timer1;  // the main window's one-second tick of the device waits
  ControllerChannel Channel;
  EepromTransfer Transfer;
  RowModel Rows;

 private:
  // The pre/postamble dialog as the model asks for it; without a dialog every entry counts as
  // cancelled.
  class PrePostForward : public PrePostDialogSeam {
   public:
    void Run(EepromModel &model) override;
    PrePostDialogSeam *dialog = nullptr;
  };
  PrePostForward prePost_;

 public:
  EepromModel Model;
  ImageOperations Operations;

  // Seams the window fills in; each may be cleared again with nullptr or an empty function.
  void SetWaitingView(WaitingView *view);
  void SetPrePostDialog(PrePostDialogSeam *dialog) { prePost_.dialog = dialog; }
  // Where a good read puts its firmware text (the About box's Label6).
  void SetFirmwareTextSink(std::function<void(const std::string &)> sink);
  // The window's gorefresh; without one the rows refresh themselves.
  void SetRefresh(std::function<void()> refresh) { Model.onRefresh = std::move(refresh); }

  bool Busy() const { return Operations.Busy(); }

  // The device part of the window's load; the result of the first read.
  bool Startup() { return Operations.Startup(); }

  // The window's unload: stops Timer1, closes port access, runs closeWindows (may be empty) and
  // ends the program. While an operation runs, port access must stay open: the unload is put off
  // and false returned; the window asks again once UnloadDue() says the operation is through.
  bool Unload(const std::function<void()> &closeWindows = {});
  bool UnloadDue() const { return unloadPending_ && !Busy(); }
  bool PortShutDown() const { return portShutDown_; }

 private:
  void ShutDown();

  std::function<void()> quit_;
  bool unloadPending_ = false;
  bool portShutDown_ = false;
};

}  // namespace vane::eepvane
