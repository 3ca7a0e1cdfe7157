#pragma once
// Shared pieces of the retrieval tests: an observer that records what the feed and the
// document tell the view, and a fixture with a document, a reply receiver and a feed, with the
// settings store pointed at a file of the test's own.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "document/TavrinDoc.h"
#include "platform/SettingsStore.h"
#include "quotes/QuoteFeed.h"
#include "quotes/ServerAddress.h"
#include "quotes/StdReplyReceiver.h"

// Records the feed's calls and, listening to the document, each quote applied as the
// row the quotes view would rewrite (row -1: found by its symbol).
class CRecordingObserver : public CQuoteFeedObserver, public CDocumentListener {
public:
    void OnTickerChanged(CStkTicker& ticker, ETickerChange what) override
    {
        if (what == ETickerChange::Quote)
            ShowTickerRow(&ticker, -1);
    }
    virtual void ShowTickerRow(CStkTicker* ticker, int row) { m_rows.push_back({ ticker, row }); }
    void OnLastReply() override { ++m_nLastReplies; }
    void OnSummaryPage(const CString& page) override { m_summaries.push_back(page); }
    void OnTechChartPage(const CString& symbol, const CString& page) override
    {
        m_techPages.push_back({ symbol, page });
    }

    // How many times a ticker's row was shown.
    int Shown(const CStkTicker* ticker) const
    {
        int count = 0;
        for (const auto& row : m_rows)
            count += row.first == ticker ? 1 : 0;
        return count;
    }

    std::vector<std::pair<CStkTicker*, int>> m_rows;
    int m_nLastReplies = 0;
    std::vector<CString> m_summaries;
    std::vector<std::pair<CString, CString>> m_techPages;
};

// A receiver that counts the tasks it ran (replies and message boxes), on its own thread.
class CCountingReceiver : public CStdReplyReceiver {
public:
    bool Call(std::function<void()> task) override
    {
        return CStdReplyReceiver::Call([this, task = std::move(task)] {
            ++m_nCalls;
            task();
        });
    }
    int m_nCalls = 0;
};

class FeedFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        CSettingsStore::SetFile(CString(m_dir.filePath("settings.ini").toStdString()));
        ClearRunOverrides();
    }
    void TearDown() override
    {
        ClearRunOverrides();
        CSettingsStore::SetFile({});
    }

    CStkTicker* Add(const char* symbol)
    {
        m_doc.m_arrTickers.push_back(std::make_unique<CStkTicker>(symbol));
        return m_doc.m_arrTickers.back().get();
    }
    std::vector<std::string> QueuedTags() const
    {
        std::vector<std::string> tags;
        for (const auto& request : m_doc.m_arrRequests)
            tags.push_back(request->m_strTag.str());
        return tags;
    }

    QTemporaryDir m_dir;
    CTavrinDoc m_doc; // outlives the feed (declared first, destroyed last)
    std::shared_ptr<CCountingReceiver> m_receiver = std::make_shared<CCountingReceiver>();
    CRecordingObserver m_observer;
    const CDocumentListening m_listening { m_doc, m_observer };
    std::unique_ptr<CQuoteFeed> m_feed = std::make_unique<CQuoteFeed>(&m_doc, m_receiver, &m_observer);
};
