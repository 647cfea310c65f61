/*
 * Builds the advanced MSR settings window as a thin view over an AdvancedForm that holds the
 * state: widgets forward each edit or click to the form and redraw from it through ShowForm. The
 * left frame holds the scan-code boxes, grouped and indexed as g * kBoxesPerGroup + k. The right
 * frame holds read-only character fields, each with an Edit button. Load picks which of the two
 * halves is enabled, loads the form and refills the widgets. Previous and the close box both save
 * through the form before the window goes.
 */
#include "magvane/ui/msr_advance.h"

#include <QCloseEvent>

#include "common/ui/center_widget.h"
#include "common/ui/fit_to_font.h"
#include "magvane/ui/twips.h"

namespace vane::magvane {

namespace {
// These are the tops of the character-field frames. They are 706 twips apart (1066 - 360), except
// for the last step of 712 (6720 - 6008). Each frame is 615 high, so neighbours keep a gap of
// about 90.
constexpr std::array<int, kCharFields> kFieldTops = {360,  1066, 1772, 2478, 3184,
                                                     3890, 4596, 5302, 6008, 6720};
}  // namespace

MsrAdvance::MsrAdvance(ConfigTables &tables, const TokenTable &tokens, Dialogs &dialogs,
                       PrePostEditor &editor, QWidget *parent)
    : QWidget(parent), form_(tables, tokens, dialogs, editor) {
  setObjectName(QStringLiteral("MsrAdvance"));
  UseDesignFont(this);
  setWindowFlags(Qt::Window);

  fraScanCodes =
      new QGroupBox(QStringLiteral("SCAN CODES for Preamble and Postamble (SCAN Set 2)"), this);
  fraScanCodes->setObjectName(QStringLiteral("fraScanCodes"));
  PlaceTwips(fraScanCodes, 0, 240, 4335, 7455);
  // Group g starts at 240 + 720 * g. With group frames 615 high, that leaves 105 twips between
  // groups.
  for (int g = 0; g < kScanGroups; ++g) {
    auto *group = new QGroupBox(QString::fromLatin1(kScanGroupCaptions[g]), fraScanCodes);
    group->setObjectName(IndexedName("fraGroup", g));
    PlaceTwips(group, 240, 240 + 720 * g, 3855, 615);
    groups_[g] = group;
    for (int k = 0; k < kBoxesPerGroup; ++k) {
      const int box = g * kBoxesPerGroup + k;
      auto *edit = new QLineEdit(group);
      edit->setObjectName(IndexedName("Text1", box));
      // Drawn 375 wide at a 360 pitch, each over its neighbour's edge; they stand side by side.
      PlaceTwips(edit, 120 + 360 * k, 240, 345, 285);
      // textEdited fires only on the person's typing and not on ShowForm's setText, so refilling
      // does not feed back into ChangeBox. A negative result leaves focus where it is.
      connect(edit, &QLineEdit::textEdited, this, [this, box](const QString &text) {
        const int next = form_.ChangeBox(box, text.toLatin1().toStdString());
        if (next >= 0) {
          boxes_[next]->setFocus();
        }
      });
      boxes_[box] = edit;
    }
  }

  fraCharacters = new QGroupBox(QStringLiteral("Preamble / Postamble Characters"), this);
  fraCharacters->setObjectName(QStringLiteral("fraCharacters"));
  PlaceTwips(fraCharacters, 4440, 240, 4815, 7455);
  for (int f = 0; f < kCharFields; ++f) {
    auto *frame = new QGroupBox(QString::fromLatin1(kCharFieldCaptions[f]), fraCharacters);
    frame->setObjectName(IndexedName("fraField", f));
    PlaceTwips(frame, 120, kFieldTops[f], 4575, 615);
    auto *text = new QLineEdit(frame);
    text->setObjectName(IndexedName("txtField", f));
    // The character texts are display-only; only ShowForm changes them, after an Edit.
    text->setReadOnly(true);
    text->setEnabled(false);
    PlaceTwips(text, 120, 240, 3600, 285);
    auto *edit = new QPushButton(QStringLiteral("Edit"), frame);
    edit->setObjectName(IndexedName("cmdEdit", f));
    PlaceTwips(edit, 3840, 255, 600, 255);
    // ShowForm redraws every box and field from the form, not only field f.
    connect(edit, &QPushButton::clicked, this, [this, f] {
      form_.Edit(f);
      ShowForm();
    });
    fieldFrames_[f] = frame;
    fields_[f] = text;
    editButtons_[f] = edit;
  }

  cmdPrevious = new QPushButton(QStringLiteral("Previous"), this);
  cmdPrevious->setObjectName(QStringLiteral("cmdPrevious"));
  PlaceTwips(cmdPrevious, 7800, 7920, 1455, 375);
  // close() leads to closeEvent, which saves a second time.
  connect(cmdPrevious, &QPushButton::clicked, this, [this] {
    form_.Save();
    close();
  });
  cmdSave = new QPushButton(QStringLiteral("Save Settings"), this);
  cmdSave->setObjectName(QStringLiteral("cmdSave"));
  cmdSave->setVisible(false);
  // The button is hidden, but a click would still save through the form.
  connect(cmdSave, &QPushButton::clicked, this, [this] { form_.Save(); });

  // When the form rejects a box, it names it by index, and focus moves to that box.
  form_.onBadBox = [this](int box) { boxes_[box]->setFocus(); };

  // The tab order covers the scan boxes in index order, then the Edit buttons, then Previous; the
  // disabled character fields are left out.
  for (int k = 1; k < kScanBoxes; ++k) {
    setTabOrder(boxes_[k - 1], boxes_[k]);
  }
  setTabOrder(boxes_[kScanBoxes - 1], editButtons_[0]);
  for (int f = 1; f < kCharFields; ++f) {
    setTabOrder(editButtons_[f - 1], editButtons_[f]);
  }
  setTabOrder(editButtons_[kCharFields - 1], cmdPrevious);
  resize(Px(9360), Px(8535));
  FitToFont(this, {QStringLiteral("cmdSave")});
}

// The two halves exclude each other: sendAsScancode enables the scan codes and disables the
// characters, or the reverse. The form loads before ShowForm so the widgets show the new state.
void MsrAdvance::Load(bool sendAsScancode) {
  setWindowTitle(QString::fromLatin1(kAdvanceCaption));
  fraScanCodes->setEnabled(sendAsScancode);
  fraCharacters->setEnabled(!sendAsScancode);
  form_.Load(sendAsScancode);
  ShowForm();
  CenterWidget(this);
}

void MsrAdvance::ShowForm() {
  for (int k = 0; k < kScanBoxes; ++k) {
    const QString text = QString::fromLatin1(form_.BoxText(k));
    // setText resets a QLineEdit's cursor and undo history, so only boxes whose text differs are
    // rewritten.
    if (boxes_[k]->text() != text) {
      boxes_[k]->setText(text);
    }
  }
  for (int f = 0; f < kCharFields; ++f) {
    fields_[f]->setText(QString::fromLatin1(form_.FieldText(f)));
  }
}

void MsrAdvance::closeEvent(QCloseEvent *event) {
  // Closing saves once more, and closes even when that save stopped on a bad box.
  form_.Save();
  event->accept();
  if (onClosed) {
    onClosed();
  }
}

}  // namespace vane::magvane
