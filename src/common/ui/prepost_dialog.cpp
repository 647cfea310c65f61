/*
 * Builds the modal dialog for entering preamble and postamble text that Magvane and Eepvane share.
 * MagvanePrePost and EepvanePrePost fill a PrePostSetup with each program's caption, prompt, token
 * list and optional hint. The dialog lays these out in twips, fits them to the font and centres
 * itself. The user types into the text box or double-clicks tokens to append them. Ok stores the
 * text as Latin-1 and reject marks the outcome cancelled; RunPrePostDialog shows the dialog and
 * returns that outcome.
 */
#include "common/ui/prepost_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "common/ui/fit_to_font.h"
#include "platform/qt/latin1.h"

namespace vane {

namespace {

// Integer division turns 5880 twips into 392 pixels.
void PlaceTwips(QWidget *w, int left, int top, int width, int height) {
  w->setGeometry(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel,
                 height / kTwipsPerPixel);
}

}  // namespace

const std::vector<std::string> &EepvaneTokens() {
  static const std::vector<std::string> tokens = {
      "{BACKSPACE}", "{TAB}",    "{ENTER}",  "{ESC}",    "{CTRL-A}", "{CTRL-B}", "{CTRL-C}",
      "{CTRL-D}",    "{CTRL-E}", "{CTRL-F}", "{CTRL-G}", "{CTRL-J}", "{CTRL-K}", "{CTRL-L}",
      "{CTRL-M}",    "{CTRL-N}", "{CTRL-O}", "{CTRL-P}", "{CTRL-Q}", "{CTRL-R}", "{CTRL-S}",
      "{CTRL-T}",    "{CTRL-U}", "{CTRL-V}", "{CTRL-W}", "{CTRL-X}", "{CTRL-Y}", "{CTRL-Z}"};
  return tokens;
}

PrePostSetup MagvanePrePost(const std::string &initial, const std::string &prompt,
                            std::vector<std::string> tokens) {
  PrePostSetup s;
  s.program = VaneProgram::Magvane;
  s.caption = "Preamble / Postamble Characters input format";
  // An empty prompt falls back to kPrePostDesignPrompt.
  s.prompt = prompt.empty() ? kPrePostDesignPrompt : prompt;
  s.text = initial;
  s.tokens = std::move(tokens);
  return s;
}

PrePostSetup EepvanePrePost(const std::string &text, bool scanInput, const std::string &hint) {
  PrePostSetup s;
  s.program = VaneProgram::Eepvane;
  s.hint = hint;
  s.text = text;
  if (scanInput) {
    s.caption = "Preamble Postamble scan code input";
    s.prompt = "Please input Preamble / Postamble scan code.";
    s.tokens = {"Example ", "<62><E2> "};
  } else {
    s.caption = "Preamble Postamble characters input";
    s.prompt = kPrePostDesignPrompt;
    s.tokens = EepvaneTokens();
  }
  return s;
}

PrePostDialog::PrePostDialog(const PrePostSetup &setup, QWidget *parent)
    : QDialog(parent), program_(setup.program) {
  setObjectName(QStringLiteral("frmPrePost"));
  setWindowTitle(FromLatin1(setup.caption));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setModal(true);

  prompt_ = new QLabel(FromLatin1(setup.prompt), this);
  prompt_->setObjectName(QStringLiteral("lblPrePost"));
  PlaceTwips(prompt_, 120, 120, 5880, 300);

  text_ = new QLineEdit(FromLatin1(setup.text), this);
  text_->setObjectName(QStringLiteral("txtPrePost"));
  PlaceTwips(text_, 120, 480, 5880, 315);

  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("lstPrePost"));
  PlaceTwips(list_, 120, 960, 2775, 2400);
  for (const auto &token : setup.tokens) {
    list_->addItem(FromLatin1(token));
  }

  // Without a hint the buttons start level with the list's top at 960 twips. A hint fills 960 to
  // 2040 and pushes them down to 2160, with Cancel always 600 twips below OK.
  int buttonsTop = 960;
  if (setup.hint) {
    hint_ = new QLabel(FromLatin1(*setup.hint), this);
    hint_->setObjectName(QStringLiteral("Labeldes"));
    hint_->setWordWrap(true);
    hint_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceTwips(hint_, 3120, 960, 2880, 1080);
    buttonsTop = 2160;
  }

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(QStringLiteral("cmdOK"));
  PlaceTwips(ok_, 3960, buttonsTop, 1335, 375);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("cmdCancel"));
  PlaceTwips(cancel_, 3960, buttonsTop + 600, 1335, 375);
  // Neither button answers Enter on its own; only the text box does.
  for (QPushButton *b : {ok_, cancel_}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }

  // Fixed before fitting, so FitToFont keeps the grown dialog at a fixed size.
  setFixedSize(6120 / kTwipsPerPixel, 3480 / kTwipsPerPixel);
  FitToFont(this);
  // Tab order after fitting: text box, list, OK, Cancel; the labels take no focus.
  setTabOrder(text_, list_);
  setTabOrder(list_, ok_);
  setTabOrder(ok_, cancel_);

  connect(ok_, &QPushButton::clicked, this, &PrePostDialog::Ok);
  connect(cancel_, &QPushButton::clicked, this, &PrePostDialog::reject);
  // Enter in the text box confirms, just as OK does.
  connect(text_, &QLineEdit::returnPressed, this, &PrePostDialog::Ok);
  connect(list_, &QListWidget::itemDoubleClicked, this, &PrePostDialog::AppendToken);
  CenterWidget(this);
  text_->setFocus();
}

void PrePostDialog::Ok() {
  // The first member false means the dialog was not cancelled; reject sets it true and leaves the
  // text empty.
  outcome_ = {false, ToLatin1(text_->text())};
  accept();
}

void PrePostDialog::reject() {
  // Cancel and the close box alike: the caller keeps its text.
  outcome_ = {true, {}};
  QDialog::reject();
}

void PrePostDialog::AppendToken(QListWidgetItem *item) {
  // The entry under the double-click is the selected one; with none selected nothing is added.
  if (item == nullptr || !item->isSelected()) {
    return;
  }
  // Tokens always go at the end of the text, never at the cursor.
  text_->setText(text_->text() + item->text());
}

void PrePostDialog::keyPressEvent(QKeyEvent *event) {
  // Esc is swallowed, so it neither rejects nor closes the dialog; Cancel and the close box still
  // do.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void PrePostDialog::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  CenterWidget(this);
  if (program_ == VaneProgram::Magvane) {
    // Magvane's load centres once more at its end.
    CenterWidget(this);
  }
}

PrePostOutcome RunPrePostDialog(const PrePostSetup &setup, QWidget *owner) {
  PrePostDialog dialog(setup, owner);
  // exec blocks until Ok or reject. The outcome is read before the dialog, which lives on the
  // stack, is destroyed.
  dialog.exec();
  return dialog.Outcome();
}

}  // namespace vane
