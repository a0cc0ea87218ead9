// The program start: the application, its three windows, each created once, and the event loop.

#include "Fonts.h"
#include "Unit17.h"
#include "Unit18.h"
#include "Unit19.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("ZorpZorpCounter"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZZC_FILE_VERSION));

    // Every window shows the program's icon, drawn at each size the desktop asks for.
    QIcon icon;
    for (const QFileInfo &file : QDir(QStringLiteral(":/icons")).entryInfoList(QDir::Files))
        icon.addFile(file.filePath());
    QApplication::setWindowIcon(icon);

    // The standard buttons of the message boxes speak the user's language where Qt has it.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTranslator);

    platform::useProgramFonts();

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
