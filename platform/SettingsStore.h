#pragma once
// The per-user settings store (sections and values, like a profile). It lives at the
// user's configuration location under the organisation and application names of the
// program's identity (~/.config/Orvane/Tavrin 1.2.ini); tests point it at a file of
// their own. A section such as
// "Settings\Main Window" is the group "Settings/Main Window".

#include "platform/CString.h"

class CSettingsStore {
public:
    // Where the store lives: the user's configuration folder for the organisation and
    // application, or an explicit INI file (which wins while set; empty to unset).
    static void SetLocation(const CString& organisation, const CString& application);
    static void SetFile(const CString& path);
    static CString FilePath();

    static CString GetProfileString(const CString& section, const CString& entry, const CString& fallback = {});
    static int GetProfileInt(const CString& section, const CString& entry, int fallback);
    static void WriteProfileString(const CString& section, const CString& entry, const CString& value);
    static void WriteProfileInt(const CString& section, const CString& entry, int value);
    static void RemoveEntry(const CString& section, const CString& entry);
    // Writes pending changes to disk.
    static void Flush();
};
