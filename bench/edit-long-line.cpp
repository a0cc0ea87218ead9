// SPDX-License-Identifier: GPL-3.0-or-later
// edit-long-line FILE: opens a copy of the record file FILE in the real record editor
// (offscreen, in a scratch program folder) as 選択したファイルを開く does, and prints the
// milliseconds from the menu command until the editor has laid out and painted the text, then
// the milliseconds 保存 takes to write it back and update the summary, then "same" or "DIFFERENT"
// for the saved bytes against FILE, then the length of the longest paragraph the editor laid
// out (a long line shown in pieces gives far less than the line).

#include "platform/ProgramPaths.h"
#include "platform/widgets/Dialogs.h"
#include "windows/ProgramStart.h"
#include "windows/RecordTextEdit.h"
#include "windows/Unit17.h"
#include "windows/Unit19.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// The boxes the editor shows (保存しました, or the summary's complaint about a garbage line)
// are answered at once: they are not what is measured.
class SilentDialogs : public platform::DialogHandler
{
public:
    bool show(platform::DialogKind, const QString &) override { return true; }
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    program::setUpApplication(app);
    if (argc != 2) {
        std::fprintf(stderr, "usage: edit-long-line FILE\n");
        return 2;
    }
    const QString original = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("data"));
    const QString recordFile = folder.filePath(QStringLiteral("data/bench.csv"));
    if (!QFile::copy(original, recordFile))
        return 2;
    platform::setProgramFileForTesting(folder.filePath(QStringLiteral("ZorpZorpCounter")));
    SilentDialogs dialogs;
    platform::setDialogHandler(&dialogs);

    program::createWindows();
    Form17->show();
    Form17->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("bench"));
    auto *save = Form10->findChild<QPushButton *>(QStringLiteral("Button1"));

    QElapsedTimer timer;
    double shownMs = -1;
    double savedMs = -1;
    int longest = 0;
    // Runs inside the editor's own modal loop, once it is up.
    QTimer::singleShot(0, [&] {
        // The editor makes its text box the first time it is used, so it is asked for here.
        RecordTextEdit *memo = Form10->textBox();
        memo->viewport()->repaint();
        shownMs = double(timer.nsecsElapsed()) / 1e6;
        using Sci = QsciScintillaBase;
        for (int row = 0; row < memo->lines(); ++row) {
            const long start = memo->SendScintilla(Sci::SCI_POSITIONFROMLINE, row);
            const long end = memo->SendScintilla(Sci::SCI_GETLINEENDPOSITION, row);
            longest =
                std::max(longest, int(memo->SendScintilla(Sci::SCI_COUNTCHARACTERS, start, end)));
        }
        timer.restart();
        QTest::mouseClick(save, Qt::LeftButton);
        savedMs = double(timer.nsecsElapsed()) / 1e6;
        Form10->close();
    });
    timer.start();
    Form17->findChild<QAction *>(QStringLiteral("N2"))->trigger();

    const bool same = readAll(recordFile) == readAll(original);
    std::printf("%.1f\n%.1f\n%s\n%d\n", shownMs, savedMs, same ? "same" : "DIFFERENT", longest);
    program::destroyWindows();
    return same ? 0 : 1;
}
