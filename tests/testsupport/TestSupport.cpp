/*
 * Provides test doubles and converters. TScriptedPrompter hands out queued answers and logs every
 * text it is shown. Stream and Notation translate between the compact brace notation and a content
 * stream of text bytes and tags, so tests can write and check streams as short strings.
 */
#include "testsupport/TestSupport.h"

#include <charconv>

#include "model/Tags.h"

TPromptAnswer TScriptedPrompter::Ask(std::string_view text, TPromptIcon, TPromptButtons,
                                     TPromptAnswer safeDefault) {
  Shown.emplace_back(text);
  // Once the script is used up, each further question gets the caller's safe default.
  if (Answers.empty()) return safeDefault;
  TPromptAnswer a = Answers.front();
  Answers.pop_front();
  return a;
}

void TScriptedPrompter::Message(std::string_view text, TPromptIcon) { Shown.emplace_back(text); }

TMemory Stream(std::string_view n) {
  TMemory m;
  for (size_t i = 0; i < n.size();) {
    if (n[i] != '{') {
      m.Append8(uint8_t(n[i++]));
      continue;
    }
    size_t close = n.find('}', i);
    std::string_view body = n.substr(i + 1, close - i - 1);
    i = close + 1;
    if (body == "P") {
      AppendTag(m, tkSpecial, scParMark);
      continue;
    }
    size_t colon = body.find(':');
    int kind = 0;
    long long value = 0;
    std::from_chars(body.data(), body.data() + colon, kind);
    // Values are parsed signed and stored as uint32_t: "{3:-5}" stores 0xFFFFFFFB, which Notation
    // prints back as -5 through its int32_t cast.
    std::from_chars(body.data() + colon + 1, body.data() + body.size(), value);
    AppendTag(m, uint8_t(kind), uint32_t(value));
  }
  return m;
}

std::string Notation(const TMemory& stream) {
  std::string out;
  TStreamScanner s(stream);
  TStreamItem it;
  while (s.Next(it)) {
    if (!it.IsTag) {
      out.append(reinterpret_cast<const char*>(stream.Data() + it.Offset), it.Length);
    } else if (it.Kind == tkSpecial && it.Value == scParMark) {
      out += "{P}";
    } else {
      out += "{" + std::to_string(it.Kind) + ":" + std::to_string(int32_t(it.Value)) + "}";
    }
  }
  return out;
}
