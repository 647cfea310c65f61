/*
 * Previews what a host receives when a card is swiped through the reader. The three track fields,
 * their "Unreadable" boxes and the chosen host layout are fed with the configuration read from
 * source_ into settings::PreviewSwipeCells. The result is shown as received text, a list of
 * changed characters, a key-stroke table, totals and notes. Edits, toggles, the host-layout combo
 * and Refresh each call Refresh directly. An application-wide event filter queues
 * CheckConfiguration after clicks, key releases, focus and activation, which previews again only
 * when the family or cells differ from those last shown.
 */
#include "settings/ui/swipe_preview_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputMethod>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace vane {

namespace {

using settings::ReaderFamily;

// Label for the reader line in Show; a family outside the switch gives an empty string.
QString FamilyText(ReaderFamily family) {
  switch (family) {
    case ReaderFamily::Fw200:
      return QStringLiteral("firmware 2.00");
    case ReaderFamily::Fw190:
      return QStringLiteral("firmware 1.90");
    case ReaderFamily::Fw17:
      return QStringLiteral("firmware 1.7");
  }
  return {};
}

QString Utf8(const std::string &text) {
  return QString::fromStdString(text);
}

// The item is enabled and selectable but not editable, so a cell cannot be edited even if the
// table's edit triggers change.
QTableWidgetItem *Cell(const QString &text) {
  auto *item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

}  // namespace

// Qt::Window makes this a top-level window although it has a parent, and WA_DeleteOnClose deletes
// it on close, so each later opening builds a new one.
SwipePreviewWindow::SwipePreviewWindow(Source source, QWidget *parent)
    : QWidget(parent, Qt::Window), source_(std::move(source)) {
  setObjectName(QStringLiteral("frmTestSwipe"));
  setWindowTitle(QString::fromLatin1(kTestSwipeCaption));
  setAttribute(Qt::WA_DeleteOnClose);

  auto *cardBox = new QGroupBox(QStringLiteral("Card"), this);
  cardBox->setObjectName(QStringLiteral("fraCard"));
  auto *cardGrid = new QGridLayout(cardBox);
  cboSample = new QComboBox(cardBox);
  cboSample->setObjectName(QStringLiteral("cboSample"));
  // Items are added in SampleCards order, so a combo index is the index TakeSample uses into that
  // same list.
  for (const settings::SampleCard &s : settings::SampleCards()) {
    cboSample->addItem(Utf8(s.name));
  }
  auto *sampleLabel = new QLabel(QStringLiteral("Sa&mple card:"), cardBox);
  sampleLabel->setBuddy(cboSample);
  cardGrid->addWidget(sampleLabel, 0, 0);
  cardGrid->addWidget(cboSample, 0, 1, 1, 2);
  // Grid row 0 holds the sample combo, so track t goes on row t + 1. Names and labels count from
  // 1, so t = 0 gives "txtTrack(1)" and "Track &1:".
  for (int t = 0; t < 3; ++t) {
    const size_t i = static_cast<size_t>(t);
    txtTrack[i] = new QLineEdit(cardBox);
    txtTrack[i]->setObjectName(QStringLiteral("txtTrack(%1)").arg(t + 1));
    txtTrack[i]->setAccessibleName(QStringLiteral("Track %1 data").arg(t + 1));
    auto *label = new QLabel(QStringLiteral("Track &%1:").arg(t + 1), cardBox);
    label->setBuddy(txtTrack[i]);
    chkUnreadable[i] = new QCheckBox(QStringLiteral("Unreadable"), cardBox);
    chkUnreadable[i]->setObjectName(QStringLiteral("chkUnreadable(%1)").arg(t + 1));
    chkUnreadable[i]->setAccessibleName(QStringLiteral("Track %1 unreadable").arg(t + 1));
    cardGrid->addWidget(label, t + 1, 0);
    cardGrid->addWidget(txtTrack[i], t + 1, 1);
    cardGrid->addWidget(chkUnreadable[i], t + 1, 2);
    connect(txtTrack[i], &QLineEdit::textChanged, this, [this] { Refresh(); });
    connect(chkUnreadable[i], &QCheckBox::toggled, this, [this] { Refresh(); });
  }
  cardGrid->setColumnStretch(1, 1);

  auto *hostRow = new QHBoxLayout;
  cboHostLayout = new QComboBox(this);
  cboHostLayout->setObjectName(QStringLiteral("cboHostLayout"));
  for (const platform::LanguageLayout &l : platform::ReaderLanguages()) {
    // The language is the shown text and the layout is the item data; findData later matches
    // DesktopLayout against that data.
    cboHostLayout->addItem(QString::fromLatin1(l.language), QString::fromLatin1(l.layout));
  }
  auto *hostLabel = new QLabel(QStringLiteral("&Host keyboard layout:"), this);
  hostLabel->setBuddy(cboHostLayout);
  hostRow->addWidget(hostLabel);
  hostRow->addWidget(cboHostLayout);
  hostRow->addStretch();

  lblReader = new QLabel(this);
  lblReader->setObjectName(QStringLiteral("lblReader"));

  auto *receivedLabel = new QLabel(QStringLiteral("The host &receives:"), this);
  txtReceived = new QTextEdit(this);
  txtReceived->setObjectName(QStringLiteral("txtReceived"));
  txtReceived->setReadOnly(true);
  txtReceived->setAccessibleName(QStringLiteral("The host receives"));
  txtReceived->setMaximumHeight(fontMetrics().lineSpacing() * 5);
  receivedLabel->setBuddy(txtReceived);
  lblChanged = new QLabel(this);
  lblChanged->setObjectName(QStringLiteral("lblChanged"));
  lblChanged->setWordWrap(true);

  auto *strokesLabel = new QLabel(QStringLiteral("&Key strokes:"), this);
  // Five columns, one per header label below, filled by Show in the same order.
  grdStrokes = new QTableWidget(0, 5, this);
  grdStrokes->setObjectName(QStringLiteral("grdStrokes"));
  grdStrokes->setAccessibleName(QStringLiteral("Key strokes"));
  grdStrokes->setHorizontalHeaderLabels(
      {QStringLiteral("Part"), QStringLiteral("Scan code (set 2)"), QStringLiteral("Make/Break"),
       QStringLiteral("Character"), QStringLiteral("Changed")});
  grdStrokes->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  grdStrokes->horizontalHeader()->setStretchLastSection(true);
  grdStrokes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdStrokes->setSelectionBehavior(QAbstractItemView::SelectRows);
  strokesLabel->setBuddy(grdStrokes);

  lblTotals = new QLabel(this);
  lblTotals->setObjectName(QStringLiteral("lblTotals"));
  lblNotes = new QLabel(this);
  lblNotes->setObjectName(QStringLiteral("lblNotes"));
  lblNotes->setWordWrap(true);

  cmdRefresh = new QPushButton(QStringLiteral("Re&fresh"), this);
  cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
  cmdClose = new QPushButton(QStringLiteral("&Close"), this);
  cmdClose->setObjectName(QStringLiteral("cmdClose"));
  connect(cmdRefresh, &QPushButton::clicked, this, [this] { Refresh(); });
  connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdRefresh);
  buttons->addWidget(cmdClose);

  auto *main = new QVBoxLayout(this);
  main->addWidget(cardBox);
  main->addLayout(hostRow);
  main->addWidget(lblReader);
  main->addWidget(receivedLabel);
  main->addWidget(txtReceived);
  main->addWidget(lblChanged);
  main->addWidget(strokesLabel);
  main->addWidget(grdStrokes, 1);
  main->addWidget(lblTotals);
  main->addWidget(lblNotes);
  main->addLayout(buttons);

  // A desktop layout missing from the list gives -1, so the first entry is chosen. The index is
  // set before the change signal is connected, so this choice does not preview on its own.
  const int host = cboHostLayout->findData(DesktopLayout());
  cboHostLayout->setCurrentIndex(host < 0 ? 0 : host);
  connect(cboHostLayout, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
  // activated fires only on a choice made by the person, not when the index is set from code.
  connect(cboSample, &QComboBox::activated, this, [this](int index) { TakeSample(index); });
  // The first preview runs before OpeningSize so the table has rows whose contents size the
  // columns. With no sample cards, TakeSample returns at once and nothing is previewed until an
  // edit.
  TakeSample(0);
  OpeningSize();
  // Installed on the application, so events for every object in the program pass through
  // eventFilter; the destructor removes it.
  qApp->installEventFilter(this);
}

void SwipePreviewWindow::OpeningSize() {
  constexpr int kRowsShown = 6;
  QHeaderView *columns = grdStrokes->horizontalHeader();
  const QHeaderView *rows = grdStrokes->verticalHeader();
  // The columns at their contents' width, the last one not stretched to the room it has now.
  columns->setStretchLastSection(false);
  // The table's wanted size is its content columns, vertical header, frame and scroll bar across,
  // and the header, kRowsShown rows, frame and scroll bar down.
  grdStrokes->resizeColumnsToContents();
  const int columnsWidth = columns->length();
  // Stretching is restored so that, once shown, the last column fills the table's width.
  columns->setStretchLastSection(true);
  const int frame = 2 * grdStrokes->frameWidth();
  const QSize table(columnsWidth + rows->sizeHint().width() + frame +
                        grdStrokes->verticalScrollBar()->sizeHint().width(),
                    columns->sizeHint().height() + kRowsShown * rows->defaultSectionSize() + frame +
                        grdStrokes->horizontalScrollBar()->sizeHint().height());
  // The layout's own wish holds the table at its default size; the table's share grows to the
  // room it needs.
  const QSize whole = sizeHint();
  const QMargins margins = layout()->contentsMargins();
  QSize size(std::max({whole.width(), table.width() + margins.left() + margins.right(),
                       fontMetrics().averageCharWidth() * 90}),
             whole.height() + std::max(0, table.height() - grdStrokes->sizeHint().height()));
  // The window may have no screen yet. Otherwise it is capped at nine tenths of the available
  // area, e.g. 1920×1040 available gives at most 1728×936.
  if (const QScreen *s = screen(); s != nullptr) {
    size = size.boundedTo(s->availableGeometry().size() * 9 / 10);
  }
  resize(size);
}

SwipePreviewWindow::~SwipePreviewWindow() {
  qApp->removeEventFilter(this);
}

QString SwipePreviewWindow::DesktopLayout() {
  const QInputMethod *input = QGuiApplication::inputMethod();
  // Uses the input method's locale when there is one, else the system locale. Its name, such as
  // "de_DE", is mapped to a layout name by the platform.
  const QLocale locale = input != nullptr ? input->locale() : QLocale::system();
  return QString::fromStdString(platform::LayoutForLocale(locale.name().toStdString()));
}

void SwipePreviewWindow::TakeSample(int index) {
  const auto &cards = settings::SampleCards();
  // An out-of-range index, including -1, leaves the fields untouched.
  if (index < 0 || index >= static_cast<int>(cards.size())) {
    return;
  }
  const settings::Card &card = cards[static_cast<size_t>(index)].card;
  for (size_t t = 0; t < 3; ++t) {
    // The blockers stop each setText and setChecked from calling Refresh, so filling all six
    // controls gives one preview, made at the end.
    const QSignalBlocker a(txtTrack[t]), b(chkUnreadable[t]);
    txtTrack[t]->setText(QString::fromLatin1(card.tracks[t].data));
    chkUnreadable[t]->setChecked(card.tracks[t].unreadable);
  }
  Refresh();
}

settings::Card SwipePreviewWindow::CurrentCard() const {
  settings::Card card;
  for (size_t t = 0; t < 3; ++t) {
    card.tracks[t].data = txtTrack[t]->text().toLatin1().toStdString();
    card.tracks[t].unreadable = chkUnreadable[t]->isChecked();
  }
  return card;
}

bool SwipePreviewWindow::eventFilter(QObject *watched, QEvent *event) {
  // Never consumes an event: the base filter's result is returned.
  switch (event->type()) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
      // The edit the event makes has not happened yet: look once the event is through.
      if (!checkPending_) {
        checkPending_ = true;
        QTimer::singleShot(0, this, [this] { CheckConfiguration(); });
      }
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void SwipePreviewWindow::CheckConfiguration() {
  // Cleared first, so events arriving after this check can queue the next one.
  checkPending_ = false;
  // The cells are compared element by element, so only an actual change to the configuration
  // re-previews.
  if (source_.family() != lastFamily_ || source_.cells() != lastCells_) {
    Refresh();
  }
}

void SwipePreviewWindow::Refresh() {
  // Family and cells are recorded before previewing, so CheckConfiguration compares against
  // exactly what is shown. The result stays in preview_ for Preview().
  lastFamily_ = source_.family();
  lastCells_ = source_.cells();
  const std::string host = cboHostLayout->currentData().toString().toStdString();
  preview_ = settings::PreviewSwipeCells(lastFamily_, lastCells_, CurrentCard(), host);
  Show(preview_);
}

void SwipePreviewWindow::Show(const settings::SwipePreview &p) {
  // The reader line is filled even when the preview failed, so the person sees which family and
  // delay the error concerns.
  lblReader->setText(QStringLiteral("Reader: %1, keyboard language %2, output delay %3 ms")
                         .arg(FamilyText(lastFamily_), Utf8(p.readerLanguage))
                         .arg(p.delayMs));
  // On an error every other output is emptied and the error alone appears in the notes.
  if (!p.error.empty()) {
    txtReceived->clear();
    grdStrokes->setRowCount(0);
    lblChanged->clear();
    lblTotals->clear();
    lblNotes->setText(Utf8(p.error));
    return;
  }
  // Changed characters are underlined on a yellow ground; one the reader cannot type is shown
  // struck through where it would have been.
  QString html;
  // Each changed item adds "sent → received" here, with "nothing" when the reader cannot type it,
  // and adds marked-up text to html.
  QStringList changes;
  for (const settings::SwipeItem &item : p.items) {
    const QString received = Utf8(item.received).toHtmlEscaped();
    if (!item.Changed()) {
      html += received;
      continue;
    }
    changes << QStringLiteral("%1 \u2192 %2")
                   .arg(Utf8(item.expected),
                        item.received.empty() ? QStringLiteral("nothing") : Utf8(item.received));
    if (item.received.empty()) {
      html += QStringLiteral("<s style=\"color:#808080\">%1</s>")
                  .arg(Utf8(item.expected).toHtmlEscaped());
    } else {
      html += QStringLiteral("<u style=\"background-color:#ffe066\">%1</u>").arg(received);
    }
  }
  txtReceived->setHtml(QStringLiteral("<tt>%1</tt>").arg(html));
  if (changes.isEmpty()) {
    lblChanged->setText(QStringLiteral("Every character arrives as the reader sends it."));
  } else {
    // At most 12 changes are named, but the count covers all of them. For example, 15 changes give
    // "15 characters arrive changed …", twelve pairs, then ", …".
    constexpr int kListed = 12;
    QString list = QStringList(changes.mid(0, kListed)).join(QStringLiteral(", "));
    if (changes.size() > kListed) {
      list += QStringLiteral(", \u2026");
    }
    lblChanged->setText(QStringLiteral("%1 characters arrive changed (the reader sends \u2192 the "
                                       "host receives): %2")
                            .arg(changes.size())
                            .arg(list));
  }

  // One row per stroke, rebuilt on each Show. The last column stays empty when the character typed
  // is the one meant.
  grdStrokes->setRowCount(static_cast<int>(p.strokes.size()));
  for (int r = 0; r < static_cast<int>(p.strokes.size()); ++r) {
    const settings::SwipeStroke &s = p.strokes[static_cast<size_t>(r)];
    grdStrokes->setItem(r, 0, Cell(Utf8(s.part)));
    grdStrokes->setItem(r, 1, Cell(Utf8(s.bytes)));
    grdStrokes->setItem(r, 2, Cell(s.make ? QStringLiteral("Make") : QStringLiteral("Break")));
    grdStrokes->setItem(r, 3, Cell(Utf8(s.received)));
    grdStrokes->setItem(
        r, 4,
        Cell(s.expected == s.received
                 ? QString()
                 : QStringLiteral("yes, the reader means %1")
                       .arg(s.expected.empty() ? QStringLiteral("nothing") : Utf8(s.expected))));
  }
  // Without a delay there is no output time to speak of: the codes go out as fast as the
  // keyboard takes them.
  lblTotals->setText(
      p.delayMs == 0
          ? QStringLiteral("Key codes sent: %1    No delay between codes").arg(p.strokes.size())
          : QStringLiteral("Key codes sent: %1    Output time: %2 ms, %3 ms between codes")
                .arg(p.strokes.size())
                .arg(p.durationMs)
                .arg(p.delayMs));
  // One note per line; with no notes the label is emptied.
  QStringList notes;
  for (const std::string &n : p.notes) {
    notes << Utf8(n);
  }
  lblNotes->setText(notes.join(QLatin1Char('\n')));
}

}  // namespace vane
