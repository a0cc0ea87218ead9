// Recording a play: the main window's "記録", the item form, and what reaches the files.

#include "WindowsFixture.h"

#include "Unit17.h"
#include "Unit18.h"
#include "ui_Unit17.h"
#include "ui_Unit18.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

using platform::DialogKind;

class TestRecording : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newCharacterEndToEnd();
    void recordLineFields_data();
    void recordLineFields();
    void knownCharacter_data();
    void knownCharacter();
    void ticksPersistBetweenRecordings();
    void closedItemFormKeepsListedName();
    void emptyOrBadBoxesKeepItemFormShown_data();
    void emptyOrBadBoxesKeepItemFormShown();
    void mainButtonRefusals_data();
    void mainButtonRefusals();
    void failedSaveRestoresRecordLines_data();
    void failedSaveRestoresRecordLines();
    void failedSummaryKeepsWrittenFile();
    void unreadableListAtEnd();

private:
    Ui::TForm17 &main() const { return *Form17->ui(); }
    Ui::TForm18 &items() const { return *Form18->ui(); }
    void start() { m_windows = std::make_unique<ProgramWindows>(); }
    void fillPlay(const QString &name, const QString &score, const QString &coins, int level);
    void tick(const QList<int> &boxes);
    // Presses the main window's "記録"; inside the item form runs the action, by default a
    // press of the item form's own "記録".
    std::unique_ptr<ModalDriver> pressRecord(std::function<void(QWidget *)> inside = {});

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<RecordingDialogs> m_dialogs;
    std::unique_ptr<ProgramWindows> m_windows;
};

void TestRecording::init()
{
    m_folder = std::make_unique<ProgramFolder>();
    m_dialogs = std::make_unique<RecordingDialogs>();
}

void TestRecording::cleanup()
{
    m_windows.reset();
    m_dialogs.reset();
    m_folder.reset();
}

void TestRecording::fillPlay(const QString &name, const QString &score, const QString &coins,
                             int level)
{
    main().Edit1->setText(name);
    main().Edit2->setText(score);
    main().Edit3->setText(coins);
    main().combobox1->setCurrentIndex(level - 1);
}

void TestRecording::tick(const QList<int> &boxes)
{
    for (int n : boxes)
        Form18->findChild<QCheckBox *>(QStringLiteral("CheckBox%1").arg(n))->setChecked(true);
}

std::unique_ptr<ModalDriver> TestRecording::pressRecord(std::function<void(QWidget *)> inside)
{
    if (!inside)
        inside = [this](QWidget *) { QTest::mouseClick(items().Button1, Qt::LeftButton); };
    auto driver = std::make_unique<ModalDriver>(inside);
    QTest::mouseClick(main().Button1, Qt::LeftButton);
    return driver;
}

void TestRecording::newCharacterEndToEnd()
{
    start();
    fillPlay(QStringLiteral("ユキ"), QStringLiteral("120000"), QStringLiteral("3000"), 4);

    QByteArray listWhileShown;
    QStringList entriesWhileShown;
    const auto driver = pressRecord([&](QWidget *) {
        listWhileShown = m_folder->read(QStringLiteral("List.ls"));
        entriesWhileShown = main().ListBox1->entries();
        QTest::mouseClick(items().Button1, Qt::LeftButton);
    });

    QVERIFY(driver->ran());
    QCOMPARE(driver->windowClass(), QStringLiteral("TForm18"));
    QVERIFY(!driver->stillShown());
    // Listed and written before the item form opened.
    QCOMPARE(listWhileShown, ansiFile(QStringLiteral("ユキ\r\n")));
    QCOMPARE(entriesWhileShown, QStringList{QStringLiteral("ユキ")});

    QCOMPARE(m_folder->read(QStringLiteral("data/ユキ.csv")), QByteArray("120000,3000,4\r\n"));
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("新規保存しました")});
    QCOMPARE(main().skil04->text(), QStringLiteral("120000点 / 1回"));
    QCOMPARE(main().coin04->text(), QStringLiteral("3000コイン / 1回"));
    QCOMPARE(main().skil04->size(), main().skil04->sizeHint());
    QCOMPARE(main().skil01->text(), QString());
    QCOMPARE(Form17->Memo5.count(), 1);
    QCOMPARE(main().Edit1->text(), QStringLiteral("ユキ"));
    QCOMPARE(main().Edit2->text(), QString());
    QCOMPARE(main().Edit3->text(), QString());
    QCOMPARE(main().combobox1->currentText(), QStringLiteral("4"));
    QVERIFY(!main().ListBox1->selectedEntry());
    QVERIFY(main().ListBox1->isSorted());
    QVERIFY(Form18->isHidden());
}

void TestRecording::recordLineFields_data()
{
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("coins");
    QTest::addColumn<QList<int>>("ticks");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("no item") << "120000"
                             << "3000" << QList<int>{} << QByteArray("120000,3000,3");
    QTest::newRow("time and 5 to 4") << "1"
                                     << "5000" << QList<int>{4, 6} << QByteArray("1,2200,3");
    QTest::newRow("all seven") << "1"
                               << "3000" << QList<int>{1, 2, 3, 4, 5, 6, 7}
                               << QByteArray("1,-4000,3");
    QTest::newRow("score kept as typed, coins as number")
        << "0300"
        << "0300" << QList<int>{} << QByteArray("0300,300,3");
    QTest::newRow("blank and sign before the coins")
        << "1"
        << " +42" << QList<int>{} << QByteArray("1,42,3");
    QTest::newRow("hexadecimal coins") << "1"
                                       << "$FFFFFFFF" << QList<int>{1} << QByteArray("1,-501,3");
    QTest::newRow("fraction in the score") << "1234.5"
                                           << "0" << QList<int>{} << QByteArray("1234.5,0,3");
    // Computed in 64 bits: no wrap-around below the 32-bit minimum.
    QTest::newRow("coins at the 32-bit minimum, all items")
        << "1"
        << "-2147483648" << QList<int>{1, 2, 3, 4, 5, 6, 7} << QByteArray("1,-2147490648,3");
    QTest::newRow("coins at the 32-bit maximum")
        << "1"
        << "2147483647" << QList<int>{5} << QByteArray("1,2147482147,3");
}

void TestRecording::recordLineFields()
{
    QFETCH(QString, score);
    QFETCH(QString, coins);
    QFETCH(QList<int>, ticks);
    QFETCH(QByteArray, line);

    start();
    fillPlay(QStringLiteral("a"), score, coins, 3);
    const auto driver = pressRecord([&](QWidget *) {
        tick(ticks);
        QTest::mouseClick(items().Button1, Qt::LeftButton);
    });
    QVERIFY(driver->ran());
    QCOMPARE(m_dialogs->errors(), QStringList());
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), line + "\r\n");
}

void TestRecording::knownCharacter_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QStringList>("texts");

    const QString question = QStringLiteral("上書きしますか？");
    QTest::newRow("yes appends as the last line")
        << true << QByteArray("100,1,1\r\n200,2,2\r\n")
        << QByteArray("100,1,1\r\n200,2,2\r\n300,3,3\r\n")
        << QStringList{question, QStringLiteral("上書き保存しました")};
    QTest::newRow("yes, no final line break stays without one")
        << true << QByteArray("100,1,1\n200,2,2") << QByteArray("100,1,1\r\n200,2,2\r\n300,3,3")
        << QStringList{question, QStringLiteral("上書き保存しました")};
    QTest::newRow("yes, empty file") << true << QByteArray() << QByteArray("300,3,3\r\n")
                                     << QStringList{question, QStringLiteral("上書き保存しました")};
    QTest::newRow("yes, UTF-8 mark kept")
        << true
        << QByteArray("\xEF\xBB\xBF"
                      "100,1,1\r\n")
        << QByteArray("\xEF\xBB\xBF"
                      "100,1,1\r\n300,3,3\r\n")
        << QStringList{question, QStringLiteral("上書き保存しました")};
    QTest::newRow("cancel changes nothing")
        << false << QByteArray("100,1,1\r\n") << QByteArray("100,1,1\r\n") << QStringList{question};
}

void TestRecording::knownCharacter()
{
    QFETCH(bool, yes);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, texts);

    m_folder->write(QStringLiteral("List.ls"), "b\r\n");
    m_folder->write(QStringLiteral("data/b.csv"), before);
    start();
    Form17->Memo1.setText(QStringLiteral("untouched,0,1"));
    fillPlay(QStringLiteral("b"), QStringLiteral("300"), QStringLiteral("3"), 3);
    m_dialogs->answers = {yes};

    const auto driver = pressRecord();

    QCOMPARE(driver->ran(), yes);
    QCOMPARE(m_dialogs->texts(), texts);
    QCOMPARE(m_dialogs->boxes.first().kind, DialogKind::Confirmation);
    QCOMPARE(m_folder->read(QStringLiteral("data/b.csv")), after);
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), QByteArray("b\r\n"));
    QCOMPARE(main().ListBox1->entries(), QStringList{QStringLiteral("b")});
    if (!yes) {
        QCOMPARE(Form17->Memo1.text(), QStringLiteral("untouched,0,1"));
        QCOMPARE(main().Edit2->text(), QStringLiteral("300"));
    }
}

void TestRecording::ticksPersistBetweenRecordings()
{
    start();
    fillPlay(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("5000"), 1);
    pressRecord([&](QWidget *) {
        tick({4});
        QTest::mouseClick(items().Button1, Qt::LeftButton);
    });
    main().Edit2->setText(QStringLiteral("2"));
    main().Edit3->setText(QStringLiteral("5000"));
    const auto second = pressRecord();

    QVERIFY(second->ran());
    QVERIFY(items().CheckBox4->isChecked());
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), QByteArray("1,4000,1\r\n2,4000,1\r\n"));
    QCOMPARE(main().skil01->text(), QStringLiteral("2点 / 2回")); // 1.5 rounds to even
}

void TestRecording::closedItemFormKeepsListedName()
{
    start();
    fillPlay(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("1"), 1);
    const auto first = pressRecord([](QWidget *form) { form->close(); });
    QVERIFY(first->ran());
    QVERIFY(Form18->isHidden());
    QVERIFY(!m_folder->exists(QStringLiteral("data/a.csv")));
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), QByteArray("a\r\n"));

    // Esc closes nothing; the title-bar close did, and pressing again lists the name twice.
    const auto second = pressRecord([](QWidget *form) { QTest::keyClick(form, Qt::Key_Escape); });
    QVERIFY(second->stillShown());
    QCOMPARE(main().ListBox1->entries(), (QStringList{QStringLiteral("a"), QStringLiteral("a")}));
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), QByteArray("a\r\na\r\n"));
    QCOMPARE(m_dialogs->boxes.size(), 0);
}

void TestRecording::emptyOrBadBoxesKeepItemFormShown_data()
{
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("coins");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");

    const QString blank = QStringLiteral("空欄があります。全て埋めてください");
    const int message = int(DialogKind::Message);
    const int error = int(DialogKind::Error);
    QTest::newRow("score empty") << ""
                                 << "100" << message << blank;
    QTest::newRow("coins empty") << "100"
                                 << "" << message << blank;
    QTest::newRow("both empty") << ""
                                << "" << message << blank;
    QTest::newRow("coins not a number") << "100"
                                        << "12a" << error << "12a";
    QTest::newRow("coins beyond 32 bits") << "100"
                                          << "2147483648" << error << "2147483648";
    QTest::newRow("coins of blanks") << "100"
                                     << "  " << error << "  ";
    QTest::newRow("score with a comma") << "1,500"
                                        << "100" << error << "1,500";
    QTest::newRow("score not a number") << "abc"
                                        << "100" << error << "abc";
    QTest::newRow("score of blanks") << " "
                                     << "100" << error << " ";
}

void TestRecording::emptyOrBadBoxesKeepItemFormShown()
{
    QFETCH(QString, score);
    QFETCH(QString, coins);
    QFETCH(int, kind);
    QFETCH(QString, text);

    start();
    fillPlay(QStringLiteral("a"), score, coins, 2);
    const auto driver = pressRecord([&](QWidget *) {
        QTest::mouseClick(items().Button1, Qt::LeftButton);
        QTest::mouseClick(items().Button1, Qt::LeftButton);
    });

    QVERIFY(driver->stillShown());
    QCOMPARE(m_dialogs->boxes.size(), 2);
    QCOMPARE(int(m_dialogs->boxes.first().kind), kind);
    if (kind == int(DialogKind::Error))
        QVERIFY2(m_dialogs->boxes.first().text.contains(u'"' + text + u'"'),
                 qPrintable(m_dialogs->boxes.first().text));
    else
        QCOMPARE(m_dialogs->boxes.first().text, text);
    QCOMPARE(Form17->Memo1.count(), 0);
    QVERIFY(!m_folder->exists(QStringLiteral("data/a.csv")));
    QCOMPARE(main().Edit2->text(), score);
    QCOMPARE(main().Edit3->text(), coins);
}

void TestRecording::mainButtonRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("message");

    const QString noSkill = QStringLiteral("スキルが選択されていません");
    const QString noName = QStringLiteral("キャラクター名が入力されていません");
    const QString badName = QStringLiteral("キャラクター名に使えない文字が含まれています");
    QTest::newRow("no skill chosen") << "a" << 0 << noSkill;
    QTest::newRow("no skill and no name") << "" << 0 << noSkill;
    QTest::newRow("empty name") << "" << 1 << noName;
    QTest::newRow("dot") << "." << 1 << badName;
    QTest::newRow("dot dot") << ".." << 1 << badName;
    QTest::newRow("slash") << "../List" << 1 << badName;
    QTest::newRow("backslash") << "a\\b" << 1 << badName;
    QTest::newRow("tab") << "a\tb" << 1 << badName;
    QTest::newRow("delete character") << "a\x7f" << 1 << badName;
}

void TestRecording::mainButtonRefusals()
{
    QFETCH(QString, name);
    QFETCH(int, level);
    QFETCH(QString, message);

    start();
    fillPlay(name, QStringLiteral("1"), QStringLiteral("1"), level);
    Form17->Memo1.setText(QStringLiteral("kept,0,1"));
    const auto driver = pressRecord();

    QVERIFY(!driver->ran());
    QCOMPARE(m_dialogs->messages(), QStringList{message});
    QCOMPARE(m_dialogs->boxes.size(), 1);
    QCOMPARE(main().ListBox1->count(), 0);
    QVERIFY(!m_folder->exists(QStringLiteral("List.ls")));
    QCOMPARE(QDir(m_folder->path(QStringLiteral("data")))
                 .entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
    QCOMPARE(Form17->Memo1.text(), QStringLiteral("kept,0,1"));
}

void TestRecording::failedSaveRestoresRecordLines_data()
{
    QTest::addColumn<bool>("known");
    QTest::addColumn<bool>("removeDataFolder");
    QTest::newRow("new character, data folder missing") << false << true;
    QTest::newRow("new character, data folder read-only") << false << false;
    QTest::newRow("known character, record file read-only") << true << false;
}

void TestRecording::failedSaveRestoresRecordLines()
{
    QFETCH(bool, known);
    QFETCH(bool, removeDataFolder);

    const QByteArray earlier("1,1,1\r\n");
    m_folder->write(QStringLiteral("List.ls"), known ? "a\r\n" : "");
    if (known)
        m_folder->write(QStringLiteral("data/a.csv"), earlier);
    if (removeDataFolder)
        QDir(m_folder->path(QStringLiteral("data"))).removeRecursively();
    else
        m_folder->makeReadOnly(known ? QStringLiteral("data/a.csv") : QStringLiteral("data"));
    start();
    fillPlay(QStringLiteral("a"), QStringLiteral("2"), QStringLiteral("2"), 1);

    QString linesAfterFailure;
    const auto driver = pressRecord([&](QWidget *) {
        QTest::mouseClick(items().Button1, Qt::LeftButton);
        linesAfterFailure = Form17->Memo1.text();
        // The user fixes the folder or file outside the program and presses again.
        if (removeDataFolder)
            QDir(m_folder->path(QString())).mkdir(QStringLiteral("data"));
        else
            QFile::setPermissions(
                m_folder->path(known ? QStringLiteral("data/a.csv") : QStringLiteral("data")),
                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QTest::mouseClick(items().Button1, Qt::LeftButton);
    });

    QVERIFY(driver->ran());
    QVERIFY(!driver->stillShown());
    QCOMPARE(m_dialogs->errors().size(), 1);
    QVERIFY2(m_dialogs->errors().first().contains(QStringLiteral("a.csv")),
             qPrintable(m_dialogs->errors().first()));
    QCOMPARE(linesAfterFailure, known ? QString::fromLatin1(earlier) : QString());
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")),
             (known ? earlier : QByteArray()) + "2,2,1\r\n");
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), QByteArray("a\r\n"));
}

void TestRecording::failedSummaryKeepsWrittenFile()
{
    m_folder->write(QStringLiteral("List.ls"), "b\r\n");
    m_folder->write(QStringLiteral("data/b.csv"), "100,1,1\r\nx,1,2\r\n");
    start();
    main().skil02->setText(QStringLiteral("before"));
    fillPlay(QStringLiteral("b"), QStringLiteral("300"), QStringLiteral("3"), 1);
    // A name another program added: the list is not reloaded after the failure.
    m_folder->write(QStringLiteral("List.ls"), "b\r\nc\r\n");

    const auto driver = pressRecord();

    QVERIFY(driver->stillShown());
    QCOMPARE(m_dialogs->messages().last(), QStringLiteral("上書き保存しました"));
    QCOMPARE(m_dialogs->boxes.last().kind, DialogKind::Error);
    QVERIFY(m_dialogs->boxes.last().text.contains(QStringLiteral("\"x\"")));
    QCOMPARE(m_folder->read(QStringLiteral("data/b.csv")),
             QByteArray("100,1,1\r\nx,1,2\r\n300,3,1\r\n"));
    QCOMPARE(main().skil01->text(), QStringLiteral("200点 / 2回"));
    QCOMPARE(main().skil02->text(), QStringLiteral("before"));
    QCOMPARE(main().ListBox1->entries(), QStringList{QStringLiteral("b")});
    QCOMPARE(main().Edit2->text(), QStringLiteral("300"));
}

void TestRecording::unreadableListAtEnd()
{
    m_folder->write(QStringLiteral("List.ls"), "b\r\n");
    m_folder->write(QStringLiteral("data/b.csv"), "");
    start();
    fillPlay(QStringLiteral("b"), QStringLiteral("300"), QStringLiteral("3"), 6);
    m_folder->makeUnreadable(QStringLiteral("List.ls"));

    const auto driver = pressRecord();

    QVERIFY(driver->stillShown());
    QCOMPARE(m_dialogs->errors().size(), 1);
    QVERIFY(m_dialogs->errors().first().contains(QStringLiteral("List.ls")));
    QCOMPARE(m_folder->read(QStringLiteral("data/b.csv")), QByteArray("300,3,6\r\n"));
    QCOMPARE(main().skil06->text(), QStringLiteral("300点 / 1回"));
    QCOMPARE(main().Edit2->text(), QStringLiteral("300"));
    QCOMPARE(main().Edit3->text(), QStringLiteral("3"));
}

QTEST_MAIN(TestRecording)
#include "tst_recording.moc"
