// tavrin: the desktop portfolio ticker.

#include <QApplication>

#include "app/TavrinApp.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    CTavrinApp app;
    if (!app.InitInstance(application.arguments().mid(1)))
        return 1;
    return application.exec();
}
