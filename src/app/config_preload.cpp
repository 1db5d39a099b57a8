/*
 * Looks up the files to load ahead of a scene in a table built on first use and kept for the whole
 * run. Callers get a reference into that table or to one shared empty list, so the result can be
 * used without a null check.
 */
#include "app/config_preload.h"

#include <map>

namespace config_preload {
namespace {
// Both ends are included: 1 and 7 give "1.png" to "7.png" after the prefix. A last number below
// the first gives an empty list.
std::vector<std::string> numberedImages(const std::string& prefix, int first, int last) {
    std::vector<std::string> v;
    for (int i = first; i <= last; ++i) v.push_back(prefix + std::to_string(i) + ".png");
    return v;
}

const std::map<std::string, PreloadList>& table() {
    static const std::map<std::string, PreloadList> t = {
        {"global",
         {{},
          {"sfx/common/arrow.mp3", "sfx/common/bottom icon click.mp3", "sfx/common/camera.mp3",
           "sfx/common/menu toggle.mp3", "sfx/common/menu-item-click.mp3", "sfx/common/right side icon click.mp3",
           "sfx/common/share close.mp3", "sfx/common/swipe left.mp3", "sfx/common/swipe right.mp3"},
          {}}},
        {"home",
         {{},
          {"sfx/home/1 - Tansywick.mp3", "sfx/home/2 - Laura.mp3", "sfx/home/3 - Katie.mp3",
           "sfx/home/4 - Annabelle.mp3", "sfx/home/5 - Tiffany.mp3"},
          {}}},
        {"makeup",
         {{},
          {"sfx/makeup/1 - Help me design a pretty summer makeup.mp3", "sfx/makeup/2 - That's my dream makeup!.mp3",
           "sfx/makeup/3 - Vow,that's a pretty makeup.mp3", "sfx/makeup/4- yeah thats my style.mp3",
           "sfx/makeup/5 - laughing.mp3", "sfx/makeup/6 - Fabulous.mp3", "sfx/makeup/7 - Wow~.mp3",
           "sfx/makeup/8 - awesome.mp3", "sfx/makeup/9 - that's cool!.mp3", "sfx/makeup/10 - that's amazing.mp3",
           "sfx/makeup/11 - gorgious.mp3", "sfx/makeup/12 - Perfect!.mp3"},
          {}}},
        {"dress", {numberedImages("menu/dress/", 1, 7), {}, {}}},
        {"show", {{}, {"sfx/show/1 - Scene1.mp3", "sfx/show/2 - Scene2.mp3", "sfx/show/3 - Scene3.mp3"}, {}}},
    };
    return t;
}
} // namespace

const PreloadList& get(const std::string& key) {
    // Static so that the returned reference stays valid; a misspelt key therefore preloads nothing
    // and logs nothing here.
    static const PreloadList empty;
    auto it = table().find(key);
    return it == table().end() ? empty : it->second;
}
} // namespace config_preload
