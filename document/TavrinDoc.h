#pragma once
// The program's one document: the portfolio, every user setting, the ten standard
// index symbols, the queue of requests waiting for a worker, and the lock that guards
// the queue, the portfolio and its records.

#include <memory>
#include <unordered_set>
#include <vector>

#include "document/DocumentListener.h"
#include "document/RequestQueue.h"
#include "document/StkTicker.h"
#include "document/TickerArray.h"
#include "platform/Arrays.h"
#include "platform/FileIO.h"

class CTavrinDoc {
public:
    CTavrinDoc();
    ~CTavrinDoc();
    CTavrinDoc(const CTavrinDoc&) = delete;
    CTavrinDoc& operator=(const CTavrinDoc&) = delete;

    static constexpr int kServerCount = 5;
    static constexpr std::int32_t kVersion = 1;

    // Shared with the workers; the queue, the lock, the proxy and the chart folder below
    // are references into it.
    const std::shared_ptr<CRequestQueue> m_pQueue = std::make_shared<CRequestQueue>();

    CStringArray m_arrStdIndex;
    std::deque<std::unique_ptr<CRequest>>& m_arrRequests = m_pQueue->m_arrRequests;
    CTickerArray m_arrTickers;
    CMutex& m_mutex = m_pQueue->m_mutex;
    BOOL m_bSkipWeekends = FALSE;
    std::int32_t m_nUpdateMode = 1;
    CString m_strMarketOpen;
    CString m_strMarketClose;
    std::int32_t m_nUpdateInterval = 900000;
    std::int32_t m_nMaxPerRequest = 5;
    BOOL m_bAskBeforeDelete = FALSE;
    BOOL m_bAutoSave = FALSE;
    BOOL m_bUpperCase = TRUE;
    std::int32_t m_nPriceFormat = 0;
    CString& m_strProxyHost = m_pQueue->m_strProxyHost;
    CString& m_strProxyPort = m_pQueue->m_strProxyPort;
    BOOL m_bUseProxy = FALSE;
    CString m_strServerAddr[kServerCount];
    std::int32_t m_nAlertFrequency = 0;
    std::int32_t m_nAlertType = 0;
    std::int32_t m_nAlertRepeat = 60;
    CString m_strAlertWave;
    CString m_strChartDuration;
    CString m_strChartUnit;
    CString& m_strChartDir = m_pQueue->m_strChartDir;
    std::int32_t m_nFileVersion = 1;

    // Stores or loads the settings and the portfolio, holding m_mutex throughout. A
    // truncated input throws CArchiveException.
    void Serialize(CArchive& ar);
    // Deletes every record of the portfolio; settings, queue and index list stay.
    void DeleteContents();
    BOOL IsStdIndex(const CString& symbol) const;
    // "12 3/8" -> "12.375000"; see the definition for the exact rule. Reads no member,
    // so code without a document (the alert test) calls it too.
    static CString FractionToDecimal(CString price);

    // A new record for a symbol the user typed: upper-cased when the document asks for
    // it, and marked as an index when it is one of the standard index symbols.
    std::unique_ptr<CStkTicker> MakeTypedTicker(CString symbol) const;

    // Who is told of every change (DocumentListener.h). A listener removes itself before
    // it is destroyed.
    void AddListener(CDocumentListener* listener);
    void RemoveListener(CDocumentListener* listener);

    // Changes to the portfolio, each under m_mutex; each marks the document modified and
    // is announced to the listeners.
    // Inserts a record before position at (past the end: appends); returns it.
    CStkTicker* InsertTicker(std::size_t at, std::unique_ptr<CStkTicker> ticker);
    CStkTicker* AddTicker(std::unique_ptr<CStkTicker> ticker);
    // Takes the given records out of the portfolio and hands them over, so the caller
    // can drop every row showing them before they are destroyed.
    CTickerArray::Items RemoveTickers(const std::unordered_set<const CStkTicker*>& tickers);
    // The same for every index record (m_bIndex).
    CTickerArray::Items RemoveStdIndexTickers();
    // A record was changed in place by the one who changed it (a quote applied, alert
    // targets, chart settings or trades): marks the document modified and announces it.
    void TickerChanged(CStkTicker& ticker, ETickerChange what);
    // The same for the settings (the members below), changed by the options.
    void SettingsChanged();
    // A reply from a quote server arrived, whatever it holds.
    void QuoteReplyArrived();
    // The first record in portfolio order with exactly this symbol, or null.
    CStkTicker* FindTicker(const CString& symbol) const;
    // The record a symbol typed by the user names, wherever one is typed (the quotes
    // list, the dialogs, tavrin-cli): the text upper-cased when the portfolio upper-cases
    // symbols, then the first record in portfolio order with exactly that symbol; null
    // when there is none.
    CStkTicker* FindTypedTicker(CString typed) const;

    // Framework document state: file name, title, modified flag.
    const CString& GetPathName() const { return m_strPathName; }
    void SetPathName(const CString& path);
    const CString& GetTitle() const { return m_strTitle; }
    void SetTitle(const CString& title) { m_strTitle = title; }
    BOOL IsModified() const { return m_bModified; }
    // Set by the changes themselves; cleared by a save, a new and an open. A change of
    // the flag is announced.
    void SetModifiedFlag(BOOL modified = TRUE);
    // True after the last open could not read the whole file: it failed, or met a
    // document version or a record of a schema this program does not read. What was
    // loaded is not what the file holds, so it must not be saved over that file.
    bool IsPartlyRead() const { return m_bPartlyRead; }

    // The stamp of the file this document last read or wrote (empty for a new one).
    const CFileStamp& GetFileStamp() const { return m_fileStamp; }
    void SetFileStamp(const CFileStamp& stamp) { m_fileStamp = stamp; }
    // Whether the file at path is no longer the one this document last read or wrote:
    // another program saved or changed it since. A file that is not there is not.
    bool IsChangedOnDisk(const CString& path) const;

    // New document: empties the portfolio and keeps the settings.
    BOOL OnNewDocument();
    // Opens a file: the portfolio and stored settings are replaced. Failures are shown
    // as message boxes and give FALSE: a file that cannot be read leaves the document as
    // it was; one that ends early leaves the portfolio empty.
    BOOL OnOpenDocument(const CString& path);
    // The two halves of an open: reading the whole file with its stamp (a file that
    // cannot be read is reported and changes nothing), and reading the portfolio from
    // its bytes.
    static bool ReadDocumentFile(const CString& path, CFileBytes& bytes, CFileStamp& stamp);
    BOOL OpenFromBytes(std::string_view bytes);
    // Writes the document to a file atomically; a failure is shown and leaves any old
    // file as it was. The caller decides whether it may write there (IsPartlyRead,
    // IsChangedOnDisk) and holds the file's lock.
    BOOL OnSaveDocument(const CString& path);

private:
    // OpenFromBytes without its announcements.
    BOOL ReadFromBytes(std::string_view bytes);
    template <typename Tell>
    void Announce(Tell&& tell);
    // Marks the document modified (announcing the flag's change) and then announces the
    // change itself.
    template <typename Tell>
    void Changed(Tell&& tell);

    // Announces, then takes out, records known to be in the portfolio (under m_mutex).
    CTickerArray::Items TakeOut(const std::unordered_set<const CStkTicker*>& leaving);

    std::vector<CDocumentListener*> m_arrListeners; // a place emptied while announcing
    int m_nAnnouncing = 0;                          // announcements under way
    CString m_strPathName;
    CString m_strTitle;
    BOOL m_bModified = FALSE;
    bool m_bPartlyRead = false;
    CFileStamp m_fileStamp;
};

// Keeps a listener on a document's list for as long as this lives.
class CDocumentListening {
public:
    CDocumentListening(CTavrinDoc& doc, CDocumentListener& listener)
        : m_doc(doc)
        , m_listener(listener)
    {
        m_doc.AddListener(&m_listener);
    }
    ~CDocumentListening() { m_doc.RemoveListener(&m_listener); }
    CDocumentListening(const CDocumentListening&) = delete;
    CDocumentListening& operator=(const CDocumentListening&) = delete;

private:
    CTavrinDoc& m_doc;
    CDocumentListener& m_listener;
};
