// SPDX-License-Identifier: GPL-3.0-or-later
// qscintilla-viewer FILE: the record editor's yardstick. Reads and decodes the record file as
// the program does, turns CR LF into LF in one pass, and shows the text in a bare QScintilla
// editor without wrapping, in a window of the editor's size. Prints the same lines as
// editor-open: milliseconds to the window exposed and painted, a typed character near the
// start, Ctrl+End, a character typed there, the peak memory in KiB, Up there, and the rest of
// wrapping (none here).

#include "bench/EditorTiming.h"
#include "platform/TextFile.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>

#include <cstdio>

namespace {

QString withLineFeeds(const QString &text)
{
    QString out(text.size(), Qt::Uninitialized);
    const QChar *in = text.constData();
    QChar *to = out.data();
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        if (in[i] == u'\r') {
            *to++ = u'\n';
            if (i + 1 < n && in[i + 1] == u'\n')
                ++i;
        } else {
            *to++ = in[i];
        }
    }
    out.truncate(to - out.constData());
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qscintilla-viewer FILE\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QWidget window;
    window.resize(559, 379);
    auto *view = new QsciScintilla(&window);
    view->setGeometry(8, 8, 377, 360);
    view->setUtf8(true);
    view->setWrapMode(QsciScintilla::WrapNone);
    bench::EditorTiming timing(
        &window, [view] { return view; }, [&app] { app.quit(); });
    timing.start();
    view->setText(withLineFeeds(platform::readTextFile(path).text));
    window.show();
    app.exec();

    return timing.print();
}
