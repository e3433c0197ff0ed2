#pragma once
// Program memory as an Intel HEX file, the form the updater reads back:
// an extended linear address record (upper address 0), one 16-byte data
// record per row of 0x0700-0x7FFF, every row written (erased ones too), and
// the end-of-file record. Lines end in CR LF, as the usual tools write them.

#include "hex_reader.h"

#include <string>

std::string ProgramImageHexText(const ProgramImage& image);
