#pragma once
// The terminal screen of `tavrin-cli watch`, drawn with ncurses: the board takes the
// terminal (its alternate screen, no echo, keys one at a time) while it is open, and
// the terminal is as it was once it closes. The only file that includes ncurses,
// whose macros (TRUE, FALSE, OK, erase, refresh ...) would clash with the rest of the
// code, so nothing of it shows here.

#include <string>
#include <vector>

// What the board shows; the watch fills it from the portfolio. Texts are UTF-8.
struct CWatchBoard {
    // The desktop's row colours: by the row image, down red and up dark green.
    enum class ERowColour { Plain, Loss, Gain };
    struct CRow {
        std::string strText; // the cells, padded into columns
        ERowColour colour = ERowColour::Plain;
        bool bAlert = false; // its price band is reached: marked with '!'
    };
    std::string strTitle;   // left on the top line
    std::string strKeys;    // right on the top line
    std::string strHeading; // the column titles, padded as the rows are
    std::vector<CRow> rows;
    std::string strMessage; // the last message box text, shown until it is cleared
    std::string strStatus;  // the status bar's message pane
    // The update pane: text before a tab is drawn at the left; after one tab centred,
    // after two at the right, as a status bar pane draws it.
    std::string strUpdate;
};

// What a key asks of the watch.
enum class EWatchKey { None, Quit, Refresh, Redraw };

class CWatchScreen {
public:
    CWatchScreen() = default;
    ~CWatchScreen();
    CWatchScreen(const CWatchScreen&) = delete;
    CWatchScreen& operator=(const CWatchScreen&) = delete;

    // Takes the terminal on standard output, keys from standard input. False, with
    // error saying why, when the terminal cannot be used (an unknown TERM).
    bool Open(std::string& error);
    // Gives the terminal back as it was. Idempotent; the destructor calls it.
    void Close();

    // The next key waiting, without waiting: q quits, r refreshes; a resize, and the
    // arrows, Page Up/Down, Home and End (which scroll the rows) ask for a redraw.
    EWatchKey ReadKey();
    // Draws the whole board, rows from the scroll position, clipped to the terminal.
    void Draw(const CWatchBoard& board);
    // The terminal's width in columns (80 while closed).
    int Columns() const;
    // Rings the terminal's bell (or flashes it, when it has no bell).
    void Beep();

private:
    void Scroll(int rows);

    void* m_pScreen = nullptr; // ncurses' SCREEN
    int m_nFirstRow = 0;       // the first row shown
    int m_nPageRows = 1;       // rows that fit, as last drawn
    int m_nRowCount = 0;       // rows, as last drawn
};
