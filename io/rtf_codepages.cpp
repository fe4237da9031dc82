/*
 * Maps a font's charset number to a code page, and decodes bytes of a code page into a QString.
 * The two steps are separate calls: the number CodePageOfCharset returns is what DecodeBytes
 * takes. For example, charset 204 gives 1251, which DecoderName turns into "windows-1251" for Qt's
 * decoder.
 */
#include "io/rtf_codepages.h"

#include <QStringDecoder>
#include <map>
#include <memory>

#include "engine/base/codepage_1252.h"

namespace lexavo::rtf {
namespace {

// The decoder names of the code pages RTF files use; nullptr for the others.
const char* DecoderName(int code_page) {
  static const std::map<int, const char*> names = {
      {437, "IBM437"}, {737, "IBM737"}, {775, "IBM775"}, {850, "IBM850"}, {852, "IBM852"},
      {855, "IBM855"}, {857, "IBM857"}, {860, "IBM860"}, {861, "IBM861"}, {862, "IBM862"},
      {863, "IBM863"}, {864, "IBM864"}, {865, "IBM865"}, {866, "IBM866"}, {869, "IBM869"},
      {874, "windows-874"}, {932, "Shift_JIS"}, {936, "GBK"}, {949, "windows-949"}, {950, "Big5"},
      {1250, "windows-1250"}, {1251, "windows-1251"}, {1253, "windows-1253"},
      {1254, "windows-1254"}, {1255, "windows-1255"}, {1256, "windows-1256"},
      {1257, "windows-1257"}, {1258, "windows-1258"}, {1361, "johab"}, {10000, "macintosh"},
      {10007, "x-mac-cyrillic"}, {20127, "US-ASCII"}, {20866, "KOI8-R"}, {21866, "KOI8-U"},
      {28591, "ISO-8859-1"}, {28592, "ISO-8859-2"}, {28595, "ISO-8859-5"}, {28597, "ISO-8859-7"},
      {28605, "ISO-8859-15"}, {65001, "UTF-8"}};
  const auto it = names.find(code_page);
  return it == names.end() ? nullptr : it->second;
}

}  // namespace

// Apart from 1252, each code page named here has an entry in DecoderName; one added without an
// entry there would be decoded as Windows-1252. Charset 1 in a document of code page 1250 gives
// 1250.
int CodePageOfCharset(int charset, int document_code_page) {
  switch (charset) {
    case 0: return 1252;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    default: return document_code_page;  // 1 (default), 2 (symbol) and unknown charsets
  }
}

QString DecodeBytes(const QByteArray& bytes, int code_page) {
  const char* name = code_page == 1252 ? nullptr : DecoderName(code_page);
  if (name != nullptr) {
    // One stateless decoder per code page, kept (at most one per entry of DecoderName).
    thread_local std::map<int, std::unique_ptr<QStringDecoder>> decoders;
    // The map belongs to the thread, so no lock is needed. Being stateless, a decoder carries
    // nothing over between calls: both bytes of a double-byte character must arrive in the same
    // call.
    auto& decoder = decoders[code_page];
    if (!decoder) decoder = std::make_unique<QStringDecoder>(name, QStringDecoder::Flag::Stateless);
    // An invalid decoder stays in the map, so its name is not tried again; the bytes go on to the
    // table below.
    if (decoder->isValid()) return decoder->decode(bytes);
  }
  QString out;
  out.reserve(bytes.size());
  // One byte gives one UTF-16 unit here, so the reserved size is exact.
  for (char c : bytes) out += QChar(static_cast<char16_t>(UnicodeOf(static_cast<Char1252>(c))));
  return out;
}

}  // namespace lexavo::rtf
