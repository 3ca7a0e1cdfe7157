// tavrin-screenshot: renders the main window with a portfolio after one full refresh,
// through the program's own painting, into a PNG file. With --charts it renders the
// chart window instead, after fetching the portfolio's price charts, a comparison of
// its first two rows and its technical charts into a temporary chart folder, with the
// newest chart image shown. It runs without a display (offscreen) unless a platform is
// named in QT_QPA_PLATFORM, and keeps its settings in a temporary file so the user's
// own window placement is left alone.
//   tavrin-screenshot OUT.png [PORTFOLIO.tvn] [WIDTHxHEIGHT] [--charts]

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>

#include "app/FrameWnd.h"
#include "app/TavrinApp.h"
#include "charts/ChartWindow.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "resources/CommandIds.h"
#include "view/TavrinView.h"

namespace {
// Runs the view's command and waits until every request it queued is answered.
bool RunAndWait(CTavrinView* view, unsigned id)
{
    view->OnCmdMsg(id);
    QElapsedTimer timer;
    timer.start();
    while (view->Feed().m_nOutstanding > 0 && timer.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return view->Feed().m_nOutstanding == 0;
}

// Fetches charts into folder and shows the chart window on it with the newest image
// selected; returns the window, or null when it did not open.
QWidget* ShowCharts(CTavrinApp& app, const QString& folder, QSize size)
{
    CTavrinView* view = app.GetView();
    {
        CTavrinDoc* doc = app.GetDocument();
        CSingleLock lock(doc->m_mutex);
        doc->m_strChartDir = CString(QDir(folder).absolutePath().toStdString() + "/");
    }
    bool answered = RunAndWait(view, ID_REFRESH_GRAPHS);
    if (view->Model().GetItemCount() > 1) {
        view->SelectRow(0);
        view->SelectRow(1);
        answered = RunAndWait(view, ID_COMPARE_CHARTS) && answered;
    }
    answered = RunAndWait(view, ID_GET_ALL_TECH) && answered;
    if (!answered)
        std::fprintf(stderr, "tavrin-screenshot: some charts did not arrive\n");
    view->OnCmdMsg(ID_SHOW_CHARTS);
    CChartWindow* window = view->ChartWindow();
    if (!window)
        return nullptr;
    window->resize(size);
    window->Refresh();
    QTreeWidget* list = window->ChartList();
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        if (list->topLevelItem(row)->text(0).endsWith(QLatin1String(".gif"), Qt::CaseInsensitive)) {
            list->setCurrentItem(list->topLevelItem(row));
            break;
        }
    return window;
}
}

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QStringList arguments = application.arguments();
    const bool charts = arguments.removeAll(QStringLiteral("--charts")) > 0;
    if (arguments.size() < 2 || arguments[1].startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: tavrin-screenshot OUT.png [PORTFOLIO.tvn] [WIDTHxHEIGHT] [--charts]\n");
        return 2;
    }
    QSize size = charts ? QSize(1000, 560) : QSize(900, 400);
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
    QWidget* shown = frame;
    if (charts) {
        const QString folder = dir.filePath(QStringLiteral("charts"));
        QDir().mkpath(folder);
        shown = ShowCharts(app, folder, size);
        if (!shown) {
            std::fprintf(stderr, "tavrin-screenshot: the chart window did not open\n");
            return 1;
        }
    } else if (view->Model().GetItemCount() > 0 && !RunAndWait(view, ID_VIEW_REFRESH)) {
        std::fprintf(stderr, "tavrin-screenshot: some quotes did not arrive\n");
    }
    if (!charts) {
        view->SelectRow(1);
        view->ReportList()->setFocus();
    }
    QCoreApplication::processEvents();
    const bool saved = shown->grab().save(arguments[1], "PNG");
    // The quotes and the chart folder are not the user's changes: the portfolio file is
    // left as it was.
    app.GetDocument()->SetModifiedFlag(FALSE);
    frame->close();
    if (!saved) {
        std::fprintf(stderr, "tavrin-screenshot: cannot write %s\n", qPrintable(arguments[1]));
        return 1;
    }
    return 0;
}
