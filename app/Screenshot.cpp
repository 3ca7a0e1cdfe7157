// tavrin-screenshot: renders the main window with a portfolio after one full refresh,
// through the program's own painting, into a PNG file; with --summary, the market
// summary of an exchange once its report is shown. It runs without a display
// (offscreen) unless a platform is named in QT_QPA_PLATFORM, and keeps its settings in
// a temporary file so the user's own window placement is left alone.
//   tavrin-screenshot [--summary EXCHANGE] OUT.png [PORTFOLIO.tvn] [WIDTHxHEIGHT]

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>

#include "app/FrameWnd.h"
#include "app/TavrinApp.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "quotes/SummaryRequest.h"
#include "resources/CommandIds.h"
#include "view/TavrinView.h"

namespace {
const char kUsage[] = "usage: tavrin-screenshot [--summary EXCHANGE] OUT.png [PORTFOLIO.tvn] [WIDTHxHEIGHT]\n";

// Runs the event loop until done() holds or 15 seconds have passed; returns done().
template <class Done>
bool WaitUntil(Done done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}
}

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // OUT.png, PORTFOLIO.tvn and WIDTHxHEIGHT, in this order, around the options.
    QStringList arguments;
    int summaryKind = -1;
    const QStringList given = application.arguments();
    for (qsizetype i = 1; i < given.size(); ++i) {
        if (given[i] == QLatin1String("--summary") && i + 1 < given.size()) {
            summaryKind = SummaryKindOf(given[++i].toStdString());
            if (summaryKind < 0) {
                std::fprintf(stderr, "tavrin-screenshot: EXCHANGE is one of NYSE, NASDAQ, AMEX\n%s", kUsage);
                return 2;
            }
        } else if (given[i].startsWith(QLatin1Char('-'))) {
            std::fprintf(stderr, "%s", kUsage);
            return 2;
        } else {
            arguments.push_back(given[i]);
        }
    }
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    QSize size(900, 400);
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
    if (view->Model().GetItemCount() > 0) {
        view->OnCmdMsg(ID_VIEW_REFRESH);
        if (!WaitUntil([view] { return view->Feed().m_nOutstanding == 0; }))
            std::fprintf(stderr, "tavrin-screenshot: some quotes did not arrive\n");
    }
    view->SelectRow(1);
    view->ReportList()->setFocus();
    bool summaryShown = true;
    if (summaryKind >= 0) {
        view->RequestMarketSummary(summaryKind);
        // The summary view has taken the window's place by the time its page is counted.
        WaitUntil([view] { return view->Feed().m_nOutstanding == 0; });
        summaryShown = frame->GetActiveView() != view;
    }
    QCoreApplication::processEvents();
    const bool saved = summaryShown && frame->grab().save(arguments[0], "PNG");
    // The quotes are not the user's changes: the portfolio file is left as it was.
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
