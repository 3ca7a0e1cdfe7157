#pragma once
// A small palette image to draw charts on: pixels, lines, rectangles and text in
// a built-in 5x7 pixel font.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

enum EColour : std::uint8_t {
    kWhite,
    kBlack,
    kGrid,
    kBlue,
    kRed,
    kGreen,
    kOrange,
    kPurple,
    kTeal,
    kPanel,
    kDarkGrey,
    kBrown,
    kMagenta,
    kNavy,
    kOlive,
    kLightBlue,
    kColourCount
};

struct SRgb {
    std::uint8_t r, g, b;
};

const std::array<SRgb, kColourCount>& ChartPalette();

class CImage {
public:
    CImage(int width, int height, std::uint8_t background = kWhite);

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    std::uint8_t At(int x, int y) const { return m_pixels[static_cast<std::size_t>(y * m_nWidth + x)]; }
    const std::uint8_t* Row(int y) const { return m_pixels.data() + static_cast<std::ptrdiff_t>(y) * m_nWidth; }

    void Set(int x, int y, std::uint8_t colour);
    void Line(int x0, int y0, int x1, int y1, std::uint8_t colour);
    void DashedHLine(int x0, int x1, int y, std::uint8_t colour);
    void Fill(int x0, int y0, int x1, int y1, std::uint8_t colour); // inclusive corners, any order
    void Frame(int x0, int y0, int x1, int y1, std::uint8_t colour);
    // Text with its top-left corner at (x, y); lower-case letters are drawn as capitals.
    void Text(int x, int y, std::string_view text, std::uint8_t colour);

    static int TextWidth(std::string_view text) { return static_cast<int>(text.size()) * kGlyphAdvance; }
    static constexpr int kGlyphHeight = 7;
    static constexpr int kGlyphAdvance = 6;

private:
    int m_nWidth;
    int m_nHeight;
    std::vector<std::uint8_t> m_pixels;
};
