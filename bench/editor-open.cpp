// SPDX-License-Identifier: GPL-3.0-or-later
// editor-open FILE: opens a copy of the record file FILE in the real record editor, in a scratch
// program folder, as 選択したファイルを開く does, on the screen the platform gives (Xvfb in
// bench/run-editor-anchor.sh). Prints, one per line: the milliseconds from the menu command
// until the editor's window is exposed and its text box painted; the milliseconds a typed
// character takes, painted, near the start (the median of five); those of Ctrl+End, painted;
// those of a character typed there (median of five); the process's peak memory in KiB, every
// row wrapped; those of Up there; and those of wrapping what was left (see bench/EditorTiming.h).

#include "bench/EditorTiming.h"
#include "platform/ProgramPaths.h"
#include "platform/widgets/Dialogs.h"
#include "windows/ProgramStart.h"
#include "windows/RecordTextEdit.h"
#include "windows/Unit17.h"
#include "windows/Unit19.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>

namespace {

class SilentDialogs : public platform::DialogHandler
{
public:
    bool show(platform::DialogKind, const QString &) override { return true; }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    program::setUpApplication(app);
    if (argc != 2) {
        std::fprintf(stderr, "usage: editor-open FILE\n");
        return 2;
    }
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("data"));
    const QString recordFile = folder.filePath(QStringLiteral("data/bench.csv"));
    if (!QFile::copy(QString::fromLocal8Bit(argv[1]), recordFile))
        return 2;
    platform::setProgramFileForTesting(folder.filePath(QStringLiteral("ZorpZorpCounter")));
    SilentDialogs dialogs;
    platform::setDialogHandler(&dialogs);

    program::createWindows();
    Form17->show();
    if (!QTest::qWaitForWindowExposed(Form17))
        return 2;
    Form17->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("bench"));
    bench::EditorTiming timing(
        Form10, [] { return Form10->textBox(); }, [] { Form10->close(); });
    timing.start();
    Form17->findChild<QAction *>(QStringLiteral("N2"))->trigger();

    const int status = timing.print();
    program::destroyWindows();
    return status;
}
