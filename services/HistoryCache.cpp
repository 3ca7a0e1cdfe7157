/*
 * Keeps one CSV file of daily bars for each symbol on disk. Save writes four header records
 * (symbol, name, listing, from) and then one line for each bar. Load reads them back and returns
 * nothing for any file it cannot read whole. An empty folder turns both into no-ops. Save writes a
 * temporary file named with the process id and renames it over the old one, so a reader sees
 * either the old file or the new one. A failure is logged once, until a later save succeeds.
 */
#include "services/HistoryCache.h"

#include "services/Csv.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// A symbol as a file name: letters, digits, '-', '^', '=' and '_' as they are, any
// other byte (a dot too, so no name is "." or "..") as %XX.
std::string FileNameOf(const std::string& symbol)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string name;
    for (const char ch : symbol) {
        const auto c = static_cast<unsigned char>(ch);
        // Any byte outside the kept set is hex-escaped; for example, "BRK.B" becomes
        // "BRK%2EB.csv". Because '%' itself is escaped, two symbols never share a file name.
        if (std::isalnum(c) || c == '-' || c == '^' || c == '=' || c == '_') {
            name += ch;
        } else {
            name += '%';
            name += kHex[c >> 4];
            name += kHex[c & 15];
        }
    }
    return name + ".csv";
}

std::string DateText(int day)
{
    const SDate d = CivilFromDays(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.m_nYear, d.m_nMonth, d.m_nDay);
    return text;
}

// Accepts exactly YYYY-MM-DD. sscanf must fill three fields and never reach the trailing %c, so
// "2016-01-04x" fails. The month and day are only checked against 1..12 and 1..31.
std::optional<int> DayOf(const std::string& text)
{
    SDate d;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &d.m_nYear, &d.m_nMonth, &d.m_nDay, &tail) != 3 || d.m_nMonth < 1 ||
        d.m_nMonth > 12 || d.m_nDay < 1 || d.m_nDay > 31)
        return std::nullopt;
    return DaysFromCivil(d);
}

// The whole text must be a number from 0 to 1e12. !(value >= 0) also rejects NaN, and an empty
// text is refused.
std::optional<double> NumberOf(const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(value >= 0) || value > 1e12)
        return std::nullopt;
    return value;
}

// CSV quoting doubles each double quote, so A"B is written as "A""B".
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// Creates each prefix of the path in turn. For /home/u/.cache/tavrin it tries /home, /home/u,
// /home/u/.cache and then the whole path. Folders that already exist are accepted, and new ones
// are made 0700.
bool MakeFolders(const std::string& path)
{
    std::string part;
    std::size_t at = 0;
    while (at != std::string::npos) {
        at = path.find('/', at + 1);
        part = path.substr(0, at);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

} // namespace

// Only absolute values of XDG_CACHE_HOME or HOME are used. An empty result leaves the cache in
// memory only.
std::string UserCacheFolder()
{
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/')
        return std::string(cache) + "/tavrin";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.cache/tavrin";
    return {};
}

CHistoryCache::CHistoryCache(std::string folder, std::ostream& log)
    : m_strFolder(std::move(folder))
    , m_log(log)
{
}

std::string CHistoryCache::PathOf(const std::string& symbol) const
{
    return m_strFolder + "/" + FileNameOf(symbol);
}

std::optional<SCachedHistory> CHistoryCache::Load(const std::string& symbol) const
{
    if (m_strFolder.empty())
        return std::nullopt;
    const std::string path = PathOf(symbol);
    struct stat info { };
    // Only a regular file is read, and its modification time becomes m_written below.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof())
        return std::nullopt;

    SCachedHistory history;
    history.m_written =
        std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
    bool haveSymbol = false;
    bool haveFrom = false;
    const std::string content = text.str();
    CCsvReader reader(content);
    SCsvRecord record;
    std::string error;
    // Records with two fields are headers and records with six are bars. Any other field count, a
    // bad date or number, or a day not after the one before rejects the whole file.
    while (reader.Next(record, error)) {
        const auto& f = record.m_fields;
        if (f.size() == 2) {
            if (f[0] == "symbol") {
                // A file whose symbol record differs from the symbol asked for is not used.
                if (f[1] != symbol)
                    return std::nullopt;
                haveSymbol = true;
                history.m_instrument.m_strSymbol = f[1];
            } else if (f[0] == "name") {
                history.m_instrument.m_strName = f[1];
            } else if (f[0] == "listing") {
                // A listing name that matches none of these leaves the instrument's default
                // listing.
                for (EListing l : { EListing::NYSE, EListing::NASDAQ, EListing::AMEX, EListing::Unlisted,
                                    EListing::Fund, EListing::Index })
                    if (f[1] == ListingName(l))
                        history.m_instrument.m_listing = l;
            } else if (f[0] == "from") {
                const auto day = DayOf(f[1]);
                if (!day)
                    return std::nullopt;
                history.m_nFrom = *day;
                haveFrom = true;
            }
            continue;
        }
        if (f.size() != 6)
            return std::nullopt;
        SBar bar;
        const auto day = DayOf(f[0]);
        const auto open = NumberOf(f[1]);
        const auto high = NumberOf(f[2]);
        const auto low = NumberOf(f[3]);
        const auto close = NumberOf(f[4]);
        const auto volume = NumberOf(f[5]);
        if (!day || !open || !high || !low || !close || !volume)
            return std::nullopt;
        if (!history.m_bars.empty() && history.m_bars.back().m_nDay >= *day)
            return std::nullopt;
        bar.m_nDay = *day;
        bar.m_dOpen = *open;
        bar.m_dHigh = *high;
        bar.m_dLow = *low;
        bar.m_dClose = *close;
        // The volume was already checked to lie within 0..1e12, so it fits in a long long.
        bar.m_nVolume = static_cast<long long>(*volume);
        history.m_bars.push_back(bar);
    }
    // A CSV syntax error, or a file without a symbol or from record, counts the same as no file.
    if (!error.empty() || !haveSymbol || !haveFrom)
        return std::nullopt;
    return history;
}

void CHistoryCache::Save(const std::string& symbol, const SCachedHistory& history)
{
    if (m_strFolder.empty())
        return;
    std::string text;
    // Reserves room for the header plus about 56 bytes for each bar line.
    text.reserve(64 + history.m_bars.size() * 56);
    text += "symbol," + Quoted(symbol) + "\n";
    text += "name," + Quoted(history.m_instrument.m_strName) + "\n";
    text += "listing," + std::string(ListingName(history.m_instrument.m_listing)) + "\n";
    text += "from," + DateText(history.m_nFrom) + "\n";
    char line[160];
    for (const SBar& bar : history.m_bars) {
        std::snprintf(line, sizeof line, "%s,%.10g,%.10g,%.10g,%.10g,%lld\n", DateText(bar.m_nDay).c_str(), bar.m_dOpen,
                      bar.m_dHigh, bar.m_dLow, bar.m_dClose, bar.m_nVolume);
        text += line;
    }

    const std::string path = PathOf(symbol);
    // The temporary name is, for example, IBM.csv.4321.new. The process id keeps two processes
    // from writing the same temporary file.
    const std::string temporary = path + "." + std::to_string(getpid()) + ".new";
    // On any failure, errno's text is taken first, because unlink may change errno. The temporary
    // file is then removed, and only the first failure in a row is logged.
    const auto fail = [&](const char* what) {
        const std::string reason = std::strerror(errno);
        unlink(temporary.c_str());
        if (!m_bFailed) {
            m_bFailed = true;
            m_log << ("tavrin-services: cannot " + std::string(what) + " the history cache in " + m_strFolder + ": " +
                      reason + "; keeping histories in memory only\n")
                  << std::flush;
        }
    };
    if (!MakeFolders(m_strFolder))
        return fail("make");
    // O_NOFOLLOW refuses a symbolic link at the temporary path, and mode 0600 keeps the file
    // readable by the owner only.
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return fail("write");
    std::size_t written = 0;
    // write may take only part of the text, so the loop continues from where it stopped and
    // retries on EINTR.
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            close(fd);
            return fail("write");
        }
        written += static_cast<std::size_t>(n);
    }
    // The result of close is checked too, since a write error can first show up there.
    if (close(fd) != 0)
        return fail("write");
    if (rename(temporary.c_str(), path.c_str()) != 0)
        return fail("write");
    // A successful save re-arms the one-time log message for the next failure.
    m_bFailed = false;
}
