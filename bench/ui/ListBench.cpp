// Times the quotes window with a large portfolio (10,000 tickers unless told): rebuilding
// the list, handling the replies of a full refresh (pages of five symbols each, read and
// applied, every row rewritten), as the window does on the user-interface thread,
// sorting by each column (a click on its title), selecting every row, the command
// states of a menu and the context menu opened with every row selected, and deleting
// every row at once (all selected, Delete). Work that the window does on its own thread
// is timed in CPU time of that thread, so that other programs on the machine do not
// swamp it.
//   bench_ui [tickers] [rounds]

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMenu>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/TavrinApp.h"
#include "view/TavrinView.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "quotes/ReadMsg.h"

namespace {
std::string Symbol(int i)
{
    return "S" + std::to_string(i);
}

// A page with one row per symbol, in the quote server's row form, with prices and
// volumes that differ from row to row so that sorting has work to do.
std::string RowsPage(int first, int end)
{
    std::string page = "<HTML><TABLE>";
    for (int i = first; i < end; ++i) {
        const int spread = i * 7919 % 1000;
        const std::string last = std::to_string(10 + spread % 200) + " " + std::to_string(spread % 8) + "/8";
        const std::string change = (spread % 3 ? "+" : "-") + std::to_string(spread % 5) + " 1/4";
        const std::string volume = std::to_string(1 + spread) + "," + std::to_string(100 + spread % 900);
        page += "<TR><TD>" + Symbol(i) + "</TD><TD ALIGN=L>n</TD><TD ALIGN=R>t</TD><TD ALIGN=R>" + last +
                "</TD><TD ALIGN=R>" + std::to_string(1 + spread % 50) + "</TD><TD ALIGN=R>" +
                std::to_string(spread % 40) + "</TD><TD ALIGN=R><FONT COLOR=g>" + change + "</FONT></TD><TD ALIGN=R>" +
                volume + "</TD></TR>";
    }
    return page + "</TABLE></HTML>";
}

double ThreadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int tickers = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    QTemporaryDir dir;
    CSettingsStore::SetFile(CString(dir.filePath(QStringLiteral("settings.ini")).toStdString()));
    CMessageBoxScope boxes([](const CString&, unsigned) { return IDOK; });
    CTavrinApp app(false);
    if (!app.InitInstance({}))
        return 1;
    CTavrinView* view = app.GetView();
    CTavrinDoc* doc = app.GetDocument();
    auto* frame = static_cast<CMainFrame*>(app.GetMainWnd());
    view->StopTimer(view->m_nUpdateTimer);
    view->StopTimer(view->m_nClockTimer);
    view->Feed().StopWorkers();
    for (int i = 0; i < tickers; ++i)
        doc->m_arrTickers.push_back(std::make_unique<CStkTicker>(Symbol(i).c_str()));

    // The pages of one full refresh, built before timing.
    std::vector<std::pair<std::string, std::string>> replies;
    for (int first = 0; first < tickers; first += 5) {
        std::string tag;
        for (int i = first; i < std::min(first + 5, tickers); ++i)
            tag += (tag.empty() ? "" : "+") + Symbol(i);
        replies.emplace_back(tag, RowsPage(first, std::min(first + 5, tickers)));
    }

    std::vector<double> rebuild;
    std::vector<double> apply;
    std::vector<double> applyCpu;
    std::vector<double> selectAll;
    std::vector<double> commandUpdate;
    std::vector<double> contextMenu;
    std::vector<std::vector<double>> sorting(CTavrinView::kColumns);
    std::vector<double> removal;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        view->OnRebuildList();
        QCoreApplication::processEvents();
        rebuild.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);

        CQuoteFeed& feed = view->Feed();
        feed.m_nOutstanding = static_cast<int>(replies.size());
        timer.restart();
        const double applyStart = ThreadCpuMs();
        for (auto& [tag, page] : replies) {
            CReadMsg message;
            message.m_strPage = page;
            feed.OnWorkerReply(tag.c_str(), &message);
        }
        QCoreApplication::processEvents();
        apply.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        applyCpu.push_back(ThreadCpuMs() - applyStart);
        if (doc->m_arrTickers.back()->m_strLastUpdated.IsEmpty()) {
            std::fprintf(stderr, "bench_ui: the replies were not applied\n");
            return 1;
        }

        for (int column = 0; column < CTavrinView::kColumns; ++column) {
            timer.restart();
            emit view->ReportList()->header()->sectionClicked(column);
            QCoreApplication::processEvents();
            sorting[static_cast<std::size_t>(column)].push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }

        double start = ThreadCpuMs();
        view->ReportList()->selectAll();
        QCoreApplication::processEvents();
        selectAll.push_back(ThreadCpuMs() - start);
        if (view->GetSelectedCount() != tickers) {
            std::fprintf(stderr, "bench_ui: not every row was selected\n");
            return 1;
        }
        start = ThreadCpuMs();
        frame->UpdateCommandUI();
        commandUpdate.push_back(ThreadCpuMs() - start);
        start = ThreadCpuMs();
        delete frame->BuildContextMenu();
        contextMenu.push_back(ThreadCpuMs() - start);

        // Delete every row, then put the tickers back for the next round (not timed).
        timer.restart();
        view->DeleteSelectedTickers();
        QCoreApplication::processEvents();
        removal.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (!doc->m_arrTickers.empty() || view->Model().GetItemCount() != 0) {
            std::fprintf(stderr, "bench_ui: the rows were not deleted\n");
            return 1;
        }
        for (int i = 0; i < tickers; ++i)
            doc->m_arrTickers.push_back(std::make_unique<CStkTicker>(Symbol(i).c_str()));
    }
    std::printf("tickers %d, rounds %d (median)\n", tickers, rounds);
    std::printf("rebuild list:            %8.1f ms  (goal: under 150 ms at 100,000)\n", Median(rebuild));
    std::printf(
        "apply a full refresh:    %8.1f ms, %.1f ms of CPU  (%zu pages of up to 5 quotes; goal: under 100 ms of CPU at 100,000)\n",
        Median(apply), Median(applyCpu), replies.size());
    double slowestSort = 0;
    std::printf("sort by column:         ");
    for (const std::vector<double>& column : sorting) {
        std::printf(" %.1f", Median(column));
        slowestSort = std::max(slowestSort, Median(column));
    }
    std::printf(" ms\nsort, slowest column:    %8.1f ms  (goal: under 150 ms at 100,000)\n", slowestSort);
    std::printf("select all:              %8.1f ms of CPU  (goal: under 20 ms at 100,000)\n", Median(selectAll));
    std::printf("command update, all selected: %5.1f ms of CPU  (goal: under 20 ms at 100,000)\n",
                Median(commandUpdate));
    std::printf("context menu, all selected:   %5.1f ms of CPU  (goal: under 20 ms at 100,000)\n", Median(contextMenu));
    std::printf("delete every row:        %8.1f ms  (goal: under 300 ms at 100,000)\n", Median(removal));
    app.GetMainWnd()->close();
    return 0;
}
