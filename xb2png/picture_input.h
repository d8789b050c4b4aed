#pragma once
// The picture to render, from an XBIN (checked as the viewer checks it, with its
// messages), an ADF (read as the converter reads it) or a BIN (a headerless cell dump);
// a SAUCE trailer is left out of ADF and BIN data.
#include <cstdint>
#include <string>

#include "picture/picture_mode.h"

// Opens and checks `name` into the program's picture: empty on success, else the
// message. The file stays open until ClosePicture.
std::string OpenPicture(const std::string& name);
void ClosePicture();

// The memory the open picture holds: an ANSI picture's canvas; 0 for files read as they
// are rendered.
int64_t PictureSourceBytes();

// The picture's look for SetPictureMode, with the options applied.
PictureLook PictureLookWithOptions();

// Positions the picture at line `first`; then each call reads the next line's cells
// (character, attribute pairs) into `cells`. False when the file fails.
bool SeekPictureLine(uint32_t first);
bool ReadPictureLine(uint8_t* cells);
