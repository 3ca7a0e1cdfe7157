/*
 * Keeps one INI-format QSettings that Store builds on first use, either from an explicit file or
 * from the organisation and application names. SetLocation and SetFile drop it so that the next
 * call builds it again at the new place. Each public call holds g_mutex around both Store and its
 * use of the QSettings. An organisation left empty is filled from the version info.
 */
#include "platform/SettingsStore.h"

#include <QSettings>

#include "platform/VersionInfo.h"

#include <memory>
#include <mutex>

namespace {

std::mutex g_mutex;
QString g_organisation;
QString g_application;
QString g_file;
std::unique_ptr<QSettings> g_settings;

QString ToQ(const CString& text)
{
    return QString::fromUtf8(text.c_str(), text.GetLength());
}

QString Key(const CString& section, const CString& entry)
{
    // A section "Settings\Main Window" with entry "Width" becomes the key "Settings/Main
    // Window/Width"; each backslash in the section turns into a slash.
    QString group = ToQ(section);
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return group + QLatin1Char('/') + ToQ(entry);
}

QSettings& Store()
{
    if (!g_settings) {
        // This check runs each time the store is rebuilt, so an organisation set empty also falls
        // back. If ReadVersionInfo fails, both names keep the values they had.
        if (g_organisation.isEmpty()) {
            // Until start-up says otherwise, the program's own identity: Orvane, Tavrin 1.2.
            CAppIdentity identity;
            if (ReadVersionInfo(identity)) {
                g_organisation = ToQ(identity.m_strCompany);
                g_application = ToQ(identity.m_strAppTitle);
            }
        }
        // A file that is set wins over the names.
        if (!g_file.isEmpty())
            g_settings = std::make_unique<QSettings>(g_file, QSettings::IniFormat);
        else
            g_settings =
                std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, g_organisation, g_application);
    }
    return *g_settings;
}

} // namespace

void CSettingsStore::SetLocation(const CString& organisation, const CString& application)
{
    std::lock_guard lock(g_mutex);
    g_organisation = ToQ(organisation);
    g_application = ToQ(application);
    // The next Store builds a new QSettings from the new names. The old object's destructor writes
    // out changes it had not yet synced.
    g_settings.reset();
}

void CSettingsStore::SetFile(const CString& path)
{
    std::lock_guard lock(g_mutex);
    g_file = ToQ(path);
    g_settings.reset();
}

CString CSettingsStore::FilePath()
{
    std::lock_guard lock(g_mutex);
    return CString(Store().fileName().toUtf8().toStdString());
}

CString CSettingsStore::GetProfileString(const CString& section, const CString& entry, const CString& fallback)
{
    std::lock_guard lock(g_mutex);
    QVariant value = Store().value(Key(section, entry));
    // An invalid value means the key is absent. A stored empty string is therefore returned as
    // empty, not as fallback.
    if (!value.isValid())
        return fallback;
    return CString(value.toString().toUtf8().toStdString());
}

int CSettingsStore::GetProfileInt(const CString& section, const CString& entry, int fallback)
{
    std::lock_guard lock(g_mutex);
    QVariant value = Store().value(Key(section, entry));
    bool ok = false;
    // A missing key, or text that is not a whole number, leaves ok false and returns fallback.
    int number = value.toInt(&ok);
    return ok ? number : fallback;
}

void CSettingsStore::WriteProfileString(const CString& section, const CString& entry, const CString& value)
{
    std::lock_guard lock(g_mutex);
    Store().setValue(Key(section, entry), ToQ(value));
}

void CSettingsStore::WriteProfileInt(const CString& section, const CString& entry, int value)
{
    std::lock_guard lock(g_mutex);
    Store().setValue(Key(section, entry), value);
}

void CSettingsStore::RemoveEntry(const CString& section, const CString& entry)
{
    std::lock_guard lock(g_mutex);
    Store().remove(Key(section, entry));
}

void CSettingsStore::Flush()
{
    std::lock_guard lock(g_mutex);
    // sync writes pending changes and also picks up changes that another process wrote to the same
    // file.
    Store().sync();
}
