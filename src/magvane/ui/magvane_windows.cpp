/*
 * Owns the magvane windows and routes their buttons to MagvaneApp. The launcher, main menu,
 * settings, advanced, presets and waiting windows are created on first need and held in QPointer,
 * so one that Qt has deleted reads as null. Device work goes through Run, which allows one
 * operation at a time, beeps on refusal, and afterwards carries out a quit that was asked for
 * while busy. Quit takes down every window once and then calls quit_.
 */
#include "magvane/ui/magvane_windows.h"

#include <QApplication>

#include "common/driver_setup.h"
#include "common/ui/center_widget.h"
#include "platform/qt/qt_dialogs.h"

namespace vane::magvane {

namespace {

// The main menu's window title.
constexpr const char *kMainMenuCaption = "VR68 MSR 2.01";
// Progress shorter than this (the ten writes of a block read's frame) is not worth a bar.
constexpr int kShortestProgress = 100;

// Shows, raises and activates the window, so one that is already open comes to the front.
void Raise(QWidget *w) {
  w->show();
  w->raise();
  w->activateWindow();
}

// Hides a window and lets Qt delete it once control is back in the event loop.
template <typename W>
void Unload(QPointer<W> &window) {
  // The pointer is cleared before the hide, so nothing reached through hiding finds the window
  // still set; deleteLater lets the current event finish with it.
  if (W *w = window.data()) {
    window = nullptr;
    w->hide();
    w->deleteLater();
  }
}

}  // namespace

// The pre/postamble dialog as the advanced window asks for it, with the token list of the
// layout in use and the advanced window as its owner.
class MagvaneWindows::AdvanceEditor : public PrePostEditor {
 public:
  explicit AdvanceEditor(MagvaneWindows &windows) : windows_(windows) {}

  std::optional<std::string> Edit(const std::string &initialText,
                                  const std::string &prompt) override {
    // The 2.00 layout lists kTokenCount tokens and the 1.90 layout the shorter kTokenCount190.
    const int listed = windows_.app_.Tables.Fw200Mode ? kTokenCount : kTokenCount190;
    std::vector<std::string> tokens;
    for (int i = 0; i < listed; ++i) {
      tokens.push_back(windows_.tokens_[i].text);
    }
    // The advanced window is passed as owner and may be null if it is not open.
    const PrePostOutcome outcome = windows_.prePost_(
        MagvanePrePost(initialText, prompt, std::move(tokens)), windows_.advance_.data());
    // Cancel gives nullopt; otherwise the text is returned as it is, even when empty.
    if (outcome.cancelled) {
      return std::nullopt;
    }
    return outcome.text;
  }

 private:
  MagvaneWindows &windows_;
};

MagvaneWindows::MagvaneWindows(MagvaneApp &app, std::function<void()> quit, PrePostRunner prePost)
    : app_(app),
      quit_(std::move(quit)),
      prePost_(std::move(prePost)),
      editor_(std::make_unique<AdvanceEditor>(*this)),
      tokens_(app.Tokens()) {
  // Each hook set here is cleared again in the destructor.
  app_.SetReplyTimerSource(this);
  app_.SetWaitingView(&waitingSeam_);
  // A refresh asked for by the app creates the settings window first if needed.
  app_.SetSettingsRefresh([this] { LoadSettings().MSRP1FSetting(); });
  app_.OnProgramDeviceEnabled([this](bool enabled) {
    if (main_) {
      main_->CmdProAll->setEnabled(enabled);
    }
  });
}

MagvaneWindows::~MagvaneWindows() {
  app_.SetReplyTimerSource(nullptr);
  app_.SetWaitingView(nullptr);
  app_.SetSettingsRefresh({});
  app_.OnProgramDeviceEnabled({});
  // Deleting through data() is a no-op for windows Qt has already deleted, since their QPointer
  // reads null.
  delete waiting_.data();
  delete tools_.TakeComparison().data();
  delete advance_.data();
  delete settings_.data();
  delete presets_.data();
  delete main_.data();
  delete launcher_.data();
}

void MagvaneWindows::Start() {
  // A failed probe only warns; the launcher opens anyway.
  if (!ProbePortAccess(app_.platform.port)) {
    app_.platform.dialogs.MessageBox(kCantOpenKeyboardIo, "", Icon::Information, Buttons::Ok);
  }
  launcher_ = new Form2;
  launcher_->setAttribute(Qt::WA_DeleteOnClose);
  // Boxes belong to the launcher until the main menu takes over.
  QtDialogs::SetOwner(launcher_);
  connect(launcher_->Command1, &QPushButton::clicked, this, [this] {
    Run([this] {
      // Only a refused connect beeps; every other outcome counts as Ok.
      return app_.Connect(*this) == ConnectOutcome::Refused ? DeviceResult::Refused
                                                            : DeviceResult::Ok;
    });
  });
  connect(launcher_->Command2, &QPushButton::clicked, this, [this] {
    Run([this] {
      app_.SelectMode(true, *this);
      return DeviceResult::Ok;
    });
  });
  connect(launcher_->Command3, &QPushButton::clicked, this, [this] {
    Run([this] {
      app_.SelectMode(false, *this);
      return DeviceResult::Ok;
    });
  });
  connect(launcher_->Command4, &QPushButton::clicked, this, [this] {
    Run([this] {
      app_.HandOver(*this);
      return DeviceResult::Ok;
    });
  });
  launcher_->onClose = [this] {
    if (!MayClose()) {
      return false;
    }
    // Closing the launcher before connecting ends the program.
    if (!main_ || !main_->isVisible()) {
      // Quit is queued to run after this close has finished, so the launcher is not taken down
      // while it is still closing.
      QMetaObject::invokeMethod(
          this, [this] { Quit(); }, Qt::QueuedConnection);
    }
    return true;
  };
  // The one thing to do first has the keyboard: Space connects. Activation is asked for, where
  // no window manager hands the new window the focus.
  launcher_->Command1->setFocus(Qt::ActiveWindowFocusReason);
  launcher_->show();
  launcher_->activateWindow();
}

// Created once; later calls, including those from ReplyTimer, return the same window.
mainqv310 &MagvaneWindows::LoadMainMenu() {
  if (main_) {
    return *main_;
  }
  main_ = new mainqv310(app_.platform.clock);
  // From here on message boxes belong to the main menu.
  QtDialogs::SetOwner(main_);
  mainqv310 &m = *main_;
  m.CmdProAll->setEnabled(app_.ProgramDeviceEnabled());
  connect(m.CmdSettings, &QPushButton::clicked, this, [this] { OpenSettings(); });
  connect(m.CmdDefault, &QPushButton::clicked, this, [this] { OpenPresets(); });
  connect(m.Command1, &QPushButton::clicked, this,
          [this] { Run([this] { return app_.ReadDevice(); }); });
  connect(m.CmdProAll, &QPushButton::clicked, this,
          [this] { Run([this] { return app_.ProgramDevice(); }); });
  connect(m.CmdOpen, &QPushButton::clicked, this, [this] { RunFileCommand(&MagvaneApp::Open); });
  connect(m.CmdSave, &QPushButton::clicked, this, [this] { RunFileCommand(&MagvaneApp::Save); });
  connect(m.Command2, &QPushButton::clicked, this, [this] { ReadVersion(); });
  connect(m.CmdReadAll, &QPushButton::clicked, this,
          [this] { Run([this] { return app_.ReadAllDevices(); }); });
  tools_.Build(*m.mnuTools, m);
  m.onClose = [this] {
    // While quitting, the main menu closes without asking.
    if (quitting_) {
      return true;
    }
    // Closing during an operation is refused but remembered; AfterOperation quits once the
    // operation ends.
    if (OperationRunning()) {
      // The running operation still needs its windows; the program ends when it is over.
      quitPending_ = true;
      return false;
    }
    QMetaObject::invokeMethod(
        this, [this] { Quit(); }, Qt::QueuedConnection);
    return true;
  };

  // The load sequence.
  m.repaint();
  // The window is painted and titled before MainMenuLoad, whose callback centres it if it still
  // exists.
  m.setWindowTitle(QString::fromLatin1(kMainMenuCaption));
  app_.MainMenuLoad([this] {
    if (main_) {
      CenterWidget(main_);
    }
  });
  return *main_;
}

Timer &MagvaneWindows::ReplyTimer() {
  // Asking for the reply timer builds the main menu if it does not exist yet.
  return *LoadMainMenu().Timer1;
}

void MagvaneWindows::ShowMainMenu() {
  Raise(&LoadMainMenu());
}

void MagvaneWindows::CloseLauncher() {
  Unload(launcher_);
}

void MagvaneWindows::Quit() {
  // Later calls return at once, so Quit runs once even when the launcher and the main menu both
  // queue it.
  if (quitting_) {
    return;
  }
  quitting_ = true;
  // Every window goes with the main menu, without questions.
  Unload(waiting_);
  // The comparison window is taken from tools_ and unloaded like the others.
  QPointer<CompareWindow> compare = tools_.TakeComparison();
  Unload(compare);
  Unload(advance_);
  Unload(settings_);
  Unload(presets_);
  Unload(launcher_);
  Unload(main_);
  if (quit_) {
    quit_();
  }
}

void MagvaneWindows::ShowWaiting() {
  // One dialog is reused across operations, with its progress cleared each time it is shown.
  if (!waiting_) {
    waiting_ = new WaitingDialog(VaneProgram::Magvane);
  }
  waiting_->ClearProgress();
  waiting_->show();
}

void MagvaneWindows::CloseWaiting() {
  if (WaitingDialog *w = waiting_.data()) {
    waiting_ = nullptr;
    // Unlike Unload, the waiting dialog is deleted at once.
    delete w;
  }
}

void MagvaneWindows::SetWaitingProgress(int done, int total) {
  // Totals under 100 leave the bar unchanged; a total of 10 writes, for example, shows none.
  if (waiting_ && total >= kShortestProgress) {
    waiting_->SetProgress(done, total);
  }
}

void MagvaneWindows::Run(const std::function<DeviceResult()> &operation) {
  // A second operation while one runs, or any operation during a quit, only beeps.
  if (OperationRunning() || quitting_) {
    Refuse();
    return;
  }
  DeviceResult result;
  {
    // running_ is held only for the operation itself, so Refuse and AfterOperation run with it
    // released.
    BusyGuard running(running_);
    result = operation();
  }
  if (result == DeviceResult::Refused) {
    Refuse();
  }
  AfterOperation();
}

void MagvaneWindows::Refuse() {
  QApplication::beep();
}

void MagvaneWindows::AfterOperation() {
  // A quit postponed by a close during the operation happens here.
  if (quitPending_ && !OperationRunning()) {
    quitPending_ = false;
    Quit();
  }
}

bool MagvaneWindows::MayClose() {
  if (quitting_) {
    return true;
  }
  if (OperationRunning()) {
    Refuse();
    return false;
  }
  return true;
}

void MagvaneWindows::RunFileCommand(void (MagvaneApp::*command)()) {
  // The file dialogs are modal; opened in the middle of a transfer they would stall it.
  RunTool([this, command] { (app_.*command)(); });
}

void MagvaneWindows::ReadVersion() {
  Run([this] {
    // The label changes only when the read gives text and the main menu still exists.
    if (std::optional<std::string> text = app_.ReadVersionForLabel()) {
      if (main_) {
        main_->Label1->setText(QString::fromLatin1(*text));
      }
    }
    return DeviceResult::Ok;
  });
}

MSRP1 &MagvaneWindows::LoadSettings() {
  if (settings_) {
    return *settings_;
  }
  // Tokens are read again each time the settings window is created.
  tokens_ = app_.Tokens();
  settings_ = new MSRP1(app_.Tables, app_.platform.dialogs);
  MSRP1 &s = *settings_;
  s.setAttribute(Qt::WA_DeleteOnClose);
  s.onRead = [this] {
    Run([this] {
      return app_.SettingsRead([this] {
        // The window may have closed meanwhile, so the pointer is checked before the refresh.
        if (settings_) {
          settings_->MSRP1FSetting();
        }
      });
    });
  };
  s.onProgram = [this] {
    Run([this] {
      return app_.SettingsProgram([this] {
        if (settings_) {
          // Handed to SettingsProgram so that the language cell is written from the form's current
          // selection.
          settings_->Form().StoreLanguage();
        }
      });
    });
  };
  s.onAdvanced = [this] { OpenAdvance(); };
  s.mayClose = [this] { return MayClose(); };
  // The window deletes itself on close, so the pointer is cleared here.
  s.onClosed = [this] { settings_ = nullptr; };
  s.Load();
  return s;
}

void MagvaneWindows::OpenSettings() {
  MSRP1 &s = LoadSettings();
  s.vr62Set();
  // The flag is set only for the length of this refresh.
  app_.Tables.RefreshInProgress = true;
  s.MSRP1FSetting();
  app_.Tables.RefreshInProgress = false;
  Raise(&s);
}

void MagvaneWindows::OpenAdvance() {
  if (advance_) {
    Raise(advance_);
    return;
  }
  // The advanced window starts in scan-code mode only when the settings form shows "Send as
  // Scancode"; without a settings window it starts in character mode.
  const bool scancode =
      settings_ && settings_->Form().Selected(MsrOption::OutputFormat) == kSendAsScancode;
  advance_ = new MsrAdvance(app_.Tables, tokens_, app_.platform.dialogs, *editor_);
  advance_->setAttribute(Qt::WA_DeleteOnClose);
  advance_->onClosed = [this] { advance_ = nullptr; };
  advance_->Load(scancode);
  Raise(advance_);
}

void MagvaneWindows::OpenPresets() {
  if (!presets_) {
    // Owned by the main menu, so the window system keeps it out of the task bar.
    presets_ = new DefaultQV310(main_);
    presets_->setAttribute(Qt::WA_DeleteOnClose);
    presets_->onOk = [this](PresetChoice choice) {
      // Run's steps are repeated inline because onOk has to report whether the dialog may close.
      if (OperationRunning() || quitting_) {
        Refuse();
        return false;
      }
      DeviceResult result;
      {
        BusyGuard running(running_);
        result = app_.ApplyPreset(choice, [this] {
          if (presets_) {
            // The app is given a way to hide the dialog while it applies the preset.
            presets_->hide();
          }
        });
      }
      if (result == DeviceResult::Refused) {
        Refuse();
        // A refused preset keeps the dialog open.
        return false;
      }
      AfterOperation();
      return true;
    };
    presets_->mayClose = [this] { return MayClose(); };
    presets_->onClosed = [this] { presets_ = nullptr; };
    CenterWidget(presets_);
  }
  Raise(presets_);
}

}  // namespace vane::magvane
