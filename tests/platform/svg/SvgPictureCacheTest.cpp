/*
 * Checks that SVG pictures and the facts about their text are kept as files and reused, judged by
 * how often the library has to render. The fixture points the cache's static folder into a
 * temporary one, so a test starts with nothing stored. Draw parses a fresh document for each call,
 * so a hit cannot come from an earlier document object. Other tests move, damage or overfill the
 * stored files and compare pixels or bytes with the good ones, and the last one tests the byte
 * form of the facts with no folder.
 */
#include "platform/svg/SvgPictureCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/svg/SvgDocument.h"
#include "platform/system/info/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Two 10 by 10 squares fill the 20 by 10 picture: half-transparent red on the left, solid blue on
// the right. Pixel comparisons thus cover partial alpha too, and the ids let a test draw one
// square alone.
const std::string kText =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
    "<rect id=\"a\" width=\"10\" height=\"10\" fill=\"#FF0000\" fill-opacity=\"0.5\"/>"
    "<rect id=\"b\" x=\"10\" width=\"10\" height=\"10\" fill=\"#0000FF\"/></svg>";

class SvgPictureCacheTest : public testing::Test {
 protected:
  // The folder is static state, so TearDown must reset it, or later tests would keep a path that
  // is removed together with tmp_.
  void SetUp() override { SvgPictureCache::SetFolder(Folder()); }
  void TearDown() override { SvgPictureCache::SetFolder(""); }
  std::string Folder() const { return tmp_.Path() + "svg"; }

  // A missing folder sets ec in the iterator's constructor and the loop ends at once, giving an
  // empty list instead of an exception. The order is the file system's own, so tests take element
  // 0 only after checking that there is exactly one.
  std::vector<fs::path> Files(const std::string& extension) const {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(Folder(), ec), end; !ec && it != end; it.increment(ec))
      if (it->path().extension() == extension) files.push_back(it->path());
    return files;
  }

  // Renders a fresh document of the text; counts the library's renders.
  struct Drawn {
    bool ok = false;
    TBitmap32 bmp;
    // Also 0 when the text does not parse, so 0 shows a reused picture only together with ok.
    int libraryRenders = 0;
  };
  static Drawn Draw(const std::string& text, int w = 20, int h = 10, std::string_view id = {},
                    SvgAlignment align = SvgAlignment::XMidYMid, bool autoViewBox = true) {
    Drawn d;
    // LibraryRenders is a running total, so only the difference belongs to this call. It is read
    // before Parse, so a render during parsing would count too.
    const int before = SvgDocument::LibraryRenders();
    auto doc = SvgDocument::Parse(text);
    if (!doc) return d;
    d.ok = doc->Render(d.bmp, w, h, align, autoViewBox, id);
    d.libraryRenders = SvgDocument::LibraryRenders() - before;
    return d;
  }

  // Compares exactly, with no tolerance. Sizes come first, so b is not read outside its bounds.
  static bool SamePixels(const TBitmap32& a, const TBitmap32& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x)
        if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    return true;
  }

  TempFolder tmp_;
};

TEST_F(SvgPictureCacheTest, SecondRenderComesFromTheCache) {
  // The empty id draws the whole picture. Since "a" must then cost a render of its own, the stored
  // whole picture may not be served for one element of the same text.
  for (std::string_view id : {std::string_view(), std::string_view("a")}) {
    const Drawn first = Draw(kText, 20, 10, id);
    ASSERT_TRUE(first.ok) << id;
    EXPECT_EQ(first.libraryRenders, 1) << id;
    const Drawn second = Draw(kText, 20, 10, id);
    ASSERT_TRUE(second.ok) << id;
    EXPECT_EQ(second.libraryRenders, 0) << id;
    EXPECT_TRUE(SamePixels(first.bmp, second.bmp)) << id;
  }
  // The document's answers come from the cache too, the same as librsvg's.
  auto doc = SvgDocument::Parse(kText);
  ASSERT_NE(doc, nullptr);
  EXPECT_DOUBLE_EQ(doc->IntrinsicSize().Width, 20);
  EXPECT_DOUBLE_EQ(doc->IntrinsicSize().Height, 10);
  EXPECT_TRUE(doc->HasElement("a"));
  EXPECT_FALSE(doc->HasElement("nowhere"));
  TBitmap32 bmp;
  EXPECT_FALSE(doc->Render(bmp, 20, 10, SvgAlignment::XMidYMid, true, "nowhere"));
  // The mask keeps the permission bits of owner, group and others, so the files must be exactly
  // 0600, closed to other users.
  for (const fs::path& p : Files(".px"))
    EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// Each case differs from the stored request in one part only, so a hit would mean that this part
// is missing from the key. The cases also differ from each other, as each one stores a picture
// that could otherwise serve a later one. The added space leaves the picture the same but not the
// text.
TEST_F(SvgPictureCacheTest, AnyChangeOfTheRequestMisses) {
  ASSERT_TRUE(Draw(kText).ok);
  struct Case {
    const char* what;
    std::string text;
    int w, h;
    std::string_view id;
    SvgAlignment align;
    bool autoViewBox;
  } cases[] = {
      {"text", kText + " ", 20, 10, {}, SvgAlignment::XMidYMid, true},
      {"width", kText, 21, 10, {}, SvgAlignment::XMidYMid, true},
      {"height", kText, 20, 11, {}, SvgAlignment::XMidYMid, true},
      {"element", kText, 20, 10, "b", SvgAlignment::XMidYMid, true},
      {"alignment", kText, 20, 10, {}, SvgAlignment::XMinYMin, true},
      {"own box", kText, 20, 10, {}, SvgAlignment::XMidYMid, false},
  };
  for (const Case& c : cases) {
    const Drawn d = Draw(c.text, c.w, c.h, c.id, c.align, c.autoViewBox);
    EXPECT_TRUE(d.ok) << c.what;
    EXPECT_EQ(d.libraryRenders, 1) << c.what;
  }
}

// Pictures shipped with the program are drawn from where the user's folder
// has none, checked like the user's own, and never written to.
TEST_F(SvgPictureCacheTest, ShippedPicturesServeAnEmptyUserFolder) {
  const Drawn first = Draw(kText);
  ASSERT_TRUE(first.ok);
  const std::string shipped = tmp_.Path() + "shipped";
  // The files just written become the shipped ones, and the user's folder no longer exists, so it
  // has nothing to offer for the next draw.
  fs::rename(Folder(), shipped);
  SvgPictureCache::SetShippedFolder(shipped);
  // A destructor also runs when an ASSERT returns early, so the static shipped folder does not
  // carry over into later tests.
  struct Restore {
    ~Restore() { SvgPictureCache::SetShippedFolder(""); }
  } restore;
  auto shippedTimes = [&] {
    std::vector<std::pair<fs::path, fs::file_time_type>> times;
    for (const auto& entry : fs::directory_iterator(shipped))
      times.emplace_back(entry.path(), entry.last_write_time());
    // Directory order is not fixed; sorting by path lets before and after be compared index by
    // index.
    std::sort(times.begin(), times.end());
    return times;
  };
  const auto before = shippedTimes();

  const Drawn fromShipped = Draw(kText);
  ASSERT_TRUE(fromShipped.ok);
  EXPECT_EQ(fromShipped.libraryRenders, 0);
  EXPECT_TRUE(SamePixels(first.bmp, fromShipped.bmp));
  EXPECT_TRUE(Files(".px").empty()) << "a shipped picture is not copied";

  // A request the shipped pictures lack is drawn and kept in the user's folder.
  const Drawn other = Draw(kText, 40, 20);
  EXPECT_EQ(other.libraryRenders, 1);
  EXPECT_EQ(Files(".px").size(), 1u);

  // A damaged shipped picture is drawn anew.
  for (const auto& entry : fs::directory_iterator(shipped))
    if (entry.path().extension() == ".px") fs::resize_file(entry.path(), fs::file_size(entry.path()) - 1);
  // The user's folder holds only the 40 by 20 picture by now, so with the shipped one a byte short
  // the library has to draw.
  const Drawn damaged = Draw(kText);
  ASSERT_TRUE(damaged.ok);
  EXPECT_EQ(damaged.libraryRenders, 1);
  EXPECT_TRUE(SamePixels(first.bmp, damaged.bmp));
  const auto after = shippedTimes();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    // The test itself shortened the .px files, so only the write times of the .doc files can still
    // be compared.
    if (after[i].first.extension() == ".doc") {
      EXPECT_EQ(after[i].second, before[i].second) << "read, never touched";
    }
  }
}

TEST_F(SvgPictureCacheTest, DamagedFilesAreIgnoredAndReplaced) {
  const Drawn good = Draw(kText);
  ASSERT_TRUE(good.ok);
  ASSERT_EQ(Files(".px").size(), 1u);
  const fs::path picture = Files(".px")[0];
  // The intact bytes are the reference: each damaged file must be replaced by exactly these.
  const std::string bytes = TempFolder::Read(picture.string());
  std::string flipped = bytes;
  // One flipped bit leaves the length right, so a check of the size alone would not notice it.
  flipped[bytes.size() - 3] ^= 1;
  std::string bigger = bytes;
  bigger[12] = char(0xFF);  // width
  std::string otherVersion = bytes;
  otherVersion[8] ^= 1;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a pixel changed", flipped},
      {"truncated", bytes.substr(0, bytes.size() - 1)},
      {"longer", bytes + "x"},
      {"header only", bytes.substr(0, 36)},
      {"empty", ""},
      {"another width", bigger},
      {"another version", otherVersion},
  };
  for (const Case& c : cases) {
    tmp_.Write("svg/" + picture.filename().string(), c.bytes);
    const Drawn d = Draw(kText);
    ASSERT_TRUE(d.ok) << c.what;
    EXPECT_EQ(d.libraryRenders, 1) << c.what;
    EXPECT_TRUE(SamePixels(d.bmp, good.bmp)) << c.what;
    EXPECT_EQ(TempFolder::Read(picture.string()), bytes) << c.what;
  }
  // Damaged facts: the text is parsed by the library again.
  ASSERT_EQ(Files(".doc").size(), 1u);
  const fs::path facts = Files(".doc")[0];
  const std::string factBytes = TempFolder::Read(facts.string());
  // The third case changes a copy, since replace works in place and factBytes is still needed for
  // the comparison below.
  for (const std::string& damaged : {factBytes.substr(0, factBytes.size() - 1), factBytes + "x",
                                     std::string(factBytes).replace(30, 1, "\x7F"), std::string()}) {
    tmp_.Write("svg/" + facts.filename().string(), damaged);
    auto doc = SvgDocument::Parse(kText);
    ASSERT_NE(doc, nullptr);
    EXPECT_DOUBLE_EQ(doc->IntrinsicSize().Width, 20);
    // Parsing alone must restore the facts file; nothing is rendered here.
    EXPECT_EQ(TempFolder::Read(facts.string()), factBytes);
  }
}

TEST_F(SvgPictureCacheTest, NoUsableFolderStillRenders) {
  tmp_.Write("file", "not a folder");
  // The first path has a plain file as its parent, so it cannot be created; the second is itself a
  // plain file.
  for (const std::string& folder : {tmp_.Path() + "file/svg", tmp_.Path() + "file"}) {
    SvgPictureCache::SetFolder(folder);
    // The second round would count 0 if the first had managed to store anything.
    for (int i = 0; i < 2; ++i) {
      const Drawn d = Draw(kText);
      EXPECT_TRUE(d.ok) << folder;
      EXPECT_EQ(d.libraryRenders, 1) << folder;
    }
  }
}

TEST_F(SvgPictureCacheTest, BadTextIsStillRefused) {
  // Trying twice shows that the refusal and its message do not depend on what the first try left
  // behind.
  for (int i = 0; i < 2; ++i) {
    std::string error;
    EXPECT_EQ(SvgDocument::Parse("<svg><rect width=", &error), nullptr);
    EXPECT_FALSE(error.empty());
  }
  EXPECT_TRUE(Files(".doc").empty());
}

TEST_F(SvgPictureCacheTest, FolderStaysWithinItsBound) {
  // Pictures just under a quarter of the bound each, so a few overflow it.
  TBitmap32 big(700, 700);
  big.Clear(0xFF102030);
  const uint64_t size = 700u * 700u * 4u;
  // One picture has 700 * 700 * 4 = 1,960,000 bytes of pixels. With a bound of 8,000,000, for
  // example, 4 would fit, so 7 are written, 13,720,000 bytes in all.
  const int count = int(SvgPictureCache::kMaxTotalBytes / size) + 3;
  for (int i = 0; i < count; ++i) SvgPictureCache::WritePicture("k" + std::to_string(i), big);
  uint64_t total = 0;
  for (const fs::path& p : Files(".px")) total += fs::file_size(p);
  EXPECT_LE(total, SvgPictureCache::kMaxTotalBytes);
  EXPECT_LT(Files(".px").size(), size_t(count));
  TBitmap32 back;
  // The picture written last must survive; making room may not cost the newest one.
  EXPECT_TRUE(SvgPictureCache::ReadPicture("k" + std::to_string(count - 1), 700, 700, back));
  EXPECT_TRUE(SamePixels(back, big));
}

TEST(SvgPictureCacheCodec, FactsRoundTripAndRefuseLies) {
  SvgFacts facts;
  facts.Width = 12.5;
  facts.Height = 3;
  facts.Elements = {{"a", true}, {"", false}, {"long id", false}};
  const std::string bytes = SvgPictureCache::EncodeFacts(facts);
  SvgFacts back;
  ASSERT_TRUE(SvgPictureCache::DecodeFacts(bytes, back));
  EXPECT_EQ(back.Width, 12.5);
  EXPECT_EQ(back.Height, 3);
  EXPECT_EQ(back.Elements, facts.Elements);
  // Encoding takes a negative width as it is, so the refusal has to come from decoding.
  SvgFacts negative = facts;
  negative.Width = -1;
  EXPECT_FALSE(SvgPictureCache::DecodeFacts(SvgPictureCache::EncodeFacts(negative), back));
  // Tries every proper prefix, from empty to one byte short; the full length is left out because
  // it decodes.
  for (size_t cut = 0; cut < bytes.size(); ++cut)
    EXPECT_FALSE(SvgPictureCache::DecodeFacts(bytes.substr(0, cut), back)) << cut;
}

}  // namespace
