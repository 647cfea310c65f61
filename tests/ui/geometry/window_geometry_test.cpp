/*
 * Checks that every window of the magvane and eepvane programs, and the shared dialogs, lays out
 * so that a person sees all of it at the platform's style and font. Problems takes a shown window,
 * and Check recurses through the containers that Arranges accepts. Check records controls that
 * leave their parent, sit on a group box's title, overlap a sibling, or have a caption that
 * CaptionProblem finds too big for them. Sizes come from each widget's own style through Metric
 * and GroupPart. The tests open windows through the rigs, and VERIFY_FITS prints every problem
 * before failing.
 */
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QToolButton>

#include "common/ui/about_dialog.h"
#include "common/ui/prepost_dialog.h"
#include "common/ui/waiting_dialog.h"
#include "magvane/model/advanced_form.h"
#include "ui/eepvane/eepvane_rig.h"
#include "ui/magvane/magvane_rig.h"

using namespace vane;
using namespace vane::magvane;
using vane::magvane::test::MagvaneRig;

namespace {

// Asks the widget's own style, with no style option, so the value matches how that widget is
// drawn.
int Metric(const QWidget *w, QStyle::PixelMetric m) {
  return w->style()->pixelMetric(m, nullptr, w);
}

// Builds a group-box option from the box itself, so subControlRect returns the label, frame or
// contents rectangle the style uses for that box with its title and a one-pixel line.
QRect GroupPart(const QGroupBox *box, QStyle::SubControl part) {
  QStyleOptionGroupBox option;
  option.initFrom(box);
  option.text = box->title();
  option.lineWidth = 1;
  option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
  return box->style()->subControlRect(QStyle::CC_GroupBox, &option, part, box);
}

// Whether a caption shows in full: the text's advance at the control's font plus the margins
// the style draws round it.
QString CaptionProblem(const QWidget *w) {
  const QFontMetrics fm = w->fontMetrics();
  const QSize size = w->size();
  // A one-line caption needs the text's advance plus the given margins within the width, and one
  // line height within the height. For example, a 60-pixel caption with margins totalling 8 needs
  // a width of 68.
  auto tooNarrow = [&](const QString &text, int margins) -> QString {
    const int need = fm.horizontalAdvance(text) + margins;
    if (need > size.width() || fm.height() > size.height()) {
      return QStringLiteral("caption \"%1\" needs %2x%3, has %4x%5")
          .arg(text)
          .arg(need)
          .arg(fm.height())
          .arg(size.width())
          .arg(size.height());
    }
    return {};
  };
  // A wrapping caption is laid out word-wrapped and centred inside the control, shrunk by margin
  // on every side. The resulting box must lie wholly inside that area.
  auto wrapped = [&](const QString &text, int margin) -> QString {
    const QRect area = QRect(QPoint(0, 0), size).adjusted(margin, margin, -margin, -margin);
    const QRect r = fm.boundingRect(area, Qt::TextWordWrap | Qt::AlignCenter, text);
    if (!area.contains(r)) {
      return QStringLiteral("wrapped caption \"%1\" needs %2x%3 inside %4x%5")
          .arg(text)
          .arg(r.width())
          .arg(r.height())
          .arg(area.width())
          .arg(area.height());
    }
    return {};
  };
  if (auto *box = qobject_cast<const QGroupBox *>(w)) {
    if (box->title().isEmpty()) {
      return {};
    }
    const QRect title = GroupPart(box, QStyle::SC_GroupBoxLabel);
    // The label's left offset is counted on both sides, so the title needs the same room after its
    // text.
    const int need = title.left() + fm.horizontalAdvance(box->title()) + title.left();
    if (need > box->width()) {
      return QStringLiteral("title \"%1\" needs %2, has %3")
          .arg(box->title())
          .arg(need)
          .arg(box->width());
    }
    return {};
  }
  if (auto *radio = qobject_cast<const QRadioButton *>(w)) {
    // A radio button's caption sits after the indicator and the spacing between them.
    return tooNarrow(radio->text(), Metric(radio, QStyle::PM_ExclusiveIndicatorWidth) +
                                        Metric(radio, QStyle::PM_RadioButtonLabelSpacing));
  }
  if (auto *tool = qobject_cast<const QToolButton *>(w)) {
    return tool->text().isEmpty()
               ? QString()
               : tooNarrow(tool->text(), 2 * Metric(tool, QStyle::PM_ButtonMargin));
  }
  if (auto *button = qobject_cast<const QPushButton *>(w)) {
    if (button->text().isEmpty()) {
      return {};
    }
    // Buttons with the vaneWrapsCaption property set are checked as wrapped text instead of a
    // single line.
    if (button->property("vaneWrapsCaption").toBool()) {
      return wrapped(button->text(), Metric(button, QStyle::PM_ButtonMargin));
    }
    return tooNarrow(button->text(), 2 * Metric(button, QStyle::PM_ButtonMargin));
  }
  if (auto *label = qobject_cast<const QLabel *>(w)) {
    if (label->text().isEmpty()) {
      return {};
    }
    return label->wordWrap() ? wrapped(label->text(), label->margin())
                             : tooNarrow(label->text(), 2 * label->margin());
  }
  // A combo box must fit its widest item, current or not, plus the scroll-bar extent as room for
  // the arrow. One line height must also fit its height.
  if (auto *combo = qobject_cast<const QComboBox *>(w)) {
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i) {
      widest = std::max(widest, fm.horizontalAdvance(combo->itemText(i)));
    }
    const int arrow = Metric(combo, QStyle::PM_ScrollBarExtent);
    if (widest + arrow > combo->width() || fm.height() > combo->height()) {
      return QStringLiteral("items need %1x%2, has %3x%4")
          .arg(widest + arrow)
          .arg(fm.height())
          .arg(combo->width())
          .arg(combo->height());
    }
  }
  return {};
}

// Windows, group boxes, main windows and plain QWidget or QFrame containers are walked into. Other
// widgets count as single controls whose children go unchecked. The metaObject test is exact, so
// subclasses of QWidget or QFrame are not walked into.
bool Arranges(const QWidget *w) {
  const QMetaObject *meta = w->metaObject();
  return w->isWindow() || qobject_cast<const QGroupBox *>(w) != nullptr ||
         meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject ||
         qobject_cast<const QMainWindow *>(w) != nullptr;
}

// An unnamed widget is reported by its class name, so messages still say what was found.
QString Name(const QWidget *w) {
  return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                   : w->objectName();
}

// Walks what a person sees of window: each control inside its parent and clear of the parent's
// title, no two neighbours overlapping, every caption in full. Controls named in outside are
// placed beyond the client area on purpose and are not checked (nor their content).
void Check(QWidget *container, const QStringList &outside, QStringList &problems) {
  // Only direct children that are visible widgets and not windows of their own take part. Children
  // of a hidden container are never reached, because the container itself is skipped.
  std::vector<QWidget *> shown;
  for (QObject *o : container->children()) {
    auto *w = qobject_cast<QWidget *>(o);
    if (w == nullptr || w->isWindow() || !w->isVisible() || outside.contains(w->objectName())) {
      continue;
    }
    shown.push_back(w);
  }
  const QString where = Name(container->window()) + QLatin1Char('/') + Name(container);
  // A frame's controls stand below its title and its top border.
  int contentsTop = 0;
  // contentsTop stays 0 for containers other than group boxes, so the title check never fires for
  // them.
  if (auto *box = qobject_cast<QGroupBox *>(container)) {
    contentsTop = GroupPart(box, QStyle::SC_GroupBoxContents).top();
  }
  for (size_t i = 0; i < shown.size(); ++i) {
    QWidget *w = shown[i];
    const QRect g = w->geometry();
    // Geometry is in the parent's coordinates, so it is compared with the parent's own rect.
    if (!container->rect().contains(g)) {
      problems << QStringLiteral("%1/%2 at (%3,%4 %5x%6) is outside %7x%8")
                      .arg(where, Name(w))
                      .arg(g.x())
                      .arg(g.y())
                      .arg(g.width())
                      .arg(g.height())
                      .arg(container->width())
                      .arg(container->height());
    }
    if (g.top() < contentsTop) {
      problems << QStringLiteral("%1/%2 sits on the frame's title or border").arg(where, Name(w));
    }
    // Starting j after i compares each pair of siblings once.
    for (size_t j = i + 1; j < shown.size(); ++j) {
      if (g.intersects(shown[j]->geometry())) {
        problems << QStringLiteral("%1: %2 overlaps %3").arg(where, Name(w), Name(shown[j]));
      }
    }
    if (const QString p = CaptionProblem(w); !p.isEmpty()) {
      problems << QStringLiteral("%1/%2: %3").arg(where, Name(w), p);
    }
    // A tab widget is not walked through its children; only its current page is checked, so tests
    // switch pages to cover the rest.
    if (Arranges(w)) {
      Check(w, outside, problems);
    } else if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
      Check(tabs->currentWidget(), outside, problems);
    }
  }
}

QStringList Problems(QWidget *window, const QStringList &outside = {}) {
  QStringList problems;
  // A hidden window would make every child look invisible and pass with nothing checked, so it is
  // reported instead.
  if (!window->isVisible()) {
    return {Name(window) + QStringLiteral(" is not shown")};
  }
  Check(window, outside, problems);
  // What is exempt must really lie beyond the client area, where the arrangement puts it.
  for (const QString &name : outside) {
    // findChild searches at any depth. An exempt control that is visible and whose rectangle,
    // mapped into window coordinates, meets the client area is reported.
    auto *w = window->findChild<QWidget *>(name);
    if (w == nullptr) {
      problems << QStringLiteral("no control %1").arg(name);
    } else if (w->isVisibleTo(window) &&
               window->rect().intersects(QRect(w->mapTo(window, QPoint(0, 0)), w->size()))) {
      problems << QStringLiteral("%1 shows inside the client area").arg(name);
    }
  }
  return problems;
}

}  // namespace

// Every problem is printed before the single QVERIFY, so one failure shows them all. __VA_ARGS__
// lets a braced exempt list containing commas pass through as one argument.
#define VERIFY_FITS(...)                                \
  do {                                                  \
    const QStringList problems = Problems(__VA_ARGS__); \
    for (const QString &problem : problems) {           \
      qWarning("%s", qPrintable(problem));              \
    }                                                   \
    QVERIFY(problems.isEmpty());                        \
  } while (false)

// Every window of both programs at the platform's font: nothing cut off, nothing overlapping.
class WindowGeometryTest : public QObject {
  Q_OBJECT

 private slots:
  void magvaneWindows_data() {
    QTest::addColumn<QString>("firmware");
    QTest::newRow("2.00 reader") << "2.00";
    QTest::newRow("1.90 reader") << "1.90";
  }

  // Windows are reached the way a person reaches them: connect from the launcher, then use buttons
  // on the main menu.
  void magvaneWindows() {
    QFETCH(QString, firmware);
    MagvaneRig rig(MagvaneRig::Reader(firmware.toStdString()));
    rig.windows.Start();
    // The mode buttons lie below the launcher's client area until it is enlarged.
    const QStringList launcherOutside = {"Command2", "Command3", "Command4"};
    VERIFY_FITS(rig.windows.Launcher(), launcherOutside);
    // Command1 connects and opens the main menu.
    rig.windows.Launcher()->Command1->click();
    mainqv310 &m = rig.Main();
    m.Command2->click();  // the firmware version text
    QVERIFY(!m.Label1->text().isEmpty());
    // CmdReadAll is exempt as a control placed outside the main menu's client area.
    VERIFY_FITS(&m, {"CmdReadAll"});

    m.CmdSettings->click();
    // "Msr Function " is never shown.
    VERIFY_FITS(rig.windows.Settings());
    rig.windows.Settings()->cmdAdvanced->click();
    VERIFY_FITS(rig.windows.Advance());
    m.CmdDefault->click();
    VERIFY_FITS(rig.windows.Presets());
  }

  void eepvaneWindow() {
    vane::eepvane::test::Rig rig;
    rig.Start();
    // Problems requires a shown window, so the window is shown explicitly.
    rig.window->show();
    auto *tabs = rig.Find<QTabWidget>("SSTab2");
    QVERIFY(tabs != nullptr && tabs->count() > 1);
    // Check walks only the current tab page, so each page is selected in turn.
    for (int page = 0; page < tabs->count(); ++page) {
      tabs->setCurrentIndex(page);
      // The barcode pages sit below the client area, where nobody sees them.
      VERIFY_FITS(rig.window.get(), {"SSTab1"});
    }
  }

  void sharedDialogs_data() {
    QTest::addColumn<int>("program");
    QTest::newRow("magvane") << int(VaneProgram::Magvane);
    QTest::newRow("eepvane") << int(VaneProgram::Eepvane);
  }

  void sharedDialogs() {
    QFETCH(int, program);
    const bool mag = VaneProgram(program) == VaneProgram::Magvane;

    WaitingDialog waiting{VaneProgram(program)};
    // With progress at half, the bar is laid out mid-range.
    waiting.SetProgress(128, 256);
    waiting.show();
    VERIFY_FITS(&waiting);

    // Each program builds the prepost dialog from its own kind of setup.
    const PrePostSetup setup =
        mag ? MagvanePrePost("AB", "Please input preamble or postamble characters <= 8 Chrs",
                             {"{CR}", "{Ctrl a}"})
            : EepvanePrePost("AB", false, "Preamble");
    PrePostDialog prePost(setup);
    prePost.show();
    VERIFY_FITS(&prePost);

    if (!mag) {
      ScriptedDialogs dialogs;
      vane::test::TempFolder folder;
      FakeSystem system(folder.path());
      // QPointer tracks the dialog so it can be deleted at the end of the row while still valid.
      QPointer<AboutDialog> about = new AboutDialog(dialogs, system);
      about->SetFirmwareText("VR62 MSR FW 1.7");
      about->show();
      VERIFY_FITS(about);
      delete about.data();
    }
  }
};

QTEST_MAIN(WindowGeometryTest)
#include "window_geometry_test.moc"
