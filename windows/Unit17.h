// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class AllCharactersWindow;
class NameCompleter;
class TrendWindows;
class QMenu;
class TForm10;
class TForm18;

namespace records {
class CharacterBook;
}

namespace Ui {
class TForm17;
}

// The main window: the character list, the boxes of a play and the per-skill summary, over the
// character book that holds them and runs their flows. It creates the item form and the record
// editor, which record into and save through the same book.
class TForm17 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm17(records::CharacterBook &book, QWidget *parent = nullptr);
    ~TForm17() override;

    TForm18 *itemForm() const { return m_itemForm; }
    TForm10 *recordEditor() const { return m_recordEditor; }

protected:
    // Kept on the screen, frame and all, where the window system places it.
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void ListBox1Click();
    void Button1Click();
    void Button3Click();
    void N1Click();
    void N2Click();
#ifdef ZZC_HAVE_TRENDS
    // The trends window; a build without Qt Charts has no such entry.
    void N3Click();
#endif
    // Every character's figures in a window of its own; needs no name.
    void N4Click();
    // Renames the character in the name box, or merges it into the one of the new name.
    void N5Click();

    // Runs an entry of the list's menu on the character named in the name box, through the
    // handler edge; where the box is empty, tells the user so instead.
    template <typename Entry> void runOnChosenName(Entry &&entry);
    // Selects the character's entry in the list and shows the character as a click on the
    // entry does, the main window in front; a message when the list has no such entry.
    void selectCharacter(const QString &name);
    // A play was recorded: the boxes are made ready for the next one.
    void readyForNextPlay();
    // Shows each change the book reports: the list, the summary texts, a file deleted for good.
    void followBook();

    records::CharacterBook &m_book;
    const std::unique_ptr<Ui::TForm17> m_ui;
    QMenu *PopupMenu1 = nullptr;
    NameCompleter *m_names = nullptr; // offered in Edit1
    TForm18 *m_itemForm = nullptr;
    TForm10 *m_recordEditor = nullptr;
    QPointer<AllCharactersWindow> m_allCharacters; // while it is open
#ifdef ZZC_HAVE_TRENDS
    std::unique_ptr<TrendWindows> m_trendWindows; // from the first 推移グラフ on
#endif
};
