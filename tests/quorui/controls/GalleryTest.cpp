/*
 * Fills a form-sized layout with buttons, check boxes, labels and images at a given scale, then
 * paints each control by two paths: straight onto a form bitmap and through PaintTo. Gallery owns
 * the controls together with the skins, colours, effect and fake window they refer to; Build must
 * run before there is anything to paint. The test makes a fresh Gallery for each scale, saves both
 * bitmaps as pictures, compares the two paths pixel by pixel on the first button and checks that
 * the far corner kept its background.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <vector>

#include "ControlTestUtil.h"
#include "GifFiles.h"
#include "ScreenshotFile.h"
#include "platform/gfx/ImageFiles.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/controls/QuorCheckBox.h"
#include "quorui/controls/QuorImage.h"
#include "quorui/controls/QuorLabel.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/draw/QuorUITextEffect.h"

// Every state of every control, drawn straight into a translucent form
// bitmap as a layered window draws them, and through each control's own
// buffer, at 100, 150 and 200 %. The pictures go to build/screenshots/.
namespace {

// mkdir makes one level only, so the binary directory must already exist. If the screenshots
// directory is there from an earlier run, the call fails without effect and the write goes ahead.
void Save(const TBitmap32& b, const std::string& name) {
  const std::string dir = std::string(SLUMBRA_BINARY_DIR) + "/screenshots";
  mkdir(dir.c_str(), 0755);
  WriteScreenshotFile(b, dir + "/" + name + ".png");
}

// Member order matters here. The window is initialised from skins, colours and f, so they must
// stand above it; controls stands below all of these, so the controls are destroyed before the
// effect, window and skins they were given.
struct Gallery {
  double f;
  TestSkins skins;
  TQuorColorManager colours;
  TQuorUITextEffect effect;
  TestWindow window{skins.Manager(), &colours, f};
  std::vector<std::unique_ptr<TQuorUIGraphicControl>> controls;
  int btnSkin, glyph, checkSkin, icon;

  explicit Gallery(double factor) : f(factor) {
    btnSkin = skins.AddStrip(20, 20, 5, 2);
    glyph = skins.AddStrip(16, 16, 4, 1);
    checkSkin = skins.AddStrip(13, 13, 4, 2);
    icon = skins.AddStrip(16, 16, 1, 3);
    effect.SetPathcolor(clNavy);
    effect.SetShadowColor(clGray);
    effect.SetBackMode(BmGradual);
  }
  // Rounds halves up for the non-negative values used here: 11 at 150 % is 16.5 and becomes 17,
  // where rounding halves to even would give 16.
  int S(int v) const { return int(v * f + 0.5); }

  // Takes position and size in 100 % units and scales them. setup runs last, with form, factor,
  // bounds and font already in place, so what it sets wins. The returned pointer stays good as
  // long as the Gallery holds the control, since a growing vector moves the unique_ptrs and not
  // the controls.
  template <class T>
  T* Add(int x, int y, int w, int h, const std::function<void(T&)>& setup) {
    auto c = std::make_unique<T>(nullptr);
    c->SetDDForm(&window.form);
    c->SetDfactor(f);
    c->SetBounds(S(x), S(y), S(w), S(h));
    TFont font = c->Font();
    font.Height = -S(11);
    c->SetFont(font);
    setup(*c);
    T* raw = c.get();
    controls.push_back(std::move(c));
    return raw;
  }

  // Coordinates have to stay within the 620 x 340 units of FormBitmap and clear of its
  // bottom-right pixel, which the test expects untouched. The setup lambdas capture loop variables
  // by reference; that works because Add calls them before it returns.
  void Build() {
    const char* names[] = {"Normal", "Hot", "Pressed", "Disabled"};
    // The index picks the state as well as the caption: 1 enters with the mouse, 2 sets the
    // pressed flag directly, 3 disables, 0 leaves the control alone. The upper row is unskinned,
    // the lower one has a skin and a glyph.
    for (int i = 0; i < 4; ++i) {
      Add<TQuorButton>(10 + i * 110, 10, 100, 26, [&](TQuorButton& b) {
        b.SetCaption(names[i]);
        if (i == 1) Enter(b);
        if (i == 2) b.SetIsMouseDown(true);
        if (i == 3) b.SetEnabled(false);
      });
      Add<TQuorButton>(10 + i * 110, 46, 100, 26, [&](TQuorButton& b) {
        b.SetCaption(names[i]);
        b.SkinSet()->SetBtn(btnSkin);
        b.SkinSet()->SetGraph(glyph);
        if (i == 1) Enter(b);
        if (i == 2) b.SetIsMouseDown(true);
        if (i == 3) b.SetEnabled(false);
      });
    }
    Add<TQuorButton>(450, 10, 100, 26, [&](TQuorButton& b) {
      b.SetCaption("Selected tab");
      b.SetButtonTab(true);
      b.SetBtnStatus(bsSelect);
    });
    Add<TQuorButton>(450, 46, 100, 26, [&](TQuorButton& b) {
      b.SetCaption("Checked");
      b.SetButtonCheck(true);
      b.SetChecked(true);
      b.SkinSet()->SetBtn(btnSkin);
    });
    Add<TQuorButton>(560, 10, 40, 40, [&](TQuorButton& b) {
      b.SetRoundValue(360);
      b.SetCaption("Go");
    });
    Add<TQuorButton>(10, 82, 150, 30, [&](TQuorButton& b) {
      b.SetCaption("Save & Exit");
      b.SetRoundValue(7);
    });
    Add<TQuorButton>(170, 82, 100, 30, [&](TQuorButton& b) { b.SetCaption("A caption much too long"); });
    Add<TQuorButton>(280, 82, 150, 30, [&](TQuorButton& b) {
      b.SetCaption("Effect");
      b.SetTxtEffect(&effect);
    });
    Add<TQuorButton>(440, 82, 60, 60, [&](TQuorButton& b) {
      b.SetCaption("Top");
      b.SetLayout(wlGlphyTop);
      b.SkinSet()->SetGraph(glyph);
    });

    // Sixteen boxes, one column per state and rows 22 units apart: from the top, check unchecked
    // (150), check checked (172), radio unchecked (194), radio checked (216).
    for (int i = 0; i < 4; ++i) {
      for (int radio = 0; radio < 2; ++radio) {
        for (int checked = 0; checked < 2; ++checked) {
          Add<TQuorCheckBox>(10 + i * 150, 150 + radio * 44 + checked * 22, 145, 20, [&](TQuorCheckBox& c) {
            c.SetCaption(std::string(radio ? "Radio " : "Check ") + names[i]);
            c.SetRadioItem(radio);
            c.SetChecked(checked);
            if (i == 1) Enter(c);
            if (i == 2) c.SetIsMouseDown(true);
            if (i == 3) c.SetEnabled(false);
          });
        }
      }
    }
    // With UseSvgRes off, these three show a check mark, a radio mark and a skinned mark with a
    // text effect, all checked.
    for (int i = 0; i < 3; ++i) {
      Add<TQuorCheckBox>(10 + i * 150, 240, 145, 20, [&](TQuorCheckBox& c) {
        c.SetCaption(i == 2 ? "Skinned, effect" : "Colour mark");
        c.UseSvgRes = false;
        c.SetRadioItem(i == 1);
        c.SetChecked(true);
        if (i == 2) {
          c.SkinSet()->SetCheck(checkSkin);
          c.SetTxtEffect(&effect);
        }
      });
    }

    const TAlignment al[] = {taLeftJustify, taCenter, taRightJustify};
    // One index drives both alignment and image, so each alignment appears with a different icon
    // image.
    for (int i = 0; i < 3; ++i) {
      Add<TQuorLabel>(10 + i * 160, 270, 150, 24, [&](TQuorLabel& l) {
        l.SetCaption("Label with icon");
        l.SetAlignment(al[i]);
        l.SkinSet()->SetIcon(icon);
        l.SetImgIndex(i);
      });
    }
    Add<TQuorLabel>(10, 300, 90, 24, [&](TQuorLabel& l) { l.SetCaption("This label is cut short"); });
    Add<TQuorLabel>(110, 300, 200, 30, [&](TQuorLabel& l) {
      l.SetCaption("Text effect");
      l.SetTxtEffect(&effect);
    });
    Add<TQuorLabel>(320, 300, 120, 24, [&](TQuorLabel& l) {
      l.SetCaption("Disabled");
      l.SetEnabled(false);
    });

    // A GIF strip, one image per frame shown.
    const std::string path = std::string(SLUMBRA_BINARY_DIR) + "/controls-gallery.gif";
    WriteDiagonalGif(path, 10);
    for (int k = 0; k < 3; ++k) {
      Add<TQuorImage>(470 + k * 45, 300, 32, 32, [&](TQuorImage& img) {
        img.SetStretch(true);
        img.SetGraphicFile(path);
        img.Loaded();
        img.SetGifAnimated(true);
        // Image k is ticked k times by hand, so the three stand at successive frames without
        // waiting for a timer.
        for (int t = 0; t < k; ++t) img.AnimationTick();
      });
    }
  }
};

// The products are whole at the three scales used, for example 930 x 510 at 150 %, so the cast to
// int loses nothing.
TBitmap32 FormBitmap(double f) {
  TBitmap32 form(int(620 * f), int(340 * f));
  form.Clear(0xD0E8ECF2u);  // translucent, as a layered window
  return form;
}

}  // namespace

TEST(ControlsGallery, EveryStateBothWaysAtThreeScales) {
  for (double f : {1.0, 1.5, 2.0}) {
    Gallery g(f);
    g.Build();
    // Both bitmaps start from the same background, so a difference between them can come only from
    // the way the controls were painted.
    TBitmap32 direct = FormBitmap(f), buffered = FormBitmap(f);
    for (auto& c : g.controls) {
      const TRect r = c->BoundsRect();
      c->DrawDirectControl(direct, r, direct.BoundsRect());
      c->PaintTo(buffered, {r.Left, r.Top}, r);
    }
    const std::string pct = std::to_string(int(f * 100));
    Save(direct, "controls-direct-" + pct);
    Save(buffered, "controls-buffered-" + pct);
    // Both ways give the same picture of an opaque button.
    const TRect b = g.controls[0]->BoundsRect();
    // Only the plain button in its normal state, the first control Build adds, is compared; the
    // other controls are left to the saved pictures.
    int differ = 0;
    for (int y = b.Top; y < b.Bottom; ++y)
      for (int x = b.Left; x < b.Right; ++x) differ += direct.Pixel(x, y) != buffered.Pixel(x, y);
    EXPECT_EQ(differ, 0) << pct;
    // Nothing is drawn outside the controls' rectangles.
    EXPECT_EQ(direct.Pixel(direct.Width() - 1, direct.Height() - 1), 0xD0E8ECF2u);
  }
}
