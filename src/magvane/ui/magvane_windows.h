#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "common/busy.h"
#include "common/ui/prepost_dialog.h"
#include "common/ui/settings_print.h"
#include "common/ui/waiting_dialog.h"
#include "magvane/app/magvane_app.h"
#include "magvane/ui/default_qv310.h"
#include "magvane/ui/form2.h"
#include "magvane/ui/mainqv310.h"
#include "magvane/ui/msr_advance.h"
#include "magvane/ui/msrp1.h"
#include "settings/settings_sheet.h"
#include "settings/ui/compare_window.h"
#include "settings/ui/history_window.h"
#include "settings/ui/tools_menu.h"

namespace vane::magvane {

// Magvane's windows over its program context: creates each window when it is first used,
// wires its buttons to the operations, and stands in for the window steps the core asks for
// (the reply timer, the connect steps, the waiting dialog).
//
// One device operation at a time: while one runs, buttons that would start another are refused
// with a beep, and windows that it reports back to stay open; closing the main menu meanwhile
// ends the program once the operation is over.
class MagvaneWindows : public QObject,
                       public ReplyTimerSource,
                       public ConnectSteps,
                       private ToolsHost {
  Q_OBJECT

 public:
  // quit ends the program (the main loop); prePost shows the pre/postamble dialog.
  MagvaneWindows(MagvaneApp &app, std::function<void()> quit,
                 PrePostRunner prePost = RunPrePostDialog);
  ~MagvaneWindows() override;

  // The launcher's load: probes the port library, then shows the launcher.
  void Start();

  // The windows that exist now (null when not created or closed).
  Form2 *Launcher() const { return launcher_; }
  mainqv310 *MainMenu() const { return main_; }
  MSRP1 *Settings() const { return settings_; }
  MsrAdvance *Advance() const { return advance_; }
  DefaultQV310 *Presets() const { return presets_; }
  WaitingDialog *Waiting() const { return waiting_; }
  CompareWindow *Comparison() const { return tools_.Comparison(); }
  HistoryWindow *History() const { return tools_.History(); }

  // The main menu, created and loaded (hidden) on first use.
  mainqv310 &LoadMainMenu();
  bool OperationRunning() const { return running_.Busy() || app_.Busy(); }
  bool Quitting() const { return quitting_; }

  // ReplyTimerSource: Timer1 of the main menu.
  Timer &ReplyTimer() override;
  // ConnectSteps
  void ShowMainMenu() override;
  void CloseLauncher() override;
  void Quit() override;
  // The waiting dialog as the operations show it.
  void ShowWaiting();
  void CloseWaiting();
  void SetWaitingProgress(int done, int total);
  // Where "Print Settings…" prints; the print dialog unless replaced.
  void SetPrinterChoice(PrinterChoice choice) { tools_.SetPrinterChoice(std::move(choice)); }

 private:
  class AdvanceEditor;
  // The operations' WaitingView, handed to the app.
  class WaitingSeam : public WaitingView {
   public:
    explicit WaitingSeam(MagvaneWindows &windows) : windows_(windows) {}
    void Show() override { windows_.ShowWaiting(); }
    void Close() override { windows_.CloseWaiting(); }
    void SetProgress(int done, int total) override { windows_.SetWaitingProgress(done, total); }

   private:
    MagvaneWindows &windows_;
  };

  // Runs a device operation from a button: refused while another runs.
  void Run(const std::function<DeviceResult()> &operation);
  void Refuse();
  void AfterOperation();
  // Windows that an operation reports to stay open while it runs.
  bool MayClose();

  MSRP1 &LoadSettings();
  void OpenSettings();
  void OpenAdvance();
  void OpenPresets();
  void ReadVersion();
  void RunFileCommand(void (MagvaneApp::*command)());

  // ToolsHost, for the main menu's Tools menu (magvane_tools.cpp): the configuration is the one
  // in the tables, as "Program  Device" would send it.
  settings::ReaderFamily ConfigurationFamily() const override {
    return settings::FamilyForLayout(app_.Tables.Fw200Mode);
  }
  std::vector<int32_t> ConfigurationCells() const override;
  std::string SheetFirmware() const override;
  void RunTool(const std::function<void()> &tool) override;
  void ReadFileSettings(const FileSettingsTaker &take) override;
  void ReadReaderSettings(const SettingsTaker &take) override;
  void RestoreConfiguration(const std::vector<uint8_t> &configuration) override;

  MagvaneApp &app_;
  std::function<void()> quit_;
  PrePostRunner prePost_;
  std::unique_ptr<AdvanceEditor> editor_;
  TokenTable tokens_;

  QPointer<Form2> launcher_;
  QPointer<mainqv310> main_;
  QPointer<MSRP1> settings_;
  QPointer<MsrAdvance> advance_;
  QPointer<DefaultQV310> presets_;
  QPointer<WaitingDialog> waiting_;
  ToolsMenu tools_{*this,
                   app_.platform,
                   app_.VerifyAfterProgramming,
                   app_.History,
                   {settings::ReaderFamily::Fw200, settings::ReaderFamily::Fw190}};

  WaitingSeam waitingSeam_{*this};
  BusyCount running_;
  bool quitPending_ = false;
  bool quitting_ = false;
};

}  // namespace vane::magvane
