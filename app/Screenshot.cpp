// tavrin-screenshot: renders the main window with a portfolio after one full refresh,
// through the program's own painting, into a PNG file. It runs without a display
// (offscreen) unless a platform is named in QT_QPA_PLATFORM, and keeps its settings in
// a temporary file so the user's own window placement is left alone.
//   tavrin-screenshot OUT.png [PORTFOLIO.tvn] [WIDTHxHEIGHT]

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>

#include "app/FrameWnd.h"
#include "app/TavrinApp.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "resources/CommandIds.h"
#include "view/TavrinView.h"

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2 || arguments[1].startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: tavrin-screenshot OUT.png [PORTFOLIO.tvn] [WIDTHxHEIGHT]\n");
        return 2;
    }
    QSize size(900, 400);
    if (arguments.size() > 3) {
        const QStringList parts = arguments[3].split(QLatin1Char('x'));
        if (parts.size() == 2)
            size = QSize(parts[0].toInt(), parts[1].toInt());
    }

    QTemporaryDir dir;
    CSettingsStore::SetFile(CString(dir.filePath(QStringLiteral("settings.ini")).toStdString()));
    CMessageBoxScope boxes([](const CString& text, unsigned) {
        std::fprintf(stderr, "tavrin-screenshot: %s\n", text.c_str());
        return IDOK;
    });
    CTavrinApp app(false);
    if (!app.InitInstance(arguments.mid(2, 1)))
        return 1;
    CFrameWnd* frame = app.GetMainWnd();
    frame->setGeometry(40, 40, size.width(), size.height());
    CTavrinView* view = app.GetView();
    if (view->Model().GetItemCount() > 0) {
        view->OnCmdMsg(ID_VIEW_REFRESH);
        QElapsedTimer timer;
        timer.start();
        while (view->Feed().m_nOutstanding > 0 && timer.elapsed() < 15000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (view->Feed().m_nOutstanding > 0)
            std::fprintf(stderr, "tavrin-screenshot: some quotes did not arrive\n");
    }
    view->SelectRow(1);
    view->ReportList()->setFocus();
    QCoreApplication::processEvents();
    const bool saved = frame->grab().save(arguments[1], "PNG");
    // The quotes are not the user's changes: the portfolio file is left as it was.
    app.GetDocument()->SetModifiedFlag(FALSE);
    frame->close();
    if (!saved) {
        std::fprintf(stderr, "tavrin-screenshot: cannot write %s\n", qPrintable(arguments[1]));
        return 1;
    }
    return 0;
}
