#include "cli/WatchScreen.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "platform/Utf8.h"

// Functions only: the pseudo-function macros (erase(), clear(), refresh() ...) would
// rewrite calls of the standard library's members of the same names.
#define NCURSES_NOMACROS
#include <ncurses.h>

namespace {

constexpr short kLossPair = 1;
constexpr short kGainPair = 2;
constexpr int kHeadingLine = 1;
constexpr int kFirstRowLine = 2;
constexpr char kAlertMark[] = "! ";
constexpr char kNoMark[] = "  ";

// The text as UTF-8 the terminal can take: stored bytes that are not UTF-8 shown as the
// desktop shows them, control characters escaped as in every table of tavrin-cli (a
// tab or a line end would move the cursor off the board's layout, an ESC drive the
// terminal).
std::string Printable(const std::string& text)
{
    return TerminalUtf8(text);
}

// The first count characters of a UTF-8 text.
std::string FirstCharacters(const std::string& text, int count)
{
    size_t at = 0;
    for (int n = 0; n < count && at < text.size(); ++n) {
        const size_t length = Utf8SequenceLength(text, at);
        at += length ? length : 1;
    }
    return text.substr(0, at);
}

int Width(const std::string& text)
{
    return static_cast<int>(Utf8Length(text));
}

// Writes text at line y from column x, cut at the right edge.
void Put(int y, int x, const std::string& text, attr_t attributes = A_NORMAL, short pair = 0)
{
    const int room = getmaxx(stdscr) - x;
    if (y < 0 || y >= getmaxy(stdscr) || room <= 0)
        return;
    const std::string shown = FirstCharacters(text, room);
    wattr_set(stdscr, attributes, pair, nullptr);
    mvwaddstr(stdscr, y, x, shown.c_str());
    wattr_set(stdscr, A_NORMAL, 0, nullptr);
}

// A status bar pane over the whole line: before the first tab at the left, after one
// tab centred, after a second at the right.
void PutPane(int y, const std::string& text, attr_t attributes)
{
    const int width = getmaxx(stdscr);
    Put(y, 0, std::string(static_cast<size_t>(std::max(width, 0)), ' '), attributes);
    std::string parts[3];
    int part = 0;
    for (char c : text) {
        if (c == '\t' && part < 2)
            ++part;
        else
            parts[part] += c;
    }
    for (std::string& p : parts)
        p = Printable(p);
    Put(y, 0, parts[0], attributes);
    if (!parts[1].empty())
        Put(y, std::max(0, (width - Width(parts[1])) / 2), parts[1], attributes);
    if (!parts[2].empty())
        Put(y, std::max(0, width - Width(parts[2])), parts[2], attributes);
}

} // namespace

CWatchScreen::~CWatchScreen()
{
    Close();
}

bool CWatchScreen::Open(std::string& error)
{
    // The terminal's character set, for UTF-8 symbols and texts; only the character
    // type, so that numbers are still read and written the same everywhere.
    std::setlocale(LC_CTYPE, "");
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (!screen) {
        const char* term = std::getenv("TERM");
        error = std::string("cannot use the terminal (TERM=") + (term ? term : "") + ")";
        return false;
    }
    m_pScreen = screen;
    set_term(screen);
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    curs_set(0);
    if (has_colors()) {
        start_color();
        use_default_colors();
        // The desktop's row colours: red (255, 0, 0) and dark green (0, 100, 0), which
        // are the terminal's normal (not bright) red and green.
        init_pair(kLossPair, COLOR_RED, -1);
        init_pair(kGainPair, COLOR_GREEN, -1);
    }
    return true;
}

void CWatchScreen::Close()
{
    if (!m_pScreen)
        return;
    curs_set(1);
    endwin();
    delscreen(static_cast<SCREEN*>(m_pScreen));
    m_pScreen = nullptr;
    std::fflush(stdout);
}

EWatchKey CWatchScreen::ReadKey()
{
    if (!m_pScreen)
        return EWatchKey::None;
    for (;;) {
        switch (wgetch(stdscr)) {
        case ERR: return EWatchKey::None;
        case 'q':
        case 'Q': return EWatchKey::Quit;
        case 'r':
        case 'R': return EWatchKey::Refresh;
        case KEY_RESIZE:
            // Terminals rewrap their text on a resize: draw everything again.
            clearok(curscr, TRUE);
            return EWatchKey::Redraw;
        case KEY_UP: Scroll(-1); return EWatchKey::Redraw;
        case KEY_DOWN: Scroll(1); return EWatchKey::Redraw;
        case KEY_PPAGE: Scroll(-m_nPageRows); return EWatchKey::Redraw;
        case KEY_NPAGE: Scroll(m_nPageRows); return EWatchKey::Redraw;
        case KEY_HOME: m_nFirstRow = 0; return EWatchKey::Redraw;
        case KEY_END: Scroll(m_nRowCount); return EWatchKey::Redraw;
        default: break; // other keys do nothing
        }
    }
}

int CWatchScreen::Columns() const
{
    return m_pScreen ? getmaxx(stdscr) : 80;
}

void CWatchScreen::Beep()
{
    if (m_pScreen)
        beep();
}

void CWatchScreen::Scroll(int rows)
{
    m_nFirstRow = std::clamp(m_nFirstRow + rows, 0, std::max(0, m_nRowCount - m_nPageRows));
}

void CWatchScreen::Draw(const CWatchBoard& board)
{
    if (!m_pScreen)
        return;
    werase(stdscr);
    const int height = getmaxy(stdscr);
    const int width = getmaxx(stdscr);

    // The footer: the message (when there is one), the status pane, the update pane.
    const int updateLine = height - 1;
    const int statusLine = height - 2;
    const int messageLine = board.strMessage.empty() ? height - 2 : height - 3;
    m_nRowCount = static_cast<int>(board.rows.size());
    m_nPageRows = std::max(1, messageLine - kFirstRowLine);
    Scroll(0);

    std::string keys = board.strKeys;
    if (m_nRowCount > m_nPageRows) {
        const int last = std::min(m_nRowCount, m_nFirstRow + m_nPageRows);
        keys = "rows " + std::to_string(m_nFirstRow + 1) + "-" + std::to_string(last) + " of " +
               std::to_string(m_nRowCount) + "  " + keys;
    }
    const std::string title = Printable(board.strTitle);
    Put(0, 0, title, A_BOLD);
    if (Width(title) + 2 + Width(keys) <= width)
        Put(0, width - Width(keys), keys);
    if (kHeadingLine < messageLine)
        Put(kHeadingLine, 0, kNoMark + Printable(board.strHeading), A_BOLD | A_UNDERLINE);

    for (int line = kFirstRowLine; line < messageLine; ++line) {
        const int index = m_nFirstRow + line - kFirstRowLine;
        if (index >= m_nRowCount)
            break;
        const CWatchBoard::CRow& row = board.rows[static_cast<size_t>(index)];
        short pair = 0;
        if (has_colors() && row.colour == CWatchBoard::ERowColour::Loss)
            pair = kLossPair;
        else if (has_colors() && row.colour == CWatchBoard::ERowColour::Gain)
            pair = kGainPair;
        Put(line, 0, (row.bAlert ? kAlertMark : kNoMark) + Printable(row.strText), row.bAlert ? A_BOLD : A_NORMAL,
            pair);
    }

    if (!board.strMessage.empty() && messageLine > kHeadingLine)
        Put(messageLine, 0, Printable(board.strMessage), A_BOLD);
    if (statusLine > kHeadingLine)
        Put(statusLine, 0, Printable(board.strStatus));
    if (updateLine > 0)
        PutPane(updateLine, board.strUpdate, A_REVERSE);
    wrefresh(stdscr);
}
