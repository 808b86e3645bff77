#pragma once
// zlib streams of the proofing data files, always unpacked to a known size.
#include <cstddef>
#include <string>
#include <string_view>

// Unpacks a zlib stream that must give exactly `size` bytes (at most `cap`);
// throws TDataError on anything else.
std::string InflateExact(std::string_view packed, size_t size, size_t cap);
std::string DeflateBlock(std::string_view data);
// Unpacks a zlib stream of unknown size, at most `cap` bytes (TDataError beyond).
std::string InflateBounded(std::string_view packed, size_t cap);
