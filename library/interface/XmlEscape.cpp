#include "interface/XmlEscape.h"

#include <cstdint>
#include <cstdio>

namespace kelvo {

namespace {

// Whether the two bytes are a character of GB2312 (the table that the
// iconv "GB2312" converter, and so an XML reader, accepts).
bool IsGb2312Pair(uint32_t lead, uint32_t trail) {
  if (trail < 0xA1 || trail > 0xFE) return false;
  switch (lead) {
    case 0xA1:
    case 0xA3:
      return true;
    case 0xA2:
      return (trail >= 0xB1 && trail <= 0xE2) || (trail >= 0xE5 && trail <= 0xEE) ||
             (trail >= 0xF1 && trail <= 0xFC);
    case 0xA4:
      return trail <= 0xF3;
    case 0xA5:
      return trail <= 0xF6;
    case 0xA6:
      return trail <= 0xB8 || (trail >= 0xC1 && trail <= 0xD8);
    case 0xA7:
      return trail <= 0xC1 || (trail >= 0xD1 && trail <= 0xF1);
    case 0xA8:
      return trail <= 0xBA || (trail >= 0xC5 && trail <= 0xE9);
    case 0xA9:
      return trail >= 0xA4 && trail <= 0xEF;
    case 0xD7:
      return trail <= 0xF9;
    default:
      return lead >= 0xB0 && lead <= 0xF7;
  }
}

// The index of a four-byte GB18030 sequence counted from 81 30 81 30.
int64_t FourByteIndex(const unsigned char* p) {
  return ((int64_t{p[0]} - 0x81) * 10 + (p[1] - 0x30)) * 1260 + (p[2] - 0x81) * 10 + (p[3] - 0x30);
}

// Whether a four-byte sequence (each byte in its range) is one that the
// iconv "GB18030" converter reads as a character XML allows: the BMP part
// up to U+FFFD and the supplementary planes, without the two runs that the
// 2005 table gave two-byte codes instead.
bool IsGb18030Four(const unsigned char* p) {
  static const unsigned char kBmpLast[] = {0x84, 0x31, 0xA4, 0x37};  // U+FFFD
  static const unsigned char kGapA[] = {0x82, 0x35, 0x90, 0x37};
  static const unsigned char kGapAEnd[] = {0x82, 0x35, 0x91, 0x34};
  static const unsigned char kGapB[] = {0x84, 0x31, 0x82, 0x36};
  static const unsigned char kGapBEnd[] = {0x84, 0x31, 0x83, 0x35};
  static const unsigned char kPlanes[] = {0x90, 0x30, 0x81, 0x30};      // U+10000
  static const unsigned char kPlanesLast[] = {0xE3, 0x32, 0x9A, 0x35};  // U+10FFFF
  const int64_t i = FourByteIndex(p);
  if (i >= FourByteIndex(kPlanes)) return i <= FourByteIndex(kPlanesLast);
  if (i > FourByteIndex(kBmpLast)) return false;
  if (i >= FourByteIndex(kGapA) && i <= FourByteIndex(kGapAEnd)) return false;
  return !(i >= FourByteIndex(kGapB) && i <= FourByteIndex(kGapBEnd));
}

// The length of the GB18030 character at text[i] that is not ASCII (2 or
// 4), or 0 when the byte starts none.
size_t Gb18030Length(const std::string& text, size_t i) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + i;
  const size_t left = text.size() - i;
  if (p[0] < 0x81 || p[0] > 0xFE || left < 2) return 0;
  if ((p[1] >= 0x40 && p[1] <= 0x7E) || (p[1] >= 0x80 && p[1] <= 0xFE)) return 2;
  if (left >= 4 && p[1] >= 0x30 && p[1] <= 0x39 && p[2] >= 0x81 && p[2] <= 0xFE && p[3] >= 0x30 &&
      p[3] <= 0x39 && IsGb18030Four(p)) {
    return 4;
  }
  return 0;
}

void AppendReference(std::string& out, uint32_t code) {
  char reference[16];
  std::snprintf(reference, sizeof reference, "&#x%X;", static_cast<unsigned>(code));
  out += reference;
}

}  // namespace

void AppendEscaped(std::string& out, const std::string& text, bool* gb18030) {
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>' && i >= 2 && text[i - 1] == ']' && text[i - 2] == ']') {
      out += "&gt;";
    } else if (byte == '\r') {
      out += "&#xD;";
    } else if (byte < 0x20 && byte != '\t' && byte != '\n') {
      AppendReference(out, 0x2400 + byte);
    } else if (byte < 0x80) {
      out += c;
    } else {
      const size_t length = Gb18030Length(text, i);
      if (length == 0) {
        AppendReference(out, byte);
        continue;
      }
      if (length != 2 || !IsGb2312Pair(byte, static_cast<unsigned char>(text[i + 1]))) {
        *gb18030 = true;
      }
      out.append(text, i, length);
      i += length - 1;
    }
  }
}

}  // namespace kelvo
