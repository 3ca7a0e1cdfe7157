#pragma once
// A list that paints its own rows in report mode: a selected row is highlighted across
// all its columns and, with wide selection, to the right edge of the window; long cell
// texts are cut to fit and end in "..."; rows are coloured by their image (red for
// image 1, dark green for 2). It also builds its columns from a text of titles and a
// text of saved widths. The other display modes (large icons, small icons, list) are
// drawn by a plain icon view over the same rows and selection.

#include <QKeyEvent>
#include <QListView>
#include <QPersistentModelIndex>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>

#include <utility>
#include <vector>

#include "platform/Types.h"
#include "widgets/ListModel.h"

// The list's display modes.
enum : int { LVS_ICON = 0, LVS_REPORT = 1, LVS_SMALLICON = 2, LVS_LIST = 3 };

class CListViewEx;

// The report-mode list: hands the painting of each row to its owner.
class CReportList : public QTreeView {
public:
    explicit CReportList(CListViewEx* owner);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;

private:
    CListViewEx* m_pOwner;
};

// The label editor of the first column. The typed text goes to the list's owner when
// the edit ends; the list keeps nothing typed.
class CLabelDelegate : public QStyledItemDelegate {
public:
    explicit CLabelDelegate(CListViewEx* owner);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    CListViewEx* m_pOwner;
};

class CListViewEx : public QStackedWidget {
public:
    explicit CListViewEx(QWidget* parent = nullptr);
    ~CListViewEx() override;

    BOOL m_bRowSelect = TRUE;
    BOOL m_bWideSelect = TRUE;
    int m_nClientWidth = 0;
    int m_nStateIconWidth = 0;
    QColor m_crTextBack;
    QColor m_crBack;
    CString m_strColumnWidths;
    // Selected rows stay highlighted while the list does not have the focus.
    bool m_bShowSelAlways = false;

    CListModel& Model() { return m_model; }
    const CListModel& Model() const { return m_model; }
    CReportList* ReportList() const { return m_pReport; }
    QListView* IconList() const { return m_pIcons; }
    // The list of the current mode.
    QAbstractItemView* ActiveList() const;

    int GetViewStyle() const { return m_nStyle; }
    void SetViewStyle(int style);
    BOOL SetRowSelect(BOOL on);
    BOOL IsRowSelect() const { return m_bRowSelect; }

    // The text when its extent plus margin fits the width; otherwise as many of its
    // first characters as fit with "..." after them (always at least one).
    static QString ShortenToFit(const QFontMetrics& metrics, const QString& text, int width, int margin,
                                bool* shortened = nullptr);
    // The width of column `column` in a saved width text ("80 40 " gives 80 for column
    // 0 and 40 for every later one), or -1 when the text holds no number.
    static int SavedColumnWidth(const CString& widths, int column);
    // The width of a column without a saved width: three times its title plus 45.
    int TitleColumnWidth(const CString& title) const;

    void DrawItem(QPainter* painter, int row, const QRect& rowRect) const;
    void ClearList(BOOL rows, BOOL columns);
    // Columns from a comma-separated title text, widths from m_strColumnWidths.
    void BuildColumns(const CString& titles);
    int GetColumnCount() const;
    int GetColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);

    // The number of selected rows, kept from the selection's ranges as they change, so
    // that command updates may ask it freely.
    int GetSelectedCount() const;
    // The next selected row after `after` (-1: from the top), or -1.
    int GetNextSelectedItem(int after) const;
    // Every selected row, top to bottom.
    std::vector<int> SelectedRows() const;
    bool IsRowSelected(int row) const;
    void SelectRow(int row, bool select = true);
    void SetFocusRow(int row);
    int GetFocusRow() const;
    // Starts editing a row's label in place.
    void EditLabel(int row);
    // Whether the list itself (not its label editor) has the keyboard focus.
    bool ListHasFocus() const;
    // Invalidates the whole list (rows and band).
    void InvalidateList();
    // Redraws one row at once, across the whole width of the list.
    void UpdateItem(int row);

    // Insert and Delete, the list's own keys while it has the focus.
    static bool IsListKey(const QKeyEvent& key);
    // A key of one of the window's commands.
    static bool IsWindowKey(const QKeyEvent& key);

    // Set by the label delegate while an edit runs.
    void BeginLabelEdit(const QModelIndex& index);
    void CommitLabelEdit(const QString& text);

protected:
    // Hooks for the derived view.
    virtual void OnKeyDown(int key, Qt::KeyboardModifiers modifiers);
    virtual void OnLButtonDblClk();
    virtual void OnContextMenu(const QPoint& globalPos);
    virtual void OnColumnClick(int column);
    // The label edit of `row` ended: text null when cancelled.
    virtual void OnEndLabelEdit(int row, const CString* text);
    // The selection or the rows changed (for the state of commands).
    virtual void OnSelectionChanged() { }
    // The report list has a new client width (m_nClientWidth).
    virtual void OnSize() { }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class CReportList;
    void LabelEditorClosed(QAbstractItemDelegate::EndEditHint hint);
    // The rows of the running edit go away (the list is rebuilt): the edit ends as
    // cancelled, since its editor closes without a word.
    void LabelEditRowsGone(int first, int last);
    // The list's own handling of a mouse event; true when the event is used up.
    bool OnListMouse(QAbstractItemView* list, QMouseEvent* mouse);
    // Where a context menu opened from the keyboard appears: on the focused item when it
    // is in sight (where the Menu key puts it), else at the list's top left (screen
    // coordinates).
    QPoint KeyboardMenuPoint(QAbstractItemView* list) const;
    // The selected rows as sorted, disjoint runs of rows (first, last), read from the
    // selection's ranges (a few, however many rows they hold) once per change.
    using CRowRuns = std::vector<std::pair<int, int>>;
    const CRowRuns& SelectedRuns() const;
    // The selection or the rows changed: the runs are read again when next asked.
    void ForgetSelectedRuns() { m_bSelectedRunsKnown = false; }

    CListModel m_model;
    CReportList* m_pReport;
    QListView* m_pIcons;
    // One label editor for each list: a delegate shared by two views would send the
    // end of one view's edit to the other as well.
    CLabelDelegate* m_pReportDelegate;
    CLabelDelegate* m_pIconDelegate;
    QTimer* m_pEditTimer;
    int m_nPressedSelectedRow = -1; // a row that was selected when the mouse went down on it
    int m_nStyle = LVS_REPORT;
    QPersistentModelIndex m_editIndex;
    QString m_strEditText;
    bool m_bEditCommitted = false;
    bool m_bEditRunning = false;
    mutable CRowRuns m_selectedRuns;
    mutable int m_nSelectedCount = 0;
    mutable bool m_bSelectedRunsKnown = false;
};
