// The program start: the application, its three windows, each created once, and the event loop.

#include "Unit17.h"
#include "Unit18.h"
#include "Unit19.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("ZorpZorpCounter"));

    // The standard buttons of the message boxes speak the user's language where Qt has it.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTranslator);

    // The windows ask for Tahoma; where it is missing, a font that also draws Japanese.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans")});

    Form17 = new TForm17;
    Form10 = new TForm10(Form17);
    Form18 = new TForm18(Form17);
    Form17->show();
    const int status = QApplication::exec();
    delete Form17; // and with it the two forms it parents
    Form17 = nullptr;
    Form10 = nullptr;
    Form18 = nullptr;
    return status;
}
