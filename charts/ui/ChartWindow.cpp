/*
 * Shows the document's chart folder as a list of rows, with the failures reported to it first and
 * the folder's chart files after them, beside a label that shows the selected row's picture or a
 * text in its place. Refresh is the one path that reads state. It asks the document for the
 * folder, moves the folder watcher onto it, lists the folder and copies the failures. It then
 * rebuilds the list, keeping the selection by path, writes the status line and calls ShowSelected.
 * Folder changes, written charts and returning to the window all go through ScheduleRefresh, whose
 * single-shot timer folds a burst into one Refresh. The full-size picture is kept and scaled again
 * whenever the label is resized.
 */
#include "charts/ui/ChartWindow.h"

#include <QEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "document/TavrinDoc.h"
#include "platform/DisplayText.h"
#include "widgets/ScreenRoom.h"
#include "platform/WindowFit.h"

namespace {
// A burst of charts (Refresh Graphs over a portfolio) is read once.
constexpr int kRefreshDelayMs = 150;

// Any kind other than Image gets the technical chart page label.
QString KindText(EChartFileKind kind)
{
    return kind == EChartFileKind::Image ? QStringLiteral("Chart") : QStringLiteral("Technical chart page");
}

// A failure's file is named like the charts of its kind.
QString KindText(const CChartFailure& failure)
{
    // Image is the starting value, and it stays the label whenever the call leaves kind unchanged.
    EChartFileKind kind = EChartFileKind::Image;
    ChartFileKind(failure.m_strName, kind);
    return KindText(kind);
}

// Seconds and fixed-width fields; used for the Saved column, the failures' tooltips and the sample
// that sizes the list.
QString SavedText(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
}

// The watcher, timer and widgets are children of the window and are deleted with it. The listener
// added here is removed in the destructor, so the document must outlive the window.
CChartWindow::CChartWindow(CTavrinDoc& doc, const CChartFailures* failures, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_doc(doc)
    , m_pFailures(failures)
    , m_pWatcher(new QFileSystemWatcher(this))
    , m_pRefreshTimer(new QTimer(this))
    , m_pList(new QTreeWidget(this))
    , m_pPicture(new QLabel(this))
    , m_pState(new QLabel(this))
    , m_pOpenPage(new QPushButton(QStringLiteral("Open in &Browser"), this))
{
    setObjectName(QStringLiteral("ChartWindow"));
    m_doc.AddListener(this);
    setWindowTitle(QStringLiteral("Charts"));

    m_pList->setObjectName(QStringLiteral("ChartList"));
    m_pList->setHeaderLabels({ QStringLiteral("Chart"), QStringLiteral("Kind"), QStringLiteral("Saved") });
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Kind and Saved always show whole; the name takes what is left.
    m_pList->header()->setStretchLastSection(false);
    // Every column first sizes to its contents, then column 0 alone stretches; with the last
    // section not stretching, Kind and Saved keep their content width.
    m_pList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_pList->header()->setSectionResizeMode(0, QHeaderView::Stretch);

    m_pPicture->setObjectName(QStringLiteral("ChartPicture"));
    m_pPicture->setAlignment(Qt::AlignCenter);
    m_pPicture->setWordWrap(true);
    m_pPicture->setMargin(8);
    m_pPicture->setFrameShape(QFrame::StyledPanel);
    // The pane decides the picture's size, not the picture the pane's.
    m_pPicture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_pPicture->setMinimumSize(1, 1);
    // The filter sees the label's resizes, so ShowPicture can scale the kept picture to the new
    // room.
    m_pPicture->installEventFilter(this);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_pList);
    splitter->addWidget(m_pPicture);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    // The list as wide as its columns need for a comparison chart's name, the longer
    // kind and a time; the picture the rest.
    const QFontMetrics metrics = m_pList->fontMetrics();
    // Four average character widths of padding per column, counted for all three columns below.
    const int cellPadding = 4 * metrics.averageCharWidth();
    const int listWidth = metrics.horizontalAdvance(QStringLiteral("IBM+MSFT+GE.gif")) +
                          metrics.horizontalAdvance(KindText(EChartFileKind::TechPage)) +
                          metrics.horizontalAdvance(SavedText(QDateTime(QDate(2000, 12, 30), QTime(20, 0)))) +
                          3 * cellPadding + 2 * m_pList->frameWidth();
    // The picture pane starts at 560 pixels, or as wide as the list if the list is wider; the
    // equal stretch factors then share any later resizing.
    splitter->setSizes({ listWidth, std::max(listWidth, 560) });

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
    // At least 820 by 520, wider if the layout's size hint asks for it, then brought within the
    // screen by FitToScreen.
    resize(FitToScreen(*this, QSize(std::max(820, sizeHint().width()), 520)));

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    // Single-shot and restarted by each ScheduleRefresh. For example, ten charts written 50 ms
    // apart give one Refresh, 150 ms after the last.
    m_pRefreshTimer->setSingleShot(true);
    m_pRefreshTimer->setInterval(kRefreshDelayMs);
    connect(m_pRefreshTimer, &QTimer::timeout, this, [this] { Refresh(); });
    connect(m_pWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { ScheduleRefresh(); });
    // Refresh blocks this signal while it rebuilds the list and then calls ShowSelected itself
    // once.
    connect(m_pList, &QTreeWidget::itemSelectionChanged, this, [this] { ShowSelected(); });
    // Activating a row does the same as the button; OpenSelectedPage ignores rows that are not
    // technical chart pages.
    connect(m_pList, &QTreeWidget::itemActivated, this, [this] { OpenSelectedPage(); });
    connect(m_pOpenPage, &QPushButton::clicked, this, [this] { OpenSelectedPage(); });
    connect(openFolder, &QPushButton::clicked, this, [this] { OpenOnDesktop(m_strFolder); });
    // Fills the list at construction; showEvent reads the folder again on each showing.
    Refresh();
}

CChartWindow::~CChartWindow()
{
    m_doc.RemoveListener(this);
}

// Written and unwritten charts are handled alike: the failures are copied again from m_pFailures
// at the scheduled Refresh.
void CChartWindow::OnChartWritten()
{
    ScheduleRefresh();
}

void CChartWindow::ScheduleRefresh()
{
    m_pRefreshTimer->start();
}

// Keeps the watcher on at most one path: the current folder, and only when it exists as a
// directory. The early return spares a remove-and-add on every refresh. Refresh calls this every
// time, so a folder missing now is watched at a later refresh.
void CChartWindow::WatchFolder(const QString& folder)
{
    // A folder made after the window opened is watched from the next reading on.
    if (m_pWatcher->directories() == QStringList { folder })
        return;
    // Drops whatever was watched before, such as the previous portfolio's folder.
    if (!m_pWatcher->directories().isEmpty())
        m_pWatcher->removePaths(m_pWatcher->directories());
    if (QFileInfo(folder).isDir())
        m_pWatcher->addPath(folder);
}

void CChartWindow::Refresh()
{
    // A pending scheduled refresh is dropped, since this reading covers it.
    m_pRefreshTimer->stop();
    // Asked again each time, because a new portfolio or new options can move the folder.
    const QString folder = ChartFolder(m_doc);
    if (folder != m_strFolder) {
        m_strFolder = folder;
        setWindowTitle(QStringLiteral("Charts - %1").arg(folder));
    }
    WatchFolder(folder);

    std::vector<CChartFolderEntry> entries;
    CString error;
    const bool listed = ListChartFolder(folder, entries, error);
    // The selection is taken as paths before the vectors are replaced. SelectedEntry and
    // SelectedFailure point into m_entries and m_failures, so those pointers are useless after the
    // assignments below; the copied paths are not.
    const CChartFolderEntry* selectedEntry = SelectedEntry();
    const CChartFailure* selectedFailure = SelectedFailure();
    const QString selectedPath = selectedEntry ? selectedEntry->m_strPath : QString();
    const QString failedPath = selectedFailure ? selectedFailure->m_strPath : QString();

    // A snapshot: failure rows index into this copy, not into the live failures. Without a
    // failures object the list has no failure rows.
    m_failures = m_pFailures ? m_pFailures->Items() : std::vector<CChartFailure>();
    m_entries = std::move(entries);
    {
        // With signals blocked, clearing and refilling does not run ShowSelected against
        // half-built rows.
        const QSignalBlocker quiet(m_pList);
        m_pList->clear();
        // Failure rows come first, so row i below m_failures.size() is failure i, and each later
        // row r is entry r minus m_failures.size().
        for (const CChartFailure& failure : m_failures) {
            auto* item =
                new QTreeWidgetItem(m_pList, { failure.m_strName, KindText(failure), QStringLiteral("Failed") });
            const QString why = QStringLiteral("%1 (%2)").arg(failure.m_strReason, SavedText(failure.m_time));
            for (int column = 0; column < 3; ++column)
                item->setToolTip(column, why);
            item->setForeground(2, QColor(255, 0, 0));
            // The selection comes back by path, so it follows a file even when rows above it are
            // added or removed.
            if (failure.m_strPath == failedPath)
                item->setSelected(true);
        }
        for (const CChartFolderEntry& entry : m_entries) {
            auto* item =
                new QTreeWidgetItem(m_pList, { entry.m_strName, KindText(entry.m_kind), SavedText(entry.m_timeSaved) });
            if (entry.m_strPath == selectedPath)
                item->setSelected(true);
        }
    }
    // For example, three files and one failure give "3 charts in F. 1 chart could not be
    // written."; an empty folder with two failures gives "No charts in F yet. 2 charts could not
    // be written."
    QString state;
    if (!listed)
        state = ToDisplayText(error);
    else if (m_entries.empty())
        state = QStringLiteral("No charts in %1 yet.").arg(folder);
    else
        state = QStringLiteral("%1 %2 in %3")
                    .arg(m_entries.size())
                    .arg(m_entries.size() == 1 ? QStringLiteral("chart") : QStringLiteral("charts"), folder);
    // A count line has no full stop, so ". " joins the two parts; a part that already ends with
    // one gets only a space.
    if (!m_failures.empty())
        state += QStringLiteral("%1%2 %3 could not be written.")
                     .arg(state.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". "))
                     .arg(m_failures.size())
                     .arg(m_failures.size() == 1 ? QStringLiteral("chart") : QStringLiteral("charts"));
    m_pState->setText(state);
    // A chart written again under the same name has a new save time, so this reads it again.
    ShowSelected();
}

int CChartWindow::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = m_pList->selectedItems();
    // The list allows a single selection; -1 when nothing is selected.
    return selected.isEmpty() ? -1 : m_pList->indexOfTopLevelItem(selected.front());
}

const CChartFolderEntry* CChartWindow::SelectedEntry() const
{
    // For example, with 2 failures, row 3 is entry 1, row 1 gives -1 and returns null, and no
    // selection (-1) gives -3 and returns null.
    const int row = SelectedRow() - static_cast<int>(m_failures.size());
    return row >= 0 && row < static_cast<int>(m_entries.size()) ? &m_entries[static_cast<size_t>(row)] : nullptr;
}

const CChartFailure* CChartWindow::SelectedFailure() const
{
    const int row = SelectedRow();
    return row >= 0 && row < static_cast<int>(m_failures.size()) ? &m_failures[static_cast<size_t>(row)] : nullptr;
}

void CChartWindow::ShowSelected()
{
    const CChartFolderEntry* entry = SelectedEntry();
    // Enabled only for a technical chart page row; failure rows, images and no selection disable
    // it.
    m_pOpenPage->setEnabled(entry && entry->m_kind == EChartFileKind::TechPage);
    // A failure row shows its reason. The shown path is cleared, so choosing a file afterwards
    // reads it again.
    if (const CChartFailure* failure = SelectedFailure()) {
        m_picture = QPixmap();
        m_pPicture->setText(failure->m_strReason);
        m_strShownPath.clear();
        return;
    }
    if (!entry) {
        m_picture = QPixmap();
        m_pPicture->clear();
        m_strShownPath.clear();
        return;
    }
    // The same file, not written again since: the picture stays.
    if (entry->m_strPath == m_strShownPath && entry->m_timeSaved == m_timeShownSaved)
        return;
    // Path and save time together are the key, so a file rewritten under the same name is read
    // again.
    m_strShownPath = entry->m_strPath;
    m_timeShownSaved = entry->m_timeSaved;
    // The previous picture is dropped before every outcome, so a resize never brings back an old
    // picture over a text.
    m_picture = QPixmap();
    if (entry->m_kind == EChartFileKind::TechPage) {
        m_pPicture->setText(QStringLiteral("%1 is a technical chart page: its charts are on the technical chart "
                                           "server. Open it in the web browser.")
                                .arg(entry->m_strName));
        return;
    }
    // A server's error answer saved under a chart's name is not a picture: say so.
    QImageReader reader(entry->m_strPath);
    // The reader tells the format from the file's contents, and its errorString gives the reason
    // shown when reading fails.
    const QImage image = reader.read();
    if (image.isNull()) {
        m_pPicture->setText(QStringLiteral("Cannot show %1: %2").arg(entry->m_strName, reader.errorString()));
        return;
    }
    // Kept at full size; ShowPicture scales a copy each time, so repeated resizing loses no
    // quality.
    m_picture = QPixmap::fromImage(image);
    ShowPicture();
}

void CChartWindow::ShowPicture()
{
    if (m_picture.isNull())
        return;
    // The label's contents less its margin on both sides; for example, 600 by 400 contents with a
    // margin of 8 leave 584 by 384.
    const QSize room = m_pPicture->contentsRect().size() - QSize(2 * m_pPicture->margin(), 2 * m_pPicture->margin());
    // Scaled down, keeping the aspect ratio, only when a side is too large; a smaller picture is
    // shown at its own size. An invalid room, where the label is smaller than twice the margin,
    // shows the picture unscaled.
    if (room.isValid() && (m_picture.width() > room.width() || m_picture.height() > room.height()))
        m_pPicture->setPixmap(m_picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        m_pPicture->setPixmap(m_picture);
}

void CChartWindow::OpenSelectedPage()
{
    const CChartFolderEntry* entry = SelectedEntry();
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
    // Opened first over its owner, inside the screen and at most as large as its free
    // area; once more when the frame around it is known.
    if (!m_bPlaced) {
        m_bPlaced = true;
        // Centred on the owner's top-level window, not on the owner widget itself.
        QRect wanted = geometry();
        if (QWidget* owner = parentWidget())
            wanted.moveCenter(owner->window()->geometry().center());
        setGeometry(wanted);
        PlaceOnScreen();
        // The queued second placement runs after the window is shown, when its frame geometry is
        // known.
        QMetaObject::invokeMethod(
            this, [this] { PlaceOnScreen(); }, Qt::QueuedConnection);
    }
    // Each showing reads the folder again, since it may have changed while the window was hidden.
    Refresh();
    QWidget::showEvent(event);
}

void CChartWindow::PlaceOnScreen()
{
    QScreen* screen = this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Moves the window only when its frame sticks out of the free area. The area is shrunk by the
    // frame margins because geometry() is the inside of the frame.
    if (!area.contains(frameGeometry()))
        setGeometry(FitInto(geometry(), area.marginsRemoved(FrameMargins(geometry(), frameGeometry()))));
}

bool CChartWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only the label's resizes are acted on; every event still goes on to the base class.
    if (watched == m_pPicture && event->type() == QEvent::Resize)
        ShowPicture();
    return QWidget::eventFilter(watched, event);
}
