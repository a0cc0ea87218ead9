// SPDX-License-Identifier: GPL-3.0-or-later
// The record editor's text box as a module of its own, loaded the first time the editor is
// used, in a program that does not link it: a module that is missing, is no library or is
// another library is refused with its file and the reason; the editor without its module says
// why and does not open; the real module's box shows a record file's text and gives it back as
// the file holds it, also as the editor's Memo1.

#include "UnusableModules.h"
#include "platform/Failure.h"
#include "records/CharacterBook.h"
#include "records/RecordText.h"
#include "windows/RecordTextBoxDoor.h"
#include "windows/Unit19.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

class TestEditorModule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void unusableModuleIsRefused_data();
    void unusableModuleIsRefused();
    void editorWithoutItsModuleDoesNotOpen();
    void moduleMakesTheTextBox();

private:
    QTemporaryDir m_folder;
    QWidget m_mainWindow;
    records::CharacterBook m_book;
};

void TestEditorModule::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // The module is found beside the program, never in the working folder.
    QCOMPARE(
        recordEditorModulePath(),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zzc-editor.so")));
}

void TestEditorModule::unusableModuleIsRefused_data()
{
    addUnusableModules(QStringLiteral("zzc-editor.so"), QStringLiteral("記録の編集"));
}

void TestEditorModule::unusableModuleIsRefused()
{
    checkUnusableModuleRefused(m_folder, QStringLiteral("記録の編集"), [this](const QString &path) {
        loadRecordTextBox(&m_mainWindow, path);
    });
}

void TestEditorModule::editorWithoutItsModuleDoesNotOpen()
{
    // No module beside this program: the menu entry's handler shows the failure, and the
    // editor has neither shown nor made a box.
    TForm10 editor(m_book, &m_mainWindow);
    // Should the editor open all the same, it is closed again.
    QTimer::singleShot(0, &editor, &TForm10::close);
    const QString module = QDir::toNativeSeparators(recordEditorModulePath());
    try {
        editor.edit(QStringLiteral("ソラ"),
                    records::RecordText(QStringLiteral("120000,3000,4\r\n")));
        QFAIL("the editor opened without its module");
    } catch (const platform::Failure &failure) {
        QCOMPARE(failure.message(),
                 QStringLiteral("記録の編集のモジュール \"%1\" を読み込めません。"
                                "ファイルまたはフォルダーが存在しません。")
                     .arg(module));
    }
    QVERIFY(!editor.isVisible());
    QVERIFY(!editor.findChild<QAbstractScrollArea *>(QStringLiteral("Memo1")));
}

void TestEditorModule::moduleMakesTheTextBox()
{
    QWidget window;
    std::unique_ptr<RecordTextBox> box;
    try {
        box = loadRecordTextBox(&window, QStringLiteral(ZZC_MODULE_FILE));
    } catch (const platform::Failure &failure) {
        QFAIL(qPrintable(failure.message()));
    }
    QVERIFY(box->widget()->inherits("RecordTextEdit"));
    QCOMPARE(box->widget()->parent(), &window);
    box->setFileText(QStringLiteral("120000,3000,4\r\n98000,-200,2\r\n"));
    QCOMPARE(box->fileText(), QStringLiteral("120000,3000,4\n98000,-200,2\n"));

    // Once loaded, the module answers every later call, wherever it was looked for: the
    // editor makes its box from it.
    QVERIFY(loadRecordTextBox(&window, m_folder.filePath(QStringLiteral("none.so"))));
    TForm10 editor(m_book, &m_mainWindow);
    editor.setEditorText(records::RecordText(QStringLiteral("120000,3000,4\r\n")));
    QAbstractScrollArea *memo = editor.findChild<QAbstractScrollArea *>(QStringLiteral("Memo1"));
    QVERIFY(memo);
    QVERIFY(memo->inherits("RecordTextEdit"));
}

QTEST_MAIN(TestEditorModule)
#include "tst_editormodule.moc"
