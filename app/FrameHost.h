#pragma once
// What the main window asks of the application: its title, the recent files, whether
// the document may be closed, and the commands the application handles. The
// application implements it; the frame knows nothing else of it.

#include "platform/CString.h"
#include "platform/CmdTarget.h"

class CRecentFileList;

class CFrameHost : public CCmdTarget {
public:
    // "Tavrin 1.2 - " and the document's title.
    virtual CString FrameTitle() const = 0;
    virtual const CRecentFileList& RecentFiles() const = 0;
    virtual void OnOpenRecentFile(int index) = 0;
    // Whether the document may be closed: saves it (auto-save) or asks.
    virtual bool SaveModified() = 0;
    // The frame is going away and has written its placement: the views and the
    // application write what they keep.
    virtual void OnFrameDestroyed() = 0;
};
