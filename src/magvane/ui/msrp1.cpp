/*
 * Builds the MSR settings window over a settings form made from the config tables, and keeps the
 * two in step. Each option click, delay edit or language choice goes to the form, and ShowForm
 * then redraws every option frame, the delay text and the language box from it. Option frames come
 * from a table of specs and are stored by MsrOption value. Load sets the caption, shows or hides
 * frames, refreshes the form and centres the window. Read, Program and Advanced only call optional
 * callbacks. Previous asks mayClose, runs the form's closing steps and closes.
 */
#include "magvane/ui/msrp1.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QSignalBlocker>

#include "common/ui/center_widget.h"
#include "common/ui/fit_to_font.h"
#include "magvane/ui/twips.h"
#include "magvane/ui/window_close.h"
#include "magvane/ui/wrap_button.h"

namespace vane::magvane {

namespace {

// The trailing space is part of the caption that Load and vr62Set set.
constexpr const char *kCaption = "Msr Setting ";

// Top-row buttons are 735-twip-high WrapButtons at top 120. With lefts 120, 1440, 2760, 4440 and
// widths 1215, 1215, 1575, 1575, each starts 105 twips after the previous one ends (120 + 1215 =
// 1335, then 1440).
QPushButton *TopButton(QWidget *parent, const char *name, const char *caption, int left,
                       int width) {
  auto *b = new WrapButton(QString::fromLatin1(caption), parent);
  b->setObjectName(QLatin1String(name));
  PlaceTwips(b, left, 120, width, 735);
  return b;
}

// Frame columns and rows of the window.
constexpr int kLeftColumn = 120;
// The right column starts 120 twips after the left one ends (120 + 2040 = 2160, then 2280). It
// reaches 2280 + 3765 = 6045, inside the window width of 6060.
constexpr int kRightColumn = 2280;
constexpr int kLeftWidth = 2040;
constexpr int kRightWidth = 3765;
constexpr int kFrameHeight = 735;

}  // namespace

MSRP1::MSRP1(ConfigTables &tables, Dialogs &dialogs, QWidget *parent)
    : QWidget(parent), form_(tables, dialogs), fw200_(tables.Fw200Mode) {
  setObjectName(QStringLiteral("MSRP1"));
  UseDesignFont(this);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);

  cmdRead = TopButton(this, "cmdRead", "Read     Device ", 120, 1215);
  cmdProgram = TopButton(this, "cmdProgram", "Program Device ", 1440, 1215);
  cmdPrevious = TopButton(this, "cmdPrevious", "Previous Menu", 2760, 1575);
  cmdAdvanced = TopButton(this, "cmdAdvanced", "Msr Advanced Settings", 4440, 1575);

  auto *language = new QGroupBox(QStringLiteral("Language Settings"), this);
  language->setObjectName(QStringLiteral("fraLanguage"));
  PlaceTwips(language, kLeftColumn, 960, kLeftWidth, kFrameHeight);
  cboLanguage = new QComboBox(language);
  cboLanguage->setObjectName(QStringLiteral("cboLanguage"));
  // Typed text never becomes a list item and is not completed; it goes only to form_.TypeLanguage
  // through the line edit.
  cboLanguage->setEditable(true);
  cboLanguage->setInsertPolicy(QComboBox::NoInsert);
  cboLanguage->setCompleter(nullptr);
  for (const char *name : kLanguages) {
    cboLanguage->addItem(QString::fromLatin1(name));
  }
  PlaceTwips(cboLanguage, 120, 300, 1800, 315);

  auto *delay = new QGroupBox(QStringLiteral("MSR Data Output Delay in ms"), this);
  delay->setObjectName(QStringLiteral("fraDelay"));
  PlaceTwips(delay, kRightColumn, 960, kRightWidth, kFrameHeight);
  txtDelay = new QLineEdit(delay);
  txtDelay->setObjectName(QStringLiteral("txtDelay"));
  PlaceTwips(txtDelay, 120, 300, 855, 315);
  // txtDelay has no validator or length limit here; its text reaches form_.ChangeDelayText just as
  // typed.
  lblDelayMax = new QLabel(QStringLiteral("Max 99  ms"), delay);
  lblDelayMax->setObjectName(QStringLiteral("lblDelayMax"));
  PlaceTwips(lblDelayMax, 1140, 330, 1500, 255);

  // There is one row per option frame. buttons is the object-name stem for the frame's option
  // buttons, and choices lists their captions.
  struct FrameSpec {
    MsrOption option;
    const char *caption;
    const char *name;
    const char *buttons;
    std::initializer_list<const char *> choices;
    int left, top, width;
  };
  const FrameSpec specs[] = {
      {MsrOption::Sentinels,
       "Transmit Sentinels",
       "fraSentinels",
       "optSentinels",
       {"Yes", "No"},
       kLeftColumn,
       1800,
       kLeftWidth},
      {MsrOption::Track1,
       "MSR Track 1 Data Output",
       "fraTrack1",
       "optTrack1",
       {"Enable", "Disable"},
       kRightColumn,
       1800,
       kRightWidth},
      {MsrOption::GoodReadBeep,
       "Beep after Good Read",
       "fraGoodBeep",
       "optGoodBeep",
       {"Yes", "No"},
       kLeftColumn,
       2640,
       kLeftWidth},
      {MsrOption::Track2,
       "MSR Track 2 Data Output",
       "fraTrack2",
       "optTrack2",
       {"Enable", "Disable"},
       kRightColumn,
       2640,
       kRightWidth},
      {MsrOption::ErrorBeep,
       "Msr Error Beep",
       "fraErrorBeep",
       "optErrorBeep",
       {"Yes", "No"},
       kLeftColumn,
       3480,
       kLeftWidth},
      {MsrOption::Track3,
       "MSR Track 3 Data Output",
       "fraTrack3",
       "optTrack3",
       {"Enable", "Disable"},
       kRightColumn,
       3480,
       kRightWidth},
      {MsrOption::Lrc,
       "LRC Output",
       "fraLrc",
       "optLrc",
       {"Yes", "No"},
       kLeftColumn,
       4320,
       kLeftWidth},
      {MsrOption::OutputFormat,
       "MSR Preamble and Postamble Output Format",
       "fraFormat",
       "optFormat",
       {"Send as Character", "Send as Scancode"},
       kRightColumn,
       4320,
       kRightWidth},
      {MsrOption::OutputWay,
       "MSR Data Output Way",
       "fraOutputWay",
       "optOutputWay",
       {"Make/Break Code", "Make Code Only", "Break Code Only"},
       kLeftColumn,
       5160,
       kRightColumn + kRightWidth - kLeftColumn},
      // Never shown; it carries bit 0x04 of cell 2 through refresh and "Previous Menu".
      {MsrOption::MsrFunction,
       "Msr Function ",
       "fraFunction",
       "optFunction",
       {"Enable", "Disable"},
       kLeftColumn,
       6000,
       kLeftWidth},
  };
  // ShowForm loops over every index below kMsrOptionCount, so each MsrOption in that range needs a
  // row in specs, or its frames_ slot stays null. Rows sit 840 twips apart with 735-high frames.
  // OutputWay spans both columns, with width 2280 + 3765 - 120 = 5925.
  for (const FrameSpec &spec : specs) {
    auto *frame = new OptionFrame(spec.caption, spec.name, spec.buttons, spec.choices, this);
    frame->Place(spec.left, spec.top, spec.width, kFrameHeight);
    const MsrOption option = spec.option;
    frame->onClick = [this, option](int choice) {
      form_.Click(option, choice);
      // ShowForm reselects every frame from the form after a click, not only this one.
      ShowForm();
    };
    frames_[static_cast<int>(option)] = frame;
  }

  // textEdited is user-only, so ShowForm's setText on txtDelay does not echo back into the form.
  connect(txtDelay, &QLineEdit::textEdited, this,
          [this](const QString &text) { form_.ChangeDelayText(text.toLatin1().toStdString()); });
  // A new selection by any means (list, arrow keys, wheel, accessibility); activated also
  // covers picking the item already shown after the text was typed over.
  connect(cboLanguage, &QComboBox::currentIndexChanged, this,
          [this](int index) { form_.ChooseLanguage(index); });
  connect(cboLanguage, &QComboBox::activated, this,
          [this](int index) { form_.ChooseLanguage(index); });
  connect(cboLanguage->lineEdit(), &QLineEdit::textEdited, this,
          [this](const QString &text) { form_.TypeLanguage(text.toLatin1().toStdString()); });
  // Unset callbacks leave the buttons doing nothing.
  connect(cmdRead, &QPushButton::clicked, this, [this] {
    if (onRead) {
      onRead();
    }
  });
  connect(cmdProgram, &QPushButton::clicked, this, [this] {
    if (onProgram) {
      onProgram();
    }
  });
  connect(cmdAdvanced, &QPushButton::clicked, this, [this] {
    if (onAdvanced) {
      onAdvanced();
    }
  });
  connect(cmdPrevious, &QPushButton::clicked, this, &MSRP1::Previous);

  // Only these widgets are chained for Tab; the option frames' buttons are not placed in the chain
  // here.
  QWidget *order[] = {cmdRead, cmdProgram, cmdPrevious, cmdAdvanced, cboLanguage, txtDelay};
  for (size_t i = 1; i < std::size(order); ++i) {
    setTabOrder(order[i - 1], order[i]);
  }
  setFixedSize(Px(6060), Px(6960));
  FitToFont(this, {QStringLiteral("fraFunction")});
}

// Each load shows OutputWay and OutputFormat again and shows LRC only when fw200_ is set.
// MsrFunction's frame is left as it is, and vr62Set hides it.
void MSRP1::Load() {
  setWindowTitle(QString::fromLatin1(kCaption));
  Frame(MsrOption::OutputWay)->setVisible(true);
  Frame(MsrOption::OutputFormat)->setVisible(true);
  Frame(MsrOption::Lrc)->setVisible(fw200_);
  MSRP1FSetting();
  CenterWidget(this);
}

// This does what Load does for frames and caption, minus the LRC choice, the refresh and the
// centring, and it also hides MsrFunction.
void MSRP1::vr62Set() {
  Frame(MsrOption::MsrFunction)->setVisible(false);
  Frame(MsrOption::OutputWay)->setVisible(true);
  Frame(MsrOption::OutputFormat)->setVisible(true);
  setWindowTitle(QString::fromLatin1(kCaption));
}

// The form rereads the tables first, so ShowForm draws current values.
void MSRP1::MSRP1FSetting() {
  form_.Refresh();
  ShowForm();
}

void MSRP1::ShowForm() {
  for (int i = 0; i < kMsrOptionCount; ++i) {
    frames_[i]->Select(form_.Selected(static_cast<MsrOption>(i)));
  }
  const QString delay = QString::fromLatin1(form_.DelayText());
  // Rewriting only differing text keeps the cursor and undo history of txtDelay while it is
  // unchanged.
  if (txtDelay->text() != delay) {
    txtDelay->setText(delay);
  }
  // Showing the form's language is no choice of the person's.
  const QSignalBlocker quiet(cboLanguage);
  // A non-negative position selects that list item. Otherwise the form's text is put in the edit
  // field, with signals blocked so that no ChooseLanguage call follows.
  if (form_.LanguagePosition() >= 0) {
    cboLanguage->setCurrentIndex(form_.LanguagePosition());
  } else {
    cboLanguage->setEditText(QString::fromLatin1(form_.LanguageText()));
  }
}

// A false mayClose leaves the window and the form untouched. Otherwise ClosingSteps runs before
// close(), which still passes through closeEvent and HandleClose.
void MSRP1::Previous() {
  if (mayClose && !mayClose()) {
    return;
  }
  form_.ClosingSteps();
  close();
}

void MSRP1::closeEvent(QCloseEvent *event) {
  // The close box skips the closing steps: MsrTable keeps the choices, the image does not.
  HandleClose(event, mayClose, onClosed);
}

}  // namespace vane::magvane
