// SPDX-License-Identifier: GPL-3.0-or-later
// One character, one record file, also where the data folder's file system takes "alpha.csv"
// and "Alpha.csv" for one file, as FAT and exFAT sticks carried between Windows and Linux do:
// through the real windows, in a FAT image mounted as the data folder (on Windows, where every
// drive ignores letter case, in the test's own folder). Every case checks the exact bytes of
// List.ls and the data folder's names.
#include "TestMounts.h"
#include "TestPlatform.h"
#include "WindowTest.h"

#include "records/Journal.h"

#include "windows/AllCharactersWindow.h"
#include "windows/Unit17.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {

const QByteArray kAlpha = "1000,500,1\r\n";

} // namespace

class TestFoldedNames : public WindowTest
{
    Q_OBJECT

private slots:
    void oneCharacterOneFile_data();
    void oneCharacterOneFile();
#ifdef ZZC_HAVE_TRENDS
    void trendsFollowTheFileUnderAnySpelling();
#endif
    void editorUnderAnySpelling_data();
    void editorUnderAnySpelling();
    void renameUnderAnySpelling_data();
    void renameUnderAnySpelling();
    void allCharactersOnePerFile();

private:
    // Mounts a FAT image as the data folder (on Windows, where every drive ignores letter case,
    // none is needed); says why not where it cannot.
    QString mountFat();
    void restore() override;
    QStringList dataNames() const;

    std::unique_ptr<TestMount> m_fat;
};

void TestFoldedNames::restore()
{
    records::setJournalClock({});
    m_fat.reset();
}

QString TestFoldedNames::mountFat()
{
    QString whyNot;
#ifndef Q_OS_WIN
    m_fat = TestMount::mount(TestMount::Kind::Fat, m_folder->path(QStringLiteral("data")), &whyNot);
#endif
    return whyNot;
}

QStringList TestFoldedNames::dataNames() const
{
    // Hidden files too; not the trash a delete makes at the top of the image.
    return QDir(m_folder->path(QStringLiteral("data")))
        .entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

void TestFoldedNames::oneCharacterOneFile_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("select"); // the entry clicked first; empty: none
    QTest::addColumn<QString>("typed");  // then typed into the name box; empty: nothing
    QTest::addColumn<bool>("record");    // records a play, or deletes the character
    QTest::addColumn<QByteArray>("listAfter");
    QTest::addColumn<QStringList>("entriesAfter");
    QTest::addColumn<QStringList>("namesAfter");
    QTest::addColumn<QByteArray>("alphaAfter"); // the record file's bytes; empty: gone

    const QByteArray played = kAlpha + "3000,700,1\r\n";
    QTest::newRow("a play under another spelling")
        << QByteArray("alpha\r\nBeta\r\n") << QString() << "ALPHA" << true
        << QByteArray("alpha\r\nBeta\r\n") << QStringList{"alpha", "Beta"}
        << QStringList{"alpha.csv", "alpha.plays"} << played;
    QTest::newRow("a delete under another spelling")
        << QByteArray("alpha\r\nBeta\r\n") << QString() << "Alpha" << false
        << QByteArray("Beta\r\n") << QStringList{"Beta"} << QStringList() << QByteArray();
    // Two spellings listed before (by an older program): both are this one file's.
    QTest::newRow("a delete of a name listed in two spellings")
        << QByteArray("ALPHA\r\nalpha\r\nBeta\r\n") << "ALPHA" << QString() << false
        << QByteArray("Beta\r\n") << QStringList{"Beta"} << QStringList() << QByteArray();
}

void TestFoldedNames::oneCharacterOneFile()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, select);
    QFETCH(QString, typed);
    QFETCH(bool, record);
    QFETCH(QByteArray, listAfter);
    QFETCH(QStringList, entriesAfter);
    QFETCH(QStringList, namesAfter);
    QFETCH(QByteArray, alphaAfter);

    if (const QString whyNot = mountFat(); !whyNot.isEmpty())
        QSKIP(qPrintable(whyNot));
    m_folder->write(QStringLiteral("List.ls"), list);
    m_folder->write(QStringLiteral("data/alpha.csv"), kAlpha);

    start();
    if (!select.isEmpty())
        this->select(select);
    if (!typed.isEmpty())
        main().Edit1->setText(typed);
    if (record) {
        main().Edit2->setText(QStringLiteral("3000"));
        main().Edit3->setText(QStringLiteral("700"));
        main().combobox1->setCurrentIndex(0);
        QVERIFY(pressRecord()->ran());
        QCOMPARE(m_dialogs->texts(), (QStringList{QStringLiteral("上書きしますか？"),
                                                  QStringLiteral("上書き保存しました")}));
    } else {
        const QString name = main().Edit1->text();
        triggerAction(QStringLiteral("N1"));
        QCOMPARE(m_dialogs->texts(), TestPlatform::deleteBoxes(name));
    }

    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), listAfter);
    QCOMPARE(main().ListBox1->entries(), entriesAfter);
    QCOMPARE(dataNames(), namesAfter);
    if (!alphaAfter.isEmpty())
        QCOMPARE(m_folder->read(QStringLiteral("data/alpha.csv")), alphaAfter);
}

#ifdef ZZC_HAVE_TRENDS
void TestFoldedNames::trendsFollowTheFileUnderAnySpelling()
{
    if (const QString whyNot = mountFat(); !whyNot.isEmpty())
        QSKIP(qPrintable(whyNot));
    m_folder->write(QStringLiteral("List.ls"), "alpha\r\n");
    m_folder->write(QStringLiteral("data/alpha.csv"), kAlpha);
    start();
    select(QStringLiteral("alpha"));
    triggerAction(QStringLiteral("N3"));
    QWidget *trends = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("TrendWindow") && widget->isVisible())
            trends = widget;
    }
    QVERIFY(trends);
    const auto *plays = control<QTableWidget>(trends, "table");
    QCOMPARE(plays->item(0, 0)->text(), QStringLiteral("1"));

    // A play saved under another spelling goes to alpha.csv, and its window shows it.
    main().Edit1->setText(QStringLiteral("ALPHA"));
    main().Edit2->setText(QStringLiteral("3000"));
    main().Edit3->setText(QStringLiteral("700"));
    main().combobox1->setCurrentIndex(0);
    QVERIFY(pressRecord()->ran());
    QCOMPARE(m_folder->read(QStringLiteral("data/alpha.csv")), kAlpha + "3000,700,1\r\n");
    QCOMPARE(plays->item(0, 0)->text(), QStringLiteral("2"));
}
#endif

// The record editor opened under another spelling edits the one record file: its save is no
// change by another program, what the main window shows after it is what the save wrote (also
// where the file grew: fusefat gives each spelling a node of its own, and one looked up before
// the save reads the longer file with zeros past the old end), and the journal keeps the
// entries of the lines that stayed.
void TestFoldedNames::editorUnderAnySpelling_data()
{
    QTest::addColumn<bool>("playFirst"); // the last play recorded under "ALPHA" just before
    QTest::addColumn<QString>("edited"); // the editor's text saved; empty: as loaded
    QTest::addColumn<QByteArray>("alphaAfter");
    QTest::addColumn<QByteArray>("journalAfter");
    QTest::addColumn<QString>("level1After");

    const QByteArray first = "2027-01-02T12:00:01+09:00\t0000000\t1000,500,1\r\n";
    const QByteArray second = "2027-01-02T12:00:02+09:00\t0000000\t3000,700,1\r\n";
    const QByteArray both = kAlpha + "3000,700,1\r\n";
    for (const bool playFirst : {false, true}) {
        const char *const played = playFirst ? ", right after a play" : "";
        QTest::addRow("saved unchanged%s", played)
            << playFirst << QString() << both << first + second << QStringLiteral("2000点 / 2回");
        QTest::addRow("saved with a play deleted%s", played)
            << playFirst << QStringLiteral("3000,700,1\n") << QByteArray("3000,700,1\r\n") << second
            << QStringLiteral("3000点 / 1回");
        QTest::addRow("saved with a play added%s", played)
            << playFirst << QStringLiteral("1000,500,1\n3000,700,1\n5000,900,1\n")
            << both + "5000,900,1\r\n"
            << first + second << QStringLiteral("3000点 / 3回");
    }
}

void TestFoldedNames::editorUnderAnySpelling()
{
    QFETCH(bool, playFirst);
    QFETCH(QString, edited);
    QFETCH(QByteArray, alphaAfter);
    QFETCH(QByteArray, journalAfter);
    QFETCH(QString, level1After);

    if (const QString whyNot = mountFat(); !whyNot.isEmpty())
        QSKIP(qPrintable(whyNot));
    m_folder->write(QStringLiteral("List.ls"), "alpha\r\n");
    m_folder->write(QStringLiteral("data/alpha.csv"),
                    playFirst ? kAlpha : kAlpha + "3000,700,1\r\n");
    m_folder->write(QStringLiteral("data/alpha.plays"),
                    playFirst ? QByteArray("2027-01-02T12:00:01+09:00\t0000000\t1000,500,1\r\n")
                              : QByteArray("2027-01-02T12:00:01+09:00\t0000000\t1000,500,1\r\n"
                                           "2027-01-02T12:00:02+09:00\t0000000\t3000,700,1\r\n"));
    start();
    if (playFirst) {
        records::setJournalClock([] {
            return QDateTime(QDate(2027, 1, 2), QTime(12, 0, 2), Qt::OffsetFromUTC, 9 * 3600);
        });
        main().Edit1->setText(QStringLiteral("ALPHA"));
        main().Edit2->setText(QStringLiteral("3000"));
        main().Edit3->setText(QStringLiteral("700"));
        main().combobox1->setCurrentIndex(0);
        QVERIFY(pressRecord()->ran());
        m_dialogs->boxes.clear();
    }
    main().Edit1->setText(QStringLiteral("Alpha"));
    ModalDriver driver([&](QWidget *) {
        if (!edited.isEmpty())
            editor().Memo1->setPlainText(edited);
        QTest::mouseClick(editor().Button1, Qt::LeftButton);
    });
    triggerAction(QStringLiteral("N2"));
    QVERIFY(driver.ran());
    QCOMPARE(m_dialogs->errors(), QStringList());
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("保存しました")});
    QCOMPARE(dataNames(), (QStringList{"alpha.csv", "alpha.plays"}));
    QCOMPARE(m_folder->read(QStringLiteral("data/alpha.csv")), alphaAfter);
    QCOMPARE(m_folder->read(QStringLiteral("data/alpha.plays")), journalAfter);
    QCOMPARE(main().skil01->text(), level1After);
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), QByteArray("alpha\r\n"));
}

// 名前の変更 where one record file has every spelling: a change of letter case alone renames the
// file, and a new name that is another spelling of another character's file merges into it.
void TestFoldedNames::renameUnderAnySpelling_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QByteArray>("listAfter");
    QTest::addColumn<QStringList>("namesAfter");
    QTest::addColumn<QByteArray>("alphaAfter"); // of the one record file left

    const QByteArray beta = "2000,600,2\r\n";
    QTest::newRow("only the letter case")
        << QByteArray("alpha\r\nBeta\r\n") << "alpha"
        << "Alpha" << QStringList{"「alpha」の新しい名前", "名前を変更しました"}
        << QByteArray("Alpha\r\nBeta\r\n") << QStringList{"Alpha.csv", "Beta.csv"} << kAlpha;
    QTest::newRow("only the letter case, listed in two spellings")
        << QByteArray("ALPHA\r\nalpha\r\nBeta\r\n") << "alpha"
        << "Alpha" << QStringList{"「alpha」の新しい名前", "名前を変更しました"}
        << QByteArray("Alpha\r\nBeta\r\n") << QStringList{"Alpha.csv", "Beta.csv"} << kAlpha;
    QTest::newRow("into another spelling of another character")
        << QByteArray("alpha\r\nBeta\r\n") << "Beta"
        << "ALPHA"
        << QStringList{"「Beta」の新しい名前",
                       "「ALPHA」はすでにあります。「Beta」の記録を「ALPHA」にまとめますか？",
                       "「alpha」にまとめました"}
        << QByteArray("alpha\r\n") << QStringList{"alpha.csv"} << kAlpha + beta;
}

void TestFoldedNames::renameUnderAnySpelling()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, name);
    QFETCH(QString, newName);
    QFETCH(QStringList, boxes);
    QFETCH(QByteArray, listAfter);
    QFETCH(QStringList, namesAfter);
    QFETCH(QByteArray, alphaAfter);

    if (const QString whyNot = mountFat(); !whyNot.isEmpty())
        QSKIP(qPrintable(whyNot));
    m_folder->write(QStringLiteral("List.ls"), list);
    m_folder->write(QStringLiteral("data/alpha.csv"), kAlpha);
    m_folder->write(QStringLiteral("data/Beta.csv"), "2000,600,2\r\n");
    start();
    main().Edit1->setText(name);
    m_dialogs->textAnswers = {newName};
    m_dialogs->answers = {true};
    triggerAction(QStringLiteral("N5"));

    QCOMPARE(m_dialogs->texts(), boxes);
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), listAfter);
    QCOMPARE(main().ListBox1->entries().size(), listAfter.count("\r\n"));
    QCOMPARE(dataNames(), namesAfter);
    QCOMPARE(m_folder->read(QStringLiteral("data/") + namesAfter.first()), alphaAfter);
}

// 全キャラクター tells the characters apart with one listing of the data folder: every spelling
// of a record file is one character, shown under the spelling listed first, and names without a
// record file are told apart by their text alone.
void TestFoldedNames::allCharactersOnePerFile()
{
    if (const QString whyNot = mountFat(); !whyNot.isEmpty())
        QSKIP(qPrintable(whyNot));
    m_folder->write(QStringLiteral("List.ls"),
                    "ALPHA\r\nBeta\r\nalpha\r\nghost\r\nbeta\r\nGhost\r\nAlpha\r\n");
    m_folder->write(QStringLiteral("data/alpha.csv"), kAlpha);
    m_folder->write(QStringLiteral("data/Beta.csv"), "2000,600,2\r\n");
    start();
    triggerAction(QStringLiteral("N4"));
    AllCharactersWindow *window = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<AllCharactersWindow *>(widget); found && found->isVisible())
            window = found;
    }
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isReading(), 10000);

    const QAbstractItemModel *table = control<QTableView>(window, "table")->model();
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r)
        rows.append(table->index(r, 0).data().toString() + u'|' +
                    table->index(r, 1).data().toString() + u'|' +
                    table->index(r, 3).data().toString());
    QCOMPARE(rows, (QStringList{"Beta|2|2000", "ALPHA|1|1000", "ghost|記録ファイルがありません|",
                                "Ghost|記録ファイルがありません|"}));
    QCOMPARE(control<QLabel>(window, "statusLabel")->text(),
             QStringLiteral("キャラクター数: 4　表示中の行: 4"));
}

QTEST_MAIN(TestFoldedNames)
#include "tst_foldednames.moc"
