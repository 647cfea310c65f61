/*
 * Walks one reader, per row of firmware, from the launcher through "Read Device", the settings
 * window and its advanced window to "Program  Device". The expected memory starts as the reader's
 * own bytes, and the matching cells are changed right after each choice. Choices are made with the
 * accessibility toggle, arrow keys, Space, typing and combo-box keys. At the end the reader's
 * memory must equal expected byte for byte, and the progress bar must have reached its maximum of
 * 267. Rows differ in firmware, in which character field is edited, in the dialog's length limit
 * and token count, and in whether the LRC frame shows.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "magvane_rig.h"

using namespace vane;
using namespace vane::magvane;
using vane::magvane::test::Find;
using vane::magvane::test::MagvaneRig;

// From the launcher through the settings windows to the reader: every choice a person makes
// must land in the reader's memory, and nothing else may change there.
class SettingsJourneyTest : public QObject {
  Q_OBJECT

 private slots:
  void choicesReachTheReader_data() {
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<int>("field");      // character field edited through the dialog
    QTest::addColumn<QString>("text");   // what the dialog returns
    QTest::addColumn<int>("firstCell");  // where the field lives
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<int>("listed");  // tokens the dialog lists
    QTest::addColumn<bool>("lrcShown");

    // Field 2 of the 2.00 row takes eight cells from 71: 'A', 'B', {F1} as 150, then zeros up to
    // eight. The 1.90 row writes three cells from 50: Ctrl a as 1, Ctrl b as 2 and CR as 13.
    QTest::newRow("2.00 reader, track 1 preamble")
        << "2.00" << 2 << "AB{F1}" << 71 << QList<int>{'A', 'B', 150, 0, 0, 0, 0, 0}
        << "Please input preamble or postamble characters <= 8 Chrs" << 74 << true;
    QTest::newRow("1.90 reader, three-character data preamble")
        << "1.90" << 0 << "{Ctrl a}{Ctrl b}{CR}" << 50 << QList<int>{1, 2, 13}
        << "Please input preamble or postamble characters <= 3 Chrs" << 29 << false;
  }

  void choicesReachTheReader() {
    QFETCH(QString, firmware);
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(int, firstCell);
    QFETCH(QList<int>, codes);
    QFETCH(QString, prompt);
    QFETCH(int, listed);
    QFETCH(bool, lrcShown);

    MagvaneRig rig(MagvaneRig::Reader(firmware.toStdString()));
    rig.Connect();
    QVERIFY(!QTest::currentTestFailed());
    // Connecting sets the 2.00 mode from the detected firmware alone. The title below is the same
    // for both rows.
    QCOMPARE(rig.app.Tables.Fw200Mode, firmware == "2.00");
    QCOMPARE(rig.Main().windowTitle(), QStringLiteral("VR68 MSR 2.01"));
    QVERIFY(!rig.Main().CmdProAll->isEnabled());
    // Taken before any read, so "Read Device" must reproduce these bytes exactly.
    std::vector<uint8_t> expected = rig.ReaderMemory();

    rig.Main().Command1->click();  // "Read Device"
    QVERIFY(rig.Main().CmdProAll->isEnabled());
    QCOMPARE(rig.MsrBytes(), expected);
    QCOMPARE(rig.progressMaximum, 256);  // releases caught of a block

    rig.Main().CmdSettings->click();
    MSRP1 *settings = rig.windows.Settings();
    QVERIFY(settings != nullptr && settings->isVisible());
    QCOMPARE(settings->windowTitle(), QStringLiteral("Msr Setting "));
    // The LRC frame shows only for the 2.00 row.
    QCOMPARE(Find<QWidget>(settings, "fraLrc")->isVisibleTo(settings), lrcShown);
    QVERIFY(!Find<QWidget>(settings, "fraFunction")->isVisibleTo(settings));

    // Choices as a screen reader and the keyboard make them, not only the mouse.
    vane::magvane::test::ToggleByAccessibility(Find<QRadioButton>(settings, "optTrack2(1)"));
    vane::magvane::test::ChooseByArrowKey(Find<QRadioButton>(settings, "optSentinels(1)"));
    vane::magvane::test::ChooseBySpace(Find<QRadioButton>(settings, "optGoodBeep(1)"));
    vane::magvane::test::ToggleByAccessibility(Find<QRadioButton>(settings, "optErrorBeep(1)"));
    vane::magvane::test::ChooseByArrowKey(Find<QRadioButton>(settings, "optOutputWay(2)"));
    QVERIFY(!QTest::currentTestFailed());
    QLineEdit *delay = settings->txtDelay;
    delay->selectAll();
    QTest::keyClicks(delay, "25");
    vane::magvane::test::FocusByKeyboard(settings->cboLanguage);
    // Up or Down is pressed until index 3 is chosen, which the reader stores as '3' in cell 68.
    while (settings->cboLanguage->currentIndex() != 3) {
      QTest::keyClick(settings->cboLanguage,
                      settings->cboLanguage->currentIndex() < 3 ? Qt::Key_Down : Qt::Key_Up);
    }
    // Each line follows from one choice above. For example, the delay typed as 25 is expected as
    // the byte 0x25 in cell 40.
    expected[49] = (expected[49] & ~0x0A) & 0x07;
    expected[2] &= 0x7F;
    expected[70] = 0;
    expected[40] = 0x25;
    expected[68] = '3';
    expected[128] = (expected[128] & 0xF9) | 0x04;

    // The character field goes through the pre/postamble dialog.
    settings->cmdAdvanced->click();
    MsrAdvance *advance = rig.windows.Advance();
    QVERIFY(advance != nullptr && advance->isVisible());
    QVERIFY(advance->fraCharacters->isEnabled());
    QVERIFY(!advance->fraScanCodes->isEnabled());
    // The dialog opens only once, so one answer is queued. The setup it is shown with is recorded
    // for the checks that follow.
    rig.prePostAnswers.push_back({false, text.toStdString()});
    advance->EditButton(field)->click();
    QCOMPARE(rig.prePostShown.size(), size_t(1));
    QCOMPARE(QString::fromStdString(rig.prePostShown[0].prompt), prompt);
    QCOMPARE(QString::fromStdString(rig.prePostShown[0].caption),
             QStringLiteral("Preamble / Postamble Characters input format"));
    QCOMPARE(int(rig.prePostShown[0].tokens.size()), listed);
    QCOMPARE(advance->Field(field)->text(), text);
    // The codes fill cells from firstCell upward; the 2.00 row fills cells 71 to 78.
    for (int i = 0; i < codes.size(); ++i) {
      expected[firstCell + i] = uint8_t(codes[i]);
    }
    advance->cmdPrevious->click();
    QVERIFY(rig.windows.Advance() == nullptr || !rig.windows.Advance()->isVisible());

    // Scan codes, after switching the output format; the focus moves on by itself.
    vane::magvane::test::ToggleByAccessibility(Find<QRadioButton>(settings, "optFormat(1)"));
    // Switching the output format to optFormat(1) sets bit 0x01 of cell 128.
    expected[128] |= 0x01;
    settings->cmdAdvanced->click();
    // Runs the pending deferred deletions, so the advance window closed earlier is gone before the
    // new one is looked up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    advance = rig.windows.Advance();
    QVERIFY(advance != nullptr);
    QVERIFY(advance->fraScanCodes->isEnabled());
    QVERIFY(!advance->fraCharacters->isEnabled());
    // The character field keeps its text after the format switch and the reopening of the window.
    QCOMPARE(advance->Field(field)->text(), text);
    vane::magvane::test::FocusByKeyboard(advance->Box(20));
    // Two hex digits fill box 20 and move the focus on to box 21, where the single digit 7 becomes
    // 0x07.
    QTest::keyClicks(advance->Box(20), "e0");
    QVERIFY(advance->Box(21)->hasFocus());
    QTest::keyClicks(advance->Box(21), "7");
    QTest::keyClicks(advance->Box(23), "f0");
    advance->cmdPrevious->click();
    expected[150] = 0xE0;
    expected[151] = 0x07;
    expected[152] = 0xF0;

    settings->cmdPrevious->click();
    QVERIFY(!settings->isVisible());
    // The settings windows are deleted before programming, so nothing remains open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY(rig.dialogs.boxes.empty());
    // The trackers are reset so that they measure only the program and its read-back.
    rig.progressMaximum = 0;
    rig.peakProgress = 0;
    rig.Main().CmdProAll->click();  // "Program  Device"
    // The bar runs through the program's writes, then through the verification's read-back.
    QCOMPARE(rig.progressMaximum, 267);
    QCOMPARE(rig.peakProgress, 267);
    QCOMPARE(rig.ReaderMemory(), expected);
    QVERIFY(rig.windows.Waiting() == nullptr);
    QVERIFY(rig.dialogs.boxes.empty());
  }
};

QTEST_MAIN(SettingsJourneyTest)
#include "settings_journey_test.moc"
