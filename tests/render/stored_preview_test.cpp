// A window's preview image made again from what the picture store holds, by
// the window's kind: the content's picture of a one-record window, the chosen
// item's first page of a list window (its first item when that row is gone),
// black inside the outline when nothing is drawn.
#include "render/stored_preview.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "../support/qt_app.h"
#include "core/content_records.h"

namespace {

constexpr uint32_t kRed = 0x0000FF;  // the outline
constexpr uint32_t kFirst = 0x00FF00;
constexpr uint32_t kSecond = 0xFF0000;
constexpr uint32_t kStale = 0x777777;

core::Neir WindowOf(core::WindowKind kind) {
    core::Neir window;
    window.typet = core::TypetOfKind(kind);
    window.w = 8;
    window.h = 4;
    window.Biank = "单线";
    window.BiankColor = "红";
    window.content = core::NewContentFor(kind);
    return window;
}

// Two items whose pages the store holds: the first green, the second blue.
template <class Item>
void TwoItems(core::PictureStore& pictures, core::Neir& window, Item item) {
    for (const uint32_t colour : {kFirst, kSecond}) {
        Item& added = window.Items<Item>()->Append(item);
        pictures.Picture(added).SetSize(8, 8);  // two pages
        pictures.Picture(added).Fill(colour);
    }
}

// The content's picture, wider than the window (a strip), green.
template <class Record>
void ContentPicture(core::PictureStore& pictures, core::Neir& window) {
    pictures.Picture(*window.Content<Record>()).SetSize(24, 4);
    pictures.Picture(*window.Content<Record>()).Fill(kFirst);
}

TEST(StoredPreview, EachKindShowsWhatTheStoreHoldsForIt) {
    testsupport::EnsureQtApp<QGuiApplication>();
    struct Case {
        const char* what;
        core::WindowKind kind;
        void (*fill)(core::PictureStore&, core::Neir&);
        size_t row;
        uint32_t inside;
    };
    const Case cases[] = {
        {"single line", core::WindowKind::SingleLineText, ContentPicture<core::DHWenb>, 0, kFirst},
        {"static text", core::WindowKind::StaticText, ContentPicture<core::JZWenb>, 0, kFirst},
        {"clock", core::WindowKind::DateTime, ContentPicture<core::Shiz>, 0, kFirst},
        {"countdown", core::WindowKind::Countdown, ContentPicture<core::Jis>, 0, kFirst},
        {"never drawn", core::WindowKind::StaticText, [](core::PictureStore&, core::Neir&) {}, 0,
         0x000000},
        {"pictures, second row", core::WindowKind::PictureText,
         [](core::PictureStore& p, core::Neir& w) { TwoItems(p, w, core::NewTuw("a.bmp")); }, 1,
         kSecond},
        {"texts, first row", core::WindowKind::Text,
         [](core::PictureStore& p, core::Neir& w) { TwoItems(p, w, core::NewWenb()); }, 0, kFirst},
        {"tables, a row that is gone", core::WindowKind::Table,
         [](core::PictureStore& p, core::Neir& w) { TwoItems(p, w, core::NewBiaog("t.zmw")); }, 5,
         kFirst},
        {"animations, second row", core::WindowKind::Animation,
         [](core::PictureStore& p, core::Neir& w) { TwoItems(p, w, core::NewDongh("a.gif", "1")); },
         1, kSecond},
        {"an empty list", core::WindowKind::PictureText, [](core::PictureStore&, core::Neir&) {}, 0,
         0x000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core::PictureStore pictures;
        core::Neir window = WindowOf(c.kind);
        c.fill(pictures, window);
        pictures.Window(window).picture.SetSize(8, 4);
        pictures.Window(window).picture.Fill(kStale);
        render::ShowStoredPicture(pictures, window, c.row);
        const platform::Bitmap& shown = pictures.Window(window).picture;
        ASSERT_EQ(shown.Width(), 8);
        ASSERT_EQ(shown.Height(), 4);
        EXPECT_EQ(shown.Pixel(0, 0), kRed) << "the outline";
        for (int y = 1; y < 3; ++y)
            for (int x = 1; x < 7; ++x) ASSERT_EQ(shown.Pixel(x, y), c.inside) << x << "," << y;
    }
}

}  // namespace
