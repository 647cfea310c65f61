#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/ui/center_widget.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace vane {

// What one use of the pre/postamble dialog (frmPrePost) shows. Build it with MagvanePrePost or
// EepvanePrePost; the dialog neither checks nor converts the text, the caller does.
struct PrePostSetup {
  VaneProgram program = VaneProgram::Magvane;
  std::string caption;              // window title
  std::string prompt;               // lblPrePost
  std::optional<std::string> hint;  // Labeldes; eepvane only (nullopt: no such label)
  std::string text;                 // put into txtPrePost at load
  std::vector<std::string> tokens;  // lstPrePost, in list order, appended exactly as listed
};

// How the dialog ended. OK, or Enter in the text box, returns the text as typed. Cancel and the
// close box both cancel; text is then empty and the caller keeps its own.
struct PrePostOutcome {
  bool cancelled = false;
  std::string text;
};

inline constexpr const char *kPrePostDesignPrompt =
    "Please input preamble or postamble characters:";

// Magvane: prompt as the caller writes it ("... <= 8 Chrs"), tokens = its token table's texts
// for the current layout.
PrePostSetup MagvanePrePost(const std::string &initial, const std::string &prompt,
                            std::vector<std::string> tokens);
// Eepvane: character input lists its 28 tokens; scan-code input (PrePostScanInput = 1) changes
// the caption and prompt and lists "Example " and "<62><E2> ". hint goes into Labeldes.
PrePostSetup EepvanePrePost(const std::string &text, bool scanInput, const std::string &hint);
// Eepvane's fixed character-input tokens.
const std::vector<std::string> &EepvaneTokens();

// The modal dialog. Controls: lblPrePost, txtPrePost, lstPrePost, Labeldes (eepvane), cmdOK,
// cmdCancel. Neither button is a default button; Esc does nothing.
class PrePostDialog : public QDialog {
  Q_OBJECT

 public:
  explicit PrePostDialog(const PrePostSetup &setup, QWidget *parent = nullptr);

  PrePostOutcome Outcome() const { return outcome_; }

 public slots:
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  void Ok();
  void AppendToken(QListWidgetItem *item);

  VaneProgram program_;
  QLabel *prompt_;
  QLineEdit *text_;
  QListWidget *list_;
  QLabel *hint_ = nullptr;
  QPushButton *ok_;
  QPushButton *cancel_;
  PrePostOutcome outcome_{true, {}};
};

// Shows the dialog modally over owner and returns how it ended.
PrePostOutcome RunPrePostDialog(const PrePostSetup &setup, QWidget *owner);
// The seam windows take, so tests can answer without a modal loop.
using PrePostRunner = std::function<PrePostOutcome(const PrePostSetup &, QWidget *owner)>;

}  // namespace vane
