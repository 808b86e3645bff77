/*
 * Turns numbers into text that does not depend on the locale, and fills message formats.
 * FormatArgs reads the format once and copies plain characters as they are. Each %s, %d, %g, %f or
 * %u directive, with an optional .precision, takes the next argument in order and passes it to
 * AppendArg. AppendArg picks the text form from the argument's kind and the conversion letter.
 */
#include "base/Format.h"

#include <charconv>
#include <cmath>

std::string IntToStr(int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string RealToStr(double v, int precision) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  char buf[64];
  // The general form with `precision` significant digits, as printf %g writes it.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision);
  return std::string(buf, r.ptr);
}

static void AppendArg(std::string& out, char conv, int precision, const TFormatArg& a) {
  switch (a.kind()) {
    case TFormatArg::Kind::Text:
      out += a.text();
      return;
    case TFormatArg::Kind::Int:
      // An integer under %g or %f is written in the general real form, not the fixed form, with 6
      // digits when no precision is given.
      if (conv == 'g' || conv == 'f')
        out += RealToStr(static_cast<double>(a.integer()), precision < 0 ? 6 : precision);
      else
        out += IntToStr(a.integer());
      return;
    case TFormatArg::Kind::Real:
      if (conv == 'd') {
        // llround rounds halves away from zero, so 2.5 under %d gives "3" and -2.5 gives "-3".
        out += IntToStr(static_cast<int64_t>(std::llround(a.real())));
      } else if (conv == 'f') {
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, a.real(), std::chars_format::fixed,
                               precision < 0 ? 6 : precision);
        out.append(buf, r.ptr);
      } else {
        out += RealToStr(a.real(), precision < 0 ? 6 : precision);
      }
      return;
  }
}

std::string FormatArgs(const char* format, const TFormatArg* args, size_t count) {
  std::string out;
  size_t next = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    const char* q = p + 1;
    if (*q == '%') {
      out += '%';
      p = q;
      continue;
    }
    int precision = -1;
    if (*q == '.') {
      precision = 0;
      ++q;
      while (*q >= '0' && *q <= '9') precision = precision * 10 + (*q++ - '0');
    }
    if (*q == 's' || *q == 'd' || *q == 'g' || *q == 'f' || *q == 'u') {
      // A directive beyond the supplied arguments still uses up an argument slot but writes
      // nothing, so "%d and %d" with one argument 7 gives "7 and ".
      if (next < count) AppendArg(out, *q, precision, args[next]);
      ++next;
      p = q;
    } else {
      // An unknown letter keeps the '%', and later passes copy the rest as plain text, so "%.2x"
      // comes out unchanged.
      out += '%';
    }
  }
  return out;
}
