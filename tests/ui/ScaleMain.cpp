// The window tests at twice the scale on a 1400 by 900 screen, which the program sees
// as 700 by 450: the offscreen platform is given that screen in a file of its own.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    if (FILE* file = std::fopen(config.toLocal8Bit().constData(), "w")) {
        std::fputs("{ \"screens\": [ { \"name\": \"scaled\", \"x\": 0, \"y\": 0, \"width\": 1400, \"height\": 900,"
                   " \"logicalDpi\": 96, \"dpr\": 1 } ] }\n",
                   file);
        std::fclose(file);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
