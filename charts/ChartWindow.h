#pragma once
// "Charts": a window on the chart folder. It lists the chart images and technical
// chart pages there, newest first, and follows the folder as charts arrive (the
// folder is watched, and the quotes view passes on every chart written). A selected
// image is shown; a technical chart page, whose images stay on the technical chart
// server, opens in the web browser.

#include <QWidget>

#include <vector>

#include "charts/ChartFolder.h"

class CTavrinDoc;
class QFileSystemWatcher;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

class CChartWindow : public QWidget {
public:
    // The document gives the folder (read again at every refresh, since File Open and
    // the options change it); it must outlive the window.
    explicit CChartWindow(CTavrinDoc& doc, QWidget* parent = nullptr);
    ~CChartWindow() override;

    // Reads the folder now.
    void Refresh();
    // A chart file was written: the list follows shortly (one reading for a burst).
    void OnChartWritten();
    // Opens the selected technical chart page in the web browser.
    void OpenSelectedPage();

    QString Folder() const { return m_strFolder; }
    QTreeWidget* ChartList() const { return m_pList; }
    // The picture of the selected image, or the text that stands for it.
    QLabel* Picture() const { return m_pPicture; }
    QLabel* FolderState() const { return m_pState; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ScheduleRefresh();
    void WatchFolder(const QString& folder);
    void ShowSelected();
    const CChartFolderEntry* SelectedEntry() const;

    CTavrinDoc& m_doc;
    QString m_strFolder;
    std::vector<CChartFolderEntry> m_entries; // in the list's order
    QFileSystemWatcher* m_pWatcher;
    QTimer* m_pRefreshTimer;
    QTreeWidget* m_pList;
    QLabel* m_pPicture;
    QLabel* m_pState;
    QPushButton* m_pOpenPage;
    QString m_strShownPath;    // the file whose picture or text is shown
    QDateTime m_timeShownSaved; // and when it was written then
};
