/*
 * Shows the chart folder as a list of its charts beside a scrolled picture, with a state line and
 * two buttons below. Every reading goes through Refresh, which reads the document's folder again,
 * points the watcher at it and refills the list from ListChartFolder, keeping m_entries in the
 * rows' order so that a row number indexes it. Folder changes, written charts and the window
 * becoming active restart a single-shot timer, so a burst gives one Refresh. ShowSelected draws
 * the selected entry and loads it again only when its path or save time differs from what is
 * shown.
 */
#include "charts/ChartWindow.h"

#include <QEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/DisplayText.h"

namespace {
// A burst of charts (Refresh Graphs over a portfolio) is read once.
constexpr int kRefreshDelayMs = 150;

// The Kind column's text: anything other than Image reads as a technical chart page.
QString KindText(EChartFileKind kind)
{
    return kind == EChartFileKind::Image ? QStringLiteral("Chart") : QStringLiteral("Technical chart page");
}
}

CChartWindow::CChartWindow(CTavrinDoc& doc, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_doc(doc)
    , m_pWatcher(new QFileSystemWatcher(this))
    , m_pRefreshTimer(new QTimer(this))
    , m_pList(new QTreeWidget(this))
    , m_pPicture(new QLabel(this))
    , m_pState(new QLabel(this))
    , m_pOpenPage(new QPushButton(QStringLiteral("Open in &Browser"), this))
{
    setObjectName(QStringLiteral("ChartWindow"));
    setWindowTitle(QStringLiteral("Charts"));

    m_pList->setObjectName(QStringLiteral("ChartList"));
    m_pList->setHeaderLabels({ QStringLiteral("Chart"), QStringLiteral("Kind"), QStringLiteral("Saved") });
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    m_pPicture->setObjectName(QStringLiteral("ChartPicture"));
    m_pPicture->setAlignment(Qt::AlignCenter);
    m_pPicture->setWordWrap(true);
    m_pPicture->setMargin(8);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(m_pPicture);
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignCenter);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_pList);
    splitter->addWidget(scroll);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    splitter->setSizes({ 420, 580 }); // the picture gets the room

    m_pState->setObjectName(QStringLiteral("FolderState"));
    m_pOpenPage->setObjectName(QStringLiteral("OpenPage"));
    m_pOpenPage->setEnabled(false);
    auto* openFolder = new QPushButton(QStringLiteral("Open Chart &Folder"), this);
    openFolder->setObjectName(QStringLiteral("OpenFolder"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_pState, 1);
    bottom->addWidget(m_pOpenPage);
    bottom->addWidget(openFolder);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);
    resize(820, 520);

    // Each start restarts the single-shot countdown, so triggers closer than 150 ms apart give one
    // Refresh: ten chart writes 50 ms apart read the folder once, 150 ms after the last.
    m_pRefreshTimer->setSingleShot(true);
    m_pRefreshTimer->setInterval(kRefreshDelayMs);
    connect(m_pRefreshTimer, &QTimer::timeout, this, [this] { Refresh(); });
    connect(m_pWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { ScheduleRefresh(); });
    connect(m_pList, &QTreeWidget::itemSelectionChanged, this, [this] { ShowSelected(); });
    connect(m_pList, &QTreeWidget::itemActivated, this, [this] { OpenSelectedPage(); });
    connect(m_pOpenPage, &QPushButton::clicked, this, [this] { OpenSelectedPage(); });
    connect(openFolder, &QPushButton::clicked, this, [this] { OpenOnDesktop(m_strFolder); });
    // Read once here so that the title, list and state line are filled before the window is first
    // shown.
    Refresh();
}

CChartWindow::~CChartWindow() = default;

void CChartWindow::OnChartWritten()
{
    ScheduleRefresh();
}

void CChartWindow::ScheduleRefresh()
{
    m_pRefreshTimer->start();
}

void CChartWindow::WatchFolder(const QString& folder)
{
    // A folder made after the window opened is watched from the next reading on.
    if (m_pWatcher->directories() == QStringList { folder })
        return;
    // The watcher holds at most this one folder, so the old one is dropped before the new one is
    // added.
    if (!m_pWatcher->directories().isEmpty())
        m_pWatcher->removePaths(m_pWatcher->directories());
    // Only an existing folder is added, so a missing one leaves the watcher empty.
    if (QFileInfo(folder).isDir())
        m_pWatcher->addPath(folder);
}

void CChartWindow::Refresh()
{
    // Stopped first so that a reading already scheduled does not follow a direct call with a
    // second one.
    m_pRefreshTimer->stop();
    const QString folder = ChartFolder(m_doc);
    if (folder != m_strFolder) {
        m_strFolder = folder;
        setWindowTitle(QStringLiteral("Charts - %1").arg(folder));
    }
    WatchFolder(folder);

    std::vector<CChartFolderEntry> entries;
    CString error;
    const bool listed = ListChartFolder(folder, entries, error);
    // Taken before m_entries is replaced, because SelectedEntry indexes m_entries by row; the path
    // is copied because the pointer does not outlive the move.
    const CChartFolderEntry* selected = SelectedEntry();
    const QString selectedPath = selected ? selected->m_strPath : QString();

    m_entries = std::move(entries);
    {
        // Signals are blocked while the rows are rebuilt, so clearing and reselecting do not call
        // ShowSelected for each change; it runs once at the end.
        const QSignalBlocker quiet(m_pList);
        m_pList->clear();
        for (const CChartFolderEntry& entry : m_entries) {
            auto* item = new QTreeWidgetItem(m_pList, { entry.m_strName, KindText(entry.m_kind),
                                                        entry.m_timeSaved.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) });
            // The selection follows the path, not the row, because a newer chart listed above
            // shifts the old row down. A selected file that is now gone leaves nothing selected.
            if (entry.m_strPath == selectedPath)
                item->setSelected(true);
        }
    }
    // One of three texts: the listing's error, an empty folder, or a count, where 1 gives "1 chart
    // in <folder>" and 3 gives "3 charts in <folder>".
    if (!listed)
        m_pState->setText(ToDisplayText(error));
    else if (m_entries.empty())
        m_pState->setText(QStringLiteral("No charts in %1 yet.").arg(folder));
    else
        m_pState->setText(QStringLiteral("%1 %2 in %3")
                              .arg(m_entries.size())
                              .arg(m_entries.size() == 1 ? QStringLiteral("chart") : QStringLiteral("charts"), folder));
    ShowSelected();
}

// Maps the first selected row to m_entries by its top-level index; null when nothing is selected
// or the row has no entry.
const CChartFolderEntry* CChartWindow::SelectedEntry() const
{
    const QList<QTreeWidgetItem*> selected = m_pList->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    const int row = m_pList->indexOfTopLevelItem(selected.front());
    return row >= 0 && row < static_cast<int>(m_entries.size()) ? &m_entries[static_cast<size_t>(row)] : nullptr;
}

void CChartWindow::ShowSelected()
{
    const CChartFolderEntry* entry = SelectedEntry();
    m_pOpenPage->setEnabled(entry && entry->m_kind == EChartFileKind::TechPage);
    if (!entry) {
        m_pPicture->clear();
        // Forgetting the shown path makes the next selection of the same file load it again.
        m_strShownPath.clear();
        return;
    }
    // The same file, not written again since: the picture stays.
    if (entry->m_strPath == m_strShownPath && entry->m_timeSaved == m_timeShownSaved)
        return;
    // Recorded before loading, so a file that cannot be read shows its error once and is not read
    // again until it is rewritten.
    m_strShownPath = entry->m_strPath;
    m_timeShownSaved = entry->m_timeSaved;
    if (entry->m_kind == EChartFileKind::TechPage) {
        m_pPicture->setText(QStringLiteral("%1 is a technical chart page: its charts are on the technical chart "
                                           "server. Open it in the web browser.")
                                .arg(entry->m_strName));
        return;
    }
    // A server's error answer saved under a chart's name is not a picture: say so.
    QImageReader reader(entry->m_strPath);
    const QImage image = reader.read();
    if (image.isNull())
        m_pPicture->setText(QStringLiteral("Cannot show %1: %2").arg(entry->m_strName, reader.errorString()));
    else
        m_pPicture->setPixmap(QPixmap::fromImage(image));
}

void CChartWindow::OpenSelectedPage()
{
    const CChartFolderEntry* entry = SelectedEntry();
    // Only a technical chart page opens; activating an image row does nothing.
    if (entry && entry->m_kind == EChartFileKind::TechPage)
        OpenOnDesktop(entry->m_strPath);
}

void CChartWindow::changeEvent(QEvent* event)
{
    // Back in the window: the document's chart folder may have changed meanwhile.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        ScheduleRefresh();
    QWidget::changeEvent(event);
}

void CChartWindow::showEvent(QShowEvent* event)
{
    // Read directly, not through the timer, so the list is current as the window appears.
    Refresh();
    QWidget::showEvent(event);
}
