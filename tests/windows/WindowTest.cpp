// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowTest.h"

#include "records/CharacterBook.h"
#include "windows/CharacterListBox.h"
#include "windows/ProgramStart.h"
#include "windows/SkillChooser.h"
#include "windows/Unit17.h"
#include "windows/Unit18.h"
#include "windows/Unit19.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

// Sets up and tears down what a window test runs in, and drives the windows by clicks and field
// values. init and cleanup bracket each test with a new folder and recording dialogs; start then
// builds the windows and looks up their controls by name. The pointers kept in m_main, m_items and
// m_editor are what the later helpers act on, so those helpers work only between start and stop.
// Two free functions read back what the record editor draws, character by character.
WindowTest::WindowTest()
{
    // The windows are measured and driven in the application the program sets up.
    static bool setUp = false;
    // The flag is static, so later test objects in the same process skip the setup. A QApplication
    // must already exist, as the cast's result is dereferenced.
    if (!setUp) {
        program::setUpApplication(*qobject_cast<QApplication *>(QCoreApplication::instance()));
        setUp = true;
    }
}

WindowTest::~WindowTest() = default;

void WindowTest::init()
{
    m_folder = std::make_unique<ProgramFolder>();
    m_dialogs = std::make_unique<RecordingDialogs>();
    prepare();
}

void WindowTest::cleanup()
{
    // restore runs first, while the windows, dialogs and folder still exist; then they go in the
    // reverse order of their making.
    restore();
    stop();
    m_dialogs.reset();
    m_folder.reset();
}

void WindowTest::start()
{
    // Without this, a second start in one test would build the new windows while the old ones were
    // still alive.
    stop();
    m_windows = std::make_unique<ProgramWindows>();
    const TForm17 *w = mainWindow();
    m_main = {control<QLineEdit>(w, "Edit1"),
              control<QLineEdit>(w, "Edit2"),
              control<QLineEdit>(w, "Edit3"),
              control<SkillChooser>(w, "combobox1"),
              control<CharacterListBox>(w, "ListBox1"),
              control<QPushButton>(w, "Button1"),
              control<QPushButton>(w, "Button3"),
              control<QLabel>(w, "skil01"),
              control<QLabel>(w, "skil02"),
              control<QLabel>(w, "skil03"),
              control<QLabel>(w, "skil04"),
              control<QLabel>(w, "skil05"),
              control<QLabel>(w, "skil06"),
              control<QLabel>(w, "coin01"),
              control<QLabel>(w, "coin02"),
              control<QLabel>(w, "coin03"),
              control<QLabel>(w, "coin04"),
              control<QLabel>(w, "coin05"),
              control<QLabel>(w, "coin06")};
    const TForm18 *f = itemForm();
    // Slot i follows the order of kPaidItems, which is what lets tick address boxes by number.
    for (std::size_t i = 0; i < records::kPaidItems.size(); ++i)
        m_items.CheckBox[i] = control<QCheckBox>(f, records::kPaidItems[i].checkBox);
    m_items.Button1 = control<QPushButton>(f, "Button1");
    TForm10 *e = recordEditor();
    // The editor's text box is made on its first use; the tests find it from the start.
    e->textBox();
    m_editor = {control<RecordTextEdit>(e, "Memo1"), control<QPushButton>(e, "Button1"),
                control<QPushButton>(e, "Button2")};
}

// Steps by whole characters, not bytes: for "aあ" in UTF-8, from 0 to 4, drawn is called for byte 0
// and then once for bytes 1 to 3. The flag it gets is true where a label is drawn in place of the
// character. Nothing is called when from equals to.
void forEachDrawnCharacter(const RecordTextEdit *box, long from, long to,
                           const std::function<void(const QByteArray &, bool)> &drawn)
{
    using Sci = QsciScintillaBase;
    for (long at = from; at < to;) {
        const long next = box->SendScintilla(Sci::SCI_POSITIONAFTER, at);
        QByteArray character;
        for (long b = at; b < next; ++b)
            character += char(box->SendScintilla(Sci::SCI_GETCHARAT, b));
        const bool lineEnd = character == "\n" || character == "\r";
        char label[64] = {};
        // The call returns the label's length, so above 0 means one is set; the text in the buffer
        // is not used. A lone line end is reported as unlabelled without asking.
        drawn(character, !lineEnd && box->SendScintilla(Sci::SCI_GETREPRESENTATION,
                                                        character.constData(), label) > 0);
        at = next;
    }
}

// Each labelled character becomes one U+FFFC, so a test can tell it from plain text. The line end
// is left out, and an empty row gives an empty string.
QString shownRow(const RecordTextEdit *box, int row)
{
    using Sci = QsciScintillaBase;
    QString shown;
    forEachDrawnCharacter(box, box->SendScintilla(Sci::SCI_POSITIONFROMLINE, row),
                          box->SendScintilla(Sci::SCI_GETLINEENDPOSITION, row),
                          [&shown](const QByteArray &character, bool asLabel) {
                              shown += asLabel ? QString(QChar(QChar::ObjectReplacementCharacter))
                                               : QString::fromUtf8(character);
                          });
    return shown;
}

// Clears the control pointers along with the windows, so none is left dangling. Calling it with no
// windows open does no harm.
void WindowTest::stop()
{
    m_windows.reset();
    m_main = {};
    m_items = {};
    m_editor = {};
}

void WindowTest::useRealBoxes()
{
    m_dialogs.reset();
}

TForm17 *WindowTest::mainWindow() const
{
    return Form17;
}

TForm18 *WindowTest::itemForm() const
{
    return Form18;
}

TForm10 *WindowTest::recordEditor() const
{
    return Form10;
}

const records::CharacterBook &WindowTest::book() const
{
    return *Book;
}

QMenu *WindowTest::popupMenu() const
{
    return control<QMenu>(Form17, "PopupMenu1");
}

void WindowTest::triggerAction(const QString &name)
{
    control<QAction>(Form17, qPrintable(name))->trigger();
}

// With duplicate names the first match is clicked. A failed check returns from this helper only,
// not from the calling test.
void WindowTest::select(const QString &name)
{
    CharacterListBox *list = m_main.ListBox1;
    const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    // An entry out of view has its rectangle outside the viewport, where the click would miss it.
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(found.first()).center());
}

// Rows count from 0. Nothing is scrolled here, so the row must already be in view.
void WindowTest::clickEntry(int row, Qt::MouseButton button)
{
    CharacterListBox *list = m_main.ListBox1;
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), button, {}, rect.center());
}

void WindowTest::fillPlay(const QString &name, const QString &score, const QString &coins,
                          int level)
{
    m_main.Edit1->setText(name);
    m_main.Edit2->setText(score);
    m_main.Edit3->setText(coins);
    // Levels count from 1, the chooser's entries from 0: level 1 picks index 0.
    m_main.combobox1->setCurrentIndex(level - 1);
}

// Numbers count from 1: {1, 3} checks CheckBox[0] and CheckBox[2]. The other boxes keep their
// state.
void WindowTest::tick(const QList<int> &boxes)
{
    for (int n : boxes)
        m_items.CheckBox[n - 1]->setChecked(true);
}

std::unique_ptr<ModalDriver> WindowTest::pressRecord(std::function<void(QWidget *)> inside)
{
    if (!inside)
        inside = [this](QWidget *) { QTest::mouseClick(m_items.Button1, Qt::LeftButton); };
    // Made before the click, because a modal window opened by the click holds mouseClick until it
    // closes. With no action given, the driver's action presses Button1 of the item form.
    auto driver = std::make_unique<ModalDriver>(std::move(inside));
    QTest::mouseClick(m_main.Button1, Qt::LeftButton);
    return driver;
}
