/*
 * Holds the portfolio and the settings, stores and loads them through a binary archive, and tells
 * the listeners of every change. Each change to the portfolio or the settings goes through
 * Changed, which first sets the modified flag through SetModifiedFlag, announcing that flag when
 * it flips, and then announces the change itself. An open reads the whole file, then OpenFromBytes
 * brackets ReadFromBytes and Serialize between the about-to-reset and reset announcements. A save
 * serializes into memory and writes the file atomically. The lock lives in the shared request
 * queue, and several methods take it again while already holding it.
 */
#include "document/TavrinDoc.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "document/FileMessages.h"
#include "platform/FileIO.h"
#include "platform/MessageBox.h"
#include "platform/Numbers.h"
#include "resources/StringTable.h"

namespace {
// The smallest stored ticker: its schema word.
constexpr std::size_t kMinTickerBytes = 4;

// String resource ids of the ten standard index symbols; the constructor loads them in this order
// into m_arrStdIndex, which IsStdIndex compares exactly.
constexpr unsigned kStdIndexStrings[] = {
    IDS_INDEX_COMPX, IDS_INDEX_INDU, IDS_INDEX_NYA, IDS_INDEX_INX, IDS_INDEX_XAX,
    IDS_INDEX_OEX,   IDS_INDEX_IUX,  IDS_INDEX_MMX, IDS_INDEX_VLE, IDS_INDEX_WSX
};

// The text after the last '/': "/data/folio.tav" gives "folio.tav"; a path with no '/' gives -1 +
// 1 = 0, the whole path.
CString FileTitle(const CString& path)
{
    int slash = path.ReverseFind('/');
    return path.Mid(slash + 1);
}
}

CTavrinDoc::CTavrinDoc()
    : m_strMarketOpen(LoadResString(IDS_MARKET_OPEN))
    , m_strMarketClose(LoadResString(IDS_MARKET_CLOSE))
    , m_strChartDuration(LoadResString(IDS_CHART_DURATION))
    , m_strChartUnit(LoadResString(IDS_CHART_UNIT))
    , m_strTitle(LoadResString(IDS_UNTITLED))
{
    // The five server addresses come from consecutive resource ids starting at IDS_SERVER_SUMMARY,
    // so those ids must stay consecutive.
    for (int i = 0; i < kServerCount; ++i)
        m_strServerAddr[i] = LoadResString(IDS_SERVER_SUMMARY + static_cast<unsigned>(i));
    for (unsigned id : kStdIndexStrings)
        m_arrStdIndex.push_back(LoadResString(id));
}

CTavrinDoc::~CTavrinDoc()
{
    DeleteContents();
}

void CTavrinDoc::DeleteContents()
{
    // Serialize calls this while already holding m_mutex, so one thread takes the lock twice here,
    // as AddTicker does with InsertTicker.
    CSingleLock lock(m_mutex);
    m_arrTickers.clear();
}

BOOL CTavrinDoc::IsStdIndex(const CString& symbol) const
{
    for (const CString& index : m_arrStdIndex)
        if (index == symbol)
            return TRUE;
    return FALSE;
}

// Trace of "12 3/8": blank 2, whole "12", slash 4, numerator "3", denominator "8", quotient 0.375,
// formatted "0.375000", result "12.375000". The sign is taken from any '+' in the text, else any
// '-'.
CString CTavrinDoc::FractionToDecimal(CString price)
{
    if (price.Find('.') != -1)
        return price;
    int blank = price.Find(' ');
    CString whole = price.Left(blank);
    // A leading sign is dropped from the whole part, because the result puts the sign back in
    // front.
    if (!whole.IsEmpty() && !std::isdigit(static_cast<unsigned char>(whole[0])))
        whole = whole.Mid(1);
    int slash = price.Find('/');
    if (slash == -1)
        return price;

    CString numerator = price.Mid(blank + 1, slash - blank - 1);
    CString denominator = price.Mid(slash + 1);
    // A denominator of zero or one that is not a number gives no value: the fraction
    // counts as zero, so "12 3/0" reads as 12.000000.
    double divisor = AtoF(denominator);
    double quotient = divisor == 0 ? 0 : AtoF(numerator) / divisor;
    if (!std::isfinite(quotient))
        quotient = 0;
    CString formatted = FormatFixed(quotient);

    CString result;
    if (price.Find('+') != -1)
        result = "+";
    else if (price.Find('-') != -1)
        result = "-";
    // With no blank there is no whole part, and a '0' leads the decimals: "3/8" becomes
    // "0.375000".
    if (blank == -1)
        result += '0';
    result += whole;
    result += '.';
    // Only the digits after the formatted '.' are kept, so the quotient's own sign and whole part
    // are dropped: "12 7/4" gives 1.750000 and then "12.750000".
    result += formatted.Mid(formatted.Find('.') + 1);
    return result;
}

std::unique_ptr<CStkTicker> CTavrinDoc::MakeTypedTicker(CString symbol) const
{
    // Upper-cased before the index test, so IsStdIndex sees the symbol as it will be stored.
    if (m_bUpperCase)
        symbol.MakeUpper();
    auto ticker = std::make_unique<CStkTicker>(symbol.c_str());
    ticker->m_bIndex = IsStdIndex(ticker->m_strSymbol);
    return ticker;
}

void CTavrinDoc::AddListener(CDocumentListener* listener)
{
    // A null or an already listed listener is ignored, so each listener is told at most once per
    // announcement.
    if (listener && std::find(m_arrListeners.begin(), m_arrListeners.end(), listener) == m_arrListeners.end())
        m_arrListeners.push_back(listener);
}

void CTavrinDoc::RemoveListener(CDocumentListener* listener)
{
    const auto found = std::find(m_arrListeners.begin(), m_arrListeners.end(), listener);
    if (found == m_arrListeners.end())
        return;
    // While listeners are being told, the place is only emptied, so the telling goes on
    // over the same list; it is dropped once the last announcement ends.
    if (m_nAnnouncing > 0)
        *found = nullptr;
    else
        m_arrListeners.erase(found);
}

template <typename Tell>
void CTavrinDoc::Announce(Tell&& tell)
{
    // Every applied quote is announced, so nothing is copied or allocated here. A
    // listener added meanwhile hears from the next announcement on.
    ++m_nAnnouncing;
    // The count is taken before telling, so listeners appended during the loop are skipped, and
    // emptied places are passed over.
    const std::size_t count = m_arrListeners.size();
    for (std::size_t i = 0; i < count; ++i)
        if (CDocumentListener* listener = m_arrListeners[i])
            tell(*listener);
    // Only the outermost announcement erases the emptied places. Nested announcements, such as a
    // listener's change that flips the modified flag, still index the same list.
    if (--m_nAnnouncing == 0)
        std::erase(m_arrListeners, nullptr);
}

template <typename Tell>
void CTavrinDoc::Changed(Tell&& tell)
{
    // The flag change is announced before the change itself.
    SetModifiedFlag(TRUE);
    Announce(tell);
}

void CTavrinDoc::SetModifiedFlag(BOOL modified)
{
    // Any nonzero BOOL counts as set. Setting the flag to its current state announces nothing.
    const bool now = modified != FALSE;
    if (now == (m_bModified != FALSE))
        return;
    m_bModified = modified;
    Announce([now](CDocumentListener& listener) { listener.OnModifiedChanged(now); });
}

CStkTicker* CTavrinDoc::InsertTicker(std::size_t at, std::unique_ptr<CStkTicker> ticker)
{
    CSingleLock lock(m_mutex);
    // A position past the end appends, and listeners are told the clamped position: with 3
    // records, at 10 becomes 3.
    at = std::min(at, m_arrTickers.size());
    CStkTicker* inserted = m_arrTickers.Insert(at, std::move(ticker));
    Changed([at, inserted](CDocumentListener& listener) { listener.OnTickerInserted(at, *inserted); });
    return inserted;
}

CStkTicker* CTavrinDoc::AddTicker(std::unique_ptr<CStkTicker> ticker)
{
    CSingleLock lock(m_mutex);
    // The lock is taken here and again in InsertTicker.
    return InsertTicker(m_arrTickers.size(), std::move(ticker));
}

CTickerArray::Items CTavrinDoc::RemoveTickers(const std::unordered_set<const CStkTicker*>& tickers)
{
    CSingleLock lock(m_mutex);
    // Only records of this portfolio are announced and taken out.
    std::unordered_set<const CStkTicker*> leaving;
    // Pointers that are not records of this portfolio are dropped from the set before anything is
    // announced.
    for (const auto& ticker : m_arrTickers)
        if (tickers.count(ticker.get()))
            leaving.insert(ticker.get());
    return TakeOut(leaving);
}

CTickerArray::Items CTavrinDoc::RemoveStdIndexTickers()
{
    CSingleLock lock(m_mutex);
    std::unordered_set<const CStkTicker*> indexes;
    for (const auto& ticker : m_arrTickers)
        if (ticker->m_bIndex)
            indexes.insert(ticker.get());
    return TakeOut(indexes);
}

CTickerArray::Items CTavrinDoc::TakeOut(const std::unordered_set<const CStkTicker*>& leaving)
{
    // An empty set neither announces nor marks the document modified.
    if (leaving.empty())
        return {};
    // Listeners hear before the removal, while the records are still live. The removed records go
    // to the caller and are not destroyed here.
    Changed([&leaving](CDocumentListener& listener) { listener.OnTickersAboutToBeRemoved(leaving); });
    return m_arrTickers.Remove(leaving);
}

void CTavrinDoc::TickerChanged(CStkTicker& ticker, ETickerChange what)
{
    Changed([&ticker, what](CDocumentListener& listener) { listener.OnTickerChanged(ticker, what); });
}

void CTavrinDoc::SettingsChanged()
{
    Changed([](CDocumentListener& listener) { listener.OnSettingsChanged(); });
}

void CTavrinDoc::QuoteReplyArrived()
{
    // Deliberate: every reply marks the portfolio modified, even one that brings no
    // quote, so that closing after any refresh offers to save, as it always has.
    SetModifiedFlag(TRUE);
}

CStkTicker* CTavrinDoc::FindTicker(const CString& symbol) const
{
    CSingleLock lock(m_mutex);
    return m_arrTickers.FindFirst(symbol);
}

CStkTicker* CTavrinDoc::FindTypedTicker(CString typed) const
{
    // The same upper-casing as MakeTypedTicker, so a typed symbol matches the stored one.
    if (m_bUpperCase)
        typed.MakeUpper();
    return FindTicker(typed);
}

void CTavrinDoc::Serialize(CArchive& ar)
{
    CSingleLock lock(m_mutex);
    if (ar.IsStoring()) {
        // The interval is written twice on purpose: the file layout has it at offset 4
        // and again after the market hours, and readers keep the second copy.
        ar << kVersion << m_nUpdateInterval << m_bSkipWeekends << m_nUpdateMode << m_strMarketOpen << m_strMarketClose
           << m_nUpdateInterval << m_nMaxPerRequest << m_bAskBeforeDelete << m_bAutoSave << m_bUpperCase
           << m_strProxyHost << m_strProxyPort << m_bUseProxy << m_strServerAddr[0] << m_strServerAddr[1]
           << m_nAlertFrequency << m_nAlertType << m_nAlertRepeat << m_strAlertWave;
        // The chart fields are written only for m_nFileVersion 1 or above, matching the reader's
        // version == 1 test.
        if (m_nFileVersion >= 1)
            ar << m_strChartDuration << m_strChartUnit << m_strChartDir;
        ar << static_cast<std::int32_t>(m_arrTickers.size());
        for (const auto& ticker : m_arrTickers)
            ticker->Serialize(ar);
        return;
    }

    // The portfolio is emptied before reading, so a failed read leaves no mix of old and new
    // records.
    DeleteContents();
    std::int32_t version = 0;
    ar >> version;
    // Versions -1 to 1 are read. Any other is noted as unread, which ReadFromBytes turns into the
    // partly-read state, and nothing more is read.
    if (version < -1 || version > 1) {
        ar.NoteUnreadRecord();
        AfxMessageBox("Unsupported document", MB_OK);
        return;
    }
    // The interval is read twice, so the second copy replaces the first.
    ar >> m_nUpdateInterval >> m_bSkipWeekends >> m_nUpdateMode >> m_strMarketOpen >> m_strMarketClose >>
        m_nUpdateInterval >> m_nMaxPerRequest >> m_bAskBeforeDelete >> m_bAutoSave >> m_bUpperCase >> m_strProxyHost >>
        m_strProxyPort >> m_bUseProxy >> m_strServerAddr[0] >> m_strServerAddr[1] >> m_nAlertFrequency >>
        m_nAlertType >> m_nAlertRepeat >> m_strAlertWave;
    // Files of version -1 or 0 carry no chart fields, and the current chart duration, unit and
    // folder stay.
    if (version == 1)
        ar >> m_strChartDuration >> m_strChartUnit >> m_strChartDir;
    // The count is read with the smallest size a stored ticker can take.
    std::int32_t count = ar.ReadCount(kMinTickerBytes);
    m_arrTickers.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        auto ticker = std::make_unique<CStkTicker>();
        ticker->Serialize(ar);
        m_arrTickers.push_back(std::move(ticker));
    }
}

void CTavrinDoc::SetPathName(const CString& path)
{
    m_strPathName = path;
    // An empty path brings back the untitled title.
    m_strTitle = path.IsEmpty() ? LoadResString(IDS_UNTITLED) : FileTitle(path);
}

BOOL CTavrinDoc::OnNewDocument()
{
    // Told before the records are deleted, so listeners can drop their pointers. The settings are
    // kept, and clearing the flag announces only when it was set.
    Announce([](CDocumentListener& listener) { listener.OnTickersAboutToReset(); });
    DeleteContents();
    m_bPartlyRead = false;
    m_fileStamp = {};
    SetPathName({});
    SetModifiedFlag(FALSE);
    Announce([](CDocumentListener& listener) { listener.OnTickersReset(); });
    return TRUE;
}

BOOL CTavrinDoc::OnOpenDocument(const CString& path)
{
    CFileBytes bytes;
    CFileStamp stamp;
    if (!ReadDocumentFile(path, bytes, stamp) || !OpenFromBytes(bytes))
        return FALSE;
    // The stamp is stored only now, because ReadFromBytes empties it and a failed read must leave
    // it empty.
    m_fileStamp = stamp;
    return TRUE;
}

bool CTavrinDoc::ReadDocumentFile(const CString& path, CFileBytes& bytes, CFileStamp& stamp)
{
    CString reason;
    if (ReadWholeFile(path, bytes, reason, stamp))
        return true;
    AfxMessageBox(FileOpenErrorText(path, reason), MB_OK);
    return false;
}

BOOL CTavrinDoc::OpenFromBytes(std::string_view bytes)
{
    // The two reset announcements bracket the read whether it succeeds or fails.
    Announce([](CDocumentListener& listener) { listener.OnTickersAboutToReset(); });
    const BOOL read = ReadFromBytes(bytes);
    Announce([](CDocumentListener& listener) { listener.OnTickersReset(); });
    return read;
}

BOOL CTavrinDoc::ReadFromBytes(std::string_view bytes)
{
    DeleteContents();
    m_bPartlyRead = false;
    m_fileStamp = {};
    // Cleared before reading, so a load that throws still leaves the document unmodified.
    SetModifiedFlag(FALSE);
    if (bytes.empty())
        return TRUE; // an empty file is an empty portfolio; the settings stay
    CArchive ar(bytes);
    try {
        Serialize(ar);
    } catch (const CArchiveException&) {
        // A truncated file leaves an empty portfolio, marked partly read so it is not saved over
        // the file.
        DeleteContents();
        m_bPartlyRead = true;
        AfxMessageBox(LoadResString(IDS_UNEXPECTED_FORMAT), MB_OK);
        return FALSE;
    }
    // A skipped record or version marks the document partly read even though the read returned
    // TRUE.
    m_bPartlyRead = ar.HasUnreadRecord();
    return TRUE;
}

BOOL CTavrinDoc::OnSaveDocument(const CString& path)
{
    CArchive ar;
    // Serialized into memory under the lock, so a failed write changes neither the flag, the stamp
    // nor the partly-read state.
    Serialize(ar);
    CString reason;
    CFileStamp stamp;
    if (!WriteFileAtomically(path, ar.Bytes(), reason, stamp)) {
        AfxMessageBox(FileSaveErrorText(path, reason), MB_OK);
        return FALSE;
    }
    // The file now holds exactly what is loaded, so it may be saved over again.
    m_bPartlyRead = false;
    m_fileStamp = stamp;
    SetModifiedFlag(FALSE);
    return TRUE;
}

bool CTavrinDoc::IsChangedOnDisk(const CString& path) const
{
    CFileStamp now;
    // A stamp that cannot be read counts as unchanged. A new document's empty stamp differs from
    // any existing file's.
    return ReadFileStamp(path, now) && now != m_fileStamp;
}
