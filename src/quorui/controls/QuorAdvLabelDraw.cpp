#include <algorithm>
#include <mutex>

#include "platform/base/Rounding.h"
#include "platform/base/Utf.h"
#include "platform/text/TextLayout.h"
#include "platform/text/TextShaper.h"
#include "quorui/controls/QuorAdvLabel.h"
#include "quorui/controls/QuorSkinLookup.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/draw/QuorTextWords.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/draw/QuorUIShapes.h"
#include "quorui/draw/QuorUIText.h"

namespace {

// A run's text cut where the shaper keeps characters together: a surrogate
// pair, a letter with its marks, a ligature. Starts holds each cluster's
// first unit and ends with the text's length; Advance holds each cluster's
// width in the run as a whole.
struct Clusters {
  std::vector<int> Starts;
  std::vector<int> Advance;
  int Count() const { return int(Advance.size()); }
  int Length(int k) const { return Starts[size_t(k) + 1] - Starts[size_t(k)]; }
  // The cluster that holds unit u.
  int Holding(int u) const {
    return int(std::upper_bound(Starts.begin(), Starts.end() - 1, u) - Starts.begin()) - 1;
  }
};

Clusters ClustersOf(const TFont& Font, std::u16string_view T, bool Rtl) {
  Clusters c;
  std::vector<size_t> firstUnit;
  const std::u32string chars = DecodeUtf16(T, &firstUnit);
  if (chars.empty()) {
    c.Starts.push_back(0);
    return c;
  }
  std::vector<bool> isStart(chars.size(), false);
  std::vector<int> advances;
  {
    auto face = FontFaceFor(Font);
    std::lock_guard<std::mutex> guard(face->Lock);
    const ShapedLine line = ShapeLine(*face, chars, Rtl);
    for (const PlacedGlyph& g : line.Glyphs)
      if (g.Char < chars.size()) isStart[g.Char] = true;
    advances = CharAdvances(*face, chars, Rtl);
  }
  isStart[0] = true;
  for (size_t i = 0; i < chars.size(); ++i) {
    if (isStart[i]) {
      c.Starts.push_back(int(firstUnit[i]));
      c.Advance.push_back(0);
    }
    c.Advance.back() += advances[i];
  }
  c.Starts.push_back(int(T.size()));
  return c;
}

bool IsBlank(const std::string& S) {
  return std::all_of(S.begin(), S.end(), [](char ch) { return uint8_t(ch) <= ' '; });
}

}  // namespace

// One paint's walk over the runs: the pen, the row it is on and what that
// row holds so far. Positions are in the label's coordinates; Dst is drawn at
// R's origin.
class TQuorAdvLabel::Layout {
 public:
  Layout(TQuorAdvLabel& Label, TBitmap32& Dst, const TRect& R, uint8_t Alpha)
      : L(Label), Dst(Dst), R(R), Alpha(Alpha) {
    const int bw = L.GetBorderWidth();
    const TPadding& p = L.Padding();
    Left = std::max(p.Left, bw);
    Right = L.Width() - std::max(p.Right, bw);
    x = Left;
    y = std::max(p.Top, bw);
    RowHeight = L.RowHeight();
    Tallest = std::max(RowHeight, 0);
    TxtMargin = L.FMarginSet.Txt();
    RowMargin = L.FMarginSet.Row();
    ImgMargin = L.FMarginSet.Img();
    Wrap = L.FWordWrap;
  }

  void Run(TQuorLblItem& Item, bool First) {
    Item.Rects.clear();
    // A run that starts a new row takes its image along.
    if (!First && Item.NewLine) NewRow(Left);
    Image(Item);
    if (IsBlank(Item.Text)) return;
    x += TxtMargin;
    if (L.OnDrawOffSet) {
      int dx = 0, dy = 0;
      L.OnDrawOffSet(&L, &Item, dx, dy);
      x += dx;
      y += dy;
    }
    bool rtl = Item.IsRTL;
    if (L.OnGetReadHabit) L.OnGetReadHabit(&L, &Item, rtl);
    // A style that is not there leaves the run in the label's own font
    // rather than failing the whole paint.
    const TQuorTxtStyle* style = L.FStyles.Find(Item.StyleIndex);
    Font = style ? style->Font() : L.Font();
    Spacing = style ? int(Round(style->Spacing * L.GetDfactor())) : 0;
    Back = style ? style->BackColor : clNone;
    CellHeight = RowHeight > 0 ? RowHeight : FontMetrics(Font).Height;
    const std::u16string text = Utf8ToUtf16(Item.Text);
    if (rtl)
      RightToLeft(Item, text);
    else
      LeftToRight(Item, text);
  }

 private:
  void NewRow(int X0) {
    y += RowMargin + Tallest;
    Tallest = std::max(RowHeight, 0);
    x = X0;
    RowUsed = false;
  }

  void Image(TQuorLblItem& Item) {
    // Any negative index means no image: there is no image before the first.
    if (Item.ImgIndex < 0 || L.FSkinSet.Img() < 0) return;
    TQuorSkinItem* it = UsableSkinItemOf(L.GetSkinManager(), L.FSkinSet.Img());
    if (!it || Item.ImgIndex > std::max<int>(1, it->ImgCount) - 1) return;
    const double f = L.GetDfactor();
    const int w = f > 1 ? int(Round(it->DefWidth * f)) : int(it->DefWidth);
    const int h = f > 1 ? int(Round(it->DefHeight * f)) : int(it->DefHeight);
    TRect r{x + ImgMargin, y, x + ImgMargin + w, y + h};
    // Images wrap at the same limit as text, and not off a row that holds nothing yet.
    if (Wrap && r.Right > Right && RowUsed) {
      NewRow(Left);
      r = {x, y, x + w, y + h};
    }
    if (RowHeight > 0)
      r = Shifted(r, 0, (RowHeight - h) / 2);
    else
      Tallest = std::max(Tallest, h);
    x = r.Right;
    RowUsed = true;
    it->SetAlpha(Alpha);
    const TRect src = it->GetCountDPIRect(Item.ImgIndex);
    const int states = std::max<int>(1, it->StateCount);
    DrawStateFrameRect32(Dst, *it->GetBmp(), std::max(1, src.Width() / states), Shifted(r, R.Left, R.Top),
                         src, 0);
  }

  void Cell(const TRect& Where, std::string_view Text, unsigned Flags) {
    TRect r = Shifted(Where, R.Left, R.Top);
    if (Back != clNone) Dst.FillRectTS(r, ShapeColor32(Back, Alpha));
    DrawText32(Dst, &Font, r, Text, Flags);
    RowUsed = true;
    if (RowHeight <= 0) Tallest = std::max(Tallest, Where.Height());
  }

  // The picture from before the runs were drawn, back over r.
  void Wipe(const TRect& r) { Dst.CopyRect(R.Left + r.Left, R.Top + r.Top, L.FBackCopy, r); }

  void StartEntry(TQuorLblItem& Item) {
    if (!Item.Rects.empty() && Item.Rects.back().IsEmpty()) Item.Rects.pop_back();
    Item.Rects.push_back({x, y, x, y + CellHeight});
  }

  // Cluster by cluster, each in its own cell. With WordWrap a cluster that
  // crosses the right limit goes to a new row, and a letter or digit takes
  // the part of its word already drawn (and the separator in front of it)
  // along; a word that needs a whole row with its separator is not moved
  // again, but split where it crosses, so that every row makes progress.
  void LeftToRight(TQuorLblItem& Item, const std::u16string& T) {
    const Clusters c = ClustersOf(Font, T, false);
    const int n = c.Count();
    std::vector<std::string> piece;
    std::vector<int> width;
    for (int k = 0; k < n; ++k) {
      piece.push_back(
          Utf16ToUtf8(std::u16string_view(T).substr(size_t(c.Starts[size_t(k)]), size_t(c.Length(k)))));
      width.push_back(TextExtent(Font, piece.back()).cx);
    }
    const unsigned flags = DT_NOPREFIX | DT_SINGLELINE | (RowHeight > 0 ? DT_VCENTER : 0);
    StartEntry(Item);
    int rowFirst = 0;  // the first cluster of this run on the current row
    for (int k = 0; k < n;) {
      const TRect cell{x, y, x + width[size_t(k)], y + CellHeight};
      if (cell.Right > Right) {
        if (!Wrap) break;
        // Alone on its row a cluster is drawn where it is, however wide.
        if (RowUsed) {
          TRect& entry = Item.Rects.back();
          entry.Right = std::max(entry.Left, x);
          const int restart = MoveFrom(T, c, k, rowFirst);
          if (restart < k) {
            int moved = 0;
            for (int j = restart; j < k; ++j) moved += width[size_t(j)] + Spacing;
            const TRect gone{x - moved, entry.Top, x, entry.Bottom};
            Wipe(gone);
            entry.Right = std::max(entry.Left, gone.Left);
          }
          NewRow(Left + TxtMargin);
          StartEntry(Item);
          rowFirst = k = restart;
          continue;
        }
      }
      Cell(cell, piece[size_t(k)], flags);
      TRect& entry = Item.Rects.back();
      entry.Right = std::max(entry.Right, cell.Right);
      x = cell.Right + Spacing;
      ++k;
    }
    if (Item.Rects.back().IsEmpty()) Item.Rects.pop_back();
  }

  // Where drawing starts again on the new row when cluster k crosses the
  // limit: the start of its word, separator included, when that lies on this
  // row after the row's first cluster of the run; else k itself.
  static int MoveFrom(const std::u16string& T, const Clusters& c, int k, int RowFirst) {
    const int u = c.Starts[size_t(k)];
    const uint8_t kind = GetCharKind(T[size_t(u)]);
    if (kind != ckLetter && kind != ckDigit) return k;
    const int s = kind == ckLetter ? FindLetterWordStart(T, u + 1) : FindNumberWordStart(T, u + 1);
    if (s <= 0) return k;
    const int from = c.Holding(s);
    return from > RowFirst && from < k ? from : k;
  }

  // In pieces that fit the room left on the row, each drawn whole as a
  // right-to-left paragraph; a piece is cut before its last space, never
  // inside a cluster.
  void RightToLeft(TQuorLblItem& Item, const std::u16string& T) {
    const Clusters c = ClustersOf(Font, T, true);
    const int n = c.Count();
    const unsigned flags =
        DT_RTLREADING | DT_NOPREFIX | DT_SINGLELINE | DT_RIGHT | (RowHeight > 0 ? DT_VCENTER : 0);
    auto skipSpaces = [&](int k) {
      while (k < n && c.Length(k) == 1 && T[size_t(c.Starts[size_t(k)])] == u' ') ++k;
      return k;
    };
    for (int k = 0; k < n;) {
      int count = n - k;
      if (Wrap) {
        int used = 0;
        count = 0;
        while (k + count < n && used + c.Advance[size_t(k + count)] <= Right - x)
          used += c.Advance[size_t(k + count)], ++count;
        if (count == 0 && RowUsed) {
          NewRow(Left + TxtMargin);
          k = skipSpaces(k);
          continue;
        }
        count = std::max(count, 1);
        if (k + count < n)
          for (int j = k + count - 1; j > k; --j)
            if (c.Length(j) == 1 && T[size_t(c.Starts[size_t(j)])] == u' ') {
              count = j - k;
              break;
            }
      } else if (x >= Right) {
        break;
      }
      const int from = c.Starts[size_t(k)], to = c.Starts[size_t(k + count)];
      const std::string text =
          "\u202B" + Utf16ToUtf8(std::u16string_view(T).substr(size_t(from), size_t(to - from))) + "\u202C";
      const TRect piece{x, y, x + TextExtent(Font, text).cx, y + CellHeight};
      Item.Rects.push_back(piece);
      Cell(piece, text, flags);
      x = piece.Right;
      k += count;
      if (k < n && Wrap) {
        NewRow(Left + TxtMargin);
        k = skipSpaces(k);
      }
    }
    x += Spacing;
  }

  TQuorAdvLabel& L;
  TBitmap32& Dst;
  const TRect R;
  const uint8_t Alpha;
  int Left = 0, Right = 0, x = 0, y = 0;
  int RowHeight = 0, Tallest = 0, TxtMargin = 0, RowMargin = 0, ImgMargin = 0;
  bool Wrap = false;
  bool RowUsed = false;  // something is drawn on the current row
  TFont Font;
  int Spacing = 0;
  TColor Back = clNone;
  int CellHeight = 0;
};

void TQuorAdvLabel::DrawSingleTxt(TBitmap32& DstBmp, const TRect& R) {
  const int bw = GetBorderWidth();
  const TPadding& p = Padding();
  TRect r{R.Left + std::max(p.Left, bw), R.Top + std::max(p.Top, bw), R.Right - std::max(p.Right, bw),
          R.Bottom - std::max(p.Bottom, bw)};
  const unsigned flags =
      DT_END_ELLIPSIS | (FWordWrap ? DT_WORDBREAK | DT_EDITCONTROL : DT_SINGLELINE | DT_VCENTER);
  const TFont font = Font();
  DrawText32(DstBmp, &font, r, FSingleTxt, flags);
}

void TQuorAdvLabel::DrawControlRect(TBitmap32& DstBmp, const TRect& Arect, uint8_t AlphaValue) {
  if (DstBmp.Empty()) return;
  for (auto& item : FItems) item->Rects.clear();
  if (!FSingleTxt.empty()) {
    DrawSingleTxt(DstBmp, Arect);
    return;
  }
  if (FItems.empty()) return;
  FBackCopy.SetSize(Arect.Width(), Arect.Height());
  FBackCopy.Clear(0);
  CopyClipped(FBackCopy, 0, 0, DstBmp, Arect);
  Layout layout(*this, DstBmp, Arect, AlphaValue);
  for (size_t i = 0; i < FItems.size(); ++i) layout.Run(*FItems[i], i == 0);
}
