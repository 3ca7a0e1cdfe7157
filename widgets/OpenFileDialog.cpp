/*
 * Asks the user for an existing file to open. An installed handler answers when there is one;
 * otherwise a modal file dialog does, using the request's filter and default suffix.
 */
#include "widgets/OpenFileDialog.h"

#include <QFile>
#include <QFileDialog>

// User-interface thread only, like the dialogs that ask.
namespace {
OpenFileDialogHandler g_handler;
}

CString PromptOpenFileName(QWidget* parent, const COpenFileRequest& request)
{
    if (g_handler)
        return g_handler(parent, request);
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(request.strFilter);
    dialog.setDefaultSuffix(request.strDefaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // The chosen path is converted with the file system's name encoding before it becomes a
    // CString.
    return CString(QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString());
}

OpenFileDialogHandler SetOpenFileDialogHandler(OpenFileDialogHandler handler)
{
    // After the swap, the argument holds the previous handler, which is then returned.
    std::swap(g_handler, handler);
    return handler;
}
