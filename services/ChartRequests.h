#pragma once
// The chart request forms: index chart image names, "/chart/x4_14-" stock and
// comparison charts, "/sm/pg/" and "/sm/mfg/" symbol charts, the technical chart
// query of "/cgi-bin/askcharts.pl" and the addresses of its images.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A parsed value or the message that says what was wrong with the request.
template <typename T>
class CParsed {
public:
    CParsed(T value)
        : m_value(std::move(value))
    {
    }
    static CParsed Error(std::string message) { return CParsed(std::move(message), 0); }
    explicit operator bool() const { return std::holds_alternative<T>(m_value); }
    const T& operator*() const { return std::get<T>(m_value); }
    const T* operator->() const { return &std::get<T>(m_value); }
    const std::string& error() const { return std::get<std::string>(m_value); }

private:
    CParsed(std::string message, int)
        : m_value(std::move(message))
    {
    }
    std::variant<T, std::string> m_value;
};

enum class EChartUnit { Days, Weeks, Months };

// "mwnew.gif" INDU, "mwnewsp.gif" INX, "mwnewnasd.gif" COMPX.
std::optional<std::string> IndexChartSymbol(std::string_view imageName);

struct SStockChartRequest {
    std::vector<std::string> m_symbols;
    bool m_bComparison = false;
    int m_nCount = 100;
    EChartUnit m_unit = EChartUnit::Days;
};
constexpr std::size_t kMaxComparedSymbols = 6;
// The most bars of each unit a chart may span (the history kept: ten years).
int MaxChartCount(EChartUnit unit);
// "IBM-100D", "(IBM,MSFT)-20W"; an empty duration means 100, an empty unit days.
CParsed<SStockChartRequest> ParseStockChartPath(std::string_view path);

// "I/IBM.gif" gives IBM; the folder letter must be the symbol's first character.
std::optional<std::string> ParseSymbolChartPath(std::string_view rest);

enum class EChartType { Bar, Line, Candle };
enum class EIndicator { None, Volume, OnBalanceVolume, Stochastics, Rsi, Macd, RateOfChange };

struct STechChartRequest {
    std::string m_strSymbol; // as requested
    EChartType m_type = EChartType::Bar;
    std::array<int, 3> m_movingAverages { 0, 0, 0 }; // days; 0 for none
    int m_nMonths = 6;
    bool m_bLogScale = false;
    EIndicator m_indicator = EIndicator::None;
    std::vector<int> m_params;
    int m_nWidth = 640;
    int m_nHeight = 480;
};
CParsed<STechChartRequest> ParseTechChartQuery(std::string_view query);

// One image of a technical chart: the price panel, the volume panel or the
// indicator panel, with what it needs to be drawn again from its address alone.
enum class ETechPanel { Price, Volume, Indicator };
struct STechImage {
    ETechPanel m_panel = ETechPanel::Price;
    std::string m_strSymbol; // lower case, as it stands in the address
    int m_nMonths = 6;
    int m_nWidth = 640;
    int m_nHeight = 288;
    EChartType m_type = EChartType::Bar;
    std::array<int, 3> m_movingAverages { 0, 0, 0 };
    bool m_bLogScale = false;
    EIndicator m_indicator = EIndicator::None;
    std::vector<int> m_params;
};

inline constexpr std::string_view kTechImagePrefix = "/cgi-bin/askcharts/";

// The images a technical chart page shows, in page order.
std::vector<STechImage> TechImagesOf(const STechChartRequest& request);
// The path of an image below kTechImagePrefix, and back.
std::string TechImagePath(const STechImage& image);
CParsed<STechImage> ParseTechImagePath(std::string_view rest);

const char* IndicatorKey(EIndicator indicator); // "vol", "obv", "sto", "rsi", "macd", "roc", ""
const char* IndicatorTitle(EIndicator indicator);
const char* ChartTypeName(EChartType type);
