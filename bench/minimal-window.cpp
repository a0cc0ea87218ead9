// SPDX-License-Identifier: GPL-3.0-or-later
// The anchor of the start-up benchmark: the least a Qt Widgets program does to show a window
// like the main window. One window of the main window's size with a Japanese label, an edit box
// and a list of the names in the file given (UTF-8, one a line), in the toolkit's own font.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(601, 323);
    auto *label = new QLabel(QStringLiteral("キャラクター"), &window);
    label->move(8, 13);
    label->adjustSize();
    (new QLineEdit(&window))->setGeometry(8, 32, 221, 21);
    auto *list = new QListWidget(&window);
    list->setGeometry(426, 8, 167, 265);
    QFile names(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    if (names.open(QIODevice::ReadOnly))
        list->addItems(QString::fromUtf8(names.readAll()).split(u'\n', Qt::SkipEmptyParts));
    window.show();
    return QApplication::exec();
}
