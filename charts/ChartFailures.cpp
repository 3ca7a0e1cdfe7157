/*
 * Keeps at most one failure per path, newest first. Add first drops any earlier entry for the
 * path, and Forget matches the full path, not the file name.
 */
#include "charts/ChartFailures.h"

#include <QFileInfo>

void CChartFailures::Add(const QString& path, const QString& reason, const QDateTime& when)
{
    Forget(path);
    m_items.insert(m_items.begin(), CChartFailure { QFileInfo(path).fileName(), path, reason, when });
}

void CChartFailures::Forget(const QString& path)
{
    std::erase_if(m_items, [&path](const CChartFailure& failure) { return failure.m_strPath == path; });
}
