#pragma once
// Encodes a chart image as a GIF file in memory (giflib).

#include "services/Canvas.h"

#include <string>

std::string EncodeGif(const CImage& image);
