// tavrin: the desktop portfolio ticker.

#include <QApplication>

#include "app/CommandLine.h"
#include "app/TavrinApp.h"

int main(int argc, char* argv[])
{
    // Before QApplication, which needs a display.
    if (const auto status = HandleInfoOptions(argc, argv))
        return *status;
    QApplication application(argc, argv);
    CTavrinApp app;
    if (!app.InitInstance(application.arguments().mid(1)))
        return 1;
    return application.exec();
}
