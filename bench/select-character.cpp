// select-character FILE: selects a character whose record file is FILE in the real main window
// (offscreen, in a scratch program folder) with a mouse click, and prints the milliseconds from
// the click until ListBox1Click has loaded the file and shown the summary, then the twelve
// label texts in the form zzc-summary prints them.

#include "ProgramPaths.h"
#include "Unit17.h"
#include "Unit18.h"
#include "Unit19.h"
#include "ui_Unit17.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: select-character FILE\n");
        return 2;
    }
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("data"));
    QFile::link(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath(),
                folder.filePath(QStringLiteral("data/bench.csv")));
    QFile list(folder.filePath(QStringLiteral("List.ls")));
    if (!list.open(QIODevice::WriteOnly) || list.write("bench\r\n") != 7)
        return 2;
    list.close();
    platform::setProgramFileForTesting(folder.filePath(QStringLiteral("ZorpZorpCounter")));

    Form17 = new TForm17;
    Form10 = new TForm10(Form17);
    Form18 = new TForm18(Form17);
    Form17->show();
    const Ui::TForm17 &ui = *Form17->ui();
    const QPoint entry = ui.ListBox1->visualItemRect(ui.ListBox1->item(0)).center();

    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(ui.ListBox1->viewport(), Qt::LeftButton, {}, entry);
    const double ms = timer.nsecsElapsed() / 1e6;

    std::printf("%.1f\n", ms);
    const QLabel *score[] = {ui.skil01, ui.skil02, ui.skil03, ui.skil04, ui.skil05, ui.skil06};
    const QLabel *coin[] = {ui.coin01, ui.coin02, ui.coin03, ui.coin04, ui.coin05, ui.coin06};
    for (int level = 0; level < 6; ++level) {
        std::printf("skil0%d\t%s\n", level + 1, score[level]->text().toUtf8().constData());
        std::printf("coin0%d\t%s\n", level + 1, coin[level]->text().toUtf8().constData());
    }
    delete Form17;
    return 0;
}
