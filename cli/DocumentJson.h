#pragma once
// The JSON form of an opened portfolio, for `tavrin-cli show --json`.

#include <cstdio>
#include <string>
#include <vector>

#include "document/TavrinDoc.h"

// {"opened":..., "messages":[...], "document":{...}} with members under their own names
// in declaration order.
std::string DocumentJson(const CTavrinDoc& doc, bool opened, const std::vector<CString>& messages);
// The same, written to out as it is made (not held whole), then a line end; false when
// writing failed.
bool WriteDocumentJson(std::FILE* out, const CTavrinDoc& doc, bool opened, const std::vector<CString>& messages);
