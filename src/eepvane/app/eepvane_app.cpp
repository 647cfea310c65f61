/*
 * Builds eepvane's program-wide objects in member order: the timer, the channel over it, the
 * transfer, the model and the operations. ShutDown stops Timer1 and closes port access, either
 * through Unload or, if that never ran, in the destructor.
 */
#include "eepvane/app/eepvane_app.h"

namespace vane::eepvane {

void EepvaneApp::PrePostForward::Run(EepromModel &model) {
  if (dialog != nullptr) {
    dialog->Run(model);
  } else {
    // With no dialog set, the model reads the entry as cancelled.
    model.PrePostCancelled = true;
  }
}

EepvaneApp::EepvaneApp(Platform &p, std::function<void()> quit)
    : platform(p),
      Timer1(p.clock.CreateTimer()),
      Channel(p.port, p.hook, *Timer1),
      Transfer(Channel, p.clock, p.system),
      Model(Transfer, Rows, p.dialogs, prePost_),
      Operations(Model, p.port, p.clock, p.dialogs, p.system),
      quit_(std::move(quit)) {}

EepvaneApp::~EepvaneApp() {
  // Unload may already have shut down, and this flag keeps a second shutdown from running.
  if (!portShutDown_) {
    ShutDown();
  }
}

void EepvaneApp::SetWaitingView(WaitingView *view) {
  Transfer.SetWaitingView(view);
  Operations.SetWaitingView(view);
}

void EepvaneApp::SetFirmwareTextSink(std::function<void(const std::string &)> sink) {
  Transfer.SetFirmwareTextSink(std::move(sink));
}

bool EepvaneApp::Unload(const std::function<void()> &closeWindows) {
  // Closing port access in the middle of an operation would cut it off, so the unload waits and
  // UnloadDue reports when to ask again.
  if (Busy()) {
    unloadPending_ = true;
    return false;
  }
  unloadPending_ = false;
  ShutDown();
  if (closeWindows) {
    closeWindows();
  }
  if (quit_) {
    quit_();
  }
  return true;
}

void EepvaneApp::ShutDown() {
  Timer1->SetEnabled(false);
  platform.port.ShutdownWinIo();
  portShutDown_ = true;
}

}  // namespace vane::eepvane
