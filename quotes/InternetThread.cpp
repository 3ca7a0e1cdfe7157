#include "quotes/InternetThread.h"

#include "document/FileMessages.h"
#include "platform/FileIO.h"
#include "platform/MessageBox.h"
#include "platform/StatusText.h"
#include "quotes/ChartAnswer.h"
#include "quotes/ChartFile.h"
#include "quotes/RequestTag.h"
#include "resources/StringTable.h"

// A worker still running when its object goes is ended the way the program ends:
// its transfer is cancelled, its receiver closed (so it cannot wait on a reply the
// destroying thread would have to run) and its semaphore woken.
CInternetThread::~CInternetThread()
{
    if (m_thread.joinable()) {
        Stop();
        Cancel();
        if (m_hWndNotify)
            m_hWndNotify->Close();
        if (m_hSemaphore)
            m_hSemaphore->Release(m_hSemaphore->Maximum());
        m_thread.join();
    }
}

void CInternetThread::Init(std::shared_ptr<CReplyReceiver> notify, CWorkerReplyTarget* target,
                           std::shared_ptr<CRequestQueue> queue, std::shared_ptr<CSemaphore> semaphore,
                           std::shared_ptr<CFailureReports> failures)
{
    m_hWndNotify = std::move(notify);
    m_pTarget = target;
    m_pQueue = std::move(queue);
    m_hSemaphore = std::move(semaphore);
    m_pFailures = std::move(failures);
    // A failure is shown to the user while this worker waits, one notice at a time;
    // once the program ends the report returns at once.
    m_access.SetErrorReporter([this](const CString& text) {
        // A closed document's request fails without a word.
        if (!IsCurrent())
            return;
        if (m_pFailures)
            m_nHeldFailures = m_pFailures->Report(text);
        else if (m_hWndNotify)
            m_hWndNotify->Call([&text] { AfxMessageBox(text, MB_OK); });
    });
}

void CInternetThread::Start()
{
    m_thread = std::thread([this] {
        m_nExitCode = Run();
        m_bEnded.store(true);
    });
}

void CInternetThread::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool CInternetThread::IsCurrent() const
{
    return m_pQueue->IsCurrent(m_nGeneration);
}

// A reply for a document closed meanwhile reaches nobody: it is decided on the
// receiver's thread, where documents are closed.
bool CInternetThread::SendReply(const char* tag, CReadMsg* msg)
{
    return m_hWndNotify->Call([this, tag, msg] {
        if (IsCurrent())
            m_pTarget->OnWorkerReply(tag, msg);
    });
}

bool CInternetThread::SendEmptyReply(const CReplyNote& note)
{
    return m_hWndNotify->Call([this, &note] {
        if (!IsCurrent())
            return;
        m_pTarget->OnEmptyReply(note);
        m_pTarget->OnWorkerReply(nullptr, nullptr);
    });
}

int CInternetThread::Run()
{
    if (!m_hWndNotify || !m_pTarget || !m_pQueue || !m_hSemaphore)
        return -1;
    CString proxy;
    {
        CSingleLock lock(m_pQueue->m_mutex);
        proxy = m_pQueue->m_strProxyHost;
        if (!m_pQueue->m_strProxyPort.IsEmpty())
            proxy += ":" + m_pQueue->m_strProxyPort;
    }
    if (!m_access.OpenSession(proxy))
        return -1;

    while (!m_bStop.load()) {
        m_hSemaphore->Acquire();
        while (!m_bStop.load()) {
            {
                CSingleLock lock(m_pQueue->m_mutex);
                if (m_pQueue->m_arrRequests.empty())
                    break;
                std::unique_ptr<CRequest> request = std::move(m_pQueue->m_arrRequests.front());
                m_pQueue->m_arrRequests.pop_front();
                m_strURL = request->m_strURL;
                m_strAltURL = request->m_strAltURL;
                m_strTag = request->m_strTag;
                m_nGeneration = request->m_nGeneration;
                m_strChartDir = m_pQueue->m_strChartDir;
            }
            if (m_strURL.IsEmpty())
                continue;
            ++m_nUnanswered;
            m_strTag = NormalizeTag(m_strTag, m_strURL);
            SetUpdateText("%s: Waiting for a quote.", m_strTag.c_str());
            CReplyNote note;
            note.m_strTag = m_strTag;
            if (!Fetch(note))
                SendEmptyReply(note);
            --m_nUnanswered;
        }
    }

    m_access.CloseSession();
    while (m_nUnanswered > 0) {
        CReplyNote note;
        note.m_strFailure = "The request was not fetched: the worker stopped.";
        SendEmptyReply(note);
        --m_nUnanswered;
    }
    return 0;
}

bool CInternetThread::Fetch(CReplyNote& note)
{
    const int requester = static_cast<int>(std::hash<std::thread::id> {}(std::this_thread::get_id()));
    CString url = m_strURL;
    bool answered = false;
    bool refused = false; // a chart answer that was no chart: said in the message pane
    for (;;) {
        if (!m_access.PrepareRequest(url, m_strTag, requester) || !m_access.OpenConnection()) {
            note.m_strFailure = m_access.LastError();
            return false;
        }
        if (!m_access.ReadPage()) {
            note.m_strFailure = m_access.LastError();
            break;
        }
        if (m_strTag.Find("CHART") >= 0) {
            // The first stock chart server's answer for a symbol it does not know sends
            // the fetch to the second, whatever its status.
            const CString answer(reinterpret_cast<const char*>(m_access.GetBuffer()));
            if (!m_strAltURL.IsEmpty() && url == m_strURL &&
                answer.Find(LoadResString(IDS_NOT_IN_COMPANY_TABLE)) >= 0) {
                m_access.CloseConnection();
                m_access.FreeBuffer();
                url = m_strAltURL;
                continue;
            }
            refused = !SaveChartImage(note);
            break;
        }
        // The page reply. When the receiver is gone it is not sent, and nothing else is
        // owed for this request either.
        CReadMsg msg;
        msg.m_strPage = m_access.GetPageText();
        msg.m_pThread = this;
        SendReply(m_strTag.c_str(), &msg);
        answered = true;
        break;
    }
    m_access.CloseConnection();
    // A chart answer that was no chart is said where the fetch's progress was shown. A
    // failure held under another worker's notice leaves the message pane to that
    // worker, which says how many it held.
    if (refused)
        SetStatusText("%s: %s", m_strTag.c_str(), note.m_strFailure.c_str());
    else if (m_nHeldFailures > 0)
        SetStatusText("%s", CFailureReports::CountText(m_nHeldFailures).c_str());
    else if (m_nHeldFailures == 0)
        SetStatusText("Ready");
    m_nHeldFailures = 0;
    return answered;
}

bool CInternetThread::SaveChartImage(CReplyNote& note)
{
    // A closed document's chart is not written, in its folder or any other.
    if (!IsCurrent()) {
        m_access.FreeBuffer();
        return true;
    }
    const std::string bytes(reinterpret_cast<const char*>(m_access.GetBuffer()),
                            static_cast<size_t>(m_access.GetByteCount()));
    m_access.FreeBuffer();
    const CString path = ChartFilePath(m_strChartDir, m_strTag);
    CString error;
    if (!IsChartImageAnswer(m_access.GetStatusCode(), bytes, error)) {
        note.m_strFailure = ChartNotSavedText(path, error);
        return false;
    }
    // A chart that cannot be written is dropped; the request is answered as usual, and
    // the update pane says which file could not be written. The file is written in the
    // chart folder itself: a link of its name is replaced, never followed.
    if (ReplaceFileAtomically(path, bytes, error)) {
        note.m_strChartFile = path;
    } else {
        note.m_strFailure = ChartWriteErrorText(path, error);
        note.m_strFailedFile = path;
        SetUpdateText("%s", note.m_strFailure.c_str());
    }
    return true;
}
