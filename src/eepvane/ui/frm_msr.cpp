/*
 * Builds the main window from the page layouts and keeps its widgets in step with the
 * application's row model. The model's row, combo and caption hooks call MirrorRow, MirrorCombo
 * and MirrorCaptions, which copy model state into the lists, choosers and frame captions. User
 * input goes the other way. Selection and scroll changes go straight to app_.Rows, while choosers,
 * row buttons, command buttons and menu entries reach app_.Model or app_.Operations through Run,
 * which closes the window once the application says an unload is due. The mirroring_ flag is set
 * while model state is written into a list, so the list's own change signal is not fed back to the
 * model. The constructor builds every widget before it wires the hooks and mirrors the whole
 * state, and the destructor unwires them again.
 */
#include "eepvane/ui/frm_msr.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <array>
#include <tuple>

#include "common/ui/center_widget.h"
#include "common/ui/fit_to_font.h"
#include "common/ui/program_icon.h"
#include "eepvane/ui/button_pictures.h"
#include "eepvane/ui/chooser.h"
#include "eepvane/ui/current_setting_list.h"
#include "platform/qt/latin1.h"
#include "platform/qt/qt_dialogs.h"

namespace vane::eepvane {

namespace {

// Geometry in pixels (15 twips each).
constexpr int kMargin = 8;
constexpr int kTabWidth = 600;
constexpr int kTabHeight = 582;
constexpr int kFrameLeft = 8;
constexpr int kFrameWidth = 580;
constexpr int kFrameTitle = 22;  // room for the frame caption
constexpr int kHeadingRow = 18;  // "Item List", "Current Setting", "Action"
constexpr int kRowPitch = 26;
constexpr int kFrameBottom = 8;
constexpr int kFrameGap = 8;
constexpr int kLabelLeft = 10;
constexpr int kLabelWidth = 208;
constexpr int kListLeft = 222;
constexpr int kListWidth = 150;
constexpr int kListHeight = 22;
constexpr int kChooserLeft = 378;
constexpr int kChooserWidth = 120;
constexpr int kButtonLeft = 506;
constexpr int kButtonWidth = 64;
constexpr int kCommandSize = 92;
constexpr int kCommandGap = 6;
// The client area is 8 + 600 + 8 + 92 + 8 = 716 pixels wide and 8 + 582 + 8 = 598 pixels high: the
// tab control, then the column of command buttons.
constexpr int kClientWidth = kMargin + kTabWidth + kMargin + kCommandSize + kMargin;
constexpr int kClientHeight = kMargin + kTabHeight + kMargin;

// For example, Indexed("lblItem", 3) gives "lblItem(3)", the object name of that item's label.
QString Indexed(const char *name, int n) {
  return QStringLiteral("%1(%2)").arg(name).arg(n);
}

// Converts each string from Latin-1 and keeps the order; an empty vector gives an empty list.
QStringList LatinList(const std::vector<std::string> &texts) {
  QStringList list;
  for (const std::string &t : texts) {
    list << FromLatin1(t);
  }
  return list;
}

}  // namespace

// The pre/postamble dialog as the model asks for it: hand-over values in, typed text or the
// cancel flag out.
class frmMsr::PrePostSeam : public PrePostDialogSeam {
 public:
  explicit PrePostSeam(frmMsr &window) : window_(window) {}
  void Run(EepromModel &model) override {
    // The scan-input switch is on only when PrePostScanInput is exactly 1.
    const PrePostSetup setup =
        EepvanePrePost(model.PrePostText, model.PrePostScanInput == 1, model.PrePostHint);
    // Cleared before the dialog runs, so a cancel from an earlier run does not carry over.
    model.PrePostCancelled = false;
    // An injected runner replaces the real modal dialog when one was passed to the constructor.
    const PrePostOutcome outcome = window_.prePostRunner_ ? window_.prePostRunner_(setup, &window_)
                                                          : RunPrePostDialog(setup, &window_);
    if (outcome.cancelled) {
      model.PrePostCancelled = true;
    } else {
      // The typed text is written back only when the dialog was not cancelled; on a cancel the
      // model keeps its previous text.
      model.PrePostText = outcome.text;
    }
  }

 private:
  frmMsr &window_;
};

// The waiting dialog of reads, writes and file operations.
class frmMsr::WaitingSeam : public WaitingView {
 public:
  explicit WaitingSeam(frmMsr &window) : window_(window) {}
  void Show() override { window_.ShowWaiting(); }
  void Close() override { window_.CloseWaiting(); }
  // Progress is dropped while no waiting dialog exists, for example after CloseWaiting has deleted
  // it and the QPointer has gone null.
  void SetProgress(int done, int total) override {
    if (window_.waiting_) {
      window_.waiting_->SetProgress(done, total);
    }
  }

 private:
  frmMsr &window_;
};

frmMsr::frmMsr(EepvaneApp &app, PrePostRunner prePost, QWidget *parent)
    : QMainWindow(parent),
      app_(app),
      prePostRunner_(std::move(prePost)),
      prePostSeam_(std::make_unique<PrePostSeam>(*this)),
      waitingSeam_(std::make_unique<WaitingSeam>(*this)) {
  setObjectName("frmMsr");
  setWindowIcon(ProgramIcon(VaneProgram::Eepvane));
  BuildWindow();
  BuildMenus();
  // The fixed size is set after BuildMenus, so the menu bar's height can be added to the client
  // height.
  setFixedSize(centralWidget()->width(),
               centralWidget()->height() + menuBar()->sizeHint().height());

  // The hooks are wired only after BuildWindow, because the Mirror methods read the widget arrays
  // that BuildWindow fills.
  RowModel &rows = app_.Rows;
  rows.onRowChanged = [this](int n) { MirrorRow(n); };
  rows.onComboChanged = [this](int k) { MirrorCombo(k); };
  rows.onCaptionsChanged = [this] { MirrorCaptions(); };
  app_.SetRefresh([this] { gorefresh(); });
  app_.SetWaitingView(waitingSeam_.get());
  app_.SetPrePostDialog(prePostSeam_.get());
  app_.SetFirmwareTextSink(
      [this](const std::string &text) { TouchAbout()->SetFirmwareText(text); });
  // Makes the freshly built widgets show the model's current state before the window is first
  // shown.
  MirrorAll();
}

frmMsr::~frmMsr() {
  // Every hook captures this, so all of them are cleared here and nothing calls into a destroyed
  // window.
  RowModel &rows = app_.Rows;
  rows.onRowChanged = nullptr;
  rows.onComboChanged = nullptr;
  rows.onCaptionsChanged = nullptr;
  app_.SetRefresh(nullptr);
  app_.SetWaitingView(nullptr);
  app_.SetPrePostDialog(nullptr);
  app_.SetFirmwareTextSink(nullptr);
}

void frmMsr::BuildWindow() {
  auto *client = new QWidget(this);
  client->setObjectName("client");
  client->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client);

  sstab2_ = new QTabWidget(client);
  sstab2_->setObjectName("SSTab2");
  sstab2_->setGeometry(kMargin, kMargin, kTabWidth, kTabHeight);
  // Building each page also fills lstItem_, cb_, combo_ and the frame pointers as a side effect.
  for (const PageLayout &page : MsrPages()) {
    sstab2_->addTab(BuildPage(page), QString::fromLatin1(page.caption));
  }
  sstab2_->setCurrentIndex(0);

  // The barcode pages exist and take part in every operation, but their top edge is the bottom
  // edge of the client area, so nobody can see or reach them.
  sstab1_ = new QTabWidget(client);
  sstab1_->setObjectName("SSTab1");
  // The top edge is y = 598 = kClientHeight. The client widget's fixed height ends there.
  sstab1_->setGeometry(kMargin, kClientHeight, kTabWidth, kTabHeight);
  for (const PageLayout &page : BarcodePages()) {
    sstab1_->addTab(BuildPage(page), QString::fromLatin1(page.caption));
  }
  // Without focus, keyboard tabbing cannot reach the hidden tab control either.
  sstab1_->setFocusPolicy(Qt::NoFocus);

  // Index 0 of the two control arrays is a placeholder, never shown.
  auto *lst0 = new CurrentSettingList(client);
  lst0->setObjectName("lstItem(0)");
  lst0->hide();
  auto *cmd0 = new QPushButton(client);
  cmd0->setObjectName("cmdItem(0)");
  cmd0->hide();

  struct Command {
    const char *name;
    const char *caption;
    const char *toolTip;
    ButtonPicture picture;
  };
  const Command commands[] = {
      {"Command1", "Open", "Read setting from file", ButtonPicture::Open},
      {"Command2", "Save", "Save EEPROM setting to file", ButtonPicture::Save},
      {"Command3", "READ EEPROM", "Read setting from EEPROM", ButtonPicture::ReadEeprom},
      // The same tool-tip as Command3's, as the program always had it.
      {"Command4", "WRITE EEPROM", "Read setting from EEPROM", ButtonPicture::WriteEeprom},
      {"Command5", "RESET EEPROM", "Reset to default setting", ButtonPicture::ResetEeprom},
      {"Command6", "Exit", nullptr, ButtonPicture::Exit},
  };
  // The command column starts at x = 8 + 600 + 8 = 616. The tops are 8, 106, 204, 302, 400 and
  // 498, so the last button ends at 590, inside the 598-pixel client.
  const int left = kMargin + kTabWidth + kMargin;
  int top = kMargin;
  std::array<QToolButton *, 6> buttons{};
  for (size_t i = 0; i < std::size(commands); ++i) {
    auto *b = new QToolButton(client);
    b->setObjectName(commands[i].name);
    b->setText(QString::fromLatin1(commands[i].caption));
    b->setIcon(DrawButtonPicture(commands[i].picture));
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    if (commands[i].toolTip) {
      b->setToolTip(QString::fromLatin1(commands[i].toolTip));
    }
    QFont font = b->font();
    // The caption sits under a 32-pixel icon inside a 92-pixel square, so the font is shrunk to 85
    // % of its size.
    font.setPointSizeF(font.pointSizeF() * 0.85);
    b->setFont(font);
    b->setGeometry(left, top, kCommandSize, kCommandSize);
    top += kCommandSize + kCommandGap;
    buttons[i] = b;
  }
  // buttons[i] follows the order of commands, so index 0 is Open and index 5 is Exit.
  connect(buttons[0], &QToolButton::clicked, this,
          [this] { Run([this] { app_.Operations.LoadFile(); }); });
  connect(buttons[1], &QToolButton::clicked, this,
          [this] { Run([this] { app_.Operations.SaveFile(); }); });
  connect(buttons[2], &QToolButton::clicked, this,
          [this] { Run([this] { app_.Operations.Read(); }); });
  // The buttons pass true to Write and Reset, where the matching menu entries pass false.
  connect(buttons[3], &QToolButton::clicked, this,
          [this] { Run([this] { app_.Operations.Write(true); }); });
  connect(buttons[4], &QToolButton::clicked, this,
          [this] { Run([this] { app_.Operations.Reset(true); }); });
  connect(buttons[5], &QToolButton::clicked, this, [this] { close(); });

  // The barcode pages and the placeholders stay where they are; they size nothing.
  FitToFont(client,
            {QStringLiteral("SSTab1"), QStringLiteral("lstItem(0)"), QStringLiteral("cmdItem(0)")});
}

// Stacks the page's frames from y = 8, with an 8-pixel gap between them. Each BuildFrame call
// returns the bottom edge the next frame starts from.
QWidget *frmMsr::BuildPage(const PageLayout &page) {
  auto *w = new QWidget;
  int top = kMargin;
  bool first = true;
  for (const FrameLayout &frame : page.frames) {
    if (!first) {
      top += kFrameGap;
    }
    first = false;
    top = BuildFrame(w, frame, top);
  }
  return w;
}

// Returns the bottom edge of the placed frame. A frame with headings and three rows is 22 + 18 + 3
// × 26 + 8 = 126 pixels high.
int frmMsr::BuildFrame(QWidget *page, const FrameLayout &frame, int top) {
  auto *box = new QGroupBox(page);
  box->setObjectName(frame.objectName);
  if (frame.objectName == std::string(kFrame4Marker)) {
    // The scan-code switch and the maker's default; its caption is set at run time.
    frame4_ = box;
    // Frame4 holds one row: 22 + 26 + 8 = 56 pixels.
    const int height = kFrameTitle + kRowPitch + kFrameBottom;
    box->setGeometry(kFrameLeft, top, kFrameWidth, height);
    auto *label = new QLabel(kScanCodeModeLabel, box);
    label->setObjectName("Label2");
    label->setGeometry(kLabelLeft, kFrameTitle, kLabelWidth, kListHeight);
    // Built empty; MirrorCombo(5) fills in its entries and text from the model.
    combo_[5] = NewChooser(box, "Combo5", {});
    combo_[5]->setGeometry(kListLeft, kFrameTitle, kListWidth, kListHeight);
    connect(combo_[5], &Chooser::chosen, this, [this](int index) {
      Run([this, index] {
        // While an operation runs, the choice is refused and the chooser is mirrored back to the
        // model's value, so it does not show a choice that was never made.
        if (app_.Operations.RefuseIfBusy()) {
          MirrorCombo(5);
          return;
        }
        app_.Model.ChooseScanCodeMode(index);
      });
    });
    cmdql_ = new QPushButton("Quenlor OPOS Default", box);
    cmdql_->setObjectName("Cmdql");
    // The button spans the chooser and action columns: 120 + 64 + 8 = 192 pixels from x = 378,
    // ending at 570, inside the 580-pixel frame.
    cmdql_->setGeometry(kChooserLeft, kFrameTitle - 1, kChooserWidth + kButtonWidth + 8,
                        kListHeight + 2);
    connect(cmdql_, &QPushButton::clicked, this,
            [this] { Run([this] { app_.Operations.MakerDefault(); }); });
    // Frame4 gets no title here and takes no rows from the item table.
    return top + height;
  }
  box->setTitle(QString::fromLatin1(frame.caption));
  // Kept so MirrorCaptions can retitle this frame at run time.
  if (frame.objectName == std::string("frame3(11)")) {
    frame311_ = box;
  }
  int y = kFrameTitle;
  if (frame.columnHeadings) {
    // Each heading stands over its column, below the frame's caption.
    const std::tuple<const char *, int, int> headings[] = {
        {"Item List", kLabelLeft, kLabelWidth},
        {"Current Setting", kListLeft, kListWidth},
        {"Action", kButtonLeft, kButtonWidth}};
    for (const auto &[text, x, width] : headings) {
      auto *h = new QLabel(text, box);
      h->setObjectName("Label1");
      // The row's button below reaches one pixel up.
      h->setGeometry(x, y, width, kHeadingRow - 1);
      QFont f = h->font();
      f.setBold(true);
      h->setFont(f);
    }
    y += kHeadingRow;
  }
  // The rows are the item numbers that the item table places in this frame, laid out 26 pixels
  // apart.
  for (int item : ItemsInFrame(frame.objectName)) {
    BuildRow(box, item, y);
    y += kRowPitch;
  }
  const int height = y + kFrameBottom;
  box->setGeometry(kFrameLeft, top, kFrameWidth, height);
  return top + height;
}

Chooser *frmMsr::NewChooser(QWidget *parent, const QString &name,
                            const std::vector<std::string> &entries) {
  auto *c = new Chooser(parent);
  c->setObjectName(name);
  c->SetEntries(LatinList(entries));
  return c;
}

void frmMsr::BuildRow(QWidget *frame, int n, int top) {
  const ItemInfo &info = Item(n);
  auto *label = new QLabel(FromLatin1(info.label), frame);
  label->setObjectName(Indexed("lblItem", n));
  // Two pixels lower and two shorter than the list, so the label text lines up with the list's one
  // line.
  label->setGeometry(kLabelLeft, top + 2, kLabelWidth, kListHeight - 2);

  auto *list = new CurrentSettingList(frame);
  list->setObjectName(Indexed("lstItem", n));
  list->setGeometry(kListLeft, top, kListWidth, kListHeight);
  // Indexed by item number, so n must not exceed kLastItem.
  lstItem_[n] = list;
  connect(list, &QListWidget::currentRowChanged, this, [this, n](int row) {
    // MirrorRow's setCurrentRow emits currentRowChanged. Without this guard the model would be
    // handed its own state back as if the user had chosen it.
    if (mirroring_) {
      return;
    }
    // Choosing an entry directly only changes the selection.
    if (row >= 0) {
      app_.Rows.Select(n, row);
    } else {
      app_.Rows.ClearSelection(n);
    }
  });
  // The model applies the row's scroll rule first; only then does the list show whatever entry is
  // selected now.
  connect(list, &CurrentSettingList::Scrolled, this, [this, n] {
    app_.Rows.Scroll(n);
    lstItem_[n]->ShowSelected();
  });

  // The chooser's name picks its kind. A "cb(" name belongs to this row alone, and a "Combo" name
  // is a shared combo.
  if (info.chooser.rfind("cb(", 0) == 0) {
    Chooser *c = NewChooser(frame, FromLatin1(info.chooser), info.choices);
    c->setGeometry(kChooserLeft, top, kChooserWidth, kListHeight);
    cb_[n] = c;
    connect(c, &Chooser::chosen, this, [this, n](int index) {
      Run([this, n, index] {
        if (app_.Operations.RefuseIfBusy()) {
          MirrorRow(n);
          return;
        }
        app_.Model.ChooseInRow(n, index);
      });
    });
  } else if (info.chooser.rfind("Combo", 0) == 0) {
    // The combo number is the name's last character, so "Combo3" gives k = 3. Only single digits
    // fit, matching the six-slot combo_ array.
    const int k = info.chooser.back() - '0';
    Chooser *c = NewChooser(frame, FromLatin1(info.chooser), info.choices);
    c->setGeometry(kChooserLeft, top, kChooserWidth, kListHeight);
    combo_[static_cast<size_t>(k)] = c;
    connect(c, &Chooser::chosen, this, [this, k](int index) {
      Run([this, k, index] {
        if (app_.Operations.RefuseIfBusy()) {
          MirrorCombo(k);
          return;
        }
        app_.Model.ChooseInCombo(k, index);
      });
    });
  }

  auto *button = new QPushButton(FromLatin1(info.button), frame);
  button->setObjectName(Indexed("cmdItem", n));
  // One pixel higher and two taller than the list, the same as the heading's one-pixel allowance
  // above.
  button->setGeometry(kButtonLeft, top - 1, kButtonWidth, kListHeight + 2);
  connect(button, &QPushButton::clicked, this, [this, n] {
    Run([this, n] {
      // The row button holds no state, so a refusal needs no re-mirror.
      if (!app_.Operations.RefuseIfBusy()) {
        app_.Model.ApplyItem(n);
      }
    });
  });
}

void frmMsr::BuildMenus() {
  struct Entry {
    const char *name;
    const char *caption;
    std::function<void()> action;
  };
  // Every menu action goes through Run, so a close that was asked for during the action still
  // happens afterwards.
  auto add = [this](const char *title, const char *menuName, std::vector<Entry> entries) {
    QMenu *menu = menuBar()->addMenu(QString::fromLatin1(title));
    menu->setObjectName(menuName);
    for (Entry &e : entries) {
      QAction *a = menu->addAction(QString::fromLatin1(e.caption));
      a->setObjectName(e.name);
      connect(a, &QAction::triggered, this, [this, f = std::move(e.action)] { Run(f); });
    }
  };
  add("&File", "mnuFile",
      {{"Readsettingfromfile", "Read setting from file", [this] { app_.Operations.LoadFile(); }},
       {"Saveeepromsettingtofile", "Save setting to file", [this] { app_.Operations.SaveFile(); }},
       {"Exit", "Exit", [this] { close(); }}});
  add("&Define", "mnuDefine",
      {{"ReadsettingfromEEPROM", "Read setting from EEPROM", [this] { app_.Operations.Read(); }},
       {"writeSettingtoEEPROM", "Write to EEPROM", [this] { app_.Operations.Write(false); }},
       // The menu resets without looking at ImageValid, as it always did.
       {"Resettodefault", "Reset to default", [this] { app_.Operations.Reset(false); }}});
  QMenu *tools = menuBar()->addMenu(QStringLiteral("&Tools"));
  tools->setObjectName("mnuTools");
  // The Tools menu is filled by tools_, with this window as its host.
  tools_.Build(*tools, *this);
  add("&Help", "mnuHelp", {{"About", "About", [this] { ShowAbout(); }}});
}

void frmMsr::Load() {
  // The program's boxes belong to its one window, never to a window that deletes itself.
  QtDialogs::SetOwner(this);
  CenterWidget(this);
  // TouchAbout creates the About box if needed, because the version text comes from it.
  setWindowTitle(QString::fromLatin1(kTitlePrefix) + FromLatin1(TouchAbout()->VersionText()));
  // Shown before Startup, so the first read and its messages have a visible window behind them.
  show();
  Run([this] { app_.Startup(); });
  repaint();
}

void frmMsr::gorefresh() {
  app_.Model.GoRefresh();
  repaint();
}

// Item numbers outside kFirstItem..kLastItem, or without a list, are ignored.
void frmMsr::MirrorRow(int n) {
  if (n < kFirstItem || n > kLastItem || !lstItem_[n]) {
    return;
  }
  const ItemRow &row = app_.Rows.Row(n);
  CurrentSettingList *list = lstItem_[n];
  mirroring_ = true;
  // The entries are rebuilt only when the count or any text differs, so a change of selection
  // alone leaves the list in place.
  bool same = list->count() == static_cast<int>(row.entries.size());
  for (int i = 0; same && i < list->count(); ++i) {
    same = list->item(i)->text() == FromLatin1(row.entries[static_cast<size_t>(i)]);
  }
  if (!same) {
    list->SetEntries(LatinList(row.entries));
  }
  // A selection of -1, or one past the last entry, clears the list. Otherwise the selected entry
  // is scrolled to the top, the one visible line.
  if (row.selected >= 0 && row.selected < list->count()) {
    list->setCurrentRow(row.selected);
    list->scrollToItem(list->item(row.selected), QAbstractItemView::PositionAtTop);
  } else {
    list->setCurrentRow(-1);
    list->clearSelection();
  }
  // Only rows built with a "cb(" chooser have one here.
  if (cb_[n]) {
    cb_[n]->Show(FromLatin1(row.chooserText));
  }
  mirroring_ = false;
}

void frmMsr::MirrorCombo(int k) {
  // Slots without a chooser, such as index 0, are null and skipped.
  Chooser *c = combo_[static_cast<size_t>(k)];
  if (!c) {
    return;
  }
  const ComboState &state = app_.Rows.Combo(k);
  const QStringList entries = LatinList(state.entries);
  QStringList shown;
  for (int i = 0; i < c->count(); ++i) {
    shown << c->itemText(i);
  }
  // As in MirrorRow, the entries are replaced only when the texts differ.
  if (shown != entries) {
    c->SetEntries(entries);
  }
  c->Show(FromLatin1(state.text));
}

void frmMsr::MirrorCaptions() {
  if (frame311_) {
    frame311_->setTitle(FromLatin1(app_.Rows.Frame311Caption()));
  }
  if (frame4_) {
    frame4_->setTitle(FromLatin1(app_.Rows.Frame4Caption()));
  }
  if (cmdql_) {
    cmdql_->setEnabled(app_.Rows.CmdqlEnabled());
  }
}

void frmMsr::MirrorAll() {
  for (int n = kFirstItem; n <= kLastItem; ++n) {
    MirrorRow(n);
  }
  // The combos are numbered 1 to 5; slot 0 is unused.
  for (int k = 1; k <= 5; ++k) {
    MirrorCombo(k);
  }
  MirrorCaptions();
}

// Creates the About box lazily. The QPointer turns null when the box deletes itself, so the next
// call builds a new one.
AboutDialog *frmMsr::TouchAbout() {
  if (!about_) {
    about_ = new AboutDialog(app_.platform.dialogs, app_.platform.system, this);
  }
  return about_.data();
}

void frmMsr::ShowAbout() {
  AboutDialog *about = TouchAbout();
  about->show();
  about->raise();
}

void frmMsr::ShowWaiting() {
  if (!waiting_) {
    waiting_ = new WaitingDialog(VaneProgram::Eepvane, this);
  }
  waiting_->show();
  // Painted at once, so the dialog shows before the operation goes on.
  waiting_->repaint();
}

void frmMsr::CloseWaiting() {
  if (waiting_) {
    // Deleting clears the QPointer, so the next ShowWaiting creates a fresh dialog.
    delete waiting_.data();
  }
}

void frmMsr::closeEvent(QCloseEvent *event) {
  // The application decides whether the window may close. The callback deletes the About box, the
  // comparison window and the waiting dialog when it does.
  const bool unloaded = app_.Unload([this] {
    if (about_) {
      delete about_.data();
    }
    // Deleting a null pointer does nothing, so this is fine when no comparison window was open.
    delete tools_.TakeComparison().data();
    CloseWaiting();
  });
  if (unloaded) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace vane::eepvane
