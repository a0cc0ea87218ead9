// The program start: the application, its three windows, each created once, and the event loop.

#include "ProgramStart.h"
#include "Unit17.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    program::setUpApplication(app);
    program::createWindows();
    Form17->show();
    const int status = QApplication::exec();
    program::destroyWindows();
    return status;
}
