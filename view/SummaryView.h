#pragma once
// The market summary view as the quotes view sees it. The summary view is a list of
// the summary's own folder, which builds on this one, so the quotes view cannot name
// it: its host makes it (CViewHost::CreateSummaryView), and the quotes view hands it
// pages and switches to it through this interface only.

#include "platform/CString.h"

class QWidget;

class CSummaryView {
public:
    virtual ~CSummaryView() = default;
    // The widget the frame switches to.
    virtual QWidget* Widget() = 0;
    // A summary page arrived: read it and show its report. A page that names no
    // exchange leaves the report as it was.
    virtual void OnSummaryPage(const CString& page) = 0;
};
