#pragma once
// The application: its identity and settings location, the one document with its
// single-document commands (New, Open, Save, Save As, the recent files and the question
// before a document is closed), the main window and the About box.

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "app/FrameHost.h"
#include "app/RecentFileList.h"
#include "document/TavrinDoc.h"

class CFrameWnd;
class CQtReplyReceiver;
class CTavrinView;
class QWidget;

class CTavrinApp final : public CFrameHost {
public:
    // Asks the user for a file name: open true for an existing file to open, false for
    // a name to save under (suggested: the name to offer). Empty when cancelled.
    using FileDialogHandler = std::function<CString(bool open, const CString& suggested)>;

    // installMessageBoxes false leaves the message box handler to the caller (tests).
    explicit CTavrinApp(bool installMessageBoxes = true);
    ~CTavrinApp() override;
    CTavrinApp(const CTavrinApp&) = delete;
    CTavrinApp& operator=(const CTavrinApp&) = delete;

    // Start-up with the command-line arguments (an optional file to open). False ends
    // the program.
    bool InitInstance(const QStringList& arguments);
    bool ReadVersionInfo();

    CTavrinDoc* GetDocument() const { return m_pDoc.get(); }
    CFrameWnd* GetMainWnd() const { return m_pFrame.get(); }
    CTavrinView* GetView() const { return m_pView; }
    const CRecentFileList& RecentFiles() const override { return m_recentFiles; }
    // Replaces how file names are asked for (tests); an empty handler restores dialogs.
    void SetFileDialogHandler(FileDialogHandler handler) { m_fnFileDialog = std::move(handler); }

    // The single-document commands.
    void OnFileNew();
    void OnFileOpen();
    void OnOpenRecentFile(int index) override;
    void OnFileSave();
    void OnFileSaveAs();
    void OnAppAbout();
    // Opens a file into the document (after asking to save the one open). On failure
    // the document is a new untitled one. Returns whether the file opened.
    bool OpenDocumentFile(const CString& path);
    // Reads a file into the document without asking about the one open (the open
    // itself, and Reload when the file changed on disk). The same outcomes.
    bool LoadDocumentFile(const CString& path);
    // Whether the document may be closed: saves it (auto-save) or asks.
    bool SaveModified() override;
    bool DoFileSave();
    // Makes view the frame's active view; returns the one that was active.
    QWidget* SwitchView(QWidget* view);

    // Commands the application handles, and their state.
    bool OnCmdMsg(unsigned id) override;
    bool OnUpdateCmdUI(unsigned id, CCmdUI& ui) const override;
    CString FrameTitle() const override;
    // The window is gone: the view writes its column widths and stops its workers, and
    // the recent-file list is written.
    void OnFrameDestroyed() override;

    CString m_strCompany;
    CString m_strProduct;
    CString m_strAppTitle;
    CString m_strVersion;

private:
    // Cancelled: no name was given; Kept: the user chose to keep the document as it is
    // after all (it stays open); Reloaded: the document was replaced by its file.
    enum class SaveResult { Saved, Cancelled, Kept, Reloaded, Failed };
    // Saves to path, or to a name asked for when path is empty. path is the document's
    // own file: when another program changed it since it was read or written here,
    // the user chooses to reload it, overwrite it or save under another name.
    SaveResult DoSave(const CString& path);
    SaveResult ResolveChangedOnDisk(const CString& path);
    // The file a plain save writes, or empty when the user must name one.
    CString SavePath() const;
    void InitialUpdateFrame();
    CString PromptFileName(bool open, const CString& suggested);
    int ShowMessageBox(const CString& text, unsigned type);
    int ShowMessageChoice(const CString& text, const std::vector<CString>& buttons);
    void ShowNotice(const CString& text, std::function<void()> closed);

    std::unique_ptr<CTavrinDoc> m_pDoc;
    std::shared_ptr<CQtReplyReceiver> m_pReceiver;
    std::unique_ptr<CFrameWnd> m_pFrame;
    CTavrinView* m_pView = nullptr;
    CRecentFileList m_recentFiles { 4 };
    FileDialogHandler m_fnFileDialog;
    bool m_bRecentWritten = false;
    bool m_bInstallMessageBoxes;
};
