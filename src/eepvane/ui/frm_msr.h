#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>

#include "common/ui/about_dialog.h"
#include "common/ui/prepost_dialog.h"
#include "common/ui/settings_print.h"
#include "common/ui/waiting_dialog.h"
#include "eepvane/app/eepvane_app.h"
#include "eepvane/model/item_table.h"
#include "eepvane/ui/msr_layout.h"
#include "settings/ui/compare_window.h"
#include "settings/ui/history_window.h"
#include "settings/ui/tools_menu.h"

class QGroupBox;
class QMenu;
class QPushButton;
class QTabWidget;
class QWidget;

namespace vane::eepvane {

class Chooser;
class CurrentSettingList;

inline constexpr const char *kTitlePrefix = "Msr Setting Program ";

// Eepvane's main window: the item rows on their tab pages, the six command buttons and the
// menus. It shows the application's row model and hands every action to the application.
class frmMsr : public QMainWindow, private ToolsHost {
  Q_OBJECT

 public:
  // prePost runs the pre/postamble dialog; empty: the real modal dialog.
  explicit frmMsr(EepvaneApp &app, PrePostRunner prePost = {}, QWidget *parent = nullptr);
  ~frmMsr() override;

  // The window's load: centring, title, driver set-up, the first read and its message.
  void Load();
  // Brings the choosers, the scan-code switch and the frame captions in line with the state.
  void gorefresh();

  // The About box while it exists (it unloads itself on "OK").
  AboutDialog *About() const { return about_.data(); }
  WaitingDialog *Waiting() const { return waiting_.data(); }
  CompareWindow *Comparison() const { return tools_.Comparison(); }
  HistoryWindow *History() const { return tools_.History(); }
  // Where "Print Settings…" prints; the print dialog unless replaced.
  void SetPrinterChoice(PrinterChoice choice) { tools_.SetPrinterChoice(std::move(choice)); }

 protected:
  void closeEvent(QCloseEvent *event) override;

 private:
  class PrePostSeam;
  class WaitingSeam;

  void BuildWindow();
  void BuildMenus();
  // ToolsHost, for the Tools menu (frm_msr_tools.cpp): the configuration is the image the window
  // shows.
  settings::ReaderFamily ConfigurationFamily() const override {
    return settings::ReaderFamily::Fw17;
  }
  std::vector<int32_t> ConfigurationCells() const override;
  std::string SheetFirmware() const override { return app_.Transfer.FirmwareText(); }
  void RunTool(const std::function<void()> &tool) override;
  void ReadFileSettings(const FileSettingsTaker &take) override;
  void ReadReaderSettings(const SettingsTaker &take) override;
  void RestoreConfiguration(const std::vector<uint8_t> &configuration) override;
  QWidget *BuildPage(const PageLayout &page);
  int BuildFrame(QWidget *page, const FrameLayout &frame, int top);
  void BuildRow(QWidget *frame, int item, int top);
  Chooser *NewChooser(QWidget *parent, const QString &name, const std::vector<std::string> &);

  void MirrorRow(int n);
  void MirrorCombo(int k);
  void MirrorCaptions();
  void MirrorAll();

  AboutDialog *TouchAbout();
  void ShowWaiting();
  void CloseWaiting();
  void ShowAbout();

  // Runs a user action; closes the window afterwards when the user asked to close it while an
  // operation ran.
  template <typename F>
  void Run(F &&action);

  EepvaneApp &app_;
  PrePostRunner prePostRunner_;
  std::unique_ptr<PrePostSeam> prePostSeam_;
  std::unique_ptr<WaitingSeam> waitingSeam_;

  std::array<CurrentSettingList *, kLastItem + 1> lstItem_{};
  std::array<Chooser *, kLastItem + 1> cb_{};
  std::array<Chooser *, 6> combo_{};  // Combo1..Combo5
  QTabWidget *sstab2_ = nullptr;
  QTabWidget *sstab1_ = nullptr;
  QGroupBox *frame311_ = nullptr;
  QGroupBox *frame4_ = nullptr;
  QPushButton *cmdql_ = nullptr;

  QPointer<AboutDialog> about_;
  QPointer<WaitingDialog> waiting_;
  ToolsMenu tools_{*this,
                   app_.platform,
                   app_.Operations.VerifyAfterWrite,
                   app_.Operations.History,
                   {settings::ReaderFamily::Fw17}};
  bool mirroring_ = false;
};

template <typename F>
void frmMsr::Run(F &&action) {
  action();
  if (app_.UnloadDue()) {
    close();
  }
}

}  // namespace vane::eepvane
