/*
 * Moves the options sheet's values between the document and a COptionValues. Reading copies the
 * settings, turns the update interval from milliseconds into whole minutes, and takes the proxy
 * texts and the chart directory under the document's lock. Writing copies the values back and
 * sends the interval, proxy and chart directory through helpers that normalise them or detect a
 * change, then marks the document changed.
 */
#include "options/OptionValues.h"

#include <algorithm>
#include <climits>

#include "platform/FileIO.h"

COptionValues ReadOptionValues(const CTavrinDoc& doc)
{
    COptionValues values;
    values.m_bAskDelete = doc.m_bAskBeforeDelete;
    values.m_bSaveOnExit = doc.m_bAutoSave;
    values.m_bForceUpper = doc.m_bUpperCase;
    values.m_nFormat = doc.m_nPriceFormat;

    // Truncates to whole minutes: 90000 ms becomes 1 and 900000 ms becomes 15.
    values.m_nMinutes = static_cast<std::uint32_t>(doc.m_nUpdateInterval / 1000 / 60);
    values.m_bNoWeekends = doc.m_bSkipWeekends;
    values.m_nMode = doc.m_nUpdateMode;
    values.m_strOpen = doc.m_strMarketOpen;
    values.m_strClose = doc.m_strMarketClose;
    values.m_nMaxSymbols = doc.m_nMaxPerRequest;

    {
        // The same lock WriteProxy and WriteChartDirectory hold while writing these texts.
        CSingleLock lock(doc.m_mutex);
        values.m_strHost = doc.m_strProxyHost;
        values.m_strPort = doc.m_strProxyPort;
        values.m_strDirectory = doc.m_strChartDir;
    }
    values.m_bProxy = doc.m_bUseProxy;

    values.m_nFrequency = doc.m_nAlertFrequency;
    values.m_nType = doc.m_nAlertType;
    values.m_nRepeat = static_cast<std::uint32_t>(doc.m_nAlertRepeat);
    values.m_strWaveFile = doc.m_strAlertWave;

    values.m_strDuration = doc.m_strChartDuration;
    values.m_strUnit = doc.m_strChartUnit;
    return values;
}

COptionsOutcome WriteOptionValues(CTavrinDoc& doc, const COptionValues& values)
{
    COptionsOutcome outcome;
    doc.m_bAskBeforeDelete = values.m_bAskDelete;
    doc.m_bAutoSave = values.m_bSaveOnExit;
    doc.m_bUpperCase = values.m_bForceUpper;
    doc.m_nPriceFormat = values.m_nFormat;

    doc.m_bSkipWeekends = values.m_bNoWeekends;
    doc.m_nUpdateMode = values.m_nMode;
    doc.m_strMarketOpen = values.m_strOpen;
    doc.m_strMarketClose = values.m_strClose;
    doc.m_nMaxPerRequest = values.m_nMaxSymbols;
    WriteUpdateInterval(doc, values.m_nMinutes);
    // Read from the mode just written, so it reflects the confirmed value.
    outcome.bUpdatesOff = doc.m_nUpdateMode == 0;

    outcome.bProxyChanged = WriteProxy(doc, values.m_bProxy, values.m_strHost, values.m_strPort);

    doc.m_nAlertFrequency = values.m_nFrequency;
    doc.m_nAlertType = values.m_nType;
    doc.m_nAlertRepeat = static_cast<std::int32_t>(values.m_nRepeat);

    doc.m_strChartDuration = values.m_strDuration;
    doc.m_strChartUnit = values.m_strUnit;
    WriteChartDirectory(doc, values.m_strDirectory);

    // Called even when no value changed.
    doc.SettingsChanged();
    return outcome;
}

void WriteUpdateInterval(CTavrinDoc& doc, std::uint32_t minutes)
{
    // In 64 bits and at most the longest period a timer runs, so that a large number of
    // minutes cannot wrap round into a short interval.
    const std::int64_t milliseconds = std::int64_t { minutes } * 60000;
    // When the document already holds exactly this many milliseconds, including a stored 0 with 0
    // minutes, it is kept as it is. Otherwise 0 minutes becomes 900000.
    if (milliseconds == doc.m_nUpdateInterval)
        return;
    // 40000 minutes gives 2400000000 ms, which is clamped to INT_MAX, 2147483647.
    doc.m_nUpdateInterval =
        minutes == 0 ? 900000 : static_cast<std::int32_t>(std::min<std::int64_t>(milliseconds, INT_MAX));
}

bool WriteProxy(CTavrinDoc& doc, BOOL useProxy, const CString& host, const CString& port)
{
    CSingleLock lock(doc.m_mutex);
    // When nothing differs, it returns false without writing, so the caller leaves the worker pool
    // alone.
    if (useProxy == doc.m_bUseProxy && host == doc.m_strProxyHost && port == doc.m_strProxyPort)
        return false;
    doc.m_bUseProxy = useProxy;
    if (doc.m_bUseProxy) {
        doc.m_strProxyHost = host;
        doc.m_strProxyPort = port;
    } else {
        doc.m_strProxyHost.Empty();
        doc.m_strProxyPort.Empty();
    }
    return true;
}

void WriteChartDirectory(CTavrinDoc& doc, const CString& directory)
{
    CString normalised = directory;
    // An empty directory stays empty (charts go to the current directory) instead of
    // becoming the root directory.
    if (!normalised.IsEmpty() && normalised[normalised.GetLength() - 1] != '/')
        normalised += '/';
    CSingleLock lock(doc.m_mutex);
    doc.m_strChartDir = normalised;
}

void ChooseWaveFile(CTavrinDoc& doc, COptionValues& values, const CString& path)
{
    doc.m_strAlertWave = path;
    values.m_strWaveFile = path;
    // Stored whatever becomes of the sheet, so closing must offer to save it.
    doc.SettingsChanged();
}

bool ChartDirectoryAccepted(const CString& directory)
{
    // An empty directory is accepted without consulting the file system.
    return directory.IsEmpty() || IsEnterableDirectory(directory);
}
