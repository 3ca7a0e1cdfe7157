// Times Update Selected in the quotes window: 1,000 rows (unless told), every one
// selected, the command run as the menu runs it, and every reply handled on the
// user-interface thread as the workers hand them over (one page of five quotes each,
// with the window's events processed between replies, as the event loop does). The
// figure is the CPU time of the user-interface thread from the command to the last
// reply painted; the workers are stopped, so nothing else runs on it. Then what opening
// a menu costs over the selection the replies left.
//   bench_update_selected [tickers] [rounds]

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/TavrinApp.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "quotes/ReadMsg.h"
#include "resources/CommandIds.h"
#include "view/TavrinView.h"

namespace {
std::string Symbol(int i)
{
    return "S" + std::to_string(i);
}

// The quote server's page for the symbols of a tag ("A+B+C"), one row each, with prices
// that differ from round to round so that every row really changes.
std::string RowsPage(const std::string& tag, int round)
{
    std::string page = "<HTML><TABLE>";
    std::size_t start = 0;
    for (;;) {
        const std::size_t plus = tag.find('+', start);
        const std::string symbol = tag.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        const std::string last = std::to_string(10 + round) + " " + std::to_string(round % 8) + "/8";
        page += "<TR><TD>" + symbol + "</TD><TD ALIGN=L>n</TD><TD ALIGN=R>t</TD><TD ALIGN=R>" + last +
                "</TD><TD ALIGN=R>40</TD><TD ALIGN=R>9</TD><TD ALIGN=R><FONT COLOR=g>" + (round % 2 ? "+" : "-") +
                "1 1/4</FONT></TD><TD ALIGN=R>12,345</TD></TR>";
        if (plus == std::string::npos)
            break;
        start = plus + 1;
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
    const int tickers = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    QTemporaryDir dir;
    CSettingsStore::SetFile(CString(dir.filePath(QStringLiteral("settings.ini")).toStdString()));
    CMessageBoxScope boxes([](const CString&, unsigned) { return IDOK; });
    CTavrinApp app(false);
    if (!app.InitInstance({}))
        return 1;
    auto* frame = static_cast<CMainFrame*>(app.GetMainWnd());
    CTavrinView* view = app.GetView();
    CTavrinDoc* doc = app.GetDocument();
    view->StopTimer(view->m_nUpdateTimer);
    view->StopTimer(view->m_nClockTimer);
    // The bench hands the replies over itself, on this thread.
    view->Feed().StopWorkers();
    for (int i = 0; i < tickers; ++i)
        doc->m_arrTickers.push_back(std::make_unique<CStkTicker>(Symbol(i).c_str()));
    view->OnRebuildList();
    frame->resize(900, 600);
    QApplication::setActiveWindow(frame);
    view->ReportList()->setFocus();
    QCoreApplication::processEvents();

    std::vector<double> cpu;
    int selectedAfter = 0;
    for (int round = 0; round < rounds; ++round) {
        view->ReportList()->selectAll();
        QCoreApplication::processEvents();
        const double start = ThreadCpuMs();
        frame->OnCommand(ID_UPDATE_SELECTED);
        std::vector<std::unique_ptr<CRequest>> requests;
        {
            CSingleLock lock(doc->m_mutex);
            while (!doc->m_arrRequests.empty()) {
                requests.push_back(std::move(doc->m_arrRequests.front()));
                doc->m_arrRequests.pop_front();
            }
        }
        for (const auto& request : requests) {
            CReadMsg message;
            message.m_strPage = RowsPage(request->m_strTag.str(), round + 1);
            view->Feed().OnWorkerReply(request->m_strTag.c_str(), &message);
            QCoreApplication::processEvents();
        }
        cpu.push_back(ThreadCpuMs() - start);
        if (requests.empty() || doc->m_arrTickers.back()->m_strLastUpdated.IsEmpty()) {
            std::fprintf(stderr, "bench_update_selected: the replies were not applied\n");
            return 1;
        }
        selectedAfter = view->GetSelectedCount();
    }
    // What opening a menu costs afterwards: every command's state, over the selection
    // the replies left.
    const double menuStart = ThreadCpuMs();
    constexpr int kMenus = 20;
    for (int i = 0; i < kMenus; ++i)
        frame->UpdateCommandUI();
    const double menu = (ThreadCpuMs() - menuStart) / kMenus;
    std::printf("tickers %d, rounds %d (median)\n", tickers, rounds);
    std::printf("update selected, every row: %8.1f ms of CPU  (goal: under 200 ms at 1,000)\n", Median(cpu));
    std::printf("rows still selected after:  %8d\n", selectedAfter);
    std::printf("a menu's command states:    %8.2f ms of CPU\n", menu);
    doc->SetModifiedFlag(FALSE);
    frame->close();
    return 0;
}
