/*
 * Converts a skin item's stored bytes into usable sources and back: a bitmap goes through a
 * length-prefixed zlib stream, SVG text through a bare one. TSkinSvgData keeps the text twice, as
 * lines for storage and as single documents for drawing, and its changes raise the version that
 * the item's caches compare. The loaders check their limits before they touch the target, so a
 * throw there leaves the old content in place.
 */
#include "quorui/core/QuorSkinData.h"

#include "platform/base/Utf.h"
#include "platform/gfx/ImageFiles.h"
#include "platform/gfx/Zlib.h"
#include "platform/svg/Md5.h"
#include "platform/svg/SvgDocument.h"

void CompressMemStream(std::vector<uint8_t>& Stream, int Level) {
  const auto length = static_cast<uint32_t>(Stream.size());
  std::vector<uint8_t> packed = ZCompress(Stream.data(), Stream.size(), Level);
  std::vector<uint8_t> out;
  out.reserve(packed.size() + 4);
  // Lowest byte first, as DecompressToBitmap reads it: 70000 bytes give 70 11 01 00 in
  // hexadecimal.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(length >> (8 * i)));
  out.insert(out.end(), packed.begin(), packed.end());
  Stream.swap(out);
}

void DecompressToBitmap(const uint8_t* Source, size_t Size, TBitmap32& Bitmap) {
  if (Size == 0) return;
  if (Size < 4) throw EGraphicError("skin bitmap: the data ends inside its length");
  const uint32_t length =
      uint32_t(Source[0]) | uint32_t(Source[1]) << 8 | uint32_t(Source[2]) << 16 | uint32_t(Source[3]) << 24;
  // Refused before inflating, so a corrupt length cannot ask for a huge buffer.
  if (length > kMaxSkinBmpBytes) throw EGraphicError("skin bitmap: the stored length is too large");
  std::vector<uint8_t> file = ZDecompress(Source + 4, Size - 4, length);
  if (file.size() != length) throw EGraphicError("skin bitmap: the data is shorter than its length");
  LoadBmpFromMemory(Bitmap, file.data(), file.size());
}

std::string JoinLines(const TStringLines& List) {
  std::string text;
  for (const std::string& line : List) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// Undoes JoinLines. A break closes the line before it, so text that ends in one gets no extra
// empty line: a CR LF b LF LF c gives a, b, an empty line and c.
TStringLines SplitLines(std::string_view Text) {
  TStringLines lines;
  size_t start = 0;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] != '\r' && Text[i] != '\n') continue;
    lines.emplace_back(Text.substr(start, i - start));
    if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < Text.size()) lines.emplace_back(Text.substr(start));
  return lines;
}

std::vector<uint8_t> SaveStringsZip(const TStringLines& List) {
  const std::string text = JoinLines(List);
  return ZCompress(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void LoadStringsZip(const uint8_t* Source, size_t Size, TStringLines& List) {
  if (Size == 0) {
    List.clear();
    return;
  }
  const std::vector<uint8_t> raw = ZDecompress(Source, Size, kMaxSkinSvgBytes);
  const std::string text =
      DecodeText(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()));
  // Counted before any line is made: every break starts a line (CR LF is one).
  size_t lines = 0;
  // A CR followed by LF is passed over and its LF counted, so a CR LF b CR c has two breaks.
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++lines;
  if (lines > kMaxSkinSvgLines)
    throw EGraphicError("skin SVG text: " + std::to_string(lines) + " lines are above the limit of " +
                        std::to_string(kMaxSkinSvgLines));
  List = SplitLines(text);
}

std::vector<std::string> SplitSvgDocuments(std::string_view Text) {
  static constexpr std::string_view kEnd = "</svg>";
  std::vector<std::string> docs;
  size_t start = 0;
  for (size_t end; (end = Text.find(kEnd, start)) != std::string_view::npos;) {
    // Text between two documents goes to the later one, such as an XML declaration ahead of its
    // root element.
    docs.emplace_back(Text.substr(start, end + kEnd.size() - start));
    start = end + kEnd.size();
  }
  return docs;
}

std::string GetSvgId(std::string_view Text) {
  return Md5::HexUpper(Text);
}

void TSkinSvgData::SetSvg(const TStringLines& Lines) {
  FSvg = Lines;
  FSvgs = SplitSvgDocuments(Text());
  Changed();
}

std::string TSkinSvgData::Text() const {
  return JoinLines(FSvg);
}

const std::string& TSkinSvgData::GetSvgs(int Index) const {
  static const std::string kNone;
  return Index >= 0 && Index < SvgCount() ? FSvgs[Index] : kNone;
}

// The text counts as one document whatever it holds, whereas SetSvg splits at each end tag.
void TSkinSvgData::AddSvg(const std::string& ASvgTxt) {
  for (std::string& line : SplitLines(ASvgTxt)) FSvg.push_back(std::move(line));
  FSvgs.push_back(ASvgTxt);
  Changed();
}

void TSkinSvgData::Clear() {
  FSvg.clear();
  FSvgs.clear();
  Changed();
}

void TSkinSvgData::Assign(const TSkinSvgData& Source) {
  if (&Source == this) return;
  FSvg = Source.FSvg;
  FSvgs = Source.FSvgs;
  ID = Source.ID;
  // Counted up rather than copied: the source's number could equal one that this object's users
  // have already seen.
  ++FVersion;
}

std::vector<uint8_t> TSkinSvgData::SaveContent() const {
  return FSvg.empty() ? std::vector<uint8_t>() : SaveStringsZip(FSvg);
}

void TSkinSvgData::LoadContent(const uint8_t* Data, size_t Size) {
  TStringLines lines;
  LoadStringsZip(Data, Size, lines);
  size_t documents = 0;
  // The end tag holds no line break, so searching line by line finds each one before SetSvg makes
  // its copies.
  for (const std::string& line : lines)
    for (size_t at = line.find("</svg>"); at != std::string::npos; at = line.find("</svg>", at + 6))
      ++documents;
  if (documents > kMaxSkinSvgDocuments)
    throw EGraphicError("skin SVG text: " + std::to_string(documents) + " documents are above the limit of " +
                        std::to_string(kMaxSkinSvgDocuments));
  SetSvg(lines);
}

void TSkinSvgData::Changed() {
  // Hashed over the joined lines, so texts that differ only in their kind of line break share an
  // id.
  ID = FSvg.empty() ? std::string() : GetSvgId(Text());
  ++FVersion;
}
