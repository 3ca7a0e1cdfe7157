/*
 * Encodes a CImage as a GIF in memory through giflib. The file is opened with a write callback
 * that appends every byte to a string. The chart palette then becomes the colour map, and the
 * screen, the image descriptor and each row are written in order before the file is closed.
 */
#include "services/GifEncoder.h"

#include <gif_lib.h>

#include <memory>
#include <stdexcept>

namespace {

// This is giflib's write callback. UserData is the string passed to EGifOpen, and returning the
// full length reports every byte as taken.
int AppendBytes(GifFileType* gif, const GifByteType* bytes, int length)
{
    auto* out = static_cast<std::string*>(gif->UserData);
    out->append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    return length;
}

} // namespace

std::string EncodeGif(const CImage& image)
{
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendBytes, &error);
    if (!gif)
        throw std::runtime_error(std::string("GIF encoder: ") + GifErrorString(error));

    const auto& palette = ChartPalette();
    GifColorType colours[kColourCount];
    for (std::size_t i = 0; i < palette.size(); ++i)
        colours[i] = { palette[i].r, palette[i].g, palette[i].b };
    std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(GifMakeMapObject(kColourCount, colours),
                                                                   GifFreeMapObject);
    bool ok = map && EGifPutScreenDesc(gif, image.Width(), image.Height(), 8, kWhite, map.get()) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, image.Width(), image.Height(), false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < image.Height(); ++y)
        ok = EGifPutLine(gif, const_cast<GifPixelType*>(image.Row(y)), image.Width()) == GIF_OK;
    // The error is read before closing, because EGifCloseFile frees gif. A failed write reports
    // that saved error; a failed close reports its own.
    const int lastError = gif->Error;
    if (EGifCloseFile(gif, &error) != GIF_OK || !ok)
        throw std::runtime_error(std::string("GIF encoder: ") + GifErrorString(ok ? error : lastError));
    return out;
}
