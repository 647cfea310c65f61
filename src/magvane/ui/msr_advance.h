#pragma once

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <array>

#include "magvane/model/advanced_form.h"

namespace vane::magvane {

// The advanced MSR settings window: a view of AdvancedForm with 100 scan-code boxes "Text1(k)"
// in ten group frames and ten character fields "txtField(f)" with their "cmdEdit(f)" buttons.
class MsrAdvance : public QWidget {
  Q_OBJECT

 public:
  MsrAdvance(ConfigTables &tables, const TokenTable &tokens, Dialogs &dialogs,
             PrePostEditor &editor, QWidget *parent = nullptr);

  AdvancedForm &Form() { return form_; }

  // The window's load: caption, the editable half, refill, centring.
  void Load(bool sendAsScancode);
  // Shows the form's texts in the boxes and fields.
  void ShowForm();

  QLineEdit *Box(int k) const { return boxes_[k]; }
  QLineEdit *Field(int f) const { return fields_[f]; }
  QPushButton *EditButton(int f) const { return editButtons_[f]; }

  QGroupBox *fraScanCodes;
  QGroupBox *fraCharacters;
  QPushButton *cmdPrevious;  // "Previous"
  QPushButton *cmdSave;      // "Save Settings", never shown
  // Called once the window has accepted a close; it is deleted afterwards.
  std::function<void()> onClosed;

 protected:
  void closeEvent(QCloseEvent *event) override;

 private:
  AdvancedForm form_;
  std::array<QGroupBox *, kScanGroups> groups_{};
  std::array<QLineEdit *, kScanBoxes> boxes_{};
  std::array<QGroupBox *, kCharFields> fieldFrames_{};
  std::array<QLineEdit *, kCharFields> fields_{};
  std::array<QPushButton *, kCharFields> editButtons_{};
};

}  // namespace vane::magvane
