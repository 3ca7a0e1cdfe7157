#pragma once
// The program's pictures, drawn as SVG in the resource file so they stay crisp at any
// scale: the four row images (unchanged, down, up, alert lamp) in that order, the tool
// bar images and the About picture.

#include <QIcon>

#include <vector>

// Makes the images of the resource file available (once per process).
void InitImageResources();
// The four row images; the index of each is its offset from the image base.
std::vector<QIcon> RowImages();
// A tool bar image by name ("open", "save", ...).
QIcon ToolBarImage(const char* name);
// The About box picture.
QIcon AboutPicture();
