#pragma once
// Dates and times of fields: date-time pictures ("\@ "d MMMM yyyy"") and each
// language's default forms. A picture is read by this code alone: no text of a
// document ever reaches a C library format.
#include <cstdint>
#include <string>
#include <string_view>

#include "model/DocProperties.h"

// Reads a picture: d dd ddd dddd (day, weekday), M MM MMM MMMM (month), yy yyyy
// (year), h hh H HH (12- and 24-hour), m mm (minutes), s ss (seconds), am/pm
// AM/PM A/P, text in single quotes literally; any other character stands for
// itself. Names are in the primary language of `language` (English when it
// has none here). UTF-8.
std::string FormatDatePicture(const TDocDate& date, std::string_view picture, int32_t language);
// The language's short date, time, or both.
std::string DefaultDatePicture(int32_t language);
std::string DefaultTimePicture(int32_t language);
// 0 Sunday ... 6 Saturday.
int DayOfWeek(int32_t year, int32_t month, int32_t day);
