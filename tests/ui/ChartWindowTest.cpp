// The window on the chart folder: what it lists and in which order, charts arriving
// while it is open, a GIF shown, a technical chart page handed to the browser, and a
// folder that is missing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <vector>

#include "charts/ChartFolder.h"
#include "charts/ui/ChartWindow.h"
#include "document/TavrinDoc.h"
#include "platform/MessageBox.h"
#include "platform/OpenExternal.h"
#include "tests/ui/ChartFiles.h"
#include "tests/ui/UiFixture.h"

namespace {

class ChartWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        // QTemporaryDir can fail to create its directory, and every later path is built from it,
        // so the test stops here rather than writing into an invalid location.
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.filePath(QStringLiteral("charts"));
        ASSERT_TRUE(QDir().mkpath(m_folder));
        // The trailing slash is how the document stores its chart folder. The window reports the
        // folder without it, as the Folder() and FolderState() checks below expect.
        m_doc.m_strChartDir = m_folder.toStdString() + "/";
    }

    // Writes a file dated seconds ago.
    void WriteChart(const char* name, const std::string& bytes, int secondsAgo)
    {
        // Writes the file first and then reopens it, because QFile::setFileTime works only on an
        // open file. The back-dated modification time is what the newest-first order of the list
        // is sorted by.
        const QString path = m_folder + QLatin1Char('/') + QLatin1String(name);
        ASSERT_TRUE(WriteBytes(path, bytes)) << name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
    }
    // Collects column 0 of the top-level items in the order the window shows them, so comparisons
    // check both membership and order.
    static std::vector<QString> Listed(const CChartWindow& window)
    {
        std::vector<QString> names;
        for (int i = 0; i < window.ChartList()->topLevelItemCount(); ++i)
            names.push_back(window.ChartList()->topLevelItem(i)->text(0));
        return names;
    }
    // Selects through the tree's current item, as a click would. The size check makes a missing or
    // duplicated name fail the test instead of selecting the wrong row.
    static void Select(const CChartWindow& window, const char* name)
    {
        const QList<QTreeWidgetItem*> found =
            window.ChartList()->findItems(QString::fromLatin1(name), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name;
        window.ChartList()->setCurrentItem(found.front());
    }

    // Members are destroyed in reverse order, so the document and path go first and the temporary
    // directory, with every chart written into it, is removed last.
    QTemporaryDir m_dir;
    QString m_folder;
    CTavrinDoc m_doc;
};

// With modification times of 100, 200, 300 and 400 seconds ago, the expected order is
// ibm_STO.HTML, IBM+MSFT.gif, IBM.gif, INDU.GIF. Extensions match in either case.
TEST_F(ChartWindowTest, ListsChartsAndTechnicalPagesNewestFirst)
{
    WriteChart("IBM.gif", TinyGif(), 300);
    WriteChart("ibm_STO.HTML", "<HTML><CENTER></CENTER></HTML>", 100);
    WriteChart("IBM+MSFT.gif", TinyGif(), 200);
    WriteChart("INDU.GIF", TinyGif(), 400);
    // The newest entries are here to prove the filter: a text file, a half-written file with a
    // suffix after .gif, and a directory named like a chart. None of them may appear or be counted
    // among the 4.
    WriteChart("notes.txt", "not a chart", 0);
    WriteChart("MSFT.gif.Xa81bc", "half written", 0);
    ASSERT_TRUE(QDir(m_folder).mkdir(QStringLiteral("old.gif")));

    CChartWindow window(m_doc);
    EXPECT_EQ(Listed(window), (std::vector<QString> { "ibm_STO.HTML", "IBM+MSFT.gif", "IBM.gif", "INDU.GIF" }));
    EXPECT_EQ(window.ChartList()->topLevelItem(0)->text(1), QStringLiteral("Technical chart page"));
    EXPECT_EQ(window.ChartList()->topLevelItem(1)->text(1), QStringLiteral("Chart"));
    EXPECT_EQ(window.Folder(), QDir(m_folder).absolutePath());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Charts - ") + QDir(m_folder).absolutePath());
    EXPECT_EQ(window.FolderState()->text(), QStringLiteral("4 charts in ") + QDir(m_folder).absolutePath());
}

// The window is already open and has a selection before the new chart appears. This checks both
// the insertion at the top and that the selection is kept.
TEST_F(ChartWindowTest, AChartThatArrivesIsListedFirst)
{
    WriteChart("IBM.gif", TinyGif(), 60);
    CChartWindow window(m_doc);
    window.show();
    Select(window, "IBM.gif");
    // Written the way the workers write: a temporary file renamed into place.
    WriteChart("GE.gif.tmp", TinyGif(), 0);
    ASSERT_TRUE(QFile::rename(m_folder + QStringLiteral("/GE.gif.tmp"), m_folder + QStringLiteral("/GE.gif")));
    // The window learns of the rename asynchronously, so the test polls until the second row
    // appears instead of checking at once.
    ASSERT_TRUE(UiFixture::WaitFor([&] { return Listed(window).size() == 2; }));
    EXPECT_EQ(Listed(window), (std::vector<QString> { "GE.gif", "IBM.gif" }));
    // The selection stays on the chart the user was looking at.
    ASSERT_EQ(window.ChartList()->selectedItems().size(), 1);
    EXPECT_EQ(window.ChartList()->selectedItems().front()->text(0), QStringLiteral("IBM.gif"));
}

// FMAGX.gif holds an HTML error page under a .gif name. It is listed like any chart, but decoding
// fails, so the picture stays empty and a text takes its place.
TEST_F(ChartWindowTest, ShowsASelectedGifAndSaysWhenAChartIsNoPicture)
{
    WriteChart("IBM.gif", TinyGif(), 10);
    WriteChart("FMAGX.gif", "<HTML>FMAGX not found in company table</HTML>", 5);
    CChartWindow window(m_doc);
    window.show();
    // Nothing is selected right after construction, so no picture is shown yet.
    EXPECT_TRUE(window.Picture()->pixmap().isNull());

    Select(window, "IBM.gif");
    const QImage shown = window.Picture()->pixmap().toImage();
    // The 4 by 3 size and the blue and red corners come from the hand-written GIF in ChartFiles.h,
    // so a real decode is being checked.
    ASSERT_EQ(shown.size(), QSize(4, 3));
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(3, 2), QColor(Qt::red));

    Select(window, "FMAGX.gif");
    EXPECT_TRUE(window.Picture()->pixmap().isNull());
    EXPECT_TRUE(window.Picture()->text().startsWith(QStringLiteral("Cannot show FMAGX.gif: ")))
        << window.Picture()->text().toStdString();
}

TEST_F(ChartWindowTest, ATechnicalPageOpensInTheBrowserAndTheFolderInTheFileManager)
{
    WriteChart("ibm_STO.HTML", "<HTML><CENTER></CENTER></HTML>", 10);
    WriteChart("IBM.gif", TinyGif(), 20);
    std::vector<QUrl> opened;
    bool desktopAnswers = true;
    // Both scopes replace the desktop and message-box calls with recorders for as long as they
    // live. They are declared before the window, so the window is destroyed while they are still
    // in place.
    COpenExternalScope desktop([&](const QUrl& url) {
        opened.push_back(url);
        return desktopAnswers;
    });
    std::vector<std::string> boxes;
    CMessageBoxScope recorded([&](const CString& text, unsigned) {
        boxes.push_back(text.str());
        return IDOK;
    });
    CChartWindow window(m_doc);
    window.show();
    auto* openPage = window.findChild<QPushButton*>(QStringLiteral("OpenPage"));
    auto* openFolder = window.findChild<QPushButton*>(QStringLiteral("OpenFolder"));

    Select(window, "IBM.gif");
    EXPECT_FALSE(openPage->isEnabled());
    // Called directly even though the button is disabled, to show that the method itself opens
    // nothing when a GIF is selected.
    window.OpenSelectedPage();
    EXPECT_TRUE(opened.empty());

    Select(window, "ibm_STO.HTML");
    EXPECT_TRUE(openPage->isEnabled());
    EXPECT_TRUE(window.Picture()->text().startsWith(QStringLiteral("ibm_STO.HTML is a technical chart page")));
    const QString page = QDir(m_folder).absoluteFilePath(QStringLiteral("ibm_STO.HTML"));
    // Three openings follow: the button, Return on the list, and the folder button. Hence exactly
    // three URLs, the first two being the page and the third the folder.
    openPage->click();
    // Enter on the entry opens it too.
    window.ChartList()->setFocus();
    QTest::keyClick(window.ChartList(), Qt::Key_Return);
    openFolder->click();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(page));
    EXPECT_EQ(opened[1], QUrl::fromLocalFile(page));
    EXPECT_EQ(opened[2], QUrl::fromLocalFile(QDir(m_folder).absolutePath()));
    EXPECT_TRUE(boxes.empty());

    // A desktop without a browser: the user is told.
    desktopAnswers = false;
    // With the recorder now answering false, the failed open is reported in one message box naming
    // the absolute page path.
    openPage->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Cannot open " + page.toStdString() + ": the desktop has no program for it.");
}

TEST_F(ChartWindowTest, AMissingFolderIsSaidAndListedOnceItHoldsCharts)
{
    const QString later = m_dir.filePath(QStringLiteral("later"));
    // The folder does not exist yet, and here it has no trailing slash, so the state text names it
    // exactly as given.
    m_doc.m_strChartDir = later.toStdString();
    CChartWindow window(m_doc);
    window.show();
    EXPECT_TRUE(Listed(window).empty());
    EXPECT_EQ(window.FolderState()->text(), QStringLiteral("The chart folder %1 does not exist.").arg(later));

    ASSERT_TRUE(QDir().mkpath(later));
    ASSERT_TRUE(WriteBytes(later + QStringLiteral("/IBM.gif"), TinyGif()));
    // Called by hand because the folder did not exist when the window was made, so there was
    // nothing to watch. The later GE.gif then appears without this call, which shows the folder is
    // watched from here on.
    window.OnChartWritten();
    ASSERT_TRUE(UiFixture::WaitFor([&] { return Listed(window).size() == 1; }));
    // Watched from then on.
    ASSERT_TRUE(WriteBytes(later + QStringLiteral("/GE.gif"), TinyGif()));
    ASSERT_TRUE(UiFixture::WaitFor([&] { return Listed(window).size() == 2; }));

    // The document's folder changes (another portfolio, the options): the window follows.
    m_doc.m_strChartDir = m_folder.toStdString();
    // Changing the document alone does not move the window. Refresh makes it reread the folder,
    // which exists but is empty, giving the "No charts" text.
    window.Refresh();
    EXPECT_EQ(window.Folder(), m_folder);
    EXPECT_EQ(window.FolderState()->text(), QStringLiteral("No charts in %1 yet.").arg(m_folder));
}

TEST(ChartFolder, AnEmptyFolderIsTheCurrentDirectoryAndARelativeOneIsTakenFromIt)
{
    CTavrinDoc doc;
    // An empty chart folder resolves to the current directory. A relative one is taken from the
    // current directory with its trailing slash dropped, and ".." parts are collapsed, as
    // /tmp/x/../charts/ becoming /tmp/charts shows.
    EXPECT_EQ(ChartFolder(doc), QDir::currentPath());
    doc.m_strChartDir = "charts/";
    EXPECT_EQ(ChartFolder(doc), QDir::current().absoluteFilePath(QStringLiteral("charts")));
    doc.m_strChartDir = "/tmp/x/../charts/";
    EXPECT_EQ(ChartFolder(doc), QStringLiteral("/tmp/charts"));
}

} // namespace
