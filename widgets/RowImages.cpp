/*
 * Builds the program's icons from the compiled-in image resources, registering the resource file
 * before any icon is read.
 */
#include "widgets/RowImages.h"

#include <QString>

static void InitImagesOnce()
{
    Q_INIT_RESOURCE(images);
}

void InitImageResources()
{
    // A function-local static is initialised once per process, so the resource file is registered
    // only on the first call.
    static const bool done = (InitImagesOnce(), true);
    (void)done;
}

std::vector<QIcon> RowImages()
{
    InitImageResources();
    return { QIcon(QStringLiteral(":/images/row-unchanged.svg")), QIcon(QStringLiteral(":/images/row-down.svg")),
             QIcon(QStringLiteral(":/images/row-up.svg")), QIcon(QStringLiteral(":/images/row-alert.svg")) };
}

QIcon ToolBarImage(const char* name)
{
    InitImageResources();
    // The name fills the file name, so "open" reads tb-open.svg.
    return QIcon(QStringLiteral(":/images/tb-%1.svg").arg(QString::fromLatin1(name)));
}

QIcon AboutPicture()
{
    InitImageResources();
    return QIcon(QStringLiteral(":/images/about.svg"));
}
