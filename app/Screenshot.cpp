// tavrin-screenshot: renders the main window with a portfolio after one full refresh,
// through the program's own painting, into a PNG file. With --summary it renders the
// market summary of an exchange once its report is shown; with --charts the chart
// window, after fetching the portfolio's price charts, a comparison of its first two
// rows and its technical charts into a temporary chart folder, with the newest chart
// image shown. It runs without a display (offscreen) unless a platform is named in
// QT_QPA_PLATFORM, and keeps its settings in a temporary file so the user's own window
// placement is left alone.
//   tavrin-screenshot [--summary EXCHANGE | --charts] OUT.png [PORTFOLIO.tvn] [WIDTHxHEIGHT]

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>

#include "app/FrameWnd.h"
#include "app/TavrinApp.h"
#include "app/WindowShot.h"
#include "charts/ui/ChartWindow.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "summary/SummaryRequest.h"
#include "resources/CommandIds.h"
#include "summary/ui/SummaryCommands.h"
#include "view/TavrinView.h"

namespace {
const char kUsage[] =
    "usage: tavrin-screenshot [--summary EXCHANGE | --charts] OUT.png [PORTFOLIO.tvn] [WIDTHxHEIGHT]\n";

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
    // Offscreen, on a screen the size of a desktop's (the platform's own is 800 by 600,
    // and the window keeps inside its screen as it would on any other).
    QTemporaryDir screenDir;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const QString config = screenDir.filePath(QStringLiteral("screen.json"));
        QFile file(config);
        if (file.open(QIODevice::WriteOnly) &&
            file.write(R"({ "screens": [ { "name": "desktop", "x": 0, "y": 0, "width": 2560, "height": 1600,)"
                       R"( "logicalDpi": 96, "dpr": 1 } ] })") > 0 &&
            file.flush())
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
        else
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    // OUT.png, PORTFOLIO.tvn and WIDTHxHEIGHT, in this order, around the options.
    QStringList arguments;
    int summaryKind = -1;
    bool charts = false;
    const QStringList given = application.arguments();
    for (qsizetype i = 1; i < given.size(); ++i) {
        if (given[i] == QLatin1String("--summary") && i + 1 < given.size()) {
            summaryKind = SummaryKindOf(given[++i].toStdString());
            if (summaryKind < 0) {
                std::fprintf(stderr, "tavrin-screenshot: EXCHANGE is one of NYSE, NASDAQ, AMEX\n%s", kUsage);
                return 2;
            }
        } else if (given[i] == QLatin1String("--charts")) {
            charts = true;
        } else if (given[i].startsWith(QLatin1Char('-'))) {
            std::fprintf(stderr, "%s", kUsage);
            return 2;
        } else {
            arguments.push_back(given[i]);
        }
    }
    if (arguments.isEmpty() || (charts && summaryKind >= 0)) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    QSize size = charts ? QSize(1000, 560) : QSize(900, 400);
    if (arguments.size() > 2) {
        const QStringList parts = arguments[2].split(QLatin1Char('x'));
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
    if (!app.InitInstance(arguments.mid(1, 1)))
        return 1;
    CFrameWnd* frame = app.GetMainWnd();
    frame->setGeometry(40, 40, size.width(), size.height());
    CTavrinView* view = app.GetView();
    QWidget* shown = frame;
    bool summaryShown = true;
    if (charts) {
        const QString folder = dir.filePath(QStringLiteral("charts"));
        QDir().mkpath(folder);
        shown = ShowCharts(app, folder, size);
        if (!shown) {
            std::fprintf(stderr, "tavrin-screenshot: the chart window did not open\n");
            return 1;
        }
    } else {
        if (view->Model().GetItemCount() > 0 && !RunAndWait(view, ID_VIEW_REFRESH))
            std::fprintf(stderr, "tavrin-screenshot: some quotes did not arrive\n");
        ShowNextClockTick(view);
        view->SelectRow(1);
        view->ReportList()->setFocus();
        if (summaryKind >= 0) {
            view->Summary().RequestMarketSummary(summaryKind);
            // The summary view has taken the window's place by the time its page is counted.
            WaitUntil([view] { return view->Feed().m_nOutstanding == 0; });
            summaryShown = frame->GetActiveView() != view;
        }
    }
    QCoreApplication::processEvents();
    const bool saved = summaryShown && shown->grab().save(arguments[0], "PNG");
    // The quotes and the chart folder are not the user's changes: the portfolio file is
    // left as it was.
    app.GetDocument()->SetModifiedFlag(FALSE);
    frame->close();
    if (!summaryShown) {
        std::fprintf(stderr, "tavrin-screenshot: no market summary arrived\n");
        return 1;
    }
    if (!saved) {
        std::fprintf(stderr, "tavrin-screenshot: cannot write %s\n", qPrintable(arguments[0]));
        return 1;
    }
    return 0;
}
