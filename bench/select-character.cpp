// SPDX-License-Identifier: GPL-3.0-or-later
// select-character FILE: selects a character whose record file is FILE in the real main window
// (offscreen, in a scratch program folder) with a mouse click, and prints the milliseconds from
// the click until ListBox1Click has loaded the file and shown the summary, then the twelve
// label texts in the form zzc-summary prints them.

#include "platform/ProgramPaths.h"
#include "windows/CharacterListBox.h"
#include "windows/ProgramStart.h"
#include "windows/Unit17.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    program::setUpApplication(app);
    if (argc != 2) {
        std::fprintf(stderr, "usage: select-character FILE\n");
        return 2;
    }
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("data"));
    QFile::link(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath(),
                folder.filePath(QStringLiteral("data/bench.csv")));
    QFile listFile(folder.filePath(QStringLiteral("List.ls")));
    if (!listFile.open(QIODevice::WriteOnly) || listFile.write("bench\r\n") != 7)
        return 2;
    listFile.close();
    platform::setProgramFileForTesting(folder.filePath(QStringLiteral("ZorpZorpCounter")));

    program::createWindows();
    Form17->show();
    const auto *list = Form17->findChild<CharacterListBox *>(QStringLiteral("ListBox1"));
    const QPoint entry = list->visualItemRect(list->item(0)).center();

    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry);
    const double ms = double(timer.nsecsElapsed()) / 1e6;

    std::printf("%.1f\n", ms);
    for (int level = 1; level <= 6; ++level) {
        for (const char *row : {"skil", "coin"}) {
            const QString name =
                QStringLiteral("%1%2").arg(QLatin1String(row)).arg(level, 2, 10, QChar(u'0'));
            const auto *label = Form17->findChild<QLabel *>(name);
            std::printf("%s\t%s\n", qPrintable(name), label->text().toUtf8().constData());
        }
    }
    program::destroyWindows();
    return 0;
}
