// Opens and saves a portfolio of 10,000 tickers with ten trades each (or as many as
// told), next to the fastest way to get the same bytes (one read(2) of the cached file
// into a buffer of its size) and a write of them with fdatasync, and prints both figures
// and their ratio; then the memory the open portfolio holds per ticker.
//   bench_document [tickers] [trades per ticker] [rounds]

#include <chrono>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <QTemporaryDir>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include "document/TavrinDoc.h"
#include "platform/MessageBox.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Fill(CTavrinDoc& doc, int tickers, int trades)
{
    for (int i = 0; i < tickers; ++i) {
        auto ticker = std::make_unique<CStkTicker>(("S" + std::to_string(i)).c_str());
        ticker->m_strLast = "112 3/8";
        ticker->m_strChange = "+1 1/4";
        ticker->m_strVolume = "6,200,100";
        ticker->m_strHigh = "113";
        ticker->m_strLow = "110 7/8";
        ticker->m_strLastUpdated = "Wed Dec 16 10:15:00 2026";
        for (int k = 0; k < trades; ++k) {
            auto trade = std::make_unique<CTradeInf>();
            trade->m_strDate = "12/16/26";
            trade->m_strPrice = "112 1/2";
            trade->m_strShares = "100";
            trade->m_strCommission = "9.95";
            trade->m_strAmount = "$11259.95";
            trade->m_nBuySell = k % 2;
            ticker->m_arrTrades.push_back(std::move(trade));
        }
        doc.m_arrTickers.push_back(std::move(ticker));
    }
}

template <class F>
double Best(int rounds, F&& work)
{
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        auto start = Clock::now();
        work();
        best = std::min(best, MillisecondsSince(start));
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    const int tickers = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int trades = argc > 2 ? std::max(0, std::atoi(argv[2])) : 10;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    // Freed memory stays with the process between rounds. Left to itself, glibc returns
    // it to the system or not depending on the sizes of earlier large frees, so that the
    // rounds of one build fault hundreds of megabytes in again and those of another do
    // not: at 100,000 tickers that swung the figures fourfold between builds.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    CMessageBoxScope quiet([](const CString& text, unsigned) {
        std::fprintf(stderr, "unexpected message: %s\n", text.c_str());
        return IDOK;
    });
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/big.tvn").toStdString();
    const std::string plainPath = (dir.path() + "/plain.bin").toStdString();

    CTavrinDoc doc;
    Fill(doc, tickers, trades);

    double save = Best(rounds, [&] { doc.OnSaveDocument(path.c_str()); });
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    // The heap an open portfolio holds, its records and their texts, taken by malloc's own
    // count (every block comes from the heap here, see M_MMAP_THRESHOLD above). It is
    // taken before any other portfolio was opened and closed, while the records' pools
    // have no free blocks to lend. While the file is read its bytes are held too.
    std::size_t held = 0;
    {
        const std::size_t before = mallinfo2().uordblks;
        CTavrinDoc loaded;
        loaded.OnOpenDocument(path.c_str());
        held = mallinfo2().uordblks - before;
    }

    double plainWrite = Best(rounds, [&] {
        std::ofstream out(plainPath, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    });
    double plainDurableWrite = Best(rounds, [&] {
        int fd = ::open(plainPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            std::abort();
        ::fdatasync(fd);
        ::close(fd);
    });
    // Opening and closing are timed apart: closing (freeing the records) is not part of
    // reading the file, and a program that opens a portfolio pays it only when it closes.
    double open = 1e300;
    double close = 1e300;
    for (int i = 0; i < rounds; ++i) {
        auto loaded = std::make_unique<CTavrinDoc>();
        const auto start = Clock::now();
        loaded->OnOpenDocument(path.c_str());
        open = std::min(open, MillisecondsSince(start));
        if (loaded->m_arrTickers.size() != static_cast<std::size_t>(tickers))
            std::abort();
        const auto closing = Clock::now();
        loaded.reset();
        close = std::min(close, MillisecondsSince(closing));
    }
    double plainRead = Best(rounds, [&] {
        std::ifstream file(plainPath, std::ios::binary);
        std::string copy((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (copy.size() != bytes.size())
            std::abort();
    });
    // The bytes alone: one read(2) into a buffer of the file's size.
    double rawRead = Best(rounds, [&] {
        std::string copy(bytes.size(), '\0');
        const int fd = ::open(plainPath.c_str(), O_RDONLY);
        if (fd < 0 || ::read(fd, copy.data(), copy.size()) != static_cast<ssize_t>(copy.size()))
            std::abort();
        ::close(fd);
    });

    double serialize = Best(rounds, [&] {
        CArchive ar;
        doc.Serialize(ar);
    });
    std::printf("portfolio: %d tickers, %lld trades, %zu bytes (best of %d)\n", tickers,
                static_cast<long long>(tickers) * trades, bytes.size(), rounds);
    std::printf("open:  %8.1f ms   raw read(2): %8.1f ms   ratio %.1f  (goal: 5 at most)\n", open, rawRead,
                open / rawRead);
    std::printf("open:  %8.1f ms   istream read: %7.1f ms   ratio %.1f\n", open, plainRead, open / plainRead);
    std::printf("close: %8.1f ms   (open and close: %.1f ms, ratio %.1f)\n", close, open + close,
                (open + close) / rawRead);
    std::printf("save:  %8.1f ms   plain write: %8.1f ms   ratio %.1f\n", save, plainWrite, save / plainWrite);
    std::printf(
        "save:  %8.1f ms   plain write with fdatasync (a save waits for the disk): %8.1f ms   ratio %.1f  (goal: 3 at most)\n",
        save, plainDurableWrite, save / plainDurableWrite);
    std::printf("of the save, building the bytes in memory: %.1f ms\n", serialize);
    std::printf(
        "memory: %.0f bytes per ticker held by the open portfolio, %.0f while opening (with the file's bytes)\n",
        static_cast<double>(held) / tickers, static_cast<double>(held + bytes.size()) / tickers);
    return 0;
}
