#pragma once
// The charts that could not be written into the chart folder, newest first, with why:
// the chart window lists them beside the files that are there. A chart written later
// under the same name takes its failure off the list.

#include <QDateTime>
#include <QString>

#include <vector>

struct CChartFailure {
    QString m_strName;   // the file's name
    QString m_strPath;   // the file that could not be written
    QString m_strReason; // the whole message ("Cannot write ...: ...")
    QDateTime m_time;    // when it failed
};

class CChartFailures {
public:
    // A chart could not be written: it goes to the front, replacing an older failure of
    // the same file.
    void Add(const QString& path, const QString& reason, const QDateTime& when);
    // The file was written after all.
    void Forget(const QString& path);
    void Clear() { m_items.clear(); }
    const std::vector<CChartFailure>& Items() const { return m_items; }

private:
    std::vector<CChartFailure> m_items;
};
