#include "platform/win32/Win32FontCache.h"

#include <vector>

#include "platform/win32/Win32Gdi.h"

namespace {

struct CachedFont {
    TFont font;
    FontHandle handle;
};

bool SameGdiFont(const TFont& a, const TFont& b)
{
    return a.Name == b.Name && a.Height == b.Height && a.Style == b.Style;
}

}  // namespace

HFONT SharedFont(const TFont& font)
{
    // A handful of fonts at most: a list is the whole cache. It ends after every window, at exit.
    static std::vector<CachedFont> fonts;
    for (const CachedFont& cached : fonts)
        if (SameGdiFont(cached.font, font))
            return cached.handle.Get();
    FontHandle made = CreateFontFor(font);
    const HFONT handle = made.Get();
    if (handle)
        fonts.push_back(CachedFont{font, std::move(made)});
    return handle;
}
