#pragma once
// Small text helpers of the services: trimming, lower case, splitting.

#include <string>
#include <string_view>
#include <vector>

// The text without white space at either end.
std::string_view Trim(std::string_view text);
std::string Lower(std::string_view text);
// The parts between separators; an empty text gives one empty part.
std::vector<std::string_view> Split(std::string_view text, char separator);
