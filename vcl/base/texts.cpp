// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/base/texts.h"

#include <string_view>

namespace vcl {

namespace {

struct Translation {
    const char16_t* english;
    const char16_t* hungarian;
};

constexpr Translation kTexts[] = {
    {u"Unknown error", u"Ismeretlen hiba"},
    {u"%1: there is no display to show the window on (%2 is not set).",
     u"%1: nincs képernyő, amelyen az ablak megjelenhetne (a %2 nincs beállítva)."},
    {u"%1: cannot open the display “%2”.", u"%1: a(z) „%2” képernyő nem nyitható meg."},
    {u"%1: there is no windowing platform named “%2” (QT_QPA_PLATFORM).",
     u"%1: nincs „%2” nevű grafikus felület (QT_QPA_PLATFORM)."},
    {u"%1: the scale QT_SCALE_FACTOR=%2 cannot be used (it may be from %3 to %4), so it is left out.",
     u"%1: a QT_SCALE_FACTOR=%2 méretarány nem használható (%3 és %4 között lehet), ezért elmarad."},
    {u"%1: the face %2 is missing (%3; %4), so the texts are drawn in whatever face the system gives in its place.",
     u"%1: hiányzik a(z) %2 betűkészlet (%3; %4), ezért a szövegek abban a betűkészletben jelennek meg, amelyet a "
     u"rendszer ad helyette."},
    {u"%1: Qt's translation %2 is missing (%3), so Qt's own texts (an edit's menu, a box's button) are in English.",
     u"%1: hiányzik a Qt fordítása, %2 (%3), ezért a Qt saját szövegei (a szerkesztőmező menüje, az üzenetablak gombja) angolul jelennek meg."},
};

constexpr bool kHungarian = std::string_view(VCL_LANGUAGE) == "hu";

}  // namespace

String LayerText(TLayerText text)
{
    const Translation& t = kTexts[static_cast<int>(text)];
    return String::fromUtf16(kHungarian ? t.hungarian : t.english);
}

}  // namespace vcl
