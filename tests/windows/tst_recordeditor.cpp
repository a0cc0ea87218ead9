// The record editor: saving the edited text over the record file, closing without saving.

#include "WindowTest.h"

#include "Unit17.h"
#include "Unit19.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>

class TestRecordEditor : public WindowTest
{
    Q_OBJECT

private slots:
    void save_data();
    void save();
    void longLineWrapsButStaysOneLine();
    void saveFailures_data();
    void saveFailures();
    void closeWithoutSaving_data();
    void closeWithoutSaving();
    void keysInTheEditor();

private:
    void prepare() override;
    // Opens a's record file through the menu and runs the action inside the editor.
    std::unique_ptr<ModalDriver> open(std::function<void(QWidget *)> inside);
};

void TestRecordEditor::prepare()
{
    m_folder->write(QStringLiteral("List.ls"), "a\r\n");
}

std::unique_ptr<ModalDriver> TestRecordEditor::open(std::function<void(QWidget *)> inside)
{
    auto driver = std::make_unique<ModalDriver>(std::move(inside));
    main().Edit1->setText(QStringLiteral("a"));
    mainWindow()->N2Click();
    return driver;
}

void TestRecordEditor::save_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("edited"); // null: saved unchanged
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QStringList>("scoreLabels"); // levels 1 to 3

    const QByteArray three("100,1,2\r\n300,3,2\r\n50,5,1\r\n");
    QTest::newRow("unchanged") << three << QString() << three
                               << QStringList{"50点 / 1回", "200点 / 2回", ""};
    QTest::newRow("line deleted") << three << "100,1,2\n50,5,1\n"
                                  << QByteArray("100,1,2\r\n50,5,1\r\n")
                                  << QStringList{"50点 / 1回", "100点 / 1回", ""};
    QTest::newRow("level changed from 2 to 3")
        << three << "100,1,2\n300,3,3\n50,5,1\n"
        << QByteArray("100,1,2\r\n300,3,3\r\n50,5,1\r\n")
        << QStringList{"50点 / 1回", "100点 / 1回", "300点 / 1回"};
    QTest::newRow("everything deleted") << three << "" << QByteArray() << QStringList{"", "", ""};
    QTest::newRow("no final line break")
        << QByteArray("7,1,3") << "7,1,3\n8,1,3" << QByteArray("7,1,3\r\n8,1,3")
        << QStringList{"", "", "8点 / 2回"};
    QTest::newRow("UTF-8 mark kept") << QByteArray("\xEF\xBB\xBF"
                                                   "9,1,1\r\n")
                                     << QString()
                                     << QByteArray("\xEF\xBB\xBF"
                                                   "9,1,1\r\n")
                                     << QStringList{"9点 / 1回", "", ""};
    QTest::newRow("level outside 1 to 6 is left out")
        << three << "1,1,7\n2,2,0\n"
        << QByteArray("1,1,7\r\n2,2,0\r\n") << QStringList{"", "", ""};
}

void TestRecordEditor::save()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, edited);
    QFETCH(QByteArray, written);
    QFETCH(QStringList, scoreLabels);

    m_folder->write(QStringLiteral("data/a.csv"), file);
    start();
    main().skil01->setText(QStringLiteral("old"));
    const bool changed = !edited.isNull();
    const auto driver = open([&](QWidget *) {
        if (changed)
            editor().Memo1->setPlainText(edited);
        QTest::mouseClick(editor().Button1, Qt::LeftButton);
    });

    QVERIFY(driver->ran());
    QVERIFY(!driver->stillShown());
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("保存しました")});
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), written);
    QCOMPARE((QStringList{main().skil01->text(), main().skil02->text(), main().skil03->text()}),
             scoreLabels);
    QCOMPARE(mainWindow()->Memo1.text().toUtf8(), QByteArray(written).replace("\xEF\xBB\xBF", ""));
    QCOMPARE(main().ListBox1->entries(), QStringList{QStringLiteral("a")});
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), QByteArray("a\r\n"));
}

void TestRecordEditor::longLineWrapsButStaysOneLine()
{
    const QByteArray longScore = QByteArray(300, '0') + "1";
    m_folder->write(QStringLiteral("data/a.csv"), longScore + ",1,1\r\n");
    start();
    int rows = 0;
    const auto driver = open([&](QWidget *) {
        QTest::qWait(0);
        rows = editor().Memo1->document()->firstBlock().layout()->lineCount();
        QTest::mouseClick(editor().Button1, Qt::LeftButton);
    });
    QVERIFY(driver->ran());
    QVERIFY2(rows > 1, qPrintable(QString::number(rows)));
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), longScore + ",1,1\r\n");
    QCOMPARE(main().skil01->text(), QStringLiteral("1点 / 1回"));
}

void TestRecordEditor::saveFailures_data()
{
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("cause"); // "", "read-only", "folder gone"
    QTest::addColumn<QByteArray>("onDisk");
    QTest::addColumn<QString>("named");

    const QByteArray before("10,1,1\r\n");
    QTest::newRow("third field not a number")
        << "10,1,1\n20,2,x\n"
        << "" << QByteArray("10,1,1\r\n20,2,x\r\n") << "\"x\"";
    QTest::newRow("empty line between records")
        << "10,1,1\n\n20,2,2\n"
        << "" << QByteArray("10,1,1\r\n\r\n20,2,2\r\n") << "\"\"";
    QTest::newRow("two line breaks at the end") << "10,1,1\n\n"
                                                << "" << QByteArray("10,1,1\r\n\r\n") << "\"\"";
    QTest::newRow("record file read-only") << "20,2,2\n"
                                           << "read-only" << before << "a.csv";
    QTest::newRow("data folder gone") << "20,2,2\n"
                                      << "folder gone" << QByteArray("<missing>") << "a.csv";
}

void TestRecordEditor::saveFailures()
{
    QFETCH(QString, edited);
    QFETCH(QString, cause);
    QFETCH(QByteArray, onDisk);
    QFETCH(QString, named);

    m_folder->write(QStringLiteral("data/a.csv"), "10,1,1\r\n");
    start();
    mainWindow()->Memo1.setText(QStringLiteral("kept,0,1"));
    main().skil02->setText(QStringLiteral("old"));

    QByteArray afterFailure;
    QString memoAfterFailure;
    bool shownAfterFailure = false;
    const auto driver = open([&](QWidget *) {
        if (cause == u"read-only")
            m_folder->makeReadOnly(QStringLiteral("data/a.csv"));
        else if (cause == u"folder gone")
            QDir(m_folder->path(QStringLiteral("data"))).removeRecursively();
        editor().Memo1->setPlainText(edited);
        QTest::mouseClick(editor().Button1, Qt::LeftButton);
        afterFailure = m_folder->read(QStringLiteral("data/a.csv"));
        memoAfterFailure = mainWindow()->Memo1.text();
        shownAfterFailure = recordEditor()->isVisible();
        // The user corrects the text, or the file, and saves again.
        if (cause == u"read-only")
            QFile::setPermissions(m_folder->path(QStringLiteral("data/a.csv")),
                                  QFile::ReadOwner | QFile::WriteOwner);
        else if (cause == u"folder gone")
            QDir(m_folder->path(QString())).mkdir(QStringLiteral("data"));
        editor().Memo1->setPlainText(QStringLiteral("30,3,2"));
        QTest::mouseClick(editor().Button1, Qt::LeftButton);
    });

    QVERIFY(driver->ran());
    QVERIFY(shownAfterFailure);
    QCOMPARE(afterFailure, onDisk);
    QCOMPARE(m_dialogs->errors().size(), 1);
    QVERIFY2(m_dialogs->errors().first().contains(named), qPrintable(m_dialogs->errors().first()));
    if (cause.isEmpty())
        QCOMPARE(memoAfterFailure, QString::fromLatin1(onDisk));
    else
        QCOMPARE(memoAfterFailure, QStringLiteral("kept,0,1"));
    // Corrected, the save goes through and closes the editor.
    QVERIFY(!driver->stillShown());
    QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("保存しました")});
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), QByteArray("30,3,2"));
    QCOMPARE(main().skil02->text(), QStringLiteral("30点 / 1回"));
}

void TestRecordEditor::closeWithoutSaving_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("close button") << "button";
    QTest::newRow("Enter on the close button") << "enter";
    QTest::newRow("title-bar close") << "window";
}

void TestRecordEditor::closeWithoutSaving()
{
    QFETCH(QString, how);
    m_folder->write(QStringLiteral("data/a.csv"), "10,1,1\r\n");
    start();
    const auto driver = open([&](QWidget *window) {
        editor().Memo1->setPlainText(QStringLiteral("changed"));
        if (how == u"button") {
            QTest::mouseClick(editor().Button2, Qt::LeftButton);
        } else if (how == u"enter") {
            editor().Button2->setFocus();
            QTest::keyClick(editor().Button2, Qt::Key_Return);
        } else {
            window->close();
        }
    });
    QVERIFY(driver->ran());
    QVERIFY(!driver->stillShown());
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), QByteArray("10,1,1\r\n"));
    QCOMPARE(m_dialogs->boxes.size(), 0);
    QCOMPARE(mainWindow()->Memo1.count(), 0);
    QCOMPARE(editor().Memo1->toPlainText(), QStringLiteral("changed"));

    QString reopened;
    const auto again = open([&](QWidget *) { reopened = editor().Memo1->toPlainText(); });
    QCOMPARE(reopened, QStringLiteral("10,1,1\n"));
}

void TestRecordEditor::keysInTheEditor()
{
    m_folder->write(QStringLiteral("data/a.csv"), "1,1,1");
    start();
    QString text;
    QWidget *afterTab = nullptr;
    const auto driver = open([&](QWidget *window) {
        QTest::keyClick(window, Qt::Key_Escape); // closes nothing
        editor().Memo1->setFocus();
        editor().Memo1->moveCursor(QTextCursor::End);
        QTest::keyClick(editor().Memo1, Qt::Key_Return); // a new line, no button pressed
        QTest::keyClicks(editor().Memo1, QStringLiteral("2,2,2"));
        text = editor().Memo1->toPlainText();
        QTest::keyClick(editor().Memo1, Qt::Key_Tab);
        afterTab = QApplication::focusWidget();
    });
    QVERIFY(driver->stillShown());
    QCOMPARE(text, QStringLiteral("1,1,1\n2,2,2"));
    QCOMPARE(afterTab, editor().Button1);
    QCOMPARE(m_dialogs->boxes.size(), 0);
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), QByteArray("1,1,1"));
}

QTEST_MAIN(TestRecordEditor)
#include "tst_recordeditor.moc"
