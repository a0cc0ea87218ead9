// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WindowsFixture.h"
#include "records/CharacterBook.h"
#include "records/PlayRecord.h"
#include "windows/CharacterListBox.h"
#include "windows/RecordTextEdit.h"
#include "windows/SkillChooser.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>

#include <array>
#include <functional>
#include <memory>

class QMenu;
class TForm10;
class TForm17;
class TForm18;

// The controls of the three windows, found by their object names as a user's tools would see
// them, so a test never depends on how a window is built.
struct MainControls
{
    QLineEdit *Edit1, *Edit2, *Edit3;
    SkillChooser *combobox1;
    CharacterListBox *ListBox1;
    QPushButton *Button1, *Button3;
    QLabel *skil01, *skil02, *skil03, *skil04, *skil05, *skil06;
    QLabel *coin01, *coin02, *coin03, *coin04, *coin05, *coin06;
};

struct ItemControls
{
    std::array<QCheckBox *, records::kPaidItems.size()> CheckBox; // of each paid item, in order
    QPushButton *Button1;
};

struct EditorControls
{
    RecordTextEdit *Memo1;
    QPushButton *Button1, *Button2;
};

// Calls drawn(character, asLabel) for each character the record editor's box holds from
// position from to position to, in order: its UTF-8 bytes, and whether the box draws it as a
// labelled stand-in rather than as itself (a line end is never drawn as a label).
void forEachDrawnCharacter(const RecordTextEdit *box, long from, long to,
                           const std::function<void(const QByteArray &, bool)> &drawn);

// The text of a row of the record editor's box (a line, or a piece of a long one) as the box
// shows it: each character it draws as a labelled stand-in as U+FFFC.
QString shownRow(const RecordTextEdit *box, int row);

// Finds a window's control by its object name; a missing one ends the test program, naming it.
template <typename T> T *control(const QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("%s has no control %s of the expected class", window->metaObject()->className(),
               name);
    return found;
}

// What every window test stands on: before each test function a program folder of its own and
// the program's boxes answered and recorded; start() starts the windows as the program does;
// after each test function the windows, the boxes and the folder go again.
class WindowTest : public QObject
{
    Q_OBJECT

public:
    WindowTest();
    ~WindowTest() override;

private slots:
    void init();
    void cleanup();

protected:
    // Files every test of a class finds in its program folder; runs after the folder is made.
    virtual void prepare() {}
    // Puts back what a test changed for the whole process (environment, limits, permissions);
    // runs first in cleanup, also after a failed test.
    virtual void restore() {}

    // Creates the three windows as the program does and shows the main window; windows started
    // earlier in the same test go first.
    void start();
    // Destroys the windows, as the end of the program does.
    void stop();
    // Lets the program's boxes show for real instead of recording them.
    void useRealBoxes();

    TForm17 *mainWindow() const;
    TForm18 *itemForm() const;
    TForm10 *recordEditor() const;
    // What the windows show: the list, the record lines and the skill buckets.
    const records::CharacterBook &book() const;
    // The list's pop-up menu.
    QMenu *popupMenu() const;
    // Runs a menu command of the main window ("N1" to "N4") as choosing it does.
    void triggerAction(const QString &name);
    const MainControls &main() const { return m_main; }
    const ItemControls &items() const { return m_items; }
    const EditorControls &editor() const { return m_editor; }

    // Clicks the list entry with this text, scrolled into view first.
    void select(const QString &name);
    // Clicks the list entry in this row.
    void clickEntry(int row, Qt::MouseButton button = Qt::LeftButton);
    // Types a play into the main window's boxes; level 0 leaves no skill level chosen.
    void fillPlay(const QString &name, const QString &score, const QString &coins, int level);
    // Ticks these item check boxes (from 1, in the item table's order) of the item form.
    void tick(const QList<int> &boxes);
    // Presses the main window's "記録"; inside the item form runs the action, by default a
    // press of the item form's own "記録".
    std::unique_ptr<ModalDriver> pressRecord(std::function<void(QWidget *)> inside = {});

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<RecordingDialogs> m_dialogs;

private:
    std::unique_ptr<ProgramWindows> m_windows;
    MainControls m_main{};
    ItemControls m_items{};
    EditorControls m_editor{};
};
