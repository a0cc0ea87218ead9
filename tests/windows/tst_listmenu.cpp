// The character list's pop-up menu: deleting a character and opening its record file.

#include "WindowsFixture.h"

#include "Unit17.h"
#include "Unit19.h"
#include "ui_Unit17.h"
#include "ui_Unit19.h"

#include <QDir>
#include <QMenu>
#include <QTest>

#include <memory>

using platform::DialogKind;

class TestListMenu : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void emptyNameChangesNothing_data();
    void emptyNameChangesNothing();
    void refusedNameChangesNothing_data();
    void refusedNameChangesNothing();
    void deleteCharacter_data();
    void deleteCharacter();
    void deleteWritesListBeforeSorting();
    void deleteWithUnwritableList();
    void openTypedName();
    void openMissingFile();

private:
    Ui::TForm17 &main() const { return *Form17->ui(); }
    void start() { m_windows = std::make_unique<ProgramWindows>(); }
    void select(const QString &name);
    QStringList dataFiles() const;

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<RecordingDialogs> m_dialogs;
    std::unique_ptr<ProgramWindows> m_windows;
};

void TestListMenu::init()
{
    m_folder = std::make_unique<ProgramFolder>();
    m_dialogs = std::make_unique<RecordingDialogs>();
    m_folder->write(QStringLiteral("List.ls"), "c\r\na\r\nb\r\n");
    for (const char *name : {"a", "b", "c"})
        m_folder->write(QStringLiteral("data/%1.csv").arg(QLatin1String(name)), "10,1,1\r\n");
}

void TestListMenu::cleanup()
{
    m_windows.reset();
    m_dialogs.reset();
    m_folder.reset();
}

void TestListMenu::select(const QString &name)
{
    CharacterListBox *list = main().ListBox1;
    const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(found.first()).center());
}

QStringList TestListMenu::dataFiles() const
{
    return QDir(m_folder->path(QStringLiteral("data"))).entryList(QDir::Files, QDir::Name);
}

void TestListMenu::emptyNameChangesNothing_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("delete") << "N1";
    QTest::newRow("open") << "N2";
}

void TestListMenu::emptyNameChangesNothing()
{
    QFETCH(QString, entry);
    start();
    main().Edit2->setText(QStringLiteral("2"));
    Form17->findChild<QAction *>(entry)->trigger();

    QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("データが選択されていません")});
    QCOMPARE(m_dialogs->boxes.size(), 1);
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), QByteArray("c\r\na\r\nb\r\n"));
    QCOMPARE(dataFiles(), (QStringList{"a.csv", "b.csv", "c.csv"}));
    QCOMPARE(main().Edit2->text(), QStringLiteral("2"));
    QVERIFY(Form10->isHidden());
}

void TestListMenu::refusedNameChangesNothing_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("name");
    QTest::newRow("delete a path") << "N1"
                                   << "../List";
    QTest::newRow("delete dot dot") << "N1"
                                    << "..";
    QTest::newRow("open a path") << "N2"
                                 << "../List";
    QTest::newRow("open with a line break") << "N2"
                                            << "a\nb";
}

void TestListMenu::refusedNameChangesNothing()
{
    QFETCH(QString, entry);
    QFETCH(QString, name);
    start();
    select(QStringLiteral("b"));
    main().Edit1->setText(name);
    m_folder->write(QStringLiteral("List.csv"), "10,1,1\r\n");
    Form17->findChild<QAction *>(entry)->trigger();

    QCOMPARE(m_dialogs->messages(),
             QStringList{QStringLiteral("キャラクター名に使えない文字が含まれています")});
    QCOMPARE(main().ListBox1->entries(), (QStringList{"a", "b", "c"}));
    QCOMPARE(main().ListBox1->selectedEntry()->text(), QStringLiteral("b"));
    QVERIFY(m_folder->exists(QStringLiteral("List.csv")));
    QCOMPARE(dataFiles(), (QStringList{"a.csv", "b.csv", "c.csv"}));
    QVERIFY(Form10->isHidden());
}

void TestListMenu::deleteCharacter_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("files");

    QTest::newRow("selected entry") << "b"
                                    << "" << QStringList{"a", "c"} << QStringList{"a.csv", "c.csv"};
    // The entry that leaves is the selected one, the file deleted is the one named in Edit1.
    QTest::newRow("other name typed over the selection")
        << "b"
        << "c" << QStringList{"a", "c"} << QStringList{"a.csv", "b.csv"};
    QTest::newRow("name typed, nothing selected")
        << ""
        << "c" << QStringList{"a", "b", "c"} << QStringList{"a.csv", "b.csv"};
    QTest::newRow("name without a record file")
        << ""
        << "zz" << QStringList{"a", "b", "c"} << QStringList{"a.csv", "b.csv", "c.csv"};
}

void TestListMenu::deleteCharacter()
{
    QFETCH(QString, selected);
    QFETCH(QString, typed);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, files);

    start();
    if (!selected.isEmpty())
        select(selected);
    if (!typed.isEmpty())
        main().Edit1->setText(typed);
    main().Edit2->setText(QStringLiteral("2"));
    main().Edit3->setText(QStringLiteral("3"));
    main().combobox1->setCurrentIndex(1);
    const QString summary = main().skil01->text();
    const qsizetype lines = Form17->Memo1.count();

    Form17->PopupMenu1->actions().at(0)->trigger();

    QCOMPARE(m_dialogs->boxes.size(), 0);
    QCOMPARE(main().ListBox1->entries(), entries);
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")),
             entries.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    QCOMPARE(dataFiles(), files);
    QVERIFY(!main().ListBox1->selectedEntry());
    QVERIFY(main().Edit1->text().isEmpty() && main().Edit2->text().isEmpty() &&
            main().Edit3->text().isEmpty());
    QCOMPARE(main().combobox1->currentIndex(), 1);
    // The deleted character's summary and record lines stay until the next selection.
    QCOMPARE(main().skil01->text(), summary);
    QCOMPARE(Form17->Memo1.count(), lines);
}

void TestListMenu::deleteWritesListBeforeSorting()
{
    // A list that failed to load at start stays unsorted; by the time of the delete it reads.
    m_folder->makeUnreadable(QStringLiteral("List.ls"));
    start();
    QCOMPARE(m_dialogs->errors().size(), 1);
    QFile::remove(m_folder->path(QStringLiteral("List.ls")));
    m_folder->write(QStringLiteral("List.ls"), "b\r\na\r\n");
    main().Edit1->setText(QStringLiteral("zz"));
    Form17->N1Click();

    QCOMPARE(m_dialogs->errors().size(), 1);
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), QByteArray("b\r\na\r\n"));
    QVERIFY(main().ListBox1->isSorted());
    QCOMPARE(main().ListBox1->entries(), (QStringList{"a", "b"}));
}

void TestListMenu::deleteWithUnwritableList()
{
    start();
    select(QStringLiteral("b"));
    main().Edit2->setText(QStringLiteral("2"));
    m_folder->makeReadOnly(QStringLiteral("List.ls"));
    Form17->N1Click();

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
    m_folder->write(QStringLiteral("data/typed.csv"), "1,1,1\r\n2,2,2");
    start();
    select(QStringLiteral("a"));
    main().Edit1->setText(QStringLiteral("typed"));
    const QString summary = main().skil01->text();

    QString shownText;
    QString shownTitle;
    ModalDriver driver([&](QWidget *editor) {
        shownTitle = editor->windowTitle();
        shownText = Form10->ui()->Memo1->toPlainText();
    });
    Form17->PopupMenu1->actions().at(1)->trigger();

    QVERIFY(driver.ran());
    QCOMPARE(driver.windowClass(), QStringLiteral("TForm10"));
    QCOMPARE(shownTitle, QStringLiteral("データ編集"));
    QCOMPARE(shownText, QStringLiteral("1,1,1\n2,2,2"));
    QVERIFY(Form10->isHidden());
    QCOMPARE(main().skil01->text(), summary);
    QCOMPARE(main().ListBox1->selectedEntry()->text(), QStringLiteral("a"));
    QCOMPARE(m_dialogs->boxes.size(), 0);
}

void TestListMenu::openMissingFile()
{
    start();
    main().Edit1->setText(QStringLiteral("nobody"));
    ModalDriver driver([](QWidget *) {});
    Form17->N2Click();

    QVERIFY(!driver.ran());
    QCOMPARE(m_dialogs->errors().size(), 1);
    QVERIFY(m_dialogs->errors().first().contains(QStringLiteral("nobody.csv")));
}

QTEST_MAIN(TestListMenu)
#include "tst_listmenu.moc"
