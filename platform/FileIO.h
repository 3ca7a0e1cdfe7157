#pragma once
// Whole-file reads and atomic writes. A write goes to a temporary file in the same
// folder that replaces the target only when complete, so a failed save leaves the
// old file as it was. Errors come back as a reason a person can read.

#include <string>

#include "platform/CString.h"

bool ReadWholeFile(const CString& path, std::string& bytes, CString& error);
bool WriteFileAtomically(const CString& path, const std::string& bytes, CString& error);
