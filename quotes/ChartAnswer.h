#pragma once
// Whether a chart server's answer is a chart. Only an image is saved as a chart file:
// an error status, an empty body or a body that is not an image (an error page, the
// text of a server that does not know the symbol) fails the fetch, and the chart file
// already there stays as it was.

#include <string_view>

#include "platform/CString.h"

// True when status is a success (2xx) and body begins as a GIF, PNG, JPEG or WebP image
// does. Otherwise false, and why says what came instead, in words for the user.
bool IsChartImageAnswer(long status, std::string_view body, CString& why);
