#pragma once
// Price, change, volume and percentage texts as the quote pages of the time wrote
// them: stocks in sixteenths ("12 3/8", "+1 1/4", "-3/16"), indices and funds in
// decimals, volumes with thousands separators.

#include <optional>
#include <string>
#include <string_view>

// A price rounded to sixteenths: "12 3/8", "12", or "0 3/8" below one.
std::string FractionPriceText(double value);
// A change in sixteenths: "+1 1/4", "-3/8", "0".
std::string FractionChangeText(double value);
// "9123.45"
std::string DecimalPriceText(double value, int places);
// "+12.34", "-0.50", "0.00"
std::string DecimalChangeText(double value, int places);
// "1,234,500"
std::string VolumeText(long long volume);
// "+1.02%", "-3.50%", "0.00%"
std::string PercentText(double percent);

double RoundToSixteenth(double value);

// The page form of a price or change text: the fraction of "12 3/8" becomes
// "12 <SUP>3</SUP>/<SUB>8</SUB>", so every '/' of the value is followed by '<'.
std::string FractionMarkup(std::string_view text);

// A price or change text read from a user's data file, with its value and its
// text in the form the pages write.
struct SParsedNumber {
    double m_dValue = 0;
    std::string m_strText;
};
// Prices: "12", "12.375", "12 3/8", "3/8". Changes (signed): the same with an
// optional '+' or '-'. Returns nothing for anything else.
std::optional<SParsedNumber> ParsePriceText(std::string_view text);
std::optional<SParsedNumber> ParseChangeText(std::string_view text);
// Volumes: digits, with or without thousands separators.
std::optional<long long> ParseVolumeText(std::string_view text);
