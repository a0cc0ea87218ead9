// SPDX-License-Identifier: GPL-3.0-or-later
// The baselines of the start-up benchmark: a Qt Widgets program showing one empty window of the
// main window's size and, built with WITH_TEXT, the same window holding one edit box and one
// Japanese label in the program's font, which is what it takes to set up the font system.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(601, 323);
#ifdef WITH_TEXT
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
                                QStringLiteral("Noto Sans")});
    window.setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto *label = new QLabel(QStringLiteral("キャラクター"), &window);
    label->move(8, 13);
    label->adjustSize();
    (new QLineEdit(&window))->setGeometry(8, 32, 221, 21);
#endif
    window.show();
    return QApplication::exec();
}
