/*
 * Turns the text of chart requests into checked request values, or into a CParsed error that says
 * what was wrong. Small validators (Number, IsSymbolText, NumberList, CountOf) feed the parsers
 * for stock and comparison paths, symbol chart paths and the technical chart query. The
 * kIndicators table ties each indicator to its query key, its file name word, title, parameter
 * count, defaults and the form quoted in errors, and both ParseTechChartQuery and
 * ParseTechImagePath read it. TechImagesOf splits a parsed technical request into panel images,
 * TechImagePath writes their addresses, and ParseTechImagePath reads an address back and checks
 * its fields again before anything is drawn from it.
 */
#include "services/ChartRequests.h"

#include "services/Query.h"
#include "services/Text.h"

#include <cctype>

namespace {

// A whole number of at most six digits.
std::optional<int> Number(std::string_view text)
{
    // At most six digits keeps the value below 1,000,000, so the running sum cannot overflow an
    // int; no sign is accepted, and leading zeros are, so "007" gives 7.
    if (text.empty() || text.size() > 6)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A symbol is 1 to 16 letters, digits, '.' or '$'; it never holds '-', so ParseStockChartPath can
// split the duration off at the last dash.
bool IsSymbolText(std::string_view symbol)
{
    if (symbol.empty() || symbol.size() > 16)
        return false;
    for (char c : symbol)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '$')
            return false;
    return true;
}

// Numbers joined by '-', each within [low, high]; exactly count of them.
std::optional<std::vector<int>> NumberList(std::string_view text, std::size_t count, int low, int high)
{
    // Each part is trimmed, so "12 - 25 - 9" works; with count 3, "12-25-9" gives {12, 25, 9},
    // while "12-25" fails the count and "0-25-9" fails a low of 1.
    std::vector<int> numbers;
    for (std::string_view part : Split(text, '-')) {
        const auto n = Number(Trim(part));
        if (!n || *n < low || *n > high)
            return std::nullopt;
        numbers.push_back(*n);
    }
    if (numbers.size() != count)
        return std::nullopt;
    return numbers;
}

// m_key is both the chart= value and the name of the field that holds the parameters, and it is
// also the first word of an indicator image file; m_defaults fills the parameters when none are
// given and m_form is quoted in error messages.
struct SIndicatorInfo {
    EIndicator m_indicator;
    const char* m_key;
    const char* m_title;
    std::size_t m_nParams;
    const char* m_defaults;
    const char* m_form;
};

// The None row comes first with an empty key: InfoOf falls back to it, and an absent or blank
// chart= matches its key, which means no indicator.
constexpr std::array<SIndicatorInfo, 7> kIndicators { {
    { EIndicator::None, "", "", 0, "", "" },
    { EIndicator::Volume, "vol", "VOLUME", 0, "", "" },
    { EIndicator::OnBalanceVolume, "obv", "ON BALANCE VOLUME", 0, "", "" },
    { EIndicator::Stochastics, "sto", "STOCHASTICS", 4, "15-1-5-5", "four numbers such as 15-1-5-5" },
    { EIndicator::Rsi, "rsi", "WILDER'S RSI", 1, "14", "a number of days from 2 to 100 such as 14" },
    { EIndicator::Macd, "macd", "MACD", 3, "12-25-9", "three numbers such as 12-25-9, the first below the second" },
    { EIndicator::RateOfChange, "roc", "PRICE RATE OF CHANGE", 2, "16-8", "two numbers such as 16-8" },
} };

// Linear search; an enumerator with no row gets the None row, so IndicatorKey and IndicatorTitle
// return "" for it.
const SIndicatorInfo& InfoOf(EIndicator indicator)
{
    for (const auto& info : kIndicators)
        if (info.m_indicator == indicator)
            return info;
    return kIndicators[0];
}

std::optional<std::vector<int>> IndicatorParams(EIndicator indicator, std::string_view text)
{
    const SIndicatorInfo& info = InfoOf(indicator);
    // Indicators without parameters ignore the text and return an empty list; ParseTechImagePath
    // relies on this to catch a file name that adds numbers.
    if (info.m_nParams == 0)
        return std::vector<int> {};
    // Blank text takes the defaults: rsi with no value reads "14" and gives {14}.
    const std::string value(Trim(text).empty() ? std::string_view(info.m_defaults) : Trim(text));
    // RSI periods run from 2 to 100, every other parameter from 1 to 100.
    const int low = indicator == EIndicator::Rsi ? 2 : 1;
    auto numbers = NumberList(value, info.m_nParams, low, 100);
    // MACD needs the fast period below the slow one: "12-25-9" passes, "25-12-9" and "12-12-9"
    // give nullopt.
    if (numbers && indicator == EIndicator::Macd && (*numbers)[0] >= (*numbers)[1])
        return std::nullopt;
    return numbers;
}

std::optional<EChartType> ChartTypeOf(std::string_view text)
{
    // Case and surrounding spaces are ignored, and a blank value means Bar, the request default.
    const std::string lower = Lower(Trim(text));
    if (lower.empty() || lower == "bar")
        return EChartType::Bar;
    if (lower == "line")
        return EChartType::Line;
    if (lower == "candle")
        return EChartType::Candle;
    return std::nullopt;
}

// The count in front of a unit word: "50 day", "50 days", "50days" or "50" give 50.
std::optional<int> CountOf(std::string_view text, std::string_view unit)
{
    std::string_view count = text;
    const std::string plural = std::string(unit) + "s";
    // A suffix is removed only if something comes before it, so "50days" and "50 day" give 50,
    // while "day" alone stays "day" and fails Number.
    for (std::string_view suffix : { std::string_view(plural), unit }) {
        if (count.size() > suffix.size() && count.substr(count.size() - suffix.size()) == suffix) {
            count.remove_suffix(suffix.size());
            break;
        }
    }
    return Number(Trim(count));
}

// "None", "", "50 day", "50 days", "50" give 0 or the number of days.
std::optional<int> MovingAverageOf(std::string_view text)
{
    const std::string lower = Lower(Trim(text));
    // None or blank means no average (0); a number must run from 1 to 250, so "0" is refused
    // rather than read as none.
    if (lower.empty() || lower == "none")
        return 0;
    const auto n = CountOf(lower, "day");
    if (!n || *n < 1 || *n > 250)
        return std::nullopt;
    return *n;
}

// "6 months", "1 month", "6" give the number of months.
std::optional<int> MonthsOf(std::string_view text)
{
    const std::string lower = Lower(Trim(text));
    // A blank time= gives the six-month default; otherwise 1 to 120 months, so "12 months" gives
    // 12.
    if (lower.empty())
        return 6;
    const auto n = CountOf(lower, "month");
    if (!n || *n < 1 || *n > 120)
        return std::nullopt;
    return *n;
}

bool ParseSize(std::string_view text, int& width, int& height)
{
    // The 'x' is found in a lowered copy so "640X480" works; both sides must be bare digits, and
    // width and height are written only when both are in range.
    const auto x = Lower(text).find('x');
    if (x == std::string::npos)
        return false;
    const auto w = Number(text.substr(0, x));
    const auto h = Number(text.substr(x + 1));
    if (!w || !h || *w < 200 || *w > 1600 || *h < 150 || *h > 1200)
        return false;
    width = *w;
    height = *h;
    return true;
}

} // namespace

std::optional<std::string> IndexChartSymbol(std::string_view imageName)
{
    // Only these exact names match, in this case.
    if (imageName == "mwnew.gif")
        return "INDU";
    if (imageName == "mwnewsp.gif")
        return "INX";
    if (imageName == "mwnewnasd.gif")
        return "COMPX";
    return std::nullopt;
}

int MaxChartCount(EChartUnit unit)
{
    switch (unit) {
    // Ten years of each unit: 2600 trading days, 520 weeks, 120 months.
    case EChartUnit::Days: return 2600;
    case EChartUnit::Weeks: return 520;
    case EChartUnit::Months: return 120;
    }
    // Reached only with a value outside the three enumerators.
    return 0;
}

CParsed<SStockChartRequest> ParseStockChartPath(std::string_view path)
{
    using Result = CParsed<SStockChartRequest>;
    SStockChartRequest chart;
    std::string_view suffix;
    // A leading '(' marks a comparison: "(IBM, MSFT)-20W" gives the trimmed symbols IBM and MSFT
    // and the suffix "20W"; a single bracketed symbol is still a comparison.
    if (!path.empty() && path.front() == '(') {
        const auto close = path.find(')');
        if (close == std::string_view::npos)
            return Result::Error("Bad chart request: a comparison lists its symbols as (IBM,MSFT).");
        for (std::string_view symbol : Split(path.substr(1, close - 1), ','))
            chart.m_symbols.emplace_back(Trim(symbol));
        chart.m_bComparison = true;
        suffix = path.substr(close + 1);
        if (!suffix.empty() && suffix.front() != '-')
            return Result::Error("Bad chart request: the symbol list is followed by -DURATION.");
        if (!suffix.empty())
            suffix.remove_prefix(1);
    } else {
        // The last dash splits symbol from duration; with no dash, substr(0, npos) keeps the whole
        // path as the symbol and the duration stays empty, so "IBM" means 100 days.
        const auto dash = path.rfind('-');
        chart.m_symbols.push_back(std::string(path.substr(0, dash)));
        suffix = dash == std::string_view::npos ? std::string_view {} : path.substr(dash + 1);
    }
    // The symbol count is checked before the symbol text, so seven bad symbols report the count.
    if (chart.m_symbols.size() > kMaxComparedSymbols)
        return Result::Error("Bad chart request: a comparison holds at most six symbols.");
    for (const std::string& symbol : chart.m_symbols)
        if (!IsSymbolText(symbol))
            return Result::Error("Bad chart request: a symbol is empty or holds characters no symbol has.");

    // The suffix is leading digits and then at most one unit letter: "100D" gives 100 and D, "W"
    // alone gives weeks with the default 100, and "100DAYS" fails.
    std::size_t digits = 0;
    while (digits < suffix.size() && std::isdigit(static_cast<unsigned char>(suffix[digits])))
        ++digits;
    const std::string_view unit = suffix.substr(digits);
    if (unit.size() > 1)
        return Result::Error("Bad chart request: the duration is a number and D, W or M, as in 100D.");
    // The unit is set before the count is checked, so the limit matches the unit: "200M" is
    // refused for being over 120 months, while "200D" passes.
    if (!unit.empty()) {
        switch (std::toupper(static_cast<unsigned char>(unit.front()))) {
        case 'D': chart.m_unit = EChartUnit::Days; break;
        case 'W': chart.m_unit = EChartUnit::Weeks; break;
        case 'M': chart.m_unit = EChartUnit::Months; break;
        default: return Result::Error("Bad chart request: the duration unit is D, W or M.");
        }
    }
    // Without digits the default 100 stands unchecked; it fits every unit, since the lowest limit
    // is 120 months.
    if (digits > 0) {
        // More than six digits make Number fail, and this is reported as out of range.
        const auto count = Number(suffix.substr(0, digits));
        if (!count || *count < 1 || *count > MaxChartCount(chart.m_unit))
            return Result::Error("Bad chart request: the duration runs from 1 to " +
                                 std::to_string(MaxChartCount(chart.m_unit)) + " of its unit.");
        chart.m_nCount = *count;
    }
    return chart;
}

std::optional<std::string> ParseSymbolChartPath(std::string_view rest)
{
    const auto slash = rest.find('/');
    // The folder must be exactly one character before the first slash, as in "I/IBM.gif".
    if (slash != 1)
        return std::nullopt;
    std::string_view file = rest.substr(2);
    // ".gif" is matched in any case and must follow at least one character.
    if (file.size() <= 4 || Lower(file.substr(file.size() - 4)) != ".gif")
        return std::nullopt;
    file.remove_suffix(4);
    // The folder letter and the first character are compared ignoring case; the returned symbol
    // keeps the case it was written in.
    if (!IsSymbolText(file) ||
        std::toupper(static_cast<unsigned char>(rest[0])) != std::toupper(static_cast<unsigned char>(file[0])))
        return std::nullopt;
    return std::string(file);
}

CParsed<STechChartRequest> ParseTechChartQuery(std::string_view query)
{
    using Result = CParsed<STechChartRequest>;
    const auto fields = ParseQuery(query);
    STechChartRequest request;
    const auto symbol = QueryValue(fields, "symbol");
    // Only symbol= is required; the checks run in this order and only the first failure is
    // returned.
    if (!symbol || !IsSymbolText(*symbol))
        return Result::Error("Bad request: symbol= names the stock, in letters, digits and dots.");
    request.m_strSymbol = *symbol;

    const auto type = ChartTypeOf(QueryValue(fields, "type").value_or(""));
    if (!type)
        return Result::Error("Bad request: type= is Bar, Line or Candle.");
    request.m_type = *type;

    // Without size= the request keeps 640 by 480.
    if (const auto size = QueryValue(fields, "size"); size && !ParseSize(*size, request.m_nWidth, request.m_nHeight))
        return Result::Error("Bad request: size= is WIDTHxHEIGHT from 200x150 to 1600x1200.");

    // The fields moving1, moving2 and moving3 fill the three slots in order; a missing field
    // counts as None.
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string key = "moving" + std::to_string(i + 1);
        const auto days = MovingAverageOf(QueryValue(fields, key).value_or(""));
        if (!days)
            return Result::Error("Bad request: " + key + "= is None or a number of days from 1 to 250, as in 50 day.");
        request.m_movingAverages[i] = *days;
    }

    const auto months = MonthsOf(QueryValue(fields, "time").value_or(""));
    if (!months)
        return Result::Error("Bad request: time= is a number of months from 1 to 120, as in 6 months.");
    request.m_nMonths = *months;

    // Every field is scanned rather than looking up one value, so any name field equal to
    // logscale, in any case, turns the log scale on.
    for (const auto& [key, value] : fields)
        if (Lower(key) == "name" && Lower(value) == "logscale")
            request.m_bLogScale = true;

    const std::string chart = Lower(Trim(QueryValue(fields, "chart").value_or("")));
    bool known = false;
    // Because the None row's key is empty, an absent or blank chart= is accepted as no indicator;
    // chart=vol picks Volume, which gets no extra panel in TechImagesOf.
    for (const auto& info : kIndicators) {
        if (chart == info.m_key) {
            request.m_indicator = info.m_indicator;
            known = true;
        }
    }
    if (!known)
        return Result::Error("Bad request: chart= is vol, obv, sto, rsi, macd or roc.");
    const SIndicatorInfo& info = InfoOf(request.m_indicator);
    // The parameters come from the field named by the key, as in chart=macd&macd=12-25-9; for None
    // the key is empty and IndicatorParams ignores the value.
    const auto params = IndicatorParams(request.m_indicator, QueryValue(fields, info.m_key).value_or(""));
    if (!params)
        return Result::Error(std::string("Bad request: ") + info.m_key + "= is " + info.m_form + ".");
    request.m_params = *params;
    return request;
}

std::vector<STechImage> TechImagesOf(const STechChartRequest& request)
{
    STechImage base;
    // The symbol is lowered, so the image address is the same whatever case was asked for.
    base.m_strSymbol = Lower(request.m_strSymbol);
    base.m_nMonths = request.m_nMonths;
    base.m_nWidth = request.m_nWidth;

    std::vector<STechImage> images;
    STechImage price = base;
    price.m_panel = ETechPanel::Price;
    // The price panel gets three fifths of the height and each lower panel one fifth: 480 gives
    // 288, 96 and 96.
    price.m_nHeight = request.m_nHeight * 3 / 5;
    price.m_type = request.m_type;
    price.m_movingAverages = request.m_movingAverages;
    price.m_bLogScale = request.m_bLogScale;
    images.push_back(price);

    STechImage volume = base;
    volume.m_panel = ETechPanel::Volume;
    volume.m_nHeight = request.m_nHeight / 5;
    images.push_back(volume);

    // Volume always has its own panel, so chart=vol and no indicator both give two images.
    if (request.m_indicator != EIndicator::None && request.m_indicator != EIndicator::Volume) {
        STechImage indicator = base;
        indicator.m_panel = ETechPanel::Indicator;
        indicator.m_nHeight = request.m_nHeight / 5;
        indicator.m_indicator = request.m_indicator;
        indicator.m_params = request.m_params;
        images.push_back(indicator);
    }
    return images;
}

std::string TechImagePath(const STechImage& image)
{
    // Examples: price/ibm/6/640x288/bar-50-0-0-lin.gif, volume/ibm/6/640x96/volume.gif,
    // ind/ibm/6/640x96/macd-12-25-9.gif, and ind/ibm/6/640x96/obv.gif for an indicator without
    // parameters.
    std::string path;
    switch (image.m_panel) {
    case ETechPanel::Price: path = "price/"; break;
    case ETechPanel::Volume: path = "volume/"; break;
    case ETechPanel::Indicator: path = "ind/"; break;
    }
    path += image.m_strSymbol + "/" + std::to_string(image.m_nMonths) + "/" + std::to_string(image.m_nWidth) + "x" +
            std::to_string(image.m_nHeight) + "/";
    switch (image.m_panel) {
    case ETechPanel::Price:
        path += Lower(ChartTypeName(image.m_type));
        // All three averages are written, zeros included, so a price file name always has five
        // dash-separated words.
        for (int days : image.m_movingAverages)
            path += "-" + std::to_string(days);
        path += image.m_bLogScale ? "-log" : "-lin";
        break;
    case ETechPanel::Volume: path += "volume"; break;
    case ETechPanel::Indicator:
        path += IndicatorKey(image.m_indicator);
        for (int p : image.m_params)
            path += "-" + std::to_string(p);
        break;
    }
    return path + ".gif";
}

CParsed<STechImage> ParseTechImagePath(std::string_view rest)
{
    using Result = CParsed<STechImage>;
    // Every failure gives the same not-found error.
    const auto bad = [] { return Result::Error("Not found: no such technical chart image."); };
    const std::vector<std::string_view> parts = Split(rest, '/');
    // The address must be exactly panel/symbol/months/size/file; ".gif" is case-sensitive here.
    if (parts.size() != 5 || parts[4].size() <= 4 || parts[4].substr(parts[4].size() - 4) != ".gif")
        return bad();
    STechImage image;
    if (parts[0] == "price")
        image.m_panel = ETechPanel::Price;
    else if (parts[0] == "volume")
        image.m_panel = ETechPanel::Volume;
    else if (parts[0] == "ind")
        image.m_panel = ETechPanel::Indicator;
    else
        return bad();
    // The symbol is taken as written, not lowered.
    if (!IsSymbolText(parts[1]))
        return bad();
    image.m_strSymbol = std::string(parts[1]);
    const auto months = Number(parts[2]);
    if (!months || *months < 1 || *months > 120)
        return bad();
    image.m_nMonths = *months;
    const auto x = parts[3].find('x');
    const auto w = x == std::string_view::npos ? std::nullopt : Number(parts[3].substr(0, x));
    const auto h = x == std::string_view::npos ? std::nullopt : Number(parts[3].substr(x + 1));
    // Panel sizes are checked against width 100 to 1600 and height 40 to 1200, wider than the 200
    // by 150 minimum of a whole request, because each panel is a fraction of it.
    if (!w || !h || *w < 100 || *w > 1600 || *h < 40 || *h > 1200)
        return bad();
    image.m_nWidth = *w;
    image.m_nHeight = *h;

    const std::string_view detail = parts[4].substr(0, parts[4].size() - 4);
    const std::vector<std::string_view> words = Split(detail, '-');
    switch (image.m_panel) {
    case ETechPanel::Price: {
        // The five words are type, three averages and log or lin, as in bar-50-0-0-lin.
        if (words.size() != 5)
            return bad();
        const auto type = ChartTypeOf(words[0]);
        if (!type || (words[4] != "log" && words[4] != "lin"))
            return bad();
        image.m_type = *type;
        for (std::size_t i = 0; i < 3; ++i) {
            const auto days = Number(words[i + 1]);
            // Zero is accepted here and marks an empty slot, where the query uses None for it.
            if (!days || *days > 250)
                return bad();
            image.m_movingAverages[i] = *days;
        }
        image.m_bLogScale = words[4] == "log";
        break;
    }
    case ETechPanel::Volume:
        if (detail != "volume")
            return bad();
        break;
    case ETechPanel::Indicator: {
        // The key is the text before the first dash: "macd-12-25-9" gives the key "macd" and the
        // parameters "12-25-9".
        const auto dash = detail.find('-');
        const std::string_view key = detail.substr(0, dash);
        bool known = false;
        for (const auto& info : kIndicators)
            if (!key.empty() && key == info.m_key && info.m_indicator != EIndicator::Volume) {
                image.m_indicator = info.m_indicator;
                known = true;
            }
        if (!known)
            return bad();
        const auto params =
            IndicatorParams(image.m_indicator, dash == std::string_view::npos ? "" : detail.substr(dash + 1));
        // A dash must appear exactly when there are parameters: "obv-5" fails because obv takes
        // none, and a bare "rsi" fails because its defaults fill params though the name held none,
        // so each image has one address.
        if (!params || (dash == std::string_view::npos) != params->empty())
            return bad();
        image.m_params = *params;
        break;
    }
    }
    return image;
}

const char* IndicatorKey(EIndicator indicator)
{
    return InfoOf(indicator).m_key;
}

const char* IndicatorTitle(EIndicator indicator)
{
    return InfoOf(indicator).m_title;
}

const char* ChartTypeName(EChartType type)
{
    // These are display names; TechImagePath lowers them for addresses, and ChartTypeOf reads
    // either form.
    switch (type) {
    case EChartType::Bar: return "Bar";
    case EChartType::Line: return "Line";
    case EChartType::Candle: return "Candle";
    }
    return "";
}
