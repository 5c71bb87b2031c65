// Writes every skin bitmap of the editor as resources/skin/<id>.bmp: the
// knob strip, thumbs, buttons, lamps, digits, display gradients, the panel
// picture, the printing that shows only with its control, and the splash. The output depends on nothing but
// this program, the wiring table and the panel layout, so it is the same on every run.
//
//   make_skin <folder>                 write the bitmaps into the folder
//   make_skin <folder> --preview <bmp> also write the panel with every
//                                      control drawn at its default
//   make_skin <folder> --scale <pc>    draw every bitmap at that scale
//                                      (percent) into the folder, as PNG
#include "tools/skin/canvas.h"
#include "tools/skin/panel.h"
#include "tools/skin/skins.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_skin <folder> [--preview <file.bmp>]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const char* preview = nullptr;
    int percent = 100;
    for (int i = 2; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--preview") == 0) preview = argv[i + 1];
        if (std::strcmp(argv[i], "--scale") == 0) percent = std::atoi(argv[i + 1]);
    }
    if (percent < 100 || percent > 400) {
        std::fprintf(stderr, "make_skin: --scale takes a percent from 100 to 400\n");
        return 2;
    }
    skin::setDrawScale(percent);

    std::vector<skin::CSkinPicture> skins = skin::controlSkins();
    const skin::CCanvas panel = skin::panelPicture();
    int failed = 0;
    for (const skin::CCutoutPicture& c : skin::cutoutPictures(panel)) {
        // A cutout that cut its printing short would show it clipped.
        // (The ink box is in device pixels; the panel's units hold only at 100 %.)
        if (percent == 100 && !c.ink.inside(c.place.rect)) {
            std::fprintf(stderr,
                         "make_skin: the printing of bitmap %d reaches %d,%d %dx%d, beyond its place\n",
                         c.place.bitmapId, c.ink.x, c.ink.y, c.ink.width, c.ink.height);
            ++failed;
        }
        skins.push_back({c.place.bitmapId, c.picture});
    }
    const skin::CCanvas shown = skin::controlsPreview(panel, skins);
    skins.push_back({3030, panel});
    skins.push_back({3076, skin::splashPicture(shown)});

    for (const skin::CSkinPicture& s : skins) {
        // At a scale the bitmaps are PNG files: four times the pixels, a
        // fraction of the bytes.
        const std::string path = folder + "/" + std::to_string(s.id) + (percent == 100 ? ".bmp" : ".png");
        if (!(percent == 100 ? skin::writeBmp(s.picture, path) : skin::writePng(s.picture, path))) {
            std::fprintf(stderr, "make_skin: cannot write %s\n", path.c_str());
            ++failed;
        }
    }
    if (preview && !skin::writeBmp(shown, preview)) {
        std::fprintf(stderr, "make_skin: cannot write %s\n", preview);
        ++failed;
    }
    return failed == 0 ? 0 : 1;
}
