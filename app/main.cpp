// tavrin: the desktop portfolio ticker.

#include <QApplication>
#include <QDesktopServices>

#include "app/CommandLine.h"
#include "app/TavrinApp.h"
#include "platform/OpenExternal.h"

int main(int argc, char* argv[])
{
    // Before QApplication, which needs a display.
    if (const auto status = HandleInfoOptions(argc, argv))
        return *status;
    QApplication application(argc, argv);
    // Chart pages open in the user's web browser, folders in the file manager.
    SetOpenExternalHandler([](const QUrl& url) { return QDesktopServices::openUrl(url); });
    CTavrinApp app;
    if (!app.InitInstance(application.arguments().mid(1)))
        return 1;
    return application.exec();
}
