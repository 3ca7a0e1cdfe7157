#include "app/TavrinApp.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <algorithm>
#include <chrono>

#include "app/AboutDlg.h"
#include "app/FrameWnd.h"
#include "app/QtReplyReceiver.h"
#include "platform/FileLock.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "platform/StatusText.h"
#include "platform/VersionInfo.h"
#include "resources/CommandIds.h"
#include "platform/DisplayText.h"
#include "view/TavrinView.h"

namespace {
// A box's icon: its own, else the framework's convention: a question for Yes/No
// boxes, a warning for every other one (they report errors).
QMessageBox::Icon MessageBoxIcon(unsigned type)
{
    switch (type & 0xF0) {
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: break;
    }
    const unsigned buttons = type & 0xF;
    return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? QMessageBox::Question : QMessageBox::Warning;
}

const char* const kFileFilter = "Tavrin Files (*.tvn);;All Files (*)";
const char* const kExtension = ".tvn";
// How long a save waits for another Tavrin program that is saving the same file.
constexpr std::chrono::milliseconds kSaveLockPatience { 2000 };
}

CTavrinApp::CTavrinApp(bool installMessageBoxes)
    : m_bInstallMessageBoxes(installMessageBoxes)
{
}

CTavrinApp::~CTavrinApp()
{
    if (m_pView)
        m_pView->OnDestroy();
    if (m_bInstallMessageBoxes) {
        SetMessageBoxHandler({});
        SetMessageNoticeHandler({});
        SetMessageChoiceHandler({});
    }
    if (m_pReceiver)
        m_pReceiver->Close();
    m_pFrame.reset();
}

bool CTavrinApp::ReadVersionInfo()
{
    CAppIdentity identity;
    if (!::ReadVersionInfo(identity))
        return false;
    m_strCompany = identity.m_strCompany;
    m_strProduct = identity.m_strProduct;
    m_strVersion = identity.m_strVersion;
    m_strAppTitle = identity.m_strAppTitle;
    return true;
}

bool CTavrinApp::InitInstance(const QStringList& arguments)
{
    if (!ReadVersionInfo())
        return false;
    QCoreApplication::setApplicationName(ToDisplayText(m_strAppTitle));
    CSettingsStore::SetLocation(m_strCompany, m_strAppTitle);
    m_recentFiles.ReadList();

    m_pReceiver = std::make_shared<CQtReplyReceiver>();
    if (m_bInstallMessageBoxes) {
        SetMessageBoxHandler([this](const CString& text, unsigned type) { return ShowMessageBox(text, type); });
        SetMessageNoticeHandler(
            [this](const CString& text, std::function<void()> closed) { ShowNotice(text, std::move(closed)); });
        SetMessageChoiceHandler([this](const CString& text, const std::vector<CString>& buttons) {
            return ShowMessageChoice(text, buttons);
        });
    }

    m_pDoc = std::make_unique<CTavrinDoc>();
    m_pFrame = CreateMainFrame(this);
    if (!m_pFrame->OnCreate())
        return false;
    m_pView = new CTavrinView(m_pDoc.get(), m_pReceiver, m_pFrame.get());
    m_pFrame->AddView(m_pView);

    if (!arguments.isEmpty() && !arguments.front().isEmpty())
        return OpenDocumentFile(FromDisplayText(arguments.front()));
    OnFileNew();
    return true;
}

int CTavrinApp::ShowMessageBox(const CString& text, unsigned type)
{
    const int fallback = (type & 0xF) == MB_YESNO ? IDNO : ((type & 0xF) == MB_OK ? IDOK : IDCANCEL);
    auto show = [this, &text, type]() -> int {
        QMessageBox box(m_pFrame && m_pFrame->isVisible() ? m_pFrame.get() : nullptr);
        box.setWindowTitle(ToDisplayText(m_strAppTitle));
        box.setText(ToDisplayText(text));
        box.setIcon(MessageBoxIcon(type));
        switch (type & 0xF) {
        case MB_YESNOCANCEL: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
        case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        default: box.setStandardButtons(QMessageBox::Ok); break;
        }
        switch (box.exec()) {
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        case QMessageBox::Cancel: return IDCANCEL;
        default: return IDOK;
        }
    };
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        return show();
    // From a worker: the box runs on the user-interface thread and the worker waits;
    // at program end the call returns at once with the fallback answer.
    int answer = fallback;
    if (m_pReceiver)
        m_pReceiver->Call([&answer, &show] { answer = show(); });
    return answer;
}

int CTavrinApp::ShowMessageChoice(const CString& text, const std::vector<CString>& buttons)
{
    QMessageBox box(QMessageBox::Question, ToDisplayText(m_strAppTitle), ToDisplayText(text), QMessageBox::NoButton,
                    m_pFrame && m_pFrame->isVisible() ? m_pFrame.get() : nullptr);
    std::vector<QPushButton*> pushed;
    for (const CString& button : buttons)
        pushed.push_back(box.addButton(ToDisplayText(button), QMessageBox::ActionRole));
    if (pushed.empty())
        return -1;
    box.setDefaultButton(pushed.back());
    box.setEscapeButton(pushed.back());
    box.exec();
    const auto chosen = std::find(pushed.begin(), pushed.end(), box.clickedButton());
    return chosen == pushed.end() ? static_cast<int>(pushed.size()) - 1 : static_cast<int>(chosen - pushed.begin());
}

void CTavrinApp::ShowNotice(const CString& text, std::function<void()> closed)
{
    // Modeless: the window stays usable (and can be closed) while the notice is open.
    auto* box = new QMessageBox(QMessageBox::Warning, ToDisplayText(m_strAppTitle), ToDisplayText(text),
                                QMessageBox::Ok, m_pFrame.get());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    QObject::connect(box, &QDialog::finished, box, [closed = std::move(closed)] {
        if (closed)
            closed();
    });
    box->show();
}

void CTavrinApp::InitialUpdateFrame()
{
    m_pView->OnInitialUpdate();
    m_pFrame->ActivateFrame();
}

void CTavrinApp::OnFileNew()
{
    if (!SaveModified())
        return;
    m_pDoc->OnNewDocument();
    InitialUpdateFrame();
}

CString CTavrinApp::PromptFileName(bool open, const CString& suggested)
{
    if (m_fnFileDialog)
        return m_fnFileDialog(open, suggested);
    QString name = open ? QFileDialog::getOpenFileName(m_pFrame.get(), QStringLiteral("Open"), QString(),
                                                       QString::fromLatin1(kFileFilter))
                        : QFileDialog::getSaveFileName(m_pFrame.get(), QStringLiteral("Save As"),
                                                       ToDisplayText(suggested), QString::fromLatin1(kFileFilter));
    return FromDisplayText(name);
}

void CTavrinApp::OnFileOpen()
{
    CString path = PromptFileName(true, {});
    if (!path.IsEmpty())
        OpenDocumentFile(path);
}

void CTavrinApp::OnOpenRecentFile(int index)
{
    if (index < 0 || index >= m_recentFiles.GetSize())
        return;
    CString path = m_recentFiles[index];
    if (!OpenDocumentFile(path))
        m_recentFiles.Remove(index);
}

bool CTavrinApp::OpenDocumentFile(const CString& path)
{
    return SaveModified() && LoadDocumentFile(path);
}

bool CTavrinApp::LoadDocumentFile(const CString& path)
{
    CString fullPath = FromDisplayText(QFileInfo(ToDisplayText(path)).absoluteFilePath());
    // A damaged file can raise one message many times: it is shown once, and how often
    // it came again goes to the status bar.
    CMessageOnceScope once(
        [](const CString& text, int repeats) { SetStatusText("%s (repeated %d times)", text.c_str(), repeats); });
    // A file that cannot be read at all leaves the open portfolio as it was: its rows,
    // title and countdown stay.
    CFileBytes bytes;
    CFileStamp stamp;
    if (!CTavrinDoc::ReadDocumentFile(fullPath, bytes, stamp))
        return false;
    if (!m_pDoc->OpenFromBytes(bytes)) {
        // Whatever was read is dropped, and the document is a new untitled one, so
        // nothing can save an emptied portfolio over the file that was open before.
        m_pDoc->OnNewDocument();
        InitialUpdateFrame();
        return false;
    }
    m_pDoc->SetPathName(fullPath);
    m_pDoc->SetFileStamp(stamp);
    m_recentFiles.Add(fullPath);
    InitialUpdateFrame();
    return true;
}

CTavrinApp::SaveResult CTavrinApp::DoSave(const CString& path)
{
    CString name = path;
    if (name.IsEmpty()) {
        CString suggested = m_pDoc->GetPathName();
        if (suggested.IsEmpty())
            suggested = m_pDoc->GetTitle() + kExtension;
        name = PromptFileName(false, suggested);
        if (name.IsEmpty())
            return SaveResult::Cancelled;
        if (QFileInfo(ToDisplayText(name)).suffix().isEmpty())
            name += kExtension;
        name = FromDisplayText(QFileInfo(ToDisplayText(name)).absoluteFilePath());
    }
    // Locked while it is checked and written, so that no other Tavrin program saves in
    // between. The lock is not waited for long: the window would not answer meanwhile. A
    // file that is not there, or cannot be locked, is written as it always was.
    CFileLock lock;
    CString error;
    if (lock.Lock(name, kSaveLockPatience, nullptr, error) == CFileLock::EResult::Busy) {
        AfxMessageBox(FormatString("%s is being saved by another program. Please try again.", name.c_str()), MB_OK);
        return SaveResult::Failed;
    }
    if (!path.IsEmpty() && m_pDoc->IsChangedOnDisk(name)) {
        lock.Unlock();
        return ResolveChangedOnDisk(name);
    }
    if (!m_pDoc->OnSaveDocument(name))
        return SaveResult::Failed;
    m_pDoc->SetPathName(name);
    m_recentFiles.Add(name);
    m_pFrame->UpdateTitle();
    return SaveResult::Saved;
}

CTavrinApp::SaveResult CTavrinApp::ResolveChangedOnDisk(const CString& path)
{
    enum { Reload, Overwrite, SaveAs, Cancel };
    const CString question = FormatString(
        "%s has been changed by another program since it was opened or saved here.\n\n"
        "Reload it and lose the changes made here, overwrite it and lose the other program's changes, or save "
        "this portfolio under another name?",
        path.c_str());
    switch (AfxMessageChoice(question, { "&Reload", "&Overwrite", "Save &As...", "Cancel" })) {
    case Reload: return LoadDocumentFile(path) ? SaveResult::Reloaded : SaveResult::Failed;
    case Overwrite: {
        // Taken as the file is now: a change made after the question is asked about again.
        CFileStamp now;
        if (ReadFileStamp(path, now))
            m_pDoc->SetFileStamp(now);
        return DoSave(path);
    }
    case SaveAs: {
        // Cancelling the name keeps the document open: its changes are not saved anywhere.
        const SaveResult result = DoSave({});
        return result == SaveResult::Cancelled ? SaveResult::Kept : result;
    }
    default: return SaveResult::Kept;
    }
}

CString CTavrinApp::SavePath() const
{
    // An untitled document, one read from a file it could not read whole, or one whose
    // file cannot be written asks for a name.
    const CString& path = m_pDoc->GetPathName();
    if (path.IsEmpty() || m_pDoc->IsPartlyRead())
        return {};
    QFileInfo info(ToDisplayText(path));
    return info.exists() && !info.isWritable() ? CString() : path;
}

bool CTavrinApp::DoFileSave()
{
    const SaveResult result = DoSave(SavePath());
    return result == SaveResult::Saved || result == SaveResult::Reloaded;
}

bool CTavrinApp::SaveModified()
{
    if (m_pDoc->m_bAutoSave) {
        // Cancelling the name lets the document close; a write that fails, or a user who
        // keeps a document its file no longer matches, keeps it open.
        const SaveResult result = DoSave(SavePath());
        return result != SaveResult::Failed && result != SaveResult::Kept;
    }
    if (!m_pDoc->IsModified())
        return true;
    CString name = m_pDoc->GetPathName().IsEmpty() ? m_pDoc->GetTitle() : m_pDoc->GetPathName();
    switch (AfxMessageBox(FormatString("Save changes to %s?", name.c_str()), MB_YESNOCANCEL)) {
    case IDCANCEL: return false;
    case IDYES: return DoFileSave();
    default: return true;
    }
}

void CTavrinApp::OnFileSave()
{
    DoFileSave();
}

void CTavrinApp::OnFileSaveAs()
{
    DoSave({});
}

void CTavrinApp::OnAppAbout()
{
    CAboutDlg dialog(m_pFrame.get());
    dialog.exec();
}

QWidget* CTavrinApp::SwitchView(QWidget* view)
{
    return m_pFrame->SwitchView(view);
}

bool CTavrinApp::OnCmdMsg(unsigned id)
{
    switch (id) {
    case ID_FILE_NEW: OnFileNew(); return true;
    case ID_FILE_OPEN: OnFileOpen(); return true;
    case ID_FILE_SAVE: OnFileSave(); return true;
    case ID_FILE_SAVE_AS: OnFileSaveAs(); return true;
    case ID_APP_ABOUT: OnAppAbout(); return true;
    case ID_APP_EXIT: m_pFrame->close(); return true;
    default: return false;
    }
}

bool CTavrinApp::OnUpdateCmdUI(unsigned id, CCmdUI& ui) const
{
    switch (id) {
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
    case ID_APP_ABOUT:
    case ID_APP_EXIT: ui.bEnabled = true; return true;
    default: return false;
    }
}

CString CTavrinApp::FrameTitle() const
{
    return m_strAppTitle + " - " + m_pDoc->GetTitle();
}

void CTavrinApp::OnFrameDestroyed()
{
    if (m_bRecentWritten)
        return;
    m_bRecentWritten = true;
    if (m_pView)
        m_pView->OnDestroy();
    m_recentFiles.WriteList();
}
