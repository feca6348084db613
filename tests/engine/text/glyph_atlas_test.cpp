#include "engine/text/glyph_atlas.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/render/texture.h"

namespace Zestory {
namespace {

// A picture made smaller averages every channel, coverage too, over the area each new pixel covers;
// made larger, each pixel repeats.
TEST(PictureResampling, EachNewPixelAveragesTheAreaItCovers) {
    // 2 x 2: opaque red, clear, opaque blue, half-covered white (premultiplied).
    const std::vector<std::uint8_t> source = {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 255, 255, 128, 128, 128, 128};
    std::vector<std::uint8_t> one;
    ResamplePicture(source, 2, 2, one, 1, 1);
    EXPECT_EQ(one, (std::vector<std::uint8_t>{96, 32, 96, 160}));
    std::vector<std::uint8_t> row;
    ResamplePicture(source, 2, 2, row, 1, 2);
    EXPECT_EQ(row, (std::vector<std::uint8_t>{128, 0, 0, 128, 64, 64, 192, 192}));
    std::vector<std::uint8_t> large;
    ResamplePicture(source, 2, 2, large, 4, 4);
    ASSERT_EQ(large.size(), 64u);
    EXPECT_EQ(std::vector<std::uint8_t>(large.begin() + 4, large.begin() + 8),
              (std::vector<std::uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(std::vector<std::uint8_t>(large.end() - 4, large.end()), (std::vector<std::uint8_t>{128, 128, 128, 128}));
}

// A glyph's rows, written top down, land bottom up at its place: its first row at the top.
TEST(GlyphAtlas, AGlyphsTopRowLandsAtTheTopOfItsPlace) {
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    static const int source = 0;
    std::vector<std::uint8_t> picture;
    for (std::uint8_t level : {10, 20, 30})  // three rows of two pixels, top down
        for (int i = 0; i < 8; ++i) picture.push_back(level);
    const AtlasGlyph* glyph = atlas.Add({&source, 7, 3, 0}, 2, 3, 0, 0, picture);
    ASSERT_NE(glyph, nullptr);
    const auto pixels = atlas.Pixels();
    const auto at = [&](int row) {
        return pixels[(std::size_t(glyph->y + row) * std::size_t(atlas.Width()) + std::size_t(glyph->x + 1)) * 4];
    };
    EXPECT_EQ(at(0), 30) << "the bottom row";
    EXPECT_EQ(at(1), 20);
    EXPECT_EQ(at(2), 10) << "the top row";
}

// Glyphs fill the atlas shelf by shelf, and no two share a pixel.
TEST(GlyphAtlas, GlyphsNeverOverlapAcrossShelves) {
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    static const int source = 0;
    const std::vector<std::uint8_t> picture(std::size_t(40) * 30 * 4, 90);
    const std::uint64_t generation = atlas.Generation();
    std::vector<AtlasGlyph> placed;
    for (std::uint32_t id = 0; id < 40 && atlas.Generation() == generation; ++id) {
        const AtlasGlyph* glyph = atlas.Add({&source, 1000 + id, 30, 0}, 40, 30, 0, 0, picture);
        ASSERT_NE(glyph, nullptr);
        if (atlas.Generation() == generation) placed.push_back(*glyph);
    }
    ASSERT_GT(placed.size(), 12u) << "more than one shelf";
    std::set<int> shelves;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        shelves.insert(placed[i].y);
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const AtlasGlyph &a = placed[i], &b = placed[j];
            const bool apart =
                a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
    EXPECT_GT(shelves.size(), 1u);
    // Packed tight: each glyph a padding on every side from the next along its shelf, each shelf
    // begun by these glyphs as high as they are with their padding.
    const std::vector<int> ys(shelves.begin(), shelves.end());
    for (std::size_t i = 2; i < ys.size(); ++i) EXPECT_EQ(ys[i] - ys[i - 1], 30 + 2 * GlyphAtlas::Padding) << i;
    for (std::size_t i = 1; i < placed.size(); ++i)
        EXPECT_TRUE(placed[i].y != placed[i - 1].y || placed[i].x - placed[i - 1].x == 40 + 2 * GlyphAtlas::Padding)
            << i;
}

// A glyph is found again by its whole key; each stands a pixel clear of its neighbours, its
// picture's place in the texture given by its corners; a glyph of no size or a picture too short
// for its size is refused.
TEST(GlyphAtlas, EachGlyphStandsClearOfItsNeighboursAtTheCornersItIsGiven) {
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    static const int source = 0, other = 0;
    const std::vector<std::uint8_t> picture(std::size_t(5) * 4 * 4, 120);
    const std::uint64_t generation = atlas.Generation();
    const AtlasGlyph* a = atlas.Add({&source, 5000, 12, 0}, 5, 4, 0, 0, picture);
    ASSERT_NE(a, nullptr);
    const AtlasGlyph first = *a;
    const AtlasGlyph* b = atlas.Add({&source, 5001, 12, 0}, 5, 4, 0, 0, picture);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(atlas.Generation(), generation) << "room for both";
    if (b->y == first.y) {
        EXPECT_GE(b->x, first.x + first.width + 2 * GlyphAtlas::Padding) << "a pixel of padding each";
    } else {
        EXPECT_GE(b->y, first.y + first.height + 2 * GlyphAtlas::Padding);
    }
    for (const AtlasGlyph* g : {a, b}) {
        EXPECT_FLOAT_EQ(g->uvMin.x, float(g->x) / float(atlas.Width()));
        EXPECT_FLOAT_EQ(g->uvMax.x, float(g->x + g->width) / float(atlas.Width()));
        EXPECT_EQ(g->width, 5);
        EXPECT_EQ(g->height, 4);
    }
    EXPECT_EQ(atlas.Add({&source, 5000, 12, 0}, 5, 4, 0, 0, picture), a) << "found again, not added";
    for (const GlyphAtlas::Key key : {GlyphAtlas::Key{&other, 5000, 12, 0}, GlyphAtlas::Key{&source, 5000, 13, 0},
                                      GlyphAtlas::Key{&source, 5000, 12, 1}})
        EXPECT_EQ(atlas.Find(key), nullptr) << "another source, size or outline";
    EXPECT_EQ(atlas.Add({&source, 5002, 12, 0}, 0, 4, 0, 0, picture), nullptr);
    EXPECT_EQ(atlas.Add({&source, 5003, 12, 0}, 5, 5, 0, 0, picture), nullptr) << "a picture one row short";
    EXPECT_EQ(atlas.Find({&source, 5003, 12, 0}), nullptr);
}

TEST(GlyphAtlas, GrowsWhenFullThenStartsAgainAndSaysSo) {
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    static const int source = 0;
    struct Counter : Trackable {
        int reshaped = 0;
        void Reshaped() { ++reshaped; }
    } counter;
    atlas.Reshaped.Add(counter, &Counter::Reshaped);
    const std::vector<std::uint8_t> picture(std::size_t(700) * 700 * 4, 200);
    const std::uint64_t generation = atlas.Generation();
    const AtlasGlyph* first = atlas.Add({&source, 0, 700, 0}, 700, 700, 3, 650, picture);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(atlas.Find({&source, 0, 700, 0}), first);
    // The picture lands bottom row first, padded by a pixel.
    const auto pixels = atlas.Pixels();
    EXPECT_EQ(pixels[(std::size_t(first->y) * std::size_t(atlas.Width()) + std::size_t(first->x)) * 4], 200);
    EXPECT_EQ(first->left, 3);
    EXPECT_EQ(first->top, 650);

    std::uint32_t id = 1;
    std::uint64_t versionBefore = 0;
    while (atlas.Generation() == generation) {
        atlas.SyncTexture();
        versionBefore = atlas.GetTexture()->Version();
        ASSERT_NE(atlas.Add({&source, id, 700, 0}, 700, 700, 0, 0, picture), nullptr);
        ASSERT_LE(atlas.Width(), GlyphAtlas::MaxSize);
        if (counter.reshaped > 0 && atlas.Find({&source, 0, 700, 0})) {
            const AtlasGlyph* kept = atlas.Find({&source, 0, 700, 0});
            EXPECT_NEAR(kept->uvMax.x - kept->uvMin.x, 700.0f / float(atlas.Width()), 1e-6f);
            EXPECT_NEAR(kept->uvMax.y - kept->uvMin.y, 700.0f / float(atlas.Height()), 1e-6f);
        }
        ++id;
    }
    EXPECT_GE(counter.reshaped, 2);  // grown, then emptied
    EXPECT_EQ(atlas.Find({&source, 0, 700, 0}), nullptr);
    EXPECT_NE(atlas.Find({&source, id - 1, 700, 0}), nullptr);
    // The emptied picture goes to the GPU whole, not as the new glyph's rows alone.
    atlas.SyncTexture();
    EXPECT_GT(atlas.GetTexture()->Version(), versionBefore);
    EXPECT_FALSE(atlas.GetTexture()->RowsChangedSince(versionBefore).has_value());
    // The texture grew with it, both ways.
    EXPECT_EQ(atlas.GetTexture()->Width(), atlas.Width());
    EXPECT_EQ(atlas.GetTexture()->Height(), atlas.Height());
    EXPECT_EQ(atlas.Pixels().size(), std::size_t(atlas.Width()) * std::size_t(atlas.Height()) * 4);
    // Too big for any atlas.
    const std::vector<std::uint8_t> huge(std::size_t(3000) * 10 * 4, 1);
    EXPECT_EQ(atlas.Add({&source, 99999, 1, 0}, 3000, 10, 0, 0, huge), nullptr);
}

// Growing keeps every glyph's pixels where they were, counted from the bottom left, and its
// corners follow the larger picture; new shelves start above the old picture.
TEST(GlyphAtlas, GrowingKeepsEachGlyphsPixelsInPlace) {
    GlyphAtlas atlas;
    ASSERT_EQ(atlas.Width(), GlyphAtlas::StartSize);
    static const int source = 0;
    std::vector<std::uint8_t> small;
    for (int i = 0; i < 4 * 3 * 4; ++i) small.push_back(std::uint8_t(10 + i));  // 4 x 3, every byte its own
    const AtlasGlyph* a = atlas.Add({&source, 1, 3, 0}, 4, 3, 0, 0, small);
    ASSERT_NE(a, nullptr);
    const AtlasGlyph placed = *a;
    const auto pixelsOf = [&atlas](const AtlasGlyph& g) {
        std::vector<std::uint8_t> out;
        const auto pixels = atlas.Pixels();
        for (int row = 0; row < g.height; ++row)
            for (int x = 0; x < g.width * 4; ++x)
                out.push_back(pixels[(std::size_t(g.y + row) * std::size_t(atlas.Width()) + std::size_t(g.x)) * 4 +
                                     std::size_t(x)]);
        return out;
    };
    const std::vector<std::uint8_t> before = pixelsOf(placed);
    struct Counter : Trackable {
        int reshaped = 0;
        void Reshaped() { ++reshaped; }
    } counter;
    atlas.Reshaped.Add(counter, &Counter::Reshaped);
    const std::vector<std::uint8_t> wide(std::size_t(600) * 20 * 4, 70);
    const AtlasGlyph* b = atlas.Add({&source, 2, 20, 0}, 600, 20, 0, 0, wide);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(atlas.Width(), 2 * GlyphAtlas::StartSize);
    EXPECT_EQ(atlas.Height(), 2 * GlyphAtlas::StartSize);
    EXPECT_EQ(counter.reshaped, 1);
    EXPECT_EQ(b->y, GlyphAtlas::StartSize + GlyphAtlas::Padding) << "above the old picture";
    EXPECT_EQ(b->x, GlyphAtlas::Padding);
    const AtlasGlyph* kept = atlas.Find({&source, 1, 3, 0});
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->x, placed.x);
    EXPECT_EQ(kept->y, placed.y);
    EXPECT_EQ(pixelsOf(*kept), before);
    EXPECT_FLOAT_EQ(kept->uvMin.x, float(placed.x) / float(atlas.Width()));
    EXPECT_FLOAT_EQ(kept->uvMin.y, float(placed.y) / float(atlas.Height()));
    EXPECT_FLOAT_EQ(kept->uvMax.y, float(placed.y + 3) / float(atlas.Height()));
}

}  // namespace
}  // namespace Zestory
