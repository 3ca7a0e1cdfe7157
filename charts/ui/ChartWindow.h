#pragma once
// "Charts": a window on the chart folder. It lists the chart images and technical
// chart pages there, newest first, after the charts that could not be written there,
// and follows the folder as charts arrive (the folder is watched, and the quotes view
// passes on every chart written or not). A selected image is shown, scaled down to the
// pane; a technical chart page, whose images stay on the technical chart server, opens
// in the web browser; a chart that could not be written says why. Escape closes it.

#include <QWidget>

#include <vector>

#include "charts/ChartFailures.h"
#include "charts/ChartFolder.h"
#include "document/DocumentListener.h"

#include <QPixmap>

class CTavrinDoc;
class QFileSystemWatcher;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

class CChartWindow : public QWidget, public CDocumentListener {
public:
    // The document gives the folder (read again at every refresh, since File Open and
    // the options change it: the window listens to it); failures, when given, the
    // charts that could not be written. Both must outlive the window.
    explicit CChartWindow(CTavrinDoc& doc, const CChartFailures* failures = nullptr, QWidget* parent = nullptr);
    ~CChartWindow() override;

    // Reads the folder now.
    void Refresh();
    // A new or opened portfolio, or new options, may keep the charts in another folder.
    void OnTickersReset() override { Refresh(); }
    void OnSettingsChanged() override { Refresh(); }
    // A chart file was written, or could not be: the list follows shortly (one reading
    // for a burst).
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ScheduleRefresh();
    void WatchFolder(const QString& folder);
    void ShowSelected();
    // The picture scaled down to the pane, never up.
    void ShowPicture();
    // Brings the window, frame included, inside its screen's free area.
    void PlaceOnScreen();
    // The selected row's file, or null; a failure row's failure, or null.
    const CChartFolderEntry* SelectedEntry() const;
    const CChartFailure* SelectedFailure() const;
    int SelectedRow() const;

    CTavrinDoc& m_doc;
    const CChartFailures* m_pFailures;
    QString m_strFolder;
    std::vector<CChartFailure> m_failures;    // the list's first rows
    std::vector<CChartFolderEntry> m_entries; // the rows after them, in the list's order
    QPixmap m_picture;                        // the selected image as read
    bool m_bPlaced = false;                   // put inside the screen on its first showing
    QFileSystemWatcher* m_pWatcher;
    QTimer* m_pRefreshTimer;
    QTreeWidget* m_pList;
    QLabel* m_pPicture;
    QLabel* m_pState;
    QPushButton* m_pOpenPage;
    QString m_strShownPath;     // the file whose picture or text is shown
    QDateTime m_timeShownSaved; // and when it was written then
};
