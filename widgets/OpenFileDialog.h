#pragma once
// The one way a dialog of the quotes view asks for an existing file to open. The
// desktop shows a file dialog; tests install a handler that answers with a path.

#include <QString>

#include <functional>

#include "platform/CString.h"

class QWidget;

// What the dialog offers: its filter ("Wave Files (*.WAV *.wav)") and the extension a
// name typed without one is given.
struct COpenFileRequest {
    QString strFilter;
    QString strDefaultSuffix;
};

using OpenFileDialogHandler = std::function<CString(QWidget* parent, const COpenFileRequest& request)>;

// The full path of the file chosen, or an empty text when the user cancelled.
CString PromptOpenFileName(QWidget* parent, const COpenFileRequest& request);

// Installs a handler (an empty one brings back the file dialog) and returns the
// previous one.
OpenFileDialogHandler SetOpenFileDialogHandler(OpenFileDialogHandler handler);
