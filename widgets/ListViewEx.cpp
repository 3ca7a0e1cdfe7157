/*
 * A list control that shows one CListModel either as a report (a tree view used as a flat table)
 * or as icons, in a stacked widget where only the active list is visible. Both lists share the
 * report's selection model, so selection and current row are the same in every mode. CReportList
 * paints whole rows through its owner's DrawItem when row select is on and limits long dataChanged
 * runs to the visible rows. CLabelDelegate reports label edits to the owner, which records the row
 * and text and calls OnEndLabelEdit later through a queued call. The selected rows are cached as
 * sorted, disjoint runs and dropped on every selection or model change, and the owner's event
 * filter handles mouse and key events for both lists.
 */
#include "widgets/ListViewEx.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <climits>

#include "platform/Numbers.h"
#include "resources/CommandTables.h"
#include "platform/DisplayText.h"

namespace {
// Cell texts are read into buffers of 260 characters.
constexpr int kMaxCellText = 259;
// Unselected row text is drawn in kDownText when the row's image index is 1, and in kUpText when
// it is 2 (see DrawItem).
const QColor kDownText(255, 0, 0);
const QColor kUpText(0, 100, 0);

// Converts to display text and caps it at kMaxCellText UTF-16 units. For example, 300 units with a
// high surrogate at index 258 are cut to 258 units, so no half pair is kept.
QString ShownCellText(std::string_view text)
{
    QString shown = ToDisplayText(text);
    if (shown.size() > kMaxCellText) {
        int cut = kMaxCellText;
        // shown[cut - 1] is the last unit that would be kept.
        if (shown[cut - 1].isHighSurrogate())
            --cut;
        shown.truncate(cut);
    }
    return shown;
}
}

// --- CReportList ---------------------------------------------------------------------

CReportList::CReportList(CListViewEx* owner)
    : m_pOwner(owner)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    // Uniform heights let the view measure one row for all of them; dataChanged below relies on
    // this when it passes on only the first row and the visible rows.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    // Whole-row selection keeps every selection range spanning all columns, which SelectedRuns
    // counts on.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // As in the icon list, a click on a selected row starts an edit through the owner's timer
    // (OnListMouse); only the edit key starts one directly.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    // The customContextMenuRequested signal is connected in the owner's constructor.
    setContextMenuPolicy(Qt::CustomContextMenu);
    setIconSize(QSize(16, 16));
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(true);
    // The column the rows are sorted by shows its direction (its owner sets it).
    header()->setSortIndicatorShown(true);
    // Section -1 shows no indicator until the owner picks a column.
    header()->setSortIndicator(-1, Qt::AscendingOrder);
}

void CReportList::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // With row select on, the whole row is painted by DrawItem in option.rect; otherwise the view
    // paints it cell by cell.
    if (m_pOwner->m_bRowSelect)
        m_pOwner->DrawItem(painter, index.row(), option.rect);
    else
        QTreeView::drawRow(painter, option, index);
}

void CReportList::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    // Stored after the base resize so that DrawItem's wide selection band can reach the new
    // viewport width before OnSize runs.
    m_pOwner->m_nClientWidth = viewport()->width();
    m_pOwner->OnSize();
}

void CReportList::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // A refresh rewrites long runs of rows, and the tree view works through every row of
    // a changed run to find what to repaint. In this flat list of rows of one height only
    // the rows in sight need it, and the first row (whose height stands for all). Short
    // runs, an open editor and assistive technology get every row, as the view has them.
    constexpr int kLongRun = 256;
    const int first = topLeft.row();
    const int last = bottomRight.row();
    if (last - first < kLongRun || !isVisible() || state() == EditingState || QAccessible::isActive()) {
        QTreeView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    // Example: rows 0 to 999 changed while rows 40 to 70 are in view gives from = 40 and to = 70.
    // Row 0 is passed on alone, then 40 to 70. An empty area at the top or bottom falls back to
    // row 0 or the last row.
    const QModelIndex top = indexAt(QPoint(0, 0));
    const QModelIndex bottom = indexAt(QPoint(0, viewport()->height() - 1));
    const int from = std::max(first, top.isValid() ? top.row() : 0);
    const int to = std::min(last, bottom.isValid() ? bottom.row() : model()->rowCount() - 1);
    // Row 0 is refreshed separately because its height stands for every row.
    if (first == 0 && from > 0)
        QTreeView::dataChanged(topLeft, model()->index(0, bottomRight.column()), roles);
    // When the changed run lies wholly outside the view, from > to and only row 0 (if it is in the
    // run) is passed on.
    if (from <= to)
        QTreeView::dataChanged(model()->index(from, topLeft.column()), model()->index(to, bottomRight.column()), roles);
}

bool CReportList::event(QEvent* event)
{
    // Accepting the override makes Insert and Delete arrive as key presses to the list instead of
    // firing the window's shortcuts; the icon list gets the same treatment in eventFilter.
    if (event->type() == QEvent::ShortcutOverride && CListViewEx::IsListKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QTreeView::event(event);
}

// --- CLabelDelegate ------------------------------------------------------------------

CLabelDelegate::CLabelDelegate(CListViewEx* owner)
    : QStyledItemDelegate(owner)
    , m_pOwner(owner)
{
}

QWidget* CLabelDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    // Called before the editor exists, so the owner records the index and clears any earlier
    // committed text.
    m_pOwner->BeginLabelEdit(index);
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void CLabelDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const
{
    // Nothing is written to the model. The text goes to CommitLabelEdit, and an editor that is not
    // a QLineEdit commits nothing.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        m_pOwner->CommitLabelEdit(line->text());
}

// --- CListViewEx ---------------------------------------------------------------------

CListViewEx::CListViewEx(QWidget* parent)
    : QStackedWidget(parent)
    , m_pReport(new CReportList(this))
    , m_pIcons(new QListView(this))
    , m_pReportDelegate(new CLabelDelegate(this))
    , m_pIconDelegate(new CLabelDelegate(this))
    , m_pEditTimer(new QTimer(this))
{
    // DrawItem fills the row band with m_crTextBack and the area behind the icon with m_crBack.
    m_crTextBack = palette().color(QPalette::Base);
    m_crBack = m_crTextBack;

    m_pReport->setModel(&m_model);
    m_pReport->setItemDelegate(m_pReportDelegate);
    m_pIcons->setModel(&m_model);
    // IsRowSelected, GetFocusRow and SelectRow all use the report's selection model, which this
    // line makes the icon list's as well.
    m_pIcons->setSelectionModel(m_pReport->selectionModel());
    m_pIcons->setItemDelegate(m_pIconDelegate);
    m_pIcons->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A row is selected whole in every mode, so the report and the icon modes agree on
    // which rows are selected.
    m_pIcons->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A click on a selected row starts the label edit after the double-click time
    // (OnListMouse), so that a double click never starts one.
    m_pIcons->setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_pIcons->setContextMenuPolicy(Qt::CustomContextMenu);
    m_pIcons->setResizeMode(QListView::Adjust);
    addWidget(m_pReport);
    addWidget(m_pIcons);
    setCurrentWidget(m_pReport);

    for (QAbstractItemView* list :
         { static_cast<QAbstractItemView*>(m_pReport), static_cast<QAbstractItemView*>(m_pIcons) }) {
        // Key events reach the list widget and mouse events its viewport; eventFilter tells them
        // apart by the watched object.
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        connect(list, &QWidget::customContextMenuRequested, this,
                [this, list](const QPoint& pos) { OnContextMenu(list->viewport()->mapToGlobal(pos)); });
    }
    connect(m_pReport->header(), &QHeaderView::sectionClicked, this, [this](int column) { OnColumnClick(column); });
    connect(m_pReport->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Any selection change invalidates the cached runs before OnSelectionChanged can read
        // them.
        ForgetSelectedRuns();
        // The highlight band may reach past the columns: repaint the rows whole.
        m_pReport->viewport()->update();
        OnSelectionChanged();
    });
    connect(m_pReport->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { m_pReport->viewport()->update(); });
    // The selection model has moved its ranges with the rows by the time these arrive
    // (it listens to the model first).
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this, [this] {
        ForgetSelectedRuns();
        OnSelectionChanged();
    });
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, [this] {
        ForgetSelectedRuns();
        OnSelectionChanged();
    });
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] {
        ForgetSelectedRuns();
        OnSelectionChanged();
    });
    // These changes can alter which rows or columns a range covers (SelectedRuns checks the last
    // column), so the cache is dropped; the selection itself is not reported as changed.
    connect(&m_model, &QAbstractItemModel::layoutChanged, this, [this] { ForgetSelectedRuns(); });
    connect(&m_model, &QAbstractItemModel::rowsMoved, this, [this] { ForgetSelectedRuns(); });
    connect(&m_model, &QAbstractItemModel::columnsInserted, this, [this] { ForgetSelectedRuns(); });
    connect(&m_model, &QAbstractItemModel::columnsRemoved, this, [this] { ForgetSelectedRuns(); });
    // Closing the editor from either delegate ends the edit.
    for (CLabelDelegate* delegate : { m_pReportDelegate, m_pIconDelegate })
        connect(delegate, &QAbstractItemDelegate::closeEditor, this,
                [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) { LabelEditorClosed(hint); });
    // Connected to the about-to signals so the persistent index still names the edited row. A
    // reset passes 0..INT_MAX, which covers every row.
    connect(&m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { LabelEditRowsGone(0, INT_MAX); });
    connect(&m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { LabelEditRowsGone(first, last); });
    // Single shot: each armed click edits at most once.
    m_pEditTimer->setSingleShot(true);
}

CListViewEx::~CListViewEx() = default;

QAbstractItemView* CListViewEx::ActiveList() const
{
    // The report for LVS_REPORT; the icon list for every other style.
    return m_nStyle == LVS_REPORT ? static_cast<QAbstractItemView*>(m_pReport)
                                  : static_cast<QAbstractItemView*>(m_pIcons);
}

void CListViewEx::SetViewStyle(int style)
{
    // Focus is read from the old active list so it can be moved to the new one.
    bool hadFocus = ActiveList()->hasFocus();
    m_nStyle = style;
    switch (style) {
    case LVS_ICON:
        m_pIcons->setViewMode(QListView::IconMode);
        m_pIcons->setIconSize(QSize(32, 32));
        m_pIcons->setFlow(QListView::LeftToRight);
        m_pIcons->setWrapping(true);
        m_pIcons->setGridSize(QSize(76, 60));
        break;
    case LVS_SMALLICON:
        m_pIcons->setViewMode(QListView::ListMode);
        m_pIcons->setIconSize(QSize(16, 16));
        m_pIcons->setFlow(QListView::LeftToRight);
        m_pIcons->setWrapping(true);
        m_pIcons->setGridSize(QSize(110, 20));
        break;
    case LVS_LIST:
        m_pIcons->setViewMode(QListView::ListMode);
        m_pIcons->setIconSize(QSize(16, 16));
        m_pIcons->setFlow(QListView::TopToBottom);
        m_pIcons->setWrapping(true);
        m_pIcons->setGridSize(QSize(110, 20));
        break;
    // Any unknown style becomes the report, so m_nStyle and ActiveList stay in agreement.
    default: m_nStyle = LVS_REPORT; break;
    }
    // Both lists share the rows and the selection; only one is shown.
    m_pIcons->setMovement(QListView::Static);
    setCurrentWidget(ActiveList());
    if (hadFocus)
        ActiveList()->setFocus();
}

BOOL CListViewEx::SetRowSelect(BOOL on)
{
    // Compares truth values, so 1 and 2 count as the same setting. The list is repainted only in
    // report mode, the only mode that uses row select; the return value says whether the setting
    // changed.
    BOOL changed = (on != FALSE) != (m_bRowSelect != FALSE);
    m_bRowSelect = on;
    if (changed && m_nStyle == LVS_REPORT)
        InvalidateList();
    return changed;
}

QString CListViewEx::ShortenToFit(const QFontMetrics& metrics, const QString& text, int width, int margin,
                                  bool* shortened)
{
    if (shortened)
        *shortened = false;
    // Returns the text unchanged when it is empty or fits with its margin, and leaves *shortened
    // false.
    if (text.isEmpty() || metrics.horizontalAdvance(text) + margin <= width)
        return text;
    if (shortened)
        *shortened = true;
    const QString dots = QStringLiteral("...");
    const int dotsWidth = metrics.horizontalAdvance(dots);
    // Searches downward from one unit short of the whole text for the longest prefix that fits
    // with "..." and the margin. For example, width 50, margin 4 and dots width 9 need a prefix at
    // most 37 wide.
    int keep = static_cast<int>(text.size()) - 1;
    for (; keep > 1; --keep) {
        // Never keep half of a surrogate pair.
        if (text[keep - 1].isHighSurrogate())
            continue;
        if (metrics.horizontalAdvance(text.left(keep)) + margin + dotsWidth <= width)
            break;
    }
    // At least one unit is kept even when nothing fits; for one-unit text, keep starts at 0 and
    // the loop never runs.
    keep = std::max(keep, 1);
    // The loop never stops just after a high surrogate, so this applies only when it ran down to
    // keep = 1 on a text that starts with a pair; the pair is then kept whole.
    if (keep < text.size() && text[keep - 1].isHighSurrogate())
        ++keep;
    return text.left(keep) + dots;
}

int CListViewEx::SavedColumnWidth(const CString& widths, int column)
{
    // An empty string means no width is saved.
    if (widths.IsEmpty())
        return -1;
    CString rest = widths;
    int width = -1;
    // Entries are space-separated, and each counts only when a space follows it. "120 80 " gives
    // 80 for column 1 and also 80 for column 2, because the last entry read is kept. "120 80"
    // gives 120 for column 1.
    for (int i = 0; i <= column; ++i) {
        int blank = rest.Find(' ');
        if (blank == -1)
            break;
        width = AtoI(rest.Left(blank));
        rest = rest.Mid(blank + 1);
    }
    return width;
}

int CListViewEx::TitleColumnWidth(const CString& title) const
{
    // Example: a title 40 pixels wide gives (40 + 15) * 3 = 165.
    return (m_pReport->fontMetrics().horizontalAdvance(ToDisplayText(title)) + 15) * 3;
}

void CListViewEx::DrawItem(QPainter* painter, int row, const QRect& rowRect) const
{
    // Rows outside the model are not painted.
    if (row < 0 || row >= m_model.GetItemCount())
        return;
    const CListModel::CRow& item = m_model.Row(row);
    const QHeaderView* header = m_pReport->header();
    const QPalette& pal = m_pReport->palette();
    const QFontMetrics metrics = m_pReport->fontMetrics();
    const bool focused = m_pReport->hasFocus();
    // Selection is shown only while the report has focus, or always when m_bShowSelAlways is set.
    const bool selected = (focused || m_bShowSelAlways) && IsRowSelected(row);

    const int columns = m_model.columnCount();
    const int firstLeft = header->sectionViewportPosition(0);
    const int firstRight = firstLeft + header->sectionSize(0);
    const int boundsRight = header->sectionViewportPosition(columns - 1) + header->sectionSize(columns - 1);
    // A 16 by 16 icon, centred vertically and 2 pixels in from the first column's left edge; the
    // label begins 3 pixels after it.
    const QRect iconRect(firstLeft + 2, rowRect.top() + (rowRect.height() - 16) / 2, 16, 16);
    const int labelLeft = iconRect.right() + 3;

    int bandRight = boundsRight;
    // Wide select lets the band reach the viewport width recorded by resizeEvent when the columns
    // end short of it.
    if (m_bWideSelect && bandRight < m_nClientWidth)
        bandRight = m_nClientWidth;
    const QRect band(labelLeft, rowRect.top(), std::max(0, bandRight - labelLeft), rowRect.height());

    painter->save();
    painter->fillRect(band, selected ? pal.color(QPalette::Highlight) : m_crTextBack);

    // The icon is drawn only when the row rectangle is at least three pixels wide.
    if (rowRect.left() < rowRect.right() - 1) {
        painter->fillRect(iconRect, m_crBack);
        m_model.Image(item.iImage).paint(painter, iconRect);
        // Half-transparent highlight over the icon marks the row as selected.
        if (selected) {
            QColor blend = pal.color(QPalette::Highlight);
            blend.setAlpha(128);
            painter->fillRect(iconRect, blend);
        }
    }

    // Selected text takes the highlight colour first; otherwise images 1 and 2 pick their colours,
    // and any other image gives black.
    QColor text = Qt::black;
    if (selected)
        text = pal.color(QPalette::HighlightedText);
    else if (item.iImage == 1)
        text = kDownText;
    else if (item.iImage == 2)
        text = kUpText;
    painter->setPen(text);
    painter->setFont(m_pReport->font());

    // The label stops m_nStateIconWidth pixels before the first column's right edge.
    const QRect label(labelLeft, rowRect.top(), firstRight - m_nStateIconWidth - labelLeft, rowRect.height());
    // A margin of 4 matches the 2-pixel inset on each side in drawText.
    const QString shownLabel = ShortenToFit(metrics, ShownCellText(m_model.CellText(item, 0)), label.width(), 4);
    painter->drawText(label.adjusted(2, 0, -2, 0),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, shownLabel);

    // Column 1 therefore starts at firstRight - m_nStateIconWidth, and each later column follows
    // its header section width.
    int left = label.right() + 1;
    for (int column = 1; column < columns; ++column) {
        const int width = header->sectionSize(column);
        QRect cell(left, rowRect.top(), width, rowRect.height());
        left += width;
        const std::string_view raw = m_model.CellText(item, column);
        // An empty cell draws nothing, but its width has already moved left on.
        if (raw.empty())
            continue;
        const QString whole = ShownCellText(raw);
        bool shortened = false;
        // A margin of 12 matches the 6-pixel insets on both sides.
        QString shown = ShortenToFit(metrics, whole, width, 12, &shortened);
        // A heading that does not fit its cell runs on over the empty cells to its right.
        if (shortened && item.bOverflow) {
            // The cell widens over following empty columns until a non-empty one. For example,
            // with columns 2 and 3 empty, text in column 1 may span columns 1 to 3.
            for (int next = column + 1; next < columns && m_model.CellText(item, next).empty(); ++next)
                cell.setWidth(cell.width() + header->sectionSize(next));
            shown = ShortenToFit(metrics, whole, cell.width(), 12);
        }
        Qt::Alignment align = Qt::AlignLeft;
        // Only text that fits unshortened is right-aligned; shortened text is always drawn
        // left-aligned.
        if (!shortened && m_model.Columns()[static_cast<std::size_t>(column)].bRight)
            align = Qt::AlignRight;
        painter->drawText(cell.adjusted(6, 0, -6, 0), align | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                          shown);
    }

    // The focus frame covers the whole band when the report has focus and this is the current row.
    if (focused && GetFocusRow() == row) {
        QStyleOptionFocusRect focus;
        focus.initFrom(m_pReport);
        focus.rect = band;
        focus.backgroundColor = selected ? pal.color(QPalette::Highlight) : m_crTextBack;
        m_pReport->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, m_pReport);
    }
    painter->restore();
}

void CListViewEx::ClearList(BOOL rows, BOOL columns)
{
    // Rows and columns clear independently; the lists are repainted either way.
    if (rows)
        m_model.DeleteAllItems();
    if (columns)
        m_model.SetColumns({});
    InvalidateList();
}

void CListViewEx::BuildColumns(const CString& titles)
{
    // Every row and column is removed before the new columns are set.
    ClearList(TRUE, TRUE);
    std::vector<CListModel::CColumn> columns;
    CString rest = titles;
    for (;;) {
        int comma = rest.Find(',');
        // Titles are split on commas, and empty titles become columns too. The !columns.empty()
        // test right-aligns every column but the first; for example, "Name,Price" gives a
        // left-aligned Name and a right-aligned Price.
        columns.push_back({ comma == -1 ? rest : rest.Left(comma), !columns.empty() });
        if (comma == -1)
            break;
        rest = rest.Mid(comma + 1);
    }
    m_model.SetColumns(columns);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        int width = SavedColumnWidth(m_strColumnWidths, static_cast<int>(i));
        // A saved width wins; otherwise the width comes from the title.
        SetColumnWidth(static_cast<int>(i), width == -1 ? TitleColumnWidth(columns[i].strTitle) : width);
    }
}

int CListViewEx::GetColumnCount() const
{
    return static_cast<int>(m_model.Columns().size());
}

int CListViewEx::GetColumnWidth(int column) const
{
    return m_pReport->header()->sectionSize(column);
}

void CListViewEx::SetColumnWidth(int column, int width)
{
    // Negative widths are clamped to 0.
    m_pReport->header()->resizeSection(column, std::max(0, width));
}

const CListViewEx::CRowRuns& CListViewEx::SelectedRuns() const
{
    // Cached until one of the model or selection signals connected in the constructor calls
    // ForgetSelectedRuns. The runs and m_nSelectedCount are computed together.
    if (m_bSelectedRunsKnown)
        return m_selectedRuns;
    m_selectedRuns.clear();
    const QItemSelection selection = m_pReport->selectionModel()->selection();
    const int lastColumn = m_model.columnCount() - 1;
    // A row counts as selected when all its cells are. Rows are selected whole here, so
    // each range spans every column and its rows are selected; a range over only some
    // columns (which the lists never make) sends the count to the selection model's
    // own row by row answer.
    bool wholeRows = true;
    for (const QItemSelectionRange& range : selection) {
        // Invalid ranges and ranges under a parent index are skipped.
        if (!range.isValid() || range.parent().isValid())
            continue;
        if (range.left() > 0 || range.right() < lastColumn) {
            wholeRows = false;
            break;
        }
        m_selectedRuns.emplace_back(range.top(), range.bottom());
    }
    if (!wholeRows) {
        m_selectedRuns.clear();
        for (const QModelIndex& index : m_pReport->selectionModel()->selectedRows())
            m_selectedRuns.emplace_back(index.row(), index.row());
    }
    // Ranges may come in any order and may touch or overlap: merged into disjoint runs.
    std::sort(m_selectedRuns.begin(), m_selectedRuns.end());
    // Example: ranges (5,7), (2,3) and (4,4) sort to (2,3), (4,4), (5,7). Because 4 <= 3 + 1 they
    // merge to (2,4), and 5 <= 4 + 1 extends that to (2,7), so the count is 6.
    std::size_t kept = 0;
    for (const auto& run : m_selectedRuns) {
        if (kept > 0 && run.first <= m_selectedRuns[kept - 1].second + 1)
            m_selectedRuns[kept - 1].second = std::max(m_selectedRuns[kept - 1].second, run.second);
        else
            m_selectedRuns[kept++] = run;
    }
    m_selectedRuns.resize(kept);
    m_nSelectedCount = 0;
    for (const auto& run : m_selectedRuns)
        m_nSelectedCount += run.second - run.first + 1;
    m_bSelectedRunsKnown = true;
    return m_selectedRuns;
}

int CListViewEx::GetSelectedCount() const
{
    // Called only to fill m_nSelectedCount.
    SelectedRuns();
    return m_nSelectedCount;
}

bool CListViewEx::IsRowSelected(int row) const
{
    // Asks the selection model directly rather than the cache.
    return m_pReport->selectionModel()->isRowSelected(row, {});
}

int CListViewEx::GetNextSelectedItem(int after) const
{
    const CRowRuns& runs = SelectedRuns();
    const int from = std::max(after + 1, 0);
    // The first run that ends at or after `from`.
    const auto run = std::lower_bound(runs.begin(), runs.end(), from,
                                      [](const std::pair<int, int>& each, int row) { return each.second < row; });
    // Example: with runs (2,4) and (9,9), after = 3 gives 4, after = 4 gives 9, and after = 9
    // gives -1. An after of -1 gives the first selected row.
    return run == runs.end() ? -1 : std::max(run->first, from);
}

std::vector<int> CListViewEx::SelectedRows() const
{
    const CRowRuns& runs = SelectedRuns();
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(m_nSelectedCount));
    // Runs are sorted, so rows come out in ascending order.
    for (const auto& [first, last] : runs)
        for (int row = first; row <= last; ++row)
            rows.push_back(row);
    return rows;
}

void CListViewEx::SelectRow(int row, bool select)
{
    QModelIndex index = m_model.index(row, 0);
    // Rows outside the model are ignored.
    if (!index.isValid())
        return;
    m_pReport->selectionModel()->select(index, (select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                                   QItemSelectionModel::Rows);
}

void CListViewEx::SetFocusRow(int row)
{
    // Moves the current row without changing the selection.
    m_pReport->selectionModel()->setCurrentIndex(m_model.index(row, 0), QItemSelectionModel::NoUpdate);
}

int CListViewEx::GetFocusRow() const
{
    QModelIndex current = m_pReport->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void CListViewEx::EditLabel(int row)
{
    QModelIndex index = m_model.index(row, 0);
    if (!index.isValid())
        return;
    // The edit opens in whichever list is shown, and the delegate's createEditor then records it
    // through BeginLabelEdit.
    QAbstractItemView* list = ActiveList();
    list->setFocus();
    list->scrollTo(index);
    list->edit(index);
}

bool CListViewEx::ListHasFocus() const
{
    return ActiveList()->hasFocus();
}

void CListViewEx::InvalidateList()
{
    // Both lists are repainted, since they show the same rows.
    m_pReport->viewport()->update();
    m_pIcons->viewport()->update();
}

void CListViewEx::UpdateItem(int row)
{
    const QModelIndex index = m_model.index(row, 0);
    if (!index.isValid())
        return;
    // In report mode the full viewport width is repainted at once, because DrawItem's band may
    // reach past the columns; the icon list repaints only the item's rectangle.
    if (ActiveList() == m_pReport) {
        const QRect cell = m_pReport->visualRect(index);
        m_pReport->viewport()->repaint(0, cell.top(), m_pReport->viewport()->width(), cell.height());
    } else {
        m_pIcons->viewport()->repaint(m_pIcons->visualRect(index));
    }
}

void CListViewEx::BeginLabelEdit(const QModelIndex& index)
{
    // A persistent index follows the row if other rows are inserted or removed while editing.
    m_editIndex = index;
    m_strEditText.clear();
    m_bEditCommitted = false;
    m_bEditRunning = true;
}

void CListViewEx::CommitLabelEdit(const QString& text)
{
    m_strEditText = text;
    m_bEditCommitted = true;
}

void CListViewEx::LabelEditorClosed(QAbstractItemDelegate::EndEditHint)
{
    // Returns when no edit is running, for example when LabelEditRowsGone has already ended it.
    if (!m_bEditRunning)
        return;
    m_bEditRunning = false;
    // Handled once the list has let go of the editor, since the owner may delete or
    // rebuild rows.
    const int row = m_editIndex.isValid() ? m_editIndex.row() : -1;
    const bool committed = m_bEditCommitted;
    // Converted now so the queued call gets its own CString; a null text pointer means the edit
    // was cancelled.
    const CString text = FromDisplayText(m_strEditText);
    m_editIndex = QPersistentModelIndex();
    m_bEditCommitted = false;
    QMetaObject::invokeMethod(
        this, [this, row, committed, text] { OnEndLabelEdit(row, committed ? &text : nullptr); }, Qt::QueuedConnection);
}

void CListViewEx::LabelEditRowsGone(int first, int last)
{
    // Acts only when the running edit's row lies in first..last. The edit then ends with row -1
    // and no text, and the later closeEditor finds m_bEditRunning false.
    if (!m_bEditRunning || !m_editIndex.isValid() || m_editIndex.row() < first || m_editIndex.row() > last)
        return;
    m_bEditRunning = false;
    m_editIndex = QPersistentModelIndex();
    m_bEditCommitted = false;
    QMetaObject::invokeMethod(
        this, [this] { OnEndLabelEdit(-1, nullptr); }, Qt::QueuedConnection);
}

// The default handlers do nothing.
void CListViewEx::OnKeyDown(int, Qt::KeyboardModifiers)
{
}
void CListViewEx::OnLButtonDblClk()
{
}
void CListViewEx::OnContextMenu(const QPoint&)
{
}
void CListViewEx::OnColumnClick(int)
{
}
void CListViewEx::OnEndLabelEdit(int, const CString*)
{
}

bool CListViewEx::IsListKey(const QKeyEvent& key)
{
    // Insert and Delete with whatever modifiers (the keypad's too), except Ctrl+Insert,
    // which stays the window's Add fund.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    // Delete counts with any modifiers; modifiers matter only for Insert, with the keypad flag
    // removed first.
    if (key.key() == Qt::Key_Delete)
        return true;
    return key.key() == Qt::Key_Insert && !(modifiers & Qt::ControlModifier);
}

bool CListViewEx::IsWindowKey(const QKeyEvent& key)
{
    // Built once, on the first call, from the Accelerators() table, parsing each entry's key
    // string as a key sequence.
    static const std::vector<QKeySequence> keys = [] {
        std::vector<QKeySequence> made;
        for (const CAccelEntry& entry : Accelerators())
            made.emplace_back(QString::fromLatin1(entry.pszKey));
        return made;
    }();
    // Only a single key combination is compared, so entries made of several combinations never
    // match a press.
    const QKeySequence pressed(key.keyCombination());
    return std::find(keys.begin(), keys.end(), pressed) != keys.end();
}

bool CListViewEx::OnListMouse(QAbstractItemView* list, QMouseEvent* mouse)
{
    // Only the left button is handled; returning true keeps the event from the list.
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QModelIndex index = list->indexAt(mouse->position().toPoint());
    switch (mouse->type()) {
    case QEvent::MouseButtonPress:
        m_pEditTimer->stop();
        // A click where there is no row leaves selection and focus as they are.
        if (!index.isValid())
            return true;
        // Records the row only for a plain click on column 0 of a row that was already selected
        // before this press.
        m_nPressedSelectedRow =
            index.column() == 0 && mouse->modifiers() == Qt::NoModifier && IsRowSelected(index.row()) ? index.row()
                                                                                                      : -1;
        return false;
    case QEvent::MouseButtonRelease:
        // A click on the label of a row that was selected already edits it, once the time
        // for a double click has passed without one.
        if (index.isValid() && index.row() == m_nPressedSelectedRow) {
            const int row = m_nPressedSelectedRow;
            // Dropping the earlier connection means only the latest armed row is edited; a new
            // press or a double click stops the timer.
            m_pEditTimer->disconnect();
            connect(m_pEditTimer, &QTimer::timeout, this, [this, row] { EditLabel(row); });
            m_pEditTimer->start(QApplication::doubleClickInterval());
        }
        m_nPressedSelectedRow = -1;
        return false;
    case QEvent::MouseButtonDblClick:
        // Not passed on to the list: it neither edits nor changes the selection.
        m_pEditTimer->stop();
        m_nPressedSelectedRow = -1;
        OnLButtonDblClk();
        return true;
    default: return false;
    }
}

QPoint CListViewEx::KeyboardMenuPoint(QAbstractItemView* list) const
{
    QPoint at(0, 0);
    const QModelIndex current = list->currentIndex();
    // The centre of the current item when it is visible, else the viewport's top-left, in global
    // coordinates.
    const QRect item = current.isValid() ? list->visualRect(current) : QRect();
    if (item.isValid() && list->viewport()->rect().contains(item.center()))
        at = item.center();
    return list->viewport()->mapToGlobal(at);
}

bool CListViewEx::eventFilter(QObject* watched, QEvent* event)
{
    QAbstractItemView* list = nullptr;
    if (watched == m_pReport || watched == m_pReport->viewport())
        list = m_pReport;
    else if (watched == m_pIcons || watched == m_pIcons->viewport())
        list = m_pIcons;
    // Objects other than the two lists and their viewports go to the base filter.
    if (!list)
        return QStackedWidget::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::KeyPress:
        // Keys are handled only on the list widget, not its viewport.
        if (watched == list) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Shift+F10 is the keyboard's other way to the context menu, beside the
            // Menu key: the menu opens at the focused row.
            if (key->key() == Qt::Key_F10 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
                OnContextMenu(KeyboardMenuPoint(list));
                return true;
            }
            // A key of the window (a disabled command's, since an enabled one never
            // arrives here) is not the list's: Ctrl+A does not select every row.
            if (!IsListKey(*key) && IsWindowKey(*key))
                return true;
            // OnKeyDown runs and the key then goes on to the list.
            OnKeyDown(key->key(), key->modifiers());
        }
        break;
    case QEvent::ShortcutOverride:
        // The icon list is given the same key claim that CReportList::event makes for the report.
        if (watched == m_pIcons && IsListKey(*static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // Mouse events are handled on the viewport, where the list receives them.
        if (watched == list->viewport() && OnListMouse(list, static_cast<QMouseEvent*>(event)))
            return true;
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // DrawItem shows selection only while the report has focus unless m_bShowSelAlways is set,
        // so a focus change repaints the rows.
        if (watched == list && m_bRowSelect && m_nStyle == LVS_REPORT)
            m_pReport->viewport()->update();
        break;
    default: break;
    }
    return QStackedWidget::eventFilter(watched, event);
}
