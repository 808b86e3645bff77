#pragma once
// Fills the program's message texts: "%s" text, "%d" integer, "%g" number,
// "%%" a percent sign. The format must be a literal of the program (consteval),
// so document, file or settings text can never become a format.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

struct TFormatText {
  const char* Text;
  template <size_t N>
  consteval TFormatText(const char (&s)[N]) : Text(s) {}
};

class TFormatArg {
 public:
  enum class Kind { Text, Int, Real };
  TFormatArg(std::string_view s) : kind_(Kind::Text), text_(s) {}
  TFormatArg(const std::string& s) : kind_(Kind::Text), text_(s) {}
  TFormatArg(const char* s) : kind_(Kind::Text), text_(s ? s : "") {}
  template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
  TFormatArg(T v) : kind_(Kind::Int), int_(static_cast<int64_t>(v)) {}
  template <class T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
  TFormatArg(T v) : kind_(Kind::Real), real_(static_cast<double>(v)) {}

  Kind kind() const { return kind_; }
  std::string_view text() const { return text_; }
  int64_t integer() const { return int_; }
  double real() const { return real_; }

 private:
  Kind kind_;
  std::string_view text_;
  int64_t int_ = 0;
  double real_ = 0;
};

std::string FormatArgs(const char* format, const TFormatArg* args, size_t count);

template <class... A>
std::string Format(TFormatText format, const A&... args) {
  const TFormatArg list[] = {TFormatArg(args)..., TFormatArg("")};
  return FormatArgs(format.Text, list, sizeof...(A));
}

// Locale-free number texts for files and settings.
std::string IntToStr(int64_t v);
std::string RealToStr(double v, int precision = 6);
