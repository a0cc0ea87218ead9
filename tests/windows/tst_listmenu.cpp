// SPDX-License-Identifier: GPL-3.0-or-later
// The character list's pop-up menu: deleting a character and opening its record file; where
// the build has the trends window, its entry refuses names as the others do (the window itself
// is tst_trendwindow's).

#include "RuleTables.h"
#include "TestPlatform.h"
#include "WindowTest.h"

#include "windows/Unit17.h"
#include "windows/Unit19.h"

#include <QDir>
#include <QMenu>
#include <QTest>

#include <memory>

using platform::DialogKind;

// Tests the pop-up menu on a real main window over a small program folder holding three
// characters. Each test starts the window, sets the name box by selecting an entry or typing over
// it, triggers one menu entry, and then compares dialogs, list box, input boxes and files. Folder
// contents have to be arranged before start(), because the list is loaded there. Where a test
// clears the dialog record, it does so after selecting and before triggering, so that only the
// boxes of the menu entry are counted.
class TestListMenu : public WindowTest
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one named like it plus _data and runs it once for each row, so
    // the two names have to stay in step.
    void emptyNameChangesNothing_data();
    void emptyNameChangesNothing();
    void refusedNameChangesNothing_data();
    void refusedNameChangesNothing();
    void deleteCharacter_data();
    void deleteCharacter();
    void deleteAsksWhomFirst_data();
    void deleteAsksWhomFirst();
    void deleteWritesListBeforeSorting();
    void deleteWithUnwritableList();
    void openTypedName();
    void openMissingFile();

private:
    void prepare() override;
    QStringList dataFiles() const;
    // Every file of the data folder with its bytes.
    QMap<QString, QByteArray> dataFolder() const;
};

// The list is deliberately out of order: the window shows a, b, c, while the file says c, a, b. An
// unchanged List.ls can therefore be told from one that was written back in sorted order.
void TestListMenu::prepare()
{
    m_folder->write(QStringLiteral("List.ls"), "c\r\na\r\nb\r\n");
    m_folder->write(QStringLiteral("data/a.csv"), "10,1,1\r\n");
    m_folder->write(QStringLiteral("data/b.csv"), "20,2,1\r\n");
    m_folder->write(QStringLiteral("data/c.csv"), "30,3,1\r\n");
}

// Names only, sorted, so that a comparison does not depend on the order in which the file system
// lists them.
QStringList TestListMenu::dataFiles() const
{
    return QDir(m_folder->path(QStringLiteral("data"))).entryList(QDir::Files, QDir::Name);
}

QMap<QString, QByteArray> TestListMenu::dataFolder() const
{
    // Hidden and system entries and subfolders are taken in as well, so a stray file left behind
    // by a delete shows up as an extra key. QMap orders by name, which makes two snapshots
    // comparable with a plain ==.
    QMap<QString, QByteArray> files;
    const QDir data(m_folder->path(QStringLiteral("data")));
    for (const QString &name :
         data.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        files.insert(name, m_folder->read(QStringLiteral("data/") + name));
    return files;
}

void TestListMenu::emptyNameChangesNothing_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("delete") << "N1";
    QTest::newRow("open") << "N2";
#ifdef ZZC_HAVE_TRENDS
    QTest::newRow("trends") << "N3";
#endif
}

void TestListMenu::emptyNameChangesNothing()
{
    QFETCH(QString, entry);
    start();
    // A completed delete empties this box, so its text shows afterwards that the entry stopped
    // early.
    main().Edit2->setText(QStringLiteral("2"));
    triggerAction(entry);

    QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("データが選択されていません")});
    // The total is checked as well as the message, so a confirmation question shown beside it
    // would fail the test.
    QCOMPARE(m_dialogs->boxes.size(), 1);
    // Still in the unsorted order, so the list was not even rewritten with the same names.
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), QByteArray("c\r\na\r\nb\r\n"));
    QCOMPARE(dataFiles(), (QStringList{"a.csv", "b.csv", "c.csv"}));
    QCOMPARE(main().Edit2->text(), QStringLiteral("2"));
    QVERIFY(recordEditor()->isHidden());
}

void TestListMenu::refusedNameChangesNothing_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("name");
    // The names come from the shared rule table, so a refused name added there is tried on the
    // menu entries without a change here.
    for (const RuleTables::NameRow &row : RuleTables::characterNames()) {
        if (row.verdict != RuleTables::Name::Refused)
            continue;
        QTest::addRow("delete, %s", row.row) << "N1" << row.name;
        QTest::addRow("open, %s", row.row) << "N2" << row.name;
#ifdef ZZC_HAVE_TRENDS
        QTest::addRow("trends, %s", row.row) << "N3" << row.name;
#endif
    }
}

void TestListMenu::refusedNameChangesNothing()
{
    QFETCH(QString, entry);
    QFETCH(QString, name);
    start();
    // The selection is a valid character and the name box is then overwritten with the refused
    // name. An entry that fell back on the selection would delete or open b instead of refusing.
    select(QStringLiteral("b"));
    main().Edit1->setText(name);
    // A file outside the data folder that a name such as ../List would reach, since
    // data/../List.csv is this very file. It has to survive the delete entry.
    m_folder->write(QStringLiteral("List.csv"), "10,1,1\r\n");
    triggerAction(entry);

    QCOMPARE(m_dialogs->messages(), QStringList{RuleTables::kRefusedName});
    QCOMPARE(main().ListBox1->entries(), (QStringList{"a", "b", "c"}));
    QCOMPARE(main().ListBox1->selectedEntry()->text(), QStringLiteral("b"));
    QVERIFY(m_folder->exists(QStringLiteral("List.csv")));
    QCOMPARE(dataFiles(), (QStringList{"a.csv", "b.csv", "c.csv"}));
    QVERIFY(recordEditor()->isHidden());
}

void TestListMenu::deleteCharacter_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("clickBelow"); // then a click below the entries clears the selection
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("files");

    // Expected entries are given in sorted order, as the list box shows them and as List.ls is
    // rewritten.
    const QByteArray list = "c\r\na\r\nb\r\n";
    QTest::newRow("selected entry")
        << list << "b" << false << "" << QStringList{"a", "c"} << QStringList{"a.csv", "c.csv"};
    // The character deleted is the one named in Edit1, entry and file alike, whatever is
    // selected: the selected character keeps both.
    QTest::newRow("other name typed over the selection")
        << list << "b" << false << "c" << QStringList{"a", "b"} << QStringList{"a.csv", "b.csv"};
    // Clearing the selection leaves the name box at b, and that is enough for the delete to take
    // b.
    QTest::newRow("selection cleared by a click below the entries")
        << list << "b" << true << "" << QStringList{"a", "c"} << QStringList{"a.csv", "c.csv"};
    // The delete needs no selection: c goes although nothing in the list is highlighted.
    QTest::newRow("name typed, nothing selected")
        << list << "" << false << "c" << QStringList{"a", "b"} << QStringList{"a.csv", "b.csv"};
    // Nothing is there to remove, yet this counts as a completed delete: the list is written back
    // sorted and the boxes are emptied.
    QTest::newRow("name without a record file")
        << list << "" << false << "zz" << QStringList{"a", "b", "c"}
        << QStringList{"a.csv", "b.csv", "c.csv"};
    // The entry goes although there is no file to delete with it.
    QTest::newRow("name without a record file, listed")
        << QByteArray("c\r\nzz\r\na\r\nb\r\n") << "zz" << false << "" << QStringList{"a", "b", "c"}
        << QStringList{"a.csv", "b.csv", "c.csv"};
    // Written into List.ls by another program; a name no record file can have (there is no
    // file to touch, even one of that name).
    QTest::newRow("listed name the program refuses")
        << QByteArray("c\r\na:b\r\na\r\nb\r\n") << "a:b" << false << ""
        << QStringList{"a", "b", "c"} << QStringList{"a.csv", "a:b.csv", "b.csv", "c.csv"};
}

void TestListMenu::deleteCharacter()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, selected);
    QFETCH(bool, clickBelow);
    QFETCH(QString, typed);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, files);

    m_folder->write(QStringLiteral("List.ls"), list);
#ifdef Q_OS_WIN
    files.removeOne(QStringLiteral("a:b.csv")); // no file can have that name there
#else
    // The file exists under the refused name, and the expected files still include it: the delete
    // takes the entry out of the list and leaves the file alone.
    if (files.contains(u"a:b.csv"))
        m_folder->write(QStringLiteral("data/a:b.csv"), "10,1,1\r\n");
#endif
    start();
    if (!selected.isEmpty())
        select(selected);
    if (clickBelow) {
        CharacterListBox *box = main().ListBox1;
        const QRect last = box->visualItemRect(box->item(box->count() - 1));
        // One row height under the last entry, where no item lies. With rows 20 pixels high and
        // the last one ending at 59, the click lands at 79.
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {},
                          QPoint(last.center().x(), last.bottom() + last.height()));
        QVERIFY(!box->selectedEntry());
        QCOMPARE(main().Edit1->text(), selected);
    }
    // Typing comes after selecting, because a selection overwrites the name box.
    if (!typed.isEmpty())
        main().Edit1->setText(typed);
    main().Edit2->setText(QStringLiteral("2"));
    main().Edit3->setText(QStringLiteral("3"));
    main().combobox1->setCurrentIndex(1);
    const QString summary = main().skil01->text();
    const qsizetype lines = book().recordLines().count();
    // Selecting zz or a:b already brings up a box of its own, which must not be counted with those
    // of the delete.
    m_dialogs->boxes.clear();
    const qsizetype filesBefore = dataFiles().size();
    // Read before the trigger, because the delete empties the box.
    const QString name = main().Edit1->text();

    popupMenu()->actions().at(0)->trigger();

    // The second argument tells whether a record file really went, found by comparing the number
    // of files before and after; the expected boxes depend on it.
    QCOMPARE(m_dialogs->texts(), TestPlatform::deleteBoxes(name, dataFiles().size() < filesBefore));
    QCOMPARE(main().ListBox1->entries(), entries);
    // Sorted names, each ended by CR LF, the last one too: a and c give "a\r\nc\r\n".
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")),
             entries.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    QCOMPARE(dataFiles(), files);
    QVERIFY(!main().ListBox1->selectedEntry());
    QVERIFY(main().Edit1->text().isEmpty() && main().Edit2->text().isEmpty() &&
            main().Edit3->text().isEmpty());
    // The chosen skill survives, unlike the three text boxes.
    QCOMPARE(main().combobox1->currentIndex(), 1);
    // The deleted character's summary and record lines stay until the next selection.
    QCOMPARE(main().skil01->text(), summary);
    QCOMPARE(book().recordLines().count(), lines);
}

void TestListMenu::deleteAsksWhomFirst_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("typed"); // over the name box; empty: the selected name stays
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QByteArray>("list"); // List.ls afterwards
    QTest::addColumn<QString>("gone");    // the record file deleted

    // Yes on b turns c, a, b into a, c: the name is removed and the rest is sorted. Cancel has to
    // leave the original order.
    const QByteArray before = "c\r\na\r\nb\r\n";
    QTest::newRow("selected entry, Yes") << "b"
                                         << "" << true << QByteArray("a\r\nc\r\n") << "b.csv";
    QTest::newRow("selected entry, Cancel") << "b"
                                            << "" << false << before << "";
    // The menu was opened over b, but the name box says c: the question names c.
    QTest::newRow("other name typed over the selection, Yes")
        << "b"
        << "c" << true << QByteArray("a\r\nb\r\n") << "c.csv";
    QTest::newRow("other name typed over the selection, Cancel") << "b"
                                                                 << "c" << false << before << "";
    QTest::newRow("name typed, nothing selected, Cancel") << ""
                                                          << "a" << false << before << "";
}

// Nothing changes before the user has said Yes to a question naming the character the delete
// takes; Cancel keeps every byte of the list and of the data folder, and every box.
void TestListMenu::deleteAsksWhomFirst()
{
    QFETCH(QString, selected);
    QFETCH(QString, typed);
    QFETCH(bool, yes);
    QFETCH(QByteArray, list);
    QFETCH(QString, gone);

    start();
    if (!selected.isEmpty())
        select(selected);
    if (!typed.isEmpty())
        main().Edit1->setText(typed);
    main().Edit2->setText(QStringLiteral("2"));
    const QString name = main().Edit1->text();
    // Taken just before the question, with contents, so a record file that was rewritten under the
    // same name would also be noticed.
    QMap<QString, QByteArray> files = dataFolder();
    const QStringList entries = main().ListBox1->entries();
    m_dialogs->boxes.clear();
    m_dialogs->answers = {yes};

    triggerAction(QStringLiteral("N1"));

    QVERIFY(!m_dialogs->boxes.isEmpty());
    // Only the first box is fixed here, because a confirmed delete may report its result in
    // further ones. After Cancel the question has to be the only box.
    QCOMPARE(m_dialogs->boxes.first().kind, DialogKind::Confirmation);
    QCOMPARE(m_dialogs->boxes.first().text, TestPlatform::deleteQuestion(name));
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), list);
    // One expectation serves both answers: the snapshot less the deleted file, or the whole
    // snapshot when the row deletes nothing.
    files.remove(gone);
    QCOMPARE(dataFolder(), files);
    if (yes) {
        QVERIFY(main().Edit1->text().isEmpty());
        return;
    }
    QCOMPARE(m_dialogs->boxes.size(), 1);
    QCOMPARE(main().ListBox1->entries(), entries);
    QCOMPARE(main().ListBox1->selectedEntry() ? main().ListBox1->selectedEntry()->text()
                                              : QString(),
             selected);
    QCOMPARE(main().Edit1->text(), name);
    QCOMPARE(main().Edit2->text(), QStringLiteral("2"));
}

void TestListMenu::deleteWritesListBeforeSorting()
{
    // A list that failed to load at start stays unsorted; by the time of the delete it reads.
    m_folder->makeUnreadable(QStringLiteral("List.ls"));
    start();
    // This one error belongs to the start. The same count after the delete shows that the delete
    // added none.
    QCOMPARE(m_dialogs->errors().size(), 1);
    m_folder->makeReadable(QStringLiteral("List.ls"), "b\r\na\r\n");
    main().Edit1->setText(QStringLiteral("zz"));
    triggerAction(QStringLiteral("N1"));

    QCOMPARE(m_dialogs->errors().size(), 1);
    // The file keeps b before a while the list in memory ends up sorted, which is only possible if
    // writing comes before sorting. With a list sorted at start the order of the two steps could
    // not be seen.
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), QByteArray("b\r\na\r\n"));
    QVERIFY(book().list().isSorted());
    QCOMPARE(main().ListBox1->entries(), (QStringList{"a", "b"}));
}

void TestListMenu::deleteWithUnwritableList()
{
    start();
    select(QStringLiteral("b"));
    main().Edit2->setText(QStringLiteral("2"));
    m_folder->makeReadOnly(QStringLiteral("List.ls"));
    triggerAction(QStringLiteral("N1"));

    // By the time the write fails, the entry and the record file are already gone and are not
    // brought back; List.ls still names b. The input boxes are emptied only after a successful
    // write, so b stays there for the user.
    QCOMPARE(m_dialogs->errors().size(), 1);
    QVERIFY(m_dialogs->errors().first().contains(QStringLiteral("List.ls")));
    QCOMPARE(main().ListBox1->entries(), (QStringList{"a", "c"}));
    QCOMPARE(dataFiles(), (QStringList{"a.csv", "c.csv"}));
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), QByteArray("c\r\na\r\nb\r\n"));
    QCOMPARE(main().Edit1->text(), QStringLiteral("b"));
    QCOMPARE(main().Edit2->text(), QStringLiteral("2"));
}

void TestListMenu::openTypedName()
{
    // The last line has no line end, and the editor must not show an extra empty line for it.
    m_folder->write(QStringLiteral("data/typed.csv"), "1,1,1\r\n2,2,2");
    start();
    // The selection is a but the name box says typed, so the text shown tells which of the two the
    // entry opens.
    select(QStringLiteral("a"));
    main().Edit1->setText(QStringLiteral("typed"));
    const QString summary = main().skil01->text();

    QString shownText;
    QString shownTitle;
    // Installed before the trigger, because the title and text can be read only while the editor
    // is up.
    ModalDriver driver([&](QWidget *window) {
        shownTitle = window->windowTitle();
        shownText = editor().Memo1->toPlainText();
    });
    popupMenu()->actions().at(1)->trigger();

    QVERIFY(driver.ran());
    QCOMPARE(driver.windowClass(), QStringLiteral("TForm10"));
    QCOMPARE(shownTitle, QStringLiteral("データ編集"));
    QCOMPARE(shownText, QStringLiteral("1,1,1\n2,2,2"));
    QVERIFY(recordEditor()->isHidden());
    // Opening typed for editing leaves a's figures and selection in the main window.
    QCOMPARE(main().skil01->text(), summary);
    QCOMPARE(main().ListBox1->selectedEntry()->text(), QStringLiteral("a"));
    QCOMPARE(m_dialogs->boxes.size(), 0);
}

void TestListMenu::openMissingFile()
{
    start();
    main().Edit1->setText(QStringLiteral("nobody"));
    ModalDriver driver([](QWidget *) {});
    triggerAction(QStringLiteral("N2"));

    // The driver is there only to show that no modal window came up: the missing file is reported
    // instead of an empty editor being opened.
    QVERIFY(!driver.ran());
    QCOMPARE(m_dialogs->errors().size(), 1);
    QVERIFY(m_dialogs->errors().first().contains(QStringLiteral("nobody.csv")));
}

// QTEST_MAIN creates the QApplication that the widgets need and runs the private slots in the
// order of their declaration.
QTEST_MAIN(TestListMenu)
#include "tst_listmenu.moc"
