#pragma once
// Daily histories of a live source kept on disk between runs, so that a chart
// needs only the bars that are new since the last one. One CSV file a symbol in
// the cache folder:
//   symbol,IBM
//   name,INTERNATIONAL BUSINESS MACHINES
//   listing,NYSE
//   from,2016-01-04        (the first day that was asked for)
//   2016-01-04,135.6,135.97,133.5,135.95,5229400
// written to a new file and renamed over the old one. A file that cannot be read
// is ignored (the history is asked again); a folder that cannot be written leaves
// the histories in memory only, said once in the log.

#include "services/Market.h"

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct SCachedHistory {
    SInstrument m_instrument;
    int m_nFrom = 0;                                 // the first day asked for
    std::vector<SBar> m_bars;                        // in date order
    std::chrono::system_clock::time_point m_written; // when it was fetched
};

class CHistoryCache {
public:
    // folder: where the files go; empty for none (memory only).
    CHistoryCache(std::string folder, std::ostream& log);

    std::optional<SCachedHistory> Load(const std::string& symbol) const;
    void Save(const std::string& symbol, const SCachedHistory& history);

    const std::string& Folder() const { return m_strFolder; }

private:
    std::string PathOf(const std::string& symbol) const;

    std::string m_strFolder;
    std::ostream& m_log;
    bool m_bFailed = false; // a write failed and was reported
};

// The cache folder of the live sources: $XDG_CACHE_HOME/tavrin, else ~/.cache/tavrin;
// empty when neither is known.
std::string UserCacheFolder();
